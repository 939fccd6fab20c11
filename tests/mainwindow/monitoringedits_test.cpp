// While the controller is monitored the programs take no edit: every way a
// user changes the ladder or the IL program is refused, a message says to
// stop monitoring first, and the programs stay what the controller runs.
// (Forcing a bit stays: ladderpopup_test.)
#include <Qsci/qsciscintilla.h>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <functional>

#include "cmdinputform.h"
#include "dialoganswers.h"
#include "findform.h"
#include "ladder.h"
#include "ladderform.h"
#include "parawzdbase.h"
#include "pluggedwindows.h"
#include "qbuffer.h"
#include "searchdialogs.h"
#include "syneditorform.h"
#include "usertyping.h"
#include "wizardbase.h"
#include "wzdapiform.h"

namespace {

using plugged::WhenModal;
using W = TEBarMDIDemoMainForm;

constexpr const char* StopMonitoringMessage =
    "The program cannot be edited while monitoring: stop monitoring to edit it.";

class MonitoringEdits : public plugged::PluggedTest {
public:
  using mwtest::MainWindowTest::dir;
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
  // Monitoring stopped by its button, its job ended; and started again (a
  // remote command may start it while a dialog is open).
  void StopMonitoring() {
    Item("dxBarLargeButton_STMonitoring")->trigger();
    ASSERT_TRUE(WaitIdle());
  }
  void StartMonitoring() { Item("dxBarLargeButton_STMonitoring")->trigger(); }
  // A dialog other than a message box that opens (an edit's dialog) is
  // noted and closed, but for the dialog a way works itself and a job's
  // wait window.
  void CloseEditDialogs() {
    QObject::connect(&dialogCloser_, &QTimer::timeout, [this] {
      auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (!modal || !modal->isVisible() || qobject_cast<QMessageBox*>(modal)) return;
      if ((worksDialog && worksDialog(modal)) || modal->objectName() == "Form_Wait") return;
      openedDialogs.push_back(modal->objectName().toStdString());
      modal->reject();
    });
    dialogCloser_.start(10);
  }
  W* w = nullptr;
  TForm_Ladder* ladder = nullptr;
  TSynEditorForm* il = nullptr;
  // The dialog a way works itself.
  std::function<bool(QDialog*)> worksDialog;
  std::vector<std::string> openedDialogs;
  // The message boxes, answered as they come; how many of them were
  // questions the way answered before its edit was refused.
  mwtest::DialogAnswers* answers = nullptr;
  size_t asked = 0;

private:
  QTimer dialogCloser_;
};

struct EditWay {
  const char* name;
  std::function<void(MonitoringEdits&)> edit;
  // The way's command holds the link while its question is open (a compile
  // job): monitoring started meanwhile begins once the command has ended,
  // so the edit is taken without a word and monitoring runs after it.
  bool monitoringWaits = false;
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
       ASSERT_TRUE(QTest::qWaitFor([] { return frmFind && frmFind->isVisible(); }, 60000));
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
       t.worksDialog = [](QDialog* d) { return qobject_cast<TForm_CmdInput*>(d) != nullptr; };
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
    {"Cut by its key on the ladder",
     [](MonitoringEdits& t) {
       t.Click(t.Element(0, 1));
       usertyping::Press(t.ladder, Qt::Key_X, Qt::ControlModifier);
     }},
    {"Generate Code in the parameter dialog",
     [](MonitoringEdits& t) {
       t.ToIL();
       t.worksDialog = [](QDialog* d) { return qobject_cast<TForm_ParaWzdBase*>(d) != nullptr; };
       bool shown = false;
       WhenModal<TForm_ParaWzdBase>(t.Timers(), [&t, &shown](TForm_ParaWzdBase* d) {
         shown = true;
         QTabBar* tabs = d->GetParameterPages()->tabBar();
         const int showAll = tabs->count() - 1;  // "Show ALL", the last page
         ASSERT_TRUE(tabs->tabText(showAll).contains("Show", Qt::CaseInsensitive));
         QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(showAll).center());
         auto* generate = d->findChild<QPushButton*>("cxButton_GenCode");
         ASSERT_TRUE(generate && generate->isEnabled());
         QTest::mouseClick(generate, Qt::LeftButton);
         // What Generate Code said, before the dialog is left.
         EXPECT_TRUE(QTest::qWaitFor([&t] { return !t.answers->boxes.empty(); }, 60000));
         QTest::mouseClick(d->findChild<QPushButton*>("cxButton_Cancel"), Qt::LeftButton);
       });
       t.Item("dxBarLargeButton_Para")->trigger();
       EXPECT_TRUE(shown);
     }},
    {"OK of the IL window's instruction wizard that was open when monitoring started",
     [](MonitoringEdits& t) {
       t.StopMonitoring();
       t.ToIL();
       t.worksDialog = [](QDialog* d) { return qobject_cast<TForm_WzdApi*>(d) != nullptr; };
       bool shown = false;
       WhenModal<TForm_WzdApi>(t.Timers(), [&t, &shown](TForm_WzdApi* d) {
         shown = true;
         t.StartMonitoring();
         QTabBar* tabs = d->cxPageControl_Api_Form->tabBar();
         QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(MotionPage).center());
         QTest::mouseClick(d->cxButton_ok, Qt::LeftButton);
       });
       t.Item("dxBarLargeButton_InstWzd")->trigger();
       EXPECT_TRUE(shown);
     }},
    {"OK of the ladder's instruction wizard that was open when monitoring started",
     [](MonitoringEdits& t) {
       t.StopMonitoring();
       t.ToLadder();
       usertyping::Press(t.ladder, Qt::Key_Insert);  // overwrite mode, where the wizard edits the element
       t.Click(t.Element(0, 1));
       t.worksDialog = [](QDialog* d) { return qobject_cast<TForm_WzdApi*>(d) != nullptr; };
       bool shown = false;
       WhenModal<TForm_WzdApi>(t.Timers(), [&t, &shown](TForm_WzdApi* d) {
         shown = true;
         t.StartMonitoring();
         QTabBar* tabs = d->cxPageControl_Api_Form->tabBar();
         QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(MotionPage).center());
         QTest::mouseClick(d->cxButton_ok, Qt::LeftButton);
       });
       t.Item("dxBarLargeButton_InstWzd")->trigger();
       EXPECT_TRUE(shown);
     }},
    {"Delete Program's question answered after monitoring started",
     [](MonitoringEdits& t) {
       t.StopMonitoring();
       t.answers->Box(QMessageBox::Ok, [&t] { t.StartMonitoring(); });
       t.asked = 1;
       mwtest::ChooseTreeMenuItem(*t.w, mwtest::TreeItemOf(*t.w, TTreeRole::LadderO100), "dxBarLargeButton_DelProg");
     }},
    {"OK of the IL window's Replace dialog after monitoring started",
     [](MonitoringEdits& t) {
       t.StopMonitoring();
       t.ToIL();
       t.worksDialog = [](QDialog* d) { return qobject_cast<TTextSearchDialog*>(d) != nullptr; };
       WhenModal<TTextSearchDialog>(t.Timers(), [&t](TTextSearchDialog* d) {
         t.StartMonitoring();
         d->cbSearchText->setEditText("X1");
         d->cbReplaceText->setEditText("X7");
         QTest::mouseClick(d->btnOK, Qt::LeftButton);
       });
       t.Item("dxBarButtonReplace")->trigger();
     }},
    {"the IL window's replace prompt answered after monitoring started",
     [](MonitoringEdits& t) {
       t.StopMonitoring();
       t.ToIL();
       t.worksDialog = [](QDialog* d) {
         return qobject_cast<TTextSearchDialog*>(d) != nullptr || qobject_cast<TConfirmReplaceDialog*>(d) != nullptr;
       };
       WhenModal<TTextSearchDialog>(t.Timers(), [&t](TTextSearchDialog* d) {
         d->cbSearchText->setEditText("X1");
         d->cbReplaceText->setEditText("X7");
         WhenModal<TConfirmReplaceDialog>(t.Timers(), [&t](TConfirmReplaceDialog* prompt) {
           t.StartMonitoring();
           QTest::mouseClick(prompt->btnReplace, Qt::LeftButton);
         });
         QTest::mouseClick(d->btnOK, Qt::LeftButton);
       });
       t.Item("dxBarButtonReplace")->trigger();
     }},
    {"Replace in the find dialog opened before monitoring started",
     [](MonitoringEdits& t) {
       t.StopMonitoring();
       t.ToLadder();
       t.Item("dxBarButtonReplace")->trigger();
       ASSERT_TRUE(QTest::qWaitFor([] { return frmFind && frmFind->isVisible(); }, 60000));
       frmFind->cmb_FindText->setEditText("X0");
       frmFind->cmb_Replace->setEditText("X5");
       t.StartMonitoring();
       QTest::mouseClick(frmFind->btn_Replace, Qt::LeftButton);
       if (frmFind) frmFind->close();
     }},
    {"an operand typed before monitoring started, its Enter after",
     [](MonitoringEdits& t) {
       t.StopMonitoring();
       t.ToLadder();
       t.Click(t.Operand(0, 1));
       ASSERT_TRUE(t.ladder->DevNameEdit->isVisible());
       usertyping::Type(t.ladder->DevNameEdit, "X7");
       t.StartMonitoring();
       usertyping::Press(t.ladder->DevNameEdit, Qt::Key_Return);
     }},
    {"a network comment typed before monitoring started, left after",
     [](MonitoringEdits& t) {
       t.StopMonitoring();
       t.ToLadder();
       t.Click(t.Comment(0));
       ASSERT_TRUE(t.ladder->cxMemo_Comment->isVisible());
       usertyping::Type(t.ladder->cxMemo_Comment, "Pump");
       t.StartMonitoring();
       t.Click(t.Element(1, 1));
     }},
    {"the G-code file chosen after monitoring started",
     [](MonitoringEdits& t) {
       t.StopMonitoring();
       const std::string file = t.dir.write("GCode/cut.nc", "G00 X0 Y0\r\nG01 X100 Y0 F500\r\n");
       t.worksDialog = [](QDialog* d) { return qobject_cast<QFileDialog*>(d) != nullptr; };
       t.answers->File(file, [&t] { t.StartMonitoring(); });
       t.Item("dxBarLargeButton__GcodeImport")->trigger();
     }},
    {"LD to IL's question answered after monitoring was started",
     [](MonitoringEdits& t) {
       t.StopMonitoring();
       t.ToLadder();
       t.answers->Box(QMessageBox::Ok, [&t] { t.StartMonitoring(); });
       t.asked = 1;
       t.Item("dxBarButton_LD2IL")->trigger();
     },
     true},
    {"Compile's question about a program edited on both sides answered after monitoring was started",
     [](MonitoringEdits& t) {
       t.StopMonitoring();
       t.ToLadder();
       t.answers->Box(QMessageBox::Yes, [&t] { t.StartMonitoring(); });
       t.asked = 1;
       t.Item("dxBarButton_Compile")->trigger();
     },
     true},
    {"IL to LD's question answered after monitoring was started",
     [](MonitoringEdits& t) {
       t.StopMonitoring();
       t.ToIL();
       t.answers->Box(QMessageBox::Ok, [&t] { t.StartMonitoring(); });
       t.asked = 1;
       t.Item("dxBarButton_IL2LD")->trigger();
     },
     true},
};

}  // namespace

