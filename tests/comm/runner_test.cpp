// The job runner: pass order, the timer, re-entry while a step is in a modal
// dialog, the generic states, ending every job from outside, delays, and the
// small helpers of the thread.
#include <gtest/gtest.h>

#include <QDialog>
#include <QTimer>

#include "commtestutil.h"

namespace {

class Runner : public ::testing::Test, public ThreadFixture {};

}  // namespace

TEST_F(Runner, NoFlagMeansNoPumpAndTheTimerStops) {
  // A request waits in the queue, but no job runs: nothing is sent.
  queue.Push(gen.GenReadRegsCode(0x1000, 1));
  line->open = true;
  thread->RunRound();
  EXPECT_TRUE(line->writes.empty());
  EXPECT_FALSE(thread->IsRunnerActive());

  // A flag starts the runner; the round clears the flag of a job nobody
  // drives and the timer stops again.
  thread->SetJobFlag(DefaultStatusJobNo, true);
  EXPECT_TRUE(thread->IsRunnerActive());
  ASSERT_TRUE(WaitFor([&] { return !thread->IsRunnerActive(); }));
  EXPECT_FALSE(thread->JobFlag(DefaultStatusJobNo));
}

TEST_F(Runner, APassRunsTheJobsInOrderThenThePumpThenTheCompileJob) {
  std::vector<std::string> log;
  for (int j : {ServiceJobNo, DownloadJobNo}) {
    ScriptJob& job = Install(j);
    job.onState = [&log, j](int) {
      log.push_back("job " + std::to_string(j));
      return true;
    };
    thread->SetJobFlag(j, true);
  }
  main.onCall = [&log](const std::string& name) { log.push_back(name); };
  thread->JobOperation = 29;
  thread->SetJobFlag(CompileJobNo, true);
  thread->Record(CompileJobNo).State = Compile_St;
  // The pump shows itself by sending the queued request.
  line->open = true;
  line->onWrite = [&log](const std::string&) { log.push_back("pump"); };
  queue.Push(gen.GenReadRegsCode(0x1000, 1));
  thread->ActiveJob = DownloadJobNo;

  thread->RunPass();
  EXPECT_EQ(log, (std::vector<std::string>{"job 0", "job 7", "pump", "DoCompile"}));
  EXPECT_EQ(line->writes.size(), 1u);
}

TEST_F(Runner, AStepInAModalDialogIsEnteredOnceAndItsJobGoesOn) {
  ScriptJob& job = Install(ServiceJobNo);
  int dialogEntries = 0;
  job.onState = [&](int state) {
    if (state == Entry_St2) {
      ++dialogEntries;
      QDialog dialog;
      QTimer::singleShot(300, &dialog, &QDialog::accept);
      dialog.exec();
      thread->Record(ServiceJobNo).State = Exit_St;
      return true;
    }
    if (state == Exit_St) {
      job.EndJob();
      return true;
    }
    return false;
  };
  int ticks = 0;
  QTimer other;
  QObject::connect(&other, &QTimer::timeout, [&] { ++ticks; });
  other.start(10);

  thread->Record(ServiceJobNo).State = Entry_St2;
  thread->SetServiceJob(true);
  ASSERT_TRUE(WaitFor([&] { return !thread->JobFlag(ServiceJobNo); }, 60000));
  EXPECT_EQ(dialogEntries, 1);
  EXPECT_GT(ticks, 3);  // the event loop ran while the dialog was open
  EXPECT_EQ(job.states, (std::vector<int>{Entry_St2, Exit_St}));
}

