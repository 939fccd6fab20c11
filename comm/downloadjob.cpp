#include "downloadjob.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <string>
#include <utility>

#include "arvaneencode.h"
#include "camtable.h"
#include "codegenerator.h"
#include "jobmainwindow.h"
#include "jobwindows.h"
#include "language.h"
#include "modelcodes.h"
#include "monitorthread.h"
#include "qbuffer.h"
#include "quemanager.h"
#include "runstate.h"
#include "transfersources.h"

namespace {

// QZ's room for a program and its end word: the compile's limit.
constexpr uint32_t ProgramRoomSteps = TArvaneEncode::ProgramRoomSteps;
constexpr uint32_t WordsPerPage = TMonitorThread::WordsPerPage;
constexpr int MaxCamCharts = 3;  // the chart count has two bits in 0xBA14
constexpr int32_t CamSizeLimit = 65535;
constexpr int32_t MaxCamRounds = 0x3FFF;  // the round count has 14 bits in 0xBA14

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Name of protection entry i: O100, Ox0-Ox99, P0-P255.
std::string ProtectedProgramName(int i) {
  if (i == 0) return "O100";
  if (i <= 100) return "Ox" + std::to_string(i - 1);
  return "P" + std::to_string(i - 101);
}

}  // namespace

TDownloadJob::TDownloadJob(TMonitorThread& thread) : TTransferJob(thread, DownloadJobNo) {
  pauseTicker_.setInterval(PauseTickMs);
  QObject::connect(&pauseTicker_, &QTimer::timeout, [this] { PauseTick(); });
}

void TDownloadJob::AppendCamWords(const TFPoint& point, std::vector<uint16_t>& words) {
  const auto x = std::bit_cast<uint32_t>(point.X);
  const auto y = std::bit_cast<uint32_t>(point.Y);
  words.push_back(static_cast<uint16_t>(x & 0xFFFF));
  words.push_back(static_cast<uint16_t>(x >> 16));
  words.push_back(static_cast<uint16_t>(y & 0xFFFF));
  words.push_back(static_cast<uint16_t>(y >> 16));
}

// ---------------------------------------------------------------- predicates

const TTransferOptions& TDownloadJob::Options() const {
  static const TTransferOptions programOnly{};  // Program alone
  return remoteRun_ == TRemoteRun::None ? TTransferJob::Options() : programOnly;
}

bool TDownloadJob::HasCamData() const { return !Thread().CamWords.empty(); }

bool TDownloadJob::AnyProtected() const {
  const auto& flags = Thread().ProtectionFlags;
  return std::any_of(flags.begin(), flags.end(), [](bool f) { return f; });
}

bool TDownloadJob::ProtectedInProject() const {
  const auto& flags = Thread().ProtectionFlags;
  const std::vector<std::string> names = Main().ProgramNames();
  for (int i = 0; i < TMonitorThread::ProtectionFlagCount; ++i) {
    if (!flags[static_cast<size_t>(i)]) continue;
    const std::string name = Upper(ProtectedProgramName(i));
    for (const std::string& program : names)
      if (Upper(program) == name) return true;
  }
  return false;
}

// The passwords go last, the protection password first: QZ takes it only
// while both locks are open, and a new controller password closes the
// first lock again.
int TDownloadJob::StartChoice(bool withPep) const {
  // A remote command's check ends here: QZ is of the model and unlocked.
  if (remoteRun_ == TRemoteRun::Check) return LockChoice();
  if (Options().Program) return CheckO100Status_St;
  if (Options().Parameter) return WriteParaDataToPLC_St;
  if (withPep && Options().ApplyPep) return SetPepUserPassword_St;
  if (Options().Password) return SetUserPassword_St;
  return LockPepPWStatus_St;
}

int TDownloadJob::AfterChecksum() const {
  if (Options().Parameter) return WriteParaDataToPLC_St;
  if (Options().ApplyPep) return SetPepUserPassword_St;
  if (Options().Password) return SetUserPassword_St;
  return HasCamData() ? LockPepPWStatus_St : LockPWStatus_St;
}

