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
  if (r.Kind != TServerRequest::WellFormed) {
    AddLog("Client Command Error:");
    AddLog(r.CommandLine);
    Fail();
    return;
  }
  switch (r.Command) {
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
  ClearLog();
  AddLog("Cmd: " + r.CommandLine);
  host_.SelectModel(ModelTagOf(r.Model));
  BeginStep("Encoding");
  if (current_->Connection != LocalConnection) SetDataLines(r.DataLines);
  if (!host_.EncodeProgram(ProgramText(dataLines_))) return Fail();
  EndStep(true);
  BeginStep("Rule Checking");
  if (!host_.RuleCheckProgram()) return Fail();
  EndStep(true);
  BeginStep("Stop Program");
  host_.StopProgram(Then([this](bool stopped) {
    if (!stopped) return Fail();
    EndStep(true);
    BeginStep("Writing program to QZ");
    host_.DownloadProgram(Then([this](bool downloaded) {
      if (!downloaded) return Fail();
      EndStep(true);
      BeginStep("Run Program");
      host_.RunProgram(Then([this](bool running) {
        if (!running) return Fail();
        EndStep(true);
        Finish(DownloadReply(model_), true);
      }));
    }));
  }));
}

void TCommandServerModel::ExecReadRegisters() {
  const TServerRequest& r = current_->Request;
  ClearLog();
  AddLog("Cmd: " + r.CommandLine);
  std::optional<std::vector<TMonRegDataInfo>> records = ReadRecords(r.DataLines);
  registers_ = records ? std::move(*records) : std::vector<TMonRegDataInfo>{};
  if (!records) return Fail();
  BeginStep("Reading register data");
  host_.ReadRegisters(Then([this](bool read) {
    if (!read) return Fail();
    EndStep(true);
    Finish(ReadReply(registers_), true);
  }));
}

void TCommandServerModel::ExecWriteRegisters() {
  const TServerRequest& r = current_->Request;
  ClearLog();
  AddLog("Cmd: " + r.CommandLine);
  std::optional<std::vector<TMonRegDataInfo>> records = WriteRecords(r.DataLines);
  // Nothing is written unless every device can be: a name that is no
  // device fails the command before the first write.
  if (records && !std::all_of(records->begin(), records->end(),
                              [](const TMonRegDataInfo& rec) { return IsDeviceName(rec.DevName); }))
    records.reset();
  registers_ = records ? std::move(*records) : std::vector<TMonRegDataInfo>{};
  if (!records) return Fail();
  BeginStep("Writing register data");
  host_.WriteRegisters(registers_, Then([this](bool written) {
                         if (!written) return Fail();
                         EndStep(true);
                         Finish(WriteReply(), true);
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
