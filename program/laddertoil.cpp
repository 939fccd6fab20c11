// Ladder to IL: the compile form (active networks, with the IL-line map) and
// the file form (every network with its NETCMD/NETEND marker block).
#include <deque>
#include <iterator>

#include "ilcmdtype.h"
#include "iltoladder.h"
#include "ladder.h"
#include "language.h"
#include "textutils.h"

namespace {

const char* const CRLF = "\r\n";

bool FindPath(TLDLink& series, const TLDNode* target, std::vector<int>& path) {
  int idx = 0;
  for (auto it = series.begin(); it != series.end(); ++it, ++idx) {
    if (&*it == target) {
      path.push_back(idx);
      return true;
    }
    if (!it->links) continue;
    int j = 0;
    for (TLDLink& link : *it->links) {
      path.push_back(idx);
      path.push_back(j);
      if (FindPath(link, target, path)) return true;
      path.resize(path.size() - 2);
      ++j;
    }
  }
  return false;
}

void AddRecord(TLadder& ladder, TLDNetwork& network, nodeItrType position) {
  ladder.ilLineMap.push_back(MakeILLineRecord(network, network.number - 1, position));
}

// The program text line of the next record (line 0 is the name line that
// the front sentinel record stands for).
int NextLine(const TLadder& ladder) { return int(ladder.ilLineMap.size()) + 1; }

void RemoveFirstNoCase(std::string& text, const std::string& what) {
  const size_t at = UpperAscii(text).find(what);
  if (at != std::string::npos) text.erase(at, what.size());
}

// A comparison contact: the family (LD, AND, OR) comes from its place in the
// network, the comparison from its first cell.
std::string InputBoxLine(const TLDNode& box, const std::string& prefix, bool forFile) {
  const TLDLink* row = box.Link(0);
  if (!row || row->size() < 2) return prefix;
  const std::string& first = std::next(row->begin())->operand;
  std::string line;
  if (forFile) {
    line = prefix + "IAPI " + first + " ";
  } else {
    const std::string upper = UpperAscii(first);
    if (upper.find("DLD") != std::string::npos || upper.find("DAND") != std::string::npos ||
        upper.find("DOR") != std::string::npos)
      line = "D";
    std::string op = first;
    for (const char* family : {"DLD", "DAND", "DOR", "LD", "AND", "OR"}) RemoveFirstNoCase(op, family);
    line += prefix + op + " ";
  }
  for (auto it = std::next(row->begin(), 2); it != row->end(); ++it) line += it->operand + " ";
  if (forFile && !box.comment.empty()) line += "//" + box.comment;
  return line;
}

std::string PrefixOf(bool before, bool block) {
  if (block) return before ? "ANB" : "";
  return before ? "AND" : "LD";
}

}  // namespace

TILlineNo2LDnodeItrItem MakeILLineRecord(TLDNetwork& network, int networkIndex, nodeItrType position) {
  TILlineNo2LDnodeItrItem record;
  record.position = position;
  record.hasNode = true;
  record.networkIndex = networkIndex;
  record.path = {0};
  if (!FindPath(network.input, &*position, record.path)) {
    record.path = {1};
    if (!FindPath(network.output, &*position, record.path)) record.path.clear();
  }
  return record;
}

