/*
 * Puts a text editor in a window and keeps three parties in step: the user, the program's own
 * edits and the shared state behind EditorHost(). User input passes through eventFilter, which
 * settles the read-only state and marks the program changed before the editor sees the event;
 * edits made by code call AllowProgramChange first instead. The editor's signals then renew the
 * text stamp, the gutter numbers, the undo buttons and the status bar. A search runs from
 * ShowSearchDialog through SearchText into SearchReplace, which calls back for the prompt and for
 * the long search. Printing measures and draws the same lines with the same font, so its three
 * methods must agree on line height and tab expansion.
 */
#include "syneditorform.h"

#include <Qsci/qsciscintilla.h>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressDialog>
#include <QScopedValueRollback>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "apppaths.h"
#include "devicevaluesource.h"
#include "editorhost.h"
#include "formtexts.h"
#include "illexer.h"
#include "ilsearch.h"
#include "language.h"
#include "linenotable.h"
#include "livevalues.h"
#include "monitoringedits.h"
#include "printpreview.h"
#include "searchdialogs.h"
#include "textcodec.h"

namespace {

using Sci = QsciScintillaBase;

constexpr int NumberMargin = 0;

bool IsArrowKey(int key) {
  return key == Qt::Key_Left || key == Qt::Key_Up || key == Qt::Key_Right || key == Qt::Key_Down;
}

// The events by which a user may change the text: keys, input methods,
// clicks (a middle click pastes) and drops.
bool IsUserInput(QEvent::Type type) {
  // Qt sends ShortcutOverride ahead of the KeyPress and DragEnter ahead of the Drop, so with both
  // listed the read-only state is settled before the editor decides what to accept.
  switch (type) {
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::DragEnter:
    case QEvent::Drop:
      return true;
    default:
      return false;
  }
}

// Tabs of a printed line go to the next multiple of four columns.
QString ExpandTabs(const QString& line) {
  if (!line.contains('\t')) return line;
  QString out;
  for (QChar c : line) {
    // The length of the output so far is the column. "ab", a tab and "c" give two spaces and put
    // "c" at column 4; a tab already at column 4 still writes one space first and so runs on to
    // column 8.
    if (c == '\t') {
      do out += ' ';
      while (out.size() % 4 != 0);
    } else {
      out += c;
    }
  }
  return out;
}

// The editor hands out a line together with its CR LF. The argument is a copy, so chopping it
// leaves the caller's string alone.
QString WithoutLineEnd(QString line) {
  while (line.endsWith('\n') || line.endsWith('\r')) line.chop(1);
  return line;
}

}  // namespace

