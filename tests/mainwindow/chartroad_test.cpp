// The chart windows of the main window against the K7A simulator program (a
// process on a port of its own): two CAM charts go down with the program
// through the Download command and come back through Upload; the XY chart
// follows a square the program drives while monitoring runs, and its Jog+
// button moves the X axis while held. pymodbus reads the controller
// independently.
#include <QCheckBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>

#include "../charts/campacking.h"
#include "../comm/peerprocess.h"
#include "../comm/roadutil.h"
#include "../xychart/squareroad.h"
#include "charttest.h"
#include "comminfo.h"
#include "deviceinfo.h"
#include "downloadjob.h"
#include "monitorthread.h"
#include "motionchartform.h"
#include "pathchartview.h"
#include "projectcamcharts.h"
#include "routingchart.h"
#include "strokesettingform.h"
#include "transferform.h"

namespace {

using charttest::WhenModal;

QString A(const char* device) { return squareroad::Address(device); }

class ChartRoad : public charttest::ChartWindowTest {
protected:
  // NewArvane's link to the simulator program.
  void Connect(TEBarMDIDemoMainForm& w) {
    qputenv("QZ_SIMULATOR_PORT", QByteArray::number(sim.Port()));
    w.Comm().ComPort = TCommInfo::SimulatorPort;
    w.Comm().TimeOutSec = 5;
  }
  // A transfer command with OK clicked on its options dialog; true once the
  // job ended with "Transfer Complete" (a download's with the program sent,
  // an upload's with what QZ does not hold).
  bool Transfer(TEBarMDIDemoMainForm& w, const char* item) {
    jobMessages.clear();
    WhenModal<TForm_Transfer> ok([](TForm_Transfer& d) { QTest::mouseClick(d.cxButton_Ok, Qt::LeftButton); });
    Act(w, item)->trigger();
    EXPECT_TRUE(ok.ran) << item;
    return QTest::qWaitFor([&w] { return !w.Thread().AnyJobFlag(); }, 30000) &&
           jobMessages == std::vector<std::string>{std::string(item) == "dxBarLargeButton_Upload" ? UploadComplete
                                                   : w.Project().GetCamChartCount() > 0
                                                       ? "Transfer Complete\nSent to QZ: the program and its CAM "
                                                         "tables, their checksum confirmed"
                                                       : "Transfer Complete\nSent to QZ: the program, its checksum "
                                                         "confirmed"};
  }
  int32_t ReadDWord(const char* device) { return squareroad::ReadDWord(sim.Port(), device); }

  Peer sim{QStringLiteral(QZ_BIN_DIR "/Simulator/QZsimulator_K7A"), {}, QStringLiteral("Listening on 127.0.0.1:")};

private:
  SimulatorPortKept port_;
};

}  // namespace

