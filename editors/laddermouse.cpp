// The mouse of the ladder window. A click selects networks (plain, Ctrl
// toggles, Shift extends), puts the cursor on the element under the pointer,
// frames a range of elements with Shift, opens the in-place editor of the
// band it falls in, and ends by handing the click to the insert tool that is
// down. Moving the mouse with an insert tool down chooses the pointer shape,
// and the shape is what a click inserts.
//
// Coordinates of the handlers are window (viewport) coordinates; the model's
// are ladder coordinates, the scroll positions added.
#include <QLineEdit>
#include <algorithm>
#include <iterator>

#include "deviceinfo.h"
#include "editorhost.h"
#include "ladder.h"
#include "ladderform.h"
#include "livevalues.h"
#include "monitoringedits.h"
#include "textutils.h"

TForm_Ladder::TRangeEnd TForm_Ladder::RangeAnchor;
uint64_t TForm_Ladder::ContentSerial = 0;

namespace {

bool IsBox(const TLDNode& e) { return e.IsInputApi() || e.IsOutputApi(); }

bool IsContactTool(TInsertTool tool) { return tool >= TInsertTool::Contact && tool <= TInsertTool::Compare; }

// Pointer shapes of the contact tools (OR, L, R) and the output tools (U, D).
struct TToolShapes {
  int orShape, left, right;
};
TToolShapes ContactShapes(TInsertTool tool) {
  switch (tool) {
    case TInsertTool::Contact:
      return {6, 13, 14};
    case TInsertTool::ContactNC:
      return {7, 15, 16};
    case TInsertTool::ContactRising:
      return {8, 17, 18};
    case TInsertTool::ContactFalling:
      return {9, 19, 20};
    default:
      return {10, 21, 22};
  }
}
int OutputShape(TInsertTool tool, bool up) {
  if (tool == TInsertTool::Output) return up ? 25 : 26;
  return up ? 23 : 24;
}

}  // namespace

// ---------------------------------------------------------------- range ends

bool TForm_Ladder::IsRangeEndValid(const TRangeEnd& end) const {
  return end.set && ladder && end.ladder == ladder && end.serial == ContentSerial && end.network == viewNetworks[0] &&
         InLadder(end.network);
}

TForm_Ladder::TRangeEnd TForm_Ladder::MakeRangeEnd(nodeItrType node) {
  return {ladder, CursorNetwork(), node, ContentSerial, true};
}

// No anchor: none was set in this network since it last changed, or it is
// the network's start node.
bool TForm_Ladder::RangeAnchorIsNone() {
  return !IsRangeEndValid(RangeAnchor) || SamePos(RangeAnchor.node, CursorNetwork()->input.begin());
}

bool TForm_Ladder::IsInsertToolDown() const { return EditorHost().GetInsertTool() != TInsertTool::Select; }

// ---------------------------------------------------------------- mouse down

