// Every dialog the menus and tool bars open, through its real exec(): each
// command runs once on a freshly opened project with the ladder or the IL
// window active, and whatever dialog comes up (the command's own, its save
// question, the messages of a job whose link fails) is closed as a user
// would, by OK or by Cancel (Esc). The program goes on and, where the answer
// asks for no change, the project is as it was.
#include <Qsci/qsciscintilla.h>

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTcpServer>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>
#include <QWidgetAction>
#include <filesystem>
#include <map>
#include <set>

#include "../comm/peerprocess.h"
#include "commandsweep.h"
#include "dialoganswers.h"
#include "mainwindowtest.h"
#include "monitorthread.h"
#include "projectinfo.h"
#include "projecttree.h"
#include "strokesettingform.h"
#include "syneditorform.h"
#include "usertyping.h"

namespace {

using mwtest::ButtonReading;
using mwtest::Commands;
using mwtest::DialogAnswerer;
using mwtest::OkButton;
using mwtest::Settle;
using mwtest::TAnswer;

// What a command may change of the project.
struct ProjectState {
  bool open = false;
  std::string name, model, title, comment, il, ladder;
  std::vector<std::string> tree;
  bool operator==(const ProjectState&) const = default;
};

void PrintTo(const ProjectState& s, std::ostream* os) {
  *os << "{open " << s.open << ", " << s.name << ", " << s.model << ", IL " << s.il.size() << " bytes, ladder "
      << s.ladder.size() << " bytes, " << s.tree.size() << " nodes}";
}

ProjectState StateOf(TEBarMDIDemoMainForm& w) {
  ProjectState s;
  TProjectInfo& p = w.Project();
  s.open = w.ProjectCommands().HasProjectTree();
  s.name = p.ProjectName;
  s.model = p.Model;
  s.title = p.ProgTitle;
  s.comment = p.ProgCmt;
  w.Children().FindILEditor();
  s.il = w.Children().ILEditorForm() ? w.Children().ILEditorForm()->GetILText() : p.ILText;
  p.GetLadderProgramText(s.ladder, true);
  for (const TTreeNode* node : p.Tree.Flat()) s.tree.push_back(node->Text);
  return s;
}

struct SweepCase {
  const char* name;
  int child;  // the active window while the commands run
  TAnswer answer;
  bool modified;  // the project has changes not saved
};

void PrintTo(const SweepCase& c, std::ostream* os) { *os << c.name; }

// The example project in a main window whose jobs' link fails at once.
class SweepWindow : public mwtest::MainWindowTest {
protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    CopyShippedEnglish();
    example = WriteStartStopExample();
    exampleBytes = dir.read("Project/Start Stop.pqz");
    // A job's link fails at once: the simulator's port, where nothing listens.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    qputenv("QZ_SIMULATOR_PORT", QByteArray::number(probe.serverPort()));
  }
  // The example project, opened afresh, its window of the case active.
  void Reopen(TEBarMDIDemoMainForm& w, const SweepCase& c) {
    w.Thread().ClearAllJobs();
    dir.write("Project/Start Stop.pqz", exampleBytes);
    ASSERT_TRUE(w.ProjectCommands().OpenProjectFile(example));
    w.Comm().ComPort = TCommInfo::SimulatorPort;
    w.Comm().TimeOutSec = 1;
    QWidget* child = c.child == KindILEditor ? w.Children().GetILEditor() : w.Children().GetLadderForm();
    ASSERT_NE(child, nullptr);
    w.Children().Area().setActiveSubWindow(w.Children().SubWindowOf(child));
    if (c.modified) w.Project().LadderPrograms.front()->windowFlags[WindowFlag::Modified] = 1;
  }

  SimulatorPortKept port_;
  std::string example, exampleBytes;
};

class DialogSweep : public SweepWindow, public ::testing::WithParamInterface<SweepCase> {};

// The commands whose OK is meant to change the project: New makes one,
// Close and Upload close it (the upload's link fails), Download compiles the
// ladder programs into the IL window, Add Monitor Table adds a table.
const std::set<std::string> ChangingOnOk = {"dxBarButtonNew", "dxBarButtonClose", "dxBarLargeButton_Upload",
                                            "dxBarLargeButton_Download", "dxBarLargeButton_addMon"};
// The commands whose work changes the project whatever the answer to their
// message: Compile (on the ladder) and LD to IL rewrite the IL window.
const std::set<std::string> ChangingAnyway = {"dxBarButton_Compile", "dxBarButton_LD2IL"};

}  // namespace

