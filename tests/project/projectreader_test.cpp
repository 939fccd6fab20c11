// The project reader: refusals, incomplete files, the header and block
// rules, window re-creation, and a corpus of damaged files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include "projectblocks.h"
#include "projecttesthost.h"

namespace {

using Lines = std::vector<std::string>;

// A small file without a checksum line (which every reader accepts).
Lines Minimal() {
  // The tests rely on this order: index 1 is the version, 2 the model and 5 the one line of the
  // program comment. The line numbers in the refusal cases are counted from it as well, so adding
  // a line here shifts them.
  return {"<PROJECT>",
          "Version=V1.00",
          "Model=VK7A",
          "ProgCmt=",
          "/*",
          "",
          "*/",
          "ProgTitle=",
          "</PROJECT>",
          "<IL_FORM>",
          "</IL_FORM>",
          "<LD_FORM>",
          "",
          "</LD_FORM>",
          "<PROTECTION>",
          "O100TagInfo=0",
          "OxTagInfo=" + std::string(100, '0'),
          "PTagInfo=" + std::string(256, '0'),
          "</PROTECTION>",
          "<DEV_CMT_TABLE>",
          "</DEV_CMT_TABLE>"};
}

// Gives the first match, so an empty text finds the program comment's line at index 5. An absent
// line gives lines.size().
size_t IndexOf(const Lines& lines, const std::string& line) {
  return size_t(std::find(lines.begin(), lines.end(), line) - lines.begin());
}

// The added lines keep their order. If the line at is not found, they go to the end.
void InsertBefore(Lines& lines, const std::string& at, const Lines& added) {
  lines.insert(lines.begin() + long(IndexOf(lines, at)), added.begin(), added.end());
}

// Reads a list of lines as a project file in a directory of its own. The project points to the
// host, so the host is declared first and outlives it.
struct TReader {
  TestDir dir;
  TTestHost host;
  TProjectInfo project{&host};
  TProjectReadResult result;

