#include "transfer.h"

#include <QSignalBlocker>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>
#include <cstring>

#include "codegenerator.h"
#include "comminfo.h"
#include "commjobhost.h"
#include "language.h"
#include "quemanager.h"
#include "serialports.h"

namespace {

// Stands in until the communication jobs hand over theirs: no jobs, no
// windows, messages dropped.
class TNoJobHost : public TCommJobHost {
public:
  void ClearJobFlags() override {}
  void ClearAllJobs() override {}
  void ChangeLink() override {}
  bool IsMonitoring() const override { return false; }
  bool IsBaudRateJobRunning() const override { return false; }
  uint16_t GetJobWord(int) const override { return 0; }
  void SetBaudRateJob(bool) override {}
  void AwaitSimulator() override {}
  void PersonStarts(const std::string&, std::function<void()> start) override { start(); }
  std::string EndedJobsNote() const override { return {}; }
  void StopMonitoringDisplay() override {}
  void ReleaseMonitorButtons() override {}
  void CloseWaitWindows() override {}
  void ShowMessage(const std::string&) override {}
  void ShowLineWait(const std::string&) override {}
  void EndLineWait() override {}
  void CreateDetectWindow() override {}
  bool HasDetectWindow() const override { return false; }
  void ShowDetectWindow() override {}
  void SetDetectDisplay(const TDetectDisplay&) override {}
  void CancelDetectWindow() override {}
  bool CloseDetectWindow() override { return true; }
};

const char* ParityName(int parity) {
  switch (parity) {
    case 0:
      return "None";
    case 1:
      return "Odd";
    default:
      return "Even";
  }
}

}  // namespace

TTransData::TTransData(TCommInfo& info, TQueManager& queue, TCommJobHost* jobs, QObject* parent,
                       std::unique_ptr<TSerialLine> line, std::unique_ptr<TResponseTimer> timer,
                       std::unique_ptr<TResponseTimer> guard, std::unique_ptr<TResponseTimer> noisy)
    : QObject(parent),
      info_(info),
      queue_(queue),
      jobs_(nullptr),
      noJobs_(std::make_unique<TNoJobHost>()),
      line_(line ? std::move(line) : std::make_unique<TQtSerialLine>()),
      timer_(timer ? std::move(timer) : std::make_unique<TQtResponseTimer>()),
      socket_(new QTcpSocket(this)),
      guard_(guard ? std::move(guard) : std::make_unique<TQtResponseTimer>()),
      noisy_(noisy ? std::move(noisy) : std::make_unique<TQtResponseTimer>()) {
  SetJobHost(jobs);
  line_->onDataReady = [this] { ArvaneComTrigger(); };
  line_->onLineError = [this] { ArvaneComTriggerLineError(); };
  timer_->onTimeout = [this] { Timer_uartTimeOutTimer(); };
  guard_->onTimeout = [this] { EndGuard(); };
  noisy_->onTimeout = [this] { NoisyLine(); };
  timer_->SetInterval(std::max(1, info_.TimeOutSec) * 1000);
  onTcp_ = info_.IsTcp();

  connect(socket_, &QTcpSocket::connected, this, &TTransData::ClientSocket1Connect);
  connect(socket_, &QTcpSocket::disconnected, this, &TTransData::ClientSocket1Disconnect);
  connect(socket_, &QTcpSocket::readyRead, this, &TTransData::ClientSocket1Read);
  connect(socket_, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError e) {
    // A peer that closes the connection is a disconnect, not an error.
    if (e == QAbstractSocket::RemoteHostClosedError) return;
    // A peer just started that does not listen yet is asked again.
    if (e == QAbstractSocket::ConnectionRefusedError && RetryRefusedConnection()) return;
    ClientSocket1Error();
  });
  waitNotice_.setSingleShot(true);
  connect(&waitNotice_, &QTimer::timeout, this, [this] {
    // A copy is said to wait only while characters keep coming, not after
    // one late answer.
    if (!guarding_ || (!held_ && (afterGuard_ != TAfterGuard::Resend || !heardAgain_))) return;
    waitNoticeShown_ = true;
    jobs_->ShowLineWait(WaitNoticeText());
  });
  listenerRetry_.setSingleShot(true);
  connect(&listenerRetry_, &QTimer::timeout, this, [this] {
    if (socketState_ == SocketPending && socket_->state() == QAbstractSocket::UnconnectedState)
      socket_->connectToHost(socketHost_, SocketPort(), QIODevice::ReadWrite | QIODevice::Unbuffered);
  });

  if (!info_.IsTcp()) SetComPort(info_.ComPort);
  ApplyCommSettings();
  socketState_ = SocketPending;
}

