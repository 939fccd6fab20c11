// The project tree: its layout, the protection branch and counts, program
// nodes, and the CAM chart and servo-drive branches.
#include <gtest/gtest.h>

#include "projecttesthost.h"

namespace {

// Gives only the direct children's texts, in tree order, so a test can compare a whole branch,
// marks and order included, in one assertion.
std::vector<std::string> ChildTexts(const TTreeNode* node) {
  std::vector<std::string> texts;
  for (const auto& child : node->Children()) texts.push_back(child->Text);
  return texts;
}

// Indices count nodes depth first, each parent before its children. Under Ladder, Ox sits at 3 and
// its hundred programs at 4 to 103; P sits at 104 and its 256 programs at 105 to 360. The
// protection branch repeats these groups from 366 on, one level higher. The table samples the
// edges of each run, so one node too many or too few shifts the entries after it.
TEST(ProjectTree, LayoutOfAnOpenProject) {
  TProjectInfo p;
  OpenNewProject(p);
  const TProjectTree& tree = p.Tree;
  struct Node {
    int index;
    const char* text;
    int image;
    int level;
  } nodes[] = {
      {0, "Program", 1, 0},
      {1, "Ladder", 2, 1},
      {2, "O100", 5, 2},
      {3, "Ox", 6, 2},
      {4, "0", -1, 3},
      {103, "99", -1, 3},
      {104, "P", 10, 2},
      {105, "0", -1, 3},
      {360, "255", -1, 3},
      {361, "Instruction", 3, 1},
      {362, "XYChart", 8, 1},
      {363, "Device Comments", 13, 0},
      {364, "ZRK-FQZC", 17, 0},
      {365, "CAM Chart", 14, 0},
      {366, "PEP Setting", 16, 0},
      {367, "O100", 5, 1},
      {368, "Ox", 6, 1},
      {469, "P", 10, 1},
      {725, "255", -1, 2},
  };
  // 367 nodes from index 0 through the PEP Setting root, then 1 + 101 + 257 below it for O100, Ox
  // and P with their programs: 726.
  EXPECT_EQ(tree.Count(), 726);
  for (const Node& n : nodes) {
    const TTreeNode* node = tree.NodeAt(n.index);
    ASSERT_NE(node, nullptr) << n.index;
    EXPECT_EQ(node->Text, n.text) << n.index;
    EXPECT_EQ(node->ImageIndex, n.image) << n.index;
    EXPECT_EQ(node->Level(), n.level) << n.index;
    // FlatIndex has to undo NodeAt: both must walk the tree in the same order.
    EXPECT_EQ(tree.FlatIndex(node), n.index);
  }
  // Rebuilding the protection branch keeps one root.
  p.BuildPepTree();
  EXPECT_EQ(tree.Count(), 726);
  EXPECT_EQ(tree.Roots().back()->Text, "PEP Setting");
}

// Protection goes in two steps: SelectTagOfNode turns a tree node into SelectedTag, then
// SetSelectedTagProtected changes that tag and relabels its node and the group above. The setter
// takes no node, so the selection must succeed first.
TEST(ProjectTree, ProtectionMarks) {
  TProjectInfo p;
  OpenNewProject(p);
  TTreeNode* pep = p.Tree.FindRole(TTreeRole::PepRoot);
  // Pairs are the group below the protection root (0 is O100, 1 is Ox, 2 is P) and the program's
  // number within it.
  for (auto [group, index] : std::vector<std::pair<int, int>>{{1, 5}, {1, 7}, {2, 0}}) {
    ASSERT_TRUE(p.SelectTagOfNode(pep->Child(group)->Child(index)));
    p.SetSelectedTagProtected(true);
  }
  EXPECT_EQ(pep->Child(1)->Child(5)->Text, "5_(P)");
  EXPECT_EQ(pep->Child(1)->Child(7)->Text, "7_(P)");
  EXPECT_EQ(pep->Child(2)->Child(0)->Text, "0_(P)");
  // A group's label counts its protected programs: two were marked under Ox and one under P.
  EXPECT_EQ(pep->Child(1)->Text, "Ox_(2P)");
  EXPECT_EQ(pep->Child(2)->Text, "P_(1P)");
  // Tags lie in one flat list: O100 at 0, Ox n at 1 + n, P n at 101 + n. So Ox 5 is tag 6 and P 0
  // is tag 101.
  EXPECT_TRUE(p.ProgramTags[6].Protected);
  EXPECT_TRUE(p.ProgramTags[101].Protected);

  // Node 7 under P is the tag at 108; the groups and the root stand for none.
  ASSERT_TRUE(p.SelectTagOfNode(pep->Child(2)->Child(7)));
  EXPECT_EQ(p.SelectedTag, 108);
  EXPECT_FALSE(p.SelectTagOfNode(pep->Child(2)));
  EXPECT_FALSE(p.SelectTagOfNode(pep));

  ASSERT_TRUE(p.SelectTagOfNode(pep->Child(2)->Child(0)));
  p.SetSelectedTagProtected(false);
  EXPECT_EQ(pep->Child(2)->Child(0)->Text, "0");
  // When the last protected program of a group is released, the count disappears altogether
  // instead of reading zero.
  EXPECT_EQ(pep->Child(2)->Text, "P");

  // New tags forget the pick.
  p.InitProgramTags();
  EXPECT_EQ(p.SelectedTag, 0);
  // 1 for O100, 100 for Ox and 256 for P make 357, so the last index, 356, is P 255.
  ASSERT_EQ(p.ProgramTags.size(), 357u);
  EXPECT_EQ(p.ProgramTags[100].ProgName, "OX99");
  EXPECT_EQ(p.ProgramTags[356].NodeText, "255");
}

TEST(ProjectTree, FindProgramNode) {
  TProjectInfo p;
  OpenNewProject(p);
  const TTreeNode* ox = p.Tree.FindRole(TTreeRole::LadderOxGroup);
  const TTreeNode* pGroup = p.Tree.FindRole(TTreeRole::LadderPGroup);
  EXPECT_EQ(p.FindProgramNode("O100"), p.Tree.FindRole(TTreeRole::LadderO100));
  EXPECT_EQ(p.FindProgramNode("OX12"), ox->Child(12));
  EXPECT_EQ(p.FindProgramNode("Ox3"), ox->Child(3));  // as the decoder labels it
  EXPECT_EQ(p.FindProgramNode("P0"), pGroup->Child(0));
  EXPECT_EQ(p.FindProgramNode("P255"), pGroup->Child(255));
  // Just past each range (Ox ends at 99, P at 255), a missing or negative number, an unknown
  // prefix, a shortened O100 and the empty name: each must give null, not a neighbouring node.
  for (const char* name : {"OX100", "P256", "PX", "OY3", "O10", "", "P-1"})
    EXPECT_EQ(p.FindProgramNode(name), nullptr) << name;
}

TEST(ProjectTree, ProgramNodesFollowTheLadderPrograms) {
  TProjectInfo p;
  OpenNewProject(p);
  // Set on the tag directly, which bypasses the relabelling, so BuildPepTree has to run for the
  // mark to show on Ox 5.
  p.ProgramTags[6].Protected = true;
  p.BuildPepTree();
  p.ConvertILToLadder(
      "O100\r\nLD X0\r\nOUT Y0\r\nM102\r\nOX1\r\nLD X1\r\nOUT Y1\r\nLD X2\r\nMOV K1 D0\r\nM2\r\n"
      "OX3\r\nLD X0\r\nOUT Y2\r\nM2\r\nP7\r\nLD X0\r\nOUT Y3\r\nSRET\r\n",
      false);
  p.MarkLadderProgramCounts();
  const TTreeNode* ox = p.Tree.FindRole(TTreeRole::LadderOxGroup);
  // In the Ladder branch the P in the suffix counts programs, not protection: OX1 and OX3 make
  // two, although the only protected tag is Ox 5.
  EXPECT_EQ(ox->Text, "Ox_(2P)");
  EXPECT_EQ(p.Tree.FindRole(TTreeRole::LadderPGroup)->Text, "P_(1P)");
  // A program node's suffix counts networks. OX1 has two, one starting at LD X1 and one at LD X2.
  EXPECT_EQ(ox->Child(1)->Text, "1_(2)");
  // Programs are kept in text order, so index 1 is OX1. Node and program point at each other, and
  // both links have to agree.
  EXPECT_EQ(ox->Child(1)->Data, p.LadderPrograms[1].get());
  EXPECT_EQ(p.LadderPrograms[1]->treeNode, ox->Child(1));
  EXPECT_EQ(p.CurrentLadder, p.LadderPrograms.back().get());

  // Clearing unlinks the program nodes and leaves the protection marks.
  p.ClearLadderPrograms();
  EXPECT_EQ(ox->Child(1)->Text, "1");
  // The node outlives the program it pointed to, so Data must be reset or it would dangle.
  EXPECT_EQ(ox->Child(1)->Data, nullptr);
  EXPECT_EQ(p.Tree.FindRole(TTreeRole::PepRoot)->Child(1)->Child(5)->Text, "5_(P)");
  // The group labels are counted again before they are checked; with no programs left the suffix
  // goes away.
  p.MarkLadderProgramCounts();
  EXPECT_EQ(ox->Text, "Ox");
}

// A program is closed by its end statement, and text that never reaches one yields no program. A
// missing name becomes O100. M20 must not pass for M2, neither as an operand nor as a statement of
// its own.
TEST(ProjectTree, ConvertILToLadder) {
  struct Case {
    const char* what;
    const char* il;
    std::vector<std::string> titles;
    std::vector<std::string> ends;
  } cases[] = {
      {"one program", "O100\r\nLD X0\r\nOUT Y0\r\nM102\r\n", {"O100"}, {"M102"}},
      {"no name", "LD X0\r\nOUT Y0\r\nM102\r\n", {"O100"}, {"M102"}},
      {"SRET ends, M20 does not", "P3\r\nLD X0\r\nOUT M20\r\nSRET\r\n", {"P3"}, {"SRET"}},
      {"M20 is no end", "P3\r\nLD X0\r\nOUT Y0\r\nM20\r\n", {}, {}},
      {"lines after the last end", "O100\r\nLD X0\r\nOUT Y0\r\nM102\r\nLD X1\r\n", {"O100"}, {"M102"}},
  };
  for (const Case& c : cases) {
    TProjectInfo p;
    OpenNewProject(p);
    p.ConvertILToLadder(c.il, false);
    std::vector<std::string> titles, ends;
    for (const auto& program : p.LadderPrograms) {
      titles.push_back(program->title);
      ends.push_back(program->endLine);
    }
    EXPECT_EQ(titles, c.titles) << c.what;
    EXPECT_EQ(ends, c.ends) << c.what;
  }
  TProjectInfo p;
  OpenNewProject(p);
  // A program that is no ladder stays IL, with a warning; empty text changes nothing.
  p.ILText = "LD X7\r\n";
  std::vector<std::string> warnings;
  // P1 opens with AND, which has nothing before it to combine with, so only O100 becomes a ladder.
  // P1's text is appended to ILText behind what was already there.
  p.ConvertILToLadder("O100\r\nLD X0\r\nOUT Y0\r\nM102\r\nP1\r\nAND X0\r\nOUT Y0\r\nSRET\r\n", false, &warnings);
  ASSERT_EQ(p.LadderPrograms.size(), 1u);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("P1"), std::string::npos);
  EXPECT_EQ(p.ILText, "LD X7\r\nP1\r\nAND X0\r\nOUT Y0\r\nSRET\r\n");
  p.ConvertILToLadder("", false);
  EXPECT_EQ(p.LadderPrograms.size(), 1u);
}

