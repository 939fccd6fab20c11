#pragma once
// Axis tasks and operation modes: the states that the operation command
// installs, the 10 ms profile and path ticks, and the CAM step. The motion
// itself is built on top of these entry points.
#include <cstdint>

namespace fw {

void SingleSpeedPositioning();
void InterruptSingleSpeed();
void TwoSpeedPositioning();
void InterruptTwoSpeed();
void ZeroReturnSearch();
void MpgStart();
void MpgRunning();
void VariableSpeedStart();
void VariableSpeedRunning();
void JogForward();
void JogReverse();
void WaitMotionEnd();
void CamStart();

void ProfileTick10ms();
void PathTick10ms();
void CamStep(int axis);

// Stops an axis: its program flag cleared, stop requested.
void StopAxis(int contextIndex);

}  // namespace fw