TEST_P(DialogSweep, EveryDialogClosesByItsAnswerAndTheProgramGoesOn) {
  const SweepCase c = GetParam();
  mwtest::RecordingDesktop desktop;
  auto w = std::make_unique<TEBarMDIDemoMainForm>();  // real message boxes, real dialogs
  w->ToolsCommands().SetDesktop(desktop);
  w->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
  DialogAnswerer answerer(c.answer);
  std::map<std::string, std::vector<std::string>> opened;  // command: the dialogs it opened

  for (QAction* command : Commands(*w)) {
    const std::string name = command->objectName().toStdString();
    Reopen(*w, c);
    if (!command->isEnabled()) continue;
    const ProjectState before = StateOf(*w);
    answerer.Clear();
    command->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !DialogAnswerer::AnyOpen() && !w->Thread().AnyJobFlag(); }, 60000))
        << name;
    // A failed job tells its message from the handler that clears its
    // flags, so the message has been answered by now; what is still queued
    // (posted events, zero timers) runs before the next command.
    Settle();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !DialogAnswerer::AnyOpen(); }, 30000)) << name;
    ASSERT_TRUE(w->isVisible()) << name;
    if (answerer.seen.empty()) continue;
    opened[name] = answerer.seen;
    // New closes the open project before its dialog, as the File menu's New
    // does (after the save question): a cancelled New leaves none.
    const bool mayChange = ChangingAnyway.count(name) != 0 ||
                           (c.answer == TAnswer::Ok ? ChangingOnOk.count(name) != 0 : name == "dxBarButtonNew");
    if (!mayChange) {
      EXPECT_EQ(StateOf(*w), before) << name << " after " << ::testing::PrintToString(answerer.seen);
    }
  }
  EXPECT_TRUE(answerer.stuck.empty()) << ::testing::PrintToString(answerer.stuck);

  // The dialogs of the commands that have one whatever the active window.
  for (const char* command : {"dxBarLargeButton_CommSetting", "dxBarLargeButton_Tools", "actAbout",
                              "dxBarLargeButton_ChangeQZType", "dxBarLargeButton_Download", "dxBarLargeButton_Upload",
                              "dxBarButtonOpen", "dxBarButtonSaveAs", "dxBarButtonPrint", "dxBarButtonFind"}) {
    EXPECT_TRUE(opened.count(command)) << command;
  }
  if (c.modified) {
    EXPECT_TRUE(opened.count("dxBarButtonClose"));  // its save question
  } else {
    EXPECT_TRUE(opened.count("dxBarButtonNew"));  // its settings dialog
  }
  // OK on the download's options compiles the ladder program and starts the
  // job, whose progress window comes at once and whose link fails.
  // Its Escape, when it comes before the failed connection, cancels it.
  if (c.answer == TAnswer::Ok && c.child == KindLadderEditor) {
    const std::vector<std::string> seen = opened["dxBarLargeButton_Download"];
    const std::vector<std::string> stopped = {
        "Form_Transfer", "ProgressForm", "message: Error connecting to simulator!!\n\nTransfer stopped: nothing w"};
    const std::vector<std::string> cancelled = {
        "Form_Transfer", "ProgressForm", "message: Error connecting to simulator!!\n\nTransfer cancelled: nothing"};
    EXPECT_TRUE(seen == stopped || seen == cancelled) << ::testing::PrintToString(seen);
  }

  // Exit: Cancel on the save question keeps the program; otherwise it ends.
  Reopen(*w, c);
  answerer.Clear();
  Act(*w, "dxBarButtonExit")->trigger();
  Settle();
  const bool keeps = c.answer == TAnswer::Cancel && c.modified;
  EXPECT_EQ(w->isVisible(), keeps) << ::testing::PrintToString(answerer.seen);
  EXPECT_EQ(!answerer.seen.empty(), c.modified);
}

