#pragma once
// While the controller is monitored the programs on screen are the ones it
// runs: neither the ladder nor the IL editor takes an edit then. Forcing a
// bit and writing a value to a device are no edits of a program and stay.

// The message an edit asked for while monitoring gets.
inline constexpr const char* StopMonitoringToEditMessage =
    "The program cannot be edited while monitoring: stop monitoring to edit it.";

// True while monitoring runs: the edit asked for is to be left undone, and
// the user is told why. The message shows once the keys and clicks already
// on their way are handled (a word typed at speed gets one message, and no
// message box opens inside an editor's own key or mouse handling).
bool RefuseEditWhileMonitoring();

// Monitoring paused by a command for as long as its dialog is open (the
// dialog's reads and writes take the link), to go on after it: an edit asked
// for meanwhile counts as one asked for while monitoring.
class TMonitoringPause {
public:
  explicit TMonitoringPause(bool paused);
  ~TMonitoringPause();
  TMonitoringPause(const TMonitoringPause&) = delete;
  TMonitoringPause& operator=(const TMonitoringPause&) = delete;

private:
  bool paused_;
};

// The messages of Set ON and Set OFF when nothing can be forced.
inline constexpr const char* ForceNeedsMonitoringMessage =
    "Set ON and Set OFF act on the controller: start monitoring first.";
inline constexpr const char* ForceNeedsBitDeviceMessage =
    "Set ON and Set OFF act on the contact or coil under the cursor: put the cursor on an X, Y, M, S, T or C device.";
