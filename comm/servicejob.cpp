// The service job's frame, the controller commands (copies between SRAM and
// Flash, run and stop of O100, register writes) and the controller
// information sequence.
#include "servicejob.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "codegenerator.h"
#include "downloadjob.h"
#include "jobmainwindow.h"
#include "jobwindows.h"
#include "language.h"
#include "monitorthread.h"
#include "quemanager.h"
#include "qzinfotexts.h"
#include "runstate.h"
#include "stopwrites.h"
#include "transfersources.h"

namespace {

// Both bounds are inclusive. SetUp puts PasswordRegister on the first one, and the ReleasePW_St
// answers in InfoReply step it up to the last.
constexpr uint16_t FirstPasswordEntry = 0xBA05;
constexpr uint16_t LastPasswordEntry = 0xBA08;

// The steady clock only moves forward, so a change of the system time during a run or stop cannot
// shorten or stretch the wait that ProgramStateReply measures.
int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Both tests compare ranges, so they hold only while the Operation values of each group stay
// contiguous: 14 to 22 here, 10 to 13 for the blocks. An operation numbered into a range is routed
// with that group by FirmwareVersionRead.
bool IsNetworkOperation(int op) { return op >= TServiceJob::AllScan && op <= TServiceJob::ErrorReset; }
bool IsBlockOperation(int op) { return op >= TServiceJob::ReadBitBlocks && op <= TServiceJob::WriteWordBlocks; }

// What the refusal reads of an axis block: from its current speed in
// pulses (two words, low first) to its status word, whose bit 2 is set while
// the axis is busy (a mode or a line of it has not ended).
constexpr int AxisSpeedWord = 0;
// Offset in words from the start of the axis answer, as is the speed offset above. RefusalReply
// reads words 0, 1 and 6, so the answer to an axis status step has to carry at least seven words.
constexpr int AxisStatusWord = 6;
constexpr uint16_t AxisBusyBit = 0x0004;
// Each axis block's status word and operation command register.
constexpr const char* AxisStatusRegisters[] = {"D1856", "D1936", "D2016"};
// Indexed by the same block number as the status registers, 0 to 2. The two tables must keep the
// same order, or the message would tell the user to write the stop of another axis.
constexpr const char* AxisCommandRegisters[] = {"D1846", "D1926", "D2006"};

// The axis blocks a model drives, and the axis each one is.
int AxisCountOf(const std::string& modelTag) { return modelTag == "VK7B" ? 3 : 2; }
// The block must be 0 to 2, since it indexes the letters directly. RefusalReply keeps to this by
// recording only blocks below AxisCountOf. Block 1 gives "Z" on a VK7AC and "Y" on other models.
std::string AxisLetterOf(int block, const std::string& modelTag) {
  static constexpr const char* letters[] = {"X", "Y", "Z"};
  if (block == 1 && modelTag == "VK7AC") return "Z";  // its Z axis is driven by the second block
  return letters[block];
}

// "X, Y": the axes of the blocks.
std::string JoinAxes(const std::vector<int>& blocks, const std::string& modelTag) {
  std::string text;
  for (int block : blocks) text += (text.empty() ? "" : ", ") + AxisLetterOf(block, modelTag);
  return text;
}

}  // namespace

TServiceJob::TServiceJob(TMonitorThread& thread) : TCommJob(thread, ServiceJobNo) {}

bool TServiceJob::AnyNodeActive() const {
  for (const TServoDriveInfo& d : ServoDrives)
    if (d.Status != 0) return true;
  return false;
}

// The sum is kept to 16 bits by the cast after each addition, so it wraps: 0xFFFF plus 0x0002
// gives 0x0001. With no code and no charts it is 0.
uint16_t TServiceJob::ProjectChecksum() const {
  uint16_t sum = 0;
  const std::string code = Main().CodeText();
  // The code text is read as hexadecimal, four characters to a word: "00010002" gives the words 1
  // and 2 and adds 3. The bound leaves out a tail of fewer than four characters, and a group that
  // does not parse adds nothing.
  for (size_t at = 0; at + 4 <= code.size(); at += 4) {
    unsigned word = 0;
    if (std::sscanf(code.c_str() + at, "%4x", &word) == 1) sum = static_cast<uint16_t>(sum + word);
  }
  if (TCamChartSource* charts = Main().CamCharts()) {
    const int count = charts->ChartCount();
    // Every chart is brought to the same length, the largest round count plus one point, before
    // its words are added. With round counts 3 and 5, both charts contribute 6 points, the shorter
    // one filled up with default points. The largest count therefore has to be known before the
    // first chart is converted.
    int largest = 0;
    for (int i = 0; i < count; ++i) largest = std::max(largest, charts->RoundCount(i));
    std::vector<uint16_t> words;
    for (int i = 0; i < count; ++i) {
      std::vector<TFPoint> points = charts->Points(i);
      points.resize(static_cast<size_t>(largest) + 1);
      for (const TFPoint& p : points) TDownloadJob::AppendCamWords(p, words);
    }
    for (uint16_t w : words) sum = static_cast<uint16_t>(sum + w);
  }
  return sum;
}

