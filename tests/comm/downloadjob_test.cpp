// The download job against a scripted controller: the steps of a plain
// download, code and CAM blocks, the choice after the code size, passwords,
// running programs, checksums, parameters and the ways a download fails.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>
#include <algorithm>
#include <bit>
#include <map>

#include "transfertestutil.h"

namespace {

class Download : public ::testing::Test, public TransferFixture {
protected:
  // Steps of the requests, Entry_St and its 0xBA12 read dropped.
  std::vector<int> StepsAfterEntry() const {
    std::vector<int> s = controller.Steps();
    if (!s.empty() && s.front() == Entry_St) s.erase(s.begin());
    return s;
  }
  int StepAfter(int step) const {
    const auto s = controller.Steps();
    for (size_t i = 0; i + 1 < s.size(); ++i)
      if (s[i] == step) return s[i + 1];
    return -1;
  }
  std::vector<uint16_t> EntryRegisters(uint16_t first) const {
    std::vector<uint16_t> v;
    for (int i = 0; i < 4; ++i) v.push_back(controller.Reg(static_cast<uint16_t>(first + i)));
    return v;
  }
  const std::vector<uint16_t> Locked{0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
};

std::vector<int> Repeat(int step, int n) { return std::vector<int>(static_cast<size_t>(n), step); }

std::vector<int> Join(std::initializer_list<std::vector<int>> parts) {
  std::vector<int> r;
  for (const auto& p : parts) r.insert(r.end(), p.begin(), p.end());
  return r;
}

}  // namespace

TEST_F(Download, APlainDownloadRunsItsStepsAndWritesTheCodeInBlocks) {
  main.SetCodeWords(99);  // 100 words with the end word: 400 characters
  main.startTags = {{0xA8F0, 0}, {0xA728, 40}};
  int progressDue = 0;
  QObject::connect(thread.get(), &TMonitorThread::ProgressWindowDue, [&](int job) {
    EXPECT_EQ(job, DownloadJobNo);
    ++progressDue;
  });
  ASSERT_TRUE(RunJob(DownloadJobNo));

  EXPECT_EQ(windows.messages,
            (std::vector<std::string>{"Transfer Complete\nSent to QZ: the program, its checksum confirmed"}));
  EXPECT_EQ(progressDue, 1);
  EXPECT_EQ(windows.caption, "PC => QZ");
  EXPECT_EQ(windows.progressMax, 800);  // 400 characters, and as much for the controller's pause after them
  EXPECT_EQ(StepsAfterEntry(),
            Join({{CheckModelName_St},
                  Repeat(ReleasePW_St, 4),
                  {ReadPWStatus_St, CheckO100Status_St, CheckOxStatus_St, CheckOyStatus_St, ResetCodeSize_St},
                  Repeat(WriteStartTagInfoToPLC_St, 2),
                  {ChangeWriteCodePage_St},
                  Repeat(GenWriteToPLCCode_St, 4),
                  {WriteCodeSizeToPLC_St, GetQZCheckSum_St},
                  Repeat(LockPWStatus_St, 4)}));
  // Three blocks of 32 words, then 16 words: the last 4 code words and 12 end words.
  EXPECT_EQ(CodeWindowWrites(),
            (std::vector<Block>{{0, 0xC000, 32}, {0, 0xC020, 32}, {0, 0xC040, 32}, {0, 0xC060, 16}}));
  const FakeRequest* last = controller.Requests(GenWriteToPLCCode_St).back();
  EXPECT_EQ(last->values, (std::vector<uint16_t>{97, 98, 99, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF,
                                                 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}));
  EXPECT_EQ(controller.Reg(0xBA0B), 100);
  EXPECT_EQ(controller.Reg(0xA728), 40);
  // The checksum sums every word, the end word too.
  EXPECT_EQ(DownloadJob().CodeChecksum(), static_cast<uint16_t>(99 * 100 / 2 + 0xFFFF));
  EXPECT_EQ(DownloadJob().ChecksumReadBack1(), DownloadJob().CodeChecksum());
  EXPECT_EQ(EntryRegisters(0xBA05), Locked);
  EXPECT_EQ(thread->ActiveJob, NoActiveJob);
  EXPECT_TRUE(queue.IsEmpty());
  EXPECT_EQ(gen.PoolSize(), 10u);
  EXPECT_EQ(thread->UnlockPasswordWords, (TPasswordWords{}));
}

TEST_F(Download, TheLastCodeBlockIsShortOnlyWhenTheCharactersLeftFitIt) {
  struct Case {
    int words;  // with the end word
    std::vector<uint16_t> blocks;
    uint16_t lastCodeWords;  // code words (end word included) in the last block
  };
  for (const Case& c : {Case{100, {32, 32, 32, 16}, 4}, Case{96, {32, 32, 32}, 32}, Case{127, {32, 32, 32, 32}, 31}}) {
    SCOPED_TRACE(c.words);
    controller.log.clear();
    main.SetCodeWords(c.words - 1);
    ASSERT_TRUE(RunJob(DownloadJobNo));
    std::vector<uint16_t> sizes;
    for (const Block& b : CodeWindowWrites()) sizes.push_back(b.words);
    EXPECT_EQ(sizes, c.blocks);
    const std::vector<uint16_t>& last = controller.Requests(GenWriteToPLCCode_St).back()->values;
    EXPECT_EQ(last[c.lastCodeWords - 1], 0xFFFF);  // the end word
    if (c.lastCodeWords > 1) {
      EXPECT_EQ(last[c.lastCodeWords - 2], c.words - 1);
    }
    for (size_t i = c.lastCodeWords; i < last.size(); ++i) EXPECT_EQ(last[i], 0xFFFF);
  }
}

TEST_F(Download, CodeBeyondOnePageContinuesOnTheNextPage) {
  main.SetCodeWords(16384 + 40);
  ASSERT_TRUE(RunJob(DownloadJobNo, 60000));
  EXPECT_EQ(windows.messages,
            (std::vector<std::string>{"Transfer Complete\nSent to QZ: the program, its checksum confirmed"}));
  const std::vector<Block> blocks = CodeWindowWrites();
  ASSERT_EQ(blocks.size(), 514u);
  EXPECT_EQ(blocks[511], (Block{0, 0xFFE0, 32}));
  EXPECT_EQ(blocks[512], (Block{1, 0xC000, 32}));
  EXPECT_EQ(controller.program[16384], 16385);
  EXPECT_EQ(controller.Reg(0xBA0B), 16384 + 41);
}

TEST_F(Download, CamPointsGoToTheTopOfPageThreeAndCountInTheContentChecksum) {
  main.SetCodeWords(20);
  std::vector<TFPoint> points;
  for (int i = 0; i < 10; ++i) points.push_back({static_cast<float>(i) * 36.0f, 1.5f * static_cast<float>(i)});
  main.cams.charts = {{9, points}};  // round count 9: 10 points
  ASSERT_TRUE(RunJob(DownloadJobNo));

  EXPECT_EQ(windows.messages,
            (std::vector<std::string>{
                "Transfer Complete\nSent to QZ: the program and its CAM tables, their checksum confirmed"}));
  EXPECT_EQ(controller.Reg(0xBA14), 0x4000 + 10);
  // 41 words end at 0xFFFF of page 3: 9 words from 0xFFD7, then 32.
  const std::vector<Block> blocks = CodeWindowWrites();
  ASSERT_EQ(blocks.size(), 3u);
  EXPECT_EQ(blocks[1], (Block{3, 0xFFD7, 9}));
  EXPECT_EQ(blocks[2], (Block{3, 0xFFE0, 32}));
  for (int i = 0; i < 10; ++i) {
    const uint32_t at = 0xFFD7 + 4 * static_cast<uint32_t>(i);  // page 3 maps the top of the memory
    const uint32_t x = controller.program[at] | (static_cast<uint32_t>(controller.program[at + 1]) << 16);
    const uint32_t y = controller.program[at + 2] | (static_cast<uint32_t>(controller.program[at + 3]) << 16);
    EXPECT_EQ(std::bit_cast<float>(x), points[static_cast<size_t>(i)].X);
    EXPECT_EQ(std::bit_cast<float>(y), points[static_cast<size_t>(i)].Y);
  }
  EXPECT_EQ(blocks[2].words, 32);
  EXPECT_EQ(controller.Requests(GenWriteCAMDataCode_St).back()->values.back(), 0);  // padding
  // Without "Apply PEP Setting" an empty protection password goes out, then
  // the content checksum (code and CAM words) is compared.
  EXPECT_EQ(StepAfter(WriteCodeSizeToPLC_St), SetPepUserPassword_St);
  EXPECT_EQ(controller.Requests(SetPepUserPassword_St).front()->values, (std::vector<uint16_t>{0, 0, 0, 0}));
  EXPECT_EQ(StepAfter(SetPepUserPassword_St), GetQZContentChkSum_St);
  EXPECT_EQ(DownloadJob().ChecksumReadBack2(), DownloadJob().CodeChecksum());
  EXPECT_EQ(controller.Requests(ReleasePepPW_St).size(), 4u);
  EXPECT_EQ(EntryRegisters(0xBA1B), Locked);
  EXPECT_EQ(EntryRegisters(0xBA05), Locked);
}

TEST_F(Download, TheChoiceAfterTheCodeSizeFollowsProtectionAndCamData) {
  struct Case {
    bool applyPep, cam, protectedProgram, startTags;
    int next;
  };
  const Case cases[] = {
      {false, false, false, true, GetQZCheckSum_St},    {false, true, false, true, SetPepUserPassword_St},
      {true, true, false, true, SetPepUserPassword_St}, {true, false, true, true, GetQZContentChkSum_St},
      {true, true, true, true, GetQZContentChkSum_St},  {true, false, false, true, GetQZCheckSum_St},
      {false, false, false, false, LockPepPWStatus_St},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.applyPep << c.cam << c.protectedProgram << c.startTags);
    controller.log.clear();
    windows.messages.clear();
    main.SetCodeWords(10);
    if (!c.startTags) main.startTags.clear();
    main.cams.charts.clear();
    if (c.cam) main.cams.charts = {{1, {{1, 2}, {3, 4}}}};
    main.protection.assign(357, false);
    main.protection[5] = true;  // Ox4
    main.programs = {"O100", c.protectedProgram ? "OX4" : "OX3"};
    thread->TransferOptions.ApplyPep = c.applyPep;
    thread->SetPepPasswordWords(PackPassword("pep1"));
    controller.SetPassword(0xBA17, "");  // no protection password from an earlier case
    ASSERT_TRUE(RunJob(DownloadJobNo));
    EXPECT_EQ(StepAfter(WriteCodeSizeToPLC_St), c.next);
    // The protection password written before the content checksum: the
    // user's when the protection setting goes with the download.
    if (c.next == SetPepUserPassword_St) {
      const TPasswordWords pep = PackPassword("pep1");
      const std::vector<uint16_t> written =
          c.applyPep ? std::vector<uint16_t>(pep.begin(), pep.end()) : std::vector<uint16_t>(4, 0);
      EXPECT_EQ(controller.Requests(SetPepUserPassword_St).front()->values, written);
    }
    // The closing words name what QZ received: a program without start
    // tags has no checksum to confirm.
    std::string complete =
        !c.startTags ? "Sent to QZ: the program, but its checksum was not confirmed"
        : c.cam      ? "Transfer Complete\nSent to QZ: the program and its CAM tables, their checksum confirmed"
                     : "Transfer Complete\nSent to QZ: the program, its checksum confirmed";
    if (c.applyPep) complete += "\nSent to QZ: the program protection setting and its password";
    EXPECT_EQ(windows.messages, (std::vector<std::string>{complete}));
    // A protected program's tag is written under the protection mode.
    EXPECT_EQ(controller.Requests(WritePnStatus_St).size(), c.applyPep ? 1u : 0u);
    EXPECT_EQ(EntryRegisters(0xBA05), Locked);
  }
}