TEST_F(ChartRoad, TwoCamChartsGoDownWithTheProgramAndComeBackWithTheUpload) {
  ASSERT_NE(sim.Port(), 0) << sim.Errors();
  TEBarMDIDemoMainForm& w = Start();
  NewProject(w);
  TProjectInfo& p = w.Project();
  Act(w, "dxBarLargeButton_AddCAMChart")->trigger();
  Act(w, "dxBarLargeButton_AddCAMChart")->trigger();
  ASSERT_EQ(p.GetCamChartCount(), 2);

  // Chart 0 drawn through the stroke table with a total resolution of 12:
  // 11 points; chart 1, of 10 and no sections, is closed.
  TForm_MotionChart* chart0 = TProjectCamCharts::Window(*p.CamChartAt(0));
  TForm_MotionChart* chart1 = TProjectCamCharts::Window(*p.CamChartAt(1));
  ASSERT_TRUE(chart0 && chart1);
  for (auto [chart, text] : {std::pair{chart0, "12"}, std::pair{chart1, "10"}}) {
    auto* resolution = chart->findChild<QLineEdit*>("cxMaskEdit_Resolut");
    resolution->setFocus();
    resolution->selectAll();
    QTest::keyClicks(resolution, text);
    QTest::keyClick(resolution, Qt::Key_Return);
  }
  WhenModal<TForm_StrokeSetting> table([](TForm_StrokeSetting& d) {
    const std::vector<std::vector<std::string>> rows = {
        {"100", "100", "Cycloid", "4"}, {"200", "100", "Const Speed", "2"}, {"360", "0", "Single Hypot.", "4"}};
    for (size_t r = 0; r < rows.size(); ++r)
      for (size_t c = 0; c < 4; ++c) d.Table().SetCell(int(r), int(c) + TStrokeTable::ColAngle, rows[r][c]);
    QTest::mouseClick(d.findChild<QPushButton*>("cxButton_SettingCompleted"), Qt::LeftButton);
  });
  QTest::mouseClick(chart0->findChild<QPushButton*>("cxButton4"), Qt::LeftButton);
  ASSERT_TRUE(table.ran);
  const std::vector<TFPoint> points = chart0->Chart().Curves.Displacement;
  ASSERT_EQ(points.size(), 11u);
  ASSERT_TRUE(w.Children().CloseChild(chart1));
  ASSERT_TRUE(QTest::qWaitFor([&p] { return p.CamChartAt(1)->ChartForm == nullptr; }, 30000));

  // Downloaded with the program from the IL window.
  ShowIL(w, "O100\nLD M0\nMOV K8192 D1846\nLDI M0\nMOV K0 D1846\nM102");
  Connect(w);
  ASSERT_TRUE(Transfer(w, "dxBarLargeButton_Download")) << ::testing::PrintToString(jobMessages);

  // P = 1 + 12 points a chart, chart 0 filled with (0, 0), chart 1 all
  // (0, 0); both end at the last word of page 3. D1003 sums the code, D1004
  // the code and the CAM words, as NewArvane computed it.
  const size_t p13 = 13;
  const std::vector<int> words = PackedWords({points, {}}, p13);
  const int first = 0xFFFF - int(words.size());
  const auto mem = PymodbusOps(
      sim.Port(), {"r:0xBA14:1", "r:" + A("D1003") + ":2", "w:0xBA05:0,0,0,0", "w:0xBA0A:3",
                   "r:" + QString::number(0xC000 + first - 3 * 0x4000) + ":" + QString::number(words.size())});
  ASSERT_EQ(mem.size(), 3u);
  EXPECT_EQ(OpValues(mem[0]), std::vector<int>{0x8000 | int(p13)});
  EXPECT_EQ(OpValues(mem[2]), words);
  const auto& download = *static_cast<TDownloadJob*>(w.Thread().Job(DownloadJobNo));
  uint16_t code = 0;
  const std::string& codeText = w.CompileCommands().CodeText;
  for (size_t i = 0; i + 4 <= codeText.size(); i += 4)
    code = uint16_t(code + std::stoi(codeText.substr(i, 4), nullptr, 16));
  EXPECT_EQ(OpValues(mem[1]), (std::vector<int>{code, download.CodeChecksum()}));

  // The upload makes both charts again, each with its window and the points
  // it sent: the (0, 0) points that filled them up stay behind.
  ASSERT_TRUE(Transfer(w, "dxBarLargeButton_Upload")) << ::testing::PrintToString(jobMessages);
  ASSERT_EQ(w.Project().GetCamChartCount(), 2);
  for (int c = 0; c < 2; ++c) {
    TForm_MotionChart* window = TProjectCamCharts::Window(*w.Project().CamChartAt(c));
    ASSERT_NE(window, nullptr) << c;
    EXPECT_TRUE(w.Children().ChildWindows().contains(window)) << c;
    EXPECT_EQ(window->Chart().Curves.Displacement, c == 0 ? points : std::vector<TFPoint>{}) << c;
  }
  EXPECT_TRUE(messages.empty()) << messages.front();
}

