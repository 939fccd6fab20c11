// CAM charts end to end, without the main window: a project with two CAM
// charts made through their windows and the stroke table is saved and
// reopened (the windows made again), one chart is closed, and the real
// download job sends both to the K7A simulator program; pymodbus finds the
// packed points in the controller's memory and the checksums NewArvane
// computed in D1003 and D1004, a program engages CAM on X, and the upload
// job rebuilds both charts. In the simulator's own window and firmware (in
// this process, where its CAM segment log can be read) the X axis follows
// the downloaded profile segment by segment.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <cmath>

#include "../comm/peerprocess.h"
#include "../comm/roadwindows.h"
#include "../project/projecttesthost.h"
#include "campacking.h"
#include "charttesthost.h"
#include "hostlinkserver.h"
#include "progressform.h"
#include "servicejob.h"
#include "simulatorwindow.h"
#include "transferstarter.h"

namespace {

// O100 engages CAM on X (operation command bit 13) while M0 is on.
const char* const CamProgram = "O100\nLD M0\nMOV K8192 D1846\nLDI M0\nMOV K0 D1846\nM102\n";

// The monitor thread and job windows of a road against a simulator port.
class Road {
public:
  explicit Road(uint16_t port) : savedPort_(qgetenv("QZ_SIMULATOR_PORT")) {
    qputenv("QZ_SIMULATOR_PORT", QByteArray::number(port));
    info.ComPort = TCommInfo::SimulatorPort;
    info.TimeOutSec = 5;
    thread = std::make_unique<TMonitorThread>(main, dialogs, info, queue, gen);
    dialogs.SetThread(thread.get());
    thread->TransferOptions = {};
  }
  ~Road() {
    thread.reset();
    if (savedPort_.isNull())
      qunsetenv("QZ_SIMULATOR_PORT");
    else
      qputenv("QZ_SIMULATOR_PORT", savedPort_);
  }
  TDownloadJob& Download() { return *static_cast<TDownloadJob*>(thread->Job(DownloadJobNo)); }

  TCommInfo info;
  TQueManager queue;
  TCodeGenerator gen;
  RoadMainWindow main;
  RoadDialogs dialogs{nullptr, &main};
  std::unique_ptr<TMonitorThread> thread;

private:
  QByteArray savedPort_;
};

QString A(const char* device) { return QString::number(Addr(device)); }

// Chart 0 through its window and the stroke table: a total resolution of 12
// and three sections of 4, 2 and 4 points (Cycloid up, a dwell, Single
// Hypot. down): 11 points, whose angles lie 25 to 50 degrees apart.
void MakeChart0(ChartTestHost& host, TForm_MotionChart& chart) {
  QLineEdit* resolution = chart.findChild<QLineEdit*>("cxMaskEdit_Resolut");
  resolution->setText("12");
  resolution->setModified(true);
  ASSERT_TRUE(chart.ValidateResolution());
  WhenStrokeTableShown when([](TForm_StrokeSetting& d) {
    const std::vector<std::vector<std::string>> rows = {
        {"100", "100", "Cycloid", "4"}, {"200", "100", "Const Speed", "2"}, {"360", "0", "Single Hypot.", "4"}};
    for (size_t r = 0; r < rows.size(); ++r)
      for (size_t c = 0; c < 4; ++c) d.Table().SetCell(int(r), int(c) + TStrokeTable::ColAngle, rows[r][c]);
    QTest::mouseClick(d.findChild<QPushButton*>("cxButton_SettingCompleted"), Qt::LeftButton);
  });
  QTest::mouseClick(chart.findChild<QPushButton*>("cxButton4"), Qt::LeftButton);
  ASSERT_TRUE(when.ran);
  ASSERT_TRUE(host.messages.empty()) << host.messages.front();
  ASSERT_EQ(chart.Chart().Curves.Displacement.size(), 11u);
}

std::vector<TFPoint> Resized(std::vector<TFPoint> points, size_t n) {
  points.resize(n);
  return points;
}

}  // namespace

