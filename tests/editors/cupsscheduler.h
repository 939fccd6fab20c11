#pragma once
// A CUPS scheduler of a test's own: cupsd started from the test with its
// configuration, spool, cache, state and logs in a fresh folder, listening
// only on a Unix socket there, with queues made from PPD files. Its queues
// are paused, so a job stays queued with its options for the test to read;
// a test may resume one, make it refuse jobs or remove it, and stop and
// start the scheduler again. A job's document stays in the folder after it
// is printed. While it lives, the process's CUPS client (libcups, and Qt's
// CUPS print support through it) talks to it and to no other scheduler; it
// stops cupsd at its end. Needs cupsd (the cups-daemon package) and root, as
// CI has.
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <utility>
#include <vector>

class TCupsScheduler {
public:
  // `queues`: name and PPD file of each queue; the first is the default
  // destination.
  explicit TCupsScheduler(const std::vector<std::pair<QString, QString>>& queues);
  ~TCupsScheduler();
  TCupsScheduler(const TCupsScheduler&) = delete;
  TCupsScheduler& operator=(const TCupsScheduler&) = delete;

  // Whether cupsd answers on its socket; otherwise Error() says why.
  bool Started() const { return started_; }
  const QString& Error() const { return error_; }
  QString Socket() const;

  // The ids of the jobs queued for `queue` (every queue's for an empty name),
  // oldest first, printed or not.
  std::vector<int> Jobs(const QString& queue) const;
  // The document of a job as the scheduler took it (a PDF file from Qt).
  QString JobDocument(int job) const;

  // What the administrator does to a queue; true when the scheduler did it.
  enum class TChange { Resume, Pause, RefuseJobs, Remove };
  bool Change(const QString& queue, TChange change);
  // Defaults of a queue's own for the jobs that do not say ("copies-default"
  // "2", "page-set-default" "odd", as lpadmin -o sets them); true when the
  // scheduler took them.
  bool SetDefaults(const QString& queue, const std::vector<std::pair<QString, QString>>& defaults);
  // cupsd stopped, and started again over the same folder (its queues and
  // jobs as they were).
  void Stop();
  bool StartAgain();
  // cupsd frozen (SIGSTOP): it takes connections and answers nothing; then
  // let go on (SIGCONT).
  void Freeze();
  void Thaw();
  // The value of a job's attribute as the scheduler keeps it (a job template
  // option such as "InputSlot" too); empty when the job has none.
  QString JobAttribute(int job, const char* name) const;

private:
  bool Start(const std::vector<std::pair<QString, QString>>& queues);
  bool Run();
  QString Log() const;

  QTemporaryDir dir_;
  QProcess cupsd_;
  QByteArray serverBefore_;
  bool started_ = false;
  bool frozen_ = false;
  QString error_;
};