int TDownloadJob::AfterParameters() const {
  if (Options().ApplyPep) return SetPepUserPassword_St;
  if (Options().Password) return SetUserPassword_St;
  return LockPepPWStatus_St;
}

int TDownloadJob::FinalChoice() {
  TMonitorThread& t = Thread();
  if (t.StartTags.empty()) return LockPepPWStatus_St;
  const bool cam = HasCamData();
  const bool pep = Options().ApplyPep;
  if (pep && ProtectedInProject()) return GetQZContentChkSum_St;
  if (cam) {
    // The CAM area is checked through the content checksum, after the
    // protection password has been written: the user's when the protection
    // setting goes with the download, else an empty one.
    if (!pep) t.PepPasswordWords.fill(0);
    t.LastStep = WriteCodeSizeToPLC_St;
    return SetPepUserPassword_St;
  }
  return GetQZCheckSum_St;
}

// ---------------------------------------------------------------- states

bool TDownloadJob::RunState(int state) {
  // The pause has run out, or the job ends during it.
  if (pausing_ && state != Waiting_St) EndPause();
  switch (state) {
    case Entry_St:
      ForgetWhatWasSent();
      return EntryAfterDetectCancel();
    case ResetCodeSize_St:
      programTouched_ = true;
      return false;  // the step's request
    case WriteParaDataToPLC_St:
      if (!Thread().ParameterRecords.empty()) parametersTouched_ = true;
      return false;  // the step's request
    case SetUserPassword_St:
      passwordTouched_ = true;
      return false;  // the step's request
    case SetPepUserPassword_St:
      // The protection password that goes with the CAM check belongs to the
      // program.
      if (Options().ApplyPep && Thread().LastStep != WriteCodeSizeToPLC_St) pepTouched_ = true;
      return false;  // the step's request
    case Entry_St2:
      SetUp();
      return true;
    case Error_St:
      ShowCommError();
      Main().ActivateActiveChild();
      Record().State = Interrupt_St;
      return true;
    case Interrupt_St:
      Interrupt();
      return true;
    case Exit_St: {
      const std::string done = CompletedMessage();
      Finish();
      if (!RemoteCommandPending()) Windows().ShowMessage(done);
      Main().ActivateActiveChild();
      ResumeMonitoringIfOn();
      return true;
    }
    default:
      return false;
  }
}

void TDownloadJob::SetUp() {
  TMonitorThread& t = Thread();
  TJobWindows& w = Windows();
  t.FlushRequestQueue();
  t.CodeWriteAddress = TMonitorThread::CodeWindowStart;
  progress_ = 0;
  progressTotal_ = 0;
  pauseShare_ = 0;
  pausing_ = false;
  ForgetWhatWasSent();
  ResetPasswordState();
  checksumReadBack1_ = 0;
  checksumReadBack2_ = 0;
  remoteRun_ = std::exchange(nextRemoteRun_, TRemoteRun::None);

  const bool remote = RemoteCommandPending();
  const TTransferOptions& o = Options();
  if (!o.Program && !o.Parameter && !o.Password && !o.ApplyPep) {
    Finish();
    if (!remote) Message("Nothing was sent to QZ: nothing was ticked in Data Transfer");
    return;
  }
  w.EnableProgressCancel(false);
  if (!GatherProgram(remote) || !GatherCamData()) return;
  // The controller's pause after the program takes as much of the bar as
  // sending the program and its CAM data.
  if (Options().Program) {
    pauseShare_ = progressTotal_;
    progressTotal_ += pauseShare_;
  }
  GatherParameters();

  w.EnableProgressCancel(true);
  if (!t.IsMonitoring()) t.OpenLink();
  if (!Running()) return;  // the link could not be opened: every job has ended
  w.SetProgressCaption(Translate("PC => QZ"));
  w.SetProgressMax(progressTotal_);

  askStopO100_ = askStopOx_ = askStopOy_ = true;
  const uint32_t words = t.CodeLength / 4;
  t.PageCount = static_cast<uint16_t>(words / WordsPerPage + (words % WordsPerPage != 0 ? 1 : 0));
  t.CodePos = 1;
  t.StartTagIndex = 0;
  t.WritePage = 0;
  t.CollectProtectionFlags();
  t.ProtectionIndex = 0;
  t.ControlRequest = NoControlRequest;
  Record().State = CheckModelName_St;
  Record().Step = Entry_St2;
  t.LastStep = 0;
  t.ActiveJob = DownloadJobNo;
  emit t.ProgressWindowDue(DownloadJobNo);
}

