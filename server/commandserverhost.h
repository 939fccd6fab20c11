// What the remote command server asks of NewArvane: the model switch, the
// compiler and rule checker of the main window, and the communication jobs
// that stop, download and run the program and read and write registers.
//
// The server talks to no controller itself; every operation goes through the
// machinery the main window's own commands use. The long operations end
// later: each calls `done` exactly once, after it has returned, with true when
// the job succeeded, and within a time-out of its own, so a job that never ends
// cannot hold the server. A failure comes with why, where the jobs' own
// messages do not say it (a time-out, say); else the reason is empty.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "jobdata.h"

class TCommandServerHost {
public:
  using TDone = std::function<void(bool succeeded, const std::string& why)>;

  virtual ~TCommandServerHost() = default;

  // The project's model becomes the tag's ("VK7A", "VK7B") and the main
  // window makes that model's compiler, decoder and rule checker, also when
  // the model does not change.
  virtual void SelectModel(const std::string& tag) = 0;
  // What holds NewArvane's jobs for a person at this moment (a job of the
  // user's own waiting for a click on its message or its password prompt),
  // said as a log line; empty when nothing does. A command would only wait
  // for that person, so it is refused at once.
  virtual std::string BusyReason() const = 0;
  // Compiles an IL text (lines split at LF) with the model's compiler as the
  // IL editor's text is compiled: the same compiler input, so a comment
  // opened with "/*" and never closed is refused at the line where it opens;
  // errors go to the error list at the text's lines, and their texts, as the
  // list shows them, to `errors`. On success the compiled code (followed by
  // "FFFF") is what the next download sends. True on success.
  virtual bool EncodeProgram(const std::string& ilText, std::vector<std::string>& errors) = 0;
  // Checks the compiled code with the model's rule checker; errors go to the
  // error list and their texts to `errors`. True when it passed.
  virtual bool RuleCheckProgram(std::vector<std::string>& errors) = 0;

  // Every job ended, then the controller's program stopped (the service job's
  // stop operation).
  virtual void StopProgram(TDone done) = 0;
  // The download job sends the compiled code (with what the transfer options
  // choose).
  virtual void DownloadProgram(TDone done) = 0;
  // Every job ended, then the controller's program started (the service job's
  // run operation).
  virtual void RunProgram(TDone done) = 0;
  // Monitoring runs until one round has completed with nothing left to
  // write, then stops; during the round the server's registers are read
  // (AddRegistersToMonitor, CollectRegisterValues of the server model).
  virtual void ReadRegisters(TDone done) = 0;
  // Every job ended, then the service job writes the records in order. A
  // failure's reason ends with what became of each record: those QZ
  // confirmed, the one it refused (or did not answer), those never sent.
  virtual void WriteRegisters(const std::vector<TMonRegDataInfo>& records, TDone done) = 0;
  // QZ takes writes to its inputs (X): input forcing, M1304, was on when
  // NewArvane last read it.
  virtual bool InputWritesTaken() const = 0;

  // The whole text of the IL editor created last; empty when there is none.
  virtual std::string LastILEditorText() const = 0;
};