TTransData::~TTransData() {
  line_->onDataReady = nullptr;
  line_->onLineError = nullptr;
  timer_->onTimeout = nullptr;
  timer_->Stop();
  guard_->onTimeout = nullptr;
  guard_->Stop();
  noisy_->onTimeout = nullptr;
  noisy_->Stop();
  waitNotice_.stop();
  socket_->disconnect(this);
  socket_->abort();
  if (line_->IsOpen()) line_->Close();
}

void TTransData::SetJobHost(TCommJobHost* jobs) { jobs_ = jobs ? jobs : noJobs_.get(); }

bool TTransData::IsTcp() const { return info_.IsTcp(); }

void TTransData::ShowMessage(const std::string& text) { jobs_->ShowMessage(Translate(text)); }

void TTransData::ShowFailure(const std::string& message, bool translated) {
  std::string text = translated ? message : Translate(message);
  if (const std::string note = jobs_->EndedJobsNote(); !note.empty()) text += "\n\n" + note;
  jobs_->ShowMessage(text);
}

// ---------------------------------------------------------------- whose answer

TTransData::TAnswerShape TTransData::ShapeOf(uint8_t station, uint8_t function, uint16_t address, uint16_t countOrValue,
                                             ModbusAscii::TReadAnswer answer) {
  TAnswerShape shape{station, function, {}, false, {}};
  // A write repeats its address and then, a single write, the value written
  // (an echo of another value is another write's: a jog's start is no
  // confirmation of its stop), a multiple write its count.
  if (function == 5 || function == 6 || function == 15 || function == 16)
    shape.echo = {static_cast<uint8_t>(address >> 8), static_cast<uint8_t>(address & 0xFF),
                  static_cast<uint8_t>(countOrValue >> 8), static_cast<uint8_t>(countOrValue & 0xFF)};
  if (function >= 1 && function <= 4) {
    shape.read = true;
    shape.readBytes = ModbusAscii::ReadAnswerBytes(function, address, countOrValue, answer);
  }
  return shape;
}

bool TTransData::Fits(const TAnswerShape& shape, const ModbusAscii::TAnswerCheck& frame) {
  if (frame.bytes.empty()) return false;
  if (shape.station != 0 && frame.station != shape.station) return false;
  const uint8_t function = frame.bytes[0];
  if ((function & 0x7F) != shape.function) return false;
  if (function & 0x80) return true;  // an exception answer repeats only the function
  if (shape.read) {
    // Function code, byte count, the bytes it counts, the LRC; the count is
    // what the read asks for (by its own rule).
    if (frame.bytes.size() < 3 || frame.bytes.size() != size_t(frame.bytes[1]) + 3) return false;
    const size_t count = frame.bytes[1];
    if (shape.function >= 3 && count % 2 != 0) return false;  // registers come two bytes each
    return count >= shape.readBytes.min && count <= shape.readBytes.max;
  }
  // The function code, the echo, the LRC.
  if (frame.bytes.size() != 1 + shape.echo.size() + 1) return false;
  return std::equal(shape.echo.begin(), shape.echo.end(), frame.bytes.begin() + 1);
}

bool TTransData::IsForeign(const ModbusAscii::TAnswerCheck& frame) const {
  // A damaged frame is the bad-answer handling's to judge.
  if (frame.result == ModbusAscii::TAnswerResult::Bad) return false;
  // An exception answer, also the one saying a request reached QZ spoiled,
  // is this request's only when it names its function code: a late one of
  // an earlier request, or one of another master, is not. (A request whose
  // function code itself was spoiled then goes without an answer and is
  // sent again after its time-out.)
  return !Fits(current_, frame);
}

void TTransData::CountAnswer() {
  if (answersReceived_ >= int(copySends_.size())) return;
  // Answers come back in the order their frames went out. While the
  // detection tries settings most frames get none: the answer may be the
  // one to the frame before the last, no older.
  const bool detecting = !linkEstablished_ && (detect_.TimeoutResends != 0 || detect_.RetryCount != 0);
  const size_t from = detecting && copySends_.size() >= 2 ? copySends_.size() - 2 : size_t(answersReceived_);
  const TClock::duration took = TClock::now() - copySends_[from];
  // Copies go out one after another and an answer cannot tell which it
  // answers, so one counted for the oldest may overstate the lateness (the
  // first copy lost, the second answered at once). An answer to a request's
  // only copy within its time-out shows the line answering in time: what was
  // learned before fades by half, so that a line late once is not taken for
  // late ever after.
  if (copySends_.size() == 1 && took <= std::chrono::milliseconds(responseMs_)) lateness_ /= 2;
  lateness_ = std::min(std::max(lateness_, took), LatenessBound());
  ++answersReceived_;
}

// ---------------------------------------------------------------- the guard

