// What a ladder program built anew from IL text keeps of the former one: the
// networks whose statements stay stand as they were, with their comments and
// their boxes' comments, a deactivated network stands at its place among
// them; the others' comments are returned with the place where their network
// stood.
#include <gtest/gtest.h>

#include "iltoladder.h"
#include "laddercomments.h"
#include "ladderhelpers.h"

namespace {

// Four networks in the file form: "Start", a comment of two lines, a box
// comment, and an inactive network with a comment.
const std::vector<std::string> Former = {"LD X0",
                                         "OUT Y0",
                                         "NETCMD ",
                                         "Start",
                                         "NETEND",
                                         "LD X1",
                                         "OUT Y1",
                                         "NETCMD ",
                                         "Stop",
                                         "motor",
                                         "NETEND",
                                         "LD X2",
                                         "MOV K1 D0 //init",
                                         "NETCMD ",
                                         "..",
                                         "NETEND",
                                         "LD X3",
                                         "OUT Y3",
                                         "NETCMD NETDEACT",
                                         "Spare",
                                         "NETEND"};

std::string Describe(const TUncarriedPart& c) {
  return std::string(c.kind == TUncarriedPart::Network ? "network " : "") + std::to_string(c.network) + ":" + c.box +
         ":" + c.text + "@" + std::to_string(c.place);
}

TEST(LadderComments, NetworksWhoseStatementsStayKeepTheirCommentsTheOthersAreReturned) {
  struct Case {
    const char* what;
    std::vector<std::string> rebuilt;   // the converting form's lines
    std::vector<std::string> comments;  // of the rebuilt networks (the deactivated one's "Spare")
    const char* boxComment;             // of the MOV box, where the rebuilt program holds one
    std::vector<std::string> uncarried;
  } cases[] = {
      {"nothing changed",
       {"LD X0", "OUT Y0", "LD X1", "OUT Y1", "LD X2", "MOV K1 D0"},
       {"Start", "Stop\r\nmotor", "..", "Spare"},
       "init",
       {}},
      {"a network changed",
       {"LD X0", "OUT Y0", "LD X1", "OUT Y2", "LD X2", "MOV K1 D0"},
       {"Start", "..", "..", "Spare"},
       "init",
       {"2::Stop\r\nmotor@1"}},
      {"a network inserted in front",
       {"LD X5", "OUT Y5", "LD X0", "OUT Y0", "LD X1", "OUT Y1", "LD X2", "MOV K1 D0"},
       {"..", "Start", "Stop\r\nmotor", "..", "Spare"},
       "init",
       {}},
      {"the first network removed",
       {"LD X1", "OUT Y1", "LD X2", "MOV K1 D0"},
       {"Stop\r\nmotor", "..", "Spare"},
       "init",
       {"1::Start@0"}},
      {"two networks swapped",
       {"LD X1", "OUT Y1", "LD X0", "OUT Y0", "LD X2", "MOV K1 D0"},
       {"Stop\r\nmotor", "..", "..", "Spare"},
       "init",
       {"1::Start@0"}},
      {"the box's network changed",
       {"LD X0", "OUT Y0", "LD X1", "OUT Y1", "LD X2", "MOV K2 D0"},
       {"Start", "Stop\r\nmotor", "..", "Spare"},
       "",
       {"3:MOV K1 D0:init@2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TTestView view;
    TLadder former, rebuilt;
    ASSERT_TRUE(former.FromILText(Former, true));
    ASSERT_TRUE(rebuilt.FromILText(c.rebuilt, false));
    const size_t mapSize = rebuilt.ilLineMap.size();

    std::vector<std::string> uncarried;
    for (const TUncarriedPart& u : CarryLadderNetworks(former, &rebuilt)) uncarried.push_back(Describe(u));
    EXPECT_EQ(uncarried, c.uncarried);
    std::vector<std::string> comments;
    std::string boxComment;
    for (TLDNetwork& network : rebuilt.networkList) {
      comments.push_back(network.comment);
      EXPECT_EQ(network.commentLines, network.comment == "Stop\r\nmotor" ? 2 : 1);
      for (const TLDNode& output : network.output)
        if (output.IsOutputApi()) boxComment = output.comment;
    }
    EXPECT_EQ(comments, c.comments);
    EXPECT_EQ(boxComment, c.boxComment);
    // The map leads from each line of the IL text to its element in the
    // networks as they stand now.
    ASSERT_EQ(rebuilt.ilLineMap.size(), mapSize);
    for (size_t line = 1; line + 1 < mapSize; ++line) {
      networkListItrType network;
      nodeItrType element;
      ASSERT_TRUE(rebuilt.ResolveILLine(int(line), network, element)) << line;
      EXPECT_NE(c.rebuilt[line - 1].find(element->operand), std::string::npos) << line << " " << element->operand;
    }
    EXPECT_TRUE(former.ilLineMap.empty());
  }
}

TEST(LadderComments, WithoutAProgramBuiltAnewEveryCommentIsReturned) {
  TTestView view;
  TLadder former;
  ASSERT_TRUE(former.FromILText(Former, true));
  std::vector<std::string> uncarried;
  for (const TUncarriedPart& u : CarryLadderNetworks(former, nullptr)) uncarried.push_back(Describe(u));
  EXPECT_EQ(uncarried, (std::vector<std::string>{"1::Start@0", "2::Stop\r\nmotor@0", "3:MOV K1 D0:init@0",
                                                 "network 4::LD X3\r\nOUT Y3@0", "4::Spare@0"}));
}

}  // namespace
