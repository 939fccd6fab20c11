// The first project README walks a newcomer through, done as README tells it
// in NewArvane's windows, against the K7A simulator (its window and firmware
// in this process, so that its panel is pressed and its axis read): the
// programs typed as README gives them (read from README itself), a mistake
// mended from its message, the axes README names set for 5 mm and 1,000
// pulses a turn, the download, Run O100, the output following the input,
// the motion program the ladder starts going to 100 mm and back, again at
// the next press, and the project saved and opened. The run is judged by the
// controller's own clock, its 10 ms ticks: each leg takes the 10 s its
// 100 mm take at 10 mm/s, and the axis stands no longer than a few ticks at
// either end, however busy the machine running the test.
// The link goes to the simulator of this process through the settings
// dialog's "Simulator", which finds it running (starting the simulator
// program is gone through by the SimulatorStart tests).
#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <QWindow>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "../editors/modalanswers.h"
#include "../mainwindow/insimulatorfolder.h"
#include "../mainwindow/millimetreaxis.h"
#include "../mainwindow/pluggedwindows.h"
#include "../mainwindow/usertyping.h"
#include "commsettingform.h"
#include "fwstate.h"
#include "hostlinkserver.h"
#include "mainparameter.h"
#include "parametercommands.h"
#include "paramviews.h"
#include "simulatorwindow.h"

namespace {

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// README's section of the first project.
std::string FirstProjectSection() {
  const std::string readme = ReadFile(std::filesystem::path(QZ_SOURCE_DIR) / "README.md");
  const size_t start = readme.find("## Your first project");
  if (start == std::string::npos) return {};
  return readme.substr(start, readme.find("\n## ", start + 1) - start);
}

// The programs README tells the user to type: its indented block, each line
// without the indent.
QString ProgramsOfReadme(const std::string& section) {
  std::istringstream in(section);
  std::string line;
  QStringList lines;
  bool inBlock = false;
  while (std::getline(in, line)) {
    if (!inBlock && line.rfind("       O100", 0) == 0) inBlock = true;
    if (!inBlock) continue;
    if (!line.empty() && line.rfind("       ", 0) != 0) break;
    lines.push_back(QString::fromStdString(line.size() > 7 ? line.substr(7) : std::string()));
  }
  while (!lines.isEmpty() && lines.back().isEmpty()) lines.pop_back();
  return lines.join("\n") + "\n";
}

// The axes README's step 4 sets: the axis letters it names between "page
// Units," and the colon behind them ("axis X:", "axes X and Y ...:").
std::vector<int> AxesOfReadme(const std::string& section) {
  std::vector<int> axes;
  const size_t step = section.find("\n4. ");
  const size_t from = step == std::string::npos ? step : section.find("page Units,", step);
  const size_t to = from == std::string::npos ? from : section.find(':', from);
  if (to == std::string::npos) return axes;
  const std::string span = section.substr(from + 11, to - from - 11);
  auto word = [&](size_t i) { return i < span.size() && std::isalnum(static_cast<unsigned char>(span[i])); };
  for (size_t i = 0; i < span.size(); ++i)
    if (span[i] >= 'X' && span[i] <= 'Z' && (i == 0 || !word(i - 1)) && !word(i + 1)) axes.push_back(span[i] - 'X');
  return axes;
}

// The X axis at a tick of the controller's: its pulses, its position, and
// whether the axis program runs (M1074, which M2 clears).
struct TAxisTick {
  uint64_t tick = 0;  // ms of the controller's clock
  int32_t pulses = 0;
  int32_t position = 0;  // micro m
  bool running = false;
};

bool Has(const std::vector<std::string>& texts, const std::string& text) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

class FirstProject : public plugged::PluggedTest {
protected:
  void TearDown() override {
    if (simulator) {
      InSimulatorFolder folder(dir.path());
      simulator->close();
      simulator.reset();
    }
    plugged::PluggedTest::TearDown();
  }

  // The K7A simulator listening on a port of its own, which "Simulator" of
  // the communication settings then reaches.
  void StartSimulator() {
    {
      InSimulatorFolder folder(dir.path());
      simulator = std::make_unique<sim::SimulatorWindow>(0);
    }
    // Every 10 ms tick of the X axis, while recording.
    simulator->Host().SetTickHook([this](uint64_t tick) {
      if (!recording || tick % 10 != 0) return;
      ticks.push_back({tick, int32_t(fw::AxisWord32(0, 32)), int32_t(fw::AxisWord32(0, 36)), fw::M(1074)});
    });
    simulator->show();
    ASSERT_TRUE(simulator->SimulationStarted());
    ASSERT_TRUE(QTest::qWaitFor([&] { return simulator->Server().Port() != 0; }, 30000));
    qputenv("QZ_SIMULATOR_PORT", QByteArray::number(simulator->Server().Port()));
  }
  void SetRecording(bool on) {
    simulator->Host().Run([this, on] { recording = on; });
  }
  std::vector<TAxisTick> TakeTicks() {
    return simulator->Host().Run([this] { return std::exchange(ticks, {}); });
  }

