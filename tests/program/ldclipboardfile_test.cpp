// The ladder clipboard files: item orders of both writers, the readers'
// regrouping, device comments, and refusal of bad files.
#include <gtest/gtest.h>

#include <set>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <random>

#include "apppaths.h"
#include "devicecomments.h"
#include "iltoladder.h"
#include "ladderhelpers.h"
#include "ldclipboardfile.h"

namespace {

std::string Lines(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\r\n";
  return s;
}

// A fresh writable folder and device comment tables per test.
class ClipboardFiles : public ::testing::Test {
protected:
  TTestView view;
  TDeviceCommentTables comments;
  std::filesystem::path dir;

  void SetUp() override {
    std::random_device rd;
    dir = std::filesystem::temp_directory_path() / ("qz_ldclip_" + std::to_string(rd()) + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    SetWritableDir(dir.string());
    SetDeviceCommentStore(&comments);
    CellClipboard.clear();
    NetworkClipboard.clear();
  }
  void TearDown() override {
    SetDeviceCommentStore(nullptr);
    SetNetworkClipboardIO(nullptr);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  void WriteCellFile(const std::string& text) { std::ofstream(NWClipboardPath(), std::ios::binary) << text; }
};

// From the left rail: X0; a block of X1 X3 over X2 X4; the box LD> D0 K10
// with the comment lim; the coil Y0.
TLDNetwork WorkedExample() {
  TLDNode box = InputBox("LD> D0 K10");
  box.comment = "lim";
  TLDNetwork n = Net({box, Block({{Cell("X3"), Cell("X1")}, {Cell("X4"), Cell("X2")}}), Cell("X0")}, {Coil("Y0")});
  n.comment = "Copy me";
  return n;
}

std::string Node(int type, const std::string& operand) {
  return Lines({"<LD_NODE>", "NodeType=" + std::to_string(type), "DevName=" + operand, "</LD_NODE>"});
}

TEST_F(ClipboardFiles, WorkedExampleOfANetworkFile) {
  std::list<TLDNetwork> doc;
  doc.push_back(WorkedExample());
  const std::string text = LDClipboardText({doc.begin()});
  const std::string expected =
      Lines({"<LD_FORM>", "LDNetworkCount=1", "<LD_NETWORK>", "/*", "Copy me", "*/", "<LD_INPUT>"}) + Node(1, "X0") +
      Node(1, "X1") + Node(1, "X3") + Node(1, "X2") + Node(1, "X4") +
      Lines({"<LD_MACRO>", "LinkCount=2", "LinkLength=2", "</LD_MACRO>"}) + Node(21, "K10") + Node(20, "D0") +
      Node(19, "LD>") +
      Lines({"<LD_IN_API>", "LinkLength=3", "InputApiCmt=lim", "</LD_IN_API>", "</LD_INPUT>", "<LD_OUTPUT>"}) +
      Node(7, "Y0") + Lines({"</LD_OUTPUT>", "</LD_NETWORK>", "<LD_TABLE>", "</LD_TABLE>", "</LD_FORM>"});
  EXPECT_EQ(text, expected);

  std::list<TLDNetwork> read;
  TClipboardComments table;
  std::string error;
  ASSERT_TRUE(ParseLDClipboard(text, read, table, &error)) << error;
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(DescribeInputs(read.front()), "<LD> D0 K10> [X3 X1|X4 X2] X0");
  nodeItrType box = Nth(read.front().input, 1);
  EXPECT_EQ(box->comment, "lim");
  EXPECT_EQ(Nth(*box->Link(0), 1)->type, CellType::CompareFirst);
  EXPECT_EQ(read.front().comment, "Copy me");
  EXPECT_EQ(read.front().output.front().operand, "Y0");
  EXPECT_TRUE(read.front().active);
  EXPECT_EQ(read.front().height, 2 * 48 + 16 + CommentMargin);
}

TEST_F(ClipboardFiles, CellCopies) {
  comments.userComments["X0"] = "start button";
  TLDNetwork n = WorkedExample();
  n.SetPosition(0, 0);
  // One plain cell: four item lines and its comment as the only table entry.
  EXPECT_EQ(NWClipboardText(n, Elem(n, 3), Elem(n, 3)),
            Lines({"<LD_FORM>", "<LD_NETWORK>", "<LD_INPUT>"}) + Node(1, "X0") +
                Lines({"</LD_INPUT>", "</LD_NETWORK>", "<LD_TABLE>", "X0", "/*", "start button", "*/", "</LD_TABLE>",
                       "</LD_FORM>"}));
  // A series from X0 to the block: both, left to right.
  std::list<TLDNode> cells;
  TClipboardComments table;
  ASSERT_TRUE(ParseNWClipboard(NWClipboardText(n, Elem(n, 3), Elem(n, 2)), cells, table));
  ASSERT_EQ(cells.size(), 2u);  // storage order: the block first
  EXPECT_TRUE(cells.front().IsMacroBlock());
  EXPECT_EQ(cells.back().operand, "X0");
  ASSERT_EQ(table.size(), 1u);
  // X3 and X4 lie in different links: the copy is one block of both links.
  ASSERT_TRUE(ParseNWClipboard(NWClipboardText(n, In(Elem(n, 2), 0, 1), In(Elem(n, 2), 1, 2)), cells, table));
  ASSERT_EQ(cells.size(), 1u);
  EXPECT_EQ(Describe(cells.front()), "[X3 X1|X4 X2]");
  // An end on a box cell stands for the box.
  ASSERT_TRUE(ParseNWClipboard(NWClipboardText(n, In(Elem(n, 1), 0, 2), In(Elem(n, 1), 0, 2)), cells, table));
  ASSERT_EQ(cells.size(), 1u);
  EXPECT_EQ(Describe(cells.front()), "<LD> D0 K10>");
}

TEST_F(ClipboardFiles, OutputCopiesKeepEveryRow) {
  TLDNode rows = OutputBox("DRV X100 FX10", "axes");
  TLDNode second = OutputBox("Y200 FY10");
  rows.AddOutputApiRow(LinkCells(*second.Link(0)));
  rows.Relink();
  TLDNetwork n = Net({Cell("X0")}, {Coil("Y0"), OutputBox("MOV K1 D0"), rows});
  n.SetPosition(0, 0);
  n.SetOutputPositions(n.position);
  const std::string text = NWClipboardText(n, Nth(n.output, 2), Nth(n.output, 1));
  // The box item comes before its cells, first cell first.
  EXPECT_NE(text.find(Lines({"<LD_OUT_API>", "LinkLength=3", "OutputApiCmt=", "</LD_OUT_API>"}) + Node(16, "MOV")),
            std::string::npos);
  EXPECT_NE(text.find(Lines({"<LD_OUT_API>", "LinkCount=2", "LinkLength=3", "LinkLength=2", "OutputApiCmt=axes"})),
            std::string::npos);
  std::list<TLDNode> cells;
  TClipboardComments table;
  ASSERT_TRUE(ParseNWClipboard(text, cells, table));
  ASSERT_EQ(cells.size(), 2u);
  const TLDNode& back = cells.back();
  ASSERT_EQ(back.LinkCount(), 2);
  EXPECT_EQ(Describe(back), "<DRV X100 FX10>");
  EXPECT_EQ(Nth(*const_cast<TLDNode&>(back).Link(1), 2)->operand, "FY10");
  EXPECT_EQ(back.comment, "axes");
}

TEST_F(ClipboardFiles, FillersAndEmptyOperands) {
  TLDNetwork n = Net({Block({{Cell("A"), Cell("B")}, {Filler(), Cell("")}}), Cell("X9")});
  n.SetPosition(0, 0);
  std::list<TLDNode> cells;
  TClipboardComments table;
  ASSERT_TRUE(ParseNWClipboard(NWClipboardText(n, Elem(n, 2), Elem(n, 1)), cells, table));
  ASSERT_EQ(cells.size(), 2u);
  EXPECT_EQ(Describe(cells.front()), "[A B|- ]");
  EXPECT_TRUE(In(cells.begin(), 1, 1)->IsLineFiller());
}

// Line cells are padding: those of a copied series are left out, those of a
// block end at the right of its links, as few as make them equally wide.
TEST_F(ClipboardFiles, LineCellsAreReadAsPadding) {
  WriteCellFile(Lines({"<LD_FORM>", "<LD_NETWORK>", "<LD_INPUT>"}) + Node(11, "???") + Node(1, "A") + Node(11, "???") +
                Node(1, "B") + Node(11, "???") + Node(1, "C") + Node(1, "D") + Node(1, "E") + Node(11, "???") +
                Lines({"<LD_MACRO>", "LinkCount=2", "LinkLength=4", "</LD_MACRO>", "</LD_INPUT>", "</LD_NETWORK>",
                       "<LD_TABLE>", "</LD_TABLE>", "</LD_FORM>"}));
  TLDNetwork n;
  ASSERT_TRUE(n.ReadNWClipboard());
  ASSERT_EQ(CellClipboard.size(), 1u);
  EXPECT_EQ(Describe(CellClipboard.front()), "[- B A|E D C]");
  // The block's copy is written so that it reads back.
  TLDNetwork m = Net({CellClipboard.front()});
  m.SetPosition(0, 0);
  std::list<TLDNode> cells;
  TClipboardComments table;
  ASSERT_TRUE(ParseNWClipboard(NWClipboardText(m, Elem(m, 1), Elem(m, 1)), cells, table));
  EXPECT_EQ(Describe(cells.front()), "[- B A|E D C]");
}

TEST_F(ClipboardFiles, NetworkCommentsAndActiveFlag) {
  std::list<TLDNetwork> doc;
  doc.push_back(Net({Cell("X0")}, {Coil("Y0")}));
  doc.back().comment = "";
  doc.back().active = false;
  doc.push_back(Net({}));
  doc.back().comment = "one\r\n\r\nthree\r\n";
  const std::string text = LDClipboardText({doc.begin(), std::next(doc.begin())});
  EXPECT_NE(text.find(Lines({"<LD_NETWORK>", "NetActive=0", "/*", "", "*/"})), std::string::npos);
  std::list<TLDNetwork> read;
  TClipboardComments table;
  ASSERT_TRUE(ParseLDClipboard(text, read, table));
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read.front().comment, "");
  EXPECT_FALSE(read.front().active);
  EXPECT_EQ(read.back().comment, "one\r\n\r\nthree\r\n");
  EXPECT_TRUE(read.back().active);
  EXPECT_FALSE(read.back().HasInputElements());
  EXPECT_TRUE(read.back().output.empty());
}

TEST_F(ClipboardFiles, TableCommentsReplaceTheProjects) {
  comments.userComments["X0"] = "old";
  comments.defaultComments["X1"] = "default";
  WriteCellFile(Lines({"<LD_FORM>", "<LD_NETWORK>", "<LD_INPUT>"}) + Node(1, "X0") +
                Lines({"</LD_INPUT>", "</LD_NETWORK>", "<LD_TABLE>", "X0", "/*", "new", "two lines", "*/", "X1", "/*",
                       "mine", "*/", "X2", "/*", "added", "*/", "</LD_TABLE>", "</LD_FORM>"}));
  TLDNetwork n;
  ASSERT_TRUE(n.ReadNWClipboard());
  EXPECT_EQ(comments.userComments["X0"], "new\r\ntwo lines");
  EXPECT_EQ(comments.userComments["X1"], "mine");
  EXPECT_EQ(comments.userComments["X2"], "added");
  ASSERT_EQ(CellClipboard.size(), 1u);
}

TEST_F(ClipboardFiles, BadFilesPasteNothing) {
  const std::string head = Lines({"<LD_FORM>", "<LD_NETWORK>", "<LD_INPUT>"});
  const std::string tail = Lines({"</LD_INPUT>", "</LD_NETWORK>", "<LD_TABLE>", "</LD_TABLE>", "</LD_FORM>"});
  const std::string goodCell = Node(1, "X0");
  const std::string files[] = {
      Lines({"LD_FORM"}) + head + goodCell + tail,                                    // not a clipboard file
      head + Node(14, "X0") + tail,                                                   // a start node
      head + Lines({"<LD_NODE>", "NodeType=1x", "DevName=X0", "</LD_NODE>"}) + tail,  // not a number
      head + Lines({"<LD_NODE>", "NodeType=", "DevName=X0", "</LD_NODE>"}) + tail,    // no number
      head + goodCell + Lines({"<LD_MACRO>", "LinkCount=2", "LinkLength=3", "</LD_MACRO>"}) + tail,  // too few
      head + goodCell + Lines({"<LD_IN_API>", "LinkLength=3", "</LD_IN_API>"}) + tail,  // box without its cells
      head + Node(7, "Y0") + tail,                                                      // a coil among inputs
      head + goodCell + Lines({"</LD_INPUT>", "</LD_NETWORK>"}),                        // cut short
      Lines({"<LD_FORM>", "<LD_NETWORK>", "<LD_OUTPUT>", "<LD_OUT_API>", "LinkLength=2", "</LD_OUT_API>"}) +
          Node(16, "MOV") + Lines({"</LD_OUTPUT>", "</LD_NETWORK>", "</LD_FORM>"}),  // box cells missing
      // A box cell without a word, or with two: the box's words would shift.
      head + Node(21, "K20") + Node(20, "") + Node(19, "AND>=") +
          Lines({"<LD_IN_API>", "LinkLength=3", "</LD_IN_API>"}) + tail,
      Lines({"<LD_FORM>", "<LD_NETWORK>", "<LD_OUTPUT>", "<LD_OUT_API>", "LinkLength=3", "</LD_OUT_API>"}) +
          Node(16, "MOV") + Node(17, "K1 D0") + Node(18, "D1") + Lines({"</LD_OUTPUT>", "</LD_NETWORK>", "</LD_FORM>"}),
      // A block link of line cells alone, and nothing but line cells.
      head + Node(11, "???") + Node(11, "???") + Lines({"<LD_MACRO>", "LinkCount=2", "LinkLength=1", "</LD_MACRO>"}) +
          tail,
      head + goodCell + Node(11, "???") + Lines({"<LD_MACRO>", "LinkCount=2", "LinkLength=1", "</LD_MACRO>"}) + tail,
      head + Node(11, "???") + tail,
      // Blocks nested deeper than any network can hold.
      [&] {
        std::string deep = head + Node(1, "X0");
        for (int i = 1; i <= MaxInputElements; ++i)
          deep +=
              Node(1, "X" + std::to_string(i)) + Lines({"<LD_MACRO>", "LinkCount=2", "LinkLength=1", "</LD_MACRO>"});
        return deep + tail;
      }(),
  };
  for (const std::string& file : files) {
    CellClipboard.assign(1, Cell("KEEP"));
    WriteCellFile(file);
    view.messages.clear();
    TLDNetwork n;
    EXPECT_FALSE(n.ReadNWClipboard()) << file;
    ASSERT_EQ(CellClipboard.size(), 1u);
    EXPECT_EQ(CellClipboard.front().operand, "KEEP");
    EXPECT_EQ(view.messages, std::vector<std::string>{ClipboardDamagedMessage}) << file;
  }
  // A network file whose count does not match its networks.
  std::ofstream(LDClipboardPath(), std::ios::binary)
      << Lines({"<LD_FORM>", "LDNetworkCount=2", "<LD_NETWORK>", "</LD_NETWORK>", "</LD_FORM>"});
  EXPECT_FALSE(ReadLDClipboard());
  EXPECT_TRUE(NetworkClipboard.empty());
  // A network file whose block holds line cells alone: its copy could not
  // be written again, so it is refused.
  std::ofstream(LDClipboardPath(), std::ios::binary)
      << Lines({"<LD_FORM>", "LDNetworkCount=1", "<LD_NETWORK>", "<LD_INPUT>"}) + Node(11, "???") + Node(11, "???") +
             Lines({"<LD_MACRO>", "LinkCount=2", "LinkLength=1", "</LD_MACRO>", "</LD_INPUT>", "</LD_NETWORK>",
                    "</LD_FORM>"});
  EXPECT_FALSE(ReadLDClipboard());
  EXPECT_TRUE(NetworkClipboard.empty());
  // A network beyond the element limit would not come back from a saved
  // project as a ladder: it is not pasted.
  {
    std::vector<TLDNode> cells;
    for (int i = 0; i < MaxInputElements; ++i) cells.push_back(Cell("X" + std::to_string(i)));
    std::list<TLDNetwork> doc;
    doc.push_back(Net(cells));
    std::list<TLDNetwork> read;
    TClipboardComments table;
    EXPECT_FALSE(ParseLDClipboard(LDClipboardText({doc.begin()}), read, table));
    doc.front().input.pop_back();
    EXPECT_TRUE(ParseLDClipboard(LDClipboardText({doc.begin()}), read, table));
  }
  // A network file that carries device comments is read, and they are stored.
  std::ofstream(LDClipboardPath(), std::ios::binary)
      << Lines({"<LD_FORM>", "LDNetworkCount=1", "<LD_NETWORK>", "</LD_NETWORK>", "<LD_TABLE>", "M5", "/*", "Lamp",
                "*/", "</LD_TABLE>", "</LD_FORM>"});
  EXPECT_TRUE(ReadLDClipboard());
  EXPECT_EQ(NetworkClipboard.size(), 1u);
  EXPECT_EQ(comments.userComments["M5"], "Lamp");
  // A missing cell file is no error.
  std::filesystem::remove(NWClipboardPath());
  view.messages.clear();
  TLDNetwork n;
  EXPECT_FALSE(n.ReadNWClipboard());
  EXPECT_TRUE(view.messages.empty());
}

TEST_F(ClipboardFiles, DamagedCopiesNeverReadPastTheirLines) {
  // Every copy of the worked example with one line left out or doubled is
  // either read or refused with a reason and nothing read; nothing is read
  // beyond the file (each parser also gets the other kind's copies). A
  // doubled line is read over; a lost line is refused where it leaves a cell
  // without its type, a block or box incomplete, a network count wrong or
  // the file without its end (the lines below, by number), and read over
  // elsewhere.
  std::list<TLDNetwork> doc;
  doc.push_back(WorkedExample());
  comments.userComments["X0"] = "c";
  doc.front().SetPosition(0, 0);
  struct Copy {
    const char* name;
    std::string text;
    std::set<size_t> refusedWithout;  // the lines whose loss is refused
  } copies[] = {
      {"network copy", LDClipboardText({doc.begin()}), {0,  2,  5,  8,  12, 16, 20, 24, 28, 29, 30,
                                                        31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41,
                                                        42, 43, 44, 46, 47, 50, 52, 53, 54, 56, 57}},
      {"cell copy",
       NWClipboardText(doc.front(), Elem(doc.front(), 3), Elem(doc.front(), 1)),
       {0,  1,  4,  8,  12, 16, 20, 24, 25, 26, 27, 28, 29, 30, 31,
        32, 33, 34, 35, 36, 37, 38, 39, 40, 42, 43, 44, 49, 50, 51}},
  };
  for (const Copy& copy : copies) {
    const bool networkCopy = &copy == &copies[0];
    const std::vector<std::string> lines = SplitTextLines(copy.text);
    ASSERT_GT(lines.size(), *copy.refusedWithout.rbegin()) << copy.name;
    for (size_t skip = 0; skip < lines.size(); ++skip) {
      for (int twice = 0; twice < 2; ++twice) {
        SCOPED_TRACE(testing::Message() << copy.name << ", line " << skip << " " << (twice ? "doubled" : "left out")
                                        << ": " << lines[skip]);
        std::vector<std::string> damaged = lines;
        if (twice)
          damaged.insert(damaged.begin() + long(skip), lines[skip]);
        else
          damaged.erase(damaged.begin() + long(skip));
        std::list<TLDNetwork> networks;
        std::list<TLDNode> cells;
        TClipboardComments table;
        std::string why;
        const bool read = networkCopy ? ParseLDClipboard(Lines(damaged), networks, table, &why)
                                      : ParseNWClipboard(Lines(damaged), cells, table, &why);
        EXPECT_EQ(read, twice || !copy.refusedWithout.count(skip)) << why;
        if (read && networkCopy) {
          // What was read is whole: its networks copy to a text that reads
          // back the same.
          ASSERT_FALSE(networks.empty());
          std::deque<networkListItrType> all;
          for (auto n = networks.begin(); n != networks.end(); ++n) all.push_back(n);
          const std::string again = LDClipboardText(all);
          std::list<TLDNetwork> reread;
          TClipboardComments table2;
          ASSERT_TRUE(ParseLDClipboard(again, reread, table2));
          std::deque<networkListItrType> all2;
          for (auto n = reread.begin(); n != reread.end(); ++n) all2.push_back(n);
          EXPECT_EQ(LDClipboardText(all2), again);
        } else if (!read) {
          EXPECT_FALSE(why.empty());
          EXPECT_TRUE(networks.empty());
          EXPECT_TRUE(cells.empty());
        }
        // The other kind's parser on the same lines.
        std::list<TLDNetwork> otherNetworks;
        std::list<TLDNode> otherCells;
        if (networkCopy)
          ParseNWClipboard(Lines(damaged), otherCells, table);
        else
          ParseLDClipboard(Lines(damaged), otherNetworks, table);
      }
    }
  }
}

TEST_F(ClipboardFiles, NetworksPasteIntoAnotherDocument) {
  TLadder first, second;
  first.networkList.clear();
  first.networkList.push_back(WorkedExample());
  first.networkList.push_back(Net({Cell("X1", CellType::ContactNC)}, {Coil("Y1")}));
  first.networkList.back().active = false;
  first.networkList.back().comment = "\r\nOff";
  ASSERT_TRUE(first.CopyNetworks({first.networkList.begin(), std::next(first.networkList.begin())}));
  EXPECT_FALSE(TLadder::NetworkClipboardMissing());
  EXPECT_FALSE(std::filesystem::exists(NWClipboardPath()));

  std::string before, after;
  first.ToILText(before, true);
  second.networkList.clear();
  EXPECT_EQ(second.PasteNetworks(second.networkList.end()), 2);
  second.ToILText(after, true);
  EXPECT_EQ(after, before);
  EXPECT_EQ(second.networkList.back().commentLines, 2);

  // A cell copy replaces the network file.
  TLDNetwork& n = first.networkList.front();
  n.SetPosition(0, 0);
  ASSERT_TRUE(n.CopySelection(Elem(n, 3), Elem(n, 3)));
  EXPECT_TRUE(TLadder::NetworkClipboardMissing());
  EXPECT_TRUE(std::filesystem::exists(NWClipboardPath()));
}

}  // namespace
