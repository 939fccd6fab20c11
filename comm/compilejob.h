// The background compile job (job 8): runs the main window's compile and
// conversion call-backs from the runner, so that the command that started it
// keeps its modal wait window on screen meanwhile. It sends no requests.
//
// JobOperation chooses the work: 28 compile before a download, 29 compile,
// 30 ladder to IL, 31 IL to ladder; any other value ends the job at once.
// A run takes three driver calls: the entry, the work, Exit_St.
#pragma once

#include "commjob.h"

class TCompileJob : public TCommJob {
public:
  static constexpr int DownloadCompileOperation = 28;
  static constexpr int CompileOperation = 29;
  static constexpr int LadderToILOperation = 30;
  static constexpr int ILToLadderOperation = 31;

  explicit TCompileJob(TMonitorThread& thread);

protected:
  bool RunState(int state) override;
  void Reply(int step, TCodeFormat& answer) override;
  void Abandoned() override;

private:
  // A clean compile: the wait window at its end and closed; with `tell`,
  // "Compiling is completed!!".
  void Completed(int position, bool tell);
};
