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

  // The dialog as a person uses it: a button clicked, a page's tab
  // clicked, a text typed over an edit's.
  void Click(const char* name) {
    auto* button = dialog->template findChild<QAbstractButton*>(QLatin1String(name));
    ASSERT_NE(button, nullptr) << name;
    QTest::mouseClick(button, Qt::LeftButton);
  }
  void Tab(int page) {
    QTabBar* bar = dialog->cxPageControl_Parameter->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(page).center());
  }
  static void Type(QLineEdit* edit, const char* text) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, QLatin1String(text));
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
  std::string shownJog;
  QTimer::singleShot(0, dialog.get(), [&] {
    Tab(PageSpeed);
    Type(dialog->SpeedPage->cxMaskEdit_JogSp, "8000");
    Tab(PageUnits);
    Click("cxRadioGroup_UnitSystemItem1");  // mechanical
    Type(dialog->UnitsPage->cxMaskEdit_Pulse, "1000");
    Type(dialog->UnitsPage->cxMaskEdit_Feed, "5000");
    Tab(PageSpeed);
    shownJog = dialog->SpeedPage->cxMaskEdit_JogSp->text().toStdString();
    Click("cxButton_OK");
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

// What the dialog says of the speeds it holds when OK takes them is what QZ
// then does with them: OK runs every check of the pages on every value,
// one a change of units converted included, and the speed checks read a
// speed in cm/min as the controller does (pulse / feed x 167 pulses a
// second, truncated). A row per member: a creep speed a change of units
// truncated to 0 (never typed), a bias speed the controller's reading makes
// the maximum speed, and one it keeps below it though rounding would not.
// Each row keeps the values at OK, downloads them, starts the move they
// concern in QZ (its X axis's operation command) and reads whether QZ stopped
// it with an error.
namespace {

class SpeedsAtOk;

struct SpeedRow {
  const char* name;
  std::function<void(SpeedsAtOk&)> enter;  // on the pages, before OK
  std::vector<std::string> saidAtOk;       // the lines the box at OK names
  uint16_t command;                        // the move started: 0x04 JOG forward, 0x40 zero return
  bool stopsWithError;
};

void PrintTo(const SpeedRow& row, std::ostream* os) { *os << row.name; }

class SpeedsAtOk : public ParameterTransfer, public ::testing::WithParamInterface<SpeedRow> {
public:
  using ParameterTransfer::Click;
  using ParameterTransfer::dialog;
  using ParameterTransfer::Tab;
  using ParameterTransfer::Type;
};

// X in mechanical units of 1 pulse a 300 micro m turn: 1 cm/min is 167 / 300
// pulses a second.
// Every speed of the axis typed: the bias speed, the maximum speed, and
// the JOG and zero return speeds that run between them.
void SlowMechanicalX(SpeedsAtOk& t, const char* bias, const char* max) {
  t.Tab(PageUnits);
  t.Click("cxRadioGroup_UnitSystemItem1");
  t.Type(t.dialog->UnitsPage->cxMaskEdit_Pulse, "1");
  t.Type(t.dialog->UnitsPage->cxMaskEdit_Feed, "300");
  t.Tab(PageSpeed);
  t.Type(t.dialog->SpeedPage->cxMaskEdit_MaxSp, max);
  t.Type(t.dialog->SpeedPage->cxMaskEdit_BiasSp, bias);
  t.Type(t.dialog->SpeedPage->cxMaskEdit_JogSp, max);
  t.Tab(PageMacZero);
  t.Type(t.dialog->ZeroPage->cxMaskEdit_ZeroReturnSp, max);
  t.Type(t.dialog->ZeroPage->cxMaskEdit_CreepSp, max);
}

const SpeedRow SpeedRows[] = {
    {"ACreepSpeedAChangeOfUnitsTruncatedToZero",
     [](SpeedsAtOk& t) {
       // 10,000 pulses and 1,000 micro m a turn: VCR 1,000 Hz is 0.6 cm/min.
       t.Tab(PageMacZero);
       t.Type(t.dialog->ZeroPage->cxMaskEdit_CreepSp, "1000");
       t.Tab(PageUnits);
       t.Click("cxRadioGroup_UnitSystemItem1");
       t.Type(t.dialog->UnitsPage->cxMaskEdit_Pulse, "10000");
       t.Type(t.dialog->UnitsPage->cxMaskEdit_Feed, "1000");
     },
     {"X axis, VCR: VCR 0 is not above the Bias Speed"},
     0x40,
     true},
    {"ABiasSpeedTheControllerReadsAsTheMaxSpeed",
     [](SpeedsAtOk& t) { SlowMechanicalX(t, "300", "301"); },
     {"X axis, Bias Speed: The Bias Speed 300 is not below the Max Speed 301: the controller stops every move"},
     0x04,
     true},
    {"ABiasSpeedTheControllerReadsBelowTheMaxSpeed",
     [](SpeedsAtOk& t) { SlowMechanicalX(t, "301", "302"); },
     {},
     0x04,
     false},
};

}  // namespace

TEST_P(SpeedsAtOk, WhatOkSaysOfTheSpeedsIsWhatQZDoesWithThem) {
  const SpeedRow& row = GetParam();
  ASSERT_NE(sim.Port(), 0) << sim.Errors();
  // The boxes the person reads, each answered OK: at OK, the values kept.
  MessageBoxes boxes;
  QTimer::singleShot(0, dialog.get(), [&] {
    row.enter(*this);
    boxes.shown.clear();  // what an edit's own check said as it was left
    Click("cxButton_OK");
  });
  ASSERT_EQ(dialog->exec(), QDialog::Accepted);
  std::vector<std::string> said;
  for (const TParamMessage& m : boxes.shown) said.push_back(m.text);
  if (row.saidAtOk.empty()) {
    EXPECT_TRUE(said.empty()) << ::testing::PrintToString(said);
  } else {
    ASSERT_EQ(said.size(), 1u) << ::testing::PrintToString(said);
    for (const std::string& line : row.saidAtOk) EXPECT_NE(said[0].find(line), std::string::npos) << said[0];
  }

  ASSERT_TRUE(Run(DownloadJobNo, {.Program = false, .Parameter = true})) << ::testing::PrintToString(windows.messages);
  // The move the speeds concern, started in QZ; its error code (D1857) or
  // its speed (D1850) tells how QZ took it.
  const QString error = QString::number(RegAddr("D1857")), speed = QString::number(RegAddr("D1850"));
  PymodbusOps(sim.Port(), {QStringLiteral("w:%1:%2").arg(RegAddr("D1846")).arg(row.command)});
  std::vector<int> state;
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        const std::vector<std::string> read = PymodbusOps(sim.Port(), {"r:" + error + ":1", "r:" + speed + ":1"});
        state.clear();
        for (const std::string& line : read)
          for (int v : OpValues(line)) state.push_back(v);
        return state.size() == 2 && (state[0] != 0 || state[1] != 0);
      },
      30000));
  ASSERT_EQ(state.size(), 2u);
  EXPECT_EQ(state[0] != 0, row.stopsWithError) << "error code " << state[0] << ", speed " << state[1];
  PymodbusOps(sim.Port(), {QStringLiteral("w:%1:0").arg(RegAddr("D1846"))});
}

INSTANTIATE_TEST_SUITE_P(Speeds, SpeedsAtOk, ::testing::ValuesIn(SpeedRows),
                         [](const auto& info) { return std::string(info.param.name); });