TEST(ChartRoad, TwoChartsSavedReopenedDownloadedEngagedAndUploaded) {
  WritableRoot root;
  Peer sim{QStringLiteral(QZ_BIN_DIR "/Simulator/QZsimulator_K7A"), {}, QStringLiteral("Listening on 127.0.0.1:")};
  ASSERT_NE(sim.Port(), 0) << sim.Errors();
  ChartTestHost host;
  host.area.show();
  TestDir dir;

  // Chart 0 from sections; chart 1 of 16 imported points, its total
  // resolution then set to 10.
  std::vector<TFPoint> chart0, chart1;
  {
    ChartProject p(host);
    OpenNewProject(p.project);
    p.project.AddCamChart();
    p.project.AddCamChart();
    ASSERT_EQ(host.added.size(), 2u);
    MakeChart0(host, *host.added[0]);
    std::string file;
    for (int i = 0; i < 16; ++i) file += std::to_string(24 * i) + " " + std::to_string(i * i * 0.4) + "\r\n";
    root.Write("CAMData/Data_S.txt", file);
    host.added[1]->cxButton5Click();
    QLineEdit* resolution = host.added[1]->findChild<QLineEdit*>("cxMaskEdit_Resolut");
    EXPECT_EQ(resolution->text(), "15");
    resolution->setText("10");
    resolution->setModified(true);
    ASSERT_TRUE(host.added[1]->ValidateResolution());
    chart0 = host.added[0]->Chart().Curves.Displacement;
    chart1 = host.added[1]->Chart().Curves.Displacement;
    ASSERT_EQ(chart1.size(), 16u);
    SaveBytes(p.project, dir, "cam.pqz");
    host.area.closeAllSubWindows();
  }
  ASSERT_TRUE(SpinUntil([&] { return host.area.subWindowList().isEmpty(); }));

  ChartProject p(host);
  p.project.DataDir = SourceDataDir();
  const TProjectReadResult read = p.project.OpenProjectFile(dir.file("cam.pqz"));
  ASSERT_TRUE(read.ok()) << read.reason;
  ASSERT_EQ(p.project.GetCamChartCount(), 2);
  ASSERT_EQ(host.added.size(), 4u);
  EXPECT_EQ(host.added[2]->windowTitle(), "CAM Chart - 0");
  EXPECT_EQ(host.added[2]->Chart().Curves.Displacement, chart0);
  EXPECT_EQ(host.added[3]->Chart().Curves.Displacement, chart1);
  EXPECT_EQ(host.added[3]->TotalResolution(), 10);
  EXPECT_TRUE(host.messages.empty());
  // Chart 1 closed: it goes down from its parked block.
  host.added[3]->parentWidget()->close();
  ASSERT_TRUE(SpinUntil([&] { return host.area.subWindowList().size() == 1; }));
  ASSERT_EQ(p.project.CamChartAt(1)->ChartForm, nullptr);

  Road road(sim.Port());
  road.main.camSource = &p.charts;
  ASSERT_TRUE(road.main.Compile(CamProgram));
  RunTransferJob(*road.thread, DownloadJobNo);
  ASSERT_EQ(road.dialogs.messages,
            (std::vector<std::string>{
                "Transfer Complete\nSent to QZ: the program and its CAM tables, their checksum confirmed"}));
  EXPECT_TRUE(host.messages.empty());

  // P = 1 + 12 points a chart: chart 0 filled, chart 1 cut; table 0 is
  // chart 0, both end at the last word of page 3.
  const size_t p13 = 13;
  const std::vector<int> words = PackedWords({chart0, chart1}, p13);
  const int first = 0xFFFF - int(words.size());
  const auto mem = PymodbusOps(
      sim.Port(), {"r:0xBA14:1", "r:" + A("D1003") + ":2", "w:0xBA05:0,0,0,0", "w:0xBA0A:3",
                   "r:" + QString::number(0xC000 + first - 3 * 0x4000) + ":" + QString::number(words.size())});
  ASSERT_EQ(mem.size(), 3u);
  EXPECT_EQ(OpValues(mem[0]), std::vector<int>{0x8000 | int(p13)});
  EXPECT_EQ(OpValues(mem[2]), words);
  // D1003 sums the code, D1004 the code and the CAM words: as NewArvane
  // computed them for the download and for the controller information.
  uint16_t code = 0;
  for (size_t i = 0; i + 4 <= road.main.code.size(); i += 4)
    code = uint16_t(code + std::stoi(road.main.code.substr(i, 4), nullptr, 16));
  const std::vector<int> sums = OpValues(mem[1]);
  ASSERT_EQ(sums.size(), 2u);
  EXPECT_EQ(sums[0], code);
  EXPECT_EQ(sums[1], road.Download().CodeChecksum());
  EXPECT_EQ(sums[1], road.Download().ChecksumReadBack2());
  EXPECT_EQ(sums[1], static_cast<TServiceJob*>(road.thread->Job(ServiceJobNo))->ProjectChecksum());

  // The program engages CAM on X while M0 is on (M1812: CAM engaged).
  const auto run =
      PymodbusOps(sim.Port(), {"c:" + A("M1072") + ":1", "wait:" + A("M1000") + ":1:5000", "c:" + A("M0") + ":1",
                               "wait:" + A("M1812") + ":1:5000", "c:" + A("M0") + ":0",
                               "wait:" + A("M1812") + ":0:5000", "c:" + A("M1072") + ":0"});
  ASSERT_EQ(run.size(), 3u);
  for (const std::string& line : run) EXPECT_EQ(line.rfind("wait ", 0), 0u) << line;

  // The upload rebuilds both charts with the points that went down: chart 0
  // without the (0, 0) points that filled it up, chart 1 as it was cut;
  // each keeps the size of QZ's tables, so that a download sends them as
  // large again.
  road.thread->TransferOptions.Program = true;
  RunTransferJob(*road.thread, UploadJobNo);
  EXPECT_EQ(road.dialogs.messages.back(), UploadComplete);
  ASSERT_EQ(p.project.GetCamChartCount(), 2);
  for (int c = 0; c < 2; ++c) {
    TForm_MotionChart* window = TProjectCamCharts::Window(*p.project.CamChartAt(c));
    ASSERT_NE(window, nullptr) << c;
    EXPECT_EQ(window->windowTitle().toStdString(), "CAM Chart - " + std::to_string(c));
    const std::vector<TFPoint> sent = c == 0 ? chart0 : Resized(chart1, p13);
    EXPECT_EQ(window->Chart().Curves.Displacement, sent) << c;
    EXPECT_EQ(window->TotalResolution(), int(p13) - 1) << c;
    EXPECT_EQ(window->SeriesPointCount(0), int(sent.size())) << c;
  }
  // The old chart 0's window went with its frame.
  EXPECT_TRUE(SpinUntil([&] { return host.area.subWindowList().size() == 2; }));
  EXPECT_TRUE(host.messages.empty());
}

