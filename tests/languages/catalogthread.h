#pragma once
// The communication jobs the job windows and memory views are built over: a
// monitor thread on a scripted line, never started, and the real job dialogs.
#include <memory>

#include "../comm/commtestutil.h"
#include "../comm/neutraljobhosts.h"
#include "jobdialogs.h"

struct TCatalogThread {
  TCatalogThread()
      : thread(jobMain, jobWindows, info, queue, gen, nullptr, std::make_unique<FakeSerialLine>(),
               std::make_unique<FakeTimer>()) {
    dialogs.SetThread(&thread);
  }
  TCommInfo info;
  TQueManager queue;
  TCodeGenerator gen;
  FakeMainWindow jobMain;
  FakeJobWindows jobWindows;
  TMonitorThread thread;
  TestJobDialogs dialogs{nullptr, &jobMain};
  FakeJobHost jobHost;
};

// One for the whole run.
inline TCatalogThread& CatalogThread() {
  static TCatalogThread* thread = new TCatalogThread;
  return *thread;
}
