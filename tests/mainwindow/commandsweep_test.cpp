// Every command of the menus and tool bars, with each kind of window in
// front, and every item of the project tree's pop-up menu, on a node of each
// kind: an enabled command ends with something the user sees (a window, a
// dialog, a message, a change of the windows, the front window, the status
// bar, the tree or the bars), and a command with nothing to do there is
// disabled. The link goes to the K7A simulator program. Each command runs
// with monitoring off and, where it is enabled while monitoring, again with
// monitoring on: then monitoring goes on after it (but for the commands that
// stop it). The dialogs are answered through their real exec(), OK where
// they have one, else Esc; what a command changed is set back before the
// next.
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCryptographicHash>
#include <QDir>
#include <QDockWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStatusBar>
#include <QTreeWidget>
#include <filesystem>
#include <set>

#include "../comm/peerprocess.h"
#include "commandsweep.h"
#include "comminfo.h"
#include "mainwindowtest.h"
#include "monitorthread.h"
#include "motionchartform.h"
#include "projectcamcharts.h"
#include "projectinfo.h"
#include "projecttree.h"
#include "routededitcommands.h"

namespace {

// The commands that have something to do only on a project with changes.
const std::set<std::string> OnChanges = {"dxBarButtonSave"};

using mwtest::DialogAnswerer;
using mwtest::Settle;
using mwtest::TAnswer;

struct FrontCase {
  const char* name;
  int kind;  // the window in front; -1: none
  // The commands are the items of the project tree's pop-up menu, chosen
  // on a node of each kind; the project has a monitor table, a CAM chart
  // and a servo drive, so that it has nodes of every kind.
  bool treePopup = false;
};

// The kinds of node of the project tree: each row's first node of the kind.
const struct {
  const char* name;
  TTreeRole role;
} TreeNodes[] = {{"Program", TTreeRole::ProgramRoot},
                 {"Ladder", TTreeRole::LadderBranch},
                 {"O100", TTreeRole::LadderO100},
                 {"Ox", TTreeRole::LadderOxGroup},
                 {"Ox0", TTreeRole::LadderOx},
                 {"P", TTreeRole::LadderPGroup},
                 {"P0", TTreeRole::LadderP},
                 {"Instruction", TTreeRole::Instruction},
                 {"XYChart", TTreeRole::XYChart},
                 {"MonitorTable", TTreeRole::MonitorTable},
                 {"DeviceComments", TTreeRole::DeviceComments},
                 {"Servo", TTreeRole::ServoRoot},
                 {"ServoDrive", TTreeRole::ServoDrive},
                 {"CamRoot", TTreeRole::CamRoot},
                 {"CamChart", TTreeRole::CamChart},
                 {"Pep", TTreeRole::PepRoot},
                 {"PepO100", TTreeRole::PepO100},
                 {"PepOx", TTreeRole::PepOxGroup},
                 {"PepOx0", TTreeRole::PepOx},
                 {"PepP", TTreeRole::PepPGroup},
                 {"PepP0", TTreeRole::PepP}};

void PrintTo(const FrontCase& c, std::ostream* os) { *os << c.name; }

// What the user sees, by part: a part's name and its state.
using Look = std::map<std::string, std::string>;

QString Hash(const QByteArray& bytes) {
  return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

QString Hash(const QImage& image) {
  const QImage i = image.convertToFormat(QImage::Format_ARGB32);
  return Hash(QByteArray(reinterpret_cast<const char*>(i.constBits()), int(i.sizeInBytes())));
}

// A row's command: its menu or tool bar and its text where it has no name
// (the entries of the lists of recent files and of windows).
std::string RowName(QAction* a) {
  if (!a->objectName().isEmpty()) return a->objectName().toStdString();
  QString where;
  for (QObject* w : a->associatedObjects())
    if (auto* menu = qobject_cast<QMenu*>(w)) where = menu->objectName();
  QString text = a->text();
  text.remove('&');
  return (where + "/" + text.mid(text.indexOf(' ') + 1)).toStdString();
}

class CommandSweep : public mwtest::MainWindowTest, public ::testing::WithParamInterface<FrontCase> {
protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    CopyShippedEnglish();
    example = WriteStartStopExample();
    exampleBytes = dir.read("Project/Start Stop.pqz");
    // The caret would blink between two looks.
    QApplication::setCursorFlashTime(0);
  }

  // The example project, opened afresh, the row's window in front, the
  // link to the simulator.
  void Reopen() {
    TEBarMDIDemoMainForm& w = *form;
    dir.write("Project/Start Stop.pqz", exampleBytes);
    ASSERT_TRUE(w.ProjectCommands().OpenProjectFile(example));
    w.Comm().ComPort = TCommInfo::SimulatorPort;
    w.Comm().TimeOutSec = 2;
    if (GetParam().treePopup) {
      w.MonitorCommands().dxBarLargeButton_addMonClick(false);
      Act(w, "dxBarLargeButton_AddCAMChart")->trigger();
      // A drive added from the servo root's pop-up, its dialog answered OK.
      QMenu* popup = TreePopup(TTreeRole::ServoRoot);
      ASSERT_NE(popup, nullptr);
      QAction* add = Act(w, "dxBarLargeButton_AddServoDrive");
      ASSERT_TRUE(add->isEnabled());
      QTest::mouseClick(popup, Qt::LeftButton, {}, popup->actionGeometry(add).center());
      ASSERT_TRUE(
          QTest::qWaitFor([&] { return !DialogAnswerer::AnyOpen() && !w.Project().ServoDrives.empty(); }, 60000));
      Settle();
    }
    Front();
  }

  // The project tree's pop-up menu opened by a right click on the first
  // node of a kind; null where the node has none (or there is no node).
  QMenu* TreePopup(TTreeRole role) {
    TEBarMDIDemoMainForm& w = *form;
    w.TreeView().Refresh();
    QTreeWidgetItem* item = nullptr;
    for (TTreeNode* node : w.Project().Tree.Flat())
      if (node->Role == role && !item) item = w.TreeView().ItemOf(node);
    if (!item) return nullptr;
    QTreeWidget* tree = w.ProjectTreeControl();
    tree->scrollToItem(item);
    const QPoint at = tree->visualItemRect(item).center();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, tree->viewport()->mapToGlobal(at));
    QApplication::sendEvent(tree->viewport(), &event);
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
  }

