#include "transferstarter.h"

#include <QEventLoop>

#include "jobwindows.h"
#include "language.h"
#include "monitorthread.h"

void RunTransferJob(TMonitorThread& thread, int jobNo) {
  if (jobNo != DownloadJobNo && jobNo != UploadJobNo) return;
  thread.SetJobFlag(jobNo, false);
  thread.Record(jobNo) = TJobRecord{};

  QEventLoop loop;
  // However the job ends, its progress window goes with it.
  QObject::connect(&thread, &TMonitorThread::JobFlagChanged, &loop, [&loop, &thread, jobNo](int job, bool on) {
    if (job != jobNo || on) return;
    thread.Windows().CloseProgress();
    loop.quit();
  });
  // The window is shown once at a time: at once and, should it have been
  // closed meanwhile (a job that starts over), when the job asks again.
  bool shown = false;
  const auto show = [&thread, jobNo, &shown] {
    if (shown || !thread.JobFlag(jobNo)) return;
    shown = true;
    thread.Windows().ShowProgress(Translate(jobNo == DownloadJobNo ? "PC => QZ" : "QZ => PC"));
    shown = false;
  };
  // Queued: the job asks from inside its round, which must finish first.
  QObject::connect(
      &thread, &TMonitorThread::ProgressWindowDue, &loop,
      [show, jobNo](int job) {
        if (job == jobNo) show();
      },
      Qt::QueuedConnection);
  thread.SetJobFlag(jobNo, true);
  // The window, with its Cancel, comes at once: a controller that does not
  // answer keeps the job at its first read for the whole time-out.
  QMetaObject::invokeMethod(&loop, show, Qt::QueuedConnection);
  if (thread.JobFlag(jobNo)) loop.exec();
}
