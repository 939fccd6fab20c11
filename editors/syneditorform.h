#pragma once
// The IL editor window: the controller program as instruction-list text in
// a QScintilla editor with the IL highlighter, five-digit line numbers, the
// shared insert mode, search and replace, and the text as a printed
// document.
//
// While the window exists its text is the project's IL program; the window
// leaves it in the project (the editor host's StoreILText) when it closes.
// Texts go in and out as the project's bytes in the project's code page; a
// text nobody edited goes out as the very bytes that came in.
//
// Every key but the four arrows, and every caret or selection move not made
// by an arrow key, marks the program changed (the compiled code no longer
// counts as current and the step count is emptied).
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <cstdint>
#include <string>
#include <vector>

#include "changestamp.h"
#include "printsource.h"
#include "routededitcommands.h"

class QMenu;
class QsciScintilla;
class TConfirmReplaceDialog;
class TILLexer;
class TReplaceAllPass;

class TSynEditorForm : public QWidget, public TRoutedEditCommands, public TPrintSource {
  Q_OBJECT
public:
  // The kind of MDI child this window is.
  static constexpr int Tag = 1;

  // Creates the window, empties the compiler's line table and reads the
  // keyword files (a missing one is reported once; its group stays empty).
  explicit TSynEditorForm(QWidget* parent = nullptr);
  ~TSynEditorForm() override;

  QsciScintilla* Editor = nullptr;
  QMenu* PopupMenu1 = nullptr;
  TILLexer* SynUniSyn = nullptr;

  // ---- The text ----
  // Replaces the text with project bytes (the host's code page); the editor
  // counts as unmodified and its undo history starts here.
  void SetILText(const std::string& bytes);
  // Replaces the whole text with project bytes as one edit: an undo brings
  // the text before back, and the editor counts as modified. The caret
  // stays on its line.
  void ReplaceILText(const std::string& bytes);
  // The text as project bytes.
  std::string GetILText() const;
  // Renewed with every change of the text, and never the same in two
  // windows: what was worked out of the text still holds while it stays.
  uint64_t TextStamp() const { return textStamp_; }
  // The text, and its lines without line ends.
  QString Text() const;
  int LineCount() const;
  QString LineText(int line) const;
  // Appends lines (decoded program lines) at the end, in one change.
  void AppendLines(const QStringList& lines);
  // Program edits made by commands (the instruction wizard, the parameter
  // dialog's generated code), each one undo step that marks the program
  // changed: the selection replaced by a text, and lines put before the
  // first line (in the order given) and after the last one.
  void ReplaceSelection(const QString& text);
  void InsertLines(const QStringList& top, const QStringList& tail);
  // A line of its own at the caret, as one undo step that marks the program
  // changed: a blank caret line takes it; with the caret before the line's
  // first word it goes above that line, else below it. The caret ends after
  // the new line's text.
  void InsertLineAtCaret(const QString& line);
  // Caret to the start of a line (from 0), shown in the window.
  void GotoLine(int line);
  // The user's protection of the text: while it is on, the text takes no
  // typing, as while monitoring runs (the program's own changes still go).
  void SetProtected(bool on);
  bool IsProtected() const { return protected_; }

  // ---- Routed edit commands ----
  void Undo() override;
  void Redo() override;
  void Cut() override;
  void Copy() override;
  void Paste() override;
  // Runs as a Delete key press (it marks the program changed like one).
  void Delete() override;
  void SelectAll() override;
  // The editor's selected text; the clipboard's text.
  bool HasSelection() const override;
  bool CanPaste() const override;
  void Find() override { ShowSearchDialog(false); }
  void Replace() override { ShowSearchDialog(true); }
  // Before any search the dialog asks what to find.
  void FindNext() override { SearchString.isEmpty() ? ShowSearchDialog(false) : SearchText(false, false); }
  void FindPrevious() override { SearchString.isEmpty() ? ShowSearchDialog(false) : SearchText(false, true); }
  void Print() override;
  void FormActivate() override;
  void FormDeactivate() override {}
  bool IsContentModified() const override;
  void SetContentModified(bool modified) override;
  bool GetCaretPosition(int& line, int& column) const override;

  // ---- Search and replace ----
  // Opens the search dialog (with the replacement for replace) and runs the
  // first search on OK.
  void ShowSearchDialog(bool replace);
  // One search, or one replace pass, with the stored texts and options.
  void SearchText(bool replace, bool backwards);
  // A Replace All whose search has not ended after this many milliseconds
  // goes on in a progress window with Cancel (which leaves the text as it
  // was); a long text, or a slow machine, then keeps answering.
  static inline int ReplaceAllProgressAfterMs = 500;

  // The search state; it lasts as long as the window.
  bool ContinueFromCaret = false;
  bool OptBackwards = false;
  bool OptMatchCase = false;
  bool OptWholeWords = false;
  bool OptFromCaret = true;
  bool OptSelectedOnly = false;
  bool OptTextAtCaret = false;
  bool OptRegex = false;
  QString SearchString;
  QString SearchHistory;  // up to 10 entries, CR LF between them, newest first
  QString ReplaceString;
  QString ReplaceHistory;

  // Set when the last key pressed in the editor was an arrow key.
  bool ArrowKeyMark = false;

  // ---- Printing ----
  // Lines of the editor in the print font: widest line x line count x the
  // height of one line.
  void MeasurePrintSize(int& width, int& height) override;
  // Between every two lines.
  void MeasurePageBreaks(std::vector<int>& breaks, std::vector<int>& innerBreaks) override;
  void DrawPrintArea(QPainter& page, const QRect& area) override;
  // The font of printed lines (measured and drawn alike).
  static QFont PrintFont();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;

private:
  void BuildHighlighter();
  // The text takes the change the program itself makes next (a project
  // opened, a compile, an upload, a command's lines), though a user's input
  // made it read-only while monitoring ran.
  void AllowProgramChange();
  void EditorStatusChange(int updated);
  void MarkProgramChanged();
  // Marks the program changed when the mouse event being handled moves the
  // caret or the selection (seen once the editor has handled it).
  void WatchCaretMove();
  void UpdateUndoButtons();
  void RefreshLineNumbers();
  void ShowPopupMenu(const QPoint& globalPos);
  // The prompt of a replace pass for a hit at (line, index): replace, skip,
  // cancel or replace all.
  int EditorReplaceText(const QString& search, const QString& replacement, int line, int index);
  // A Replace All's search run to its end (in the progress window once it
  // takes long); false when the user cancelled it.
  bool SearchAllHits(TReplaceAllPass& pass);

  std::string loadedBytes_;                          // the bytes of the last SetILText
  std::string loadedCodePage_;                       // the code page they were decoded with
  std::vector<int> shownNumbers_;                    // line number each line's margin shows (-1: none)
  TConfirmReplaceDialog* confirmReplace_ = nullptr;  // the replace prompt, made at its first use
  bool formTextsApplied_ = false;
  bool protected_ = false;
  uint64_t textStamp_ = NextChangeStamp();
};