TSynEditorForm::TSynEditorForm(QWidget* parent) : QWidget(parent) {
  setObjectName("SynEditorForm");
  SetObjectTag(this, Tag);
  // The program's word, shown in the current language and following a
  // switch; a project file keeps it in English.
  SetComposedCaption(this, TrNoop("Instruction"), QString());
  KeepCaption(this);
  resize(594, 263);

  Editor = new QsciScintilla(this);
  Editor->setObjectName("Editor");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(Editor);

  Editor->setUtf8(true);
  Editor->setEolMode(QsciScintilla::EolWindows);
  Editor->setCaretLineVisible(true);
  Editor->setCaretLineBackgroundColor(QColor(192, 220, 192));
  Editor->setTabWidth(4);
  Editor->setIndentationsUseTabs(false);
  Editor->setTabIndents(true);
  Editor->setAutoIndent(true);
  Editor->SendScintilla(Sci::SCI_SETENDATLASTLINE, 0UL);
  // The horizontal scroll bar follows the widest line shown.
  Editor->SendScintilla(Sci::SCI_SETSCROLLWIDTH, 1UL);
  // Tracking widens the scroll width but does not narrow it, so it has to start from 1 to end up
  // at the width of the lines shown.
  Editor->SendScintilla(Sci::SCI_SETSCROLLWIDTHTRACKING, 1UL);
  // The editor's own menu stays off because eventFilter opens PopupMenu1 on a right click.
  Editor->setContextMenuPolicy(Qt::NoContextMenu);

  // The shared insert mode; the search starts from the caret.
  Editor->setOverwriteMode(!EditorHost().GetInsertMode());
  OptFromCaret = true;
  ArrowKeyMark = false;

  // A new text: no error line of an earlier compilation may point into it.
  if (TLineNoTable* table = EditorHost().GetLineNoTable()) table->Clear();

  // The gutter is drawn in Scintilla's line-number style, which attaching a lexer can reset, so
  // the gutter is set up after this call.
  BuildHighlighter();

  // The gutter: five-digit line numbers with leading zeros.
  QFont gutterFont("Courier New");
  gutterFont.setStyleHint(QFont::TypeWriter);
  gutterFont.setPointSize(8);
  Editor->setMarginsFont(gutterFont);
  Editor->setMarginsBackgroundColor(QColor(228, 228, 228));
  Editor->setMarginsForegroundColor(QColor(0, 0, 0));
  // A text margin shows what setMarginText stores for each line; RefreshLineNumbers writes those
  // texts, since the built-in number margin has no leading zeros.
  Editor->setMarginType(NumberMargin, QsciScintilla::TextMarginRightJustified);
  Editor->setMarginWidth(NumberMargin, QFontMetrics(gutterFont).horizontalAdvance("00000") + 10);
  Editor->setMarginWidth(1, 0);
  Editor->SendScintilla(Sci::SCI_SETMARGINLEFT, 0UL, 4L);

  connect(Editor, &QsciScintillaBase::SCN_UPDATEUI, this, &TSynEditorForm::EditorStatusChange);
  connect(Editor, &QsciScintilla::linesChanged, this, [this] {
    // Margin texts travel with their lines: a line inserted at the top moves "00004" down to the
    // fifth line. So all remembered numbers are dropped; -1 equals no line number, which makes
    // each line be written again when it is next in view.
    shownNumbers_.assign(size_t(std::max(Editor->lines(), 0)), -1);
    RefreshLineNumbers();
  });
  connect(Editor, &QsciScintilla::textChanged, this, [this] {
    textStamp_ = NextChangeStamp();
    EditorHost().UpdateEditState();
    UpdateUndoButtons();
  });
  connect(Editor, &QsciScintilla::modificationChanged, this, [] { EditorHost().RefreshStatusBar(); });
  // The text is read-only while monitoring runs (set as the user's input
  // comes, eventFilter): a change tried then is refused and the user told;
  // one tried after monitoring has ended goes through.
  connect(Editor, &QsciScintillaBase::SCN_MODIFYATTEMPTRO, this, [this] {
    // Scintilla sends this notification before it gives up the change and looks at the read-only
    // flag again afterwards, so clearing the flag here lets that same change through. A protected
    // text keeps its flag.
    if (!RefuseEditWhileMonitoring() && !protected_) Editor->setReadOnly(false);
  });
  // Keys arrive at the editor and mouse events at its viewport, so the filter is needed on both.
  Editor->installEventFilter(this);
  Editor->viewport()->installEventFilter(this);

  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName("PopupMenu1");

  // An empty text still counts as one line.
  shownNumbers_.assign(1, -1);
  RefreshLineNumbers();
}

TSynEditorForm::~TSynEditorForm() = default;

void TSynEditorForm::BuildHighlighter() {
  // The editor must let go of the old lexer before it is deleted, or it would keep a dangling
  // pointer. On the first call both are null and nothing happens.
  if (Editor->lexer()) Editor->setLexer(nullptr);
  delete SynUniSyn;
  SynUniSyn = new TILLexer(this);
  SynUniSyn->setObjectName("SynUniSyn");
  std::vector<std::string> missing;
  // The keywords are loaded before the lexer is attached, so the first colouring of the text
  // already knows them.
  SynUniSyn->Keywords.Load(GetAppDir() + "/Sys", missing);
  Editor->setLexer(SynUniSyn);
  if (!missing.empty()) {
    // The window opens without those keywords; said once, after it is made.
    std::string text = EditorHost().Translate("The keyword file could not be read; its keywords are not highlighted:");
    for (const std::string& path : missing) text += "\n" + path;
    // The message text is captured by value because the local string is gone when the timer fires;
    // with this window as context, the call is dropped if the window is deleted first.
    QTimer::singleShot(0, this, [text] { EditorHost().ShowMessage(text); });
  }
}

// ---------------------------------------------------------------- text

void TSynEditorForm::SetILText(const std::string& bytes) {
  // Nothing here puts the read-only flag back. eventFilter sets it again at the user's next input
  // if monitoring or protection still holds; the other program edits rely on the same.
  AllowProgramChange();
  loadedBytes_ = bytes;
  // Bytes and code page are remembered together: GetILText decodes them again to find out whether
  // the text still is the loaded one.
  const QString text = ProjectTextToQString(bytes, EditorHost().GetTextCodePage(), &loadedCodePage_);
  Editor->setText(text);
  Editor->setModified(false);
  Editor->SendScintilla(Sci::SCI_EMPTYUNDOBUFFER);
  shownNumbers_.assign(size_t(std::max(Editor->lines(), 0)), -1);
  RefreshLineNumbers();
  UpdateUndoButtons();
}