TEST(ProjectTree, ProgramsKeptAsILNameTheLineOfTheirProblem) {
  struct Case {
    const char* what;
    const char* il;
    std::vector<std::pair<std::string, int>> refused;  // title, 1-based line
  } cases[] = {
      {"second program", "O100\r\nLD X0\r\nOUT Y0\r\nM102\r\nP1\r\nAND X0\r\nOUT Y0\r\nSRET\r\n", {{"P1", 6}}},
      {"unnamed, after blank lines", "\r\n\r\nLD X0\r\nAND X1\r\nANB\r\nOUT Y0\r\nM102\r\n", {{"O100", 5}}},
      {"two refused",
       "P1\r\nOR X3\r\nOUT Y0\r\nSRET\r\nP2\r\nLD X0\r\nOUT Y1\r\nSRET\r\nP3\r\nLD X0\r\nORB\r\nOUT Y2\r\nSRET\r\n",
       {{"P1", 2}, {"P3", 11}}},
  };
  for (const Case& c : cases) {
    TProjectInfo p;
    OpenNewProject(p);
    std::vector<TLadderRefusal> refusals;
    p.ConvertILToLadder(c.il, false, nullptr, &refusals);
    std::vector<std::pair<std::string, int>> got;
    for (const TLadderRefusal& r : refusals) {
      got.emplace_back(r.title, r.line);
      EXPECT_FALSE(r.message.empty()) << c.what;
    }
    EXPECT_EQ(got, c.refused) << c.what;
    // Asked again of the text, with the ladder as the conversion left it:
    // the same programs at the same lines, the ladder unchanged; a program
    // left out stays out.
    const size_t programs = p.LadderPrograms.size();
    std::vector<std::pair<std::string, int>> kept;
    for (const TLadderRefusal& r : p.ProgramsKeptAsIL(c.il, {})) kept.emplace_back(r.title, r.line);
    EXPECT_EQ(kept, c.refused) << c.what;
    EXPECT_EQ(p.LadderPrograms.size(), programs) << c.what;
    const std::string first = c.refused.front().first;
    // With two refusals, leaving out P1 must still allow P3 to be reported; only the excluded
    // title is checked here.
    for (const TLadderRefusal& r : p.ProgramsKeptAsIL(c.il, {first})) EXPECT_NE(r.title, first) << c.what;
  }
}

