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
// job runs until someone answers it.
#pragma once

#include <QElapsedTimer>
#include <QMetaObject>
#include <QObject>
#include <QTimer>
#include <cstdint>
#include <string>

#include "commandserverhost.h"

class TMonitorThread;

// What the command server asks of the main window itself.
class TServerMainWindow {
public:
  virtual ~TServerMainWindow() = default;
  // The project's model tag becomes `tag` and the main window's SetModel
  // makes that model's compiler, decoder and rule checker; a project whose
  // model changes is marked modified.
  virtual void SetModel(const std::string& tag) = 0;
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
  // Monitoring on and off as the Monitoring command does it.
  virtual void StartMonitoring() = 0;
  virtual void StopMonitoring() = 0;
  // The whole text of the IL editor created last; empty when there is none.
  virtual std::string LastILEditorText() const = 0;
};

class TJobCommandHost : public QObject, public TCommandServerHost {
  Q_OBJECT
public:
  // How long each operation may take, in ms.
  struct TTimeouts {
    int Stop = 20000;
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

  void SelectModel(const std::string& tag) override;
  std::string BusyReason() const override;
  bool EncodeProgram(const std::string& ilText, std::vector<std::string>& errors) override;
  bool RuleCheckProgram(std::vector<std::string>& errors) override;
  void StopProgram(TDone done) override;
  void DownloadProgram(TDone done) override;
  void RunProgram(TDone done) override;
  void ReadRegisters(TDone done) override;
  void WriteRegisters(const std::vector<TMonRegDataInfo>& records, TDone done) override;
  bool InputWritesTaken() const override;
  std::string LastILEditorText() const override;

private:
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
  // `done` with the outcome, from the event loop.
  void Report(TDone done, bool succeeded, const std::string& why = {});

  TMonitorThread& thread_;
  TServerMainWindow& main_;
  QMetaObject::Connection flagWatch_;
  QMetaObject::Connection roundWatch_;
  QMetaObject::Connection timeoutWatch_;
  uint64_t wait_ = 0;  // counts waits, so a signal queued for an earlier one is dropped
  QTimer timeout_;
};