bool TDownloadJob::GatherProgram(bool remote) {
  TMonitorThread& t = Thread();
  TJobMainWindow& main = Main();
  t.CodeText.clear();
  t.CodeLength = 0;
  t.PartialBlock = 0;
  t.StartTags.clear();
  codeChecksum_ = 0;
  if (!Options().Program) return true;
  // What goes out is the project's compiled code: the code words and the
  // program start tags of one compile. The compiler that held the tags may
  // have been made anew since (an upload reads the controller's model and
  // switches to it), and code without its start tags is no program QZ runs.
  const bool compiled =
      main.Compiled() && !main.CompileFailed() && !main.CodeText().empty() && !main.ProgStartTags().empty();
  if (!remote && !compiled) {
    // The main window's compile of the project's programs, whichever of its
    // windows is in front; it says what failed.
    main.DoCompile();
    if (main.CompileFailed()) {
      Finish();
      main.ShowErrorList();
      return false;
    }
  }
  const bool ownProgram = remoteRun_ != TRemoteRun::None;
  t.CodeText = ownProgram ? remoteCode_ : main.CodeText();
  t.CodeLength = static_cast<uint32_t>(t.CodeText.size());
  // The size of the short last block is counted in characters, as the
  // controllers in the field expect it.
  t.PartialBlock = static_cast<uint16_t>(t.CodeLength % TMonitorThread::BlockWords);
  t.StartTags = ownProgram ? remoteStartTags_ : main.ProgStartTags();
  progressTotal_ += static_cast<int32_t>(t.CodeLength);
  if (t.CodeLength / 4 > ProgramRoomSteps) {
    Finish();
    Windows().ShowMessage(TranslateArgs("Code size is out of memory!! The program takes %1 steps; QZ has room for %2.",
                                        {std::to_string(t.CodeLength / 4), std::to_string(ProgramRoomSteps)}));
    return false;
  }
  uint16_t sum = 0;
  for (size_t at = 0; at + 4 <= t.CodeText.size(); at += 4)
    sum = static_cast<uint16_t>(sum + TMonitorThread::CodeTextWord(t.CodeText, at));
  codeChecksum_ = sum;
  return true;
}