TEST_F(Runner, EntryStopsMonitoringFirstThenOpensTheLinkAndReadsTheEntryRegister) {
  ScriptJob& job = Install(DownloadJobNo);
  Install(MonitorJobNo).onState = [](int) { return true; };  // monitoring idles
  thread->SetMonitoring(true);
  thread->SetJobFlag(DownloadJobNo, true);
  info.StationId = TMonitorThread::NetworkStation;
  thread->SavedStationId = 3;

  job.Run();
  job.Run();
  EXPECT_EQ(main.stopMonitoringCalls, 2);
  EXPECT_EQ(thread->Record(DownloadJobNo).State, Entry_St);
  EXPECT_FALSE(line->open);

  thread->SetMonitoring(false);
  job.Run();
  EXPECT_TRUE(line->open);
  EXPECT_EQ(thread->Record(DownloadJobNo).State, Waiting_St);
  EXPECT_EQ(thread->ActiveJob, DownloadJobNo);
  EXPECT_EQ(info.StationId, 3);  // station 254 went back to the saved one
  thread->PumpQueue();
  EXPECT_EQ(LastFrame(), ":0303BA1200012D\r\n");

  // The answer is not examined; the job goes on at Entry_St2.
  Answer({3, 2, 0x12, 0x34});
  thread->PumpQueue();
  EXPECT_EQ(thread->Record(DownloadJobNo).State, Entry_St2);
  EXPECT_TRUE(queue.IsEmpty());
}

TEST_F(Runner, GenericStatesAndTheCommunicationErrorMessage) {
  ScriptJob& job = Install(PasswordJobNo);
  thread->SetJobFlag(PasswordJobNo, true);
  TJobRecord& rec = thread->Record(PasswordJobNo);

  rec.State = Resume_St;
  thread->ResumeState = ReadPWStatus_St;
  job.Run();
  EXPECT_EQ(rec.State, ReadPWStatus_St);

  rec.State = Error_St;
  rec.Step = CheckModelName_St;
  thread->ErrorDetail = "QZ refused to read the address 5215";
  job.Run();
  ASSERT_EQ(windows.messages.size(), 1u);
  EXPECT_EQ(windows.messages[0],
            "Communication Error during Password Setting (CheckModelName_St)\n\nQZ refused to read the address 5215");
  EXPECT_EQ(rec.State, Interrupt_St);

  job.Run();  // Interrupt_St ends the job
  EXPECT_FALSE(thread->JobFlag(PasswordJobNo));
  EXPECT_EQ(rec.State, Entry_St);

  thread->SetJobFlag(PasswordJobNo, true);
  rec.State = Suspend_St;
  job.Run();
  EXPECT_FALSE(thread->JobFlag(PasswordJobNo));
}

TEST_F(Runner, JobsEndedFromOutsideLeaveNothingHalfRun) {
  ScriptJob& job = Install(UploadJobNo);
  thread->SetJobFlag(UploadJobNo, true);
  line->open = true;
  const size_t pool = gen.PoolSize();
  job.QueueStep(GetUploadCodeSize_St);
  thread->PumpQueue();  // in flight
  thread->ParameterRecords.push_back(gen.GenWriteRegCode(0x1000, 1));
  thread->Record(UploadJobNo).State = Waiting_St;
  info.StationId = TMonitorThread::NetworkStation;

  thread->ClearJobFlags();  // the transport gave up on the link
  EXPECT_FALSE(thread->AnyJobFlag());
  EXPECT_EQ(job.abandoned, 1);
  EXPECT_EQ(thread->Record(UploadJobNo).State, Entry_St);
  EXPECT_EQ(thread->Record(UploadJobNo).Step, Entry_St);
  EXPECT_EQ(thread->ActiveJob, NoActiveJob);
  EXPECT_TRUE(queue.IsEmpty());
  EXPECT_TRUE(thread->ParameterRecords.empty());
  EXPECT_EQ(gen.PoolSize(), pool);
  EXPECT_NE(info.StationId, TMonitorThread::NetworkStation);

  // A late answer to the flushed request is dropped, not given to a new one.
  thread->SetJobFlag(UploadJobNo, true);
  thread->Record(UploadJobNo).State = Waiting_St;
  job.QueueStep(GetPepSize_St);
  Answer({3, 2, 0, 9});
  EXPECT_EQ(queue.GetItem(0)->ResponseReady, 0);
}

