// The G-code import's line conversion and the IL program it builds.
#include <gtest/gtest.h>

#include "gcodeimport.h"

TEST(GCodeImport, LinesConvertToMotionWords) {
  const struct {
    const char* line;
    const char* il;
  } cases[] = {
      {"N10 G01 X12.5 Y-3 F300 (cut)", "G01X12.5Y-3F300"},
      {"G21 G90", "G90"},          // unit G code dropped, distance mode kept
      {"M03 S1000", "M03"},        // spindle speed dropped
      {"G1 X1 (a) Y2", "G1X1Y2"},  // a comment inside the line
      {"%", ""},
      {"(only a comment)", ""},
      {"  g0 x1.5 z-.2  ", "G0X1.5Z-.2"},  // trimmed, upper case
      {"T1 M06", "M06"},                   // tool number dropped
      {"G1X5%Y3", "G1X5"},                 // "%" ends the line, the pending word kept
      {"G17 G40 G49", "G17"},              // plane kept, compensation codes dropped
      {"G2 X10 Y0 I5 J0 R5 K1", "G2X10Y0I5J0R5K1"},
      {"N5", ""},
      {"G4 P100", "G4P100"},
      {"G1 X1 (unclosed", "G1"},  // an open comment swallows the pending word
      {"X", ""},                  // one-letter words are dropped
  };
  for (const auto& c : cases) EXPECT_EQ(ConvertGCodeLine(c.line), c.il) << c.line;
}

TEST(GCodeImport, TheProgramIsTheFrameTheWordsAndM2) {
  const std::vector<std::string>& header = GCodeHeaderLines();
  ASSERT_EQ(header.size(), 21u);
  EXPECT_EQ(header.front(), "O100");
  EXPECT_EQ(header[4], "/* add machine initial parameter here*/");
  EXPECT_EQ(header[5], "");
  EXPECT_EQ(header[13], "P255");
  EXPECT_EQ(header.back(), "OX0");

  // An empty file: the frame and "M2".
  std::vector<std::string> empty = header;
  empty.push_back("M2");
  EXPECT_EQ(GCodeToILLines({}), empty);

  std::vector<std::string> expected = header;
  expected.insert(expected.end(), {"G90", "G01X1Y2", "M2"});
  EXPECT_EQ(GCodeToILLines({"%", "G21 G90", "", "N1 G01 X1 Y2 (go)", "%"}), expected);
}

TEST(GCodeImport, AFileThatEndsItsProgramGetsNoSecondEnd) {
  std::vector<std::string> frame = GCodeHeaderLines();
  frame.push_back("G01X1Y2");
  const struct {
    std::vector<std::string> ending;
    const char* end;
  } cases[] = {
      {{"M02"}, "M02"},   {{"m2"}, "M2"},       {{"M2 (end)", "%", ""}, "M2"},
      {{"M30"}, nullptr}, {{"n90 m030"}, nullptr}, {{"M03"}, nullptr},
      {{"M20"}, nullptr}, {{"M102"}, nullptr},  {{"G00 X0 M02"}, nullptr},
  };
  for (const auto& c : cases) {
    std::vector<std::string> file = {"G01 X1 Y2"};
    file.insert(file.end(), c.ending.begin(), c.ending.end());
    std::vector<std::string> expected = frame;
    for (const std::string& line : c.ending)
      if (std::string il = ConvertGCodeLine(line); !il.empty()) expected.push_back(il);
    if (c.end)
      expected.back() = c.end;
    else
      expected.push_back("M2");
    EXPECT_EQ(GCodeToILLines(file), expected) << c.ending.front();
  }
}