void TTransData::StartGuard(TAfterGuard then) {
  timer_->Stop();
  awaitingAnswer_ = false;
  guarding_ = true;
  afterGuard_ = then;
  rx_.Clear();
  ArmGuard();
  // However often characters restart the guard, it ends by then.
  noisy_->SetInterval(guard_->Interval() + NoisyLineGuards * int(GuardTime().count()));
  noisy_->Start();
}

TTransData::TClock::time_point TTransData::UnansweredUntil() const {
  // A frame still unanswered is awaited as long as the slowest answer of
  // the link took lately, at least a time-out and at most LatenessBound,
  // and the guard on top.
  using std::chrono::milliseconds;
  const TClock::duration late = std::clamp<TClock::duration>(lateness_, milliseconds(responseMs_), LatenessBound());
  return copySends_.empty() ? TClock::time_point{} : copySends_.back() + late + GuardTime();
}

void TTransData::ArmGuard() {
  using std::chrono::milliseconds;
  milliseconds wait = GuardTime();
  if (Unanswered() > 0)
    wait =
        std::max(wait, std::chrono::duration_cast<milliseconds>(UnansweredUntil() - TClock::now()) + milliseconds(1));
  guard_->SetInterval(int(std::clamp<int64_t>(wait.count(), 1, 3600 * 1000)));
  guard_->Start();
}

void TTransData::GuardHeard(const std::string& text) {
  for (char c : text) {
    if (!rx_.Feed(c) || !rx_.HasCompleteFrame()) continue;
    const ModbusAscii::TAnswerCheck frame = ModbusAscii::CheckAnswer(rx_.Buffer(), nullptr);
    rx_.Clear();
    if (Unanswered() <= 0 || IsForeign(frame)) continue;
    CountAnswer();
    const bool spoiled = frame.result == ModbusAscii::TAnswerResult::Bad || ModbusAscii::SaysRequestSpoiled(frame);
    if (afterGuard_ == TAfterGuard::Resend && frame.result != ModbusAscii::TAnswerResult::Bad) lateAnswer_ = true;
    // An answer came whole, if late: the frames spoiled before it were not
    // spoiled in a row with those that may follow.
    if (!spoiled) badAnswerResends_ = 0;
  }
  // The line is not quiet yet: a copy held back for it longer than its
  // time-out says so, as a request held back does.
  if (afterGuard_ == TAfterGuard::Resend && !held_) {
    if (waitNotice_.isActive()) {
      heardAgain_ = true;
    } else {
      heardAgain_ = false;
      StartWaitNotice(responseMs_);
    }
  }
  ArmGuard();
}

void TTransData::StopGuard() {
  guard_->Stop();
  noisy_->Stop();
  guarding_ = false;
  held_ = false;
  EndWaitNotice();
}

void TTransData::StartWaitNotice(int timeoutMs) {
  // Held as long as its own time-out: said.
  if (!waitNotice_.isActive() && !waitNoticeShown_) waitNotice_.start(std::max(1, timeoutMs));
}

void TTransData::EndWaitNotice() {
  waitNotice_.stop();
  if (!waitNoticeShown_) return;
  waitNoticeShown_ = false;
  jobs_->EndLineWait();
}

std::string TTransData::WaitNoticeText() const {
  const std::string quiet = std::to_string((GuardTime().count() + 999) / 1000);
  if (!held_)
    return TranslateArgs(
        "The request for the address %3 goes out again once %1 has been quiet for %2 s: its answer did not come in "
        "time, and characters keep coming on the line (QZ refused nothing). If this lasts, check the cable and that "
        "no other master is connected.",
        {LineName(), quiet, std::to_string(currentAddress_)});
  return TranslateArgs(
      "The next request waits until %1 has been quiet for %2 s: answers to requests given up may still come on it, "
      "or characters keep coming on it (QZ refused nothing). It goes out once the line is quiet; if this lasts, check "
      "the cable and that no other master is connected.",
      {LineName(), quiet});
}

void TTransData::EndGuard() {
  if (!guarding_) return;
  guard_->Stop();
  noisy_->Stop();
  guarding_ = false;
  rx_.Clear();
  if (OnTcp())
    socketText_.clear();
  else if (line_->IsOpen())
    line_->FlushInput();
  if (afterGuard_ == TAfterGuard::Resend) {
    EndWaitNotice();
    SerialResend();
    return;
  }
  // What has not come by now is lost.
  copySends_.clear();
  answersReceived_ = 0;
  EndWaitNotice();
  if (held_) {
    held_ = false;
    GoOut(std::move(heldFrame_));
  }
}

void TTransData::NoisyLine() {
  if (!guarding_) return;
  const int seconds = (noisy_->Interval() + 999) / 1000;
  const std::string message = TranslateArgs(
      "Line fault: characters kept coming on %1 for %2 s without the pause a request waits for, so nothing more was "
      "sent (QZ refused nothing). Another device may be sending on the line, or it picks up noise: check the cable "
      "and that no other master is connected.",
      {LineName(), std::to_string(seconds)});
  if (OnTcp())
    FailTcp(message, true);
  else
    FailSerial(message, true);
}

