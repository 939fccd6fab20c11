#include "toolsdialog.h"

#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>

#include "formcontrols.h"
#include "simformtexts.h"

namespace sim {

TForm_Tools::TForm_Tools(const std::vector<std::string>& languages, const std::string& current, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint) {
  setObjectName(QStringLiteral("Form_Tools"));
  setWindowTitle(QStringLiteral("Tools"));
  QFont f(QStringLiteral("Times New Roman"));
  f.setPointSize(9);
  setFont(f);
  setFixedSize(250, 118);

  auto* group = new QGroupBox(QStringLiteral("Language"), this);
  group->setObjectName(QStringLiteral("cxGroupBox1"));
  group->setGeometry(8, 6, 234, 64);
  languages_ = new QComboBox(group);
  languages_->setObjectName(QStringLiteral("cxComboBox_Language"));
  // The languages' own names are never translated.
  SetTag(languages_, -1);
  languages_->setGeometry(12, 26, 210, 24);
  for (const std::string& name : languages) languages_->addItem(QString::fromStdString(name));
  languages_->setCurrentIndex(languages_->findText(QString::fromStdString(current), Qt::MatchExactly));

  QPushButton* ok = AddButton(this, "cxButton_OK", QStringLiteral("OK"), QRect(80, 80, 76, 26));
  QPushButton* cancel = AddButton(this, "cxButton_Cancel", QStringLiteral("Cancel"), QRect(164, 80, 76, 26));
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

std::string TForm_Tools::ChosenLanguage() const {
  return languages_->currentIndex() < 0 ? std::string() : languages_->currentText().toStdString();
}

}  // namespace sim