TEST_F(Download, AWrongPasswordFailsAndLocksTheReleasedEntriesAgain) {
  main.SetCodeWords(10);
  controller.SetPassword(0xBA01, "ab12cd34");
  windows.passwords = {"wrong123"};
  ASSERT_TRUE(RunJob(DownloadJobNo));
  EXPECT_EQ(windows.messages, (std::vector<std::string>{"Input Wrong Password!!"}));  // said once
  EXPECT_EQ(controller.Requests(UnlockPassword_St).front()->values,
            (std::vector<uint16_t>{PackPassword("wrong123")[0], PackPassword("wrong123")[1],
                                   PackPassword("wrong123")[2], PackPassword("wrong123")[3]}));
  EXPECT_TRUE(controller.Requests(GenWriteToPLCCode_St).empty());
  EXPECT_EQ(controller.Requests(LockPWStatus_St).size(), 4u);
  EXPECT_EQ(EntryRegisters(0xBA05), Locked);
  EXPECT_EQ(thread->UnlockPasswordWords, (TPasswordWords{}));  // zeroed at the end
  EXPECT_EQ(gen.PoolSize(), 10u);

  // The right password opens it; a cancelled prompt fails without asking twice.
  controller.log.clear();
  windows.messages.clear();
  windows.passwords = {"ab12cd34"};
  ASSERT_TRUE(RunJob(DownloadJobNo));
  EXPECT_EQ(windows.messages,
            (std::vector<std::string>{"Transfer Complete\nSent to QZ: the program, its checksum confirmed"}));
  EXPECT_EQ(controller.Requests(GenWriteToPLCCode_St).size(), 1u);

  windows.messages.clear();
  windows.events.clear();
  windows.passwords = {""};
  ASSERT_TRUE(RunJob(DownloadJobNo));
  EXPECT_EQ(windows.messages, (std::vector<std::string>{"Transfer cancelled: nothing was sent to QZ"}));
  EXPECT_EQ(std::count(windows.events.begin(), windows.events.end(), "password"), 1);
}