TEST_F(Runner, ADelayMovesTheJobOnLaterUnlessItEndedMeanwhile) {
  ScriptJob& job = Install(RestoreJobNo);
  thread->SetJobFlag(RestoreJobNo, true);
  job.onState = [](int state) { return state == GetQZCheckSum_St; };  // parks there
  job.Delay(30, GetQZCheckSum_St);
  EXPECT_EQ(thread->Record(RestoreJobNo).State, Waiting_St);
  ASSERT_TRUE(WaitFor([&] { return thread->Record(RestoreJobNo).State == GetQZCheckSum_St; }));

  job.Delay(30, GetQZCheckSum_St);
  thread->ClearAllJobs();
  thread->SetJobFlag(RestoreJobNo, true);
  thread->Record(RestoreJobNo).State = Waiting_St;
  QEventLoop pause;
  QTimer::singleShot(150, &pause, &QEventLoop::quit);
  pause.exec();
  EXPECT_EQ(thread->Record(RestoreJobNo).State, Waiting_St);
}

TEST_F(Runner, StepWithNothingToSendMovesTheJobOn) {
  ScriptJob& job = Install(DownloadJobNo);
  thread->SetJobFlag(DownloadJobNo, true);
  // No start tag: the job is not left waiting for an answer that never comes.
  job.QueueStep(WriteStartTagInfoToPLC_St);
  EXPECT_EQ(thread->Record(DownloadJobNo).State, Interrupt_St);
  EXPECT_TRUE(queue.IsEmpty());

  job.onNothing = [&](int step) { thread->Record(DownloadJobNo).State = ChangeWriteCodePage_St; };
  job.QueueStep(WriteStartTagInfoToPLC_St);
  EXPECT_EQ(thread->Record(DownloadJobNo).State, ChangeWriteCodePage_St);
}

TEST(MonitorThreadHelpers, JobWordsRoundUpAndPortConfiguration) {
  ThreadFixture f;
  f.thread->Record(3) = {GetPLCBaudRate_St, ChangePLCBaudRate_St};
  EXPECT_EQ(f.thread->GetJobWord(6), GetPLCBaudRate_St);
  EXPECT_EQ(f.thread->GetJobWord(7), ChangePLCBaudRate_St);
  EXPECT_EQ(f.thread->GetJobWord(18), 0);

  for (auto [n, up] : std::vector<std::pair<int, int>>{{127, 128}, {128, 256}, {0, 16}, {16, 32}, {100, 112}})
    EXPECT_EQ(TMonitorThread::RoundUpTo16(n), up) << n;

  struct Case {
    uint16_t word;
    int dataBits;
    std::optional<int16_t> parity;
    int stopBits;
    std::optional<int32_t> baud;
  } cases[] = {
      {0x87, 8, 2, 1, 9600},
      {0xC1, 8, 0, 1, 115200},
      {0x1F3, 8, 1, 1, 921600},  // the high byte is not looked at
      {0x4C, 7, std::nullopt, 2, std::nullopt},
  };
  for (const Case& c : cases) {
    const TPortConfigSettings s = TMonitorThread::DecodePortConfig(c.word);
    EXPECT_EQ(s.DataBits, c.dataBits) << c.word;
    EXPECT_EQ(s.Parity, c.parity) << c.word;
    EXPECT_EQ(s.StopBits, c.stopBits) << c.word;
    EXPECT_EQ(s.Baud, c.baud) << c.word;
  }

  // The chosen settings become the live ones and travel in the low byte.
  f.info.NewDataBits = 8;
  f.info.NewParity = 1;
  f.info.NewStopBits = 2;
  f.info.NewBaud = 57600;
  f.thread->PortConfig = 0x1287;
  f.thread->BuildCommConfigByte();
  EXPECT_EQ(f.thread->NewPortConfig, 0x12BB);
  EXPECT_EQ(f.info.Baud, 57600);
  EXPECT_EQ(f.info.Parity, 1);
  f.info.NewBaud = 4800;
  f.info.NewParity = 0;
  f.thread->BuildCommConfigByte();
  EXPECT_EQ(f.thread->NewPortConfig & 0xFF, 0x89);

  for (auto [type, base] : std::vector<std::pair<int, int>>{{1, 140}, {2, 240}, {3, 340}, {4, 440}, {7, 140}}) {
    f.main.nodeType = type;
    EXPECT_EQ(f.thread->NodeRegisterBase(), base) << type;
  }
}