  // The row's kind of window made and put in front (none: every child
  // closed).
  void Front() {
    TEBarMDIDemoMainForm& w = *form;
    QWidget* child = nullptr;
    switch (GetParam().kind) {
      case -1:
        w.Children().CloseAllChildren();
        return;
      case KindILEditor:
        child = w.Children().GetILEditor();
        break;
      case KindLadderEditor:
        child = w.Children().GetLadderForm();
        break;
      case KindMonitorTable:
        child = w.Children().FindChildOfKind(KindMonitorTable);
        if (!child) {
          w.MonitorCommands().dxBarLargeButton_addMonClick(false);
          child = w.Children().ActiveChild();
        }
        break;
      case KindCamChart:
        if (w.Project().GetCamChartCount() == 0) Act(w, "dxBarLargeButton_AddCAMChart")->trigger();
        child = TProjectCamCharts::Window(*w.Project().CamChartAt(0));
        break;
      case KindXYChart:
        Act(w, "dxBarLargeButton_ViewXYChart")->trigger();
        child = w.Children().FindXYChartForm();
        break;
      default:
        child = w.Children().ShowSingleWindow(GetParam().kind);
        break;
    }
    ASSERT_NE(child, nullptr);
    w.Children().ShowChild(child);
    ASSERT_EQ(w.Children().ActiveChildKind(), GetParam().kind);
  }