bool TDownloadJob::GatherCamData() {
  TMonitorThread& t = Thread();
  TCamChartSource* charts = Main().CamCharts();
  const int count = charts ? charts->ChartCount() : 0;
  t.CamChartCount = static_cast<uint16_t>(std::max(0, count));
  t.CamRoundCount = 0;
  t.CamWords.clear();
  t.CamWordIndex = 0;
  camPoints_.clear();
  // The CAM tables go with the project's program only (a remote command's
  // program is the client's).
  const bool projectProgram = Options().Program && remoteRun_ == TRemoteRun::None;
  if (!projectProgram) t.CamChartCount = 0;
  if (count <= 0 || !projectProgram) return true;
  const uint32_t codeWords = t.CodeLength / 4;
  auto tooLarge = [&](const std::string& text) {
    Finish();
    Windows().ShowMessage(text);
    return false;
  };
  if (count > MaxCamCharts)
    return tooLarge(TranslateArgs("Transfer data size is out of memory!! The project has %1 CAM charts; QZ holds %2.",
                                  {std::to_string(count), std::to_string(MaxCamCharts)}));
  int largest = 0;
  for (int i = 0; i < count; ++i) largest = std::max(largest, charts->RoundCount(i));
  const int32_t rounds = largest + 1;
  // The CAM area takes 10 registers a point (its table and its work area):
  // with the code, 5 for every 2 words of the transfer.
  const int64_t points = int64_t(count) * rounds;
  if (rounds > MaxCamRounds || 5 * ((4 * points + codeWords + 1) / 2) >= CamSizeLimit) {
    const int64_t room = std::max<int64_t>(0, (2 * int64_t((CamSizeLimit - 1) / 5) - int64_t(codeWords)) / 4);
    return tooLarge(
        TranslateArgs("Transfer data size is out of memory!! The CAM charts take %1 points (%2 a "
                      "chart); beside the program's %3 steps QZ has room for %4.",
                      {std::to_string(points), std::to_string(rounds), std::to_string(codeWords),
                       std::to_string(std::min<int64_t>(room, int64_t(count) * MaxCamRounds))}));
  }
  t.CamRoundCount = static_cast<uint16_t>(rounds);
  std::vector<uint16_t> words;
  std::vector<std::string> notAsDrawn;
  for (int i = 0; i < count; ++i) {
    const std::vector<TFPoint> drawn = charts->Points(i);
    camPoints_ = CamTableOf(drawn, static_cast<size_t>(rounds));
    const size_t played = CamChartPlayedCount(drawn, camPoints_.size());
    if (played < drawn.size())
      notAsDrawn.push_back(TranslateArgs("%1: QZ plays only its first %2 of %3 points",
                                         {charts->Name(i), std::to_string(played), std::to_string(drawn.size())}));
    else if (played > drawn.size())
      notAsDrawn.push_back(TranslateArgs("%1: QZ plays its one point with a (0, 0) point after it", {charts->Name(i)}));
    for (const TFPoint& p : camPoints_) AppendCamWords(p, words);
  }
  if (!ConfirmNotAsDrawn(notAsDrawn)) return false;
  t.CamWords.assign(words.begin(), words.end());
  progressTotal_ += static_cast<int32_t>(words.size());
  for (uint16_t w : words) codeChecksum_ = static_cast<uint16_t>(codeChecksum_ + w);
  return true;
}

bool TDownloadJob::ConfirmNotAsDrawn(const std::vector<std::string>& charts) {
  if (charts.empty() || RemoteCommandPending()) return true;
  std::string list;
  for (const std::string& line : charts) list += "\n" + line;
  const std::string text = TranslateArgs(
                               "These CAM charts cannot be played as drawn: QZ ends a CAM table at its "
                               "first point from the third on whose angle is 0.%1",
                               {list}) +
                           "\n\n" + Translate("Download them anyway?");
  const std::optional<bool> anyway = Ask([&] { return Windows().AskOkCancel(text); });
  if (!anyway) return false;  // the download ended under the question and has said so
  if (*anyway) return true;
  Finish();
  Message("Transfer cancelled: nothing was sent to QZ");
  return false;
}

void TDownloadJob::GatherParameters() {
  TMonitorThread& t = Thread();
  t.ReleaseParameterRecords();
  if (!Options().Parameter) return;
  TParameterSource* params = Main().Parameters();
  if (!params) {
    parametersNotSent_ = TrNoop("The axis parameters were not sent: NewArvane has no Parameter dialog for this model");
    return;
  }
  for (TCodeFormat* code : params->BuildWriteRequests(t.CodeGenerator()))
    if (code) t.ParameterRecords.push_back(code);
  // Each value QZ would not take has been named as it was left out.
  if (t.ParameterRecords.empty())
    parametersNotSent_ = TrNoop("The axis parameters were not sent: the Parameter dialog holds no value QZ takes");
  progressTotal_ += 4 * params->AxisNodeCount() + 2;
}

void TDownloadJob::Progress(int32_t position) { Windows().SetProgressPosition(position); }

void TDownloadJob::StartPause() {
  pausing_ = true;
  // Everything is sent: the first share of the bar is full.
  progress_ = std::max(progress_, pauseShare_);
  const std::string stage = Translate("QZ is checking the program...");
  Windows().SetProgressCaption(Translate("PC => QZ") + " [" + stage + "]");
  Windows().SetProgressStage(stage);
  Progress(progress_);
  pauseClock_.start();
  pauseTicker_.start();
  Delay(codeSizePauseMs_, FinalChoice());
}

