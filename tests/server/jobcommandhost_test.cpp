// The command server's host over the monitor thread and its jobs, with a
// scripted controller: each operation ends with the job's outcome, a job
// that fails fails the operation, and a job that does not end in time is
// ended.
#include <gtest/gtest.h>

#include <optional>

#include "../comm/transfertestutil.h"
#include "jobcommandhost.h"
#include "servicejob.h"

namespace {

class FakeServerMain : public TServerMainWindow {
public:
  bool SetModel(const std::string& tag, std::string&) override {
    calls.push_back("SetModel " + tag);
    return true;
  }
  bool EncodeText(const std::string& text, std::vector<std::string>&) override {
    calls.push_back("EncodeText " + text);
    return true;
  }
  bool RuleCheckCode(std::vector<std::string>& errors) override {
    calls.push_back("RuleCheckCode");
    errors = {"a rule broken"};
    return false;
  }
  void RestartMonitoring() override { calls.push_back("RestartMonitoring"); }
  std::string LastILEditorText() const override { return "O100"; }
  std::vector<std::string> calls;
};

class JobHost : public ::testing::Test, public TransferFixture {
protected:
  JobHost() {
    thread->TakeForRemoteCommand("<CMD_C> 1 1 </CMD_C>");
    main.SetCodeWords(8);
    // The program runs while M1072 is set: the ready relay M1952 says the
    // opposite.
    controller.onRequest = [this](const FakeRequest& q) -> std::optional<uint8_t> {
      if (q.fc == 5 && q.address == Addr("M1072")) controller.coils[Addr("M1952")] = q.count != 0xFF00;
      return std::nullopt;
    };
  }
  // Runs the event loop until the operation has ended; its outcome.
  std::optional<bool> Outcome(const std::function<void(TCommandServerHost::TDone)>& operation, int ms = 20000) {
    std::optional<bool> outcome;
    operation([this, &outcome](bool succeeded, const std::string& why) {
      outcome = succeeded;
      reason = why;
    });
    EXPECT_FALSE(outcome) << "ended before the operation returned";
    WaitFor([&] { return outcome.has_value(); }, ms);
    return outcome;
  }

  FakeServerMain serverMain;
  TJobCommandHost host{*thread, serverMain};
  std::string reason;  // of the last operation
};

}  // namespace

TEST_F(JobHost, CompileAndModelGoToTheMainWindow) {
  std::string why;
  EXPECT_TRUE(host.SelectModel("VK7B", why));
  std::vector<std::string> errors;
  EXPECT_TRUE(host.EncodeProgram("O100;\r\n", errors));
  EXPECT_TRUE(errors.empty());
  EXPECT_FALSE(host.RuleCheckProgram(errors));
  EXPECT_EQ(errors, std::vector<std::string>{"a rule broken"});
  EXPECT_EQ(host.LastILEditorText(), "O100");
  EXPECT_EQ(serverMain.calls, (std::vector<std::string>{"SetModel VK7B", "EncodeText O100;\r\n", "RuleCheckCode"}));
}

TEST_F(JobHost, StopDownloadRunAndWriteEndWithTheirJobs) {
  controller.coils[Addr("M1952")] = false;  // running
  std::vector<std::string> errors;
  ASSERT_TRUE(host.EncodeProgram("O100;\r\n", errors));
  EXPECT_EQ(Outcome([&](auto done) { host.StopProgram(done); }), true);
  EXPECT_TRUE(controller.Coil(Addr("M1952")));
  EXPECT_EQ(Outcome([&](auto done) { host.DownloadProgram(done); }), true);
  EXPECT_EQ(CodeWindowWrites().size(), 1u);
  EXPECT_EQ(Outcome([&](auto done) { host.RunProgram(done); }), true);
  EXPECT_FALSE(controller.Coil(Addr("M1952")));

  controller.log.clear();
  EXPECT_EQ(Outcome([&](auto done) {
              host.WriteRegisters({{"D100", 5, 2}, {"m1", 1, 1}, {"D200", -2, 3}}, done);
            }),
            true);
  const auto writes = controller.Requests(WriteRegDataToQZ_St);
  ASSERT_EQ(writes.size(), 3u);
  EXPECT_EQ(writes[0]->fc, 6);
  EXPECT_EQ(controller.Reg(Addr("D100")), 5);
  EXPECT_TRUE(controller.Coil(Addr("M1")));
  EXPECT_EQ(controller.Reg(Addr("D200")), 0xFFFE);
  EXPECT_EQ(controller.Reg(Addr("D201")), 0xFFFF);
  EXPECT_FALSE(thread->AnyJobFlag());
  // The remote download shows no "Transfer Complete".
  EXPECT_TRUE(windows.messages.empty());
}