TEST_F(Download, ARunningMainProgramIsStoppedAfterOneQuestion) {
  main.SetCodeWords(10);
  const uint16_t ready = Addr("M1952");
  controller.coils[ready] = false;
  int polls = 0;
  controller.onRequest = [&](const FakeRequest& q) -> std::optional<uint8_t> {
    // The program stops two reads after M1072 went off.
    if (q.step == CheckO100Status_St && controller.Coil(Addr("M1072")) == false &&
        !controller.Requests(StopO100Prog_St).empty() && ++polls == 2)
      controller.coils[ready] = true;
    return std::nullopt;
  };
  controller.coils[Addr("M1072")] = true;
  ASSERT_TRUE(RunJob(DownloadJobNo));
  EXPECT_EQ(windows.questions,
            (std::vector<std::string>{"Currently program O100 is running.\n\nDo you want to stop QZ?"}));
  EXPECT_EQ(windows.messages,
            (std::vector<std::string>{"Transfer Complete\nSent to QZ: the program, its checksum confirmed"}));
  EXPECT_FALSE(controller.Coil(Addr("M1072")));
  // After the stop the job polls M1952, then goes straight to the code size.
  EXPECT_EQ(StepAfter(StopO100Prog_St), CheckO100Status_St);
  EXPECT_TRUE(controller.Requests(CheckOxStatus_St).empty());
  EXPECT_EQ(controller.Requests(CheckO100Status_St).size(), 3u);

  // Cancel keeps the program running and fails the download.
  controller.log.clear();
  windows.messages.clear();
  windows.questions.clear();
  controller.onRequest = nullptr;
  controller.coils[Addr("M1792")] = false;  // Ox runs
  windows.answers = {false};
  ASSERT_TRUE(RunJob(DownloadJobNo));
  EXPECT_EQ(windows.questions,
            (std::vector<std::string>{"Currently program Ox is running.\n\nDo you want to stop QZ?"}));
  EXPECT_EQ(windows.messages, (std::vector<std::string>{"Transfer cancelled: nothing was sent to QZ"}));
  EXPECT_TRUE(controller.Requests(StopOxProg_St).empty());
  EXPECT_EQ(EntryRegisters(0xBA05), Locked);
}