void TSynEditorForm::ReplaceILText(const std::string& bytes) {
  AllowProgramChange();
  // The code page GetILText writes the text back in.
  const std::string codePage =
      loadedCodePage_ == "ISO-8859-1" || loadedCodePage_.empty() ? EditorHost().GetTextCodePage() : loadedCodePage_;
  // A loaded page that is empty or ISO-8859-1 gives way to the host's page; any other is kept.
  // loadedBytes_ is left as it is, so once an undo brings the loaded text back, GetILText returns
  // its original bytes.
  const QString text = ProjectTextToQString(bytes, codePage);
  int line = 0, column = 0;
  Editor->getCursorPosition(&line, &column);
  Editor->beginUndoAction();
  Editor->selectAll();
  Editor->replaceSelectedText(text);
  Editor->endUndoAction();
  Editor->setCursorPosition(std::min(line, std::max(Editor->lines() - 1, 0)), 0);
  MarkProgramChanged();
  UpdateUndoButtons();
}

std::string TSynEditorForm::GetILText() const {
  const QString text = Editor->text();
  std::string used;
  // The texts are compared instead of asking for the modified flag, so an edit that was typed and
  // taken back also yields the original bytes. An empty code page means that nothing was loaded,
  // and the text is encoded below.
  if (!loadedCodePage_.empty() && text == ProjectTextToQString(loadedBytes_, loadedCodePage_, &used))
    return loadedBytes_;
  const std::string codePage =
      loadedCodePage_ == "ISO-8859-1" || loadedCodePage_.empty() ? EditorHost().GetTextCodePage() : loadedCodePage_;
  std::string bytes;
  QStringToProjectText(text, codePage, bytes);  // a character the page lacks goes out as '?'
  return bytes;
}

QString TSynEditorForm::Text() const { return Editor->text(); }

// This is 1 for an empty text, which is why the printing methods test the length first.
int TSynEditorForm::LineCount() const { return Editor->lines(); }

QString TSynEditorForm::LineText(int line) const { return WithoutLineEnd(Editor->text(line)); }

void TSynEditorForm::AppendLines(const QStringList& lines) {
  if (lines.isEmpty()) return;
  AllowProgramChange();
  // Each line starts a line of its own after a line with text; an empty
  // line is the place the next one is written on.
  const int count = Editor->lines();
  // "A" ends open and needs a line break before the next line; "A\r\n" has an empty last line, and
  // the new text starts there.
  bool endsOpen = Editor->length() > 0 && count > 0 && !WithoutLineEnd(Editor->text(count - 1)).isEmpty();
  QString text;
  // An empty entry gets a line break before it but none after it. Appending "B", "" and "C" to "A"
  // gives "A\r\nB\r\nC": the empty entry leaves no blank line behind, as "C" is written in its
  // place.
  for (const QString& line : lines) {
    if (endsOpen) text += QStringLiteral("\r\n");
    text += line;
    endsOpen = !WithoutLineEnd(line).isEmpty();
  }
  Editor->append(text);
}

void TSynEditorForm::ReplaceSelection(const QString& text) {
  AllowProgramChange();
  Editor->beginUndoAction();
  // With nothing selected the text goes in at the caret.
  Editor->replaceSelectedText(text);
  Editor->endUndoAction();
  MarkProgramChanged();
}

void TSynEditorForm::InsertLines(const QStringList& top, const QStringList& tail) {
  AllowProgramChange();
  if (top.isEmpty() && tail.isEmpty()) return;
  Editor->beginUndoAction();
  // The last line break pushes the old first line down: "A" and "B" go in as "A\r\nB\r\n".
  if (!top.isEmpty()) Editor->insertAt(top.join("\r\n") + "\r\n", 0, 0);
  if (!tail.isEmpty()) {
    // Inserted at the end rather than appended: an append empties the undo
    // history.
    const int lines = Editor->lines();
    // Measured after the top lines are in, because they change the line count and may have turned
    // an empty text into one with lines.
    const bool endsOpen = lines > 0 && !WithoutLineEnd(Editor->text(lines - 1)).isEmpty();
    int line = 0, index = 0;
    Editor->lineIndexFromPosition(Editor->length(), &line, &index);
    Editor->insertAt((endsOpen ? QString("\r\n") : QString()) + tail.join("\r\n"), line, index);
  }
  Editor->endUndoAction();
  MarkProgramChanged();
}

