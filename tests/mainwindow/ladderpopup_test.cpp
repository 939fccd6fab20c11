// The ladder window's pop-up menu in the main window: the right button on the
// real ladder window opens the main window's edit commands, enabled as the
// bars have them; while monitoring the simulator, Set ON and Set OFF force a
// bit from the pop-up, the Ladder tool bar and the keypad.
#include <QAction>
#include <QMenu>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <filesystem>

#include "../comm/peerprocess.h"
#include "../comm/roadutil.h"
#include "comminfo.h"
#include "deviceinfo.h"
#include "dialoganswers.h"
#include "ladderform.h"
#include "mainwindowtest.h"
#include "monitorthread.h"
#include "projectinfo.h"
#include "qbuffer.h"
#include "quemanager.h"

namespace {

const std::vector<std::string> PopupItems = {"dxBarButtonUndo",
                                             "dxBarButtonRedo",
                                             "dxBarButtonCut",
                                             "dxBarButtonCopy",
                                             "dxBarButtonPaste",
                                             "dxBarLargeButton_PasteRight",
                                             "dxBarLargeButton_PasteDown",
                                             "dxBarButtonDelete",
                                             "dxBarButtonSelectAll",
                                             "dxBarButtonFind",
                                             "dxBarLargeButtonFindNext",
                                             "dxBarLargeButtonFindPrevious",
                                             "dxBarButtonReplace",
                                             "dxBarLargeButton_ActNet",
                                             "dxBarLargeButton_DeActNet",
                                             "dxBarLargeButton_SetON",
                                             "dxBarLargeButton_SetOFF"};

class LadderPopup : public mwtest::MainWindowTest {
protected:
  // The example "Start Stop" open, its ladder window active.
  TForm_Ladder& Open() {
    ShowStartStop();
    TEBarMDIDemoMainForm& w = *form;
    auto* ladder = qobject_cast<TForm_Ladder*>(w.Children().GetLadderForm());
    w.Children().Area().setActiveSubWindow(w.Children().SubWindowOf(ladder));
    return *ladder;
  }
  // The middle of the ladder element of network `n` (from 0) at input `i`.
  static QPoint ElementPoint(TForm_Ladder& ladder, int n, int i) {
    ladder.viewport()->repaint();  // lays the networks out
    auto network = std::next(ladder.ladder->networkList.begin(), n);
    const TLDNode& node = *std::next(network->input.begin(), i + 1);  // after the start node
    return QPoint(node.topLeft.x + ladder.CellWidth / 2 - ladder.GetHorzScrollPos(),
                  node.topLeft.y + ladder.CellHeight / 2 - ladder.GetVertScrollPos());
  }
  // Right-clicks the ladder; the pop-up that opened (null: none).
  static QMenu* RightClick(TForm_Ladder& ladder, QPoint at) {
    QTest::mouseClick(ladder.viewport(), Qt::RightButton, {}, at);
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
  }
  static std::vector<std::string> Items(const QMenu* menu) {
    std::vector<std::string> names;
    for (const QAction* a : menu->actions())
      if (!a->isSeparator()) names.push_back(a->objectName().toStdString());
    return names;
  }
  // Chooses an item of the open pop-up with the mouse.
  static void Choose(QMenu* menu, const char* name) {
    for (QAction* a : menu->actions())
      if (a->objectName() == name) QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
  }
};

}  // namespace

TEST_F(LadderPopup, TheRightButtonOpensTheMainWindowsEditCommandsEnabledAsTheBarsHaveThem) {
  TForm_Ladder& ladder = Open();
  TEBarMDIDemoMainForm& w = *form;
  QMenu* popup = RightClick(ladder, ElementPoint(ladder, 0, 0));
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->objectName(), "PopupMenu1");
  EXPECT_EQ(Items(popup), PopupItems);
  // The bar items themselves: a freshly opened program has nothing to undo.
  for (const QAction* a : popup->actions()) {
    if (a->isSeparator()) continue;
    EXPECT_EQ(a, Act(w, a->objectName())) << a->objectName().toStdString();
  }
  auto enabled = [&w](const char* name) { return Act(w, name)->isEnabled(); };
  EXPECT_FALSE(enabled("dxBarButtonUndo"));
  for (const char* name :
       {"dxBarButtonCut", "dxBarButtonCopy", "dxBarButtonPaste", "dxBarButtonSelectAll", "dxBarButtonFind",
        "dxBarLargeButton_ActNet", "dxBarLargeButton_SetON", "dxBarLargeButton_SetOFF"})
    EXPECT_TRUE(enabled(name)) << name;

  // An item runs its command on the ladder window and the pop-up closes.
  Choose(popup, "dxBarLargeButton_DeActNet");
  EXPECT_FALSE(popup->isVisible());
  EXPECT_FALSE(ladder.ladder->networkList.front().active);
  popup = RightClick(ladder, ElementPoint(ladder, 0, 0));
  ASSERT_NE(popup, nullptr);
  Choose(popup, "dxBarLargeButton_ActNet");
  EXPECT_TRUE(ladder.ladder->networkList.front().active);
}