TEST_F(Download, StoppingAnAxisProgramWritesItsOperationCommand) {
  main.SetCodeWords(10);
  controller.coils[Addr("M1792")] = false;
  controller.onRequest = [&](const FakeRequest& q) -> std::optional<uint8_t> {
    if (q.step == StopOyProg_St) controller.coils[Addr("M1792")] = true;
    return std::nullopt;
  };
  ASSERT_TRUE(RunJob(DownloadJobNo));
  EXPECT_EQ(windows.messages,
            (std::vector<std::string>{"Transfer Complete\nSent to QZ: the program, its checksum confirmed"}));
  EXPECT_EQ(StepsAfterEntry().size(), controller.Steps().size() - 1);
  const std::vector<int> s = StepsAfterEntry();
  const auto at = std::find(s.begin(), s.end(), GetOxRegValue_St);
  ASSERT_NE(at, s.end());
  EXPECT_EQ(std::vector<int>(at, at + 6), (std::vector<int>{GetOxRegValue_St, GetOyRegValue_St, StopOxProg_St,
                                                            StopOyProg_St, CheckOxStatus_St, CheckOyStatus_St}));
  EXPECT_EQ(controller.Reg(Addr("D1846")), 1);
  EXPECT_EQ(controller.Reg(Addr("D1926")), 1);
}

