// Paths on the axis contexts: groups and their busy bits, the path start
// from the axis registers, the 10 ms path tick and the resume of interrupted
// paths.
#include "paths.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "axisparameterwords.h"
#include "axistasks.h"
#include "firmware.h"
#include "interpreter.h"
#include "motioninstructions.h"

namespace fw {

namespace {

// The axes of a pair path (the opcode forms of the motion words, INTR, DRVR):
// X and Y of a group.
constexpr int PairAxes = 2;

TaskContext& Ctx() { return *F.CurrentContext; }
TaskContext& XContext() { return F.Contexts[0]; }
TaskContext& GroupContext(int group, int axis) { return F.Contexts[GroupBase(group) + axis]; }
int GroupOfContext(int index) { return index / AxisCount; }

int32_t Word32(const uint16_t* block, int k) { return int32_t(uint32_t(block[k]) | (uint32_t(block[k + 1]) << 16)); }

bool GroupBusy(int group) { return XContext().ProgramFlags & GroupBusyBit(group); }

bool HasPath(const TaskContext& c) { return c.Profile.ProfileFlags & (PathFirstAxis | PathSecondAxis); }

// A path that was started and has not come to its end.
bool StoppedShort(const TaskContext& c) { return HasPath(c) && c.Path.PathRemaining != 0; }

void Select(int contextIndex) {
  F.CurrentContext = &F.Contexts[contextIndex];
  F.CurrentAxisBlock = AxisBlock(F.Contexts[contextIndex].AxisNumber);
}

// The commanded path speed under the override (percent), held between the
// bias and the maximum speed.
int32_t OverriddenSpeed(const TaskContext& c) {
  const int64_t v = int64_t(c.Path.CommandedPathSpeed) * c.Path.SpeedOverride / 100;
  if (v <= c.Move.BiasSpeed) return c.Move.BiasSpeed;
  if (v >= c.Move.MaxSpeed) return c.Move.MaxSpeed;
  return int32_t(v);
}

// Plans the path profile over the context's planned length.
void PlanPathProfile(TaskContext& c) {
  c.Move.Distance1 = int32_t(std::min<uint32_t>(c.Profile.RemainingPulses, 2147483647u));
  c.Move.Speed1 = OverriddenSpeed(c);
  PlanSingleSpeedProfile(c.Move, c.Profile);
  StepPathProfile(c.Profile, 0);
}

// A context of the group that the path does not move: it counts as finished
// at the next tick.
void MarkFinished(TaskContext& c) {
  c.Profile.ProfileFlags = PathFinished;
  c.Path = PathState{};
}

void DropPath(int group) {
  for (int a = 0; a < AxisCount; ++a) GroupContext(group, a).Profile.ProfileFlags &= uint16_t(~PathKindBits);
}

// The stop of a path context: a limit event of its axis, a stop of the X
// task, or the DOG of its axis while an INTR runs.
bool PathStopRequested(int axis) {
  const TaskContext& first = F.Contexts[axis];
  if (first.AxisEvents & ((1u << 4) | (1u << 5))) return true;
  if (XContext().StopRequest & 1) return true;
  return (first.AxisEvents & (1u << 10)) && XContext().StateFunction == IntrInstruction;
}

bool AtEndMarker(const MotionProfile& p) {
  return p.SegmentDuration[p.SegmentIndex & (ProfileRingSize - 1)] == ProfileEndMarker;
}

}  // namespace

// ---- groups ----------------------------------------------------------------

bool ClaimAxisPair() {
  TaskContext& x = XContext();
  if ((x.ProgramFlags & GroupBusyBits) == GroupBusyBits) return false;
  x.ClaimedPair = uint16_t(GroupBusy(0) ? GroupBase(1) : GroupBase(0));
  return true;
}

void UpdateAxisBusyFlags() {
  for (int g = 0; g < PathGroupCount; ++g) {
    if (!GroupBusy(g)) continue;
    bool finished = true;
    for (int a = 0; a < AxisCount; ++a)
      if (!(GroupContext(g, a).Profile.ProfileFlags & PathFinishedEarlier)) finished = false;
    if (finished) XContext().ProgramFlags &= uint16_t(~GroupBusyBit(g));
  }
}

bool AnyPathGroupBusy() { return XContext().ProgramFlags & GroupBusyBits; }

void ReleaseAxes(bool restore) {
  for (int k = 0; k < 2 * AxisCount; ++k) {
    TaskContext& c = F.Contexts[k];
    c.LastDirectionForward = c.AxisEvents & 2;
    c.AxisEvents &= ~7u;
    if (restore && StoppedShort(c))
      c.AxisEvents |= AxisResumable;
    else
      c.AxisEvents &= ~AxisResumable;
  }
  for (int a = 0; a < AxisCount; ++a) ClearAxisFlagBits(a, 0x3F);
}

void ReleaseAxesWhenIdle() {
  UpdateAxisBusyFlags();
  if (AnyPathGroupBusy()) return;
  ReleaseAxes(true);
  Ctx().StateFunction = NextInstruction;
}

// ---- start -----------------------------------------------------------------

int32_t PlannedAxisPosition(int axis) {
  const TaskContext& first = F.Contexts[axis];
  int64_t position = int32_t(ModuleRegister(first, 10));
  position += first.AxisPathStep;  // computed by the last tick, not yet output
  for (int g = 0; g < PathGroupCount; ++g) {
    const TaskContext& c = GroupContext(g, axis);
    if (GroupBusy(g) && HasPath(c) && !(c.Profile.ProfileFlags & PathFinished))
      position += int64_t(c.Path.EndCoordinate) - c.Path.CurrentCoordinate;
  }
  return RoundToInt32(double(position));
}

void ComputeAxisTargets(int32_t distanceOverride, bool relative) {
  TaskContext& c = Ctx();
  MoveParameters& m = c.Move;
  const uint16_t* b = F.CurrentAxisBlock;
  const bool incremental = axisword::Coordinates.Get(b[0]) == axisword::CoordinatesIncremental;
  if (!incremental) c.PositionRemainder = 0;
  const bool noTarget = c.AxisEvents & AxisHasNoTarget;
  const uint16_t kind = c.Profile.ProfileFlags;
  const double multiplier = DistanceMultiplier(b);

  // The compensation of the instruction's kind shifts the end point of a
  // line and the centre or radius of an arc.
  double target = Word32(b, 22), second = Word32(b, 26);
  const double amount = c.CompensationAmount;
  if (!(kind & PathArc))
    target += noTarget ? 0 : amount;
  else if (kind & PathRadiusForm)
    second += second < 0 ? -amount : amount;
  else
    second += amount;

  m.Distance1 = noTarget ? 0 : RoundToInt32(UnitDistanceKeepingRemainder(target) * multiplier);
  m.Distance2 = RoundToInt32(UnitDistanceToPulses(b, RoundToInt32(second)) * multiplier);
  LoadMoveSpeeds(b, m);
  if (distanceOverride != 0) m.Distance1 = distanceOverride;
  if (!noTarget && !incremental && !relative)
    m.Distance1 = RoundToInt32(double(int64_t(m.Distance1) - PlannedAxisPosition(c.AxisNumber)));

  CheckLimitInputs(m.Distance1);
  c.Profile.CurveType = axisword::AccelerationCurve.Get(b[0]) == axisword::CurveS ? 1 : 0;
  c.AxisEvents &= AxisHasNoTarget | AxisHasNoSecondValue | AxisDefaultSpeed;
  c.StopRequest = 0;
  c.SpeedChangeRequest = 0;
}

namespace {

// The axes of a path in the order of their roles: a line's axes; an arc's
// first (cosine) and second (sine) axis and, when there is one, the third
// axis that moves linearly along with the arc (a helix).
struct PathAxes {
  int Count;
  int Axis[3];
};

uint16_t PathKindOf(int16_t flags) {
  uint16_t kind = 0;
  if (!(flags & 0x001)) kind |= PathArc;
  if (flags & 0x006) kind |= PathRadiusForm;
  if (flags & 0x00A) kind |= PathClockwise;
  return kind;
}

// Starts a path on the axes of the claimed group (the others of the group
// take no part and count as finished at the next tick). True when refused.
bool StartPathOn(const PathAxes& axes, int16_t flags) {
  TaskContext* savedContext = F.CurrentContext;
  uint16_t* savedBlock = F.CurrentAxisBlock;
  const int group = GroupOfContext(XContext().ClaimedPair);
  const uint16_t step = XContext().ProgramCounter;
  const uint16_t kind = PathKindOf(flags);
  const bool arc = kind & PathArc;
  const bool ownDistances = flags & 0x200;
  auto context = [&](int i) -> TaskContext& { return GroupContext(group, axes.Axis[i]); };

  auto refuse = [&](int axis, uint16_t code) {
    ReportTaskError(uint16_t(axis), code, step);
    DropPath(group);
    for (int a = 0; a < AxisCount; ++a) GroupContext(group, a).AxisEvents &= ~1u;
    F.CurrentContext = savedContext;
    F.CurrentAxisBlock = savedBlock;
    return true;
  };

  // 1. Targets, second values and speeds of each axis; the third axis of an
  // arc runs a line.
  for (int i = 0; i < axes.Count; ++i) {
    TaskContext& c = context(i);
    Select(int(&c - F.Contexts));
    const uint16_t own = arc && i == 2 ? uint16_t(kind & ~PathKindBits) : kind;
    c.Profile.ProfileFlags = uint16_t(own | (i == 0 ? PathFirstAxis : PathSecondAxis));
    ComputeAxisTargets(0, false);
    if (const uint16_t code = AxisWord(axes.Axis[i], 41)) return refuse(axes.Axis[i], code);
  }

  // 2. Each context plans its share of the path.
  int32_t distances[3] = {};
  for (int i = 0; i < axes.Count; ++i) distances[i] = context(i).Move.Distance1;
  const int pathAxes = arc ? 2 : axes.Count;
  for (int i = 0; i < pathAxes; ++i) {
    TaskContext& c = context(i);
    Select(int(&c - F.Contexts));
    if (!arc) {
      LinePlan line{{distances[0], distances[1], distances[2]}, axes.Count, distances[i]};
      if (ownDistances)
        for (int k = 0; k < axes.Count; ++k)
          if (k != i) line.Distances[k] = 0;
      PlanLinearPath(line, c.Path, c.Profile);
      continue;
    }
    ArcPlan plan{};
    plan.DistanceX = distances[0];
    plan.DistanceY = distances[1];
    plan.CentreX = context(0).Move.Distance2;
    plan.CentreY = context(1).Move.Distance2;
    plan.Radius = context(0).Move.Distance2;
    plan.RadiusForm = kind & PathRadiusForm;
    plan.Clockwise = kind & PathClockwise;
    plan.SecondAxis = i == 1;
    plan.BiasSpeed = EffectiveBiasSpeed(c.Move);
    if (PlanArcPath(plan, c.Path, c.Profile)) return refuse(axes.Axis[i], 0x11);
  }
  if (arc && axes.Count == 3) {
    // The third axis moves along the helix: the arc axes run the helix's
    // length with their advance scaled back to the arc, the third axis a line
    // of the same length, so all three end together.
    const int32_t arcLength = int32_t(context(0).Profile.RemainingPulses);
    const int32_t d3 = distances[2];
    if (d3 != 0) {
      const int32_t helix = RoundToInt32(std::sqrt(double(d3) * d3 + double(arcLength) * arcLength));
      for (int i = 0; i < 2; ++i) {
        TaskContext& c = context(i);
        c.Profile.RemainingPulses = uint32_t(helix);
        c.Path.HelixRatio = double(arcLength) / helix;
        c.Profile.ProfileFlags |= PathHelix;
      }
    }
    TaskContext& third = context(2);
    Select(int(&third - F.Contexts));
    PlanLinearPath(LinePlan{{arcLength, d3, 0}, 2, d3}, third.Path, third.Profile);
  }

  // 3.-5. The path profile of each context; the axes start.
  for (int i = 0; i < axes.Count; ++i) {
    TaskContext& c = context(i);
    Select(int(&c - F.Contexts));
    c.Path.SpeedOverride = DReg(1798);
    c.Path.CommandedPathSpeed = c.Move.Speed1;
    PlanPathProfile(c);
    if (!(XContext().ProgramFlags & GroupBusyBits)) SetAxisFlagByte(0, 0x18);
    if (AxisWord(axes.Axis[i], 41) == 0) c.AxisEvents |= 1;
    ModuleRegister(c, 8) = 0;
  }
  for (int a = 0; a < AxisCount; ++a) {
    bool takesPart = false;
    for (int i = 0; i < axes.Count; ++i) takesPart = takesPart || axes.Axis[i] == a;
    if (!takesPart) MarkFinished(GroupContext(group, a));
  }
  F.CurrentContext = savedContext;
  F.CurrentAxisBlock = savedBlock;
  return false;
}

}  // namespace

bool StartPathMove(int16_t flags) { return StartPathOn(PathAxes{PairAxes, {0, 1, 0}}, flags); }

bool StartGroupLinearPath(int16_t flags) {
  PathAxes axes{AxisCount, {0, 1, 2}};
  return StartPathOn(axes, int16_t(flags | 1));
}

bool StartArcInterpolation(int16_t flags) {
  // First, second and third axis of the selected plane.
  static constexpr int Planes[3][3] = {{0, 1, 2}, {2, 0, 1}, {1, 2, 0}};
  const uint16_t plane = XContext().PathPlane;
  // A two-axis build has the plane of X and Y only.
  const int* p = Planes[AxisCount == 3 && plane >= 17 && plane <= 19 ? plane - 17 : 0];
  PathAxes axes{AxisCount == 3 ? 3 : 2, {p[0], p[1], p[2]}};
  return StartPathOn(axes, int16_t(flags & ~1));
}

// ---- resume ----------------------------------------------------------------

bool ResumePaths() {
  bool resumed = false;
  for (int k = 0; k < 2 * AxisCount; ++k) {
    TaskContext& c = F.Contexts[k];
    if (!(c.AxisEvents & AxisResumable) || !StoppedShort(c)) {
      c.Profile.ProfileFlags |= PathFinishedEarlier;
      continue;
    }
    const uint16_t kind = c.Profile.ProfileFlags & PathKindBits;
    const int32_t left = RemainingPathPulses(c.Path, kind);
    if (kind & PathArc) c.Path.PathRemaining = left;
    c.Profile.ProfileFlags = kind;
    // An arc of a helix runs the rest of the helix's length.
    const int32_t profileLeft =
        (kind & PathHelix) && c.Path.HelixRatio > 0 ? RoundToInt32(left / c.Path.HelixRatio) : left;
    c.Profile.RemainingPulses = uint32_t(std::max(profileLeft, 0));
    c.Path.SpeedOverride = DReg(1798);
    PlanPathProfile(c);
    c.StopRequest = 0;
    c.AxisEvents = (c.AxisEvents & ~(AxisResumable | (1u << 9))) | 1u;
    XContext().ProgramFlags |= GroupBusyBit(GroupOfContext(k));
    resumed = true;
  }
  return resumed;
}

void ForgetInterruptedPaths() {
  for (int k = 0; k < 2 * AxisCount; ++k) {
    TaskContext& c = F.Contexts[k];
    c.AxisEvents &= ~AxisResumable;
    c.Profile.ProfileFlags &= uint16_t(~PathKindBits);
  }
}

// ---- 10 ms tick ------------------------------------------------------------

void PathTick10ms() {
  const uint16_t busy = XContext().ProgramFlags & GroupBusyBits;
  if (!busy) return;
  TaskContext* savedContext = F.CurrentContext;
  uint16_t* savedBlock = F.CurrentAxisBlock;

  // 1. Output of what the last tick computed.
  for (int a = 0; a < AxisCount; ++a) {
    TaskContext& c = F.Contexts[a];
    uint32_t* r = &F.ModuleRegisterTable[c.RegisterBase];
    const int32_t step = c.AxisPathStep;
    r[0] = uint32_t(c.AxisPathSpeed);
    r[4] = uint32_t(std::abs(int64_t(step)));
    r[8] = step < 0 ? (r[8] | 0x10u) : (r[8] & ~0x10u);
    c.AxisEvents = (c.AxisEvents & ~7u) | (step < 0 ? 5u : 3u);
    r[10] += uint32_t(step);
  }
  for (int a = 0; a < AxisCount; ++a) ModuleRegister(F.Contexts[a], 9) = F.Contexts[a].AxisPathStep != 0 ? 1 : 0;

  // 2. One step of every context of a busy group.
  const bool oneGroup = busy != GroupBusyBits;
  for (int k = 0; k < 2 * AxisCount; ++k) {
    TaskContext& c = F.Contexts[k];
    const int axis = c.AxisNumber;
    Select(k);
    uint16_t& flags = c.Profile.ProfileFlags;
    if (flags & PathFinished) flags |= PathFinishedEarlier;
    if (!(busy & GroupBusyBit(GroupOfContext(k)))) {
      c.Path.AxisStep = 0;
      continue;
    }
    if (PathStopRequested(axis)) {
      if (!(c.StopRequest & 6)) AppendProfileSegment(c.Move, c.Profile);
      c.StopRequest = 7;
    }
    if (c.StopRequest == 7 && AtEndMarker(c.Profile)) flags |= PathFinished;
    if (!(flags & PathFinished)) {
      if (oneGroup && c.Path.SpeedOverride != DReg(1798)) {
        c.Path.SpeedOverride = DReg(1798);
        c.Move.Speed1 = OverriddenSpeed(c);
        c.Move.Distance1 = 0;
        ReplanSpeedChange(c.Move, c.Profile);
      }
      StepPathPosition(c.Path, c.Profile, c.Move.BiasSpeed, 10);
      StepPathProfile(c.Profile, 10);
    }
    if (c.Path.AxisSpeed == 0 && c.Path.AxisStep == -1) flags |= PathFinished;
  }

  // 3. The axes' pulses of the next tick: the sum over both groups.
  for (int a = 0; a < AxisCount; ++a) {
    int64_t sum = 0;
    for (int g = 0; g < PathGroupCount; ++g) {
      TaskContext& c = GroupContext(g, a);
      if (c.Profile.ProfileFlags & PathFinished) c.Path.AxisStep = 0;
      sum += c.Path.AxisStep;
    }
    TaskContext& first = F.Contexts[a];
    first.AxisPathStep = RoundToInt32(double(sum));
    first.AxisPathSpeed = RoundToInt32(std::fabs(double(sum)) * 1000.0 * 0.1);
  }
  F.CurrentContext = savedContext;
  F.CurrentAxisBlock = savedBlock;
}

}  // namespace fw