INSTANTIATE_TEST_SUITE_P(MainWindow, DialogSweep,
                         ::testing::Values(SweepCase{"LadderOkChanged", KindLadderEditor, TAnswer::Ok, true},
                                           SweepCase{"LadderCancel", KindLadderEditor, TAnswer::Cancel, false},
                                           SweepCase{"ILOk", KindILEditor, TAnswer::Ok, false},
                                           SweepCase{"ILCancelChanged", KindILEditor, TAnswer::Cancel, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Every item of every command group runs once, enabled or not, on a freshly
// opened project with the ladder window active; the dialogs it opens are
// cancelled through their real exec(). Nothing crashes, every item is one of
// the bar table's names and every item of the table belongs to a group.
TEST_F(DialogSweep, EveryItemOfEveryGroupRunsOnce) {
  mwtest::RecordingDesktop desktop;
  auto w = std::make_unique<TEBarMDIDemoMainForm>();
  w->ToolsCommands().SetDesktop(desktop);
  w->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
  EXPECT_TRUE(w->Bars().UnknownNames().isEmpty()) << w->Bars().UnknownNames().join(", ").toStdString();

  std::set<QAction*> owned;
  for (TCommandGroup* group : w->Groups())
    for (QAction* item : group->Items()) {
      EXPECT_TRUE(owned.insert(item).second) << item->objectName().toStdString() << " listed twice";
      EXPECT_EQ(w->Bars().Find(item->objectName()), item) << item->objectName().toStdString();
    }
  for (QAction* a : w->Bars().AllActions()) {
    if (qobject_cast<QWidgetAction*>(a) || a->menu()) continue;  // the combos' items, the menus
    EXPECT_TRUE(owned.count(a)) << a->objectName().toStdString() << " belongs to no group";
  }

  DialogAnswerer answerer(TAnswer::Cancel);
  const SweepCase ladder{"ItemSweep", KindLadderEditor, TAnswer::Cancel, false};
  int run = 0;
  for (TCommandGroup* group : w->Groups()) {
    for (QAction* item : group->Items()) {
      const std::string name = item->objectName().toStdString();
      if (name == "dxBarButtonExit") continue;  // last
      Reopen(*w, ladder);
      answerer.Clear();
      item->setEnabled(true);
      item->trigger();
      ++run;
      ASSERT_TRUE(QTest::qWaitFor([&] { return !DialogAnswerer::AnyOpen() && !w->Thread().AnyJobFlag(); }, 60000))
          << name;
      Settle();
      ASSERT_TRUE(QTest::qWaitFor([&] { return !DialogAnswerer::AnyOpen(); }, 30000)) << name;
      ASSERT_TRUE(w->isVisible()) << name;
    }
  }
  EXPECT_GT(run, 90);
  EXPECT_TRUE(answerer.stuck.empty()) << ::testing::PrintToString(answerer.stuck);
  Reopen(*w, ladder);
  Act(*w, "dxBarButtonExit")->trigger();
  Settle();
  EXPECT_FALSE(w->isVisible());
}

// ---------------------------------------------------------------- what a dialog keeps

namespace {

// How the user leaves a dialog.
enum class TLeave { OkClick, OkEnter, CancelClick, CancelEnter, Escape, CloseBox };

bool Confirms(TLeave how) { return how == TLeave::OkClick || how == TLeave::OkEnter; }

const char* LeaveName(TLeave how) {
  switch (how) {
    case TLeave::OkClick:
      return "OkClick";
    case TLeave::OkEnter:
      return "OkEnter";
    case TLeave::CancelClick:
      return "CancelClick";
    case TLeave::CancelEnter:
      return "CancelEnter";
    case TLeave::Escape:
      return "Escape";
    case TLeave::CloseBox:
      return "CloseBox";
  }
  return "";
}

// `how` done to the dialog: a click on OK or Cancel, Enter on the one that
// has the focus, Escape on the dialog's focused widget, or the window's
// close box.
void Leave(QDialog& d, TLeave how) {
  QAbstractButton* button = Confirms(how) ? OkButton(&d) : ButtonReading(&d, "Cancel");
  switch (how) {
    case TLeave::OkClick:
    case TLeave::CancelClick:
      QTest::mouseClick(button, Qt::LeftButton);
      break;
    case TLeave::OkEnter:
    case TLeave::CancelEnter:
      button->setFocus(Qt::TabFocusReason);
      EXPECT_EQ(d.focusWidget(), button) << d.objectName().toStdString();
      QTest::keyClick(d.focusWidget(), Qt::Key_Return);
      break;
    case TLeave::Escape:
      QTest::keyClick(d.focusWidget() ? d.focusWidget() : &d, Qt::Key_Escape);
      break;
    case TLeave::CloseBox:
      d.close();
      break;
  }
}

template <typename T>
T* Named(QDialog& d, const char* name) {
  T* found = d.findChild<T*>(QLatin1String(name));
  if (!found) ADD_FAILURE() << d.objectName().toStdString() << " has no " << name;
  return found;
}

// A click on a check box, where its square is.
void Tick(QDialog& d, const char* name) {
  if (auto* box = Named<QCheckBox>(d, name)) QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}

std::string Checked(QDialog& d, const char* name) {
  auto* box = Named<QCheckBox>(d, name);
  return box && box->isChecked() ? "checked" : "clear";
}

// `text` typed over the whole text of a line edit (or an editable combo
// box), which the click gives the focus.
void TypeOver(QDialog& d, const char* name, const QString& text) {
  QWidget* field = Named<QWidget>(d, name);
  if (!field) return;
  if (auto* combo = qobject_cast<QComboBox*>(field); combo && combo->lineEdit()) field = combo->lineEdit();
  QTest::mouseClick(field, Qt::LeftButton);
  usertyping::Press(field, Qt::Key_A, Qt::ControlModifier);
  usertyping::Type(field, text);
}

std::string TextOf(QDialog& d, const char* name) {
  QWidget* field = Named<QWidget>(d, name);
  if (auto* edit = qobject_cast<QLineEdit*>(field)) return edit->text().toStdString();
  if (auto* combo = qobject_cast<QComboBox*>(field)) return combo->currentText().toStdString();
  if (auto* label = qobject_cast<QLabel*>(field)) return label->text().toStdString();
  return "?";
}

// The parameter dialogs: Dec time of the first axis on the Speed page.
void EditDecTime(QDialog& d) { TypeOver(d, "cxMaskEdit_Dectime", "700"); }

// What the Speed page shows as Dec time.
std::string DecTime(QDialog& d) {
  if (auto* pages = Named<QTabWidget>(d, "cxPageControl_Parameter")) {
    QTabBar* bar = pages->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
  }
  return TextOf(d, "cxMaskEdit_Dectime");
}

// The next entry of a list, chosen by its Down key once Tab has reached it.
void ChooseNext(QDialog& d, const char* name) {
  if (auto* combo = Named<QComboBox>(d, name)) {
    combo->setFocus(Qt::TabFocusReason);
    usertyping::Press(combo, Qt::Key_Down);
  }
}

// What a test makes in the open project before its command: the dialogs
// that come up are answered by `answers`.
using TPrepare = std::function<void(TEBarMDIDemoMainForm&, mwtest::DialogAnswers&)>;

// A monitor table "Axes0", added by its command; its window active.
void AddMonitorTable(TEBarMDIDemoMainForm& w, mwtest::DialogAnswers& answers) {
  answers.Dialog([](QDialog& d) {
    TypeOver(d, "cxTextEdit_MonTableName", "Axes");
    usertyping::Press(&d, Qt::Key_Return);
  });
  Act(w, "dxBarLargeButton_addMon")->trigger();
}

// The tree item of the first node of `role` whose text is `text`.
QTreeWidgetItem* TreeItem(TEBarMDIDemoMainForm& w, TTreeRole role, const std::string& text) {
  w.TreeView().Refresh();
  for (TTreeNode* node : w.Project().Tree.Flat())
    if (node->Role == role && (text.empty() || node->Text == text)) return w.TreeView().ItemOf(node);
  ADD_FAILURE() << "no tree node " << text;
  return nullptr;
}

// A CAM chart.
void AddCamChart(TEBarMDIDemoMainForm& w, mwtest::DialogAnswers&) {
  w.TreeCommands().dxBarLargeButton_AddCAMChartClick();
}

// A click on a button of the active window.
std::function<void(TEBarMDIDemoMainForm&)> ClickInActiveWindow(const char* button) {
  return [button](TEBarMDIDemoMainForm& w) {
    QWidget* window = w.Children().ActiveChild();
    auto* b = window ? window->findChild<QAbstractButton*>(QLatin1String(button)) : nullptr;
    ASSERT_NE(b, nullptr) << button;
    QTest::mouseClick(b, Qt::LeftButton);
  };
}

// A CAM chart whose stroke table holds one section, set by the table's OK.
void AddCamChartWithSection(TEBarMDIDemoMainForm& w, mwtest::DialogAnswers& answers) {
  AddCamChart(w, answers);
  answers.Dialog([](QDialog& d) {
    TStrokeTable& table = static_cast<TForm_StrokeSetting&>(d).Table();
    const char* row[] = {"360", "100", "Cycloid"};
    for (int c = 0; c < 3; ++c) table.SetCell(0, TStrokeTable::ColAngle + c, row[c]);
    QTest::mouseClick(OkButton(&d), Qt::LeftButton);
  });
  ClickInActiveWindow("cxButton4")(w);
}

// The application-instruction wizards: the first operand's number.
// The IL window active, holding `program`.
TPrepare ILProgram(const char* program) {
  return [program](TEBarMDIDemoMainForm& w, mwtest::DialogAnswers&) {
    TSynEditorForm* il = w.Children().GetILEditorForm();
    ASSERT_NE(il, nullptr);
    il->SetILText(program);
    w.Children().Area().setActiveSubWindow(w.Children().SubWindowOf(il));
  };
}

// Instruction Wizard on a line of the IL window, selected whole.
std::function<void(TEBarMDIDemoMainForm&)> WizardOnILLine(int line) {
  return [line](TEBarMDIDemoMainForm& w) {
    QsciScintilla* editor = w.Children().GetILEditorForm()->Editor;
    QString text = editor->text(line);
    while (text.endsWith('\n') || text.endsWith('\r')) text.chop(1);
    editor->setSelection(line, 0, line, int(text.size()));
    Act(w, "dxBarLargeButton_InstWzd")->trigger();
  };
}

const char* const ApiProgram = "O100\r\nLD M0\r\nCMP K10 D0 M0\r\nM102";
const char* const MotionProgram = "O100\r\nLD X0\r\nOUT Y0\r\nM102\r\nOX0\r\nDRV XK100 YK200\r\nM2";

void EditFirstOperand(QDialog& d) { TypeOver(d, "cxTextEdit_DevValue1", "5"); }
std::string FirstOperand(QDialog& d) { return TextOf(d, "cxTextEdit_DevValue1"); }
// The motion wizards, on the Motion page: the X target of DRV.
void EditDriveX(QDialog& d) { TypeOver(d, "cxTextEdit_DRV_XaxisDevText", "150"); }
std::string DriveX(QDialog& d) { return TextOf(d, "cxTextEdit_DRV_XaxisDevText"); }

// The ladder window in front, with the focus.
QWidget* LadderInFront(TEBarMDIDemoMainForm& w) {
  QWidget* ladder = w.Children().GetLadderForm();
  w.Children().Area().setActiveSubWindow(w.Children().SubWindowOf(ladder));
  ladder->setFocus();
  return ladder;
}

// The cursor on the program's first contact.
void CursorOnFirstContact(TEBarMDIDemoMainForm& w, mwtest::DialogAnswers&) {
  usertyping::Press(LadderInFront(w), Qt::Key_Right);
}

// Enter in the ladder window: the new-instruction dialog on the cursor element.
void EnterInLadder(TEBarMDIDemoMainForm& w) { usertyping::Press(LadderInFront(w), Qt::Key_Return); }

// An instruction of another device, with the device's comment.
void EditInstruction(QDialog& d) {
  TypeOver(d, "cxTextEdit_Cmd", "LD X5");
  Tick(d, "cxCheckBox_ApplyCmt");
  TypeOver(d, "cxTextEdit_Cmt", "Reset");
}
std::string Instruction(QDialog& d) { return TextOf(d, "cxTextEdit_Cmd") + " / " + TextOf(d, "cxTextEdit_Cmt"); }

// Rename Monitor Table from the pop-up menu of the monitor table's tree node.
void RenameMonitorTable(TEBarMDIDemoMainForm& w) {
  mwtest::ChooseTreeMenuItem(w, TreeItem(w, TTreeRole::MonitorTable, ""), "dxBarLargeButton_renameMon");
}

// The window a command opens, in front.
TPrepare Opened(const char* command) {
  return [command](TEBarMDIDemoMainForm& w, mwtest::DialogAnswers&) { Act(w, command)->trigger(); };
}

struct EditedDialog {
  const char* name;                            // the row's name
  const char* dialog;                          // the dialog's object name
  const char* model;                           // the project's model
  const char* command;                         // the command that shows the dialog
  const char* through;                         // the button of the command's own dialog that shows this one; null: none
  std::function<void(QDialog&)> edit;          // a user's edit
  std::function<std::string(QDialog&)> shown;  // what the edit changes, as the dialog shows it
  bool afresh = false;  // each use starts anew (a new project, a new table): nothing to show again
  TPrepare prepare;     // what the command needs in the project
  // Shows the dialog where no command of the main window does (a button of
  // the active window).
  std::function<void(TEBarMDIDemoMainForm&)> open;
  bool controller = false;        // the link reaches a simulated controller
  const char* okAgain = nullptr;  // what the dialog shows after OK, where that is not the edit
};

void PrintTo(const EditedDialog& row, std::ostream* os) { *os << row.name; }

// Every dialog of the program that has OK and Cancel, each shown by its
// command.
const std::vector<EditedDialog> EditedDialogs = {
    {"ParameterK7A", "Form_MainParameter", "VK7A", "dxBarLargeButton_Para", nullptr, EditDecTime, DecTime},
    {"ParameterK7B", "Form_MainParameterK7B", "VK7B", "dxBarLargeButton_Para", nullptr, EditDecTime, DecTime},
    {"ParameterK7AC", "Form_MainParameterK7AC", "VK7AC", "dxBarLargeButton_Para", nullptr, EditDecTime, DecTime},
    {"Transfer", "Form_Transfer", "VK7A", "dxBarLargeButton_Download", nullptr,
     [](QDialog& d) { Tick(d, "cxCheckBox_Parameter"); },
     [](QDialog& d) { return Checked(d, "cxCheckBox_Program") + " " + Checked(d, "cxCheckBox_Parameter"); }},
    {"CommSetting", "CommForm", "VK7A", "dxBarLargeButton_CommSetting", nullptr,
     [](QDialog& d) { ChooseNext(d, "cxComboBox_TimeOut"); },
     [](QDialog& d) { return TextOf(d, "cxComboBox_TimeOut"); }},
    {"ProjectSetting", "Form_PrjSetting", "VK7A", "dxBarLargeButton_ChangeQZType", nullptr,
     [](QDialog& d) { TypeOver(d, "cxTextEdit_ProgTitle", "Mixer"); },
     [](QDialog& d) { return TextOf(d, "cxTextEdit_ProgTitle"); }},
    {"NewProject", "Form_PrjSetting", "VK7A", "dxBarButtonNew", nullptr,
     [](QDialog& d) { TypeOver(d, "cxTextEdit_ProgTitle", "Mixer"); },
     [](QDialog& d) { return TextOf(d, "cxTextEdit_ProgTitle"); }, true},
    {"NewMonitorTable", "Form_NewMonTable", "VK7A", "dxBarLargeButton_addMon", nullptr,
     [](QDialog& d) { TypeOver(d, "cxTextEdit_MonTableName", "Axes"); },
     [](QDialog& d) { return TextOf(d, "cxTextEdit_MonTableName"); }, true},
    {"NewServoDrive", "Form_NewServoDrive", "VK7A", "dxBarLargeButton_AddServoDrive", nullptr,
     [](QDialog& d) { TypeOver(d, "cxComboBox_NodeId", "3"); },
     [](QDialog& d) { return TextOf(d, "cxComboBox_NodeId"); }, true},
    {"Tools", "Form_Tools", "VK7A", "dxBarLargeButton_Tools", nullptr,
     [](QDialog& d) { Tick(d, "cxCheckBox_LoadPreviousPQZ"); },
     [](QDialog& d) { return Checked(d, "cxCheckBox_LoadPreviousPQZ"); }},
    {"PrintSetup", "Form_PrinterSetup", "VK7A", "dxBarButtonPrint", "cxButton_Setup",
     [](QDialog& d) { Tick(d, "cxCheckBox_PageNo"); }, [](QDialog& d) { return Checked(d, "cxCheckBox_PageNo"); }},
    {"InsertDevices", "InsertDevForm", "VK7A", "dxBarLargeButton_InsertMultipleDevices", nullptr,
     [](QDialog& d) {
       TypeOver(d, "cxDevNoME", "M100");
       TypeOver(d, "cxDevCountME", "2");
     },
     [](QDialog& d) { return TextOf(d, "cxDevNoME") + " " + TextOf(d, "cxDevCountME"); }, true, AddMonitorTable},
    {"ChangeRadix", "Form_ChangeRadix", "VK7A", "dxBarLargeButton_ChageRadix", nullptr,
     [](QDialog& d) { ChooseNext(d, "cxComboBox_Radix"); }, [](QDialog& d) { return TextOf(d, "cxComboBox_Radix"); },
     true, AddMonitorTable},
    {"StrokeSetting", "Form_StrokeSetting", "VK7A", nullptr, nullptr,
     [](QDialog& d) { TypeOver(d, "cxMaskEdit_InitStroke", "50"); },
     [](QDialog& d) { return TextOf(d, "cxMaskEdit_InitStroke"); }, false, AddCamChartWithSection,
     ClickInActiveWindow("cxButton4")},
    {"InstructionWizardK7A", "Form_WzdApi", "VK7A", nullptr, nullptr, EditFirstOperand, FirstOperand, false,
     ILProgram(ApiProgram), WizardOnILLine(2)},
    {"InstructionWizardK7B", "Form_WzdApiK7B", "VK7B", nullptr, nullptr, EditFirstOperand, FirstOperand, false,
     ILProgram(ApiProgram), WizardOnILLine(2)},
    {"InstructionWizardK7AC", "Form_WzdApiK7AC", "VK7AC", nullptr, nullptr, EditFirstOperand, FirstOperand, false,
     ILProgram(ApiProgram), WizardOnILLine(2)},
    {"MotionWizardK7A", "Form_WzdApi", "VK7A", nullptr, nullptr, EditDriveX, DriveX, false, ILProgram(MotionProgram),
     WizardOnILLine(5)},
    {"MotionWizardK7B", "Form_WzdApiK7B", "VK7B", nullptr, nullptr, EditDriveX, DriveX, false, ILProgram(MotionProgram),
     WizardOnILLine(5)},
    {"MotionWizardK7AC", "Form_WzdApiK7AC", "VK7AC", nullptr, nullptr, EditDriveX, DriveX, false,
     ILProgram(MotionProgram), WizardOnILLine(5)},
    // OK places the instruction, and the comment of its device, in the
    // ladder: the dialog shows them when it comes again on that element.
    {"NewInstruction", "Form_CmdInput", "VK7A", nullptr, nullptr, EditInstruction, Instruction, false,
     CursorOnFirstContact, EnterInLadder},
    {"RenameMonitorTable", "Form_NewMonTable", "VK7A", nullptr, nullptr,
     [](QDialog& d) { TypeOver(d, "cxTextEdit_MonTableName", "Pumps"); },
     [](QDialog& d) { return TextOf(d, "cxTextEdit_MonTableName"); }, false, AddMonitorTable, RenameMonitorTable},
    {"JumpToDevice", "Form_DevNameGoto", "VK7A", "dxBarLargeButton_JumpTo", nullptr,
     [](QDialog& d) { TypeOver(d, "cxTextEdit_DevName", "Y0"); },
     [](QDialog& d) { return TextOf(d, "cxTextEdit_DevName"); }, true, Opened("dxBarLargeButton_DevCmtTable")},
    {"MemoryTransfer", "Form_DevNumComm", "VK7A", nullptr, nullptr,
     [](QDialog& d) {
       if (auto* write = Named<QAbstractButton>(d, "WritePlcReg_Rdo")) QTest::mouseClick(write, Qt::LeftButton);
     },
     [](QDialog& d) {
       auto* write = Named<QAbstractButton>(d, "WritePlcReg_Rdo");
       return std::string(write && write->isChecked() ? "write" : "read");
     },
     true, Opened("dxBarLargeButton_EditRegMem"), ClickInActiveWindow("btn_Transfer"), true},
    {"ChangeQZType", "Form_ChangeQZType", "VK7A", nullptr, nullptr,
     [](QDialog& d) { ChooseNext(d, "cxComboBox_QZType"); }, [](QDialog& d) { return TextOf(d, "cxComboBox_QZType"); },
     false, nullptr, [](TEBarMDIDemoMainForm& w) { w.ProjectCommands().ChangeQZTypeForm->exec(); }},
    {"ILSearch", "TextSearchDialog", "VK7A", "dxBarButtonFind", nullptr,
     [](QDialog& d) { Tick(d, "cbSearchWholeWords"); }, [](QDialog& d) { return Checked(d, "cbSearchWholeWords"); },
     false, ILProgram(ApiProgram)},
    // A controller without a password gets one by OK: the dialog then asks
    // for the password that unlocks it.
    {"PasswordSetting", "PasswordSetup", "VK7A", "dxBarButton_PSW", nullptr,
     [](QDialog& d) {
       TypeOver(d, "cx1stPWMaskEdit", "abcd1234");
       TypeOver(d, "cx2ndPWMaskEdit", "abcd1234");
     },
     [](QDialog& d) {
       return TextOf(d, "StatusPanel") + " " + TextOf(d, "cx1stPWMaskEdit") + " " + TextOf(d, "cx2ndPWMaskEdit");
     },
     false, nullptr, nullptr, true, "Locked  "},
};

const TLeave Leaves[] = {TLeave::OkClick,     TLeave::OkEnter, TLeave::CancelClick,
                         TLeave::CancelEnter, TLeave::Escape,  TLeave::CloseBox};

class DialogEdits : public SweepWindow, public ::testing::WithParamInterface<std::tuple<EditedDialog, TLeave>> {};

}  // namespace

// Each dialog with OK and Cancel, shown by its command, edited as a user
// does and left in each way there is: OK (clicked, or Enter on it) keeps
// the edit, which the dialog shows when it comes again; Cancel (clicked, or
// Enter on it), Escape and the close box drop it.
TEST_P(DialogEdits, OkKeepsTheEditAndEveryCancelDropsIt) {
  const EditedDialog& row = std::get<0>(GetParam());
  const TLeave how = std::get<1>(GetParam());
  mwtest::RecordingDesktop desktop;
  auto w = std::make_unique<TEBarMDIDemoMainForm>();
  w->ToolsCommands().SetDesktop(desktop);
  w->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
  // The simulated controller, where the row needs one.
  std::unique_ptr<Peer> controller;
  if (row.controller) {
    controller = std::make_unique<Peer>(QStringLiteral(QZ_BIN_DIR "/Simulator/QZsimulator_K7A"), QStringList{},
                                        QStringLiteral("Listening on 127.0.0.1:"));
    ASSERT_NE(controller->Port(), 0) << controller->Errors();
    qputenv("QZ_SIMULATOR_PORT", QByteArray::number(controller->Port()));
  }
  Reopen(*w, SweepCase{"", KindLadderEditor, TAnswer::Cancel, false});
  w->Project().Model = row.model;  // the model whose dialog the command shows

  std::string before, edited, again;
  int result = -1;
  mwtest::DialogAnswers answers;
  if (row.prepare) {
    row.prepare(*w, answers);
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers.Done() && !QApplication::activeModalWidget(); }, 30000));
    Settle();
  }
  auto show = [&] { row.open ? row.open(*w) : Act(*w, row.command)->trigger(); };
  // The command's own dialog shows the row's by a click on `through`.
  auto openThrough = [&] {
    if (!row.through) return;
    answers.Dialog([&row](QDialog& outer) {
      QPointer<QAbstractButton> button = outer.findChild<QAbstractButton*>(QLatin1String(row.through));
      ASSERT_TRUE(button) << row.through;
      QTimer::singleShot(0, button, [button] { QTest::mouseClick(button, Qt::LeftButton); });
    });
  };
  auto ended = [&] {
    return QTest::qWaitFor(
        [&] { return answers.Done() && !QApplication::activeModalWidget() && !w->Thread().AnyJobFlag(); }, 30000);
  };

  openThrough();
  answers.Dialog([&](QDialog& d) {
    EXPECT_EQ(d.objectName().toStdString(), row.dialog);
    QObject::connect(&d, &QDialog::finished, &d, [&result](int r) {
      if (result < 0) result = r;
    });
    before = row.shown(d);
    row.edit(d);
    edited = row.shown(d);
    const QPointer<QDialog> dialog(&d);
    QTimer::singleShot(0, &d, [dialog, how] {
      if (dialog) Leave(*dialog, how);
    });
    // A dialog that stays open is said and closed, so that the test ends.
    QTimer::singleShot(30000, &d, [dialog, how] {
      if (!dialog || !dialog->isVisible()) return;
      ADD_FAILURE() << dialog->objectName().toStdString() << " still open after " << LeaveName(how);
      dialog->reject();
    });
  });
  if (!row.through) {
    show();
    ASSERT_TRUE(ended()) << "first showing " << ::testing::PrintToString(answers.boxes);
    Settle();
  }
  openThrough();
  answers.Dialog([&](QDialog& d) {
    again = row.shown(d);
    const QPointer<QDialog> dialog(&d);
    QTimer::singleShot(0, &d, [dialog] {
      if (dialog) QTest::mouseClick(ButtonReading(dialog, "Cancel"), Qt::LeftButton);
    });
  });
  if (row.through)
    answers.Dialog([](QDialog& outer) {
      const QPointer<QDialog> dialog(&outer);
      QTimer::singleShot(0, &outer, [dialog] {
        if (dialog) dialog->close();
      });
    });
  show();
  ASSERT_TRUE(ended()) << "second showing";
  Settle();

  EXPECT_NE(edited, before);
  EXPECT_EQ(result, Confirms(how) ? QDialog::Accepted : QDialog::Rejected) << ::testing::PrintToString(answers.boxes);
  EXPECT_EQ(again, !Confirms(how) || row.afresh ? before : row.okAgain ? row.okAgain : edited);
}