TEST_F(Download, ControllerAndModelErrorsEndWithTheirMessages) {
  main.SetCodeWords(10);
  // A checksum that differs: the code size goes back to 0.
  controller.onRequest = [&](const FakeRequest& q) -> std::optional<uint8_t> {
    if (q.step == GetQZCheckSum_St) controller.regs[Addr("D1003")] ^= 1;
    return std::nullopt;
  };
  ASSERT_TRUE(RunJob(DownloadJobNo));
  // QZ holds no program now: it says so.
  EXPECT_EQ(windows.messages, (std::vector<std::string>{"Check Sum Error!!\n\nTransfer stopped: QZ may hold an "
                                                        "incomplete program. Download the program again."}));
  EXPECT_EQ(StepAfter(GetQZCheckSum_St), ResetCodeSizeToPLC_St);
  EXPECT_EQ(controller.Reg(0xBA0B), 0);
  EXPECT_EQ(EntryRegisters(0xBA05), Locked);

  // A K7B project on a K7A controller.
  controller.log.clear();
  windows.messages.clear();
  controller.onRequest = nullptr;
  main.model = "VK7B";
  ASSERT_TRUE(RunJob(DownloadJobNo));
  EXPECT_EQ(windows.messages,
            (std::vector<std::string>{"QZ Type Error!! The QZ is a K7A, the project is a K7B project."}));
  EXPECT_EQ(StepsAfterEntry(), (std::vector<int>{CheckModelName_St}));

  // An exception answer names the step and the address; the released
  // password is locked again.
  controller.log.clear();
  windows.messages.clear();
  main.model = "VK7A";
  main.SetCodeWords(99);
  controller.onRequest = [&](const FakeRequest& q) -> std::optional<uint8_t> {
    if (q.step == GenWriteToPLCCode_St && q.address == 0xC040) return uint8_t{3};
    return std::nullopt;
  };
  ASSERT_TRUE(RunJob(DownloadJobNo));
  EXPECT_EQ(
      windows.messages,
      (std::vector<std::string>{
          "Communication Error during Download Program (GenWriteToPLCCode_St)\n\nQZ refused to write the address 49216",
          "Transfer stopped: QZ may hold an incomplete program. Download the program again."}));
  EXPECT_EQ(controller.Requests(LockPWStatus_St).size(), 4u);
  EXPECT_GE(main.activations, 2);
  EXPECT_EQ(gen.PoolSize(), 10u);
}

