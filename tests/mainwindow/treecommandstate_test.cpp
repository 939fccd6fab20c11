// The tree's pop-up menu shares Add Monitor Table and Add CAM Chart with the
// View menu (and Add Monitor Table with the Comm tool bar): while the pop-up
// is open they follow its node, and once it closes (or a node offers no
// pop-up) the bars offer them again as the project allows, whatever node
// was right-clicked. An item chosen in the pop-up runs as chosen.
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

class TreeCommandState : public mwtest::MainWindowTest {
protected:
  // The example "Start Stop" with a monitor table, a servo drive and a CAM
  // chart; every branch of the tree open.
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
  static TTreeNode* NodeOf(TEBarMDIDemoMainForm& w, TTreeRole role, int child = -1) {
    TTreeNode* node = w.Project().Tree.FindRole(role);
    return node && child >= 0 ? node->Child(child) : node;
  }
  // The right click on the node's item as the window system sends it: the
  // press, then the context menu event. Whether the pop-up came up.
  static bool RightClick(TEBarMDIDemoMainForm& w, const TTreeNode* node) {
    QTreeWidget* tree = w.ProjectTreeControl();
    QTreeWidgetItem* item = w.TreeView().ItemOf(node);
    EXPECT_NE(item, nullptr);
    if (!item) return false;
    tree->scrollToItem(item);
    const QPoint at = tree->visualItemRect(item).center();
    QTest::mouseClick(tree->viewport(), Qt::RightButton, {}, at);
    QContextMenuEvent menu(QContextMenuEvent::Mouse, at, tree->viewport()->mapToGlobal(at));
    QApplication::sendEvent(tree->viewport(), &menu);
    return Popup(w)->isVisible();
  }
  static QMenu* Popup(TEBarMDIDemoMainForm& w) { return w.Bars().Menu(TBarMenu::TreePopup); }
  static Names EnabledItems(TEBarMDIDemoMainForm& w) {
    Names names;
    for (QAction* a : Popup(w)->actions())
      if (!a->isSeparator() && a->isEnabled()) names.push_back(a->objectName().toStdString());
    return names;
  }
  // Add Monitor Table and Add CAM Chart as the View menu shows them; the
  // Comm tool bar's Add Monitor Table alike.
  static std::pair<bool, bool> BarItems(TEBarMDIDemoMainForm& w) {
    bool addMon = false, addChart = false;
    for (const QAction* a : w.Bars().FindMenu("dxBarSubItemView")->actions()) {
      if (a->objectName() == "dxBarLargeButton_addMon") addMon = a->isEnabled();
      if (a->objectName() == "dxBarLargeButton_AddCAMChart") addChart = a->isEnabled();
    }
    for (const QAction* a : w.Bars().FindToolBar("Comm")->actions())
      if (a->objectName() == "dxBarLargeButton_addMon") {
        EXPECT_EQ(a->isEnabled(), addMon);
      }
    return {addMon, addChart};
  }
};

}  // namespace

TEST_F(TreeCommandState, AfterAnyNodesPopUpTheBarsOfferTheProjectsCommandsAgain) {
  TEBarMDIDemoMainForm& w = Open();
  ASSERT_EQ(BarItems(w), std::make_pair(true, true));
  const struct {
    const char* name;
    TTreeNode* node;
    bool offered;  // the node has a pop-up
    Names enabled;
  } cases[] = {
      {"O100", NodeOf(w, TTreeRole::LadderO100), true, {"dxBarLargeButton_DelProg"}},
      {"Ladder", NodeOf(w, TTreeRole::LadderBranch), true, {}},
      {"a servo drive",
       NodeOf(w, TTreeRole::ServoRoot, 0),
       true,
       {"dxBarLargeButton_AddServoDrive", "dxBarLargeButton_DelServoDrive", "dxBarLargeButton_ServoDriveInfo"}},
      {"a monitor table",
       NodeOf(w, TTreeRole::MonitorTable),
       true,
       {"dxBarLargeButton_addMon", "dxBarLargeButton_delMon", "dxBarLargeButton_renameMon"}},
      {"PEP O100", NodeOf(w, TTreeRole::PepO100), true, {"dxBarLargeButton_EnableProtection"}},
      {"PEP Setting", NodeOf(w, TTreeRole::PepRoot), false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(c.node, nullptr);
    ASSERT_EQ(RightClick(w, c.node), c.offered);
    if (c.offered) {
      // The pop-up shows the node's commands; Escape closes it.
      EXPECT_EQ(EnabledItems(w), c.enabled);
      QTest::keyClick(Popup(w), Qt::Key_Escape);
      ASSERT_TRUE(QTest::qWaitFor([&] { return !Popup(w)->isVisible(); }, 60000));
    }
    EXPECT_EQ(BarItems(w), std::make_pair(true, true));
  }

  // After a ladder node's pop-up, the View menu's Add CAM Chart adds a chart.
  ASSERT_TRUE(RightClick(w, NodeOf(w, TTreeRole::LadderO100)));
  Popup(w)->hide();
  const size_t charts = w.Project().CamCharts.size();
  w.Bars().Find("dxBarLargeButton_AddCAMChart")->trigger();
  EXPECT_EQ(w.Project().CamCharts.size(), charts + 1);

  // An item chosen in the pop-up runs: a CAM chart's Add CAM Chart.
  ASSERT_TRUE(RightClick(w, NodeOf(w, TTreeRole::CamRoot, 0)));
  QAction* add = w.Bars().Find("dxBarLargeButton_AddCAMChart");
  ASSERT_TRUE(add->isEnabled());
  Popup(w)->setActiveAction(add);
  QTest::keyClick(Popup(w), Qt::Key_Return);
  EXPECT_TRUE(QTest::qWaitFor([&] { return w.Project().CamCharts.size() == charts + 2; }, 60000));
  EXPECT_EQ(BarItems(w), std::make_pair(true, true));

  // Without a project the bars offer neither, whatever was right-clicked.
  ASSERT_TRUE(RightClick(w, NodeOf(w, TTreeRole::MonitorTable)));
  Popup(w)->hide();
  Act(w, "dxBarButtonClose")->trigger();
  QCoreApplication::processEvents();
  ASSERT_FALSE(w.ProjectCommands().HasProjectTree());
  EXPECT_EQ(BarItems(w), std::make_pair(false, false));
  EXPECT_TRUE(messages.empty()) << messages.front();
}