  // The part of what the user sees that every monitoring round moves (the
  // reading picture, the scan time) is left out while monitoring.
  Look Seen(bool monitoring) const {
    TEBarMDIDemoMainForm& w = *form;
    Look look;
    look["title"] = w.windowTitle().toStdString();
    QStringList tops;
    for (QWidget* top : QApplication::topLevelWidgets())
      if (top != &w && top->isVisible() && !qobject_cast<QMenu*>(top))
        tops << top->objectName() + ":" + top->metaObject()->className() + ":" + top->windowTitle();
    tops.sort();
    look["windows"] = tops.join(", ").toStdString();
    int n = 0;
    for (QMdiSubWindow* sub : w.Children().Area().subWindowList()) {
      const QRect g = sub->geometry();
      look["child " + std::to_string(n++)] = QStringLiteral("%1 %2,%3 %4x%5 %6")
                                                 .arg(sub->windowTitle())
                                                 .arg(g.x())
                                                 .arg(g.y())
                                                 .arg(g.width())
                                                 .arg(g.height())
                                                 .arg(int(sub->windowState()))
                                                 .toStdString();
    }
    if (QWidget* front = w.Children().ActiveChild()) {
      look["front"] = front->windowTitle().toStdString();
      look["front picture"] = Hash(front->grab().toImage()).toStdString();
    }
    for (int panel = 0; panel < TStatusPanels::PanelCount; ++panel) {
      if (monitoring && (panel == 3 || panel == 9)) continue;
      look["status " + std::to_string(panel)] =
          (w.Status().Text(panel) + " " + QString::number(w.Status().Image(panel))).toStdString();
    }
    for (int panel = 0; panel < TStatusPanels::PanelCount; ++panel)
      if (QWidget* p = w.Status().Bar().findChild<QWidget*>(QStringLiteral("dxStatusBarPanel%1").arg(panel)))
        if (!(monitoring && (panel == 3 || panel == 9)))
          look["status " + std::to_string(panel)] += Hash(p->grab().toImage()).toStdString();
    QStringList tree;
    for (const TTreeNode* node : w.Project().Tree.Flat()) tree << QString::fromStdString(node->Text);
    if (const QTreeWidgetItem* current = w.ProjectTreeControl()->currentItem()) tree << "current " + current->text(0);
    look["tree"] = tree.join('|').toStdString();
    QStringList down;
    for (QAction* a : w.Bars().AllActions())
      if (a->isCheckable() && a->isChecked()) down << a->objectName();
    for (QDockWidget* dock : w.findChildren<QDockWidget*>())
      if (dock->isVisible()) down << dock->objectName();
    down.sort();
    look["bars"] = down.join(' ').toStdString();
    look["clipboard"] = QApplication::clipboard()->text().toStdString();
    for (const QFileInfo& file :
         QDir(QString::fromStdString((dir.path() / "Temp").string())).entryInfoList(QDir::Files))
      // The clipboard files, written anew by a copy.
      look["file " + file.fileName().toStdString()] =
          file.lastModified().toString(Qt::ISODateWithMs).toStdString() + " " + std::to_string(file.size());
    look["opened"] = std::to_string(desktop.urls.size());
    return look;
  }

  static std::string Changes(const Look& before, const Look& after) {
    std::string out;
    for (const auto& [part, state] : after)
      if (auto it = before.find(part); it == before.end() || it->second != state) out += part + "; ";
    for (const auto& [part, state] : before)
      if (!after.count(part)) out += part + " gone; ";
    return out;
  }

  // The next monitoring round has been shown.
  bool NextRound() {
    int rounds = 0;
    const QMetaObject::Connection counted =
        QObject::connect(&form->Thread(), &TMonitorThread::MonitorRoundCompleted, [&rounds] { ++rounds; });
    const bool done = QTest::qWaitFor([&] { return rounds >= 1 || !form->Thread().IsMonitoring(); }, 60000);
    QObject::disconnect(counted);
    return done && form->Thread().IsMonitoring();
  }
  // Monitoring on (a round done) or off, as the row runs. A monitoring
  // whose stop is on its way (its button up) is chosen again.
  bool SetMonitoring(bool on) {
    TEBarMDIDemoMainForm& w = *form;
    QAction* button = Act(w, "dxBarLargeButton_STMonitoring");
    if (on) {
      if (!w.Thread().IsMonitoring() || !button->isChecked()) {
        int rounds = 0;
        const QMetaObject::Connection counted =
            QObject::connect(&w.Thread(), &TMonitorThread::MonitorRoundCompleted, [&rounds] { ++rounds; });
        if (!button->isChecked()) button->trigger();
        const bool ok = QTest::qWaitFor([&] { return rounds >= 1 || DialogAnswerer::AnyOpen(); }, 60000);
        QObject::disconnect(counted);
        if (!ok || !w.Thread().IsMonitoring()) return false;
      }
      return true;
    }
    if (w.Thread().IsMonitoring()) Act(w, "dxBarLargeButton_SPMonitoring")->trigger();
    return QTest::qWaitFor([&] { return !w.Thread().AnyJobFlag(); }, 60000);
  }

