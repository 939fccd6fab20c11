// What the G-code import keeps, carries and leaves out of a file: M30 with
// the program's end behind it, a feed of a line of its own carried onto the
// next feed move, the words it leaves out counted with their lines, and a
// file in inches refused.
#include <gtest/gtest.h>

#include "gcodeimport.h"

namespace {

// The lines of the motion program behind the frame.
std::vector<std::string> Motion(const TGCodeImport& imported) {
  const size_t frame = GCodeHeaderLines().size();
  if (imported.il.size() < frame) return {};
  return std::vector<std::string>(imported.il.begin() + static_cast<long>(frame), imported.il.end());
}

using L = std::vector<std::string>;

}  // namespace

TEST(GCodeImportWords, M30StaysAndM2EndsTheProgram) {
  const struct {
    L file;
    L motion;
  } cases[] = {
      {{"G01 X1 Y2", "M30"}, {"G01X1Y2", "M30", "M2"}},
      {{"G01 X1 Y2", "N90 M030", "%"}, {"G01X1Y2", "M030", "M2"}},
      {{"G01 X1 Y2", "M02"}, {"G01X1Y2", "M02"}},
      {{"G01 X1 Y2", "M2"}, {"G01X1Y2", "M2"}},
      {{"G01 X1 Y2", "M30", "M2"}, {"G01X1Y2", "M30", "M2"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Motion(ImportGCode(c.file)), c.motion) << c.file.back();
}

TEST(GCodeImportWords, AFeedOfItsOwnLineReachesTheNextFeedMove) {
  const struct {
    const char* what;
    L file;
    L motion;
  } cases[] = {
      {"a feed line", {"G01 X0 Y0 F100", "F300", "G01 X100 Y0"}, {"G01X0Y0F100", "G01X100Y0F300", "M2"}},
      {"a motion code and its feed", {"G01 F300", "X10 Y0"}, {"G01", "X10Y0F300", "M2"}},
      {"a feed and an M code", {"G1 F300 M3", "G1 X1"}, {"G1M3", "G1X1F300", "M2"}},
      {"past a rapid move", {"F250", "G00 X0 Y0", "G02 X10 Y0 I5 J0"}, {"G00X0Y0", "G02X10Y0I5J0F250", "M2"}},
      {"in front of the move's M code", {"F20", "G01 X5 M8"}, {"G01X5F20M8", "M2"}},
      {"onto a K7A Z move", {"F40", "G01 Z-1"}, {"G01Z-1F40", "M2"}},
      {"replaced by the move's own", {"F20", "G01 X5 F30", "G01 X6"}, {"G01X5F30", "G01X6", "M2"}},
      {"not into a dwell", {"F20", "G04 X1.5", "G01 X1"}, {"G04X1.5", "G01X1F20", "M2"}},
      {"a line that moves nothing keeps its feed", {"G02 I5 J0 F100"}, {"G02I5J0F100", "M2"}},
  };
  for (const auto& c : cases) {
    const TGCodeImport imported = ImportGCode(c.file);
    EXPECT_EQ(Motion(imported), c.motion) << c.what;
    EXPECT_EQ(imported.leftOutCount, 0) << c.what;
  }
  // A feed that no later move takes is left out, and said so.
  const TGCodeImport last = ImportGCode({"G01 X1", "G00 X0", "F300"});
  EXPECT_EQ(Motion(last), (L{"G01X1", "G00X0", "M2"}));
  EXPECT_EQ(last.leftOutCount, 1);
  EXPECT_EQ(last.leftOut, (std::vector<TGCodeWord>{{"F300", 3}}));
}

TEST(GCodeImportWords, TheWordsLeftOutAreCountedWithTheirLines) {
  const TGCodeImport imported = ImportGCode({
      "%",
      "(setup)",
      "N10 G21 G17 G90 G40",
      "N20 T1 M06",
      "N30 G28 G54 S1200 M03",
      "N40 G00 X0 Y0",
      "G59 G01 X1 F100",
  });
  EXPECT_EQ(imported.inchLine, 0);
  EXPECT_EQ(imported.leftOutCount, 11);  // N10 G21 G40 N20 T1 N30 G28 G54 S1200 N40 G59
  EXPECT_EQ(imported.leftOut,
            (std::vector<TGCodeWord>{{"N10", 3}, {"G21", 3}, {"G40", 3}, {"N20", 4}, {"T1", 4}, {"N30", 5}}));
  EXPECT_EQ(Motion(imported), (L{"G17G90", "M06", "M03", "G00X0Y0", "G01X1F100", "M2"}));
  // Comments, "%" and blank lines are no words.
  const TGCodeImport clean = ImportGCode({"%", "", "(only a comment)", "G01 X1 (cut)", "%"});
  EXPECT_EQ(clean.leftOutCount, 0);
  EXPECT_TRUE(clean.leftOut.empty());
}

TEST(GCodeImportWords, AFileInInchesIsRefused) {
  for (const L& file : {L{"%", "G20", "G01 X1"}, L{"N5 G90", "N10 G17 G20 G40", "G01 X1"}, L{"G1 X1", "g020"},
                        L{"G21", "G1 X1", "G20.0 X2"}}) {
    const TGCodeImport imported = ImportGCode(file);
    EXPECT_GT(imported.inchLine, 0) << file.back();
    EXPECT_TRUE(imported.il.empty()) << file.back();
  }
  EXPECT_EQ(ImportGCode({"%", "N10 G90", "N20 G20 G00 X1 Y1"}).inchLine, 3);
  // Millimetres (G21) and a G20 in a comment import.
  EXPECT_EQ(ImportGCode({"G21", "(G20 would be inches)", "G01 X1"}).inchLine, 0);
  EXPECT_FALSE(ImportGCode({"G21", "G01 X1"}).il.empty());
}
