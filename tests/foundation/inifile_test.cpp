/*
 * Checks the INI reader and writer from parsing through edits to the saved file. A TIniFile made
 * with the path alone saves at each write and returns whether that worked; with false as second
 * argument edits stay in memory until UpdateFile. Edits work on the text as loaded, so comments,
 * order and line ends outside the edited lines survive. The save tests count the folder's entries
 * afterwards, because a temporary file left behind would show there.
 */
#include "inifile.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <csignal>

#include <sys/stat.h>

#include "testdir.h"

TEST(IniFile, ReadsWindowsStyleFile) {
  TestDir dir;
  const std::string path = dir.write("a.ini",
                                     "\xEF\xBB\xBF; settings\r\n"
                                     "[MainForm]\r\n"
                                     "  FirstRun = 0 \r\n"
                                     "Language=Traditional Chinese\r\n"
                                     "Language=ignored second\r\n"
                                     "junk line\r\n"
                                     "[CommSetting]\r\n"
                                     "BaudRate=9600\r\n"
                                     "Hex=$1F\r\n"
                                     "Neg=-5\r\n"
                                     "Bad=1G\r\n"
                                     "Empty=\r\n"
                                     "[mainform]\r\n"
                                     "Extra=x\r\n");
  TIniFile ini(path);
  EXPECT_TRUE(ini.FileLoaded());
  EXPECT_EQ(ini.ReadString("MainForm", "FirstRun", "1"), "0");
  // Section and key match whatever their case, and of two equal keys the first one counts.
  EXPECT_EQ(ini.ReadString("MAINFORM", "language", "Default Str"), "Traditional Chinese");
  EXPECT_EQ(ini.ReadString("mainform", "Extra", ""), "x");  // second block of the same section
  EXPECT_EQ(ini.ReadString("MainForm", "Missing", "Default Str"), "Default Str");
  EXPECT_EQ(ini.ReadString("Nowhere", "FirstRun", "Default Str"), "Default Str");
  // A key that is present but empty gives the empty text, not the default; read as an integer it
  // does give the default, since there is no number in it.
  EXPECT_EQ(ini.ReadString("CommSetting", "Empty", "def"), "");
  EXPECT_EQ(ini.ReadInteger("CommSetting", "BaudRate", 0), 9600);
  // "$" marks a hex number: 1F is 16 + 15 = 31.
  EXPECT_EQ(ini.ReadInteger("CommSetting", "Hex", 0), 31);
  EXPECT_EQ(ini.ReadInteger("CommSetting", "Neg", 0), -5);
  // The whole text must be a number; "1G" does not pass as 1.
  EXPECT_EQ(ini.ReadInteger("CommSetting", "Bad", 7), 7);
  EXPECT_EQ(ini.ReadInteger("CommSetting", "Empty", 7), 7);
  // A number other than 0 reads as true, here -5.
  EXPECT_TRUE(ini.ReadBool("CommSetting", "Neg", false));
  EXPECT_TRUE(ini.SectionExists("commsetting"));
  EXPECT_FALSE(ini.SectionExists("Comm"));
  EXPECT_TRUE(ini.ValueExists("CommSetting", "BAUDRATE"));
  // The second block [mainform] is not listed again; its keys join those of the first block, under
  // the first spelling.
  EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"MainForm", "CommSetting"}));
  EXPECT_EQ(ini.ReadSection("MainForm"), (std::vector<std::string>{"FirstRun", "Language", "Extra"}));
  EXPECT_EQ(ini.ReadSectionValues("MainForm"),
            (std::vector<std::string>{"FirstRun=0", "Language=Traditional Chinese", "Extra=x"}));
}

TEST(IniFile, MissingFileReadsEmptyAndFirstWriteCreatesIt) {
  TestDir dir;
  // The folder Sys does not exist yet either, so the first write has to create it too.
  const std::string path = dir.file("Sys/QZ.ini");
  TIniFile ini(path);
  EXPECT_FALSE(ini.FileLoaded());
  EXPECT_EQ(ini.ReadString("MainForm", "FirstRun", "1"), "1");
  EXPECT_TRUE(ini.WriteString("MainForm", "FirstRun", "0"));
  EXPECT_TRUE(ini.WriteInteger("CommSetting", "BaudRate", 115200));
  // The second write adds its section after a blank line and keeps what the first one saved.
  EXPECT_EQ(dir.read("Sys/QZ.ini"), "[MainForm]\nFirstRun=0\n\n[CommSetting]\nBaudRate=115200\n");
  TIniFile again(path);
  EXPECT_EQ(again.ReadInteger("CommSetting", "BaudRate", 0), 115200);
}