void TDownloadJob::PauseTick() {
  if (!pausing_ || !Running()) {
    pauseTicker_.stop();
    return;
  }
  const int64_t elapsed = std::min<int64_t>(pauseClock_.elapsed(), codeSizePauseMs_);
  const int64_t share = codeSizePauseMs_ > 0 ? pauseShare_ * elapsed / codeSizePauseMs_ : pauseShare_;
  Progress(progress_ + static_cast<int32_t>(share));
}

void TDownloadJob::EndPause() {
  pausing_ = false;
  pauseTicker_.stop();
  progress_ += pauseShare_;
  Windows().SetProgressStage(std::string());
  if (Running() && Record().State != Interrupt_St) {
    Windows().SetProgressCaption(Translate("PC => QZ"));
    Progress(progress_);
  }
}

void TDownloadJob::AskStop(const char* runningText, int stopState) {
  const std::string text = Translate(runningText) + "\n\n" + Translate("Do you want to stop QZ?");
  const std::optional<bool> stop = Ask([&] { return Windows().AskOkCancel(text); });
  if (!stop) return;  // the download ended under the question: nothing is stopped
  if (*stop) {
    Record().State = stopState;
    return;
  }
  Thread().ControlRequest = CancelDownloadRequest;  // the user's Cancel: the download ends as cancelled
  Record().State = Interrupt_St;
}

// ---------------------------------------------------------------- answers