void TSynEditorForm::InsertLineAtCaret(const QString& text) {
  AllowProgramChange();
  // Where a line ends, in the editor's own index units.
  auto endIndex = [this](int line) {
    // The line end position lies before the CR LF, so text inserted there stays on the line. It is
    // asked for anew at each call, since an insertion moves it.
    int endLine = 0, index = 0;
    Editor->lineIndexFromPosition(int(Editor->SendScintilla(QsciScintilla::SCI_GETLINEENDPOSITION, line)), &endLine,
                                  &index);
    return index;
  };
  int line = 0, index = 0;
  Editor->getCursorPosition(&line, &index);
  const QString current = WithoutLineEnd(Editor->text(line));
  int firstWord = 0;
  while (firstWord < current.size() && current[firstWord].isSpace()) ++firstWord;
  Editor->beginUndoAction();
  int newLine = line;
  // Three cases. For "  AB" the first word is at 2: a caret at 0 to 2 puts the new line above, a
  // caret at 3 puts it below without splitting the word. A line of spaces alone runs the count to
  // its full length and is taken over.
  if (firstWord == current.size()) {
    // A blank line (or none yet) becomes the instruction.
    Editor->setSelection(line, 0, line, endIndex(line));
    // The selection spans the whole blank line, so its old spaces are replaced too.
    Editor->replaceSelectedText(text);
  } else if (index <= firstWord) {
    // The new line takes this line's number and pushes the old one down, so newLine stays as it
    // is.
    Editor->insertAt(text + "\r\n", line, 0);
  } else {
    Editor->insertAt("\r\n" + text, line, endIndex(line));
    newLine = line + 1;
  }
  Editor->endUndoAction();
  Editor->setCursorPosition(newLine, endIndex(newLine));
  MarkProgramChanged();
}

void TSynEditorForm::GotoLine(int line) {
  // The inner maximum keeps the upper bound from falling below 0, which std::clamp requires. In a
  // text of 20 lines, 500 becomes 19 and -3 becomes 0.
  line = std::clamp(line, 0, std::max(Editor->lines() - 1, 0));
  Editor->setCursorPosition(line, 0);
  Editor->ensureLineVisible(line);
  MarkProgramChanged();
}

// ---------------------------------------------------------------- events

void TSynEditorForm::AllowProgramChange() { Editor->setReadOnly(false); }

void TSynEditorForm::SetProtected(bool on) {
  protected_ = on;
  // Turning protection off while monitoring runs leaves the text read-only.
  Editor->setReadOnly(on || IsMonitoringOn());
}

void TSynEditorForm::MarkProgramChanged() {
  EditorHost().SetCodeIsCurrent(false);
  EditorHost().ClearStepCount();
}

void TSynEditorForm::EditorStatusChange(int updated) {
  EditorHost().SetInsertMode(!Editor->overwriteMode());
  EditorHost().RefreshStatusBar();
  // The argument is a set of flags. A sideways scroll alone changes no line number and is left
  // out.
  if (updated & (Sci::SC_UPDATE_V_SCROLL | Sci::SC_UPDATE_CONTENT | Sci::SC_UPDATE_SELECTION)) RefreshLineNumbers();
  ArrowKeyMark = false;
}

bool TSynEditorForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched != Editor && watched != Editor->viewport()) return QWidget::eventFilter(watched, event);
  const bool monitoring = IsMonitoringOn();
  const bool readOnly = monitoring || protected_;
  // Monitoring starts and ends without telling this window, so the flag is brought up to date
  // here, just before the input that depends on it.
  if (IsUserInput(event->type()) && Editor->isReadOnly() != readOnly) Editor->setReadOnly(readOnly);
  switch (event->type()) {
    case QEvent::KeyPress: {
      auto* key = static_cast<QKeyEvent*>(event);
      if (IsArrowKey(key->key())) {
        // Leaving the switch here skips MarkProgramChanged, so moving about with the arrows keeps
        // the compiled code current.
        ArrowKeyMark = true;
        break;
      }
      if (!monitoring) MarkProgramChanged();
      // Undo and Redo are off while monitoring; their keys reach the editor,
      // which would leave the read-only text quietly as it is.
      if (monitoring && (key->modifiers() & Qt::ControlModifier) &&
          (key->key() == Qt::Key_Z || key->key() == Qt::Key_Y)) {
        RefuseEditWhileMonitoring();
        return true;
      }
      // Handled here instead of by the editor, so that the insert mode shared through the host
      // changes along with it. Insert with Shift or Ctrl goes on to the editor, where it pastes or
      // copies.
      if (key->key() == Qt::Key_Insert && key->modifiers() == Qt::NoModifier) {
        Editor->setOverwriteMode(!Editor->overwriteMode());
        EditorHost().SetInsertMode(!Editor->overwriteMode());
        EditorHost().RefreshStatusBar();
        return true;
      }
      break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      ArrowKeyMark = false;
      if (mouse->button() == Qt::RightButton) {
        ShowPopupMenu(mouse->globalPosition().toPoint());
        // The editor does not see the right click, so the caret and selection stay put and the
        // menu's commands work on them.
        return true;
      }
      // What the click does to the caret and selection is seen after it.
      WatchCaretMove();
      break;
    }
    case QEvent::MouseButtonRelease:
      // A drag moves the caret and the selection while the button is down.
      WatchCaretMove();
      break;
    case QEvent::Resize:
      // The filter runs before the editor has taken its new size; the delayed call counts the
      // lines on screen afterwards.
      QTimer::singleShot(0, this, [this] { RefreshLineNumbers(); });
      break;
    default:
      break;
  }
  return QWidget::eventFilter(watched, event);
}

