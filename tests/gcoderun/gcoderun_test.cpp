// Whole G-code files in the styles real programs write, run on the machine.
// The kind: a file a CAM post-processor, an engraving program, a slicer, a
// lathe post or a plotter program writes, imported into a project of a model
// and run there, must move the axes where the file says and as fast as it
// says, and name every line it leaves out. One row per file style and model
// that can run it: the file imported through the real Import G-Code command
// (its file dialog and message boxes answered on screen), compiled, downloaded
// to the model's simulator and run; every 10 ms tick of the axes is read from
// the simulator's firmware and judged against the file's own geometry,
// computed here: each sampled point of a feed move within 0.01 mm of its line
// or arc, each move's end point reached exactly, each feed move taking the
// time its length needs at the file's mm/min (counted in simulated ticks,
// with the ramps of the axis parameters allowed for). A rapid moves each axis
// at its own speed, so it is held to its end point and to the box of its two
// ends. The K7AC has no simulator: its rows read the motion program the
// import wrote, as the controller reads it, and hold its geometry and feeds
// to the file's.
//
// The simulator runs at the controller's pace (its ticks follow the clock),
// so the files are small; the engraving file's thousand short arcs are what
// takes the time.
#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>

#include "../editors/modalanswers.h"
#include "../mainwindow/insimulatorfolder.h"
#include "../mainwindow/millimetreaxis.h"
#include "../mainwindow/pluggedwindows.h"
#include "../mainwindow/usertyping.h"
#include "fwstate.h"
#include "hostlinkserver.h"
#include "mainparameter.h"
#include "parametercommands.h"
#include "paramviews.h"
#include "pathplanner.h"
#include "simulatorwindow.h"