TEST(ChartRoad, TheXAxisFollowsTheDownloadedProfile) {
  WritableRoot root;
  ChartTestHost host;
  host.area.show();
  sim::SimulatorWindow simulator(0);
  simulator.show();
  ASSERT_TRUE(simulator.SimulationStarted());
  const uint16_t port = simulator.Server().Port();
  ASSERT_NE(port, 0);

  ChartProject p(host);
  OpenNewProject(p.project);
  p.project.AddCamChart();
  MakeChart0(host, *host.added[0]);
  const std::vector<TFPoint> profile = host.added[0]->Chart().Curves.Displacement;

  Road road(port);
  road.main.camSource = &p.charts;
  ASSERT_TRUE(road.main.Compile(CamProgram));
  RunTransferJob(*road.thread, DownloadJobNo);
  ASSERT_EQ(road.dialogs.messages,
            (std::vector<std::string>{
                "Transfer Complete\nSent to QZ: the program and its CAM tables, their checksum confirmed"}));

  const auto run = PymodbusOps(port, {"c:" + A("M1072") + ":1", "wait:" + A("M1000") + ":1:5000", "c:" + A("M0") + ":1",
                                      "wait:" + A("M1812") + ":1:5000"});
  ASSERT_EQ(run.size(), 2u);
  // The table's points in pulses (the whole parts of the user units); the
  // engine gets a segment for each step from one point to the next.
  const auto pulses = [](float v) { return int32_t(std::trunc(double(v) + (v > 0 ? 1e-6 : -1e-6))); };
  ASSERT_TRUE(SpinUntil([&] { return simulator.Host().Snapshot().camLogEntries >= 10; }));
  const std::vector<sim::CamLogEntry> log = simulator.Host().CamLog(0, 10);
  ASSERT_EQ(log.size(), 10u);
  int32_t master = 0, slave = 0;
  for (size_t i = 0; i < 10; ++i) {
    master += log[i].MasterPulses();
    slave += log[i].SlavePulses();
    EXPECT_EQ(master, pulses(profile[i + 1].X)) << i;
    EXPECT_EQ(slave, pulses(profile[i + 1].Y) - pulses(profile[0].Y)) << i;
  }
  EXPECT_EQ(master, 360);
  EXPECT_EQ(slave, 0);  // up to 100 and back
  PymodbusOps(port, {"c:" + A("M0") + ":0", "wait:" + A("M1812") + ":0:5000", "c:" + A("M1072") + ":0"});
  simulator.close();
}
