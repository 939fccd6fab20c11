// The main window as a whole: its bars and docks, the status bar, the child
// windows, the model switch.
#include <QAction>
#include <QCloseEvent>
#include <QDockWidget>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>

#include "decodebase.h"
#include "encodebase.h"
#include "formtexts.h"
#include "ladderform.h"
#include "linenotable.h"
#include "mainwindowtest.h"
#include "projectinfo.h"
#include "rulecheckbase.h"
#include "syneditorform.h"

namespace {

class MainWindowHub : public mwtest::MainWindowTest {};

using mwtest::RecordingChild;

}  // namespace

TEST_F(MainWindowHub, StartedWindowShowsBarsDocksAndStatusPanels) {
  WriteEnglish();
  TEBarMDIDemoMainForm& w = MakeForm();
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));

  // The docks hold their trees; the project tree shows the "Program" root.
  for (const char* name : {"dxDockPanel_sysInfo", "dxDockPanel_ErrMsg"}) {
    auto* dock = w.findChild<QDockWidget*>(name);
    ASSERT_NE(dock, nullptr) << name;
    EXPECT_TRUE(dock->isVisible()) << name;
  }
  ASSERT_NE(w.findChild<QTreeWidget*>("cxTreeView_ErrMsg"), nullptr);
  auto* tree = w.findChild<QTreeWidget*>("cxTreeView_sysInfo");
  ASSERT_NE(tree, nullptr);
  ASSERT_EQ(tree->topLevelItemCount(), 1);
  EXPECT_EQ(tree->topLevelItem(0)->text(0), "Program");
  EXPECT_EQ(w.dockWidgetArea(w.ProjectTreeDock()), Qt::LeftDockWidgetArea);
  EXPECT_EQ(w.dockWidgetArea(w.ErrorListDock()), Qt::BottomDockWidgetArea);

  // Eleven panels of the given widths; panels 4 to 8 bold.
  const int widths[] = {120, 60, 70, 20, 70, 70, 72, 70, 70, 120, 150};
  for (int i = 0; i < TStatusPanels::PanelCount; ++i) {
    auto* panel = w.Status().Bar().findChild<QFrame*>(QString("dxStatusBarPanel%1").arg(i));
    ASSERT_NE(panel, nullptr) << i;
    EXPECT_EQ(panel->width(), widths[i] + (i < 3 ? 18 : 0)) << i;  // panels 0-2 also hold a picture
    EXPECT_TRUE(panel->isVisible()) << i;
    EXPECT_EQ(panel->findChild<QLabel*>(QString("dxStatusBarPanel%1Text").arg(i))->font().bold(), i >= 4 && i <= 8);
  }

  // Three tool bars up, the font bar hidden; the items by their names.
  for (const char* bar : {"Standard", "Ladder", "Comm"}) EXPECT_TRUE(w.Bars().FindToolBar(bar)->isVisible()) << bar;
  EXPECT_FALSE(w.Bars().FindToolBar("Font and Colors")->isVisible());
  EXPECT_EQ(Act(w, "dxBarButtonCut")->text(), "Cut(&T)");
  EXPECT_EQ(Act(w, "dxBarButton1"), Act(w, "actAbout"));
  EXPECT_EQ(Act(w, "dxBarLargeButton_SetON")->shortcut(), QKeySequence(Qt::KeypadModifier | Qt::Key_Plus));
  EXPECT_NE(Act(w, "dxBarLargeButton_SetON")->shortcut(), QKeySequence(Qt::Key_Plus));
  EXPECT_FALSE(w.HiddenButton1()->isVisible());
  EXPECT_FALSE(w.findChild<QPushButton*>("Button2")->isVisible());
  EXPECT_EQ(w.windowTitle(), "Norvik Arvane");

  // The status panels and docks are drawn where the window shows them.
  const QImage grab = w.grab().toImage();
  if (!qEnvironmentVariableIsEmpty("QZ_GRAB_DIR")) grab.save(qEnvironmentVariable("QZ_GRAB_DIR") + "/mainwindow.png");
  const QPoint panelInWindow = w.Status().Bar().findChild<QFrame*>("dxStatusBarPanel10")->mapTo(&w, QPoint(2, 2));
  EXPECT_TRUE(grab.rect().contains(panelInWindow));
  EXPECT_TRUE(grab.rect().contains(w.ErrorListDock()->geometry()));
}