void TForm_Ladder::FormMouseDown(TLadderButton button, int shift, int x, int y) {
  const bool tool = IsInsertToolDown();
  try {
    if (!ladder || ladder->networkList.empty()) return;
    CursorCentre() = {x + GetHorzScrollPos(), y + GetVertScrollPos()};
    if (SkipMouseEvents) {
      SkipMouseEvents = 0;
      return;
    }
    // An open in-place edit is committed.
    HideEditors();
    if (button == TLadderButton::Right) {
      const QPoint global = viewport()->mapToGlobal(QPoint(x, y));
      EditorHost().PopupLadderMenu(global.x(), global.y());
      return;
    }
    EnsureLayout();
    const networkListItrType previousNetwork = CursorNetwork();
    const nodeItrType previous = CursorNode();

    networkListItrType network;
    if (!ladder->NetworkAtY(CursorCentre(), network)) {
      // Below the last network: its start node, no tool.
      SetCursorNetwork(std::prev(ladder->networkList.end()));
      SelectionActive() = 0;
      Repaint();
      return;
    }
    CursorNetwork() = network;
    SelectNetworksByClick(shift);
    LayoutNetwork(network);
    const bool sameNetwork = InLadder(previousNetwork) && previousNetwork == network;
    // The cursor element always lies in the cursor network.
    if (!sameNetwork) {
      CursorNode() = SelectAnchorNode() = network->input.begin();
      SelectionActive() = 0;
    }
    if (tool) EditEnabled() = 0;

    bool parked = false, plainFrame = false, framed = false;
    nodeItrType element = network->input.begin();
    if (network->InCommentArea(CursorCentre()) && EditEnabled() && !IsMonitoringOn()) {
      OpenCommentEditor();
    } else if (network->HitTestInput(CursorCentre(), element)) {
      CursorNode() = element;
      ClickElement(shift, previous, sameNetwork ? previousNetwork : ladder->networkList.end(), plainFrame, framed);
    } else {
      parked = true;
    }

    // End of the click.
    SearchNextDocument() = 1;
    SearchRestart() = 1;
    ClearFindHits();
    SearchStartNetwork() = ladder->networkList.end();
    SelectAnchorNetwork() = CursorNetwork();
    if (tool) EditEnabled() = 1;
    if (SelectionActive()) {
      if (framed)
        SelectAnchorNode() = RangeAnchor.node;
      else if (sameNetwork)
        SelectAnchorNode() = previous;
      else
        SelectionActive() = 0;
    }
    if (CursorNode()->IsStartNode()) SelectionActive() = 0;
    ApplyToolClick();
    if (plainFrame) SelectionActive() = 0;
    if (parked && CursorShape == ArrowShape) {
      CursorNode() = CursorNetwork()->input.begin();
      SelectionActive() = 0;
    }
    Repaint();
  } catch (...) {
    if (tool) EditEnabled() = 1;
    EditorHost().ShowMessage("Error");
  }
}

// Network selection of a click: Ctrl toggles the clicked network, Shift
// selects from the lowest selected network (or the network of the cursor
// before the click) to the clicked one, a plain click selects it alone. The
// list stays in ladder order.
void TForm_Ladder::SelectNetworksByClick(int shift) {
  auto& list = ladder->networkList;
  auto& selection = selectedNetworks;
  const networkListItrType clicked = CursorNetwork();
  const networkListItrType anchor = InLadder(SelectAnchorNetwork()) ? SelectAnchorNetwork() : clicked;
  auto byNumber = [](networkListItrType a, networkListItrType b) { return a->number < b->number; };
  std::erase_if(selection, [this](networkListItrType n) { return !InLadder(n); });
  if (shift & LadderShift::Ctrl) {
    if (selection.empty()) selection.push_back(anchor);
    auto at = std::find(selection.begin(), selection.end(), clicked);
    if (at == selection.end())
      selection.push_back(clicked);
    else if (selection.size() >= 2)
      selection.erase(at);
    std::sort(selection.begin(), selection.end(), byNumber);
    Repaint();
  } else if (shift & LadderShift::Shift) {
    if (selection.empty())
      selection.push_back(anchor);
    else
      selection.resize(1);
    const networkListItrType from = selection.front();
    if (clicked->number >= from->number) {
      for (auto it = from; it != clicked;) selection.push_back(++it);
    } else {
      for (auto it = from; it != clicked && it != list.begin();) selection.push_back(--it);
    }
    std::sort(selection.begin(), selection.end(), byNumber);
  } else {
    selection.assign(1, clicked);
    Repaint();
  }
}

