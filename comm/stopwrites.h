// The writes that stop motion, and what the user is told about them while
// QZ has not confirmed one.
//
// A stop is a write that stops an axis (0 into an axis's operation command
// register, which ends a jog, or its stop bit, which the download sets to
// stop a motion program), O100 (M1072 cleared), or servo drives (the servo
// off command of the network module). The link sends a frame that went
// unanswered or was spoiled again within its retries. At the first copy QZ
// did not confirm, the user is told at once, in a notice that does not wait,
// which axis, program or drives may still move, while the copies go on;
// the notice then says whether QZ confirmed the stop. When even the last
// copy goes unconfirmed, the jobs end and the message says which stop may
// not have reached QZ, that the axis may still be moving and how to stop it.
// A stop the user asked for that never went out (QZ did not answer before
// it) is said as not done; an axis a jog started that no stop QZ confirmed
// has ended since is said to be maybe still jogging.
#pragma once

#include <optional>
#include <string>

class TCodeFormat;

// What a stop stops.
struct TStopWrite {
  enum TKind { JogRelease, AxisStop, Program, Servo, AllServo } Kind = Program;
  std::string Axis;  // "X", "Y", "Z" (JogRelease, AxisStop)
};

// The stop a write is; none for a write that stops nothing. `step` is the
// job step the write belongs to, `modelTag` the project's model ("VK7AC"
// names its second axis Z).
std::optional<TStopWrite> StopOfWrite(const TCodeFormat& write, int step, const std::string& modelTag);

// What a stop not confirmed by QZ leaves: which axis or program may still be
// moving and how to stop it (translated). Empty for a write that stops
// nothing.
std::string UnconfirmedStopNote(const TCodeFormat& write, int step, const std::string& modelTag);
// The same words for a stop (translated).
std::string UnconfirmedStopNote(const TStopWrite& stop);

// What a stop the user asked for that was never sent leaves: that it was not
// done, what may still move and how to stop it (translated).
std::string StopNotSentNote(const TStopWrite& stop);

// The letter of an axis block (0-2) in the model: the K7AC drives its Z
// axis with the second block.
std::string AxisBlockLetter(int block, const std::string& modelTag);
// An axis a jog started, whose stop QZ has not confirmed, when the jobs end
// without it: it may still be jogging, and how to stop it (translated).
std::string JogLeftRunningNote(const std::string& axis);

// The notice at the first copy of a stop QZ did not confirm: the stop is
// sent again, and the axis may still be moving meanwhile (translated).
std::string StopNotConfirmedYetNotice(const TStopWrite& stop);
// The notice once QZ has confirmed the stop (translated).
std::string StopConfirmedNotice(const TStopWrite& stop);
