// The commands of the project tree's current node, on the menu bar (View >
// Add Monitor Table, Add CAM Chart, the Comm tool bar's Add Monitor Table)
// and in the tree's pop-up menu alike: they follow the node however it was
// chosen, by a click, by the keys or by a right click, whatever node was
// right-clicked before; with no node current, the View menu offers the
// project's Add Monitor Table and Add CAM Chart.
#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>

#include "mainwindowtest.h"
#include "projectinfo.h"
#include "projecttree.h"

namespace {

using Names = std::vector<std::string>;

struct NodeCase {
  const char* name;
  TTreeRole role;
  int child;  // the child of the node of `role`, or -1 for that node itself
  Names enabled;
};

const NodeCase NodeCases[] = {
    {"Program", TTreeRole::ProgramRoot, -1, {"dxBarLargeButton_addMon"}},
    {"Ladder", TTreeRole::LadderBranch, -1, {}},
    {"O100 with its program", TTreeRole::LadderO100, -1, {"dxBarLargeButton_DelProg"}},
    {"Ox", TTreeRole::LadderOxGroup, -1, {}},
    {"Ox 3 without a program", TTreeRole::LadderOxGroup, 3, {}},
    {"Instruction", TTreeRole::Instruction, -1, {"dxBarLargeButton_addMon"}},
    {"XYChart", TTreeRole::XYChart, -1, {"dxBarLargeButton_addMon"}},
    {"a monitor table",
     TTreeRole::MonitorTable,
     -1,
     {"dxBarLargeButton_addMon", "dxBarLargeButton_delMon", "dxBarLargeButton_renameMon"}},
    {"Device Comments", TTreeRole::DeviceComments, -1, {"dxBarLargeButton_addMon"}},
    {"ZRK-FQZC",
     TTreeRole::ServoRoot,
     -1,
     {"dxBarLargeButton_AllScan", "dxBarLargeButton_AddServoDrive", "dxBarLargeButton_ServoDriveInfo"}},
    {"a servo drive",
     TTreeRole::ServoRoot,
     0,
     {"dxBarLargeButton_AddServoDrive", "dxBarLargeButton_DelServoDrive", "dxBarLargeButton_ServoDriveInfo"}},
    {"CAM Chart", TTreeRole::CamRoot, -1, {"dxBarLargeButton_AddCAMChart"}},
    {"a CAM chart", TTreeRole::CamRoot, 0, {"dxBarLargeButton_AddCAMChart", "dxBarLargeButton_DelCAMChart"}},
    {"PEP Setting", TTreeRole::PepRoot, -1, {}},
    {"PEP O100", TTreeRole::PepO100, -1, {"dxBarLargeButton_EnableProtection"}},
    {"PEP P 7", TTreeRole::PepPGroup, 7, {"dxBarLargeButton_EnableProtection"}},
};

enum class Way { Click, Keys, RightClick };
const char* WayName(Way way) { return way == Way::Click ? "click" : way == Way::Keys ? "keys" : "right click"; }

class TreeCommandState : public mwtest::MainWindowTest {
protected:
  // The example "Start Stop" (O100 with a program) with a monitor table, a
  // servo drive and a CAM chart; every branch of the tree open.
  TEBarMDIDemoMainForm& Open() {
    CopyShippedEnglish();
    const std::string path = WriteStartStopExample();
    TEBarMDIDemoMainForm& w = MakeForm();
    w.ProjectCommands().SaveQuestionHook = [](const QString&) { return int(QMessageBox::No); };
    w.resize(1000, 1400);
    w.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_TRUE(w.ProjectCommands().OpenProjectFile(path));
    TProjectInfo& p = w.Project();
    p.AddMonitorTable("Table A");
    p.AddServoDrive(1);
    p.BuildServoDriveTree();
    p.AddCamChart();
    p.BuildCamTree();
    QCoreApplication::processEvents();
    w.TreeView().Refresh();
    w.ProjectTreeControl()->expandAll();
    return w;
  }
  static TTreeNode* NodeOf(TEBarMDIDemoMainForm& w, const NodeCase& c) {
    TTreeNode* node = w.Project().Tree.FindRole(c.role);
    return node && c.child >= 0 ? node->Child(c.child) : node;
  }
  // The node's item, scrolled into view; its middle.
  static QPoint Middle(TEBarMDIDemoMainForm& w, QTreeWidgetItem* item) {
    w.ProjectTreeControl()->scrollToItem(item);
    return w.ProjectTreeControl()->visualItemRect(item).center();
  }
  // The node made the current one the way given.
  static void Choose(TEBarMDIDemoMainForm& w, const TTreeNode* node, Way way) {
    QTreeWidget* tree = w.ProjectTreeControl();
    QTreeWidgetItem* item = w.TreeView().ItemOf(node);
    ASSERT_NE(item, nullptr);
    switch (way) {
      case Way::Click:
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, Middle(w, item));
        break;
      case Way::Keys:
        // From the item above (or below) with the arrow key.
        if (QTreeWidgetItem* above = tree->itemAbove(item)) {
          tree->setCurrentItem(above);
          QTest::keyClick(tree, Qt::Key_Down);
        } else {
          tree->setCurrentItem(tree->itemBelow(item));
          QTest::keyClick(tree, Qt::Key_Up);
        }
        break;
      case Way::RightClick: {
        // The press, then the context menu event the window system sends.
        const QPoint at = Middle(w, item);
        QTest::mouseClick(tree->viewport(), Qt::RightButton, {}, at);
        QContextMenuEvent menu(QContextMenuEvent::Mouse, at, tree->viewport()->mapToGlobal(at));
        QApplication::sendEvent(tree->viewport(), &menu);
        QMenu* popup = w.Bars().Menu(TBarMenu::TreePopup);
        EXPECT_EQ(popup->isVisible(), IsOffered(node));
        popup->hide();
        break;
      }
    }
    EXPECT_EQ(tree->currentItem(), item);
  }
  static bool IsOffered(const TTreeNode* node) {
    return node->Role != TTreeRole::PepRoot && node->Role != TTreeRole::PepOxGroup &&
           node->Role != TTreeRole::PepPGroup;
  }
  // The tree's commands on (the pop-up's items, the menu bar's among them).
  static Names EnabledItems(TEBarMDIDemoMainForm& w) {
    Names names;
    for (QAction* a : w.Bars().Menu(TBarMenu::TreePopup)->actions())
      if (!a->isSeparator() && a->isEnabled()) names.push_back(a->objectName().toStdString());
    return names;
  }
  // The menu bar's and the Comm tool bar's items of the tree: on or off.
  static std::pair<bool, bool> BarItems(TEBarMDIDemoMainForm& w) {
    const QMenu* view = w.Bars().FindMenu("dxBarSubItemView");
    bool addMon = false, addChart = false;
    for (const QAction* a : view->actions()) {
      if (a->objectName() == "dxBarLargeButton_addMon") addMon = a->isEnabled();
      if (a->objectName() == "dxBarLargeButton_AddCAMChart") addChart = a->isEnabled();
    }
    for (const QAction* a : w.Bars().FindToolBar("Comm")->actions()) {
      if (a->objectName() == "dxBarLargeButton_addMon") {
        EXPECT_EQ(a->isEnabled(), addMon);
      }
    }
    return {addMon, addChart};
  }
  static bool Has(const Names& names, const char* name) {
    return std::find(names.begin(), names.end(), name) != names.end();
  }
};

}  // namespace