void TSynEditorForm::WatchCaretMove() {
  // The filter runs before the editor handles the event, so these are the positions from before
  // it. The zero timer fires once control is back in the event loop and compares them with the new
  // ones; a click on the caret's own place changes neither and marks nothing.
  const long anchor = Editor->SendScintilla(Sci::SCI_GETANCHOR);
  const long caret = Editor->SendScintilla(Sci::SCI_GETCURRENTPOS);
  QTimer::singleShot(0, this, [this, anchor, caret] {
    if (Editor->SendScintilla(Sci::SCI_GETANCHOR) != anchor || Editor->SendScintilla(Sci::SCI_GETCURRENTPOS) != caret)
      MarkProgramChanged();
  });
}

void TSynEditorForm::showEvent(QShowEvent* event) {
  if (!formTextsApplied_) {
    // A window gets a show event each time it reappears; the flag limits the translation to the
    // first.
    formTextsApplied_ = true;
    if (const TLanguage* language = CurrentLanguage()) ApplyFormTexts(*language, this);
  }
  QWidget::showEvent(event);
}

void TSynEditorForm::closeEvent(QCloseEvent* event) {
  EditorHost().ClearErrorList();
  // The undo buttons act on this window's editor, so they go off with it. The text is handed over
  // while the editor still exists.
  EditorHost().SetUndoEnabled(false);
  EditorHost().SetRedoEnabled(false);
  EditorHost().StoreILText(GetILText());
  event->accept();
}

void TSynEditorForm::RefreshLineNumbers() {
  const int lines = Editor->lines();
  if (int(shownNumbers_.size()) != lines) shownNumbers_.assign(size_t(std::max(lines, 0)), -1);
  const int firstShown = int(Editor->SendScintilla(Sci::SCI_GETFIRSTVISIBLELINE));
  // Lines on screen and lines of the text are counted apart, as folding or wrapping makes them
  // differ.
  const int first = int(Editor->SendScintilla(Sci::SCI_DOCLINEFROMVISIBLE, static_cast<unsigned long>(firstShown)));
  const int count = int(Editor->SendScintilla(Sci::SCI_LINESONSCREEN)) + 2;
  for (int line = std::max(first, 0); line < std::min(lines, first + count); ++line) {
    if (shownNumbers_[size_t(line)] == line + 1) continue;
    shownNumbers_[size_t(line)] = line + 1;
    Editor->setMarginText(line, QString("%1").arg(line + 1, 5, 10, QChar('0')), Sci::STYLE_LINENUMBER);
  }
}

void TSynEditorForm::ShowPopupMenu(const QPoint& globalPos) {
  // The menu is built anew each time, so its captions and enabled items fit the language and state
  // of the moment.
  PopupMenu1->clear();
  const TDeviceValueSource* values = EditorHost().GetDeviceValues();
  const bool monitoring = values && values->IsMonitoring();
  auto item = [&](const char* name, const char* text, void (TSynEditorForm::*command)(), bool enabled) {
    QAction* action = PopupMenu1->addAction(QString::fromStdString(EditorHost().Translate(text)));
    action->setObjectName(name);
    action->setEnabled(enabled);
    connect(action, &QAction::triggered, this, command);
  };
  item("dxBarButtonUndo", "Undo", &TSynEditorForm::Undo, Editor->isUndoAvailable());
  item("dxBarButtonRedo", "Redo", &TSynEditorForm::Redo, Editor->isRedoAvailable());
  PopupMenu1->addSeparator();
  item("dxBarButtonCut", "Cut", &TSynEditorForm::Cut, !monitoring);
  item("dxBarButtonCopy", "Copy", &TSynEditorForm::Copy, !monitoring);
  item("dxBarButtonPaste", "Paste", &TSynEditorForm::Paste, !monitoring);
  item("dxBarButtonDelete", "Delete", &TSynEditorForm::Delete, !monitoring);
  item("dxBarButtonSelectAll", "Select All", &TSynEditorForm::SelectAll, true);
  PopupMenu1->addSeparator();
  item("dxBarButtonFind", "Find", &TSynEditorForm::Find, true);
  item("dxBarLargeButtonFindNext", "Find Next", &TSynEditorForm::FindNext, true);
  item("dxBarLargeButtonFindPrevious", "Find Previous", &TSynEditorForm::FindPrevious, true);
  item("dxBarButtonReplace", "Replace", &TSynEditorForm::Replace, true);
  // popup returns at once and the menu stays open after this method ends, so the menu has to be a
  // member.
  PopupMenu1->popup(globalPos);
}

