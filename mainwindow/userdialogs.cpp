#include "userdialogs.h"

#include <QDialog>
#include <QMessageBox>

#include "apppaths.h"
#include "language.h"

QMessageBox* TUserDialogs::ShowNonModalMessage(const QString& text, QWidget* parent) {
  auto* box = new QMessageBox(QMessageBox::Warning, QString::fromStdString(::Translate("Error")), text, QMessageBox::Ok,
                              parent);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setWindowModality(Qt::NonModal);
  box->show();
  return box;
}

void TUserDialogs::ShowMessage(const QString& text) {
  if (MessageHook) {
    MessageHook(text);
    return;
  }
  if (constructing_) {
    QMessageBox* box = ShowNonModalMessage(text, &owner_);
    box->setIcon(QMessageBox::Information);
    box->setWindowTitle(QString::fromStdString(GetApplicationTitle()));
    return;
  }
  QMessageBox::information(&owner_, QString::fromStdString(GetApplicationTitle()), text);
}

int TUserDialogs::ExecModal(QDialog& dialog) {
  if (ModalHook) return ModalHook(dialog);
  return dialog.exec();
}