// Programs built anew from IL text keep the comments of the networks whose
// statements stay; the others are noted at the line where their network
// stood (a program the text dropped: next to its neighbour).
TEST(ProjectTree, CommentsAProgramBuiltAnewCannotKeepNameTheLineWhereTheyStood) {
  const char* const before = "O100\r\nLD X0\r\nOUT Y0\r\nLD X1\r\nOUT Y1\r\nM102\r\nP1\r\nLD X2\r\nOUT Y2\r\nSRET\r\n";
  struct Case {
    const char* what;
    std::string il;
    const char* kept;  // the comments of the programs after
    std::vector<std::string> losses;
  } cases[] = {
      {"a network changed",
       "O100\r\nLD X0\r\nOUT Y0\r\nLD X1\r\nOUT Y5\r\nM102\r\nP1\r\nLD X2\r\nOUT Y2\r\nSRET\r\n",
       "O100:Start,..;P1:Pump;",
       {"O100 2 Stop at 4"}},
      {"a program dropped",
       "O100\r\nLD X0\r\nOUT Y0\r\nLD X1\r\nOUT Y1\r\nM102\r\n",
       "O100:Start,Stop;",
       {"P1 1 Pump at 6"}},
      {"the first program dropped",
       "P1\r\nLD X2\r\nOUT Y2\r\nSRET\r\n",
       "P1:Pump;",
       {"O100 1 Start at 1", "O100 2 Stop at 1"}},
      {"a program that stays IL",
       "O100\r\nLD X0\r\nOUT Y0\r\nLD X1\r\nOUT Y1\r\nM102\r\nP1\r\nOR X2\r\nOUT Y2\r\nSRET\r\n",
       "O100:Start,Stop;",
       {"P1 1 Pump at 8"}},
  };
  for (const Case& c : cases) {
    // Both ways of building programs from text must keep and lose the same comments. The rebuild
    // is also given the titles to replace, including one the new text may no longer contain.
    for (const bool whole : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (whole ? ", IL to LD" : ", a compile's rebuild"));
      TProjectInfo p;
      OpenNewProject(p);
      p.ConvertILToLadder(before, false);
      ASSERT_EQ(p.LadderPrograms.size(), 2u);
      p.LadderPrograms[0]->ladder.networkList.front().comment = "Start";
      p.LadderPrograms[0]->ladder.networkList.back().comment = "Stop";
      p.LadderPrograms[1]->ladder.networkList.front().comment = "Pump";

      std::vector<TLadderCommentLoss> losses;
      if (whole)
        p.ConvertILToLadder(c.il, false, nullptr, nullptr, &losses);
      else
        p.RebuildLadderPrograms(c.il, {"O100", "P1"}, nullptr, &losses);
      // Flattens titles and network comments into one string, with a comma between networks and a
      // semicolon after the last. The ".." expected in the first case is the comment the changed
      // network carries in place of "Stop".
      std::string kept;
      for (const auto& program : p.LadderPrograms) {
        kept += program->title + ":";
        // Iterates by reference because the last network is recognised by its address; a copy
        // would never match.
        for (const TLDNetwork& network : program->ladder.networkList)
          kept += network.comment + (&network == &program->ladder.networkList.back() ? ";" : ",");
      }
      EXPECT_EQ(kept, c.kept);
      std::vector<std::string> got;
      for (const TLadderCommentLoss& loss : losses) {
        EXPECT_TRUE(loss.box.empty());
        got.push_back(loss.title + " " + std::to_string(loss.network) + " " + loss.text + " at " +
                      std::to_string(loss.line));
      }
      EXPECT_EQ(got, c.losses);
    }
  }
}

