// The simulator's main window, offscreen and driven through its controls by
// object name, with an independent Modbus client (pymodbus) on its host
// link: the panel buttons and the lamps, the main program's buttons, manual
// jog and zero return from the panel, the CAM debugging controls, the first
// activation, the settings written at close, a host link that cannot open.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTimer>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <sstream>

#include "electroniccam.h"
#include "firmware.h"
#include "hostlinkserver.h"
#include "iopanel.h"
#include "lamps.h"
#include "modbuspeer.h"
#include "simtestutil.h"
#include "simulatorsettings.h"
#include "simulatorwindow.h"

namespace {

using sim::Lamp;
using sim::SimulatorWindow;

class Window : public ::testing::Test {
protected:
  void SetUp() override {
    App();
    window = std::make_unique<SimulatorWindow>(0);
    window->show();
    ASSERT_TRUE(window->SimulationStarted());
  }
  void TearDown() override {
    if (window) window->close();
  }

  template <typename T = QWidget>
  T* Find(const char* name) {
    T* w = window->findChild<T*>(QLatin1String(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  bool Red(const char* lamp) { return Find<Lamp>(lamp)->Color() == Lamp::OnColor(); }
  bool White(const char* lamp) { return Find<Lamp>(lamp)->Color() == Lamp::OffColor(); }
  void Press(const char* button, Qt::MouseButton which = Qt::LeftButton) { QTest::mousePress(Find(button), which); }
  void Release(const char* button, Qt::MouseButton which = Qt::LeftButton) { QTest::mouseRelease(Find(button), which); }
  void Click(const char* button) { QTest::mouseClick(Find(button), Qt::LeftButton); }
  // The colour of a lamp in a grab of the whole window, below its highlight.
  QColor Grabbed(const char* lamp) {
    const QWidget* w = Find(lamp);
    const QImage image = window->grab().toImage();
    const QPoint at = w->mapTo(window.get(), QPoint(w->width() / 2, w->height() * 3 / 4));
    return image.pixelColor(at * image.devicePixelRatio());
  }
  template <typename Fn>
  auto Firmware(Fn fn) {
    return window->Host().Run(fn);
  }
  uint32_t& AxisModuleRegister(int axis, int k) { return fw::ModuleRegister(fw::AxisContext(axis), k); }

  std::unique_ptr<SimulatorWindow> window;
};

bool IsRed(const QColor& c) { return c.red() > 200 && c.green() < 80 && c.blue() < 80; }
bool IsWhite(const QColor& c) { return c.red() > 200 && c.green() > 200 && c.blue() > 200; }

TEST(Lamps, FollowTheirSources) {
  sim::FirmwareSnapshot s;
  s.inputs = 1 << 3;
  s.outputs = 1 << 6;
  s.axisStatus[0] = 4 | 1;  // busy, forward
  s.axisStatus[1] = 4 | 2;  // busy, reverse
  s.axisPulsing[0] = s.axisPulsing[1] = true;
  s.ledImage = 1 << 7;  // Y ready only
  const uint16_t held = (1 << sim::PanelLSP0) | (1 << sim::PanelPG1) | (1 << 3);
  const std::set<std::string> on = {"ShapeX3", "ShapeY6", "ShapeXFP", "ShapeYRP", "ShapeYRDY", "ShapeXLSP", "ShapeYPG"};
  for (const sim::SourcedLamp& lamp : sim::SourcedLamps())
    EXPECT_EQ(sim::LampOn(lamp, s, held), on.count(lamp.name) == 1) << lamp.name;
  s.ledImage = 1 << 3;
  s.axisStatus[0] = 2;
  for (const sim::SourcedLamp& lamp : sim::SourcedLamps()) {
    const std::string name = lamp.name;
    if (name == "ShapeXRDY" || name == "ShapeXRP") {
      EXPECT_TRUE(sim::LampOn(lamp, s, 0)) << name;
    }
    if (name == "ShapeYRDY" || name == "ShapeXFP") {
      EXPECT_FALSE(sim::LampOn(lamp, s, 0)) << name;
    }
  }
  // A direction without pulses (an axis of a path that stands still) lights nothing.
  s.axisPulsing[0] = false;
  for (const sim::SourcedLamp& lamp : sim::SourcedLamps())
    if (std::string(lamp.name) == "ShapeXRP") EXPECT_FALSE(sim::LampOn(lamp, s, 0));
  EXPECT_EQ(sim::SourcedLamps().size(), 2 * (4 + 2 + 8) + 2u);
}

TEST_F(Window, HeldInputReachesTheFirmwareAtItsTickAndItsLampFollowsTheFilteredInput) {
  EXPECT_EQ(window->windowTitle(), sim::SimulatorCaption());
  EXPECT_EQ(window->windowTitle(), "QZsimulator_K7A, Mar  5 2009");
  EXPECT_EQ(window->centralWidget()->size(), QSize(760, 428));
  EXPECT_TRUE(White("ShapeX3"));
  // A right-button press holds the button as a left one does.
  Press("cxButton_X3", Qt::RightButton);
  EXPECT_EQ(window->Panel().Held(), 1 << 3);
  EXPECT_TRUE(SpinUntil([&] { return Firmware([] { return fw::F.InputRegister; }) == 0x0800; }));
  // The lamp shows the firmware's input after its filter, never the button.
  bool early = false;
  EXPECT_TRUE(SpinUntil([&] {
    const bool red = Red("ShapeX3");
    if (red && !Firmware([] { return fw::GetBit(fw::BitX(3)); })) early = true;
    return red;
  }));
  EXPECT_FALSE(early);
  EXPECT_TRUE(IsRed(Grabbed("ShapeX3")));

  // Held while any mouse button is down.
  Press("cxButton_X3", Qt::LeftButton);
  Release("cxButton_X3", Qt::RightButton);
  EXPECT_EQ(window->Panel().Held(), 1 << 3);
  Release("cxButton_X3", Qt::LeftButton);
  EXPECT_EQ(window->Panel().Held(), 0);
  EXPECT_TRUE(SpinUntil([&] { return Firmware([] { return fw::F.InputRegister; }) == 0; }));
  EXPECT_TRUE(SpinUntil([&] { return White("ShapeX3"); }));
  EXPECT_FALSE(Firmware([] { return fw::GetBit(fw::BitX(3)); }));

  // A lamp that stays as it is is not painted again.
  Spin(100);
  const int paints = Find<Lamp>("ShapeX3")->Paints();
  Spin(200);
  EXPECT_EQ(Find<Lamp>("ShapeX3")->Paints(), paints);
  // The power lamp keeps its colour.
  EXPECT_EQ(Find<Lamp>("ShapePOW")->Color(), Lamp::PowerColor());
}

TEST_F(Window, DownloadedProgramDrivesTheOutputLampAndTheButtonsRunIt) {
  ModbusPeer peer(window->Server().Port());
  ASSERT_TRUE(peer.Ready()) << peer.Errors();
  // O100 / LD X0 / OUT Y0 / M102
  ASSERT_TRUE(peer.Download({99, 1, 10480, 29, 0, 1024, 67, 0, 1280, 96, 7, 102, 0xFFFF}));
  EXPECT_EQ(peer.M(1072), 0);
  Click("cxButtonSTO100");
  EXPECT_EQ(peer.M(1072), 1);
  Press("cxButton_X0");
  EXPECT_TRUE(SpinUntil([&] { return IsRed(Grabbed("ShapeY0")); }));
  EXPECT_TRUE(IsRed(Grabbed("ShapeX0")));
  Release("cxButton_X0");
  EXPECT_TRUE(SpinUntil([&] { return IsWhite(Grabbed("ShapeY0")); }));
  Click("cxButtonSPO100");
  EXPECT_EQ(peer.M(1072), 0);
}

TEST_F(Window, ManualJogFromAnInputStopsOnReleaseAndAtTheLimit) {
  ModbusPeer peer(window->Server().Port());
  ASSERT_TRUE(peer.Ready()) << peer.Errors();
  ASSERT_TRUE(peer.SetD(1875, 0x0100));  // jog forward from input X0
  Press("cxButton_X0");
  EXPECT_TRUE(SpinUntil([&] { return Red("ShapeXFP"); }));
  const int32_t first = peer.D32(1852);
  EXPECT_TRUE(SpinUntil([&] { return peer.D32(1852) > first + 200; }));
  EXPECT_FALSE(Red("ShapeXRP"));
  Release("cxButton_X0");
  EXPECT_TRUE(SpinUntil([&] { return White("ShapeXFP"); }));
  EXPECT_TRUE(SpinUntil([&] { return peer.D(1856) == 0; }));

  // The positive limit during the jog stops it, whatever X0 does.
  Press("cxButton_X0");
  EXPECT_TRUE(SpinUntil([&] { return Red("ShapeXFP"); }));
  Press("cxButton_LSP0");
  EXPECT_TRUE(SpinUntil([&] { return Red("ShapeXLSP"); }));
  EXPECT_TRUE(SpinUntil([&] { return peer.D(1856) == 0; }));
  const int32_t stopped = peer.D32(1852);
  Spin(200);
  EXPECT_EQ(peer.D32(1852), stopped);
  EXPECT_TRUE(Red("ShapeXLSP"));
  EXPECT_TRUE(White("ShapeXFP"));
  Release("cxButton_LSP0");
  Release("cxButton_X0");
  EXPECT_TRUE(SpinUntil([&] { return White("ShapeXLSP"); }));
}

TEST_F(Window, ZeroReturnCountsZeroPulsesFromThePanel) {
  // With no zero pulses to count, the DOG sets the zero signal at once.
  Press("cxButton_DOG0");
  EXPECT_EQ(Firmware([&] { return AxisModuleRegister(0, 16); }) & 1, 1u);
  Release("cxButton_DOG0");

  ModbusPeer peer(window->Server().Port());
  ASSERT_TRUE(peer.Ready()) << peer.Errors();
  ASSERT_TRUE(peer.SetD32(1822, 20000));  // maximum speed
  ASSERT_TRUE(peer.SetD32(1824, 100));    // bias speed
  ASSERT_TRUE(peer.SetD(1836, 100));      // ramps
  ASSERT_TRUE(peer.SetD(1837, 100));
  ASSERT_TRUE(peer.SetD32(1828, 10000));  // zero-return speed
  ASSERT_TRUE(peer.SetD32(1830, 1000));   // creep speed
  ASSERT_TRUE(peer.SetD(1832, 3));        // zero pulses
  ASSERT_TRUE(peer.SetD32(1834, 777));    // home position
  ASSERT_TRUE(peer.SetD(1846, 0x40));
  EXPECT_TRUE(SpinUntil([&] { return peer.D(1856) & 4; }));
  auto countdown = [&] { return Firmware([&] { return AxisModuleRegister(0, 12); }); };
  auto zeroSignal = [&] { return Firmware([&] { return AxisModuleRegister(0, 16) & 1; }); };
  EXPECT_EQ(countdown(), 3u);

  // Before the DOG a zero pulse only lights its lamp.
  Press("cxButton_PG0");
  EXPECT_TRUE(SpinUntil([&] { return Red("ShapeXPG"); }));
  Release("cxButton_PG0");
  EXPECT_EQ(countdown(), 3u);
  EXPECT_EQ(zeroSignal(), 0u);
  EXPECT_TRUE(SpinUntil([&] { return White("ShapeXPG"); }));

  Click("cxButton_DOG0");
  EXPECT_EQ(zeroSignal(), 0u);
  for (uint32_t left : {2u, 1u, 0u}) {
    Click("cxButton_PG0");
    EXPECT_EQ(countdown(), left);
    EXPECT_EQ(zeroSignal(), 0u);
  }
  EXPECT_TRUE(peer.D(1856) & 4);  // still creeping
  Click("cxButton_PG0");
  EXPECT_TRUE(SpinUntil([&] { return peer.D32(1852) == 777 && peer.D(1856) == 0; }));
  EXPECT_EQ(peer.D(1857), 0);  // no error
}

// DMOV K10000 D200 / DTOP K100 D200 D100 K7 on M0 builds CAM table 0 from
// the curve parameters in D100-D113.
std::vector<uint16_t> CamProgram() {
  auto m = [](uint16_t n) { return uint16_t(2048 + n); };
  auto k32 = [](uint32_t v) { return std::vector<uint16_t>{0x8007, uint16_t(v >> 16), uint16_t(v)}; };
  auto d32 = [](uint16_t n) { return std::vector<uint16_t>{0x8001, n}; };
  std::vector<uint16_t> w = {99, 1, 10480, 29, 0, m(0), 50};
  auto add = [&](const std::vector<uint16_t>& v) { w.insert(w.end(), v.begin(), v.end()); };
  add(k32(10000));
  add(d32(200));
  w.push_back(1089);
  add(k32(100));
  add(d32(200));
  add(d32(100));
  add(k32(7));
  add({96, 7, 102, 0xFFFF});
  return w;
}

TEST_F(Window, CamControlsListTheSegmentLogAndStepTheReadSlot) {
  ModbusPeer peer(window->Server().Port());
  ASSERT_TRUE(peer.Ready()) << peer.Errors();
  ASSERT_TRUE(peer.Download(CamProgram(), 0x8000 | 301));
  // Master 1000, slave 600, synchronous 300, ratio 1.0, ramp ratio
  // maximum 100000.0, "ConstSpeed", "leftCAM".
  ASSERT_TRUE(peer.Ok("w 0x1064 1000 0 600 0 300 0 0 0x3F80 0x5000 0x47C3 0 0 0 0"));
  Click("cxButtonSTO100");
  ASSERT_TRUE(peer.SetM(0, true));
  ASSERT_TRUE(peer.Ok("w 0xBA0A 3"));
  // The curve's end point, (1000.0, 600.0), in table 0.
  EXPECT_TRUE(SpinUntil([&] { return peer.Ask("r 0xF9D3 4") == "ok 0 17530 0 17430"; }, 60000));
  ASSERT_TRUE(peer.SetD(1846, 0x2000));  // CAM on

  auto* memo = Find<QPlainTextEdit>("cxMemo_CAMpoint");
  auto logEntries = [&] { return Firmware([] { return fw::F.Cam.Log.Entries; }); };
  auto memoLines = [&] { return memo->toPlainText().isEmpty() ? 0 : memo->document()->blockCount(); };
  // The simulation thread logs between any two reads: each check reads the
  // log's count once.
  auto memoListsLog = [&] {
    const uint32_t entries = logEntries();
    return entries > 0 && uint32_t(memoLines()) == entries;
  };
  // The engine fills the ring's slots; nothing takes them but the step buttons.
  EXPECT_TRUE(SpinUntil(memoListsLog, 60000));
  Spin(100);
  ASSERT_TRUE(SpinUntil([&] { return uint32_t(memoLines()) == logEntries(); }));
  const uint32_t n = logEntries();
  const std::vector<std::string> expected = Firmware([&] {
    std::vector<std::string> lines;
    const fw::CamSegmentLog& log = fw::F.Cam.Log;
    for (uint32_t i = 0; i < n; ++i) {
      char text[120];
      std::snprintf(text, sizeof text, "#%u, %d, %d, %d, %d", i, int(log.Slot[i]), int(log.CountWord[i] & 0x3FFFFFFF),
                    int(log.Quotient[i]), int(log.Remainder[i]));
      lines.push_back(text);
    }
    return lines;
  });
  for (uint32_t i = 0; i < n; ++i)
    EXPECT_EQ(memo->document()->findBlockByNumber(int(i)).text().toStdString(), expected[i]);
  EXPECT_TRUE(SpinUntil([&] {
    return Find<QLineEdit>("cxTextEdit_RamAddr")->text() ==
           QString::number(Firmware([] { return fw::CamRegister(0, fw::CamRegWriteSlot) & 0xFFFF; }));
  }));

  // "+1" steps the read slot as if the engine had taken a segment, which
  // lets the CAM refill the ring; from 9 the read slot wraps to 0.
  auto readSlot = [&] { return Firmware([] { return fw::CamRegister(0, fw::CamRegReadSlot); }); };
  auto writeSlot = [&] { return Firmware([] { return fw::CamRegister(0, fw::CamRegWriteSlot); }); };
  for (int i = 0; i < 10 && readSlot() != 9; ++i) Click("cxButton_CAMaddrAddOne");
  ASSERT_EQ(readSlot(), 9u);
  EXPECT_TRUE(SpinUntil([&] { return Find<QLineEdit>("cxTextEdit_CAMAddr")->text() == "9"; }));
  // The refill behind the read slot is listed too: at the CAM's next steps
  // the write slot follows to two slots behind it, logging a segment for
  // each slot it fills (0-6).
  ASSERT_TRUE(SpinUntil([&] { return writeSlot() == 7u; }));
  EXPECT_EQ(logEntries(), n + 7);
  EXPECT_TRUE(SpinUntil(memoListsLog));
  EXPECT_EQ(uint32_t(memoLines()), n + 7);
  Click("cxButton_CAMaddrAddOne");
  EXPECT_EQ(readSlot(), 0u);
  EXPECT_TRUE(SpinUntil([&] { return Find<QLineEdit>("cxTextEdit_CAMAddr")->text() == "0"; }));

  // Cleared, the memo starts again at "#0" with the next segment.
  Click("cxButton_ClrCAMPoint");
  EXPECT_EQ(memoLines(), 0);
  EXPECT_EQ(logEntries(), 0u);
  Click("cxButton_CAMaddrAddOne");
  EXPECT_TRUE(SpinUntil([&] { return memoLines() > 0; }));
  EXPECT_TRUE(memo->document()->firstBlock().text().startsWith("#0, "));

  // "continueRun" steps the read slot at each firing of the 500 ms timer,
  // once. Its firings are counted rather than timed: a loaded machine
  // delivers one late and the next on time.
  auto* stepTimer = window->findChild<QTimer*>(QStringLiteral("Timer1s"));
  ASSERT_NE(stepTimer, nullptr);
  EXPECT_EQ(stepTimer->interval(), 500);
  EXPECT_TRUE(stepTimer->isActive());
  const uint32_t before = readSlot();
  int firings = 0;
  const QMetaObject::Connection counting = QObject::connect(stepTimer, &QTimer::timeout, [&] { ++firings; });
  Find<QCheckBox>("CheckBox_cxButton_CAMaddrAddContinue")->setChecked(true);
  EXPECT_TRUE(SpinUntil([&] { return firings >= 3; }, 60000));
  Find<QCheckBox>("CheckBox_cxButton_CAMaddrAddContinue")->setChecked(false);
  QObject::disconnect(counting);
  EXPECT_EQ(readSlot(), (before + uint32_t(firings)) % 10);
  // Unchecked, the timer steps nothing.
  Spin(600);
  EXPECT_EQ(readSlot(), (before + uint32_t(firings)) % 10);
}

TEST_F(Window, CamStepKeepsTheHighBitsOfTheReadSlotRegister) {
  Firmware([] { fw::CamRegister(0, fw::CamRegReadSlot) = 0x00070009; });
  Click("cxButton_CAMaddrAddOne");
  EXPECT_EQ(Firmware([] { return fw::CamRegister(0, fw::CamRegReadSlot); }), 0x00070000u);
  Click("cxButton_CAMaddrAddOne");
  EXPECT_EQ(Firmware([] { return fw::CamRegister(0, fw::CamRegReadSlot); }), 0x00070001u);
  Firmware([] { fw::CamRegister(0, fw::CamRegReadSlot) = 0; });
}

// The hidden program buttons: IL files and the built-in program go through
// the program check before they run; a file with a failing line leaves no
// program.
TEST_F(Window, HiddenButtonsLoadIlFilesAndTheBuiltInProgram) {
  auto programLength = [&] { return Firmware([] { return fw::ProgramLength(); }); };
  auto running = [&] { return Firmware([] { return bool(fw::MainContext().ProgramFlags & 1); }); };
  auto checkedAndRunning = [&] {
    return SpinUntil([&] { return running() && Firmware([] { return fw::F.ProgramChecked && fw::DReg(1802) == 0; }); });
  };
  auto* initProg = Find<QPushButton>("Button_initProg");
  auto* encode = Find<QPushButton>("Button_Encode");
  EXPECT_FALSE(initProg->isVisible());
  EXPECT_FALSE(encode->isVisible());

  QTemporaryDir dir;
  auto file = [&](const char* name, const char* text) {
    const QString path = dir.filePath(QLatin1String(name));
    std::ofstream(path.toStdString(), std::ios::binary) << text;
    return path;
  };
  QString chosen;
  int asked = 0;
  window->EncodeFileDialog = [&] {
    ++asked;
    return chosen;
  };
  // Cancelled: nothing changes.
  const uint16_t before = programLength();
  encode->click();
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(programLength(), before);

  // Blanks, control characters, a ';' of its own and empty lines are no
  // failures; the program waits for its check before it runs.
  chosen = file("good.txt", "  O100\t\r\n\x01LD X0;\r\n\r\nOUT Y0 \r\nM102\r\n");
  encode->click();
  EXPECT_EQ(programLength(), 13);
  EXPECT_EQ(Firmware([] { return fw::F.Memory.ProgramMemory[12]; }), 0xFFFF);
  Click("cxButtonSTO100");
  EXPECT_TRUE(checkedAndRunning());
  Press("cxButton_X0");
  EXPECT_TRUE(SpinUntil([&] { return Red("ShapeY0"); }));
  Release("cxButton_X0");
  EXPECT_TRUE(SpinUntil([&] { return White("ShapeY0"); }));

  // A file that cannot be read leaves the firmware alone.
  chosen = dir.filePath(QStringLiteral("missing.txt"));
  encode->click();
  EXPECT_EQ(programLength(), 13);
  EXPECT_TRUE(running());

  // The third line fails: the program stops, the first two lines were
  // stored but are no program, and nothing starts.
  chosen = file("bad.txt", "O100\nLD X5\nOUT Q99\nM102\n");
  encode->click();
  EXPECT_EQ(programLength(), 0);
  EXPECT_EQ(Firmware([] { return fw::F.Memory.ProgramMemory[5]; }), 1024 + 5);
  EXPECT_FALSE(running());
  Click("cxButtonSTO100");
  Spin(100);
  EXPECT_FALSE(running());
  Click("cxButtonSPO100");

  initProg->click();
  EXPECT_GT(programLength(), 100);
  EXPECT_EQ(Firmware([] { return fw::F.Memory.ProgramMemory[fw::ProgramLength() - 1]; }), 0xFFFF);
  Click("cxButtonSTO100");
  EXPECT_TRUE(checkedAndRunning());
  Click("cxButtonSPO100");
}

TEST_F(Window, LaterActivationsPowerNothingOnAgain) {
  Firmware([] { fw::DReg(200) = 1234; });
  window->hide();
  window->show();
  QEvent activate(QEvent::WindowActivate);
  QCoreApplication::sendEvent(window.get(), &activate);
  window->StartSimulation();
  EXPECT_EQ(Firmware([] { return fw::DReg(200); }), 1234);
  EXPECT_EQ(Find<QLabel>("Panel_Status")->text(), "Listening...");
}

// A client's request of the simulator's show function brings the window to
// the front from wherever it was, and is answered with itself; a request
// spoiled on the line (its LRC wrong) is not taken for one.
TEST_F(Window, TheShowRequestOfAClientBringsTheWindowToTheFront) {
  struct Row {
    const char* where;
    std::function<void(QWidget& other)> put;
  } rows[] = {
      {"behind another window", [](QWidget& other) { other.activateWindow(); }},
      {"minimised",
       [this](QWidget& other) {
         other.activateWindow();
         window->showMinimized();
       }},
  };
  QTcpSocket client;
  client.connectToHost(QStringLiteral("127.0.0.1"), window->Server().Port());
  ASSERT_TRUE(client.waitForConnected(30000));
  const auto ask = [&client](const QByteArray& frame) {
    client.write(frame);
    QByteArray answer;
    SpinUntil([&] {
      answer += client.readAll();
      return answer.endsWith("\r\n");
    });
    return answer;
  };
  for (Row& row : rows) {
    SCOPED_TRACE(row.where);
    QWidget other;
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    row.put(other);
    ASSERT_TRUE(SpinUntil([&] { return other.isActiveWindow() && !window->isActiveWindow(); }));
    // The LRC spoiled: the firmware's answer (an exception), the window stays where it is.
    EXPECT_NE(ask(":0141BF\r\n"), ":0141BF\r\n");
    // (A show asked for would have been queued before the answer went out.)
    QCoreApplication::processEvents();
    EXPECT_TRUE(other.isActiveWindow());
    EXPECT_EQ(ask(":0141BE\r\n"), ":0141BE\r\n");
    EXPECT_TRUE(SpinUntil([&] { return window->isActiveWindow() && window->isVisible() && !window->isMinimized(); }));
  }
}

class Settings : public ::testing::Test {
protected:
  void SetUp() override {
    App();
    root = std::filesystem::path(GetWritableDir()) / "settings";
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    SetAppDir(root.string(), "QZsimulator_test");
    SetWritableDir(root.string());
  }
  void TearDown() override {
    SetAppDir(previousApp, "QZsimulator_test");
    SetWritableDir(previous);
  }
  std::string ReadIni() {
    std::ifstream f(root / "Sys" / "QZ.ini");
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }
  std::string previousApp = GetAppDir();
  std::string previous = GetWritableDir();
  std::filesystem::path root;
};

TEST_F(Settings, CloseRewritesTheFileWithTheLanguageTheStepShareAndTheAccessCode) {
  {
    SimulatorWindow window(0);
    window.show();
    window.close();
  }
  EXPECT_EQ(ReadIni(), "[MainForm]\nFirstRun=0\nLanguage=Default Str\n");
  EXPECT_EQ(sim::ReadAccessCode(), "kelswarfig");

  std::filesystem::create_directories(root / "Sys");
  std::ofstream(root / "Sys" / "QZ.ini") << "[MainForm]\nFirstRun=1\nLanguage=English\nWidth=3\n"
                                            "[Simulation]\nStepShare=40\nOther=1\n[Extra]\nKey=2\n"
                                            "[Tools]\nAccessCode=Other Code\n";
  EXPECT_EQ(sim::ReadAccessCode(), "Other Code");
  {
    SimulatorWindow window(0);
    EXPECT_EQ(window.LanguageName(), "English");
    window.show();
    window.close();
  }
  EXPECT_EQ(ReadIni(),
            "[MainForm]\nFirstRun=0\nLanguage=English\n\n[Simulation]\nStepShare=40\n\n"
            "[Tools]\nAccessCode=Other Code\n");
}

TEST_F(Settings, CloseCompletesWhenTheFileCannotBeWritten) {
  std::ofstream(root / "Sys") << "a file where the folder should be";
  SimulatorWindow window(0);
  window.show();
  EXPECT_TRUE(window.close());
  EXPECT_FALSE(window.isVisible());
}

TEST(SimulatorWindowLink, APortInUseIsReportedAndTheSimulationRunsOn) {
  App();
  QTcpServer holder;
  ASSERT_TRUE(holder.listen(QHostAddress::LocalHost, 0));
  SimulatorWindow window(holder.serverPort());
  EXPECT_FALSE(window.Listening());
  window.show();
  auto* status = window.findChild<QLabel*>("Panel_Status");
  ASSERT_NE(status, nullptr);
  EXPECT_TRUE(status->text().startsWith("Host link not available: ")) << status->text().toStdString();
  auto* box = window.findChild<QMessageBox*>("HostLinkMessage");
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->isVisible());
  EXPECT_FALSE(box->isModal());
  // The controller powers on with the window's first activation.
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.Host().PoweredOn(); }, 30000));
  // Start O100 without a program says so (the box answered through its real
  // exec()) and sets nothing; the clock runs on.
  std::string told;
  OnModal<QMessageBox>([&](QMessageBox* message) {
    told = message->text().toStdString();
    QTest::mouseClick(message->button(QMessageBox::Ok), Qt::LeftButton);
  });
  QTest::mouseClick(window.findChild<QPushButton*>("cxButtonSTO100"), Qt::LeftButton);
  EXPECT_EQ(told, "QZ holds no program to run");
  EXPECT_FALSE(window.Host().Run([] { return fw::M(1072); }));
  const uint16_t clock = window.Host().Run([] { return fw::DReg(1013); });
  EXPECT_TRUE(SpinUntil([&] { return window.Host().Run([] { return fw::DReg(1013); }) != clock; }));
  box->close();
  window.close();
}

}  // namespace
