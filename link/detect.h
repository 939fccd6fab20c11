// The order in which the serial-settings detection tries line settings when
// a serial controller stays silent: the configured settings (1 + Retry
// times), then six baud rates (4800 to 115200) for each of twelve frame forms
// 7E1 7E2 7O1 7O2 7N1 7N2 8E1 8E2 8O1 8O2 8N1 8N2, then once more 9600 7E1,
// after which every combination has been tried.
#pragma once

#include "linkio.h"

struct TDetectState {
  // 0 before the combinations start, then the number of the combination
  // being tried (the transport's time-out re-send counter doubles as it).
  int TimeoutResends = 0;
  int RetryCount = 0;  // tries with the configured settings
  bool DetectExhausted = false;
  bool DetectUsed = false;
  // A detection ended, whichever way: nothing of it is left for the next
  // request (a retry counted here would take that request's time-out for the
  // detection's). Whether one was used stays for the job that asked.
  void End() {
    TimeoutResends = 0;
    RetryCount = 0;
    DetectExhausted = false;
  }
};

// Advances `port` to the next setting to try. `retrySetting` is the Retry
// setting; while the baud-rate job runs, the port's settings from before the
// job (`previous`) are the first combination and no retries are made.
void NextDetectSetting(TDetectState& state, TLineSettings& port, int retrySetting, bool baudJobRunning,
                       const TLineSettings& previous);