TEST(ProjectTree, CamCharts) {
  // Declared before the project, which keeps a pointer to it, so the host is destroyed after the
  // project.
  TTestHost host;
  host.makeWindows = true;
  TProjectInfo p(&host);
  OpenNewProject(p);
  for (int i = 0; i < 3; ++i) p.AddCamChart();
  EXPECT_EQ(p.CamCharts.front().Name, "CAM Chart - 0");
  EXPECT_EQ(host.chartWindows.size(), 3u);
  EXPECT_EQ(host.stepCountRefreshes, 3);
  // Points at an element of the host's std::list. Freeing a chart only counts there and erases
  // nothing, so the address stays valid and can show that the window follows its chart to a new
  // index.
  const void* third = p.CamChartAt(2)->ChartForm;

  p.DeleteCamChart(1);
  ASSERT_EQ(p.GetCamChartCount(), 2);
  EXPECT_EQ(p.CamChartAt(1)->Name, "CAM Chart - 1");
  EXPECT_EQ(p.CamChartAt(1)->ChartForm, third);
  EXPECT_EQ(p.FindCamChart(third), p.CamChartAt(1));
  EXPECT_EQ(host.freedCharts, 1);
  // After a deletion each remaining chart is reported as renamed, even the first, whose name stays
  // the same.
  EXPECT_EQ(host.renamed, (std::vector<std::string>{"CAM Chart - 0", "CAM Chart - 1"}));
  EXPECT_EQ(ChildTexts(p.BuildCamTree()), (std::vector<std::string>{"0", "1"}));

  p.DeleteCamChart(2);  // no such chart
  p.DeleteCamChart(-1);
  EXPECT_EQ(p.GetCamChartCount(), 2);
  // Three additions and one real deletion; the two calls with an index out of range must not
  // refresh.
  EXPECT_EQ(host.stepCountRefreshes, 4);
}

