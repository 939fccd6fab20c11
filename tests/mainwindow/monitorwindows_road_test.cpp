// The monitor table and the memory views inside NewArvane's main window
// against the K7A simulator program: the ladder example downloaded and
// running, a table follows the controller and writes a typed 32-bit value
// whole, the register view writes D0-D999 and the bit view reads M16-M19
// through the transfer dialog's service job; pymodbus changes and reads the
// controller on its own.
#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "../comm/peerprocess.h"
#include "../comm/roadutil.h"
#include "../editors/modalanswers.h"
#include "bitviewform.h"
#include "comminfo.h"
#include "deviceinfo.h"
#include "devnumcomm.h"
#include "dialoganswers.h"
#include "formtexts.h"
#include "mainwindowtest.h"
#include "monitoredview.h"
#include "monitorforms.h"
#include "monitortableform.h"
#include "monitorthread.h"
#include "projectinfo.h"
#include "qbuffer.h"
#include "quemanager.h"
#include "transferform.h"
#include "usertyping.h"
#include "wordviewform.h"

namespace {

QString A(const char* device) { return QString::number(TDeviceInfo::GetDevAddress(device).value_or(0)); }

void GrabForLook(QWidget* w, const char* name) {
  const QByteArray folder = qgetenv("QZ_GRAB_DIR");
  if (!folder.isEmpty()) w->grab().save(QDir(QString::fromLocal8Bit(folder)).filePath(QLatin1String(name) + ".png"));
}

// A monitored view as the table's kind makes it, its rounds counted.
class CountingView : public TMonitoredView {
public:
  CountingView(std::unique_ptr<TMonitoredView> view, int& rounds) : view_(std::move(view)), rounds_(rounds) {}
  TKind ViewKind() const override { return view_->ViewKind(); }
  std::vector<TMonitorTableRow> VisibleRows() const override { return view_->VisibleRows(); }
  void SetValueText(int row, const std::string& text) override { view_->SetValueText(row, text); }
  void RefreshView() override {
    ++rounds_;
    view_->RefreshView();
  }

private:
  std::unique_ptr<TMonitoredView> view_;
  int& rounds_;
};

class MonitorWindowsRoad : public mwtest::MainWindowTest {
protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    qputenv("QZ_SIMULATOR_PORT", QByteArray::number(sim.Port()));
  }
  // The example "Start Stop" open, linked to the simulator; the jobs'
  // messages kept.
  TEBarMDIDemoMainForm& Connect() {
    CopyShippedEnglish();
    std::ifstream in(std::filesystem::path(QZ_SOURCE_DIR) / "data/QZExamples/K7A Ladder Start Stop.pqz",
                     std::ios::binary);
    path = dir.write("Project/Start Stop.pqz", std::string(std::istreambuf_iterator<char>(in), {}));
    TEBarMDIDemoMainForm& w = MakeForm();
    w.JobDialogs().JobMessageHook = [this](const QString& text) { jobMessages.push_back(text.toStdString()); };
    w.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_TRUE(w.ProjectCommands().OpenProjectFile(path));
    w.Comm().ComPort = TCommInfo::SimulatorPort;
    w.Comm().TimeOutSec = 5;
    return w;
  }
  static bool Idle(TEBarMDIDemoMainForm& w, int ms = 30000) {
    return QTest::qWaitFor([&w] { return !w.Thread().AnyJobFlag(); }, ms);
  }
  template <class T>
  static T* Active(TEBarMDIDemoMainForm& w) {
    return qobject_cast<T*>(w.Children().ActiveChild());
  }

  Peer sim{QStringLiteral(QZ_BIN_DIR "/Simulator/QZsimulator_K7A"), {}, QStringLiteral("Listening on 127.0.0.1:")};
  SimulatorPortKept port_;
  std::string path;
  std::vector<std::string> jobMessages;
};

}  // namespace

