// The keyboard of the ladder window: cursor moves among the elements and
// networks, range selection with Shift, scrolling, insert mode, delete, the
// find keys and the keys that open the new-instruction dialog.
//
// The moves inside one network are the model's (MoveInputCursor,
// MoveOutputCursor); the window decides which runs and what follows. An
// element whose left edge lies left of the start node's is on the input
// side, one whose left edge lies right of it on the output side.
#include <QLineEdit>
#include <iterator>

#include "editorhost.h"
#include "ladder.h"
#include "ladderform.h"
#include "monitoringedits.h"

namespace {

bool IsArrow(int key) {
  return key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
}

}  // namespace

// Compares laid-out positions, so the cursor network needs a current layout and the node must
// belong to that network. The start node is on neither side.
bool TForm_Ladder::IsOnOutputSide(nodeItrType node) {
  return !node->IsStartNode() && node->topLeft.x > CursorNetwork()->input.front().topLeft.x;
}

bool TForm_Ladder::IsOnInputSide(nodeItrType node) {
  return !node->IsStartNode() && node->topLeft.x < CursorNetwork()->input.front().topLeft.x;
}

// A contact gets its LD form wherever it stands in the network, so a normally open contact on X0
// in the middle of a row still gives "LD X0". Types without a case of their own give the bare
// operand.
std::string TForm_Ladder::NodeILText(nodeItrType node) {
  const TLDNode& e = *node;
  std::string text;
  if (e.IsInputApi() || e.IsOutputApi()) {
    e.GetApiText(text);
    return text;
  }
  switch (e.type) {
    case CellType::Contact:
      return "LD " + e.operand;
    case CellType::ContactNC:
      return "LDI " + e.operand;
    case CellType::ContactRising:
      return "LDP " + e.operand;
    case CellType::ContactFalling:
      return "LDF " + e.operand;
    case CellType::Coil:
      return "OUT " + e.operand;
    default:
      return e.operand;
  }
}

// The frame of the cursor on an element, in ladder coordinates.
TLDRect TForm_Ladder::CursorFrameOf(nodeItrType node) const {
  const TLDNode& e = *node;
  const int w = CellWidth, h = CellHeight;
  // The division comes first and drops the remainder. A cell height of 60 gives 60 / 16 = 3, so
  // the offsets are 15 and 33.
  const int h5 = (h / 16) * 5, h11 = (h / 16) * 11;
  const int L = e.topLeft.x, T = e.topLeft.y, R = e.bottomRight.x;
  if (e.IsStartNode()) return {L, T + h5 + 2, L + w - 1, T + h11 - 2};
  if (e.IsOutputApi()) return {L + w / 4 + 3, T + h5 + 1, R - 4, T + h11 - 1};
  if (e.IsInputApi()) return {L + w / 4 + 3, T + h5 + 1, R - w / 4 - 1, T + h11 - 1};
  // The frame covers the middle of one cell. With a width of 80 it runs from L + 29 to L + 51.
  return {L + (w / 10) * 4 - 3, T + h5 - 1, L + (w / 10) * 6 + 3, T + h11 + 1};
}

// The frame of the range from the cursor to its moving end.
void TForm_Ladder::SetRangeFrame(bool outputSide) {
  TLDRect rect;
  if (outputSide)
    CursorNetwork()->OutputSelectionRect(SelectAnchorNode(), CursorNode(), rect);
  else
    CursorNetwork()->InputSelectionRect(SelectAnchorNode(), CursorNode(), rect);
  CursorFrameRect() = rect;
}

