/*
 * Bytes from a connection pass through that connection's reader, and the requests it completes
 * join one queue shared with the window's own command. Pump takes them one by one into current_,
 * Start chooses the command, and its steps run as callbacks handed to the host, so control returns
 * to the caller while a job is under way. A command ends in Finish, which answers, releases
 * current_ and pumps again. The presence of a reader marks a connection that can still be
 * answered, and run_ ties a host callback to the command that started it.
 */
#include "commandservermodel.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "qbuffer.h"
#include "serverprotocol.h"

using namespace ServerProtocol;

namespace {

constexpr const char* DoneSuffix = "..........Done";
constexpr const char* FailedSuffix = "..........Failed";

// The character goes in as unsigned char because toupper is undefined for negative values, which a
// plain char above 127 can have.
std::string Upper(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return s;
}

// The errors of a failed compile or check the log lists; the rest stay in
// the error list.
constexpr size_t MaxLoggedErrors = 10;

// Why a request that runs no command runs none.
std::string RequestFault(const TServerRequest& r) {
  // The checks go from the coarsest fault to the finest, so each message can take the earlier ones
  // as passed: the model number is blamed only when the word count and the command number are in
  // order.
  if (r.Kind == TServerRequest::Malformed) return "The line after the command line is not <Data_C>";
  if (r.Kind == TServerRequest::WellFormed)
    return "No command " + std::to_string(r.Command) + ": 1 downloads and runs a program, 2 reads, 3 writes";
  const std::vector<std::string> tokens = SplitTokens(r.CommandLine);
  if (tokens.size() != 3 && tokens.size() != 4)
    return "A command line is 3 or 4 words (<CMD_C>, the command number, the model number of a download, "
           "</CMD_C>), not " +
           std::to_string(tokens.size());
  if (!ParseWholeNumber(tokens[1])) return "The command number is no whole number: " + tokens[1];
  return "The model number is no whole number: " + tokens[2];
}

// The lines of a text, empty ones left out.
std::vector<std::string> Lines(const std::string& text) {
  // "a\r\n\nb" gives "a" and "b". The last piece sets begin to size + 1, which ends the loop; a
  // text ending in LF gets one more pass, whose empty line is left out.
  std::vector<std::string> lines;
  size_t begin = 0;
  while (begin <= text.size()) {
    size_t end = text.find('\n', begin);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(begin, end - begin);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) lines.push_back(std::move(line));
    begin = end + 1;
  }
  return lines;
}

}  // namespace

TCommandServerModel::TCommandServerModel(TCommandServerHost& host, TServerLink& link) : host_(host), link_(link) {}

// ---------------------------------------------------------------- connections

void TCommandServerModel::Connected(int connection) {
  readers_[connection] = TRequestReader{};
  AddLog("Connected");
}

// current_ is not touched, so a running command keeps its course; Finish then finds no reader for
// the connection and sends nothing.
void TCommandServerModel::Disconnected(int connection) {
  readers_.erase(connection);
  std::erase_if(queue_, [connection](const TPending& p) { return p.Connection == connection; });
}

bool TCommandServerModel::Received(int connection, std::string_view bytes) {
  const auto reader = readers_.find(connection);
  if (reader == readers_.end()) return false;
  // Requests the reader has handed over are queued even when Feed fails. The outcome is kept in
  // `ok` because the reader may be erased here, and Pump may run whole commands before this
  // returns.
  std::vector<TServerRequest> requests;
  const bool ok = reader->second.Feed(bytes, requests);
  if (!ok) {
    AddLog("Dropped a client: " + reader->second.LimitText());
    readers_.erase(reader);
  }
  for (TServerRequest& r : requests) queue_.push_back({connection, std::move(r)});
  Pump();
  return ok;
}

bool TCommandServerModel::IsBusy(int connection) const {
  if (current_ && current_->Connection == connection) return true;
  return std::any_of(queue_.begin(), queue_.end(),
                     [connection](const TPending& p) { return p.Connection == connection; });
}