TEST_F(Download, ParametersOnlySkipTheCodeSteps) {
  thread->TransferOptions.Program = false;
  thread->TransferOptions.Parameter = true;
  main.params.axis.resize(3);
  main.params.writes = {{Addr("D1800"), 5}, {Addr("D1801"), 6}};
  ASSERT_TRUE(RunJob(DownloadJobNo));
  EXPECT_EQ(windows.messages, (std::vector<std::string>{"Transfer Complete\nSent to QZ: the axis parameters"}));
  EXPECT_EQ(StepsAfterEntry(), Join({{CheckModelName_St},
                                     Repeat(ReleasePW_St, 4),
                                     {ReadPWStatus_St},
                                     Repeat(WriteParaDataToPLC_St, 2),
                                     Repeat(LockPepPWStatus_St, 4),
                                     Repeat(LockPWStatus_St, 4)}));
  EXPECT_EQ(controller.Reg(Addr("D1801")), 6);
  EXPECT_EQ(DownloadJob().ProgressTotal(), 4 * 3 + 2);
  EXPECT_EQ(gen.PoolSize(), 10u);

  // Without records the step is skipped, and the end says why nothing went.
  controller.log.clear();
  main.params.writes.clear();
  ASSERT_TRUE(RunJob(DownloadJobNo));
  EXPECT_TRUE(controller.Requests(WriteParaDataToPLC_St).empty());
  EXPECT_EQ(windows.messages.back(), "The axis parameters were not sent: the Parameter dialog holds no value QZ takes");
}

TEST_F(Download, ThePauseAfterTheCodeSizeKeepsCancelLive) {
  main.SetCodeWords(10);
  DownloadJob().SetCodeSizePause(400);
  QElapsedTimer sized;
  qint64 pause = -1;
  controller.onRequest = [&](const FakeRequest& q) -> std::optional<uint8_t> {
    if (q.step == WriteCodeSizeToPLC_St) sized.start();
    if (q.step == GetQZCheckSum_St) pause = sized.elapsed();
    return std::nullopt;
  };
  ASSERT_TRUE(RunJob(DownloadJobNo));
  EXPECT_GE(pause, 390);
  EXPECT_EQ(windows.messages,
            (std::vector<std::string>{"Transfer Complete\nSent to QZ: the program, its checksum confirmed"}));

  // Cancel in the progress window during the pause: a pause of ten minutes,
  // so the job ends within the wait below only if the cancel cuts it short.
  controller.log.clear();
  windows.messages.clear();
  DownloadJob().SetCodeSizePause(10 * 60 * 1000);
  controller.onRequest = [&](const FakeRequest& q) -> std::optional<uint8_t> {
    if (q.step == WriteCodeSizeToPLC_St)
      QTimer::singleShot(50, thread.get(), [this] { thread->FailDownload(CancelDownloadRequest); });
    return std::nullopt;
  };
  ASSERT_TRUE(RunJob(DownloadJobNo, 120000));
  // The program and its size went through: the controller holds it. The
  // user's Cancel says "cancelled".
  EXPECT_EQ(
      windows.messages,
      (std::vector<std::string>{"Transfer cancelled: QZ holds the new program, but its checksum was not confirmed"}));
  EXPECT_TRUE(controller.Requests(GetQZCheckSum_St).empty());
  EXPECT_EQ(StepAfter(WriteCodeSizeToPLC_St), LockPWStatus_St);
  EXPECT_EQ(EntryRegisters(0xBA05), Locked);
}