// A click on an element: the start node takes the cursor; on another element
// the in-place editor of the band clicked opens, then the range anchor: a
// plain click resets it, a Shift-click frames the range from it (from the
// element that had the cursor when no anchor is set) to the clicked element.
void TForm_Ladder::ClickElement(int shift, nodeItrType previous, networkListItrType previousNetwork, bool& plainFrame,
                                bool& framed) {
  const nodeItrType element = CursorNode();
  TLDNetwork& network = *CursorNetwork();
  if (element->IsStartNode()) {
    SelectionActive() = 0;
    CursorFrameRect() = CursorFrameOf(element);
    return;
  }
  OpenEditorByClick(element);

  const TLDPoint p = CursorCentre();
  const bool inTextBand = element->InUpperBand(p) || element->InLowerBand(p);
  if (!(shift & LadderShift::Shift)) {
    RangeAnchor = MakeRangeEnd(network.input.begin());
    SelectAnchorPoint() = {0, 0};
    if (!inTextBand) {
      CursorFrameRect() = CursorFrameOf(element);
      plainFrame = true;
    }
    return;
  }
  nodeItrType probe = network.input.begin();
  bool found;
  if (SelectionActive())
    found = network.HitTestInput(SelectAnchorPoint(), probe);
  else if ((found = previousNetwork != ladder->networkList.end()))
    probe = previous;
  if (!found) return;
  SelectAnchorNode() = probe;
  if (RangeAnchorIsNone()) {
    RangeAnchor = MakeRangeEnd(probe);
    SelectAnchorPoint() = {probe->topLeft.x + 2, probe->topLeft.y + 2};
  }
  const nodeItrType anchor = RangeAnchor.node;
  const bool selectTool = !IsInsertToolDown();
  TLDRect rect;
  if (!SamePos(anchor, element) && anchor->IsOutputKind() && element->IsOutputKind()) {
    network.OutputSelectionRect(element, anchor, rect);
  } else if (!SamePos(anchor, element) && !anchor->IsOutputKind() && !element->IsOutputKind() &&
             !anchor->IsStartNode()) {
    network.InputSelectionRect(element, anchor, rect);
  } else {
    if (!element->InUpperBand(p)) {
      CursorFrameRect() = CursorFrameOf(element);
      SelectionActive() = 0;
    }
    return;
  }
  CursorFrameRect() = rect;
  if (selectTool) SetToolRange(element, anchor);
  SelectionActive() = 1;
  framed = true;
}

// The in-place editor a click opens (only while editing is enabled, so
// never with an insert tool down): a contact's or coil's operand (upper
// band) or its device's comment (lower band, a device only); in a box, an
// operand cell's upper band (not a constant) edits its operand, or its
// value while word values are monitored; a cell's lower band (a device
// operand) the device's comment, the instruction cell's the box's comment.
// While monitoring runs only the value opens: the click selects the element
// (for forcing it, say) and edits nothing.
void TForm_Ladder::OpenEditorByClick(nodeItrType element) {
  if (!EditEnabled()) return;
  TEditTarget target;
  nodeItrType cell = element;
  ResolveEditTarget(element, CursorCentre(), target, cell);
  const bool monitoring = IsMonitoringOn();
  if (monitoring && target != TEditTarget::CellOperand) return;
  auto isDevice = [](const std::string& operand) {
    const std::string op = TrimBlanks(operand);
    return !op.empty() && op != "???" && !TDeviceInfo::IsConstantText(op);
  };
  std::string comment;
  switch (target) {
    case TEditTarget::CellOperand: {
      if (TDeviceInfo::IsConstantText(cell->operand)) return;
      const std::string value = GetOperandValueText(cell->operand, &*element);
      if (!value.empty())
        OpenOperandEditor(element, TEditTarget::CellValue, cell, value, false);
      else if (!monitoring)
        OpenOperandEditor(element, TEditTarget::CellOperand, cell, cell->operand, false);
      else
        return;
      break;
    }
    case TEditTarget::BoxComment:
    case TEditTarget::CellDeviceComment: {
      // A cell of a motion statement names a device by its register only.
      const std::string device = target == TEditTarget::BoxComment ? cell->operand : CellCommentDevice(*cell);
      if (!isDevice(device)) return;
      if (target == TEditTarget::BoxComment)
        comment = element->comment;
      else
        ladder->GetDeviceComment(device, comment);
      OpenOperandEditor(element, target, cell, comment, true);
      break;
    }
    case TEditTarget::Operand:
      OpenOperandEditor(element, target, element, element->operand, false);
      break;
    case TEditTarget::DeviceComment: {
      const std::string op = TrimBlanks(element->operand);
      if (op.empty() || op == "???") return;
      ladder->GetDeviceComment(op, comment);
      OpenOperandEditor(element, target, element, comment, true);
      break;
    }
    default:
      return;
  }
  EditorOpen() = 1;
}

