// The ladder document: network list, layout of all networks, print sizes,
// device comments and the device names of networks.
#include <gtest/gtest.h>

#include "devicecomments.h"
#include "ladder.h"
#include "ladderhelpers.h"

namespace {

// Exercises TLadder's network list end to end: layout and numbering, lookup by index and by point,
// insertion, deletion, clipboard transfer, print sizes and device comments. The ladders are never
// handed the fixture's view, yet its vertRange and modified count are read back after ladder calls
// to see what reached the view. Clipboard and comment stores are installed through global setters
// that point at locals of a test, so those tests set them back to nullptr before returning. The
// device name test at the end works on a bare network with its own view.
class LadderDoc : public ::testing::Test {
protected:
  TTestView view;
};

TEST_F(LadderDoc, NewDocumentAndFullLayout) {
  TLadder ladder;
  ASSERT_EQ(ladder.NetworkCount(), 10);
  EXPECT_TRUE(ladder.ilLineMap.empty());
  ladder.networkList.front().commentLines = 2;
  // The second argument is the last network to lay out, not one past it, hence std::prev of end().
  ladder.LayoutNetworks(ladder.networkList.begin(), std::prev(ladder.networkList.end()));
  int y = 0, number = 1;
  for (const TLDNetwork& n : ladder.networkList) {
    EXPECT_EQ(n.number, number++);
    EXPECT_EQ(n.position, (TLDPoint{0, y}));
    // With its two comment lines the first network is 48 + 32 + 20 = 100 high; a network with one
    // comment line is 84.
    EXPECT_EQ(n.height, 48 + 16 * n.commentLines + 20);
    y += n.height;
  }
  EXPECT_EQ(view.vertRange, y + 1);
  EXPECT_EQ(ladder.PrintHeight(), y);
}

TEST_F(LadderDoc, PartialLayoutNumbersEveryNetwork) {
  TLadder ladder;
  // A wrong number outside the range laid out below shows that numbering still runs over the whole
  // list.
  ladder.networkList.front().number = 99;
  networkListItrType third = ladder.NetworkAt(2);
  third->input.push_back(Cell("X0"));
  ladder.LayoutNetworks(third, third);
  int i = 1;
  for (const TLDNetwork& n : ladder.networkList) EXPECT_EQ(n.number, i++);
  EXPECT_NE(std::next(third->input.begin())->topLeft.x, 0);           // laid out
  EXPECT_EQ(ladder.NetworkAt(3)->input.front().topLeft, TLDPoint{});  // only placed
  EXPECT_EQ(ladder.NetworkAt(3)->position.y, 3 * 84);
}

TEST_F(LadderDoc, AddressingNetworks) {
  TLadder ladder;
  ladder.LayoutNetworks(ladder.networkList.begin(), std::prev(ladder.networkList.end()));
  // An index outside 0..9 yields the first network, not end(), so callers cannot detect a bad
  // index by comparing with end().
  EXPECT_TRUE(ladder.NetworkAt(-1) == ladder.networkList.begin());
  EXPECT_TRUE(ladder.NetworkAt(10) == ladder.networkList.begin());
  // NetworkAt counts from 0, NetworkNumber from 1.
  EXPECT_EQ(ladder.NetworkNumber(ladder.NetworkAt(4)), 5);
  networkListItrType hit;
  ASSERT_TRUE(ladder.NetworkAtY({500, 0}, hit));
  EXPECT_TRUE(hit == ladder.networkList.begin());
  ASSERT_TRUE(ladder.NetworkAtY({0, 84}, hit));  // the bottom edge belongs to the next
  EXPECT_EQ(hit->number, 2);
  ASSERT_TRUE(ladder.NetworkAtY({0, 83}, hit));
  EXPECT_EQ(hit->number, 1);
  // Ten networks of 84 fill y 0 to 839, so 840 is the first miss; a miss also sets the iterator to
  // end().
  EXPECT_FALSE(ladder.NetworkAtY({0, 840}, hit));
  EXPECT_TRUE(hit == ladder.networkList.end());
  EXPECT_FALSE(ladder.IsNetworkValid(hit));
}

TEST_F(LadderDoc, InsertingAndDeletingKeepsHandles) {
  TLadder ladder;
  networkListItrType first = ladder.networkList.begin();
  networkListItrType last = std::prev(ladder.networkList.end());
  first->comment = "first";
  last->comment = "last";
  ladder.InsertNetworkBefore(first);
  EXPECT_EQ(ladder.networkList.front().comment, "..");
  ladder.InsertNetworkAt(last);
  EXPECT_TRUE(std::next(last) == std::prev(ladder.networkList.end()));
  ladder.AppendNetwork();
  EXPECT_EQ(ladder.NetworkCount(), 13);
  EXPECT_EQ(view.modified, 2);  // appending does not mark
  // This removes the ".." network inserted in front, so the handle first stays valid and heads the
  // list again.
  ladder.DeleteNetwork(ladder.networkList.begin());
  EXPECT_EQ(view.modified, 3);
  EXPECT_EQ(first->comment, "first");  // handles survive the changes
  EXPECT_EQ(last->comment, "last");

  // Networks from the clipboard move in without copies; their comment lines
  // are counted again.
  NetworkClipboard.clear();
  NetworkClipboard.emplace_back();
  NetworkClipboard.back().comment = "a\r\nb";
  // Deliberately wrong: the move has to recount "a\r\nb" as 2 lines and the empty comment as 0.
  NetworkClipboard.back().commentLines = 7;
  NetworkClipboard.emplace_back();
  NetworkClipboard.back().comment = "";
  const TLDNetwork* moved = &NetworkClipboard.front();
  EXPECT_EQ(ladder.MoveClipboardNetworksBefore(first), 2);
  EXPECT_TRUE(NetworkClipboard.empty());
  // The same address after the move proves that the list element itself was transferred; clipboard
  // order is kept in front of first.
  EXPECT_EQ(&*std::prev(first, 2), moved);
  EXPECT_EQ(std::prev(first, 2)->commentLines, 2);
  EXPECT_EQ(std::prev(first)->commentLines, 0);
  EXPECT_EQ(ladder.MoveClipboardNetworksBefore(first), 0);
}

// Stands in for the clipboard file: keeps copies of what was written.
class TMemoryClipboard : public TNetworkClipboardIO {
public:
  std::list<TLDNetwork> file;
  bool exists = false;
  int writes = 0;
  bool WriteNetworks(TLadder&, const std::deque<networkListItrType>& selection) override {
    ++writes;
    file.clear();
    for (networkListItrType n : selection) file.push_back(*n);
    exists = true;
    return true;
  }
  bool ReadNetworks() override {
    if (!exists) return false;
    // Assigning a copy leaves the file intact, so a second paste finds the networks again although
    // pasting empties NetworkClipboard.
    NetworkClipboard = file;
    return true;
  }
};

TEST_F(LadderDoc, CopyAndPasteNetworks) {
  TMemoryClipboard clipboard;
  SetNetworkClipboardIO(&clipboard);
  TLadder ladder;
  EXPECT_EQ(ladder.PasteNetworks(ladder.networkList.begin()), 0);  // no file yet
  EXPECT_FALSE(ladder.CopyNetworks({}));
  EXPECT_EQ(clipboard.writes, 0);  // an empty selection leaves the file alone
  networkListItrType second = ladder.NetworkAt(1);
  second->comment = "one\r\ntwo";
  second->active = false;
  ladder.NetworkAt(2)->comment = "three";
  EXPECT_TRUE(ladder.CopyNetworks({second, ladder.NetworkAt(2)}));
  EXPECT_EQ(view.modified, 0);
  // Cutting rewrites the file with this one network, which is why each paste below returns 1 and
  // not 2. It counts as a modification although the list stays the same.
  EXPECT_TRUE(ladder.CutNetworks({second}));
  EXPECT_EQ(view.modified, 1);
  EXPECT_EQ(ladder.NetworkCount(), 10);  // cut removes nothing by itself
  clipboard.file.front().commentLines = 9;
  networkListItrType last = std::prev(ladder.networkList.end());
  EXPECT_EQ(ladder.PasteNetworks(last), 1);
  EXPECT_EQ(ladder.PasteNetworks(last), 1);  // the file is read again
  EXPECT_TRUE(NetworkClipboard.empty());
  EXPECT_EQ(ladder.NetworkCount(), 12);
  EXPECT_EQ(std::prev(last)->comment, "one\r\ntwo");
  EXPECT_EQ(std::prev(last)->commentLines, 2);
  EXPECT_FALSE(std::prev(last)->active);
  EXPECT_EQ(std::prev(last, 2)->comment, "one\r\ntwo");
  SetNetworkClipboardIO(nullptr);
}

TEST_F(LadderDoc, PrintSizes) {
  TLadder ladder;
  ladder.networkList.clear();
  EXPECT_EQ(ladder.PrintWidth(), 2);
  EXPECT_EQ(ladder.PrintHeight(), 0);
  // On an empty list both arguments are end(), and the vertical range is still set, to 0 + 1.
  ladder.LayoutNetworks(ladder.networkList.end(), ladder.networkList.end());
  EXPECT_EQ(view.vertRange, 1);
  ladder.AppendNetwork();
  ladder.LayoutNetworks(ladder.networkList.begin(), ladder.networkList.begin());
  EXPECT_EQ(ladder.PrintWidth(), 362 + 80 + 80 + 1 + 2);
}

TEST_F(LadderDoc, DeviceComments) {
  TDeviceCommentTables tables;
  tables.defaultComments["Y0"] = "lamp";
  SetDeviceCommentStore(&tables);
  TLadder ladder;
  std::string comment;
  ladder.SetDeviceComment("X0", "a");
  // Names match regardless of case and outer blanks, so this addresses X0 again; setting does not
  // replace an existing comment, whereas MergeDeviceComment does.
  ladder.SetDeviceComment("x0 ", "b");
  ASSERT_TRUE(ladder.GetDeviceComment("X0", comment));
  EXPECT_EQ(comment, "a");
  EXPECT_TRUE(ladder.MergeDeviceComment("x0", "b"));
  ASSERT_TRUE(ladder.GetDeviceComment(" X0", comment));
  EXPECT_EQ(comment, "b");
  ASSERT_TRUE(ladder.GetDeviceComment("y0", comment));
  EXPECT_EQ(comment, "lamp");
  // Deleting touches user comments only, so the default "lamp" is still found afterwards.
  ladder.DeleteDeviceComment("Y0");
  EXPECT_TRUE(ladder.GetDeviceComment("Y0", comment));
  ladder.DeleteDeviceComment("X0");
  EXPECT_FALSE(ladder.GetDeviceComment("X0", comment));
  // A blank device name is ignored and must leave no entry in userComments.
  ladder.SetDeviceComment("  ", "c");
  EXPECT_FALSE(ladder.GetDeviceComment("", comment));
  EXPECT_EQ(tables.userComments.size(), 0u);
  SetDeviceCommentStore(nullptr);
  EXPECT_FALSE(ladder.GetDeviceComment("X0", comment));
}

class NormalisingView : public TTestView {
public:
  std::string GetOperandDevice(const std::string& operand) const override {
    // Strips one leading '@' but leaves a lone "@" as it is, so the result is never emptied by
    // this.
    return operand.size() > 1 && operand[0] == '@' ? operand.substr(1) : operand;
  }
};

TEST(LadderDevices, CollectDevices) {
  NormalisingView view;
  TLDNetwork n = Net({Cell(" x0 "), Block({{Cell("X1")}, {Filler(), Cell("x0")}}), InputBox("LD> @d0 k1")},
                     {Coil("Y0"), OutputBox("MOV k10 @d5"), Coil("  ")});
  std::deque<std::string> names;
  n.CollectDevices(names);
  // Inputs come before outputs and duplicates stay. Contact names are trimmed but keep their case,
  // box operands become upper case without their '@', and the blank coil adds nothing.
  EXPECT_EQ(names, (std::deque<std::string>{"x0", "X1", "x0", "D0", "K1", "Y0", "K10", "D5"}));

  // Only elements whose middle lies in the client area.
  n.SetPosition(0, 0);
  // Outputs are placed separately from SetPosition, and the visibility check below depends on
  // both.
  n.SetOutputPositions(n.position);
  view.clientRect = {0, 0, 800, 60};  // rows 1 (y 36..84) only
  names.clear();
  n.CollectVisibleDevices(names);
  // Against the full list, the x0 in the block's lower branch and the MOV operands K10 and D5 are
  // gone.
  EXPECT_EQ(names, (std::deque<std::string>{"x0", "X1", "D0", "K1", "Y0"}));
}

}  // namespace
