// The "Data Transfer" dialog: what a download or upload moves (program,
// parameters, the controller password, the program-protection setting) and
// the new passwords. Its OK checks the passwords, hands their words and the
// options to the monitor thread and ends with OK.
//
// The dialog is made once and keeps its boxes and edits between uses; the
// communication commands lay it out for a download or an upload and set the
// edits' states before each showing.
#pragma once

#include <QDialog>
#include <array>

#include "passwords.h"

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class TJobMessages;
class TMonitorThread;
struct TTransferOptions;

class TForm_Transfer : public QDialog {
  Q_OBJECT
public:
  // `messages` shows the dialog's refusals; `thread` takes the passwords
  // and options (none: they are only checked).
  TForm_Transfer(TMonitorThread* thread, TJobMessages& messages, QWidget* parent = nullptr);

  // Download layout: the password options; upload layout: the PEP box in
  // their place.
  void SetDownloadLayout(bool download);
  bool IsDownloadLayout() const { return download_; }
  // Enable or disable the two edits with their labels, and empty them.
  void EnablePasswordEdits(bool enable);
  void EnablePepPasswordEdits(bool enable);

  bool IsProgramChecked() const;
  bool IsParameterChecked() const;
  bool IsPasswordChecked() const;
  bool IsPepChecked() const;
  bool IsApplyPepChecked() const;
  TTransferOptions Options() const;

  // Handlers.
  void cxCheckBox_ProgramChange();
  void cxCheckBox_PasswordChange();
  void cxCheckBox_ApplyPEPChange();
  void cxButton_OkClick();

  QFrame* Bevel1;
  QCheckBox* cxCheckBox_Program;
  QCheckBox* cxCheckBox_Parameter;
  QCheckBox* cxCheckBox_Password;
  QLabel* cxLabel_PW1;
  QLineEdit* cxMaskEdit_PW1;
  QLabel* cxLabel_PW2;
  QLineEdit* cxMaskEdit_PW2;
  QCheckBox* cxCheckBox_ApplyPEP;
  QLabel* cxLabel_PEP_PW1;
  QLineEdit* cxMaskEdit_PEP_PW1;
  QLabel* cxLabel_PEP_PW2;
  QLineEdit* cxMaskEdit_PEP_PW2;
  QCheckBox* cxCheckBox_Pep;
  QPushButton* cxButton_Ok;
  QPushButton* cxButton_Cancel;

protected:
  void showEvent(QShowEvent* event) override;
  // Cancel, Escape and the close box put the options back as the dialog
  // opened with them.
  void done(int result) override;

private:
  void Refuse(const char* text);
  // The entry of a password option and its confirmation: false, after
  // saying why, when they cannot be taken.
  bool CheckPasswordPair(const QCheckBox* option, const QLineEdit* first, const QLineEdit* second,
                         TPasswordWords& words);

  std::array<QCheckBox*, 5> OptionBoxes() const;

  TMonitorThread* thread_;
  TJobMessages& messages_;
  bool download_ = true;
  std::array<bool, 5> opened_{};
};
