// The writes that stop motion, and what the user is told when QZ never
// confirmed one.
//
// A stop is a write that stops an axis (0 into an axis's operation command
// register, which ends a jog, or its stop bit, which the download sets to
// stop a motion program), O100 (M1072 cleared), or servo drives (the servo
// off command of the network module). The link sends a spoiled frame again
// within its retries; when even the last copy goes unanswered, the jobs end
// and the message says, in the user's words, which stop may not have
// reached QZ, that the axis may still be moving and how to stop it.
#pragma once

#include <string>

class TCodeFormat;

// What a stop not confirmed by QZ leaves: which axis or program may still be
// moving and how to stop it (translated). Empty for a write that stops
// nothing. `step` is the job step the write belongs to, `modelTag` the
// project's model ("VK7AC" names its second axis Z).
std::string UnconfirmedStopNote(const TCodeFormat& write, int step, const std::string& modelTag);
