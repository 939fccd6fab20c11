#pragma once
// The ladder editor window: one ladder program drawn as a column of networks
// in cells, with the cursor and selection, the zoom steps, the in-place
// editors and live values while monitoring.
//
// The window is the model's ladder window (TLadderWindow): every view field
// the model and a program's saved view exchange lives there, under the
// editor's names (CursorNode(), SelectAnchorNode(), EditEnabled() ...). It
// installs itself as the model's view context while it lives, so the model
// lays out with its cell size, scroll bars and client area.
//
// Layout: TLadder::LayoutNetworks walks every network, so the window lays
// the ladder out once after each change and, per paint, only the networks
// that meet the client area. Whoever changes the ladder shown (an edit, undo,
// a program switch) calls Invalidate(), which lays out again and repaints;
// RefreshLiveValues() repaints without a new layout.
#include <QAbstractScrollArea>
#include <QFont>
#include <QFontMetrics>
#include <QPointer>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "devicecomments.h"
#include "instructionelement.h"
#include "ladderpainter.h"
#include "ladderunredo.h"
#include "ladderwindow.h"
#include "routededitcommands.h"

class QLineEdit;
class TLDFormInfo;
class QPainter;
class QPlainTextEdit;
class TLadderCanvas;
class TLadderPainter;
struct TLadderPaintView;

// Modifier keys and buttons of the window's key and mouse commands.
namespace LadderShift {
constexpr int Shift = 1;
constexpr int Alt = 2;
constexpr int Ctrl = 4;
}  // namespace LadderShift
enum class TLadderButton { Left, Right, Middle };

// What an in-place operand editor edits, decided when it opens: the operand
// or the device comment of a contact or coil, a box's text or its own
// comment, or one operand cell of a box (its operand, or a value for the
// controller while word values are monitored) or the device comment of a
// cell's operand.
enum class TEditTarget {
  None,  // decided at the commit from the editor's point (an editor opened elsewhere)
  Operand,
  DeviceComment,
  BoxText,
  BoxComment,
  CellOperand,
  CellValue,
  CellDeviceComment,
};

// The new-instruction dialog as a key or a double click asks for it: to
// change the element under the cursor (Enter, double click) or to insert a
// new one, whether "Insert After" is offered, the instruction and comment it
// starts with, and whether the instruction's text stays selected.
struct TCmdInputRequest {
  bool editCurrent = false;
  bool insertAfterEnabled = false;
  std::string command;
  std::string comment;
  bool keepSelection = false;
  // The key that asks for it, as the window system reported it (its time
  // and scan code); none for a double click.
  unsigned long keyTime = 0;
  uint32_t keyScanCode = 0;
};

class TForm_Ladder : public QAbstractScrollArea, public TLadderWindow, public TRoutedEditCommands {
  Q_OBJECT
public:
  // The kind of MDI child this window is (the main window finds it by it).
  static constexpr int Tag = 2;
  // Cell size of every ladder window, set from the zoom step.
  static int16_t CellWidth;
  static int16_t CellHeight;
  static constexpr int RailMargin = RailGap;

  explicit TForm_Ladder(QWidget* parent = nullptr);
  ~TForm_Ladder() override;

  // In-place operand editor, network comment editor, and the edit that pulls
  // the keyboard focus back to the window.
  QLineEdit* DevNameEdit = nullptr;
  QPlainTextEdit* cxMemo_Comment = nullptr;
  QLineEdit* cxTextEdit1 = nullptr;

  // Vertical scroll position at the end of the last paint; -1 after InitView.
  int LastPaintScrollY = -1;
  // The canvas the painters draw on while a paint or a page render runs.
  TLadderCanvas* DrawCanvas = nullptr;
  uint8_t EditKeyHandled = 0;
  uint8_t CellHeightDivisor = 1;
  uint8_t InsertMode = 1;
  uint8_t SkipMouseEvents = 0;
  uint8_t IsActive = 0;
  // The insert-tool pointer shown over the ladder: an index of
  // GetLadderCursor, ArrowShape once the mouse has moved with no insert shape,
  // DefaultShape before the mouse first moved over the window.
  static constexpr int DefaultShape = 0;
  static constexpr int ArrowShape = -2;
  int CursorShape = DefaultShape;
  void SetCursorShape(int index);

