// The G-code import's reading of a line and the IL program it builds.
#include <gtest/gtest.h>

#include "gcodeimport.h"

namespace {

// The lines of the motion program behind the frame and its "G90".
std::vector<std::string> Motion(const TGCodeImport& imported) {
  const size_t start = GCodeHeaderLines().size() + 1;
  if (imported.il.size() < start) return {};
  return std::vector<std::string>(imported.il.begin() + static_cast<long>(start), imported.il.end());
}

}  // namespace

TEST(GCodeImport, LinesConvertToMotionWords) {
  const struct {
    const char* line;
    const char* il;  // the line's statement; empty when it gives none
  } cases[] = {
      {"N10 G01 X12.5 Y-3 F300 (cut)", "G01X12.5Y-3F30"},  // the feed in cm/min
      {"G21 G90", "G90"},                  // millimetres, which the controller takes; distance mode kept
      {"M03 S1000", "M03"},                // spindle speed left out
      {"G1 X1 (a) Y2 F100", "G1X1Y2F10"},  // a comment inside the line
      {"%", ""},
      {"(only a comment)", ""},
      {"  g0 x1.5 z-.2  ", "G0X1.5Z-.2"},                  // trimmed, upper case
      {"T1 M06", "M06"},                                   // tool number left out
      {"G1X5F100%Y3", "G1X5F10"},                          // "%" ends the line, the word before it kept
      {"G17 G40 G49", ""},                                 // the plane and the modes the controller is in
      {"G2 X10. Y0 I5. J0 K1. F100", "G2X10.Y0I5.J0F10"},  // K: a centre outside the X-Y plane, left out
      {"N5", ""},
      {"G4 P100", "G4P100"},
      {"G1 X1 (unclosed", ""},                 // an unclosed comment: no G-code, left out
      {"X", ""},                               // a letter without its number: left out
      {"G1 X1. F100 ;M3 S10000", "G1X1.F10"},  // ";" starts a comment to the end of the line
      {"G$20", ""},                            // a stray character: no G20, the line left out
      {"M9{8", ""},                            // no M98
  };
  for (const auto& c : cases) {
    const std::vector<std::string> motion = Motion(ImportGCode({c.line}));
    std::vector<std::string> expected;
    if (*c.il) expected.push_back(c.il);
    expected.push_back("M2");
    EXPECT_EQ(motion, expected) << c.line;
  }
}

TEST(GCodeImport, TheProgramIsTheFrameG90TheWordsAndM2) {
  const std::vector<std::string>& header = GCodeHeaderLines();
  ASSERT_EQ(header.size(), 21u);
  EXPECT_EQ(header.front(), "O100");
  EXPECT_EQ(header[4], "/* add machine initial parameter here*/");
  EXPECT_EQ(header[5], "");
  EXPECT_EQ(header[13], "P255");
  EXPECT_EQ(header.back(), "OX0");

  // An empty file: the frame, "G90" (the motion program starts absolute,
  // whatever a run before it left) and "M2".
  std::vector<std::string> empty = header;
  empty.insert(empty.end(), {"G90", "M2"});
  EXPECT_EQ(GCodeToILLines({}), empty);

  std::vector<std::string> expected = header;
  expected.insert(expected.end(), {"G90", "G90", "G01X1Y2F10", "M2"});
  EXPECT_EQ(GCodeToILLines({"%", "G21 G90", "", "N1 G01 X1 Y2 F100 (go)", "%"}), expected);
  // The file's line of each IL line; 0 for the frame and the lines the import adds.
  std::vector<int> lines(header.size() + 1, 0);
  lines.insert(lines.end(), {2, 4, 0});
  EXPECT_EQ(ImportGCode({"%", "G21 G90", "", "N1 G01 X1 Y2 F100 (go)", "%"}).fileLines, lines);
}

TEST(GCodeImport, AFileThatEndsItsProgramGetsNoSecondEnd) {
  const struct {
    std::vector<std::string> ending;
    std::vector<std::string> motion;  // behind "G01X1Y2F10"
  } cases[] = {
      {{"M02"}, {"M02"}},
      {{"m2"}, {"M2"}},
      {{"M2 (end)", "%", ""}, {"M2"}},
      {{"M30"}, {"M30", "M2"}},
      {{"n90 m030"}, {"M030", "M2"}},
      {{"M03"}, {"M03", "M2"}},
      {{"M20"}, {"M20", "M2"}},
      {{"M102"}, {"M2"}},                  // the end of the main program: left out
      {{"G00 X0 M02"}, {"G00X0", "M02"}},  // the end on a line of its own
  };
  for (const auto& c : cases) {
    std::vector<std::string> file = {"G01 X1 Y2 F100"};
    file.insert(file.end(), c.ending.begin(), c.ending.end());
    std::vector<std::string> expected = {"G01X1Y2F10"};
    expected.insert(expected.end(), c.motion.begin(), c.motion.end());
    EXPECT_EQ(Motion(ImportGCode(file)), expected) << c.ending.front();
  }
}

// The file's lines of an imported IL text, as the text is edited: the lines
// before the first line changed and after the last one keep theirs.
TEST(GCodeImport, TheFileLinesFollowTheTextAsItIsEdited) {
  const TGCodeImport imported = ImportGCode({"G01 X1. Y2. F100.", "(a comment)", "G01 X3. Y4.", "G01 X5. Y6."});
  TGCodeLineMap map;
  EXPECT_TRUE(map.Empty());
  map.Set(imported);
  std::string text;
  for (const std::string& line : imported.il) text += line + "\r\n";
  const size_t frame = GCodeHeaderLines().size();
  const struct {
    const char* what;
    std::string from, to;
    std::vector<int> motion;  // of the lines behind the frame
  } cases[] = {
      {"as imported", "", "", {0, 1, 3, 4, 0}},
      {"a line changed", "G01X3.Y4.", "G01X3.Y4.5", {0, 1, 0, 4, 0}},
      {"a line added", "G01X3.Y4.", "G01X3.Y4.\r\nG01X9.", {0, 1, 3, 0, 4, 0}},
      {"a line deleted", "G01X3.Y4.\r\n", "", {0, 1, 4, 0}},
  };
  for (const auto& c : cases) {
    std::string edited = text;
    if (!c.from.empty()) edited.replace(edited.find(c.from), c.from.size(), c.to);
    const std::vector<int> lines = map.FileLinesOf(edited);
    ASSERT_GT(lines.size(), frame) << c.what;
    EXPECT_EQ(std::vector<int>(lines.begin() + static_cast<long>(frame), lines.end()), c.motion) << c.what;
  }
  map.Clear();
  EXPECT_TRUE(map.Empty());
}
