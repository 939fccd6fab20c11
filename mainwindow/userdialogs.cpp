/*
 * Shows message boxes, questions and modal dialogs on behalf of one owner window. ShowMessage and
 * ShowWarning both end in ShowBox, which tries the message hook first, then a box that does not
 * wait while the window is being built, and only then a blocking one. Blocking boxes and questions
 * take their parent from BoxParent; ExecModal has a hook of its own.
 */
#include "userdialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>

#include "apppaths.h"
#include "language.h"

QMessageBox* TUserDialogs::ShowNonModalMessage(const QString& text, QWidget* parent) {
  auto* box = new QMessageBox(QMessageBox::Warning, QString::fromStdString(::Translate("Error")), text, QMessageBox::Ok,
                              parent);
  // The box deletes itself when closed, so a caller must not use the returned pointer beyond that.
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setWindowModality(Qt::NonModal);
  box->show();
  return box;
}

void TUserDialogs::ShowMessage(const QString& text) { ShowBox(text, QMessageBox::Information); }

void TUserDialogs::ShowWarning(const QString& text) { ShowBox(text, QMessageBox::Warning); }

void TUserDialogs::ShowBox(const QString& text, int icon) {
  if (MessageHook) {
    MessageHook(text);
    return;
  }
  if (constructing_) {
    QMessageBox* box = ShowNonModalMessage(text, &owner_);
    box->setIcon(QMessageBox::Icon(icon));
    box->setWindowTitle(QString::fromStdString(GetApplicationTitle()));
    return;
  }
  if (icon == QMessageBox::Warning)
    QMessageBox::warning(&BoxParent(), QString::fromStdString(GetApplicationTitle()), text);
  else
    QMessageBox::information(&BoxParent(), QString::fromStdString(GetApplicationTitle()), text);
}

// A tool window of the main window that stays on top of it (the ladder's
// find dialog) would hide a box of the main window that the window manager
// stacks below it; the box belongs over that window.
QWidget& TUserDialogs::BoxParent() const {
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (!window->isVisible() || window->windowType() != Qt::Tool || !(window->windowFlags() & Qt::WindowStaysOnTopHint))
      continue;
    // The tool window may sit several parents below the owner, so the whole chain is walked; one
    // belonging to another window is passed over.
    for (QWidget* parent = window->parentWidget(); parent; parent = parent->parentWidget())
      if (parent == &owner_) return *window;
  }
  return owner_;
}

int TUserDialogs::Ask(const QString& text, int buttons, int defaultButton) {
  return Ask(text, buttons, defaultButton, {});
}

int TUserDialogs::Ask(const QString& text, int buttons, int defaultButton,
                      const std::vector<std::pair<int, QString>>& buttonTexts) {
  QMessageBox box(QMessageBox::Question, QString::fromStdString(GetApplicationTitle()), text,
                  QMessageBox::StandardButtons(buttons), &BoxParent());
  // button() gives null for a button that is not offered, and its caption is then ignored.
  for (const auto& [button, caption] : buttonTexts)
    if (QAbstractButton* b = box.button(QMessageBox::StandardButton(button))) b->setText(caption);
  box.setDefaultButton(QMessageBox::StandardButton(defaultButton));
  // Without a Cancel button QMessageBox picks the escape button itself; from Yes and No it takes
  // No.
  if (QAbstractButton* cancel = box.button(QMessageBox::Cancel)) box.setEscapeButton(cancel);
  return box.exec();
}

bool TUserDialogs::ConfirmLoss(const QString& text) {
  return Ask(text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

int TUserDialogs::ExecModal(QDialog& dialog) {
  if (ModalHook) return ModalHook(dialog);
  return dialog.exec();
}
