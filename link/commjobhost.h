// What the link needs of the communication jobs above it: the job flags and
// job words it reads or clears, the windows it closes when it gives up on a
// controller, the serial-settings detection window, and the message boxes.
// The communication jobs implement it and hand it to the transport and the
// settings dialog; tests use a recording fake.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

// What the detection window shows while a serial setting is being tried.
struct TDetectDisplay {
  int ComPort = 0;
  int DataBits = 0;
  std::string Parity;  // translated "None", "Odd" or "Even"
  int StopBits = 0;
  int Baud = 0;
  int RetryCount = 0;
};

class TCommJobHost {
public:
  // Index of the baud-rate job's step in the job-word table (word 2 x job + 1).
  static constexpr int BaudRateJobStepWord = 7;

  virtual ~TCommJobHost() = default;

  // Job flags of the monitor thread (download, upload, monitoring, baud-rate
  // change, password, restore, default status, service, compile).
  virtual void ClearJobFlags() = 0;  // all nine at once
  virtual void ClearAllJobs() = 0;   // the flags and every job's state record
  virtual bool IsMonitoring() const = 0;
  virtual bool IsBaudRateJobRunning() const = 0;
  virtual uint16_t GetJobWord(int index) const = 0;
  // Starts (true) the job that carries new serial settings to the controller.
  virtual void SetBaudRateJob(bool on) = 0;
  // The settings confirmed (Communication Setting's OK) name the link to use
  // from now on: every use of the link in use ends at once, and then the
  // job that carries the settings to the controller starts. A job under way
  // is ended and the user told what it leaves in the controller; monitoring
  // stops and goes on over the new link once that job has ended; the
  // request in flight is given up and the link closed, so that nothing
  // arriving on the old line afterwards is read and nothing goes out on the
  // new one while the old one is open.
  virtual void ChangeLink() = 0;
  // A simulator program has just been started: the link gives it a few
  // seconds to listen before a refused connection counts as a failure.
  virtual void AwaitSimulator() = 0;
  // The person gives a job that takes QZ (`what`: the command's name,
  // translated): `start` runs now when QZ is free. While a remote command of
  // the command server owns QZ it runs once the command has answered (a
  // notice names the command meanwhile, and its Cancel drops the job, which
  // then never runs); no job of the person's runs beside the command.
  virtual void PersonStarts(const std::string& what, std::function<void()> start) = 0;
  // What the jobs the last clearing ended leave behind that the user must
  // know besides the link's own message (a download cut half way: what the
  // controller may hold now), translated; empty when nothing. The link
  // reads it after it has cleared the jobs of a failed link.
  virtual std::string EndedJobsNote() const = 0;

  // Main window and job windows.
  // Monitoring display back to stopped: monitoring button released, monitor
  // tools enabled, monitor tables stopped, status bar image.
  virtual void StopMonitoringDisplay() = 0;
  // Releases the monitoring and the trace buttons.
  virtual void ReleaseMonitorButtons() = 0;
  // Closes the wait-for-process window and the progress window when visible.
  virtual void CloseWaitWindows() = 0;
  // A message box with a text that is already translated.
  virtual void ShowMessage(const std::string& text) = 0;
  // A request waits for the line to go quiet longer than its time-out: a
  // notice that waits for no one says so (translated), until EndLineWait
  // (the request has gone out, or the jobs have ended).
  virtual void ShowLineWait(const std::string& text) = 0;
  virtual void EndLineWait() = 0;

  // The serial-settings detection window.
  virtual void CreateDetectWindow() = 0;  // created hidden
  virtual bool HasDetectWindow() const = 0;
  virtual void ShowDetectWindow() = 0;  // shows it when hidden
  virtual void SetDetectDisplay(const TDetectDisplay& display) = 0;
  // Presses its Cancel: stops monitoring or the running job, closes the
  // window and forgets it.
  virtual void CancelDetectWindow() = 0;
  // Closes it after a successful detection: the window's close resets the
  // transport's link state, closes the link and restarts the running jobs
  // from their first step. False when it could not be closed.
  virtual bool CloseDetectWindow() = 0;
};