  // What a command changed set back: a project other than the example (or
  // changed), other windows, other states of the bars and the status bar.
  void SetBack(const Look& before, bool monitoring) {
    TEBarMDIDemoMainForm& w = *form;
    for (QWidget* top : QApplication::topLevelWidgets())
      if (top != &w && top->isVisible() && !qobject_cast<QMenu*>(top) && top->objectName() != "Form_QZInfo")
        top->hide();
    const Look now = Seen(monitoring);
    auto differs = [&](const std::string& prefix) {
      for (const auto& [part, state] : now)
        if (part.rfind(prefix, 0) == 0 && (!before.count(part) || before.at(part) != state)) return true;
      for (const auto& [part, state] : before)
        if (part.rfind(prefix, 0) == 0 && !now.count(part)) return true;
      return false;
    };
    if (differs("title") || differs("tree") || differs("child") || differs("front") ||
        w.ProjectCommands().IsProjectModified() != projectModified_) {
      const bool wasMonitoring = w.Thread().IsMonitoring();
      SetMonitoring(false);
      Reopen();
      if (wasMonitoring) SetMonitoring(true);
    }
    for (const QString& name : QString::fromStdString(before.at("bars")).split(' '))
      if (QAction* a = w.Bars().Find(name);
          a && a->isCheckable() && !a->isChecked() && name != "dxBarLargeButton_STMonitoring")
        a->setChecked(true);
    for (QDockWidget* dock : w.findChildren<QDockWidget*>()) dock->show();
    for (int panel : {4, 5, 6, 9})
      if (!monitoring) w.Status().SetText(panel, QString());
    Settle();
  }

  mwtest::RecordingDesktop desktop;
  SimulatorPortKept port_;
  std::string example, exampleBytes;
  bool projectModified_ = false;
};

}  // namespace

