// The comments of a ladder program carried over to the program built anew
// from IL text: the networks whose statements stay take their comments and
// their boxes' comments; the others' comments are returned with the place
// where their network stood.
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

std::string Describe(const TUncarriedComment& c) {
  return std::to_string(c.network) + ":" + c.box + ":" + c.text + "@" + std::to_string(c.place);
}

TEST(LadderComments, NetworksWhoseStatementsStayKeepTheirCommentsTheOthersAreReturned) {
  struct Case {
    const char* what;
    std::vector<std::string> rebuilt;   // the converting form's lines
    std::vector<std::string> comments;  // of the rebuilt networks
    const char* boxComment;             // of the MOV box, where the rebuilt program holds one
    std::vector<std::string> uncarried;
  } cases[] = {
      {"nothing changed",
       {"LD X0", "OUT Y0", "LD X1", "OUT Y1", "LD X2", "MOV K1 D0"},
       {"Start", "Stop\r\nmotor", ".."},
       "init",
       {"4::Spare@3"}},
      {"a network changed",
       {"LD X0", "OUT Y0", "LD X1", "OUT Y2", "LD X2", "MOV K1 D0"},
       {"Start", "..", ".."},
       "init",
       {"2::Stop\r\nmotor@1", "4::Spare@3"}},
      {"a network inserted in front",
       {"LD X5", "OUT Y5", "LD X0", "OUT Y0", "LD X1", "OUT Y1", "LD X2", "MOV K1 D0"},
       {"..", "Start", "Stop\r\nmotor", ".."},
       "init",
       {"4::Spare@4"}},
      {"the first network removed",
       {"LD X1", "OUT Y1", "LD X2", "MOV K1 D0"},
       {"Stop\r\nmotor", ".."},
       "init",
       {"1::Start@0", "4::Spare@2"}},
      {"two networks swapped",
       {"LD X1", "OUT Y1", "LD X0", "OUT Y0", "LD X2", "MOV K1 D0"},
       {"Stop\r\nmotor", "..", ".."},
       "init",
       {"1::Start@0", "4::Spare@3"}},
      {"the box's network changed",
       {"LD X0", "OUT Y0", "LD X1", "OUT Y1", "LD X2", "MOV K2 D0"},
       {"Start", "Stop\r\nmotor", ".."},
       "",
       {"3:MOV K1 D0:init@2", "4::Spare@2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TTestView view;
    TLadder former, rebuilt;
    ASSERT_TRUE(former.FromILText(Former, true));
    ASSERT_TRUE(rebuilt.FromILText(c.rebuilt, false));
    const size_t mapSize = rebuilt.ilLineMap.size();

    std::vector<std::string> uncarried;
    for (const TUncarriedComment& u : CarryLadderComments(former, &rebuilt)) uncarried.push_back(Describe(u));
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
    // The map that leads from the IL text's lines to the networks stays.
    EXPECT_EQ(rebuilt.ilLineMap.size(), mapSize);
    EXPECT_TRUE(former.ilLineMap.empty());
  }
}

TEST(LadderComments, WithoutAProgramBuiltAnewEveryCommentIsReturned) {
  TTestView view;
  TLadder former;
  ASSERT_TRUE(former.FromILText(Former, true));
  std::vector<std::string> uncarried;
  for (const TUncarriedComment& u : CarryLadderComments(former, nullptr)) uncarried.push_back(Describe(u));
  EXPECT_EQ(uncarried,
            (std::vector<std::string>{"1::Start@0", "2::Stop\r\nmotor@0", "3:MOV K1 D0:init@0", "4::Spare@0"}));
}

}  // namespace
