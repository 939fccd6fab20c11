#pragma once
// What the G-code runs share: the file's own geometry computed from its
// words, the controller's reading of a motion program, and a main window
// and the model's simulator (window and firmware in the test's process) that
// import a file, compile it, download it and run it, every 10 ms tick of the
// axes read from the firmware and judged against the file's geometry.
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
#include "../mainwindow/dialoganswers.h"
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

namespace gcoderun {

#if defined(QZ_ROAD_MODEL_K7B)
constexpr int RoadModel = 1;
#else
constexpr int RoadModel = 0;
#endif

inline constexpr const char* ModelNames[] = {"K7A", "K7B", "K7AC"};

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
inline std::vector<TWord> WordsOf(const std::string& text) {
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
// set what they write for the lines behind them: the modes G17 to G19, G90
// and G91, the motion code and the feed (a line left out moves no axis, so
// the next move starts where the last one ended). A line of two feeds leaves
// none in force.
inline std::vector<TMove> MovesOf(const std::vector<std::string>& lines, const std::set<int>& skipped, TReading reading,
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
    int lineMotion = -1, feeds = 0;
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
      if (w.letter == 'F') feed = ++feeds > 1 ? 0 : reading.controller ? value * 10 : value;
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
    }
    if (lineMotion >= 0 && !dwell) motion = lineMotion;
    if (skip || dwell) continue;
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
inline double LengthOf(const TMove& m, const std::vector<int>& axes) {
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
inline double DistanceTo(const TMove& m, const TPoint& p, const std::vector<int>& axes) {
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
inline TPoint PointAt(const TMove& m, double t) {
  TPoint p;
  for (int k = 0; k < 3; ++k) p.v[k] = m.start.v[k] + t * (m.end.v[k] - m.start.v[k]);
  if (m.kind != TMove::Arc) return p;
  const double from = std::atan2(m.start.v[m.b] - m.centre.v[m.b], m.start.v[m.a] - m.centre.v[m.a]);
  const double angle = from + t * m.sweep;
  p.v[m.a] = m.centre.v[m.a] + m.radius * std::cos(angle);
  p.v[m.b] = m.centre.v[m.b] + m.radius * std::sin(angle);
  return p;
}

inline std::string PointText(const TPoint& p) {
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
inline std::vector<TPoint> FirmwareArcPoints(const std::string& line, const TPoint& start, std::string* error) {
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

// A line of a file, and whether the import must leave it out and name it.
struct TFileLine {
  std::string text;
  bool leftOut = false;
};
inline TFileLine Out(std::string text) { return {std::move(text), true}; }

// The axes a model moves: the K7A's Z is a subroutine of the program, not
// an axis; the K7AC's are X and Z.
inline std::vector<int> MachineAxes(int model) {
  return model == 1 ? std::vector<int>{0, 1, 2} : model == 2 ? std::vector<int>{0, 2} : std::vector<int>{0, 1};
}

// A sample of the axes at a 10 ms tick.
struct TTickSample {
  uint64_t tick = 0;
  int32_t position[3] = {0, 0, 0};  // in thousandths of a mm (the feed rate's unit)
  uint16_t error[3] = {0, 0, 0};
  bool running = false;     // OX0 runs
  bool mCodeWaits = false;  // OX0 waits for its M code to be taken (M1794)
  uint16_t mCode = 0;       // the M code OX0 gave last (D1703)
};

inline TPoint PointOf(const TTickSample& s, int model) {
  TPoint p;
  if (model == 1) {
    for (int k = 0; k < 3; ++k) p.v[k] = s.position[k] / PulsesPerMm;
  } else {
    p.v[0] = s.position[0] / PulsesPerMm;
    p.v[1] = s.position[1] / PulsesPerMm;
  }
  return p;
}

inline bool SamePoint(const TPoint& p, const TPoint& q, const std::vector<int>& axes) {
  for (int k : axes)
    if (std::abs(p.v[k] - q.v[k]) > 0.5 / PulsesPerMm) return false;
  return true;
}

// The lines of a file that carry a move of their own.
inline std::set<int> MoveLines(const std::vector<TMove>& moves) {
  std::set<int> lines;
  for (const TMove& m : moves) lines.insert(m.line);
  return lines;
}

// The file line an error list entry names as left out whole, or 0.
inline int LeftOutLine(const std::string& entry) {
  const std::string head = "G-code line ";
  const size_t at = entry.find(head);
  if (at == std::string::npos) return 0;
  const size_t number = at + head.size();
  size_t end = number;
  while (end < entry.size() && std::isdigit(static_cast<unsigned char>(entry[end]))) ++end;
  if (entry.compare(end, 14, " was left out,") != 0) return 0;
  return std::atoi(entry.substr(number, end - number).c_str());
}

class GCodeRunWindow : public plugged::PluggedTest {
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
      s.mCodeWaits = fw::M(1794);
      s.mCode = fw::DReg(1703);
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
        ASSERT_TRUE(mwtest::ChooseFileInDialog(*dialog, path));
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

  // A file imported into a new project of a model through the Import
  // G-Code command, every line of it marked left out named so and no line of
  // a move named; compiled; then, on a model with a simulator, downloaded
  // with the axes in millimetres, run and followed tick by tick against the
  // file's own geometry, and on the K7AC its motion program read as the
  // controller reads it. `name` names the file.
  void ImportCompileAndRun(int model, const std::vector<TFileLine>& file, const std::string& name) {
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
    NewProject(w, model);
    ASSERT_EQ(w.Project().Model, std::string("V") + ModelNames[model]);
    const bool onTheSimulator = model != 2;
    if (onTheSimulator) StartSimulator(w);

    // Imported through the command, its file dialog and its closing message.
    const std::string path = dir.write("GCode/" + name + ".nc", text);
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
      const std::vector<int> axes = MachineAxes(model);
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
    MillimetreAxes(w, model);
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
      if (m.kind != TMove::Rapid) nominal += LengthOf(m, MachineAxes(model)) / (m.feed / 60000.0);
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
    ASSERT_TRUE(ended) << "OX0 never ended; the axes at " << PointText(PointOf(samples.back(), model));
    CheckTheRun(moves, samples, model);
    if (!qEnvironmentVariableIsEmpty("QZ_GRAB_DIR"))
      w.grab().save(qEnvironmentVariable("QZ_GRAB_DIR") +
                    QString("/gcoderun-%1-%2.png").arg(QString::fromStdString(name), ModelNames[model]));
  }

  std::unique_ptr<sim::SimulatorWindow> simulator;
  std::vector<std::string> boxes;
  int grabs = 0;
  // Under the simulator's lock.
  bool recording = false;
  std::vector<TTickSample> ticks;
};

// The samples of the run against the file's moves, in order: from the
// tick the axes leave a move's start to the tick they reach its end, every
// sample within 0.01 mm of the move (a rapid: within the box of its ends),
// the end reached exactly, and a feed move's time what its length takes at
// its feed, with the ramps allowed for.
inline void GCodeRunWindow::CheckTheRun(const std::vector<TMove>& moves, const std::vector<TTickSample>& samples,
                                        int model) {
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

}  // namespace gcoderun
