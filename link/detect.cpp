/*
 * Picks the serial setting to try next, one move per call, with TimeoutResends holding the
 * progress between calls. After the plain retries it walks 72 combinations: six baud rates for
 * each of twelve frame forms.
 */
#include "detect.h"

namespace {

const TLineSettings FirstCombination{4800, 7, 2, 1};

}  // namespace

void NextDetectSetting(TDetectState& state, TLineSettings& port, int retrySetting, bool baudJobRunning,
                       const TLineSettings& previous) {
  state.DetectUsed = true;

  // With retrySetting 2, two calls leave the port unchanged and the third starts the search.
  if (state.RetryCount < retrySetting && state.TimeoutResends == 0 && !baudJobRunning) {
    ++state.RetryCount;
    return;
  }

  if (state.TimeoutResends == 0) {
    port = baudJobRunning ? previous : FirstCombination;
    state.TimeoutResends = 1;
    state.RetryCount = 0;
    return;
  }

  // The first try used the job's previous setting, so the walk begins only now.
  if (state.TimeoutResends == 1 && baudJobRunning) {
    port = FirstCombination;
  } else {
    switch (port.Baud) {
      case 4800:
        port.Baud = 9600;
        break;
      case 9600:
        port.Baud = 19200;
        break;
      case 19200:
        port.Baud = 38400;
        break;
      case 38400:
        port.Baud = 57600;
        break;
      case 57600:
        port.Baud = 115200;
        break;
      default:
        // Next frame form, from 4800 baud again.
        port.Baud = 4800;
        // Data bits, parity and stop bits run 7/2/1, 7/2/2, 7/1/1 and so on to 7/0/2, then
        // likewise with 8.
        if (port.StopBits != 2) {
          port.StopBits = 2;
        } else if (port.Parity == 2 || port.Parity == 1) {
          port.Parity = static_cast<int16_t>(port.Parity - 1);
          port.StopBits = 1;
        } else if (port.DataBits == 7) {
          port.DataBits = 8;
          port.Parity = 2;
          port.StopBits = 1;
        } else {
          port = TLineSettings{9600, 7, 2, 1};
          state.DetectExhausted = true;
        }
        break;
    }
  }
  ++state.TimeoutResends;
}
