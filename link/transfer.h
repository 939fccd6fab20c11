// The Modbus ASCII transport: one request at a time between the programming
// application and a controller, over a serial line or over TCP (the simulator
// on this machine, or the network-attached controller FQZC).
//
// SendRequest frames the request and writes it; the answer is assembled from
// the incoming characters, checked against the request and stored in the head
// record of the request queue. Only the medium in use delivers answers: the
// link goes over the medium it was opened on last (the socket
// by OpenSocket, the serial line by OpenSerialLine or SetComPort), opening
// one medium closes the other, and the characters of the medium not in use
// are dropped. A change of the link confirmed in the settings ends every use
// of the old line at once: the job runner ends the job under way (or stops
// monitoring, which goes on over the new link), gives up its request in
// flight and closes the link before anything goes out (see
// TCommJobHost::ChangeLink); a closed line is read no more, and the next
// request opens the link the settings name. A frame spoiled on the line is
// sent again: an
// answer that fails the check, and the controller's exception answer saying
// the request reached it spoiled (a line fault, not a refusal), are answered
// by re-sending the frame, three times at most (more when the communication
// settings' Retry says more) until a good answer comes; after the last
// re-send every job ends with a message that names the line. An answer is the
// request's own only when it repeats what the request asked: its station and
// function code (an exception answer too, also the one saying the request
// arrived spoiled); for a write its address and, for a single write, the
// value written (a multiple write, its count); for a read the byte count the
// read asks for (see TReadAnswer). A missing answer on a serial line that has
// answered before is sent again three times and then ends every job with
// "Time out!!"; on a serial line that has not answered yet it leads into the
// retries with the configured settings and the serial settings detection.
// Over TCP a missing answer ends every job at once.
//
// A late answer is never taken for a later request: after a time-out the
// transport waits until the line has been quiet for a guard time (twice the
// time-out, three seconds at most) and discards what came meanwhile before
// it sends again. A request given up with a frame of it still unanswered (a
// job ended or cancelled while its frame was in flight, or after its frame
// was sent again) holds the next request back behind the same guard: that
// request goes out once the unanswered frames' answers can no longer come
// (as long as the slowest answer of the link took lately, at least a
// time-out and at most a time-out and the guard, after the last of them)
// and the line has been quiet for the guard time. A frame sent again after
// a time-out waits the same: on a quiet line its copies go out at most a
// time-out and two guards apart, and a time-out and one guard apart while
// the line answers in time. A line that never goes quiet (noise, another
// master) ends every job with a message that names the line once the guard
// has waited NoisyLineGuards guard times beyond that; a request held back
// longer than its time-out tells the user meanwhile that it waits for the
// line to go quiet, and so does a copy sent again after a time-out that
// characters on the line keep holding back longer than its time-out. An
// answer that comes whole, though late, restarts the count of frames spoiled
// in a row. The frames still unanswered belong to their line: they
// are remembered when the line closes and opens again (a serial port, or a
// new connection to the same peer: a TCP-to-serial gateway hands a late
// answer to the next connection) and forgotten only when the link goes to
// another line. A request whose answers come only after the time-out ends
// every job with a message that names the late line.
//
// Everything runs on the main thread, driven by the event loop: the queue
// pump calls SendRequest, the rest happens in the handlers of the serial
// line, the response timer and the socket.
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "detect.h"
#include "linkio.h"
#include "modbusframe.h"

class QTcpSocket;
class TCodeFormat;
class TCommInfo;
class TCommJobHost;
class TQueManager;

class TTransData : public QObject {
  Q_OBJECT
public:
  // Re-sends of a frame spoiled on the line (its answer, or the request
  // itself), at least; the Retry setting may give more.
  static constexpr int MaxBadAnswerResends = 3;
  static constexpr int MaxTimeoutResends = 3;
  static constexpr size_t DataAreaSize = 256;
  // The guard time is this many response time-outs, at most MaxGuardMs.
  static constexpr int GuardTimeOuts = 2;
  static constexpr int MaxGuardMs = 3000;
  // A guard that characters keep restarting gives up on the line after
  // this many guard times beyond its first wait.
  static constexpr int NoisyLineGuards = 3;

  enum SocketStates { SocketPending = 0, SocketConnected = 1, SocketClosed = 2 };

  // `info` and `queue` belong to the main window and outlive the transport.
  // `line` and `timer` default to QSerialPort and QTimer implementations.
  // `guard` times the quiet spells before a frame goes out again (see above);
  // `noisy` bounds a guard that characters keep restarting.
  TTransData(TCommInfo& info, TQueManager& queue, TCommJobHost* jobs, QObject* parent = nullptr,
             std::unique_ptr<TSerialLine> line = nullptr, std::unique_ptr<TResponseTimer> timer = nullptr,
             std::unique_ptr<TResponseTimer> guard = nullptr, std::unique_ptr<TResponseTimer> noisy = nullptr);
  ~TTransData() override;

