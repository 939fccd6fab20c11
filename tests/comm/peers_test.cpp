// Jobs against real peers over TCP: the K7A simulator program and a pymodbus
// Modbus ASCII server; and links that cannot be opened.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QTcpServer>

#include "commtestutil.h"
#include "peerprocess.h"
#include "serialports.h"

namespace {

// A job of the download's number that runs the given steps one after the
// other and ends the way the download does: "Transfer Complete" from
// Exit_St, "Transfer Fail" from Interrupt_St.
class StepsJob {
public:
  // Installs a scripted job under the download's number. The handlers capture this object by
  // pointer, so it must stay where it is while the fixture's thread can still run the job; the
  // tests declare it after the fixture for that reason.
  StepsJob(ThreadFixture& f, std::vector<int> steps) : f_(f), steps_(std::move(steps)) {
    ScriptJob& job = f.Install(DownloadJobNo);
    job_ = &job;
    job.onState = [this](int state) {
      TJobRecord& rec = f_.thread->Record(DownloadJobNo);
      switch (state) {
        case Entry_St2:
          // Entry_St2 comes after the link is open and the entry register has been answered, so
          // the first listed step starts on a working link.
          rec.State = Next();
          return true;
        case Interrupt_St:
        case Exit_St:
          // Both endings share one path and differ only in the message and in the flag kept for
          // Interrupted(). EndJob comes last because it clears the job flag that Run() waits for.
          interrupted_ = state == Interrupt_St;
          f_.windows.ShowMessage(state == Exit_St ? "Transfer Complete" : "Transfer Fail");
          f_.thread->CloseLink();
          job_->EndJob();
          return true;
        default:
          return false;
      }
    };
    // Keeps a copy of each answer, since the record itself goes back to the pool, and then moves
    // the job to the next step. An exception answer does not come through here; it takes the job
    // to Error_St.
    job.onReply = [this](int step, const TCodeFormat& answer) {
      answers.push_back({step, answer});
      f_.thread->Record(DownloadJobNo).State = Next();
    };
  }

  // Setting the flag starts the runner, and the job has ended once the flag is clear again. The
  // result is false when that takes longer than 60 seconds.
  bool Run() {
    f_.thread->SetJobFlag(DownloadJobNo, true);
    return WaitFor([&] { return !f_.thread->JobFlag(DownloadJobNo); }, 60000);
  }
  // Finds the first answer of a step, or null when the step got none. The pointer refers into
  // `answers`, so it holds only until another answer is added.
  const TCodeFormat* AnswerOf(int step) const {
    for (const auto& a : answers)
      if (a.first == step) return &a.second;
    return nullptr;
  }
  bool Interrupted() const { return interrupted_; }

  std::vector<std::pair<int, TCodeFormat>> answers;

private:
  // Hands out the steps one by one, then Exit_St on every further call. With one step, the first
  // call gives that step and the second Exit_St; an empty list ends the job at once.
  int Next() { return next_ < steps_.size() ? steps_[next_++] : Exit_St; }

  ThreadFixture& f_;
  std::vector<int> steps_;
  size_t next_ = 0;
  ScriptJob* job_ = nullptr;
  bool interrupted_ = false;
};

// A thread that talks TCP to a peer on this machine.
class TcpFixture : public ThreadFixture {
public:
  explicit TcpFixture(uint16_t port) {
    info.ComPort = TCommInfo::SimulatorPort;
    info.TimeOutSec = 5;
    // The base fixture has already built a thread with the old settings. It is destroyed first, so
    // that two threads never share the same queue and generator while the new one is built.
    thread.reset();
    thread = std::make_unique<TMonitorThread>(main, windows, info, queue, gen);
    thread->TransData()->SetSocketPort(port);
  }
};

// Register i of a read answer: the function code and the byte count fill Data[0] and Data[1], then
// each register follows, high byte first. The bytes 00 01 86 A0 give 0x0001 for i = 0 and 0x86A0
// for i = 1. A missing answer gives 0xDEAD, so the comparison fails instead of reading through
// null.
uint16_t Reg(const TCodeFormat* a, int i = 0) {
  return a ? static_cast<uint16_t>((a->Data[2 + 2 * i] << 8) | a->Data[3 + 2 * i]) : 0xDEAD;
}

}  // namespace

