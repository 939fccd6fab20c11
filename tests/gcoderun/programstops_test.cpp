// A program stop in an imported G-code file holds the run. The kind: the M
// codes that stop a program, M0 and M1, in each way a file writes them (on
// a line of their own, on a move's line, behind another M code, with a
// leading zero); each must hold the motion program where it stands until
// the input the closing message names switches on, and only then let it go
// on. Another M code goes on at once. One row per form: the file imported
// through the real command, compiled, downloaded to the model's simulator
// and run; by the controller's own clock the axis stands at the stop for
// half a second and more while the program runs on, until the input is
// pressed on the simulator's panel, after which it reaches the file's end.
#include "gcoderunfixture.h"

#include <QPushButton>

namespace {

using namespace gcoderun;

struct TStopRow {
  const char* form;
  std::vector<std::string> stop;  // the lines between the move to X5. and the move to X10.
  bool holds;
};
void PrintTo(const TStopRow& row, std::ostream* os) { *os << row.form; }

const TStopRow StopRows[] = {
    {"M0", {"M0"}, true},
    {"M1", {"M1"}, true},
    {"M00OnAMove", {"G1 X6. M00"}, true},
    {"M01BehindM3", {"M3 M01"}, true},
    {"M3GoesOn", {"M3"}, false},
};

class ProgramStop : public GCodeRunWindow, public ::testing::WithParamInterface<TStopRow> {
protected:
  // An input button of the simulator's panel pressed until the firmware has
  // seen it (its inputs are read every 10 ms), then let go.
  void PressInput(int input) {
    auto* button = simulator->findChild<QPushButton*>(QString("cxButton_X%1").arg(input));
    ASSERT_NE(button, nullptr);
    QTest::mousePress(button, Qt::LeftButton);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return simulator->Host().Run([input] { return fw::GetBit(fw::BitX(input)); }); }, 30000));
    QTest::mouseRelease(button, Qt::LeftButton);
  }
};

}  // namespace

TEST_P(ProgramStop, HoldsTheRunUntilTheInputSwitchesOn) {
  const TStopRow row = GetParam();
  std::vector<std::string> file = {"G90 G17", "G0 X0 Y0", "G1 X5. F600."};
  file.insert(file.end(), row.stop.begin(), row.stop.end());
  file.insert(file.end(), {"G1 X10.", "M2"});
  std::string text;
  for (const std::string& line : file) text += line + "\r\n";
  const int stopLine = 4;
  // Where the axis stands while the program stops, in thousandths of a mm.
  const int32_t stopAt = row.stop.front().rfind("G1 X6.", 0) == 0 ? 6000 : 5000;

  TEBarMDIDemoMainForm& w = StartWindow();
  NewProject(w, RoadModel);
  StartSimulator(w);
  boxes.clear();
  Run(w, "dxBarLargeButton__GcodeImport", dir.write(std::string("GCode/") + row.form + ".nc", text));
  ASSERT_EQ(boxes.size(), 1u) << ::testing::PrintToString(boxes);
  const std::string said = "G-code line " + std::to_string(stopLine) +
                           " stops the program (M0, M1): the motion program waits there until input " +
                           GCodeContinueInput + " switches on.";
  EXPECT_EQ(boxes[0].find(said) != std::string::npos, row.holds) << boxes[0];
  EXPECT_TRUE(ErrorEntries(w).empty()) << ::testing::PrintToString(ErrorEntries(w));
  boxes.clear();
  jobMessages.clear();
  Run(w, "dxBarButton_Compile");
  ASSERT_FALSE(w.CompileCommands().CompileFailed) << ::testing::PrintToString(ErrorEntries(w));

  MillimetreAxes(w, RoadModel);
  Transfer(w, "dxBarLargeButton_Download", true, true);
  ASSERT_EQ(jobMessages, std::vector<std::string>{"Transfer Complete\nSent to QZ: the program, its checksum "
                                                  "confirmed\nSent to QZ: the axis parameters"});
  SetRecording(true);
  Act(w, "dxBarLargeButton_O100Run")->trigger();
  ASSERT_TRUE(Idle(w));

  std::vector<TTickSample> samples;
  bool started = false;
  auto take = [&] {
    for (const TTickSample& s : TakeTicks()) {
      started = started || s.running;
      if (started) samples.push_back(s);
    }
  };
  auto ended = [&] { return started && !samples.empty() && !samples.back().running; };
  // The tick at which OX0 gives its stop and waits there, the axis at the stop.
  auto stopped = [&]() -> size_t {
    for (size_t i = 0; i < samples.size(); ++i)
      if (samples[i].mCodeWaits && samples[i].mCode <= 1 && samples[i].position[0] == stopAt) return i;
    return samples.size();
  };
  if (row.holds) {
    // Half a second of the controller's clock at the stop, and more.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          take();
          const size_t at = stopped();
          return ended() || (at < samples.size() && samples.back().tick >= samples[at].tick + 500);
        },
        120000))
        << "OX0 never reached its stop";
    const size_t at = stopped();
    ASSERT_LT(at, samples.size()) << "OX0 went on past its stop at X" << samples.back().position[0];
    for (size_t i = at; i < samples.size(); ++i) {
      EXPECT_EQ(samples[i].position[0], stopAt) << "at tick " << samples[i].tick;
      EXPECT_TRUE(samples[i].running) << "at tick " << samples[i].tick;
      if (::testing::Test::HasFailure()) break;
    }
    PressInput(0);
  }
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        take();
        return ended();
      },
      120000))
      << "OX0 never ended; X at " << (samples.empty() ? 0 : samples.back().position[0]);
  SetRecording(false);
  EXPECT_EQ(samples.back().position[0], 10000);
  for (int a = 0; a < fw::AxisCount; ++a) EXPECT_EQ(samples.back().error[a], 0) << "axis " << a;
  if (!row.holds) {
    // Another M code is taken at once: the axis stands at it a few ticks.
    size_t reach = 0;
    while (reach < samples.size() && samples[reach].position[0] != stopAt) ++reach;
    size_t leave = reach;
    while (leave < samples.size() && samples[leave].position[0] == stopAt) ++leave;
    ASSERT_LT(leave, samples.size());
    EXPECT_LE(samples[leave].tick - samples[reach].tick, 200u) << "ms standing at the M code";
  }
}

INSTANTIATE_TEST_SUITE_P(Forms, ProgramStop, ::testing::ValuesIn(StopRows),
                         [](const auto& info) { return std::string(info.param.form); });
