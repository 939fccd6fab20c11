// The main window as a whole: its bars and docks, the status bar, the child
// windows, the model switch.
#include <QAction>
#include <QDockWidget>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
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

namespace {

class MainWindowHub : public mwtest::MainWindowTest {};

// A child window that records what reaches it.
class FakeChild : public QWidget, public TRoutedEditCommands {
public:
  explicit FakeChild(const QString& title) { setWindowTitle(title); }
  std::vector<std::string> calls;
  bool modified = false;
  int line = 0, column = 0;
  void Undo() override { calls.push_back("Undo"); }
  void Redo() override { calls.push_back("Redo"); }
  void Cut() override { calls.push_back("Cut"); }
  void Copy() override { calls.push_back("Copy"); }
  void Paste() override { calls.push_back("Paste"); }
  void Delete() override { calls.push_back("Delete"); }
  void SelectAll() override { calls.push_back("SelectAll"); }
  void InsertRow() override { calls.push_back("InsertRow"); }
  void Find() override { calls.push_back("Find"); }
  void Replace() override { calls.push_back("Replace"); }
  void FindNext() override { calls.push_back("FindNext"); }
  void FindPrevious() override { calls.push_back("FindPrevious"); }
  void PasteRight() override { calls.push_back("PasteRight"); }
  void PasteDown() override { calls.push_back("PasteDown"); }
  void InsertLadderElement(TLadderInsertCommand c) override { calls.push_back("Insert" + std::to_string(int(c))); }
  void SetSelectedNetworksActive(bool on) override { calls.push_back(on ? "ActNet" : "DeActNet"); }
  void ForceBitDevice(bool on) override { calls.push_back(on ? "SetOn" : "SetOff"); }
  void InsertMultipleDevices() override { calls.push_back("InsertMultipleDevices"); }
  void JumpToDevice() override { calls.push_back("JumpTo"); }
  void Print() override { calls.push_back("Print"); }
  void FormActivate() override { calls.push_back("FormActivate"); }
  bool IsContentModified() const override { return modified; }
  void SetContentModified(bool m) override { modified = m; }
  bool GetCaretPosition(int& l, int& c) const override {
    l = line;
    c = column;
    return true;
  }
};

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
  EXPECT_EQ(w.dockWidgetArea(w.dxDockPanel_sysInfo), Qt::LeftDockWidgetArea);
  EXPECT_EQ(w.dockWidgetArea(w.dxDockPanel_ErrMsg), Qt::BottomDockWidgetArea);

  // Eleven panels of the given widths; panels 4 to 8 bold.
  const int widths[] = {120, 60, 70, 20, 70, 70, 72, 70, 70, 120, 150};
  for (int i = 0; i < TEBarMDIDemoMainForm::StatusPanelCount; ++i) {
    auto* panel = w.dxStatusBar->findChild<QFrame*>(QString("dxStatusBarPanel%1").arg(i));
    ASSERT_NE(panel, nullptr) << i;
    EXPECT_EQ(panel->width(), widths[i]) << i;
    EXPECT_TRUE(panel->isVisible()) << i;
    EXPECT_EQ(panel->findChild<QLabel*>(QString("dxStatusBarPanel%1Text").arg(i))->font().bold(), i >= 4 && i <= 8);
  }

  // Three tool bars up, the font bar hidden; the items by their names.
  for (const char* bar : {"Standard", "Ladder", "Comm"}) EXPECT_TRUE(w.ToolBar(bar)->isVisible()) << bar;
  EXPECT_FALSE(w.ToolBar("Font and Colors")->isVisible());
  EXPECT_EQ(w.Action("dxBarButtonCut")->text(), "Cut(&T)");
  EXPECT_EQ(w.Action("dxBarButton1"), w.Action("actAbout"));
  EXPECT_EQ(w.Action("dxBarLargeButton_SetON")->shortcut(), QKeySequence(Qt::KeypadModifier | Qt::Key_Plus));
  EXPECT_NE(w.Action("dxBarLargeButton_SetON")->shortcut(), QKeySequence(Qt::Key_Plus));
  EXPECT_FALSE(w.Button1->isVisible());
  EXPECT_FALSE(w.Button2->isVisible());
  EXPECT_EQ(w.windowTitle(), "Norvik Arvane");

  // The status panels and docks are drawn where the window shows them.
  const QImage grab = w.grab().toImage();
  if (!qEnvironmentVariableIsEmpty("QZ_GRAB_DIR"))
    grab.save(qEnvironmentVariable("QZ_GRAB_DIR") + "/mainwindow.png");
  const QPoint panelInWindow = w.dxStatusBar->findChild<QFrame*>("dxStatusBarPanel10")->mapTo(&w, QPoint(2, 2));
  EXPECT_TRUE(grab.rect().contains(panelInWindow));
  EXPECT_TRUE(grab.rect().contains(w.dxDockPanel_ErrMsg->geometry()));
}