// Needs at least one entry in busyAxes_. RefusalReply sets AxesBusy only when that list has an
// entry and movingAxes_ has none, so the size is either one, with its own wording, or more, with
// the joined lists.
std::string TServiceJob::BusyAxesWords() const {
  const std::string model = Main().ModelTag();
  if (busyAxes_.size() == 1) {
    const int block = busyAxes_[0];
    const std::string axis = AxisLetterOf(block, model);
    // The controller's two lamps show its X and Y axes.
    const bool lamp = axis != "Z";
    return TranslateArgs(
        lamp ? "O100 did not start: QZ starts O100 only while no axis is busy, and QZ shows the %1 axis busy though it "
               "stands still (the busy bit of its status word %2 is on, the %1 RDY lamp is off): a mode or a line of "
               "the axis has not ended. End it with the axis's stop, 1 written into %3 (a line of the X axis program "
               "ends with the X axis's stop), then Run O100 again."
             : "O100 did not start: QZ starts O100 only while no axis is busy, and QZ shows the %1 axis busy though it "
               "stands still (the busy bit of its status word %2 is on): a mode or a line of the axis has not ended. "
               "End it with the axis's stop, 1 written into %3 (a line of the X axis program ends with the X axis's "
               "stop), then Run O100 again.",
        {axis, AxisStatusRegisters[block], AxisCommandRegisters[block]});
  }
  std::string statusWords, commandRegisters;
  // Both lists are built in the order JoinAxes uses, so the nth status word and the nth command
  // register belong to the nth axis named. Blocks 0 and 1 give "D1856, D1936" and "D1846, D1926".
  for (int block : busyAxes_) {
    statusWords += (statusWords.empty() ? "" : ", ") + std::string(AxisStatusRegisters[block]);
    commandRegisters += (commandRegisters.empty() ? "" : ", ") + std::string(AxisCommandRegisters[block]);
  }
  return TranslateArgs(
      "O100 did not start: QZ starts O100 only while no axis is busy, and QZ shows these axes busy though they stand "
      "still: %1 (the busy bit of their status words %2 is on, their RDY lamps are off): a mode or a line of theirs "
      "has not ended. End it with each axis's stop, 1 written into %3 (a line of the X axis program ends with the X "
      "axis's stop), then Run O100 again.",
      {JoinAxes(busyAxes_, model), statusWords, commandRegisters});
}

// The drive command has gone out (or is going out) once the job waits on it
// or on what follows it.
bool TServiceJob::DriveCommandSent() const {
  const TJobRecord& rec = Record();
  // The step says something about a command under way only while the job waits for an answer. In
  // any other state the result is false, whatever step the record still holds.
  if (rec.State != Waiting_St) return false;
  switch (rec.Step) {
    case RunAllNodesProcess_St:
    case StopAllNodesProcess_St:
    case ResetAllNodesProcess_St:
    case RunSingleNodeProcess_St:
    case StopSingleNodeProcess_St:
    case ResetSingleNodeProcess_St:
    case CheckRunAllNodesStatus_St:
    case ReadRunAllNodesResult_St:
    case ReadRunAllNodesAlarm_St:
    case CheckSingleNodeStatus_St:
    case ReadSingleNodeResult_St:
      return true;
    default:
      return false;
  }
}

// Two questions are answered in turn. First, whether a stop the user asked for never went out,
// which is reported before anything else. Then, whether a request still waiting for its answer may
// have changed something at QZ. An empty string means there is nothing to tell.
std::string TServiceJob::LeftBehind() const {
  TMonitorThread& t = Thread();
  const TJobRecord& rec = Record();
  // A stop the user asked for that has not gone out: not done. (One in
  // flight is said by the runner, as a stop QZ may not have taken.)
  switch (t.JobOperation) {
    case StopO100:
      if (!stopTaken_ && !(rec.State == Waiting_St && rec.Step == StopProg_St))
        return StopNotSentNote({TStopWrite::Program, {}});
      break;
    case AllServoOff:
    case ServoOff:
      // With the command already sent, the case falls through to the text below that says the
      // drives may or may not have taken it. Only a command still unsent is reported as not done.
      if (!DriveCommandSent())
        return StopNotSentNote({t.JobOperation == AllServoOff ? TStopWrite::AllServo : TStopWrite::Servo, {}});
      break;
    default:
      break;
  }
  if (rec.State != Waiting_St) return {};
  if (DriveCommandSent())
    return Translate(
        "The servo drives may or may not have taken the command: look at their state with Servo Drive Info before "
        "going on.");
  // The head of the queue may be null. An item sent and not marked as a read is a write whose
  // answer has not come, so its effect is unknown; a read in flight changes nothing and is passed
  // over.
  const TCodeFormat* head = t.Queue().GetItem(0);
  if (head && head->Sent && !head->IsRead)
    return TranslateArgs("The write to the address %1 may or may not have reached QZ.",
                         {std::to_string(head->Address)});
  return {};
}

