// The ladder window's jump to the element an IL line came from (the error
// list's double click on a compile error of the ladder programs).
#include "ladderform.h"
#include "ldforminfo.h"

TLDFormInfo* TForm_Ladder::GotoLadderLine(int line, const std::deque<std::unique_ptr<TLDFormInfo>>& programs) {
  if (formInfo) formInfo->SaveFromForm(*this);
  if (line < 0) return nullptr;
  for (const auto& program : programs) {
    const int lines = int(program->ladder.ilLineMap.size());
    if (line >= lines) {
      line -= lines;
      continue;
    }
    if (formInfo != program.get()) program->AttachToForm(*this);
    GoToILLine(line);
    Invalidate();
    return program.get();
  }
  return nullptr;
}

bool TForm_Ladder::GoToILLine(int line) {
  if (!ladder) return false;
  networkListItrType network;
  nodeItrType element;
  if (!ladder->ResolveILLine(line, network, element)) return false;
  HideEditors();
  SetCursorNetwork(network);
  searchNetwork = network;
  CursorNode() = element;
  SelectAnchorNode() = element;
  EnsureLayout();
  LayoutNetwork(network);
  // The network's top for its start node, else the element's top.
  SetVertScrollPos(element->IsStartNode() ? network->position.y : element->topLeft.y);
  Repaint();
  return true;
}
