#pragma once
// The ladder editor window as the model sees it: the document it shows, its
// cursor and selection, its scroll bars, its search state and find options,
// its in-place editors, its zoom steps and the other view fields that a
// program's saved view (TLDFormInfo) copies in and out.
//
// The editor widget derives from TLadderWindow, overrides the virtual hooks
// (scroll bars, in-place editors, caption, repaint, undo buttons) and installs
// itself as the view context with SetLadderView(). Without a widget the
// defaults keep everything in plain members, so the search, the undo history
// and the view state can be driven by tests.
#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <list>
#include <string>
#include <vector>

#include "ladderview.h"
#include "ldnetwork.h"

class TLadder;
class TLDFormInfo;
using networkListItrType = std::list<TLDNetwork>::iterator;

// Kinds of a TFindNode: what a search hit designates, or what kind of
// element a cursor move reached.
namespace FindKind {
constexpr uint8_t NetworkComment = 0;
constexpr uint8_t InputElement = 1;   // cursor move
constexpr uint8_t InputBox = 2;       // cursor move
constexpr uint8_t OutputElement = 3;  // cursor move
constexpr uint8_t OutputBox = 4;      // cursor move
constexpr uint8_t Operand = 5;        // search: operand of a contact or coil
constexpr uint8_t FirstInput = 5;     // cursor move: first input reached from the start node
constexpr uint8_t DeviceComment = 6;  // search: device comment of an element or box cell
constexpr uint8_t InputBoxText = 8;
constexpr uint8_t OutputBoxText = 9;
constexpr uint8_t InputBoxComment = 10;
constexpr uint8_t OutputBoxComment = 11;
constexpr uint8_t Unset = 16;
}  // namespace FindKind

// Search status of TLadderFindInfo.
namespace SearchStatus {
constexpr uint8_t CommentHit = 0;
constexpr uint8_t ElementHit = 5;
constexpr uint8_t NothingFound = 16;
}  // namespace SearchStatus

// One search hit or cursor target: the element, its kind and an index.
struct TFindNode {
  nodeItrType position;
  uint8_t matchKind = FindKind::Unset;
  int index = 0;
};

// Options and results of the find dialog.
struct TLadderFindInfo {
  bool entireScope = false;  // a fresh search starts at the first (last) network, not the cursor's
  bool matchCase = false;
  bool wholeWord = false;
  bool deviceComment = false;  // also match the device comments of operands
  bool allPrograms = false;    // every ladder program of the project is searched
  bool forward = true;
  bool replaceFound = false;     // the last Replace found its next hit
  bool detailCollapsed = false;  // the find dialog's option panel is collapsed
  int tabIndex = 0;              // the find dialog's tab when it last ran or closed
  std::string findText;
  std::string replaceText;
  bool notFoundShown = false;      // "Not found" was shown and nothing searched since
  bool editorsSuppressed = false;  // set during "Replace All": editors are filled but not shown
  bool replacing = false;          // set while Replace and Replace All search: only what may be replaced matches
  // What Replace or Replace All passed over since they started because it
  // names no device (a position or an M-code of a motion statement), said in
  // words: the first such part; empty when nothing was.
  std::string unreplaceablePart;
  // Every such part passed over since then, once each: where it stands (the
  // box and the place in its text), the part, its statement and program.
  struct TUnreplaceable {
    const void* box = nullptr;
    size_t at = 0;
    std::string part;
    std::string statement;
    std::string program;
  };
  std::vector<TUnreplaceable> unreplaceableParts;
  void NoteUnreplaceable(const std::string& why, TUnreplaceable part) {
    if (unreplaceablePart.empty()) unreplaceablePart = why;
    for (const TUnreplaceable& noted : unreplaceableParts)
      if (noted.box == part.box && noted.at == part.at && noted.statement == part.statement) return;
    unreplaceableParts.push_back(std::move(part));
  }
  void ClearUnreplaceable() {
    unreplaceablePart.clear();
    unreplaceableParts.clear();
  }
  uint8_t searchStatus = SearchStatus::NothingFound;
  int hitNetworkNumber = 0;  // 1-based number of the network of the last hit
};

// One zoom step of the ladder window.
struct TZoomFactor {
  int16_t cellWidth = 80;
  int16_t cellHeight = 48;
  int16_t fontSize = 10;
  uint8_t extra = 9;
  bool operator==(const TZoomFactor&) const = default;
};

// An in-place editor of the window (the network comment memo or the operand
// editor): window-pixel bounds, text and selected range. Selection offsets
// and lengths count bytes of the UTF-8 text.
struct TInPlaceEditor {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  std::string text;
  int selStart = 0;
  int selLength = 0;
  bool visible = false;
  bool focused = false;
};