// ---------------------------------------------------------------- move, up, double click

void TForm_Ladder::FormMouseMove(int, int x, int y) {
  if (SkipMouseEvents || !ladder || ladder->networkList.empty()) return;
  const TInsertTool tool = EditorHost().GetInsertTool();
  if (tool == TInsertTool::Select) {
    SetCursorShape(ArrowShape);
    return;
  }
  if (layoutDirty_) EnsureLayout();
  const TLDPoint p{x + GetHorzScrollPos(), y + GetVertScrollPos()};
  const bool contact = IsContactTool(tool);
  const TToolShapes shapes = ContactShapes(tool);
  if (SelectionActive()) {
    const TLDRect r = CursorFrameRect();
    const int dx = p.x - r.left, dy = p.y - r.top, rw = r.right - r.left, rh = r.bottom - r.top;
    const bool inside = IsPointInFrame(p);
    if (contact) {
      if (!inside || IsPointOnOutputSide(p) || (InLadder(CursorNetwork()) && CursorNode()->IsOutputKind()))
        SetCursorShape(ArrowShape);
      else if (dy > 2 * rh / 3)
        SetCursorShape(shapes.orShape);
      else if (dx < rw / 2)
        SetCursorShape(shapes.left);
      else if (dx > rw / 2)
        SetCursorShape(shapes.right);
    } else {
      SetCursorShape(inside && IsPointOnOutputSide(p) ? OutputShape(tool, dy < rh / 2) : ArrowShape);
    }
    return;
  }
  networkListItrType network;
  if (!ladder->NetworkAtY(p, network)) return;
  nodeItrType element = network->input.begin();
  if (!network->HitTestInput(p, element)) {
    SetCursorShape(ArrowShape);
    return;
  }
  const int w = CellWidth, h = CellHeight / std::max<int>(1, CellHeightDivisor);
  const int dx = p.x - element->topLeft.x, dy = p.y - element->topLeft.y;
  if (contact) {
    if (element->IsOutputKind())
      SetCursorShape(ArrowShape);
    else
      SetCursorShape(dy > 2 * h / 3 ? shapes.orShape : dx < w / 2 ? shapes.left : shapes.right);
  } else {
    SetCursorShape(element->IsOutputKind() || element->IsStartNode() ? OutputShape(tool, dy < h / 2) : ArrowShape);
  }
}

void TForm_Ladder::FormMouseUp(TLadderButton, int, int, int) {
  if (SkipMouseEvents) {
    SkipMouseEvents = 0;
    return;
  }
  if (operandEditor.visible || commentEditor.visible) return;
  // The keyboard goes to the ladder.
  setFocus(Qt::MouseFocusReason);
  RefreshStatusBar();
}

bool TForm_Ladder::FormDblClick() {
  if (CursorShape != ArrowShape || SelectionActive()) return false;
  SkipMouseEvents = 1;
  if (!ladder || !InLadder(CursorNetwork())) return true;
  EnsureLayout();
  nodeItrType element = CursorNode();
  if (!CursorNetwork()->HitTestInput(CursorCentre(), element)) return true;
  CursorNode() = element;
  if (element->IsStartNode()) return true;
  TCmdInputRequest request;
  request.editCurrent = true;
  request.insertAfterEnabled = false;
  request.command = NodeILText(element);
  if (IsBox(*element))
    request.comment = element->comment;
  else
    ladder->GetDeviceComment(TrimBlanks(element->operand), request.comment);
  request.keepSelection = true;
  if (RefuseEditWhileMonitoring()) return true;
  if (ShowCmdInput) ShowCmdInput(request);
  return true;
}
