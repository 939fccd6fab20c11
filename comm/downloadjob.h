// The download job (job 0): moves the compiled program, the CAM chart data,
// the axis parameters and the passwords from the PC to a controller.
//
// Entry_St opens the link and reads 0xBA12; Entry_St2 compiles when the
// program changed (the main window's compile of the project's programs,
// whichever of its windows is in front), gathers the code words, the CAM words and the parameter
// writes, and asks the starter to show the progress window. The steps then
// check the model, release the controller password (and the protection
// password when needed, asking the user for either), stop running programs
// after a question, reset the code size, write the protection tags, the CAM
// size and the start tags, the code in blocks of 32 words through the code
// window, the CAM blocks at the top of page 3 and the code size; after a pause
// the controller's checksum is compared with the job's own, then the
// parameters and new passwords are written and both passwords locked again.
//
// A download that fails after the passwords were released locks them again
// before it ends, as long as the link answers. The password words the job
// used are zeroed when it ends.
#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <cstdint>
#include <string>
#include <vector>

#include "encodebase.h"
#include "jobdata.h"
#include "transferjob.h"

class TDownloadJob : public TTransferJob {
public:
  // The controller's pause after the code size before its checksums are
  // ready, in ms.
  static constexpr int DefaultCodeSizePauseMs = 3000;

  explicit TDownloadJob(TMonitorThread& thread);

  // A run for a remote command, asked for by its starter before it sets the
  // job's flag and taken at the run's set-up (a download the user starts
  // afterwards is the user's own again). It sends the client's program and
  // nothing else, whatever the Data Transfer dialog chose last: no axis
  // parameters, no password, no protection setting and no CAM tables of the
  // open project. `Check` goes as far as QZ's model and its password lock
  // (what it released is locked again) and ends there, so that a command QZ
  // cannot take is refused before anything in QZ changes.
  enum class TRemoteRun { None, Check, Program };
  void SetRemoteRun(TRemoteRun run) { nextRemoteRun_ = run; }
  // The client's program a remote run sends: its code text (the code and
  // "FFFF") and start tags, the command's own, so that a compile of the
  // person's meanwhile changes nothing of what goes to QZ.
  void SetRemoteProgram(std::string codeText, std::vector<TProgStartTagInfo> startTags) {
    remoteCode_ = std::move(codeText);
    remoteStartTags_ = std::move(startTags);
  }

  // The pause after the code size (tests shorten it).
  void SetCodeSizePause(int ms) { codeSizePauseMs_ = ms; }
  // How often the progress bar moves during that pause, in ms.
  static constexpr int PauseTickMs = 100;

  // What the controller holds of this download's program: nothing yet (or
  // the size reset after a checksum error), the program with its size (the
  // controller takes it as its program), or that program with the checksum
  // confirmed. A download that ends early says so instead of "Transfer Fail".
  enum class TProgramState { None, Written, Confirmed };
  TProgramState ProgramState() const { return programState_; }
  // What a download that ends early (however: cancelled, a communication
  // error, the line lost or faulty) says it left in QZ: that nothing was
  // sent; else what QZ holds of the program (incomplete, to be downloaded
  // again: its size was reset and the old program is gone; or the new
  // program, its checksum confirmed or not), and a line for each other
  // choice ticked: sent, perhaps partly sent, or not sent. Translated.
  std::string EndedEarlyMessage(TEarlyEnd how) const;
  // Cut where it stands (the link lost, a faulty line): what it left in QZ,
  // as a stopped download, or a cancelled one when the person cancelled it.
  std::string LeftBehind() const override;
  // The closing words of a download that went through: "Transfer Complete"
  // when every choice ticked went to QZ, and a line for each choice ticked:
  // what QZ received of it, or that it was not sent and why. Translated.
  std::string CompletedMessage() const;