std::string TTransData::LineName() const {
  if (!OnTcp()) return ComPortName(comPort_);
  return Translate(info_.ComPort == TCommInfo::FQZCPort ? "the connection to FQZC" : "the connection to the simulator");
}

void TTransData::ForgetUnanswered() {
  copySends_.clear();
  answersReceived_ = 0;
  lateness_ = {};
}

void TTransData::EnterLine(const std::string& key) {
  if (key == frameLine_) return;
  // Nothing sent on another line is answered on this one.
  ForgetUnanswered();
  frameLine_ = key;
}

// ---------------------------------------------------------------- sending

void TTransData::SetDataArea(const uint8_t* data, size_t count) {
  count = std::min(count, DataAreaSize);
  dataArea_.assign(data, data + count);
}

void TTransData::SendRequest(uint16_t address, uint16_t countOrValue, uint8_t functionCode,
                             ModbusAscii::TReadAnswer answer) {
  if (!ModbusAscii::HasPayload(functionCode)) dataArea_.clear();
  std::vector<uint8_t> payload(dataArea_.begin(), dataArea_.begin() + std::min<size_t>(dataArea_.size(), 255));
  const uint8_t station = static_cast<uint8_t>(info_.StationId & 0xFF);
  TPendingFrame next{ModbusAscii::BuildRequestFrame(station, functionCode, address, countOrValue, payload),
                     ShapeOf(station, functionCode, address, countOrValue, answer), address, timer_->Interval()};
  // The count of spoiled frames belongs to one request.
  badAnswerResends_ = 0;
  answeredFlag_ = false;
  // A request given up with frames of it unanswered (its one frame in
  // flight, or frames sent again), or a serial port closed and opened again
  // meanwhile: their answers must not reach this one. Once they can no
  // longer come, it goes at once.
  if (!guarding_ && Unanswered() > 0) {
    if (awaitingAnswer_ || TClock::now() < UnansweredUntil())
      StartGuard(TAfterGuard::Send);
    else {
      copySends_.clear();
      answersReceived_ = 0;
    }
  }
  if (guarding_) {
    afterGuard_ = TAfterGuard::Send;
    held_ = true;
    heldFrame_ = std::move(next);
    // A copy's notice gives way to the request's.
    waitNotice_.stop();
    if (waitNoticeShown_) jobs_->ShowLineWait(WaitNoticeText());
    StartWaitNotice(heldFrame_.responseMs);
    return;
  }
  GoOut(std::move(next));
}

void TTransData::GoOut(TPendingFrame next) {
  rx_.Clear();
  current_ = std::move(next.shape);
  currentAddress_ = next.address;
  responseMs_ = next.responseMs;
  resendFrame_ = std::move(next.frame);
  copySends_.clear();
  answersReceived_ = 0;
  lateAnswer_ = false;
  timer_->SetInterval(responseMs_);

  // On the medium the link was opened on: a change of the settings takes
  // effect when the link opens next.
  if (onTcp_) {
    socketText_.clear();  // whatever is left belongs to an earlier request
    if (socketState_ == SocketConnected &&
        socket_->write(resendFrame_.data(), static_cast<qint64>(resendFrame_.size())) > 0)
      copySends_.push_back(TClock::now());
    timer_->Start();
  } else {
    bool sent = OpenSerialLine();
    if (sent) {
      line_->FlushOutput();
      sent = line_->Write(resendFrame_);
    }
    if (!sent)
      CloseComPort();
    else
      copySends_.push_back(TClock::now());
    // Also after a failure: the time-out then reports the dead port and
    // ends the jobs instead of leaving them waiting.
    timer_->Start();
  }
  answeredFlag_ = false;
  awaitingAnswer_ = true;
}

void TTransData::SendCodeFormat(const TCodeFormat& code) {
  SetDataArea(code.Data, RequestPayloadSize(code));
  SendRequest(code.Address, code.CountOrValue, code.FunctionCode, code.AnswerRule);
}

bool TTransData::WriteSerial(const std::string& frame) {
  if (!line_->IsOpen() || !line_->Write(frame)) return false;
  copySends_.push_back(TClock::now());
  return true;
}

// ---------------------------------------------------------------- serial port

void TTransData::SetComPort(int comPort) {
  onTcp_ = false;
  if (comPort == comPort_ && !line_->Device().empty()) return;
  if (line_->IsOpen()) CloseComPort();
  comPort_ = comPort;
  line_->SetDevice(ComPortDevice(comPort).toStdString());
  // Another line: nothing sent on the one before is answered there.
  EnterLine("serial " + line_->Device());
}

void TTransData::ApplyCommSettings() { line_->SetSettings(info_.LineSettings()); }

