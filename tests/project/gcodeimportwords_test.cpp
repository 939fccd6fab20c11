// What the G-code import keeps, carries and leaves out of a file: M30 with
// the program's end behind it, a feed carried onto the next feed move, the
// lines it leaves out in whole or in part and those that count in
// thousandths, each noted with its line, and a file in inches or with
// parameters, expressions or program flow refused.
#include <gtest/gtest.h>

#include "gcodeimport.h"

namespace {

// The lines of the motion program behind the frame and its "G90".
std::vector<std::string> Motion(const TGCodeImport& imported) {
  const size_t start = GCodeHeaderLines().size() + 1;
  if (imported.il.size() < start) return {};
  return std::vector<std::string>(imported.il.begin() + static_cast<long>(start), imported.il.end());
}

using L = std::vector<std::string>;
using K = TGCodeNote::TKind;
using R = TGCodeNote::TReason;

// A note's kind, reason, line and words, for comparing.
struct N {
  K kind;
  R reason;
  int line;
  std::string words;
  bool operator==(const N&) const = default;
};
std::vector<N> Notes(const TGCodeImport& imported) {
  std::vector<N> notes;
  for (const TGCodeNote& n : imported.notes) notes.push_back({n.kind, n.reason, n.line, n.words});
  return notes;
}
void PrintTo(const N& n, std::ostream* os) {
  *os << "{kind " << int(n.kind) << ", reason " << int(n.reason) << ", line " << n.line << ", \"" << n.words << "\"}";
}

}  // namespace