  void SetJobHost(TCommJobHost* jobs);

  // ---- Sending ----
  // The payload of functions 15 and 16 (at most 255 bytes are sent).
  void SetDataArea(const uint8_t* data, size_t count);
  void SetDataArea(const std::vector<uint8_t>& data) { SetDataArea(data.data(), data.size()); }
  // The data area: the payload before a send, the decoded answer (function
  // code first, LRC last) after one.
  const std::vector<uint8_t>& DataArea() const { return dataArea_; }
  // Frames the request (station from the settings), writes it on the link
  // the settings choose and starts the response timer. A read's answer
  // carries the byte count `answer` says.
  void SendRequest(uint16_t address, uint16_t countOrValue, uint8_t functionCode,
                   ModbusAscii::TReadAnswer answer = ModbusAscii::TReadAnswer::AsAsked);
  // The queue pump's send of a request record: its payload (see
  // RequestPayloadSize) into the data area, then SendRequest with the
  // record's answer rule.
  void SendCodeFormat(const TCodeFormat& code);
  // The last frame written.
  const std::string& ResendFrame() const { return resendFrame_; }
  // At the program's end, when the event loop runs no more (the display's
  // connection broke): a single register write on the line open now, its
  // answer waited for here, at most `timeoutMs`. What is in flight is given
  // up; a frame that is not this write's own answer is dropped. True when
  // QZ confirmed the write; false at once when no line is open.
  bool WriteRegisterNow(uint16_t address, uint16_t value, int timeoutMs);
  // The response timer; the queue pump sets its interval before each send.
  TResponseTimer& ResponseTimer() { return *timer_; }

  // ---- Serial port ----
  // Selects the serial port by number (see serialports.h); the link goes
  // over the serial line from now on.
  void SetComPort(int comPort);
  int ComPort() const { return comPort_; }
  // Applies the line settings of the communication settings to the port.
  void ApplyCommSettings();
  TLineSettings LineSettings() const { return line_->Settings(); }
  void SetLineSettings(const TLineSettings& s) { line_->SetSettings(s); }
  bool IsComPortOpen() const { return line_->IsOpen(); }
  // Opens the serial port (true when it is open) and drops what waits in
  // it: nothing a port holds when it opens answers a request of this link.
  // A socket still connected is closed first: the link now goes over the
  // serial line.
  // Answers still on their way when the port was closed (a line that
  // stalled and came back, a converter that kept them) would otherwise be
  // taken for the answers of the next requests.
  bool OpenSerialLine();
  // Opens the port when closed; false (message shown, port closed) when it
  // cannot be opened.
  bool OpenComPort();
  // Stops the response timer and closes the port; the link must answer
  // again before it counts as established.
  void CloseComPort();
  // Stops the response timer and forgets the detection and re-send state
  // (the detection window calls this when it is cancelled or closed).
  void ResetLinkState();
  TSerialLine& SerialLine() { return *line_; }

  // ---- TCP ----
  // Connects the socket to `host` at the settings' TCP port (the
  // simulator's port follows QZ_SIMULATOR_PORT) unless a port was set;
  // SocketState is 0 until the connection succeeds (1) or fails (2). A
  // serial port still open is closed first: the link now goes over TCP.
  // The frames still unanswered on an earlier connection to the same peer
  // are remembered: their answers may come on this one.
  void OpenSocket(const QString& host);
  // Stops the response timer and closes the connection; nothing of it is
  // read afterwards.
  void CloseSocket();
  bool IsSocketActive() const;
  // The peer at the socket's address was just started (the simulator):
  // for `ms` from now a refused connection is tried again, every
  // ListenerRetryMs, instead of failing, until it listens.
  void AwaitListener(int ms);
  // What is left of that time, in ms (0 when none).
  int ListenerWaitLeftMs() const;
  static constexpr int ListenerRetryMs = 100;
  // A fixed port for the socket (0: the settings' port).
  void SetSocketPort(uint16_t port) { socketPort_ = port; }
  uint16_t SocketPort() const;
  QTcpSocket* Socket() const { return socket_; }

