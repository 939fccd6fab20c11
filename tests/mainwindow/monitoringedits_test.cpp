// While the controller is monitored the programs take no edit: every way a
// user changes the ladder or the IL program is refused, a message says to
// stop monitoring first, and the programs stay what the controller runs.
// (Forcing a bit stays: ladderpopup_test.)
#include <Qsci/qsciscintilla.h>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <functional>

#include "cmdinputform.h"
#include "dialoganswers.h"
#include "findform.h"
#include "ladder.h"
#include "ladderform.h"
#include "pluggedwindows.h"
#include "qbuffer.h"
#include "syneditorform.h"
#include "usertyping.h"

namespace {

using plugged::WhenModal;
using W = TEBarMDIDemoMainForm;

constexpr const char* StopMonitoringMessage =
    "The program cannot be edited while monitoring: stop monitoring to edit it.";

class MonitoringEdits : public plugged::PluggedTest {
public:
  static void Settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  }
  // The middle of element `i` (0: the start node) of network `n`'s input
  // side (networks from 0), and its operand's band.
  QPoint Element(int n, int i) const {
    ladder->viewport()->repaint();  // lays the networks out
    auto network = std::next(ladder->ladder->networkList.begin(), n);
    const TLDNode& node = *std::next(network->input.begin(), i);
    return {node.topLeft.x + (node.bottomRight.x - node.topLeft.x) / 2 - ladder->GetHorzScrollPos(),
            node.topLeft.y + ladder->CellHeight / 2 - ladder->GetVertScrollPos()};
  }
  QPoint Operand(int n, int i) const {
    auto network = std::next(ladder->ladder->networkList.begin(), n);
    const TLDNode& node = *std::next(network->input.begin(), i);
    return {Element(n, i).x(), node.topLeft.y + 4 - ladder->GetVertScrollPos()};
  }
  // The middle of network `n`'s output box, and a point of its comment's
  // area.
  QPoint Box(int n) const {
    ladder->viewport()->repaint();
    auto network = std::next(ladder->ladder->networkList.begin(), n);
    for (const TLDNode& node : network->output)
      if (node.IsOutputApi())
        return {(node.topLeft.x + node.bottomRight.x) / 2 - ladder->GetHorzScrollPos(),
                node.topLeft.y + ladder->CellHeight / 2 - ladder->GetVertScrollPos()};
    ADD_FAILURE() << "no box in network " << n;
    return {};
  }
  QPoint Comment(int n) const {
    ladder->viewport()->repaint();
    auto network = std::next(ladder->ladder->networkList.begin(), n);
    const int x = Element(n, 1).x() + ladder->GetHorzScrollPos();
    for (int y = network->position.y; y < network->position.y + network->height; ++y)
      if (network->InCommentArea({x, y})) return {x - ladder->GetHorzScrollPos(), y + 2 - ladder->GetVertScrollPos()};
    ADD_FAILURE() << "no comment area in network " << n;
    return {};
  }
  void Click(QPoint at) {
    QTest::mouseClick(ladder->viewport(), Qt::LeftButton, {}, at);
    Settle();
  }
  // The ladder window in front with the keyboard.
  void ToLadder() {
    w->Children().Area().setActiveSubWindow(w->Children().SubWindowOf(ladder));
    ladder->setFocus(Qt::MouseFocusReason);
    Settle();
  }
  // The IL window in front, the caret at the start of its second line.
  void ToIL() {
    w->Children().Area().setActiveSubWindow(w->Children().SubWindowOf(il));
    il->Editor->setFocus(Qt::MouseFocusReason);
    il->Editor->setCursorPosition(1, 0);
    Settle();
  }
  QAction* Item(const char* name) { return Act(*w, name); }
  // The main window shown and active with the example "Start Stop" open;
  // its ladder and IL windows made.
  void OpenStartStop() {
    w = &Start();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    ASSERT_TRUE(w->ProjectCommands().OpenProjectFile(WriteStartStopExample()));
    ladder = qobject_cast<TForm_Ladder*>(w->Children().GetLadderForm());
    ASSERT_NE(ladder, nullptr);
    il = w->Children().GetILEditorForm();
    ASSERT_NE(il, nullptr);
  }
  // A double click on the first item of a role in the project tree.
  void DoubleClickTree(TTreeRole role) {
    QTreeWidgetItem* item = mwtest::TreeItemOf(*w, role);
    ASSERT_NE(item, nullptr);
    QTreeWidget* tree = w->ProjectTreeControl();
    tree->scrollToItem(item);
    const QPoint at = tree->visualItemRect(item).center();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
  }
  // Every ladder program of the project: its title and its lines.
  std::string Programs() const {
    std::string text;
    for (const auto& program : w->Project().LadderPrograms) {
      std::string lines;
      program->ladder.ToILText(lines, true);
      text += program->title + ":\n" + lines;
    }
    return text;
  }
  bool WaitIdle() { return Idle(*w); }
  QObject& Timers() { return timers; }
  // A dialog other than a message box that opens (an edit's dialog) is
  // noted and closed; the New Instruction dialog only where a way expects it.
  void CloseEditDialogs() {
    QObject::connect(&dialogCloser_, &QTimer::timeout, [this] {
      auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (!modal || !modal->isVisible() || qobject_cast<QMessageBox*>(modal)) return;
      if (expectsInstructionDialog && qobject_cast<TForm_CmdInput*>(modal)) return;
      openedDialogs.push_back(modal->objectName().toStdString());
      modal->reject();
    });
    dialogCloser_.start(10);
  }

