// The search pass after "Not found" with the origin "Current Network": it
// starts at the start of the scope, so that the hits before the network
// the search began in are found again; a cursor the user has moved since
// starts it where it stands.
#include <gtest/gtest.h>

#include "ladder.h"
#include "laddereditfixture.h"

namespace {

// A window on the networks X1/Y1, X5/Y2, X1/Y3, X7/Y4, origin "Current
// Network", the cursor on network 2.
class TWrapFixture : public TEditFixture {
public:
  TWrapFixture()
      : TEditFixture({"LD X1", "OUT Y1", "NETCMD ", "", "NETEND", "LD X5", "OUT Y2", "NETCMD ", "", "NETEND",
                      "LD X1", "OUT Y3", "NETCMD ", "", "NETEND", "LD X7", "OUT Y4", "NETCMD ", "", "NETEND"}) {
    program.ResetView();
    program.AttachToForm(W());
    W().SetCursorNetwork(L().NetworkAt(1));
  }
  void Options(const std::string& text, bool forward) {
    W().findInfo.findText = text;
    W().findInfo.forward = forward;
    W().findInfo.entireScope = false;
    W().findInfo.wholeWord = true;
    W().RestartSearch();
  }
  // The network numbers of the hits of n Find Next, 0 for "Not found".
  std::vector<int> Find(int n) {
    std::vector<int> out;
    for (int i = 0; i < n; ++i) {
      const size_t before = host.messages.size();
      W().FindInLadder();
      out.push_back(host.messages.size() > before ? 0 : W().findInfo.hitNetworkNumber);
    }
    return out;
  }
};

TEST(LadderFindWrap, ThePassAfterNotFoundStartsAtTheStartOfTheScope) {
  struct Case {
    bool forward;
    int cursor;  // 1-based network the search begins in
    std::vector<int> hits;
  } cases[] = {
      // From network 2 forward: network 3, then "Not found", then from
      // network 1: 1, 3, "Not found", and so on.
      {true, 2, {3, 0, 1, 3, 0, 1}},
      // From network 2 backward: network 1, "Not found", then from the last
      // network: 3, 1, "Not found".
      {false, 2, {1, 0, 3, 1, 0, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.forward ? "forward" : "backward");
    TWrapFixture f;
    f.W().SetCursorNetwork(f.L().NetworkAt(c.cursor - 1));
    f.Options("X1", c.forward);
    EXPECT_EQ(f.Find(int(c.hits.size())), c.hits);
    EXPECT_FALSE(f.W().IsModified());
  }
}

// After "Not found" the cursor stands on the network of the last hit; a
// cursor the user put on another network is where the next pass starts.
TEST(LadderFindWrap, ACursorMovedAfterNotFoundIsWhereThePassStarts) {
  TWrapFixture f;
  f.Options("X1", true);
  EXPECT_EQ(f.Find(2), (std::vector<int>{3, 0}));
  EXPECT_EQ(f.W().CursorNetwork(), f.L().NetworkAt(2));
  f.W().SetCursorNetwork(f.L().NetworkAt(1));
  EXPECT_EQ(f.Find(2), (std::vector<int>{3, 0}));
  // Left where "Not found" put it: from the first network again.
  EXPECT_EQ(f.Find(2), (std::vector<int>{1, 3}));
}

// Replace goes the same way: after "Not found" the hit before the network
// the replacing began in is replaced too.
TEST(LadderFindWrap, ReplaceAfterNotFoundReachesTheHitsBeforeTheStart) {
  TWrapFixture f;
  f.W().SetCursorNetwork(f.L().NetworkAt(2));
  f.Options("X1", true);
  f.W().findInfo.replaceText = "X6";
  f.W().ReplaceInLadder();  // shows network 3's X1
  f.W().ReplaceInLadder();  // replaces it; nothing more after it
  ASSERT_EQ(f.host.messages, std::vector<std::string>{"Not found"});
  EXPECT_EQ(f.In(2, 0).operand, "X6");
  EXPECT_EQ(f.In(0, 0).operand, "X1");
  f.W().ReplaceInLadder();  // a new pass from network 1: shows its X1
  EXPECT_EQ(f.W().findInfo.hitNetworkNumber, 1);
  f.W().ReplaceInLadder();  // replaces it
  EXPECT_EQ(f.In(0, 0).operand, "X6");
  EXPECT_EQ(f.host.messages.size(), 2u);
}

}  // namespace