  // ---- Link state ----
  int SocketState() const { return socketState_; }
  void SetSocketState(int state) { socketState_ = state; }
  bool AnsweredFlag() const { return answeredFlag_; }
  void SetAnsweredFlag(bool on) { answeredFlag_ = on; }
  bool LinkEstablished() const { return linkEstablished_; }
  int TimeoutResends() const { return detect_.TimeoutResends; }
  int RetryCount() const { return detect_.RetryCount; }
  // Re-sends made for frames of the request in flight spoiled on the line.
  int BadAnswerResends() const { return badAnswerResends_; }
  // The line is being let quiet down before a frame goes out.
  bool Guarding() const { return guarding_; }
  // How many re-sends a frame spoiled on the line gets before the jobs end:
  // MaxBadAnswerResends, or the Retry setting when it is higher.
  int SpoiledResendLimit() const;
  bool DetectExhausted() const { return detect_.DetectExhausted; }
  bool DetectUsed() const { return detect_.DetectUsed; }
  void SetDetectUsed(bool on) { detect_.DetectUsed = on; }
  const TLineSettings& PreviousLineSettings() const { return previousLine_; }
  void SetPreviousLineSettings(const TLineSettings& s) { previousLine_ = s; }

  // ---- Event handlers ----
  void ArvaneComTrigger();           // serial characters waiting
  void ArvaneComTriggerLineError();  // serial line error: "Line Error" once, the link ends
  void Timer_uartTimeOutTimer();     // no answer in time
  void ClientSocket1Connect();
  void ClientSocket1Disconnect();
  void ClientSocket1Read();
  void ClientSocket1Error();

signals:
  // The head request got its answer (ResponseReady or Error is set).
  void RequestAnswered();
  // A frame of the request in flight went without a usable answer (none in
  // time, or it or its answer was spoiled on the line): it goes out again.
  void CopyUnconfirmed();
  void SocketStateChanged(int state);

private:
  // What an answer repeats of its request: the station and function code,
  // then the bytes after the function code that identify it (a write's
  // address, and the count of a multiple write); a read's answer carries no
  // more bytes than its count asks for.
  struct TAnswerShape {
    uint8_t station = 0;
    uint8_t function = 0;
    std::vector<uint8_t> echo;
    bool read = false;
    ModbusAscii::TByteCountRange readBytes;  // the byte counts a read's answer may carry
  };
  static TAnswerShape ShapeOf(uint8_t station, uint8_t function, uint16_t address, uint16_t countOrValue,
                              ModbusAscii::TReadAnswer answer);
  static bool Fits(const TAnswerShape& shape, const ModbusAscii::TAnswerCheck& frame);
  // A request's frame built and waiting to go out.
  struct TPendingFrame {
    std::string frame;
    TAnswerShape shape;
    uint16_t address = 0;
    int responseMs = 1000;
  };
  using TClock = std::chrono::steady_clock;