bool TTransData::OpenSerialLine() {
  onTcp_ = false;
  if (IsSocketActive() || socketState_ == SocketConnected) {
    // The link goes over the serial line now: the socket's answers are no
    // answers of it.
    listenerRetry_.stop();
    socket_->abort();
    socketText_.clear();
    socketState_ = SocketClosed;
  }
  EnterLine("serial " + line_->Device());
  if (line_->IsOpen()) return true;
  if (!line_->Open()) return false;
  line_->FlushInput();
  return true;
}

bool TTransData::OpenComPort() {
  if (!line_->IsOpen()) {
    if (!OpenSerialLine()) {
      CloseComPort();
      jobs_->ShowMessage(PortUnavailableMessage(comPort_));
      return false;
    }
    line_->Pause(10);
  }
  timer_->Stop();
  return true;
}

void TTransData::CloseComPort() {
  timer_->Stop();
  // The frames still unanswered are remembered: their answers may come
  // once the port is open again (a port closed as the detection ends).
  StopGuard();
  if (line_->IsOpen() && !line_->Close())
    jobs_->ShowMessage(TranslateArgs("Communication port %1 could not be closed", {ComPortName(comPort_)}));
  answeredFlag_ = false;
  linkEstablished_ = false;
  awaitingAnswer_ = false;
}

void TTransData::ResetLinkState() {
  timer_->Stop();
  // The request in flight is given up: its answers may still come, and the
  // next request waits for the line to quiet down.
  if (guarding_)
    afterGuard_ = TAfterGuard::Send;
  else if (awaitingAnswer_ && Unanswered() > 0)
    StartGuard(TAfterGuard::Send);
  awaitingAnswer_ = false;
  detect_.End();
  linkEstablished_ = false;
}

// ---------------------------------------------------------------- TCP

void TTransData::OpenSocket(const QString& host) {
  // The link goes over TCP now: a serial port still open is closed, so that
  // nothing arriving on it is taken for an answer.
  if (line_->IsOpen()) CloseComPort();
  onTcp_ = true;
  listenerRetry_.stop();
  socket_->abort();
  socketState_ = SocketPending;
  socketText_.clear();
  // A request held back waited for the connection closed: the next one
  // waits, on this connection, for what may still come.
  StopGuard();
  // The frames unanswered on an earlier connection to this peer are kept:
  // a gateway before a serial line hands their late answers to this one.
  EnterLine("tcp " + host.toStdString() + ":" + std::to_string(SocketPort()));
  socketHost_ = host;
  // Unbuffered: a frame goes to the socket at once, without arming and
  // disarming a write notifier for every request.
  socket_->connectToHost(host, SocketPort(), QIODevice::ReadWrite | QIODevice::Unbuffered);
}

void TTransData::AwaitListener(int ms) {
  listenerUntil_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(0, ms));
}