namespace {

#if defined(QZ_ROAD_MODEL_K7B)
constexpr int RoadModel = 1;
#else
constexpr int RoadModel = 0;
#endif

const char* const ModelNames[] = {"K7A", "K7B", "K7AC"};

// ---- the file's own geometry ----

struct TPoint {
  double v[3] = {0, 0, 0};  // X, Y, Z in mm
};

// A move of the file: a rapid, a line or an arc (helical where its third
// axis changes), with the feed in force in mm/min.
struct TMove {
  enum TKind { Rapid, Line, Arc } kind = Line;
  int line = 0;  // the file's line
  TPoint start, end, centre;
  int a = 0, b = 1, c = 2;  // the arc's plane: its first and second axis, and the third
  double sweep = 0;         // signed angle in the plane, counterclockwise positive
  double radius = 0;
  double feed = 0;  // mm/min
};

// A word: its letter and number, and whether the number has a point.
struct TWord {
  char letter;
  double value;
  bool point;
};

// The words of a G-code line: comments in ( ) and after ';' dropped, a
// letter without a number (as in "M84 X Y E") skipped.
std::vector<TWord> WordsOf(const std::string& text) {
  std::vector<TWord> words;
  std::string s;
  int depth = 0;
  for (char ch : text) {
    if (ch == ';' && depth == 0) break;
    if (ch == '(') ++depth;
    if (depth == 0) s += char(std::toupper(static_cast<unsigned char>(ch)));
    if (ch == ')' && depth > 0) --depth;
  }
  for (size_t i = 0; i < s.size();) {
    const char letter = s[i];
    if (!std::isalpha(static_cast<unsigned char>(letter))) {
      ++i;
      continue;
    }
    size_t j = i + 1;
    while (j < s.size() && s[j] == ' ') ++j;
    const size_t from = j;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
    bool digits = false, point = false;
    while (j < s.size() && (std::isdigit(static_cast<unsigned char>(s[j])) || s[j] == '.')) {
      digits = digits || s[j] != '.';
      point = point || s[j] == '.';
      ++j;
    }
    if (digits) words.push_back({letter, std::strtod(s.substr(from, j - from).c_str(), nullptr), point});
    i = j > i + 1 ? j : i + 1;
  }
  return words;
}

// How numbers are read: the file's way (mm, mm/min, as written), or the
// controller's way for its motion program (a number without a point in
// thousandths, a feed in cm/min; the K7AC's arcs in its plane of X and Z).
struct TReading {
  bool controller = false;
  bool xzModel = false;
};

// The moves of a G-code text, in order; lines in `skipped` do nothing but
// set the modes G17 to G19, G90 and G91 they write (a line left out moves
// no axis, so the next move starts where the last one ended).
std::vector<TMove> MovesOf(const std::vector<std::string>& lines, const std::set<int>& skipped, TReading reading,
                           std::string* error) {
  std::vector<TMove> moves;
  TPoint pos;
  bool absolute = true;
  int plane = reading.xzModel ? 18 : 17, motion = -1;
  double feed = 0;
  for (size_t n = 0; n < lines.size(); ++n) {
    const int lineNo = int(n) + 1;
    const std::vector<TWord> words = WordsOf(lines[n]);
    const bool skip = skipped.count(lineNo) != 0;
    bool dwell = false, has[3] = {false, false, false}, hasCentre = false, hasR = false;
    double target[3] = {0, 0, 0}, offset[3] = {0, 0, 0}, r = 0;
    int lineMotion = -1;
    for (const TWord& w : words) {
      double value = w.value;
      if (reading.controller && !w.point && std::string("XYZIJKR").find(w.letter) != std::string::npos) value /= 1000;
      // The controller's feed counts in cm/min, a number with a point in
      // thousands of them (F0.100 is F100).
      if (reading.controller && w.letter == 'F' && w.point) value *= 1000;
      if (w.letter == 'G') {
        const int g = int(std::lround(w.value * 10));
        if (g == 900) absolute = true;
        if (g == 910) absolute = false;
        if (g == 170 && !reading.xzModel) plane = 17;
        if (g == 180) plane = 18;
        if (g == 190 && !reading.xzModel) plane = 19;
        if (g == 0 || g == 10 || g == 20 || g == 30) lineMotion = g / 10;
        if (g == 40) dwell = true;
      }
      if (skip) continue;
      if (w.letter >= 'X' && w.letter <= 'Z') {
        has[w.letter - 'X'] = true;
        target[w.letter - 'X'] = value;
      }
      if (w.letter >= 'I' && w.letter <= 'K') {
        hasCentre = true;
        offset[w.letter - 'I'] = value;
      }
      if (w.letter == 'R') hasR = true, r = value;
      if (w.letter == 'F') feed = reading.controller ? value * 10 : value;
    }
    if (skip || dwell) continue;
    if (lineMotion >= 0) motion = lineMotion;
    const bool axes = has[0] || has[1] || has[2];
    if (motion < 0 || (!axes && !(motion >= 2 && hasCentre))) continue;
    TMove m;
    m.line = lineNo;
    m.kind = motion == 0 ? TMove::Rapid : motion == 1 ? TMove::Line : TMove::Arc;
    m.start = pos;
    m.feed = feed;
    for (int k = 0; k < 3; ++k) m.end.v[k] = has[k] ? (absolute ? target[k] : pos.v[k] + target[k]) : pos.v[k];
    if (m.kind == TMove::Arc) {
      if (plane == 17) m.a = 0, m.b = 1, m.c = 2;
      if (plane == 18) m.a = 2, m.b = 0, m.c = 1;
      if (plane == 19) m.a = 1, m.b = 2, m.c = 0;
      // The K7AC draws its arcs as the K7A does, its Z in the place of Y:
      // X is the first axis of the plane, Z the second.
      if (reading.xzModel) m.a = 0, m.b = 2, m.c = 1;
      const bool cw = motion == 2;
      const double sa = m.start.v[m.a], sb = m.start.v[m.b], ea = m.end.v[m.a], eb = m.end.v[m.b];
      double ca = 0, cb = 0;
      if (hasR) {
        const double da = ea - sa, db = eb - sb, d = std::hypot(da, db);
        const double h = std::sqrt(std::max(0.0, r * r - d * d / 4));
        // The centre on the right of the chord for a clockwise arc of a
        // positive radius (the shorter arc), on its left counterclockwise.
        double side = cw ? 1 : -1;
        if (r < 0) side = -side;
        ca = (sa + ea) / 2 + side * h * db / d;
        cb = (sb + eb) / 2 - side * h * da / d;
      } else if (hasCentre) {
        ca = sa + offset[m.a], cb = sb + offset[m.b];
      } else {
        if (error) *error += "line " + std::to_string(lineNo) + ": an arc without centre or radius; ";
        continue;
      }
      m.centre = m.start;
      m.centre.v[m.a] = ca, m.centre.v[m.b] = cb;
      m.radius = std::hypot(sa - ca, sb - cb);
      const double from = std::atan2(sb - cb, sa - ca), to = std::atan2(eb - cb, ea - ca);
      double sweep = to - from;
      if (cw) {
        while (sweep >= -1e-9) sweep -= 2 * M_PI;
      } else {
        while (sweep <= 1e-9) sweep += 2 * M_PI;
      }
      if (std::abs(std::abs(sweep) - 2 * M_PI) < 1e-9 && std::hypot(ea - sa, eb - sb) > 1e-6)
        sweep = cw ? -1e-12 : 1e-12;
      m.sweep = sweep;
    }
    moves.push_back(m);
    pos = m.end;
  }
  return moves;
}

// The length of a move over the axes a machine has.
double LengthOf(const TMove& m, const std::vector<int>& axes) {
  auto has = [&](int k) { return std::find(axes.begin(), axes.end(), k) != axes.end(); };
  if (m.kind != TMove::Arc) {
    double s = 0;
    for (int k : axes) s += (m.end.v[k] - m.start.v[k]) * (m.end.v[k] - m.start.v[k]);
    return std::sqrt(s);
  }
  const double inPlane = has(m.a) && has(m.b) ? m.radius * std::abs(m.sweep) : 0;
  const double along = has(m.c) ? m.end.v[m.c] - m.start.v[m.c] : 0;
  return std::hypot(inPlane, along);
}

// The distance of a point to a move, over the axes a machine has.
double DistanceTo(const TMove& m, const TPoint& p, const std::vector<int>& axes) {
  auto has = [&](int k) { return std::find(axes.begin(), axes.end(), k) != axes.end(); };
  auto pointDistance = [&](const TPoint& q) {
    double s = 0;
    for (int k : axes) s += (p.v[k] - q.v[k]) * (p.v[k] - q.v[k]);
    return std::sqrt(s);
  };
  if (m.kind != TMove::Arc) {
    double dd = 0, t = 0;
    for (int k : axes) {
      const double d = m.end.v[k] - m.start.v[k];
      dd += d * d;
      t += (p.v[k] - m.start.v[k]) * d;
    }
    t = dd > 0 ? std::clamp(t / dd, 0.0, 1.0) : 0;
    TPoint q;
    for (int k = 0; k < 3; ++k) q.v[k] = m.start.v[k] + t * (m.end.v[k] - m.start.v[k]);
    return pointDistance(q);
  }
  const double best = std::min(pointDistance(m.start), pointDistance(m.end));
  if (!has(m.a) || !has(m.b)) return best;
  const double pa = p.v[m.a] - m.centre.v[m.a], pb = p.v[m.b] - m.centre.v[m.b];
  const double from = std::atan2(m.start.v[m.b] - m.centre.v[m.b], m.start.v[m.a] - m.centre.v[m.a]);
  double t = std::atan2(pb, pa) - from;  // the angle gone, in the arc's sense
  if (m.sweep < 0) t = -t;
  while (t < 0) t += 2 * M_PI;
  while (t >= 2 * M_PI) t -= 2 * M_PI;
  const double total = std::abs(m.sweep);
  if (t > total + 1e-12) return best;
  const double radial = std::hypot(pa, pb) - m.radius;
  double axial = 0;
  if (has(m.c)) axial = p.v[m.c] - (m.start.v[m.c] + (m.end.v[m.c] - m.start.v[m.c]) * t / total);
  return std::min(best, std::hypot(radial, axial));
}

// The point a fraction t of the way along a move.
TPoint PointAt(const TMove& m, double t) {
  TPoint p;
  for (int k = 0; k < 3; ++k) p.v[k] = m.start.v[k] + t * (m.end.v[k] - m.start.v[k]);
  if (m.kind != TMove::Arc) return p;
  const double from = std::atan2(m.start.v[m.b] - m.centre.v[m.b], m.start.v[m.a] - m.centre.v[m.a]);
  const double angle = from + t * m.sweep;
  p.v[m.a] = m.centre.v[m.a] + m.radius * std::cos(angle);
  p.v[m.b] = m.centre.v[m.b] + m.radius * std::sin(angle);
  return p;
}

std::string PointText(const TPoint& p) {
  std::ostringstream s;
  s.precision(4);
  s << std::fixed << "(" << p.v[0] << ", " << p.v[1] << ", " << p.v[2] << ")";
  return s.str();
}

// The controller's positions of an axis in mechanical units of mm count
// in thousandths of a millimetre.
constexpr double PulsesPerMm = 1000.0;

// The points the controller's firmware draws, tick by tick, for an arc
// line of a K7AC motion program that starts at `start`: the K7AC's compiler
// puts its Z in the K7A's second place, so the firmware's arc rule runs with
// X as the first axis and Z as the second, G2 clockwise in that plane, G3
// counterclockwise. Nothing of the import's own rule goes into it.
std::vector<TPoint> FirmwareArcPoints(const std::string& line, const TPoint& start, std::string* error) {
  bool has[3] = {false, false, false}, hasR = false, clockwise = false;
  double end[3] = {0, 0, 0}, centre[3] = {0, 0, 0}, r = 0;
  for (const TWord& w : WordsOf(line)) {
    const double value = w.point ? w.value : w.value / 1000;  // the controller's reading
    if (w.letter == 'G') clockwise = std::lround(w.value) == 2;
    if (w.letter == 'X' || w.letter == 'Z') has[w.letter - 'X'] = true, end[w.letter - 'X'] = value;
    if (w.letter == 'I' || w.letter == 'K') centre[w.letter - 'I'] = value;
    if (w.letter == 'R') hasR = true, r = value;
  }
  auto pulses = [](double mm) { return int32_t(std::lround(mm * PulsesPerMm)); };
  fw::ArcPlan plan{};
  plan.DistanceX = has[0] ? pulses(end[0] - start.v[0]) : 0;
  plan.DistanceY = has[2] ? pulses(end[2] - start.v[2]) : 0;
  plan.CentreX = pulses(centre[0]);
  plan.CentreY = pulses(centre[2]);
  plan.RadiusForm = hasR;
  plan.Radius = pulses(r);
  plan.Clockwise = clockwise;
  plan.BiasSpeed = 2000;
  fw::PathState axis[2];
  fw::MotionProfile profile[2] = {};
  for (int k = 0; k < 2; ++k) {
    plan.SecondAxis = k == 1;
    if (fw::PlanArcPath(plan, axis[k], profile[k])) {
      if (error) *error += "the firmware refuses \"" + line + "\"; ";
      return {};
    }
    profile[k].ProfileFlags =
        uint16_t(fw::PathArc | (clockwise ? fw::PathClockwise : 0) | (k == 0 ? fw::PathFirstAxis : fw::PathSecondAxis) |
                 (hasR ? fw::PathRadiusForm : 0));
  }
  std::vector<TPoint> points;
  TPoint p = start;
  for (int tick = 0; tick < 1000000 && (axis[0].PathRemaining != 0 || axis[1].PathRemaining != 0); ++tick) {
    for (int k = 0; k < 2; ++k) {
      profile[k].CurrentSpeed = 20000;  // 0.2 mm a tick
      fw::StepPathPosition(axis[k], profile[k], plan.BiasSpeed, 10);
      if (axis[k].AxisSpeed != 0)  // it moved
        p.v[k == 0 ? 0 : 2] += axis[k].AxisStep / PulsesPerMm;
    }
    points.push_back(p);
  }
  return points;
}

// ---- the files ----

// A line of a file, and whether the import must leave it out and name it.
struct TFileLine {
  std::string text;
  bool leftOut = false;
};
TFileLine Out(std::string text) { return {std::move(text), true}; }

enum class TStyle { Mill, Engraving, Slicer, Lathe, Plotter, NoFeed };

// A post-processor's mill file: program number, tool call, N numbers, Z on
// every line of the cut, K0 on the arcs of the X-Y plane, home moves.
std::vector<TFileLine> MillFile() {
  return {
      {"%"},
      {"O1001 (CONTOUR)"},
      {"(T1  D=6. CR=0. - ZMIN=-1. - FLAT END MILL)"},
      {"N10 G90 G94 G17"},
      {"N15 G21"},
      Out("N20 G28 G91 Z0."),
      {"N25 G90"},
      {"N30 T1 M06"},
      {"N35 S8000 M03"},
      {"N40 G54"},
      {"N45 M08"},
      {"N50 G00 X-3. Y0."},
      Out("N55 G43 Z15. H01"),
      {"N60 Z5."},
      {"N65 G01 Z-1. F300."},
      {"N70 X0. Y0. Z-1. F900."},
      {"N75 X12. Y0. Z-1."},
      {"N80 G03 X15. Y3. Z-1. I0. J3. K0."},
      {"N85 G01 X15. Y9. Z-1."},
      {"N90 G03 X12. Y12. Z-1. I-3. J0. K0."},
      {"N95 G01 X3. Y12. Z-1."},
      {"N100 G03 X0. Y9. Z-1. R3."},
      {"N105 G01 X0. Y0. Z-1."},
      {"N110 G00 Z15."},
      {"N115 M09"},
      {"N120 M05"},
      Out("N125 G28 G91 Z0."),
      {"N130 G90"},
      {"N135 M30"},
      {"%"},
  };
}

// An engraving program's file: rows of short half circles, each written with
// the Z it is at, three decimals everywhere.
constexpr int EngravingRows = 10, EngravingArcsPerRow = 100;
std::vector<TFileLine> EngravingFile() {
  std::vector<TFileLine> lines = {
      {"( engraving: wave pattern )"},
      {"G21"},
      {"G90"},
      {"G17"},
      {"M3 S18000"},
      {"G0 Z2.000"},
      {"G0 X0.000 Y0.000"},
      {"G1 Z-0.100 F200.0"},
      {"G1 X0.000 Y-10.000 F1500.0"},
      {"G1 X0.000 Y0.000"},
  };
  char text[120];
  for (int row = 0; row < EngravingRows; ++row) {
    const double y = 0.5 * row;
    const bool forward = row % 2 == 0;
    for (int i = 0; i < EngravingArcsPerRow; ++i) {
      const double x0 = forward ? 0.2 * i : 0.2 * (EngravingArcsPerRow - i);
      const double x1 = forward ? x0 + 0.2 : x0 - 0.2;
      const bool up = i % 2 == 0;
      // Forward, a clockwise half circle bulges up; backward, down.
      const char* g = (up == forward) ? "G2" : "G3";
      std::snprintf(text, sizeof text, "%s X%.3f Y%.3f Z-0.100 I%.3f J0.000%s", g, x1, y, forward ? 0.1 : -0.1,
                    i == 0 && row == 0 ? " F1500.0" : "");
      lines.push_back({text});
    }
    if (row + 1 < EngravingRows) {
      std::snprintf(text, sizeof text, "G1 X%.3f Y%.3f Z-0.100", forward ? 0.2 * EngravingArcsPerRow : 0.0, y + 0.5);
      lines.push_back({text});
    }
  }
  lines.push_back({"G0 Z2.000"});
  lines.push_back({"M5"});
  lines.push_back({"M30"});
  return lines;
}

// A slicer's file: its start code with the printer's M settings, two layers
// of a small square with the jerk set again between moves, its end code.
std::vector<TFileLine> SlicerFile() {
  return {
      {"; generated by LayerSlice 4.2.0 on 2026-12-16 at 01:30:00"},
      {"; layer_height = 0.2"},
      {"M73 P0 R3"},
      Out("M201 X1000 Y1000 Z200 E5000 ; sets maximum accelerations, mm/sec^2"),
      Out("M203 X200 Y200 Z12 E120 ; sets maximum feedrates, mm/sec"),
      Out("M204 P1250 R1250 T1250 ; sets acceleration (P, T) and retract acceleration (R), mm/sec^2"),
      Out("M205 X8.00 Y8.00 Z0.40 E4.50 ; sets the jerk limits, mm/sec"),
      {"M107"},
      {"G90 ; use absolute coordinates"},
      {"M83 ; extruder relative mode"},
      {"M104 S215 ; set extruder temp"},
      {"M140 S60 ; set bed temp"},
      {"M190 S60 ; wait for bed temp"},
      {"M109 S215 ; wait for extruder temp"},
      Out("G28 ; home all axes"),
      Out("M900 K0.05 ; linear advance"),
      Out("G92 E0"),
      {"G1 Z0.3 F720"},
      {"G1 X5.0 Y2.0 F3000"},
      {"G1 X25.0 Y2.0 E2.5 F1000 ; intro line"},
      Out("G92 E0"),
      {";LAYER_CHANGE"},
      {";Z:0.3"},
      {"G1 E-0.8 F2100 ; retract"},
      {"G0 F3600 X10.0 Y10.0 Z0.3"},
      {"G1 E0.8 F2100"},
      {";TYPE:External perimeter"},
      {"M204 S500"},
      Out("M205 X10 Y10"),
      {"G1 F1200 X20.0 Y10.0 E0.33265"},
      {"G1 X20.0 Y20.0 E0.33265"},
      {"G1 X10.0 Y20.0 E0.33265"},
      {"G1 X10.0 Y10.0 E0.33265"},
      {";LAYER_CHANGE"},
      {";Z:0.5"},
      {"G1 E-0.8 F2100"},
      {"G1 Z0.5 F720"},
      {"G0 F3600 X11.0 Y11.0"},
      {"G1 E0.8 F2100"},
      {"G1 F1800 X19.0 Y11.0 E0.2661"},
      {"G1 X19.0 Y19.0 E0.2661"},
      {"G1 X11.0 Y19.0 E0.2661"},
      {"G1 X11.0 Y11.0 E0.2661"},
      {"M140 S0"},
      {"M107"},
      {"G91 ;Relative positioning"},
      {"G1 E-2 F2700 ;Retract a bit"},
      {"G1 E-2 Z0.2 F2400 ;Retract and raise Z"},
      {"G1 X5.0 Y5.0 F3000 ;Wipe out"},
      {"G1 Z10.0 ;Raise Z more"},
      {"G90 ;Absolute positioning"},
      {"G1 X0.0 Y30.0 ;Present print"},
      {"M106 S0 ;Turn-off fan"},
      {"M104 S0 ;Turn-off hotend"},
      {"M84 X Y E ;Disable all steppers but Z"},
      {"M82 ;absolute extrusion mode"},
      {";End of Gcode"},
  };
}

// A lathe post's file: X and Z, arcs in the X-Z plane by centre and by
// radius, the spindle's codes left out.
std::vector<TFileLine> LatheFile() {
  return {
      {"%"},
      {"O0003"},
      {"(LATHE FINISH PROFILE)"},
      {"N10 G18 G21 G40 G90"},
      {"N20 T0101"},
      Out("N30 G50 S2000"),
      Out("N40 G96 S180 M03"),
      {"N50 G00 X30. Z5."},
      {"N60 G00 X10. Z1."},
      {"N70 G01 Z0. F200."},
      {"N80 G03 X14. Z-4. I0. K-4."},
      {"N90 G01 Z-10."},
      {"N100 G02 X20. Z-16. I6. K0."},
      {"N110 G01 X24. F300."},
      {"N120 G02 X26. Z-18. R2."},
      {"N130 G00 X30. Z5."},
      {"N140 M05"},
      {"N150 M30"},
      {"%"},
  };
}

// A plotter program's file: ';' comments, the pen lowered and raised by M3
// and M5 with dwells, a half circle and a full circle without its end point.
std::vector<TFileLine> PlotterFile() {
  return {
      {"; plot of drawing.svg"},
      {"; pen: M3 S30 down, M5 up"},
      {"G21 ; millimetres"},
      {"G90 ; absolute"},
      {"M5 ; pen up"},
      {"G0 X10.0 Y10.0"},
      {"M3 S30 ; pen down"},
      {"G4 P0.2"},
      {"G1 X30.0 Y10.0 F2000 ; line"},
      {"G1 X30.0 Y30.0"},
      {"G2 X10.0 Y30.0 I-10.0 J0.0 ; half circle"},
      {"G1 X10.0 Y10.0"},
      {"M5"},
      {"G4 P0.2"},
      {"G0 X40.0 Y20.0"},
      {"M3 S30"},
      {"G4 P0.2"},
      {"G2 I5.0 J0.0 F1500 ; circle"},
      {"M5"},
      {"G0 X0.0 Y0.0 ; home"},
      {"M2"},
  };
}

// A file that never writes a feed, and one line of F0: its feed moves have
// no speed of the file's, so they are left out and named; its rapids run.
std::vector<TFileLine> NoFeedFile() {
  return {
      {"(contour, no feed written)"},
      {"G90 G17"},
      {"G0 X0. Y0."},
      Out("G1 X10. Y0."),
      Out("G2 X10. Y0. I5. J0."),
      {"G0 X20. Y5."},
      Out("G1 X25. Y5. F0"),
      Out("G3 X20. Y5. I-2.5 J0."),
      {"G0 X0. Y0."},
      {"M30"},
  };
}

struct TRunRow {
  TStyle style;
  int model;  // 0 K7A, 1 K7B, 2 K7AC
};
const char* StyleName(TStyle s) {
  switch (s) {
    case TStyle::Mill:
      return "CamMill";
    case TStyle::Engraving:
      return "EngravingArcs";
    case TStyle::Slicer:
      return "SlicerStartEnd";
    case TStyle::Lathe:
      return "LatheXZArcs";
    case TStyle::Plotter:
      return "PlotterComments";
    case TStyle::NoFeed:
      return "NoFeedWritten";
  }
  return "";
}
void PrintTo(const TRunRow& row, std::ostream* os) { *os << StyleName(row.style) << "_" << ModelNames[row.model]; }

std::vector<TFileLine> FileOf(TStyle s) {
  switch (s) {
    case TStyle::Mill:
      return MillFile();
    case TStyle::Engraving:
      return EngravingFile();
    case TStyle::Slicer:
      return SlicerFile();
    case TStyle::Lathe:
      return LatheFile();
    case TStyle::Plotter:
      return PlotterFile();
    case TStyle::NoFeed:
      return NoFeedFile();
  }
  return {};
}

// Each style on the models that can run it: the mill, engraving, slicer,
// plotter and no-feed files on the X-Y models, the lathe file on the K7B and
// the K7AC.
std::vector<TRunRow> Rows() {
  std::vector<TRunRow> rows;
  for (TStyle s : {TStyle::Mill, TStyle::Engraving, TStyle::Slicer, TStyle::Plotter, TStyle::NoFeed})
    rows.push_back({s, RoadModel});
  if (RoadModel == 1) rows.push_back({TStyle::Lathe, 1});
  if (RoadModel == 0) rows.push_back({TStyle::Lathe, 2});
  return rows;
}

// The axes a model moves: the K7A's Z is a subroutine of the program, not
// an axis; the K7AC's are X and Z.
std::vector<int> MachineAxes(int model) {
  return model == 1 ? std::vector<int>{0, 1, 2} : model == 2 ? std::vector<int>{0, 2} : std::vector<int>{0, 1};
}

// A sample of the axes at a 10 ms tick.
struct TTickSample {
  uint64_t tick = 0;
  int32_t position[3] = {0, 0, 0};  // in thousandths of a mm (the feed rate's unit)
  uint16_t error[3] = {0, 0, 0};
  bool running = false;  // OX0 runs
};

class GCodeRun : public plugged::PluggedTest, public ::testing::WithParamInterface<TRunRow> {
protected:
  void TearDown() override {
    if (simulator) {
      InSimulatorFolder folder(dir.path());
      simulator->close();
      simulator.reset();
    }
    plugged::PluggedTest::TearDown();
  }