  // The settings choose TCP.
  bool IsTcp() const;
  // The link in use goes over TCP (it was opened as a socket last).
  bool OnTcp() const { return onTcp_; }
  // A message box with the text translated.
  void ShowMessage(const std::string& text);
  // The message of a failed link (translated here unless `translated`),
  // with what the jobs it ended leave behind.
  void ShowFailure(const std::string& message, bool translated = false);
  // The message of a line that kept spoiling the frames of the request in
  // flight (translated).
  std::string LineFaultMessage() const;
  // The frame, arrived while the request in flight waits, is not its own
  // answer: dropped, the request waits on.
  bool IsForeign(const ModbusAscii::TAnswerCheck& frame) const;
  // A frame (any check) came for the request's frames: the oldest of them
  // still unanswered counts as answered, and the link's lateness learns how
  // long it took.
  void CountAnswer();
  int Unanswered() const { return int(copySends_.size()) - answersReceived_; }
  // The quiet spell the line needs before a frame goes out again.
  std::chrono::milliseconds GuardTime() const {
    return std::chrono::milliseconds(std::min(int64_t(responseMs_) * GuardTimeOuts, int64_t(MaxGuardMs)));
  }
  // Until when the frames still unanswered may be answered.
  TClock::time_point UnansweredUntil() const;
  // The most the learned lateness counts for: a time-out and the guard, so
  // that a frame sent again waits at most a time-out and two guards after
  // the one before it.
  TClock::duration LatenessBound() const { return std::chrono::milliseconds(responseMs_) + GuardTime(); }
  // Sends the frame built by SendRequest now, or after the guard.
  void GoOut(TPendingFrame frame);
  // Lets the line quiet down: after the guard `then` runs (a re-send after a
  // time-out, or the request held back, if any).
  enum class TAfterGuard { Send, Resend };
  void StartGuard(TAfterGuard then);
  // Characters came during the guard: what completes a frame is counted and
  // dropped, and the guard starts over.
  void GuardHeard(const std::string& text);
  void ArmGuard();
  void EndGuard();
  void StopGuard();
  // The guard could not end: the line never went quiet.
  void NoisyLine();
  // The line in use as the user knows it ("COM3 (ttyS2)", "the connection
  // to the simulator").
  std::string LineName() const;
  // Frames sent on the medium no longer in use are not answered on this one.
  void ForgetUnanswered();
  // The link goes over the line `key` names ("serial /dev/ttyS2", "tcp
  // 127.0.0.1:1024"): the frames still unanswered on another line are
  // forgotten, those of this one kept.
  void EnterLine(const std::string& key);
  // A request held back by the guard, or a copy of the request in flight
  // held back by characters on the line: after `timeoutMs` (its time-out)
  // the user is told that it waits for the line to go quiet, until it goes
  // out or is dropped.
  void StartWaitNotice(int timeoutMs);
  void EndWaitNotice();
  // After the guard that followed a serial time-out: the frame again, or
  // the detection, or after the last re-send the jobs end.
  void SerialResend();
  // The message of a request whose answers came after its time-out.
  std::string LateAnswerMessage() const;
  // The words of a request held back for the line to go quiet.
  std::string WaitNoticeText() const;
  // Handles a complete frame of the request in flight by its check (good,
  // exception or bad); `serial` chooses the medium of a re-send.
  // True when the head request got its answer (good or exception).
  bool HandleAnswer(bool serial, ModbusAscii::TAnswerCheck check);
  // The frame of the request in flight, or its answer, was spoiled on the
  // line: sent again, or after the last re-send the link fails.
  void HandleSpoiledFrame(bool serial);
  void ResendAfterBadAnswer(bool serial);
  // Writes a frame of the request in flight on the serial line (its time
  // noted); false when the line took none.
  bool WriteSerial(const std::string& frame);
  // Gives up on the link: every job ends with `message` (translated there
  // unless `translated`).
  void FailSerial(const std::string& message, bool translated = false);
  void FailTcp(const std::string& message, bool translated = false);
  // A refused connection while a started peer is awaited: tried again
  // shortly. False when it is a failure.
  bool RetryRefusedConnection();
  std::string TcpFailureMessage() const;
  void DetectStep();
  // Ends the detection with a message already translated.
  void EndDetection(const std::string& message);

  TCommInfo& info_;
  TQueManager& queue_;
  TCommJobHost* jobs_;
  std::unique_ptr<TCommJobHost> noJobs_;
  std::unique_ptr<TSerialLine> line_;
  std::unique_ptr<TResponseTimer> timer_;
  QTcpSocket* socket_;
  QString socketHost_;
  uint16_t socketPort_ = 0;
  // A started peer is awaited until then; the next connection attempt.
  std::chrono::steady_clock::time_point listenerUntil_;
  QTimer listenerRetry_;
  int comPort_ = 0;

  ModbusAscii::TAnswerAssembler rx_;
  std::string socketText_;  // socket characters received and not yet assembled
  std::vector<uint8_t> dataArea_;
  std::string resendFrame_;
  // The request in flight: its answer's shape, when each of its frames went
  // out and how many answers (good, exception or bad) came for them.
  TAnswerShape current_;
  uint16_t currentAddress_ = 0;
  int responseMs_ = 1000;
  std::vector<TClock::time_point> copySends_;
  int answersReceived_ = 0;
  // The longest an answer took on this link lately (see CountAnswer), at
  // most LatenessBound.
  TClock::duration lateness_{};
  // An answer to the request in flight came after its time-out.
  bool lateAnswer_ = false;
  // The guard: what follows it, the request held back meanwhile.
  std::unique_ptr<TResponseTimer> guard_;
  std::unique_ptr<TResponseTimer> noisy_;
  bool guarding_ = false;
  TAfterGuard afterGuard_ = TAfterGuard::Send;
  bool held_ = false;
  TPendingFrame heldFrame_;
  QTimer waitNotice_;
  bool waitNoticeShown_ = false;
  bool heardAgain_ = false;  // characters came again while a copy's notice was timed
  // The line the frames still unanswered went out on (see EnterLine).
  std::string frameLine_;

  // A request has gone out and its answer is still to come; frames that
  // arrive at any other time are stale and dropped.
  bool awaitingAnswer_ = false;
  bool onTcp_ = false;
  int socketState_ = SocketPending;
  bool answeredFlag_ = false;
  bool linkEstablished_ = false;
  int badAnswerResends_ = 0;
  TDetectState detect_;
  TLineSettings previousLine_;
};
