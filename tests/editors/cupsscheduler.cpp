/*
 * Runs a private cupsd for print tests, with its configuration, spool, logs and socket in a
 * temporary folder. Start writes the files, points CUPS_SERVER and libcups at the socket and hands
 * over to Run, which launches the process and waits until the socket answers. From then on the
 * libcups requests made here go to this cupsd, until the destructor stops it and restores the
 * former setting. The queues start stopped but accepting, so jobs wait in the spool, where Jobs,
 * JobAttribute and JobDocument find them.
 */
#include "cupsscheduler.h"

#include <cups/cups.h>
#include <signal.h>

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QTest>
#include <algorithm>

namespace {

bool WriteFile(const QString& path, const QByteArray& text) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
}

}  // namespace

// serverBefore_ is read in the initializer list, before Start overwrites CUPS_SERVER; a later read
// would save this scheduler's own socket.
TCupsScheduler::TCupsScheduler(const std::vector<std::pair<QString, QString>>& queues)
    : serverBefore_(qgetenv("CUPS_SERVER")) {
  started_ = Start(queues);
  if (!started_) error_ += "\n" + Log();
}

TCupsScheduler::~TCupsScheduler() {
  Stop();
  // Back to the scheduler the process used before.
  if (serverBefore_.isNull())
    qunsetenv("CUPS_SERVER");
  else
    qputenv("CUPS_SERVER", serverBefore_);
  // Null sends libcups back to its default server, which it looks up in CUPS_SERVER, so the
  // variable has to be restored first.
  cupsSetServer(nullptr);
}

QString TCupsScheduler::Socket() const { return dir_.filePath("cups.sock"); }

QString TCupsScheduler::Log() const {
  QFile log(dir_.filePath("log/error_log"));
  return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll().right(4000)) : QString();
}

bool TCupsScheduler::Start(const std::vector<std::pair<QString, QString>>& queues) {
  if (!dir_.isValid()) {
    error_ = "no temporary folder";
    return false;
  }
  const QString cupsd = QStandardPaths::findExecutable("cupsd", {"/usr/sbin", "/usr/local/sbin"});
  if (cupsd.isEmpty()) {
    error_ = "cupsd not found (the cups-daemon package)";
    return false;
  }
  const QDir root(dir_.path());
  for (const char* sub : {"etc/ppd", "spool/tmp", "cache", "state", "log"}) root.mkpath(sub);
  const QByteArray d = dir_.path().toUtf8();
  const QByteArray files = "ServerRoot " + d + "/etc\nRequestRoot " + d + "/spool\nTempDir " + d +
                           "/spool/tmp\nCacheDir " + d + "/cache\nStateDir " + d + "/state\nAccessLog " + d +
                           "/log/access_log\nErrorLog " + d + "/log/error_log\nPageLog " + d +
                           "/log/page_log\nPrintcap " + d +
                           "/printcap\nDataDir /usr/share/cups\nServerBin /usr/lib/cups\nFileDevice Yes\n";
  // Only the socket, no sharing or browsing; anyone may do anything.
  const QByteArray conf = "Listen " + Socket().toUtf8() +
                          "\nLogLevel warn\nBrowsing No\nWebInterface No\nDefaultShared No\nDefaultAuthType None\n"
                          "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                          "<Policy default>\n  <Limit All>\n    Order allow,deny\n    Allow all\n  </Limit>\n"
                          "</Policy>\n";
  QByteArray printers;
  for (size_t i = 0; i < queues.size(); ++i) {
    const QByteArray name = queues[i].first.toUtf8();
    // The first entry of queues becomes the default printer. The file: device below depends on the
    // FileDevice Yes setting above.
    const QByteArray tag = i == 0 ? "DefaultPrinter" : "Printer";
    printers += "<" + tag + " " + name + ">\nInfo " + name +
                "\nDeviceURI file:///dev/null\nState Stopped\nStateMessage Held for the test\nAccepting Yes\n"
                "Shared No\nJobSheets none none\nOpPolicy default\nErrorPolicy stop-printer\n</" +
                tag + ">\n";
    // cupsd looks for a queue's PPD under the queue's name. QFile::copy does not overwrite, so a
    // name listed twice ends the start here.
    if (!QFile::copy(queues[i].second, root.filePath("etc/ppd/" + queues[i].first + ".ppd"))) {
      error_ = "cannot copy " + queues[i].second;
      return false;
    }
  }
  if (!WriteFile(root.filePath("etc/cups-files.conf"), files) || !WriteFile(root.filePath("etc/cupsd.conf"), conf) ||
      !WriteFile(root.filePath("etc/printers.conf"), printers)) {
    error_ = "cannot write the configuration";
    return false;
  }

  qputenv("CUPS_SERVER", Socket().toUtf8());
  cupsSetServer(Socket().toUtf8().constData());
  cupsd_.setProgram(cupsd);
  cupsd_.setArguments({"-f", "-c", root.filePath("etc/cupsd.conf"), "-s", root.filePath("etc/cups-files.conf")});
  return Run();
}

