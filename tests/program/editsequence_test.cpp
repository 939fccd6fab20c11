// Random sequences of the editor's own operations on one network (inserts in
// series and in parallel, range inserts, deletes, range deletes, copy, cut,
// paste of cells and of outputs, boxes of two rows), each closed as the
// editor closes an edit. After every step: no operation removed an element it
// did not select or added one it was not given, the tree keeps the editor's
// form (line fillers at the right end of their link, blocks padded, no link
// of a block holding a lone block), the network stays within its element
// limit, and it reloads from its file form as the same network.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <map>
#include <random>

#include "apppaths.h"
#include "atomicfile.h"
#include "iltoladder.h"
#include "ladderwindowhelpers.h"
#include "ldclipboardfile.h"

namespace {

using TLeaves = std::map<std::string, int>;

// The elements a network holds, by what they are (copies count twice).
void AddLeaves(const TLDNode& c, TLeaves& leaves, bool output = false) {
  if (c.IsMacroBlock()) {
    for (const TLDLink& link : *c.links)
      for (auto it = std::next(link.begin()); it != link.end(); ++it) AddLeaves(*it, leaves);
    return;
  }
  if (c.IsLineFiller()) return;
  std::string text = c.operand;
  if (c.IsInputApi() || c.IsOutputApi()) {
    text.clear();
    for (const TLDLink& row : *c.links)
      for (auto it = std::next(row.begin()); it != row.end(); ++it) text += it->operand + " ";
  }
  leaves[(output ? "out " : "in ") + std::to_string(int(c.type)) + " " + text] += 1;
}

TLeaves Leaves(const TLDNetwork& n) {
  TLeaves leaves;
  for (auto it = std::next(n.input.begin()); it != n.input.end(); ++it) AddLeaves(*it, leaves);
  for (const TLDNode& o : n.output) AddLeaves(o, leaves, true);
  return leaves;
}

TLeaves Plus(TLeaves a, const TLeaves& b, int sign = 1) {
  for (const auto& [k, v] : b) {
    a[k] += sign * v;
    if (a[k] == 0) a.erase(k);
  }
  return a;
}

// The leaves of the cells of a clipboard file, as a paste inserts them.
TLeaves ClipLeaves(const std::string& text, bool& outputs) {
  std::list<TLDNode> cells;
  TClipboardComments table;
  TLeaves leaves;
  outputs = false;
  if (!ParseNWClipboard(text, cells, table)) return leaves;
  for (const TLDNode& c : cells) {
    outputs = c.IsOutputKind();
    AddLeaves(c, leaves, outputs);
  }
  return leaves;
}

// The messages of a paste that takes nothing.
bool IsRefusal(const std::string& m) {
  return m == OutOfRangeMessage || m == NothingToPasteMessage || m == InputsOnOutputMessage ||
         m == OutputsOnInputMessage;
}

// The form the editor keeps a block in; an empty text when it holds.
std::string BlockFault(const TLDNode& b) {
  if (b.LinkCount() < 2) return "a block of fewer than two links";
  if (!b.IsPadded()) return "a block whose links are not padded";
  for (const TLDLink& link : *b.links) {
    bool cellSeen = false;
    int cells = 0, blocks = 0;
    for (auto it = std::next(link.begin()); it != link.end(); ++it) {
      if (it->IsLineFiller()) {
        if (cellSeen) return "a line filler between the cells of a link";
        continue;
      }
      cellSeen = true;
      ++cells;
      blocks += it->IsMacroBlock();
      if (it->IsMacroBlock()) {
        const std::string inner = BlockFault(*it);
        if (!inner.empty()) return inner;
      }
    }
    if (cells == 0) return "a link of line fillers alone";
    if (cells == 1 && blocks == 1) return "a link holding a lone block";
  }
  return "";
}

std::string TreeFault(const TLDNetwork& n) {
  for (auto it = std::next(n.input.begin()); it != n.input.end(); ++it) {
    if (it->IsLineFiller()) return "a line filler in the network's own series";
    if (it->IsMacroBlock()) {
      const std::string f = BlockFault(*it);
      if (!f.empty()) return f;
    }
  }
  if (n.ExceedsElementLimit()) return "a network beyond its element limit";
  return "";
}

class EditSequences : public ::testing::Test {
protected:
  TTestWindow window;
  std::filesystem::path dir;