TEST_F(MonitorWindowsRoad, ATableFollowsTheRunningProgramAndWritesAWholeCounter) {
  ASSERT_NE(sim.Port(), 0) << sim.Errors();
  TEBarMDIDemoMainForm& w = Connect();
  TModalAnswers answers([](QWidget* modal, int) {
    if (auto* transfer = qobject_cast<TForm_Transfer*>(modal)) {
      QTest::mouseClick(transfer->cxButton_Ok, Qt::LeftButton);
    } else if (auto* name = qobject_cast<TForm_NewMonTable*>(modal)) {
      name->cxTextEdit_MonTableName->setText("Axes");
      QTest::mouseClick(name->cxButton_OK, Qt::LeftButton);
    }  // the jobs' wait windows are left to their jobs
  });
  // The ladder program downloaded and O100 running.
  Act(w, "dxBarLargeButton_Download")->trigger();
  ASSERT_TRUE(Idle(w));
  ASSERT_EQ(jobMessages,
            std::vector<std::string>{"Transfer Complete\nSent to QZ: the program, its checksum confirmed"});
  Act(w, "dxBarLargeButton_O100Run")->trigger();
  ASSERT_TRUE(Idle(w));
  EXPECT_EQ(OpValues(PymodbusOps(sim.Port(), {"rc:" + A("M1952") + ":1"}).at(0)), std::vector<int>{0});

  // A table of D0, C210 and M0, typed in.
  Act(w, "dxBarLargeButton_addMon")->trigger();
  TForm1* table = Active<TForm1>(w);
  ASSERT_NE(table, nullptr);
  for (int row = 0; const char* device : {"D0", "C210", "M0"})
    ASSERT_TRUE(table->CellEdited(row++, DeviceColumn, device));
  ASSERT_TRUE(table->CellEdited(1, RadixColumn, "d32s"));
  EXPECT_EQ(table->GetRowRadix(0), "d16s");
  EXPECT_EQ(table->GetRowRadix(2), "bit");
  int rounds = 0;
  TChildKind kind = w.Children().Kind(KindMonitorTable);
  const auto made = kind.monitoredView;
  kind.monitoredView = [made, &rounds](QWidget* window) -> std::unique_ptr<TMonitoredView> {
    return std::make_unique<CountingView>(made(window), rounds);
  };
  w.Children().RegisterKind(KindMonitorTable, kind);

  // Monitoring: the table takes the monitoring look and follows the
  // controller within two rounds.
  Act(w, "dxBarLargeButton_STMonitoring")->trigger();
  EXPECT_EQ(table->GridStyle(), 3);
  ASSERT_TRUE(QTest::qWaitFor([&] { return rounds >= 2; }, 60000));
  auto value = [table](int row) { return table->GetCellText(row, ValueColumn); };
  PymodbusOpsWhileRunning(sim.Port(), {"w:" + A("D0") + ":4321", "c:" + A("M0") + ":1"});
  const int changed = rounds;
  ASSERT_TRUE(QTest::qWaitFor([&] { return value(0) == "4321" && value(2) == "1"; }, 60000))
      << value(0) << " " << value(2);
  EXPECT_LE(rounds - changed, 2);
  // While monitoring, an active table offers Cut, Copy, Paste and Delete
  // for its selected rows (the ladder window does not); the file commands
  // stay off.
  w.Children().ShowChild(w.Children().FindLadderForm());
  EXPECT_FALSE(Act(w, "dxBarButtonCut")->isEnabled());
  w.Children().ShowChild(table);
  QTest::mouseClick(table->cxTreeList1->viewport(), Qt::LeftButton, {},
                    table->cxTreeList1->visualRect(table->cxTreeList1->model()->index(2, DeviceColumn)).center());
  for (const char* name : {"dxBarButtonCut", "dxBarButtonCopy", "dxBarButtonPaste", "dxBarButtonDelete"})
    EXPECT_TRUE(Act(w, name)->isEnabled()) << name;
  EXPECT_FALSE(Act(w, "dxBarButtonSave")->isEnabled());
  EXPECT_EQ(table->cxTreeList1->model()->index(0, ValueColumn).data().toString(), "4321");

  // 100000 typed into C210's Value cell reaches the controller whole.
  QApplication::setActiveWindow(&w);
  table->cxTreeList1->setFocus();
  table->cxTreeList1->setCurrentIndex(table->cxTreeList1->model()->index(1, ValueColumn));
  table->cxTreeList1->edit(table->cxTreeList1->currentIndex());
  auto* editor = table->cxTreeList1->findChild<QLineEdit*>("ValueEditor");
  ASSERT_NE(editor, nullptr);
  editor->selectAll();
  QTest::keyClicks(editor, "100000");
  QTest::keyClick(editor, Qt::Key_Return);
  const int typed = rounds;
  ASSERT_TRUE(QTest::qWaitFor([&] { return w.Queue().IsMonitorWriteEmpty() && rounds >= typed + 2; }, 60000));
  EXPECT_EQ(value(1), "100000");
  EXPECT_EQ(Counter32WhileRunning(sim.Port(), A("C210")), 100000u);
  QApplication::sendPostedEvents();
  EXPECT_TRUE(messages.empty()) << messages.front();

  // Monitoring off: the values go and the look is the stopped one.
  Act(w, "dxBarLargeButton_STMonitoring")->trigger();
  ASSERT_TRUE(Idle(w));
  EXPECT_EQ(value(0), "");
  EXPECT_EQ(table->GridStyle(), 2);
  EXPECT_TRUE(jobMessages.size() == 1) << ::testing::PrintToString(jobMessages);

  // The project saved and reopened shows the same table.
  ASSERT_TRUE(w.ProjectCommands().SaveProject(false));
  w.ProjectCommands().CloseProject();
  ASSERT_TRUE(w.ProjectCommands().OpenProjectFile(path));
  table = qobject_cast<TForm1*>(w.Children().FindChildOfKind(KindMonitorTable));
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->windowTitle(), "Axes0");
  ASSERT_EQ(table->GetRowCount(), 10);  // the empty rows are rows of the table too
  EXPECT_EQ(table->GetRowDevice(0) + " " + table->GetRowRadix(0), "D0 d16s");
  EXPECT_EQ(table->GetRowDevice(1) + " " + table->GetRowRadix(1), "C210 d32s");
  EXPECT_EQ(table->GetRowDevice(2) + " " + table->GetRowRadix(2), "M0 bit");
}

