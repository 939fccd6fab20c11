// The axis parameter dialogs in the main window: "Parameter(&P)" shows the
// dialog of the project's model through its real exec(), the model switch
// makes it the jobs' parameter source, "Generate Code" writes the parameter
// block into the IL window, and against the K7A and K7B simulator programs a
// download with "Parameter" ticked writes the registers, an upload brings
// them back and monitoring runs on afterwards.
#include <QLabel>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>

#include "codegenerator.h"
#include "compilecommands.h"
#include "ladderform.h"
#include "mainparameter.h"
#include "parametercommands.h"
#include "paramviews.h"
#include "pluggedwindows.h"
#include "qbuffer.h"

namespace {

using plugged::WhenModal;

struct ModelCase {
  const char* tag;
  int model;  // 0 K7A, 1 K7B, 2 K7AC
  const char* formName;
  int axes;
  size_t blockLines;  // lines Generate Code puts before the program: subroutine P255, "P255" to "SRET"
};

// Every model checks that each instruction stands in a program block: the
// block is a subroutine of its own.
const ModelCase Models[] = {{"VK7A", 0, "Form_MainParameter", 2, 48},
                            {"VK7B", 1, "Form_MainParameterK7B", 3, 71},
                            {"VK7AC", 2, "Form_MainParameterK7AC", 2, 48}};

class ParameterWindows : public plugged::PluggedTest {
protected:
  static TParameterCommands& Group(TEBarMDIDemoMainForm& w) {
    TParameterCommands* group = w.FindGroup<TParameterCommands>();
    EXPECT_NE(group, nullptr);
    return *group;
  }
  static TForm_MainParameter* Dialog(TEBarMDIDemoMainForm& w) {
    return dynamic_cast<TForm_MainParameter*>(Group(w).CurrentDialog());
  }
  static void ClickTab(TForm_MainParameter* d, int page) {
    QTabBar* bar = d->cxPageControl_Parameter->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(page).center());
  }
};

}  // namespace

// Each model's project shows its own dialog, inside the main window, and
// the jobs take their parameters from it.
TEST_F(ParameterWindows, EachModelShowsItsOwnDialogAndTheJobsUseIt) {
  TEBarMDIDemoMainForm& w = Start();
  // The dialogs are made at start-up, the table read without a complaint.
  EXPECT_TRUE(mwtest::VisibleBoxes().empty());
  for (const ModelCase& c : Models) {
    SCOPED_TRACE(c.tag);
    NewProject(w, c.model);
    ASSERT_EQ(w.Project().Model, c.tag);
    ASSERT_TRUE(Act(w, "dxBarLargeButton_Para")->isEnabled());
    TForm_ParaWzdBase* current = Group(w).CurrentDialog();
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->objectName(), c.formName);
    EXPECT_EQ(w.Hosts().jobs.Parameters(), current);

    bool shown = false;
    WhenModal<TForm_MainParameter>(timers, [&](TForm_MainParameter* d) {
      shown = d == current && d->parentWidget() == &w;
      EXPECT_EQ(d->windowTitle(), "Main Parameter");
      EXPECT_EQ(d->GetAxisTree()->ColumnCount(), c.axes == 3 ? 13 : 10);
      // The last axis's button on the Units page.
      EXPECT_EQ(d->UnitsPage->SelectButton(c.axes - 1)->text(), c.model == 0 ? "Select Y Axis" : "Select Z Axis");
      plugged::SaveGrab(&w, (std::string("parameter_") + c.tag).c_str());
      plugged::SaveGrab(d, (std::string("parameter_dialog_") + c.tag).c_str());
      QTest::mouseClick(d->cxButton_Cancel, Qt::LeftButton);
    });
    Act(w, "dxBarLargeButton_Para")->trigger();
    EXPECT_TRUE(shown);
  }
  EXPECT_TRUE(messages.empty()) << messages.front();
}