  // A shown main window as a user has it: its message boxes are real and
  // answered on screen; the transfer jobs' messages are kept.
  TEBarMDIDemoMainForm& StartWindow() {
    CopyShippedEnglish();
    form = std::make_unique<TEBarMDIDemoMainForm>();
    form->JobDialogs().JobMessageHook = [this](const QString& text) { jobMessages.push_back(text.toStdString()); };
    form->JobDialogs().JobQuestionHook = [](const QString&) { return true; };
    form->ProjectCommands().SaveQuestionHook = [](const QString&) { return int(QMessageBox::No); };
    form->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    return *form;
  }

  // The model's simulator, its firmware sampled at every 10 ms tick while
  // `recording`, and NewArvane's link to it.
  void StartSimulator(TEBarMDIDemoMainForm& w) {
    {
      InSimulatorFolder folder(dir.path());
      simulator = std::make_unique<sim::SimulatorWindow>(0);
    }
    simulator->Host().SetTickHook([this](uint64_t tick) {
      if (!recording || tick % 10 != 0) return;
      TTickSample s;
      s.tick = tick;
      for (int a = 0; a < fw::AxisCount; ++a) {
        s.position[a] = int32_t(fw::AxisWord32(a, 36));
        s.error[a] = fw::AxisWord(a, 41);
      }
      s.running = fw::M(1074);
      ticks.push_back(s);
    });
    simulator->show();
    ASSERT_TRUE(simulator->SimulationStarted());
    ASSERT_TRUE(QTest::qWaitFor([&] { return simulator->Server().Port() != 0; }, 30000));
    Connect(w, simulator->Server().Port());
  }