TEST_F(MonitorWindowsRoad, TheRegisterViewWritesAndTheBitViewReadsTheController) {
  ASSERT_NE(sim.Port(), 0) << sim.Errors();
  TEBarMDIDemoMainForm& w = Connect();
  bool write = true;
  std::vector<std::string> transfers;
  TModalAnswers answers([&](QWidget* modal, int) {
    auto* transfer = qobject_cast<TForm_DevNumComm*>(modal);
    if (!transfer) return;  // the job's wait window
    QTest::mouseClick(write ? transfer->WritePlcReg_Rdo : transfer->ReadPlcReg_Rdo, Qt::LeftButton);
    // Only D0-D999.
    if (write)
      for (QCheckBox* box : {transfer->CheckBox_D1000, transfer->CheckBox_D3000, transfer->CheckBox_D4096})
        if (box->isChecked()) QTest::mouseClick(box, Qt::LeftButton);
    transfers.push_back(write ? "write" : "read");
    QTest::mouseClick(transfer->btn_OK, Qt::LeftButton);
  });

  // D0-D999 written from the register view.
  Act(w, "dxBarLargeButton_EditRegMem")->trigger();
  auto* words = Active<TForm_WordView>(w);
  ASSERT_NE(words, nullptr);
  for (int i = 0; i < 1000; ++i) words->Memory().Data.Registers[size_t(i)] = uint16_t(i * 7 + 1);
  words->RefreshGrid();
  QTest::mouseClick(words->btn_Transfer, Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !jobMessages.empty(); }, 60000));
  ASSERT_TRUE(Idle(w));
  EXPECT_EQ(jobMessages, std::vector<std::string>{"Writing complete!"});
  for (int start = 0; start < 1000; start += 100) {
    const QString address = QString::number(TDeviceInfo::GetDevAddress("D" + std::to_string(start)).value_or(0));
    const std::vector<int> read = OpValues(PymodbusOps(sim.Port(), {"r:" + address + ":100"}).at(0));
    ASSERT_EQ(read.size(), 100u) << start;
    for (int i = 0; i < 100; ++i) ASSERT_EQ(read[size_t(i)], (start + i) * 7 + 1) << "D" << start + i;
  }

  // M16-M19 set by pymodbus come into the bit view by a read.
  PymodbusOps(sim.Port(),
              {"c:" + A("M16") + ":1", "c:" + A("M17") + ":1", "c:" + A("M18") + ":1", "c:" + A("M19") + ":1"});
  Act(w, "dxBarLargeButton_EditBitMem")->trigger();
  auto* bits = Active<TForm_BitView>(w);
  ASSERT_NE(bits, nullptr);
  write = false;
  jobMessages.clear();
  QTest::mouseClick(bits->btn_Write, Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !jobMessages.empty(); }, 60000));
  ASSERT_TRUE(Idle(w));
  EXPECT_EQ(jobMessages, std::vector<std::string>{"Reading complete!"});
  EXPECT_EQ(transfers, (std::vector<std::string>{"write", "read"}));
  for (int m = 15; m <= 20; ++m) {
    const bool on = m >= 16 && m <= 19;
    EXPECT_EQ(bits->Memory().Bit(TBitMemory::MPage, m), on) << "M" << m;
    EXPECT_EQ(bits->BitGrid->item(m / 10, m % 10)->text(), on ? "ON" : "OFF") << "M" << m;
  }

  // The project saved with both views open reopens with the same values.
  ASSERT_TRUE(w.ProjectCommands().SaveProject(false));
  w.ProjectCommands().CloseProject();
  ASSERT_TRUE(w.ProjectCommands().OpenProjectFile(path));
  Act(w, "dxBarLargeButton_EditRegMem")->trigger();
  words = Active<TForm_WordView>(w);
  ASSERT_NE(words, nullptr);
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(words->Memory().Data.Registers[size_t(i)], i * 7 + 1) << "D" << i;
  Act(w, "dxBarLargeButton_EditBitMem")->trigger();
  bits = Active<TForm_BitView>(w);
  ASSERT_NE(bits, nullptr);
  for (int m = 15; m <= 20; ++m) EXPECT_EQ(bits->Memory().Bit(TBitMemory::MPage, m), m >= 16 && m <= 19) << "M" << m;
  EXPECT_TRUE(messages.empty()) << messages.front();
}