// ---------------------------------------------------------------- registers

void TCommandServerModel::AddRegistersToMonitor(TQBuffer& buffer) const {
  // Names that are no device are passed over, and the rest are entered in upper case whatever case
  // the client wrote.
  for (const TMonRegDataInfo& r : registers_)
    if (IsDeviceName(r.DevName)) buffer.AddDevice(Upper(r.DevName));
}

void TCommandServerModel::CollectRegisterValues(const TQBuffer& buffer) {
  for (TMonRegDataInfo& r : registers_) {
    int32_t value = 0;
    if (buffer.GetValueByType(r.DevName, r.Type, value)) r.Value = value;
  }
}

// ---------------------------------------------------------------- log and program lines

void TCommandServerModel::AddLog(const std::string& line) {
  // The oldest lines go first: with 1001 lines held, one is erased.
  log_.push_back(line);
  if (log_.size() > MaxLogLines)
    log_.erase(log_.begin(), log_.begin() + static_cast<ptrdiff_t>(log_.size() - MaxLogLines));
  if (LogChanged) LogChanged();
}

void TCommandServerModel::AddJobMessage(const std::string& text) {
  for (const std::string& line : Lines(text)) AddLog(line);
}

void TCommandServerModel::SetDataLines(std::vector<std::string> lines) {
  dataLines_ = std::move(lines);
  if (DataLinesChanged) DataLinesChanged();
}

// The request joins the end of the queue like a client's. LocalConnection is 0 and clients are
// numbered from 1, so no reader is found for it and its reply is not sent.
void TCommandServerModel::RunDownloadOnDataLines() {
  TServerRequest request;
  request.Command = DownloadAndRun;
  request.Model = model_;
  request.DataLines = dataLines_;
  queue_.push_back({LocalConnection, std::move(request)});
  Pump();
}

// ---------------------------------------------------------------- commands

void TCommandServerModel::Pump() {
  // A command that fails at once calls Finish, and so Pump, from inside Start. That inner call
  // returns here and the loop below takes the next request, so a long queue of failing requests
  // does not deepen the stack.
  if (pumping_) return;
  pumping_ = true;
  while (!current_ && !queue_.empty()) {
    TPending next = std::move(queue_.front());
    queue_.pop_front();
    if (closing_) {
      // NewArvane is closing: nothing more is started.
      AnswerNotDone(next, "NewArvane is closing: the command was not carried out");
      // With three requests of one connection waiting, only the third gets here with IsBusy false,
      // so the link is told once, after the last answer.
      if (readers_.count(next.Connection) && !IsBusy(next.Connection)) link_.ConnectionIdle(next.Connection);
      continue;
    }
    current_ = std::move(next);
    // The count must change before Start, since Then copies it into the callbacks of this command.
    ++run_;
    Start();
  }
  pumping_ = false;
  // close_ is emptied before it is called, so a Pump reached from within it cannot run it a second
  // time.
  if (closing_ && !current_ && close_) std::exchange(close_, nullptr)();
}

void TCommandServerModel::Start() {
  const TServerRequest& r = current_->Request;
  // A malformed request becomes command 0 and falls to the default branch, which answers it
  // without asking whether the host is busy.
  const int command = r.Kind == TServerRequest::WellFormed ? r.Command : 0;
  if (command == DownloadAndRun || command == ReadRegisters || command == WriteRegisters) {
    // A refusal here comes before CommandStarted, yet Fail still ends in Finish, so the host gets
    // CommandEnded for a command it was not told of.
    if (const std::string busy = host_.BusyReason(true); !busy.empty()) {
      BeginCommand();
      AddLog(busy);
      return Fail();
    }
    // From here to its answer the command owns QZ.
    host_.CommandStarted(r.CommandLine);
  }
  switch (command) {
    case DownloadAndRun:
      ExecDownloadAndRun();
      return;
    case ReadRegisters:
      ExecReadRegisters();
      return;
    case WriteRegisters:
      ExecWriteRegisters();
      return;
    default:
      AddLog("Client Command Error:");
      AddLog(r.CommandLine);
      AddLog(RequestFault(r));
      Fail();
      return;
  }
}