  // A menu command; every modal dialog it opens is answered: a file dialog
  // gets `path` and its accept button clicked, a message box's text is kept
  // and its OK (or escape) button clicked.
  void Run(TEBarMDIDemoMainForm& w, const char* item, const std::string& path = std::string()) {
    TModalAnswers answers([this, path](QWidget* modal, int) {
      if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        auto* buttons = dialog->findChild<QDialogButtonBox*>("buttonBox");
        ASSERT_TRUE(name && buttons);
        name->setText(QString::fromStdString(path));
        QAbstractButton* accept = buttons->button(QDialogButtonBox::Open);
        if (!accept) accept = buttons->button(QDialogButtonBox::Save);
        ASSERT_NE(accept, nullptr);
        QTest::mouseClick(accept, Qt::LeftButton);
      } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        if (!qEnvironmentVariableIsEmpty("QZ_GRAB_DIR"))
          box->grab().save(qEnvironmentVariable("QZ_GRAB_DIR") + QString("/gcoderun-box-%1.png").arg(++grabs));
        boxes.push_back(box->text().toStdString());
        QAbstractButton* button = box->button(QMessageBox::Ok);
        if (!button) button = box->button(QMessageBox::No);
        if (!button) button = box->escapeButton();
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
      } else {
        ADD_FAILURE() << "a dialog nobody expected: " << modal->metaObject()->className();
        modal->close();
      }
    });
    Act(w, item)->trigger();
    QCoreApplication::processEvents();
  }

  // The axes set up for a file in millimetres, as a user does it in the
  // Parameter dialog: each axis in mechanical units of mm, its positions in
  // 0.001 mm (a new project's axes count in motor units, pulses and pulses a
  // second, where no feed of a file means its mm/min; a K7B's axes in
  // mechanical units start at a scale of 0.01 mm).
  void MillimetreAxes(TEBarMDIDemoMainForm& w, int model) {
    bool shown = false;
    plugged::WhenModal<TForm_MainParameter>(timers, [&](TForm_MainParameter* d) {
      shown = true;
      QTabBar* bar = d->cxPageControl_Parameter->tabBar();
      QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(PageUnits).center());
      TUnitsPageView* u = d->UnitsPage;
      for (int axis = 0; axis < (model == 1 ? 3 : 2); ++axis) {
        usertyping::MillimetreAxis(u, axis);
      }
      QTest::mouseClick(d->cxButton_OK, Qt::LeftButton);
    });
    Act(w, "dxBarLargeButton_Para")->trigger();
    ASSERT_TRUE(shown);
  }

  std::vector<std::string> ErrorEntries(TEBarMDIDemoMainForm& w) const {
    std::vector<std::string> entries;
    auto* list = w.findChild<QTreeWidget*>("cxTreeView_ErrMsg");
    if (!list) return entries;
    for (int i = 0; i < list->topLevelItemCount(); ++i) entries.push_back(list->topLevelItem(i)->text(0).toStdString());
    return entries;
  }
  // The motion program OX0 the import wrote, behind its frame.
  static std::vector<std::string> MotionLines(TEBarMDIDemoMainForm& w) {
    std::vector<std::string> lines;
    TSynEditorForm* il = w.Children().ILEditorForm();
    const std::string text = il ? il->GetILText() : std::string();
    size_t start = text.find("OX0\r\n");
    if (start == std::string::npos) return lines;
    start += 5;
    while (start < text.size()) {
      const size_t end = text.find("\r\n", start);
      lines.push_back(text.substr(start, end - start));
      if (end == std::string::npos) break;
      start = end + 2;
    }
    return lines;
  }

  // The ticks recorded so far, taken.
  std::vector<TTickSample> TakeTicks() {
    return simulator->Host().Run([this] { return std::exchange(ticks, {}); });
  }
  void SetRecording(bool on) {
    simulator->Host().Run([this, on] { recording = on; });
  }
  // Feed rate units (thousandths of a mm) per pulse of an axis: its
  // position in the one against its position in the other.
  double PulseRatio(int axis) {
    return simulator->Host().Run([&] {
      const double pulses = int32_t(fw::AxisWord32(axis, 32)), units = int32_t(fw::AxisWord32(axis, 36));
      return pulses != 0 && units != 0 ? units / pulses : 1.0;
    });
  }
  uint16_t Word(int axis, int k) {
    return simulator->Host().Run([&] { return fw::AxisWord(axis, k); });
  }

  void CheckTheRun(const std::vector<TMove>& moves, const std::vector<TTickSample>& samples, int model);

  std::unique_ptr<sim::SimulatorWindow> simulator;
  std::vector<std::string> boxes;
  int grabs = 0;
  // Under the simulator's lock.
  bool recording = false;
  std::vector<TTickSample> ticks;
};

