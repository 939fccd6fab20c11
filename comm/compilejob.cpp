/*
 * Turns JobOperation into one work state, whose branch calls the main window, reads CompileFailed
 * afterwards and, on success only, reports through Completed. Both outcomes then meet in Exit_St.
 * Every branch of RunState returns true, because no state here has a request to send.
 */
#include "compilejob.h"

#include "jobmainwindow.h"
#include "jobwindows.h"
#include "monitorthread.h"

TCompileJob::TCompileJob(TMonitorThread& thread) : TCommJob(thread, CompileJobNo) {}

bool TCompileJob::RunState(int state) {
  TJobRecord& rec = Record();
  TJobMainWindow& main = Main();
  switch (state) {
    case Entry_St:
      switch (Thread().JobOperation) {
        case DownloadCompileOperation:
          rec.State = DataTransCompile_St;
          break;
        case CompileOperation:
          rec.State = Compile_St;
          break;
        case LadderToILOperation:
          rec.State = LadderToIL_St;
          break;
        case ILToLadderOperation:
          rec.State = ILToLadder_St;
          break;
        default:
          // Goes through Exit_St rather than straight to EndJob, so the wait window is closed here
          // too.
          rec.State = Exit_St;
          break;
      }
      return true;
    case DataTransCompile_St:
      main.DoCompile();
      if (!main.CompileFailed()) {
        // The maximum must be set before Completed reads it back: 150 IL lines give 300, and the
        // bar then jumps to 300, its end.
        main.SetProgressMax(2 * main.ILEditorLineCount());
        Completed(main.ProgressMax(), false);
      }
      rec.State = Exit_St;
      return true;
    case Compile_St:
      main.DoCompile();
      main.MarkLadderProgramCounts();
      if (!main.CompileFailed()) {
        main.SetProgressMax(2 * main.ILEditorLineCount());
        Completed(main.ProgressMax(), true);
      }
      // A failed compile skips Completed, so its wait window stays up until Exit_St closes it.
      rec.State = Exit_St;
      return true;
    case LadderToIL_St:
      main.CompileLadder();
      main.MarkLadderProgramCounts();
      if (!main.CompileFailed()) Completed(main.ProgressMax(), true);
      rec.State = Exit_St;
      return true;
    case ILToLadder_St:
      main.ConvertILToLadder(false);
      main.MarkLadderProgramCounts();
      if (!main.CompileFailed()) Completed(main.ProgressMax(), true);
      rec.State = Exit_St;
      return true;
    case Exit_St:
      Windows().CloseWait();
      EndJob();
      return true;
    default:
      // Interrupt_St, and anything else: the job ends.
      EndJob();
      return true;
  }
}

void TCompileJob::Completed(int position, bool tell) {
  Windows().SetWaitPosition(position);
  // Closed before the message, so the two are not up together.
  Windows().CloseWait();
  if (tell) Message("Compiling is completed!!");
}

void TCompileJob::Reply(int, TCodeFormat& answer) {
  Release(answer);  // the compile job queues nothing; a stray answer goes back
}

void TCompileJob::Abandoned() { Windows().CloseWait(); }