TEST(IniFile, EditsKeepCommentsOrderLineEndsAndBom) {
  TestDir dir;
  const std::string original =
      "\xEF\xBB\xBF; Language texts\r\n"
      "[Message]\r\n"
      "; ---- link ----\r\n"
      "Time out!!=Zeit\r\n"
      "C4FF=Syntax error, list, with; semicolons\r\n"
      "\r\n"
      "; ---- compiler ----\r\n"
      "[Other]\r\n"
      "A=1\r\n";
  const std::string path = dir.write("m.txt", original);
  TIniFile ini(path, false);
  // Only the value changes: the key keeps its spelling "C4FF" in the file. The semicolons in the
  // old value belong to the value and start no comment.
  ini.WriteString("message", "c4ff", "changed");
  // The new key goes right after the section's last key, before the blank line and the comment
  // that lead on to [Other].
  ini.WriteString("Message", "New", "n");
  // A new section goes to the end, set off by a blank line and written with the file's own CR LF.
  ini.WriteString("Third", "K", "v");
  EXPECT_TRUE(ini.UpdateFile());
  EXPECT_EQ(dir.read("m.txt"),
            "\xEF\xBB\xBF; Language texts\r\n"
            "[Message]\r\n"
            "; ---- link ----\r\n"
            "Time out!!=Zeit\r\n"
            "C4FF=changed\r\n"
            "New=n\r\n"
            "\r\n"
            "; ---- compiler ----\r\n"
            "[Other]\r\n"
            "A=1\r\n"
            "\r\n"
            "[Third]\r\n"
            "K=v\r\n");
  // Untouched content round-trips byte for byte.
  TIniFile same(dir.write("n.txt", original), false);
  EXPECT_EQ(same.ToText(), original);
}

TEST(IniFile, EraseSectionAndDeleteKey) {
  // With false nothing is saved on a write, so the path need not exist and the edits are checked
  // through ToText.
  TIniFile ini("/nonexistent/never-written.ini", false);
  ini.SetText("[A]\nx=1\ny=2\nx=3\n[B]\nz=1\n[a]\nx=4\n");
  // All three x lines must go, the one in the second block [a] too; if one stayed, a later read
  // would find the old value again.
  EXPECT_TRUE(ini.DeleteKey("a", "X"));
  EXPECT_FALSE(ini.ValueExists("A", "x"));
  EXPECT_EQ(ini.ReadString("A", "y", ""), "2");
  // Both blocks of the section are removed, whatever the case of their names.
  EXPECT_TRUE(ini.EraseSection("A"));
  EXPECT_FALSE(ini.SectionExists("A"));
  EXPECT_EQ(ini.ToText(), "[B]\nz=1\n");
}

TEST(IniFile, NamesAreTrimmedAlikeOnEveryCall) {
  TIniFile ini("/nonexistent/never-written.ini", false);
  // Names are trimmed when written and when looked up. If only one side did it, a value written
  // under " Port" could not be read back by the same name.
  EXPECT_TRUE(ini.WriteString("CommSetting ", " Port\t", "COM1"));
  EXPECT_EQ(ini.ToText(), "[CommSetting]\nPort=COM1\n");
  EXPECT_EQ(ini.ReadString("CommSetting ", " Port\t", "def"), "COM1");
  EXPECT_EQ(ini.ReadInteger(" CommSetting", "Baud ", 7), 7);
  EXPECT_TRUE(ini.WriteInteger(" CommSetting", "Baud ", 9600));
  EXPECT_EQ(ini.ReadInteger(" CommSetting", "Baud ", 7), 9600);
  EXPECT_TRUE(ini.SectionExists("\tCommSetting"));
  EXPECT_TRUE(ini.ValueExists("CommSetting ", " Port"));
  EXPECT_EQ(ini.ReadSection(" CommSetting "), (std::vector<std::string>{"Port", "Baud"}));
  EXPECT_TRUE(ini.DeleteKey("CommSetting ", " Port"));
  EXPECT_FALSE(ini.ValueExists("CommSetting", "Port"));
  EXPECT_TRUE(ini.EraseSection(" CommSetting"));
  EXPECT_EQ(ini.ToText(), "");
}

TEST(IniFile, CarriageReturnsInAnLfFileKeepTheirBytes) {
  TestDir dir;
  const std::string original = "[A]\nk=v\r\r\nx=1\r\n;note\r\r\r\n";
  const std::string path = dir.write("cr.ini", original);
  // The second round loads what the first one saved, so a carriage return added or lost on each
  // save would show. It sets the existing y from 0 to 1 instead of adding a line.
  for (int save = 0; save < 2; ++save) {
    TIniFile ini(path);
    EXPECT_EQ(ini.ReadString("A", "k", ""), "v");
    EXPECT_EQ(ini.ReadString("A", "x", ""), "1");
    ASSERT_TRUE(ini.WriteInteger("A", "y", save));
  }
  TIniFile again(path);
  // The added line ends in a bare LF, although x=1 just before it ends in CR LF, and it stands
  // before the comment that closes the section.
  EXPECT_EQ(again.ToText(), "[A]\nk=v\r\r\nx=1\r\ny=1\n;note\r\r\r\n");
}

