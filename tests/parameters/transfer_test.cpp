// The parameters against the K7A and K7B simulator programs, through the
// download and upload jobs with the model's dialog as their parameter source:
// the registers hold what the dialog sent (pymodbus reads them), an upload
// brings them back into the dialog, and monitoring afterwards runs round
// after round.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include "../comm/jobtestutil.h"
#include "../comm/peerprocess.h"
#include "../comm/roadutil.h"

#include "mainparameter.h"
#include "paramtestutil.h"
#include "paramviews.h"

namespace {

// The main window of the jobs, with the dialog as its parameter source.
class ParamMainWindow : public JobMainWindow {
public:
  TParameterSource* Parameters() override { return dialog; }
  TForm_ParaWzdBase* dialog = nullptr;
};

// The dialog's view of the same main window.
class JobsHost : public TParameterDialogHost {
public:
  JobsHost(ParamMainWindow& main, TCodeGenerator& gen) : main_(main), gen_(gen) {}
  int ActiveChildKind() const override { return main_.ActiveChildKind(); }
  void InsertILLines(const std::vector<std::string>&, const std::vector<std::string>&) override {}
  TCodeGenerator& CodeGenerator() override { return gen_; }
  TQBuffer* MonitorBuffer() override { return main_.GetQBuffer(); }
  void ReportError(const std::string& text) override { errors.push_back(text); }
  std::vector<std::string> errors;

private:
  ParamMainWindow& main_;
  TCodeGenerator& gen_;
};

// The jobs, a simulator program of the model and the model's dialog.
template <class Dialog>
class TransferTest : public ::testing::Test {
protected:
  TransferTest(const char* simulator, const char* model)
      : sim{QStringLiteral(QZ_BIN_DIR "/Simulator/") + QLatin1String(simulator),
            {},
            QStringLiteral("Listening on 127.0.0.1:")} {
    CommTestApp();
    OpenQzdb();
    main.model = model;
    main.buffer.emplace(gen);
    info.ComPort = TCommInfo::SimulatorPort;
    info.TimeOutSec = 5;
    thread = std::make_unique<TMonitorThread>(main, windows, info, queue, gen);
    thread->TransData()->SetSocketPort(sim.Port());
    windows.thread = thread.get();
    main.thread = thread.get();
    dialog = std::make_unique<Dialog>(&host, nullptr, BuiltSysDir());
    main.dialog = dialog.get();
  }
  ~TransferTest() override {
    main.thread = nullptr;
    main.dialog = nullptr;
  }

  bool Run(int jobNo, TTransferOptions options) {
    windows.messages.clear();
    thread->TransferOptions = options;
    thread->Record(jobNo) = TJobRecord{};
    thread->SetJobFlag(jobNo, true);
    // A download names what it sent.
    std::string complete = "Transfer Complete";
    if (jobNo == DownloadJobNo)
      complete += std::string(options.Program ? "\nSent to QZ: the program, its checksum confirmed" : "") +
                  (options.Parameter ? "\nSent to QZ: the axis parameters" : "");
    return WaitFor([&] { return !thread->JobFlag(jobNo); }, 30000) &&
           windows.messages == std::vector<std::string>{complete};
  }
  // The controller's words of an axis block (word k of axis a at D(1816 + 80 a + k)).
  std::vector<int> Block(int axis) {
    const std::vector<std::string> read =
        PymodbusOps(sim.Port(), {QStringLiteral("r:%1:80").arg(RegAddr("D" + std::to_string(1816 + 80 * axis)))});
    return read.empty() ? std::vector<int>{} : OpValues(read[0]);
  }
  // The controller holds `values` (by row, one text per axis) in the blocks
  // of the axes, at the registers the dialog names in `registerColumns`:
  // 16-bit rows one word, 32-bit rows two, low word first.
  void ExpectBlocks(const std::vector<std::vector<std::string>>& values, const std::vector<int>& registerColumns) {
    for (size_t a = 0; a < registerColumns.size(); ++a) {
      const std::vector<int> block = Block(int(a));
      ASSERT_EQ(block.size(), 80u);
      for (int row = 0; row < ParameterRows; ++row) {
        SCOPED_TRACE(std::to_string(a) + "/" + std::to_string(row));
        const std::string reg = dialog->Model().AxisTree().Cell(row, registerColumns[a]);
        const size_t word = std::stoul(reg.substr(1)) - 1816 - 80 * a;
        const uint32_t value = static_cast<uint32_t>(std::stoll(values[size_t(row)][a]));
        EXPECT_EQ(block[word], static_cast<int>(value & 0xFFFF));
        if (dialog->Model().IsBit32Row(row)) {
          EXPECT_EQ(block[word + 1], static_cast<int>(value >> 16));
        }
      }
    }
  }

