// The password dialogs: TPasswordEnter asks for the password that unlocks
// the controller (or its program protection) during a download, upload or
// password job; TPasswordSetup takes a new password with its confirmation,
// or an unlocking one, for the password job. Both hand the password to the
// monitor thread as four words; which password they are for is their kind.
#pragma once

#include <QDialog>

#include "passwords.h"

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class TJobMessages;
class TMonitorThread;

class TPasswordEnter : public QDialog {
  Q_OBJECT
public:
  // `messages` shows the refusal of an invalid entry.
  TPasswordEnter(TPasswordKind kind, TMonitorThread* thread, TJobMessages& messages, QWidget* parent = nullptr);

  TPasswordKind Kind() const { return kind_; }
  // OK (and Enter in the edit): a valid entry goes to the thread as the
  // unlocking words of the dialog's kind and the dialog ends with OK.
  void cxOkBtnClick();

  QFrame* Panel1;
  QLabel* cxLabel1;
  QLineEdit* cxPWMaskEdit;
  QLabel* cxLabel_PEPMsg;
  QPushButton* cxOkBtn;
  QPushButton* cxCancelBtn;

protected:
  void showEvent(QShowEvent* event) override;

private:
  TPasswordKind kind_;
  TMonitorThread* thread_;
  TJobMessages& messages_;
};

class TPasswordSetup : public QDialog {
  Q_OBJECT
public:
  TPasswordSetup(TPasswordKind kind, TMonitorThread* thread, TJobMessages& messages, QWidget* parent = nullptr);

  TPasswordKind Kind() const { return kind_; }
  // The status bar's text, in bold.
  void SetStatusText(const QString& text);
  // With the confirmation the entry is a new password; without it, the
  // password that unlocks.
  void SetConfirmationVisible(bool visible);
  void cxOkBtnClick();

  QLabel* cxLabel_PW1;
  QLineEdit* cx1stPWMaskEdit;
  QLabel* cxLabel_PW2;
  QLineEdit* cx2ndPWMaskEdit;
  QPushButton* cxOkBtn;
  QPushButton* cxButton2;
  QStatusBar* dxStatusBar_PW;
  QLabel* StatusPanel;

protected:
  void showEvent(QShowEvent* event) override;

private:
  TPasswordKind kind_;
  TMonitorThread* thread_;
  TJobMessages& messages_;
};
