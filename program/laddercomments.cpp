#include "laddercomments.h"

#include <algorithm>
#include <iterator>
#include <list>
#include <map>
#include <utility>

#include "compileinput.h"
#include "ilcmdtype.h"
#include "iltoladder.h"
#include "ladder.h"
#include "sameinorder.h"
#include "textutils.h"

namespace {

// One network as the compile form writes it: its statement lines and the
// cell each line comes from.
struct TNetworkStatements {
  networkListItrType network;
  bool active = true;
  std::vector<std::string> lines;
  std::vector<nodeItrType> cells;  // the cell of each line
  std::string text;                // the lines, CR LF after each

  bool HasStatements() const { return active && !lines.empty(); }
};

// The statements of every network, inactive ones too (which the compile
// leaves out); the ladder's map and problems as they were.
std::vector<TNetworkStatements> StatementsOf(TLadder& ladder) {
  auto map = std::move(ladder.ilLineMap);
  auto problems = std::move(ladder.ilProblems);
  ladder.ilLineMap.clear();
  ladder.ilProblems.clear();
  std::vector<TNetworkStatements> networks;
  for (auto it = ladder.networkList.begin(); it != ladder.networkList.end(); ++it) {
    TNetworkStatements n;
    n.network = it;
    n.active = it->active;
    const size_t first = ladder.ilLineMap.size();
    std::string text;
    NetworkInputToIL(*it, text, ladder, false);
    NetworkOutputToIL(*it, text, ladder, false);
    for (size_t i = first; i < ladder.ilLineMap.size(); ++i) n.cells.push_back(ladder.ilLineMap[i].position);
    // The statements as a compile sees them (a box's spare cells give no
    // blanks of their own).
    n.text.clear();
    for (const std::string& line : SplitTextLines(text)) {
      n.lines.push_back(ComparableILLines(line).front());
      n.text += n.lines.back() + "\r\n";
    }
    networks.push_back(std::move(n));
  }
  ladder.ilLineMap = std::move(map);
  ladder.ilProblems = std::move(problems);
  return networks;
}

bool IsBox(const TLDNode& cell) { return cell.IsInputApi() || cell.IsOutputApi(); }

bool HasNetworkComment(const TLDNetwork& network) { return !network.comment.empty() && network.comment != ".."; }

// The former program's networks with statements cut as the IL text cuts
// their statements into networks: a new network begins where a line's class
// differs from the line before, unless that one is a contact's. A group is
// the fewest whole networks of the program whose statements make whole
// networks of the IL text: outputs alone in a network of their own, which
// the IL text runs on after the outputs before them, join the network
// before; a network whose statements the IL text cuts in two is one group.
struct TGroups {
  std::vector<std::string> pieces;  // the statements of each network of the IL text
  std::vector<int> groupOfPiece;
  std::vector<int> groupOfNetwork;  // -1: a network without statements
  std::vector<std::vector<size_t>> networksOfGroup;
  int count = 0;

  explicit TGroups(const std::vector<TNetworkStatements>& networks) : groupOfNetwork(networks.size(), -1) {
    TILCMDtype table;
    std::string previous;
    for (size_t i = 0; i < networks.size(); ++i) {
      if (!networks[i].HasStatements()) continue;
      for (size_t u = 0; u < networks[i].lines.size(); ++u) {
        const std::string& line = networks[i].lines[u];
        const std::string cls = table.GetCmdType(line);
        if (previous.empty() || (cls != previous && previous != "B")) {
          if (u == 0) ++count;
          pieces.emplace_back();
          groupOfPiece.push_back(count - 1);
        }
        if (u == 0) groupOfNetwork[i] = count - 1;
        pieces.back() += line + "\r\n";
        previous = cls;
      }
    }
    networksOfGroup.resize(size_t(count));
    for (size_t i = 0; i < networks.size(); ++i)
      if (groupOfNetwork[i] >= 0) networksOfGroup[size_t(groupOfNetwork[i])].push_back(i);
  }
};

}  // namespace