// The Units page's rate units, in motor units too (unused there, they name
// what the rates count), and across the dialog's showings, where the
// language's captions of the two labels (which name one unit of several)
// would take their place: an axis in mechanical degrees keeps "mdeg/rev".
TEST_F(ParameterWindows, TheRateUnitsFollowTheAxisAcrossShowings) {
  TEBarMDIDemoMainForm& w = Start();
  for (const ModelCase& c : Models) {
    SCOPED_TRACE(c.tag);
    NewProject(w, c.model);
    std::vector<std::string> shown;
    auto units = [&shown](TForm_MainParameter* d) {
      for (QLabel* label : {d->UnitsPage->cxLabel_PulseUnit, d->UnitsPage->cxLabel_FeedUnit})
        shown.push_back(label->isVisible() ? label->text().toStdString() : "(hidden)");
    };
    auto click = [](TForm_MainParameter* d, const char* name) {
      auto* button = d->findChild<QAbstractButton*>(name);
      ASSERT_NE(button, nullptr) << name;
      QTest::mouseClick(button, Qt::LeftButton);
    };
    WhenModal<TForm_MainParameter>(timers, [&](TForm_MainParameter* d) {
      units(d);  // motor units
      click(d, "cxRadioGroup_UnitSystemItem1");
      click(d, "cxRadioGroup_UnitKindItem1");
      units(d);  // mechanical degrees
      QTest::mouseClick(d->cxButton_OK, Qt::LeftButton);
    });
    Act(w, "dxBarLargeButton_Para")->trigger();
    WhenModal<TForm_MainParameter>(timers, [&](TForm_MainParameter* d) {
      units(d);
      plugged::SaveGrab(d, (std::string("parameter_units_") + c.tag).c_str());
      QTest::mouseClick(d->cxButton_Cancel, Qt::LeftButton);
    });
    Act(w, "dxBarLargeButton_Para")->trigger();
    EXPECT_EQ(shown, (std::vector<std::string>{"P/R", "micro m/rev", "P/R", "mdeg/rev", "P/R", "mdeg/rev"}));
  }
}

// "Generate Code" on "Show ALL" with the IL window active: the model's block,
// a subroutine closed by "SRET", above the program, one undo step, the program
// changed. With the ladder window in front the button is disabled, the note
// under the page says why, and neither window changes.
TEST_F(ParameterWindows, GenerateCodeWritesTheBlockIntoTheILWindow) {
  TEBarMDIDemoMainForm& w = Start();
  for (const ModelCase& c : Models) {
    SCOPED_TRACE(c.tag);
    NewProject(w, c.model);
    QsciScintilla* editor = IL(w, "O100\r\nLD X0\r\nOUT Y0\r\nM102");
    const std::vector<std::string> program = ILLines(editor);
    w.CompileCommands().SetCodeCurrent(true);
    WhenModal<TForm_MainParameter>(timers, [&](TForm_MainParameter* d) {
      EXPECT_FALSE(d->cxButton_GenCode->isEnabled());
      ClickTab(d, PageShowAll);
      ASSERT_TRUE(d->cxButton_GenCode->isEnabled());
      QTest::mouseClick(d->cxButton_GenCode, Qt::LeftButton);
      QTest::mouseClick(d->cxButton_OK, Qt::LeftButton);
    });
    Act(w, "dxBarLargeButton_Para")->trigger();

    const std::vector<std::string> lines = ILLines(editor);
    ASSERT_EQ(lines.size(), c.blockLines + program.size())
        << ::testing::PrintToString(std::vector<std::string>(lines.end() - 6, lines.end()));
    EXPECT_EQ(lines[0], "P255");
    EXPECT_EQ(lines[1], "LD M1002");
    EXPECT_EQ(lines[2].rfind("MOV H", 0), 0u) << lines[2];  // the common word
    EXPECT_NE(lines[c.blockLines - 2].find(c.axes == 3 || c.model == 2 ? "/* Z_Axis" : "/* Y_Axis"), std::string::npos)
        << lines[c.blockLines - 2];
    EXPECT_EQ(lines[c.blockLines - 1], "SRET");
    EXPECT_EQ(std::vector<std::string>(lines.begin() + long(c.blockLines), lines.end()), program);
    EXPECT_FALSE(w.CompileCommands().IsCodeCurrent());
    EXPECT_TRUE(w.Children().ILEditorForm()->IsContentModified());
    editor->undo();
    EXPECT_EQ(ILLines(editor), program);
  }

  // The ladder window in front: Generate Code is disabled, with the reason.
  auto* ladder = qobject_cast<TForm_Ladder*>(w.Children().GetLadderForm());
  ASSERT_NE(ladder, nullptr);
  w.Children().Area().setActiveSubWindow(w.Children().SubWindowOf(ladder));
  std::string before;
  w.Project().GetLadderProgramText(before, true);
  const std::vector<std::string> il = ILLines(w.Children().ILEditorForm()->Editor);
  bool shownDisabled = false;
  WhenModal<TForm_MainParameter>(timers, [&](TForm_MainParameter* d) {
    ClickTab(d, PageShowAll);
    shownDisabled = !d->cxButton_GenCode->isEnabled() && d->cxLabel_GenCodeNote->isVisible() &&
                    d->cxLabel_GenCodeNote->text() ==
                        "Generate Code writes into the IL window: bring the IL window to the front to use it.";
    plugged::SaveGrab(d, "parameter_dialog_ladder_in_front");
    QTest::mouseClick(d->cxButton_GenCode, Qt::LeftButton);
    QTest::mouseClick(d->cxButton_OK, Qt::LeftButton);
  });
  Act(w, "dxBarLargeButton_Para")->trigger();
  EXPECT_TRUE(shownDisabled);
  std::string after;
  w.Project().GetLadderProgramText(after, true);
  EXPECT_EQ(after, before);
  EXPECT_EQ(ILLines(w.Children().ILEditorForm()->Editor), il);
}