// ---------------------------------------------------------------- edit commands

void TSynEditorForm::UpdateUndoButtons() {
  EditorHost().SetUndoEnabled(Editor->isUndoAvailable());
  EditorHost().SetRedoEnabled(Editor->isRedoAvailable());
}

void TSynEditorForm::Undo() {
  // A routed command does not come as a key press through eventFilter, so it has to ask about
  // monitoring itself.
  if (RefuseEditWhileMonitoring()) return;
  Editor->undo();
  MarkProgramChanged();
  UpdateUndoButtons();
}

void TSynEditorForm::Redo() {
  if (RefuseEditWhileMonitoring()) return;
  Editor->redo();
  MarkProgramChanged();
  UpdateUndoButtons();
}

void TSynEditorForm::Cut() {
  if (RefuseEditWhileMonitoring()) return;
  Editor->cut();
  MarkProgramChanged();
}

void TSynEditorForm::Copy() { Editor->copy(); }

void TSynEditorForm::Paste() {
  if (RefuseEditWhileMonitoring()) return;
  Editor->paste();
  MarkProgramChanged();
}

void TSynEditorForm::Delete() {
  // The posted key passes through eventFilter, which applies the read-only state and marks the
  // program changed. It is handled after this method has returned, and Qt then deletes the event.
  QCoreApplication::postEvent(Editor, new QKeyEvent(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier));
}

bool TSynEditorForm::HasSelection() const { return Editor->hasSelectedText(); }

bool TSynEditorForm::CanPaste() const { return !QApplication::clipboard()->text().isEmpty(); }

void TSynEditorForm::SelectAll() {
  Editor->selectAll();
  MarkProgramChanged();
}

void TSynEditorForm::FormActivate() {
  // The mode may have been switched in another window while this one was inactive, so it is taken
  // from the host again.
  Editor->setOverwriteMode(!EditorHost().GetInsertMode());
  EditorHost().UpdateEditState();
  EditorHost().UpdateStatusBar(4, true);
  UpdateUndoButtons();
}

bool TSynEditorForm::IsContentModified() const { return Editor->isModified(); }

void TSynEditorForm::SetContentModified(bool modified) { Editor->setModified(modified); }

bool TSynEditorForm::GetCaretPosition(int& line, int& column) const {
  Editor->getCursorPosition(&line, &column);
  return true;
}

void TSynEditorForm::Print() {
  TForm_PrintPreview preview(QApplication::activeWindow(), this);
  preview.exec();
}

// ---------------------------------------------------------------- printing

QFont TSynEditorForm::PrintFont() {
  QFont font("Courier New");
  font.setStyleHint(QFont::TypeWriter);
  // A size in pixels does not depend on the resolution of the device painted on, so lines measured
  // on screen fit where they are drawn.
  font.setPixelSize(16);
  font.setHintingPreference(QFont::PreferNoHinting);
  return font;
}

void TSynEditorForm::MeasurePrintSize(int& width, int& height) {
  const QFontMetrics metrics(PrintFont());
  const int lines = Editor->length() == 0 ? 0 : Editor->lines();
  int widest = 0;
  for (int i = 0; i < lines; ++i) widest = std::max(widest, metrics.horizontalAdvance(ExpandTabs(LineText(i))));
  // Both sizes are at least 1, even for an empty text.
  width = std::max(widest, 1);
  height = std::max(lines * metrics.height(), 1);
}

void TSynEditorForm::MeasurePageBreaks(std::vector<int>& breaks, std::vector<int>& innerBreaks) {
  const int lineHeight = std::max(QFontMetrics(PrintFont()).height(), 1);
  const int lines = Editor->length() == 0 ? 0 : Editor->lines();
  breaks.clear();
  innerBreaks.clear();
  // The position below each line, the last one included: 3 lines of height 18 give 18, 36 and 54.
  for (int i = 1; i <= lines; ++i) breaks.push_back(i * lineHeight);
}