// Indexes of TLadderWindow::windowFlags: the editor window's byte flags in
// their declaration order.
namespace WindowFlag {
constexpr int SearchRestart = 0;
constexpr int SearchNextDocument = 1;
constexpr int EditorOpen = 2;
constexpr int Printing = 3;
constexpr int ShowDeviceComments = 4;
constexpr int SelectionActive = 5;
constexpr int SkipEditRestore = 6;
constexpr int Modified = 7;
constexpr int EditMode = 8;  // editing enabled
}  // namespace WindowFlag

// The flags of a new view: search restarts, comments shown, no editor open,
// editing enabled.
constexpr std::array<uint8_t, 9> NewViewWindowFlags{1, 1, 0, 0, 1, 0, 0, 0, 1};

class TLadderWindow : public TLadderViewContext {
public:
  TLadderWindow();
  ~TLadderWindow() override;

  // The shown document and its program (set by TLDFormInfo::AttachToForm).
  TLadder* ladder = nullptr;
  TLDFormInfo* formInfo = nullptr;
  std::string caption;

  // View fields, exchanged one to one with a program's saved view.
  std::vector<TZoomFactor> zoomSteps;
  int zoomIndex = 4;
  std::deque<networkListItrType> selectedNetworks;  // ascending network number
  std::array<TLDPoint, 3> viewPoints{};             // [1] the cursor point
  TLDRect selectionRect;
  std::array<nodeItrType, 3> viewElements{};         // [0] selection anchor, [1] cursor element, [2] spare
  std::array<networkListItrType, 6> viewNetworks{};  // [0] cursor network, [2] first and [3] last visible
  std::array<uint8_t, 9> windowFlags = NewViewWindowFlags;
  std::string editText;
  int editValue = 0;
  std::string canvasFontName;

  // Search state.
  nodeItrType foundElement;
  TLDPoint foundPoint;
  networkListItrType searchNetwork;
  networkListItrType commentReportedNetwork;
  std::deque<TFindNode> findHits;
  size_t currentHit = 0;  // index into findHits
  TLadderFindInfo findInfo;

  // In-place editors.
  TInPlaceEditor commentEditor;
  TInPlaceEditor operandEditor;

  // Undo and redo buttons as last set by UpdateUndoButtons.
  bool undoEnabled = false;
  bool redoEnabled = false;

  networkListItrType& CursorNetwork() { return viewNetworks[0]; }
  nodeItrType& CursorElement() { return viewElements[1]; }
  nodeItrType& SelectionAnchor() { return viewElements[0]; }
  TLDPoint& CursorPoint() { return viewPoints[1]; }
  networkListItrType& FirstVisibleNetwork() { return viewNetworks[2]; }
  networkListItrType& LastVisibleNetwork() { return viewNetworks[3]; }
  bool IsEditMode() const { return windowFlags[WindowFlag::EditMode] != 0; }
  bool IsModified() const { return windowFlags[WindowFlag::Modified] != 0; }

  // The editor window's names of the view fields above (the same storage).
  nodeItrType& CursorNode() { return viewElements[1]; }
  nodeItrType& SelectAnchorNode() { return viewElements[0]; }
  nodeItrType& EditNode() { return foundElement; }
  networkListItrType& SelectAnchorNetwork() { return viewNetworks[1]; }
  networkListItrType& EditNetwork() { return viewNetworks[4]; }
  networkListItrType& SearchStartNetwork() { return commentReportedNetwork; }
  TLDPoint& CursorCentre() { return viewPoints[1]; }
  TLDPoint& SelectAnchorPoint() { return viewPoints[0]; }
  TLDPoint& EditPoint() { return foundPoint; }
  TLDRect& CursorFrameRect() { return selectionRect; }  // the last frame drawn, ladder pixels
  std::string& EditOldText() { return editText; }
  int& TextSpanCells() { return editValue; }
  uint8_t& SearchRestart() { return windowFlags[WindowFlag::SearchRestart]; }
  uint8_t& SearchNextDocument() { return windowFlags[WindowFlag::SearchNextDocument]; }
  uint8_t& EditorOpen() { return windowFlags[WindowFlag::EditorOpen]; }
  uint8_t& Printing() { return windowFlags[WindowFlag::Printing]; }
  uint8_t& ShowDeviceComments() { return windowFlags[WindowFlag::ShowDeviceComments]; }
  uint8_t& SelectionActive() { return windowFlags[WindowFlag::SelectionActive]; }
  uint8_t& SkipEditRestore() { return windowFlags[WindowFlag::SkipEditRestore]; }
  uint8_t& Modified() { return windowFlags[WindowFlag::Modified]; }
  uint8_t& EditEnabled() { return windowFlags[WindowFlag::EditMode]; }
  // The two ends of the element range an insert tool or a keyboard range
  // applies to; set by the command that uses them (not saved with a
  // program's view).
  nodeItrType ToolNode;
  nodeItrType ToolNode2;