void NetworkInputToIL(TLDNetwork& network, std::string& text, TLadder& ladder, bool forFile) {
  std::deque<nodeItrType> stack;
  std::deque<nodeItrType> result;
  if (network.input.size() > 1) {
    bool before = false;
    for (auto it = std::prev(network.input.end());; --it) {
      it->workText = PrefixOf(before, it->IsMacroBlock());
      before = true;
      stack.push_front(it);
      if (it == std::next(network.input.begin())) break;
    }
  }
  while (!stack.empty()) {
    nodeItrType x = stack.front();
    stack.pop_front();
    result.push_front(x);
    if (!x->IsMacroBlock() || !x->links) continue;
    // The first link that holds a cell opens the block; each later one is
    // joined with OR (one contact) or ORB (several cells, or a nested block).
    // A link of line fillers only adds nothing.
    bool opened = false;
    for (TLDLink& link : *x->links) {
      if (link.size() < 2) continue;
      bool before = false;
      int count = 0;
      for (auto it = std::prev(link.end()); it != link.begin(); --it) {
        it->workText = PrefixOf(before, it->IsMacroBlock());
        if (it->IsLineFiller()) continue;
        before = true;
        stack.push_front(it);
        ++count;
      }
      if (count == 0) continue;
      if (!opened) {
        opened = true;
        continue;
      }
      if (count >= 2) {
        link.begin()->workText = "ORB";
        stack.push_front(link.begin());
      } else {
        nodeItrType single = stack.front();
        single->workText = single->IsMacroBlock() ? "ORB" : "OR";
      }
    }
  }

  for (nodeItrType x : result) {
    std::string prefix = x->workText;
    if (prefix.empty()) continue;
    std::string line;
    if (prefix == "ANB" || prefix == "ORB") {
      line = prefix;
    } else if (x->IsInputApi()) {
      line = InputBoxLine(*x, prefix, forFile);
    } else {
      switch (x->type) {
        case CellType::StepContact:
          prefix = "STL";
          if (!forFile)
            ladder.ilProblems.push_back({NextLine(ladder), TrNoop("A step contact (STL) cannot be compiled")});
          break;
        case CellType::Inverter:
          // The file form names the inverter's place unless it is the plain
          // "INV operand" of an AND place, so that it reloads where it stood.
          if (forFile && (prefix != "AND" || TrimBlanks(x->operand).empty() ||
                          x->operand.find_first_of(" \t") != std::string::npos))
            prefix += "INV";
          else
            prefix = "INV";
          break;
        case CellType::ContactNC:
          prefix += "I";
          if (prefix == "ANDI") prefix = "ANI";
          break;
        case CellType::ContactRising:
          prefix += "P";
          break;
        case CellType::ContactFalling:
          prefix += "F";
          break;
        default:
          break;
      }
      // The compiler's INV takes no operand.
      line = (x->type == CellType::Inverter && !forFile) ? prefix : prefix + " " + x->operand;
    }
    text += line + CRLF;
    AddRecord(ladder, network, x);
  }
}

void NetworkOutputToIL(TLDNetwork& network, std::string& text, TLadder& ladder, bool forFile) {
  for (auto it = network.output.begin(); it != network.output.end(); ++it) {
    std::string line;
    if (it->IsOutputApi() && it->links && !it->links->empty()) {
      // Every row; in the file form a separator word marks where a row ends.
      bool firstRow = true;
      for (const TLDLink& row : *it->links) {
        if (!firstRow && forFile) line += std::string(BoxRowSeparator) + " ";
        firstRow = false;
        for (auto c = std::next(row.begin()); c != row.end(); ++c) line += c->operand + " ";
      }
      if (forFile && !it->comment.empty()) line += "//" + it->comment + " ";
    } else if (it->type == CellType::Coil) {
      line = "OUT " + it->operand;
    } else {
      continue;
    }
    text += line + CRLF;
    AddRecord(ladder, network, it);
  }
}

void TLadder::ToILText(std::string& text, bool forFile) {
  text.clear();
  ilLineMap.clear();
  networkIndex.clear();  // the networks are numbered anew; what they hold stays
  ilProblems.clear();
  int counter = 1;
  for (TLDNetwork& network : networkList) {
    network.number = counter++;
    if (network.active || forFile) {
      NetworkInputToIL(network, text, *this, forFile);
      NetworkOutputToIL(network, text, *this, forFile);
    }
    if (forFile) {
      text += "NETCMD ";
      if (!network.active) text += "NETDEACT";
      text += CRLF;
      text += network.comment + CRLF;
      text += std::string("NETEND") + CRLF;
    }
  }
  AddNameAndEndLineRecords();
  if (forFile) {
    ilLineMap.clear();
    ilProblems.clear();
  }
}