// A chart of three sections of 512 points goes down, 2049 points with the
// filler, and comes back as the 1537 points of its curve: the same curve,
// velocity and acceleration as the downloaded points give, and its
// resolution their count.
TEST_F(ChartRoad, AChartComesBackAsTheCurveThatWentDown) {
  ASSERT_NE(sim.Port(), 0) << sim.Errors();
  TEBarMDIDemoMainForm& w = Start();
  NewProject(w);
  Act(w, "dxBarLargeButton_AddCAMChart")->trigger();
  TForm_MotionChart* chart = TProjectCamCharts::Window(*w.Project().CamChartAt(0));
  ASSERT_NE(chart, nullptr);
  WhenModal<TForm_StrokeSetting> table([](TForm_StrokeSetting& d) {
    const std::vector<std::vector<std::string>> rows = {
        {"120", "100", "Cycloid", "512"}, {"240", "100", "Const Speed", "512"}, {"360", "0", "Cycloid", "512"}};
    for (size_t r = 0; r < rows.size(); ++r)
      for (size_t c = 0; c < 4; ++c) d.Table().SetCell(int(r), int(c) + TStrokeTable::ColAngle, rows[r][c]);
    QTest::mouseClick(d.findChild<QPushButton*>("cxButton_SettingCompleted"), Qt::LeftButton);
  });
  QTest::mouseClick(chart->findChild<QPushButton*>("cxButton4"), Qt::LeftButton);
  ASSERT_TRUE(table.ran);
  const std::vector<TFPoint> points = chart->Chart().Curves.Displacement;
  ASSERT_EQ(points.size(), 1537u);

  ShowIL(w, "O100\nLD X0\nOUT Y0\nM102");
  Connect(w);
  ASSERT_TRUE(Transfer(w, "dxBarLargeButton_Download")) << ::testing::PrintToString(jobMessages);
  const auto size = PymodbusOps(sim.Port(), {"r:0xBA14:1"});
  ASSERT_EQ(size.size(), 1u);
  EXPECT_EQ(OpValues(size[0]), std::vector<int>{0x4000 | 2049});

  ASSERT_TRUE(Transfer(w, "dxBarLargeButton_Upload")) << ::testing::PrintToString(jobMessages);
  ASSERT_EQ(w.Project().GetCamChartCount(), 1);
  TForm_MotionChart* uploaded = TProjectCamCharts::Window(*w.Project().CamChartAt(0));
  ASSERT_NE(uploaded, nullptr);
  TCamChart sent;
  sent.Curves.Displacement = points;
  ASSERT_TRUE(sent.DrawCurves());
  const TCamCurves& back = uploaded->Chart().Curves;
  EXPECT_EQ(back.Displacement, points);
  EXPECT_EQ(back.Velocity, sent.Curves.Velocity);
  EXPECT_EQ(back.Acceleration, sent.Curves.Acceleration);
  // The resolution is QZ's table's (2049 points), so that a download sends
  // a table as large again.
  EXPECT_EQ(uploaded->findChild<QLineEdit*>("cxMaskEdit_Resolut")->text(), "2048");
  for (int k = 0; k < 3; ++k) EXPECT_EQ(uploaded->SeriesPointCount(k), 1537) << k;
  w.Children().ShowChild(uploaded);
  charttest::GrabForLook(uploaded, "camchart_uploaded");
  EXPECT_TRUE(messages.empty()) << messages.front();
}

// Charts of imported points go down with the program and come back with
// exactly those points, whatever their number: one (a one-line Data_S.txt),
// two, three, a few more, and the most the download takes beside the
// program, each beside a chart of three points (the shorter of the two is
// filled up to the longer one's table with (0, 0), which from its third
// point on ends the table; behind a single point the controller plays the
// (0, 0) that follows it, and it comes back). The uploaded charts show their
// points with "Apply B-Spline" ticked and unticked.
TEST_F(ChartRoad, EveryChartComesBackWithThePointsThatWentDown) {
  ASSERT_NE(sim.Port(), 0) << sim.Errors();
  TEBarMDIDemoMainForm& w = Start();
  Connect(w);
  const char* const program = "O100\nLD X0\nOUT Y0\nM102";
  NewProject(w);
  ShowIL(w, program);
  Act(w, "dxBarButton_Compile")->trigger();
  ASSERT_FALSE(w.CompileCommands().CodeText.empty());
  // The download refuses CAM data that with the code comes to 65535
  // registers of its transfer budget (5 for every 2 words).
  const int codeWords = int(w.CompileCommands().CodeText.size() / 4);
  int most = 1;
  while (5 * ((2 * 4 * (most + 1) + codeWords + 1) / 2) < 65535) ++most;
  auto points = [](int count, int shift) {
    std::vector<TFPoint> p;
    for (int i = 0; i < count; ++i) p.push_back({float(5 + 10 * i), float(1 + (7 * i + shift) % 100)});
    return p;
  };
  for (const int count : {1, 2, 3, 7, most}) {
    SCOPED_TRACE(count);
    NewProject(w);
    const std::vector<std::vector<TFPoint>> sent = {points(count, 0), points(3, 50)};
    for (const std::vector<TFPoint>& chartPoints : sent) {
      Act(w, "dxBarLargeButton_AddCAMChart")->trigger();
      TForm_MotionChart* chart = TProjectCamCharts::Window(*w.Project().CamChartAt(w.Project().GetCamChartCount() - 1));
      ASSERT_NE(chart, nullptr);
      std::string file;
      for (const TFPoint& p : chartPoints) file += std::to_string(int(p.X)) + "\t" + std::to_string(int(p.Y)) + "\r\n";
      dir.write("CAMData/Data_S.txt", file);
      QTest::mouseClick(chart->findChild<QPushButton*>("cxButton5"), Qt::LeftButton);
      ASSERT_EQ(chart->Chart().Curves.Displacement, chartPoints);
    }

    ShowIL(w, program);
    ASSERT_TRUE(Transfer(w, "dxBarLargeButton_Download")) << ::testing::PrintToString(jobMessages);
    ASSERT_TRUE(Transfer(w, "dxBarLargeButton_Upload")) << ::testing::PrintToString(jobMessages);
    ASSERT_EQ(w.Project().GetCamChartCount(), 2);
    for (int c = 0; c < 2; ++c) {
      TForm_MotionChart* uploaded = TProjectCamCharts::Window(*w.Project().CamChartAt(c));
      ASSERT_NE(uploaded, nullptr);
      std::vector<TFPoint> played = sent[size_t(c)];
      if (played.size() == 1) played.push_back({0, 0});
      EXPECT_EQ(uploaded->Chart().Curves.Displacement, played) << c;
      auto* box = uploaded->findChild<QCheckBox*>("cxCheckBox_ApplyBSpline");
      for (int click = 0; click < 2; ++click) {
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
        EXPECT_EQ(uploaded->SeriesPointCount(0), int(played.size())) << c << " " << box->isChecked();
      }
    }
    EXPECT_TRUE(messages.empty()) << messages.front();
  }
}