  // The networks that meet the client area: walking the networks with a
  // running top (not their stored positions), `first` is the one whose band
  // holds the vertical scroll position, `last` the one whose band holds the
  // client area's bottom line, or the last network when the walk ends
  // first; both the first network when the position lies below them all.
  // Nothing is set for a window without networks.
  virtual void GetVisibleNetworks(networkListItrType& first, networkListItrType& last);

  // Makes a network the cursor network: cursor and anchor on its start node,
  // the selection that network alone.
  void SetCursorNetwork(networkListItrType network);
  // Forgets the hits of the search (a new search builds them again).
  void ClearFindHits();
  // The Undo and Redo commands: walk the shown document's history, repaint,
  // refresh the buttons; a step taken marks the program as HistoryStepped
  // says.
  bool UndoCommand();
  bool RedoCommand();
  // After an undo or a redo changed the document: the program is modified
  // unless its networks hold again what the project file holds (as a text
  // editor's undo back to where it was saved), and its compiled code is no
  // longer current.
  void HistoryStepped();

  // Scroll bars (document pixels of the window's left and top edge).
  bool HasLadderWindow() const override { return true; }
  int GetHorzScrollPos() const override { return horzScrollPos; }
  int GetVertScrollPos() const override { return vertScrollPos; }
  virtual void SetHorzScrollPos(int pos) { horzScrollPos = pos; }
  virtual void SetVertScrollPos(int pos) { vertScrollPos = pos; }
  virtual int GetHorzScrollRange() const { return horzScrollRange; }
  virtual int GetVertScrollRange() const { return vertScrollRange; }
  virtual void SetHorzScrollRange(int range) { horzScrollRange = range; }
  void SetVertScrollRange(int range) override { vertScrollRange = range; }

  // Client area in window pixels.
  int GetClientWidth() const override { return clientRect.right - clientRect.left; }
  TLDRect GetClientRect() const override { return clientRect; }
  bool IsWholeDrawing() const override { return wholeDrawing; }
  void SetClientRect(const TLDRect& rect) { clientRect = rect; }
  void SetWholeDrawing(bool on) { wholeDrawing = on; }

  // Sets the modified flag and tells the main window.
  void MarkModified() override;
  // The main window's compiled program is no longer current.
  virtual void MarkProgramChanged() {}
  // Enables Undo and Redo from the shown document's history.
  virtual void UpdateUndoButtons();
  // Repaints the whole client area.
  virtual void Invalidate() {}
  virtual void SetCaption(const std::string& text) { caption = text; }
  virtual void SetCanvasFontName(const std::string& name) { canvasFontName = name; }
  // Called after the model changed an in-place editor's fields, so the widget
  // can move, fill, show, focus and select.
  virtual void InPlaceEditorChanged(TInPlaceEditor& editor) {}
  // Whether a replacement may change the bytes [at, at + length) of a box's
  // text (its first row's words joined by blanks, GetApiText). The editor
  // window keeps what names no device in a motion statement (the positions,
  // speeds and M-codes of G00 X0 Y0 M10, the M-code M10); `why` then gets
  // the message that says so. Every window answers: Replace relies on it.
  virtual bool IsReplaceablePart(const TLDNode& box, const std::string& text, size_t at, size_t length,
                                 std::string& why) const = 0;
  // The device whose comment belongs under a cell (a contact, a coil, a cell
  // of an instruction box), which a search of device comments compares; an
  // empty text when the cell names none (a position of a motion statement).
  // Every window answers: the search relies on it.
  virtual std::string CellCommentDevice(const TLDNode& cell) const = 0;

private:
  int horzScrollPos = 0;
  int vertScrollPos = 0;
  int horzScrollRange = 0;
  int vertScrollRange = 0;
  TLDRect clientRect;
  bool wholeDrawing = false;
};

// Clears the document and program pointers of every window that shows a
// document which is going away (called by the document's undo history).
void ForgetLadderInWindows(const TLadder* ladder);

// The eight zoom steps of a new program view, smallest first.
std::vector<TZoomFactor> DefaultZoomSteps();