TPoint PointOf(const TTickSample& s, int model) {
  TPoint p;
  if (model == 1) {
    for (int k = 0; k < 3; ++k) p.v[k] = s.position[k] / PulsesPerMm;
  } else {
    p.v[0] = s.position[0] / PulsesPerMm;
    p.v[1] = s.position[1] / PulsesPerMm;
  }
  return p;
}

bool SamePoint(const TPoint& p, const TPoint& q, const std::vector<int>& axes) {
  for (int k : axes)
    if (std::abs(p.v[k] - q.v[k]) > 0.5 / PulsesPerMm) return false;
  return true;
}

// The samples of the run against the file's moves, in order: from the
// tick the axes leave a move's start to the tick they reach its end, every
// sample within 0.01 mm of the move (a rapid: within the box of its ends),
// the end reached exactly, and a feed move's time what its length takes at
// its feed, with the ramps allowed for.
void GCodeRun::CheckTheRun(const std::vector<TMove>& moves, const std::vector<TTickSample>& samples, int model) {
  const std::vector<int> axes = MachineAxes(model);
  // The ramps: a move loses against its feed half of the time its axes
  // take from standstill to its speed and back; the acceleration and
  // deceleration times take the axis from its bias speed to its maximum
  // speed (cm/min, up to the controller's 500000 pulses a second).
  auto ramps = [&](double feed) {
    double worst = 0;
    for (int a = 0; a < fw::AxisCount; ++a) {
      const double max = std::min(10.0 * simulator->Host().Run([&] { return fw::AxisWord32(a, 6); }),
                                  500000.0 * 60 * PulseRatio(a) / PulsesPerMm);
      worst = std::max(worst, (Word(a, 20) + Word(a, 21)) / 2.0 * std::min(1.0, feed / max));
    }
    return worst;
  };
  size_t cursor = 0;
  int failures = 0;
  for (const TMove& m : moves) {
    if (failures > 5) break;
    const double length = LengthOf(m, axes);
    if (length < 0.5 / PulsesPerMm) continue;  // no axis of the machine moves
    SCOPED_TRACE("file line " + std::to_string(m.line));
    // The axes wait at the start, then move.
    size_t leave = cursor;
    while (leave + 1 < samples.size() && SamePoint(PointOf(samples[leave + 1], model), m.start, axes)) ++leave;
    size_t reach = leave + 1;
    while (reach < samples.size() && !SamePoint(PointOf(samples[reach], model), m.end, axes)) ++reach;
    if (reach >= samples.size()) {
      ADD_FAILURE() << "the axes never reach the end " << PointText(m.end) << " of file line " << m.line << " from "
                    << PointText(PointOf(samples[std::min(leave, samples.size() - 1)], model));
      ++failures;
      // Go on from where the axes are nearest to this move's end.
      continue;
    }
    double worst = 0;
    size_t worstAt = leave;
    for (size_t i = leave; i <= reach; ++i) {
      const TPoint p = PointOf(samples[i], model);
      double d = 0;
      if (m.kind == TMove::Rapid) {
        for (int k : axes) {
          const double lo = std::min(m.start.v[k], m.end.v[k]), hi = std::max(m.start.v[k], m.end.v[k]);
          d = std::max({d, lo - p.v[k], p.v[k] - hi});
        }
      } else {
        d = DistanceTo(m, p, axes);
      }
      if (d > worst) worst = d, worstAt = i;
    }
    if (worst > 0.01) {
      ADD_FAILURE() << "at tick " << samples[worstAt].tick << " the axes are at "
                    << PointText(PointOf(samples[worstAt], model)) << ", " << worst << " mm off file line " << m.line
                    << " from " << PointText(m.start) << " to " << PointText(m.end);
      ++failures;
    }
    if (m.kind != TMove::Rapid) {
      // Simulated time: ticks of 10 ms from the last one at the start to
      // the first at the end. Within 2 % below what the length takes at the
      // feed, and 5 % above it with the ramps: the axes advance whole
      // pulses a tick and creep the last of a move (a feed ten times or a
      // fifth off is far out of these).
      const double ms = double(samples[reach].tick - samples[leave].tick);
      const double nominal = length / (m.feed / 60000.0);
      if (nominal >= 150) {
        EXPECT_GE(ms, nominal * 0.98 - 10) << "file line " << m.line << ": " << length << " mm at F" << m.feed
                                           << " mm/min should take " << nominal << " ms";
        EXPECT_LE(ms, nominal * 1.05 + ramps(m.feed) + 30) << "file line " << m.line << ": " << length << " mm at F"
                                                           << m.feed << " mm/min should take " << nominal << " ms";
      }
    }
    cursor = reach;
  }
  ASSERT_FALSE(samples.empty());
  for (int a = 0; a < fw::AxisCount; ++a) EXPECT_EQ(samples.back().error[a], 0) << "axis " << a << " stopped in error";
  EXPECT_FALSE(samples.back().running);
}