TEST(Peers, ReadStepsAgainstTheSimulatorProgram) {
  Peer sim(QStringLiteral(QZ_BIN_DIR "/Simulator/QZsimulator_K7A"), {}, "Listening on 127.0.0.1:");
  ASSERT_NE(sim.Port(), 0) << sim.Errors();
  TcpFixture f(sim.Port());
  f.thread->ParaData = {{"D1200", true}};
  TDevDataInfo block;
  block.StartAddress = 0x0ED2;  // C210
  block.DeviceCount = 16;
  f.thread->DevDataRequests = {block};
  f.thread->DevAddress = 0x0ED2;
  // 100000 is 0x000186A0, too large for one register, so the readback at the end proves that both
  // halves of the counter were written.
  f.thread->MonRegRequests = {{"C210", 100000, TMonRegDataInfo::Word32}};

  const std::vector<int> steps = {
      CheckModelName_St, ReadPWStatus_St, ReadPepPWStatus_St, CheckO100Status_St, CheckOxStatus_St, CheckOyStatus_St,
      GetOxRegValue_St, GetOyRegValue_St, GetPepSize_St, GetUploadCodeSize_St, GenReadFromPLCCode_St,
      GetCAMSizeInfoCode_St, GenReadCAMDataCode_St, ReadParaDataFromPLC_St, GetQbufComPort_St, GetPLCBaudRate_St,
      GetProgSize_St, GetModelName_St, GetVenderID_St, GetQZCheckSum_St, GetQZContentChkSum_St, GetIssuedDate_St,
      GetStationNo_St, GetPWStatus_St, GetSwitchStatus_St, GetO100ErrNo_St, GetO100ErrAddr_St, GetOxErrNo_St,
      GetOxErrAddr_St, GetOyErrNo_St, GetRightExpQzNo_St, GetExpQzNoX_St, GetExpQzNoY_St, CheckWDTErr_St, CheckLVErr_St,
      CheckFQZCStatus_St, GetQZFirmwareVer_St, GetAxis1Status_St, GetAxis2Status_St, GetAxis3Status_St,
      // A counter write of the command server, read back as a device block.
      WriteRegDataToQZ_St, ReadWordDevFromQZ_St};
  StepsJob job(f, steps);
  ASSERT_TRUE(job.Run());
  EXPECT_EQ(f.windows.messages, (std::vector<std::string>{"Transfer Complete"}));
  // The loop below indexes the answers by step, so a differing count has to stop the test here.
  ASSERT_EQ(job.answers.size(), steps.size());
  for (size_t i = 0; i < steps.size(); ++i) EXPECT_EQ(job.answers[i].first, steps[i]);

  // Power-on values of the simulated controller.
  EXPECT_EQ(Reg(job.AnswerOf(CheckModelName_St)), 64);
  EXPECT_EQ(Reg(job.AnswerOf(GetIssuedDate_St)), 3050);
  EXPECT_EQ(Reg(job.AnswerOf(GetVenderID_St)), 22);
  EXPECT_EQ(Reg(job.AnswerOf(GetQbufComPort_St)), 1);
  EXPECT_EQ(Reg(job.AnswerOf(GetStationNo_St)), 1);
  ASSERT_NE(job.AnswerOf(CheckO100Status_St), nullptr);
  EXPECT_EQ(job.AnswerOf(CheckO100Status_St)->Data[2] & 1, 1);  // M1952 set: O100 stopped
  EXPECT_EQ(job.AnswerOf(GenReadFromPLCCode_St)->Data[1], 64);  // 32 registers
  EXPECT_EQ(job.AnswerOf(ReadParaDataFromPLC_St)->Data[1], 4);  // a 32-bit parameter
  // C210 holds the whole value, high word first.
  EXPECT_EQ(Reg(job.AnswerOf(ReadWordDevFromQZ_St), 0), 0x0001);
  EXPECT_EQ(Reg(job.AnswerOf(ReadWordDevFromQZ_St), 1), 0x86A0);

  // A finished job leaves nothing behind: no active job, a closed socket, an empty queue and all
  // ten request records back in the pool.
  EXPECT_EQ(f.thread->ActiveJob, NoActiveJob);
  EXPECT_FALSE(f.thread->TransData()->IsSocketActive());
  EXPECT_TRUE(f.queue.IsEmpty());
  EXPECT_EQ(f.gen.PoolSize(), 10u);
}