bool TCupsScheduler::Run() {
  const QDir root(dir_.path());
  cupsd_.setStandardOutputFile(root.filePath("log/output"));
  cupsd_.setStandardErrorFile(root.filePath("log/output"), QIODevice::Append);
  cupsd_.start();
  if (!cupsd_.waitForStarted(30000)) {
    error_ = "cupsd did not start: " + cupsd_.errorString();
    return false;
  }
  const bool answers = QTest::qWaitFor(
      [&] {
        // A cupsd that has already exited ends the wait at once instead of using up the 60
        // seconds; the state is checked again below to tell this from an answer.
        if (cupsd_.state() == QProcess::NotRunning) return true;
        QLocalSocket probe;
        probe.connectToServer(Socket());
        return probe.waitForConnected(1000);
      },
      60000);
  if (!answers || cupsd_.state() == QProcess::NotRunning) {
    QFile out(root.filePath("log/output"));
    error_ = "cupsd does not answer on its socket";
    if (out.open(QIODevice::ReadOnly)) error_ += ": " + QString::fromUtf8(out.readAll());
    return false;
  }
  return true;
}

void TCupsScheduler::Stop() {
  if (cupsd_.state() == QProcess::NotRunning) return;
  // A suspended process does not act on SIGTERM until it is continued, so without this a frozen
  // cupsd would sit out the 30 seconds and be killed.
  Thaw();
  cupsd_.terminate();
  if (!cupsd_.waitForFinished(30000)) {
    cupsd_.kill();
    cupsd_.waitForFinished(30000);
  }
}

// SIGSTOP suspends the process but leaves its socket open: clients can still connect and then wait
// for a reply. frozen_ becomes true only if the signal was sent.
void TCupsScheduler::Freeze() {
  if (cupsd_.state() == QProcess::NotRunning || frozen_) return;
  frozen_ = ::kill(pid_t(cupsd_.processId()), SIGSTOP) == 0;
}

void TCupsScheduler::Thaw() {
  if (!frozen_) return;
  ::kill(pid_t(cupsd_.processId()), SIGCONT);
  frozen_ = false;
}

bool TCupsScheduler::SetDefaults(const QString& queue, const std::vector<std::pair<QString, QString>>& defaults) {
  ipp_t* request = ippNewRequest(IPP_OP_CUPS_ADD_MODIFY_PRINTER);
  const QByteArray uri = "ipp://localhost/printers/" + queue.toUtf8();
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.constData());
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
  for (const auto& [name, value] : defaults) {
    // A value that reads as a whole number is sent as an integer, anything else as a keyword: "2"
    // becomes the integer 2, "two-sided-long-edge" a keyword.
    bool number = false;
    const int n = value.toInt(&number);
    if (number)
      ippAddInteger(request, IPP_TAG_PRINTER, IPP_TAG_INTEGER, name.toUtf8().constData(), n);
    else
      ippAddString(request, IPP_TAG_PRINTER, IPP_TAG_KEYWORD, name.toUtf8().constData(), nullptr,
                   value.toUtf8().constData());
  }
  // cupsDoRequest frees the request itself, so just the response is deleted. The success statuses
  // lie below the redirection ones, including those for ignored or substituted attributes.
  ippDelete(cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/admin/"));
  return cupsLastError() < IPP_STATUS_REDIRECTION_OTHER_SITE;
}

bool TCupsScheduler::StartAgain() {
  // The folder stays, so cupsd comes back with the configuration, queues and jobs saved there.
  Stop();
  started_ = Run();
  if (!started_) error_ += "\n" + Log();
  return started_;
}

bool TCupsScheduler::Change(const QString& queue, TChange change) {
  // The last branch takes whatever is not listed, so a new TChange value would delete the queue
  // unless it gets a branch of its own.
  const ipp_op_t op = change == TChange::Resume       ? IPP_OP_RESUME_PRINTER
                      : change == TChange::Pause      ? IPP_OP_PAUSE_PRINTER
                      : change == TChange::RefuseJobs ? IPP_OP_CUPS_REJECT_JOBS
                                                      : IPP_OP_CUPS_DELETE_PRINTER;
  ipp_t* request = ippNewRequest(op);
  const QByteArray uri = "ipp://localhost/printers/" + queue.toUtf8();
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.constData());
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
  ippDelete(cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/admin/"));
  return cupsLastError() < IPP_STATUS_REDIRECTION_OTHER_SITE;
}

// The first document of a job: job 12 gives spool/d00012-001.
QString TCupsScheduler::JobDocument(int job) const { return dir_.filePath(QString::asprintf("spool/d%05d-001", job)); }

std::vector<int> TCupsScheduler::Jobs(const QString& queue) const {
  cups_job_t* jobs = nullptr;
  const QByteArray name = queue.toUtf8();
  // An empty queue name asks for all queues; 0 asks for the jobs of all users, and
  // CUPS_WHICHJOBS_ALL includes finished ones.
  const int count =
      cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.isEmpty() ? nullptr : name.constData(), 0, CUPS_WHICHJOBS_ALL);
  std::vector<int> ids;
  for (int i = 0; i < count; ++i) ids.push_back(jobs[i].id);
  cupsFreeJobs(count, jobs);
  std::sort(ids.begin(), ids.end());
  return ids;
}

QString TCupsScheduler::JobAttribute(int job, const char* name) const {
  ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
  const QByteArray uri = "ipp://localhost/jobs/" + QByteArray::number(job);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.constData());
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
  ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
  QString value;
  // IPP_TAG_ZERO matches any value type. The attribute belongs to the response, so its text is
  // copied before ippDelete; a missing response or attribute gives an empty string.
  if (ipp_attribute_t* attr = response ? ippFindAttribute(response, name, IPP_TAG_ZERO) : nullptr) {
    char text[1024];
    ippAttributeString(attr, text, sizeof text);
    value = QString::fromUtf8(text);
  }
  ippDelete(response);
  return value;
}