void TSynEditorForm::DrawPrintArea(QPainter& page, const QRect& area) {
  const QFont font = PrintFont();
  const QFontMetrics metrics(font);
  const int lineHeight = std::max(metrics.height(), 1);
  page.setFont(font);
  page.setPen(Qt::black);
  const int lines = Editor->length() == 0 ? 0 : Editor->lines();
  // The lines that meet the area, no more: a PDF file keeps the text of a
  // line drawn outside its page's clip, where a search finds it.
  const int first = std::max(area.top() / lineHeight, 0);
  const int last = std::min((area.top() + area.height() - 1) / lineHeight, lines - 1);
  for (int i = first; i <= last; ++i)
    page.drawText(QPoint(0, i * lineHeight + metrics.ascent()), ExpandTabs(LineText(i)));
}

// ---------------------------------------------------------------- search

void TSynEditorForm::ShowSearchDialog(bool replace) {
  if (replace && RefuseEditWhileMonitoring()) return;
  TTextSearchDialog dialog(this);
  dialog.SetFindOnly(!replace);
  dialog.SetSearchDirection(OptBackwards ? 1 : 0);
  dialog.cbSearchCaseSensitive->setChecked(OptMatchCase);
  dialog.cbSearchWholeWords->setChecked(OptWholeWords);
  dialog.cbSearchFromCursor->setChecked(OptFromCaret);
  dialog.cbSearchSelectedOnly->setChecked(OptSelectedOnly);
  // Starts off each time, unlike the other options, which come back from the last search.
  dialog.cbRegularExpression->setChecked(false);

  // The search text: a selection within one line, else the word at the caret.
  OptTextAtCaret = true;
  QString seed;
  int lineFrom = 0, indexFrom = 0, lineTo = 0, indexTo = 0;
  Editor->getSelection(&lineFrom, &indexFrom, &lineTo, &indexTo);
  if (Editor->hasSelectedText() && lineFrom == lineTo) {
    seed = Editor->selectedText();
  } else {
    int line = 0, index = 0;
    Editor->getCursorPosition(&line, &index);
    seed = Editor->wordAtLineIndex(line, index);
  }
  dialog.WriteSearchHistory(SearchHistory);
  dialog.cbSearchText->setEditText(seed);
  if (replace) {
    dialog.WriteReplaceHistory(ReplaceHistory);
    dialog.cbReplaceText->setEditText(ReplaceString);
  }
  // A cancelled dialog leaves the stored texts and options alone, so Find Next goes on with the
  // earlier search.
  if (dialog.exec() != QDialog::Accepted) return;

  OptBackwards = dialog.SearchDirection() != 0;
  OptMatchCase = dialog.cbSearchCaseSensitive->isChecked();
  OptWholeWords = dialog.cbSearchWholeWords->isChecked();
  OptFromCaret = dialog.cbSearchFromCursor->isChecked();
  OptSelectedOnly = dialog.cbSearchSelectedOnly->isChecked();
  OptRegex = dialog.cbRegularExpression->isChecked();
  SearchString = dialog.cbSearchText->currentText();
  SearchHistory = dialog.ReadSearchHistory();
  if (replace) {
    ReplaceString = dialog.cbReplaceText->currentText();
    ReplaceHistory = dialog.ReadReplaceHistory();
  }
  ContinueFromCaret = OptFromCaret;
  // Monitoring may have started while the dialog was up: the texts stay for
  // the next search, nothing is replaced.
  if (replace && RefuseEditWhileMonitoring()) return;
  if (!SearchString.isEmpty()) {
    SearchText(replace, OptBackwards);
    // The choice in the dialog holds for the first search alone. If later ones still took the
    // entire scope, Find Next would start over instead of moving on.
    ContinueFromCaret = true;
  }
}

void TSynEditorForm::SearchText(bool replace, bool backwards) {
  unsigned options = 0;
  if (OptMatchCase) options |= ssoMatchCase;
  if (OptWholeWords) options |= ssoWholeWord;
  if (backwards) options |= ssoBackwards;
  if (!ContinueFromCaret) options |= ssoEntireScope;
  if (OptSelectedOnly) options |= ssoSelectedOnly;
  // A replace is set up as a replace of all hits with a prompt, so EditorReplaceText decides hit
  // by hit until the user answers with yes to all or cancels.
  if (replace) options |= ssoReplace | ssoReplaceAll | ssoPrompt;
  const int hits = SearchReplace(
      *Editor, SearchString, ReplaceString, options, OptRegex,
      [this](const QString& search, const QString& replacement, int line, int index) {
        const int answer = EditorReplaceText(search, replacement, line, index);
        return static_cast<TReplaceAction>(answer);
      },
      [this](TReplaceAllPass& pass) { return SearchAllHits(pass); });
  if (hits == 0) {
    // Nothing found: the selection collapses toward the search direction.
    const long start = Editor->SendScintilla(Sci::SCI_GETSELECTIONSTART);
    const long end = Editor->SendScintilla(Sci::SCI_GETSELECTIONEND);
    // Anchor and caret get the same position: a selection from 10 to 14 collapses to 10 when
    // searching backwards, else to 14.
    const long at = backwards ? start : end;
    Editor->SendScintilla(Sci::SCI_SETSEL, static_cast<unsigned long>(at), at);
  }
  MarkProgramChanged();
}

