// Test doubles for the transport: a serial line and a response timer that the
// test drives step by step, and a job host that records what the transport
// asked of the communication jobs.
#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QString>
#include <ostream>
#include <string>
#include <vector>

#include "commjobhost.h"
#include "linkio.h"
#include "modbusframe.h"
#include "transfer.h"

// Googletest finds this by argument-dependent lookup, so it has to stay in the global namespace
// with QString. Failed comparisons then show the text instead of raw bytes.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

// One QApplication for the whole test program (widgets, sockets, timers).
inline QApplication& TestApp() {
  // QApplication keeps references to argc and argv, so they have to outlive it and are static.
  static int argc = 1;
  static char name[] = "test_link";
  static char* argv[] = {name, nullptr};
  // Created on the first call and shared afterwards, because Qt permits one application object at
  // a time. It is not deleted.
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

// An answer frame: ':', the bytes (station first) and their LRC in upper-case
// hexadecimal, CR LF.
inline std::string AnswerFrame(std::vector<uint8_t> bytes) {
  // The checksum is computed over the bytes before it is appended. For 01 06 the sum is 7 and its
  // two's complement F9, giving ":0106F9" and CR LF.
  bytes.push_back(ModbusAscii::Lrc(bytes));
  static const char hex[] = "0123456789ABCDEF";
  std::string f = ":";
  for (uint8_t b : bytes) {
    f += hex[b >> 4];
    f += hex[b & 15];
  }
  return f + "\r\n";
}

// A serial line held in memory. Deliver plays the controller's side, and what the transport writes
// is kept for the test to inspect.
class FakeSerialLine : public TSerialLine {
public:
  struct Sent {
    std::string text;
    // A copy of the settings in force at the moment of writing, so a test can tell which
    // combination each frame was sent with even after later changes.
    TLineSettings settings;
  };

  void SetDevice(const std::string& d) override { device = d; }
  std::string Device() const override { return device; }
  void SetSettings(const TLineSettings& s) override { settings = s; }
  TLineSettings Settings() const override { return settings; }
  bool Open() override {
    // Counts attempts, including those refused because openable is false.
    ++opens;
    if (!openable) return false;
    open = true;
    return true;
  }
  bool Close() override {
    open = false;
    ++closes;
    return true;
  }
  bool IsOpen() const override { return open; }
  std::string ReadAll() override {
    std::string t;
    // Swapping hands over the buffer and leaves it empty, so no character is read twice.
    t.swap(input);
    return t;
  }
  bool Write(const std::string& text) override {
    // A write on a closed line fails and is not recorded, so writes holds only frames that would
    // have gone out.
    if (!open) return false;
    writes.push_back({text, settings});
    return true;
  }
  void FlushInput() override { input.clear(); }
  void FlushOutput() override {}
  // Answers at once from what is buffered and ignores the waiting time, which keeps tests free of
  // real delays.
  bool WaitForCharacters(int) override { return !input.empty(); }
  void Pause(int) override {}
  std::string ErrorText() const override { return "fake"; }

  // Characters arrive from the controller.
  void Deliver(const std::string& text) {
    // The text has to be in the buffer before the callback runs, because the handler may read it
    // right away.
    input += text;
    if (onDataReady) onDataReady();
  }

  std::string device = "/dev/fake";
  TLineSettings settings;
  bool open = false;
  bool openable = true;
  int opens = 0;
  int closes = 0;
  std::string input;
  std::vector<Sent> writes;
};

// A timer that runs out only when the test calls Fire, so time-outs happen at a chosen step.
class FakeTimer : public TResponseTimer {
public:
  void SetInterval(int ms) override { interval = ms; }
  int Interval() const override { return interval; }
  void Start() override {
    active = true;
    ++starts;
  }
  void Stop() override { active = false; }
  bool IsActive() const override { return active; }
  // The interval passes without an answer.
  bool Fire() {
    if (!active) return false;
    // Cleared before the callback: a handler that resends starts the timer again, and clearing
    // afterwards would undo that.
    active = false;
    if (onTimeout) onTimeout();
    return true;
  }

  int interval = 1000;
  bool active = false;
  int starts = 0;
};

// Stands in for the job side of the program. Most calls only count or record; a few also change
// the flags that the transport reads back.
class FakeJobHost : public TCommJobHost {
public:
  void ClearJobFlags() override {
    ++flagClears;
    jobsRunning = false;
  }
  void ClearAllJobs() override {
    ++allJobClears;
    jobsRunning = false;
  }
  bool IsMonitoring() const override { return monitoring; }
  bool IsBaudRateJobRunning() const override { return baudJob; }
  // Only the baud rate job's step is simulated; other words read as 0.
  uint16_t GetJobWord(int index) const override { return index == BaudRateJobStepWord ? baudJobStep : 0; }
  void SetBaudRateJob(bool on) override { baudJobRequests.push_back(on); }
  void ChangeLink() override {
    ++linkChanges;
    jobsRunning = false;
    monitoring = false;
    // A change of link implies a baud rate job here, so tests find the request in the same list as
    // direct calls.
    baudJobRequests.push_back(true);
  }
  void AwaitSimulator() override { ++simulatorAwaits; }
  // Starts at once, without asking anything first.
  void PersonStarts(const std::string&, std::function<void()> start) override { start(); }
  std::string EndedJobsNote() const override { return endedJobsNote; }
  void StopMonitoringDisplay() override {
    ++monitorStops;
    monitoring = false;
  }
  void ReleaseMonitorButtons() override { ++buttonReleases; }
  void CloseWaitWindows() override { ++waitCloses; }
  void ShowMessage(const std::string& text) override { messages.push_back(text); }
  void ShowLineWait(const std::string& text) override { lineWaits.push_back(text); }
  void EndLineWait() override { ++lineWaitEnds; }
  void CreateDetectWindow() override {
    detectWindow = true;
    ++detectCreates;
  }
  bool HasDetectWindow() const override { return detectWindow; }
  // Showing has no effect unless a window was created before.
  void ShowDetectWindow() override { detectShown = detectWindow; }
  void SetDetectDisplay(const TDetectDisplay& d) override { displays.push_back(d); }
  void CancelDetectWindow() override {
    ++detectCancels;
    CloseWindow();
  }
  bool CloseDetectWindow() override {
    ++detectCloses;
    CloseWindow();
    return true;
  }

  // What the detection window does when it closes.
  void CloseWindow() {
    // The flags go first, so a query from the transport during the reset already finds the window
    // gone. Cancelling and closing both come through here.
    detectWindow = detectShown = false;
    if (transport) {
      transport->ResetLinkState();
      transport->CloseComPort();
    }
  }

  // Not owned, and null in tests that have no transport; closing the window then only clears the
  // flags.
  TTransData* transport = nullptr;
  std::string endedJobsNote;
  bool jobsRunning = true;
  bool monitoring = false;
  bool baudJob = false;
  uint16_t baudJobStep = 0;
  int flagClears = 0, allJobClears = 0, monitorStops = 0, buttonReleases = 0, waitCloses = 0, simulatorAwaits = 0;
  int linkChanges = 0, lineWaitEnds = 0;
  std::vector<std::string> lineWaits;
  std::vector<bool> baudJobRequests;
  std::vector<std::string> messages;
  bool detectWindow = false, detectShown = false;
  int detectCreates = 0, detectCancels = 0, detectCloses = 0;
  std::vector<TDetectDisplay> displays;
};

// Runs the event loop until `done` or `ms` pass.
template <typename Pred>
bool WaitFor(Pred done, int ms = 30000) {
  QElapsedTimer t;
  t.start();
  // The condition is tested before events are processed, so one that already holds returns true
  // even with ms at 0. The time limit is checked only between rounds, and a slow handler can
  // overrun it.
  while (!done()) {
    if (t.elapsed() > ms) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}
