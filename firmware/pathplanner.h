#pragma once
// Path interpolation as a calculator: plans one axis context's share of a
// straight line or a circular arc, and steps that share by a tick of ms
// milliseconds along the path's own speed profile.
//
// Every axis of a path runs the same path profile in its own context and
// turns the distance travelled along the path into its own coordinate; the
// coordinates of the axes therefore stay on the line or the circle, and the
// last step of every axis lands exactly on its end coordinate. Plain structs
// in and out, no clock and no state of its own. Distances in pulses, speeds
// in pulses per second, angles in radians.
#include <cstdint>

#include "motionprofile.h"

namespace fw {

// Path kind bits of MotionProfile::ProfileFlags.
enum : uint16_t {
  PathFirstAxis = 0x0010,        // the context is the path's first axis (cosine of an arc)
  PathSecondAxis = 0x0020,       // the context is the path's second axis (sine of an arc)
  PathArc = 0x0040,              // an arc, else a line
  PathRadiusForm = 0x0080,       // an arc given by its signed radius, else by its centre
  PathClockwise = 0x0100,        // clockwise, else counterclockwise
  PathFinished = 0x0400,         // the context's path ended in this tick
  PathFinishedEarlier = 0x0800,  // ended in an earlier tick, or takes no part
  PathHelix = 0x4000,            // the advance along the path is scaled by the helix ratio
  PathKindBits = PathFirstAxis | PathSecondAxis | PathArc | PathRadiusForm | PathClockwise | PathHelix,
};

// One context's share of a path.
struct PathState {
  double PathLength;        // pulses: the rounded length of a line; radius x arc angle + 1 of an arc
  double PathRemaining;     // length still to go
  double AxisRatio;         // line: this axis's distance / length; arc: the current angle
  double EndAngle;          // arc
  double AngleStep;         // arc: radians per pulse of path, negative clockwise
  double ArcAngle;          // arc: |end angle - start angle|
  double HelixRatio;        // arc length / helix length (PathHelix)
  int32_t Radius;           // arc radius; a line keeps the distance done here
  int32_t StartCoordinate;  // relative to the arc's centre, or to the line's start
  int32_t EndCoordinate;
  int32_t CurrentCoordinate;
  int32_t AxisStep;            // pulses of this tick; -1 when the path did not move
  int32_t AxisSpeed;           // pps of this tick
  int32_t CommandedPathSpeed;  // path speed before the override
  uint16_t SpeedOverride;      // percent
};

// A line: the distances of all axes of the path and this context's own one.
struct LinePlan {
  int32_t Distances[3];
  int AxisCount;
  int32_t OwnDistance;
};

// An arc from the current point, in the plane of its first and second axis.
struct ArcPlan {
  int32_t DistanceX;  // first axis: distance to the end point
  int32_t DistanceY;  // second axis
  int32_t CentreX;    // centre form: the centre's offsets from the start point
  int32_t CentreY;
  int32_t Radius;  // radius form: signed; negative gives the longer arc
  bool RadiusForm;
  bool Clockwise;
  bool SecondAxis;    // this context is the second axis
  int32_t BiasSpeed;  // after the bias rule; sets how far the end point may miss the circle
};

// Both planners reset the path state, set PathLength, PathRemaining and the
// coordinates, and put the path length into profile.RemainingPulses (the
// caller plans the path profile from it). They leave ProfileFlags alone.
// A line never fails; a line of length 0 completes without moving.
void PlanLinearPath(const LinePlan& plan, PathState& path, MotionProfile& profile);
// Returns true when the arc is refused: no radius, an undefined angle, or an
// end point farther from the circle than the bias speed's pulses of one
// 10 ms tick. A nearer miss moves the end coordinate onto the programmed point.
bool PlanArcPath(const ArcPlan& plan, PathState& path, MotionProfile& profile);

// Advances a path profile by the nominal ms: the speed of the next tick from
// the segments (kept at the end marker), no minimum pulse, TickPulses 0. The
// path ends by its length, not by the profile.
void StepPathProfile(MotionProfile& profile, uint8_t ms);
// Moves the context along the path at the profile's current speed (never
// below biasSpeed) for ms: AxisStep and AxisSpeed of the tick, the last step
// landing on EndCoordinate. A path with nothing left does not move: AxisStep
// -1 and AxisSpeed 0. The kind bits come from profile.ProfileFlags.
void StepPathPosition(PathState& path, MotionProfile& profile, int32_t biasSpeed, uint8_t ms);

// Pulses an interrupted path still has to go along its length: a line its
// remaining length, an arc the rest of its angle times the radius, plus 1.
int32_t RemainingPathPulses(const PathState& path, uint16_t profileFlags);

}  // namespace fw
