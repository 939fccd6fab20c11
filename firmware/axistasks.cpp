// Axis tasks: loading and checking the move parameters, the start of the
// pulse output, the 10 ms profile tick with its speed changes and limit
// stops, and the axis status update.
#include "axistasks.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "axisparameterwords.h"
#include "firmware.h"
#include "interpreter.h"
#include "specialregs.h"

namespace fw {

namespace {

// The largest int32_t, so -Endless is representable too. It serves as distance and duration for
// moves that an event ends, such as jogs and searches.
constexpr int32_t Endless = 2147483647;
// 1 cm/min taken as 167 um/s.
constexpr double CentimetresPerMinute = 167.0;
constexpr long double PerCentimetresPerMinute = 1.0L / 167.0L;

TaskContext& Ctx() { return *F.CurrentContext; }
// Valid only while CurrentAxisBlock and CurrentContext belong to the same axis; ProfileTick10ms
// sets both together for that reason.
uint16_t* Block() { return F.CurrentAxisBlock; }
uint32_t& Reg(int k) { return ModuleRegister(Ctx(), k); }

// Low word first: the words 0x0001, 0x0002 give 0x00020001. The shift is done unsigned, so a set
// top bit of the high word simply makes the result negative.
int32_t Word32(const uint16_t* block, int k) { return int32_t(uint32_t(block[k]) | (uint32_t(block[k + 1]) << 16)); }
void SetWord32(uint16_t* block, int k, int32_t v) {
  block[k] = uint16_t(uint32_t(v));
  block[k + 1] = uint16_t(uint32_t(v) >> 16);
}

int UnitSystem(const uint16_t* block) { return int(axisword::UnitSystem.Get(block[0])); }
bool RotationReversed(const uint16_t* block) { return axisword::Rotation.Get(block[0]) == axisword::ForwardDecreases; }
bool Incremental(const uint16_t* block) {
  return axisword::Coordinates.Get(block[0]) == axisword::CoordinatesIncremental;
}
uint8_t CurveType(const uint16_t* block) {
  return axisword::AccelerationCurve.Get(block[0]) == axisword::CurveS ? 1 : 0;
}
bool InterruptOption(const uint16_t* block) { return axisword::InterruptOption.IsSet(block[0]); }
bool HasInput(uint8_t inputs, int input) { return inputs & axisword::InputMask(input); }

// a / b with the limits of IEEE division spelled out, so that a zero rate
// from a register gives the clip values (or 0) through RoundToInt32.
long double Divide(long double a, long double b) {
  if (b != 0) return a / b;
  if (a == 0) return NAN;
  return a > 0 ? HUGE_VALL : -HUGE_VALL;
}
// Read as unsigned: a word pair with the top bit set is a large rate, not a negative one.
long double PulseRate(const uint16_t* block) { return uint32_t(Word32(block, 2)); }
long double FeedRate(const uint16_t* block) { return uint32_t(Word32(block, 4)); }
double UserToPulses(const uint16_t* block, double value) {
  return double(Divide(value * PulseRate(block), FeedRate(block)));
}

// The absolute value is taken in 64 bits, because -2147483648 has no positive int32_t; it becomes
// 2147483647.
int32_t Abs32(int32_t v) { return int32_t(std::min<int64_t>(std::llabs(int64_t(v)), 2147483647)); }

// The cap works on the upper side only: without magnitude, a negative value passes through
// unchanged.
int32_t ClampSpeed(int32_t v, bool magnitude) { return std::min(magnitude ? Abs32(v) : v, int32_t(500000)); }

bool Running(const TaskContext& c) { return c.Profile.ProfileFlags & ProfileRunning; }

// The module registers of the control register: pulse format, direction,
// rotation reversed, handwheel.
uint32_t ControlRegisterValue(const TaskContext& c, const uint16_t* block) {
  static const uint32_t formatBits[4] = {4, 0, 8, 8};
  uint32_t v = formatBits[axisword::PulseFormat.Get(block[0])];
  // The direction bit comes from the sign of Distance1, so callers must have the final distance in
  // place before they ask for this value.
  if (c.Move.Distance1 < 0) v |= 0x10;
  if (RotationReversed(block)) v |= 0x20;
  // True only while MpgMove loads its parameters; StartMove changes the state afterwards.
  if (c.StateFunction == MpgMove) v |= 0x200;
  return v;
}

void SetError(TaskContext& c, uint16_t code) {
  StatusWord(c, 3) |= 2;
  AxisWord(c.AxisNumber, 41) = code;
}

void ReturnToIdleOrProgram(TaskContext& c) { c.StateFunction = (c.ProgramFlags & 1) ? c.ReturnState : AxisIdle; }

// The end of a start check: a failed check, or an error still pending,
// refuses the start; the task goes back to idle (or to its program).
bool RefuseStart(bool failed, uint16_t code) {
  // Returns true when the start is refused. A pending error keeps its own code: with a limit error
  // 0x31 from CheckLimitInputs, a following speed check with code 0x21 refuses the start even for
  // a good speed, and word 41 still reads 0x31.
  TaskContext& c = Ctx();
  const bool pending = AxisWord(c.AxisNumber, 41) != 0;
  if (pending)
    StatusWord(c, 3) |= 2;
  else if (failed)
    SetError(c, code);
  if (!pending && !failed) return false;
  ReturnToIdleOrProgram(c);
  return true;
}

// ---- 10 ms planning of a running axis --------------------------------------

void ApplySpeedChangeRequest() {
  // Serves a speed change of a running axis. The sign of the new speed must agree with the running
  // direction in event bits 1 and 2; then its magnitude is limited and the profile replanned.
  // MpgRunning has already put its speed and distance into the move parameters, so the block is
  // not read for it.
  TaskContext& c = Ctx();
  if (!(c.SpeedChangeRequest & 1)) return;
  MoveParameters& m = c.Move;
  const uint16_t* b = Block();
  const bool forward = c.AxisEvents & 2, reverse = c.AxisEvents & 4;
  if (c.StateFunction != MpgRunning) {
    const bool jog = b[30] & 0x000C;
    int32_t speed = jog ? Word32(b, 10) : Word32(b, 24);
    if (UnitSystem(b) == 1) speed = UnitSpeedToPps(b, speed);
    // The jog speed is a magnitude: it applies in the jog's own direction.
    if (jog) speed = reverse ? -Abs32(speed) : Abs32(speed);
    m.Speed1 = speed;
    m.Distance1 = 0;
  }
  const bool accepted = (m.Speed1 > 0 && forward) || (m.Speed1 < 0 && reverse);
  if (!accepted) {
    // Variable speed cannot reverse on the run: going from 1000 to -500, the axis is stopped first
    // and VariableSpeedWait then starts it the other way. A speed of 0 stops it in the same way.
    // ProfileTick10ms looks at StopRequest after this call, so the stop is planned in the same
    // tick.
    if (!(c.StopRequest & 1) && c.StateFunction == VariableSpeedRunning) c.StopRequest |= 1;
  } else {
    // The upper limit is applied last, so MaxSpeed wins should BiasSpeed be larger.
    m.Speed1 = std::min(std::max(Abs32(m.Speed1), m.BiasSpeed), m.MaxSpeed);
    ReplanSpeedChange(m, c.Profile);
    // The distance is used up by the replan; left in place, MpgRunning would take it for another
    // step.
    m.Distance1 = 0;
  }
  // Cleared for a refused change as well, so that one request is judged once.
  c.SpeedChangeRequest = 0;
}

void CheckLimitStop() {
  TaskContext& c = Ctx();
  const bool limit = c.AxisEvents & ((1u << 4) | (1u << 5));
  const bool atOnce = Block()[31] & 0x80;
  if (limit && !atOnce) {
    c.AxisEvents &= ~((1u << 4) | (1u << 5));
    // ProfileTick10ms has already looked at StopRequest in this tick, so the ramp down is planned
    // in the next one.
    c.StopRequest |= 1;
  } else if ((limit && atOnce) || (c.AxisEvents & ((1u << 7) | (1u << 8)))) {
    c.AxisEvents &= ~((1u << 4) | (1u << 5));
    // The rest of the move is dropped without a ramp. Bits 7 and 8 stay set here, unlike the limit
    // bits 4 and 5.
    c.Profile.RemainingPulses = 0;
  } else if (c.AxisEvents & (1u << 3)) {
    // The DOG moves a profile on only from a constant-speed segment.
    MotionProfile& p = c.Profile;
    // SegmentIndex counts on without wrapping and the mask finds the ring slot, which requires
    // ProfileRingSize to be a power of two.
    const int k = p.SegmentIndex & (ProfileRingSize - 1);
    // During a ramp the start and end speeds differ; the event bit then stays set and is tried
    // again in the next tick, until the constant segment is reached.
    if (p.SegmentStartSpeed[k] == p.SegmentEndSpeed[k]) {
      p.SegmentTime = 0;
      p.SegmentIndex++;
      c.AxisEvents &= ~(1u << 3);
    }
  }
}

// The path flags are kept in context 0, whichever axis is asking.
bool PathRuns() { return F.Contexts[0].ProgramFlags & 0x000C; }

// ---- status update pieces ------------------------------------------------------

// The axis's byte of the input image: the previous sample is returned and
// the image is refreshed from the axis's connector.
uint8_t TakeInputSample(int axis) {
  const uint8_t inputs = F.AxisInputs[std::min(axis, AxisCount - 1)];
  if (axis >= 2) {
    // A third axis keeps its image in D1805 (STOP and START consumed).
    const uint8_t previous = uint8_t(DReg(1805));
    DReg(1805) = uint16_t(inputs & 0x3F);
    return previous;
  }
  const int shift = 8 * axis;
  // The old byte must be read before the image is overwritten. For axis 1 the shift is 8: with
  // D1800 at 0x1234 and inputs 0x56, 0x12 is returned and D1800 becomes 0x5634.
  const uint8_t previous = uint8_t(DReg(1800) >> shift);
  DReg(1800) = uint16_t((DReg(1800) & ~(0xFF << shift)) | (inputs << shift));
  return previous;
}

// STOP/START and the four manual-function inputs become the operation command.
void ManualFunctions(TaskContext& c, uint16_t* b, uint8_t previous) {
  // The difference is taken in 16 bits, so it survives the wrap of the counter: from 65534 to 3 is
  // 5 counts, and the inputs are evaluated again.
  if (uint16_t(F.TenMillisecondCounter - c.ManualInputTick) <= 4) return;
  c.ManualInputTick = F.TenMillisecondCounter;
  uint32_t command = 0;
  // While M1035 is on, the STOP and START inputs give no command; the manual-function inputs below
  // still do.
  if (!M(1035)) {
    if (HasInput(previous, axisword::InputStop)) command |= 1;
    if (HasInput(previous, axisword::InputStart)) command |= 2;
  }
  const unsigned enable = axisword::ManualFunctions.Get(b[59]);
  const int first = axisword::DeviceNumber(axisword::ManualFirstInput.Get(b[59]));
  // The bound leaves room for the inputs that follow the first: with four of them, the highest
  // number reached is 251 + 3 = 254.
  if (enable && first < 252) {
    for (int i = 0; i < axisword::ManualFunctionCount; ++i)
      if (((enable >> i) & 1) && GetBit(BitX(first + i))) command |= axisword::ManualCommand(i);
  }
  // Word 30 is written on a change of the inputs only, so a command put there by other means
  // stands while the inputs rest. Releasing an input is a change too and clears its bit.
  if (command == c.ManualInputFlags) return;
  c.ManualInputFlags = command;
  b[30] = uint16_t(command);
  SpecialRegisterWritten(uint16_t(AxisWordIndex(c.AxisNumber, 30)));
}

}  // namespace

// ---- unit conversion -------------------------------------------------------------

int32_t UnitDistanceToPulses(const uint16_t* block, int32_t value) {
  // Distances are converted in every unit system but 0, speeds only in system 1; in the remaining
  // systems a distance is in user units while a speed is already in pulses per second.
  if (UnitSystem(block) == 0) return value;
  return RoundToInt32(UserToPulses(block, value));
}

int32_t UnitSpeedToPps(const uint16_t* block, int32_t value) {
  // With a pulse rate of 2000 and a feed rate of 1000, a speed of 3 gives 3 * 2000 / 1000 * 167 =
  // 1002 pulses per second.
  if (UnitSystem(block) != 1) return value;
  return RoundToInt32(UserToPulses(block, value) * CentimetresPerMinute);
}

uint16_t HandwheelPeriod(uint16_t responseWord) {
  static const uint16_t periods[8] = {500, 500, 256, 108, 32, 8, 8, 8};
  // The mask keeps the index inside the table whatever else the word holds.
  return periods[responseWord & 7];
}

// ---- building blocks -------------------------------------------------------------

int32_t UnitDistanceKeepingRemainder(double value) {
  TaskContext& c = Ctx();
  const uint16_t* b = Block();
  if (UnitSystem(b) == 0) return RoundToInt32(value);
  // The fraction of a pulse carries over to the next incremental move.
  c.PositionRemainder += UserToPulses(b, value);
  const int32_t pulses = RoundToInt32(c.PositionRemainder);
  c.PositionRemainder -= pulses;
  // A feed rate of 0 makes the sum infinite or NaN; without the reset every later incremental move
  // would inherit it.
  if (!std::isfinite(c.PositionRemainder)) c.PositionRemainder = 0;
  return pulses;
}

double DistanceMultiplier(const uint16_t* block) {
  static const double multipliers[4] = {1, 10, 100, 1000};
  return multipliers[axisword::Multiplier.Get(block[0])];
}

void LoadMoveSpeeds(const uint16_t* b, MoveParameters& m) {
  m.Speed1 = UnitSpeedToPps(b, Word32(b, 24));
  m.Speed2 = UnitSpeedToPps(b, Word32(b, 28));
  m.JogSpeed = UnitSpeedToPps(b, Word32(b, 10));
  m.ZeroReturnSpeed = UnitSpeedToPps(b, Word32(b, 12));
  m.CreepSpeed = UnitSpeedToPps(b, Word32(b, 14));
  m.MaxSpeed = UnitSpeedToPps(b, Word32(b, 6));
  m.BiasSpeed = UnitSpeedToPps(b, Word32(b, 8));
  m.AccelTime = b[20];
  m.DecelTime = b[21];
  // These five become magnitudes: the direction of a move is carried by the sign of its distance
  // alone. The two limits below keep their sign, so a negative maximum makes CheckSpeedInRange
  // refuse every speed.
  for (int32_t* s : {&m.Speed1, &m.Speed2, &m.JogSpeed, &m.ZeroReturnSpeed, &m.CreepSpeed}) *s = ClampSpeed(*s, true);
  m.BiasSpeed = ClampSpeed(m.BiasSpeed, false);
  m.MaxSpeed = ClampSpeed(m.MaxSpeed, false);
}

void CheckLimitInputs(int32_t distance) {
  TaskContext& c = Ctx();
  const uint8_t inputs = F.AxisInputs[c.AxisNumber];
  // The limit ahead is the one the motor turns towards.
  const int64_t d = RotationReversed(Block()) ? -int64_t(distance) : int64_t(distance);
  uint16_t code = 0;
  if (HasInput(inputs, axisword::InputLsp) && d > 0) code = 0x31;
  if (HasInput(inputs, axisword::InputLsn) && d < 0) code = 0x32;
  uint16_t& error = AxisWord(c.AxisNumber, 41);
  if (code) {
    SetError(c, code);
  } else if (error == 0x31 || error == 0x32) {
    error = 0;
    StatusWord(c, 3) &= uint16_t(~2);
  }
}

void LoadAxisMoveParameters(int32_t distanceOverride, bool relative, bool keepRemainder) {
  // Fills the move parameters from the axis block and resets what the last move left. A nonzero
  // distanceOverride replaces the first distance, relative skips the absolute-target step, and
  // keepRemainder counts only with incremental coordinates. Refusing is left to the checks called
  // afterwards; here a limit ahead is only recorded as an error.
  TaskContext& c = Ctx();
  MoveParameters& m = c.Move;
  const uint16_t* b = Block();
  const bool incremental = Incremental(b);
  const bool keep = keepRemainder && incremental;
  if (!keep) c.PositionRemainder = 0;

  // 2.-4. Units and the speed limits.
  const int16_t offsetWord = int16_t(b[17]);
  // Only the magnitude is kept; ZeroReturnOffset looks at the sign in word 17 again to choose how
  // the offset is driven.
  const int32_t offset = offsetWord < 0 ? -int32_t(offsetWord) : offsetWord;
  m.Distance1 = UnitDistanceKeepingRemainder(Word32(b, 22));
  m.Distance2 = UnitDistanceToPulses(b, Word32(b, 26));
  m.ZeroOffset = UnitDistanceToPulses(b, offset);
  LoadMoveSpeeds(b, m);

  // 3., 5. The override (already in pulses), the distance multiplier.
  const double multiplier = DistanceMultiplier(b);
  // The override is not multiplied. The multiplier acts on distances already rounded to whole
  // pulses.
  if (distanceOverride != 0)
    m.Distance1 = distanceOverride;
  else
    m.Distance1 = RoundToInt32(m.Distance1 * multiplier);
  m.Distance2 = RoundToInt32(m.Distance2 * multiplier);
  m.ZeroOffset = RoundToInt32(m.ZeroOffset * multiplier);

  // 6. Absolute targets.
  if (!incremental && !relative) {
    // The second leg counts only if position, first and second target lie in one direction. From
    // 1000 with targets 300 and 100, Distance1 is -700 and Distance2 is 200. From 100 with targets
    // 300 and 200 the second leg would turn back; Distance2 becomes 0, which TwoSpeedPositioning
    // refuses with 0x12.
    const int64_t t1 = m.Distance1, t2 = m.Distance2, p = int32_t(Reg(10));
    int64_t second = 0;
    if (p <= t1 && t1 <= t2)
      second = t2 - t1;
    else if (t2 <= t1 && t1 <= p)
      second = t1 - t2;
    m.Distance2 = RoundToInt32(double(second));
    m.Distance1 = RoundToInt32(double(t1 - p));
  }

  // 7. Limit inputs.
  CheckLimitInputs(m.Distance1);

  // 8.-9.
  Reg(8) = ControlRegisterValue(c, b);
  c.Profile.ProfileFlags = 0;
  c.Profile.CurveType = CurveType(b);
  // Drops the direction, target and stop-short bits of the last move as well. Callers that need
  // them, such as SingleSpeedPositioning and the users of BackDirection, must read them before
  // loading.
  c.AxisEvents = 0;
  c.StopRequest = 0;
  c.SpeedChangeRequest = 0;
  // Clears the fraction that this load itself has just produced, so that it does not leak into a
  // later incremental move.
  if (!keep) c.PositionRemainder = 0;
}

void LoadMpgMoveParameters(int32_t distance) {
  TaskContext& c = Ctx();
  MoveParameters& m = c.Move;
  const uint16_t* b = Block();
  // Unlike LoadAxisMoveParameters, this leaves the events, the requests and the remainder alone:
  // the handwheel mode stays busy across its many short moves.
  m.MaxSpeed = ClampSpeed(UnitSpeedToPps(b, Word32(b, 6)), false);
  m.BiasSpeed = ClampSpeed(UnitSpeedToPps(b, Word32(b, 8)), false);
  m.AccelTime = b[20];
  m.DecelTime = b[21];
  m.Distance1 = distance;
  Reg(8) = ControlRegisterValue(c, b);
  c.Profile.ProfileFlags = 0;
  c.Profile.CurveType = CurveType(b);
}

bool CheckSpeedInRange(int index, uint16_t code) {
  const MoveParameters& m = Ctx().Move;
  const int32_t speeds[5] = {m.Speed1, m.Speed2, m.JogSpeed, m.ZeroReturnSpeed, m.CreepSpeed};
  const int32_t v = speeds[index];
  // True means refused. The bias speed itself is outside the range and the maximum inside: with
  // 100 and 1000, 100 is refused while 101 and 1000 pass. Code 0x24 belongs to the creep speed,
  // which also must not exceed the search speed in Speed1.
  return RefuseStart(!(m.BiasSpeed < v && v <= m.MaxSpeed) || (code == 0x24 && m.Speed1 < m.Speed2), code);
}

bool CheckDistanceNonZero(int index, uint16_t code) {
  const MoveParameters& m = Ctx().Move;
  const int32_t distances[3] = {m.Distance1, m.Distance2, m.ZeroOffset};
  // True means refused, as in CheckSpeedInRange.
  return RefuseStart(distances[index] == 0, code);
}

void StartPulseOutput() {
  TaskContext& c = Ctx();
  // Bit 0 of this register makes ProfileTick10ms end a motion, so it has to be cleared before the
  // axis runs.
  Reg(16) = 0;
  // The tick puts out what was planned before it, so the first 10 ms are planned here. The profile
  // must therefore be complete before this call.
  StepProfile(c.Profile, 10);
  Reg(2) = 0;
  Reg(6) = 0;
}

void SetAxisFlagByte(int index, uint8_t value) {
  const int axis = Ctx().AxisNumber;
  // Axes 0 and 1 share a register, one byte each. For axis 1 the value 0x18 goes in as 0x1800 and
  // the byte of axis 0 is untouched. Bit 7 of the byte is not changed.
  uint32_t& e = F.ModuleRegisterTable[(axis < 2 ? 1280 : 1536) + index];
  const int shift = 8 * (axis & 1);
  e = (e & ~(0x7Fu << shift)) | (uint32_t(value & 0x7F) << shift);
}

void ClearAxisFlagBits(int axis, uint8_t bits) {
  uint32_t& e = F.ModuleRegisterTable[axis < 2 ? 1280 : 1536];
  e &= ~(uint32_t(bits & 0x7F) << (8 * (axis & 1)));
}

// ---- 10 ms tick --------------------------------------------------------------------

void ProfileTick10ms() {
  // The planning helpers work through the current context and block, which may belong to the task
  // in progress; both are restored at the end. Outputs of all axes are written before any
  // planning, so no axis waits for the planning of another.
  TaskContext* savedContext = F.CurrentContext;
  uint16_t* savedBlock = F.CurrentAxisBlock;
  // Output of what the last tick planned.
  for (int a = 0; a < AxisCount; ++a) {
    TaskContext& c = F.Contexts[a];
    uint32_t* r = &F.ModuleRegisterTable[c.RegisterBase];
    MotionProfile& p = c.Profile;
    if (Running(c) && !(r[16] & 1) && p.CurrentSpeed != 0) {
      r[0] = uint32_t(p.CurrentSpeed);
      r[4] = uint32_t(p.TickPulses);
      r[9] = 1;
      // Added as unsigned, so the position wraps instead of overflowing; 50 pulses in reverse add
      // the two's complement of 50.
      r[10] += (p.ProfileFlags & ProfileReverse) ? uint32_t(-p.TickPulses) : uint32_t(p.TickPulses);
      continue;
    }
    if (Running(c)) {
      p.CurrentSpeed = 0;
      // This ends the motion for the operation modes: their waiting states poll the running flag
      // and go on once it is clear. A speed of 0 or bit 0 of register 16 leads here.
      p.ProfileFlags &= uint16_t(~ProfileRunning);
    }
    // No pulses in this tick: the output is idle (a path sets its own).
    if (!PathRuns()) r[9] = 0;
  }
  // Planning of the next tick.
  for (int a = 0; a < AxisCount; ++a) {
    TaskContext& c = F.Contexts[a];
    if (!Running(c)) continue;
    F.CurrentContext = &c;
    F.CurrentAxisBlock = AxisBlock(a);
    ApplySpeedChangeRequest();
    if (c.StopRequest & 1) {
      AppendProfileSegment(c.Move, c.Profile);
      c.StopRequest = 0;
    }
    CheckLimitStop();
    StepProfile(c.Profile, 10);
  }
  F.CurrentContext = savedContext;
  F.CurrentAxisBlock = savedBlock;
  // Advances by 10 for each tick and wraps in 16 bits: 65530 is followed by 4.
  DReg(1013) = uint16_t(DReg(1013) + 10);
}

// ---- status update -----------------------------------------------------------------

void AxisStatusUpdate() {
  TaskContext& c = Ctx();
  if (IsMainTask(c)) return;
  uint16_t* b = Block();
  const int axis = c.AxisNumber;

  // Bit 0 of status word 0 is a one-time request to clear bit 2 of status word 3. Whichever axis
  // task gets here first serves it for all axes.
  for (int a = 0; a < AxisCount; ++a) {
    const TaskContext& t = F.Contexts[a];
    if (StatusWord(t, 0) & 1) {
      StatusWord(t, 0) &= uint16_t(~1);
      StatusWord(t, 3) &= uint16_t(~4);
    }
  }

  // Position and speed in pulses and in user units.
  const int32_t position = int32_t(Reg(10));
  const int32_t speed = PathRuns() ? int32_t(Reg(0)) : Running(c) ? c.Profile.CurrentSpeed : 0;
  SetWord32(b, 32, position);
  SetWord32(b, 34, speed);
  const int unit = UnitSystem(b);
  // The inverse of UserToPulses: 5000 pulses at a pulse rate of 2000 and a feed rate of 1000 read
  // as 2500 units. A pulse rate of 0 goes through the limits of Divide.
  SetWord32(b, 36,
            unit == 0 ? position : RoundToInt32(double(Divide((long double)position * FeedRate(b), PulseRate(b)))));
  SetWord32(b, 38,
            unit != 1 ? speed
                      : RoundToInt32(
                            double(Divide((long double)speed * FeedRate(b), PulseRate(b)) * PerCentimetresPerMinute)));

  // The event bits are rearranged for the status word: an axis running forward has events 3 and
  // shows 4 + 1 = 5, and with an error pending 13.
  uint16_t status = (c.AxisEvents & 1) ? 4 : 0;
  if (c.AxisEvents & 2) status |= 1;
  if (c.AxisEvents & 4) status |= 2;
  if (b[41] != 0) status |= 8;
  b[40] = status;
  SetWord32(b, 46, int32_t((Reg(8) & 0x0800) ? Reg(76) : Reg(12)));

  // The input image is refreshed on every call, even when ManualFunctions returns early; the
  // command is formed from the previous sample, not from the one just taken.
  ManualFunctions(c, b, TakeInputSample(axis));

  // Clear signal of the servo drive.
  const uint16_t mode = (b[31] >> 2) & 3;
  // Mode 3 holds the signal on, mode 2 holds it off, and modes 0 and 1 give it while the countdown
  // started by the zero return runs. Bit 4 inverts the result in every mode.
  const bool clear = ((b[31] >> 4) & 1) ^ (mode == 3 || (mode <= 1 && c.ClearSignalCountdown > 0));
  F.ClearSignalOutputs = uint16_t((F.ClearSignalOutputs & ~(1u << axis)) | (uint32_t(clear) << axis));

  // Bit 15 is a one-time request, cleared once the defaults have been set.
  if (b[31] & 0x8000) {
    SetSpecialRegisterDefaults(2);
    b[31] &= uint16_t(~0x8000);
  }
  F.BlendDistance = UnitSpeedToPps(b, int32_t(DReg32(1796)));
  CamSwitchTable(axis);
}

// ---- operation modes ------------------------------------------------------------------

namespace {

int32_t Position() { return int32_t(Reg(10)); }

// Sets busy together with forward (3) or reverse (5); a distance of 0 counts as forward. It has to
// follow the load, which clears the events.
void SetDirectionBits(TaskContext& c) { c.AxisEvents = (c.AxisEvents & ~7u) | (c.Move.Distance1 < 0 ? 5u : 3u); }

// After planning: segment 1 cruises until an event moves the profile on.
void MakeCruiseEndless(MotionProfile& p) {
  // Has to come before StartPulseOutput, which already takes the first step of the profile.
  p.SegmentDuration[1] = double(Endless);
  p.RemainingPulses = uint32_t(Endless);
}

// The common start of the positioning, interrupt and jog modes.
void StartMove(uint8_t flagByte1, uint8_t flagByte0, bool stopAtEnd, StateRoutine next) {
  TaskContext& c = Ctx();
  StartPulseOutput();
  // Values 1 and 2 select flag 4, values 3 and 4 flag 2. The odd value of each pair sets it in
  // byte 0 only, the even one in both bytes; the remaining values add nothing.
  const uint16_t events = (Block()[31] >> 8) & 7;
  if (events == 1 || events == 2) flagByte0 |= 4;
  if (events == 3 || events == 4) flagByte0 |= 2;
  if (events == 2) flagByte1 |= 4;
  if (events == 4) flagByte1 |= 2;
  SetAxisFlagByte(1, flagByte1);
  SetAxisFlagByte(0, flagByte0);
  SetDirectionBits(c);
  // The tick passes over the axis until this flag is set, so the registers and direction bits are
  // written first.
  c.Profile.ProfileFlags |= uint16_t(ProfileRunning | (stopAtEnd ? ProfileStopAtEnd : 0));
  c.StateFunction = next;
}

void StartJog(int32_t direction) {
  TaskContext& c = Ctx();
  LoadAxisMoveParameters(direction, true, false);
  // The check with index 0 and the planner both work on Speed1, so the jog speed is copied there.
  c.Move.Speed1 = c.Move.JogSpeed;
  if (CheckSpeedInRange(0, 0x21)) return;
  PlanSingleSpeedProfile(c.Move, c.Profile);
  StartMove(0, 0x18, false, WaitMotionEnd);
}

// A stop request ends a waiting state of a mode: the axis goes idle once
// its motion has ended.
bool AbandonOnStop(TaskContext& c) {
  if (!(c.AxisEvents & (1u << 9))) return false;
  c.StateFunction = WaitMotionEnd;
  c.AxisEvents &= ~(1u | (1u << 9));
  return true;
}

// ---- zero return ----

// Loads, checks and plans a search at the zero-return speed that creeps on
// after the DOG; false when the speeds are refused.
bool PlanZeroReturnSearch(int32_t direction, uint32_t zeroPulses) {
  // The profile is planned but not yet marked as running: the caller first adds its control bits
  // to register 8 and then sets ProfileRunning, or leaves the axis at rest.
  TaskContext& c = Ctx();
  uint16_t* b = Block();
  MoveParameters& m = c.Move;
  LoadAxisMoveParameters(direction, true, false);
  m.Speed1 = m.ZeroReturnSpeed;
  m.Speed2 = m.CreepSpeed;
  m.Distance2 = Endless;
  // Loading reports a limit ahead as an error. A zero return may well begin on a limit, so the
  // error is wiped before the speed checks, which would refuse the start on it.
  b[41] = 0;
  StatusWord(c, 3) &= uint16_t(~2);
  if (CheckSpeedInRange(0, 0x23) || CheckSpeedInRange(1, 0x24)) return false;
  Reg(12) = zeroPulses;
  // A negative offset is not counted here; ZeroReturnOffset drives it as a separate move.
  Reg(14) = int16_t(b[17]) >= 0 ? uint32_t(std::abs(m.ZeroOffset)) : 0;
  PlanOpenEndedProfile(m, c.Profile);
  MakeCruiseEndless(c.Profile);
  StartPulseOutput();
  SetDirectionBits(c);
  SetAxisFlagByte(1, 0);
  SetAxisFlagByte(0, m.Distance1 > 0 ? 0x30 : 0x28);
  return true;
}

uint32_t SearchControlBits(uint16_t parameter) {
  const bool risingEdge = axisword::DogEdge.Get(parameter) == axisword::DogRisingEdge;
  const bool overwrite = axisword::HomingMode.Get(parameter) == axisword::HomingOverwrite;
  // A rising edge with overwriting gives 0x41 + 0x100 + 0x80 = 0x1C1; with neither, 0x41 remains.
  return 0x41 | (risingEdge ? 0x100 : 0) | (overwrite ? 0x80 : 0);
}

// The direction opposite to the last move.
int32_t BackDirection(const TaskContext& c) { return (c.AxisEvents & 2) ? -Endless : Endless; }

void WaitThen(StateRoutine next) {
  TaskContext& c = Ctx();
  if (Running(c)) return;
  ClearAxisFlagBits(c.AxisNumber, 0x38);
  if (!AbandonOnStop(c)) c.StateFunction = next;
}

// ---- handwheel ----

bool OutsideMpgWindow() {
  const uint16_t* b = Block();
  if (!(b[31] & 0x40)) return false;
  // The two words may stand in either order: 5000 and -200 give a window from -200 to 5000, ends
  // included. They are compared with the position in pulses, without unit conversion.
  const int32_t p = Position(), lo = Word32(b, 22), hi = Word32(b, 26);
  return p < std::min(lo, hi) || p > std::max(lo, hi);
}

// The longest period, 500, gives 125 and still fits the 8-bit countdown.
void ReloadMpgCountdown(TaskContext& c) { c.MpgCountdown = uint8_t(HandwheelPeriod(Block()[48]) / 4); }

}  // namespace

void WaitMotionEnd() {
  TaskContext& c = Ctx();
  if (Running(c)) return;
  ReturnToIdleOrProgram(c);
  c.AxisEvents &= ~7u;
  ClearAxisFlagBits(c.AxisNumber, 0x3F);
  // A positioning move stopped short of its target is remembered in bit 13, so that the next
  // SingleSpeedPositioning can finish it; bit 5 of word 31 enables this.
  if ((c.AxisEvents & (1u << 12)) && Position() != c.TargetPosition && (Block()[31] & 0x20)) c.AxisEvents |= 1u << 13;
}

void SingleSpeedPositioning() {
  TaskContext& c = Ctx();
  // Goes on to the target of an interrupted move: stopped at 4000 on the way to 10000, the axis
  // runs the missing 6000 pulses instead of the programmed distance.
  if ((Block()[31] & 0x20) && (c.AxisEvents & (1u << 13)))
    LoadAxisMoveParameters(int32_t(uint32_t(c.TargetPosition) - uint32_t(Position())), true, true);
  else
    LoadAxisMoveParameters(0, false, true);
  if (CheckSpeedInRange(0, 0x21)) return;
  if (CheckDistanceNonZero(0, 0x11)) {
    // A move of length 0 is done, not an error.
    Block()[41] = 0;
    StatusWord(c, 3) &= uint16_t(~2);
    return;
  }
  // Set after loading, which clears the events. WaitMotionEnd compares the position with this
  // target only when the bit is set.
  c.AxisEvents |= 1u << 12;
  c.TargetPosition = int32_t(uint32_t(Position()) + uint32_t(c.Move.Distance1));
  PlanSingleSpeedProfile(c.Move, c.Profile);
  StartMove(0, 0x18, false, WaitMotionEnd);
}

void InterruptSingleSpeed() {
  TaskContext& c = Ctx();
  MoveParameters& m = c.Move;
  LoadAxisMoveParameters(0, true, false);
  if (CheckSpeedInRange(0, 0x21) || CheckDistanceNonZero(0, 0x11)) return;
  Reg(12) = 0;
  Reg(14) = uint32_t(std::abs(int64_t(m.Distance1)));
  // Both speeds are equal, so the two-speed profile cruises at one speed; its first part has no
  // end of its own, and the distance is what remains to run after the event.
  m.Speed2 = m.Speed1;
  m.Distance2 = m.Distance1;
  PlanTwoSpeedProfile(m, c.Profile);
  MakeCruiseEndless(c.Profile);
  const bool option = InterruptOption(Block());
  Reg(8) |= 0x41 | (option ? 0x100 : 0);
  StartMove(option ? 0x20 : 0, 0x38, true, WaitMotionEnd);
}

void TwoSpeedPositioning() {
  TaskContext& c = Ctx();
  MoveParameters& m = c.Move;
  LoadAxisMoveParameters(0, false, false);
  if (CheckSpeedInRange(0, 0x21) || CheckDistanceNonZero(0, 0x11) || CheckSpeedInRange(1, 0x22) ||
      CheckDistanceNonZero(1, 0x12))
    return;
  c.AxisEvents |= 1u << 12;
  // The second distance follows the direction of the first: from 1000 with -700 and 200 the target
  // is 100.
  const uint32_t second = m.Distance1 > 0 ? uint32_t(m.Distance2) : uint32_t(-int64_t(m.Distance2));
  c.TargetPosition = int32_t(uint32_t(Position()) + uint32_t(m.Distance1) + second);
  PlanTwoSpeedProfile(m, c.Profile);
  StartMove(0, 0x18, false, WaitMotionEnd);
}

void InterruptTwoSpeed() {
  TaskContext& c = Ctx();
  // The first leg has no length of its own. It runs in the direction given by the sign of the
  // second distance; a second distance of 0 is refused below.
  LoadAxisMoveParameters(Word32(Block(), 26) >= 0 ? Endless : -Endless, true, false);
  if (CheckSpeedInRange(0, 0x21) || CheckSpeedInRange(1, 0x22) || CheckDistanceNonZero(1, 0x12)) return;
  PlanTwoSpeedProfile(c.Move, c.Profile);
  StartMove(InterruptOption(Block()) ? 0x20 : 0, 0x38, true, WaitMotionEnd);
}

void JogForward() { StartJog(Endless); }
void JogReverse() { StartJog(-Endless); }

void ZeroReturnSearch() {
  TaskContext& c = Ctx();
  const uint16_t* b = Block();
  const bool increasing = axisword::HomingDirection.Get(b[0]) == axisword::HomingIncreasing;
  if (!PlanZeroReturnSearch(increasing ? Endless : -Endless, b[16])) return;
  // Standing on the DOG or on the limit ahead: the search starts by backing off.
  const uint8_t inputs = F.AxisInputs[c.AxisNumber];
  const bool forward = c.Move.Distance1 > 0;
  // When the axis stands on the DOG or the limit, the planned search is not set running.
  // ZeroReturnAfterSearch then finds a resting axis without event bit 10 and goes to
  // ZeroReturnReverse, which backs off against the direction bits just set.
  if (!(HasInput(inputs, axisword::InputDog) || (forward && HasInput(inputs, axisword::InputLsp)) ||
        (!forward && HasInput(inputs, axisword::InputLsn)))) {
    Reg(8) |= SearchControlBits(b[0]);
    c.Profile.ProfileFlags |= ProfileRunning;
  }
  c.StateFunction = ZeroReturnAfterSearch;
}

void ZeroReturnAfterSearch() {
  TaskContext& c = Ctx();
  if (Running(c)) return;
  ClearAxisFlagBits(c.AxisNumber, 0x38);
  if (AbandonOnStop(c)) return;
  // Bit 10 tells a completed search from one that ended otherwise, for example at a limit; the
  // latter is repeated from the other side.
  c.StateFunction = (c.AxisEvents & (1u << 10)) ? ZeroReturnOffset : ZeroReturnReverse;
}

void ZeroReturnReverse() {
  TaskContext& c = Ctx();
  if (!PlanZeroReturnSearch(BackDirection(c), 0)) return;
  SetAxisFlagByte(1, 0x20);
  Reg(8) |= axisword::HomingMode.Get(Block()[0]) == axisword::HomingOverwrite ? 0x4C1 : 0x441;
  Reg(16) = 0;
  c.Profile.ProfileFlags |= ProfileRunning;
  c.StateFunction = ZeroReturnAfterReverse;
}

void ZeroReturnAfterReverse() { WaitThen(ZeroReturnSearchAgain); }

void ZeroReturnSearchAgain() {
  TaskContext& c = Ctx();
  const uint16_t* b = Block();
  // The reverse move left its own direction bits, so the opposite of it is the direction of the
  // first search again.
  if (!PlanZeroReturnSearch(BackDirection(c), b[16])) return;
  Reg(8) |= SearchControlBits(b[0]);
  c.Profile.ProfileFlags |= ProfileRunning;
  c.StateFunction = ZeroReturnAfterSearchAgain;
}

void ZeroReturnAfterSearchAgain() { WaitThen(ZeroReturnOffset); }

void ZeroReturnOffset() {
  TaskContext& c = Ctx();
  MoveParameters& m = c.Move;
  if (int16_t(Block()[17]) >= 0) {
    // The offset was counted by the pulse output after the zero pulses.
    c.AxisEvents &= ~6u;
    // AxisStatusUpdate can give the clear signal while this countdown runs, and ZeroReturnSettle
    // waits for its end.
    c.ClearSignalCountdown = 26;
    c.StateFunction = ZeroReturnSettle;
    return;
  }
  // A negative offset is a move of its own, back against the last search
  // direction; the position counts the way the axis drives.
  const int32_t direction = BackDirection(c);
  // The offset in pulses is known only after loading, yet the load needs a direction for the
  // control register and the limit check. The endless distance supplies the sign and is then
  // replaced: for an offset of 50 pulses after a forward search, Distance1 becomes -50.
  LoadAxisMoveParameters(direction, true, false);
  m.Speed1 = m.ZeroReturnSpeed;
  m.Speed2 = m.CreepSpeed;
  m.Distance1 = direction < 0 ? -m.ZeroOffset : m.ZeroOffset;
  if (CheckSpeedInRange(0, 0x23) || CheckSpeedInRange(1, 0x24)) return;
  PlanSingleSpeedProfile(m, c.Profile);
  StartPulseOutput();
  SetDirectionBits(c);
  SetAxisFlagByte(1, 0);
  SetAxisFlagByte(0, m.Distance1 > 0 ? 0x30 : 0x28);
  c.Profile.ProfileFlags |= ProfileRunning;
  c.StateFunction = ZeroReturnOffsetEnd;
}

void ZeroReturnOffsetEnd() {
  TaskContext& c = Ctx();
  if (Running(c)) return;
  c.AxisEvents &= ~6u;
  ClearAxisFlagBits(c.AxisNumber, 0x38);
  if (AbandonOnStop(c)) return;
  c.ClearSignalCountdown = 26;
  c.StateFunction = ZeroReturnSettle;
}

void ZeroReturnSettle() {
  TaskContext& c = Ctx();
  if (c.ClearSignalCountdown > 0) return;
  c.StateFunction = WaitMotionEnd;
  // The home position is written only after the countdown has ended, replacing the position
  // counted during the search.
  Reg(10) = uint32_t(Word32(Block(), 18));
}

void MpgStart() {
  TaskContext& c = Ctx();
  c.AxisEvents = 1;
  // Starting from the present position keeps the axis from running to a target left by an earlier
  // use of the mode.
  c.MpgTarget = Position();
  c.MpgLastCount = int32_t(Reg(12));
  c.Move.Distance1 = 0;
  Reg(8) = 0x200;
  c.StopRequest = 0;
  c.StateFunction = MpgWait;
}

void MpgWait() {
  TaskContext& c = Ctx();
  if (OutsideMpgWindow() || (c.AxisEvents & (1u << 9))) {
    c.StateFunction = WaitMotionEnd;
    c.AxisEvents &= ~(1u | (1u << 9));
    Reg(8) = 0;
    return;
  }
  if (c.MpgCountdown != 0) return;
  // Measured afresh from the target each time, so steps not covered by the last move are made up
  // by the next. The subtraction is unsigned and wraps with the position.
  c.Move.Distance1 = int32_t(uint32_t(c.MpgTarget) - uint32_t(Position()));
  if (c.Move.Distance1 != 0)
    c.StateFunction = MpgMove;
  else
    ReloadMpgCountdown(c);
}

void MpgMove() {
  TaskContext& c = Ctx();
  MoveParameters& m = c.Move;
  LoadMpgMoveParameters(m.Distance1);
  m.Speed1 = m.MaxSpeed;
  if (CheckSpeedInRange(0, Block()[41])) {
    // Overrides the state chosen by the refused check. Bit 9 makes MpgWait end the mode on its
    // next call, through WaitMotionEnd.
    c.StateFunction = MpgWait;
    c.AxisEvents |= 1u << 9;
    m.Distance1 = 0;
    return;
  }
  PlanSingleSpeedProfile(m, c.Profile);
  StartMove(0, 0x18, false, MpgRunning);
  // StartMove needed the sign for the direction bits. From here on a nonzero Distance1 means a
  // further step for MpgRunning.
  m.Distance1 = 0;
}

void MpgRunning() {
  TaskContext& c = Ctx();
  MoveParameters& m = c.Move;
  if (OutsideMpgWindow() || !Running(c)) {
    c.AxisEvents &= ~6u;
    c.StateFunction = MpgWait;
    return;
  }
  if (c.MpgCountdown != 0 || (c.AxisEvents & (1u << 9))) return;
  if (m.Distance1 == 0) {
    ReloadMpgCountdown(c);
  } else if (!(c.SpeedChangeRequest & 1)) {
    // A step in the running direction lengthens the move.
    m.Speed1 = m.Distance1 > 0 ? m.MaxSpeed : -m.MaxSpeed;
    c.SpeedChangeRequest |= 1;
  }
}

void VariableSpeedStart() {
  TaskContext& c = Ctx();
  // Busy from the start, so that the falling command bit ends the mode
  // even before the first move; a stop left from an earlier mode that
  // never moved is forgotten.
  c.AxisEvents = 1;
  c.StopRequest = 0;
  c.StateFunction = VariableSpeedWait;
}

void VariableSpeedWait() {
  TaskContext& c = Ctx();
  if (AbandonOnStop(c)) return;
  if (Word32(Block(), 24) != 0) c.StateFunction = VariableSpeedMove;
}

void VariableSpeedMove() {
  TaskContext& c = Ctx();
  // Loading turns Speed1 into a magnitude, so the direction is taken from the sign of the speed
  // word itself.
  LoadAxisMoveParameters(Word32(Block(), 24) < 0 ? -Endless : Endless, true, false);
  if (CheckSpeedInRange(0, Block()[41])) {
    c.StateFunction = VariableSpeedWait;
    // Loading has cleared the events, so busy is set again along with the stop bit;
    // VariableSpeedWait then abandons the mode instead of retrying the refused speed.
    c.AxisEvents |= 1u | (1u << 9);
    return;
  }
  PlanSingleSpeedProfile(c.Move, c.Profile);
  StartMove(0, 0x18, false, VariableSpeedRunning);
}

void VariableSpeedRunning() {
  TaskContext& c = Ctx();
  if (Running(c)) return;
  c.AxisEvents &= ~6u;
  // Not the end of the mode: the waiting state starts the axis again as soon as the speed word is
  // nonzero, which is how a reversal is completed.
  c.StateFunction = VariableSpeedWait;
}

}  // namespace fw