  W* w = nullptr;
  TForm_Ladder* ladder = nullptr;
  TSynEditorForm* il = nullptr;
  bool expectsInstructionDialog = false;
  std::vector<std::string> openedDialogs;

private:
  QTimer dialogCloser_;
};

struct EditWay {
  const char* name;
  std::function<void(MonitoringEdits&)> edit;
};

void PrintTo(const EditWay& c, std::ostream* os) { *os << c.name; }

class MonitoringEditWays : public MonitoringEdits, public ::testing::WithParamInterface<EditWay> {};

// Ways shared by the tables below.
const EditWay NetworkAfterFromToolBar = {
    "New Network After from the tool bar", [](MonitoringEdits& t) {
      t.Click(t.Element(0, 1));
      QToolBar* bar = t.w->Bars().FindToolBar("Ladder");
      ASSERT_NE(bar, nullptr);
      QTest::mouseClick(bar->widgetForAction(t.Item("dxBarLargeButton_NEWNETafter")), Qt::LeftButton);
    }};
const EditWay TypedIntoIL = {"text typed into the IL window", [](MonitoringEdits& t) {
                               t.ToIL();
                               usertyping::Type(t.il->Editor, "LD X5");
                               usertyping::Press(t.il->Editor, Qt::Key_Return);
                             }};
const EditWay PastedIntoILByKey = {"a paste into the IL window by its key", [](MonitoringEdits& t) {
                                     QApplication::clipboard()->setText("OUT Y7\n");
                                     t.ToIL();
                                     usertyping::Press(t.il->Editor, Qt::Key_V, Qt::ControlModifier);
                                   }};

std::string WayName(const ::testing::TestParamInfo<EditWay>& info) {
  std::string name;
  for (const char* c = info.param.name; *c; ++c)
    if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
  return name;
}

