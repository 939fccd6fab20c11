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
  QObject::connect(&thread, &TMonitorThread::JobFlagChanged, &loop, [&loop, jobNo](int job, bool on) {
    if (job == jobNo && !on) loop.quit();
  });
  // Queued: the job asks from inside its round, which must finish first.
  QObject::connect(
      &thread, &TMonitorThread::ProgressWindowDue, &loop,
      [&thread, jobNo](int job) {
        if (job == jobNo && thread.JobFlag(jobNo))
          thread.Windows().ShowProgress(Translate(jobNo == DownloadJobNo ? "PC => QZ" : "QZ => PC"));
      },
      Qt::QueuedConnection);
  thread.SetJobFlag(jobNo, true);
  if (thread.JobFlag(jobNo)) loop.exec();
}
