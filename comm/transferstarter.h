// Runs a download or upload the way the communication commands do: the job
// is reset and started, the progress window is shown (modally) once the job
// asks for it, and the call returns when the job has ended. The event loop
// runs meanwhile.
#pragma once

class TMonitorThread;

void RunTransferJob(TMonitorThread& thread, int jobNo);
