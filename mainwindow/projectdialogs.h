#pragma once
// The project's header dialogs: "QZ Type Setting" (title, model, comment and
// name of the project; New and "Change QZ Type") and the model chooser
// "Change QZ Type", which the project commands make once and keep.
#include <QDialog>
#include <string>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TCompileState;
class TModelSwitch;
class TProjectInfo;
class TProjectSession;
class TUserDialogs;

class TForm_PrjSetting : public QDialog {
  Q_OBJECT
public:
  static constexpr int MaxCommentLines = 100;

  // Works on the open project; the caller owns the dialog.
  TForm_PrjSetting(TProjectSession& session, TCompileState& compile, TUserDialogs& dialogs, QWidget* parent);

  QLabel* cxLabel_ProgTitle = nullptr;
  QLineEdit* cxTextEdit_ProgTitle = nullptr;
  QLabel* cxLabel_QZType = nullptr;
  QComboBox* cxComboBox_QZtype = nullptr;  // "20QZK7A", "20QZK7B" (and "20QZK7AC" for a K7AC project)
  QLabel* cxLabel2 = nullptr;
  QPlainTextEdit* cxMemo_ProgCmt = nullptr;
  QLabel* cxLabel1 = nullptr;
  QLineEdit* cxTextEdit_FileName = nullptr;
  QPushButton* cxButton_OK = nullptr;
  QPushButton* cxButton_Cancel = nullptr;

  // Fills the dialog from the project (title, model, comment, name).
  void LoadFromProject();
  // OK: title and comment stored; with a file name, the name, caption and
  // model too, and the dialog closes with Accepted.
  void cxButton_OKClick();
  void cxButton_CancelClick() { reject(); }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

private:
  void cxMemo_ProgCmtPropertiesChange();

  TProjectSession& session_;
  TCompileState& compile_;
  TUserDialogs& dialogs_;
  QString ModelOnEnter, ModelOnExit;
  // The code pages the title and comment were shown with, so that texts
  // nobody edited are stored as they were.
  std::string titlePage_, commentPage_;
  bool limiting_ = false;
};

class TForm_ChangeQZType : public QDialog {
  Q_OBJECT
public:
  // Kept in step with the model switch.
  TForm_ChangeQZType(TProjectInfo& project, TModelSwitch& model, QWidget* parent);

  QComboBox* cxComboBox_QZType = nullptr;  // "QZ K7A", "QZ K7B", "QZ K7AC"
  QPushButton* cxButton_Ok = nullptr;
  QPushButton* cxButton_Cancel = nullptr;

  void cxButton_OkClick();
  void cxButton_CancelClick() { reject(); }

protected:
  // The current language's texts.
  void showEvent(QShowEvent* event) override;
  // Cancel, Esc and the close box: the list shows the current model again.
  void reject() override;

private:
  TProjectInfo& project_;
};

// The comment as the project keeps it: the lines of the memo's text joined
// by CR LF, nothing after the last; empty when only blanks and line breaks.
QString CommentOfMemoText(const QString& text);