TEST(ProjectTree, ServoDrives) {
  TProjectInfo p;
  OpenNewProject(p);
  EXPECT_EQ(p.GetFreeServoNodeId(), 1);
  // With no drives the answer is false, not true for want of a counterexample.
  EXPECT_FALSE(p.AllServoDrivesReady());
  EXPECT_FALSE(p.AnyServoDriveActive());
  // Added out of order on purpose: the list keeps the order of adding, so index 0 is node 3 and
  // index 2 is node 2, while the tree shows them by id.
  for (int id : {3, 1, 2}) p.AddServoDrive(id);
  p.ServoDrives[0].Error = 1;  // node 3
  p.ServoDrives[0].Status = 3;
  p.ServoDrives[2].Status = 3;  // node 2
  const TTreeNode* root = p.BuildServoDriveTree();
  // Drive 3 has both an error and the running status; the error decides its label.
  EXPECT_EQ(ChildTexts(root), (std::vector<std::string>{"1", "2_(Run)", "3_(Error)"}));
  EXPECT_EQ(root->Child(0)->ImageIndex, 19);
  EXPECT_EQ(root->Child(1)->ImageIndex, 18);
  EXPECT_EQ(root->Child(2)->ImageIndex, 18);
  EXPECT_EQ(p.GetFreeServoNodeId(), 4);
  EXPECT_FALSE(p.IsServoNodeIdFree(2));
  // Takes a position in id order, not a node id: position 1 among 1, 2, 3 is drive 2. Position 7
  // does not exist and changes nothing.
  p.DeleteServoDrive(1);
  p.DeleteServoDrive(7);
  // The lowest unused id is given, so a gap is filled before the numbering grows.
  EXPECT_EQ(p.GetFreeServoNodeId(), 2);  // ids 1, 3
  EXPECT_TRUE(p.AnyServoDriveActive());
  EXPECT_FALSE(p.AllServoDrivesReady());
  for (TServoDriveInfo& d : p.ServoDrives) d.Ready = 1;
  // Drive 3 still has its error set, so readiness depends on the Ready flags and not on Error.
  EXPECT_TRUE(p.AllServoDrivesReady());
}

TEST(ProjectTree, ChangesReachTheMirror) {
  TProjectInfo p;
  OpenNewProject(p);
  std::vector<TTreeNode*> changed;
  int rebuilt = 0;
  // Hooked up only after the project is open, so building the tree does not count.
  p.Tree.onNodeChanged = [&](TTreeNode* n) { changed.push_back(n); };
  p.Tree.onStructureChanged = [&](TTreeNode*) { ++rebuilt; };
  TTreeNode* node = p.Tree.FindRole(TTreeRole::PepRoot)->Child(1)->Child(3);
  p.SelectTagOfNode(node);
  p.SetSelectedTagProtected(true);
  // Selecting a node announces nothing. Protecting it announces the node first, then its group for
  // the new count, and a change of text is not a change of structure.
  EXPECT_EQ(changed, (std::vector<TTreeNode*>{node, p.Tree.FindRole(TTreeRole::PepOxGroup)}));
  EXPECT_EQ(rebuilt, 0);
  p.BuildCamTree();
  // Rebuilding the chart branch is announced once, even though there are no charts.
  EXPECT_EQ(rebuilt, 1);
}

}  // namespace