  Peer sim;
  TCommInfo info;
  TQueManager queue;
  TCodeGenerator gen;
  ParamMainWindow main;
  JobWindows windows;
  JobsHost host{main, gen};
  std::unique_ptr<TMonitorThread> thread;
  std::unique_ptr<Dialog> dialog;
};

class ParameterTransfer : public TransferTest<TForm_MainParameter> {
protected:
  ParameterTransfer() : TransferTest("QZsimulator_K7A", "VK7A") {}
};

class K7BParameterTransfer : public TransferTest<TForm_MainParameterK7B> {
protected:
  K7BParameterTransfer() : TransferTest("QZsimulator_K7B", "VK7B") {}
};

// Values of every row for X, Y and Z, none of them a default.
const std::vector<std::vector<std::string>> Values = {{"16", "41", "32"},
                                                      {"70000", "4096", "12345"},
                                                      {"5000", "2500", "777"},
                                                      {"400000", "300000", "250000"},
                                                      {"100", "0", "50"},
                                                      {"4000", "3000", "6000"},
                                                      {"30000", "20000", "40000"},
                                                      {"800", "700", "900"},
                                                      {"3", "2", "4"},
                                                      {"-5", "17", "-9"},
                                                      {"-1000", "654321", "-123456"},
                                                      {"300", "200", "150"},
                                                      {"400", "100", "160"},
                                                      {"2", "5", "9"},
                                                      {"3", "7", "11"},
                                                      {"6", "40000", "20"},
                                                      {"1", "2", "0"},
                                                      {"123456", "-77", "-654321"},
                                                      {"16385", "49152", "100"},
                                                      {"300", "263", "264"},
                                                      {"264", "511", "265"},
                                                      {"2820", "3084", "2568"}};

}  // namespace

TEST_F(ParameterTransfer, DownloadWritesEveryRegisterAndUploadBringsThemBack) {
  ASSERT_NE(sim.Port(), 0) << sim.Errors();
  ASSERT_TRUE(host.errors.empty());
  ASSERT_TRUE(CompileK7A("O100\nLD X0\nOUT Y0\nM102\n", main.code, main.startTags));
  TParamTree& axis = dialog->Model().AxisTree();
  for (int row = 0; row < ParameterRows; ++row) {
    axis.SetCell(row, 2, Values[static_cast<size_t>(row)][0]);
    axis.SetCell(row, 4, Values[static_cast<size_t>(row)][1]);
  }
  dialog->Model().CommonTree().SetCell(0, 2, std::to_string(0x1818));

  ASSERT_TRUE(Run(DownloadJobNo, {.Program = true, .Parameter = true})) << ::testing::PrintToString(windows.messages);
  // The writes asked monitoring for D1000 alone; the download's end lets it go.
  EXPECT_TRUE(main.buffer->ExclusiveDevices.empty());

  // pymodbus reads each register: 16-bit rows one word, 32-bit rows two,
  // low word first.
  ExpectBlocks(Values, {8, 9});
  EXPECT_EQ(OpValues(PymodbusOps(sim.Port(), {QStringLiteral("r:%1:1").arg(RegAddr("D1799"))}).at(0)),
            std::vector<int>{0x1818});

  // The table's values in the dialog, the Speed page on screen; the upload
  // brings the controller's back.
  dialog->cxButton_DefaultClick();
  ASSERT_EQ(axis.Cell(RowPulseRate, 2), "2000");
  dialog->GetParameterPages()->setCurrentIndex(PageSpeed);
  ASSERT_TRUE(Run(UploadJobNo, {.Program = false, .Parameter = true})) << ::testing::PrintToString(windows.messages);
  for (int row = 0; row < ParameterRows; ++row) {
    EXPECT_EQ(axis.Cell(row, 2), Values[static_cast<size_t>(row)][0]) << row;
    EXPECT_EQ(axis.Cell(row, 4), Values[static_cast<size_t>(row)][1]) << row;
  }
  EXPECT_EQ(dialog->Model().CommonTree().Cell(0, 2), std::to_string(0x1818));
  EXPECT_EQ(dialog->SpeedPage->cxMaskEdit_JogSp->text(), "4000");

  // "Start Monitoring" afterwards: round after round, not one read of D1000.
  TableView table({{0, "D1816", "d16u"}, {1, "D1836", "d16u"}});
  main.views = {&table};
  thread->PrepareMonitoring();
  thread->SetMonitoring(true);
  EXPECT_TRUE(WaitFor([&] { return table.refreshes >= 3; }, 60000));
  EXPECT_TRUE(thread->IsMonitoring());
  EXPECT_EQ(table.values[0], "16");
  EXPECT_EQ(table.values[1], "300");
  main.StopMonitoring();
  EXPECT_TRUE(WaitFor([&] { return !thread->IsMonitoring(); }));
  EXPECT_EQ(windows.messages, std::vector<std::string>{"Transfer Complete"});  // the upload's
}