TEST(GCodeImportWords, M30StaysAndM2EndsTheProgram) {
  const struct {
    L file;
    L motion;
  } cases[] = {
      {{"G01 X1 Y2 F100", "M30"}, {"G01X1Y2F10", "M30", "M2"}},
      {{"G01 X1 Y2 F100", "N90 M030", "%"}, {"G01X1Y2F10", "M030", "M2"}},
      {{"G01 X1 Y2 F100", "M02"}, {"G01X1Y2F10", "M02"}},
      {{"G01 X1 Y2 F100", "M2"}, {"G01X1Y2F10", "M2"}},
      {{"G01 X1 Y2 F100", "M30", "M2"}, {"G01X1Y2F10", "M30", "M2"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Motion(ImportGCode(c.file)), c.motion) << c.file.back();
}

TEST(GCodeImportWords, AFeedOfItsOwnLineReachesTheNextFeedMove) {
  const struct {
    const char* what;
    L file;
    L motion;
  } cases[] = {
      {"a feed line", {"G01 X0 Y0 F100.", "F300.", "G01 X100. Y0"}, {"G01X0Y0F10", "G01X100.Y0F30", "M2"}},
      {"a motion code and its feed", {"G01 F300.", "X10. Y0"}, {"G01", "G01X10.Y0F30", "M2"}},
      {"a feed and an M code", {"G1 F300. M3", "G1 X1."}, {"G1M3", "G1X1.F30", "M2"}},
      {"past a rapid move", {"F250.", "G00 X0 Y0", "G02 X10. Y0 I5. J0"}, {"G00X0Y0", "G02X10.Y0I5.J0F25", "M2"}},
      {"in front of the move's M code", {"F20.", "G01 X5. M8"}, {"G01X5.F2M8", "M2"}},
      {"onto a K7A Z move", {"F40.", "G01 Z-1."}, {"G01Z-1.F4", "M2"}},
      {"replaced by the move's own", {"F20.", "G01 X5. F30.", "G01 X6."}, {"G01X5.F3", "G01X6.", "M2"}},
      {"not into a dwell", {"F20.", "G04 X1.5", "G01 X1."}, {"G04X1.5", "G01X1.F2", "M2"}},
      {"a full circle keeps its feed", {"G00 X0 Y0", "G02 I5. J0 F100."}, {"G00X0Y0", "G02X0Y0I5.J0F10", "M2"}},
      {"written behind the axes", {"G01", "F750. Y-34."}, {"G01", "G01Y-34.F75", "M2"}},
      {"off a rapid move", {"G0 X30. Y30. F4000.", "G1 X1."}, {"G0X30.Y30.", "G1X1.F400", "M2"}},
  };
  for (const auto& c : cases) {
    const TGCodeImport imported = ImportGCode(c.file);
    EXPECT_EQ(Motion(imported), c.motion) << c.what;
    EXPECT_TRUE(imported.notes.empty()) << c.what;
  }
  // A feed that no later move takes is left out, and said so.
  const TGCodeImport last = ImportGCode({"G01 X1. F100.", "G00 X0", "F300."});
  EXPECT_EQ(Motion(last), (L{"G01X1.F10", "G00X0", "M2"}));
  EXPECT_EQ(Notes(last), (std::vector<N>{{K::WordsLeftOut, R::None, 3, "F300."}}));
}

TEST(GCodeImportWords, TheLinesLeftOutAreNotedWithTheirLines) {
  const TGCodeImport imported = ImportGCode({
      "%",
      "(setup)",
      "N10 G21 G17 G90 G40",
      "N20 T1 M06",
      "N30 G28 G54 S1200 M03",
      "N40 G00 X0 Y0",
      "G59 G01 X1 F100",
      "G01 X2 Y3.5 F100.",
  });
  EXPECT_EQ(imported.inchLine, 0);
  EXPECT_EQ(Notes(imported), (std::vector<N>{
                                 {K::WordsLeftOut, R::None, 4, "T1"},
                                 {K::LeftOut, R::NoSuchCode, 5, "G28"},
                                 {K::LeftOut, R::NoSuchCode, 7, "G59"},
                                 {K::Thousandths, R::None, 8, "X2"},
                             }));
  EXPECT_EQ(Motion(imported), (L{"G90", "M06", "G00X0Y0", "G01X2Y3.5F10", "M2"}));
  EXPECT_EQ(imported.LinesOf(K::LeftOut), 3);
  EXPECT_EQ(imported.LinesOf(K::Thousandths), 1);
  // Each note points at its line's IL line, or at the next one for a line left out.
  const int frame = static_cast<int>(GCodeHeaderLines().size());
  EXPECT_EQ(imported.notes[0].ilLine, frame + 3);
  EXPECT_EQ(imported.notes[1].ilLine, frame + 4);
  EXPECT_EQ(imported.notes[1].text, "N30 G28 G54 S1200 M03");
  // Comments, "%", blank lines and line numbers are nothing left out.
  const TGCodeImport clean = ImportGCode({"%", "", "(only a comment)", "N5 G01 X1. F100. (cut)", "%"});
  EXPECT_TRUE(clean.notes.empty());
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

// Every form of a feed: the file's mm/min written in the controller's
// cm/min, a feed the whole cm/min cannot hold rounded to the nearest (at
// least 1 above 0) and noted with its line.
TEST(GCodeImportWords, AFeedIsWrittenInTheControllersCentimetresPerMinute) {
  const struct {
    const char* feed;
    const char* written;
    bool rounded;
  } cases[] = {
      {"F400", "F40", false},   {"F400.", "F40", false},           {"F400.000000", "F40", false},
      {"F1000", "F100", false}, {"f2400.", "F240", false},         {"F1234.5", "F123", true},
      {"F1235", "F124", true},  {"F1239.99", "F124", true},        {"F3.", "F1", true},
      {"F.4", "F1", true},      {"F99999990.", "F9999999", false}, {"F00400.0", "F40", false},
  };
  for (const auto& c : cases) {
    const TGCodeImport imported = ImportGCode({"G0 X0 Y0", std::string("G1 X1. ") + c.feed});
    EXPECT_EQ(Motion(imported), (L{"G0X0Y0", std::string("G1X1.") + c.written, "M2"})) << c.feed;
    std::vector<N> notes;
    if (c.rounded) notes.push_back({K::FeedRounded, R::None, 2, c.feed});
    EXPECT_EQ(Notes(imported), notes) << c.feed;
    if (c.rounded) EXPECT_EQ(imported.notes.at(0).written, c.written);
    EXPECT_TRUE(imported.feeds);
  }
}