// ---------------------------------------------------------------- frame

bool TServiceJob::RunState(int state) {
  TMonitorThread& t = Thread();
  TJobRecord& rec = Record();
  switch (state) {
    case Entry_St2:
      SetUp();
      return true;
    // This state sends no request: the sum is computed here and the sequence goes straight on.
    // InfoReply enters it after QZ's own two checksums, so the project's sum can be compared with
    // them.
    case GetCheckSum_St:
      // Only code made from the programs as they are has a sum to compare.
      Windows().SetInfoLabelText(CheckSumLabel, Main().Compiled() && !Main().CompileFailed()
                                                    ? std::to_string(ProjectChecksum())
                                                    : Translate("Not compiled"));
      rec.State = GetUploadCodeSize_St;
      return true;
    case GetComInfo_St:
      Windows().SetInfoLabelText(ComInfoLabel, ComInfoText(t.Settings()));
      rec.State = GetStationNo_St;
      return true;
    case Interrupt_St: {
      // The reason is copied and the members cleared first, because the job is finished before its
      // message is shown. The local copies still choose the text after Finish, while the members
      // no longer carry the reason into another run.
      const TRunRefusal refusal = runRefusal_;
      runRefusal_ = TRunRefusal::None;
      const bool stopNotReached = stopNotReached_;
      stopNotReached_ = false;
      // Only run and stop touch the shown state of O100. A start refused with an error number
      // shows Error, another refusal shows Stop, and a stop that was not reached shows Run.
      // Without any of these findings, as after a communication error, the state is Unknown.
      if (t.JobOperation == RunO100 || t.JobOperation == StopO100)
        ShowRunState(Main(), refusal == TRunRefusal::Error  ? TRunState::Error
                             : refusal != TRunRefusal::None ? TRunState::Stop
                             : stopNotReached               ? TRunState::Run
                                                            : TRunState::Unknown);
      CloseLinkUnlessMonitoring();
      RestoreTimeout();
      CloseJobWindows();
      if (Windows().HasDetectWindow()) Windows().CloseDetectWindow();
      Finish();
      // Why O100 did not start; a remote command's run logs it with its
      // failure.
      if (refusal == TRunRefusal::NoProgram)
        Message("QZ holds no program to run");
      else if (refusal == TRunRefusal::Cleared)
        Message(
            "O100 did not start: QZ cleared its program as it started it, because its program memory no longer "
            "matched the checksum QZ took when the program was downloaded. Download the program again.");
      else if (refusal == TRunRefusal::Error)
        Windows().ShowMessage(
            TranslateArgs("O100 did not start: QZ reports the error number %1 at the program address %2. QZ "
                          "Information shows it too; Error Reset clears it.",
                          {std::to_string(refusalError_), std::to_string(refusalAddress_)}));
      else if (refusal == TRunRefusal::AxesMoving)
        Windows().ShowMessage(
            movingAxes_.size() == 1
                ? TranslateArgs("O100 did not start: QZ starts O100 only while no axis is moving, and the %1 axis "
                                "was moving. Run O100 again once it has stopped.",
                                {AxisLetterOf(movingAxes_[0], Main().ModelTag())})
                : TranslateArgs("O100 did not start: QZ starts O100 only while no axis is moving, and these axes "
                                "were moving: %1. Run O100 again once they have stopped.",
                                {JoinAxes(movingAxes_, Main().ModelTag())}));
      else if (refusal == TRunRefusal::AxesBusy)
        Windows().ShowMessage(BusyAxesWords());
      else if (refusal == TRunRefusal::NotStarted)
        Message(
            "O100 did not start: QZ shows O100 stopped (M1952 on) with no error number (D1802 is 0) and no axis "
            "busy. QZ runs a program only once it has checked it after its download: download the program again, "
            "then Run O100; QZ Information shows the rest of QZ's state.");
      else if (stopNotReached)
        Message(
            "O100 did not stop: QZ took the stop, but still shows O100 running. Choose Stop O100 again, or stop the "
            "machine with its emergency stop.");
      ResumeStoppedMonitoring();
      return true;
    }
    case Exit_St:
      // While NetworkEnding returns false, the rest of the ending is held back: the link, the
      // changed time-out and the job's windows stay as they are until a later pass gets through.
      // Operations that never set networkStarted_ skip the pause.
      if (IsNetworkOperation(t.JobOperation) && networkStarted_ && !NetworkEnding())
        return true;  // a pause before the message
      // Where O100 got to, as monitoring shows it, for as long as the link
      // stays open.
      if (t.JobOperation == RunO100)
        ShowRunState(Main(), TRunState::Run);
      else if (t.JobOperation == StopO100)
        ShowRunState(Main(), TRunState::Stop);
      CloseLinkUnlessMonitoring();
      Main().StopCommTimer();
      if (t.JobOperation == CopySramToFlash)
        Message("Copying SRAM to Flash process finished");
      else if (t.JobOperation == CopyFlashToSram)
        Message("Copying Flash to SRAM process finished");
      RestoreTimeout();
      CloseJobWindows();
      Finish();
      ResumeStoppedMonitoring();
      return true;
    default:
      return false;
  }
}

