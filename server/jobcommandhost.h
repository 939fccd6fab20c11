// The remote command server's host over the communication jobs: the model
// switch, compile and check go to the main window; stop, download, run and
// the register writes are the monitor thread's service and download jobs,
// the register reads one round of its monitoring job. Nothing here talks to
// the controller.
//
// Every operation ends on the thread's signals (a job's flag clearing, a
// monitoring round completing), never in a nested event loop, and within its
// time-out: a job that has not ended by then is ended (a detection of the
// line's settings cancelled, all jobs cleared, or monitoring stopped) and the
// operation fails, saying so.
//
// NewArvane is busy while a job's step waits in a modal window of its own (a
// message, a question, the password prompt of a job the user started): no
// job runs until someone answers it. It is busy too while a job of the
// user's runs (a command would cut it), while the Data Transfer dialog is
// open (the user's download or upload is about to start), while a job the
// user gave is on its way or waits for the command before to answer, and
// while the user's monitoring is being stopped for a transfer of theirs.
//
// A command owns QZ from its start to its answer (the thread's
// TakeForRemoteCommand and EndRemoteCommand): a job the user gives meanwhile
// waits for the answer, and the jobs' messages go to the server's log.
//
// The user's monitoring is never ended by a command, nor started: a read
// takes its next whole round and leaves it running, or, with no monitoring
// running, the service job reads the registers; the service jobs pause it
// and start it again at their end; what the download job pauses goes on when
// the command has ended (CommandEnded).
#pragma once

#include <QElapsedTimer>
#include <QMetaObject>
#include <QObject>
#include <QTimer>
#include <cstdint>
#include <string>

#include "commandserverhost.h"
#include "downloadjob.h"

class TMonitorThread;

// What the command server asks of the main window itself.
class TServerMainWindow {
public:
  virtual ~TServerMainWindow() = default;
  // The project's model tag becomes `tag` and the main window's SetModel
  // makes that model's compiler, decoder and rule checker. With a project
  // open of another model nothing changes: false, and `why` says so.
  virtual bool SetModel(const std::string& tag, std::string& why) = 0;
  // Compiles the IL text (lines split at LF) with the model's compiler as
  // the IL editor's text is compiled (a comment left open refused at its
  // line), errors to the error list; on success the compiled code text (the
  // code and "FFFF") and its program start tags are what the download job
  // sends. True on success; on failure `errors` takes the error list's
  // entries as it shows them.
  virtual bool EncodeText(const std::string& ilText, std::vector<std::string>& errors) = 0;
  // Checks the compiled code text with the model's rule checker, errors to
  // the error list and their texts to `errors`; true when it passed.
  virtual bool RuleCheckCode(std::vector<std::string>& errors) = 0;
  // Monitoring a command paused starts again as the Monitoring button
  // starts it.
  virtual void RestartMonitoring() = 0;
  // The whole text of the IL editor created last; empty when there is none.
  virtual std::string LastILEditorText() const = 0;
};

class TJobCommandHost : public QObject, public TCommandServerHost {
  Q_OBJECT
public:
  // How long each operation may take, in ms.
  struct TTimeouts {
    int Stop = 20000;  // also the check of QZ before the stop
    int Download = 600000;
    int Run = 20000;
    int Read = 30000;
    int Write = 60000;
  };
  // The controller settles this long before the stop counts as done (and
  // at least this long after it was asked for).
  static constexpr int StopSettleMs = 500;

  TJobCommandHost(TMonitorThread& thread, TServerMainWindow& main, QObject* parent = nullptr);

  TTimeouts Timeouts;

  bool SelectModel(const std::string& tag, std::string& why) override;
  std::string BusyReason(bool starting) const override;
  void CommandStarted(const std::string& commandLine) override;
  bool EncodeProgram(const std::string& ilText, std::vector<std::string>& errors) override;
  bool RuleCheckProgram(std::vector<std::string>& errors) override;
  void CheckDownloadTarget(TDone done) override;
  void StopProgram(TDone done) override;
  void DownloadProgram(TDone done) override;
  void RunProgram(TDone done) override;
  void ReadRegisters(std::vector<TMonRegDataInfo>& records, TDone done) override;
  void WriteRegisters(const std::vector<TMonRegDataInfo>& records, TDone done) override;
  bool InputWritesTaken() const override;
  std::string LastILEditorText() const override;
  void CommandEnded() override;

private:
  // The download job's remote run with its time-out; `then` as AwaitJob's.
  // The user's monitoring it pauses goes on at the command's end.
  void StartDownloadJob(TDownloadJob::TRemoteRun run, int timeoutMs, const std::string& what, TDone then);
  // The user's monitoring reads the registers in its next whole round.
  void ReadInMonitoringRound(TDone done);
  // Every job ended, then the service job with the operation.
  void StartService(int operation, int timeoutMs, const std::string& what, TDone done);
  // `then` gets the job's outcome once its flag has cleared, or false after
  // `timeoutMs`, when every job is ended; `what` names the job's work in
  // the reason of a time-out.
  void AwaitJob(int jobNo, int timeoutMs, const std::string& what, TDone then);
  // Drops the wait in progress (its signals and timer).
  void EndWait();
  // A detection of the serial line's settings under way (a line that
  // answered nothing) is cancelled with the operation it held up.
  void EndDetection();
  // A job that has not ended in time: that detection, and every job, ended.
  void EndEveryJob();
  // `done` with the outcome, from the event loop.
  void Report(TDone done, bool succeeded, const std::string& why = {});

  TMonitorThread& thread_;
  TServerMainWindow& main_;
  QMetaObject::Connection flagWatch_;
  QMetaObject::Connection roundWatch_;
  QMetaObject::Connection timeoutWatch_;
  uint64_t wait_ = 0;  // counts waits, so a signal queued for an earlier one is dropped
  QTimer timeout_;
  // The user's monitoring a download job of the command paused; whether
  // the command's last job was ended from outside (a failed link, a
  // time-out), which leaves it off.
  bool resumeMonitoring_ = false;
  bool lastJobAbandoned_ = false;
  // The program the command compiled: the download sends it, whatever the
  // person compiles meanwhile.
  std::string code_;
  std::vector<TProgStartTagInfo> startTags_;
};