TEST_F(Download, ACancelWhileARequestIsInFlightWaitsForItsAnswerBeforeLocking) {
  main.SetCodeWords(99);
  controller.onRequest = [&](const FakeRequest& q) -> std::optional<uint8_t> {
    if (q.step == GenWriteToPLCCode_St && q.address == 0xC020) {
      answering = false;  // this answer comes late
      QTimer::singleShot(0, thread.get(), [this] { thread->FailDownload(CancelDownloadRequest); });
    }
    return std::nullopt;
  };
  thread->Record(DownloadJobNo) = TJobRecord{};
  thread->SetJobFlag(DownloadJobNo, true);
  ASSERT_TRUE(WaitFor([&] { return !answering; }));
  // The cancel is taken (the job passes through Interrupt_St to its lock
  // steps at its next turn, which a busy machine may give before a look).
  ASSERT_TRUE(WaitFor([&] { return thread->ControlRequest == CancelDownloadRequest; }));
  // Still in flight: nothing else goes out.
  const size_t sent = line->writes.size();
  QTest::qWait(50);
  EXPECT_EQ(line->writes.size(), sent);
  // The late answer arrives and is dropped; then the entries are locked.
  answering = true;
  line->Deliver(held);
  ASSERT_TRUE(WaitFor([&] { return !thread->JobFlag(DownloadJobNo); }));
  EXPECT_EQ(
      windows.messages,
      (std::vector<std::string>{"Transfer cancelled: QZ may hold an incomplete program. Download the program again."}));
  EXPECT_EQ(StepAfter(GenWriteToPLCCode_St), GenWriteToPLCCode_St);
  EXPECT_EQ(controller.Requests(GenWriteToPLCCode_St).size(), 2u);
  EXPECT_EQ(controller.Requests(LockPWStatus_St).size(), 4u);
  EXPECT_EQ(gen.PoolSize(), 10u);
}

TEST_F(Download, OneDelayedAnswerSendsItsBlockOnceUnlessItsTimeOutPassed) {
  // The requests of a download whose answers all come at once.
  main.SetCodeWords(99);
  ASSERT_TRUE(RunJob(DownloadJobNo));
  ASSERT_EQ(windows.messages,
            (std::vector<std::string>{"Transfer Complete\nSent to QZ: the program, its checksum confirmed"}));
  const std::vector<FakeRequest> plain = controller.log;
  const std::vector<uint16_t> program(controller.program.begin(), controller.program.begin() + 100);
  auto key = [](const FakeRequest& q) { return std::to_string(q.fc) + ":" + std::to_string(q.address); };

  enum class Delay { ReadLate, PastTheTimeOut };
  for (const Delay delay : {Delay::ReadLate, Delay::PastTheTimeOut}) {
    const char* name = delay == Delay::ReadLate ? "read late" : "past the time-out";
    controller.log.clear();
    controller.program.assign(controller.program.size(), 0xFFFF);
    windows.messages.clear();
    // The answer to the second code block is held back. Past its time-out
    // it arrives just before the third block's own answer.
    bool held1 = false, late = false;
    controller.onRequest = [&](const FakeRequest& q) -> std::optional<uint8_t> {
      if (q.step == GenWriteToPLCCode_St && q.address == 0xC020 && !held1) {
        held1 = true;
        answering = false;
      }
      if (delay == Delay::PastTheTimeOut && q.step == GenWriteToPLCCode_St && q.address == 0xC040 && !late) {
        late = true;
        QTimer::singleShot(0, thread.get(), [this] { line->Deliver(held); });
      }
      return std::nullopt;
    };
    thread->Record(DownloadJobNo) = TJobRecord{};
    thread->SetJobFlag(DownloadJobNo, true);
    ASSERT_TRUE(WaitFor([&] { return !answering; })) << name;
    answering = true;
    if (delay == Delay::ReadLate) {
      // It arrives in time; the event loop reaches the time-out first.
      line->input += held;
      ASSERT_TRUE(timer->Fire()) << name;
    } else {
      // It comes after the time-out: the block goes out once more and is
      // answered at once.
      ASSERT_TRUE(timer->Fire()) << name;
    }
    ASSERT_TRUE(WaitFor([&] { return !thread->JobFlag(DownloadJobNo); })) << name;
    EXPECT_EQ(windows.messages,
              (std::vector<std::string>{"Transfer Complete\nSent to QZ: the program, its checksum confirmed"}))
        << name;
    EXPECT_EQ(std::vector<uint16_t>(controller.program.begin(), controller.program.begin() + 100), program) << name;
    // Every request once, the delayed block twice only when its time-out
    // passed.
    std::map<std::string, int> sent, expected;
    for (const FakeRequest& q : controller.log) ++sent[key(q)];
    for (const FakeRequest& q : plain) ++expected[key(q)];
    if (delay == Delay::PastTheTimeOut) ++expected["16:" + std::to_string(0xC020)];
    EXPECT_EQ(sent, expected) << name;
    EXPECT_EQ(late, delay == Delay::PastTheTimeOut) << name;
    controller.onRequest = nullptr;
  }
}

