// A saved ladder reloads as the same ladder: ladders built through the
// editing operations are written in the file form, wrapped as a program of
// the project's ladder block, cut out again, rebuilt and written again.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>

#include "iltoladder.h"
#include "ladderhelpers.h"
#include "ldclipboardfile.h"

namespace {

class RoundTrip : public ::testing::Test {
protected:
  TTestView view;
  TLadder ladder;

  // One edit as the editor makes it: the operation, then padding and normalising.
  void Edit(TLDNetwork& n, const std::function<void()>& op) {
    op();
    n.PadBlocks();
    n.Normalize();
  }
  nodeItrType Find(TLDNetwork& n, const std::string& operand) {
    nodeItrType pos;
    EXPECT_TRUE(n.FindNodeByOperand(operand, pos)) << operand;
    return pos;
  }

  void BuildCorpus() {
    ladder.networkList.clear();
    // 1: X0 over X1, then X2 over a normally closed X3; a coil and a box
    // with a comment holding ";" and "//".
    TLDNetwork& a = ladder.networkList.emplace_back();
    Edit(a, [&] { a.InsertNodeLeft(a.input.begin(), Cell("X0"), 1); });
    Edit(a, [&] { a.InsertNodeLeft(Find(a, "X0"), Cell("X1"), 2); });
    Edit(a, [&] { a.InsertNodeLeft(a.input.begin(), Cell("X2"), 1); });
    Edit(a, [&] { a.InsertNodeLeft(Find(a, "X2"), Cell("X3", CellType::ContactNC), 2); });
    Edit(a, [&] { a.AppendOutput(Coil("Y0")); });
    Edit(a, [&] { a.AppendOutput(OutputBox("MOV K10 D0", "Init; value // Mixed")); });
    a.comment = "Start motor; check // here\r\nsecond Line";

    // 2: inactive; a comparison box with a comment, a rising X4 left of it,
    // a falling X5 below it; a box of two rows; an empty comment.
    TLDNetwork& b = ladder.networkList.emplace_back();
    TLDNode cmp = InputBox("LD> D0 K10");
    cmp.comment = "lim it";
    Edit(b, [&] { b.InsertNodeLeft(b.input.begin(), cmp, 1); });
    Edit(b, [&] { b.InsertNodeLeft(Nth(b.input, 1), Cell("X4", CellType::ContactRising), 1); });
    Edit(b, [&] { b.InsertNodeLeft(Nth(b.input, 1), Cell("X5", CellType::ContactFalling), 2); });
    TLDNode rows = OutputBox("DRV X100 FX10", "two rows");
    TLDNode second = OutputBox("Y200 FY10");
    rows.AddOutputApiRow(LinkCells(*second.Link(0)));
    rows.Relink();
    rows.SetOutputApiTypes();
    Edit(b, [&] { b.AppendOutput(Coil("Y1")); });
    Edit(b, [&] { b.AppendOutput(rows); });
    b.active = false;
    b.comment = "";

    // 3: a step contact at the rail, inverters in an AND, an LD and an OR
    // place; a comment whose first line is empty.
    TLDNetwork& c = ladder.networkList.emplace_back();
    Edit(c, [&] { c.InsertNodeLeft(c.input.begin(), Cell("S0", CellType::StepContact), 1); });
    Edit(c, [&] { c.InsertNodeLeft(c.input.begin(), Cell("???", CellType::Inverter), 1); });
    Edit(c, [&] { c.InsertNodeLeft(c.input.begin(), Cell("X7"), 1); });
    Edit(c, [&] { c.InsertNodeLeft(Find(c, "X7"), Cell("", CellType::Inverter), 2); });
    Edit(c, [&] { c.InsertNodeLeft(c.input.begin(), Cell("X8"), 1); });
    Edit(c, [&] { c.InsertNodeRight(Find(c, "X8"), Cell("X9"), 1); });
    Edit(c, [&] { c.InsertNodeLeft(Find(c, "X9"), Cell("INVX", CellType::Inverter), 2); });
    Edit(c, [&] { c.AppendOutput(Coil("Y2")); });
    c.comment = "\r\nfirst line empty";

    // 4: no cells; a comment that holds marker words.
    TLDNetwork& d = ladder.networkList.emplace_back();
    d.comment = "NETEND inside; ORB\r\nNETCMD NETDEACT\r\nM102";

    // 5: a nested block in a lower link, a comparison box with an AND word
    // in an OR place, and an incomplete coil.
    TLDNetwork& e = ladder.networkList.emplace_back();
    Edit(e, [&] { e.InsertNodeLeft(e.input.begin(), Cell("M0"), 1); });
    Edit(e, [&] { e.InsertNodeLeft(Find(e, "M0"), Cell("M1"), 2); });
    Edit(e, [&] { e.InsertNodeLeft(Find(e, "M1"), Cell("M2"), 1); });
    Edit(e, [&] { e.InsertNodeLeft(Find(e, "M2"), Cell("M3", CellType::ContactNC), 2); });
    Edit(e, [&] { e.InsertNodeLeft(Find(e, "M0"), InputBox("AND>= D1 K5"), 2); });
    Edit(e, [&] { e.AppendOutput(Coil("???")); });
    e.comment = "Nested";
    for (TLDNetwork& n : ladder.networkList) n.commentLines = int16_t(SplitTextLines(n.comment).size() ?: 1);
  }
};

TEST_F(RoundTrip, FileFormReloadsTheSameLadder) {
  BuildCorpus();
  std::string saved;
  ladder.ToILText(saved, true);
  const std::string block = "OY7\r\nNETCMD\r\nNETEND\r\n" + saved + "M102\r\nNETCMD\r\nNETEND\r\n";

  std::vector<TLadderProgramText> programs;
  SplitLadderPrograms(SplitTextLines(block), true, programs);
  ASSERT_EQ(programs.size(), 1u);
  EXPECT_EQ(programs[0].title, "OY7");
  TLadder reloaded;
  TILTextProblem problem;
  ASSERT_TRUE(reloaded.FromILText(programs[0].lines, true, &problem)) << problem.message << " at " << problem.line;

  std::string again;
  reloaded.ToILText(again, true);
  EXPECT_EQ(again, saved);
  ASSERT_EQ(reloaded.NetworkCount(), ladder.NetworkCount());
  for (int i = 0; i < ladder.NetworkCount(); ++i)
    EXPECT_EQ(Dump(*reloaded.NetworkAt(i)), Dump(*ladder.NetworkAt(i))) << "network " << i;

  // The compile form of the reloaded ladder is the same program.
  std::string compiled, compiledAgain;
  ladder.ToILText(compiled, false);
  reloaded.ToILText(compiledAgain, false);
  EXPECT_EQ(compiledAgain, compiled);
}

// The words a box may hold are the ones the reader gives back: a box of
// other words, saved, reloads as something else.
TEST_F(RoundTrip, BoxWordsThatReadBackAreTheOnesTheReaderKeeps) {
  struct Case {
    const char* text;
    bool input;
    bool readsBack;
  } cases[] = {
      {"MOV K1 D0", false, true},
      {"INV", false, true},
      {"INC D0", false, true},
      {"MOV K1 D0 /X", false, true},
      {"DRV X100 FX10", false, true},
      {"G00 X0 Y0", false, true},
      {"INV K1 D0", false, false},
      {"LDINV X0", false, false},
      {"ANDINV X0", false, false},
      {"IAPI K1 D0", false, false},
      {"LDIAPI LD= D0 K1", false, false},
      {"OUT Y0", false, false},
      {"LD X0", false, false},
      {"STL S0", false, false},
      {"MOV K1 ORX", false, false},
      {"\\", false, false},
      {"MOV K1 D0 \\ K2 D1", false, false},
      {"MOV K1 D0//C", false, false},
      {"MOV K;1 D0", false, false},
      {"SRET", false, false},
      {"M2", false, false},
      {"M0102", false, false},
      {"NETCMD", false, false},
      {"MOV K1\rD0", false, false},
      {"LD> D0 K1", true, true},
      {"AND<= D0 K1 /X", true, true},
      {"LD> D0 \\", true, true},
      {"LD> D0 K1//C", true, false},
      {"LD> D0 K1/ /C", true, false},  // its last cell holds "K1//C"
      {"LD> D;0 K1", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<std::string> words;
    SplitWords(c.text, words);
    EXPECT_EQ(BoxWordsReadBack(words, c.input), c.readsBack);

    // The box in a network of its own, the first output after a contact or
    // a comparison contact at the rail, saved in a program of the ladder
    // block and read back.
    TLDNode box = c.input ? InputBox("LD> D9 K9") : OutputBox("MOV K9 D9");
    c.input ? box.SetInputApiText(c.text) : box.SetOutputApiText(c.text);
    ladder.networkList.clear();
    ladder.networkList.push_back(c.input ? Net({box}, {Coil("Y0")}) : Net({Cell("X0")}, {box}));
    std::string saved;
    ladder.ToILText(saved, true);
    std::vector<TLadderProgramText> programs;
    SplitLadderPrograms(SplitTextLines("O100\r\nNETCMD\r\nNETEND\r\n" + saved + "M102\r\nNETCMD\r\nNETEND\r\n"), true,
                        programs);
    TLadder reloaded;
    std::string again;
    if (programs.size() == 1 && reloaded.FromILText(programs[0].lines, true)) reloaded.ToILText(again, true);
    const bool same = again == saved && reloaded.NetworkCount() == 1 &&
                      Dump(*reloaded.NetworkAt(0)) == Dump(ladder.networkList.front());
    EXPECT_EQ(same, c.readsBack) << saved;
  }
}

// A box laid out with the wide cells of one font (spare cells after a wide
// word, written as blanks of their own) reads back with the same cells
// under any other, so its program is written back byte for byte.
TEST_F(RoundTrip, BoxCellsReadBackAsTheyWereWrittenWhateverTheFont) {
  for (const char* text : {"G00X0Y0", "G01X100Y0F500", "DRV X100 FX10", "MOV K1 D0"}) {
    SCOPED_TRACE(text);
    view.charWidth = 12;  // a window's font: wide words take spare cells
    TLDNode box = OutputBox("MOV K9 D9");
    box.SetOutputApiText(text);
    TLDNode second = OutputBox("Y200 FY10");
    second.SetOutputApiText("G02X300Y200I100J0");
    box.AddOutputApiRow(LinkCells(*second.Link(0)));
    box.Relink();
    box.SetOutputApiTypes();
    ladder.networkList.clear();
    ladder.networkList.push_back(Net({Cell("X0")}, {box}));
    std::string saved;
    ladder.ToILText(saved, true);

    view.charWidth = 7;  // read where no window is open
    std::vector<TLadderProgramText> programs;
    SplitLadderPrograms(SplitTextLines("OX0\r\nNETCMD\r\nNETEND\r\n" + saved + "M2\r\nNETCMD\r\nNETEND\r\n"), true,
                        programs);
    ASSERT_EQ(programs.size(), 1u);
    TLadder reloaded;
    ASSERT_TRUE(reloaded.FromILText(programs[0].lines, true));
    std::string again;
    reloaded.ToILText(again, true);
    EXPECT_EQ(again, saved);
    EXPECT_EQ(Dump(*reloaded.NetworkAt(0)), Dump(ladder.networkList.front()));
  }
}

TEST_F(RoundTrip, CompileFormConvertsBackToTheSameLogic) {
  BuildCorpus();
  // Step contacts and inverters do not compile; the rest converts back.
  ladder.networkList.erase(std::next(ladder.networkList.begin(), 2));
  std::string compiled;
  ladder.ToILText(compiled, false);
  TLadder converted;
  ASSERT_TRUE(converted.FromILText(SplitTextLines(compiled), false));
  std::string again;
  converted.ToILText(again, false);
  EXPECT_EQ(again, compiled);
}

}  // namespace

namespace {

// A link whose only element (fillers aside) is a nested block: its IL is
// that of one block holding all the links, and it would reload so. The
// editor's edits never leave one.
bool HasLoneNestedBlock(TLDNetwork& n) {
  std::vector<TLDNode*> nodes;
  n.CollectNodes(nodes);
  for (TLDNode* b : nodes) {
    if (!b->IsMacroBlock()) continue;
    for (int i = 0; i < b->LinkCount(); ++i) {
      const std::vector<TLDNode> cells = LinkCells(*b->Link(i));
      int plain = 0, blocks = 0;
      for (const TLDNode& c : cells) {
        if (c.IsMacroBlock())
          ++blocks;
        else if (!c.IsLineFiller())
          ++plain;
      }
      if (blocks == 1 && plain == 0) return true;
    }
  }
  return false;
}

// Ladders made by random edits (fixed seeds) reload as they were saved.
TEST_F(RoundTrip, RandomEditsReloadTheSameLadder) {
  const uint8_t kinds[] = {CellType::Contact, CellType::ContactNC, CellType::ContactRising, CellType::ContactFalling,
                           CellType::Inverter};
  int tested = 0, compared = 0, convertedCount = 0;
  for (unsigned seed = 1; seed <= 2000; ++seed) {
    std::mt19937 rng(seed);
    auto pick = [&rng](int n) { return int(rng() % unsigned(n)); };
    ladder.networkList.clear();
    TLDNetwork& n = ladder.networkList.emplace_back();
    int serial = 0;
    for (int step = 0; step < 20; ++step) {
      std::vector<nodeItrType> cells;
      n.CollectNodeIters(cells);
      std::vector<nodeItrType> targets{n.input.begin()};
      for (nodeItrType c : cells)
        if (!c->IsMacroBlock() && !c->IsLineFiller()) targets.push_back(c);
      const nodeItrType target = targets[size_t(pick(int(targets.size())))];
      TLDNode cell = pick(6) == 0
                         ? InputBox(std::string(pick(2) ? "LD> D" : "AND<= D") + std::to_string(serial) + " K1")
                         : Cell("X" + std::to_string(serial), kinds[pick(5)]);
      ++serial;
      const int mode = pick(3) == 0 ? 2 : 1;
      Edit(n, [&] {
        if (pick(2))
          n.InsertNodeLeft(target, cell, mode);
        else
          n.InsertNodeRight(target, cell, 1);  // the editor inserts right in series only
      });
      if (pick(8) == 0 && targets.size() > 3)
        Edit(n, [&] { n.DeleteNode(targets[size_t(1 + pick(int(targets.size()) - 1))]); });
    }
    Edit(n, [&] { n.AppendOutput(Coil("Y0")); });
    // A link of line fillers alone (an incomplete network, drawn as such)
    // has no IL; such networks are left out.
    // Through the network clipboard file, every network comes back as it was.
    {
      std::list<TLDNetwork> read;
      TClipboardComments table;
      std::string error;
      ASSERT_TRUE(ParseLDClipboard(LDClipboardText({ladder.networkList.begin()}), read, table, &error))
          << "seed " << seed << ": " << error;
      ASSERT_EQ(Dump(read.front()), Dump(n)) << "seed " << seed;
    }
    // Any selection of two input cells is copied to a cell file that reads back.
    {
      n.SetPosition(0, 0);
      std::vector<nodeItrType> picks;
      std::vector<nodeItrType> all;
      n.CollectNodeIters(all);
      for (nodeItrType c : all)
        if (!c->IsMacroBlock() && !c->IsLineFiller()) picks.push_back(c);
      if (!picks.empty()) {
        const std::string text =
            NWClipboardText(n, picks[size_t(pick(int(picks.size())))], picks[size_t(pick(int(picks.size())))]);
        std::list<TLDNode> cells;
        TClipboardComments table;
        std::string error;
        ASSERT_FALSE(text.empty()) << "seed " << seed;
        ASSERT_TRUE(ParseNWClipboard(text, cells, table, &error)) << "seed " << seed << ": " << error << "\n" << text;
        ASSERT_FALSE(cells.empty());
      }
    }
    if (!n.complete) continue;
    ++tested;
    std::string saved;
    ladder.ToILText(saved, true);
    TLadder reloaded;
    TILTextProblem problem;
    ASSERT_TRUE(reloaded.FromILText(SplitTextLines(saved), true, &problem))
        << "seed " << seed << ": " << problem.message << " at " << problem.line << "\n"
        << saved;
    std::string again;
    reloaded.ToILText(again, true);
    ASSERT_EQ(again, saved) << "seed " << seed << "\n" << Dump(n) << "\n" << DescribeInputs(n);
    // Without inverters (INV of plain IL is an output instruction) the
    // compile form converts back to the same program.
    std::vector<TLDNode*> cells;
    n.CollectNodes(cells);
    if (std::none_of(cells.begin(), cells.end(), [](TLDNode* c) { return c->type == CellType::Inverter; })) {
      std::string compiled, recompiled;
      ladder.ToILText(compiled, false);
      TLadder converted;
      ASSERT_TRUE(converted.FromILText(SplitTextLines(compiled), false)) << "seed " << seed;
      converted.ToILText(recompiled, false);
      ASSERT_EQ(recompiled, compiled) << "seed " << seed;
      ++convertedCount;
    }
    ASSERT_FALSE(HasLoneNestedBlock(n)) << "seed " << seed << "\n" << DescribeInputs(n);
    ++compared;
    ASSERT_EQ(Dump(reloaded.networkList.front()), Dump(n)) << "seed " << seed << "\n" << saved;
  }
  EXPECT_GT(tested, 500);
  EXPECT_GT(compared, 300);
  EXPECT_GT(convertedCount, 50);
}

}  // namespace
