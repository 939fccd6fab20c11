// Motion instruction handlers: their operands into the axis registers, the
// claim of an axis group, the start of the path or axis mode, and the stages
// that wait for the motion, hand over to the next path or end the
// instruction.
#include "motioninstructions.h"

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

// Outside the X axis task the instruction passes over its operands.
bool SkipInOtherTask() {
  const uint16_t word = CodeWord();
  const int n = InstructionOperandCount(word);
  return SkipDisallowedInstruction(uint16_t(n == 0 ? 0 : 0xFFFF << (16 - n)), true);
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

enum class Operands { Drv, Line, ArcCentre, ArcRadius, None };
enum class Ending { Blending, Drv, Intr, Drvr };

struct PathKind {
  Operands operands;
  int16_t startFlags;
  int compensationRegister;  // task register of the compensation, 0 = none
  Ending ending;
};

constexpr PathKind DrvKind{Operands::Drv, 0x601, 8, Ending::Drv};
constexpr PathKind LinKind{Operands::Line, 1, 8, Ending::Blending};
constexpr PathKind CwCentreKind{Operands::ArcCentre, 8, 10, Ending::Blending};
constexpr PathKind CwRadiusKind{Operands::ArcRadius, 2, 12, Ending::Blending};
constexpr PathKind CcwCentreKind{Operands::ArcCentre, 16, 10, Ending::Blending};
constexpr PathKind CcwRadiusKind{Operands::ArcRadius, 4, 12, Ending::Blending};
constexpr PathKind IntrKind{Operands::Line, 1, 10, Ending::Intr};
constexpr PathKind DrvrKind{Operands::None, 1, 0, Ending::Drvr};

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
  SetAxisWord32(0, 24, uint32_t(x.PathSpeed));
  SetAxisWord32(1, 24, uint32_t(x.PathSpeed));
}

void ReadPathOperands(Operands kind, uint16_t word, int base) {
  TaskContext& cx = F.Contexts[base];
  TaskContext& cy = F.Contexts[base + 1];
  switch (kind) {
    case Operands::Drv:
      for (int a = 0; a < 2; ++a) {
        TaskContext& c = F.Contexts[base + a];
        ReadTarget(word, 15 - 2 * a, a, c);
        if (Bit(word, 14 - 2 * a)) {
          SetAxisWord32(a, 24, uint32_t(ReadOperand()));
        } else {
          SetAxisWord32(a, 24, AxisWord32(a, 6));
          c.AxisEvents |= AxisDefaultSpeed;
        }
      }
      break;
    case Operands::None:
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

// DRVR: both axes back to the reference position, absolute, at the maximum
// speed; the parameter words come back at the end.
void PrepareReturnToReference(int base) {
  for (int a = 0; a < AxisCount; ++a) {
    TaskContext& c = F.Contexts[base + a];
    c.SavedParameterWord = AxisWord(a, 0);
    AxisWord(a, 0) &= uint16_t(~0x1000);
    SetAxisWord32(a, 22, AxisWord32(a, 50));
    SetAxisWord32(a, 24, AxisWord32(a, 6));
    c.AxisEvents |= AxisDefaultSpeed;
  }
}

void RestoreParameterWords() {
  const int base = XContext().ClaimedPair;
  for (int a = 0; a < AxisCount; ++a) AxisWord(a, 0) = F.Contexts[base + a].SavedParameterWord;
}

// Stage 0: operands, the claim of a group and the start of the path.
void BeginPath(StateRoutine self, const PathKind& kind) {
  TaskContext& c = Ctx();
  const uint16_t word = CodeWord();
  if (SkipInOtherTask()) return;
  c.ReturnState = self;
  if (!ClaimAxisPair()) return;  // both groups busy: again at the next step
  const int base = XContext().ClaimedPair;
  for (int a = 0; a < AxisCount; ++a)
    F.Contexts[base + a].AxisEvents &= ~(AxisHasNoTarget | AxisHasNoSecondValue | AxisDefaultSpeed);
  if (kind.ending == Ending::Drvr) PrepareReturnToReference(base);
  ReadPathOperands(kind.operands, word, base);
  ReadMCode();
  const bool compensation = F.Contexts[base].ProgramFlags & 0x10;
  for (int a = 0; a < AxisCount; ++a)
    F.Contexts[base + a].CompensationAmount =
        compensation && kind.compensationRegister ? TaskRegister32(F.Contexts[a], kind.compensationRegister) : 0;
  const bool refused = StartPathMove(kind.startFlags);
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

// TIM t: a pause of t x 10 ms on the task's 10 ms count-up timer.
void TimInstruction() {
  TaskContext& c = Ctx();
  if (c.StepState == 0) {
    if (SkipInOtherTask()) return;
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

// SETR: the reference positions are where the axes stand.
void SetReference() {
  for (int a = 0; a < AxisCount; ++a) SetAxisWord32(a, 50, ModuleRegister(F.Contexts[a], 10));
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
    WriteSpecialRegister(AxisWordIndex(a, 0), incremental ? uint16_t(w | 0x1000) : uint16_t(w & ~0x1000));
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
  // The three-axis build runs DRV, LIN, CW, CCW and the two-axis SETT
  // through states of its own.
  if (AxisCount == 2) {
    t[5] = DrvInstruction;
    t[7] = LinInstruction;
    t[8] = CwCentreInstruction;
    t[9] = CwRadiusInstruction;
    t[10] = CcwCentreInstruction;
    t[11] = CcwRadiusInstruction;
    t[28] = Immediate<PresetBoth>;
  }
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
