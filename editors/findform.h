#pragma once
// The ladder editor's Find and Replace dialog: a tool window on top of the
// main window, not modal, deleted when it closes and with the ladder window.
// It edits the ladder window's find options (its findInfo), keeps
// short histories of searched and replacement texts and runs Find Next,
// Replace and Replace All on the ladder window.
#include <QDialog>
#include <QPointer>
#include <QRect>
#include <string>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTabBar;
class TForm_Ladder;

class TfrmFind : public QDialog {
  Q_OBJECT
public:
  // Sizes collapsed and expanded: the tab control's height and the form's.
  static constexpr int CollapsedTabHeight = 166;
  static constexpr int CollapsedHeight = 189;
  static constexpr int ExpandedTabHeight = 318;
  static constexpr int ExpandedHeight = 341;
  static constexpr int FormWidth = 400;
  static constexpr int HistoryLength = 10;

  explicit TfrmFind(TForm_Ladder* ladder);
  ~TfrmFind() override;

  QTabBar* TabControl = nullptr;
  QFrame* pnlFind = nullptr;
  QComboBox* cmb_FindText = nullptr;
  QComboBox* cmb_Replace = nullptr;
  QLabel* label_RepWith = nullptr;
  QPushButton* btn_FindNext = nullptr;
  QPushButton* btn_Cancel = nullptr;
  QPushButton* btn_Help = nullptr;
  QPushButton* btn_Detail = nullptr;
  QPushButton* btn_Replace = nullptr;
  QPushButton* btn_ReplaceAll = nullptr;
  QFrame* pnl_Detail = nullptr;
  QGroupBox* rg_StartPoint = nullptr;
  QRadioButton* rb_CurrentNetwork = nullptr;
  QRadioButton* rb_EntireScope = nullptr;
  QGroupBox* rg_Direction = nullptr;
  QRadioButton* rb_Forward = nullptr;
  QRadioButton* rb_Backward = nullptr;
  QCheckBox* ckbox_MC = nullptr;
  QCheckBox* ckbox_WW = nullptr;
  QCheckBox* ckbox_DevComment = nullptr;
  QCheckBox* ckbox_PC = nullptr;

  // The option panel is shown.
  bool IsExpanded() const { return expanded_; }
  // The histories: at most 10 items joined by CR LF; set from lines.
  std::string SearchTextHistory() const;
  void SetSearchTextHistory(const std::string& text);
  std::string ReplaceTextHistory() const;
  void SetReplaceTextHistory(const std::string& text);

  void btn_DetailClick();
  void btn_FindNextClick();
  void btn_ReplaceClick();
  void btn_ReplaceAllClick();
  void TabControlChange();

  // Moves the dialog off a rectangle of the screen (a hit the ladder shows)
  // that it covers.
  void KeepClearOf(const QRect& hit);

  // Esc and "Close" close (and so delete) the dialog.
  void reject() override { close(); }

protected:
  bool event(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void SetExpanded(bool expanded);
  void StoreOptions();
  void OptionChanged();
  // The combos' edited texts, posted when a button runs: a changed text is
  // the new find (replacement) text and goes to the history.
  void PostFindText();
  void PostReplaceText();
  bool RefuseBlankText();
  bool ConfirmErasing();

  QPointer<TForm_Ladder> ladder_;
  bool expanded_ = true;
  bool loading_ = false;
  QString postedFind_;
  QString postedReplace_;
};

// The find dialog while one is open.
extern QPointer<TfrmFind> frmFind;
