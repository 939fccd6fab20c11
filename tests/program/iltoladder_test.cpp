// IL to ladder: both forms of FromILText, the reduction of contact logic,
// the outputs, the IL-line map and the cutting of IL text into programs.
#include <gtest/gtest.h>

#include "iltoladder.h"
#include "ladderhelpers.h"
#include "ladderwindow.h"
#include "ladderwindowhelpers.h"

namespace {

class ILToLadder : public ::testing::Test {
protected:
  TTestView view;
  TLadder ladder;
  TILTextProblem problem;

  bool Build(const std::vector<std::string>& lines, bool fromFile) {
    return ladder.FromILText(lines, fromFile, &problem);
  }
  TLDNetwork& Net(int i) { return *ladder.NetworkAt(i); }
  std::string Inputs(int i) { return DescribeInputs(Net(i)); }
  std::string Outputs(int i) {
    std::string out;
    for (const TLDNode& o : Net(i).output) out += (out.empty() ? "" : " ") + Describe(o);
    return out;
  }
  std::string File() {
    std::string text;
    ladder.ToILText(text, true);
    return text;
  }
  std::string Compile() {
    std::string text;
    ladder.ToILText(text, false);
    return text;
  }
};

TEST_F(ILToLadder, ReductionExample) {
  // LD X0, LD X1, AND X2, ORB, AND X3: X0 over the series X1 X2, then X3.
  ASSERT_TRUE(Build({"LD X0", "LD X1", "AND X2", "ORB", "AND X3", "OUT Y0"}, false));
  ASSERT_EQ(ladder.NetworkCount(), 1);
  EXPECT_EQ(Inputs(0), "X3 [- X0|X2 X1]");
  EXPECT_EQ(Compile(), "LD X0\r\nLD X1\r\nAND X2\r\nORB\r\nAND X3\r\nOUT Y0\r\n");
}

// Converting form vectors: the picture of each program (storage order, the
// element at the junction first).
TEST_F(ILToLadder, ConvertingFormVectors) {
  struct Case {
    std::vector<std::string> lines;
    std::vector<std::string> networks;  // "inputs / outputs"
  } cases[] = {
      {{"LD X0", "OUT Y0", "LD X1", "OUT Y1"}, {"X0 / Y0", "X1 / Y1"}},
      {{"LD X0", "AND X1", "OUT Y0", "OUT Y1"}, {"X1 X0 / Y0 Y1"}},
      {{"LD X0", "INV", "MPP"}, {"X0 / <INV> <MPP>"}},
      {{"LD X0", "OR X1", "OUT Y0"}, {"[X0|X1] / Y0"}},
      {{"LD X0", "LD X1", "ORB", "OUT Y0"}, {"[X0|X1] / Y0"}},
      {{"LD X0", "LD X1", "OR X2", "ANB", "OUT Y0"}, {"[X1|X2] X0 / Y0"}},
      // A parallel group joined to a parallel group adds its links (a link
      // never holds a lone nested block).
      {{"LD X0", "AND X1", "LD X2", "AND X3", "LD X4", "AND X5", "ORB", "ORB", "OUT Y0"}, {"[X1 X0|X3 X2|X5 X4] / Y0"}},
      {{"LD X0", "OR X1", "LD X2", "OR X3", "ORB", "AND X4", "OUT Y0"}, {"X4 [X0|X1|X2|X3] / Y0"}},
      {{"LD X0", "OR X1", "LD X2", "AND X3", "ORB", "OUT Y0"}, {"[- X0|- X1|X3 X2] / Y0"}},
      {{"LD X0", "OUT Y0", "MOV K1 D0", "TIM T0"}, {"X0 / Y0 <MOV K1 D0>", " / <TIM T0>"}},
      // Blank lines keep their index but build nothing; comments of plain IL are dropped.
      {{"", "LD X0 // start", "", "OUT Y0"}, {"X0 / Y0"}},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(Build(c.lines, false)) << c.lines[0];
    ASSERT_EQ(ladder.NetworkCount(), int(c.networks.size())) << c.lines[0];
    for (int i = 0; i < ladder.NetworkCount(); ++i)
      EXPECT_EQ(Inputs(i) + " / " + Outputs(i), c.networks[size_t(i)]) << c.lines[0];
  }
}

TEST_F(ILToLadder, CellTypesByPlace) {
  ASSERT_TRUE(Build({"STL S0", "STL S1", "AND X0", "OUT Y0"}, false));
  auto& in = Net(0).input;
  ASSERT_EQ(in.size(), 4u);
  EXPECT_EQ(Nth(in, 3)->type, CellType::StepContact);
  EXPECT_EQ(Nth(in, 2)->type, CellType::StepContact);
  EXPECT_EQ(Nth(in, 1)->type, CellType::Contact);

  ASSERT_TRUE(Build({"LD X0", "LDI X1", "ORB", "ANDP X2", "ANI X3", "ORF X4", "OUT Y0"}, false));
  EXPECT_EQ(Compile(), "LD X0\r\nORI X1\r\nANDP X2\r\nANI X3\r\nORF X4\r\nOUT Y0\r\n");

  // A comparison in an AND place gives a box whose first cell reads AND>.
  ASSERT_TRUE(Build({"LD X0", "AND> D0 K10", "OUT Y0"}, false));
  nodeItrType box = Elem(Net(0), 1);
  ASSERT_TRUE(box->IsInputApi());
  EXPECT_EQ(Nth(*box->Link(0), 1)->operand, "AND>");
  EXPECT_EQ(Nth(*box->Link(0), 1)->type, CellType::CompareFirst);
}

TEST_F(ILToLadder, MapOfTheConvertingForm) {
  ASSERT_TRUE(Build({"LD X0", "LD X1", "ORB", "OUT Y0", "", "LD X2", "OUT Y1"}, false));
  ASSERT_EQ(ladder.ilLineMap.size(), 9u);  // lines + name line + end line
  EXPECT_EQ(Elem(Net(0), 1)->Link(0)->back().workText, "0");
  // Line i of the program is map position i + 1; ORB and the blank line built no cell.
  EXPECT_EQ(ladder.ilLineMap[3].networkIndex, -1);
  EXPECT_EQ(ladder.ilLineMap[5].networkIndex, -1);
  EXPECT_EQ(ladder.ilLineMap[7].networkIndex, 1);
  networkListItrType net;
  nodeItrType pos;
  ASSERT_TRUE(ladder.ResolveILLine(2, net, pos));
  EXPECT_EQ(pos->operand, "X1");
  ASSERT_TRUE(ladder.ResolveILLine(4, net, pos));
  EXPECT_EQ(pos->operand, "Y0");
  ASSERT_TRUE(ladder.ResolveILLine(8, net, pos));
  EXPECT_TRUE(pos->IsStartNode());
  EXPECT_EQ(ladder.ilLineMap.back().networkIndex, 1);
}

TEST_F(ILToLadder, FileFormComments) {
  ASSERT_TRUE(Build({"NETCMD ", "Only a comment", "NETEND",             //
                     "NETCMD NETDEACT", "", "NETEND",                   //
                     "LD X0", "OUT Y0", "NETCMD ", "A", "B", "NETEND",  //
                     "NETCMD ", "", "second line; mixed Case", "NETEND", ""},
                    true));
  ASSERT_EQ(ladder.NetworkCount(), 4);
  EXPECT_EQ(Net(0).comment, "Only a comment");
  EXPECT_FALSE(Net(0).HasInputElements());
  EXPECT_TRUE(Net(0).active);
  EXPECT_EQ(Net(1).comment, "");
  EXPECT_EQ(Net(1).commentLines, 1);
  EXPECT_FALSE(Net(1).active);
  EXPECT_EQ(Net(2).comment, "A\r\nB");
  EXPECT_EQ(Net(2).commentLines, 2);
  EXPECT_EQ(Net(2).height, 48 + 2 * 16 + CommentMargin);
  // An empty first comment line is kept.
  EXPECT_EQ(Net(3).comment, "\r\nsecond line; mixed Case");
  EXPECT_EQ(Net(3).commentLines, 2);
  EXPECT_TRUE(ladder.ilLineMap.empty());
}

TEST_F(ILToLadder, CommentsNeverChangeTheLadder) {
  // Marker words and instruction names inside comments are text.
  ASSERT_TRUE(Build({"LD X0", "LDIAPI LD> D0 K10 //MOTOR OR ANB", "ORB", "MOV K1 D0 //NETEND ORB ", "NETCMD ",
                     "see NETEND", "ORB", "NETEND"},
                    true));
  ASSERT_EQ(ladder.NetworkCount(), 1);
  EXPECT_EQ(Inputs(0), "[- - X0|<LD> D0 K10>]");  // links padded to the box's width
  nodeItrType box = Nth(*Elem(Net(0), 1)->Link(1), 1);
  EXPECT_EQ(box->comment, "MOTOR OR ANB");
  EXPECT_EQ(Net(0).output.front().comment, "NETEND ORB");
  EXPECT_EQ(Net(0).comment, "see NETEND\r\nORB");
}

TEST_F(ILToLadder, ComparisonFamilyFromItsPlace) {
  // Saved from an LD place although the box's word is AND>, and from an OR
  // place although it is LD<.
  ASSERT_TRUE(Build({"LDIAPI AND> D0 K1 ", "ANDIAPI OR= D1 K2 ", "ORIAPI LD< D2 K3 //c", "OUT Y0",  //
                     "NETCMD ", "x", "NETEND"},
                    true));
  EXPECT_EQ(Inputs(0), "[<OR= D1 K2> <AND> D0 K1>|- - - <LD< D2 K3>]");
  EXPECT_EQ(Compile(), "LD> D0 K1 \r\nAND= D1 K2 \r\nOR< D2 K3 \r\nOUT Y0\r\n");
}

TEST_F(ILToLadder, InverterReloadsAsInverter) {
  // Bare INV with an operand among the contacts (the specified file form),
  // the forms that name the place, and an output box INV.
  ASSERT_TRUE(Build({"LD X0", "INV ???", "ORINV ???", "LDINV ???", "ANDINV X5", "ORB", "INV", "OUT Y0",  //
                     "NETCMD ", "", "NETEND"},
                    true));
  std::vector<TLDNode*> nodes;
  Net(0).CollectNodesPostOrder(nodes);
  int inverters = 0;
  for (TLDNode* n : nodes) inverters += n->type == CellType::Inverter;
  EXPECT_EQ(inverters, 4);
  ASSERT_EQ(Net(0).output.size(), 2u);
  EXPECT_TRUE(Net(0).output.front().IsOutputApi());
  EXPECT_EQ(File(),
            "LD X0\r\nINV ???\r\nORINV ???\r\nLDINV ???\r\nINV X5\r\nORB\r\nINV \r\nOUT Y0\r\n"
            "NETCMD \r\n\r\nNETEND\r\n");
}

TEST_F(ILToLadder, BoxOfSeveralRows) {
  ASSERT_TRUE(Build({"DRV X100 FX10 \\ Y200 FY10 \\ Z5 //move it ", "NETCMD ", "", "NETEND"}, true));
  const TLDNode& box = Net(0).output.front();
  ASSERT_EQ(box.LinkCount(), 3);
  EXPECT_EQ(Nth(*const_cast<TLDNode&>(box).Link(1), 1)->operand, "Y200");
  EXPECT_EQ(Nth(*const_cast<TLDNode&>(box).Link(2), 1)->type, CellType::BoxBottomFirst);
  EXPECT_EQ(box.comment, "move it");
  EXPECT_EQ(Compile(), "DRV X100 FX10 Y200 FY10 Z5 \r\n");
}

TEST_F(ILToLadder, ReductionThatCannotEndIsRefused) {
  struct Case {
    std::vector<std::string> lines;
    int line;
  } cases[] = {
      // The line as the program text counts it (the name line is line 0).
      {{"LD X0", "MPS", "AND X1", "OUT Y0"}, 2}, {{"LD X0", "LD X1", "OUT Y0"}, 2},  {{"OR X0", "AND X1", "OUT Y0"}, 1},
      {{"LD X0", "OUT Y0", "ORB", "OUT Y1"}, 3}, {{"LD X0", "STL S0", "OUT Y0"}, 2},
  };
  for (const Case& c : cases) {
    problem = {};
    EXPECT_FALSE(Build(c.lines, false)) << c.lines[1];
    EXPECT_EQ(problem.line, c.line) << c.lines[1];
    EXPECT_FALSE(problem.message.empty());
    EXPECT_EQ(ladder.NetworkCount(), 0);
  }
  EXPECT_FALSE(Build({"LD X0", "LD X1", "OUT Y0", "NETCMD ", "", "NETEND"}, true));
}

// A join that has nothing to join is refused at its line, like a network
// that begins with one; the program is never changed to make it fit.
TEST_F(ILToLadder, JoinsWithNothingToJoinAreRefused) {
  struct Case {
    std::vector<std::string> lines;
    int line;
  } cases[] = {
      {{"LD X0", "ANB", "OUT Y0"}, 2},
      {{"LD X0", "LD X1", "ORB", "ORB", "OUT Y0"}, 4},
      {{"LD X0", "OR X1", "ORB", "OUT Y0"}, 3},
      {{"LD X0", "OUT Y0", "ANB", "AND X1", "OUT Y1"}, 3},
  };
  for (const Case& c : cases) {
    problem = {};
    EXPECT_FALSE(Build(c.lines, false)) << c.lines[c.line - 1];
    EXPECT_EQ(problem.line, c.line) << c.lines[c.line - 1];
    EXPECT_EQ(problem.message, "The network does not start with a load instruction");
    EXPECT_EQ(ladder.NetworkCount(), 0);
  }
  EXPECT_FALSE(Build({"LD X0", "ANB", "OUT Y0", "NETCMD ", "", "NETEND"}, true));
  EXPECT_EQ(problem.line, 2);
}

// What would not come back from the file form as it was stays IL: a marker
// line in plain IL, and file-form lines that no NETEND closes.
TEST_F(ILToLadder, TextThatWouldNotReloadAsItWasIsRefused) {
  struct Case {
    std::vector<std::string> lines;
    bool fromFile;
    int line;
  } cases[] = {
      {{"LD X0", "NETEND", "OUT Y0"}, false, 2},
      {{"LD X0", "OUT Y0", "NETCMD NETDEACT"}, false, 3},
      {{"LD X0", "OUT Y0", "NETCMD ", "", "NETEND", "LD X1", "OUT Y1"}, true, 6},
      {{"LD X0", "OUT Y0", "NETCMD ", "", "NETEND", "", "NETCMD ", "last"}, true, 7},
  };
  for (const Case& c : cases) {
    problem = {};
    EXPECT_FALSE(Build(c.lines, c.fromFile)) << c.lines[size_t(c.line - 1)];
    EXPECT_EQ(problem.line, c.line) << c.lines[size_t(c.line - 1)];
    EXPECT_FALSE(problem.message.empty());
    EXPECT_EQ(ladder.NetworkCount(), 0);
  }
}

// A network beyond the editor's element limit stays IL, named by its first
// line; one at the limit converts.
TEST_F(ILToLadder, NetworksBeyondTheElementLimitAreRefused) {
  auto parallel = [](int contacts) {
    std::vector<std::string> lines{"LD X0", "OUT Y0", "LD M0"};
    for (int i = 1; i < contacts; ++i) lines.push_back("OR M" + std::to_string(i));
    lines.push_back("OUT Y1");
    return lines;
  };
  // 255 contacts, their block and the start node.
  ASSERT_TRUE(Build(parallel(255), false));
  EXPECT_EQ(Net(1).ElementCount(), MaxInputElements);
  for (int contacts : {256, 3000}) {
    problem = {};
    EXPECT_FALSE(Build(parallel(contacts), false)) << contacts;
    EXPECT_EQ(problem.line, 3);
    EXPECT_EQ(problem.message, "This network has more elements than a ladder network can hold");
  }
}

TEST(ILToLadderView, RebuildForgetsTheFormerNetworks) {
  TTestWindow window;
  TLadder ladder;
  window.ladder = &ladder;
  window.SetCursorNetwork(std::next(ladder.networkList.begin(), 3));
  window.searchNetwork = window.CursorNetwork();
  ladder.unReDo.RecordNetwork(window.CursorNetwork());
  ASSERT_TRUE(ladder.FromILText({"LD X0", "OUT Y0", "NETCMD ", "", "NETEND"}, true));
  EXPECT_TRUE(window.CursorNetwork() == ladder.networkList.begin());
  EXPECT_TRUE(window.CursorElement() == ladder.networkList.front().input.begin());
  EXPECT_TRUE(window.searchNetwork == ladder.networkList.end());
  EXPECT_FALSE(ladder.unReDo.CanUndo());
  EXPECT_FALSE(ladder.FromILText({"MPS"}, false));
  EXPECT_TRUE(window.CursorNetwork() == ladder.networkList.end());
  EXPECT_TRUE(window.selectedNetworks.empty());
}

// ---------------------------------------------------------------- program lines

TEST(ILProgramLines, PrepareTouchesInstructionsOnly) {
  EXPECT_EQ(PrepareILLine("  ld x0; "), "LD X0");
  EXPECT_EQ(PrepareILLine("mov k1 d0 //Keep; this Case "), "MOV K1 D0 //Keep; this Case ");
  EXPECT_EQ(PrepareILLine("//only"), "//only");
}

TEST(ILProgramLines, NamesAndEnds) {
  for (const char* name : {"O100", "P0", "P255", "OX0", "OX99", "OY0", "OY99"}) EXPECT_TRUE(IsLadderProgramName(name));
  for (const char* name : {"O101", "P256", "OX100", "OY100", "P", "OX", "P01", "LD X0"})
    EXPECT_FALSE(IsLadderProgramName(name)) << name;
  for (const char* end : {"M2", "M102", "M0102", "SRET"}) EXPECT_TRUE(IsLadderProgramEnd(end));
  for (const char* end : {"M20", "M", "M1O2", "RET"}) EXPECT_FALSE(IsLadderProgramEnd(end)) << end;
}

TEST(ILProgramLines, ConvertingSplit) {
  std::vector<TLadderProgramText> programs;
  SplitLadderPrograms({"O100", "ld x0;", "out y0;", "M102", "LD X9", "M2", "OY3", "LD X1", "OUT Y1", "SRET", "dropped"},
                      false, programs);
  ASSERT_EQ(programs.size(), 3u);
  EXPECT_EQ(programs[0].title, "O100");
  EXPECT_EQ(programs[0].endLine, "M102");
  EXPECT_EQ(programs[0].lines, (std::vector<std::string>{"LD X0", "OUT Y0"}));
  EXPECT_EQ(programs[1].title, "O100");  // no name line
  EXPECT_EQ(programs[2].title, "OY3");
  EXPECT_EQ(programs[2].endLine, "SRET");
}

TEST(ILProgramLines, FileFormSplitKeepsComments) {
  TTestView view;
  const std::string block =
      "P7\r\nNETCMD\r\nNETEND\r\n"
      "ld x0\r\nOUT Y0\r\nNETCMD \r\nM102\r\nStart; motor o100\r\nNETEND\r\n"
      "M102\r\nNETCMD\r\nNETEND\r\n";
  std::vector<TLadderProgramText> programs;
  SplitLadderPrograms(SplitTextLines(block), true, programs);
  ASSERT_EQ(programs.size(), 1u);
  EXPECT_EQ(programs[0].title, "P7");
  EXPECT_EQ(programs[0].endLine, "M102");
  TLadder ladder;
  ASSERT_TRUE(ladder.FromILText(programs[0].lines, true));
  ASSERT_EQ(ladder.NetworkCount(), 1);
  EXPECT_EQ(ladder.networkList.front().comment, "M102\r\nStart; motor o100");
  EXPECT_EQ(LadderProgramAsIL(programs[0], true),
            "P7\r\nLD X0\r\nOUT Y0\r\n/* M102\r\nStart; motor o100 */\r\nM102\r\n");
}

}  // namespace
