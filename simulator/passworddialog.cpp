/*
 * Builds a fixed-size prompt around one masked field and turns a press of OK into a dialog result.
 */
#include "passworddialog.h"

#include <QLineEdit>
#include <QPushButton>

#include "formcontrols.h"

namespace sim {

TForm_Psw::TForm_Psw(QString accessCode, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      code_(std::move(accessCode)) {
  setObjectName(QStringLiteral("Form_Psw"));
  setWindowTitle(QStringLiteral("PassWord"));
  setFixedSize(231, 62);
  entry_ = AddLineEdit(this, "cxTextEdit_Psw", QString(), QRect(10, 18, 130, 24));
  entry_->setEchoMode(QLineEdit::Password);
  QPushButton* ok = AddButton(this, "cxButton_OK", QStringLiteral("OK"), QRect(148, 17, 74, 26));
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &TForm_Psw::cxButton_OKClick);
}

void TForm_Psw::cxButton_OKClick() {
  // The comparison must come before clear(), which would leave nothing to compare. The field is
  // emptied on both outcomes, so a later showing of the same dialog starts blank.
  const bool match = entry_->text() == code_;
  entry_->clear();
  done(match ? QDialog::Accepted : QDialog::Rejected);
}

}  // namespace sim
