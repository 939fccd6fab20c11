#pragma once
// Motion profile planner: turns a move (distances, speeds, bias and maximum
// speed, ramp times) into a ring of speed segments, and steps that ring every
// tick into the speed and the whole number of pulses of the next tick.
//
// A calculator: plain structs in, plain structs out, no clock and no state of
// its own. The axis contexts hold one MoveParameters and one MotionProfile
// each. Speeds are in pulses per second, times in milliseconds, distances in
// pulses. The pulse count of a move is exact: RemainingPulses ends the move,
// the segments only shape its speed.
#include <cstdint>

namespace fw {

// The one conversion of motion values to integers: truncation toward zero
// after a nudge of one millionth away from zero, clipped to +-2147483647.
// NaN gives 0, infinities give the clip values.
int32_t RoundToInt32(double x);

// Move inputs of an axis context. The planners use the times, the bias and
// maximum speed, Speed1/Speed2 and Distance1/Distance2; the axis modes keep
// the remaining speeds and the zero-return offset beside them.
struct MoveParameters {
  int32_t MaxSpeed;
  int32_t BiasSpeed;
  int32_t Speed1;
  int32_t Speed2;
  int32_t JogSpeed;
  int32_t ZeroReturnSpeed;
  int32_t CreepSpeed;
  uint32_t AccelTime;  // ms from the bias to the maximum speed
  uint32_t DecelTime;  // ms from the maximum to the bias speed
  int32_t Distance1;   // signed: its sign gives the direction
  int32_t Distance2;
  int32_t ZeroOffset;
};

inline constexpr int ProfileRingSize = 32;
// Duration of the segment that ends the list.
inline constexpr double ProfileEndMarker = -1.0;

// ProfileFlags bits.
enum : uint16_t {
  ProfileSecondHalf = 0x0001,  // the current S-curve segment is in its second half
  ProfileReverse = 0x0002,     // the move runs toward smaller positions
  ProfileStopAtEnd = 0x1000,   // the end marker stops the move even with pulses left
  ProfileRunning = 0x2000,     // the axis outputs this profile
};

struct MotionProfile {
  int32_t SegmentStartSpeed[ProfileRingSize];
  int32_t SegmentEndSpeed[ProfileRingSize];
  int32_t SegmentMidSpeed[ProfileRingSize];
  double SegmentDuration[ProfileRingSize];   // ms; ProfileEndMarker ends the list
  double SegmentSlope[ProfileRingSize];      // pps per ms
  double SegmentCurvature[ProfileRingSize];  // pps per ms squared (S-curve)
  int32_t SegmentIndex;                      // ring entry = SegmentIndex & 31
  double SegmentTime;                        // ms elapsed in the current segment
  uint32_t RemainingPulses;
  int32_t CurrentSpeed;  // speed of the next tick
  int32_t TickPulses;    // pulses of the next tick
  uint16_t ProfileFlags;
  uint8_t CurveType;  // 0 trapezoid, 1 S-curve
};

// The bias speed a plan runs with: a bias of 0 becomes the speed gained in
// the first millisecond of the acceleration ramp.
int32_t EffectiveBiasSpeed(const MoveParameters& move);

// The planners write the list from ring entry 0 and reset the stepping
// state. They may raise BiasSpeed (a bias of 0 becomes the speed gained in the
// first millisecond) and Speed1/Speed2 (never below the bias). The caller
// clears ProfileFlags and sets CurveType before planning.
//
// One distance, Distance1, at Speed1.
void PlanSingleSpeedProfile(MoveParameters& move, MotionProfile& profile);
// Distance1 at Speed1, then Distance2 at Speed2, ending at the bias speed.
void PlanTwoSpeedProfile(MoveParameters& move, MotionProfile& profile);
// Distance1 at Speed1, then a change to Speed2 and Distance2 at Speed2; the
// list ends still moving at Speed2.
void PlanOpenEndedProfile(MoveParameters& move, MotionProfile& profile);

// Replans the rest of a running move for a new Speed1, from the current speed
// and the remaining pulses plus |Distance1|.
void ReplanSpeedChange(MoveParameters& move, MotionProfile& profile);
// Replaces the rest of a running move by a deceleration from the current
// speed to the bias speed. A stop never lengthens a move.
void AppendProfileSegment(const MoveParameters& move, MotionProfile& profile);

// Advances a running profile by the time the last tick's pulses represent and
// sets CurrentSpeed and TickPulses of the next tick of ms milliseconds. A
// speed of 0 ends the move.
void StepProfile(MotionProfile& profile, uint8_t ms);

// Pieces of StepProfile for steppers that advance their own way (paths):
// moves past the segments that SegmentTime has used up; returns true when
// the list's end marker is reached.
bool AdvanceProfileSegments(MotionProfile& profile);
// Speed at SegmentTime within the current (not finished) segment.
int32_t ProfileSegmentSpeed(MotionProfile& profile);

}  // namespace fw