bool TSynEditorForm::SearchAllHits(TReplaceAllPass& pass) {
  // A search that ends within this time shows no window at all.
  if (pass.Search(ReplaceAllProgressAfterMs)) return true;
  // The search goes on in steps from the event loop of a window that says
  // how far it has come and offers Cancel.
  constexpr int StepMs = 50, StepHits = 1000;
  QProgressDialog progress(this);
  progress.setObjectName("ReplaceAllProgress");
  progress.setWindowTitle(QString::fromStdString(EditorHost().Translate("Replace")));
  progress.setCancelButtonText(QString::fromStdString(EditorHost().Translate("Cancel")));
  progress.setRange(0, 1000);
  // By default a progress dialog resets and closes itself on reaching its maximum; here its end is
  // left to accept() or Cancel.
  progress.setAutoClose(false);
  progress.setAutoReset(false);
  progress.setMinimumDuration(0);
  progress.setMinimumWidth(360);
  bool cancelled = false;
  const auto say = [&] {
    progress.setLabelText(QString::fromStdString(TranslateArgs(
        "Finding every occurrence of [%1]: %2 found", {SearchString.toStdString(), std::to_string(pass.Hits())})));
    progress.setValue(pass.Permille());
  };
  QTimer stepper;
  // An interval of 0 runs a step whenever the event loop has nothing else to do, so repaints and a
  // click on Cancel come in between steps.
  stepper.setInterval(0);
  bool stepping = false;  // the window's setValue lets events through: no step inside another
  connect(&stepper, &QTimer::timeout, &progress, [&] {
    if (cancelled || stepping) return;
    const QScopedValueRollback<bool> busy(stepping, true);
    if (pass.Search(StepMs, StepHits)) {
      stepper.stop();
      say();
      progress.accept();
      return;
    }
    say();
  });
  connect(&progress, &QProgressDialog::canceled, &progress, [&] {
    cancelled = true;
    stepper.stop();
  });
  say();
  stepper.start();
  // The first say() can already let a click on Cancel through. The stepper would then be stopped
  // for good, so the window is not entered.
  if (!cancelled) progress.exec();
  stepper.stop();
  // Asking the pass itself also covers a window that closed before the search was done.
  if (cancelled || !pass.Searched()) return false;
  // Monitoring may have started while the window was up: nothing is replaced.
  return !RefuseEditWhileMonitoring();
}

int TSynEditorForm::EditorReplaceText(const QString& search, const QString& replacement, int line, int index) {
  // Replacing a text by itself changes nothing, so such a hit is passed over without a prompt.
  if (search == replacement) return int(TReplaceAction::Skip);
  const long pos = Editor->positionFromLineIndex(line, index);
  const int x = int(Editor->SendScintilla(Sci::SCI_POINTXFROMPOSITION, 0UL, pos));
  const int y = int(Editor->SendScintilla(Sci::SCI_POINTYFROMPOSITION, 0UL, pos));
  const int lineHeight = int(Editor->SendScintilla(Sci::SCI_TEXTHEIGHT, static_cast<unsigned long>(line)));
  // The prompt works in screen coordinates; it is given the top and bottom of the hit's line and
  // the editor's rectangle to place itself by.
  const QPoint top = Editor->viewport()->mapToGlobal(QPoint(x, y));
  const QRect editorRect(mapToGlobal(QPoint(0, 0)), size());

  if (!confirmReplace_) confirmReplace_ = new TConfirmReplaceDialog(this);
  confirmReplace_->SetupPrompt(editorRect, top.x(), top.y(), top.y() + lineHeight, search);
  const int answer = confirmReplace_->exec();
  // Monitoring may have started while the prompt was up: the pass ends.
  if ((answer == TConfirmReplaceDialog::Yes || answer == TConfirmReplaceDialog::YesToAll) &&
      RefuseEditWhileMonitoring())
    return int(TReplaceAction::Cancel);
  switch (answer) {
    case TConfirmReplaceDialog::Yes:
      return int(TReplaceAction::Replace);
    case TConfirmReplaceDialog::No:
      return int(TReplaceAction::Skip);
    case TConfirmReplaceDialog::YesToAll:
      return int(TReplaceAction::ReplaceAll);
    // Anything but the three answers above ends the pass, closing the prompt included.
    default:
      return int(TReplaceAction::Cancel);
  }
}
