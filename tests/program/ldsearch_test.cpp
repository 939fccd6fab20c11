// Search, hit lists, hit editors and cursor moves of the ladder window.
#include <gtest/gtest.h>

#include "devicecomments.h"
#include "ladderwindowhelpers.h"

namespace {

// Builds small ladders, shows them in a test window and checks text search and cursor moves on
// them. A search keeps its place in the window: the hit list, the current hit, the found element,
// the network to search next and the status all carry over from one call to the next. A new search
// therefore has to start by clearing that state, or it continues the old one. Cursor moves take a
// start element and a direction and hand back the element reached together with a kind, which
// depends on edit mode.
class LadderSearch : public ::testing::Test {
protected:
  TTestWindow window;
  TLadder ladder;
  TDeviceCommentTables comments;

  // The comment store is global and holds a pointer to this fixture's table, so it is taken back
  // in TearDown before the table is destroyed.
  void SetUp() override { SetDeviceCommentStore(&comments); }
  void TearDown() override { SetDeviceCommentStore(nullptr); }

  // "kind:operand" of each hit; box hits name the box text.
  static std::string Hits(const std::deque<TFindNode>& hits) {
    std::string out;
    for (const TFindNode& h : hits) {
      std::string name = h.position->operand;
      // For a box the operand of its cell is replaced by the full box text, so a hit on the box
      // reads "9:MOV D0 D0" while a hit on one cell inside it reads "6:D0".
      if (h.position->IsInputApi() || h.position->IsOutputApi()) h.position->GetApiText(name);
      if (!out.empty()) out += ' ';
      out += std::to_string(h.matchKind) + ":" + name;
    }
    return out;
  }