  // The programs typed into the Instruction window, all of it replaced.
  bool TypePrograms(TEBarMDIDemoMainForm& w, const QString& typed) {
    Act(w, "dxBarLargeButton_ViewIL")->trigger();
    TSynEditorForm* il = w.Children().ILEditorForm();
    if (!il) return false;
    w.Children().Area().setActiveSubWindow(w.Children().SubWindowOf(il));
    QsciScintilla* editor = il->Editor;
    editor->setFocus();
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_Delete);
    usertyping::Post(editor, typed);
    const QString expected = QString(typed).replace("\n", "\r\n");
    return QTest::qWaitFor([&] { return editor->text() == expected; }, 60000);
  }

  std::vector<std::string> ErrorEntries(TEBarMDIDemoMainForm& w) const {
    std::vector<std::string> entries;
    auto* list = w.findChild<QTreeWidget*>("cxTreeView_ErrMsg");
    for (int i = 0; list && i < list->topLevelItemCount(); ++i)
      entries.push_back(list->topLevelItem(i)->text(0).toStdString());
    return entries;
  }

  // A menu command whose message boxes are answered on screen, their texts kept.
  void Command(TEBarMDIDemoMainForm& w, const char* item) {
    TModalAnswers answers([this](QWidget* modal, int) {
      if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
        // The name the dialog offers, kept.
        auto* buttons = dialog->findChild<QDialogButtonBox*>("buttonBox");
        ASSERT_NE(buttons, nullptr);
        QAbstractButton* accept = buttons->button(QDialogButtonBox::Save);
        if (!accept) accept = buttons->button(QDialogButtonBox::Open);
        ASSERT_NE(accept, nullptr);
        QTest::mouseClick(accept, Qt::LeftButton);
      } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        boxes.push_back(box->text().toStdString());
        QTest::mouseClick(box->button(QMessageBox::Ok) ? box->button(QMessageBox::Ok) : box->escapeButton(),
                          Qt::LeftButton);
      }
    });
    Act(w, item)->trigger();
    QCoreApplication::processEvents();
  }

  // Options > Parameter, page Units, each of the axes: Mechanical, mm,
  // Scale 0.001, Pulse Rate 1000, Feed Rate 5000; OK.
  void SetTheAxes(TEBarMDIDemoMainForm& w, const std::vector<int>& axes) {
    bool shown = false;
    plugged::WhenModal<TForm_MainParameter>(timers, [&](TForm_MainParameter* d) {
      shown = true;
      QTabBar* bar = d->cxPageControl_Parameter->tabBar();
      QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(PageUnits).center());
      TUnitsPageView* u = d->UnitsPage;
      for (int axis : axes) {
        usertyping::MillimetreAxis(u, axis);
        for (auto [edit, text] : {std::pair{u->cxMaskEdit_Pulse, "1000"}, std::pair{u->cxMaskEdit_Feed, "5000"}}) {
          EXPECT_TRUE(edit->isEnabled()) << text;
          edit->setFocus(Qt::TabFocusReason);
          edit->selectAll();
          usertyping::Type(edit, QString::fromLatin1(text));
          usertyping::Press(edit, Qt::Key_Tab);
          EXPECT_EQ(edit->text().toStdString(), text);
        }
      }
      QTest::mouseClick(d->cxButton_OK, Qt::LeftButton);
    });
    Act(w, "dxBarLargeButton_Para")->trigger();
    ASSERT_TRUE(shown);
  }

  // Communication > Communication Setting, COM Port "Simulator" chosen in
  // the list as a user does, OK; the job it starts has ended when it
  // returns, the simulator's window having come to the front.
  void ChooseSimulator(TEBarMDIDemoMainForm& w) {
    // The program the list offers for the model, which is not started:
    // the simulator of this process answers on its port.
    std::filesystem::create_symlink(QZ_BIN_DIR "/Simulator/QZsimulator_K7A", dir.path() / "Simulator/QZsimulator_K7A");
    bool cameForward = false;
    const QMetaObject::Connection focus =
        QObject::connect(qApp, &QGuiApplication::focusWindowChanged, [this, &cameForward](QWindow* window) {
          cameForward = cameForward || (window && window == simulator->windowHandle());
        });
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.isActiveWindow(); }, 30000));
    cameForward = false;
    jobMessages.clear();
    bool chosen = false;
    plugged::WhenModal<TCommForm>(timers, [&chosen](TCommForm* d) {
      QComboBox* ports = d->ComPortCB;
      ports->setFocus();
      // Down the list to its "Simulator" entry, as the keyboard goes.
      for (int i = 0; i < ports->count() && ports->currentText() != QLatin1String("Simulator"); ++i)
        usertyping::Press(ports, ports->currentIndex() < ports->findText("Simulator") ? Qt::Key_Down : Qt::Key_Up);
      chosen = ports->currentText() == QLatin1String("Simulator");
      QTest::mouseClick(d->cxButton_OK, Qt::LeftButton);
    });
    Act(w, "dxBarLargeButton_CommSetting")->trigger();
    ASSERT_TRUE(chosen);
    ASSERT_TRUE(Idle(w, 120000));
    EXPECT_EQ(w.Comm().ComPort, TCommInfo::SimulatorPort);
    EXPECT_EQ(w.CommCommands().SimulatorPid, 0);  // nothing started
    EXPECT_TRUE(Has(jobMessages, "The simulator is running and connected.")) << ::testing::PrintToString(jobMessages);
    EXPECT_TRUE(QTest::qWaitFor([&] { return cameForward; }, 30000));

    // The Simulator button of the Comm tool bar does the same: the
    // simulator running is found, comes to the front, and the settings' job
    // says so.
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.isActiveWindow(); }, 30000));
    cameForward = false;
    messages.clear();
    jobMessages.clear();
    Command(w, "dxBarLargeButton_Simulator");
    ASSERT_TRUE(Idle(w, 120000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return cameForward; }, 30000));
    EXPECT_TRUE(messages.empty()) << ::testing::PrintToString(messages);
    EXPECT_EQ(jobMessages, std::vector<std::string>{"The simulator is running and connected."});
    EXPECT_EQ(w.CommCommands().SimulatorPid, 0);
    QObject::disconnect(focus);
  }

  // A button of the simulator's panel held down, or let go.
  void Hold(const char* button, bool down) {
    auto* b = simulator->findChild<QPushButton*>(button);
    ASSERT_NE(b, nullptr) << button;
    if (down)
      QTest::mousePress(b, Qt::LeftButton);
    else
      QTest::mouseRelease(b, Qt::LeftButton);
  }
  void Press(const char* button) {
    Hold(button, true);
    // Held until the firmware has seen it (its inputs are read every 10 ms).
    const int bit = fw::BitX(button[std::strlen(button) - 1] - '0');
    EXPECT_TRUE(QTest::qWaitFor([&] { return simulator->Host().Run([bit] { return fw::GetBit(bit); }); }, 30000))
        << button;
    Hold(button, false);
  }
  bool Y0() {
    return simulator->Host().Run([] { return fw::GetBit(fw::BitY(0)); });
  }
  // The X axis's pulses.
  int32_t Pulses() {
    return simulator->Host().Run([] { return int32_t(fw::AxisWord32(0, 32)); });
  }
  bool StatusShows(TEBarMDIDemoMainForm& w, const QString& text) {
    for (int i = 0; i < 16; ++i)
      if (w.Status().Text(i) == text) return true;
    return false;
  }

  // OX0 started by X1: it goes out to 100 mm (20,000 pulses at 200 a mm)
  // and back to 0, the status bar showing it run. By the controller's
  // clock: each leg takes what 100 mm take at 10 mm/s, ramps allowed for,
  // and the axis stands at neither end for more than a few ticks before it
  // goes on or OX0 ends.
  void RunsOutAndBack(TEBarMDIDemoMainForm& w) {
    ASSERT_EQ(Pulses(), 0);
    TakeTicks();
    SetRecording(true);
    Press("cxButton_X1");
    bool runShown = false;
    std::vector<TAxisTick> run;
    auto take = [&] {
      runShown = runShown || StatusShows(w, "OX:Run");
      const std::vector<TAxisTick> more = TakeTicks();
      run.insert(run.end(), more.begin(), more.end());
    };
    // The ticks at which the axis leaves 0, reaches 100 mm, leaves it,
    // reaches 0, and OX0 ends (M2 clears M1074). The waits read the ticks
    // recorded under the simulator's lock, not the axis now: the axis
    // stands at 100 mm for a few ticks only, which a wait's look, late on a
    // busy machine, may fall between.
    auto first = [&](size_t from, auto condition) {
      for (size_t i = from; i < run.size(); ++i)
        if (condition(run[i])) return i;
      return run.size();
    };
    size_t leave0 = 0, reach = 0, leave = 0, back = 0, end = 0;
    auto mark = [&] {
      take();
      leave0 = first(0, [](const TAxisTick& t) { return t.pulses != 0; });
      reach = first(leave0, [](const TAxisTick& t) { return t.pulses == 20000; });
      leave = first(reach, [](const TAxisTick& t) { return t.pulses != 20000; });
      back = first(leave, [](const TAxisTick& t) { return t.pulses == 0; });
      end = first(back, [](const TAxisTick& t) { return !t.running; });
    };
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
          mark();
          return reach < run.size();
        },
        120000))
        << Pulses();
    if (reach < run.size()) EXPECT_EQ(run[reach].position, 100000);  // micro m
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
          mark();
          return end < run.size() && StatusShows(w, "OX:Stop");
        },
        120000))
        << Pulses();
    SetRecording(false);
    mark();
    EXPECT_TRUE(runShown);
    ASSERT_LT(end, run.size()) << "the ticks of the run are not all recorded";
    auto ms = [&](size_t from, size_t to) { return int64_t(run[to].tick) - int64_t(run[from].tick); };
    // 100 mm at 10 mm/s: 10 s, with ramps of at most half a second each way.
    EXPECT_GE(ms(leave0, reach), 9800) << "out to 100 mm";
    EXPECT_LE(ms(leave0, reach), 11000) << "out to 100 mm";
    EXPECT_GE(ms(leave, back), 9800) << "back to 0";
    EXPECT_LE(ms(leave, back), 11000) << "back to 0";
    EXPECT_LE(ms(reach, leave), 100) << "the X axis stands at 100 mm before it returns";
    EXPECT_LE(ms(back, end), 100) << "the X axis stands at 0 before OX0 ends";
  }

  std::unique_ptr<sim::SimulatorWindow> simulator;
  std::vector<std::string> boxes;
  // Under the simulator's lock.
  bool recording = false;
  std::vector<TAxisTick> ticks;
};

}  // namespace