TEST(IniFile, RefusesNamesThatWouldBreakTheFile) {
  TIniFile ini("/nonexistent/never-written.ini", false);
  // These names could not be read back: "=" would end the key early, "]" would end the section
  // header, and a line break would start a new line.
  EXPECT_FALSE(ini.WriteString("A", "", "v"));
  EXPECT_FALSE(ini.WriteString("A", "k=x", "v"));
  EXPECT_FALSE(ini.WriteString("A", "k\nx", "v"));
  EXPECT_FALSE(ini.WriteString("A]", "k", "v"));
  EXPECT_FALSE(ini.WriteString("", "k", "v"));
  // A value is accepted, but its CR and LF each become a space, which gives the two spaces below.
  // Otherwise its second line would be read as a section header.
  EXPECT_TRUE(ini.WriteString("A", "k", "line1\r\n[Injected]"));
  EXPECT_EQ(ini.ReadString("A", "k", ""), "line1  [Injected]");
  EXPECT_FALSE(ini.SectionExists("Injected"));
}

TEST(IniFile, FailedSaveLeavesPreviousFileIntact) {
  // The save fails half-way through writing (a file-size limit stands in
  // for a full disk, and holds for root too).
  TestDir dir;
  const std::string path = dir.write("ro/QZ.ini", "[MainForm]\nFirstRun=0\n");
  TIniFile ini(path);
  struct rlimit old {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  // Without this the signal for an exceeded file size would end the test program before the write
  // could fail.
  auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  // The new text has 22 bytes, so 8 let the write begin but not finish.
  small.rlim_cur = 8;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  // The result is only stored here and checked once the limit is lifted, as the limit would hit
  // the test's own output as well.
  const bool written = ini.WriteString("MainForm", "FirstRun", "1");
  ::setrlimit(RLIMIT_FSIZE, &old);
  ::signal(SIGXFSZ, oldHandler);
  EXPECT_FALSE(written);
  EXPECT_FALSE(ini.LastError().empty());
  EXPECT_EQ(dir.read("ro/QZ.ini"), "[MainForm]\nFirstRun=0\n");
  // No temporary file is left behind.
  int count = 0;
  for (auto& e : std::filesystem::directory_iterator(dir.path() / "ro")) (void)e, ++count;
  EXPECT_EQ(count, 1);
}

TEST(IniFile, SaveReplacesFileWholeAndKeepsPermissions) {
  TestDir dir;
  const std::string path = dir.write("p.ini", "[S]\nk=old\n");
  ::chmod(path.c_str(), 0600);
  TIniFile ini(path);
  EXPECT_TRUE(ini.WriteString("S", "k", "new"));
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  // A replacement file would get its mode from the umask, so the 0600 of the old file has to be
  // carried over.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(dir.read("p.ini"), "[S]\nk=new\n");
  int count = 0;
  for (auto& e : std::filesystem::directory_iterator(dir.path())) (void)e, ++count;
  EXPECT_EQ(count, 1);
}

TEST(IniFile, FloatsAreLocaleIndependent) {
  TIniFile ini("/nonexistent/never-written.ini", false);
  ini.WriteFloat("S", "f", 0.25);
  EXPECT_EQ(ini.ReadString("S", "f", ""), "0.25");
  EXPECT_DOUBLE_EQ(ini.ReadFloat("S", "f", 0), 0.25);
  // A comma is no decimal point, and the text is not cut to 1 at the comma: the default 9 comes
  // back.
  ini.WriteString("S", "g", "1,5");
  EXPECT_DOUBLE_EQ(ini.ReadFloat("S", "g", 9), 9);
}

TEST(IniFile, SaveThatCannotReplaceTargetCleansUp) {
  TestDir dir;
  // The object is made while the file is missing, which allows writing. The folder that then takes
  // the name makes the final replacement fail.
  TIniFile ini(dir.file("QZ.ini"));  // missing at first
  dir.write("QZ.ini/inside.txt", "a directory stands where the file should go");
  EXPECT_FALSE(ini.WriteString("MainForm", "FirstRun", "0"));
  EXPECT_NE(ini.LastError().find("QZ.ini"), std::string::npos);
  int count = 0;
  for (auto& e : std::filesystem::directory_iterator(dir.path())) (void)e, ++count;
  EXPECT_EQ(count, 1);  // only the directory, no temporary file
  EXPECT_EQ(dir.read("QZ.ini/inside.txt"), "a directory stands where the file should go");
}

TEST(IniFile, FileThatCannotBeReadIsNeverReplaced) {
  TestDir dir;
  dir.write("QZ.ini/inside.txt", "x");
  // Here the folder is there before loading. Unlike a missing file, a target that exists but
  // cannot be read blocks later writes, since saving would replace content that was not loaded.
  TIniFile ini(dir.file("QZ.ini"));
  EXPECT_FALSE(ini.FileLoaded());
  EXPECT_FALSE(ini.WriteString("MainForm", "FirstRun", "0"));
  EXPECT_NE(ini.LastError().find("could not be read"), std::string::npos);
  EXPECT_EQ(dir.read("QZ.ini/inside.txt"), "x");
}