TEST_P(CommandSweep, EveryEnabledCommandEndsWithSomethingTheUserSees) {
  Peer sim{QStringLiteral(QZ_BIN_DIR "/Simulator/QZsimulator_K7A"), {}, QStringLiteral("Listening on 127.0.0.1:")};
  ASSERT_NE(sim.Port(), 0) << sim.Errors();
  qputenv("QZ_SIMULATOR_PORT", QByteArray::number(sim.Port()));
  form = std::make_unique<TEBarMDIDemoMainForm>();
  TEBarMDIDemoMainForm& w = *form;
  w.ToolsCommands().SetDesktop(desktop);
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  DialogAnswerer answerer(TAnswer::Ok);
  Reopen();

  // A row: a command of the bars, or an item of the tree's pop-up on a
  // node of a kind.
  struct TRow {
    std::string name;
    TTreeRole node = TTreeRole::None;
    QString item;
  };
  std::vector<TRow> rows;
  if (GetParam().treePopup) {
    for (const auto& node : TreeNodes)
      for (QAction* a : w.Bars().Menu(TBarMenu::TreePopup)->actions())
        if (!a->isSeparator())
          rows.push_back(
              {std::string("tree ") + node.name + "/" + a->objectName().toStdString(), node.role, a->objectName()});
  } else {
    for (QAction* a : mwtest::Commands(w)) rows.push_back({RowName(a)});
  }
  std::vector<std::string> silent, monitoringEnded;
  int run = 0;
  for (const bool monitoring : {false, true}) {
    ASSERT_TRUE(SetMonitoring(monitoring));
    for (const TRow& r : rows) {
      const std::string& row = r.name;
      if (monitoring && (!w.Thread().IsMonitoring() || !Act(w, "dxBarLargeButton_STMonitoring")->isChecked())) {
        ASSERT_TRUE(SetMonitoring(true)) << row;
      }
      // Monitoring shows a round before the row: the commands it offers
      // follow what QZ holds (a row before may have stopped and started it).
      if (monitoring) ASSERT_TRUE(NextRound()) << row;
      QAction* command = nullptr;
      QMenu* popup = nullptr;
      if (r.node != TTreeRole::None) {
        // The item as the node's pop-up offers it.
        popup = TreePopup(r.node);
        if (popup)
          for (QAction* a : popup->actions())
            if (a->objectName() == r.item && a->isVisible()) command = a;
        if (!command || !command->isEnabled()) {
          if (popup) popup->close();
          Settle();
          continue;
        }
      } else {
        for (QAction* a : mwtest::Commands(w))
          if (RowName(a) == row) command = a;
        if (!command || !command->isEnabled()) continue;
      }
      if (OnChanges.count(row)) {
        w.Project().LadderPrograms.front()->windowFlags[WindowFlag::Modified] = 1;
        w.Status().Refresh();
      }
      projectModified_ = w.ProjectCommands().IsProjectModified();
      const Look before = Seen(monitoring);
      // A tool that is down stays down: its button shows it.
      const bool down = command->isChecked() && command->actionGroup() && command->actionGroup()->isExclusive();
      answerer.Clear();
      ++run;
      if (popup)
        QTest::mouseClick(popup, Qt::LeftButton, {}, popup->actionGeometry(command).center());
      else
        command->trigger();
      ASSERT_TRUE(QTest::qWaitFor(
          [&] {
            for (int job = 0; job < JobCount; ++job)
              if (job != MonitorJobNo && w.Thread().JobFlag(job)) return false;
            return !DialogAnswerer::AnyOpen();
          },
          60000))
          << row;
      Settle();
      ASSERT_TRUE(QTest::qWaitFor([&] { return !DialogAnswerer::AnyOpen(); }, 60000)) << row;
      const Look after = Seen(monitoring);
      const std::string changes = Changes(before, after);
      if (answerer.seen.empty() && changes.empty() && !down)
        silent.push_back(row + (monitoring ? " (monitoring)" : ""));
      if (monitoring && row != "dxBarLargeButton_STMonitoring" && row != "dxBarLargeButton_SPMonitoring" &&
          !QTest::qWaitFor([&] { return w.Thread().IsMonitoring(); }, 60000))
        monitoringEnded.push_back(row + " after " + ::testing::PrintToString(answerer.seen));
      SetBack(before, monitoring);
    }
  }
  EXPECT_GT(run, GetParam().treePopup ? 10 : 40);
  EXPECT_TRUE(silent.empty()) << GetParam().name << ": " << ::testing::PrintToString(silent);
  EXPECT_TRUE(monitoringEnded.empty()) << GetParam().name << ": " << ::testing::PrintToString(monitoringEnded);
  EXPECT_TRUE(answerer.stuck.empty()) << ::testing::PrintToString(answerer.stuck);
  ASSERT_TRUE(SetMonitoring(false));
}

INSTANTIATE_TEST_SUITE_P(MainWindow, CommandSweep,
                         ::testing::Values(FrontCase{"Ladder", KindLadderEditor}, FrontCase{"IL", KindILEditor},
                                           FrontCase{"MonitorTable", KindMonitorTable},
                                           FrontCase{"BitView", KindBitView}, FrontCase{"WordView", KindWordView},
                                           FrontCase{"DeviceComments", KindDeviceComments},
                                           FrontCase{"CamChart", KindCamChart}, FrontCase{"XYChart", KindXYChart},
                                           FrontCase{"None", -1}, FrontCase{"TreePopupLadder", KindLadderEditor, true},
                                           FrontCase{"TreePopupNone", -1, true}),
                         [](const auto& info) { return std::string(info.param.name); });