void TForm_Ladder::FormKeyDown(int key, int shift) {
  if (!ladder || !InLadder(CursorNetwork())) return;
  EnsureLayout();
  // Ctrl combinations end here, so they neither move the cursor nor reach the instruction dialog
  // or the status bar refresh below.
  if (shift & LadderShift::Ctrl) {
    if (key == Qt::Key_Home) {
      SetVertScrollPos(0);
    } else if (key == Qt::Key_End) {
      SetVertScrollPos(GetVertScrollRange());
    } else if (key == Qt::Key_F3) {
      // The direction is kept in findInfo, so both F3 variants set it before each search.
      findInfo.forward = false;
      FindInLadder();
    } else if (key == Qt::Key_Z || key == Qt::Key_Y || key == Qt::Key_X || key == Qt::Key_V || key == Qt::Key_R ||
               key == Qt::Key_D) {
      // The keys of Undo, Redo, Cut, Paste, Paste Right and Paste Down reach
      // the window when their commands are off: while monitoring, the user
      // is told why nothing changes.
      RefuseEditWhileMonitoring();
    }
    return;
  }
  TLDNetwork& network = *CursorNetwork();
  const int clientHeight = viewport()->height();
  switch (key) {
    case Qt::Key_Tab:
      if (!IsActive) break;
      HideEditors();
      SelectionActive() = 0;
      // On the last network Tab only closes the editors and drops the range; there is no wrap to
      // the first.
      if (std::next(CursorNetwork()) != ladder->networkList.end()) {
        const networkListItrType next = std::next(CursorNetwork());
        SetCursorNetwork(next);
        // The layout has to come before position and height are read for scrolling.
        LayoutNetwork(next);
        const int top = next->position.y, v = GetVertScrollPos();
        // Only the top edge decides. With a window of 500 at scroll 0, a network at 620 of height
        // 200 scrolls to 320, its bottom on the window's bottom. One starting at 450 does not
        // scroll, even if its end is cut off.
        if (top < v || top >= v + clientHeight) SetVertScrollPos(top + next->height - clientHeight);
      }
      Repaint();
      break;
    // Pressing Shift by itself keeps the cursor and the range, ready for the arrow key that
    // follows.
    case Qt::Key_Shift:
    case Qt::Key_Escape:
      break;
    case Qt::Key_PageUp:
      SetVertScrollPos(GetVertScrollPos() - clientHeight);
      break;
    case Qt::Key_PageDown:
      SetVertScrollPos(GetVertScrollPos() + clientHeight);
      break;
    case Qt::Key_Home: {
      SelectionActive() = 0;
      // The start node is the fallback when every collected element is skipped below as a block,
      // link header or filler.
      CursorNode() = network.input.begin();
      std::vector<nodeItrType> elements;
      network.CollectNodeIters(elements);
      for (nodeItrType e : elements) {
        if (e->IsMacroBlock() || e->IsLinkHeader() || e->IsLineFiller()) continue;
        CursorNode() = e;
        break;
      }
      SetHorzScrollPos(0);
      Repaint();
      break;
    }
    case Qt::Key_End:
      SelectionActive() = 0;
      // std::prev on the end of an empty list is undefined, so a network without outputs sends the
      // cursor to its start node.
      CursorNode() = network.output.empty() ? network.input.begin() : std::prev(network.output.end());
      Repaint();
      break;
    case Qt::Key_Insert:
      InsertMode = InsertMode ? 0 : 1;
      EditorHost().SetInsertMode(InsertMode != 0);
      break;
    case Qt::Key_Delete:
      Repaint();
      DeleteSelected();
      break;
    case Qt::Key_F3:
      findInfo.forward = true;
      FindInLadder();
      break;
    default:
      if (IsArrow(key))
        ArrowKey(key, shift);
      else
        InstructionDialogKey(key);
      break;
  }
  RefreshStatusBar();
}

// Up and Down on a start node: the neighbouring network, scrolled into view.
void TForm_Ladder::StepNetwork(bool down) {
  auto& list = ladder->networkList;
  const networkListItrType current = CursorNetwork();
  if (down ? std::next(current) == list.end() : current == list.begin()) return;
  const networkListItrType target = down ? std::next(current) : std::prev(current);
  SetCursorNetwork(target);
  LayoutNetwork(target);
  const int top = target->position.y, v = GetVertScrollPos(), clientHeight = viewport()->height();
  // Going down puts the target's bottom on the window's bottom; going up puts its top at the
  // window's top. A target whose top is already visible does not scroll.
  if (top < v || top >= v + clientHeight) SetVertScrollPos(down ? top + target->height - clientHeight : top);
  Repaint();
}

