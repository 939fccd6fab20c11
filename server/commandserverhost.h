// What the remote command server asks of NewArvane: the model switch, the
// compiler and rule checker of the main window, and the communication jobs
// that stop, download and run the program and read and write registers.
//
// The server talks to no controller itself; every operation goes through the
// machinery the main window's own commands use, and none of them changes the
// user's own work: their project, their jobs, their monitoring (paused for a
// command at most, as the user's own download pauses it). The long operations end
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
  // the model does not change. A project open of another model is left as
  // it is: false, and `why` says so (a remote command never changes the
  // person's project).
  virtual bool SelectModel(const std::string& tag, std::string& why) = 0;
  // What holds NewArvane for a person at this moment, said as a log line;
  // empty when nothing does: a job of the user's own runs (a download, an
  // upload, a compile ...) or waits for a click on its message or its
  // password prompt. A command would cut into that work or only wait for
  // that person, so it is refused. `starting`: before a command starts, also
  // what the user is about to start: the Data Transfer dialog is open, a
  // job of theirs has been given (or waits for the command before to
  // answer), or their monitoring is being stopped for a transfer of theirs.
  virtual std::string BusyReason(bool starting) const = 0;
  // A command starts (its command line): it owns QZ from now to its answer
  // (CommandEnded), the gaps between its jobs included. A job the person
  // gives meanwhile waits until it has answered.
  virtual void CommandStarted(const std::string& commandLine) = 0;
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

  // QZ can take the compiled code: its model is the project's and no
  // password locks it (the download job as far as its checks). Nothing in
  // QZ is changed, so a command it fails is refused with QZ as it was.
  virtual void CheckDownloadTarget(TDone done) = 0;
  // Every job ended, then the controller's program stopped (the service job's
  // stop operation).
  virtual void StopProgram(TDone done) = 0;
  // The download job sends the compiled code and nothing else, whatever the
  // transfer options chose; it succeeds only with the program's checksum
  // confirmed by QZ.
  virtual void DownloadProgram(TDone done) = 0;
  // Every job ended, then the controller's program started (the service job's
  // run operation).
  virtual void RunProgram(TDone done) = 0;
  // The records take the values QZ holds. While the user's monitoring runs,
  // its next whole round reads them (AddRegistersToMonitor,
  // CollectRegisterValues of the server model) and it runs on; else the
  // service job reads them, and nothing the user sees changes (no
  // monitoring starts: their buttons, editors and windows stay as they
  // are). `records` outlives the read.
  virtual void ReadRegisters(std::vector<TMonRegDataInfo>& records, TDone done) = 0;
  // Every job ended, then the service job writes the records in order. A
  // failure's reason ends with what became of each record: those QZ
  // confirmed, the one it refused (or did not answer), those never sent.
  virtual void WriteRegisters(const std::vector<TMonRegDataInfo>& records, TDone done) = 0;
  // QZ takes writes to its inputs (X): input forcing, M1304, was on when
  // NewArvane last read it.
  virtual bool InputWritesTaken() const = 0;

  // The whole text of the IL editor created last; empty when there is none.
  virtual std::string LastILEditorText() const = 0;

  // The command is over, however it ended, and answered: QZ is free for the
  // person again, and the user's monitoring its jobs paused goes on.
  virtual void CommandEnded() = 0;
};