void TServiceJob::SetUp() {
  TMonitorThread& t = Thread();
  TJobRecord& rec = Record();
  // The job object serves one run after another, so findings of the previous run are cleared here.
  // A leftover askingWhy_ would send ordinary answers to RefusalReply, and leftover axis lists
  // would name axes from an earlier start.
  runRefusal_ = TRunRefusal::None;
  stopNotReached_ = false;
  stopTaken_ = false;
  askingWhy_ = false;
  movingAxes_.clear();
  busyAxes_.clear();
  // The order of the tests matters: the link is opened only if monitoring did not have to be
  // stopped first, and Running is asked again after the attempt to open. When a test fails, the
  // state is left as it is and none of the set-up below happens.
  if (StopMonitoringFirst() || !t.OpenLink() || !Running()) return;
  t.PasswordRegister = FirstPasswordEntry;
  // The flag keeps the first saved value until RestoreTimeout has used it. If the user's value is
  // 1 s and a copy has raised it to 3 s, a second set-up before the restore would otherwise save 3
  // as the user's own.
  if (!timeoutSaved_) {
    savedTimeoutSec_ = t.Settings().TimeOutSec;
    timeoutSaved_ = true;
  }
  t.FlushRequestQueue();
  ResetTransferFields();
  Main().StopCommTimer();
  t.ControlRequest = NoControlRequest;
  rec.Step = Entry_St2;
  t.LastStep = Entry_St2;
  rec.State = GetQZFirmwareVer_St;
  t.ActiveJob = ServiceJobNo;
}

// Every operation passes through here once the set-up's first request is answered. The version
// word is stored and the operation number then picks the first state of its own sequence; block
// transfers and network operations branch off before the switch.
void TServiceJob::FirmwareVersionRead(uint16_t word) {
  TMonitorThread& t = Thread();
  TJobRecord& rec = Record();
  Main().StopCommTimer();
  ResetNetworkFields();
  t.FirmwareVersion = word;
  const int op = t.JobOperation;
  if (IsBlockOperation(op)) {
    StartBlockTransfer();
    return;
  }
  if (IsNetworkOperation(op)) {
    // From here on, Exit_St ends the run through NetworkEnding. Finish and Abandoned clear the
    // flag again.
    networkStarted_ = true;
    rec.State = CheckFQZCStatus_St;
    return;
  }
  switch (op) {
    case CopySramToFlash:
      // The longer time-out applies only from the copy request on; the version request before it
      // still used the user's value. RestoreTimeout puts that value back on success, on
      // interruption and when the job is abandoned.
      t.Settings().TimeOutSec = CopyTimeoutSec;
      rec.State = CopySramToFlash_St;
      return;
    case CopyFlashToSram:
      t.Settings().TimeOutSec = CopyTimeoutSec;
      rec.State = CopyFlashToSram_St;
      return;
    case ControllerInfo:
      Main().SetInfoRequested(true);
      rec.State = GetIssuedDate_St;
      return;
    case RunO100:
      rec.State = GetUploadCodeSize_St;  // a controller without a program runs nothing
      return;
    case StopO100:
      rec.State = StopProg_St;
      return;
    case WriteRegisters:
      // The index counts through MonRegRequests, one record per request. With an empty list there
      // is nothing to send, and NothingToSend turns that into a normal end.
      t.MonRegIndex = 0;
      rec.State = WriteRegDataToQZ_St;
      return;
    case ReadRegisters:
      t.MonRegIndex = 0;
      rec.State = ReadRegDataFromQZ_St;
      return;
    default:
      rec.State = Exit_St;
      return;
  }
}