// The cursor element is the fixed end of the range and never moves here. SelectAnchorNode is the
// moving end: the first Shift+arrow starts it from the cursor, later ones go on from where it
// stands.
void TForm_Ladder::ShiftArrow(int key, int kind) {
  TLDNetwork& network = *CursorNetwork();
  const nodeItrType from = SelectionActive() ? SelectAnchorNode() : CursorNode();
  const bool onStart = CursorNode()->IsStartNode();
  const bool outputSide = IsOnOutputSide(CursorNode());
  TFindNode result;
  bool moved = false;
  // The side is that of the fixed end. On the output side Left matches no branch, so the range
  // stays as it was.
  if (outputSide) {
    if (key == Qt::Key_Up || key == Qt::Key_Down)
      moved = network.MoveOutputCursor(*this, TFindNode{from, uint8_t(kind), 0}, result, key == Qt::Key_Up ? 0 : 1);
    else if (key == Qt::Key_Right)
      moved = network.MoveInputCursor(*this, from, result, 3);
  } else if (onStart || IsOnInputSide(CursorNode())) {
    // Directions are coded 0 up, 1 down, 2 left, 3 right, as in the calls of ArrowKey. With the
    // cursor on the start node only Up is tried.
    const int direction = key == Qt::Key_Up ? 0 : key == Qt::Key_Down ? 1 : key == Qt::Key_Left ? 2 : 3;
    if (direction == 0 || !onStart) moved = network.MoveInputCursor(*this, from, result, direction);
  }
  if (!moved) return;
  SelectAnchorNode() = result.position;
  // The moving end has come back to the cursor, so the frame shrinks to that one element. The
  // selection stays active, and the next Shift+arrow can extend it again.
  if (SamePos(SelectAnchorNode(), CursorNode())) {
    CursorFrameRect() = CursorFrameOf(CursorNode());
  } else {
    SetRangeFrame(outputSide);
    // Records both ends for a later insertion, which checks that this range is still valid before
    // using it.
    SetToolRange(SelectAnchorNode(), CursorNode());
  }
  SelectionActive() = 1;
}