// Network 0: LD X0, OR Y0, AND M1, OUT Y0; network 2: LD Y0, OUT Y1 and
// TMR T0 K45. Something was copied from network 0.
const EditWay Ways[] = {
    {"a double click on a box",
     [](MonitoringEdits& t) {
       QTest::mouseMove(t.ladder->viewport(), t.Box(2));
       QTest::mouseDClick(t.ladder->viewport(), Qt::LeftButton, {}, t.Box(2));
     }},
    {"an instruction typed on the ladder",
     [](MonitoringEdits& t) {
       t.Click(t.Element(0, 1));
       usertyping::Type(t.ladder, "LD X5");
       usertyping::Press(t.ladder, Qt::Key_Return);
     }},
    {"Enter on an element",
     [](MonitoringEdits& t) {
       t.Click(t.Element(0, 1));
       usertyping::Press(t.ladder, Qt::Key_Return);
     }},
    {"an operand clicked and typed over",
     [](MonitoringEdits& t) {
       t.Click(t.Operand(0, 1));
       usertyping::Type(t.ladder, "X7");
       usertyping::Press(t.ladder, Qt::Key_Return);
     }},
    {"a network comment clicked and typed",
     [](MonitoringEdits& t) {
       t.Click(t.Comment(0));
       usertyping::Type(t.ladder, "Pump");
       t.Click(t.Element(1, 1));
     }},
    {"the Delete key",
     [](MonitoringEdits& t) {
       t.Click(t.Element(0, 1));
       usertyping::Press(t.ladder, Qt::Key_Delete);
     }},
    {"Undo by its key, once the ladder was brought to front again",
     [](MonitoringEdits& t) {
       t.ToIL();
       t.ToLadder();
       // Off as monitoring left it; its key still says why.
       ASSERT_FALSE(t.Item("dxBarButtonUndo")->isEnabled());
       usertyping::Press(t.ladder, Qt::Key_Z, Qt::ControlModifier);
     }},
    {"Paste Right by its key, once the ladder was brought to front again",
     [](MonitoringEdits& t) {
       t.ToIL();
       t.ToLadder();
       t.Click(t.Element(0, 1));
       ASSERT_FALSE(t.Item("dxBarLargeButton_PasteRight")->isEnabled());
       usertyping::Press(t.ladder, Qt::Key_R, Qt::ControlModifier);
     }},
    NetworkAfterFromToolBar,
    {"the LD insert tool clicked onto the ladder",
     [](MonitoringEdits& t) {
       usertyping::Press(t.ladder, Qt::Key_F4);
       const QPoint at = t.Element(0, 1);
       QTest::mouseMove(t.ladder->viewport(), at);
       t.Click(at);
       usertyping::Press(t.ladder, Qt::Key_Escape);
     }},
    {"Deactivate Network from the right-click menu",
     [](MonitoringEdits& t) {
       QTest::mouseClick(t.ladder->viewport(), Qt::RightButton, {}, t.Element(0, 1));
       auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
       ASSERT_NE(menu, nullptr);
       QAction* item = t.Item("dxBarLargeButton_DeActNet");
       ASSERT_TRUE(item->isEnabled());
       QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
     }},
    {"Replace All in the find dialog",
     [](MonitoringEdits& t) {
       t.Item("dxBarButtonReplace")->trigger();
       ASSERT_TRUE(QTest::qWaitFor([] { return frmFind && frmFind->isVisible(); }, 30000));
       frmFind->cmb_FindText->setEditText("X0");
       frmFind->cmb_Replace->setEditText("X5");
       QTest::mouseClick(frmFind->btn_ReplaceAll, Qt::LeftButton);
       if (frmFind) frmFind->close();
     }},
    {"the instruction wizard",
     [](MonitoringEdits& t) {
       t.Click(t.Element(0, 1));
       t.Item("dxBarLargeButton_InstWzd")->trigger();
     }},
    {"OK of a New Instruction dialog that was open when monitoring started",
     [](MonitoringEdits& t) {
       t.Item("dxBarLargeButton_STMonitoring")->trigger();
       ASSERT_TRUE(t.WaitIdle());
       t.Click(t.Element(0, 1));
       bool shown = false;
       t.expectsInstructionDialog = true;
       WhenModal<TForm_CmdInput>(t.Timers(), [&t, &shown](TForm_CmdInput* d) {
         shown = true;
         // Monitoring starts (a remote command may start it meanwhile).
         t.Item("dxBarLargeButton_STMonitoring")->trigger();
         d->cxTextEdit_Cmd->setText("LD X6");
         QTest::mouseClick(d->cxButton_Ok, Qt::LeftButton);
       });
       usertyping::Press(t.ladder, Qt::Key_Return);
       EXPECT_TRUE(shown);
     }},
    {"Delete Program from the project tree",
     [](MonitoringEdits& t) {
       mwtest::ChooseTreeMenuItem(*t.w, mwtest::TreeItemOf(*t.w, TTreeRole::LadderO100), "dxBarLargeButton_DelProg");
     }},
    {"a new program by a double click in the project tree",
     [](MonitoringEdits& t) { t.DoubleClickTree(TTreeRole::LadderOx); }},
    TypedIntoIL,
    {"Delete and Backspace in the IL window",
     [](MonitoringEdits& t) {
       t.ToIL();
       usertyping::Press(t.il->Editor, Qt::Key_Delete);
       usertyping::Press(t.il->Editor, Qt::Key_Backspace);
     }},
    PastedIntoILByKey,
    {"the instruction wizard on the IL window",
     [](MonitoringEdits& t) {
       t.ToIL();
       t.Item("dxBarLargeButton_InstWzd")->trigger();
     }},
    {"Replace in the IL window",
     [](MonitoringEdits& t) {
       t.ToIL();
       t.Item("dxBarButtonReplace")->trigger();
     }},
    {"Undo by its key in the IL window",
     [](MonitoringEdits& t) {
       t.ToIL();
       ASSERT_FALSE(t.Item("dxBarButtonUndo")->isEnabled());
       usertyping::Press(t.il->Editor, Qt::Key_Z, Qt::ControlModifier);
     }},
};

}  // namespace