TEST_F(ChartRoad, TheXYChartFollowsTheSquareWhileMonitoringAndJogsTheXAxis) {
  ASSERT_NE(sim.Port(), 0) << sim.Errors();
  TEBarMDIDemoMainForm& w = Start();
  NewProject(w);
  ShowIL(w, squareroad::HeldSquareProgram);
  Connect(w);
  ASSERT_TRUE(Transfer(w, "dxBarLargeButton_Download")) << ::testing::PrintToString(jobMessages);
  Act(w, "dxBarLargeButton_O100Run")->trigger();
  ASSERT_TRUE(QTest::qWaitFor([&w] { return !w.Thread().AnyJobFlag(); }, 30000));

  // The XY chart up, monitoring on, the program started.
  Act(w, "dxBarLargeButton_ViewXYChart")->trigger();
  auto* chart = qobject_cast<TForm_RoutingChart*>(w.Children().ActiveChild());
  ASSERT_NE(chart, nullptr);
  w.Children().SubWindowOf(chart)->resize(760, 560);
  Act(w, "dxBarLargeButton_STMonitoring")->trigger();
  ASSERT_TRUE(w.Thread().IsMonitoring());
  PymodbusOps(sim.Port(), {"c:" + A("M10") + ":1"});
  const TRoutingPath& path = chart->Model().Path();
  // The program waits at each corner until the chart shows it there: the
  // path turns at every corner whatever the pace of the monitoring rounds,
  // and a round sees the axes only on the square's edges.
  ASSERT_TRUE(squareroad::ReleaseAtCorners(sim.Port(),
                                           [&path](int32_t h, int32_t v) {
                                             return path.LastPoint() == TRoutingPath::TPoint{h, v};
                                           }))
      << path.ArrowCount() << " arrows, last " << path.LastPoint().H << "," << path.LastPoint().V;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return path.LastPoint() == TRoutingPath::TPoint{400, 0} && chart->cxTextEdit_Xvel->text() == "0";
      },
      60000))
      << path.ArrowCount() << " arrows, last " << path.LastPoint().H << "," << path.LastPoint().V;
  EXPECT_EQ(chart->cxTextEdit_Xpos->text(), "400");
  EXPECT_EQ(chart->cxTextEdit_Ypos->text(), "0");
  squareroad::ExpectPointsOnTheSquare(path.Points());
  squareroad::ExpectThePathOnTheSquare(*chart);
  charttest::GrabForLook(&w, "xychart_square_in_main_window");

  // Jog+ on X held: D1848 climbs; released: it stands.
  QPushButton* xPlus = chart->JogButtons[0];
  const int32_t before = ReadDWord("D1848");
  QTest::mousePress(xPlus, Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return ReadDWord("D1848") > before + 10; }, 60000));
  QTest::mouseRelease(xPlus, Qt::LeftButton);
  const auto stands = [this] {
    const int32_t first = ReadDWord("D1848");
    QTest::qWait(300);
    return ReadDWord("D1848") == first;
  };
  ASSERT_TRUE(QTest::qWaitFor(stands, 60000));
  Act(w, "dxBarLargeButton_STMonitoring")->trigger();
  ASSERT_TRUE(QTest::qWaitFor([&w] { return !w.Thread().AnyJobFlag(); }, 30000));
  EXPECT_TRUE(messages.empty()) << messages.front();
}
