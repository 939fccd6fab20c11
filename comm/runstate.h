// QZ's run state as the status bar's O100 panel shows it: what the last job
// that changed or read it left while the link stays open, or unknown once
// the link to QZ was closed, lost or opened anew (another controller, or one
// restarted, may answer on it).
#pragma once

#include <cstdint>

class TJobFrame;

enum class TRunState {
  Run,         // O100 runs
  Stop,        // O100 stands
  Error,       // O100 stopped with an error number
  Watchdog,    // the scan watchdog tripped (M1008)
  LowVoltage,  // the supply was low (M1009)
  Unknown,     // the link was closed, lost or opened anew: QZ may have been switched off, or anything since
};

// The state a job read from QZ's relays: O100 stopped (M1952), its error
// (M1953), the watchdog (M1008) and the low voltage (M1009), in the order of
// precedence the panel gives them.
TRunState RunStateOf(bool o100Stopped, bool o100Error, bool watchdog, bool lowVoltage);

// The O100 panel shows the state, in its colour.
void ShowRunState(TJobFrame& frame, TRunState state);
