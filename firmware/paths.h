#pragma once
// Paths on the axis contexts: the two groups of axis contexts that carry
// lines and arcs, their start from the axis registers, the 10 ms path tick
// (PathTick10ms, declared with the other ticks in axistasks.h), the busy
// bookkeeping of the groups and the resume of interrupted paths.
//
// A group is AxisCount contexts, one per axis: group 0 the contexts from 0,
// group 1 the contexts from AxisCount. A pair path moves X and Y of a group, a
// group line every axis of it, an arc the two axes of the selected plane and
// the plane's third axis along with it; axes that a path does not move take no
// part and count as finished.
#include <cstdint>

#include "fwstate.h"

namespace fw {

inline constexpr int PathGroupCount = 2;
constexpr int GroupBase(int group) { return group * AxisCount; }
// Busy bit of a group in context 0's ProgramFlags: a path runs on it.
constexpr uint16_t GroupBusyBit(int group) { return uint16_t(4u << group); }
inline constexpr uint16_t GroupBusyBits = GroupBusyBit(0) | GroupBusyBit(1);

// AxisEvents bits a motion instruction sets in the claimed group's contexts.
enum : uint32_t {
  AxisHasNoTarget = 1u << 14,  // the axis does not move
  AxisHasNoSecondValue = 1u << 15,
  AxisDefaultSpeed = 1u << 16,
  AxisResumable = 1u << 13,  // the context's path stopped short of its end
};

// True when a group is free: ClaimedPair = its first context (0 when group 0
// is free, else AxisCount). False when both groups are busy.
bool ClaimAxisPair();
// Clears the busy bit of each group whose contexts have all finished.
void UpdateAxisBusyFlags();
bool AnyPathGroupBusy();
// Releases every axis context: busy and direction bits cleared, the event
// enables of the axes cleared. With restore, a context whose path stopped
// short is marked resumable (the others are not).
void ReleaseAxes(bool restore);
// Waits for a stopped group to come to rest, then releases the axes and lets
// the task go on with the next instruction.
void ReleaseAxesWhenIdle();

// The path variant of LoadAxisMoveParameters for the current context: target
// (AxisHasNoTarget: none), second value (arc centre offset or radius), speeds
// and ramp times of the axis block, with the context's compensation amount
// added and absolute targets taken from where the axis's running paths end.
void ComputeAxisTargets(int32_t distanceOverride, bool relative);
// Starts a line or an arc on X and Y of the claimed group (flags: bit 0 line,
// bits 1-2 radius form, bits 1 or 3 clockwise, bit 9 each axis its own
// distance). Returns true when refused: the code is in axis word 41.
bool StartPathMove(int16_t flags);
// Starts one straight line over every axis of the claimed group: its length
// is the root of the sum of the axes' squared distances.
bool StartGroupLinearPath(int16_t flags);
// Starts an arc (flags as StartPathMove, bit 0 clear) on the plane of the
// plane code in the X context (17: X Y, third axis Z; 18: Z X, third Y;
// 19: Y Z, third X). The first axis's centre offset (or the radius) and the
// second's come from their axis registers; the third axis moves linearly
// along with the arc, so its distance enters the path length (a helix).
bool StartArcInterpolation(int16_t flags);
// Where an axis stands once the paths running on it have ended.
int32_t PlannedAxisPosition(int axis);

// Replans the paths that a stop interrupted from what is left of them and
// marks their groups busy; contexts without one count as finished. True when
// a path was resumed.
bool ResumePaths();
// Interrupted paths are not to be resumed any more.
void ForgetInterruptedPaths();

}  // namespace fw
