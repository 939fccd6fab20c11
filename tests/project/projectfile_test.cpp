// The project file: the written format byte for byte, the checksum, and
// save -> read -> save round trips of project states.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <functional>

#include "gcodeimport.h"
#include "projectblocks.h"
#include "projecttesthost.h"

namespace {

// The rereading projects take this text before they save, so that their output can equal the first
// file byte for byte.
const char* const FullVersion = "Version: 1.03.5 (Build August 17 2009)";

// The numbers come in the order in which an MDIChildInfo line holds them after the caption: state,
// top, left, height, width.
TFormStat Stat(int kind, const std::string& caption, int state, int top, int left, int height, int width) {
  TFormStat s;
  s.Kind = kind;
  s.Caption = caption;
  s.WindowState = state;
  s.Top = top;
  s.Left = left;
  s.Height = height;
  s.Width = width;
  return s;
}

// The fixture pins the written format, so a change to any written byte must be matched there. The
// fixture's checksum is also relied on by the checksum test below.
TEST(ProjectFile, EmptyProjectIsWrittenByteForByte) {
  TTestHost host;
  TProjectInfo project(&host);
  OpenNewProject(project);
  TestDir dir;
  const std::string saved = SaveBytes(project, dir, "empty.pqz");
  EXPECT_EQ(saved, ReadBytes(std::string(QZ_TEST_FIXTURES) + "/project/empty.pqz"));
  EXPECT_TRUE(project.SaveLines.empty());
}

TEST(ProjectFile, CheckSumSumsSignedBytes) {
  // 97 + 98 + 99 for the letters plus 13 + 10 for the line break gives 317, so line breaks count
  // in the sum.
  EXPECT_EQ(TProjectInfo::CalcCheckSum("abc\r\n"), 317);
  // 0xB0 is 176 unsigned but 176 - 256 = -80 as a signed byte. Summing unsigned bytes would give
  // another total for any text with bytes above 127.
  EXPECT_EQ(TProjectInfo::CalcCheckSum("\xB0"), -80);
  EXPECT_EQ(TProjectInfo::CalcCheckSum(""), 0);
}

TEST(ProjectFile, VerifyCheckSumCoversTheBodyOnly) {
  const std::vector<std::string> good = SplitTextLines(ReadBytes(std::string(QZ_TEST_FIXTURES) + "/project/empty.pqz"));
  // The views point into the caller's strings, which stay alive for the length of the call.
  auto verify = [](const std::vector<std::string>& lines) {
    return TProjectInfo::VerifyCheckSum(std::vector<std::string_view>(lines.begin(), lines.end()));
  };
  ASSERT_TRUE(verify(good));
  // Returns lines.size() when the text is absent, so the edits below depend on the fixture holding
  // these exact lines.
  auto find = [&](const std::vector<std::string>& lines, const std::string& text) {
    return size_t(std::find(lines.begin(), lines.end(), text) - lines.begin());
  };
  struct Case {
    const char* what;
    // The edits show what the sum covers: a changed title passes, a changed body does not. An end
    // tag inside the program comment is accepted too, since it does not count as the end of the
    // header.
    std::function<void(std::vector<std::string>&)> edit;
    bool accepted;
  } cases[] = {
      {"a body character changed", [&](auto& l) { l[find(l, "O100TagInfo=0")] = "O100TagInfo=1"; }, false},
      {"the title changed", [&](auto& l) { l[find(l, "ProgTitle=")] = "ProgTitle=Other"; }, true},
      {"no checksum line, body changed",
       [&](auto& l) {
         // With no stored sum there is nothing to compare, so even the changed body is accepted.
         // The next index is looked up after the erase because the erase shifts the lines that
         // follow.
         l.erase(l.begin() + long(find(l, "PrjCheckSum=27052")));
         l[find(l, "O100TagInfo=0")] = "O100TagInfo=1";
       },
       true},
      {"a checksum that is no number", [&](auto& l) { l[find(l, "PrjCheckSum=27052")] = "PrjCheckSum=27x"; }, false},
      {"an end tag inside the program comment",
       [&](auto& l) { l.insert(l.begin() + long(find(l, "*/")), "</PROJECT>"); }, true},
      {"no header end", [&](auto& l) { l[find(l, "</PROJECT>")] = "<PROJECT_END>"; }, false},
  };
  for (const Case& c : cases) {
    // A fresh copy for each case, so that the edits do not add up.
    std::vector<std::string> lines = good;
    c.edit(lines);
    EXPECT_EQ(verify(lines), c.accepted) << c.what;
  }
}

TEST(ProjectFile, WindowLines) {
  // A caption may hold commas, so the kind is what precedes the first comma and the numbers are
  // the last five fields: "0,Table, left, top,2,-5,7,100,200" gives the caption "Table, left, top"
  // and state 2. Too few fields, an empty kind, a word in place of a number and a number too large
  // for int are refused.
  struct Case {
    const char* line;
    bool ok;
    TFormStat expected;
  } cases[] = {
      {"MDIChildInfo=2,Ladder - O100,0,10,20,300,400", true, Stat(2, "Ladder - O100", 0, 10, 20, 300, 400)},
      {"MDIChildInfo=1,,-1,0,0,0,0", true, Stat(1, "", -1, 0, 0, 0, 0)},
      {"MDIChildInfo=0,Table, left, top,2,-5,7,100,200", true, Stat(0, "Table, left, top", 2, -5, 7, 100, 200)},
      {"MDIChildInfo=0,x,0,1,2,3,wide", false, {}},
      {"MDIChildInfo=0,1,2,3", false, {}},
      {"MDIChildInfo=,x,0,1,2,3,4", false, {}},
      {"MDIChildInfo=0,x,0,1,2,3,99999999999", false, {}},
  };
  for (const Case& c : cases) {
    // Preset with nines to show that a refused line changes none of the fields, not even those
    // before the bad one.
    TFormStat stat = Stat(9, "unchanged", 9, 9, 9, 9, 9);
    EXPECT_EQ(stat.Parse(c.line), c.ok) << c.line;
    EXPECT_EQ(stat, c.ok ? c.expected : Stat(9, "unchanged", 9, 9, 9, 9, 9)) << c.line;
    if (c.ok) EXPECT_EQ(stat.ToLine(), c.line);
  }
  // CR and LF each turn into a blank, hence two blanks here; a caption with a break would
  // otherwise split the line in the file.
  EXPECT_EQ(Stat(2, "two\r\nlines", 0, 1, 2, 3, 4).ToLine(), "MDIChildInfo=2,two  lines,0,1,2,3,4");
}

// ---- Project states for the round trips ----

const char* const LadderIL =
    "O100\r\nLD X0\r\nAND M1\r\nOUT Y0\r\nLD X1\r\nOUT Y1\r\nM102\r\n"
    "OX3\r\nLD M0\r\nOUT M2\r\nM2\r\n"
    "P7\r\nLD X2\r\nMOV K1 D0\r\nSRET\r\n";

// Fills nearly each part of a project with awkward but storable values, such as commas in titles,
// blank lines, empty comments and bytes that are not UTF-8. The save must keep them all without a
// note. The return type is void because ASSERT_GE needs that.
void FillFull(TProjectInfo& p, TTestHost& host) {
  p.Model = "VK7B";
  p.ProgTitle = "Press line, station 2";
  p.ProgCmt = "First line\r\n\r\nThird \xB0\xA1 line";
  p.ILText = "LD X0\r\nOUT Y0 // \xE5\x90\x8D\r\n";
  // Gives three programs, O100, OX3 and P7, ended by M102, M2 and SRET. The bare M2 ends OX3,
  // while in "OUT M2" it is a device.
  p.ConvertILToLadder(LadderIL, false);
  TLadder& main = p.LadderPrograms.front()->ladder;
  ASSERT_GE(main.NetworkCount(), 2);
  main.networkList.front().comment = "Start\r\nof the line";
  // An inactive network must come back inactive, so the file has to carry the flag.
  std::next(main.networkList.begin())->active = false;

  for (int n = 0; n < 2; ++n) {
    p.MonitorTables.push_back(std::make_unique<TmonInfo>(n));
    TmonInfo& t = *p.MonitorTables.back();
    t.Title = n == 0 ? "Axes, X and Y" : "Inputs";
    t.BlockText = SaveMonitorForm(t.Title, {{"D0", "d16s", "Speed"}, {"X0", "bit", "two\r\nlines"}, {"M5", "bit", ""}});
  }
  p.CamCharts.push_back(
      {"CAM Chart - 0", "<MC_FORM>\r\n<MC_FORM_INFO>\r\nRound=1\r\n</MC_FORM_INFO>\r\n</MC_FORM>\r\n", 20, nullptr});
  TBitViewData bits;
  // The first and the last of the 512 bytes, to catch a block that is cut short or shifted.
  bits.Bytes[0] = 1;
  bits.Bytes[511] = 255;
  p.BitViewText = SaveBitViewForm(bits);
  auto words = std::make_unique<TWordViewData>();
  words->DataLength = 1;
  words->DataFormat = 2;
  words->Registers[0] = 0xFFFF;
  words->Registers[9999] = 1234;
  p.WordViewText = SaveWordViewForm(*words);
  // Added as 2 and then 1 on purpose: building the tree sorts the drives by node, and the reread
  // project is expected to list node 1 first. Status and Error are set through back() right after
  // each add, before the sort moves the entries.
  p.AddServoDrive(2);
  p.ServoDrives.back().Status = 3;
  p.AddServoDrive(1);
  p.ServoDrives.back().Error = 1;
  p.BuildServoDriveTree();
  // The file holds 1 digit for O100, 100 for Ox and 256 for P, together 357, so 0 and 356 are the
  // first and last tags and 101 is the first P tag.
  for (int tag : {0, 6, 101, 356}) p.ProgramTags[size_t(tag)].Protected = true;
  p.SetDevComment("X0", "Start button");
  p.SetDevComment("D10", "two\r\nlines");
  // An empty comment is still an entry and must not be lost in the file.
  p.SetDevComment("D2", "");
  p.SetDevComment("M5", "\xB0\xA1");

  host.windows[KindILEditor] = Stat(1, "IL, editor", 0, 1, 2, 300, 400);
  host.windows[KindLadderEditor] = Stat(2, "Ladder - OX3", 2, 0, 0, 500, 600);
  host.windows[KindXYChart] = Stat(3, "XYChart", 0, 5, 6, 200, 300);
  // Just the first table gets a window, so the file holds two tables but one window state for
  // them. The key is the table's address, which the unique_ptr keeps stable while the vector
  // grows.
  host.monitorWindows[p.MonitorTables.front().get()] = Stat(0, "Axes, X and Y", 1, 7, 8, 90, 100);
}

// Texts holding lines that read as markers of their blocks.
void FillMarkers(TProjectInfo& p, TTestHost&) {
  p.ProgCmt = "a\r\n*/\r\n/*\r\n</PROJECT>";
  p.ILText = "LD X0\r\n</IL_FORM>\r\nOUT Y0\r\n";
  p.ConvertILToLadder("O100\r\nLD X0\r\nOUT Y0\r\nM102\r\n", false);
  p.LadderPrograms.front()->ladder.networkList.front().comment = "x\r\nNETEND\r\n</LD_FORM>";
  p.SetDevComment("M1", "y\r\n*/");
  p.MonitorTables.push_back(std::make_unique<TmonInfo>());
  p.MonitorTables.back()->Title = "T";
  p.MonitorTables.back()->BlockText = SaveMonitorForm("T", {{"D0", "d16s", "*/"}});
}

// Texts with lone CR and lone LF line breaks.
void FillLoneBreaks(TProjectInfo& p, TTestHost&) {
  // The title is stored on a single line and lone CR or LF cannot come back as they were, so the
  // save has to change these texts and report it.
  p.ProgTitle = "title\r\nsecond";
  p.ProgCmt = "a\rb\nc";
  p.ILText = "LD X0\rOUT Y0\nEND";
  p.SetDevComment("D0", "p\nq\r");
}

// A G-code program imported by an earlier version, whose frame wrote
// "prameter" in its comment line.
void FillOlderGCodeImport(TProjectInfo& p, TTestHost&) {
  std::vector<std::string> lines = GCodeToILLines({"G90", "G01 X1 Y2"});
  // Puts the old spelling into the frame's fifth line. The text goes into both the IL and the
  // ladder, and must pass through save and read without being altered.
  lines[4] = "/* add machine initial prameter here*/";
  std::string il;
  for (const std::string& line : lines) il += line + "\r\n";
  p.ILText = il;
  p.ConvertILToLadder(il, false);
}

void FillNothing(TProjectInfo&, TTestHost&) {}

// One project state for the round trip. The fill function also gets the host, because window
// positions are held there and not in the project.
struct TState {
  const char* name;
  void (*fill)(TProjectInfo&, TTestHost&);
  // True when the save must alter some text to be able to store it, which it reports through its
  // notes.
  bool changesTexts;
};

const TState States[] = {
    {"empty", FillNothing, false},
    {"full", FillFull, false},
    {"markers", FillMarkers, true},
    {"lone breaks", FillLoneBreaks, true},
    {"an older G-code import", FillOlderGCodeImport, false},
};

TEST(ProjectFile, SaveReadSaveGivesTheSameBytes) {
  for (const TState& state : States) {
    // In the second run no window can be made while reading, so the window states must be held by
    // the project and written back unchanged.
    for (bool windowsMade : {true, false}) {
      SCOPED_TRACE(std::string(state.name) + (windowsMade ? ", windows made" : ", no windows"));
      TestDir dir;
      TTestHost first;
      first.makeWindows = true;
      std::string saved;
      {
        // The inner scope destroys the first project before the second is made, leaving the file
        // as the link between them.
        TProjectInfo project(&first);
        OpenNewProject(project);
        state.fill(project, first);
        std::vector<std::string> notes;
        saved = SaveBytes(project, dir, "first.pqz", &notes);
        EXPECT_EQ(!notes.empty(), state.changesTexts);
      }
      TTestHost second;
      second.makeWindows = windowsMade;
      TProjectInfo reread(&second);
      reread.DataDir = SourceDataDir();
      reread.FullVersionText = FullVersion;
      const TProjectReadResult result = reread.OpenProjectFile(dir.file("first.pqz"));
      ASSERT_TRUE(result.ok()) << result.reason << " at line " << result.line;
      EXPECT_TRUE(result.warnings.empty());
      std::vector<std::string> notes;
      // The first save has already brought the texts into a storable form, so saving them again
      // must change nothing more and give no notes.
      EXPECT_EQ(SaveBytes(reread, dir, "second.pqz", &notes), saved);
      EXPECT_TRUE(notes.empty());
    }
  }
}

// Equal bytes alone would not show that a value landed in the right place, so the fields are
// checked one by one after a reread.
TEST(ProjectFile, FullProjectReadsBackItsContent) {
  TestDir dir;
  TTestHost first;
  first.makeWindows = true;
  {
    TProjectInfo project(&first);
    OpenNewProject(project);
    FillFull(project, first);
    SaveBytes(project, dir, "full.pqz");
  }
  TTestHost host;
  host.makeWindows = true;
  TProjectInfo p(&host);
  p.DataDir = SourceDataDir();
  ASSERT_TRUE(p.OpenProjectFile(dir.file("full.pqz")).ok());
  EXPECT_EQ(p.Model, "VK7B");
  EXPECT_EQ(host.models, std::vector<std::string>{"VK7B"});
  EXPECT_EQ(p.ProgTitle, "Press line, station 2");
  EXPECT_EQ(p.ProgCmt, "First line\r\n\r\nThird \xB0\xA1 line");
  EXPECT_EQ(p.ILText, "LD X0\r\nOUT Y0 // \xE5\x90\x8D\r\n");
  ASSERT_EQ(p.LadderPrograms.size(), 3u);
  EXPECT_EQ(p.LadderPrograms[1]->title, "OX3");
  EXPECT_EQ(p.LadderPrograms[2]->endLine, "SRET");
  const TLadder& main = p.LadderPrograms.front()->ladder;
  EXPECT_EQ(main.networkList.front().comment, "Start\r\nof the line");
  EXPECT_FALSE(std::next(main.networkList.begin())->active);
  // The ladder window shows the program its caption names.
  EXPECT_EQ(host.ladderShown, p.LadderPrograms[1].get());
  EXPECT_EQ(p.CurrentLadder, p.LadderPrograms[1].get());
  ASSERT_EQ(p.MonitorTables.size(), 2u);
  EXPECT_EQ(p.MonitorTables[0]->Title, "Axes, X and Y");
  // Two tables but one stored window state, so the second table has no window.
  EXPECT_EQ(host.monitorWindows.size(), 1u);
  EXPECT_EQ(host.windows[KindXYChart].Caption, "XYChart");
  ASSERT_EQ(p.CamCharts.size(), 1u);
  EXPECT_NE(p.CamCharts.front().ChartForm, nullptr);
  TBitViewData bits;
  // Restoring hands the stored block over to the view and empties the project's text, as the check
  // on BitViewText shows.
  EXPECT_TRUE(p.RestoreBitViewForm(bits));
  EXPECT_EQ(bits.Bytes[511], 255);
  EXPECT_TRUE(p.BitViewText.empty());
  auto words = std::make_unique<TWordViewData>();
  EXPECT_TRUE(p.RestoreWordViewForm(*words));
  EXPECT_EQ(words->Registers[0], 0xFFFF);
  EXPECT_EQ(words->DataFormat, 2);
  ASSERT_EQ(p.ServoDrives.size(), 2u);
  EXPECT_EQ(p.ServoDrives[0].NodeId, 1);  // sorted when the branch was built
  EXPECT_TRUE(p.ProgramTags[356].Protected);
  EXPECT_FALSE(p.ProgramTags[355].Protected);
  std::string comment;
  EXPECT_TRUE(p.GetDevComment("d10", comment));
  EXPECT_EQ(comment, "two\r\nlines");
  EXPECT_EQ(p.CodePage, "windows-1252");  // the comment bytes are no UTF-8
}

TEST(ProjectFile, MarkerLinesAreChangedMinimally) {
  TestDir dir;
  TTestHost host;
  {
    TProjectInfo project(&host);
    OpenNewProject(project);
    FillMarkers(project, host);
    std::vector<std::string> notes;
    SaveBytes(project, dir, "m.pqz", &notes);
    // One note for each changed line: two in the program comment, one in the IL, two in the
    // network comment and one in the device comment.
    EXPECT_EQ(notes.size(), 6u);
  }
  TProjectInfo p(&host);
  ASSERT_TRUE(p.OpenProjectFile(dir.file("m.pqz")).ok());
  // A marker line gets one blank in front, enough for it no longer to read as a marker. </PROJECT>
  // stays as it is, because inside the program comment it does not end the header.
  EXPECT_EQ(p.ProgCmt, "a\r\n */\r\n /*\r\n</PROJECT>");
  EXPECT_EQ(p.ILText, "LD X0\r\n </IL_FORM>\r\nOUT Y0\r\n");
  // NETEND gets a dot behind it instead of a blank in front.
  EXPECT_EQ(p.LadderPrograms.front()->ladder.networkList.front().comment, "x\r\nNETEND.\r\n </LD_FORM>");
  std::string comment;
  ASSERT_TRUE(p.GetDevComment("M1", comment));
  EXPECT_EQ(comment, "y\r\n */");
}

TEST(ProjectFile, LfOnlyCopyResavesWithCrLf) {
  TestDir dir;
  TTestHost host;
  host.makeWindows = true;
  std::string saved;
  {
    TProjectInfo project(&host);
    OpenNewProject(project);
    FillFull(project, host);
    saved = SaveBytes(project, dir, "crlf.pqz");
  }
  // The stored checksum was made with CR and LF, yet the copy without CR must be accepted: the
  // check works on split lines, not on the bytes of the file.
  std::string lf;
  for (char c : saved)
    if (c != '\r') lf += c;
  dir.write("lf.pqz", lf);
  TTestHost again;
  again.makeWindows = true;
  TProjectInfo p(&again);
  p.FullVersionText = FullVersion;
  ASSERT_TRUE(p.OpenProjectFile(dir.file("lf.pqz")).ok());
  EXPECT_EQ(SaveBytes(p, dir, "resaved.pqz"), saved);
}

TEST(ProjectFile, GetLadderProgramTextForms) {
  TProjectInfo p;
  std::string out = "kept";
  // Without programs the output string is left untouched rather than cleared.
  p.GetLadderProgramText(out, true);
  EXPECT_EQ(out, "kept");

  p.ConvertILToLadder("O100\r\nLD X0\r\nOUT Y0\r\nLD X1\r\nOUT Y1\r\nM102\r\n", false);
  TLadder& ladder = p.LadderPrograms.front()->ladder;
  std::next(ladder.networkList.begin())->active = false;
  ladder.networkList.front().comment = "note";
  TLDFormInfo* current = p.CurrentLadder;

  std::string compiled;
  // The compile form leaves out the inactive network, so X1 and Y1 are absent, and it writes no
  // NETCMD or NETEND lines.
  p.GetLadderProgramText(compiled, false);
  EXPECT_EQ(compiled, "O100\r\nLD X0\r\nOUT Y0\r\nM102\r\n");
  const size_t mapSize = ladder.ilLineMap.size();
  ASSERT_GT(mapSize, 0u);

  std::string file;
  // The file form keeps the inactive network and flags it with NETDEACT. The program's first and
  // last lines carry a NETCMD and NETEND pair with no comment line between.
  p.GetLadderProgramText(file, true);
  EXPECT_EQ(file,
            "O100\r\nNETCMD\r\nNETEND\r\n"
            "LD X0\r\nOUT Y0\r\nNETCMD \r\nnote\r\nNETEND\r\n"
            "LD X1\r\nOUT Y1\r\nNETCMD NETDEACT\r\n..\r\nNETEND\r\n"
            "M102\r\nNETCMD\r\nNETEND\r\n");
  // The file form leaves the compile's map for the error list.
  EXPECT_EQ(ladder.ilLineMap.size(), mapSize);
  EXPECT_EQ(p.CurrentLadder, current);
}

TEST(ProjectFile, FailedSaveKeepsTheOldFile) {
  TestDir dir;
  TTestHost host;
  TProjectInfo project(&host);
  OpenNewProject(project);

  project.SaveToList();
  std::string error;
  EXPECT_FALSE(project.SaveFile(dir.file("missing/folder/p.pqz"), &error));
  EXPECT_FALSE(error.empty());
  // A failed save drops the lines too, so SaveToList has to run again before the next attempt.
  EXPECT_TRUE(project.SaveLines.empty());

  const std::string old = dir.write("ro/p.pqz", "old project");
  // Makes the project far larger than the 64 bytes allowed below, so that the write fails partway.
  project.ILText = std::string(4096, 'x');
  project.SaveToList();
  struct rlimit limit {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
  // The default action of SIGXFSZ ends the process; when it is ignored, the write returns an error
  // instead.
  auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = limit;
  // Only the soft limit is lowered, since an ordinary process cannot raise its hard limit again.
  small.rlim_cur = 64;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  // The result is kept in a variable so that the limit and the handler are restored before a
  // failing check prints anything.
  const bool written = project.SaveFile(old, &error);
  ::setrlimit(RLIMIT_FSIZE, &limit);
  ::signal(SIGXFSZ, oldHandler);
  EXPECT_FALSE(written);
  EXPECT_EQ(dir.read("ro/p.pqz"), "old project");
  int files = 0;
  // A single entry shows that the failed save left no partial file beside the old one.
  for (const auto& e : std::filesystem::directory_iterator(dir.path() / "ro")) (void)e, ++files;
  EXPECT_EQ(files, 1);
}

}  // namespace
