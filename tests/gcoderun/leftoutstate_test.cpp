// What a line the import leaves out sets for the lines behind it. The kind:
// a line left out, for whatever reason (or whose move words all go), that
// writes a feed, a plane, a distance mode or a motion code; what those words set must stay in force
// (or its loss be named), else the lines behind it run at another feed, in
// another plane, absolute for relative, rapid for a feed move. One row per
// reason a line is left out and model: the line carries every word its
// reason lets it carry (a relative G91, the plane the model does not start
// in, G1 while G0 is in force, F1200. while F600. is), and the lines behind
// it show each: a modal "X10." must move 10 mm further at 20 mm/s as a feed
// move, an arc must be drawn in the carried plane (or, where the model
// draws no arc there, left out and named). Each file is imported through the
// real command, compiled by the model's compiler and, on the simulated
// models, run and judged by what the axes did, tick by tick; the K7AC's rows
// are judged on the motion program as the controller reads it.
#include "gcoderunfixture.h"

namespace {

using namespace gcoderun;

// The words a line left out carries.
struct TCarries {
  bool motion = false;  // G1, while G0 is in force
  bool plane = false;   // the plane the model does not start in (K7A, K7B G18; K7AC G17)
  bool mode = false;    // G91 (G90 where the file was relative)
  bool feed = false;    // F1200., while F600. is in force
};

struct TStateRow {
  const char* kind;
  int model;  // 0 K7A, 1 K7B, 2 K7AC
  // "{s}": the model's second axis, "{P}": the plane it carries, "{H}": the
  // plane it starts in.
  std::string carrier;
  TCarries carries;
  // The lines before it; empty: a feed of F600. and a rapid to X5. in force.
  std::vector<TFileLine> head = {};
  // Lines behind it, before those that show what it carried.
  std::vector<std::string> next = {};
  // No feed is in force behind it: its feed moves are left out, named, until
  // the next F.
  bool noFeed = false;
  // Only words of it are left out, not the line.
  bool wordsOnly = false;
};
void PrintTo(const TStateRow& row, std::ostream* os) { *os << row.kind << "_" << ModelNames[row.model]; }

std::string Filled(std::string text, int model) {
  for (size_t at; (at = text.find("{s}")) != std::string::npos;) text.replace(at, 3, model == 2 ? "Z" : "Y");
  for (size_t at; (at = text.find("{P}")) != std::string::npos;) text.replace(at, 3, model == 2 ? "G17" : "G18");
  for (size_t at; (at = text.find("{H}")) != std::string::npos;) text.replace(at, 3, model == 2 ? "G18" : "G17");
  return text;
}

// The row's file: its head, the line left out, and the lines that show what
// it carried.
std::vector<TFileLine> FileOf(const TStateRow& row) {
  const int m = row.model;
  const std::string home = m == 2 ? "G18" : "G17";
  std::vector<TFileLine> file = row.head;
  if (file.empty()) file = {{"G90 " + home}, {Filled("G1 X2. {s}0 F600.", m)}, {Filled("G0 X5. {s}0", m)}};
  for (TFileLine& line : file) line.text = Filled(line.text, m);
  file.push_back({Filled(row.carrier, m), !row.wordsOnly});
  for (const std::string& line : row.next) file.push_back({Filled(line, m)});
  // A modal move: a feed move where G1 was carried, 10 mm further where
  // G91 was, at 20 mm/s where F1200. was.
  file.push_back({std::string(row.carries.motion ? "" : "G1 ") + "X10.", row.noFeed});
  if (row.carries.plane) {
    // An arc of the carried plane: drawn by the K7B in X-Z, drawn by no
    // other model in its plane.
    file.push_back({std::string("G91 G2 X2. I1. ") + (m == 2 ? "J0" : "K0"), m != 1 || row.noFeed});
  }
  if (row.noFeed) file.push_back({"G1 X20. F1200."});
  file.push_back({"G90 " + home});
  file.push_back({Filled("G0 X0 {s}0", m)});
  return file;
}

constexpr TCarries All{true, true, true, true}, PlaneModeFeed{false, true, true, true},
    ModeFeed{false, false, true, true}, MotionPlaneMode{true, true, true, false};

// Every reason a line is left out, on each model it can happen on.
std::vector<TStateRow> Rows() {
  std::vector<TStateRow> rows;
  auto all = [&](TStateRow row) {
    for (int m : {0, 1, 2}) {
      row.model = m;
      rows.push_back(row);
    }
  };
  // Each arc reason as each model meets it: the K7A and the K7AC carry no
  // plane into an arc (an arc out of their plane is its own reason).
  auto arcs = [&](const char* kind, const char* k7a, const char* k7b, const char* k7ac) {
    rows.push_back({kind, 0, k7a, ModeFeed});
    rows.push_back({kind, 1, k7b, PlaneModeFeed});
    rows.push_back({kind, 2, k7ac, ModeFeed});
  };
  // A line move whose words all go (a centre word): no move, but its modes
  // and its feed count.
  all({"CentreWordsOnly", 0, "G91 {P} G1 F1200. I1.", All, {}, {}, false, true});
  // The same line with the feed on a line of its own before it ("F100",
  // "I1", "X5."): a feed waiting for the next feed move waits through it.
  all({"CentreWordsOnlyEarlierFeed",
       0,
       "G91 {P} G1 I1.",
       All,
       {{"G90 {H}"}, {"G1 X2. {s}0 F600."}, {"G0 X5. {s}0"}, {"F1200."}},
       {},
       false,
       true});
  all({"UnknownGCode", 0, "G91 {P} G1 F1200. G28 X0", All});
  all({"UnknownMCode", 0, "G91 {P} G1 F1200. M52 P1", All});
  all({"SettingsMCodeParameters", 0, "G91 {P} F1200. M301 I0.5", PlaneModeFeed});
  all({"ParameterWord", 0, "G91 {P} G1 X1. Q5 F1200.", All});
  all({"CycleHole",
       0,
       "G91 {P} F1200. X5.",
       PlaneModeFeed,
       {{"G90 {H}"}, {"G1 X2. {s}0 F600."}, {"G0 X5. {s}0"}, Out("G81 X3. R0.2 Z-1.1")}});
  all({"NoMotionCode", 0, "G91 {P} F1200. X1.", PlaneModeFeed, {{"G90 {H}"}}, {"G0 X5."}});
  all({"SettingsMCode", 0, "G91 {P} F1200. M205 X20 Y20", PlaneModeFeed});
  rows.push_back({"ArcPlane", 0, "G91 G18 F1200. G2 X1. Z1. I.5 K0", PlaneModeFeed});
  rows.push_back({"ArcOtherPlane", 1, "G91 F1200. G2 X16. Z-16. I16. K0", ModeFeed});
  rows.push_back({"ArcPlaneXZ", 2, "G91 G17 F1200. G2 X1. I.5", PlaneModeFeed});
  arcs("ArcOffCircle", "G91 F1200. G2 X2. Y1. I1. J0", "G91 G18 F1200. G2 X2. Z1. I1. K0",
       "G91 F1200. G2 X2. Z1. I1. K0");
  arcs("ArcNoCentre", "G91 F1200. G2 X1.", "G91 G18 F1200. G2 X1.", "G91 F1200. G2 X1.");
  arcs("ArcZeroRadius", "G91 F1200. G2 X0.001 I0.0005 J0", "G91 G18 F1200. G2 X0.001 I0.0005 K0",
       "G91 F1200. G2 X0.001 I0.0005 K0");
  arcs("RadiusNoEnd", "G91 F1200. G3 R3.", "G91 G18 F1200. G3 R3.", "G91 F1200. G3 R3.");
  arcs("RadiusClosed", "G91 F1200. G2 X0 Y0 R5.", "G91 G18 F1200. G2 X0 Z0 R5.", "G91 F1200. G2 X0 Z0 R5.");
  arcs("RadiusShort", "G91 F1200. G2 X22. R1.", "G91 G18 F1200. G2 X22. R1.", "G91 F1200. G2 X22. R1.");
  arcs("CentreAndRadius", "G91 F1200. G3 Y10. J3. R5.", "G91 G18 F1200. G3 Z10. K3. R5.", "G91 F1200. G3 Z10. K3. R5.");
  // A full circle from a point not known: absolute, so it carries G90 into
  // a file that was relative.
  for (int m : {0, 1, 2}) {
    TStateRow row{"CircleStart",
                  m,
                  m == 1 ? "G90 G18 F1200. G2 I1." : "G90 F1200. G2 I1.",
                  m == 1 ? PlaneModeFeed : ModeFeed,
                  {{"G91 {H}"}},
                  {"G0 X5. {s}0"}};
    rows.push_back(row);
  }
  all({"OutOfRange", 0, "G91 {P} G1 F1200. X9999999999.", All});
  rows.push_back({"NoYAxis", 2, "G91 {P} G1 F1200. X1. Y1.", All});
  all({"NoDwellTime", 0, "G91 {P} F1200. G4", PlaneModeFeed});
  all({"DwellRange", 0, "G91 {P} F1200. G4 P-150", PlaneModeFeed});
  all({"NotGCode", 0, "G91 {P} G1 F1200. X1. $", All});
  all({"LetterTwice", 0, "G91 {P} G1 F1200. X1. X2.", All});
  all({"TwoFeeds", 0, "G91 {P} G1 F1200. F300. X1.", MotionPlaneMode, {}, {}, true});
  all({"NoFeed", 0, "G91 {P} G1 X1.", MotionPlaneMode, {{"G90 {H}"}, {"G0 X5. {s}0"}}, {}, true});
  all({"FeedZero", 0, "G91 {P} G1 X1. F0", MotionPlaneMode, {}, {}, true});
  all({"FeedMode",
       0,
       "G91 {P} G1 X1. F1200.",
       All,
       {{"G90 {H}"}, {"G1 X2. {s}0 F600."}, {"G0 X5. {s}0"}, Out("G93")},
       {"G94"}});
  // The rows of the model this program runs, and the K7AC's beside the K7A's.
  std::vector<TStateRow> mine;
  for (const TStateRow& row : rows)
    if (row.model == RoadModel || (RoadModel == 0 && row.model == 2)) mine.push_back(row);
  return mine;
}

class LeftOutLineState : public GCodeRunWindow, public ::testing::WithParamInterface<TStateRow> {};

}  // namespace

TEST_P(LeftOutLineState, WhatTheLineSetsStaysInForce) {
  const TStateRow row = GetParam();
  ImportCompileAndRun(row.model, FileOf(row), std::string(row.kind) + "_" + ModelNames[row.model]);
}

INSTANTIATE_TEST_SUITE_P(Reasons, LeftOutLineState, ::testing::ValuesIn(Rows()), [](const auto& info) {
  return std::string(info.param.kind) + "_" + ModelNames[info.param.model];
});
