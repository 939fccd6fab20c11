// The example projects shipped in QZExamples: each reads completely and
// saves back to the same bytes. With QZ_WRITE_EXAMPLES set to a folder, the
// examples are written there instead (how they were made).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "projecttesthost.h"
#include "qzconst.h"

namespace {

// One row serves both ways: Build makes a project from it, and the test compares a shipped file
// with its model, title and whether it has ladders. In the rows below one of ladderIL and ilText
// is filled and the other is an empty string, not null, since both are dereferenced or copied
// without a check.
struct TExample {
  const char* file;
  const char* model;
  const char* title;
  const char* comment;
  const char* ladderIL;  // programs shown as ladders
  const char* ilText;    // the IL program
  int windowKind;        // the window open when it was saved
};

// A change to a model or title here fails the test until the shipped file is written again to
// match.
const TExample Examples[] = {
    {"K7A Ladder Start Stop.pqz", "VK7A", "Start and stop a motor",
     "X0 starts the motor, X1 stops it.\r\nY0 drives the motor contactor, Y1 the run lamp.",
     "O100\r\nLD X0\r\nOR Y0\r\nAND M1\r\nOUT Y0\r\nLD X1\r\nOUT M1\r\nLD Y0\r\nOUT Y1\r\nM102\r\n", "",
     KindLadderEditor},
    {"K7A IL Motion.pqz", "VK7A", "A square on the XY table",
     "The main program starts motion program OX0 when X0 closes.\r\nOX0 moves around a 100 x 100 square.", "",
     "O100\r\nLD M1002\r\nMOV K0 D0\r\nLD X0\r\nOUT Y0\r\nLDP X0\r\nSET M1074\r\nM102\r\n\r\nOX0\r\nG90\r\n"
     "G00 X0. Y0.\r\nG01 X100. Y0. F3000.\r\nG01 X100. Y100. F3000.\r\nG01 X0. Y100. F3000.\r\n"
     "G01 X0. Y0. F3000.\r\nM2\r\n",
     KindILEditor},
    {"K7B Program.pqz", "VK7B", "A K7B main program with a subroutine",
     "O100 calls nothing yet; P1 lights Y1 while X1 is closed.",
     "O100\r\nLD X0\r\nOUT Y0\r\nM102\r\nP1\r\nLD X1\r\nOUT Y1\r\nSRET\r\n", "", KindLadderEditor},
};

// Cuts from "FullVersion=" up to the line's end but keeps the "\r\n", so "a\r\nFullVersion=1\r\nb"
// gives "a\r\n\r\nb". Only the first occurrence is cut, and a "\r\n" has to follow it: otherwise
// substr gets npos and throws.
std::string WithoutFullVersion(const std::string& text) {
  const size_t at = text.find("FullVersion=");
  return at == std::string::npos ? text : text.substr(0, at) + text.substr(text.find("\r\n", at));
}

// The host must be the one the project was constructed with, because the open window is handed
// over through it and not through the project.
void Build(TProjectInfo& project, TTestHost& host, const TExample& e) {
  OpenNewProject(project);
  project.FullVersionText = VersionText();
  project.Model = e.model;
  project.ProgTitle = e.title;
  project.ProgCmt = e.comment;
  project.ILText = e.ilText;
  if (*e.ladderIL) project.ConvertILToLadder(e.ladderIL, false);
  project.AddDevComment("X0", "Start button");
  project.AddDevComment("Y0", "Motor contactor");
  host.makeWindows = true;
  TFormStat stat;
  stat.Kind = e.windowKind;
  stat.Caption = e.windowKind == KindILEditor ? "IL" : "Ladder - O100";
  stat.WindowState = 0;
  stat.Top = 0;
  stat.Left = 0;
  stat.Height = 420;
  stat.Width = 640;
  host.windows[e.windowKind] = stat;
}

}  // namespace

TEST(Examples, EachReadsWholeAndSavesTheSameBytes) {
  const std::filesystem::path folder = std::filesystem::path(SourceDataDir()) / "QZExamples";
  // The variable's presence decides, whatever its value; the shipped folder is then not read at
  // all.
  if (const char* out = std::getenv("QZ_WRITE_EXAMPLES")) {
    for (const TExample& e : Examples) {
      TTestHost host;
      TProjectInfo project(&host);
      Build(project, host, e);
      project.SaveToList();
      ASSERT_TRUE(project.SaveFile(std::string(out) + "/" + e.file));
    }
    // Writing them checked nothing: the run does not count as a pass.
    GTEST_SKIP() << "QZ_WRITE_EXAMPLES is set: the examples were written to " << out << ", not checked";
  }
  // An ASSERT that fails ends the whole test, so the examples after the failing one go unchecked.
  for (const TExample& e : Examples) {
    SCOPED_TRACE(e.file);
    const std::string path = (folder / e.file).string();
    const std::string bytes = ReadBytes(path);
    ASSERT_FALSE(bytes.empty());
    TTestHost host;
    host.makeWindows = true;
    TProjectInfo project(&host);
    project.DataDir = SourceDataDir();
    const TProjectReadResult r = project.OpenProjectFile(path);
    ASSERT_TRUE(r.ok()) << r.reason;
    EXPECT_TRUE(r.warnings.empty());
    EXPECT_EQ(project.Model, e.model);
    EXPECT_EQ(project.ProgTitle, e.title);
    // Checked in both directions: the motion example, with an empty ladderIL, must have no ladder
    // programs, and the other two at least one.
    EXPECT_EQ(!project.LadderPrograms.empty(), *e.ladderIL != 0);
    TestDir dir;
    // The second save goes to a test folder under another name, and the bytes compared were read
    // before the project was opened.
    EXPECT_EQ(WithoutFullVersion(SaveBytes(project, dir, "again.pqz")), WithoutFullVersion(bytes));
  }
}