TEST_F(Download, WhateverWindowIsInFrontTheProgramGoesAndAFailedCompileWritesNothing) {
  // No editor in front (a chart, a monitor table, or none at all): the
  // project's compiled program is written all the same.
  main.SetCodeWords(10);
  main.child = TJobMainWindow::NoChild;
  ASSERT_TRUE(RunJob(DownloadJobNo));
  EXPECT_EQ(windows.messages,
            (std::vector<std::string>{"Transfer Complete\nSent to QZ: the program, its checksum confirmed"}));
  EXPECT_EQ(controller.Requests(GenWriteToPLCCode_St).size(), 1u);

  // A remote command shows no completion message.
  windows.messages.clear();
  controller.log.clear();
  thread->TakeForRemoteCommand("<CMD_C> 1 1 </CMD_C>");
  ASSERT_TRUE(RunJob(DownloadJobNo));
  EXPECT_TRUE(windows.messages.empty());
  EXPECT_EQ(controller.Requests(GenWriteToPLCCode_St).size(), 1u);
  thread->EndRemoteCommand();

  // A changed program is compiled first, by the main window's compile of
  // the project's programs (which says what failed); its failure ends the
  // job before anything is written.
  controller.log.clear();
  windows.messages.clear();
  main.calls.clear();
  main.child = TJobMainWindow::LadderChild;
  main.compiled = false;
  main.compileFails = true;
  ASSERT_TRUE(RunJob(DownloadJobNo));
  EXPECT_TRUE(windows.messages.empty()) << windows.messages.front();
  EXPECT_EQ(main.calls, (std::vector<std::string>{"DoCompile", "ShowErrorList"}));
  EXPECT_TRUE(StepsAfterEntry().empty());
  EXPECT_FALSE(thread->TransData()->IsComPortOpen());
}

TEST_F(Download, TooMuchCamDataIsRefusedBeforeAnythingIsWritten) {
  main.SetCodeWords(10);
  main.cams.charts = {{6000, {}}, {6000, {}}};
  ASSERT_TRUE(RunJob(DownloadJobNo));
  // Beside 11 code words there is room for 6550 points: 5 registers for
  // every 2 words of 4 x 6550 + 11 + 1 come to 65530.
  EXPECT_EQ(windows.messages,
            (std::vector<std::string>{"Transfer data size is out of memory!! The CAM charts take 12002 points (6001 a "
                                      "chart); beside the program's 11 steps QZ has room for 6550."}));
  EXPECT_TRUE(StepsAfterEntry().empty());
}