TEST(Peers, AnExceptionAnswerNamesTheStepAndTheAddress) {
  // The server refuses 0x145F, which is 5215 in decimal, the form in which the expected message
  // names it.
  Peer server(qEnvironmentVariable("QZ_PYTHON", "/usr/bin/python3"),
              {QStringLiteral(QZ_TEST_FIXTURES "/comm/modbus_refusing_server.py"), "0x145F"}, "");
  ASSERT_NE(server.Port(), 0) << server.Errors();
  TcpFixture f(server.Port());
  StepsJob job(f, {CheckModelName_St});
  ASSERT_TRUE(job.Run());
  EXPECT_EQ(
      f.windows.messages,
      (std::vector<std::string>{
          "Communication Error during Download Program (CheckModelName_St)\n\nQZ refused to read the address 5215",
          "Transfer Fail"}));
  EXPECT_TRUE(job.Interrupted());
  // The refusal leads through Error_St to Interrupt_St, which explains the two messages, and
  // onReply is never called.
  EXPECT_TRUE(job.answers.empty());
  EXPECT_EQ(f.gen.PoolSize(), 10u);
}

TEST(Peers, ALinkThatCannotBeOpenedEndsTheJobWithOneMessage) {
  // Nothing listens on the port.
  uint16_t closedPort = 0;
  {
    QTcpServer probe;
    // Port 0 lets the system pick a free port. The probe stops listening when the block ends, so
    // the number is known but connections to it are refused.
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    closedPort = probe.serverPort();
  }
  TcpFixture tcp(closedPort);
  StepsJob tcpJob(tcp, {CheckModelName_St});
  ASSERT_TRUE(tcpJob.Run());
  // The job ends while opening the link, before the scripted states are reached, so no "Transfer
  // Fail" follows.
  EXPECT_EQ(tcp.windows.messages, (std::vector<std::string>{"Error connecting to simulator!!"}));

  // A serial port whose device does not exist.
  const int comPort = 399;
  SetComPortDevice(comPort, "/nonexistent/ttyQZ");
  ThreadFixture serial;
  serial.info.ComPort = comPort;
  serial.thread.reset();
  serial.thread = std::make_unique<TMonitorThread>(serial.main, serial.windows, serial.info, serial.queue, serial.gen);
  StepsJob serialJob(serial, {CheckModelName_St});
  ASSERT_TRUE(serialJob.Run());
  EXPECT_EQ(serial.windows.messages,
            (std::vector<std::string>{"Communication port COM399 (ttyQZ) is in use or does not exist"}));
  SetComPortDevice(comPort, QString());

  // Both kinds of failed link must leave the same idle state. The cast gives the list a single
  // pointer type, without which the braces would not compile.
  for (ThreadFixture* f : {static_cast<ThreadFixture*>(&tcp), &serial}) {
    EXPECT_EQ(f->thread->Record(DownloadJobNo).State, Entry_St);
    EXPECT_EQ(f->thread->Record(DownloadJobNo).Step, Entry_St);
    EXPECT_EQ(f->thread->ActiveJob, NoActiveJob);
    EXPECT_FALSE(f->thread->AnyJobFlag());
    EXPECT_TRUE(f->queue.IsEmpty());
  }
}