TEST_F(K7BParameterTransfer, DownloadWritesTheRegistersOfThreeAxesAndUploadBringsThemBack) {
  ASSERT_NE(sim.Port(), 0) << sim.Errors();
  ASSERT_TRUE(host.errors.empty());
  TParamTree& axis = dialog->Model().AxisTree();
  for (int row = 0; row < ParameterRows; ++row)
    for (int a = 0; a < 3; ++a) axis.SetCell(row, 2 + 2 * a, Values[static_cast<size_t>(row)][size_t(a)]);
  dialog->Model().CommonTree().SetCell(0, 2, std::to_string(0x2810));
  dialog->Model().CommonTree().SetCell(1, 2, std::to_string(0x0028));

  // The parameters alone; each 32-bit value as two single-register writes.
  ASSERT_TRUE(Run(DownloadJobNo, {.Program = false, .Parameter = true})) << ::testing::PrintToString(windows.messages);
  EXPECT_TRUE(main.buffer->ExclusiveDevices.empty());
  ExpectBlocks(Values, {9, 10, 11});
  EXPECT_EQ(OpValues(PymodbusOps(sim.Port(), {QStringLiteral("r:%1:1").arg(RegAddr("D1799")),
                                              QStringLiteral("r:%1:1").arg(RegAddr("D1804"))})
                         .at(1)),
            std::vector<int>{0x0028});

  // Back from the controller into every value column and both common rows.
  dialog->cxButton_DefaultClick();
  ASSERT_EQ(axis.Cell(RowPulseRate, 6), "2000");
  dialog->GetParameterPages()->setCurrentIndex(PageSpeed);
  ASSERT_TRUE(Run(UploadJobNo, {.Program = false, .Parameter = true})) << ::testing::PrintToString(windows.messages);
  EXPECT_EQ(main.model, "VK7B");
  for (int row = 0; row < ParameterRows; ++row)
    for (int a = 0; a < 3; ++a)
      EXPECT_EQ(axis.Cell(row, 2 + 2 * a), Values[static_cast<size_t>(row)][size_t(a)]) << row << "/" << a;
  EXPECT_EQ(dialog->Model().CommonTree().Cell(0, 2), std::to_string(0x2810));
  EXPECT_EQ(dialog->Model().CommonTree().Cell(1, 2), std::to_string(0x0028));
  EXPECT_EQ(dialog->SpeedPage->cxMaskEdit_JogSp->text(), "4000");
}

// A speed converted to mechanical units on the dialog's pages is what QZ
// receives: X at 1000 pulses and 5000 micro m a turn (5 micro m a pulse),
// its JOG speed of 8000 Hz is 240 cm/min, not one less, in the dialog and
// in D1826 after the download; its maximum speed of 500000 Hz is 15000.
// Typed on the pages of the shown dialog, read back with pymodbus.
TEST_F(ParameterTransfer, AConvertedSpeedIsWhatQZReceives) {
  ASSERT_NE(sim.Port(), 0) << sim.Errors();
  MessageBoxes boxes;
  const auto click = [&](const char* name) {
    auto* button = dialog->findChild<QAbstractButton*>(QLatin1String(name));
    ASSERT_NE(button, nullptr) << name;
    QTest::mouseClick(button, Qt::LeftButton);
  };
  const auto tab = [&](int page) {
    QTabBar* bar = dialog->cxPageControl_Parameter->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(page).center());
  };
  const auto type = [](QLineEdit* edit, const char* text) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, QLatin1String(text));
  };
  std::string shownJog;
  QTimer::singleShot(0, dialog.get(), [&] {
    tab(PageSpeed);
    type(dialog->SpeedPage->cxMaskEdit_JogSp, "8000");
    tab(PageUnits);
    click("cxRadioGroup_UnitSystemItem1");  // mechanical
    type(dialog->UnitsPage->cxMaskEdit_Pulse, "1000");
    type(dialog->UnitsPage->cxMaskEdit_Feed, "5000");
    tab(PageSpeed);
    shownJog = dialog->SpeedPage->cxMaskEdit_JogSp->text().toStdString();
    click("cxButton_OK");
  });
  ASSERT_EQ(dialog->exec(), QDialog::Accepted);
  EXPECT_EQ(shownJog, "240");
  EXPECT_EQ(dialog->Model().AxisTree().Cell(RowJogSpeed, 2), "240");
  EXPECT_TRUE(boxes.shown.empty()) << ::testing::PrintToString(boxes.shown);

  ASSERT_TRUE(Run(DownloadJobNo, {.Program = false, .Parameter = true})) << ::testing::PrintToString(windows.messages);
  const std::vector<int> x = Block(0);
  ASSERT_EQ(x.size(), 80u);
  EXPECT_EQ(x[0] & 3, 1);                                                   // D1816: mechanical units
  EXPECT_EQ((std::vector<int>{x[10], x[11]}), (std::vector<int>{240, 0}));  // D1826-D1827: JOG speed
  EXPECT_EQ((std::vector<int>{x[6], x[7]}), (std::vector<int>{15000, 0}));  // D1822-D1823: max speed
}