namespace {

class LadderForcing : public LadderPopup {
protected:
  void SetUp() override {
    LadderPopup::SetUp();
    qputenv("QZ_SIMULATOR_PORT", QByteArray::number(sim.Port()));
  }
  // Y0's coil in the simulated controller, read by pymodbus.
  std::string Y0() {
    const QString address = QString::number(TDeviceInfo::GetDevAddress("Y0").value_or(0));
    const auto lines = PymodbusOps(sim.Port(), {"rc:" + address + ":1"});
    return lines.empty() ? std::string() : lines.back().substr(lines.back().rfind(' ') + 1);
  }
  // The link to the simulator; monitoring started, a round's values shown.
  static void LinkToSimulator(TEBarMDIDemoMainForm& w) {
    w.Comm().ComPort = TCommInfo::SimulatorPort;
    w.Comm().TimeOutSec = 5;
  }
  static bool StartMonitoring(TEBarMDIDemoMainForm& w) {
    Act(w, "dxBarLargeButton_STMonitoring")->trigger();
    return QTest::qWaitFor([&w] { return w.MonitorBuffer().HasDisplayedBits(); }, 60000);
  }
  bool Y0Becomes(const char* value) {
    return QTest::qWaitFor([&] { return Y0() == value; }, 60000);
  }

  Peer sim{QStringLiteral(QZ_BIN_DIR "/Simulator/QZsimulator_K7A"), {}, QStringLiteral("Listening on 127.0.0.1:")};
  SimulatorPortKept port_;
};

}  // namespace

TEST_F(LadderForcing, WhileMonitoringSetOnAndOffForceTheBitFromThePopupTheToolBarAndTheKeypad) {
  ASSERT_NE(sim.Port(), 0) << sim.Errors();
  TForm_Ladder& ladder = Open();
  TEBarMDIDemoMainForm& w = *form;
  w.Comm().ComPort = TCommInfo::SimulatorPort;
  w.Comm().TimeOutSec = 5;
  // The cursor on Y0, the contact of the third network.
  const QPoint y0 = ElementPoint(ladder, 2, 0);
  QTest::mouseClick(ladder.viewport(), Qt::LeftButton, {}, y0);
  ASSERT_EQ(ladder.CursorNode()->operand, "Y0");

  Act(w, "dxBarLargeButton_STMonitoring")->trigger();
  ASSERT_TRUE(QTest::qWaitFor([&w] { return w.MonitorBuffer().HasDisplayedBits(); }, 60000));
  // The Edit menu is off while monitoring; forcing is not.
  EXPECT_FALSE(Act(w, "dxBarSubItemEdit")->isEnabled());
  QToolBar* bar = w.Bars().FindToolBar("Ladder");
  for (const char* name : {"dxBarLargeButton_SetON", "dxBarLargeButton_SetOFF"}) {
    EXPECT_TRUE(Act(w, name)->isEnabled()) << name;
    auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(Act(w, name)));
    ASSERT_NE(button, nullptr) << name;
    EXPECT_TRUE(button->isVisible() && button->isEnabled()) << name;
  }

  // From the pop-up; there Cut is off while monitoring.
  QMenu* popup = RightClick(ladder, y0);
  ASSERT_NE(popup, nullptr);
  EXPECT_FALSE(Act(w, "dxBarButtonCut")->isEnabled());
  Choose(popup, "dxBarLargeButton_SetON");
  EXPECT_TRUE(Y0Becomes("1"));
  // From the tool bar.
  QTest::mouseClick(bar->widgetForAction(Act(w, "dxBarLargeButton_SetOFF")), Qt::LeftButton);
  EXPECT_TRUE(Y0Becomes("0"));
  // From the keypad, on the ladder window.
  // The offscreen platform leaves the closed pop-up the active window; a
  // window system gives the activation back to the main window.
  QApplication::setActiveWindow(&w);
  ladder.setFocus();
  QTest::keyClick(&ladder, Qt::Key_Plus, Qt::KeypadModifier);
  EXPECT_TRUE(Y0Becomes("1"));
  QTest::keyClick(&ladder, Qt::Key_Minus, Qt::KeypadModifier);
  EXPECT_TRUE(Y0Becomes("0"));

  Act(w, "dxBarLargeButton_STMonitoring")->trigger();
  EXPECT_TRUE(QTest::qWaitFor([&w] { return !w.Thread().AnyJobFlag(); }, 60000));
  EXPECT_TRUE(messages.empty()) << messages.front();
}