void TCommandServerModel::ExecDownloadAndRun() {
  const TServerRequest& r = current_->Request;
  // Kept even when SelectModel then refuses it: RunDownloadOnDataLines uses the last model number
  // asked for.
  model_ = r.Model;
  BeginCommand();
  if (std::string why; !host_.SelectModel(ModelTagOf(r.Model), why)) {
    AddLog(why);
    return Fail();
  }
  BeginStep("Encoding");
  // The window's command works on the lines already held, so only a client's lines replace them.
  if (current_->Connection != LocalConnection) SetDataLines(r.DataLines);
  std::vector<std::string> errors;
  if (!host_.EncodeProgram(ProgramText(dataLines_), errors)) return FailWith(errors);
  EndStep(true);
  BeginStep("Rule Checking");
  if (!host_.RuleCheckProgram(errors)) return FailWith(errors);
  EndStep(true);
  // What QZ would refuse (another model, a password) is found before the
  // stop, so that a refused command leaves QZ running as it was.
  RunStep(
      "Checking QZ", [this](TCommandServerHost::TDone done) { host_.CheckDownloadTarget(std::move(done)); },
      [this] {
        RunStep(
            "Stop Program", [this](TCommandServerHost::TDone done) { host_.StopProgram(std::move(done)); },
            [this] {
              RunStep(
                  "Writing program to QZ",
                  [this](TCommandServerHost::TDone done) { host_.DownloadProgram(std::move(done)); },
                  [this] {
                    RunStep(
                        "Run Program", [this](TCommandServerHost::TDone done) { host_.RunProgram(std::move(done)); },
                        [this] { Finish(DownloadReply(model_), true); });
                  });
            });
      });
}

void TCommandServerModel::ExecReadRegisters() {
  BeginCommand();
  std::string fault;
  if (!TakeRegisters(ReadRecords(current_->Request.DataLines, &fault))) {
    AddLog("Data Error: " + fault);
    return Fail();
  }
  // The host fills registers_ in place and the reply is built from it afterwards. No other command
  // starts before this one ends, so the vector is not replaced during the read.
  RunStep(
      "Reading register data",
      [this](TCommandServerHost::TDone done) { host_.ReadRegisters(registers_, std::move(done)); },
      [this] { Finish(ReadReply(registers_), true); });
}

void TCommandServerModel::ExecWriteRegisters() {
  BeginCommand();
  // Nothing is written unless every line is a register the controller has
  // and takes writes to, with a value its type takes.
  std::string fault;
  if (!TakeRegisters(WriteRecords(current_->Request.DataLines, &fault, host_.InputWritesTaken()))) {
    AddLog("Data Error: " + fault);
    return Fail();
  }
  RunStep(
      "Writing register data",
      [this](TCommandServerHost::TDone done) { host_.WriteRegisters(registers_, std::move(done)); },
      [this] { Finish(WriteReply(), true); });
}

void TCommandServerModel::BeginCommand() { AddLog("Cmd: " + current_->Request.CommandLine); }

bool TCommandServerModel::TakeRegisters(std::optional<std::vector<TMonRegDataInfo>> records) {
  // A refused request also empties the records, so later monitoring rounds do not go on reading
  // those of the command before.
  registers_ = records ? std::move(*records) : std::vector<TMonRegDataInfo>{};
  return records.has_value();
}

void TCommandServerModel::RunStep(const std::string& text,
                                  const std::function<void(TCommandServerHost::TDone)>& operation,
                                  std::function<void()> next) {
  // A job of the user's own that waits for a click holds every job: the
  // step would only wait for that person; one that runs would be cut.
  if (const std::string busy = host_.BusyReason(false); !busy.empty()) {
    // No step is open yet, so the log shows the busy reason alone, without a "Failed" line for a
    // step that was not begun.
    AddLog(busy);
    return Fail();
  }
  BeginStep(text);
  operation(Then([this, next = std::move(next)](bool succeeded, const std::string& why) {
    // An empty reason gives no lines, and then the step's "Failed" line is all the log says.
    if (!succeeded) return FailWith(Lines(why));
    EndStep(true);
    next();
  }));
}