  // View initialisation: the project's current ladder program, cursor on its
  // first network's start node, zoom step 3 (70 x 48, font size 8). A ladder
  // without networks gets one.
  void InitView();
  // Applies the zoom step the main window stored in zoomIndex (its combo's
  // item index plus 1): the step of that item, every network's height, a
  // full repaint. Item -1 (stored 0) leaves the cell and font size.
  void ApplyZoom();

  void GetVisibleNetworks(networkListItrType& first, networkListItrType& last) override;
  bool IsPointInNetwork(TLDPoint point, networkListItrType network);
  bool IsPointInFrame(TLDPoint point);
  bool IsPointOnOutputSide(TLDPoint point);

  // Window activation, as the main window reports it.
  void FormActivate() override;
  void FormDeactivate() override;
  // The modified flag, as the main window's save question and status bar read it.
  bool IsContentModified() const override { return TLadderWindow::windowFlags[WindowFlag::Modified] != 0; }
  void SetContentModified(bool modified) override { Modified() = modified ? 1 : 0; }
  // The print preview of the program shown (modal).
  void Print() override;
  // The whole comment of the cell at a point of the viewport, when the cell
  // cuts it as the last paint drew it (the tool tip over the cell shows it);
  // none elsewhere.
  std::optional<std::string> CutCommentAt(QPoint point) const;

  // ---- Selection and editing commands (laddercommands.cpp) ----
  // The handlers of the main window's edit commands: with an in-place editor
  // open Copy, Cut, Paste, Delete and Select All act on its text.
  void Copy1Click();
  void Cut1Click();
  void Paste1Click();
  void PasteRightClick();
  void PasteDownClick();
  void Delete1Click();
  void SelectAll1Click();
  void Undo1Click();
  void Redo1Click();
  void Set1Click();
  void Rst1Click();
  // Delete, cut and copy of the selection: whole networks with the cursor on
  // a start node (Delete also with two or more networks selected), the range
  // of elements while one is shown, else the cursor element.
  void DeleteSelected();
  void CutSelected();
  void CopySelected();
  // Pastes the clipboard file there is: networks above the cursor network,
  // or elements at the cursor element or range (InsertLeft, InsertRight,
  // InsertParallel).
  void PasteClipboard(int direction);
  // The networks of an IL text (the programs' name and end lines left out);
  // false, with `why` saying so, when a statement is no IL a network holds.
  bool NetworksFromILText(const std::string& text, std::list<TLDNetwork>& networks, std::string& why);
  void SetSelectedNetworksActive(bool active) override;
  void UndoEdit();
  void RedoEdit();
  // Forces the bit device of the contact or coil under the cursor ON or OFF
  // in the controller while monitoring runs; without monitoring, or without
  // such a device under the cursor, a message says why nothing is sent.
  void ForceBit(bool on);
  // The X, Y, M, S, T or C device of the contact or coil under the cursor
  // (upper case), empty for any other element.
  std::string CursorBitDevice();
  // The kind of the cursor position with the in-place editors: 0 comment
  // memo open; 1 element, 2 comparison box, 4 output box without an editor;
  // 5 (7 for an output box) operand editor open on the element's top line;
  // 6 open elsewhere.
  uint8_t GetCursorEditState();
  void RefreshStatusBar();

  // The routed edit commands of the main window.
  void Undo() override { Undo1Click(); }
  void Redo() override { Redo1Click(); }
  void Cut() override { Cut1Click(); }
  void Copy() override { Copy1Click(); }
  void Paste() override { Paste1Click(); }
  void Delete() override { Delete1Click(); }
  void SelectAll() override { SelectAll1Click(); }
  // The element under the cursor is the selection; a paste that has no
  // place there says why.
  bool HasSelection() const override { return true; }
  bool CanPaste() const override { return true; }
  void PasteRight() override { PasteRightClick(); }
  void PasteDown() override { PasteDownClick(); }
  void InsertLadderElement(TLadderInsertCommand command) override;
  void ForceBitDevice(bool on) override { on ? Set1Click() : Rst1Click(); }