// An X input is forced only while M1304 is ON: with it OFF nothing is sent,
// and the message says why (no communication failed).
TEST_F(LadderForcing, SetOnOfAnXInputWhileM1304IsOffSaysWhyNothingIsSent) {
  ASSERT_NE(sim.Port(), 0) << sim.Errors();
  TForm_Ladder& ladder = Open();
  TEBarMDIDemoMainForm& w = *form;
  w.Dialogs().MessageHook = nullptr;  // the message boxes are real
  LinkToSimulator(w);
  // The cursor on X1, the contact of the second network.
  QTest::mouseClick(ladder.viewport(), Qt::LeftButton, {}, ElementPoint(ladder, 1, 0));
  ASSERT_EQ(ladder.CursorNode()->operand, "X1");
  ASSERT_TRUE(StartMonitoring(w));
  ASSERT_FALSE(w.MonitorBuffer().IsM1304On());

  mwtest::DialogAnswers answers;
  QToolBar* bar = w.Bars().FindToolBar("Ladder");
  QTest::mouseClick(bar->widgetForAction(Act(w, "dxBarLargeButton_SetON")), Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&answers] { return !answers.boxes.empty(); }, 60000));
  EXPECT_EQ(answers.boxes, std::vector<std::string>{"X inputs can be set ON or OFF only while M1304 is ON."});
  EXPECT_TRUE(w.MonitorBuffer().HasDisplayedBits());

  Act(w, "dxBarLargeButton_STMonitoring")->trigger();
  EXPECT_TRUE(QTest::qWaitFor([&w] { return !w.Thread().AnyJobFlag(); }, 60000));
}

// Set ON and Set OFF with nothing to force say why nothing was sent: no
// monitoring, or no bit device under the cursor.
namespace {

struct ForceCase {
  const char* name;
  bool monitoring;
  int network, element;  // the cursor's element (-1: the start node)
  const char* command;
  const char* message;
};

void PrintTo(const ForceCase& c, std::ostream* os) { *os << c.name; }

class LadderForcingRefused : public LadderForcing, public ::testing::WithParamInterface<ForceCase> {};

const ForceCase ForceCases[] = {
    {"SetOnWithoutMonitoring", false, 2, 0, "dxBarLargeButton_SetON",
     "Set ON and Set OFF act on the controller: start monitoring first."},
    {"SetOffOnAStartNodeWhileMonitoring", true, 2, -1, "dxBarLargeButton_SetOFF",
     "Set ON and Set OFF act on the contact or coil under the cursor: put the cursor on an X, Y, M, S, T or C "
     "device."},
};

}  // namespace

TEST_P(LadderForcingRefused, SaysWhyNothingIsSent) {
  ASSERT_NE(sim.Port(), 0) << sim.Errors();
  TForm_Ladder& ladder = Open();
  TEBarMDIDemoMainForm& w = *form;
  w.Dialogs().MessageHook = nullptr;  // the message boxes are real
  LinkToSimulator(w);
  QTest::mouseClick(ladder.viewport(), Qt::LeftButton, {},
                    ElementPoint(ladder, GetParam().network, GetParam().element));
  if (GetParam().monitoring) ASSERT_TRUE(StartMonitoring(w));

  mwtest::DialogAnswers answers;
  QToolBar* bar = w.Bars().FindToolBar("Ladder");
  QAction* command = Act(w, GetParam().command);
  ASSERT_TRUE(command->isEnabled());
  QTest::mouseClick(bar->widgetForAction(command), Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&answers] { return !answers.boxes.empty(); }, 60000));
  EXPECT_EQ(answers.boxes, std::vector<std::string>{GetParam().message});

  if (GetParam().monitoring) {
    EXPECT_TRUE(w.Thread().IsMonitoring());
    Act(w, "dxBarLargeButton_STMonitoring")->trigger();
    EXPECT_TRUE(QTest::qWaitFor([&w] { return !w.Thread().AnyJobFlag(); }, 60000));
  }
}

INSTANTIATE_TEST_SUITE_P(MainWindow, LadderForcingRefused, ::testing::ValuesIn(ForceCases),
                         [](const auto& info) { return std::string(info.param.name); });