void TServiceJob::Reply(int step, TCodeFormat& answer) {
  TMonitorThread& t = Thread();
  TJobRecord& rec = Record();
  // The answer is copied before Release gives the queue item back. Everything below works on the
  // copy, so the reference must not be used after that call.
  const TCodeFormat copy = answer;
  Release(answer);
  // While QZ is being asked why O100 did not start, this must come before the switch. The
  // questions reuse steps of other sequences: a code size answer reaching the case below would
  // lead to RunProg_St again and repeat the start instead of explaining it.
  if (askingWhy_ && RefusalReply(step, copy)) return;
  switch (step) {
    case GetQZFirmwareVer_St:
      FirmwareVersionRead(RegisterValue(copy));
      return;
    case CopySramToFlash_St:
      rec.State = Exit_St;
      return;
    case CopyFlashToSram_St:
      // Only the copy into SRAM goes on to the two O100 error resets; the copy into Flash ends at
      // once.
      rec.State = ResetO100Error_St;
      return;
    case ResetO100Error_St:
      rec.State = ResetO100ErrNo_St;
      return;
    case ResetO100ErrNo_St:
      rec.State = Exit_St;
      return;
    case GetUploadCodeSize_St:
      if (t.JobOperation != RunO100) break;  // the information sequence's
      if (RegisterValue(copy) == 0) {
        runRefusal_ = TRunRefusal::NoProgram;
        rec.State = Interrupt_St;
      } else {
        rec.State = RunProg_St;
      }
      return;
    case RunProg_St:
    case StopProg_St:
      // Only the user's own stop sets this. LeftBehind reads it to tell a stop QZ has answered
      // from one that never went out.
      if (step == StopProg_St) stopTaken_ = true;
      // CheckProgStatus_St serves both run and stop, so LastStep has to keep which of them is
      // awaited. ProgramStateReply takes the direction of the test from it, and the wait is timed
      // from this answer, not from the request.
      t.LastStep = step;
      programWaitStart_ = NowMs();
      rec.State = CheckProgStatus_St;
      return;
    case CheckProgStatus_St:
      ProgramStateReply(copy.Data[2] != 0);
      return;
    case WriteRegDataToQZ_St:
      ++t.MonRegIndex;
      // The index has already moved on, so it names the next record. With three records, the
      // answers leave it at 1, 2 and 3, and the third ends the job.
      rec.State = static_cast<size_t>(t.MonRegIndex) < t.MonRegRequests.size() ? WriteRegDataToQZ_St : Exit_St;
      return;
    case ReadRegDataFromQZ_St:
      StoreRegisterValue(copy);
      ++t.MonRegIndex;
      rec.State = static_cast<size_t>(t.MonRegIndex) < t.MonRegRequests.size() ? ReadRegDataFromQZ_St : Exit_St;
      return;
    default:
      break;
  }
  // Each handler returns false for a step that is not its own, so the order only decides who is
  // asked first. A step that none of them takes ends the job as interrupted.
  if (InfoReply(step, copy) || BlockReply(step, copy) || NetworkReply(step, copy)) return;
  rec.State = Interrupt_St;
}

void TServiceJob::ProgramStateReply(bool ready) {
  TMonitorThread& t = Thread();
  TJobRecord& rec = Record();
  // The ready relay is set while O100 stands still.
  const bool reached = t.LastStep == StopProg_St ? ready : !ready;
  // The state is tested before the time, so an answer that arrives late but shows the wanted state
  // still counts as success. Otherwise the relay is asked for again until more than 5000 ms have
  // passed since the write was answered.
  if (reached) {
    rec.State = Exit_St;
  } else if (NowMs() - programWaitStart_ > ProgramStateWaitMs) {
    // The program never got there: QZ is asked why.
    if (t.LastStep == RunProg_St) {
      // The questions begin with the code size. From here Reply hands the answers to RefusalReply,
      // which sets runRefusal_ and leads to Interrupt_St. A stop that fails has no such questions
      // and ends directly.
      askingWhy_ = true;
      rec.State = GetUploadCodeSize_St;
      return;
    }
    stopNotReached_ = true;
    rec.State = Interrupt_St;
  } else {
    rec.State = CheckProgStatus_St;
  }
}

