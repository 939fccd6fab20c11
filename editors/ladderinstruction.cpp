// Elements typed as instruction lines: the new-instruction dialog's element
// placed at the cursor, and the instruction wizard's line put in place of
// the cursor element or inserted.
//
// Each placement is one step of the undo history (BeginNetworkEdit,
// EndNetworkEdit); a placement refused leaves none.
#include <QLineEdit>
#include <iterator>

#include "editorhost.h"
#include "ladder.h"
#include "ladderform.h"
#include "monitoringedits.h"
#include "textutils.h"

namespace {

// PlaceInstruction shows this when a replacement meets a framed range. The wizard command shows
// it, translated, when it is called in insert mode.
constexpr const char* IllegalOperationMessage = "Illegal operation!!";
constexpr const char* PositionErrorMessage = "Position Error!!";

// Goes by the element's place in the network as Locate reports it, not by its kind. The start node
// counts as the input side, and so does an element Locate does not find.
bool OnOutputSide(TLDNetwork& network, nodeItrType cell) {
  TLDLocation where;
  return !cell->IsStartNode() && network.Locate(&*cell, where) && where.output;
}

}  // namespace

// The cursor element becomes a copy of the element; it keeps its place in
// the network.
void TForm_Ladder::ReplaceCursorElement(const TLDNode& element) {
  TLDNode& target = *CursorNode();
  // The assignment below copies every field of the element, so the links to the parent are taken
  // first and put back afterwards.
  TLDNode* const parent = target.parent;
  const int16_t linkIndex = target.linkIndex;
  target = element;
  target.parent = parent;
  target.linkIndex = linkIndex;
}

TForm_Ladder::TPlaceResult TForm_Ladder::PlaceInstruction(const TInstructionElement& made, bool editCurrent,
                                                          const std::optional<std::string>& deviceComment) {
  // These checks come before the editors close and the edit begins, so a refusal here changes
  // nothing.
  if (!ladder || !InLadder(CursorNetwork()) || RefuseEditWhileMonitoring()) return TPlaceResult::Illegal;
  HideEditors();
  EnsureLayout();
  TLDNetwork& network = *CursorNetwork();
  const nodeItrType start = network.input.begin();
  const TNetworkEdit edit = BeginNetworkEdit();
  if (CursorNode()->IsStartNode()) SelectionActive() = 0;

  TLDNode element = made.element;
  // The mark travels with the copy put into the network. PlaceCursorOnMark finds the new element
  // by it once the network has been rearranged.
  element.SetProperty(CellProp::InputCursorMark, true);
  const bool output = element.IsOutputKind();
  // Replacing needs the same kind on both sides. A coil typed over a contact is inserted even with
  // editCurrent set, and on a start node an element is likewise always inserted.
  const bool insert =
      (InsertMode && !editCurrent) || CursorNode()->IsStartNode() || output != CursorNode()->IsOutputKind();
  TPlaceResult result = TPlaceResult::Placed;
  if (insert) {
    const int code = made.insertCode;
    // An element of the other side is placed from the start node; a range
    // shown there does not apply to it.
    const bool cursorOut = OnOutputSide(network, CursorNode());
    if (cursorOut != output) {
      CursorNode() = start;
      SelectionActive() = 0;
    }
    // The range a Shift move framed, unchanged since and on the element's side.
    const bool range = SelectionActive() && IsToolRangeValid() && OnOutputSide(network, ToolNode) == output &&
                       OnOutputSide(network, ToolNode2) == output;
    const std::vector<TLDNode> cells{element};
    const nodeItrType cursor = CursorNode();
    if (range) {
      if (output)
        network.InsertOutputs(ToolNode, ToolNode2, code, cells);
      else
        network.InsertNodes(ToolNode, ToolNode2, code, cells);
    } else if (!output) {
      // A parallel insert passes 2 only when the network already has input elements. With none it
      // passes 1 and becomes the same call as the plain left insert.
      if (code == InsertRight)
        network.InsertNodeRight(cursor, element, 1);
      else if (code == InsertParallel)
        network.InsertNodeLeft(cursor, element, network.HasInputElements() ? 2 : 1);
      else
        network.InsertNodeLeft(cursor, element, 1);
    } else if (cursor->IsStartNode()) {
      // An output typed from the input side also arrives here, since the cursor was moved to the
      // start node above. It goes to the end, whatever the insert code says.
      network.AppendOutput(element);
    } else if (code == InsertAbove) {
      network.InsertOutputBefore(cursor, element);
    } else {
      network.InsertOutputAfter(cursor, element);
    }
    SelectionActive() = 0;
  } else if (SelectionActive()) {
    // Only a single element can be replaced, so a framed range is refused. The steps below still
    // run, so that the edit begun above is ended.
    EditorHost().ShowMessage(IllegalOperationMessage);
    result = TPlaceResult::Illegal;
  } else {
    ReplaceCursorElement(element);
  }
  network.PadBlocks();
  network.Normalize();
  nodeItrType marked;
  CursorNode() = network.PlaceCursorOnMark(marked) ? marked : network.input.begin();
  SelectAnchorNode() = CursorNode();
  network.UpdateComplete();
  RefreshHeight(CursorNetwork());
  // Measured while the new element is still in the network, because the result is needed after
  // EndNetworkEdit has decided whether the edit stands.
  const bool beyondLimit = network.ExceedsElementLimit();
  if (result == TPlaceResult::Placed && !beyondLimit && deviceComment && made.hasDevice)
    ChangeDeviceComment(TrimBlanks(made.device), *deviceComment, TCommentSource::Given);
  // A false return becomes OutOfRange only for a placed element that broke the limit. Illegal
  // stays Illegal, and other cases keep Placed.
  if (!EndNetworkEdit(edit)) {
    Repaint();
    return result == TPlaceResult::Placed && beyondLimit ? TPlaceResult::OutOfRange : result;
  }
  Invalidate();
  return result;
}