std::vector<TUncarriedPart> CarryLadderNetworks(TLadder& former, TLadder* rebuilt) {
  const std::vector<TNetworkStatements> before = StatementsOf(former);
  const std::vector<TNetworkStatements> after = rebuilt ? StatementsOf(*rebuilt) : std::vector<TNetworkStatements>();
  const TGroups groups(before);
  std::vector<std::string> afterTexts;
  for (const TNetworkStatements& n : after) afterTexts.push_back(n.text);
  // The new network of each piece that holds the same statements, in
  // program order (a piece not paired is reported, never lost unseen).
  const std::vector<int> taker = PairSameInOrder(groups.pieces, afterTexts);

  // A group stays when each of its pieces is a network of the new program,
  // one after the other: its networks then stand in place of those.
  std::vector<int> firstTaken(size_t(groups.count), -1), lastTaken(size_t(groups.count), -1);
  std::vector<bool> stays(size_t(groups.count), true);
  for (size_t p = 0; p < groups.pieces.size(); ++p) {
    const size_t g = size_t(groups.groupOfPiece[p]);
    if (taker[p] < 0 || (lastTaken[g] >= 0 && taker[p] != lastTaken[g] + 1)) stays[g] = false;
    if (firstTaken[g] < 0) firstTaken[g] = taker[p];
    lastTaken[g] = taker[p];
  }
  std::vector<int> groupOfRebuilt(after.size(), -1);
  for (size_t p = 0; p < groups.pieces.size(); ++p)
    if (stays[size_t(groups.groupOfPiece[p])]) groupOfRebuilt[size_t(taker[p])] = groups.groupOfPiece[p];

  // The new program's networks in order: a new one, or a former one that
  // stays (one entry per network).
  struct TSlot {
    bool former;
    size_t index;
  };
  std::vector<TSlot> slots;
  std::vector<int> slotOfFormer(before.size(), -1);
  for (size_t j = 0; j < after.size(); ++j) {
    const int g = groupOfRebuilt[j];
    if (g < 0) {
      slots.push_back({false, j});
      continue;
    }
    if (int(j) != firstTaken[size_t(g)]) continue;
    for (size_t i : groups.networksOfGroup[size_t(g)]) {
      slotOfFormer[i] = int(slots.size());
      slots.push_back({true, i});
    }
  }

  // Where each former network that does not stay would stand: between the
  // nearest networks before and after it that stay, among the new networks
  // there. A network without statements stands right after the one before
  // it, or right before the one after it, when that one stays; else, when
  // the networks between changed one for one, after the changed one before
  // it; else its place is gone.
  struct TInsertion {
    int boundary;  // before this slot
    size_t index;
  };
  std::vector<TInsertion> insertions;
  std::vector<TUncarriedPart> uncarried;
  std::vector<std::pair<size_t, int>> placeSlots;  // an entry of `uncarried` and its slot
  auto report = [&](const TNetworkStatements& from, int number, int slot) {
    const TLDNetwork& network = *from.network;
    auto add = [&](TUncarriedPart part) {
      part.network = number;
      placeSlots.emplace_back(uncarried.size(), slot);
      uncarried.push_back(std::move(part));
    };
    if (!network.active && !from.lines.empty()) add({TUncarriedPart::Network, 0, "", JoinTexts(from.lines, "\r\n")});
    if (HasNetworkComment(network)) add({TUncarriedPart::NetworkComment, 0, "", network.comment});
    for (const nodeItrType& cell : from.cells) {
      if (!IsBox(*cell) || cell->comment.empty()) continue;
      TUncarriedPart part{TUncarriedPart::BoxComment, 0, "", cell->comment};
      cell->GetApiText(part.box);
      add(std::move(part));
    }
  };
  // For each former network: the slot of the nearest one before it that
  // stays, and of the nearest one after it; the networks with statements
  // that do not stay, counted up to it.
  std::vector<int> lowSlot(before.size(), -1), highSlot(before.size(), int(slots.size()));
  std::vector<size_t> notStaying(before.size() + 1, 0);
  for (size_t i = 0; i < before.size(); ++i) {
    if (i > 0) lowSlot[i] = slotOfFormer[i - 1] >= 0 ? slotOfFormer[i - 1] : lowSlot[i - 1];
    notStaying[i + 1] = notStaying[i] + (slotOfFormer[i] < 0 && before[i].HasStatements() ? 1 : 0);
  }
  std::vector<size_t> lowAt(before.size(), 0), highAt(before.size(), before.size());  // their indexes
  for (size_t i = 1; i < before.size(); ++i) lowAt[i] = slotOfFormer[i - 1] >= 0 ? i : lowAt[i - 1];
  for (size_t i = before.size(); i-- > 1;) {
    highSlot[i - 1] = slotOfFormer[i] >= 0 ? slotOfFormer[i] : highSlot[i];
    highAt[i - 1] = slotOfFormer[i] >= 0 ? i : highAt[i];
  }
  for (size_t i = 0; i < before.size(); ++i) {
    if (slotOfFormer[i] >= 0) continue;
    const TNetworkStatements& from = before[i];
    const int low = lowSlot[i], high = highSlot[i];  // the slots of the nearest networks that stay
    // Networks with statements between them, and before this one.
    const size_t earlier = notStaying[i] - notStaying[lowAt[i]];
    const size_t changed = notStaying[highAt[i]] - notStaying[lowAt[i]];
    const size_t between = size_t(high - low - 1);
    const bool oneForOne = changed == between;
    const int number = int(i) + 1;
    if (!rebuilt) {
      report(from, number, 0);
      continue;
    }
    if (!from.HasStatements() && (!from.active || HasNetworkComment(*from.network))) {
      int boundary = -1;
      if (earlier == 0)
        boundary = low + 1;
      else if (earlier == changed)
        boundary = high;
      else if (oneForOne)
        boundary = low + 1 + int(earlier);
      if (boundary >= 0) {
        insertions.push_back({boundary, i});
        continue;
      }
    }
    report(from, number, oneForOne ? low + 1 + int(earlier) : low + 1);
  }
  if (!rebuilt) return uncarried;

  // The new network list; the former networks that stay are copies.
  std::list<TLDNetwork> networks;
  std::vector<TLDNetwork*> copyOf(before.size(), nullptr);
  std::vector<int> indexOfFormer(before.size(), -1), indexOfRebuilt(after.size(), -1), indexOfSlot;
  auto takeFormer = [&](size_t i) {
    indexOfFormer[i] = int(networks.size());
    networks.push_back(*before[i].network);
    networks.back().Normalize();
    copyOf[i] = &networks.back();
  };
  size_t next = 0;
  for (size_t s = 0; s <= slots.size(); ++s) {
    for (; next < insertions.size() && insertions[next].boundary <= int(s); ++next) takeFormer(insertions[next].index);
    indexOfSlot.push_back(int(networks.size()));
    if (s == slots.size()) break;
    if (slots[s].former) {
      takeFormer(slots[s].index);
    } else {
      indexOfRebuilt[slots[s].index] = int(networks.size());
      networks.splice(networks.end(), rebuilt->networkList, after[slots[s].index].network);
    }
  }
  for (const auto& [entry, slot] : placeSlots) uncarried[entry].place = indexOfSlot[size_t(std::max(0, slot))];

  // The map leads to the networks as they stand now: an element of a new
  // network that a former one replaced leads to the former one's element of
  // the same line.
  std::map<const TLDNode*, std::pair<size_t, size_t>> lineOfCell;  // a new network and its line
  for (size_t j = 0; j < after.size(); ++j)
    for (size_t u = 0; u < after[j].cells.size(); ++u) lineOfCell[&*after[j].cells[u]] = {j, u};
  auto remap = [&](TILlineNo2LDnodeItrItem& record) {
    const auto found = record.hasNode ? lineOfCell.find(&*record.position) : lineOfCell.end();
    if (found == lineOfCell.end()) {
      record = TILlineNo2LDnodeItrItem();
      return;
    }
    const auto [j, u] = found->second;
    if (indexOfRebuilt[j] >= 0) {
      record = MakeILLineRecord(*after[j].network, indexOfRebuilt[j], record.position);
      return;
    }
    // The line's place among the lines of its group's new networks, and the
    // former network's element of that line.
    const int g = groupOfRebuilt[j];
    size_t line = u;
    for (size_t k = size_t(firstTaken[size_t(g)]); k < j; ++k) line += after[k].lines.size();
    for (size_t i : groups.networksOfGroup[size_t(g)]) {
      if (line >= before[i].lines.size()) {
        line -= before[i].lines.size();
        continue;
      }
      const std::vector<int> path = MakeILLineRecord(*before[i].network, 0, before[i].cells[line]).path;
      nodeItrType position;
      if (ElementAtPath(*copyOf[i], path, position)) {
        record = MakeILLineRecord(*copyOf[i], indexOfFormer[i], position);
        return;
      }
      break;
    }
    record = TILlineNo2LDnodeItrItem();
  };
  std::deque<TILlineNo2LDnodeItrItem>& map = rebuilt->ilLineMap;
  const bool sentinels = map.size() >= 2;
  for (size_t i = sentinels ? 1 : 0; i + (sentinels ? 1 : 0) < map.size(); ++i) remap(map[i]);
  rebuilt->networkList.swap(networks);
  rebuilt->NetworkListChanged();
  if (sentinels) {
    map.pop_front();
    map.pop_back();
    rebuilt->AddNameAndEndLineRecords();
  }
  return uncarried;
}