// Asks in the order code size, error number, then either the error address or the axis blocks. A
// case that returns true has set the next state itself; one that breaks has found the final
// answer, which the end of the method turns into a reason according to the step.
bool TServiceJob::RefusalReply(int step, const TCodeFormat& answer) {
  const uint16_t value = RegisterValue(answer);
  TJobRecord& rec = Record();
  switch (step) {
    case GetUploadCodeSize_St:
      // The run was started only after a code size other than 0 had been read, so a 0 now means
      // the program went away during the start.
      if (value == 0) break;
      rec.State = GetO100ErrNo_St;
      return true;
    case GetO100ErrNo_St:
      refusalError_ = value;
      rec.State = value == 0 ? GetAxis1Status_St : GetO100ErrAddr_St;
      return true;
    case GetO100ErrAddr_St:
      refusalAddress_ = value;
      break;
    case GetAxis1Status_St:
    case GetAxis2Status_St:
    case GetAxis3Status_St: {
      // The block number comes from the distance to the first axis step, and the next block is
      // reached with step + 1. The three axis states must therefore keep consecutive values in
      // block order.
      const int axis = step - GetAxis1Status_St;
      if (RegisterValue(answer, AxisStatusWord) & AxisBusyBit) {
        // The speed counts only for an axis whose busy bit is on. Either word being nonzero means
        // movement, so a speed whose low word happens to be 0, such as 0x00010000, is still seen.
        const bool moving = RegisterValue(answer, AxisSpeedWord) != 0 || RegisterValue(answer, AxisSpeedWord + 1) != 0;
        (moving ? movingAxes_ : busyAxes_).push_back(axis);
      }
      // Block 0 is always asked; AxisCountOf then stops the chain after block 1, or after block 2
      // on a VK7B. The verdict below is reached only with all blocks read.
      if (axis + 1 < AxisCountOf(Main().ModelTag())) {
        rec.State = step + 1;
        return true;
      }
      // No busy axis at all leaves no cause found, and the end of the method reports NotStarted.
      // No stop is sent in that case.
      if (movingAxes_.empty() && busyAxes_.empty()) break;
      // QZ keeps the start and would take it by itself once no axis is busy;
      // the start is withdrawn so that nothing starts later unasked.
      runRefusal_ = movingAxes_.empty() ? TRunRefusal::AxesBusy : TRunRefusal::AxesMoving;
      rec.State = StopO100Prog_St;
      return true;
    }
    // The reason was already chosen before the stop was sent, so this case returns at once and
    // does not reach the choice below, which would overwrite it with NotStarted.
    case StopO100Prog_St:
      askingWhy_ = false;
      rec.State = Interrupt_St;
      return true;
    default:
      return false;
  }
  // What was found ends the job.
  askingWhy_ = false;
  // Three cases arrive here: a code size of 0, an error address just read, and the last axis block
  // with none busy. The step alone tells them apart.
  if (step == GetUploadCodeSize_St)
    runRefusal_ = TRunRefusal::Cleared;
  else if (step == GetO100ErrAddr_St)
    runRefusal_ = TRunRefusal::Error;
  else
    runRefusal_ = TRunRefusal::NotStarted;
  rec.State = Interrupt_St;
  return true;
}

void TServiceJob::StoreRegisterValue(const TCodeFormat& answer) {
  TMonitorThread& t = Thread();
  if (t.MonRegIndex < 0 || static_cast<size_t>(t.MonRegIndex) >= t.MonRegRequests.size()) return;
  TMonRegDataInfo& r = t.MonRegRequests[static_cast<size_t>(t.MonRegIndex)];
  switch (r.Type) {
    case TMonRegDataInfo::Bit:
      r.Value = CoilValue(answer) ? 1 : 0;
      return;
    case TMonRegDataInfo::Word32: {
      // The first word 0x0001 and the second 0x0002 make 0x00010002 (65538) for a 32-bit counter,
      // but 0x00020001 (131073) for the other devices. The words are joined unsigned and cast at
      // the end, so 0xFFFFFFFF is stored as -1.
      const uint32_t first = RegisterValue(answer, 0);
      const uint32_t second = RegisterValue(answer, 1);
      // A 32-bit counter comes as one item, high word first; a Z register or
      // a pair of data registers low word first.
      r.Value = static_cast<int32_t>(TMonitorThread::IsCounter32(r.DevName) ? first << 16 | second
                                                                             : second << 16 | first);
      return;
    }
    default:
      r.Value = RegisterValue(answer);
      return;
  }
}

// Running out of records is the normal end of register writes and reads, and a block with nothing
// to write only moves the transfer on to the next one. Other steps keep the base class's handling.
void TServiceJob::NothingToSend(int step) {
  if (step == WriteRegDataToQZ_St || step == ReadRegDataFromQZ_St) {
    Record().State = Exit_St;  // no (more) records
    return;
  }
  if (step == WriteBitDevToQZ_St || step == WriteWordDevToQZ_St) {
    NextBlock(step);
    return;
  }
  TCommJob::NothingToSend(step);
}

