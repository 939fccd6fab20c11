#include "commandservermodel.h"

#include <algorithm>
#include <cctype>

#include "deviceinfo.h"
#include "qbuffer.h"
#include "serverprotocol.h"

using namespace ServerProtocol;

namespace {

constexpr const char* DoneSuffix = "..........Done";
constexpr const char* FailedSuffix = "..........Failed";

std::string Upper(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return s;
}

// Letters, then decimal digits, naming a device that has an address.
bool IsDeviceName(const std::string& name) {
  size_t digits = 0;
  while (digits < name.size() && std::isalpha(static_cast<unsigned char>(name[digits]))) ++digits;
  if (digits == 0 || digits == name.size()) return false;
  if (!std::all_of(name.begin() + static_cast<ptrdiff_t>(digits), name.end(),
                   [](unsigned char c) { return std::isdigit(c) != 0; }))
    return false;
  return TDeviceInfo::GetDevAddress(name).has_value();
}

}  // namespace

TCommandServerModel::TCommandServerModel(TCommandServerHost& host, TServerLink& link) : host_(host), link_(link) {}

// ---------------------------------------------------------------- connections

void TCommandServerModel::Connected(int connection) {
  readers_[connection] = TRequestReader{};
  AddLog("Connected");
}

void TCommandServerModel::Disconnected(int connection) {
  readers_.erase(connection);
  std::erase_if(queue_, [connection](const TPending& p) { return p.Connection == connection; });
}

bool TCommandServerModel::Received(int connection, std::string_view bytes) {
  const auto reader = readers_.find(connection);
  if (reader == readers_.end()) return false;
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
  log_.push_back(line);
  if (log_.size() > MaxLogLines)
    log_.erase(log_.begin(), log_.begin() + static_cast<ptrdiff_t>(log_.size() - MaxLogLines));
  if (LogChanged) LogChanged();
}

void TCommandServerModel::AddJobMessage(const std::string& text) {
  size_t begin = 0;
  while (begin <= text.size()) {
    size_t end = text.find('\n', begin);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(begin, end - begin);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) AddLog(line);
    begin = end + 1;
  }
}

void TCommandServerModel::ClearLog() {
  log_.clear();
  if (LogChanged) LogChanged();
}

void TCommandServerModel::SetDataLines(std::vector<std::string> lines) {
  dataLines_ = std::move(lines);
  if (DataLinesChanged) DataLinesChanged();
}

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
  if (pumping_) return;
  pumping_ = true;
  while (!current_ && !queue_.empty()) {
    current_ = std::move(queue_.front());
    queue_.pop_front();
    ++run_;
    Start();
  }
  pumping_ = false;
}

void TCommandServerModel::Start() {
  const TServerRequest& r = current_->Request;
  switch (r.Kind == TServerRequest::WellFormed ? r.Command : 0) {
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
      Fail();
      return;
  }
}

void TCommandServerModel::ExecDownloadAndRun() {
  const TServerRequest& r = current_->Request;
  model_ = r.Model;
  BeginCommand();
  host_.SelectModel(ModelTagOf(r.Model));
  BeginStep("Encoding");
  if (current_->Connection != LocalConnection) SetDataLines(r.DataLines);
  if (!host_.EncodeProgram(ProgramText(dataLines_))) return Fail();
  EndStep(true);
  BeginStep("Rule Checking");
  if (!host_.RuleCheckProgram()) return Fail();
  EndStep(true);
  RunStep(
      "Stop Program", [this](TCommandServerHost::TDone done) { host_.StopProgram(std::move(done)); },
      [this] {
        RunStep(
            "Writing program to QZ", [this](TCommandServerHost::TDone done) { host_.DownloadProgram(std::move(done)); },
            [this] {
              RunStep(
                  "Run Program", [this](TCommandServerHost::TDone done) { host_.RunProgram(std::move(done)); },
                  [this] { Finish(DownloadReply(model_), true); });
            });
      });
}

void TCommandServerModel::ExecReadRegisters() {
  BeginCommand();
  std::string bad;
  if (!TakeRegisters(ReadRecords(current_->Request.DataLines, &bad))) {
    AddLog("Data Error: " + bad);
    return Fail();
  }
  RunStep(
      "Reading register data", [this](TCommandServerHost::TDone done) { host_.ReadRegisters(std::move(done)); },
      [this] { Finish(ReadReply(registers_), true); });
}

void TCommandServerModel::ExecWriteRegisters() {
  BeginCommand();
  std::string bad;
  std::optional<std::vector<TMonRegDataInfo>> records = WriteRecords(current_->Request.DataLines, &bad);
  // Nothing is written unless every device can be: a name that is no
  // device fails the command before the first write.
  if (records) {
    const auto noDevice = std::find_if(records->begin(), records->end(),
                                       [](const TMonRegDataInfo& rec) { return !IsDeviceName(rec.DevName); });
    if (noDevice != records->end()) {
      AddLog("No such device: " + noDevice->DevName);
      TakeRegisters(std::nullopt);
      return Fail();
    }
  }
  if (!TakeRegisters(std::move(records))) {
    AddLog("Data Error: " + bad);
    return Fail();
  }
  RunStep(
      "Writing register data",
      [this](TCommandServerHost::TDone done) { host_.WriteRegisters(registers_, std::move(done)); },
      [this] { Finish(WriteReply(), true); });
}

void TCommandServerModel::BeginCommand() {
  ClearLog();
  AddLog("Cmd: " + current_->Request.CommandLine);
}

bool TCommandServerModel::TakeRegisters(std::optional<std::vector<TMonRegDataInfo>> records) {
  registers_ = records ? std::move(*records) : std::vector<TMonRegDataInfo>{};
  return records.has_value();
}

void TCommandServerModel::RunStep(const std::string& text,
                                  const std::function<void(TCommandServerHost::TDone)>& operation,
                                  std::function<void()> next) {
  BeginStep(text);
  operation(Then([this, next = std::move(next)](bool succeeded) {
    if (!succeeded) return Fail();
    EndStep(true);
    next();
  }));
}

TCommandServerHost::TDone TCommandServerModel::Then(std::function<void(bool)> next) {
  return [this, alive = std::weak_ptr<bool>(alive_), run = run_, next = std::move(next)](bool succeeded) {
    if (alive.expired() || !current_ || run != run_) return;
    next(succeeded);
  };
}

void TCommandServerModel::BeginStep(const std::string& text) {
  step_ = text;
  AddLog(text);
}

void TCommandServerModel::EndStep(bool succeeded) {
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

void TCommandServerModel::Finish(const std::string& reply, bool succeeded) {
  const int connection = current_->Connection;
  const bool connected = readers_.count(connection) != 0;
  if (connected) link_.SendReply(connection, reply);
  if (succeeded) AddLog("Process Complete");
  step_.clear();
  current_.reset();
  if (connected && !IsBusy(connection)) link_.ConnectionIdle(connection);
  Pump();
}
