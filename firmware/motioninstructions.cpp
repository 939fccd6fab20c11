// Motion instruction handlers: their operands into the axis registers, the
// claim of an axis group, the start of the path or axis mode, and the stages
// that wait for the motion, hand over to the next path or end the
// instruction.
#include "motioninstructions.h"

#include "axisparameterwords.h"
#include "axistasks.h"
#include "firmware.h"
#include "interpreter.h"
#include "paths.h"
#include "specialregs.h"

namespace fw {

namespace {

TaskContext& Ctx() { return *F.CurrentContext; }
TaskContext& XContext() { return F.Contexts[0]; }
uint16_t* Program() { return F.Memory.ProgramMemory; }

// The opcode word of the running instruction (at its first stage).
uint16_t CodeWord() { return Program()[uint16_t(Ctx().ProgramCounter - 1)]; }
int32_t ReadOperand() { return FetchOperand(0xFFFFFFFFu, 0); }

int32_t TaskRegister32(const TaskContext& c, int k) {
  return int32_t(uint32_t(TaskRegister(c, k)) | (uint32_t(TaskRegister(c, k + 1)) << 16));
}
void SetTaskRegister32(const TaskContext& c, int k, int32_t v) {
  TaskRegister(c, k) = uint16_t(uint32_t(v));
  TaskRegister(c, k + 1) = uint16_t(uint32_t(v) >> 16);
}

bool Bit(uint16_t word, int b) { return (word >> b) & 1; }

// Outside the X axis task the instruction passes over its operands (n of
// them; -1: as many as its code word names).
bool SkipInOtherTask(int n = -1) {
  if (n < 0) n = InstructionOperandCount(CodeWord());
  return SkipDisallowedInstruction(uint16_t(n == 0 ? 0 : 0xFFFF << (16 - n)), true);
}

// The axis-pattern word behind the code word of the running instruction.
uint16_t PatternWord() { return Program()[Ctx().ProgramCounter]; }

// Outside the X axis task an instruction with an axis-pattern word passes
// over the pattern word and the operands it announces.
bool SkipPatternInOtherTask() {
  TaskContext& c = Ctx();
  if (c.AxisNumber == 0) return false;
  const uint16_t pattern = PatternWord();
  c.ProgramCounter++;
  return SkipDisallowedGCode(pattern, true);
}

void ReadMCode() {
  TaskContext& c = Ctx();
  if (Program()[c.ProgramCounter] != 97) return;
  c.ProgramCounter++;
  FetchMCode();
}

// The end of an instruction: it waits while its M code does.
void FinishInstruction() {
  TaskContext& c = Ctx();
  c.StepState = 1;
  if (!MCodeWaiting(c)) c.StateFunction = NextInstruction;
}

bool OtherTasksIdle() {
  for (int a = 1; a < AxisCount; ++a)
    if (F.Contexts[a].StateFunction != AxisIdle) return false;
  return true;
}

bool AnyAxisError() {
  for (int a = 0; a < AxisCount; ++a)
    if (AxisWord(a, 41) != 0) return true;
  return false;
}

// Hands an axis task a mode that returns to the running instruction.
void StartAxisMode(int axis, StateRoutine mode, StateRoutine back) {
  TaskContext& t = F.Contexts[axis];
  t.ReturnState = back;
  t.StateFunction = mode;
  StatusWord(t, 3) &= uint16_t(~1);
}

// ---- path instructions -----------------------------------------------------

// How the operands stand: flags in the code word (the two-axis format and the
// opcode forms), or an axis-pattern word behind it (the three-axis format).
enum class Operands { Drv, Line, ArcCentre, ArcRadius, None, PatternDrive, PatternLine, PatternArc };
enum class Ending { Blending, Drv, Intr, Drvr };

struct PathKind {
  Operands operands;
  int16_t startFlags;        // of a pattern arc: its centre form (8 clockwise, 16 counterclockwise)
  int compensationRegister;  // task register of the compensation, 0 = none
  Ending ending;
};

bool HasPatternWord(Operands o) {
  return o == Operands::PatternDrive || o == Operands::PatternLine || o == Operands::PatternArc;
}

constexpr PathKind DrvKind{Operands::Drv, 0x601, 8, Ending::Drv};
constexpr PathKind LinKind{Operands::Line, 1, 8, Ending::Blending};
constexpr PathKind CwCentreKind{Operands::ArcCentre, 8, 10, Ending::Blending};
constexpr PathKind CwRadiusKind{Operands::ArcRadius, 2, 12, Ending::Blending};
constexpr PathKind CcwCentreKind{Operands::ArcCentre, 16, 10, Ending::Blending};
constexpr PathKind CcwRadiusKind{Operands::ArcRadius, 4, 12, Ending::Blending};
constexpr PathKind IntrKind{Operands::Line, 1, 10, Ending::Intr};
constexpr PathKind DrvrKind{Operands::None, 1, 0, Ending::Drvr};
constexpr PathKind G00WordKind{Operands::PatternDrive, 1, 8, Ending::Drv};
constexpr PathKind G01WordKind{Operands::PatternLine, 1, 8, Ending::Blending};
constexpr PathKind G02WordKind{Operands::PatternArc, 8, 10, Ending::Blending};
constexpr PathKind G03WordKind{Operands::PatternArc, 16, 10, Ending::Blending};

// Pattern bit of axis k: targets of DRV and G00 15 - 2k (their speeds 14 - 2k),
// of LIN and G01 15 - k, of arcs 7 - k (centres 4 - k); bit 1 an arc's radius,
// bit 0 the path speed.
constexpr int DriveTargetBit(int k) { return 15 - 2 * k; }
constexpr int LineTargetBit(int k) { return 15 - k; }
constexpr int ArcTargetBit(int k) { return 7 - k; }
constexpr int ArcCentreBit(int k) { return 4 - k; }
constexpr int ArcRadiusBit = 1;
constexpr int PathSpeedBit = 0;

// The two-axis format names X and Y only.
constexpr int PairAxes = 2;

// A target by its mask bit, or 0 and the axis stays.
void ReadTarget(uint16_t word, int bit, int axis, TaskContext& c) {
  if (Bit(word, bit)) {
    SetAxisWord32(axis, 22, uint32_t(ReadOperand()));
  } else {
    SetAxisWord32(axis, 22, 0);
    c.AxisEvents |= AxisHasNoTarget;
  }
}

// An arc's centre offset or radius by its mask bit.
void ReadSecondValue(uint16_t word, int bit, int axis, TaskContext& c) {
  if (Bit(word, bit)) {
    SetAxisWord32(axis, 26, uint32_t(ReadOperand()));
  } else {
    SetAxisWord32(axis, 26, 0);
    c.AxisEvents |= AxisHasNoSecondValue;
  }
}

// The path speed F by its mask bit; without it the modal one.
void ReadPathSpeed(uint16_t word, int bit) {
  TaskContext& x = XContext();
  if (Bit(word, bit)) x.PathSpeed = ReadOperand();
  for (int a = 0; a < AxisCount; ++a) SetAxisWord32(a, 24, uint32_t(x.PathSpeed));
}

// DRV and G00: target and speed of each of the first `axes` axes by their bits.
void ReadDriveOperands(uint16_t word, int base, int axes) {
  for (int a = 0; a < axes; ++a) {
    TaskContext& c = F.Contexts[base + a];
    ReadTarget(word, DriveTargetBit(a), a, c);
    if (Bit(word, DriveTargetBit(a) - 1)) {
      SetAxisWord32(a, 24, uint32_t(ReadOperand()));
    } else {
      SetAxisWord32(a, 24, AxisWord32(a, 6));
      c.AxisEvents |= AxisDefaultSpeed;
    }
  }
}

void ReadPathOperands(Operands kind, uint16_t word, int base) {
  TaskContext& cx = F.Contexts[base];
  TaskContext& cy = F.Contexts[base + 1];
  switch (kind) {
    case Operands::Drv:
      ReadDriveOperands(word, base, PairAxes);
      break;
    case Operands::None:
      break;
    case Operands::PatternDrive:
      ReadDriveOperands(word, base, AxisCount);
      break;
    case Operands::PatternLine:
      for (int a = 0; a < AxisCount; ++a) ReadTarget(word, LineTargetBit(a), a, F.Contexts[base + a]);
      ReadPathSpeed(word, PathSpeedBit);
      break;
    case Operands::PatternArc:
      for (int a = 0; a < AxisCount; ++a) ReadTarget(word, ArcTargetBit(a), a, F.Contexts[base + a]);
      if (Bit(word, ArcRadiusBit)) {
        // One radius for every axis; the centre bits are not read.
        const int32_t r = ReadOperand();
        for (int a = 0; a < AxisCount; ++a) SetAxisWord32(a, 26, uint32_t(r));
      } else {
        for (int a = 0; a < AxisCount; ++a) ReadSecondValue(word, ArcCentreBit(a), a, F.Contexts[base + a]);
      }
      ReadPathSpeed(word, PathSpeedBit);
      break;
    default:
      // Line and arcs: X, Y, then the centre offsets I, J or the radius R, then F.
      ReadTarget(word, 15, 0, cx);
      ReadTarget(word, 14, 1, cy);
      if (kind == Operands::Line) {
        ReadPathSpeed(word, 13);
      } else if (kind == Operands::ArcRadius) {
        ReadSecondValue(word, 13, 0, cx);
        ReadPathSpeed(word, 12);
      } else {
        ReadSecondValue(word, 13, 0, cx);
        ReadSecondValue(word, 12, 1, cy);
        ReadPathSpeed(word, 11);
      }
      break;
  }
}

// DRVR: the axes back to their stored positions, absolute, at the maximum
// speed; the parameter words come back at the end. The move is a pair path:
// a third axis stays where it is.
void PrepareReturnToReference(int base) {
  for (int a = 0; a < AxisCount; ++a) {
    TaskContext& c = F.Contexts[base + a];
    c.SavedParameterWord = AxisWord(a, 0);
    AxisWord(a, 0) = uint16_t(axisword::Coordinates.Set(AxisWord(a, 0), axisword::CoordinatesAbsolute));
    SetAxisWord32(a, 22, AxisWord32(a, StoredPositionWord));
    SetAxisWord32(a, 24, AxisWord32(a, 6));
    c.AxisEvents |= AxisDefaultSpeed;
  }
}

void RestoreParameterWords() {
  const int base = XContext().ClaimedPair;
  for (int a = 0; a < AxisCount; ++a) AxisWord(a, 0) = F.Contexts[base + a].SavedParameterWord;
}

// The start of a path of the three-axis format: a line over the group, or an
// arc on the selected plane (radius form by pattern bit 1).
bool StartPatternPath(const PathKind& kind, uint16_t pattern) {
  if (kind.operands != Operands::PatternArc) return StartGroupLinearPath(kind.startFlags);
  const bool clockwise = kind.startFlags & 0x08;
  const int16_t flags = Bit(pattern, ArcRadiusBit) ? (clockwise ? 2 : 4) : kind.startFlags;
  return StartArcInterpolation(flags);
}

// Stage 0: operands, the claim of a group and the start of the path.
void BeginPath(StateRoutine self, const PathKind& kind) {
  TaskContext& c = Ctx();
  const bool pattern = HasPatternWord(kind.operands);
  if (pattern ? SkipPatternInOtherTask() : SkipInOtherTask()) return;
  c.ReturnState = self;
  if (!ClaimAxisPair()) return;  // both groups busy: again at the next step
  // The operand flags: the axis-pattern word behind the code word, or the
  // code word itself.
  const uint16_t word = pattern ? PatternWord() : CodeWord();
  if (pattern) c.ProgramCounter++;
  const int base = XContext().ClaimedPair;
  for (int a = 0; a < AxisCount; ++a)
    F.Contexts[base + a].AxisEvents &= ~(AxisHasNoTarget | AxisHasNoSecondValue | AxisDefaultSpeed);
  if (kind.ending == Ending::Drvr) PrepareReturnToReference(base);
  ReadPathOperands(kind.operands, word, base);
  ReadMCode();
  // The compensation of the instruction's kind: an arc in radius form takes RADC's.
  const int compensationRegister =
      kind.operands == Operands::PatternArc && Bit(word, ArcRadiusBit) ? 12 : kind.compensationRegister;
  const bool compensation = F.Contexts[base].ProgramFlags & 0x10;
  for (int a = 0; a < AxisCount; ++a)
    F.Contexts[base + a].CompensationAmount =
        compensation && compensationRegister ? TaskRegister32(F.Contexts[a], compensationRegister) : 0;
  const bool refused = pattern ? StartPatternPath(kind, word) : StartPathMove(kind.startFlags);
  if (refused || AnyAxisError()) {
    if (kind.ending == Ending::Drvr) RestoreParameterWords();
    c.StateFunction = NextInstruction;
    return;
  }
  if (!AnyPathGroupBusy()) {
    XContext().ProgramFlags |= GroupBusyBit(base / AxisCount);
    c.StepState = 2;
  } else {
    c.StepState = 1;
  }
}

bool AtOrBeforeLastSegment(const MotionProfile& p) {
  return p.SegmentDuration[p.SegmentIndex & (ProfileRingSize - 1)] == ProfileEndMarker ||
         p.SegmentDuration[(p.SegmentIndex + 1) & (ProfileRingSize - 1)] == ProfileEndMarker ||
         (p.ProfileFlags & (PathFinished | PathFinishedEarlier));
}

// Stage 1: a path still runs on the other group; this one starts once that
// one is in its last segment with at most BlendDistance pulses left.
void WaitForHandover() {
  TaskContext& x = XContext();
  const int mine = x.ClaimedPair / AxisCount, other = 1 - mine;
  if (x.ProgramFlags & GroupBusyBit(other)) {
    const TaskContext& first = F.Contexts[GroupBase(other)];
    if (first.StopRequest != 0) {
      ReleaseAxesWhenIdle();
      return;
    }
    if (!AtOrBeforeLastSegment(first.Profile)) return;
    for (int a = 0; a < AxisCount; ++a)
      if (F.Contexts[GroupBase(other) + a].Profile.RemainingPulses > uint32_t(F.BlendDistance)) return;
  }
  x.ProgramFlags |= GroupBusyBit(mine);
  Ctx().StepState = 2;
}

bool IsPathOpcode(uint16_t word) {
  const int low = word & 0xFF;
  return (low >= 7 && low <= 11) || (low >= 117 && low <= 121) || word == 511 || word == 767 || word == 1023;
}

// Stage 2 of the paths that blend: done when no group is busy; the program
// goes on earlier when the next instruction is a path that may take over.
void CompleteMotionInstruction() {
  TaskContext& c = Ctx();
  UpdateAxisBusyFlags();
  if (!AnyPathGroupBusy() && !MCodeWaiting(c)) {
    ReleaseAxes(true);
    c.StateFunction = NextInstruction;
    return;
  }
  const bool groupFree = (XContext().ProgramFlags & GroupBusyBits) != GroupBusyBits;
  if (groupFree && (c.ProgramFlags & 1) && F.BlendDistance != 0 && IsPathOpcode(Program()[c.ProgramCounter]))
    c.StateFunction = NextInstruction;
  else if (M(1036))
    c.StateFunction = NextInstruction;
}

// Stage 2 of DRV, INTR and DRVR: the motion ends before the program goes on.
void CompleteAfterMotion(Ending ending) {
  TaskContext& c = Ctx();
  UpdateAxisBusyFlags();
  if (AnyPathGroupBusy() || MCodeWaiting(c)) return;
  if (ending == Ending::Drv) {
    for (int a = 0; a < AxisCount; ++a) {
      TaskContext& t = F.Contexts[a];
      const bool forward = t.AxisEvents & 2, reverse = t.AxisEvents & 4;
      if ((forward || reverse) && forward != t.LastDirectionForward)
        ModuleRegister(t, 10) -= uint32_t(t.ReversalAmount);
    }
  }
  if (ending == Ending::Drvr) RestoreParameterWords();
  ReleaseAxes(ending != Ending::Intr);
  c.StateFunction = NextInstruction;
}

void RunPath(StateRoutine self, const PathKind& kind) {
  switch (Ctx().StepState) {
    case 0:
      BeginPath(self, kind);
      break;
    case 1:
      WaitForHandover();
      break;
    default:
      if (kind.ending == Ending::Blending)
        CompleteMotionInstruction();
      else
        CompleteAfterMotion(kind.ending);
      break;
  }
}

void DrvInstruction() { RunPath(DrvInstruction, DrvKind); }
void LinInstruction() { RunPath(LinInstruction, LinKind); }
void CwCentreInstruction() { RunPath(CwCentreInstruction, CwCentreKind); }
void CwRadiusInstruction() { RunPath(CwRadiusInstruction, CwRadiusKind); }
void CcwCentreInstruction() { RunPath(CcwCentreInstruction, CcwCentreKind); }
void CcwRadiusInstruction() { RunPath(CcwRadiusInstruction, CcwRadiusKind); }
void DrvrInstruction() { RunPath(DrvrInstruction, DrvrKind); }

// ---- pause, zero return, interrupt positionings ---------------------------------

// TIM t (and G04 t): a pause of t x 10 ms on the task's 10 ms count-up timer.
void TimInstruction() {
  TaskContext& c = Ctx();
  if (c.StepState == 0) {
    if (SkipInOtherTask(1)) return;
    TaskRegister(c, 4) = uint16_t(ReadOperand());
    TaskRegister(c, 5) = 0;
    ReadMCode();
    c.StepState = 1;
    return;
  }
  if (TaskRegister(c, 5) == TaskRegister(c, 4) || !(c.ProgramFlags & 1)) FinishInstruction();
}

// DRVZ: a zero return of every axis not excluded by its task relay (word 0
// bit 1); done when all have come back.
void DrvzInstruction() {
  TaskContext& c = Ctx();
  if (c.StepState == 0) {
    if (SkipInOtherTask()) return;
    ReadMCode();
    c.ReturnState = DrvzInstruction;
    c.StepState = 1;
    for (int a = AxisCount - 1; a >= 0; --a) {
      TaskContext& t = F.Contexts[a];
      t.ReturnState = DrvzInstruction;
      if (!(StatusWord(t, 0) & 2)) StartAxisMode(a, ZeroReturnSearch, DrvzInstruction);
    }
    return;
  }
  if (!OtherTasksIdle() || MCodeWaiting(c)) return;
  ReleaseAxes(false);
  c.StateFunction = NextInstruction;
}

// SINTR, DINTR: an interrupt positioning of X (opcode bit 15) or Y, with the
// values in the registers of both axes.
void InterruptPositioning(StateRoutine self, bool twoSpeed) {
  TaskContext& c = Ctx();
  if (c.StepState == 0) {
    const uint16_t word = CodeWord();
    if (SkipInOtherTask()) return;
    const int axis = (word & 0x8000) ? 0 : 1;
    const int32_t distance = ReadOperand(), speed1 = ReadOperand();
    const int32_t speed2 = twoSpeed ? ReadOperand() : 0;
    for (int a = 0; a < 2; ++a) {
      SetAxisWord32(a, twoSpeed ? 26 : 22, uint32_t(distance));
      SetAxisWord32(a, 24, uint32_t(speed1));
      if (twoSpeed) SetAxisWord32(a, 28, uint32_t(speed2));
    }
    ReadMCode();
    c.ReturnState = self;
    c.StepState = 1;
    StartAxisMode(axis, twoSpeed ? InterruptTwoSpeed : InterruptSingleSpeed, self);
    return;
  }
  if (!OtherTasksIdle() || MCodeWaiting(c)) return;
  ReleaseAxes(false);
  c.StateFunction = NextInstruction;
}

void SintrInstruction() { InterruptPositioning(SintrInstruction, false); }
void DintrInstruction() { InterruptPositioning(DintrInstruction, true); }

// ---- instructions without motion -----------------------------------------------

// An instruction that only takes effect: the effect reads its operands.
template <void (*Effect)()>
void Immediate() {
  TaskContext& c = Ctx();
  if (c.StepState == 0) {
    if (SkipInOtherTask()) return;
    Effect();
    ReadMCode();
  }
  FinishInstruction();
}

void SetCompensation(bool on) {
  for (int k = 0; k < 2 * AxisCount; ++k) {
    uint16_t& flags = F.Contexts[k].ProgramFlags;
    flags = on ? uint16_t(flags | 0x10) : uint16_t(flags & ~0x10);
  }
}

// SETR: the stored positions are where the axes stand.
void SetReference() {
  for (int a = 0; a < AxisCount; ++a) SetAxisWord32(a, StoredPositionWord, ModuleRegister(F.Contexts[a], 10));
}
void MoveCompensationX() {
  SetTaskRegister32(F.Contexts[0], 8, ReadOperand());
  SetCompensation(true);
}
void MoveCompensationXY() {
  SetTaskRegister32(F.Contexts[0], 8, ReadOperand());
  SetTaskRegister32(F.Contexts[1], 8, ReadOperand());
  SetCompensation(true);
}
void CentreCompensation() {
  SetTaskRegister32(F.Contexts[0], 10, ReadOperand());
  SetTaskRegister32(F.Contexts[1], 10, ReadOperand());
  SetCompensation(true);
}
void RadiusCompensation() {
  const int32_t r = ReadOperand();
  SetTaskRegister32(F.Contexts[0], 12, r);
  SetTaskRegister32(F.Contexts[1], 12, r);
  SetCompensation(true);
}
void CancelCompensation() {
  for (int a = 0; a < AxisCount; ++a)
    for (int k = 8; k <= 13; ++k) TaskRegister(F.Contexts[a], k) = 0;
  SetCompensation(false);
}
void SetCoordinateMode(bool incremental) {
  for (int a = 0; a < AxisCount; ++a) {
    const uint16_t w = AxisWord(a, 0);
    const unsigned coordinates = incremental ? axisword::CoordinatesIncremental : axisword::CoordinatesAbsolute;
    WriteSpecialRegister(AxisWordIndex(a, 0), uint16_t(axisword::Coordinates.Set(w, coordinates)));
  }
}
void Absolute() { SetCoordinateMode(false); }
void Incremental() { SetCoordinateMode(true); }
// SETT X or SETT Y (opcode bit 15), and SETT X Y: the position counters.
void PresetOne() {
  const int axis = (CodeWord() & 0x8000) ? 1 : 0;
  ModuleRegister(F.Contexts[axis], 10) = uint32_t(ReadOperand());
}
void PresetBoth() {
  ModuleRegister(F.Contexts[0], 10) = uint32_t(ReadOperand());
  ModuleRegister(F.Contexts[1], 10) = uint32_t(ReadOperand());
}

// An instruction that takes effect in any task (the plane and coordinate
// G-code words); only the X task takes its M code, the others pass it over.
template <void (*Effect)()>
void AnyTask() {
  TaskContext& c = Ctx();
  if (c.StepState == 0) {
    Effect();
    if (c.AxisNumber != 0) {
      SkipDisallowedInstruction(0, true);
      return;
    }
    ReadMCode();
  }
  FinishInstruction();
}

template <uint16_t Plane>
void SelectPlane() {
  XContext().PathPlane = Plane;
}

// ---- Z moves --------------------------------------------------------------------

// G00Z Z and G01Z Z [F]: the user's subroutine P255 moves Z with the target in
// D1328-D1329 and the speed in D1330-D1331 (-1: none). The instruction's edge
// bit marks the run of the subroutine, which returns to the instruction.
void ZMoveInstruction() {
  TaskContext& c = Ctx();
  if (c.StepState != 0) {
    FinishInstruction();
    return;
  }
  const uint16_t word = CodeWord();
  const uint16_t opcodeAddress = uint16_t(c.ProgramCounter - 1);
  if (SkipInOtherTask()) return;
  const int operands = InstructionOperandCount(word);
  auto passOver = [&] {
    for (int i = 0; i < operands; ++i) SkipOperand();
    ReadMCode();
    FinishInstruction();
  };
  const uint16_t edge = c.ProgramCounter;
  if (EdgeBit(edge)) {
    // Back from the subroutine.
    SetEdgeBit(edge, false);
    passOver();
    return;
  }
  const uint16_t label = ProgramPointerTable()[255];
  if (label == 0xFFFF) {
    // Without P255 there is nothing to move Z: the program goes on.
    passOver();
    return;
  }
  const bool overflow = PushCallStack(c.LogicAccumulator) || PushCallStack(opcodeAddress);
  if (overflow) {
    passOver();
    return;
  }
  SetEdgeBit(edge, true);
  SetDReg32(1328, uint32_t(ReadOperand()));
  int32_t speed = -1;
  if (operands == 2) {
    speed = ReadOperand();
    XContext().PathSpeed = speed;
  }
  SetDReg32(1330, uint32_t(speed));
  c.ProgramCounter = label;
  c.StateFunction = NextInstruction;
}

// ---- the three-axis format ---------------------------------------------------------

// DRV (5) and the G00 word: targets and speeds of X, Y and Z by the pattern,
// one straight line over the group.
void G00WordState() { RunPath(G00WordState, G00WordKind); }
// LIN (7) and the G01 word: targets by the pattern, the path speed.
void G01WordState() { RunPath(G01WordState, G01WordKind); }
// CW (8, 9) and the G02 word, CCW (10, 11) and the G03 word: targets, centre
// offsets or the radius, the path speed; an arc on the selected plane.
void G02WordState() { RunPath(G02WordState, G02WordKind); }
void G03WordState() { RunPath(G03WordState, G03WordKind); }

// SETT (28): the command position of each axis whose pattern bit is set.
void PositionPresetState() {
  TaskContext& c = Ctx();
  if (c.StepState == 0) {
    if (SkipPatternInOtherTask()) return;
    const uint16_t pattern = PatternWord();
    c.ProgramCounter++;
    for (int a = 0; a < AxisCount; ++a)
      if (Bit(pattern, LineTargetBit(a))) ModuleRegister(F.Contexts[a], 10) = uint32_t(ReadOperand());
    ReadMCode();
  }
  FinishInstruction();
}

}  // namespace

void IntrInstruction() { RunPath(IntrInstruction, IntrKind); }

bool MCodeWaiting(const TaskContext& c) { return (StatusWord(c, 3) & 4) && TaskRegister(c, 3) != 2; }

void FetchMCode() {
  TaskContext& c = Ctx();
  const uint16_t code = uint16_t(ReadOperand());
  TaskRegister(c, 3) = code;
  StatusWord(c, 3) |= 4;
  if (code == 2) {
    // The program ends once this instruction is done.
    c.ProgramFlags &= uint16_t(~1);
    StatusWord(c, 3) |= 0x10;
  } else if (code == 0) {
    StatusWord(c, 3) |= 8;
  }
}

void InstallMotionInstructions(StateRoutine* t) {
  // DRV, LIN, CW, CCW and SETT: the two-axis format carries the operand
  // flags in the code word, the three-axis format an axis-pattern word
  // behind it.
  if (AxisCount == 2) {
    t[5] = DrvInstruction;
    t[7] = LinInstruction;
    t[8] = CwCentreInstruction;
    t[9] = CwRadiusInstruction;
    t[10] = CcwCentreInstruction;
    t[11] = CcwRadiusInstruction;
    t[28] = Immediate<PresetBoth>;
  } else {
    t[5] = G00WordState;
    t[7] = G01WordState;
    t[8] = G02WordState;
    t[9] = G02WordState;
    t[10] = G03WordState;
    t[11] = G03WordState;
    t[28] = PositionPresetState;
  }
  // The G-code words 0x00FF + 256 x G (entry 256 + G); only the three-axis
  // build dispatches them (entry 255), the two-axis build ends its scan there.
  t[256 + 0] = G00WordState;
  t[256 + 1] = G01WordState;
  t[256 + 2] = G02WordState;
  t[256 + 3] = G03WordState;
  t[256 + 4] = TimInstruction;
  t[256 + 17] = AnyTask<SelectPlane<17>>;
  t[256 + 18] = AnyTask<SelectPlane<18>>;
  t[256 + 19] = AnyTask<SelectPlane<19>>;
  t[256 + 90] = AnyTask<Absolute>;
  t[256 + 91] = AnyTask<Incremental>;
  t[12] = TimInstruction;
  t[13] = DrvzInstruction;
  t[14] = Immediate<SetReference>;
  t[15] = DrvrInstruction;
  t[17] = IntrInstruction;
  t[18] = SintrInstruction;
  t[19] = DintrInstruction;
  t[20] = Immediate<MoveCompensationX>;
  t[21] = Immediate<MoveCompensationXY>;
  t[22] = Immediate<CentreCompensation>;
  t[23] = Immediate<RadiusCompensation>;
  t[24] = Immediate<CancelCompensation>;
  t[25] = Immediate<Absolute>;
  t[26] = Immediate<Incremental>;
  t[27] = Immediate<PresetOne>;
  t[116] = DrvInstruction;
  t[117] = LinInstruction;
  t[118] = CwCentreInstruction;
  t[119] = CwRadiusInstruction;
  t[120] = CcwCentreInstruction;
  t[121] = CcwRadiusInstruction;
  t[122] = TimInstruction;
  t[123] = Immediate<Absolute>;
  t[124] = Immediate<Incremental>;
  t[125] = ZMoveInstruction;
  t[126] = ZMoveInstruction;
}

}  // namespace fw