void TServiceJob::RestoreTimeout() {
  // The flag makes a repeated call harmless and keeps a job that ended before SetUp saved anything
  // from overwriting the user's value with the member's initial 1.
  if (timeoutSaved_) {
    Thread().Settings().TimeOutSec = savedTimeoutSec_;
    timeoutSaved_ = false;
  }
}

void TServiceJob::CloseJobWindows() {
  // Each window is closed only if this job opened it, and the flag is cleared so that a second
  // call does nothing. The main window is enabled again only together with the transfer's wait
  // window.
  if (transferStarted_) {
    Windows().CloseWait();
    Main().SetMainWindowEnabled(true);
    transferStarted_ = false;
  }
  if (processWindowShown_) {
    Windows().CloseWaitForProcess();
    processWindowShown_ = false;
  }
}

void TServiceJob::Finish() {
  networkStarted_ = false;
  endingPaused_ = false;
  EndJob();
}

// Does the clean-up of an ending without showing a message or calling EndJob. stopTaken_ and
// askingWhy_ are left alone; the next SetUp resets them.
void TServiceJob::Abandoned() {
  runRefusal_ = TRunRefusal::None;
  stopNotReached_ = false;
  RestoreTimeout();
  CloseJobWindows();
  networkStarted_ = false;
  endingPaused_ = false;
}

// ---------------------------------------------------------------- information

