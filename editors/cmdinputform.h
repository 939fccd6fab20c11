#pragma once
// The new-instruction dialog: one instruction-list line, optionally with a
// comment, placed as a ladder element in the ladder window that opened it,
// inserted next to the cursor or in place of the cursor element. One
// instance serves the whole run; it is shown modally.
//
// The key that opens the dialog is often the first of a word typed at speed
// ("LD C0"): the keys that follow it, typed before the dialog has the
// keyboard, reach the window that opened it (or, on an X server, are
// reported to the main window, which the dialog blocks). While the dialog is
// the modal window on top, such keys go into it, in the order typed.
#include <QDialog>
#include <QPointer>
#include <cstdint>
#include <string>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class TForm_Ladder;

class TForm_CmdInput : public QDialog {
  Q_OBJECT
public:
  explicit TForm_CmdInput(QWidget* parent = nullptr);

  QFrame* Panel1 = nullptr;
  QFrame* Bevel1 = nullptr;
  QLabel* cxLabel_Cmd = nullptr;
  QLineEdit* cxTextEdit_Cmd = nullptr;
  QToolButton* SpeedButton1 = nullptr;
  QLabel* cxLabel_Cmt = nullptr;
  QLineEdit* cxTextEdit_Cmt = nullptr;
  QCheckBox* cxCheckBox_ApplyCmt = nullptr;
  QCheckBox* cxCheckBox_Direction = nullptr;
  QPushButton* cxButton_Ok = nullptr;
  QPushButton* cxButton_Cancel = nullptr;

  // Opened to change the element under the cursor rather than to insert
  // one; the instruction's text stays as it is when the dialog shows (else
  // the caret goes after its first character). Showing clears KeepSelection.
  uint8_t EditCurrent = 0;
  uint8_t KeepSelection = 0;
  // The key that opens the dialog, as the window system reported it (time
  // and scan code; 0 for none); showing clears them.
  unsigned long OpeningKeyTime = 0;
  uint32_t OpeningKeyScanCode = 0;
  // The ladder window OK places the element into (the one that opened the
  // dialog); none: OK closes the dialog as cancelled.
  QPointer<TForm_Ladder> Ladder;

  // The instruction box holds more than blanks.
  bool HasInstruction() const;
  // OK: a line the compiler refuses is "Input Error!!" and the dialog stays
  // open; a blank line, a ladder that cannot be edited or a lone LD, AND or
  // OR word closes it as cancelled; otherwise the element is placed.
  void cxButton_OkClick();
  void cxButton_CancelClick();
  // The instruction wizard on the typed line; its line replaces the typed one.
  void SpeedButton1Click();

  // Shown: the caret after the first character unless KeepSelection.
  void setVisible(bool visible) override;

  // The comment the dialog opens with, for the instruction it opens with.
  // Until the user types into the Comment field, the field follows the
  // instruction: a contact's or coil's device shows its present comment;
  // another element the comment it was opened with (none when it was opened
  // on a contact or coil). OK with the tick on changes the device's comment
  // only by a text that is not empty and not what the device shows.
  void SetOpeningComment(const std::string& command, const std::string& comment);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  class TTypeAhead;
  TTypeAhead* typeAhead_ = nullptr;
  std::string openingComment_;
  bool openedOnDevice_ = false;
  // The comment the field shows for an instruction line while the user has
  // typed none.
  std::string ShownComment(const std::string& line) const;
  void FollowInstruction();
};

// The one new-instruction dialog, made on first use.
TForm_CmdInput* Form_CmdInput();

struct TCmdInputRequest;
// Shows the dialog modally as a key or a double click of the ladder window
// asks for it; OK places into that window.
void ShowCmdInputDialog(TForm_Ladder& ladder, const TCmdInputRequest& request);