void TDownloadJob::Reply(int step, TCodeFormat& answer) {
  TMonitorThread& t = Thread();
  TJobRecord& rec = Record();
  const uint16_t value = RegisterValue(answer);
  const bool coil = CoilValue(answer);
  Release(answer);
  if (rec.State == Interrupt_St) {
    // Cancelled while the request was in flight: the job is ending. A code
    // size that got through still made the program the controller's.
    if (step == WriteCodeSizeToPLC_St) programState_ = TProgramState::Written;
    return;
  }

  if (PasswordReply(step)) return;
  switch (step) {
    case CheckModelName_St: {
      if (value == ExpectedModelCode(Main().ModelTag())) {
        rec.State = ReleasePW_St;
      } else {
        controllerModelCode_ = value;
        t.ControlRequest = ModelErrorRequest;
        rec.State = Interrupt_St;
      }
      return;
    }
    case ReadPWStatus_St:
      if (value == 1)
        rec.State = Options().ApplyPep || HasCamData() ? ReleasePepPW_St : StartChoice(true);
      else if (const std::optional<int> next = LockedStatus(false))
        rec.State = *next;
      return;
    case ReadPepPWStatus_St:
      if (value == 1)
        rec.State = StartChoice(true);
      else if (const std::optional<int> next = LockedStatus(true))
        rec.State = *next;
      return;

    // Running programs: M1952, M1792 and M1872 are set while O100, Ox and Oy
    // are stopped.
    case CheckO100Status_St:
      // What QZ shows of O100 goes to the status bar, also when it ran
      // before and was not stopped.
      ShowRunState(Main(), coil ? TRunState::Stop : TRunState::Run);
      if (coil) {
        rec.State = t.LastStep == StopO100Prog_St ? ResetCodeSize_St : CheckOxStatus_St;
      } else if (askStopO100_) {
        askStopO100_ = false;
        AskStop("Currently program O100 is running.", StopO100Prog_St);
      } else {
        rec.State = CheckO100Status_St;
      }
      return;
    case StopO100Prog_St:
      rec.State = CheckO100Status_St;
      t.LastStep = StopO100Prog_St;
      return;
    case CheckOxStatus_St:
      if (coil) {
        rec.State = CheckOyStatus_St;
      } else if (askStopOx_) {
        askStopOx_ = false;
        AskStop("Currently program Ox is running.", GetOxRegValue_St);
      } else {
        rec.State = CheckOxStatus_St;
      }
      return;
    case CheckOyStatus_St:
      if (coil) {
        rec.State = ResetCodeSize_St;
      } else if (askStopOy_) {
        askStopOy_ = false;
        AskStop("Currently program Oy is running.", GetOyRegValue_St);
      } else {
        rec.State = CheckOyStatus_St;
      }
      return;
    case GetOxRegValue_St:
      rec.State = GetOyRegValue_St;
      t.LastStep = GetOxRegValue_St;
      return;
    case GetOyRegValue_St:
      rec.State = t.LastStep == GetOxRegValue_St ? StopOxProg_St : StopOyProg_St;
      return;
    case StopOxProg_St:
      rec.State = StopOyProg_St;
      t.LastStep = StopOxProg_St;
      return;
    case StopOyProg_St:
      rec.State = t.LastStep == StopOxProg_St ? CheckOxStatus_St : CheckOyStatus_St;
      return;

    // Sizes, tags and protection.
    case ResetCodeSize_St:
      if (Options().ApplyPep && AnyProtected())
        rec.State = EnableWritePnStatus_St;
      else
        rec.State = HasCamData() ? WriteCAMSizeInfo_St : WriteStartTagInfoToPLC_St;
      return;
    case EnableWritePnStatus_St:
      rec.State = WritePnStatus_St;
      return;
    case WritePnStatus_St:
      rec.State = t.ProtectionIndex < TMonitorThread::ProtectionFlagCount ? WritePnStatus_St : WritePepSize_St;
      return;
    case WritePepSize_St:
      rec.State = DisableWritePnStatus_St;
      return;
    case DisableWritePnStatus_St:
      rec.State = WriteCAMSizeInfo_St;
      return;
    case WriteCAMSizeInfo_St:
      rec.State = WriteStartTagInfoToPLC_St;
      return;
    case WriteStartTagInfoToPLC_St:
      rec.State = t.StartTagIndex < t.StartTags.size() ? WriteStartTagInfoToPLC_St : ChangeWriteCodePage_St;
      return;

    // Code and CAM blocks.
    case ChangeWriteCodePage_St:
      rec.State = t.LastStep == GenWriteCAMDataCode_St ? GenWriteCAMDataCode_St : GenWriteToPLCCode_St;
      return;
    case GenWriteToPLCCode_St:
      if (t.CodePos > t.CodeLength) {
        if (!Options().Parameter && HasCamData()) Progress(progress_);
        if (!camPoints_.empty() && t.CamChartCount > 0) {
          const TCamArea area = PlaceCamArea();
          t.WritePage = area.Page;
          t.CodeWriteAddress = area.Address;
          t.PartialBlock = area.FirstBlock;
          t.CamWordIndex = 0;
          t.LastStep = GenWriteCAMDataCode_St;
          rec.State = ChangeWriteCodePage_St;
        } else {
          t.CamChartCount = 0;
          t.CamRoundCount = 0;
          rec.State = WriteCodeSizeToPLC_St;
        }
      } else if (t.CodeWriteAddress < TMonitorThread::CodeWindowStart) {
        t.CodeWriteAddress = TMonitorThread::CodeWindowStart;
        ++t.WritePage;
        rec.State = ChangeWriteCodePage_St;
      } else {
        progress_ += 4 * TMonitorThread::BlockWords;
        Progress(progress_);
        rec.State = GenWriteToPLCCode_St;
      }
      return;
    case GenWriteCAMDataCode_St:
      t.LastStep = GenWriteCAMDataCode_St;
      if (t.CodeWriteAddress < TMonitorThread::CodeWindowStart) {
        if (t.WritePage >= 3) {
          if (!Options().Parameter) Progress(progress_);
          rec.State = WriteCodeSizeToPLC_St;
        } else {
          t.CodeWriteAddress = TMonitorThread::CodeWindowStart;
          ++t.WritePage;
          rec.State = ChangeWriteCodePage_St;
        }
      } else {
        progress_ += TMonitorThread::BlockWords;
        Progress(progress_);
        rec.State = GenWriteCAMDataCode_St;
      }
      return;
    case WriteCodeSizeToPLC_St:
      // The controller holds the new program from here on. It checks it
      // and computes its checksums meanwhile; the progress window and its
      // Cancel stay live.
      programState_ = TProgramState::Written;
      StartPause();
      return;

    // Checksums, parameters, passwords.
    case GetQZCheckSum_St:
    case GetQZContentChkSum_St:
      (step == GetQZCheckSum_St ? checksumReadBack1_ : checksumReadBack2_) = value;
      Windows().SetProgressToMax();
      if (value != codeChecksum_) {
        t.ControlRequest = ChecksumErrorRequest;
        rec.State = ResetCodeSizeToPLC_St;
      } else {
        programState_ = TProgramState::Confirmed;
        t.LastStep = step;  // the protection password written for the check is not written for it again
        rec.State = AfterChecksum();
      }
      return;
    case ResetCodeSizeToPLC_St:
      programState_ = TProgramState::None;  // the controller has no program now
      rec.State = Interrupt_St;
      return;
    case WriteParaDataToPLC_St:
      if (!t.ParameterRecords.empty()) {
        progress_ += 2;
        Progress(progress_);
        rec.State = WriteParaDataToPLC_St;
      } else {
        parametersSent_ = true;
        Progress(progressTotal_);
        if (TParameterSource* params = Main().Parameters()) params->SetValuesAsInQZ();
        rec.State = AfterParameters();
      }
      return;
    case SetUserPassword_St:
      passwordSent_ = true;
      // What was released is locked again.
      rec.State = LockChoice();
      return;
    case SetPepUserPassword_St:
      if (HasCamData() && t.LastStep == WriteCodeSizeToPLC_St) {
        rec.State = GetQZContentChkSum_St;
      } else if (Options().ApplyPep) {
        pepSent_ = true;
        rec.State = Options().Password ? SetUserPassword_St : LockPepPWStatus_St;
      } else {
        rec.State = StartChoice(false);
      }
      return;
    default:
      rec.State = Interrupt_St;
      return;
  }
}

