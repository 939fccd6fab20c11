#pragma once
// A memo that lists lines as they come (the link logs, the capture's lines,
// the CAM points): it shows its newest line until the user scrolls back,
// and again once the user scrolls to its end. A memo scrolled back keeps
// the lines it shows in place while newer ones come and older ones go.
//
// The memo's own following on append decides from where it stands, so any
// change of its height after an append (the horizontal scroll bar that
// comes with the first line wider than the memo) would leave it a line
// short of its end, and from then on it would count as scrolled back. The
// pane instead remembers whether it follows, changes that only when its
// scroll bar moves by something other than its own appends (the user), and
// goes back to the end whenever its range grows while it follows.
#include <QObject>
#include <QStringList>

class QPlainTextEdit;

namespace sim {

class LogPane : public QObject {
  Q_OBJECT
public:
  // The pane of the memo (its child; it lives as long as the memo).
  explicit LogPane(QPlainTextEdit* memo);

  // Adds the lines at the end. When the memo keeps a maximum of lines, the
  // oldest that make room go first, in one cut (the memo's own trimming
  // would walk over each line it removes and lay it out).
  void Append(const QStringList& lines);
  void Append(const QString& line) { Append(QStringList{line}); }
  // Whether the pane shows its newest line as lines come.
  bool Following() const { return following_; }
  QPlainTextEdit* Memo() const { return memo_; }

private:
  void ToEnd();

  QPlainTextEdit* memo_;
  bool following_ = true;
  bool moving_ = false;  // the pane itself moves the scroll bar
};

}  // namespace sim