  // Restarts a search at the given network. Setting commentReportedNetwork to end() lets the first
  // network's comment be reported again; the options in findInfo, such as matchCase, stay as the
  // test set them.
  void StartSearch(networkListItrType from) {
    window.searchNetwork = from;
    window.commentReportedNetwork = ladder.networkList.end();
    window.findInfo.searchStatus = SearchStatus::NothingFound;
    window.ClearFindHits();
  }
};

TEST_F(LadderSearch, MatchingRules) {
  struct Case {
    bool matchCase, wholeWord;
    const char* found;
  };
  // With matchCase on and wholeWord off, "X0" is found in X0 and inside X01, but not in x0.
  const Case cases[] = {
      {true, true, "5:X0"}, {true, false, "5:X0 5:X01"}, {false, true, "5:X0 5:x0"}, {false, false, "5:X0 5:X01 5:x0"}};
  // Stored right to left: the inputs read X0, X01, x0 from the rail.
  SetNetworks(ladder, {Net({Cell("x0"), Cell("X01"), Cell("X0")})});
  window.Show(ladder);
  for (const Case& c : cases) {
    window.findInfo.matchCase = c.matchCase;
    window.findInfo.wholeWord = c.wholeWord;
    std::deque<TFindNode> hits;
    ladder.networkList.front().CollectFindHits(window, "X0", hits);
    EXPECT_EQ(Hits(hits), c.found) << c.matchCase << c.wholeWord;
  }
  // Case-insensitive search finds lower case text for an upper case pattern
  // inside a longer text, and box texts as a whole only.
  SetNetworks(ladder, {Net({Cell("m100")}, {OutputBox("MOV D0 D0")})});
  // Drops the options left by the last case; the next two searches rely on ignoring case and
  // accepting part of a text.
  window.findInfo = {};
  std::deque<TFindNode> hits;
  ladder.networkList.front().CollectFindHits(window, "M10", hits);
  EXPECT_EQ(Hits(hits), "5:m100");
  hits.clear();
  ladder.networkList.front().CollectFindHits(window, "D0", hits);
  EXPECT_EQ(Hits(hits), "9:MOV D0 D0");
  // Letters beyond ASCII fold too; the selection counts bytes.
  TLDNetwork& n = ladder.networkList.front();
  n.comment = "Motor Schütz Ω";
  ASSERT_TRUE(n.FindInComment(window, "SCHÜTZ"));
  // "Motor " takes 6 bytes, so the match starts at 6. "Schütz" has 6 letters but 7 bytes, because
  // ü takes two in UTF-8.
  EXPECT_EQ(window.commentEditor.selStart, 6);
  EXPECT_EQ(window.commentEditor.selLength, 7);
  EXPECT_TRUE(n.FindInComment(window, "ω"));
  window.findInfo.matchCase = true;
  EXPECT_FALSE(n.FindInComment(window, "SCHÜTZ"));
  // A failed comment search also hides the editor that the earlier match had opened.
  EXPECT_FALSE(window.commentEditor.visible);
}

// One contact can give two hits, its device comment (6) and its operand (5). Going backward
// reverses the order of the contacts but not of the pair, so 6 still comes before 5.
TEST_F(LadderSearch, DeviceCommentAndOperandHitsStayPairedBothWays) {
  comments.SetDeviceComment("X0", "door X0 closed");
  SetNetworks(ladder, {Net({Cell("X0"), Cell("X0"), Cell("Y7")}, {Coil("Y1")})});
  window.Show(ladder);
  window.findInfo.deviceComment = true;
  TLDNetwork& n = ladder.networkList.front();
  // Inputs are stored from the right, so the higher index is the contact nearer the rail.
  TLDNode* left = &*Elem(n, 2);
  TLDNode* right = &*Elem(n, 1);

  std::vector<std::pair<int, TLDNode*>> forward, backward;
  // Each call makes one more hit current and returns false when the list is used up. The list has
  // to be cleared before the backward run so that it is collected again for that direction.
  while (n.FindNextHit(window, "X0"))
    forward.push_back({window.findHits[window.currentHit].matchKind, &*window.foundElement});
  window.ClearFindHits();
  while (n.FindPreviousHit(window, "X0"))
    backward.push_back({window.findHits[window.currentHit].matchKind, &*window.foundElement});
  const std::vector<std::pair<int, TLDNode*>> f{{6, left}, {5, left}, {6, right}, {5, right}};
  const std::vector<std::pair<int, TLDNode*>> b{{6, right}, {5, right}, {6, left}, {5, left}};
  EXPECT_EQ(forward, f);
  EXPECT_EQ(backward, b);
}

TEST_F(LadderSearch, OutputBoxHitsSitAtItsLastCellForwardAndFirstBackward) {
  comments.SetDeviceComment("D0", "speed D0");
  SetNetworks(ladder, {Net({}, {OutputBox("MOV D0 D0", "copy D0")})});
  window.Show(ladder);
  window.findInfo.deviceComment = true;
  TLDNetwork& n = ladder.networkList.front();
  std::deque<TFindNode> hits;
  n.CollectFindHits(window, "D0", hits, true);
  // The two D0 cells each match through their device comment (6), then the box through its own
  // comment (11) and its text (9). The operands of the cells give no hits of kind 5, since the box
  // text covers them.
  EXPECT_EQ(Hits(hits), "6:D0 6:D0 11:MOV D0 D0 9:MOV D0 D0");
  TLDLink& row = n.output.front().links->front();
  EXPECT_EQ(&*hits[0].position, &*Nth(row, 2));
  hits.clear();
  n.CollectFindHits(window, "D0", hits, false);
  // With the last argument false the box pair is listed first. This is not the order in which
  // FindPreviousHit hands hits out, which is checked below.
  EXPECT_EQ(Hits(hits), "11:MOV D0 D0 9:MOV D0 D0 6:D0 6:D0");

  // Handed out backward: the cells from the last, then the box pair in order.
  std::vector<std::string> seen;
  while (n.FindPreviousHit(window, "D0")) seen.push_back(std::to_string(window.findHits[window.currentHit].matchKind));
  EXPECT_EQ(seen, (std::vector<std::string>{"6", "6", "11", "9"}));
  // Element 0 of the row is its header and element 1 is MOV, so element 3 is the second D0, the
  // last cell.
  EXPECT_EQ(&*window.findHits[0].position, &*Nth(row, 3));
  EXPECT_EQ(window.findInfo.hitNetworkNumber, 1);
}

TEST_F(LadderSearch, ForwardVisitsCommentOutputsInputsThenNextNetwork) {
  TLDNetwork first = Net({Cell("M5")}, {Coil("M5")});
  first.comment = "set M5";
  SetNetworks(ladder, {first, Net({Cell("M5")}, {Coil("Y0")}), Net({Cell("X1")}, {Coil("Y1")})});
  window.Show(ladder);
  auto n1 = ladder.networkList.begin();
  auto n2 = std::next(n1);
  StartSearch(n1);

  ASSERT_TRUE(ladder.FindNext(window, "M5"));
  EXPECT_EQ(window.findInfo.searchStatus, SearchStatus::CommentHit);
  EXPECT_TRUE(window.commentEditor.visible);
  EXPECT_EQ(window.commentEditor.text, "set M5");
  EXPECT_EQ(window.commentEditor.selStart, 4);
  EXPECT_EQ(window.commentEditor.selLength, 2);
  EXPECT_TRUE(window.CursorNetwork() == n1);

  ASSERT_TRUE(ladder.FindNext(window, "M5"));
  EXPECT_EQ(window.findInfo.searchStatus, SearchStatus::ElementHit);
  EXPECT_EQ(&*window.foundElement, &n1->output.front());
  ASSERT_TRUE(ladder.FindNext(window, "M5"));
  EXPECT_EQ(&*window.foundElement, &*Elem(*n1, 1));
  ASSERT_TRUE(ladder.FindNext(window, "M5"));
  EXPECT_EQ(&*window.foundElement, &*Elem(*n2, 1));
  EXPECT_EQ(window.findInfo.hitNetworkNumber, 2);
  EXPECT_TRUE(window.CursorNetwork() == n2);
  // The cursor goes to the head of the network's input, not to the contact that matched; only
  // foundElement tells which one that was.
  EXPECT_TRUE(SamePos(window.CursorElement(), n2->input.begin()));

  // No wrap-around: past the last network, then "nothing found".
  EXPECT_FALSE(ladder.FindNext(window, "M5"));
  // The search is left standing at end(), and another call from there must again return false.
  EXPECT_TRUE(window.searchNetwork == ladder.networkList.end());
  EXPECT_FALSE(ladder.FindNext(window, "M5"));
  EXPECT_EQ(window.findInfo.searchStatus, SearchStatus::NothingFound);

  // A search position that is no network of the document finds nothing.
  TLadder other;
  window.searchNetwork = other.networkList.begin();
  // Set to a hit beforehand, so that NothingFound below can only come from the call itself.
  window.findInfo.searchStatus = SearchStatus::ElementHit;
  EXPECT_FALSE(ladder.FindNext(window, "M5"));
  EXPECT_EQ(window.findInfo.searchStatus, SearchStatus::NothingFound);
}

TEST_F(LadderSearch, BackwardVisitsElementsReversedThenCommentThenPreviousNetwork) {
  TLDNetwork first = Net({Cell("M5")}, {Coil("M5")});
  first.comment = "set M5";
  TLDNetwork second = Net({Cell("M5")}, {Coil("Y0")});
  second.comment = "M5 again";
  SetNetworks(ladder, {first, second, Net({Cell("X1")}, {Coil("Y1")})});
  window.Show(ladder);
  auto n1 = ladder.networkList.begin();
  auto n2 = std::next(n1);
  StartSearch(std::prev(ladder.networkList.end()));

  std::vector<std::string> seen;
  while (ladder.FindPrevious(window, "M5")) {
    const TLadderFindInfo& info = window.findInfo;
    if (info.searchStatus == SearchStatus::CommentHit) {
      // A comment hit has no element of its own, so foundElement is read in the other branch only.
      seen.push_back("comment" + std::to_string(info.hitNetworkNumber));
    } else {
      const TLDNode* e = &*window.foundElement;
      seen.push_back(e == &n1->output.front() ? "coil1"
                     : e == &*Elem(*n1, 1)    ? "contact1"
                     : e == &*Elem(*n2, 1)    ? "contact2"
                                              : "?");
    }
  }
  // The last network has no match. In each of the others the contact comes before the coil and the
  // comment comes last, the exact reverse of the forward order.
  EXPECT_EQ(seen, (std::vector<std::string>{"contact2", "comment2", "contact1", "coil1", "comment1"}));
  EXPECT_FALSE(ladder.FindPrevious(window, "M5"));
  EXPECT_EQ(window.findInfo.searchStatus, SearchStatus::NothingFound);
}

TEST_F(LadderSearch, HitEditorsArePlacedOverTheHit) {
  comments.SetDeviceComment("M5", "motor M5");
  TLDNetwork n = Net({Cell("M5")}, {OutputBox("MOV K1 D5")});
  n.comment = "M5 rung";
  // The empty network in front moves the tested one down, so its y position takes part in the
  // checks.
  SetNetworks(ladder, {Net({}), n});
  window.Show(ladder);
  // Different scroll values for the two axes show up a mix-up between them. Editor positions are
  // in window coordinates and have the scroll subtracted; foundPoint and the cursor point do not.
  window.SetHorzScrollPos(10);
  window.SetVertScrollPos(20);
  window.findInfo.deviceComment = true;
  auto net = std::next(ladder.networkList.begin());
  StartSearch(net);

  ASSERT_TRUE(ladder.FindNext(window, "5"));  // the network comment
  const TInPlaceEditor& memo = window.commentEditor;
  EXPECT_EQ(memo.left, 0 + 10 + 32 + 1 - 10);
  EXPECT_EQ(memo.top, net->position.y + 1 - 20);
  EXPECT_EQ(memo.width, 400);
  EXPECT_EQ(memo.height, 20 + 16 + 48);
  EXPECT_EQ(memo.selStart, 1);

  ASSERT_TRUE(ladder.FindNext(window, "5"));  // the box text
  const TInPlaceEditor& ed = window.operandEditor;
  const TLDNode& box = net->output.front();
  EXPECT_EQ(window.findHits[window.currentHit].matchKind, FindKind::OutputBoxText);
  EXPECT_EQ(ed.left, box.topLeft.x + 20 + 4 - 10);
  EXPECT_EQ(ed.top, box.topLeft.y + 18 - 20);
  // ed.left already has the scroll of 10 taken off, so it is added back before being compared with
  // the box's right edge.
  EXPECT_EQ(ed.width, (box.bottomRight.x - 3) - (10 + ed.left) - 1);
  EXPECT_EQ(ed.text, "MOV K1 D5");
  // In "MOV K1 D5" the only 5 is at index 8, counted from 0.
  EXPECT_EQ(ed.selStart, 8);
  EXPECT_EQ(window.foundPoint, (TLDPoint{box.topLeft.x + 2, box.topLeft.y + 2}));

  ASSERT_TRUE(ladder.FindNext(window, "5"));  // the contact's device comment
  const TLDNode& contact = *Elem(*net, 1);
  EXPECT_EQ(window.findHits[window.currentHit].matchKind, FindKind::DeviceComment);
  EXPECT_EQ(ed.left, contact.topLeft.x - 10 + 1);
  EXPECT_EQ(ed.top, contact.topLeft.y - 20 + 33 + 2);
  EXPECT_EQ(ed.text, "motor M5");
  EXPECT_EQ(window.CursorPoint(), (TLDPoint{contact.topLeft.x + 40, contact.topLeft.y + 35}));

  // Suppressed editors are still placed and given their selection, but stay hidden.
  window.findInfo.editorsSuppressed = true;
  window.findInfo.wholeWord = true;
  window.findInfo.deviceComment = false;
  // The old hits were collected under other options, so the search starts afresh. With wholeWord
  // on, the network comment "M5 rung" gives no hit, and the operand comes first.
  StartSearch(net);
  ASSERT_TRUE(ladder.FindNext(window, "m5"));  // the contact's operand
  EXPECT_EQ(ed.left, contact.topLeft.x - 10 + 1);
  EXPECT_EQ(ed.top, contact.topLeft.y - 20 + 1);
  EXPECT_EQ(ed.width, 79);
  EXPECT_EQ(ed.height, 16);
  EXPECT_EQ(ed.selStart, 0);
  EXPECT_EQ(ed.selLength, 2);
  EXPECT_FALSE(ed.visible);
  EXPECT_EQ(window.foundPoint, (TLDPoint{contact.topLeft.x + 40, contact.topLeft.y + 2}));
}

// Directions are 0 up, 1 down, 2 left and 3 right. The input moves are named by operand, and the
// output moves use iterators.
class CursorMoves : public ::testing::Test {
protected:
  TTestWindow window;
  TLadder ladder;
  networkListItrType net;

