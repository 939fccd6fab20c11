#pragma once
// Another NewArvane beside the one a test drives: this test program started
// again as a process of its own (the program folder in the environment
// variable QZ_ANOTHER_NEWARVANE), running a main window on that folder. It reads commands from
// its standard input, one a line, and ends each with "done" on its
// standard output:
//   open <path>           the project file opened (as the recent-file list
//                          opens it)
//   comment <device> <text> a device comment set (the project modified)
//   answer <button>        the button (yes, no, cancel, save) that answers
//                          the questions from now on
//   save                   File > Save
//   saveas <path>          File > Save As, the file named as the dialog's answer
//   close                  File > Close
//   modified               "modified 1" or "modified 0"
//   limit <bytes> die|stop  from now on no file it writes grows past the
//                          bytes: the write past them kills it (as a crash
//                          does, no core) or stops it (SIGSTOP, alive)
//   print <pdf path>       File > Print of the IL window into the PDF file,
//                          the preview's Print clicked
//   monitor [<seconds>]    the link to the simulator (QZ_SIMULATOR_PORT,
//                          time-out 1 s or the seconds given), View >
//                          XYChart, then Monitoring until two rounds have
//                          been shown
//   jog <n>                the XY chart's jog button n (JogButton's order)
//                          pressed and held
//   timeout <seconds>      the link's time-out from now on
//   chart [<seconds>]      the link to the simulator (as monitor does) and
//                          View > XYChart, monitoring left off
//   click <n>              the XY chart's jog button n pressed and let go
// It ends on SIGTERM as NewArvane does.
// Every message box it shows is answered and told as "box <text>" (its line
// breaks as "\n"), and grabbed into QZ_GRAB_DIR when that is set.
#include <QProcess>
#include <QString>
#include <string>
#include <vector>

namespace mwtest {

inline constexpr const char* AnotherNewArvaneFolder = "QZ_ANOTHER_NEWARVANE";

// The other program's entry point (called from the test program's main()).
int AnotherNewArvaneMain(const std::string& folder);

// The other program as the test sees it.
class AnotherNewArvane {
public:
  // `display`: the X display it shows its windows on (":N"; none: no
  // display at all). With `keepErrors` its standard error is kept for
  // Errors() instead of passed on.
  explicit AnotherNewArvane(const std::string& folder, const QString& display = {}, bool keepErrors = false);
  ~AnotherNewArvane();
  bool Started() const { return started_; }
  long long Pid() const { return process_.processId(); }
  // A command sent; the lines it answered before "done" (empty and a test
  // failure when it does not end in time).
  std::vector<std::string> Do(const std::string& command);
  // Killed as a crash kills it: nothing of it is cleaned up.
  void Crash();
  // A command sent without waiting for its end.
  void Send(const std::string& command);
  // Waits until it has ended, or stopped (SIGSTOP); false when it does not.
  bool WaitEnded();
  bool WaitStopped();
  // What it wrote on its standard error so far (keepErrors).
  std::string Errors();

private:
  QProcess process_;
  bool started_ = false;
  QByteArray pending_;
};

}  // namespace mwtest
