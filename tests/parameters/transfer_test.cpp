// The parameters against the K7A simulator program, through the download and
// upload jobs with the dialog as their parameter source: the registers hold
// what the dialog sent (pymodbus reads them), an upload brings them back into
// the dialog, and monitoring afterwards runs round after round.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTabWidget>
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

class ParameterTransfer : public ::testing::Test {
protected:
  ParameterTransfer() {
    CommTestApp();
    OpenQzdb();
    main.buffer.emplace(gen);
    info.ComPort = TCommInfo::SimulatorPort;
    info.TimeOutSec = 5;
    thread = std::make_unique<TMonitorThread>(main, windows, info, queue, gen);
    thread->TransData()->SetSocketPort(sim.Port());
    windows.thread = thread.get();
    main.thread = thread.get();
    dialog = std::make_unique<TForm_MainParameter>(&host, nullptr, BuiltSysDir());
    main.dialog = dialog.get();
  }
  ~ParameterTransfer() override {
    main.thread = nullptr;
    main.dialog = nullptr;
  }

  bool Run(int jobNo, TTransferOptions options) {
    windows.messages.clear();
    thread->TransferOptions = options;
    thread->Record(jobNo) = TJobRecord{};
    thread->SetJobFlag(jobNo, true);
    return WaitFor([&] { return !thread->JobFlag(jobNo); }, 30000) &&
           windows.messages == std::vector<std::string>{"Transfer Complete"};
  }
  // The controller's words of an axis block (word k of axis a at D(1816 + 80 a + k)).
  std::vector<int> Block(int axis) {
    const std::vector<std::string> read =
        PymodbusOps(sim.Port(), {QStringLiteral("r:%1:60").arg(RegAddr("D" + std::to_string(1816 + 80 * axis)))});
    return read.empty() ? std::vector<int>{} : OpValues(read[0]);
  }

  Peer sim{QStringLiteral(QZ_BIN_DIR "/Simulator/QZsimulator_K7A"), {}, QStringLiteral("Listening on 127.0.0.1:")};
  TCommInfo info;
  TQueManager queue;
  TCodeGenerator gen;
  ParamMainWindow main;
  JobWindows windows;
  JobsHost host{main, gen};
  std::unique_ptr<TMonitorThread> thread;
  std::unique_ptr<TForm_MainParameter> dialog;
};

// Values of every row for X and Y, none of them a default.
const std::vector<std::pair<std::string, std::string>> Values = {
    {"16", "41"},        {"70000", "4096"},  {"5000", "2500"},  {"400000", "300000"}, {"100", "0"},
    {"4000", "3000"},    {"30000", "20000"}, {"800", "700"},    {"3", "2"},           {"-5", "17"},
    {"-1000", "654321"}, {"300", "200"},     {"400", "100"},    {"2", "5"},           {"3", "7"},
    {"6", "40000"},      {"1", "2"},         {"123456", "-77"}, {"16385", "49152"},   {"300", "263"},
    {"264", "511"},      {"2820", "3084"}};

}  // namespace

TEST_F(ParameterTransfer, DownloadWritesEveryRegisterAndUploadBringsThemBack) {
  ASSERT_NE(sim.Port(), 0) << sim.Errors();
  ASSERT_TRUE(host.errors.empty());
  ASSERT_TRUE(CompileK7A("O100\nLD X0\nOUT Y0\nM102\n", main.code, main.startTags));
  TParamTree& axis = dialog->Model().AxisTree();
  for (int row = 0; row < ParameterRows; ++row) {
    axis.SetCell(row, 2, Values[static_cast<size_t>(row)].first);
    axis.SetCell(row, 4, Values[static_cast<size_t>(row)].second);
  }
  dialog->Model().CommonTree().SetCell(0, 2, std::to_string(0x1818));

  ASSERT_TRUE(Run(DownloadJobNo, {.Program = true, .Parameter = true})) << ::testing::PrintToString(windows.messages);
  // The writes asked monitoring for D1000 alone; the download's end lets it go.
  EXPECT_TRUE(main.buffer->ExclusiveDevices.empty());

  // pymodbus reads each register: 16-bit rows one word, 32-bit rows two,
  // low word first.
  for (int a = 0; a < 2; ++a) {
    const std::vector<int> block = Block(a);
    ASSERT_EQ(block.size(), 60u);
    for (int row = 0; row < ParameterRows; ++row) {
      SCOPED_TRACE(std::to_string(a) + "/" + std::to_string(row));
      const std::string reg = axis.Cell(row, a == 0 ? 8 : 9);
      const size_t word = std::stoul(reg.substr(1)) - 1816 - 80 * a;
      const std::string& text = a == 0 ? Values[size_t(row)].first : Values[size_t(row)].second;
      const uint32_t value = static_cast<uint32_t>(std::stoll(text));
      EXPECT_EQ(block[word], static_cast<int>(value & 0xFFFF));
      if (dialog->Model().IsBit32Row(row)) {
        EXPECT_EQ(block[word + 1], static_cast<int>(value >> 16));
      }
    }
  }
  EXPECT_EQ(OpValues(PymodbusOps(sim.Port(), {QStringLiteral("r:%1:1").arg(RegAddr("D1799"))}).at(0)),
            std::vector<int>{0x1818});

  // The table's values in the dialog, the Speed page on screen; the upload
  // brings the controller's back.
  dialog->cxButton_DefaultClick();
  ASSERT_EQ(axis.Cell(RowPulseRate, 2), "2000");
  dialog->GetParameterPages()->setCurrentIndex(PageSpeed);
  ASSERT_TRUE(Run(UploadJobNo, {.Program = false, .Parameter = true})) << ::testing::PrintToString(windows.messages);
  for (int row = 0; row < ParameterRows; ++row) {
    EXPECT_EQ(axis.Cell(row, 2), Values[static_cast<size_t>(row)].first) << row;
    EXPECT_EQ(axis.Cell(row, 4), Values[static_cast<size_t>(row)].second) << row;
  }
  EXPECT_EQ(dialog->Model().CommonTree().Cell(0, 2), std::to_string(0x1818));
  EXPECT_EQ(dialog->SpeedPage->cxMaskEdit_JogSp->text(), "4000");

  // "Start Monitoring" afterwards: round after round, not one read of D1000.
  TableView table({{0, "D1816", "d16u"}, {1, "D1836", "d16u"}});
  main.views = {&table};
  thread->PrepareMonitoring();
  thread->SetMonitoring(true);
  EXPECT_TRUE(WaitFor([&] { return table.refreshes >= 3; }, 20000));
  EXPECT_TRUE(thread->IsMonitoring());
  EXPECT_EQ(table.values[0], "16");
  EXPECT_EQ(table.values[1], "300");
  main.StopMonitoring();
  EXPECT_TRUE(WaitFor([&] { return !thread->IsMonitoring(); }));
  EXPECT_EQ(windows.messages, std::vector<std::string>{"Transfer Complete"});  // the upload's
}