TEST_P(MonitoringEditWays, TakeNoEditAndSayToStopMonitoring) {
  Peer sim{QStringLiteral(QZ_BIN_DIR "/Simulator/QZsimulator_K7A"), {}, QStringLiteral("Listening on 127.0.0.1:")};
  ASSERT_NE(sim.Port(), 0) << sim.Errors();
  OpenStartStop();
  ASSERT_FALSE(HasFatalFailure());
  w->Dialogs().MessageHook = nullptr;  // the message boxes are real
  // The programs as the user left them: a timer in the ladder, an edited IL
  // program (both with something to undo).
  ToLadder();
  Click(Element(2, 0));
  ladder->InsertInstruction("TMR T0 K45");
  Click(Element(0, 1));
  usertyping::Press(ladder, Qt::Key_C, Qt::ControlModifier);
  il->SetILText("LD X0\r\nOUT Y0\r\n");
  ToIL();
  usertyping::Type(il->Editor, "LD X1\rOUT Y1\r");
  ToLadder();
  // Monitoring the simulated controller.
  Connect(*w, sim.Port());
  Item("dxBarLargeButton_STMonitoring")->trigger();
  ASSERT_TRUE(QTest::qWaitFor([this] { return w->MonitorBuffer().HasDisplayedBits(); }, 60000));

  const std::string programsBefore = Programs();
  const std::string ilBefore = il->GetILText();
  const auto commentsBefore = w->Project().DevComments;
  mwtest::DialogAnswers answers;
  CloseEditDialogs();
  GetParam().edit(*this);
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_TRUE(QTest::qWaitFor([&answers] { return !answers.boxes.empty(); }, 60000)) << "nothing told the user";
  Settle();
  // One message, or one for each key typed at speed that reached the
  // window before the message had the keyboard.
  for (const std::string& box : answers.boxes) EXPECT_EQ(box, StopMonitoringMessage);
  EXPECT_TRUE(openedDialogs.empty()) << openedDialogs.front();
  EXPECT_TRUE(w->Thread().IsMonitoring());
  EXPECT_EQ(Programs(), programsBefore);
  EXPECT_EQ(il->GetILText(), ilBefore);
  EXPECT_EQ(w->Project().DevComments, commentsBefore);

  Item("dxBarLargeButton_STMonitoring")->trigger();
  EXPECT_TRUE(Idle(*w));
}

INSTANTIATE_TEST_SUITE_P(MainWindow, MonitoringEditWays, ::testing::ValuesIn(Ways), WayName);