TEST_P(MonitoringEditWays, TakeNoEditAndSayToStopMonitoring) {
  Peer sim{QStringLiteral(QZ_BIN_DIR "/Simulator/QZsimulator_K7A"), {}, QStringLiteral("Listening on 127.0.0.1:")};
  ASSERT_NE(sim.Port(), 0) << sim.Errors();
  OpenStartStop();
  ASSERT_FALSE(HasFatalFailure());
  w->Dialogs().MessageHook = nullptr;  // the message boxes are real
  // The programs as the user left them and saved them: a timer in the
  // ladder, a paste into the IL program (each the last step to undo).
  ToLadder();
  const std::string programsUnedited = Programs();
  Click(Element(2, 0));
  ladder->InsertInstruction("TMR T0 K45");
  Click(Element(0, 1));
  usertyping::Press(ladder, Qt::Key_C, Qt::ControlModifier);
  il->SetILText("O100\r\nLD X0\r\nOUT Y0\r\nM102\r\n");
  const std::string ilUnedited = il->GetILText();
  ToIL();
  QApplication::clipboard()->setText("LD X1\r\nOUT Y1\r\n");
  usertyping::Press(il->Editor, Qt::Key_V, Qt::ControlModifier);
  ToLadder();
  Item("dxBarButtonSave")->trigger();
  ASSERT_FALSE(w->ProjectCommands().IsProjectModified());
  // Monitoring the simulated controller.
  Connect(*w, sim.Port());
  Item("dxBarLargeButton_STMonitoring")->trigger();
  ASSERT_TRUE(QTest::qWaitFor([this] { return w->MonitorBuffer().HasDisplayedBits(); }, 60000));

  const std::string programsBefore = Programs();
  const std::string ilBefore = il->GetILText();
  ASSERT_NE(programsBefore, programsUnedited);
  ASSERT_NE(ilBefore, ilUnedited);
  const auto commentsBefore = w->Project().DevComments;
  mwtest::DialogAnswers dialogAnswers;
  answers = &dialogAnswers;
  CloseEditDialogs();
  GetParam().edit(*this);
  ASSERT_FALSE(HasFatalFailure());
  if (GetParam().monitoringWaits) {
    // The question answered, the command ends with its edit taken; then
    // monitoring runs, and nothing says to stop it.
    EXPECT_TRUE(QTest::qWaitFor(
        [this] {
          return answers->boxes.size() >= asked && !QApplication::activeModalWidget() &&
                 w->MonitorBuffer().HasDisplayedBits() && w->Thread().IsMonitoring();
        },
        60000))
        << "monitoring did not start after the command: " << ::testing::PrintToString(answers->boxes);
    Settle();
    // (The compile's closing words may follow its question.)
    for (size_t i = asked; i < answers->boxes.size(); ++i) EXPECT_NE(answers->boxes[i], StopMonitoringMessage);
    EXPECT_TRUE(openedDialogs.empty()) << openedDialogs.front();
    EXPECT_TRUE(Programs() != programsBefore || il->GetILText() != ilBefore) << "the edit was not taken";
    EXPECT_EQ(w->Project().DevComments, commentsBefore);
    EXPECT_TRUE(w->Thread().IsMonitoring());
    Item("dxBarLargeButton_STMonitoring")->trigger();
    EXPECT_TRUE(Idle(*w));
    return;
  }
  EXPECT_TRUE(QTest::qWaitFor([this] { return answers->boxes.size() > asked; }, 60000))
      << "nothing told the user: " << ::testing::PrintToString(answers->boxes);
  Settle();
  // One message, or one for each key typed at speed that reached the
  // window before the message had the keyboard.
  ASSERT_GE(answers->boxes.size(), asked);
  for (size_t i = asked; i < answers->boxes.size(); ++i) EXPECT_EQ(answers->boxes[i], StopMonitoringMessage);
  EXPECT_TRUE(openedDialogs.empty()) << openedDialogs.front();
  EXPECT_TRUE(w->Thread().IsMonitoring());
  EXPECT_EQ(Programs(), programsBefore);
  EXPECT_EQ(il->GetILText(), ilBefore);
  EXPECT_EQ(w->Project().DevComments, commentsBefore);
  // The refusal left no Modified mark.
  EXPECT_FALSE(w->ProjectCommands().IsProjectModified());
  EXPECT_EQ(w->Status().Text(2), "");
  if (!qEnvironmentVariableIsEmpty("QZ_GRAB_DIR"))
    w->grab().save(qEnvironmentVariable("QZ_GRAB_DIR") + "/monitoring-" + QString(GetParam().name) + ".png");

  Item("dxBarLargeButton_STMonitoring")->trigger();
  EXPECT_TRUE(Idle(*w));
  // Nor a step to undo: Undo takes back the user's own last edit (the
  // main window active again once the messages are gone).
  w->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w));
  ToLadder();
  usertyping::Press(ladder, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_TRUE(QTest::qWaitFor([&] { return Programs() == programsUnedited; }, 60000)) << Programs();
  ToIL();
  usertyping::Press(il->Editor, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_TRUE(QTest::qWaitFor([&] { return il->GetILText() == ilUnedited; }, 60000)) << il->GetILText();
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
       ASSERT_TRUE(QTest::qWaitFor([&t] { return t.Programs().find("X5") != std::string::npos; }, 60000));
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

// An edit refused, with monitoring off, leaves no trace but its message: the
// programs are as they were, nothing is marked Modified, and Undo offers no
// new step (the monitoring refusals, MonitoringEditWays above, are checked
// for the same). The example "Start Stop" opened afresh: X0, X1 and M1 are
// contacts, Y1 a coil; where a way needs it, its first network is full.
namespace {

class RefusedEdits : public MonitoringEdits {
public:
  // The middle of the first contact (or coil) of a device.
  QPoint Symbol(const std::string& device, bool coil) const {
    ladder->viewport()->repaint();
    for (TLDNetwork& network : ladder->ladder->networkList) {
      std::vector<TLDNode*> nodes;
      if (coil)
        for (TLDNode& o : network.output) nodes.push_back(&o);
      else
        network.CollectNodes(nodes);
      for (const TLDNode* e : nodes)
        if (!e->links && e->operand == device)
          return {(e->topLeft.x + e->bottomRight.x) / 2 - ladder->GetHorzScrollPos(),
                  (e->topLeft.y + e->bottomRight.y) / 2 - ladder->GetVertScrollPos()};
    }
    ADD_FAILURE() << "no element of " << device;
    return {};
  }
  // Copied by its key, then the cursor on the target.
  void CopyOnto(const std::string& from, bool fromCoil, const std::string& to, bool toCoil) {
    ToLadder();
    Click(Symbol(from, fromCoil));
    usertyping::Press(ladder, Qt::Key_C, Qt::ControlModifier);
    Click(Symbol(to, toCoil));
  }
  // The first network holds as many contacts as a network may: the IL
  // program pasted into the IL window, made the ladder by IL to LD, saved.
  void FillFirstNetwork() {
    QString text = "O100\r\nLD X0\r\n";
    for (int i = 0; i < MaxInputElements - 2; ++i) text += "AND X1\r\n";
    text += "OUT Y0\r\nM102\r\n";
    QApplication::clipboard()->setText(text);
    ToIL();
    usertyping::Press(il->Editor, Qt::Key_V, Qt::ControlModifier);
    Item("dxBarButton_IL2LD")->trigger();
    ASSERT_TRUE(WaitIdle());
    ToLadder();
    ASSERT_EQ(ladder->ladder->networkList.front().ElementCount(), MaxInputElements);
    Item("dxBarButtonSave")->trigger();
    ASSERT_FALSE(w->ProjectCommands().IsProjectModified());
    // The main window active again once the compile's windows are gone.
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
  }
  // The find dialog's texts.
  static void ReplaceTexts(const char* find, const char* with) {
    ASSERT_TRUE(QTest::qWaitFor([] { return frmFind && frmFind->isVisible(); }, 60000));
    frmFind->cmb_FindText->setEditText(find);
    frmFind->cmb_Replace->setEditText(with);
  }
  // Whether Undo is offered with the ladder window, and with the IL window,
  // in front.
  std::pair<bool, bool> UndoOffered() {
    ToLadder();
    const bool inLadder = Item("dxBarButtonUndo")->isEnabled();
    ToIL();
    return {inLadder, Item("dxBarButtonUndo")->isEnabled()};
  }
};

struct RefusedWay {
  const char* name;
  bool fullNetwork;
  std::function<void(RefusedEdits&)> edit;
};

void PrintTo(const RefusedWay& c, std::ostream* os) { *os << c.name; }

class RefusedEditWays : public RefusedEdits, public ::testing::WithParamInterface<RefusedWay> {};

const RefusedWay Refusals[] = {
    {"a contact pasted onto a coil by its keys", false,
     [](RefusedEdits& t) {
       t.CopyOnto("X0", false, "Y1", true);
       usertyping::Press(t.ladder, Qt::Key_V, Qt::ControlModifier);
     }},
    {"a coil pasted onto a contact by its keys", false,
     [](RefusedEdits& t) {
       t.CopyOnto("Y1", true, "X1", false);
       usertyping::Press(t.ladder, Qt::Key_V, Qt::ControlModifier);
     }},
    {"a contact pasted onto a coil by Paste Down's key", false,
     [](RefusedEdits& t) {
       t.CopyOnto("X0", false, "Y1", true);
       usertyping::Press(t.ladder, Qt::Key_D, Qt::ControlModifier);
     }},
    {"a contact pasted into a full network", true,
     [](RefusedEdits& t) {
       t.CopyOnto("X0", false, "X0", false);
       usertyping::Press(t.ladder, Qt::Key_V, Qt::ControlModifier);
     }},
    {"the LD tool clicked into a full network", true,
     [](RefusedEdits& t) {
       t.ToLadder();
       usertyping::Press(t.ladder, Qt::Key_F4);
       const QPoint at = t.Symbol("X0", false);
       QTest::mouseMove(t.ladder->viewport(), at);
       t.Click(at);
       usertyping::Press(t.ladder, Qt::Key_Escape);
     }},
    {"an instruction typed into a full network", true,
     [](RefusedEdits& t) {
       t.ToLadder();
       t.Click(t.Symbol("X0", false));
       t.worksDialog = [](QDialog* d) { return qobject_cast<TForm_CmdInput*>(d) != nullptr; };
       usertyping::Post(t.ladder, "LD X5\n");
     }},
    {"an instruction the compiler refuses, then Esc", false,
     [](RefusedEdits& t) {
       t.ToLadder();
       t.Click(t.Symbol("X1", false));
       t.worksDialog = [](QDialog* d) { return qobject_cast<TForm_CmdInput*>(d) != nullptr; };
       // The dialog stays after the message; Esc leaves it.
       WhenModal<TForm_CmdInput>(t.Timers(), [&t](TForm_CmdInput* d) {
         EXPECT_TRUE(QTest::qWaitFor([&t] { return !t.answers->boxes.empty(); }, 60000));
         EXPECT_TRUE(QTest::qWaitFor([d] { return QApplication::activeModalWidget() == d; }, 60000));
         usertyping::Press(d, Qt::Key_Escape);
       });
       usertyping::Post(t.ladder, "LD Q5\n");
     }},
    {"an instruction typed over a range of elements", false,
     [](RefusedEdits& t) {
       t.ToLadder();
       usertyping::Press(t.ladder, Qt::Key_Insert);  // overwrite mode: Enter changes the element
       t.Click(t.Symbol("M1", false));
       usertyping::Press(t.ladder, Qt::Key_Left, Qt::ShiftModifier);
       t.worksDialog = [](QDialog* d) { return qobject_cast<TForm_CmdInput*>(d) != nullptr; };
       // The dialog opens on the element's instruction; Enter is its OK.
       WhenModal<TForm_CmdInput>(t.Timers(), [](TForm_CmdInput* d) { usertyping::Press(d, Qt::Key_Return); });
       usertyping::Post(t.ladder, "\n");
     }},
    {"an operand typed as two devices", false,
     [](RefusedEdits& t) {
       t.ToLadder();
       QPoint at = t.Symbol("X1", false);
       at.setY(at.y() - TForm_Ladder::CellHeight / 2 + 4);  // the operand's band
       t.Click(at);
       ASSERT_TRUE(t.ladder->DevNameEdit->isVisible());
       usertyping::Press(t.ladder->DevNameEdit, Qt::Key_A, Qt::ControlModifier);
       usertyping::Type(t.ladder->DevNameEdit, "X2 X3");
       usertyping::Press(t.ladder->DevNameEdit, Qt::Key_Return);
     }},
    {"the instruction wizard in insert mode", false,
     [](RefusedEdits& t) {
       t.ToLadder();
       t.Click(t.Symbol("X1", false));
       t.Item("dxBarLargeButton_InstWzd")->trigger();
     }},
    {"Replace with a device the controller does not have", false,
     [](RefusedEdits& t) {
       t.ToLadder();
       t.Item("dxBarButtonReplace")->trigger();
       RefusedEdits::ReplaceTexts("X1", "X9999");
       QTest::mouseClick(frmFind->btn_Replace, Qt::LeftButton);  // shows the hit
       QTest::mouseClick(frmFind->btn_Replace, Qt::LeftButton);
       if (frmFind) frmFind->close();
     }},
    {"Replace All with a device the controller does not have", false,
     [](RefusedEdits& t) {
       t.ToLadder();
       t.Item("dxBarButtonReplace")->trigger();
       RefusedEdits::ReplaceTexts("X1", "X9999");
       QTest::mouseClick(frmFind->btn_ReplaceAll, Qt::LeftButton);
       if (frmFind) frmFind->close();
     }},
};

}  // namespace

TEST_P(RefusedEditWays, LeaveNoModifiedMarkAndNoUndoStep) {
  OpenStartStop();
  ASSERT_FALSE(HasFatalFailure());
  w->Dialogs().MessageHook = nullptr;  // the message boxes are real
  mwtest::DialogAnswers dialogAnswers;
  answers = &dialogAnswers;
  CloseEditDialogs();
  if (GetParam().fullNetwork) FillFirstNetwork();
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_FALSE(w->ProjectCommands().IsProjectModified());
  dialogAnswers.boxes.clear();
  const std::string programsBefore = Programs();
  const std::string ilBefore = il->GetILText();
  const std::pair<bool, bool> undoBefore = UndoOffered();

  GetParam().edit(*this);
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_TRUE(QTest::qWaitFor([this] { return !answers->boxes.empty(); }, 60000)) << "nothing told the user";
  Settle();
  EXPECT_TRUE(openedDialogs.empty()) << openedDialogs.front();
  EXPECT_EQ(Programs(), programsBefore);
  EXPECT_EQ(il->GetILText(), ilBefore);
  EXPECT_FALSE(w->ProjectCommands().IsProjectModified());
  EXPECT_EQ(UndoOffered(), undoBefore);
  // Neither window shows the program Modified.
  for (QWidget* window : {static_cast<QWidget*>(ladder), static_cast<QWidget*>(il)}) {
    w->Children().ShowChild(window);
    Settle();
    EXPECT_EQ(w->Status().Text(2), "") << window->objectName().toStdString();
    if (!qEnvironmentVariableIsEmpty("QZ_GRAB_DIR"))
      w->grab().save(qEnvironmentVariable("QZ_GRAB_DIR") + "/refused-" + QString(GetParam().name) + "-" +
                     window->objectName() + ".png");
  }
}

INSTANTIATE_TEST_SUITE_P(MainWindow, RefusedEditWays, ::testing::ValuesIn(Refusals),
                         [](const ::testing::TestParamInfo<RefusedWay>& info) {
                           std::string name;
                           for (const char* c = info.param.name; *c; ++c)
                             if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                           return name;
                         });