TEST_F(MainWindowHub, LookupsFindTheChildWithTheHighestIndexAndRememberIt) {
  TEBarMDIDemoMainForm& w = MakeForm();
  w.show();
  EXPECT_EQ(w.Children().FindILEditor(), nullptr);
  // The IL editor is made with the project's IL program.
  w.Project().ILText = "O100\r\nLD X0\r\nM102\r\n";
  auto* il = qobject_cast<TSynEditorForm*>(w.Children().GetILEditor());
  ASSERT_NE(il, nullptr);
  EXPECT_EQ(w.Children().ILEditorForm(), il);
  EXPECT_EQ(il->GetILText(), w.Project().ILText);
  EXPECT_EQ(ObjectTag(il), KindILEditor);
  EXPECT_EQ(w.Children().GetILEditor(), il);
  il->close();
  RecordingChild* first = mwtest::AddRecordingChild(w, KindILEditor, "IL one");
  mwtest::AddRecordingChild(w, KindMonitorTable, "Table0");
  RecordingChild* second = mwtest::AddRecordingChild(w, KindILEditor, "IL two");
  RecordingChild* xy = mwtest::AddRecordingChild(w, KindXYChart, "XY");
  EXPECT_EQ(w.Children().FindILEditor(), second);
  EXPECT_EQ(w.Children().FindXYChartForm(), xy);
  EXPECT_EQ(w.Children().FindLadderForm(), nullptr);
  // A child closing itself takes its frame along; one that refuses stays.
  second->refuseClose = true;
  EXPECT_FALSE(w.Children().SubWindowOf(second)->close());
  EXPECT_EQ(second->closeEvents, 1);
  EXPECT_EQ(w.Children().FindILEditor(), second);
  second->refuseClose = false;
  second->close();
  EXPECT_EQ(second->closeEvents, 2);
  EXPECT_EQ(w.Children().FindILEditor(), first);
  for (int i = 0; i < 3; ++i) {
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  EXPECT_EQ(w.Children().Area().subWindowList().size(), 3);  // no empty frame left

  // The IL caret through the IL editor, counted from 0.
  first->line = 4;
  first->column = 7;
  EXPECT_EQ(w.Children().GetILCaretLine(), 4);
  EXPECT_EQ(w.Children().GetILCaretColumn(), 7);

  // A factory makes the window a Get lookup asks for.
  first->close();
  int made = 0;
  w.Children().SetChildFactory(KindILEditor, [&made] {
    ++made;
    return new RecordingChild("IL");
  });
  QWidget* created = w.Children().GetILEditor();
  ASSERT_NE(created, nullptr);
  EXPECT_EQ(ObjectTag(created), KindILEditor);
  EXPECT_EQ(w.Children().GetILEditor(), created);
  EXPECT_EQ(made, 1);

  // A ladder window is made when none is open.
  QWidget* ladder = w.Children().GetLadderForm();
  ASSERT_NE(qobject_cast<TForm_Ladder*>(ladder), nullptr);
  EXPECT_EQ(w.Children().GetLadderForm(), ladder);

  // The active child's component name.
  w.Children().Area().setActiveSubWindow(w.Children().SubWindowOf(ladder));
  EXPECT_TRUE(w.Children().IsActiveChildNamed("Form_Lad"));
  EXPECT_FALSE(w.Children().IsActiveChildNamed("Form_Ladder_and_more"));

  w.setWindowTitle("P - Norvik Arvane");
  w.Children().CloseAllChildren();
  EXPECT_TRUE(w.Children().ChildWindows().isEmpty());
  EXPECT_EQ(w.windowTitle(), "Norvik Arvane");
}

TEST_F(MainWindowHub, AMonitorTableIsFoundByItsRecord) {
  TEBarMDIDemoMainForm& w = MakeForm();
  TmonInfo one, two;
  RecordingChild* a = mwtest::AddRecordingChild(w, KindMonitorTable, "Table0");
  SetChildRecord(a, &one.BlockText);
  RecordingChild* b = mwtest::AddRecordingChild(w, KindMonitorTable, "Table0");  // same caption, another record
  SetChildRecord(b, &two.BlockText);
  EXPECT_EQ(w.Children().FindMonitorForm(&two.BlockText), b);
  EXPECT_EQ(w.Children().FindMonitorForm(&one.BlockText), a);
  TmonInfo none;
  EXPECT_EQ(w.Children().FindMonitorForm(&none.BlockText), nullptr);
}

TEST_F(MainWindowHub, NewUntitledFileNameSkipsTheNamesTakenInTheProjectFolder) {
  dir.write("Project/Untitled0.pqz", "");
  dir.write("Project/Untitled1.pqz", "");
  dir.write("Elsewhere/Untitled2.pqz", "");
  TEBarMDIDemoMainForm& w = MakeForm();
  w.Project().IsNewProject = false;
  EXPECT_EQ(w.ProjectCommands().NewUntitledFileName(), "Untitled2.pqz");
  EXPECT_TRUE(w.Project().IsNewProject);
}

TEST_F(MainWindowHub, AStoredWindowStateComesBackWholeInItsProjectFileLine) {
  TEBarMDIDemoMainForm& w = MakeForm();
  w.resize(1000, 800);
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  for (int state : {0, 1, 2}) {
    RecordingChild* child = mwtest::AddRecordingChild(w, KindILEditor, "x");
    TFormStat stat;
    stat.Kind = 3;
    stat.Caption = "A,B";
    stat.WindowState = state;
    stat.Top = 21;
    stat.Left = 34;
    stat.Height = 250;
    stat.Width = 320;
    w.Children().ApplyFormStat(child, stat);
    EXPECT_EQ(ObjectTag(child), 3);
    EXPECT_EQ(w.Children().ChildFormStat(child), stat) << state;
    const std::string line = w.Children().GetMDIChildInfo(child);
    EXPECT_EQ(line, "MDIChildInfo=3,A,B," + std::to_string(state) + ",21,34,250,320\r\n");
    TFormStat back;
    ASSERT_TRUE(back.Parse(line.substr(0, line.size() - 2)));
    EXPECT_EQ(back, stat);
    child->close();
  }
  // An empty caption keeps the window's own.
  RecordingChild* child = mwtest::AddRecordingChild(w, KindLadderEditor, "Ladder - O100");
  TFormStat stat;
  stat.Kind = 2;
  stat.Width = 200;
  stat.Height = 100;
  w.Children().ApplyFormStat(child, stat);
  EXPECT_EQ(child->windowTitle(), "Ladder - O100");
}

TEST_F(MainWindowHub, TheModelSwitchMakesTheObjectsOfTheTagAndSharesTheLineTable) {
  TEBarMDIDemoMainForm& w = MakeForm();
  std::vector<int> changes;
  QObject::connect(&w.Model(), &TModelSwitch::ModelChanged,
                   [&](int index, const QString&) { changes.push_back(index); });
  const struct {
    const char* tag;
    int index;
    const char* encoder;
    const char* decoder;
    const char* checker;
  } cases[] = {{"VK7B", 1, "TArvaneEncode_K7B", "TArvaneDecode_K7B", "TArvaneRuleCheck_K7B"},
               {"VK7AC", 2, "TArvaneEncode_K7AC", "TArvaneDecode_K7AC", "TArvaneRuleCheck_K7AC"},
               {"VK7A", 0, "TArvaneEncode", "TArvaneDecode", "TArvaneRuleCheck"}};
  auto className = [](const auto* object) {
    std::string name = typeid(*object).name();
    // Itanium names: length prefix, then the name.
    size_t i = 0;
    while (i < name.size() && std::isdigit(static_cast<unsigned char>(name[i]))) ++i;
    return name.substr(i);
  };
  for (const auto& c : cases) {
    w.Project().Model = c.tag;
    w.Model().SetModel(c.tag);
    ASSERT_NE(w.Model().Encoder(), nullptr);
    EXPECT_EQ(className(w.Model().Encoder()), c.encoder) << c.tag;
    EXPECT_EQ(className(w.Model().Decoder()), c.decoder) << c.tag;
    EXPECT_EQ(className(w.Model().RuleChecker()), c.checker) << c.tag;
    EXPECT_EQ(w.Model().Models().ModelIndex(), c.index);
    EXPECT_EQ(changes.back(), c.index);
  }
  EXPECT_TRUE(messages.empty());

  // An earlier file's "QZK7A" becomes K7A without a word; anything else is
  // told once.
  w.Project().Model = "QZK7A";
  w.Model().SetModel("QZK7A");
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(w.Project().Model, "VK7A");
  w.Project().Model = "K9";
  w.Model().SetModel("K9");
  EXPECT_EQ(messages, std::vector<std::string>{"Model Name Error"});
  EXPECT_EQ(w.Project().Model, "VK7A");
  EXPECT_EQ(className(w.Model().Encoder()), "TArvaneEncode");

  // Code decoded after the switch fills the compiler's own line table.
  w.Model().SetModel("VK7B");
  TLineNoTable& lines = w.Model().Encoder()->GetLineNoTable();
  lines.Clear();
  ASSERT_FALSE(w.Model().Encoder()->Encode("O100;\r\nLD X0;\r\nOUT Y0;\r\nM102;"));
  const std::string code = w.Model().Encoder()->GetCode() + "FFFF";
  lines.Clear();
  ASSERT_EQ(lines.GetCount(), 0);
  w.Model().Decoder()->Decode(code);
  EXPECT_GE(lines.GetCount(), 4);  // the decode filled the compiler's table
}

TEST_F(MainWindowHub, WindowCommandsTileCycleAndListTheChildren) {
  TEBarMDIDemoMainForm& w = MakeForm();
  w.resize(1000, 800);
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  RecordingChild* a = mwtest::AddRecordingChild(w, KindILEditor, "A");
  RecordingChild* b = mwtest::AddRecordingChild(w, KindMonitorTable, "B");
  RecordingChild* c = mwtest::AddRecordingChild(w, KindXYChart, "C");
  const QRect area = w.Children().Area().viewport()->rect();

  // Horizontally: one above the other, each as wide as the area.
  Act(w, "dxBarHorizontalButton")->trigger();
  const QRect ra = w.Children().SubWindowOf(a)->geometry(), rb = w.Children().SubWindowOf(b)->geometry(),
              rc = w.Children().SubWindowOf(c)->geometry();
  for (const QRect& r : {ra, rb, rc}) EXPECT_EQ(r.width(), area.width());
  EXPECT_LT(ra.top(), rb.top());
  EXPECT_LT(rb.top(), rc.top());
  // Vertically: side by side, each as high as the area; Arrange All keeps it.
  Act(w, "dxBarVerticalButton")->trigger();
  w.Children().SubWindowOf(a)->move(300, 300);
  Act(w, "dxBarButtonArrangeAll")->trigger();
  for (RecordingChild* child : {a, b, c}) EXPECT_EQ(w.Children().SubWindowOf(child)->height(), area.height());
  EXPECT_LT(w.Children().SubWindowOf(a)->x(), w.Children().SubWindowOf(b)->x());

  // Next and previous window.
  w.Children().Area().setActiveSubWindow(w.Children().SubWindowOf(a));
  Act(w, "dxBarButtonNextWindow")->trigger();
  EXPECT_NE(w.Children().ActiveChild(), a);
  Act(w, "dxBarButtonPreviousWindow")->trigger();
  EXPECT_EQ(w.Children().ActiveChild(), a);

  // The list: one entry per child, numbered for the keyboard, the active one
  // checked; an entry shows its window.
  w.WindowCommands().dxBarListWindowsGetData();
  const QList<QAction*> entries = w.WindowCommands().dxBarListWindows->actions();
  ASSERT_EQ(entries.size(), 3);
  EXPECT_EQ(entries[0]->text(), "&1 A");
  EXPECT_EQ(entries[2]->text(), "&3 C");
  EXPECT_TRUE(entries[0]->isChecked());
  EXPECT_FALSE(entries[2]->isChecked());
  entries[2]->trigger();
  EXPECT_EQ(w.Children().ActiveChild(), c);
}

TEST_F(MainWindowHub, WithoutAProjectTheInsertToolsLookUnavailable) {
  TEBarMDIDemoMainForm& w = MakeForm();
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  // The darkest pixel of a tool button as drawn.
  auto darkest = [&w](const char* name) {
    QWidget* button = w.Bars().FindToolBar("Ladder")->widgetForAction(Act(w, name));
    const QImage image = button->grab().toImage();
    int value = 255;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) value = std::min(value, qGray(image.pixel(x, y)));
    return value;
  };
  for (const char* tool : {"dxBarLargeButton_sltLD", "dxBarLargeButton_sltOut", "dxBarLargeButton_NEWNET"}) {
    EXPECT_FALSE(Act(w, tool)->isEnabled()) << tool;
    EXPECT_GT(darkest(tool), 140) << tool;  // faded, no dark ink
  }
  // With the ladder window the tools are drawn in their ink.
  w.Children().Area().setActiveSubWindow(w.Children().SubWindowOf(w.Children().GetLadderForm()));
  EXPECT_TRUE(Act(w, "dxBarLargeButton_sltLD")->isEnabled());
  EXPECT_LT(darkest("dxBarLargeButton_sltLD"), 100);
}