  void SetUp() override {
    // The clipboard files go to memory when it can hold them (no disk flush per copy).
    std::random_device rd;
    const std::filesystem::path base = std::filesystem::is_directory("/dev/shm") && ::access("/dev/shm", W_OK) == 0
                                           ? std::filesystem::path("/dev/shm")
                                           : std::filesystem::temp_directory_path();
    dir = base / ("qz_editseq_" + std::to_string(rd()) + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    SetWritableDir(dir.string());
    CellClipboard.clear();
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

TEST_F(EditSequences, EditsKeepWhatTheyDidNotSelectAndReloadAsTheyWere) {
  const uint8_t kinds[] = {CellType::Contact, CellType::ContactNC, CellType::ContactRising, CellType::ContactFalling,
                           CellType::Inverter};
  int steps = 0, deletes = 0, pastes = 0, ranges = 0, refused = 0;
  for (unsigned seed = 1; seed <= 300; ++seed) {
    std::mt19937 rng(seed);
    auto pick = [&rng](int n) { return int(rng() % unsigned(std::max(1, n))); };
    TLadder ladder;
    ladder.networkList.resize(1);
    TLDNetwork& n = ladder.networkList.front();
    window.ladder = &ladder;
    int serial = 0;
    auto newCell = [&]() {
      const int s = serial++;
      if (pick(3) == 0) return InputBox(std::string(pick(2) ? "LD> D" : "AND<= D") + std::to_string(s) + " K1");
      return Cell("X" + std::to_string(s), kinds[pick(5)]);
    };
    auto newOutput = [&]() {
      const int s = serial++;
      if (pick(3) != 0) return Coil("Y" + std::to_string(s));
      TLDNode box = OutputBox("MOV K" + std::to_string(s) + " D0", pick(2) ? "note" : "");
      if (pick(2)) {
        box = OutputBox("DRV X" + std::to_string(s) + " FX10", "two rows");
        TLDNode second = OutputBox("Y200 FY10");
        box.AddOutputApiRow(LinkCells(*second.Link(0)));
        box.Relink();
        box.SetOutputApiTypes();
      }
      return box;
    };
    auto close = [&]() {
      n.PadBlocks();
      n.Normalize();
      nodeItrType mark;
      n.PlaceCursorOnMark(mark);
      n.SetPosition(0, 0);
      n.SetOutputPositions(n.position);
    };
    for (int step = 0; step < 50; ++step) {
      std::vector<nodeItrType> all, cells, fillers;
      n.CollectNodeIters(all);
      for (nodeItrType c : all) {
        if (c->IsLineFiller())
          fillers.push_back(c);
        else if (!c->IsMacroBlock())
          cells.push_back(c);
      }
      std::vector<nodeItrType> outputs;
      for (auto it = n.output.begin(); it != n.output.end(); ++it) outputs.push_back(it);
      auto anyCell = [&]() { return cells.empty() ? n.input.begin() : cells[size_t(pick(int(cells.size())))]; };
      auto anyTarget = [&]() { return pick(5) == 0 ? n.input.begin() : anyCell(); };
      const int directions[] = {InsertLeft, InsertRight, InsertParallel};

      const TLDNetwork before = n;
      const TLeaves had = Leaves(n);
      TLeaves expected = had;
      std::string what;
      window.messages.clear();
      const int op = pick(12);
      if (op <= 2 || cells.empty()) {
        const nodeItrType t = anyTarget();
        const TLDNode c = newCell();
        const int mode = pick(3) == 0 ? 2 : 1;
        expected = Plus(had, Leaves(Net({c})));
        if (op == 1 && !SamePos(t, n.input.begin())) {
          what = "insert right of " + Describe(*t);
          n.InsertNodeRight(t, c, 1);
        } else {
          what = "insert " + std::string(mode == 1 ? "left of " : "parallel to ") + Describe(*t);
          n.InsertNodeLeft(t, c, mode);
        }
      } else if (op == 3) {
        const nodeItrType a = anyCell(), b = anyCell();
        std::vector<TLDNode> seq;
        for (int k = 1 + pick(3); k > 0; --k) seq.push_back(newCell());
        if (pick(4) == 0) seq = {Block({{newCell()}, {newCell(), newCell()}})};
        TLeaves add;
        for (const TLDNode& c : seq) add = Plus(add, Leaves(Net({c})));
        expected = Plus(had, add);
        what = "range insert " + Describe(*a) + ".." + Describe(*b);
        n.InsertNodes(a, b, directions[pick(3)], seq);
        ++ranges;
      } else if (op == 4) {
        const TLDNode o = newOutput();
        expected = Plus(had, Leaves(Net({}, {o})));
        what = "output";
        n.AppendOutput(o);
      } else if (op <= 7) {
        // Delete or cut one cell, a range of inputs, or outputs: what goes is
        // what a copy of the same selection holds.
        nodeItrType a = anyCell(), b = pick(2) ? a : anyCell();
        if (!outputs.empty() && pick(4) == 0) {
          a = outputs[size_t(pick(int(outputs.size())))];
          b = pick(2) ? a : outputs[size_t(pick(int(outputs.size())))];
        }
        bool out = false;
        const TLeaves gone = ClipLeaves(NWClipboardText(n, a, b), out);
        expected = Plus(had, gone, -1);
        what = (op == 7 ? "cut " : "delete ") + Describe(*a) + ".." + Describe(*b);
        if (op == 7)
          ASSERT_TRUE(n.CutSelection(a, b)) << what;
        else
          n.DeleteSelection(a, b);
        ++deletes;
      } else {
        // Copy (an end may rest on a line filler, as a file from elsewhere
        // can have it), then paste at one cell or at a selection.
        nodeItrType a = anyCell(), b = pick(2) ? a : anyCell();
        if (!fillers.empty() && pick(4) == 0) b = fillers[size_t(pick(int(fillers.size())))];
        if (!outputs.empty() && pick(4) == 0) a = b = outputs[size_t(pick(int(outputs.size())))];
        if (!n.CopySelection(a, b)) continue;
        close();
        std::vector<nodeItrType> again;
        n.CollectNodeIters(again);
        std::vector<nodeItrType> targets{n.input.begin()};
        for (nodeItrType c : again)
          if (!c->IsMacroBlock() && !c->IsLineFiller()) targets.push_back(c);
        for (auto it = n.output.begin(); it != n.output.end(); ++it) targets.push_back(it);
        std::string text;
        ASSERT_TRUE(ReadWholeFile(NWClipboardPath(), text));
        bool outCells = false;
        const TLeaves add = ClipLeaves(text, outCells);
        const nodeItrType t = targets[size_t(pick(int(targets.size())))];
        const nodeItrType u = pick(3) == 0 ? targets[size_t(pick(int(targets.size())))] : t;
        auto isOut = [&](nodeItrType p) { return p->IsOutputKind(); };
        const bool start = SamePos(t, n.input.begin());
        const int dir = directions[pick(3)];
        bool inserts;
        if (SamePos(t, u) || start || SamePos(u, n.input.begin())) {
          inserts = start || (outCells == isOut(t));
          what = "paste at " + Describe(*t);
          n.PasteAt(t, dir);
        } else {
          inserts = outCells ? isOut(t) && isOut(u) : !isOut(t) && !isOut(u);
          what = "paste at " + Describe(*t) + ".." + Describe(*u);
          n.PasteAtSelection(t, u, dir);
        }
        if (!window.messages.empty()) {
          // A paste the cursor's cell cannot take says why and pastes nothing.
          ASSERT_EQ(window.messages.size(), 1u) << what;
          ASSERT_TRUE(IsRefusal(window.messages.front())) << what << ": " << window.messages.front();
          inserts = false;
          ++refused;
        }
        if (inserts) expected = Plus(had, add);
        ++pastes;
      }
      close();
      ASSERT_TRUE(window.messages.empty() || IsRefusal(window.messages.front()))
          << "seed " << seed << " step " << step << " " << what << ": " << window.messages.front();
      // The editor undoes an edit that goes beyond the element limit.
      if (n.ExceedsElementLimit()) {
        n = before;
        close();
        expected = had;
        ++refused;
      }
      ++steps;
      const std::string trace = "seed " + std::to_string(seed) + " step " + std::to_string(step) + " " + what +
                                "\nbefore " + DescribeSeries(before.input) + "\nafter  " + DescribeInputs(n);
      ASSERT_EQ(Leaves(n), expected) << trace;
      ASSERT_EQ(TreeFault(n), "") << trace;

      std::string saved;
      ladder.ToILText(saved, true);
      TLadder reloaded;
      TILTextProblem problem;
      ASSERT_TRUE(reloaded.FromILText(SplitTextLines(saved), true, &problem))
          << trace << "\n"
          << problem.message << " at " << problem.line << "\n"
          << saved;
      ASSERT_EQ(reloaded.NetworkCount(), 1) << trace;
      ASSERT_EQ(Dump(reloaded.networkList.front()), Dump(n)) << trace << "\n" << saved;
      std::string again;
      reloaded.ToILText(again, true);
      ASSERT_EQ(again, saved) << trace;
    }
    window.ladder = nullptr;
  }
  // Every kind of step was taken often.
  EXPECT_GT(steps, 12000);
  EXPECT_GT(deletes, 2500);
  EXPECT_GT(pastes, 2500);
  EXPECT_GT(ranges, 800);
  RecordProperty("steps", steps);
  RecordProperty("refused", refused);
}

}  // namespace