  // ---- Keyboard (ladderkeyboard.cpp) ----
  // A key with its modifiers (LadderShift bits); key codes are Qt's.
  void FormKeyDown(int key, int shift);
  // The instruction of the cursor element as one IL line.
  std::string NodeILText(nodeItrType node);

  // ---- In-place editors (ladderinplace.cpp) ----
  // The operand editor opened on an element to edit a target, at the
  // element's top line or its comment line, and the memo on the cursor
  // network's comment. Both commit when they close (Hide...), unless Esc
  // closed them.
  void OpenOperandEditor(nodeItrType element, TEditTarget target, nodeItrType cell, const std::string& text,
                         bool commentLine);
  void OpenCommentEditor();
  void HideOperandEditor();
  void HideCommentEditor();
  void HideEditors();
  void DevNameEditEnter();
  void DevNameEditKeyDown(int key);
  void DevNameEditExit();
  void cxMemo_CommentEnter();
  void cxMemo_CommentKeyDown(int key);
  void cxMemo_CommentExit();
  // What the open operand editor edits, and the box cell it edits.
  TEditTarget EditTarget = TEditTarget::None;
  nodeItrType EditCell;

  // ---- Mouse (laddermouse.cpp) ----
  // Window coordinates; the double click answers whether it stood for the
  // second click's press (false: take it as a press).
  void FormMouseDown(TLadderButton button, int shift, int x, int y);
  void FormMouseMove(int shift, int x, int y);
  void FormMouseUp(TLadderButton button, int shift, int x, int y);
  bool FormDblClick();
  bool IsInsertToolDown() const;

  // ---- Insert commands (ladderinserts.cpp) ----
  void InsertLD(bool left);
  void InsertLDI(bool left);
  void InsertLDP(bool left);
  void InsertLDF(bool left);
  void InsertLDE(bool left);
  void InsertLDOR();
  void InsertLDIOR();
  void InsertLDPOR();
  void InsertLDFOR();
  void InsertLDEOR();
  void InsertOUT(bool above);
  void InsertAPP(bool above);
  void InsertNetworkBefore();
  void InsertNetworkAfter();
  // The insert tool's action for the window's pointer shape after a click.
  void ApplyToolClick();
  // Records the range an insert tool applies to (moving end, fixed end) in
  // the cursor network.
  void SetToolRange(nodeItrType moving, nodeItrType fixed);

  // ---- Go to an IL line (laddergoto.cpp) ----
  // Shows the element that produced IL line `line` (from 0, counted over the
  // compile-form IL text of `programs`, program after program, as their last
  // conversion to IL numbered the lines): the shown program's view is saved,
  // the program holding the line is attached, and the cursor goes to the
  // line's element with the element scrolled into view. Returns the program
  // now shown (the caller makes it the project's current one); null when no
  // program holds the line, and then only the view was saved.
  TLDFormInfo* GotoLadderLine(int line, const std::deque<std::unique_ptr<TLDFormInfo>>& programs);
  // The cursor on the element of IL line `line` (from 0) of the shown
  // program, scrolled into view; false, changing nothing, when the line has
  // no element.
  bool GoToILLine(int line);

