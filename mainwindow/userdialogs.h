#pragma once
// The main window's message boxes and modal dialogs, with the hooks the
// tests replace them by.
#include <QString>
#include <functional>
#include <utility>
#include <vector>

class QDialog;
class QMessageBox;
class QWidget;

class TUserDialogs {
public:
  explicit TUserDialogs(QWidget& owner) : owner_(owner) {}

  // A message box with a text already translated (the application title as
  // caption), above the main window's tool windows that stay on top; while
  // the window is being built it waits for no click.
  void ShowMessage(const QString& text);
  // The same for a failure: the warning icon.
  void ShowWarning(const QString& text);
  // A warning that blocks no window (the caption "Error"); `parent` null:
  // the box outlives the main window.
  static QMessageBox* ShowNonModalMessage(const QString& text, QWidget* parent);
  // A question box (the application title as caption) with a text already
  // translated and the buttons given, run to its end: the button pressed
  // (QMessageBox::StandardButton; Escape gives Cancel when it is offered).
  int Ask(const QString& text, int buttons, int defaultButton);
  // The same with some buttons named by texts of their own (already
  // translated): the answer is still the standard button's.
  int Ask(const QString& text, int buttons, int defaultButton, const std::vector<std::pair<int, QString>>& buttonTexts);
  // A question before a command erases, overwrites or deletes something:
  // Yes and No, No the default (Enter and Escape give No); true for Yes.
  bool ConfirmLoss(const QString& text);
  // A modal dialog run to its end; its result.
  int ExecModal(QDialog& dialog);
  // The window is being built: nothing may wait for a click.
  void SetConstructing(bool constructing) { constructing_ = constructing; }
  QWidget& Owner() const { return owner_; }

  // Tests: the message boxes go to MessageHook, and the modal dialogs of
  // the commands (transfer options, settings, Tools, servo drive, ...) to
  // ModalHook, which returns the dialog's result.
  std::function<void(const QString& text)> MessageHook;
  std::function<int(QDialog& dialog)> ModalHook;

private:
  // The window message boxes open over: the main window, or a tool window
  // of it that stays on top while it is shown.
  QWidget& BoxParent() const;
  // A message box with the icon given (QMessageBox::Icon).
  void ShowBox(const QString& text, int icon);

  QWidget& owner_;
  bool constructing_ = false;
};