void TDownloadJob::NothingToSend(int step) {
  TJobRecord& rec = Record();
  switch (step) {
    case WriteStartTagInfoToPLC_St:
      rec.State = ChangeWriteCodePage_St;  // a program without start tags
      return;
    case WriteParaDataToPLC_St:
      // No value to write: nothing went out, the closing words say why.
      Progress(progressTotal_);
      rec.State = AfterParameters();
      return;
    case WritePnStatus_St:
      rec.State = WritePepSize_St;
      return;
    default:
      TCommJob::NothingToSend(step);
      return;
  }
}

// ---------------------------------------------------------------- endings

void TDownloadJob::Interrupt() {
  TMonitorThread& t = Thread();
  if (RelockBeforeEnd()) return;
  const int32_t request = t.ControlRequest;
  const TPasswordEnd password = PasswordEnd();
  const TEarlyEnd how = EarlyEndOf(CancelDownloadRequest);
  Finish();
  switch (request) {
    case ChecksumErrorRequest:
      // The program's size was reset: QZ holds no program now.
      Windows().ShowMessage(Translate("Check Sum Error!!") + "\n\n" + EndedEarlyMessage(TEarlyEnd::Stopped));
      break;
    case ModelErrorRequest:
      Windows().ShowMessage(ModelMismatchMessage(controllerModelCode_, Main().ModelTag()));
      break;
    case SizeErrorRequest:
      Message("Transfer data size is out of memory!!");
      break;
    default:
      if (Windows().HasDetectWindow()) Windows().SetDetectResultOk();
      if (password != TPasswordEnd::Refused)  // a refused password has been said once
        Windows().ShowMessage(EndedEarlyMessage(how));
      break;
  }
  Main().ActivateActiveChild();
  ResumeMonitoringIfOn();
}

// A job the person cancelled that ends before it could lock QZ again (the
// line failed meanwhile) still says it was cancelled.
std::string TDownloadJob::LeftBehind() const { return EndedEarlyMessage(EarlyEndOf(CancelDownloadRequest)); }