  // ---- Find, replace (ladderfind.cpp) ----
  // The find options and texts are findInfo's. FindInLadder shows the next
  // hit in the direction set, or "Not found"; ReplaceInLadder replaces the
  // hit shown and shows the next one; ReplaceAllInLadder replaces every
  // remaining hit of the pass. With allPrograms a pass walks the project's
  // programs ordered by label, starting with the one shown.
  void FindInLadder();
  void ReplaceInLadder();
  void ReplaceAllInLadder();
  // One search step in the program shown.
  bool SearchCurrentProgram();
  // One find or replace step over the programs of the pass.
  bool FindInPrograms();
  bool ReplaceInPrograms();
  // Replaces the hit shown, then searches the program shown for the next. A
  // replacement that would store what is not valid (a device the controller
  // does not have, a box the project file would read back as something
  // else) is refused and noted, and the search goes on.
  bool ReplaceHit();
  bool ReplaceAllInProgram();
  bool ReplaceAllInPrograms();
  // Marks and scrolls to the network of a new hit.
  void ShowSearchHit();
  // The view of a program put into the window by a search: cursor on the
  // first (last, searching backward) network's start node.
  void ResetViewForProgram();
  // The programs of a pass in search order.
  void BuildSearchDocuments();
  // Label order of programs: letters byte by byte, equal letters by number.
  static bool CompareProgramLabels(const std::string& a, const std::string& b);
  // The programs of the pass in search order and the index of the one shown.
  std::vector<TLDFormInfo*> SearchDocuments;
  size_t SearchDocumentIndex = 0;
  // Index in SearchDocuments of the program of the last hit of Find and of
  // Replace (shared by every ladder window).
  static size_t LastFindProgram;
  static size_t LastReplaceProgram;
  // A changed find text or option: the next search starts a new pass and
  // no hit is current.
  void RestartSearch();
  // The routed find commands: the find dialog (none while one is open) on
  // its Find or Replace tab, and the next hit forward or backward.
  void Find() override;
  void Replace() override;
  void FindNext() override;
  void FindPrevious() override;
  void OpenFindDialog(int tab);

  // ---- New instruction (ladderinstruction.cpp) ----
  // Shows the new-instruction dialog; nothing while none is installed.
  std::function<void(const TCmdInputRequest&)> ShowCmdInput;
  // The new-instruction dialog's element placed at the cursor: inserted (in
  // insert mode unless the dialog was opened to change the element, on the
  // start node, or on the other side) or put in place of the cursor element.
  // One step of the undo history; an insert beyond the element limit is
  // shown "Out of Range" and taken back, a replace while a range is shown is
  // "Illegal operation!!" and places nothing. A comment given for the
  // element's device is set with the placement (a step of its own, before
  // the placement's), and not at all when the placement is refused.
  enum class TPlaceResult { Placed, Illegal, OutOfRange };
  TPlaceResult PlaceInstruction(const TInstructionElement& made, bool editCurrent,
                                const std::optional<std::string>& deviceComment = std::nullopt);
  // Where the text of a device comment comes from: an editor of the comment
  // itself (in place, Replace), which shows the comment and takes it away
  // when emptied; or a field that comes with something else (the
  // new-instruction dialog's Comment), which changes it only by a text.
  enum class TCommentSource { Editor, Given };
  // A device's comment set to `text` as one undo step, when that is a
  // change: a text the device shows already (its own comment, or its
  // default while it has none) changes nothing. Undo brings back the
  // device's own comment, or none. True when it changed.
  bool ChangeDeviceComment(const std::string& device, const std::string& text, TCommentSource source);
  // The instruction wizard's line: inserted on a start node or in insert
  // mode, else put in place of the cursor element ("Position Error!!" for an
  // element of the other side).
  void InsertInstruction(const std::string& text);
  // The main window's "Instruction Wizard" on this window: refused in insert
  // mode; else the wizard runs on the cursor element's instruction and its
  // line is inserted.
  void InstructionWizardCommand();

  // The page painter: every network, every row, no cursor and no selection
  // colours, at scroll position 0, on a page's painter (a print picture).
  void PaintAllNetworks(QPainter& page);
  // The same for the networks that meet `area` (ladder coordinates) only: a
  // printed page of a long ladder draws what it shows.
  void PaintNetworksIn(QPainter& page, const QRect& area);
  // Width and height of the whole ladder drawn on a page.
  void GetPrintSize(int& width, int& height);
  // Where a printed page may end: below each network (`networkEnds`), and
  // inside one below its comment and between its rows (`rowEnds`).
  void GetPrintBreaks(std::vector<int>& networkEnds, std::vector<int>& rowEnds);
  // Repaints with the values of the last monitoring round.
  void RefreshLiveValues();

  // The canvas font (name and size at the current zoom step).
  const QFont& CanvasFont() const { return canvasFont_; }

