// Device comments, used devices, the code tables and the comment and code
// table files shipped with the program.
#include <gtest/gtest.h>

#include <set>

#include "arvanedecode.h"
#include "arvanedecode_k7ac.h"
#include "arvanedecode_k7b.h"
#include "deviceinfo.h"
#include "inifile.h"
#include "projecttesthost.h"
#include "qzconst.h"

namespace {

// Keys are trimmed and upper-cased, so "  x0 " and "X0" are one entry. A lookup tries the
// project's own comments first and falls back to DefaultDevComments; the steps below add, replace
// and remove X0 in both maps to show which text wins.
TEST(DeviceComments, ProjectCommentsBeforeDefaults) {
  TProjectInfo p;
  p.AddDevComment("  x0 ", "first");
  p.AddDevComment("X0", "second");  // an existing comment stays
  std::string comment;
  ASSERT_TRUE(p.GetDevComment("x0", comment));
  EXPECT_EQ(comment, "first");
  p.SetDevComment("x0", "replaced");
  EXPECT_EQ(p.DevComments.at("X0"), "replaced");
  p.AddDevComment("   ", "nobody");  // a name of blanks is no name
  EXPECT_EQ(p.DevComments.size(), 1u);

  TProjectInfo::InsertComment(p.DefaultDevComments, "x0", "default");
  ASSERT_TRUE(p.GetDevComment("X0", comment));
  EXPECT_EQ(comment, "replaced");
  // Both maps hold X0 here, so removing the project's entry uncovers the default.
  p.DeleteDevComment("X0");
  ASSERT_TRUE(p.GetDevComment("X0", comment));
  EXPECT_EQ(comment, "default");
  p.SetDevComment("X0", "again");
  p.DeleteDevCommentEverywhere(" x0");
  // Preset, to show that a failed lookup does not write to the output string.
  comment = "unchanged";
  EXPECT_FALSE(p.GetDevComment("X0", comment));
  EXPECT_EQ(comment, "unchanged");
  EXPECT_FALSE(TProjectInfo::ReplaceComment(p.DevComments, "X0", "none"));

  // The ladder model reaches the same tables.
  ASSERT_EQ(GetDeviceCommentStore(), &p.CommentTables);
  TLadder ladder;
  ladder.SetDeviceComment("m3", "from the ladder");
  EXPECT_EQ(p.DevComments.at("M3"), "from the ladder");

  // Keys in byte order, as the project file writes them.
  for (const char* d : {"M0", "D2", "D10"}) p.SetDevComment(d, "");
  std::vector<std::string> keys;
  for (const auto& [key, value] : p.DevComments) keys.push_back(key);
  // '1' sorts before '2', so D10 precedes D2. X0 is gone since the delete from both maps.
  EXPECT_EQ(keys, (std::vector<std::string>{"D10", "D2", "M0", "M3"}));
}

TEST(DeviceComments, DefaultCommentFiles) {
  TestDir dir;
  // Entries count only after [device_cmt_start]. The first X0 wins, a line with no device before
  // the "=" is dropped, and "D5=" stays as an entry with an empty text.
  dir.write("Sys/DevCmtData/QZ_DevCmt_CHT.txt",
            "[other]\nX1 = not this\n[device_cmt_start]\n x0 = first \nX0=second\n=empty\nD5=\n");
  struct Case {
    const char* language;
    const char* model;
    bool loaded;
  } cases[] = {
      {"Traditional Chinese", "VK7A", true},
      {"English", "VK7B", false},             // its file is missing here
      {"Traditional Chinese", "QZX", false},  // no model word: no file
  };
  for (const Case& c : cases) {
    TTestHost host;
    host.language = c.language;
    TProjectInfo p(&host);
    p.DataDir = dir.path().string();
    p.Model = c.model;
    // Y7 marks the old table: a successful load replaces the whole table, so Y7 vanishes, while a
    // failed load leaves it as the single entry.
    TProjectInfo::InsertComment(p.DefaultDevComments, "Y7", "before");
    host.messages.clear();
    EXPECT_EQ(p.LoadDefaultDevComments(), c.loaded) << c.language << c.model;
    if (c.loaded) {
      EXPECT_EQ(p.DefaultDevComments, (std::map<std::string, std::string>{{"X0", "first"}, {"D5", ""}}));
      EXPECT_TRUE(host.messages.empty());
    } else {
      EXPECT_EQ(p.DefaultDevComments.size(), 1u);
      EXPECT_EQ(host.messages, std::vector<std::string>{"File does not exist!!"});
    }
  }
}

TEST(DeviceComments, UsedDevices) {
  TProjectInfo p;
  p.ConvertILToLadder("O100\r\nLD X0\r\nOUT Y0\r\nLD X0\r\nMOV K1 D0\r\nM102\r\nP1\r\nLD x0\r\nOUT M9999\r\nSRET\r\n",
                      false);
  p.CollectUsedDevices();
  // The list is sorted and free of duplicates: x0 in P1 merges with X0. The constant K1 gets no
  // entry, and neither does M9999.
  EXPECT_EQ(p.UsedDevices.Lines, (std::vector<std::string>{"D0", "X0", "Y0"}));
  EXPECT_TRUE(p.IsDeviceUsed("d0"));
  // The lookup ignores case but does not trim, unlike the comment keys.
  EXPECT_FALSE(p.IsDeviceUsed(" D0"));
  EXPECT_FALSE(p.IsDeviceUsed("K1"));
}

TEST(CodeTables, LoadAndLookUp) {
  TestDir dir;
  // Each line is one mnemonic, compared whole and without regard to case. The line break is
  // removed, but other blanks stay part of the entry.
  dir.write("Sys/CodeTableData/MotionCodeTable.txt", "DRV\r\nLIN \r\ng00\r\n");
  dir.write("Sys/CodeTableData/OtherCodeTable.txt", "DSIN\n");
  TTestHost host;
  TProjectInfo p(&host);
  p.DataDir = dir.path().string();
  host.messages.clear();
  EXPECT_FALSE(p.LoadCodeTables());
  EXPECT_EQ(host.messages, std::vector<std::string>{"Fail to open file " + dir.path().string() +
                                                    "/Sys/CodeTableData/AppCodeTable.txt"});
  // The motion table was read before the application table failed, and it is kept despite the
  // false result.
  EXPECT_TRUE(p.IsMotionInstruction("drv"));
  EXPECT_TRUE(p.IsMotionInstruction("G00"));
  EXPECT_FALSE(p.IsMotionInstruction("LIN"));  // the line is "LIN " with its blank
  EXPECT_FALSE(p.IsMotionInstruction("DR"));
  EXPECT_FALSE(p.IsOtherInstruction("DSIN"));  // not loaded after the missing file
  EXPECT_FALSE(p.IsApplicationInstruction("DMOV"));

  dir.write("Sys/CodeTableData/AppCodeTable.txt", "DMOV\r\n");
  EXPECT_TRUE(p.LoadCodeTables());
  EXPECT_TRUE(p.IsOtherInstruction("dsin"));
  EXPECT_TRUE(p.IsApplicationInstruction("DMOV"));
}

// The mnemonic in front of the first blank, or the whole text if it has no operands.
std::string Word(std::string cmdText) {
  const size_t blank = cmdText.find(' ');
  return blank == std::string::npos ? cmdText : cmdText.substr(0, blank);
}

// The shipped code tables list what the decoders print: the motion and
// G-code mnemonics, the 32-bit forms of the word instructions and the
// floating-point instructions, whose operands are 32 bits wide.
TEST(CodeTables, ShippedTablesMatchTheInstructionTables) {
  // G04 is put in by hand, so the shipped motion table must hold it whether or not a decoder lists
  // it.
  std::set<std::string> motion{"G04"}, app, other;
  TArvaneDecode k7a;
  TArvaneDecode_K7B k7b;
  TArvaneDecode_K7AC k7ac;
  for (const TArvaneDecodeCore* d : std::initializer_list<const TArvaneDecodeCore*>{&k7a, &k7b, &k7ac}) {
    for (const auto& [key, r] : d->GetMOTcmdTable()) motion.insert(Word(r.CmdText));
    // The 32-bit form carries a leading D, so MOV enters the set as DMOV.
    for (const auto& [key, r] : d->GetAPIcmdAddDTable()) app.insert("D" + Word(r.CmdText));
    for (const auto& [key, r] : d->GetAPIcmdFloatTable()) other.insert(Word(r.CmdText));
  }
  TTestHost host;
  TProjectInfo p(&host);
  p.DataDir = SourceDataDir();
  host.messages.clear();
  ASSERT_TRUE(p.LoadCodeTables());
  // Comparing sets leaves the order and repetition of lines in the shipped files open.
  auto asSet = [](const TCodeTable& t) { return std::set<std::string>(t.Lines.begin(), t.Lines.end()); };
  EXPECT_EQ(asSet(p.MotionCodeTable), motion);
  EXPECT_EQ(asSet(p.AppCodeTable), app);
  EXPECT_EQ(asSet(p.OtherCodeTable), other);
  EXPECT_TRUE(p.IsApplicationInstruction("dmovp"));
  EXPECT_FALSE(p.IsApplicationInstruction("MOV"));
}

TEST(DeviceComments, ShippedDefaultComments) {
  std::set<std::string> english;
  // The two arrays run in parallel: index i picks both a file and its language name.
  for (size_t i = 0; i < DefaultDevCmtFiles.size(); ++i) {
    TTestHost host;
    host.language = StandardLanguageNames[i];
    TProjectInfo p(&host);
    p.DataDir = SourceDataDir();
    ASSERT_TRUE(p.LoadDefaultDevComments()) << host.language;
    std::set<std::string> keys;
    for (const auto& [device, comment] : p.DefaultDevComments) {
      EXPECT_TRUE(TDeviceInfo::CheckDevName(device)) << device;
      EXPECT_FALSE(comment.empty()) << device;
      EXPECT_TRUE(IsValidUtf8(comment)) << device;
      keys.insert(device);
    }
    // The first language's devices become the reference, and each later file must list exactly the
    // same ones.
    if (i == 0)
      english = keys;
    else
      EXPECT_EQ(keys, english) << host.language;
  }
  // Without a lower bound, files that are all nearly empty would agree with each other and pass.
  EXPECT_GT(english.size(), 40u);
}

}  // namespace