  TReader() {
    project.DataDir = SourceDataDir();
    // Messages from building the project are dropped, so that tests see those of the read alone.
    host.messages.clear();
  }
  // With sniff the file is judged by its content, and a wrong version is an unknown format;
  // without it the same file is refused for its version. The returned reference is to the member,
  // so the next Read overwrites it.
  TProjectReadResult& Read(const Lines& lines, bool sniff = true) {
    std::string text;
    for (const std::string& l : lines) text += l + "\r\n";
    result = project.OpenProjectFile(dir.write("p.pqz", text), sniff);
    return result;
  }
};

// Refused means that nothing was taken from the file; Incomplete means that reading stopped at a
// line and what came before it is kept. The cases damage one thing each in the minimal file.
TEST(ProjectReader, RefusedAndIncompleteFiles) {
  using R = TProjectReadResult;
  struct Case {
    const char* what;
    std::function<void(Lines&)> edit;
    bool sniff;
    R::Status status;
    R::Refusal refusal;
    int line;  // 1-based line of an incomplete read, 0: not checked
  } cases[] = {
      {"first line", [](Lines& l) { l[0] = "PROJECT"; }, true, R::Refused, R::UnknownFormat, 0},
      {"checksum", [](Lines& l) { InsertBefore(l, "</PROJECT>", {"PrjCheckSum=12"}); }, true, R::Refused,
       R::BadCheckSum, 0},
      {"checksum no number", [](Lines& l) { InsertBefore(l, "</PROJECT>", {"PrjCheckSum=x"}); }, true, R::Refused,
       R::BadCheckSum, 0},
      {"version, sniffed", [](Lines& l) { l[1] = "Version=V2.00"; }, true, R::Refused, R::UnknownFormat, 0},
      {"version, by name", [](Lines& l) { l[1] = "Version=V2.00"; }, false, R::Refused, R::UnknownVersion, 0},
      {"truncated", [](Lines& l) { l.resize(IndexOf(l, "</PROTECTION>")); }, true, R::Incomplete, R::NoRefusal, 18},
      {"missing end tag", [](Lines& l) { l.erase(l.begin() + long(IndexOf(l, "</IL_FORM>"))); }, true, R::Incomplete,
       R::NoRefusal, 20},
      {"header not closed", [](Lines& l) { l.resize(IndexOf(l, "</PROJECT>")); }, true, R::Incomplete, R::NoRefusal, 8},
      {"protection length",
       [](Lines& l) { l[IndexOf(l, "OxTagInfo=" + std::string(100, '0'))] = "OxTagInfo=" + std::string(99, '0'); },
       true, R::Incomplete, R::NoRefusal, 17},
      {"protection digit", [](Lines& l) { l[IndexOf(l, "O100TagInfo=0")] = "O100TagInfo=x"; }, true, R::Incomplete,
       R::NoRefusal, 16},
      {"bad number",
       [](Lines& l) {
         InsertBefore(l, "<PROTECTION>", {"<SD_Info>", "NodeId=one", "</SD_Info>"});
       },
       true, R::Incomplete, R::NoRefusal, 16},
      {"bad window line", [](Lines& l) { InsertBefore(l, "</PROJECT>", {"MDIChildInfo=0,a,b"}); }, true, R::Incomplete,
       R::NoRefusal, 9},
      {"bad chart count", [](Lines& l) { InsertBefore(l, "</PROJECT>", {"XYChartCount=many"}); }, true, R::Incomplete,
       R::NoRefusal, 9},
      {"unknown body line", [](Lines& l) { InsertBefore(l, "<LD_FORM>", {"<LD_NETWORK>"}); }, true, R::Incomplete,
       R::NoRefusal, 12},
      {"blank lines between blocks",
       [](Lines& l) {
         // Blank lines between blocks are skipped, whereas other unknown text there stops the
         // read.
         InsertBefore(l, "<LD_FORM>", {"", "  "});
       },
       true, R::Complete, R::NoRefusal, 0},
      {"key texts in the title",
       [](Lines& l) { l[IndexOf(l, "ProgTitle=")] = "ProgTitle=Model=VK7B PrjCheckSum=1 Version=V9"; }, true,
       R::Complete, R::NoRefusal, 0},
      {"earlier format without version", [](Lines& l) { l.erase(l.begin() + 1); }, true, R::Complete, R::NoRefusal, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Lines lines = Minimal();
    c.edit(lines);
    TReader reader;
    const R& r = reader.Read(lines, c.sniff);
    EXPECT_EQ(r.status, c.status) << r.reason;
    EXPECT_EQ(r.refusal, c.refusal);
    if (c.line) EXPECT_EQ(r.line, c.line) << r.reason;
    // A reason is given exactly when the read did not complete.
    EXPECT_EQ(r.reason.empty(), c.status == R::Complete);
    if (c.status == R::Refused) {
      // A refused file leaves the closed project as it was.
      EXPECT_EQ(reader.project.Tree.Count(), 1);
      EXPECT_TRUE(reader.project.ProgramTags.empty());
      EXPECT_TRUE(reader.project.LoadLines.empty());
    }
  }
  TReader missing;
  // The file was not written, so the refusal is a read error and not a format error.
  EXPECT_EQ(missing.project.OpenProjectFile(missing.dir.file("none.pqz")).refusal, R::ReadError);
}

// A key counts only at the start of its line, so "Model=" inside the title is title text and does
// not replace the real model line.
TEST(ProjectReader, TitleKeysDoNotCount) {
  Lines lines = Minimal();
  lines[IndexOf(lines, "ProgTitle=")] = "ProgTitle=Model=VK7B";
  TReader r;
  ASSERT_TRUE(r.Read(lines).ok());
  EXPECT_EQ(r.project.ProgTitle, "Model=VK7B");
  EXPECT_EQ(r.project.Model, "VK7A");
}

TEST(ProjectReader, ModelLines) {
  // An empty name keeps the current model and switches nothing. QZK7A is taken as VK7A without a
  // message, while the unknown K9 also ends as VK7A but reports an error.
  struct Case {
    const char* line;
    const char* model;
    std::vector<std::string> switched;
    std::vector<std::string> messages;
  } cases[] = {
      {"Model=", "VK7B", {}, {}},
      {"Model=VK7AC", "VK7AC", {"VK7AC"}, {}},
      {"Model=QZK7A", "VK7A", {"VK7A"}, {}},
      {"Model=K9", "VK7A", {"VK7A"}, {"Model Name Error"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Lines lines = Minimal();
    lines[2] = c.line;
    TReader r;
    // Differs from the file's usual VK7A, so that a kept model can be told from one that was read.
    r.project.Model = "VK7B";
    ASSERT_TRUE(r.Read(lines).ok());
    EXPECT_EQ(r.project.Model, c.model);
    EXPECT_EQ(r.host.models, c.switched);
    EXPECT_EQ(r.host.messages, c.messages);
    // The default comments follow the model switch.
    EXPECT_EQ(r.project.DefaultDevComments.count("M1008"), c.switched.empty() ? 0u : 1u);
  }
}

TEST(ProjectReader, ProgramComment) {
  struct Case {
    Lines comment;
    const char* expected;
    const char* title;
  } cases[] = {
      {{"a", "b"}, "a\r\nb", ""},
      {{""}, "", ""},
      {{"x", "*/", "ProgTitle=after", "/*"}, "x", "after"},  // an early end; the rest reads as header lines
      {{"/*", "y"}, "y", ""},
  };
  for (const Case& c : cases) {
    Lines lines = Minimal();
    // Index 5 is the one line between the comment marks; the case's lines take its place.
    lines.erase(lines.begin() + 5);
    lines.insert(lines.begin() + 5, c.comment.begin(), c.comment.end());
    TReader r;
    ASSERT_TRUE(r.Read(lines).ok()) << r.result.reason;
    EXPECT_EQ(r.project.ProgCmt, c.expected);
    EXPECT_EQ(r.project.ProgTitle, c.title);
  }
}

// Window states go to the tables by position, not by caption: "first" lands on the table titled
// Axes. With one state for two tables, the second gets no window.
TEST(ProjectReader, MonitorTablesTakeWindowStatesInOrder) {
  for (int states : {2, 1}) {
    Lines lines = Minimal();
    Lines windowLines = {"MDIChildInfo=0,first,0,1,1,1,1"};
    if (states == 2) windowLines.push_back("MDIChildInfo=0,second,2,2,2,2,2");
    InsertBefore(lines, "</PROJECT>", windowLines);
    // The second title is empty, so the reader makes one from the table's index, MonitorTable1.
    InsertBefore(lines, "<IL_FORM>",
                 {"<MON_FORM>", "FormTitle=Axes", "</MON_FORM>", "<MON_FORM>", "FormTitle=", "</MON_FORM>"});
    TReader r;
    r.host.makeWindows = true;
    ASSERT_TRUE(r.Read(lines).ok());
    ASSERT_EQ(r.project.MonitorTables.size(), 2u);
    EXPECT_EQ(r.project.MonitorTables[0]->Title, "Axes");
    EXPECT_EQ(r.project.MonitorTables[1]->Title, "MonitorTable1");
    EXPECT_EQ(r.host.monitorWindows[r.project.MonitorTables[0].get()].Caption, "first");
    EXPECT_EQ(r.host.monitorWindows.count(r.project.MonitorTables[1].get()), states == 2 ? 1u : 0u);
    // Both tables are listed in the tree under "Program".
    int nodes = 0;
    for (TTreeNode* node : r.project.Tree.Flat())
      if (node->Role == TTreeRole::MonitorTable) ++nodes;
    EXPECT_EQ(nodes, 2);
  }
}

// OX1 is also the beginning of OX10, and a plain text search for it would match both captions. The
// caption must pick the full name, and a name that no program has falls back to the first program.
TEST(ProjectReader, LadderWindowShowsTheProgramItsCaptionNames) {
  struct Case {
    const char* caption;
    const char* shown;
  } cases[] = {
      {"Ladder - OX10", "OX10"},
      {"Ladder - OX1", "OX1"},
      {"Ladder of OX10 and more", "OX10"},
      {"Ladder - P9", "OX1"},
  };
  for (const Case& c : cases) {
    Lines lines = Minimal();
    InsertBefore(lines, "</PROJECT>", {std::string("MDIChildInfo=2,") + c.caption + ",0,1,2,3,4"});
    // Looked up after the header line was inserted, since that insertion moves the block down by
    // one.
    const size_t at = IndexOf(lines, "<LD_FORM>") + 1;
    // Two programs, each closed by a bare M2. Every piece carries its NETCMD and NETEND pair, as
    // in a saved file.
    const Lines programs = {"OX1",     "NETCMD", "NETEND", "LD X0", "OUT Y0", "NETCMD ", "",      "NETEND",
                            "M2",      "NETCMD", "NETEND", "OX10",  "NETCMD", "NETEND",  "LD X1", "OUT Y1",
                            "NETCMD ", "",       "NETEND", "M2",    "NETCMD", "NETEND"};
    lines.insert(lines.begin() + long(at), programs.begin(), programs.end());
    TReader r;
    r.host.makeWindows = true;
    ASSERT_TRUE(r.Read(lines).ok());
    ASSERT_NE(r.host.ladderShown, nullptr);
    EXPECT_EQ(r.host.ladderShown->title, c.shown) << c.caption;
    EXPECT_EQ(r.project.CurrentLadder, r.host.ladderShown);
  }
}

TEST(ProjectReader, ProgramThatIsNoLadderStaysIL) {
  // The program kept as IL joins the IL text whether the IL block comes
  // before the ladder block or after it.
  for (const bool ilFirst : {true, false}) {
    Lines lines = Minimal();
    // Overwrites the end tag that directly follows <IL_FORM>; the next step puts the tag back one
    // line further down.
    lines[IndexOf(lines, "<IL_FORM>") + 1] = "LD X7";
    lines.insert(lines.begin() + long(IndexOf(lines, "<IL_FORM>") + 2), "</IL_FORM>");
    // P1 starts with ORB, which has no blocks to join, so it cannot become a ladder. O100 is sound
    // and must still be converted.
    const Lines programs = {"O100",    "NETCMD", "NETEND", "LD X0", "OUT Y0", "NETCMD ", "",    "NETEND",
                            "M102",    "NETCMD", "NETEND", "P1",    "NETCMD", "NETEND",  "ORB", "OUT Y1",
                            "NETCMD ", "",       "NETEND", "SRET",  "NETCMD", "NETEND"};
    lines.insert(lines.begin() + long(IndexOf(lines, "<LD_FORM>") + 1), programs.begin(), programs.end());
    if (!ilFirst) {
      const Lines il = {"<IL_FORM>", "LD X7", "</IL_FORM>"};
      // Cuts the three lines of the IL block and puts them back after the ladder block, so the
      // same content is read in the other order.
      lines.erase(lines.begin() + long(IndexOf(lines, "<IL_FORM>")),
                  lines.begin() + long(IndexOf(lines, "</IL_FORM>") + 1));
      lines.insert(lines.begin() + long(IndexOf(lines, "</LD_FORM>") + 1), il.begin(), il.end());
    }
    TReader r;
    ASSERT_TRUE(r.Read(lines).ok()) << r.result.reason;
    ASSERT_EQ(r.project.LadderPrograms.size(), 1u);
    ASSERT_EQ(r.result.warnings.size(), 1u);
    EXPECT_NE(r.result.warnings[0].find("P1"), std::string::npos);
    EXPECT_EQ(r.project.ILText, "LD X7\r\nP1\r\nORB\r\nOUT Y1\r\n/*  */\r\nSRET\r\n") << ilFirst;  // comments kept
  }
}

// Text that is well-formed UTF-8 is taken as such whatever the language. The other three titles
// break its rules, for example E9 at the end with no byte to follow it, so the program's language
// chooses the code page.
TEST(ProjectReader, CodePage) {
  struct Case {
    const char* language;
    const char* title;
    const char* codePage;
  } cases[] = {
      {"Traditional Chinese", "\xE5\x90\x8D", "UTF-8"},
      {"Traditional Chinese", "\xA6\x57", "Big5"},
      {"Simplified Chinese", "\xC3\xFB", "GBK"},
      {"English", "caf\xE9", "windows-1252"},
  };
  for (const Case& c : cases) {
    Lines lines = Minimal();
    lines[IndexOf(lines, "ProgTitle=")] = std::string("ProgTitle=") + c.title;
    TReader r;
    r.host.language = c.language;
    ASSERT_TRUE(r.Read(lines).ok());
    EXPECT_EQ(r.project.CodePage, c.codePage) << c.language;
    EXPECT_EQ(r.project.ProgTitle, c.title);  // the bytes as read
    r.project.CloseProject();
    // Closing resets the code page, so one file's choice does not carry over to the next.
    EXPECT_EQ(r.project.CodePage, "UTF-8");
  }
}

// Three sources meet here. The comment table beats the ladder block's text for X0, and within the
// table the later x0 or X0 wins because both give the same key. M9 is named by the ladder block
// alone and keeps that text.
TEST(ProjectReader, DeviceCommentBlocks) {
  Lines lines = Minimal();
  lines[IndexOf(lines, "")] = "kept";
  InsertBefore(lines, "<PROTECTION>", {"<LD_DEVCMD>", "X0 from ladder", "M9 ladder only", "</LD_DEVCMD>"});
  const size_t at = IndexOf(lines, "<LD_FORM>") + 1;
  // The ladder block needs a program, as its device comments are dropped without one.
  const Lines program = {"O100", "NETCMD", "NETEND", "LD X0",  "OUT Y0", "NETCMD ",
                         "",     "NETEND", "M102",   "NETCMD", "NETEND"};
  lines.insert(lines.begin() + long(at), program.begin(), program.end());
  InsertBefore(lines, "</DEV_CMT_TABLE>", {"x0", "/*", "first", "*/", "X0", "/*", "second", "line", "*/"});
  TReader r;
  ASSERT_TRUE(r.Read(lines).ok());
  EXPECT_EQ(r.project.DevComments.at("X0"), "second\r\nline");
  EXPECT_EQ(r.project.DevComments.at("M9"), "ladder only");
  EXPECT_EQ(r.project.ProgCmt, "kept");
}

// The comments are in the project when a window is made after the comment
// table (a file written in another order), and whoever follows the comments
// hears of them.
TEST(ProjectReader, WindowsMadeAfterTheCommentTableSeeItsComments) {
  // Looks up D5 at the moment the window is made, which is when a real window would first show the
  // comment.
  struct THost : TTestHost {
    TProjectInfo* project = nullptr;
    std::string seen;
    bool CreateMonitorWindow(TmonInfo& table, const TFormStat& stat) override {
      project->GetDevComment("D5", seen);
      return TTestHost::CreateMonitorWindow(table, stat);
    }
  };
  struct TListener : TDeviceCommentListener {
    int told = 0;
    void DeviceCommentsChanged(const std::string&) override { ++told; }
  };
  Lines lines = Minimal();
  InsertBefore(lines, "</DEV_CMT_TABLE>", {"D5", "/*", "pump", "*/"});
  InsertBefore(lines, "</PROJECT>", {"MDIChildInfo=0,T,0,1,1,1,1"});
  // Placed after the comment table, the reverse of the order used in the other tests, so D5 must
  // already be known when the window is made.
  lines.insert(lines.end(), {"<MON_FORM>", "FormTitle=T", "</MON_FORM>"});
  TestDir dir;
  THost host;
  host.makeWindows = true;
  TProjectInfo project(&host);
  // Host and project refer to each other, so this pointer can be set only once the project exists.
  host.project = &project;
  TListener listener;
  // Held in a variable for the length of the test. It is declared after the listener and so is
  // destroyed before it.
  const TDeviceCommentSubscription subscription = project.CommentTables.Subscribe(listener);
  std::string text;
  for (const std::string& l : lines) text += l + "\r\n";
  ASSERT_TRUE(project.OpenProjectFile(dir.write("p.pqz", text)).ok());
  EXPECT_EQ(host.seen, "pump");
  // The number of notices is left open; one is enough to show that listeners hear of comments that
  // come from a file.
  EXPECT_GE(listener.told, 1);
  std::string comment;
  EXPECT_TRUE(project.GetDevComment("d5", comment));
  EXPECT_EQ(comment, "pump");
}

// The <LD_FORM> block is empty here, so the ladder's device comments have no program to belong to
// and are ignored.
TEST(ProjectReader, LadderCommentsNeedPrograms) {
  Lines lines = Minimal();
  InsertBefore(lines, "<PROTECTION>", {"<LD_DEVCMD>", "X0 from ladder", "</LD_DEVCMD>"});
  TReader r;
  ASSERT_TRUE(r.Read(lines).ok());
  EXPECT_TRUE(r.project.DevComments.empty());
}

TEST(ProjectReader, ProtectionStopsTheRestOfTheFile) {
  Lines lines = Minimal();
  lines[IndexOf(lines, "O100TagInfo=0")] = "O100TagInfo=1";
  // One digit short of 256. The O100 line before it has been applied by then, while the comment
  // table after it is never reached.
  lines[IndexOf(lines, "PTagInfo=" + std::string(256, '0'))] = "PTagInfo=" + std::string(255, '0');
  InsertBefore(lines, "</DEV_CMT_TABLE>", {"X0", "/*", "never", "*/"});
  TReader r;
  EXPECT_EQ(r.Read(lines).status, TProjectReadResult::Incomplete);
  EXPECT_TRUE(r.project.ProgramTags[0].Protected);  // read before the bad line
  EXPECT_TRUE(r.project.DevComments.empty());
}

TEST(ProjectReader, XYChartIsMadeAfterTheWholeFile) {
  Lines lines = Minimal();
  InsertBefore(lines, "</PROJECT>", {"MDIChildInfo=3,XY,0,10,20,30,40"});
  // Stops the read inside the body. The chart window is still made from its header line, so an
  // incomplete file does not lose it.
  InsertBefore(lines, "<PROTECTION>", {"junk"});
  TReader made;
  made.host.makeWindows = true;
  EXPECT_EQ(made.Read(lines).status, TProjectReadResult::Incomplete);
  EXPECT_EQ(made.host.windows.count(KindXYChart), 1u);
  // Without the window its line is kept as read.
  TReader parked;
  parked.Read(lines);
  // Checked with ASSERT because the next line dereferences it.
  ASSERT_TRUE(parked.project.ParkedXYStat);
  EXPECT_EQ(parked.project.ParkedXYStat->ToLine(), "MDIChildInfo=3,XY,0,10,20,30,40");
}

TEST(ProjectReader, MemoryViewBlocks) {
  Lines lines = Minimal();
  // Bytes are split at blanks, tabs and line ends, so 300 becomes the fourth. Registers come as
  // index and value; 10000 and -1 lie outside the table and are skipped without ending the block,
  // so 5 is still read.
  InsertBefore(lines, "<PROTECTION>",
               {"<BV_FORM>", "<MREG_DATA>", "1 2\t3", "300", "</MREG_DATA>", "</BV_FORM>", "<WV_FORM>",
                "<WV_FORM_INFO>", "DataLength=1", "DataFormat=7", "</WV_FORM_INFO>", "<DREG_DATA>", "10000\t5", "-1\t3",
                "5\t-2", "</DREG_DATA>", "</WV_FORM>"});
  TReader r;
  ASSERT_TRUE(r.Read(lines).ok());
  TBitViewData bits;
  EXPECT_TRUE(r.project.RestoreBitViewForm(bits));
  EXPECT_EQ(bits.Bytes[0], 1);
  EXPECT_EQ(bits.Bytes[2], 3);
  // Only the low eight bits are kept: 300 - 256 = 44.
  EXPECT_EQ(bits.Bytes[3], 300 & 0xFF);
  auto words = std::make_unique<TWordViewData>();
  EXPECT_TRUE(r.project.RestoreWordViewForm(*words));
  EXPECT_EQ(words->DataLength, 1);
  EXPECT_EQ(words->DataFormat, 0);  // out of the choice's range: kept
  // -2 is stored in 16 bits, 65536 - 2 = 65534 or 0xFFFE.
  EXPECT_EQ(words->Registers[5], 0xFFFE);
  EXPECT_TRUE(r.project.WordViewText.empty());

  // An unexpected line stops the block's reader; values after it stay 0.
  const std::string block =
      "<WV_FORM>\r\n<WV_FORM_INFO>\r\nFormShow=1\r\n</WV_FORM_INFO>\r\n<DREG_DATA>\r\n3\t9\r\n"
      "</DREG_DATA>\r\n</WV_FORM>\r\n";
  auto other = std::make_unique<TWordViewData>();
  // FormShow is no key of this block, so the reader gives up before it reaches register 3.
  EXPECT_FALSE(ReadWordViewBlock(block, *other));
  EXPECT_EQ(other->Registers[3], 0);
  // At most 512 bytes.
  std::string many = "<BV_FORM>\r\n<MREG_DATA>\r\n";
  // 600 values for 512 bytes: the 88 that do not fit are left out, and the block still counts as
  // read.
  for (int i = 0; i < 600; ++i) many += "7 ";
  many += "\r\n</MREG_DATA>\r\n</BV_FORM>\r\n";
  EXPECT_TRUE(ReadBitViewBlock(many, bits));
}

TEST(ProjectReader, CloseForgetsParkedBlocks) {
  Lines lines = Minimal();
  InsertBefore(lines, "<PROTECTION>", {"<BV_FORM>", "<MREG_DATA>", "1", "</MREG_DATA>", "</BV_FORM>"});
  TReader r;
  ASSERT_TRUE(r.Read(lines).ok());
  // No view has asked for the block, so the project holds its text until a restore or a save.
  EXPECT_FALSE(r.project.BitViewText.empty());
  r.project.CloseProject();
  EXPECT_TRUE(r.project.BitViewText.empty());
  // The same project reads a second file. Had the text survived the close, it would turn up in the
  // next project's save.
  ASSERT_TRUE(r.Read(Minimal()).ok());
  r.project.SaveToList();
  EXPECT_EQ(r.project.SaveLines.back().find("<BV_FORM>"), std::string::npos);
}

// Damaged copies of a full project: every one gives a result without a
// crash, and whatever was read saves as a file that reads back.
TEST(ProjectReader, DamagedFilesCorpus) {
  // The undamaged base holds many kinds of block, so that a random edit is likely to hit different
  // parts of the reader.
  Lines base = Minimal();
  InsertBefore(base, "</PROJECT>", {"MDIChildInfo=0,T,0,1,2,3,4", "MDIChildInfo=2,Ladder - O100,0,1,2,3,4"});
  InsertBefore(base, "<IL_FORM>", {"<MON_FORM>", "FormTitle=T", "D0\td16s", "/*", "c", "*/", "</MON_FORM>"});
  const Lines program = {"O100", "NETCMD", "NETEND", "LD X0", "AND M1", "OUT Y0", "NETCMD NETDEACT",
                         "two",  "lines",  "NETEND", "M102",  "NETCMD", "NETEND"};
  base.insert(base.begin() + long(IndexOf(base, "<LD_FORM>") + 1), program.begin(), program.end());
  InsertBefore(base, "<PROTECTION>",
               {"<MC_FORM>", "x", "</MC_FORM>", "<BV_FORM>", "<MREG_DATA>", "1", "</MREG_DATA>", "</BV_FORM>",
                "<SD_Info>", "NodeId=1", "Status=3", "Error=0", "</SD_Info>"});
  InsertBefore(base, "</DEV_CMT_TABLE>", {"X0", "/*", "c", "*/"});

  // More rounds for sanitizer runs: QZ_PROJECT_CORPUS_ROUNDS.
  const char* more = std::getenv("QZ_PROJECT_CORPUS_ROUNDS");
  // A value that is no number gives 0 rounds, and then the final check fails instead of passing on
  // nothing.
  const int rounds = more ? std::atoi(more) : 300;
  // The fixed seed makes the same damage in each run, so the round number in a failure message is
  // enough to repeat it.
  std::mt19937 random(20240517);
  int complete = 0;
  for (int round = 0; round < rounds; ++round) {
    std::string text;
    for (const std::string& l : base) text += l + "\r\n";
    const int edits = 1 + int(random() % 3);
    // One to three edits, ending early once the text is empty, because the remainders below would
    // divide by zero.
    for (int e = 0; e < edits && !text.empty(); ++e) {
      const size_t at = random() % text.size();
      switch (random() % 4) {
        case 0:
          // The count may reach past the end; erase then stops at the end of the text.
          text.erase(at, 1 + random() % 40);
          break;  // drop bytes
        case 1:
          text[at] = char(random() % 256);
          break;  // change a byte
        case 2:
          // substr returns a copy of up to 30 bytes, so inserting into the same string is well
          // defined.
          text.insert(at, text.substr(random() % text.size(), 30));
          break;  // repeat a piece
        case 3:
          text.resize(at);
          break;  // truncate
      }
    }
    TReader r;
    // Windows in every second round and no sniffing in every third: six rounds go through all four
    // combinations.
    r.host.makeWindows = round % 2 == 0;
    const TProjectReadResult result = r.project.OpenProjectFile(r.dir.write("d.pqz", text), round % 3 != 0);
    // A refused file gave the project nothing, so there is nothing to save.
    if (result.status == TProjectReadResult::Refused) continue;
    complete += result.ok();
    // Incomplete projects are saved as well: what was read before the damage must form a whole
    // file.
    r.project.SaveToList();
    std::string saved;
    for (const std::string& line : r.project.SaveLines) saved += line + "\r\n";
    TReader again;
    again.project.SetLoadText(saved);
    // The steps run one by one from memory, so the format and checksum tests are made here by hand
    // before OpenProject reads the loaded lines.
    ASSERT_TRUE(again.project.IsProjectFile());
    ASSERT_TRUE(TProjectInfo::VerifyCheckSum(again.project.LoadLines)) << "round " << round;
    OpenNewProject(again.project);
    const TProjectReadResult reread = again.project.OpenProject();
    EXPECT_TRUE(reread.ok()) << "round " << round << ": " << reread.reason << " at " << reread.line;
  }
  // If no damaged copy read completely, the rounds would say little about edits that the reader
  // accepts.
  EXPECT_GT(complete, 0);
}

}  // namespace