// A value typed into a table at a person's pace while monitoring runs: every
// round puts the live values into the table, and the open cell editor keeps
// the digits typed so far; Enter writes them, Esc goes back to the live
// value.
TEST_F(MonitorWindowsRoad, AValueTypedSlowlyWhileMonitoringIsWrittenAndEscapeShowsTheLiveValue) {
  ASSERT_NE(sim.Port(), 0) << sim.Errors();
  TEBarMDIDemoMainForm& w = Connect();
  TModalAnswers answers([](QWidget* modal, int) {
    if (auto* name = qobject_cast<TForm_NewMonTable*>(modal)) {
      name->cxTextEdit_MonTableName->setText("Slow");
      QTest::mouseClick(name->cxButton_OK, Qt::LeftButton);
    }
  });
  PymodbusOps(sim.Port(), {"w:" + A("D100") + ":123", "w:" + A("D101") + ":7"});

  Act(w, "dxBarLargeButton_addMon")->trigger();
  TForm1* table = Active<TForm1>(w);
  ASSERT_NE(table, nullptr);
  ASSERT_TRUE(table->CellEdited(0, DeviceColumn, "D100"));
  ASSERT_TRUE(table->CellEdited(1, DeviceColumn, "D101"));
  int rounds = 0;
  TChildKind kind = w.Children().Kind(KindMonitorTable);
  const auto made = kind.monitoredView;
  kind.monitoredView = [made, &rounds](QWidget* window) -> std::unique_ptr<TMonitoredView> {
    return std::make_unique<CountingView>(made(window), rounds);
  };
  w.Children().RegisterKind(KindMonitorTable, kind);
  auto roundsPass = [&rounds](int n) {
    const int from = rounds;
    return QTest::qWaitFor([&] { return rounds >= from + n; }, 60000);
  };
  auto value = [table](int row) { return table->GetCellText(row, ValueColumn); };
  auto controller = [this](const char* device) {
    const std::vector<int> v = OpValues(PymodbusOpsWhileRunning(sim.Port(), {"r:" + A(device) + ":1"}).at(0));
    return v.empty() ? -1 : v.front();
  };

  Act(w, "dxBarLargeButton_STMonitoring")->trigger();
  ASSERT_TRUE(QTest::qWaitFor([&] { return value(0) == "123" && value(1) == "7"; }, 60000)) << value(0);

  // 999 typed one digit at a time, several rounds between the digits.
  QApplication::setActiveWindow(&w);
  QTableView* grid = table->cxTreeList1;
  grid->setFocus();
  grid->setCurrentIndex(grid->model()->index(0, ValueColumn));
  QTest::keyClick(grid, Qt::Key_9);  // the first digit opens the editor with it
  auto* editor = grid->findChild<QLineEdit*>("ValueEditor");
  ASSERT_NE(editor, nullptr);
  for (const char* shown : {"9", "99", "999"}) {
    ASSERT_TRUE(roundsPass(3));
    EXPECT_EQ(editor->text().toStdString(), shown);
    EXPECT_TRUE(table->IsEditing());
    if (std::string(shown) == "99") GrabForLook(table, "monitor_table_typing_while_monitoring");
    if (std::string(shown) != "999") QTest::keyClick(editor, Qt::Key_9);
  }
  EXPECT_EQ(value(0), "123");  // the table still holds the live value
  QTest::keyClick(editor, Qt::Key_Return);
  ASSERT_TRUE(QTest::qWaitFor([&] { return w.Queue().IsMonitorWriteEmpty() && value(0) == "999"; }, 60000));
  ASSERT_TRUE(roundsPass(2));
  EXPECT_EQ(value(0), "999");  // read back from the controller
  EXPECT_EQ(controller("D100"), 999);
  EXPECT_EQ(controller("D101"), 7);

  // Esc: the digits typed are dropped, the cell shows the live value, which
  // the controller changed meanwhile; nothing is written.
  grid->setCurrentIndex(grid->model()->index(1, ValueColumn));
  QTest::keyClick(grid, Qt::Key_5);
  editor = grid->findChild<QLineEdit*>("ValueEditor");
  ASSERT_NE(editor, nullptr);
  PymodbusOpsWhileRunning(sim.Port(), {"w:" + A("D101") + ":4321"});
  ASSERT_TRUE(QTest::qWaitFor([&] { return value(1) == "4321"; }, 60000)) << value(1);
  ASSERT_TRUE(roundsPass(2));
  EXPECT_EQ(editor->text().toStdString(), "5");
  QTest::keyClick(editor, Qt::Key_Escape);
  ASSERT_TRUE(QTest::qWaitFor([table] { return !table->IsEditing(); }, 30000));
  EXPECT_EQ(grid->model()->index(1, ValueColumn).data().toString().toStdString(), "4321");
  ASSERT_TRUE(roundsPass(2));
  EXPECT_EQ(value(1), "4321");
  EXPECT_EQ(controller("D101"), 4321);

  // The row's radix still rules: 70000 typed slowly into the d16s row is
  // refused and writes nothing.
  grid->setCurrentIndex(grid->model()->index(0, ValueColumn));
  QTest::keyClick(grid, Qt::Key_7);
  editor = grid->findChild<QLineEdit*>("ValueEditor");
  ASSERT_NE(editor, nullptr);
  for (int digit = 0; digit < 4; ++digit) {
    ASSERT_TRUE(roundsPass(1));
    QTest::keyClick(editor, Qt::Key_0);
  }
  EXPECT_EQ(editor->text().toStdString(), "70000");
  QTest::keyClick(editor, Qt::Key_Return);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !messages.empty(); }, 30000));
  EXPECT_EQ(messages, std::vector<std::string>{"Invalid Input"});
  ASSERT_TRUE(roundsPass(2));
  EXPECT_EQ(value(0), "999");
  EXPECT_EQ(controller("D100"), 999);

  Act(w, "dxBarLargeButton_STMonitoring")->trigger();
  ASSERT_TRUE(Idle(w));
}