  void SetUp() override {
    // From the rail: L, a block of C over D, A; outputs Y0, a box, Y1.
    SetNetworks(ladder, {Net({Cell("A"), Block({{Cell("C")}, {Cell("D")}}), Cell("L")},
                             {Coil("Y0"), OutputBox("MOV K1 D0"), Coil("Y1")})});
    window.Show(ladder);
    net = ladder.networkList.begin();
  }

  // Uses EXPECT_TRUE because an ASSERT macro cannot be used in a function that returns a value.
  nodeItrType Named(const std::string& operand) {
    nodeItrType at;
    EXPECT_TRUE(net->FindNodeByOperand(operand, at)) << operand;
    return at;
  }

  // "start" stands for the head of the input, before any cell. When there is no move the result is
  // "none" and kind keeps its old value.
  std::string Move(const std::string& from, int direction, int* kind = nullptr) {
    TFindNode out;
    const nodeItrType start = from == "start" ? net->input.begin() : Named(from);
    if (!net->MoveInputCursor(window, start, out, direction)) return "none";
    if (kind) *kind = out.matchKind;
    return out.position->operand;
  }
};

TEST_F(CursorMoves, InputSide) {
  int kind = -1;
  // From the head of the input each direction leads to the element at the rail.
  for (int direction = 0; direction < 4; ++direction) {
    EXPECT_EQ(Move("start", direction, &kind), "L");
    EXPECT_EQ(kind, FindKind::FirstInput);
  }
  // To the right of L stands the block; the move enters it and lands on the upper contact C.
  EXPECT_EQ(Move("L", 3, &kind), "C");
  EXPECT_EQ(kind, FindKind::InputElement);
  EXPECT_EQ(Move("C", 3), "A");
  EXPECT_EQ(Move("A", 2), "C");
  EXPECT_EQ(Move("L", 2), "none");
  EXPECT_EQ(Move("A", 3), "none");
  EXPECT_EQ(Move("C", 1, &kind), "D");
  // In edit mode a vertical move leaves the kind unset, while the move to the right above did set
  // it. Outside edit mode the vertical move sets it too.
  EXPECT_EQ(kind, FindKind::Unset);  // edit mode
  EXPECT_EQ(Move("D", 0), "C");
  EXPECT_EQ(Move("D", 1), "none");
  EXPECT_EQ(Move("L", 0), "none");
  window.windowFlags[WindowFlag::EditMode] = 0;
  EXPECT_EQ(Move("D", 0, &kind), "C");
  EXPECT_EQ(kind, FindKind::InputElement);
}

TEST_F(CursorMoves, TieGoesToTheEarlierVisitedElement) {
  // A placed over C: both lie straight above D at the same distance.
  nodeItrType a = Named("A"), c = Named("C");
  // With the same corners, only the visiting order can decide. C wins although A is stored before
  // the block.
  a->topLeft = c->topLeft;
  a->bottomRight = c->bottomRight;
  TFindNode out;
  ASSERT_TRUE(net->MoveInputCursor(window, Named("D"), out, 0));
  EXPECT_TRUE(SamePos(out.position, c));
}

TEST_F(CursorMoves, InputBoxKindOutsideEditMode) {
  // A block of an input box over E.
  SetNetworks(ladder, {Net({Block({{InputBox("LD= D0 K1")}, {Cell("E")}})})});
  // SetNetworks has replaced the networks, so net has to be taken again.
  net = ladder.networkList.begin();
  window.windowFlags[WindowFlag::EditMode] = 0;
  TFindNode out;
  ASSERT_TRUE(net->MoveInputCursor(window, Named("E"), out, 0));
  EXPECT_TRUE(out.position->IsInputApi());
  EXPECT_EQ(out.matchKind, FindKind::InputBox);
}

TEST_F(CursorMoves, OutputSide) {
  auto y0 = net->output.begin();
  auto box = std::next(y0);
  auto y1 = std::next(box);
  TFindNode out;
  // The number after the iterator is the kind of the element being left: 3 for a coil, 4 for a
  // box. There is nothing above the first output, below the last or to the right.
  EXPECT_FALSE(net->MoveOutputCursor(window, {y0, 3, 0}, out, 0));
  EXPECT_FALSE(net->MoveOutputCursor(window, {y1, 3, 0}, out, 1));
  EXPECT_FALSE(net->MoveOutputCursor(window, {box, 4, 0}, out, 3));
  ASSERT_TRUE(net->MoveOutputCursor(window, {box, 4, 0}, out, 2));
  EXPECT_TRUE(SamePos(out.position, net->input.begin()));
  // Moving left crosses to the head of the input, and the kind is still the 4 of the box that was
  // left.
  EXPECT_EQ(out.matchKind, 4);

  ASSERT_TRUE(net->MoveOutputCursor(window, {y0, 3, 0}, out, 1));
  EXPECT_TRUE(SamePos(out.position, box));
  EXPECT_EQ(out.matchKind, FindKind::OutputBox);
  ASSERT_TRUE(net->MoveOutputCursor(window, {box, 4, 0}, out, 1));
  EXPECT_EQ(out.matchKind, FindKind::OutputElement);
  // Outside edit mode the kind follows the element left.
  window.windowFlags[WindowFlag::EditMode] = 0;
  ASSERT_TRUE(net->MoveOutputCursor(window, {box, 4, 0}, out, 1));
  EXPECT_TRUE(SamePos(out.position, y1));
  // The element reached is the coil Y1, yet the kind is that of the box. In edit mode the same
  // move gave OutputElement.
  EXPECT_EQ(out.matchKind, FindKind::OutputBox);
  ASSERT_TRUE(net->MoveOutputCursor(window, {y0, 3, 0}, out, 1));
  EXPECT_EQ(out.matchKind, FindKind::OutputElement);
}

}  // namespace