void TForm_Ladder::InsertInstruction(const std::string& text) {
  if (!EditEnabled() || !ladder || !InLadder(CursorNetwork()) || RefuseEditWhileMonitoring()) return;
  TInstructionElement made;
  // Text that yields no element ends the command here, before the editors close or an edit begins.
  if (!BuildInstructionElement(text, false, true, made)) return;
  HideEditors();
  EnsureLayout();
  TLDNetwork& network = *CursorNetwork();
  TLDNode element = made.element;
  element.SetProperty(CellProp::InputCursorMark, true);
  const bool output = element.IsOutputKind();
  const TNetworkEdit edit = BeginNetworkEdit();
  if (CursorNode()->IsStartNode() || InsertMode) {
    // An input element typed on the output side goes to the right of the start node. An output
    // typed on the input side is appended after the existing outputs.
    const bool cursorOut = OnOutputSide(network, CursorNode());
    if (!output)
      network.InsertNodeRight(cursorOut ? network.input.begin() : CursorNode(), element, 1);
    else if (!cursorOut)
      network.AppendOutput(element);
    else
      network.InsertOutputAfter(CursorNode(), element);
    network.PadBlocks();
  } else {
    if (output != CursorNode()->IsOutputKind()) {
      EditorHost().ShowMessage(PositionErrorMessage);
      return;
    }
    ReplaceCursorElement(element);
  }
  network.Normalize();
  nodeItrType marked;
  CursorNode() = network.PlaceCursorOnMark(marked) ? marked : network.input.begin();
  SelectAnchorNode() = CursorNode();
  SelectionActive() = 0;
  network.UpdateComplete();
  RefreshHeight(CursorNetwork());
  // The wizard's line is not held to the element limit.
  if (EndNetworkEdit(edit, false))
    Invalidate();
  else
    Repaint();
}

void TForm_Ladder::InstructionWizardCommand() {
  if (RefuseEditWhileMonitoring()) return;
  // With insert mode refused, a line from the wizard is inserted only when the cursor is on the
  // start node. Elsewhere InsertInstruction takes its replacing branch.
  if (InsertMode) {
    const TEditorHost& host = EditorHost();
    EditorHost().ShowMessage(host.Translate(IllegalOperationMessage) + "\n\n" +
                             host.Translate("Please press Insert key to enter OVR Mode!!"));
    return;
  }
  if (!ladder || !InLadder(CursorNetwork())) return;
  // The wizard starts from the cursor element's own text. An empty line in return leaves the
  // network as it is.
  const std::string line = EditorHost().RunInstructionWizard(NodeILText(CursorNode()));
  if (!line.empty()) InsertInstruction(line);
}