  // The model's view of the window.
  int GetCellWidth() const override { return CellWidth; }
  int GetCellHeight() const override { return CellHeight; }
  void SetCellWidth(int w) override { CellWidth = int16_t(w); }
  void SetCellHeight(int h) override { CellHeight = int16_t(h); }
  int TextWidth(const std::string& text) const override;
  int TextHeight(const std::string& text) const override;
  int GetHorzScrollPos() const override;
  int GetVertScrollPos() const override;
  void SetHorzScrollPos(int pos) override;
  void SetVertScrollPos(int pos) override;
  void SetHorzScrollRange(int range) override;
  void SetVertScrollRange(int range) override;
  int GetClientWidth() const override;
  TLDRect GetClientRect() const override;
  bool IsWholeDrawing() const override { return Printing() != 0; }
  int GetCommentEditorHeight() const override;
  void MarkModified() override;
  void MarkProgramChanged() override;
  void UpdateUndoButtons() override;
  void Invalidate() override;
  void SetCaption(const std::string& text) override;
  void SetCanvasFontName(const std::string& name) override;
  void InPlaceEditorChanged(TInPlaceEditor& editor) override;
  bool IsReplaceablePart(const TLDNode& box, const std::string& text, size_t at, size_t length,
                         std::string& why) const override;
  std::string CellCommentDevice(const TLDNode& cell) const override;
  void ShowMessage(const std::string& englishText) override;
  std::string GetOperandDevice(const std::string& operand) const override;

