// Axis operation modes. The motion planner behind them is not part of this
// build yet: a mode that is started ends at once and leaves its axis idle.
#include "axistasks.h"

#include "firmware.h"

namespace fw {

namespace {
void EndMode() {
    TaskContext& c = *F.CurrentContext;
    c.StateFunction = AxisIdle;
    c.AxisEvents &= ~1u;
}
}  // namespace

void SingleSpeedPositioning() { EndMode(); }
void InterruptSingleSpeed() { EndMode(); }
void TwoSpeedPositioning() { EndMode(); }
void InterruptTwoSpeed() { EndMode(); }
void ZeroReturnSearch() { EndMode(); }
void MpgStart() { EndMode(); }
void MpgRunning() { EndMode(); }
void VariableSpeedStart() { EndMode(); }
void VariableSpeedRunning() { EndMode(); }
void JogForward() { EndMode(); }
void JogReverse() { EndMode(); }
void WaitMotionEnd() { EndMode(); }
void CamStart() { EndMode(); }

void ProfileTick10ms() {}
void PathTick10ms() {}
void CamStep(int) {}

void AxisStatusUpdate() {}

}  // namespace fw