TEST_F(FirstProject, DoneAsReadmeTellsItRunsTheMachine) {
  const std::string section = FirstProjectSection();
  ASSERT_FALSE(section.empty()) << "README has no first project";
  const QString programs = ProgramsOfReadme(section);
  ASSERT_TRUE(programs.startsWith("O100\nLD X0\nOUT Y0\n")) << programs.toStdString();
  ASSERT_TRUE(programs.contains("\nOX0\n")) << programs.toStdString();

  StartSimulator();
  TEBarMDIDemoMainForm& w = Start();

  // 1. File > New, a K7A.
  NewProject(w, 0);
  ASSERT_EQ(w.Project().Model, "VK7A");

  // 2, 3. The programs typed with a slip in them, compiled: the error names
  // it as README shows; mended at the line the entry leads to.
  ASSERT_TRUE(TypePrograms(w, QString(programs).replace("OUT Y0", "OTU Y0")));
  Command(w, "dxBarButton_Compile");
  const std::string slip = "Error at line (3), Code : C4FF Syntax error: unknown instruction \"OTU\"";
  ASSERT_EQ(ErrorEntries(w).size(), 1u) << ::testing::PrintToString(ErrorEntries(w));
  EXPECT_EQ(ErrorEntries(w)[0].rfind(slip, 0), 0u) << ErrorEntries(w)[0];
  EXPECT_NE(section.find(slip.substr(0, slip.size()) + "\""), std::string::npos) << "README shows another message";
  w.ErrorListControl()->setCurrentItem(w.ErrorListControl()->topLevelItem(0));
  w.CompileCommands().cxTreeView_ErrMsgDblClick();
  QsciScintilla* editor = w.Children().ILEditorForm()->Editor;
  int line = -1, index = -1;
  editor->getCursorPosition(&line, &index);
  ASSERT_EQ(line, 2);
  editor->setSelection(2, 0, 2, 3);
  usertyping::Type(editor, "OUT");
  ASSERT_TRUE(QTest::qWaitFor([&] { return editor->text(2).startsWith("OUT Y0"); }, 30000));
  boxes.clear();
  Command(w, "dxBarButton_Compile");
  EXPECT_TRUE(ErrorEntries(w).empty()) << ErrorEntries(w)[0];
  EXPECT_TRUE(Has(jobMessages, "Compiling is completed!!")) << ::testing::PrintToString(jobMessages);

  // 4. The axes README names.
  const std::vector<int> axes = AxesOfReadme(section);
  ASSERT_FALSE(axes.empty()) << "README's step 4 names no axis";
  ASSERT_EQ(axes.front(), 0) << "README's step 4 sets the X axis first";
  SetTheAxes(w, axes);

  // 5. The link to the simulator: Communication Setting, COM Port
  // "Simulator", OK. The simulator running (this process's, on the port
  // QZ_SIMULATOR_PORT names) is found, not started again, and comes to the
  // front; the settings' job reaches it and says so.
  EXPECT_NE(section.find("\"The simulator is running and connected.\""), std::string::npos);
  ChooseSimulator(w);

  // 6. Download: Parameter is ticked already, after the change of the axis.
  jobMessages.clear();
  bool parameterTicked = false;
  plugged::WhenModal<TForm_Transfer>(timers, [&](TForm_Transfer* d) {
    parameterTicked = d->cxCheckBox_Parameter->isChecked();
    EXPECT_TRUE(d->cxCheckBox_Program->isChecked());
    QTest::mouseClick(d->cxButton_Ok, Qt::LeftButton);
  });
  Act(w, "dxBarLargeButton_Download")->trigger();
  ASSERT_TRUE(Idle(w, 120000));
  EXPECT_TRUE(parameterTicked);
  EXPECT_TRUE(
      Has(jobMessages,
          "Transfer Complete\nSent to QZ: the program, its checksum confirmed\nSent to QZ: the axis parameters"))
      << ::testing::PrintToString(jobMessages);
  // The controller holds the axes as set: pulses a turn and micro m a turn.
  for (int axis : axes) {
    EXPECT_EQ(simulator->Host().Run([axis] { return fw::AxisWord32(axis, 2); }), 1000u) << "axis " << axis;
    EXPECT_EQ(simulator->Host().Run([axis] { return fw::AxisWord32(axis, 4); }), 5000u) << "axis " << axis;
  }

  // Run O100: QZ runs it (M1952 is on while O100 stands); the command has
  // closed its link, and the status bar knows nothing of QZ until
  // monitoring reads it.
  Command(w, "dxBarLargeButton_O100Run");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !simulator->Host().Run([] { return fw::M(1952); }); }, 60000));
  EXPECT_TRUE(StatusShows(w, "O100:?"));

  // 7. Watch it: monitoring on, the status bar shows O100 running; X0 held
  // lights Y0, in QZ and in NewArvane.
  Act(w, "dxBarLargeButton_STMonitoring")->trigger();
  ASSERT_TRUE(QTest::qWaitFor([&] { return w.Thread().IsMonitoring() && StatusShows(w, "O100:Run"); }, 30000));
  Hold("cxButton_X0", true);
  EXPECT_TRUE(QTest::qWaitFor([&] { return Y0(); }, 30000));
  Hold("cxButton_X0", false);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !Y0(); }, 30000));

  // X1 runs OX0 out and back; its end switches M1074 off, and X1 alone
  // runs it again.
  RunsOutAndBack(w);
  EXPECT_FALSE(simulator->Host().Run([] { return fw::M(1074); }));
  RunsOutAndBack(w);

  // 8. Saved, closed, opened again: the programs are back.
  Act(w, "dxBarLargeButton_STMonitoring")->trigger();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !w.Thread().IsMonitoring(); }, 30000));
  const std::string saved = w.Children().ILEditorForm()->GetILText();
  Command(w, "dxBarButtonSave");
  const std::string path = w.ProjectCommands().BoundFilePath;
  ASSERT_TRUE(std::filesystem::exists(path)) << path;
  Command(w, "dxBarButtonClose");
  ASSERT_TRUE(w.ProjectCommands().OpenProjectFile(path));
  ASSERT_NE(w.Children().ILEditorForm(), nullptr);
  EXPECT_EQ(w.Children().ILEditorForm()->GetILText(), saved);
  if (!qEnvironmentVariableIsEmpty("QZ_GRAB_DIR")) {
    w.grab().save(qEnvironmentVariable("QZ_GRAB_DIR") + "/firstproject.png");
    simulator->grab().save(qEnvironmentVariable("QZ_GRAB_DIR") + "/firstproject-simulator.png");
  }
}
