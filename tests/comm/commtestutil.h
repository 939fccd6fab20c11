// Test doubles for the communication jobs: a main window and job windows that
// record what the jobs asked of them, a fixture that builds a monitor thread
// over a scripted serial line, and helpers to wait on the event loop and to
// script controller answers (WaitFor, from the link's test doubles, runs the
// event loop until a condition holds).
#pragma once

#include <QCoreApplication>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../link/fakelink.h"
#include "codegenerator.h"
#include "comminfo.h"
#include "commjob.h"
#include "modbusframe.h"
#include "monitorthread.h"
#include "neutraljobhosts.h"
#include "quemanager.h"
#include "transfer.h"

class FakeMainWindow : public NeutralJobMainWindow {
public:
  void StopMonitoring() override { ++stopMonitoringCalls; }
  void ReleaseMonitorButtons() override { ++buttonReleases; }
  void DoCompile() override { Call("DoCompile"); }
  void CompileLadder() override { Call("CompileLadder"); }
  void ConvertILToLadder(bool fromParser) override {
    Call(fromParser ? "ConvertILToLadder(parser)" : "ConvertILToLadder");
  }
  void MarkLadderProgramCounts() override { ++ladderCountMarks; }
  bool CompileFailed() const override { return compileFails; }
  int ProgressMax() const override { return progressMax; }
  void SetProgressMax(int max) override { progressMax = max; }
  int ILEditorLineCount() const override { return ilLines; }
  std::string ModelTag() const override { return model; }
  std::vector<bool> ProgramProtectionFlags() const override { return protection; }
  int SelectedNodeType() const override { return nodeType; }

  void Call(const std::string& name) {
    calls.push_back(name);
    if (onCall) onCall(name);
  }

  std::vector<std::string> calls;
  std::function<void(const std::string&)> onCall;
  int stopMonitoringCalls = 0;
  int buttonReleases = 0;
  int ladderCountMarks = 0;
  bool compileFails = false;
  int progressMax = 0;
  int ilLines = 0;
  std::string model = "VK7A";
  std::vector<bool> protection;
  int nodeType = 0;
};

class FakeJobWindows : public NeutralJobWindows {
public:
  void ShowMessage(const std::string& text) override {
    messages.push_back(text);
    events.push_back("message:" + text);
  }
  void SetWaitPosition(int position) override { waitPosition = position; }
  void CloseWait() override {
    ++waitCloses;
    events.push_back("close wait");
  }
  void CloseProgress() override { ++progressCloses; }
  void CloseWaitWindows() override { ++waitWindowCloses; }
  void SetInfoLabelEnabled(int index, bool enabled) override { labels.push_back({index, enabled}); }

  std::vector<std::string> messages;
  std::vector<std::string> events;
  int waitPosition = -1;
  int waitCloses = 0;
  int progressCloses = 0;
  int waitWindowCloses = 0;
  std::vector<std::pair<int, bool>> labels;
};

// A job whose states are scripted by the test: `onState` runs for every state
// it is given (returning true when it handled it), `onReply` for every answer
// (the record is released first).
class ScriptJob : public TCommJob {
public:
  ScriptJob(TMonitorThread& thread, int jobNo) : TCommJob(thread, jobNo) {}

  std::function<bool(int state)> onState;
  std::function<void(int step, const TCodeFormat& answer)> onReply;
  std::function<void(int step)> onNothing;
  std::vector<int> states;
  int abandoned = 0;

  using TCommJob::CoilValue;
  using TCommJob::Delay;
  using TCommJob::EndJob;
  using TCommJob::QueueStep;
  using TCommJob::RegisterValue;

protected:
  bool RunState(int state) override {
    states.push_back(state);
    return onState && onState(state);
  }
  void Reply(int step, TCodeFormat& answer) override {
    const TCodeFormat copy = answer;
    Release(answer);
    if (onReply) onReply(step, copy);
  }
  void NothingToSend(int step) override {
    if (onNothing)
      onNothing(step);
    else
      TCommJob::NothingToSend(step);
  }
  void Abandoned() override { ++abandoned; }
};

inline QCoreApplication& CommTestApp() { return TestApp(); }

// The scripted serial line that also tells the test of each frame written.
class LoggingSerialLine : public FakeSerialLine {
public:
  bool Write(const std::string& text) override {
    const bool ok = FakeSerialLine::Write(text);
    if (ok && onWrite) onWrite(text);
    return ok;
  }
  std::function<void(const std::string&)> onWrite;
};

// A monitor thread over a scripted serial line and a response timer that
// fires only when the test says so.
template <class MainWindow, class JobWindows>
class BasicThreadFixture {
public:
  BasicThreadFixture() {
    CommTestApp();
    info.ComPort = 1;
    auto lineOwned = std::make_unique<LoggingSerialLine>();
    auto timerOwned = std::make_unique<FakeTimer>();
    line = lineOwned.get();
    timer = timerOwned.get();
    thread = std::make_unique<TMonitorThread>(main, windows, info, queue, gen, nullptr, std::move(lineOwned),
                                              std::move(timerOwned));
  }

  ScriptJob& Install(int jobNo) {
    auto job = std::make_unique<ScriptJob>(*thread, jobNo);
    ScriptJob& ref = *job;
    thread->InstallJob(std::move(job));
    return ref;
  }

  // The controller's answer to the last request: the station, then `body`
  // (function code first), with its LRC.
  void Answer(const std::vector<uint8_t>& body) {
    std::vector<uint8_t> bytes;
    bytes.reserve(body.size() + 1);
    bytes.push_back(static_cast<uint8_t>(info.StationId));
    for (uint8_t b : body) bytes.push_back(b);
    line->Deliver(AnswerFrame(std::move(bytes)));
  }

  std::string LastFrame() const { return line->writes.empty() ? "" : line->writes.back().text; }

  TCommInfo info;
  TQueManager queue;
  TCodeGenerator gen;
  MainWindow main;
  JobWindows windows;
  LoggingSerialLine* line = nullptr;
  FakeTimer* timer = nullptr;
  std::unique_ptr<TMonitorThread> thread;
};

using ThreadFixture = BasicThreadFixture<FakeMainWindow, FakeJobWindows>;