TEST_F(JobHost, AFailedJobFailsTheOperation) {
  controller.regs[Addr("D1119")] = 65;  // a K7B answers a K7A project
  std::vector<std::string> errors;
  ASSERT_TRUE(host.EncodeProgram("O100;\r\n", errors));
  EXPECT_EQ(Outcome([&](auto done) { host.DownloadProgram(done); }), false);
  EXPECT_EQ(reason, "");  // the job's own message says why
  EXPECT_EQ(windows.messages,
            (std::vector<std::string>{"QZ Type Error!! The QZ is a K7B, the project is a K7A project."}));
  // A controller that refuses a write: the job ends with its error.
  windows.messages.clear();
  controller.onRequest = [](const FakeRequest& q) -> std::optional<uint8_t> {
    if (q.fc == 6) return uint8_t{2};
    return std::nullopt;
  };
  EXPECT_EQ(Outcome([&](auto done) { host.WriteRegisters({{"D100", 5, 2}, {"D101", 6, 2}}, done); }), false);
  ASSERT_EQ(windows.messages.size(), 1u);
  EXPECT_EQ(
      windows.messages[0].rfind("Communication Error during Write to QZ Device Register (WriteRegDataToQZ_St)", 0), 0u)
      << windows.messages[0];
  EXPECT_EQ(controller.Requests(WriteRegDataToQZ_St).size(), 1u);
  // After the job's words, what became of each register: those QZ took, the
  // one it refused, those never sent.
  EXPECT_EQ(reason, "QZ refused to write D100\nNot written: D101");
  controller.log.clear();
  controller.onRequest = [](const FakeRequest& q) -> std::optional<uint8_t> {
    if (q.fc == 6 && q.address == Addr("D101")) return uint8_t{2};
    return std::nullopt;
  };
  EXPECT_EQ(Outcome([&](auto done) {
              host.WriteRegisters({{"D100", 5, 2}, {"D101", 6, 2}, {"m1", 1, 1}}, done);
            }),
            false);
  EXPECT_EQ(reason, "Written to QZ: D100\nQZ refused to write D101\nNot written: m1");
  EXPECT_EQ(controller.Reg(Addr("D100")), 5);
  EXPECT_FALSE(controller.Coil(Addr("M1")));
  // A write QZ does not answer is not called refused.
  controller.onRequest = nullptr;
  answering = false;
  host.Timeouts.Write = 300;
  EXPECT_EQ(Outcome([&](auto done) { host.WriteRegisters({{"D100", 7, 2}}, done); }), false);
  EXPECT_EQ(reason.find("refused"), std::string::npos) << reason;
  EXPECT_NE(reason.find("D100"), std::string::npos) << reason;
}

TEST_F(JobHost, AJobThatDoesNotEndInTimeIsEnded) {
  // The controller never reports the program running.
  controller.onRequest = nullptr;
  host.Timeouts.Run = 300;
  EXPECT_EQ(Outcome([&](auto done) { host.RunProgram(done); }), false);
  EXPECT_FALSE(thread->AnyJobFlag());
  // A controller that answers nothing at all: the job is ended at the
  // time-out, and the reason says so.
  answering = false;
  EXPECT_EQ(Outcome([&](auto done) { host.RunProgram(done); }), false);
  EXPECT_EQ(reason, "The job to run the program did not end within 300 ms; every job was ended");
  EXPECT_FALSE(thread->AnyJobFlag());
}

// With no monitoring running the service job reads the registers, one
// request each, and no monitoring starts for them.
TEST_F(JobHost, AReadWithoutMonitoringStartsNoMonitoring) {
  controller.regs[Addr("D100")] = 0xFFFE;
  controller.regs[Addr("D200")] = 0x5678;
  controller.regs[Addr("D201")] = 0x1234;
  controller.coils[Addr("M1")] = true;
  std::vector<TMonRegDataInfo> records = {{"D100", 0, 2}, {"m1", 0, 1}, {"D200", 0, 3}, {"M2", 7, 1}};
  bool monitored = false;
  QObject::connect(thread.get(), &TMonitorThread::JobFlagChanged, [&monitored](int job, bool on) {
    if (job == MonitorJobNo && on) monitored = true;
  });
  EXPECT_EQ(Outcome([&](auto done) { host.ReadRegisters(records, done); }), true) << reason;
  EXPECT_EQ(records, (std::vector<TMonRegDataInfo>{{"D100", 0xFFFE, 2}, {"m1", 1, 1}, {"D200", 0x12345678, 3},
                                                   {"M2", 0, 1}}));
  EXPECT_EQ(controller.Requests(ReadRegDataFromQZ_St).size(), 4u);
  EXPECT_FALSE(monitored);
  EXPECT_TRUE(serverMain.calls.empty());
  EXPECT_FALSE(thread->AnyJobFlag());
  EXPECT_TRUE(windows.messages.empty());
}