// ---------------------------------------------------------------- against the simulators

namespace {

struct RoadCase {
  const char* simulator;
  int model;
  const char* name;
};

class ParameterRoad : public ParameterWindows, public ::testing::WithParamInterface<RoadCase> {
protected:
  // The value and register column of an axis.
  static std::string Cell(TForm_MainParameter* d, int row, int axis, bool reg) {
    const TAxisColumns& columns = d->Model().Layout().axisColumns[size_t(axis)];
    return d->Model().AxisTree().Cell(row, reg ? columns.reg : columns.value);
  }

  Peer sim{
      QStringLiteral(QZ_BIN_DIR "/Simulator/") + GetParam().simulator, {}, QStringLiteral("Listening on 127.0.0.1:")};
};

}  // namespace

TEST_P(ParameterRoad, DownloadWithParameterUploadAndMonitoringAfterwards) {
  const RoadCase road = GetParam();
  ASSERT_NE(sim.Port(), 0) << sim.Errors();
  TEBarMDIDemoMainForm& w = Start();
  NewProject(w, road.model);
  Connect(w, sim.Port());
  IL(w, "O100\r\nLD X0\r\nOUT Y0\r\nM102");
  const int last = road.model == 1 ? 2 : 1;  // Y, or Z on the K7B

  // The jog speeds of X and of the last axis typed on the Speed page, and
  // the other page left by OK.
  WhenModal<TForm_MainParameter>(timers, [&](TForm_MainParameter* d) {
    ClickTab(d, PageSpeed);
    QLineEdit* jog = d->SpeedPage->cxMaskEdit_JogSp;
    jog->setFocus();
    jog->selectAll();
    QTest::keyClicks(jog, "4321");
    QTest::mouseClick(d->SpeedPage->SelectButton(last), Qt::LeftButton);
    jog->setFocus();
    jog->selectAll();
    QTest::keyClicks(jog, "1234");
    QTest::mouseClick(d->cxButton_OK, Qt::LeftButton);
  });
  Act(w, "dxBarLargeButton_Para")->trigger();
  TForm_MainParameter* d = Dialog(w);
  ASSERT_NE(d, nullptr);
  ASSERT_EQ(Cell(d, RowJogSpeed, 0, false), "4321");
  ASSERT_EQ(Cell(d, RowJogSpeed, last, false), "1234");

  // Download with "Parameter" ticked: the controller holds each value.
  Transfer(w, "dxBarLargeButton_Download", true, true);
  EXPECT_EQ(jobMessages, std::vector<std::string>{"Transfer Complete\nSent to QZ: the program, its checksum "
                                                  "confirmed\nSent to QZ: the axis parameters"});
  EXPECT_TRUE(w.MonitorBuffer().ExclusiveDevices.empty());
  EXPECT_EQ(Read(sim.Port(), Cell(d, RowJogSpeed, 0, true), 1), std::vector<int>{4321});
  EXPECT_EQ(Read(sim.Port(), Cell(d, RowJogSpeed, last, true), 1), std::vector<int>{1234});
  for (int axis = 0; axis <= last; ++axis) {
    const int pulse = std::stoi(Cell(d, RowPulseRate, axis, false));  // a 32-bit row: low word first
    EXPECT_EQ(Read(sim.Port(), Cell(d, RowPulseRate, axis, true), 2), (std::vector<int>{pulse & 0xFFFF, pulse >> 16}));
  }
  // Each axis's block 80 registers after the one before (Z's at D(1976 + k)).
  EXPECT_EQ(std::stoi(Cell(d, RowJogSpeed, last, true).substr(1)) - std::stoi(Cell(d, RowJogSpeed, 0, true).substr(1)),
            80 * last);

  // "Default" brings the table's values back; the upload the controller's.
  WhenModal<TForm_MainParameter>(timers, [&](TForm_MainParameter* d) {
    QTest::mouseClick(d->cxButton_Default, Qt::LeftButton);
    QTest::mouseClick(d->cxButton_OK, Qt::LeftButton);
  });
  Act(w, "dxBarLargeButton_Para")->trigger();
  ASSERT_NE(Cell(d, RowJogSpeed, 0, false), "4321");
  Transfer(w, "dxBarLargeButton_Upload", false, true);
  EXPECT_EQ(jobMessages, std::vector<std::string>{"Transfer Complete"});
  EXPECT_EQ(Dialog(w), d);
  EXPECT_EQ(Cell(d, RowJogSpeed, 0, false), "4321");
  EXPECT_EQ(Cell(d, RowJogSpeed, last, false), "1234");
  // The Speed page shows them too.
  WhenModal<TForm_MainParameter>(timers, [&](TForm_MainParameter* d) {
    ClickTab(d, PageSpeed);
    EXPECT_EQ(d->SpeedPage->cxMaskEdit_JogSp->text(), "4321");
    QTest::mouseClick(d->SpeedPage->SelectButton(last), Qt::LeftButton);
    EXPECT_EQ(d->SpeedPage->cxMaskEdit_JogSp->text(), "1234");
    QTest::mouseClick(d->cxButton_Cancel, Qt::LeftButton);
  });
  Act(w, "dxBarLargeButton_Para")->trigger();

  // Monitoring afterwards runs round after round; "Parameter(&P)" pauses it
  // while its dialog shows, and it goes on after.
  QSignalSpy rounds(&w.Thread(), &TMonitorThread::MonitorRoundCompleted);
  Act(w, "dxBarLargeButton_STMonitoring")->trigger();
  EXPECT_TRUE(QTest::qWaitFor([&] { return rounds.count() >= 3; }, 60000)) << rounds.count();
  EXPECT_TRUE(w.Thread().IsMonitoring());
  bool monitoringButtonUp = false;
  WhenModal<TForm_MainParameter>(timers, [&](TForm_MainParameter* d) {
    monitoringButtonUp = !Act(w, "dxBarLargeButton_STMonitoring")->isChecked();
    QTest::mouseClick(d->cxButton_Cancel, Qt::LeftButton);
  });
  Act(w, "dxBarLargeButton_Para")->trigger();
  EXPECT_TRUE(monitoringButtonUp);
  const int before = rounds.count();
  EXPECT_TRUE(QTest::qWaitFor([&] { return rounds.count() >= before + 2; }, 60000)) << rounds.count();
  EXPECT_TRUE(Act(w, "dxBarLargeButton_STMonitoring")->isChecked());
  Act(w, "dxBarLargeButton_SPMonitoring")->trigger();
  EXPECT_TRUE(Idle(w));
  EXPECT_FALSE(w.Thread().IsMonitoring());
  EXPECT_TRUE(messages.empty()) << messages.front();
}

INSTANTIATE_TEST_SUITE_P(MainWindow, ParameterRoad,
                         ::testing::Values(RoadCase{"QZsimulator_K7A", 0, "K7A"},
                                           RoadCase{"QZsimulator_K7B", 1, "K7B"}),
                         [](const auto& info) { return std::string(info.param.name); });
