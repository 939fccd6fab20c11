// Insert commands of the ladder window: contacts and comparison boxes in
// series or in parallel with the element under the cursor, coils and
// application boxes on the output side, empty networks, and the action of
// an insert tool's click (ApplyToolClick), which inserts by the pointer
// shape at the clicked element or at the range framed before.
//
// Each command is one step of the undo history. A series insert or a range
// insert that takes the network beyond its element limit is shown "Out of
// Range" and taken back.
#include <QLineEdit>
#include <iterator>
#include <vector>

#include "editorhost.h"
#include "ladder.h"
#include "ladderform.h"
#include "monitoringedits.h"

namespace {

enum InsertKind { Series, Parallel, Output };

TLDNode Contact(uint8_t type) {
  TLDNode e;
  e.type = type;
  return e;
}

TLDNode CompareBox() {
  TLDNode e;
  e.NewInputApiBox();
  return e;
}

TLDNode Coil() { return Contact(CellType::Coil); }

TLDNode ApplicationBox() {
  TLDNode e;
  e.NewOutputApiBox();
  return e;
}

// The element of an insert tool's pointer shape; false for shapes that
// insert nothing.
bool ElementOfShape(int shape, TLDNode& element) {
  switch (shape) {
    case 1:
    case 6:
    case 13:
    case 14:
      element = Contact(CellType::Contact);
      return true;
    case 2:
    case 7:
    case 15:
    case 16:
      element = Contact(CellType::ContactNC);
      return true;
    case 3:
    case 8:
    case 17:
    case 18:
      element = Contact(CellType::ContactRising);
      return true;
    case 4:
    case 9:
    case 19:
    case 20:
      element = Contact(CellType::ContactFalling);
      return true;
    case 5:
    case 10:
    case 21:
    case 22:
      element = CompareBox();
      return true;
    case 11:
    case 23:
    case 24:
      element = ApplicationBox();
      return true;
    case 12:
    case 25:
    case 26:
      element = Coil();
      return true;
    default:
      return false;
  }
}

// Whether a cell stands on the network's output side.
bool OnOutputSide(TLDNetwork& network, nodeItrType cell) {
  TLDLocation where;
  return network.Locate(&*cell, where) && where.output;
}

}  // namespace

// ---------------------------------------------------------------- single elements

void TForm_Ladder::InsertSingle(const TLDNode& made, int kind, bool leftOrAbove) {
  if (!EditEnabled() || !ladder || !InLadder(CursorNetwork()) || RefuseEditWhileMonitoring()) return;
  HideEditors();
  EnsureLayout();
  TLDNetwork& network = *CursorNetwork();
  const nodeItrType start = network.input.begin();
  const bool output = kind == Output;
  // An input element goes to the input side, an output to the output side:
  // with the cursor on the other side the command acts at the start node.
  if (CursorNode()->IsOutputKind() != output) CursorCentre() = {start->topLeft.x + 1, start->topLeft.y + 1};
  const TNetworkEdit edit = BeginNetworkEdit();

  nodeItrType target = start;
  bool hasTarget = false;
  if (!output) {
    nodeItrType hit = start;
    if (network.HitTestInput(CursorCentre(), hit) && !OnOutputSide(network, hit)) target = hit;
  } else {
    hasTarget = network.HitTestOutput(CursorCentre(), target);
  }

  TLDNode element = made;
  element.SetProperty(CellProp::InputCursorMark, true);
  switch (kind) {
    case Series:
      if (leftOrAbove)
        network.InsertNodeLeft(target, element, 1);
      else
        network.InsertNodeRight(target, element, 1);
      network.PadBlocks();
      break;
    case Parallel:
      network.InsertNodeLeft(target, element, network.HasInputElements() ? 2 : 1);
      network.PadBlocks();
      break;
    default:
      if (!hasTarget)
        network.AppendOutput(element);
      else if (leftOrAbove)
        network.InsertOutputBefore(target, element);
      else
        network.InsertOutputAfter(target, element);
      break;
  }
  network.Normalize();
  if (kind != Series) RefreshHeight(CursorNetwork());
  nodeItrType marked;
  CursorNode() = network.PlaceCursorOnMark(marked) ? marked : network.input.begin();
  SelectAnchorNode() = CursorNode();
  SelectionActive() = 0;
  if (output) network.UpdateComplete();
  // A parallel insert puts the series into a new block: it is not limited.
  if (EndNetworkEdit(edit, kind == Series))
    Invalidate();
  else
    Repaint();
}

void TForm_Ladder::InsertLD(bool left) { InsertSingle(Contact(CellType::Contact), Series, left); }
void TForm_Ladder::InsertLDI(bool left) { InsertSingle(Contact(CellType::ContactNC), Series, left); }
void TForm_Ladder::InsertLDP(bool left) { InsertSingle(Contact(CellType::ContactRising), Series, left); }
void TForm_Ladder::InsertLDF(bool left) { InsertSingle(Contact(CellType::ContactFalling), Series, left); }
void TForm_Ladder::InsertLDE(bool left) { InsertSingle(CompareBox(), Series, left); }
void TForm_Ladder::InsertLDOR() { InsertSingle(Contact(CellType::Contact), Parallel, true); }
void TForm_Ladder::InsertLDIOR() { InsertSingle(Contact(CellType::ContactNC), Parallel, true); }
void TForm_Ladder::InsertLDPOR() { InsertSingle(Contact(CellType::ContactRising), Parallel, true); }
void TForm_Ladder::InsertLDFOR() { InsertSingle(Contact(CellType::ContactFalling), Parallel, true); }
void TForm_Ladder::InsertLDEOR() { InsertSingle(CompareBox(), Parallel, true); }
void TForm_Ladder::InsertOUT(bool above) { InsertSingle(Coil(), Output, above); }
void TForm_Ladder::InsertAPP(bool above) { InsertSingle(ApplicationBox(), Output, above); }