TEST_F(TreeCommandState, TheCommandsFollowTheCurrentNodeHoweverItIsChosen) {
  TEBarMDIDemoMainForm& w = Open();
  // Nothing current yet: the View menu offers the project's commands.
  ASSERT_EQ(w.ProjectTreeControl()->currentItem(), nullptr);
  EXPECT_EQ(BarItems(w), std::make_pair(true, true));
  EXPECT_EQ(EnabledItems(w), (Names{"dxBarLargeButton_addMon", "dxBarLargeButton_AddCAMChart"}));

  for (const NodeCase& c : NodeCases) {
    const TTreeNode* node = NodeOf(w, c);
    ASSERT_NE(node, nullptr) << c.name;
    // Before each choice a node of other commands was right-clicked.
    const NodeCase& other = c.role == TTreeRole::PepO100 ? NodeCases[5] : NodeCases[14];
    for (Way way : {Way::Click, Way::Keys, Way::RightClick}) {
      SCOPED_TRACE(std::string(c.name) + ", " + WayName(way));
      Choose(w, NodeOf(w, other), Way::RightClick);
      ASSERT_EQ(EnabledItems(w), other.enabled);
      Choose(w, node, way);
      const Names enabled = EnabledItems(w);
      EXPECT_EQ(enabled, c.enabled);
      EXPECT_EQ(BarItems(w), std::make_pair(Has(c.enabled, "dxBarLargeButton_addMon"),
                                            Has(c.enabled, "dxBarLargeButton_AddCAMChart")));
    }
  }

  // Without a project nothing is offered, whatever was current.
  Choose(w, NodeOf(w, NodeCases[7]), Way::Click);
  Act(w, "dxBarButtonClose")->trigger();
  QCoreApplication::processEvents();
  ASSERT_FALSE(w.ProjectCommands().HasProjectTree());
  EXPECT_EQ(BarItems(w), std::make_pair(false, false));
  EXPECT_TRUE(EnabledItems(w).empty());
  EXPECT_TRUE(messages.empty()) << messages.front();
}