INSTANTIATE_TEST_SUITE_P(MainWindow, DialogEdits,
                         ::testing::Combine(::testing::ValuesIn(EditedDialogs), ::testing::ValuesIn(Leaves)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + "_" + LeaveName(std::get<1>(info.param));
                         });

// ---------------------------------------------------------------- questions before erasing

namespace {

struct EraseQuestion {
  const char* command;
  TTreeRole role;    // the node the command is chosen on from the tree's pop-up menu
  const char* node;  // its text ("": the first of the role); null: the command of the menus
  TPrepare make;     // what there is to erase
  std::string question;
};

}  // namespace

// Every command that erases or overwrites first asks, naming what it
// erases: Enter (No or Cancel the default) erases nothing and starts no job.
TEST_F(SweepWindow, EnterOnAQuestionBeforeAnErasingCommandErasesNothing) {
  auto w = std::make_unique<TEBarMDIDemoMainForm>();
  w->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
  const EraseQuestion questions[] = {
      {"dxBarLargeButton_DelProg", TTreeRole::LadderO100, "", nullptr, "Are you sure to delete O100?"},
      {"dxBarLargeButton_delMon", TTreeRole::MonitorTable, "Axes0", AddMonitorTable,
       "Delete monitor table Axes0 and all its rows?"},
      {"dxBarLargeButton_DelServoDrive", TTreeRole::ServoDrive, "4",
       [](TEBarMDIDemoMainForm& w, mwtest::DialogAnswers&) {
         w.Project().AddServoDrive(4);
         w.ServoCommands().RebuildServoDriveTree();
       },
       "Delete the servo drive of node id 4 from the project?"},
      {"dxBarLargeButton_DelCAMChart", TTreeRole::CamChart, "", AddCamChart, "Delete CAM Chart - 0 and its curve?"},
      {"dxBarButton_CLRqzCode",
       {},
       nullptr,
       nullptr,
       "The program in the QZ will be erased!! Continue to clear the QZ code area?"},
      {"dxBarButton_CpSram2Flash",
       {},
       nullptr,
       nullptr,
       "The program kept in the QZ's flash will be overwritten by the one in its SRAM!! Continue to copy SRAM to "
       "flash?"},
      {"dxBarLargeButton_CopyFlashToSRAM",
       {},
       nullptr,
       nullptr,
       "The program in the QZ's SRAM will be overwritten by the one kept in its flash!! Continue to copy flash to "
       "SRAM?"},
      {"dxBarButton_ReturnDefault",
       {},
       nullptr,
       nullptr,
       "QZ data will be lost and the program in the QZ will be erased!!\n\nContinue to restore QZ default setting?"},
  };
  for (const EraseQuestion& q : questions) {
    SCOPED_TRACE(q.command);
    Reopen(*w, SweepCase{"", KindLadderEditor, TAnswer::Cancel, false});
    mwtest::DialogAnswers answers;
    if (q.make) q.make(*w, answers);
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers.Done() && !QApplication::activeModalWidget(); }, 30000));
    Settle();
    const ProjectState before = StateOf(*w);
    answers.BoxKey(Qt::Key_Return);
    if (q.node) {
      mwtest::ChooseTreeMenuItem(*w, TreeItem(*w, q.role, q.node), q.command);
    } else {
      ASSERT_TRUE(Act(*w, q.command)->isEnabled());
      Act(*w, q.command)->trigger();
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers.Done() && !QApplication::activeModalWidget(); }, 30000));
    EXPECT_FALSE(w->Thread().AnyJobFlag());
    Settle();
    EXPECT_EQ(answers.boxes, std::vector<std::string>{q.question});
    EXPECT_EQ(StateOf(*w), before);
  }
}
