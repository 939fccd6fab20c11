// Ladder to IL text: compile form with the IL-line map, and file form.
#include <gtest/gtest.h>

#include "ladder.h"
#include "ladderhelpers.h"

namespace {

// From the left rail: X0, a block (top link X1 then X2, second link X3), a
// normally closed X4; outputs OUT Y0 and MOV K10 D0; comment "Start".
TLDNetwork Example(std::vector<TLDNode> secondLink = {Cell("X3")}) {
  TLDNetwork n = Net({Cell("X4", CellType::ContactNC), Block({{Cell("X2"), Cell("X1")}, secondLink}), Cell("X0")},
                     {Coil("Y0"), OutputBox("MOV K10 D0", "init")});
  n.comment = "Start";
  return n;
}

class LadderToIL : public ::testing::Test {
protected:
  TTestView view;
  TLadder ladder;

  void SetNetworks(std::vector<TLDNetwork> networks) {
    ladder.networkList.clear();
    for (auto& n : networks) ladder.networkList.push_back(std::move(n));
  }
  std::string Compile() {
    std::string text;
    ladder.ToILText(text, false);
    return text;
  }
  std::string File() {
    std::string text;
    ladder.ToILText(text, true);
    return text;
  }
};

TEST_F(LadderToIL, WorkedExample) {
  SetNetworks({Example()});
  const std::string lines = "LD X0\r\nLD X1\r\nAND X2\r\nOR X3\r\nANB\r\nANI X4\r\nOUT Y0\r\nMOV K10 D0 \r\n";
  EXPECT_EQ(Compile(), lines);
  ASSERT_EQ(ladder.ilLineMap.size(), 10u);  // n + 2
  EXPECT_EQ(File(),
            "LD X0\r\nLD X1\r\nAND X2\r\nOR X3\r\nANB\r\nANI X4\r\nOUT Y0\r\nMOV K10 D0 //init \r\n"
            "NETCMD \r\nStart\r\nNETEND\r\n");
  EXPECT_TRUE(ladder.ilLineMap.empty());
}

TEST_F(LadderToIL, OrBlockAndBlockAtTheRail) {
  SetNetworks({Example({Cell("X5"), Cell("X3")})});
  EXPECT_EQ(Compile(),
            "LD X0\r\nLD X1\r\nAND X2\r\nLD X3\r\nAND X5\r\nORB\r\nANB\r\nANI X4\r\nOUT Y0\r\nMOV K10 D0 \r\n");
  // The ORB line leads back to the link's header.
  networkListItrType net;
  nodeItrType pos;
  ASSERT_TRUE(ladder.ResolveILLine(6, net, pos));
  EXPECT_TRUE(pos->IsLinkHeader());

  SetNetworks({Net({Cell("X9"), Block({{Cell("A")}, {Cell("B")}})}, {Coil("Y1")})});
  EXPECT_EQ(Compile(), "LD A\r\nOR B\r\nAND X9\r\nOUT Y1\r\n");
}

TEST_F(LadderToIL, ContactFormsByPosition) {
  SetNetworks(
      {Net({Cell("C", CellType::ContactRising),
            Block({{Cell("N", CellType::ContactNC)},
                   {Cell("R", CellType::ContactRising)},
                   {Cell("F", CellType::ContactFalling)},
                   {Cell("I", CellType::ContactNC)}}),
            Cell("S", CellType::StepContact), Cell("F0", CellType::ContactFalling), Cell("I0", CellType::ContactNC)},
           {Coil("Y0")})});
  EXPECT_EQ(Compile(), "LDI I0\r\nANDF F0\r\nSTL S\r\nLDI N\r\nORP R\r\nORF F\r\nORI I\r\nANB\r\nANDP C\r\nOUT Y0\r\n");
  // The step contact is reported at its line: no compiler takes it.
  ASSERT_EQ(ladder.ilProblems.size(), 1u);
  EXPECT_EQ(ladder.ilProblems[0].line, 3);
  EXPECT_EQ(File().substr(0, 21), "LDI I0\r\nANDF F0\r\nSTL ");
  EXPECT_TRUE(ladder.ilProblems.empty());
}

TEST_F(LadderToIL, InverterAndFillers) {
  SetNetworks(
      {Net({Cell("???", CellType::Inverter), Block({{Cell("A"), Cell("B")}, {Filler(), Cell("C")}})}, {Coil("Y0")})});
  EXPECT_EQ(Compile(), "LD B\r\nAND A\r\nOR C\r\nINV\r\nOUT Y0\r\n");
  EXPECT_EQ(File(), "LD B\r\nAND A\r\nOR C\r\nINV ???\r\nOUT Y0\r\nNETCMD \r\n..\r\nNETEND\r\n");
}

TEST_F(LadderToIL, ComparisonBoxes) {
  TLDNode andBox = InputBox("LD> D0 K10");
  TLDNode orBox = InputBox("DLD< D0 D2");
  orBox.comment = "limit";
  TLDNode file = InputBox("AND>= D0 K10");
  file.comment = "limit";
  SetNetworks({Net({Block({{andBox, Cell("X0")}, {orBox}})}, {Coil("Y0")}), Net({file, Cell("X1")}, {Coil("Y1")})});
  const std::string compiled = Compile();
  EXPECT_EQ(compiled, "LD X0\r\nAND> D0 K10 \r\nDOR< D0 D2 \r\nOUT Y0\r\nLD X1\r\nAND>= D0 K10 \r\nOUT Y1\r\n");
  const std::string saved = File();
  EXPECT_NE(saved.find("ANDIAPI LD> D0 K10 \r\n"), std::string::npos);
  EXPECT_NE(saved.find("ORIAPI DLD< D0 D2 //limit\r\n"), std::string::npos);
  EXPECT_NE(saved.find("ANDIAPI AND>= D0 K10 //limit\r\n"), std::string::npos);
}

TEST_F(LadderToIL, EmptyInactiveAndCommentedNetworks) {
  TLDNetwork empty;
  empty.comment = "";
  TLDNetwork inactive = Net({Cell("X0")}, {Coil("Y0")});
  inactive.active = false;
  inactive.comment = "";
  TLDNetwork commented = Net({Cell("X1")}, {Coil("Y1")});
  commented.comment = "line one\r\nline two";
  SetNetworks({std::move(empty), std::move(inactive), std::move(commented)});
  EXPECT_EQ(Compile(), "LD X1\r\nOUT Y1\r\n");
  ASSERT_EQ(ladder.ilLineMap.size(), 4u);
  EXPECT_EQ(ladder.ilLineMap[1].networkIndex, 2);  // inactive networks still count
  EXPECT_EQ(ladder.ilLineMap.front().networkIndex, 0);
  EXPECT_EQ(ladder.ilLineMap.back().networkIndex, 2);
  EXPECT_EQ(File(),
            "NETCMD \r\n\r\nNETEND\r\n"
            "LD X0\r\nOUT Y0\r\nNETCMD NETDEACT\r\n\r\nNETEND\r\n"
            "LD X1\r\nOUT Y1\r\nNETCMD \r\nline one\r\nline two\r\nNETEND\r\n");
  int i = 1;
  for (const TLDNetwork& n : ladder.networkList) EXPECT_EQ(n.number, i++);
}

TEST_F(LadderToIL, OddLinksGiveSoundIL) {
  // A later link holding a single nested block: its content, then ORB.
  SetNetworks({Net({Block({{Cell("A")}, {Block({{Cell("B")}, {Cell("C")}})}})}, {Coil("Y0")})});
  EXPECT_EQ(Compile(), "LD A\r\nLD B\r\nOR C\r\nORB\r\nOUT Y0\r\n");
  // A link of fillers only adds nothing (and the network is incomplete).
  SetNetworks({Net({Block({{Cell("A")}, {Filler()}, {Cell("C")}})}, {Coil("Y0")})});
  EXPECT_EQ(Compile(), "LD A\r\nOR C\r\nOUT Y0\r\n");
  EXPECT_FALSE(ladder.networkList.front().complete);
  // An empty top link: the first link holding a cell opens the block.
  SetNetworks({Net({Cell("X"), Block({{Filler()}, {Cell("B")}, {Cell("C")}})}, {Coil("Y0")})});
  EXPECT_EQ(Compile(), "LD B\r\nOR C\r\nAND X\r\nOUT Y0\r\n");
  // No networks: empty text, two records that point at nothing.
  SetNetworks({});
  EXPECT_EQ(Compile(), "");
  ASSERT_EQ(ladder.ilLineMap.size(), 2u);
  EXPECT_FALSE(ladder.ilLineMap[0].hasNode);
  networkListItrType net;
  nodeItrType pos;
  EXPECT_FALSE(ladder.ResolveILLine(0, net, pos));
}

TEST_F(LadderToIL, MapLeadsBackToElements) {
  TLDNetwork first = Net({Cell("X0")}, {Coil("Y0")});
  SetNetworks({std::move(first), Example()});
  const std::string text = Compile();
  ASSERT_EQ(ladder.ilLineMap.size(), 10u + 2u);
  const struct {
    int line;
    int network;
    std::string operand;
  } cases[] = {{1, 0, "X0"}, {2, 0, "Y0"}, {3, 1, "X0"}, {6, 1, "X3"}, {8, 1, "X4"}, {10, 1, "MOV K10 D0"}};
  for (const auto& c : cases) {
    networkListItrType net;
    nodeItrType pos;
    ASSERT_TRUE(ladder.ResolveILLine(c.line, net, pos)) << c.line;
    EXPECT_EQ(ladder.ilLineMap[size_t(c.line)].networkIndex, c.network);
    EXPECT_TRUE(SamePos(pos, ladder.ilLineMap[size_t(c.line)].position));
    std::string t = pos->operand;
    if (pos->IsOutputApi()) pos->GetApiText(t);
    EXPECT_EQ(t, c.operand) << c.line;
  }
  networkListItrType net;
  nodeItrType pos;
  ASSERT_TRUE(ladder.ResolveILLine(0, net, pos));
  EXPECT_TRUE(pos->IsStartNode());
  ASSERT_TRUE(ladder.ResolveILLine(11, net, pos));
  EXPECT_TRUE(net == std::prev(ladder.networkList.end()));
  // After an edit the record is followed safely or refused, never dangling.
  ladder.networkList.back().output.clear();
  EXPECT_FALSE(ladder.ResolveILLine(10, net, pos));
  ladder.networkList.pop_back();
  EXPECT_FALSE(ladder.ResolveILLine(5, net, pos));
  EXPECT_FALSE(ladder.ResolveILLine(99, net, pos));
}

// The map's network index follows the list as it is now: networks deleted,
// moved, removed and put back by undo.
TEST_F(LadderToIL, MapFollowsTheListAsItIsNow) {
  SetNetworks({Net({Cell("A")}, {Coil("Y0")}), Net({Cell("B")}, {Coil("Y1")}), Net({Cell("C")}, {Coil("Y2")})});
  Compile();
  networkListItrType net;
  nodeItrType pos;
  auto operandAt = [&](int line) { return ladder.ResolveILLine(line, net, pos) ? pos->operand : std::string("-"); };
  EXPECT_EQ(operandAt(3), "B");
  EXPECT_EQ(operandAt(5), "C");
  ladder.DeleteNetwork(ladder.networkList.begin());
  EXPECT_EQ(operandAt(3), "C");  // the network now second
  EXPECT_EQ(operandAt(5), "-");
  ladder.networkList.splice(ladder.networkList.begin(), ladder.networkList, std::prev(ladder.networkList.end()));
  ladder.NetworkListChanged();
  EXPECT_EQ(operandAt(3), "B");
  ladder.unReDo.RecordDelete({ladder.networkList.begin()});
  EXPECT_EQ(operandAt(1), "B");
  EXPECT_EQ(operandAt(3), "-");
  ASSERT_TRUE(ladder.unReDo.Undo());  // back at the place of its number then
  EXPECT_EQ(operandAt(1), "B");
  EXPECT_EQ(operandAt(3), "C");
}

}  // namespace