std::string TDownloadJob::EndedEarlyMessage(TEarlyEnd how) const {
  // The user's Cancel says "cancelled", whatever it left behind.
  const bool cancelled = how == TEarlyEnd::Cancelled;
  std::string text;
  switch (programState_) {
    case TProgramState::Written:
      text = Translate(cancelled ? "Transfer cancelled: QZ holds the new program, but its checksum was not confirmed"
                                 : "Transfer stopped: QZ holds the new program, but its checksum was not confirmed");
      break;
    case TProgramState::Confirmed:
      text = Translate(cancelled ? "Transfer cancelled: QZ holds the new program (checksum confirmed)"
                                 : "Transfer stopped: QZ holds the new program (checksum confirmed)");
      break;
    case TProgramState::None:
      if (programTouched_)
        text =
            Translate(cancelled ? "Transfer cancelled: QZ may hold an incomplete program. Download the program again."
                                : "Transfer stopped: QZ may hold an incomplete program. Download the program again.");
      break;
  }
  if (text.empty()) {
    if (!parametersTouched_ && !passwordTouched_ && !pepTouched_)
      return Translate(cancelled ? "Transfer cancelled: nothing was sent to QZ"
                                 : "Transfer stopped: nothing was sent to QZ");
    text = Translate(cancelled ? "Transfer cancelled" : "Transfer stopped");
  }
  // Each other choice ticked: what QZ got of it.
  for (const std::string& line : SettingsLines()) text += "\n" + line;
  return text;
}

std::vector<std::string> TDownloadJob::SettingsLines() const {
  const TTransferOptions& o = Options();
  std::vector<std::string> lines;
  auto line = [&](bool sent, bool touched, const char* whole, const char* part, const char* none) {
    lines.push_back(Translate(sent ? whole : touched ? part : none));
  };
  if (o.Parameter) {
    if (!parametersSent_ && !parametersTouched_ && parametersNotSent_)
      lines.push_back(Translate(parametersNotSent_));
    else
      line(parametersSent_, parametersTouched_, "Sent to QZ: the axis parameters",
           "QZ may hold only some of the axis parameters. Download them again.", "Not sent to QZ: the axis parameters");
  }
  if (o.Password)
    line(passwordSent_, passwordTouched_, "Sent to QZ: the new controller password",
         "QZ may not hold the new controller password. Download it again.",
         "Not sent to QZ: the new controller password");
  if (o.ApplyPep)
    line(pepSent_, pepTouched_, "Sent to QZ: the program protection setting and its password",
         "QZ may not hold the new program protection setting. Download it again.",
         "Not sent to QZ: the program protection setting and its password");
  return lines;
}

std::string TDownloadJob::CompletedMessage() const {
  const TTransferOptions& o = Options();
  std::vector<std::string> lines;
  bool whole = true;  // every choice ticked went to QZ whole
  if (o.Program) {
    if (programState_ == TProgramState::Confirmed) {
      lines.push_back(Translate(HasCamData() ? "Sent to QZ: the program and its CAM tables, their checksum confirmed"
                                             : "Sent to QZ: the program, its checksum confirmed"));
    } else {
      whole = false;
      lines.push_back(Translate(programState_ == TProgramState::Written
                                    ? "Sent to QZ: the program, but its checksum was not confirmed"
                                    : "Not sent to QZ: the program"));
    }
  }
  if ((o.Parameter && !parametersSent_) || (o.Password && !passwordSent_) || (o.ApplyPep && !pepSent_)) whole = false;
  for (std::string& line : SettingsLines()) lines.push_back(std::move(line));
  std::string text = whole ? Translate("Transfer Complete") : std::string();
  for (const std::string& line : lines) text += (text.empty() ? "" : "\n") + line;
  return text;
}

void TDownloadJob::ForgetWhatWasSent() {
  programState_ = TProgramState::None;
  programTouched_ = false;
  parametersTouched_ = passwordTouched_ = pepTouched_ = false;
  parametersSent_ = passwordSent_ = pepSent_ = false;
  parametersNotSent_ = nullptr;
}

void TDownloadJob::Finish() {
  nextRemoteRun_ = TRemoteRun::None;  // asked for a run that ended before its set-up
  camPoints_.clear();
  EndTransfer();
  Thread().ReleaseParameterRecords();
  ClearParameterDevices();
}

void TDownloadJob::Abandoned() {
  nextRemoteRun_ = TRemoteRun::None;
  pausing_ = false;
  pauseTicker_.stop();
  camPoints_.clear();
  TTransferJob::Abandoned();
  ClearParameterDevices();
}

void TDownloadJob::ClearParameterDevices() {
  if (!Options().Parameter) return;
  if (TQBuffer* buffer = Main().GetQBuffer()) buffer->ExclusiveDevices.clear();
}
