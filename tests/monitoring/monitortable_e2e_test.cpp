// A monitor table against the K7A simulator program, without the main
// window: the real monitor thread runs the monitoring job over the table's
// visible rows while a program runs; pymodbus changes and reads the
// controller independently. Then the table goes through a project file and
// comes back.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include "../comm/simulatorjobs.h"
#include "../project/projecttesthost.h"
#include "monitortableform.h"
#include "monitortableview.h"
#include "servicejob.h"
#include "tablehost.h"

namespace {

QString A(const char* device) { return QString::number(TDeviceInfo::GetDevAddress(device).value()); }

// The table's view as the monitoring job sees it, counting its rounds.
class CountingView : public TMonitorTableView {
public:
  using TMonitorTableView::TMonitorTableView;
  void RefreshView() override {
    ++rounds;
    TMonitorTableView::RefreshView();
  }
  int rounds = 0;
};

// A project host that makes real table windows, as the main window does.
class WindowProjectHost : public TTestHost {
public:
  explicit WindowProjectHost(TMonitorTableHost& tables) : tables_(tables) {}
  bool CreateMonitorWindow(TmonInfo& table, const TFormStat& stat) override {
    auto form = std::make_unique<TForm1>(tables_);
    form->LoadFromText(table);
    form->setGeometry(stat.Left, stat.Top, stat.Width, stat.Height);
    forms[&table] = std::move(form);
    return true;
  }
  bool WindowStat(int kind, const TmonInfo* table, TFormStat& stat) override {
    auto it = forms.find(table);
    if (kind != KindMonitorTable || it == forms.end()) return TTestHost::WindowStat(kind, table, stat);
    const QRect g = it->second->geometry();
    stat = {KindMonitorTable, it->second->windowTitle().toStdString(), 0, g.top(), g.left(), g.height(), g.width()};
    return true;
  }
  bool LiveMonitorBlock(const TmonInfo& table, std::string& block) override {
    auto it = forms.find(&table);
    if (it == forms.end()) return false;
    block = it->second->MonitorBlock();
    return true;
  }
  std::map<const TmonInfo*, std::unique_ptr<TForm1>> forms;

private:
  TMonitorTableHost& tables_;
};

TEST(MonitorTableEndToEnd, FollowsTheControllerWritesWholeValuesAndComesBackFromTheProject) {
  // The monitor thread over TCP to the simulator, a program downloaded and
  // started.
  SimulatorJobs k7a;
  ASSERT_TRUE(k7a.Started()) << k7a.sim.Errors();
  ASSERT_TRUE(k7a.DownloadAndRun("O100\nLD M1000\nTMR T0 K30000\nM102\n"))
      << ::testing::PrintToString(k7a.windows.messages);
  Peer& sim = k7a.sim;
  TQueManager& queue = k7a.queue;
  TCodeGenerator& gen = k7a.gen;
  JobMainWindow& main = k7a.main;
  JobWindows& windows = k7a.windows;
  const std::unique_ptr<TMonitorThread>& thread = k7a.thread;
  EXPECT_EQ(OpValues(PymodbusOps(sim.Port(), {"rc:" + A("M1952") + ":1"}).at(0)), std::vector<int>{0});  // runs

  // The table's host answers from the thread and the buffer.
  TestTableHost host;
  host.generator = &gen;
  host.queue = &queue;
  host.monitoring = [&] { return thread->IsMonitoring(); };
  host.xAllowed = [&] { return main.buffer->IsM1304On(); };
  TForm1 form(host);
  form.setWindowTitle("Axes");
  form.resize(700, 300);
  form.Table().Assign({{"D0", "d16s"}, {"C210", "d32s"}, {"M0", "bit"}});
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  CountingView view(&form);
  main.views = {&view};

  windows.messages.clear();
  thread->PrepareMonitoring();
  thread->SetMonitoring(true);
  form.SetGridStyle(3);
  ASSERT_TRUE(WaitFor([&] { return view.rounds >= 2; }, 60000));
  auto cell = [&form](int row) { return form.Table().GetCellText(row, ValueColumn); };

  // pymodbus changes D0 and M0: the table follows within two rounds.
  PymodbusOpsWhileRunning(sim.Port(), {"w:" + A("D0") + ":4321", "c:" + A("M0") + ":1"});
  const int written = view.rounds;
  ASSERT_TRUE(WaitFor([&] { return cell(0) == "4321" && cell(2) == "1"; }, 60000)) << cell(0) << " " << cell(2);
  EXPECT_LE(view.rounds - written, 2);
  // The grid shows what the table holds.
  EXPECT_EQ(form.cxTreeList1->model()->index(0, ValueColumn).data().toString(), "4321");

  // 100000 typed into C210 writes the whole 32-bit value.
  form.cxTreeList1->setFocus();
  form.cxTreeList1->setCurrentIndex(form.cxTreeList1->model()->index(1, ValueColumn));
  form.cxTreeList1->edit(form.cxTreeList1->currentIndex());
  auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  ASSERT_NE(editor, nullptr);
  editor->selectAll();
  QTest::keyClicks(editor, "100000");
  QTest::keyClick(editor, Qt::Key_Return);
  ASSERT_TRUE(WaitFor([&] { return queue.IsMonitorWriteEmpty() && cell(1) == "100000"; }, 60000));
  const int typed = view.rounds;
  ASSERT_TRUE(WaitFor([&] { return view.rounds >= typed + 2; }, 60000));
  EXPECT_EQ(cell(1), "100000");  // read back from the controller by the rounds
  EXPECT_TRUE(host.messages.empty());
  EXPECT_EQ(Counter32WhileRunning(sim.Port(), A("C210")), 100000u);

  main.StopMonitoring();
  ASSERT_TRUE(WaitFor([&] { return !thread->IsMonitoring(); }, 60000));
  EXPECT_TRUE(windows.messages.empty()) << ::testing::PrintToString(windows.messages);

  // The project saved and reopened shows the same table.
  TestDir dir;
  {
    WindowProjectHost projectHost(host);
    TProjectInfo project(&projectHost);
    OpenNewProject(project);
    host.commentStore = &project.CommentTables;
    project.MonitorTables.push_back(std::make_unique<TmonInfo>());
    TmonInfo& table = *project.MonitorTables.back();
    table.Title = "Axes";
    form.Table().EnterComment(0, "Speed\r\nof axis X", host.commentStore);
    // The window as the project's window of the table.
    table.BlockText.clear();
    auto shown = std::make_unique<TForm1>(host);
    shown->setWindowTitle("Axes");
    shown->Table().Assign(form.Table().Rows());
    shown->setGeometry(10, 20, 640, 280);
    projectHost.forms[&table] = std::move(shown);
    SaveBytes(project, dir, "table.pqz");
    host.commentStore = &host.comments;
  }
  WindowProjectHost reopenedHost(host);
  TProjectInfo reopened(&reopenedHost);
  reopened.DataDir = SourceDataDir();
  host.commentStore = &reopened.CommentTables;
  const TProjectReadResult result = reopened.OpenProjectFile(dir.file("table.pqz"));
  ASSERT_TRUE(result.ok()) << result.reason;
  ASSERT_EQ(reopened.MonitorTables.size(), 1u);
  ASSERT_EQ(reopenedHost.forms.size(), 1u);
  TForm1& back = *reopenedHost.forms.begin()->second;
  EXPECT_EQ(back.windowTitle(), "Axes");
  EXPECT_EQ(back.geometry(), QRect(10, 20, 640, 280));
  ASSERT_EQ(back.GetRowCount(), 3);
  for (int row = 0; row < 3; ++row) {
    EXPECT_EQ(back.GetRowDevice(row), form.GetRowDevice(row));
    EXPECT_EQ(back.GetRowRadix(row), form.GetRowRadix(row));
    EXPECT_EQ(back.GetCellText(row, CommentColumn), form.GetCellText(row, CommentColumn));
  }
  EXPECT_EQ(back.GetCellText(0, CommentColumn), "Speed\r\nof axis X");
  std::string comment;
  EXPECT_TRUE(reopened.GetDevComment("D0", comment));
  EXPECT_EQ(comment, "Speed\r\nof axis X");
  host.commentStore = &host.comments;
}

}  // namespace