  // The flags and scratch fields above are also read by const members.
  uint8_t Printing() const { return TLadderWindow::windowFlags[WindowFlag::Printing]; }
  using TLadderWindow::Printing;

protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void wheelEvent(QWheelEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  bool event(QEvent* event) override;
  bool viewportEvent(QEvent* event) override;
  bool focusNextPrevChild(bool next) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  // One end of a range kept with the document, network and state of the
  // ladder it was taken in: after the network changed, or in another
  // network or ladder, it counts as none.
  struct TRangeEnd {
    const TLadder* ladder = nullptr;
    networkListItrType network;
    nodeItrType node;
    uint64_t serial = 0;
    bool set = false;
  };
  // The fixed end of a mouse range selection, shared by every ladder window.
  static TRangeEnd RangeAnchor;
  // Counts the changes of any shown ladder (a range end taken before a
  // change counts as none).
  static uint64_t ContentSerial;
  bool IsRangeEndValid(const TRangeEnd& end) const;
  TRangeEnd MakeRangeEnd(nodeItrType node);
  bool RangeAnchorIsNone();

  // Commands.
  bool InLadder(networkListItrType network) const;
  void Repaint();
  void EnsureLayout();
  void LayoutNetwork(networkListItrType network);
  // An edit of the elements of the cursor network, bracketed: the network
  // is kept as it was when the edit begins; when it ends the change is one
  // step of the undo history and marks the program modified. A refused edit
  // (one that said why and left the network as it was) leaves neither; a
  // `limited` one that took the network beyond the element limit is taken
  // back and shown "Out of Range". True when the change stays.
  struct TNetworkEdit {
    networkListItrType network;
    std::unique_ptr<TLDNetwork> before;
    uint8_t modified = 0;
  };
  TNetworkEdit BeginNetworkEdit();
  bool EndNetworkEdit(const TNetworkEdit& edit, bool limited = true);
  void RefreshHeight(networkListItrType network);
  networkListItrType NextOfSelection();
  void RemoveSelectedNetworks();
  void RemoveCursorNetwork();
  // Keyboard.
  bool IsOnOutputSide(nodeItrType node);
  bool IsOnInputSide(nodeItrType node);
  void ArrowKey(int key, int shift);
  void ShiftArrow(int key, int kind);
  void StepNetwork(bool down);
  void OpenEditorForKind(nodeItrType element, uint8_t kind);
  void InstructionDialogKey(int key);
  unsigned long keyTime_ = 0;  // the key being handled, as the window system reported it
  uint32_t keyScanCode_ = 0;
  TLDRect CursorFrameOf(nodeItrType node) const;
  void SetRangeFrame(bool outputSide);
  // In-place editors.
  void ResolveEditTarget(nodeItrType element, TLDPoint point, TEditTarget& target, nodeItrType& cell);
  bool CommitOperandEditor(const std::string& text);
  void HideEditor(TInPlaceEditor& editor, void (TForm_Ladder::*exit)());
  void SyncEditorsFromWidgets();
  // Mouse.
  void SelectNetworksByClick(int shift);
  void ClickElement(int shift, nodeItrType previous, networkListItrType previousNetwork, bool& plainFrame,
                    bool& framed);
  void OpenEditorByClick(nodeItrType element);
  int ToolShape(bool orShape, bool left, bool up) const;
  // Find.
  bool StepThroughPrograms(bool replace);
  void PutProgram(TLDFormInfo* program, bool layout);
  void ArmPassIfStale(bool replaceAll);
  // `say`: "Not found" is shown (a message that says why stands in its
  // place otherwise).
  void FinishNotFound(bool editorWasVisible, bool memoWasVisible, bool keepSelection, bool say = true);
  void NoteHitForEditors();
  // The find dialog moves off the editor showing the hit when it covers it.
  void KeepFindDialogClear();
  bool IsShownHitValid();
  void DropHitsInto(const TLDNode& box);
  void StoreReplacement(const TFindNode& hit, const std::string& text, size_t start, size_t length);
  // While Replace All replaces in a program: what it changed, recorded as
  // one undo step when it is done there.
  struct TGroupedEdit {
    std::vector<TGroupedNetwork> networks;
    std::vector<TGroupedComment> comments;
  };
  std::optional<TGroupedEdit> groupedEdit_;
  // Before a change of a network (a device comment) while an edit is
  // grouped: its state before, the first time it is changed.
  void GroupNetwork(networkListItrType network);
  void GroupComment(const std::string& device);
  std::string ReplaceAllMessage() const;
  std::string UnreplaceableMessage() const;
  uint64_t hitSerial_ = 0;  // ContentSerial when the hits were taken
  int replacedCount_ = 0;   // replacements made by ReplaceHit
  // What the last Replace or Replace All refused: how many replacements, the
  // results refused (each once), the message of the last refusal; and the
  // programs Replace All replaced in, with their numbers of replacements.
  struct TRefusals {
    int count = 0;
    std::vector<std::string> results;
    std::string message;
  } refusals_;
  std::vector<std::pair<std::string, int>> replacedPrograms_;
  std::string passReplaceText_;                  // the replacement text of the last pass of Replace All
  std::vector<TLDFormInfo*> searchProgramList_;  // the project's programs when the pass was built
  // Where the last hit was shown, so that the editor shown again after "Not
  // found" still edits that hit.
  struct TShownHit {
    TLDFormInfo* program = nullptr;
    networkListItrType network;
    nodeItrType node;
    TLDPoint point;
  } shownHit_;
  bool searchFilled_ = false;  // the operand editor holds a search hit's text
  // "Not found" was shown with the cursor on this network (1-based) of this
  // program: the next pass starts at the start of the scope.
  struct TWrap {
    bool set = false;
    TLDFormInfo* program = nullptr;
    int network = 0;
  } wrapAfterNotFound_;
  // The 1-based number of a network of the ladder shown; 0 for none.
  int NetworkNumberOf(networkListItrType network) const;
  // New instruction.
  void ReplaceCursorElement(const TLDNode& element);
  // Inserts.
  void InsertSingle(const TLDNode& element, int kind, bool leftOrAbove);
  void InsertNetwork(bool before);
  bool IsToolRangeValid() const;
  TRangeEnd toolRange_;

  void FormPaint();
  void DrawCursor(TLadderPainter& painter, int firstNumber, int lastNumber);
  void LayoutForPaint(networkListItrType& first, networkListItrType& last);
  TLadderPaintView PaintView() const;
  void ApplyScrollRanges();
  void ReportPaintError(const std::string& text);

  QFont canvasFont_;
  QFontMetrics mainMetrics_;
  // The comments the last paint drew cut.
  std::vector<TCutComment> cutComments_;
  // Device comments shown under the elements follow every change at once.
  TDeviceCommentFollower commentFollower_{[this](const std::string&) { viewport()->update(); }};
  bool layoutDirty_ = true;
  int laidOutCount_ = -1;
  bool errorShown_ = false;
  int wheelRemainder_ = 0;
  bool fillingEditors_ = false;
};