// Without monitoring every edit of the ladder and of the IL program is an
// undo step, and the Undo and Redo items (tool bar, Edit menu, pop-up) say
// so as their keys do: on after the edit, Redo on after an Undo from the
// tool bar, which brings the program back.
namespace {

class UndoItems : public MonitoringEdits, public ::testing::WithParamInterface<EditWay> {};

// Network 0: LD X0, OR Y0, AND M1, OUT Y0. The IL program: LD X0, OUT Y0.
const EditWay UndoSteps[] = {
    {"networks pasted by their keys",
     [](MonitoringEdits& t) {
       t.Click(t.Element(0, 0));
       usertyping::Press(t.ladder, Qt::Key_C, Qt::ControlModifier);
       usertyping::Press(t.ladder, Qt::Key_V, Qt::ControlModifier);
     }},
    {"networks pasted into a new P program",
     [](MonitoringEdits& t) {
       t.Click(t.Element(0, 0));
       usertyping::Press(t.ladder, Qt::Key_C, Qt::ControlModifier);
       t.DoubleClickTree(TTreeRole::LadderP);
       MonitoringEdits::Settle();
       t.ladder = qobject_cast<TForm_Ladder*>(t.w->Children().ActiveChild());
       ASSERT_NE(t.ladder, nullptr);
       t.ToLadder();
       t.Click(t.Element(0, 0));
       usertyping::Press(t.ladder, Qt::Key_V, Qt::ControlModifier);
     }},
    {"elements pasted by their keys",
     [](MonitoringEdits& t) {
       t.Click(t.Element(0, 1));
       usertyping::Press(t.ladder, Qt::Key_C, Qt::ControlModifier);
       usertyping::Press(t.ladder, Qt::Key_V, Qt::ControlModifier);
     }},
    {"an element cut by its key",
     [](MonitoringEdits& t) {
       t.Click(t.Element(0, 1));
       usertyping::Press(t.ladder, Qt::Key_X, Qt::ControlModifier);
     }},
    {"an element deleted by its key",
     [](MonitoringEdits& t) {
       t.Click(t.Element(0, 1));
       usertyping::Press(t.ladder, Qt::Key_Delete);
     }},
    {"an instruction typed on the ladder",
     [](MonitoringEdits& t) {
       t.Click(t.Element(0, 1));
       usertyping::Post(t.ladder, "LD X5\n");
       ASSERT_TRUE(QTest::qWaitFor([&t] { return t.Programs().find("X5") != std::string::npos; }, 30000));
     }},
    NetworkAfterFromToolBar,
    TypedIntoIL,
    PastedIntoILByKey,
    {"a line cut from the IL window by its keys",
     [](MonitoringEdits& t) {
       t.ToIL();
       usertyping::Press(t.il->Editor, Qt::Key_End, Qt::ShiftModifier);
       usertyping::Press(t.il->Editor, Qt::Key_X, Qt::ControlModifier);
     }},
    {"the Delete key in the IL window",
     [](MonitoringEdits& t) {
       t.ToIL();
       usertyping::Press(t.il->Editor, Qt::Key_Delete);
     }},
};

}  // namespace

TEST_P(UndoItems, AreOnAfterEveryEditAsTheirKeysAre) {
  OpenStartStop();
  ASSERT_FALSE(HasFatalFailure());
  il->SetILText("LD X0\r\nOUT Y0\r\n");
  ToLadder();
  QAction* undo = Item("dxBarButtonUndo");
  QAction* redo = Item("dxBarButtonRedo");
  EXPECT_FALSE(undo->isEnabled());

  auto programs = [this] { return Programs() + il->GetILText(); };
  const std::string before = programs();
  GetParam().edit(*this);
  ASSERT_FALSE(HasFatalFailure());
  Settle();
  const std::string edited = programs();
  EXPECT_NE(edited, before);
  EXPECT_TRUE(undo->isEnabled());
  EXPECT_FALSE(redo->isEnabled());
  QToolBar* standard = w->Bars().FindToolBar("Standard");
  ASSERT_NE(standard, nullptr);
  QWidget* undoButton = standard->widgetForAction(undo);
  ASSERT_NE(undoButton, nullptr);
  ASSERT_TRUE(undoButton->isEnabled());
  QTest::mouseClick(undoButton, Qt::LeftButton);
  Settle();
  EXPECT_NE(programs(), edited);
  EXPECT_TRUE(redo->isEnabled());
  EXPECT_TRUE(standard->widgetForAction(redo)->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(MainWindow, UndoItems, ::testing::ValuesIn(UndoSteps), WayName);