std::string TLadder::FileText() {
  auto map = std::move(ilLineMap);
  auto problems = std::move(ilProblems);
  std::string text;
  ToILText(text, true);
  ilLineMap = std::move(map);
  ilProblems = std::move(problems);
  return text;
}

bool TLadder::ResolveILLine(int line, networkListItrType& network, nodeItrType& position) {
  if (line < 0 || line >= int(ilLineMap.size())) return false;
  const TILlineNo2LDnodeItrItem& record = ilLineMap[size_t(line)];
  if (!record.hasNode || record.networkIndex < 0 || record.networkIndex >= NetworkCount() || record.path.size() < 2)
    return false;
  // An index of the list, built again when the list has changed (a list of
  // another length surely has).
  if (networkIndex.size() != networkList.size()) {
    networkIndex.clear();
    networkIndex.reserve(networkList.size());
    for (auto it = networkList.begin(); it != networkList.end(); ++it) networkIndex.push_back(it);
  }
  networkListItrType net = networkIndex[size_t(record.networkIndex)];
  nodeItrType at;
  if (!ElementAtPath(*net, record.path, at)) return false;
  network = net;
  position = at;
  return true;
}

bool ElementAtPath(TLDNetwork& network, const std::vector<int>& path, nodeItrType& position) {
  if (path.size() < 2) return false;
  TLDLink* series = path[0] == 0 ? &network.input : &network.output;
  nodeItrType at;
  size_t i = 1;
  for (;;) {
    const int idx = path[i];
    if (idx < 0 || idx >= int(series->size())) return false;
    at = std::next(series->begin(), idx);
    if (i + 1 >= path.size()) break;
    const int linkNo = path[i + 1];
    series = at->Link(linkNo);
    if (!series || i + 2 >= path.size()) return false;
    i += 2;
  }
  position = at;
  return true;
}

void TLadder::AddNameAndEndLineRecords() {
  TILlineNo2LDnodeItrItem nameLine, endLine;
  if (!networkList.empty()) {
    nameLine.position = networkList.front().input.begin();
    nameLine.hasNode = true;
    nameLine.networkIndex = 0;
    nameLine.path = {0, 0};
    endLine.position = networkList.back().input.begin();
    endLine.hasNode = true;
    endLine.networkIndex = NetworkCount() - 1;
    endLine.path = {0, 0};
  }
  ilLineMap.push_front(nameLine);
  ilLineMap.push_back(endLine);
}

std::vector<TConditionTaken> NetworksTakingACondition(TLadder& ladder) {
  // The compile form's map tells each network's first line; the ladder's map
  // and problems stay as they were.
  auto map = std::move(ladder.ilLineMap);
  auto problems = std::move(ladder.ilProblems);
  std::string text;
  ladder.ToILText(text, false);
  std::vector<int> firstLine(ladder.networkList.size(), -1);
  for (size_t i = 1; i + 1 < ladder.ilLineMap.size(); ++i) {
    const int n = ladder.ilLineMap[i].networkIndex;
    if (n >= 0 && size_t(n) < firstLine.size() && firstLine[size_t(n)] < 0) firstLine[size_t(n)] = int(i);
  }
  ladder.ilLineMap = std::move(map);
  ladder.ilProblems = std::move(problems);

  std::vector<TConditionTaken> taken;
  TILCMDtype table;
  int condition = 0;  // the last network of contacts whose condition the outputs after it take
  int index = 0;
  for (const TLDNetwork& network : ladder.networkList) {
    ++index;
    if (!network.active) continue;
    if (network.HasInputElements()) {
      condition = index;
      continue;
    }
    if (network.output.empty()) continue;
    const TLDNode& first = network.output.front();
    std::string box;
    const bool takesCondition = first.type == CellType::Coil || (first.GetApiText(box) && table.GetCmdType(box) == "A");
    if (!takesCondition) {
      condition = 0;
      continue;
    }
    if (condition > 0) taken.push_back({index, condition, firstLine[size_t(index - 1)]});
  }
  return taken;
}
