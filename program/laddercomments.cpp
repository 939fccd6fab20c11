#include "laddercomments.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <utility>

#include "ladder.h"

namespace {

// One network as the compile form writes it: its statement lines and the
// cell each line comes from.
struct TNetworkStatements {
  TLDNetwork* network = nullptr;
  bool active = true;
  std::string text;
  std::vector<TLDNode*> cells;  // the cell of each line
};

// The statements of every network, inactive ones too (which the compile
// leaves out); the ladder's map and problems as they were.
std::vector<TNetworkStatements> StatementsOf(TLadder& ladder) {
  auto map = std::move(ladder.ilLineMap);
  auto problems = std::move(ladder.ilProblems);
  ladder.ilLineMap.clear();
  ladder.ilProblems.clear();
  std::vector<TNetworkStatements> networks;
  for (TLDNetwork& network : ladder.networkList) {
    TNetworkStatements n;
    n.network = &network;
    n.active = network.active;
    const size_t first = ladder.ilLineMap.size();
    NetworkInputToIL(network, n.text, ladder, false);
    NetworkOutputToIL(network, n.text, ladder, false);
    for (size_t i = first; i < ladder.ilLineMap.size(); ++i) n.cells.push_back(&*ladder.ilLineMap[i].position);
    networks.push_back(std::move(n));
  }
  ladder.ilLineMap = std::move(map);
  ladder.ilProblems = std::move(problems);
  return networks;
}

bool IsBox(const TLDNode* cell) { return cell && (cell->IsInputApi() || cell->IsOutputApi()); }

bool HasNetworkComment(const TLDNetwork& network) { return !network.comment.empty() && network.comment != ".."; }

bool Alike(const TNetworkStatements& a, const TNetworkStatements& b) {
  return a.active && b.active && a.text == b.text;
}

// The former network of each new one that holds the same statements (-1:
// none): the longest run of alike networks in program order. The networks
// alike at both ends are paired first; the part between is compared whole
// only while that stays small, else it pairs nothing (its comments are then
// reported, never lost unseen).
std::vector<int> PairNetworks(const std::vector<TNetworkStatements>& former,
                              const std::vector<TNetworkStatements>& rebuilt) {
  std::vector<int> pair(rebuilt.size(), -1);
  size_t head = 0;
  while (head < former.size() && head < rebuilt.size() && Alike(former[head], rebuilt[head])) {
    pair[head] = int(head);
    ++head;
  }
  size_t tail = 0;
  while (tail < former.size() - head && tail < rebuilt.size() - head &&
         Alike(former[former.size() - 1 - tail], rebuilt[rebuilt.size() - 1 - tail])) {
    pair[rebuilt.size() - 1 - tail] = int(former.size() - 1 - tail);
    ++tail;
  }
  const size_t n = former.size() - head - tail, m = rebuilt.size() - head - tail;
  constexpr size_t MaxCompared = 4'000'000;  // pairs of networks; the run's length then fits 16 bits
  if (n == 0 || m == 0 || n * m > MaxCompared) return pair;
  // run[i][j]: the longest run of alike networks in former[head + i ..] and
  // rebuilt[head + j ..].
  std::vector<uint16_t> run((n + 1) * (m + 1), 0);
  auto at = [&run, m](size_t i, size_t j) -> uint16_t& { return run[i * (m + 1) + j]; };
  for (size_t i = n; i-- > 0;)
    for (size_t j = m; j-- > 0;)
      at(i, j) = Alike(former[head + i], rebuilt[head + j]) ? uint16_t(at(i + 1, j + 1) + 1)
                                                            : std::max(at(i + 1, j), at(i, j + 1));
  for (size_t i = 0, j = 0; i < n && j < m;) {
    if (Alike(former[head + i], rebuilt[head + j])) {
      pair[head + j] = int(head + i);
      ++i;
      ++j;
    } else if (at(i + 1, j) >= at(i, j + 1)) {
      ++i;
    } else {
      ++j;
    }
  }
  return pair;
}

}  // namespace

std::vector<TUncarriedComment> CarryLadderComments(TLadder& former, TLadder* rebuilt) {
  const std::vector<TNetworkStatements> before = StatementsOf(former);
  const std::vector<TNetworkStatements> after = rebuilt ? StatementsOf(*rebuilt) : std::vector<TNetworkStatements>();
  const std::vector<int> pair = PairNetworks(before, after);
  std::vector<int> taker(before.size(), -1);  // the new network that takes each former one's comments
  for (size_t j = 0; j < pair.size(); ++j)
    if (pair[j] >= 0) taker[size_t(pair[j])] = int(j);

  std::vector<TUncarriedComment> uncarried;
  int place = 0;
  for (size_t i = 0; i < before.size(); ++i) {
    const TNetworkStatements& from = before[i];
    const int number = int(i) + 1;
    auto report = [&](const TLDNode* box) {
      TUncarriedComment c;
      c.network = number;
      c.place = place;
      if (box) {
        box->GetApiText(c.box);
        c.text = box->comment;
      } else {
        c.text = from.network->comment;
      }
      uncarried.push_back(std::move(c));
    };
    if (taker[i] < 0) {
      if (HasNetworkComment(*from.network)) report(nullptr);
      for (const TLDNode* cell : from.cells)
        if (IsBox(cell) && !cell->comment.empty()) report(cell);
      continue;
    }
    const TNetworkStatements& to = after[size_t(taker[i])];
    place = taker[i];
    TLDNetwork& network = *to.network;
    network.comment = from.network->comment;
    network.commentLines = from.network->commentLines;
    network.height = network.BodyHeight() + network.CommentHeight();
    // Alike statements: line k of both comes from the same kind of cell,
    // but an output box that reads as a coil gives its line to a coil.
    for (size_t k = 0; k < from.cells.size(); ++k) {
      const TLDNode* box = from.cells[k];
      if (!IsBox(box) || box->comment.empty()) continue;
      if (k < to.cells.size() && IsBox(to.cells[k]))
        to.cells[k]->comment = box->comment;
      else
        report(box);
    }
    ++place;
  }
  return uncarried;
}
