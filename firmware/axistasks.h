#pragma once
// Axis tasks and operation modes: the states that the operation command
// installs, the building blocks they share (parameter loading, range checks,
// the start of the pulse output), the 10 ms profile tick and the axis status
// update. Every routine works on CurrentContext and CurrentAxisBlock unless
// it takes an axis; the ones that switch them restore them.
#include <cstdint>

#include "motionprofile.h"

namespace fw {

// ---- mode states -----------------------------------------------------------
// Start states (installed by the operation command's hook).
void SingleSpeedPositioning();
void InterruptSingleSpeed();
void TwoSpeedPositioning();
void InterruptTwoSpeed();
void JogForward();
void JogReverse();
void ZeroReturnSearch();
void MpgStart();
void VariableSpeedStart();
void CamStart();
// Waiting and follow-up states.
void WaitMotionEnd();
void ZeroReturnAfterSearch();
void ZeroReturnReverse();
void ZeroReturnAfterReverse();
void ZeroReturnSearchAgain();
void ZeroReturnAfterSearchAgain();
void ZeroReturnOffset();
void ZeroReturnOffsetEnd();
void ZeroReturnSettle();
void MpgWait();
void MpgMove();
void MpgRunning();
void VariableSpeedWait();
void VariableSpeedMove();
void VariableSpeedRunning();

// ---- building blocks (current axis) ------------------------------------------
// Copies the move parameters of the axis block into the context's Move,
// converted to pulses and pps; a nonzero distanceOverride (in pulses) replaces
// distance 1; relative skips the absolute-target rule; keepRemainder keeps the
// fraction of a pulse of incremental moves. Sets limit errors 0x31/0x32.
void LoadAxisMoveParameters(int32_t distanceOverride, bool relative, bool keepRemainder);
// The pieces of LoadAxisMoveParameters that the path start shares:
// a distance of user units in pulses, the fraction of a pulse kept for the
// next incremental move; the distance multiplier of parameter bits 2-3; the
// speeds and ramp times of a block in pps and ms, limited to 500000 pps;
// the limit inputs against a move's direction (errors 0x31/0x32 set, or a
// pending one of them cleared).
int32_t UnitDistanceKeepingRemainder(double value);
double DistanceMultiplier(const uint16_t* block);
void LoadMoveSpeeds(const uint16_t* block, MoveParameters& move);
void CheckLimitInputs(int32_t distance);
// Handwheel variant: maximum and bias speed, the ramp times, Distance1 = distance.
void LoadMpgMoveParameters(int32_t distance);
// Speed index 0-4: Speed1, Speed2, JogSpeed, ZeroReturnSpeed, CreepSpeed; it
// must lie above the bias and not above the maximum (code 0x24: also Speed2 <=
// Speed1). Distance index 0-2: Distance1, Distance2, ZeroOffset, nonzero. A
// pending error (axis word 41) refuses as well. True = refused: the error is
// set and the task returns to idle (or to its program).
bool CheckSpeedInRange(int index, uint16_t code);
bool CheckDistanceNonZero(int index, uint16_t code);
// Clears the hardware stop, steps the new profile once (the first tick's
// pulses) and clears module registers 2 and 6.
void StartPulseOutput();
// Event enable bytes of the pulse output (index 0 or 1; bit 7 is kept).
void SetAxisFlagByte(int index, uint8_t value);
void ClearAxisFlagBits(int axis, uint8_t bits);

// User units of an axis block to pulses and pps (unit system of word 0):
// distances x pulse rate / feed rate; speeds of the mechanical system in
// cm/min x pulse rate / feed rate x 167.
int32_t UnitDistanceToPulses(const uint16_t* block, int32_t value);
int32_t UnitSpeedToPps(const uint16_t* block, int32_t value);

// Handwheel sampling period in ms chosen by bits 0-2 of axis word 48.
uint16_t HandwheelPeriod(uint16_t responseWord);

// ---- ticks -------------------------------------------------------------------
// Every 10 ms: outputs each axis's planned pulses, then plans the next tick;
// D1013 += 10.
void ProfileTick10ms();
void PathTick10ms();
// Electronic CAM (electroniccam.h): the 1 ms refill of the segment ring, and
// the table switch that every status update starts when one is pending.
void CamStep(int axis);
void CamSwitchTable(int axis);

// Stops an axis: its program flag cleared, stop requested.
void StopAxis(int contextIndex);

}  // namespace fw