// The lines of a file that carry a move of their own.
std::set<int> MoveLines(const std::vector<TMove>& moves) {
  std::set<int> lines;
  for (const TMove& m : moves) lines.insert(m.line);
  return lines;
}

// The file line an error list entry names as left out whole, or 0.
int LeftOutLine(const std::string& entry) {
  const std::string head = "G-code line ";
  const size_t at = entry.find(head);
  if (at == std::string::npos) return 0;
  const size_t number = at + head.size();
  size_t end = number;
  while (end < entry.size() && std::isdigit(static_cast<unsigned char>(entry[end]))) ++end;
  if (entry.compare(end, 14, " was left out,") != 0) return 0;
  return std::atoi(entry.substr(number, end - number).c_str());
}

}  // namespace

TEST_P(GCodeRun, TheMachineRunsTheFileWhereAndAsFastAsItSays) {
  const TRunRow row = GetParam();
  const std::vector<TFileLine> file = FileOf(row.style);
  std::vector<std::string> lines;
  std::set<int> leftOut;
  std::string text;
  for (size_t i = 0; i < file.size(); ++i) {
    lines.push_back(file[i].text);
    text += file[i].text + "\r\n";
    if (file[i].leftOut) leftOut.insert(int(i) + 1);
  }
  std::string error;
  const std::vector<TMove> moves = MovesOf(lines, leftOut, {}, &error);
  ASSERT_TRUE(error.empty()) << error;
  ASSERT_FALSE(moves.empty());

  TEBarMDIDemoMainForm& w = StartWindow();
  NewProject(w, row.model);
  ASSERT_EQ(w.Project().Model, std::string("V") + ModelNames[row.model]);
  const bool onTheSimulator = row.model != 2;
  if (onTheSimulator) StartSimulator(w);

  // Imported through the command, its file dialog and its closing message.
  const std::string path = dir.write(std::string("GCode/") + StyleName(row.style) + ".nc", text);
  boxes.clear();
  Run(w, "dxBarLargeButton__GcodeImport", path);
  EXPECT_LE(boxes.size(), 1u) << ::testing::PrintToString(boxes);
  const std::vector<std::string> entries = ErrorEntries(w);
  // Every line left out is named; no line of a move is left out.
  std::set<int> named;
  for (const std::string& e : entries)
    if (const int n = LeftOutLine(e)) named.insert(n);
  // (At most a few of each listed: an engraving file may lose a thousand.)
  auto listed = [&](const std::vector<int>& numbers) {
    std::string out = std::to_string(numbers.size()) + " lines:";
    for (size_t i = 0; i < numbers.size() && i < 5; ++i)
      out += " " + std::to_string(numbers[i]) + " \"" + lines[size_t(numbers[i]) - 1] + "\"";
    return out;
  };
  std::vector<int> unnamed, lostMoves;
  for (int n : leftOut)
    if (!named.count(n)) unnamed.push_back(n);
  const std::set<int> moveLines = MoveLines(moves);
  for (int n : named)
    if (moveLines.count(n)) lostMoves.push_back(n);
  EXPECT_TRUE(unnamed.empty()) << "not named as left out, " << listed(unnamed);
  EXPECT_TRUE(lostMoves.empty()) << "moves left out, " << listed(lostMoves);
  if (!unnamed.empty() || !lostMoves.empty()) {
    std::vector<std::string> first(entries.begin(), entries.begin() + std::min<size_t>(entries.size(), 12));
    std::cerr << "the error list (" << entries.size() << " entries) begins: " << ::testing::PrintToString(first)
              << "\n";
  }
  if (!named.empty() || !boxes.empty()) {
    EXPECT_EQ(boxes.size(), 1u) << "the closing message says what was left out";
  }
  const std::vector<std::string> motion = MotionLines(w);
  ASSERT_FALSE(motion.empty());

  // Compiled.
  boxes.clear();
  jobMessages.clear();
  Run(w, "dxBarButton_Compile");
  ASSERT_FALSE(w.CompileCommands().CompileFailed) << ::testing::PrintToString(ErrorEntries(w));
  EXPECT_EQ(jobMessages, std::vector<std::string>{"Compiling is completed!!"});
  EXPECT_TRUE(boxes.empty()) << ::testing::PrintToString(boxes);

  if (!onTheSimulator) {
    // The motion program as the controller reads it: the file's moves, the
    // same geometry, each feed the file's mm/min.
    std::string programError;
    const std::vector<TMove> program = MovesOf(motion, {}, {true, true}, &programError);
    EXPECT_TRUE(programError.empty()) << programError;
    const std::vector<int> axes = MachineAxes(row.model);
    ASSERT_EQ(program.size(), moves.size()) << ::testing::PrintToString(motion);
    for (size_t i = 0; i < moves.size(); ++i) {
      const TMove& f = moves[i];
      const TMove& p = program[i];
      SCOPED_TRACE("file line " + std::to_string(f.line) + " \"" + lines[size_t(f.line) - 1] + "\", motion line \"" +
                   motion[size_t(p.line) - 1] + "\"");
      EXPECT_EQ(p.kind, f.kind);
      for (int k : axes) EXPECT_NEAR(p.end.v[k], f.end.v[k], 0.0005) << "axis " << k;
      if (f.kind == TMove::Arc) {
        // The arc as the firmware draws it, tick by tick: on the file's
        // arc (read by G-code's own G18 rule, Z first, X second, seen from
        // +Y) all the way, which a turn the wrong way round never is.
        std::string firmwareError;
        const std::vector<TPoint> drawn = FirmwareArcPoints(motion[size_t(p.line) - 1], f.start, &firmwareError);
        EXPECT_TRUE(firmwareError.empty()) << firmwareError;
        ASSERT_GT(drawn.size(), 2u);
        double worst = 0;
        for (const TPoint& q : drawn) worst = std::max(worst, DistanceTo(f, q, axes));
        EXPECT_LE(worst, 0.01) << "the firmware's arc leaves the file's";
        EXPECT_TRUE(SamePoint(drawn.back(), f.end, axes)) << PointText(drawn.back());
      } else {
        // The path between: points along the program's move on the file's.
        for (double t : {0.125, 0.25, 0.5, 0.75, 0.875})
          EXPECT_LE(DistanceTo(f, PointAt(p, t), axes), 0.001)
              << PointText(PointAt(p, t)) << " at " << t << " of the way";
      }
      if (f.kind != TMove::Rapid) {
        EXPECT_NEAR(p.feed, f.feed, f.feed * 0.005) << "mm/min";
      }
    }
    return;
  }

  // Downloaded with the axes in millimetres, run, and followed tick by tick
  // until OX0 has ended.
  MillimetreAxes(w, row.model);
  Transfer(w, "dxBarLargeButton_Download", true, true);
  ASSERT_EQ(jobMessages, std::vector<std::string>{"Transfer Complete\nSent to QZ: the program, its checksum "
                                                  "confirmed\nSent to QZ: the axis parameters"});
  SetRecording(true);
  Act(w, "dxBarLargeButton_O100Run")->trigger();
  ASSERT_TRUE(Idle(w));
  // Long enough for the file at a tenth of its feeds, which only a hang
  // reaches.
  double nominal = 0;
  for (const TMove& m : moves)
    if (m.kind != TMove::Rapid) nominal += LengthOf(m, MachineAxes(row.model)) / (m.feed / 60000.0);
  const int bound = 60000 + int(nominal) * 10 + int(moves.size()) * 100;
  std::vector<TTickSample> samples;
  bool started = false;
  const bool ended = QTest::qWaitFor(
      [&] {
        for (const TTickSample& s : TakeTicks()) {
          started = started || s.running;
          if (started) samples.push_back(s);
        }
        return started && !samples.empty() && !samples.back().running;
      },
      bound);
  SetRecording(false);
  ASSERT_TRUE(started) << "OX0 never ran";
  ASSERT_TRUE(ended) << "OX0 never ended; the axes at " << PointText(PointOf(samples.back(), row.model));
  CheckTheRun(moves, samples, row.model);
  if (!qEnvironmentVariableIsEmpty("QZ_GRAB_DIR"))
    w.grab().save(qEnvironmentVariable("QZ_GRAB_DIR") +
                  QString("/gcoderun-%1-%2.png").arg(StyleName(row.style), ModelNames[row.model]));
}

INSTANTIATE_TEST_SUITE_P(Files, GCodeRun, ::testing::ValuesIn(Rows()), [](const auto& info) {
  return std::string(StyleName(info.param.style)) + "_" + ModelNames[info.param.model];
});