int TTransData::ListenerWaitLeftMs() const {
  const auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(listenerUntil_ - std::chrono::steady_clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

bool TTransData::RetryRefusedConnection() {
  if (socketState_ != SocketPending || ListenerWaitLeftMs() <= 0) return false;
  listenerRetry_.start(std::min(ListenerRetryMs, ListenerWaitLeftMs()));
  return true;
}

uint16_t TTransData::SocketPort() const { return socketPort_ != 0 ? socketPort_ : info_.TcpPort(); }

void TTransData::CloseSocket() {
  timer_->Stop();
  listenerRetry_.stop();
  socket_->abort();
  socketText_.clear();
  // The frames still unanswered are remembered, as a serial port's are: the
  // next connection to this peer may bring their answers.
  StopGuard();
  awaitingAnswer_ = false;
}

bool TTransData::WriteRegisterNow(uint16_t address, uint16_t value, int timeoutMs) {
  const uint8_t station = static_cast<uint8_t>(info_.StationId & 0xFF);
  const std::string frame = ModbusAscii::BuildRequestFrame(station, 6, address, value);
  const TAnswerShape shape = ShapeOf(station, 6, address, value, ModbusAscii::TReadAnswer::AsAsked);
  const bool tcp = onTcp_;
  if (tcp ? socketState_ != SocketConnected || socket_->state() != QAbstractSocket::ConnectedState : !line_->IsOpen())
    return false;
  timer_->Stop();
  StopGuard();
  awaitingAnswer_ = false;
  // Nothing the handlers would take: the answer is read here.
  const QSignalBlocker quiet(socket_);
  ModbusAscii::TAnswerAssembler rx;
  const auto confirms = [&](const std::string& text) {
    for (size_t pos = 0; pos < text.size();) {
      pos += rx.FeedUntilLineEnd(text, pos);
      if (!rx.HasCompleteFrame()) continue;
      const ModbusAscii::TAnswerCheck check = ModbusAscii::CheckAnswer(rx.Buffer(), nullptr);
      rx.Clear();
      if (check.result == ModbusAscii::TAnswerResult::Good && Fits(shape, check)) return true;
    }
    return false;
  };
  if (tcp) {
    socket_->readAll();
    if (socket_->write(frame.data(), static_cast<qint64>(frame.size())) <= 0) return false;
  } else {
    line_->ReadAll();
    line_->FlushOutput();
    if (!line_->Write(frame)) return false;
  }
  const TClock::time_point until = TClock::now() + std::chrono::milliseconds(std::max(1, timeoutMs));
  for (TClock::time_point now = TClock::now(); now < until; now = TClock::now()) {
    const int left = static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(until - now).count());
    // (What waits to be written goes out while it waits.)
    if (tcp) {
      if (!socket_->waitForReadyRead(left)) return false;
      if (confirms(socket_->readAll().toStdString())) return true;
    } else {
      if (!line_->WaitForCharacters(left)) return false;
      if (confirms(line_->ReadAll())) return true;
    }
  }
  return false;
}

bool TTransData::IsSocketActive() const { return socket_->state() != QAbstractSocket::UnconnectedState; }

// ---------------------------------------------------------------- answers

bool TTransData::HandleAnswer(bool serial, ModbusAscii::TAnswerCheck check) {
  switch (check.result) {
    case ModbusAscii::TAnswerResult::Good: {
      if (serial) linkEstablished_ = true;
      if (TCodeFormat* head = queue_.GetItem(0)) {
        head->ResponseReady = 1;
        if (head->FunctionCode == 1 || head->FunctionCode == 3) {
          const size_t n = std::min(check.bytes.size() - 1, TCodeFormat::DataSize);
          std::memcpy(head->Data, check.bytes.data(), n);
          head->ReceivedLength = static_cast<uint32_t>(check.bytes.size());
        }
      }
      dataArea_ = std::move(check.bytes);
      answeredFlag_ = true;
      awaitingAnswer_ = false;
      badAnswerResends_ = 0;
      // Frames sent again may still be answered: the next request waits.
      if (Unanswered() > 0) StartGuard(TAfterGuard::Send);
      return true;
    }
    case ModbusAscii::TAnswerResult::Exception:
      // Not a refusal: the request was spoiled on its way.
      if (ModbusAscii::SaysRequestSpoiled(check)) {
        HandleSpoiledFrame(serial);
        return false;
      }
      if (TCodeFormat* head = queue_.GetItem(0)) {
        head->ResponseReady = 0;
        head->Error = 1;
      }
      dataArea_ = std::move(check.bytes);
      awaitingAnswer_ = false;
      badAnswerResends_ = 0;
      if (Unanswered() > 0) StartGuard(TAfterGuard::Send);
      return true;
    case ModbusAscii::TAnswerResult::Bad:
      HandleSpoiledFrame(serial);
      return false;
  }
  return false;
}

int TTransData::SpoiledResendLimit() const { return std::max<int>(MaxBadAnswerResends, info_.Retry); }

void TTransData::HandleSpoiledFrame(bool serial) {
  if (badAnswerResends_ < SpoiledResendLimit()) {
    emit CopyUnconfirmed();
    ResendAfterBadAnswer(serial);
    return;
  }
  // The frame has gone out as often as it may without a usable answer.
  const std::string message = LineFaultMessage();
  if (serial)
    FailSerial(message, true);
  else
    FailTcp(message, true);
}

std::string TTransData::LineFaultMessage() const {
  return TranslateArgs(
      "Line fault: on %1 a request or its answer was spoiled %2 times in a row (the request for the address %3; QZ "
      "refused nothing). Check the cable, its connectors and the line settings.",
      {LineName(), std::to_string(SpoiledResendLimit() + 1), std::to_string(currentAddress_)});
}

void TTransData::ResendAfterBadAnswer(bool serial) {
  if (serial) {
    if (!line_->IsOpen()) return;
    ++badAnswerResends_;
    line_->FlushOutput();
    rx_.Clear();
    line_->Pause(10);
    WriteSerial(resendFrame_);
    timer_->Start();
  } else {
    ++badAnswerResends_;
    rx_.Clear();
    if (socketState_ == SocketConnected &&
        socket_->write(resendFrame_.data(), static_cast<qint64>(resendFrame_.size())) > 0)
      copySends_.push_back(TClock::now());
    timer_->Start();
  }
}

void TTransData::ArvaneComTrigger() {
  const std::string text = line_->ReadAll();
  // The request went out over TCP: nothing on a serial line answers it.
  if (OnTcp()) return;
  if (guarding_) {
    GuardHeard(text);
    return;
  }
  for (size_t i = 0; i < text.size(); ++i) {
    if (!rx_.Feed(text[i]) || !rx_.HasCompleteFrame()) continue;
    // A complete frame; with no request waiting, it and what follows it in
    // this read answer nothing of ours.
    if (!awaitingAnswer_) {
      rx_.Clear();
      line_->FlushInput();
      return;
    }
    ModbusAscii::TAnswerCheck frame = ModbusAscii::CheckAnswer(rx_.Buffer(), nullptr);
    if (IsForeign(frame)) {
      // Not an answer to this request: it waits on.
      rx_.Clear();
      continue;
    }
    CountAnswer();
    timer_->Stop();
    if (detect_.TimeoutResends != 0 || detect_.RetryCount != 0) {
      // The frame went out more than once: the settings now in use work.
      detect_.TimeoutResends = 0;
      const bool baudJobStep1 =
          jobs_->IsBaudRateJobRunning() && jobs_->GetJobWord(TCommJobHost::BaudRateJobStepWord) == 1;
      // Not when the settings name another link by now: the user's choice
      // stands.
      if (!baudJobStep1 && info_.ComPort == comPort_) info_.SetLineSettings(line_->Settings());
      if (jobs_->HasDetectWindow()) {
        if (jobs_->CloseDetectWindow()) {
          // Closing the window restarts the jobs with these settings.
          line_->FlushInput();
          line_->FlushOutput();
          rx_.Clear();
          return;
        }
        ShowMessage("error2");
      }
    }
    detect_.RetryCount = 0;
    line_->FlushInput();
    const bool answered = HandleAnswer(true, std::move(frame));
    rx_.Clear();
    if (answered) emit RequestAnswered();
    return;
  }
}

void TTransData::ArvaneComTriggerLineError() {
  // The line reports errors only when it no longer reads (a device gone,
  // the other end of a pseudo-terminal closed); they would come again at
  // every poll. Said once, the port closed, the jobs ended.
  if (!line_->IsOpen()) return;
  FailSerial("Line Error");
}

void TTransData::ClientSocket1Read() {
  // One read of what has come (the socket is unbuffered); more data makes
  // the socket call again.
  char chunk[4096];
  const qint64 n = socket_->read(chunk, sizeof chunk);
  // The request went out on a serial line: nothing on the socket answers it.
  if (!OnTcp()) {
    socketText_.clear();
    return;
  }
  if (n > 0) socketText_.append(chunk, static_cast<size_t>(n));
  if (guarding_) {
    GuardHeard(socketText_);
    socketText_.clear();
    return;
  }
  size_t pos = 0;
  while (pos < socketText_.size()) {
    pos += rx_.FeedUntilLineEnd(socketText_, pos);
    if (!rx_.HasCompleteFrame()) continue;
    // Keep what follows this frame for the next read.
    socketText_.erase(0, pos);
    pos = 0;
    ModbusAscii::TAnswerCheck frame = ModbusAscii::CheckAnswer(rx_.Buffer(), nullptr);
    // No request waits, or the frame is not this request's: dropped.
    if (!awaitingAnswer_ || IsForeign(frame)) {
      rx_.Clear();
      continue;
    }
    CountAnswer();
    timer_->Stop();
    detect_.RetryCount = 0;
    const bool answered = HandleAnswer(false, std::move(frame));
    rx_.Clear();
    if (socketText_.size() > ModbusAscii::MaxFrameChars) socketText_.clear();
    if (answered) emit RequestAnswered();
    return;
  }
  socketText_.clear();  // all of it went into the frame being assembled
}

// ---------------------------------------------------------------- time-outs

void TTransData::Timer_uartTimeOutTimer() {
  if (guarding_) return;
  // An answer that has arrived in time but was not read yet (the event loop
  // was busy elsewhere) is taken first: nothing timed out then.
  if (OnTcp()) {
    if (socket_->bytesAvailable() > 0) ClientSocket1Read();
  } else if (line_->IsOpen()) {
    ArvaneComTrigger();
  }
  if (!awaitingAnswer_ || timer_->IsActive() || guarding_) return;
  if (OnTcp()) {
    FailTcp(TcpFailureMessage());
    return;
  }
  if (answeredFlag_) return;
  timer_->Stop();
  // The detection under way tries its next setting at once.
  if (!linkEstablished_ && (detect_.TimeoutResends != 0 || detect_.RetryCount != 0)) {
    if (jobs_->HasDetectWindow()) DetectStep();
    return;
  }
  // The answer may still come: the line quiets down before anything goes
  // out again.
  emit CopyUnconfirmed();
  StartGuard(TAfterGuard::Resend);
}

void TTransData::SerialResend() {
  // An answer that came after the time-out shows that the line works with
  // these settings, only late.
  if (lateAnswer_ && !linkEstablished_ && detect_.TimeoutResends == 0 && detect_.RetryCount == 0)
    linkEstablished_ = true;
  if (!linkEstablished_) {
    jobs_->CreateDetectWindow();
    if (jobs_->HasDetectWindow()) DetectStep();
    return;
  }
  ++detect_.TimeoutResends;
  if (detect_.TimeoutResends > MaxTimeoutResends) {
    if (lateAnswer_)
      FailSerial(LateAnswerMessage(), true);
    else
      FailSerial("Time out!!");
    return;
  }
  awaitingAnswer_ = true;
  rx_.Clear();
  line_->FlushInput();
  line_->FlushOutput();
  line_->Pause(10);
  WriteSerial(resendFrame_);
  timer_->SetInterval(responseMs_);
  timer_->Start();
}

std::string TTransData::LateAnswerMessage() const {
  return TranslateArgs(
      "Line fault: on %1 the answers came later than the time-out, so none was used (the request for the address %2; "
      "QZ refused nothing). Check the line, or set a longer time-out in the communication settings.",
      {LineName(), std::to_string(currentAddress_)});
}

void TTransData::FailSerial(const std::string& message, bool translated) {
  if (jobs_->HasDetectWindow()) jobs_->CloseDetectWindow();
  if (jobs_->IsMonitoring()) jobs_->StopMonitoringDisplay();
  jobs_->ClearJobFlags();
  detect_.End();
  linkEstablished_ = false;
  // The next link starts afresh: its first spoiled frame is sent again.
  badAnswerResends_ = 0;
  CloseComPort();
  jobs_->CloseWaitWindows();
  ShowFailure(message, translated);
}

std::string TTransData::TcpFailureMessage() const {
  return info_.ComPort == TCommInfo::FQZCPort ? "Error connecting to FQZC!!" : "Error connecting to simulator!!";
}

void TTransData::FailTcp(const std::string& message, bool translated) {
  timer_->Stop();
  awaitingAnswer_ = false;
  badAnswerResends_ = 0;
  CloseSocket();
  jobs_->ClearJobFlags();
  jobs_->CloseWaitWindows();
  ShowFailure(message, translated);
  jobs_->ReleaseMonitorButtons();
}

// ---------------------------------------------------------------- detection

void TTransData::DetectStep() {
  if (detect_.DetectExhausted) {
    // The line never answered: the one request the jobs tried went out
    // with every setting, and nothing after it.
    const std::string sent =
        current_.read ? TranslateArgs(
                            "QZ did not answer on %1 with any of the serial settings tried: nothing was sent "
                            "to it, and QZ holds what it held.",
                            {ComPortName(comPort_)})
                      : TranslateArgs(
                            "QZ did not answer on %1 with any of the serial settings tried: nothing was sent "
                            "to it but the write of the address %2, which QZ may have taken without an answer.",
                            {ComPortName(comPort_), std::to_string(currentAddress_)});
    EndDetection(Translate("Auto Detect Fail") + "\n\n" + sent);
    return;
  }
  if (!line_->IsOpen() && !OpenComPort()) {
    EndDetection(TranslateArgs("Cannot open communication port %1", {ComPortName(comPort_)}));
    return;
  }
  TLineSettings settings = line_->Settings();
  NextDetectSetting(detect_, settings, info_.Retry, jobs_->IsBaudRateJobRunning(), previousLine_);
  line_->SetSettings(settings);
  line_->Pause(10);

  TDetectDisplay display;
  display.ComPort = comPort_;
  display.DataBits = settings.DataBits;
  display.Parity = Translate(ParityName(settings.Parity));
  display.StopBits = settings.StopBits;
  display.Baud = settings.Baud;
  display.RetryCount = detect_.RetryCount;
  jobs_->SetDetectDisplay(display);

  rx_.Clear();
  WriteSerial(resendFrame_);
  timer_->SetInterval(responseMs_);
  timer_->Start();
  awaitingAnswer_ = true;
  jobs_->ShowDetectWindow();
}

void TTransData::EndDetection(const std::string& message) {
  CloseComPort();
  jobs_->CancelDetectWindow();
  jobs_->ClearJobFlags();
  detect_.End();
  jobs_->ShowMessage(message);
}

// ---------------------------------------------------------------- socket events

void TTransData::ClientSocket1Connect() {
  // One short request, then its answer: no waiting to fill segments.
  socket_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
  listenerUntil_ = {};  // it listens: a later refusal is a failure again
  socketState_ = SocketConnected;
  emit SocketStateChanged(socketState_);
}

void TTransData::ClientSocket1Disconnect() {
  socketState_ = SocketClosed;
  emit SocketStateChanged(socketState_);
}

void TTransData::ClientSocket1Error() {
  socketState_ = SocketClosed;
  FailTcp(info_.ComPort == TCommInfo::FQZCPort ? "Error connecting to FQZC!!" : "Error connecting to simulator!!");
  emit SocketStateChanged(socketState_);
}