bool TServiceJob::InfoReply(int step, const TCodeFormat& answer) {
  // Works as a chain: each answer fills its label and names the next state, so the order of the
  // sequence lies in these assignments. The value is decoded as a number, as text and as a flag up
  // front, and each case uses the form that suits its step.
  TJobWindows& w = Windows();
  TJobRecord& rec = Record();
  TMonitorThread& t = Thread();
  const uint16_t value = RegisterValue(answer);
  const std::string number = std::to_string(value);
  const bool set = answer.Data[2] != 0;
  // Captions are greyed and values hidden when there is no error, so a number left from an earlier
  // read does not stay in view.
  auto showError = [&w](std::initializer_list<int> captions, std::initializer_list<int> values, bool on) {
    for (int c : captions) w.SetInfoLabelEnabled(c, on);
    for (int v : values) w.SetInfoLabelVisible(v, on);
  };
  switch (step) {
    case GetIssuedDate_St:
      w.SetInfoLabelText(IssuedDateLabel, IssuedDateText(value));
      rec.State = GetModelName_St;
      return true;
    case GetModelName_St:
      w.SetInfoLabelText(ModelNameLabel, ModelNameText(value));
      rec.State = GetVenderID_St;
      return true;
    case GetVenderID_St:
      // The version text also depends on the issue date label, so the issue date step has to come
      // before this one.
      w.SetInfoLabelText(ProgVersionLabel, ProgramVersionText(value, w.InfoLabelText(IssuedDateLabel)));
      rec.State = GetProgSize_St;
      return true;
    case GetProgSize_St:
      w.SetInfoLabelText(ProgSizeLabel, number);
      rec.State = GetQZCheckSum_St;
      return true;
    case GetQZCheckSum_St:
      w.SetInfoLabelText(QZCheckSumLabel, number);
      rec.State = GetQZContentChkSum_St;
      return true;
    case GetQZContentChkSum_St:
      // The second checksum is appended to the text the previous step wrote: 1234 followed by 5678
      // shows "1234(5678)". Swapping the two steps would lose one of the numbers.
      w.SetInfoLabelText(QZCheckSumLabel, w.InfoLabelText(QZCheckSumLabel) + "(" + number + ")");
      rec.State = GetCheckSum_St;
      return true;
    case GetUploadCodeSize_St:
      w.SetInfoLabelText(ProgStepsLabel, number);
      rec.State = GetPepSize_St;
      return true;
    case GetPepSize_St:
      w.SetInfoLabelText(PepStepsLabel, number);
      rec.State = GetCAMSizeInfoCode_St;
      return true;
    case GetCAMSizeInfoCode_St:
      w.SetInfoLabelText(CamStepsLabel, CamStepsText(value));
      rec.State = GetComInfo_St;
      return true;
    case GetStationNo_St:
      w.SetInfoLabelText(StationNoLabel, number);
      rec.State = ReleasePW_St;
      return true;
    case ReleasePW_St:
      // The state repeats while the raised register is still in range: 0xBA05 to 0xBA08 makes four
      // requests. The fourth answer raises it to 0xBA09, which puts it back to the first entry and
      // moves on to the lock status.
      if (++t.PasswordRegister <= LastPasswordEntry) {
        rec.State = ReleasePW_St;
      } else {
        t.PasswordRegister = FirstPasswordEntry;
        rec.State = GetPWStatus_St;
      }
      return true;
    case GetPWStatus_St:
      w.SetInfoLabelText(PWStatusLabel, Translate(value != 0 ? "Unlocked" : "Locked"));
      rec.State = GetSwitchStatus_St;
      return true;
    case GetSwitchStatus_St:
      w.SetInfoLabelText(SwitchStatusLabel, Translate(set ? "AUTO" : "MANU"));
      rec.State = GetO100Status_St;
      return true;
    // What QZ shows of O100 goes to the status bar as well.
    case GetO100Status_St:
      w.SetInfoLabelText(O100StatusLabel, Translate(set ? "Stop" : "Run"));
      // Kept because the low voltage step has to know later whether the watchdog was found; the
      // status bar itself is not read back.
      infoRunState_ = set ? TRunState::Stop : TRunState::Run;
      ShowRunState(Main(), infoRunState_);
      rec.State = GetO100ErrNo_St;
      return true;
    case GetO100ErrNo_St:
      showError({O100ErrNoCaptionLabel, O100ErrAddrCaptionLabel}, {O100ErrNoLabel, O100ErrAddrLabel}, value != 0);
      if (value != 0) {
        w.SetInfoLabelText(O100ErrNoLabel, number);
        ShowRunState(Main(), TRunState::Error);
        // The error path goes from the address straight to GetOxStatus_St and passes over the
        // watchdog and low voltage steps, so Error stays in the status bar.
        rec.State = GetO100ErrAddr_St;
      } else {
        rec.State = CheckWDTErr_St;
      }
      return true;
    case GetO100ErrAddr_St:
      w.SetInfoLabelText(O100ErrAddrLabel, number);
      rec.State = GetOxStatus_St;
      return true;
    case CheckWDTErr_St:
      if (set) {
        w.SetInfoLabelText(O100StatusLabel, "WDT");
        infoRunState_ = TRunState::Watchdog;
        ShowRunState(Main(), infoRunState_);
      }
      rec.State = CheckLVErr_St;
      return true;
    case CheckLVErr_St:
      if (set) {
        w.SetInfoLabelText(O100StatusLabel, "LV");
        // The watchdog goes first, as monitoring shows them.
        if (infoRunState_ != TRunState::Watchdog) ShowRunState(Main(), TRunState::LowVoltage);
      }
      rec.State = GetOxStatus_St;
      return true;
    case GetOxStatus_St:
      w.SetInfoLabelText(OxStatusLabel, Translate(set ? "Stop" : "Run"));
      rec.State = GetOxErrNo_St;
      return true;
    case GetOxErrNo_St:
      showError({OxErrNoCaptionLabel, OxErrAddrCaptionLabel}, {OxErrNoLabel, OxErrAddrLabel}, value != 0);
      if (value != 0) {
        w.SetInfoLabelText(OxErrNoLabel, number);
        // The address is asked for only when there is an error number; otherwise the step is
        // skipped and its label has just been hidden.
        rec.State = GetOxErrAddr_St;
      } else {
        rec.State = GetOyStatus_St;
      }
      return true;
    case GetOxErrAddr_St:
      w.SetInfoLabelText(OxErrAddrLabel, number);
      rec.State = GetOyStatus_St;
      return true;
    case GetOyStatus_St:
      w.SetInfoLabelText(OyStatusLabel, Translate(set ? "Stop" : "Run"));
      rec.State = GetOyErrNo_St;
      return true;
    case GetOyErrNo_St:
      // Here only a number is shown and no address follows, so the sequence goes on the same way
      // with or without an error.
      showError({OyErrNoCaptionLabel}, {OyErrNoLabel}, value != 0);
      if (value != 0) w.SetInfoLabelText(OyErrNoLabel, number);
      rec.State = GetRightExpQzNo_St;
      return true;
    case GetRightExpQzNo_St:
      w.SetInfoLabelText(RightExpQzNoLabel, number);
      rec.State = GetExpQzNoX_St;
      return true;
    case GetExpQzNoX_St:
      w.SetInfoLabelText(ExpQzNoXLabel, number);
      rec.State = GetExpQzNoY_St;
      return true;
    case GetExpQzNoY_St:
      w.SetInfoLabelText(ExpQzNoYLabel, number);
      rec.State = Exit_St;
      return true;
    default:
      return false;
  }
}
