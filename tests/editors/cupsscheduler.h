#pragma once
// A CUPS scheduler of a test's own: cupsd started from the test with its
// configuration, spool, cache, state and logs in a fresh folder, listening
// only on a Unix socket there, with queues made from PPD files. Its queues
// are stopped, so a job stays queued with its options for the test to read.
// While it lives, the process's CUPS client (libcups, and Qt's CUPS print
// support through it) talks to it and to no other scheduler; it stops cupsd
// at its end. Needs cupsd (the cups-daemon package) and root, as CI has.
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

  // The ids of the jobs queued for `queue`, oldest first.
  std::vector<int> Jobs(const QString& queue) const;
  // The value of a job's attribute as the scheduler keeps it (a job template
  // option such as "InputSlot" too); empty when the job has none.
  QString JobAttribute(int job, const char* name) const;

private:
  bool Start(const std::vector<std::pair<QString, QString>>& queues);
  QString Log() const;

  QTemporaryDir dir_;
  QProcess cupsd_;
  QByteArray serverBefore_;
  bool started_ = false;
  QString error_;
};