// ---------------------------------------------------------------- networks

// An empty network before or after the first selected network (the cursor
// network when none is selected), selected alone with the cursor on it.
void TForm_Ladder::InsertNetwork(bool before) {
  if (!EditEnabled() || !ladder || RefuseEditWhileMonitoring()) return;
  HideEditors();
  auto& list = ladder->networkList;
  if (list.empty()) {
    ladder->AppendNetwork();
    RefreshHeight(list.begin());
    Invalidate();
    return;
  }
  std::erase_if(selectedNetworks, [this](networkListItrType n) { return !InLadder(n); });
  const networkListItrType p = selectedNetworks.empty() ? CursorNetwork() : selectedNetworks.front();
  if (!InLadder(p)) return;
  if (before)
    ladder->InsertNetworkBefore(p);
  else
    ladder->InsertNetworkAt(p);
  ladder->unReDo.RecordNetworkInsert(p, 1, before);
  UpdateUndoButtons();
  SelectionActive() = 0;
  SetCursorNetwork(before ? std::prev(p) : std::next(p));
  RefreshHeight(CursorNetwork());
  Invalidate();
}

void TForm_Ladder::InsertNetworkBefore() { InsertNetwork(true); }
void TForm_Ladder::InsertNetworkAfter() { InsertNetwork(false); }

// ---------------------------------------------------------------- tool clicks

void TForm_Ladder::SetToolRange(nodeItrType moving, nodeItrType fixed) {
  ToolNode = moving;
  ToolNode2 = fixed;
  toolRange_ = MakeRangeEnd(moving);
}

bool TForm_Ladder::IsToolRangeValid() const { return IsRangeEndValid(toolRange_); }

void TForm_Ladder::ApplyToolClick() {
  const int shape = CursorShape;
  if (!SelectionActive()) {
    switch (shape) {
      case 1:
      case 13:
        InsertLD(true);
        break;
      case 14:
        InsertLD(false);
        break;
      case 2:
      case 15:
        InsertLDI(true);
        break;
      case 16:
        InsertLDI(false);
        break;
      case 3:
      case 17:
        InsertLDP(true);
        break;
      case 18:
        InsertLDP(false);
        break;
      case 4:
      case 19:
        InsertLDF(true);
        break;
      case 20:
        InsertLDF(false);
        break;
      case 5:
      case 21:
        InsertLDE(true);
        break;
      case 22:
        InsertLDE(false);
        break;
      case 6:
        InsertLDOR();
        break;
      case 7:
        InsertLDIOR();
        break;
      case 8:
        InsertLDPOR();
        break;
      case 9:
        InsertLDFOR();
        break;
      case 10:
        InsertLDEOR();
        break;
      case 11:
      case 23:
        InsertAPP(true);
        break;
      case 24:
        InsertAPP(false);
        break;
      case 12:
      case 25:
        InsertOUT(true);
        break;
      case 26:
        InsertOUT(false);
        break;
      default:
        break;
    }
    return;
  }

  // A range is framed: one element at the range the last frame recorded, in
  // this network and unchanged since.
  TLDNode element;
  if (shape == ArrowShape || !ElementOfShape(shape, element) || !ladder || !IsToolRangeValid()) return;
  int direction;
  if (shape >= 6 && shape <= 10)
    direction = InsertParallel;
  else if (shape >= 13 && shape <= 22)
    direction = shape % 2 ? InsertLeft : InsertRight;
  else if (shape >= 23 && shape <= 26)
    direction = shape % 2 ? InsertLeft : InsertParallel;
  else
    return;
  TLDNetwork& network = *CursorNetwork();
  const bool outputs = shape >= 23;
  if (OnOutputSide(network, ToolNode) != outputs || OnOutputSide(network, ToolNode2) != outputs) return;
  if (RefuseEditWhileMonitoring()) return;
  const TNetworkEdit edit = BeginNetworkEdit();
  element.SetProperty(CellProp::InputCursorMark, true);
  const std::vector<TLDNode> cells{element};
  if (outputs)
    network.InsertOutputs(ToolNode, ToolNode2, direction, cells);
  else
    network.InsertNodes(ToolNode, ToolNode2, direction, cells);
  SelectionActive() = 0;
  network.PadBlocks();
  network.Normalize();
  nodeItrType marked;
  CursorNode() = network.PlaceCursorOnMark(marked) ? marked : network.input.begin();
  SelectAnchorNode() = CursorNode();
  RefreshHeight(CursorNetwork());
  if (EndNetworkEdit(edit))
    Invalidate();
  else
    Repaint();
}