// A value typed for an X input while monitoring: the controller takes it
// only while M1304 is ON. With M1304 OFF nothing is sent, and the message
// says why (no communication failed).
TEST_F(MonitorWindowsRoad, AValueTypedForAnXInputWhileM1304IsOffSaysWhyNothingIsSent) {
  ASSERT_NE(sim.Port(), 0) << sim.Errors();
  TEBarMDIDemoMainForm& w = Connect();
  w.MonitorCommands().dxBarLargeButton_addMonClick(false);
  TForm1* table = Active<TForm1>(w);
  ASSERT_NE(table, nullptr);
  QApplication::setActiveWindow(&w);
  QTableView* grid = table->cxTreeList1;
  grid->setFocus();
  grid->setCurrentIndex(grid->model()->index(0, DeviceColumn));
  usertyping::Type(grid, "X1");
  usertyping::Press(grid, Qt::Key_Return);
  ASSERT_EQ(table->GetRowDevice(0), "X1");

  Act(w, "dxBarLargeButton_STMonitoring")->trigger();
  ASSERT_TRUE(QTest::qWaitFor([&] { return table->GetCellText(0, ValueColumn) == "0"; }, 60000));
  ASSERT_FALSE(w.MonitorBuffer().IsM1304On());
  w.Dialogs().MessageHook = nullptr;  // the message boxes are real
  mwtest::DialogAnswers answers;
  grid->setCurrentIndex(grid->model()->index(0, ValueColumn));
  usertyping::Type(grid, "1");
  usertyping::Press(grid, Qt::Key_Return);
  ASSERT_TRUE(QTest::qWaitFor([&answers] { return !answers.boxes.empty(); }, 60000));
  EXPECT_EQ(answers.boxes, std::vector<std::string>{"X inputs can be set ON or OFF only while M1304 is ON."});
  EXPECT_TRUE(w.Queue().IsMonitorWriteEmpty());
  EXPECT_TRUE(w.Thread().IsMonitoring());

  Act(w, "dxBarLargeButton_STMonitoring")->trigger();
  EXPECT_TRUE(Idle(w));
}
