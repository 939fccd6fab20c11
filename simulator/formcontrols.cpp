#include "formcontrols.h"

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

namespace sim {

QPushButton* AddButton(QWidget* parent, const char* name, const QString& caption, const QRect& place) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(QLatin1String(name));
  button->setGeometry(place);
  return button;
}

QLabel* AddLabel(QWidget* parent, const char* name, const QString& text, const QRect& place) {
  auto* label = new QLabel(text, parent);
  if (name) label->setObjectName(QLatin1String(name));
  label->setGeometry(place);
  return label;
}

QLineEdit* AddLineEdit(QWidget* parent, const char* name, const QString& text, const QRect& place) {
  auto* edit = new QLineEdit(text, parent);
  edit->setObjectName(QLatin1String(name));
  edit->setGeometry(place);
  return edit;
}

void ShowWarning(QWidget* parent, const std::string& text, const char* objectName) {
  if (text.empty()) return;
  QMessageBox box(QMessageBox::Warning, parent->window()->windowTitle(), QString::fromStdString(text), QMessageBox::Ok,
                  parent);
  box.setObjectName(QLatin1String(objectName));
  box.exec();
}

void ShowNotice(QWidget* parent, const std::string& text, const char* objectName) {
  if (text.empty()) return;
  auto* box = new QMessageBox(QMessageBox::Warning, parent->window()->windowTitle(), QString::fromStdString(text),
                              QMessageBox::Ok, parent);
  box->setObjectName(QLatin1String(objectName));
  box->setWindowModality(Qt::NonModal);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->show();
}

}  // namespace sim