  // What the job computed for the code and CAM words it sends.
  uint16_t CodeChecksum() const { return codeChecksum_; }
  uint16_t ChecksumReadBack1() const { return checksumReadBack1_; }  // D1003
  uint16_t ChecksumReadBack2() const { return checksumReadBack2_; }  // D1004
  int32_t ProgressTotal() const { return progressTotal_; }

  // The four CAM words of a point: x's float pattern low half first, then y's.
  static void AppendCamWords(const TFPoint& point, std::vector<uint16_t>& words);

protected:
  bool RunState(int state) override;
  void Reply(int step, TCodeFormat& answer) override;
  void NothingToSend(int step) override;
  void Abandoned() override;

private:
  // What this run moves: the Data Transfer dialog's choices, or a remote
  // command's program alone.
  const TTransferOptions& Options() const;
  void SetUp();
  bool GatherProgram(bool remote);
  bool GatherCamData();
  // Charts the controller would not play as drawn (one line each) are
  // named, and the download goes on only when the user says so; a remote
  // command is not asked. False when the user cancelled, or the download
  // ended under the question: the job has ended.
  bool ConfirmNotAsDrawn(const std::vector<std::string>& charts);
  void GatherParameters();
  bool HasCamData() const;
  bool AnyProtected() const;
  bool ProtectedInProject() const;
  int StartChoice(bool withPep) const;
  int AfterChecksum() const;
  int AfterParameters() const;
  int FinalChoice();
  // Asks before stopping a running program ("Currently program O100 is
  // running.", translated here): OK goes on to `stopState`, Cancel ends the
  // download as cancelled; a download ended under the question stays ended.
  void AskStop(const char* runningText, int stopState);
  void Progress(int32_t position);
  // The controller's pause after the code size, a stage of its own in the
  // progress window: its caption says so and the bar moves through the
  // pause's share while it lasts.
  void StartPause();
  void PauseTick();
  void EndPause();
  void Interrupt();
  // What QZ got of the parameters, the controller password and the
  // protection setting ticked, a line each, in that order.
  std::vector<std::string> SettingsLines() const;
  // Nothing of this download went out yet.
  void ForgetWhatWasSent();
  // EndTransfer, and the CAM points and parameter writes dropped.
  void Finish();
  // The parameter writes asked the next monitoring round for D1000 alone;
  // once the download has ended monitoring reads its usual devices again.
  void ClearParameterDevices();

  int codeSizePauseMs_ = DefaultCodeSizePauseMs;
  uint16_t codeChecksum_ = 0;
  uint16_t checksumReadBack1_ = 0;
  uint16_t checksumReadBack2_ = 0;
  std::vector<TFPoint> camPoints_;
  bool askStopO100_ = true;
  bool askStopOx_ = true;
  bool askStopOy_ = true;
  int32_t progress_ = 0;
  int32_t progressTotal_ = 0;
  int32_t pauseShare_ = 0;  // of the progress bar
  bool pausing_ = false;
  QTimer pauseTicker_;
  QElapsedTimer pauseClock_;
  TProgramState programState_ = TProgramState::None;
  bool programTouched_ = false;     // the code size reset went out: the old program is gone
  bool parametersTouched_ = false;  // a parameter write went out
  bool passwordTouched_ = false;    // the new controller password's write went out
  bool pepTouched_ = false;         // the protection password's write went out
  bool parametersSent_ = false;     // the parameter writes were all answered
  bool passwordSent_ = false;       // the new controller password was answered
  bool pepSent_ = false;            // the protection password was answered
  // Why the parameters ticked cannot go (a message key); null when they can.
  const char* parametersNotSent_ = nullptr;
  uint16_t controllerModelCode_ = 0;  // what a controller of another model reported

  // A remote command's run: the one asked for the run about to start, and
  // this run's.
  TRemoteRun nextRemoteRun_ = TRemoteRun::None;
  TRemoteRun remoteRun_ = TRemoteRun::None;
  std::string remoteCode_;
  std::vector<TProgStartTagInfo> remoteStartTags_;
};
