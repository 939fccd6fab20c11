// The XY chart's engineering tools end to end: the access dialog, the
// serial settings window and the capture, against a small device program
// that socat joins to a pseudo-terminal. The records reach the speed tab
// and the point log; "Stop" returns with the port closed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include <signal.h>
#include <sys/prctl.h>

#include "apppaths.h"
#include "commsettings.h"
#include "passworddialog.h"
#include "routingchartwindow.h"
#include "simtestutil.h"
#include "simulatorwindow.h"

namespace {

// The device program on the far end of a pseudo-terminal whose name is
// `link`; ended with the test.
class DeviceOnPty {
public:
  DeviceOnPty(const QString& link, const QString& log) {
    const QString python = qEnvironmentVariable("QZ_PYTHON", QStringLiteral("/usr/bin/python3"));
    const QString script = QStringLiteral(QZ_SOURCE_DIR "/tests/simulator/capture_device.py");
    proc_.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    proc_.start(QStringLiteral("socat"), {"-d", "-d", QStringLiteral("pty,raw,echo=0,link=%1").arg(link),
                                          QStringLiteral("EXEC:%1 %2 %3").arg(python, script, log)});
    if (!proc_.waitForStarted(5000)) return;
    QElapsedTimer t;
    t.start();
    while (!QFileInfo::exists(link) && t.elapsed() < 60000 && proc_.state() == QProcess::Running)
      proc_.waitForReadyRead(50);
    ok_ = QFileInfo::exists(link);
  }
  ~DeviceOnPty() {
    proc_.kill();
    proc_.waitForFinished(5000);
  }
  bool Ok() const { return ok_; }

private:
  QProcess proc_;
  bool ok_ = false;
};

// The access dialog of a double-click on the XY chart's panel, answered
// with `code`; whether the entry was masked.
bool EnterAccessCode(sim::TForm_RoutingChart& xy, const QString& code) {
  bool masked = false;
  OnModal<sim::TForm_Psw>([&](sim::TForm_Psw* dialog) {
    auto* entry = dialog->findChild<QLineEdit*>("cxTextEdit_Psw");
    masked = entry->echoMode() == QLineEdit::Password;
    QTest::keyClicks(entry, code);
    SaveGrab(dialog->grab().toImage(), "password.png");
    QTest::mouseClick(dialog->findChild<QPushButton*>("cxButton_OK"), Qt::LeftButton);
  });
  QTest::mouseDClick(xy.findChild<QWidget*>("Panel1"), Qt::LeftButton, {}, QPoint(40, 540));
  return masked;
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

TEST(CaptureEndToEnd, RecordsFromTheDeviceReachTheSpeedTabAndThePointLog) {
  App();
  QTemporaryDir dir;
  const QString link = dir.filePath(QStringLiteral("ttyCapture"));
  const QString requests = dir.filePath(QStringLiteral("requests.log"));
  DeviceOnPty device(link, requests);
  ASSERT_TRUE(device.Ok()) << "socat did not make the pseudo-terminal";

  sim::SimulatorWindow window(0);
  window.show();
  QTest::mouseClick(window.findChild<QPushButton*>("Button_ShowChart"), Qt::LeftButton);
  sim::TForm_RoutingChart& xy = window.RoutingChart();
  ASSERT_TRUE(xy.isVisible());
  auto* start = xy.findChild<QPushButton*>("cxButton_Start");

  // The access code, exactly.
  for (const char* wrong : {"Kelswarfig", "kelswarfig ", ""}) {
    EXPECT_TRUE(EnterAccessCode(xy, QLatin1String(wrong)));
    EXPECT_FALSE(start->isVisible()) << wrong;
  }
  EnterAccessCode(xy, QStringLiteral("kelswarfig"));
  ASSERT_TRUE(start->isVisible());
  EXPECT_TRUE(xy.findChild<QTabWidget*>("cxPageControl1")->isTabVisible(1));

  // "Start" before a port is chosen: the capture ends at once and says so.
  QTest::mouseClick(start, Qt::LeftButton);
  EXPECT_TRUE(SpinUntil([&] { return xy.Capture()->IsIdle(); }));
  auto* message = xy.findChild<QMessageBox*>("CaptureMessage");
  ASSERT_NE(message, nullptr);
  EXPECT_TRUE(message->text().startsWith("The serial port cannot be opened")) << message->text().toStdString();
  message->close();

  // "Comm.": the pseudo-terminal as the port.
  QTest::mouseClick(xy.findChild<QPushButton*>("cxButton_Com"), Qt::LeftButton);
  sim::TForm_Comm& comm = window.CommSetting();
  ASSERT_TRUE(comm.isVisible());
  comm.findChild<QComboBox*>("ComPortCB")->setEditText(link);
  SaveGrab(comm.grab().toImage(), "commsetting.png");
  QTest::mouseClick(comm.findChild<QPushButton*>("cxButton_OK"), Qt::LeftButton);
  EXPECT_FALSE(comm.isVisible());

  // "SavePoint" empties the log; the capture runs into its second cycle.
  QTest::mouseClick(xy.findChild<QCheckBox*>("CheckBox_SavePoint"), Qt::LeftButton);
  const sim::RoutingChartModel& model = xy.Model();
  QTest::mouseClick(start, Qt::LeftButton);
  ASSERT_TRUE(SpinUntil([&] { return model.SpeedX().Count() >= 1260; }, 30000))
      << model.SpeedX().Count() << " records, state " << xy.Capture()->CurrentState();
  QTest::mouseClick(xy.findChild<QPushButton*>("cxButton_Stop"), Qt::LeftButton);
  EXPECT_TRUE(xy.Capture()->IsIdle());
  EXPECT_FALSE(comm.ComPort().Port().isOpen());

  // Record k of each device run holds k and -k; the time axis counts
  // records across the cycles.
  const size_t n = model.SpeedX().Count();
  for (size_t i = 0; i < n; ++i) {
    const double k = double(i % 1250);
    const sim::ChartSegment x = model.SpeedX().Segments()[i], y = model.SpeedY().Segments()[i];
    ASSERT_EQ(x.x1, double(i + 1)) << i;
    ASSERT_EQ(x.y1, k) << i;
    ASSERT_EQ(y.y1, -k) << i;
    ASSERT_EQ(model.SpeedZ().Segments()[i].y1, 0) << i;
  }
  EXPECT_EQ(model.SpeedY().Count(), n);

  // Unchecked, "SavePoint" writes the log below the writable root.
  QTest::mouseClick(xy.findChild<QCheckBox*>("CheckBox_SavePoint"), Qt::LeftButton);
  const std::string saved = ReadFile(std::filesystem::path(GetWritableDir()) / "pointBuf.txt");
  EXPECT_EQ(saved.substr(0, 40), "00000000, 00000000\r\n00000001, ffffffff\r\n");
  EXPECT_EQ(saved.size(), n * 20);
  EXPECT_EQ(saved.substr(1249 * 20, 20), "000004e1, fffffb1f\r\n");

  // The received bytes went to the main window's receive log.
  EXPECT_TRUE(window.findChild<QPlainTextEdit*>("cxMemo_Rx")->toPlainText().contains("61, "));

  // One ";f1" per 80-byte block: 126 for the first cycle's 10080 bytes.
  std::istringstream lines(ReadFile(requests.toStdString()));
  std::vector<std::string> sent;
  for (std::string line; std::getline(lines, line);) sent.push_back(line);
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent[0], ";f0");
  const size_t secondRun = size_t(std::find(sent.begin() + 1, sent.end(), ";f0") - sent.begin());
  ASSERT_LT(secondRun, sent.size()) << "the capture did not start a second run";
  EXPECT_EQ(secondRun - 1, 126u);

  xy.findChild<QTabWidget*>("cxPageControl1")->setCurrentIndex(1);
  QTest::mouseClick(xy.findChild<QPushButton*>("cxButton_ZoomFit"), Qt::LeftButton);
  Spin(50);
  SaveGrab(xy.grab().toImage(), "xychart_capture.png");
  window.close();
}

}  // namespace
