// Test doubles of the command server: a host that records what the server
// asked and ends each long operation when the test says so (or at once from
// the event loop) and a link that records the replies.
#pragma once

#include <QByteArray>
#include <QTimer>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "commandserverhost.h"
#include "commandservermodel.h"
#include "scopedvariable.h"

class FakeHost : public TCommandServerHost {
public:
  bool SelectModel(const std::string& tag, std::string& why) override {
    calls.push_back("model " + tag);
    why = modelRefusal;
    return why.empty();
  }
  std::string BusyReason(bool) const override { return busy; }
  void CommandStarted(const std::string& commandLine) override { started.push_back(commandLine); }
  bool EncodeProgram(const std::string& ilText, std::vector<std::string>& errors) override {
    calls.push_back("encode");
    compiled = ilText;
    if (!encodes) errors = compileErrors;
    return encodes;
  }
  bool RuleCheckProgram(std::vector<std::string>& errors) override {
    calls.push_back("check");
    if (!checks) errors = compileErrors;
    return checks;
  }
  void CheckDownloadTarget(TDone done) override { Begin("target", std::move(done)); }
  void StopProgram(TDone done) override { Begin("stop", std::move(done)); }
  void DownloadProgram(TDone done) override { Begin("download", std::move(done)); }
  void RunProgram(TDone done) override { Begin("run", std::move(done)); }
  void ReadRegisters(std::vector<TMonRegDataInfo>&, TDone done) override { Begin("read", std::move(done)); }
  void WriteRegisters(const std::vector<TMonRegDataInfo>& records, TDone done) override {
    written = records;
    Begin("write", std::move(done));
  }
  bool InputWritesTaken() const override { return inputsTaken; }
  std::string LastILEditorText() const override { return editorText; }
  void CommandEnded() override { ++ended; }

  // Ends the oldest operation in progress, with `why` when it failed; false
  // when none is.
  bool Complete(bool succeeded = true, const std::string& why = {}) {
    if (pending.empty()) return false;
    TDone done = std::move(pending.front());
    pending.pop_front();
    pendingNames.pop_front();
    done(succeeded, why);
    return true;
  }
  // Ends every operation, also those the ends start, as `outcomes` say
  // (true for any not listed).
  void CompleteAll(std::map<std::string, bool> outcomes = {}) {
    while (!pending.empty()) {
      const std::string op = pendingNames.front();
      const auto it = outcomes.find(op);
      Complete(it == outcomes.end() || it->second);
    }
  }

  // From the event loop, each operation ends a moment after it began.
  bool autoComplete = false;
  bool encodes = true;
  bool checks = true;
  // The errors a failing compile or check lists.
  std::vector<std::string> compileErrors;
  // What holds NewArvane for a person; empty when nothing does.
  std::string busy;
  // Why the model cannot be selected (another project's); empty when it can.
  std::string modelRefusal;
  // QZ takes writes to its inputs.
  bool inputsTaken = false;
  std::vector<std::string> calls;
  int ended = 0;  // commands over
  std::vector<std::string> started;  // the command lines of the commands that started
  std::string compiled;
  std::vector<TMonRegDataInfo> written;
  std::string editorText;
  std::deque<TDone> pending;
  std::deque<std::string> pendingNames;
  // Runs when a read begins (fills the server's registers, say).
  std::function<void()> onRead;

private:
  void Begin(const std::string& op, TDone done) {
    calls.push_back(op);
    if (op == "read" && onRead) onRead();
    if (autoComplete) {
      QTimer::singleShot(1, [done = std::move(done)] { done(true, {}); });
      return;
    }
    pending.push_back(std::move(done));
    pendingNames.push_back(op);
  }
};

class FakeLink : public TServerLink {
public:
  void SendReply(int connection, const std::string& text) override { replies[connection].push_back(text); }
  void ConnectionIdle(int connection) override { idle.push_back(connection); }

  std::map<int, std::vector<std::string>> replies;
  std::vector<int> idle;
};
