// The remote command server without its sockets and window: the requests of
// every connection, the commands they run through the host, the replies, the
// log and the register records the monitoring rounds read.
//
// Requests are served one at a time, in the order they arrived, whichever
// connection sent them; each reply goes to the connection that asked (a
// connection that has gone gets none). Commands:
//   1  select the model, compile and check the program lines, check that QZ
//      takes them, stop the controller's program, download, run;
//      "<CMD_S> 1 m </CMD_S>"
//   2  read the registers of the data lines in one monitoring round;
//      "<Data_S>" ... "</Data_S>"
//   3  write the registers of the data lines; "<CMD_S> 3 </CMD_S>"
// A bad command line, a request without "<Data_C>", any other command
// number and a command that fails at any step are answered with
// "<CMD_S> 0 </CMD_S>".
//
// A request that cannot be done whole fails before anything is done: a data
// line that is no register the controller has, a type other than 1, 2 and 3,
// a value its type does not take, a write to an input while QZ takes none,
// a write of nothing. So does every command while a job of the user's own
// waits for a click or runs (the host's BusyReason): it would only wait for
// that person, or cut into their work. A download for another model than
// the open project's is refused (the person's project is never changed), and
// one QZ cannot take (another model, a password) is refused before the stop.
// Where QZ still refuses a write part-way, the log names each register
// written and the one refused.
//
// The log follows each command: "Cmd: " and the command line, one line per
// step that becomes the step followed by "..........Done" (or
// "..........Failed") when it ends, and "Process Complete". A failure is
// followed by its reasons: the line that cannot be done, the compiler's or
// rule checker's errors, what the jobs would have shown a person, a
// time-out. The log keeps the last MaxLogLines lines of the commands before,
// so a client that was refused can still read why. Plain C++, used on the
// GUI thread.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commandserverhost.h"
#include "jobdata.h"
#include "requestreader.h"

class TQBuffer;

// What the server model asks of the network side.
class TServerLink {
public:
  virtual ~TServerLink() = default;
  // The reply goes out on the connection; a connection that has gone takes
  // nothing.
  virtual void SendReply(int connection, const std::string& text) = 0;
  // Every request the connection sent has been answered: the bytes it has
  // sent meanwhile may be read now. May be called from inside Received, so
  // the reading is to happen later.
  virtual void ConnectionIdle(int connection) = 0;
};

class TCommandServerModel {
public:
  // The window's own command: its reply goes nowhere.
  static constexpr int LocalConnection = 0;
  static constexpr size_t MaxLogLines = 1000;

  TCommandServerModel(TCommandServerHost& host, TServerLink& link);
  TCommandServerModel(const TCommandServerModel&) = delete;
  TCommandServerModel& operator=(const TCommandServerModel&) = delete;

  // ---- Connections (numbered from 1) ----
  // Logs "Connected".
  void Connected(int connection);
  // The connection's waiting requests are dropped; a command it started runs
  // on and its reply goes nowhere.
  void Disconnected(int connection);
  // Bytes of one read. False when the connection is to be dropped (a line or
  // request too long); the reason is logged and the connection forgotten.
  bool Received(int connection, std::string_view bytes);
  // Requests of the connection wait or run.
  bool IsBusy(int connection) const;

  // ---- State others read ----
  // A command is under way: the download job then sends the code the
  // command compiled, without looking at the active window and without its
  // completion message.
  bool IsCommandPending() const { return current_.has_value(); }
  // The records of the last read or write command; a read request's records
  // are kept and read in every later monitoring round until the next read or
  // write command.
  const std::vector<TMonRegDataInfo>& Registers() const { return registers_; }
  // Enters the device of every record into the buffer's current maps, in
  // order.
  void AddRegistersToMonitor(TQBuffer& buffer) const;
  // Each record takes its device's value by its type (1 bit, 2 16-bit,
  // 3 32-bit); a record the buffer has no value for keeps its value.
  void CollectRegisterValues(const TQBuffer& buffer);

  // ---- Log and the program lines of the last download command ----
  const std::vector<std::string>& LogLines() const { return log_; }
  void AddLog(const std::string& line);
  // What a job of the running command would have shown a person: its lines
  // in the log (empty lines left out).
  void AddJobMessage(const std::string& text);
  const std::vector<std::string>& DataLines() const { return dataLines_; }
  // The window's "Test": the lines become the program lines.
  void SetDataLines(std::vector<std::string> lines);
  // The window's "WriteToQZ": command 1 with the last model number on the
  // program lines.
  void RunDownloadOnDataLines();
  std::function<void()> LogChanged;
  std::function<void()> DataLinesChanged;

  // ---- NewArvane closing ----
  // The command under way runs to its end, so that QZ is not left half-way
  // (stopped, or holding a program it does not run); every request waiting,
  // and every one that comes meanwhile, is answered "<CMD_S> 0 </CMD_S>" at
  // once, the log saying why. Then `close` runs (at once when no command
  // runs).
  void CloseWhenIdle(std::function<void()> close);
  // NewArvane stays open after all: requests are served again.
  void CloseCancelled();
  bool IsClosing() const { return closing_; }
  // NewArvane ends now: the command under way and every request waiting are
  // answered "<CMD_S> 0 </CMD_S>" (the client gets its answer rather than a
  // closed connection); no command is pending afterwards.
  void EndAll();

private:
  struct TPending {
    int Connection = LocalConnection;
    TServerRequest Request;
  };
  // A request that is not carried out: logged with why, answered "0".
  void AnswerNotDone(const TPending& request, const std::string& why);

  void Pump();
  void Start();
  void ExecDownloadAndRun();
  void ExecReadRegisters();
  void ExecWriteRegisters();
  // Ends the running command with the reply (and "Process Complete" unless
  // it failed) and serves the next request.
  void Finish(const std::string& reply, bool succeeded);
  void Fail();
  // The running step failed, then its reasons, then the reply (as Fail).
  void FailWith(const std::vector<std::string>& reasons);
  // "Cmd: " and the command line.
  void BeginCommand();
  // The records become the server's registers (none when there are none);
  // false when there are none.
  bool TakeRegisters(std::optional<std::vector<TMonRegDataInfo>> records);
  // A step that the host ends later: its log line, the host's operation,
  // then `next` when it succeeded, else the command fails.
  void RunStep(const std::string& text, const std::function<void(TCommandServerHost::TDone)>& operation,
               std::function<void()> next);
  // A step of the running command: its log line, and its end.
  void BeginStep(const std::string& text);
  void EndStep(bool succeeded);
  // The host's `done` for the running command: `next` runs with the outcome
  // unless the model has gone or the command is over meanwhile.
  TCommandServerHost::TDone Then(std::function<void(bool, const std::string&)> next);

  TCommandServerHost& host_;
  TServerLink& link_;
  std::map<int, TRequestReader> readers_;
  std::deque<TPending> queue_;
  std::optional<TPending> current_;
  uint64_t run_ = 0;  // counts commands, so the end of an earlier one is not taken for the running one's
  bool pumping_ = false;
  bool closing_ = false;
  std::function<void()> close_;
  int32_t model_ = 0;
  std::string step_;
  std::vector<TMonRegDataInfo> registers_;
  std::vector<std::string> dataLines_;
  std::vector<std::string> log_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