TCommandServerHost::TDone TCommandServerModel::Then(std::function<void(bool, const std::string&)> next) {
  return [this, alive = std::weak_ptr<bool>(alive_), run = run_, next = std::move(next)](bool succeeded,
                                                                                         const std::string& why) {
    // The weak pointer is tested first because the other two tests read members of a model that
    // may be gone. A `done` from command 7 arriving while command 8 runs finds run_ at 8 and is
    // ignored.
    if (alive.expired() || !current_ || run != run_) return;
    next(succeeded, why);
  };
}

void TCommandServerModel::BeginStep(const std::string& text) {
  step_ = text;
  AddLog(text);
}

void TCommandServerModel::EndStep(bool succeeded) {
  // Lets Fail and FailWith be called with no step open.
  if (step_.empty()) return;
  // The step's line is the last one unless a client connected meanwhile.
  const auto line = std::find(log_.rbegin(), log_.rend(), step_);
  if (line != log_.rend()) *line = step_ + (succeeded ? DoneSuffix : FailedSuffix);
  step_.clear();
  if (LogChanged) LogChanged();
}

void TCommandServerModel::Fail() {
  EndStep(false);
  Finish(FailureReply(), false);
}

void TCommandServerModel::FailWith(const std::vector<std::string>& reasons) {
  EndStep(false);
  // With 13 reasons, 10 are logged and the closing line says "... and 3 more".
  const size_t logged = std::min(reasons.size(), MaxLoggedErrors);
  for (size_t i = 0; i < logged; ++i) AddLog(reasons[i]);
  if (reasons.size() > logged)
    AddLog("... and " + std::to_string(reasons.size() - logged) + " more errors in the error list");
  Finish(FailureReply(), false);
}

void TCommandServerModel::Finish(const std::string& reply, bool succeeded) {
  // The connection is copied out because current_ is reset below. That reset comes before
  // CommandEnded and IsBusy, so both see the command as over, and Pump comes last because it may
  // start the next one. Callers must not use current_ or references into it after this returns.
  const int connection = current_->Connection;
  const bool connected = readers_.count(connection) != 0;
  if (connected) link_.SendReply(connection, reply);
  if (succeeded) AddLog("Process Complete");
  step_.clear();
  current_.reset();
  host_.CommandEnded();
  if (connected && !IsBusy(connection)) link_.ConnectionIdle(connection);
  Pump();
}

// ---------------------------------------------------------------- closing

void TCommandServerModel::CloseWhenIdle(std::function<void()> close) {
  // A repeated call replaces the function to run without logging the line again.
  if (!closing_) AddLog("NewArvane closes once the command under way has ended");
  closing_ = true;
  close_ = std::move(close);
  // With no command running, this answers the waiting requests and runs `close` before returning.
  // Otherwise the loop in Pump does not turn, and both happen when Finish pumps again.
  Pump();
}

void TCommandServerModel::CloseCancelled() {
  closing_ = false;
  close_ = nullptr;
  // Requests still in the queue are now carried out instead of refused.
  Pump();
}

void TCommandServerModel::AnswerNotDone(const TPending& request, const std::string& why) {
  AddLog("Cmd: " + request.Request.CommandLine);
  AddLog(why);
  if (readers_.count(request.Connection)) link_.SendReply(request.Connection, FailureReply());
}

void TCommandServerModel::EndAll() {
  const std::string why = "NewArvane has ended: the command was not carried out";
  if (current_) AnswerNotDone(*current_, why);
  for (const TPending& p : queue_) AnswerNotDone(p, why);
  current_.reset();
  queue_.clear();
  // A `done` that the host still holds no longer matches the count and does nothing, even if
  // another command were to start later.
  ++run_;
}