void TForm_Ladder::ArrowKey(int key, int shift) {
  TLDNetwork& network = *CursorNetwork();
  LayoutNetwork(CursorNetwork());
  const uint8_t kind = GetCursorEditState();
  if (shift & LadderShift::Shift) {
    ShiftArrow(key, kind);
    Repaint();
    return;
  }

  // The sides are taken before the move. The choice of editor below needs to know where the move
  // began, after the cursor has already changed.
  const bool onStart = CursorNode()->IsStartNode();
  const bool inputSide = IsOnInputSide(CursorNode());
  const bool outputSide = IsOnOutputSide(CursorNode());
  const int v = GetVertScrollPos(), h = GetHorzScrollPos();
  const int clientHeight = viewport()->height(), clientWidth = viewport()->width();
  TFindNode result;
  bool moved = false;
  if (onStart) {
    switch (key) {
      case Qt::Key_Up:
        StepNetwork(false);
        break;
      case Qt::Key_Down:
        StepNetwork(true);
        break;
      case Qt::Key_Left:
        moved = network.MoveInputCursor(*this, CursorNode(), result, 2);
        break;
      default:
        if (!network.output.empty()) {
          // The cursor is set directly and moved stays false, so the scrolling for moves below
          // does not run and this branch does its own. An element ending at 1200 in a window 800
          // wide scrolls to 400.
          CursorNode() = network.output.begin();
          const int x2 = CursorNode()->bottomRight.x;
          if (x2 < h || x2 >= h + clientWidth) SetHorzScrollPos(x2 - clientWidth);
        }
        break;
    }
  } else if (inputSide) {
    if (key == Qt::Key_Down) HideOperandEditor();
    const int direction = key == Qt::Key_Up ? 0 : key == Qt::Key_Down ? 1 : key == Qt::Key_Left ? 2 : 3;
    moved = network.MoveInputCursor(*this, CursorNode(), result, direction);
    // When nothing lies further right on the input side, the cursor lands on the start node. The
    // next Right then goes to the first output.
    if (!moved && key == Qt::Key_Right) CursorNode() = network.input.begin();
  } else if (outputSide) {
    // Right has no move on the output side; the cursor stays, though a range is still dropped
    // below.
    if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Left) {
      const int direction = key == Qt::Key_Up ? 0 : key == Qt::Key_Down ? 1 : 2;
      moved = network.MoveOutputCursor(*this, TFindNode{CursorNode(), kind, 0}, result, direction);
    }
  }

  if (moved) {
    CursorNode() = result.position;
    const TLDNode& e = *CursorNode();
    const uint8_t k = result.matchKind;
    // A move that carries an editor's kind opens the editor on the new element.
    bool open = false;
    // The rules depend on the side the move began on, the key and the new element. Right opens no
    // editor, nor does Left from the output side.
    if (inputSide && (key == Qt::Key_Up || key == Qt::Key_Down))
      open = ((k == 5 || k == 6) && !e.IsInputApi() && !e.IsOutputApi()) || (k == 6 && e.IsInputApi());
    else if (outputSide && key == Qt::Key_Up)
      open = e.IsOutputApi() ? (k == 7 || k == 6) : (k == 5 || k == 6);
    else if (outputSide && key == Qt::Key_Down)
      open = !e.IsOutputApi() && (k == 5 || k == 6);
    else if (inputSide && key == Qt::Key_Left)
      open = (k == 5 || k == 6) && !e.IsInputApi() && !e.IsOutputApi();
    if (open) OpenEditorForKind(CursorNode(), k);

    const int x1 = e.topLeft.x, y1 = e.topLeft.y, x2 = e.bottomRight.x, y2 = e.bottomRight.y;
    // Each key brings in the edge it moved towards. Moving down to an element ending at 950, in a
    // window 600 high at scroll 0, scrolls to 350.
    if (key == Qt::Key_Up && (y1 < v || y1 >= v + clientHeight)) SetVertScrollPos(y1);
    if (key == Qt::Key_Down && (y2 < v || y2 >= v + clientHeight)) SetVertScrollPos(y2 - clientHeight);
    // An element in the first input column scrolls fully left, so that the rail margin and number
    // column show as well.
    if (key == Qt::Key_Left && (x1 < h || x1 >= h + clientWidth))
      SetHorzScrollPos(IsOnInputSide(CursorNode()) && x1 == RailMargin + NumberColumnWidth ? 0 : x1);
    if (key == Qt::Key_Right && (x2 < h || x2 >= h + clientWidth)) SetHorzScrollPos(x2 - clientWidth);
  }

  LayoutNetwork(CursorNetwork());
  const TLDNode& c = *CursorNode();
  // The height is the middle of the first cell row, not of the whole element. With a cell height
  // of 60, a box from (200, 100) to (360, 400) gives (280, 130).
  CursorCentre() = {c.topLeft.x + (c.bottomRight.x - c.topLeft.x) / 2, c.topLeft.y + CellHeight / 2};
  // A plain arrow drops the range even when the cursor could not move.
  SelectionActive() = 0;
  Repaint();
}

// Enter, a letter or a digit: the new-instruction dialog, to change the
// cursor element (Enter) or to insert one starting with the character typed.
void TForm_Ladder::InstructionDialogKey(int key) {
  if (!EditEnabled()) return;
  TCmdInputRequest request;
  const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
  request.editCurrent = enter;
  request.insertAfterEnabled = InsertMode && !enter;
  request.keyTime = keyTime_;
  request.keyScanCode = keyScanCode_;
  if (enter) {
    const TLDNode& e = *CursorNode();
    // On a start node Enter opens the dialog with no command or comment filled in.
    if (!e.IsStartNode()) {
      request.command = NodeILText(CursorNode());
      // A box carries its own comment, while the comment of a contact or coil belongs to its
      // device and comes from the ladder.
      if (e.IsInputApi() || e.IsOutputApi())
        request.comment = e.comment;
      else
        ladder->GetDeviceComment(e.operand, request.comment);
    }
    request.keepSelection = true;
  } else if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9)) {
    // Qt's codes for these keys equal the ASCII capitals and digits, so Key_A gives "A" whether or
    // not Shift is held.
    request.command = std::string(1, char(key));
  } else {
    return;
  }
  // Checked only after other keys have returned, so that a key which opens no dialog brings no
  // refusal message while monitoring.
  if (RefuseEditWhileMonitoring()) return;
  if (ShowCmdInput) ShowCmdInput(request);
}
