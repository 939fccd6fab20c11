/*
 * Creates named controls at fixed places and shows warning boxes in the simulator's language. The
 * controls and boxes are children of the given parent, which deletes them with itself if they
 * still exist. Both kinds of warning are built by WarningBox and differ in whether the caller
 * waits for the answer.
 */
#include "formcontrols.h"

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include "simmessages.h"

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

namespace {

// A warning box with the parent window's caption, the message and its OK
// button in the simulator's language.
QMessageBox* WarningBox(QWidget* parent, const std::string& text, const char* objectName) {
  // The parent must not be null, as its window supplies the caption.
  auto* box = new QMessageBox(QMessageBox::Warning, parent->window()->windowTitle(),
                              QString::fromStdString(MessageText(text)), QMessageBox::Ok, parent);
  box->setObjectName(QLatin1String(objectName));
  box->button(QMessageBox::Ok)->setText(QString::fromStdString(MessageText(SimMsg("OK"))));
  return box;
}

}  // namespace

void ShowWarning(QWidget* parent, const std::string& text, const char* objectName) {
  if (text.empty()) return;
  QMessageBox* box = WarningBox(parent, text, objectName);
  // exec() runs its own event loop until the box is closed, so other events of the program are
  // still handled before this call returns.
  box->exec();
  delete box;
}

void ShowNotice(QWidget* parent, const std::string& text, const char* objectName) {
  if (text.empty()) return;
  NoticeBox(parent, text, objectName);
}

// An empty text is not filtered here, unlike in ShowNotice. The box deletes itself when closed, so
// a caller that keeps the pointer must notice that, for example with a QPointer.
QMessageBox* NoticeBox(QWidget* parent, const std::string& text, const char* objectName) {
  QMessageBox* box = WarningBox(parent, text, objectName);
  box->setWindowModality(Qt::NonModal);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->show();
  return box;
}

}  // namespace sim
