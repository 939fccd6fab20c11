// Special-register write hooks: the dispatcher, the header hooks (outputs,
// main-program run command), the per-axis hooks and the defaults.
#include "specialregs.h"

#include "axistasks.h"
#include "extmodules.h"
#include "firmware.h"
#include "functioncard.h"
#include "interpreter.h"

namespace fw {

namespace {

// Turns writes to the special-register block into actions such as starting or stopping the main
// program and the axes. The new word must already be stored when SpecialRegisterWritten is called;
// it points F.CurrentContext and F.CurrentAxisBlock at the target, runs the hook for that word and
// then copies the word into F.PreviousSpecialRegisters. Hooks that react to edges compare the
// stored word with that image, so the image may change only after the hook. A plain store through
// DReg or AxisWord triggers neither step.
bool Rose(uint16_t prev, uint16_t now, int bit) { return !((prev >> bit) & 1) && ((now >> bit) & 1); }
bool Fell(uint16_t prev, uint16_t now, int bit) { return ((prev >> bit) & 1) && !((now >> bit) & 1); }

int ContextIndex(const TaskContext* c) { return int(c - F.Contexts); }

// ---- header hooks ----

void HookOutputLatchA() { F.OutputLatchA = uint16_t(~DReg(1799)); }
// The latch holds the complement of the register: a 1 bit in D1804 becomes a 0 bit in the latch.
void HookOutputLatchB() { F.OutputLatchB = uint16_t(~DReg(1804)); }

bool GroupAIdle() {
  for (int k = 0; k < AxisCount; ++k)
    if (F.Contexts[k].AxisEvents & 1) return false;
  return true;
}

// Acts on edges of bit 8: a fall stops a running program, a rise starts a stopped one. A rise
// while an axis is busy has no effect and is not remembered, since the dispatcher updates the
// image regardless; starting then takes a new edge.
void HookMainRunCommand() {
  TaskContext& main = MainContext();
  const uint16_t now = DReg(1801);
  const uint16_t prev = F.PreviousSpecialRegisters[1801 - SpecialRegisterFirstD];
  if (main.ProgramFlags & 1) {
    if (Fell(prev, now, 8)) {
      main.StopRequest |= 1;
      main.ProgramFlags = 0;
      SetM(1072, false);
      CardSendIdleCode();
      if (!M(1033)) ClearUnlatchedDevices();
      // Restarts the watchdog's reference time, so the time already spent in the interrupted scan
      // no longer counts against D1000.
      F.ScanStartTime = F.MillisecondCounter;
      main.StateFunction = EndOfScan;
    }
  } else if (GroupAIdle()) {
    if (Rose(prev, now, 8)) main.StateFunction = ProgramTaskStart;
    // Runs on every write of D1801 while the program is stopped and the axes are idle, not just on
    // a start.
    for (int k = 0; k < 2 * AxisCount; ++k) F.Contexts[k].Profile.ProfileFlags &= uint16_t(~0x0C00);
  }
}

// ---- axis hooks (work on CurrentContext, an axis context) ----

void SpeedChangeRule(bool jog) {
  TaskContext& c = *F.CurrentContext;
  if (!(c.Profile.ProfileFlags & ProfileRunning)) return;
  if (c.StateFunction != WaitMotionEnd && c.StateFunction != VariableSpeedRunning) return;
  // A request still pending is not raised again, so writing both halves of a 32-bit speed asks for
  // one change.
  if (c.SpeedChangeRequest & 1) return;
  // Bits 2 and 3 of the operation command are the two jog directions. The jog speed matters only
  // during a jog, speed 1 only outside one.
  const bool jogging = (F.CurrentAxisBlock[30] & 0x000C) != 0;
  if (jog != jogging) return;
  c.SpeedChangeRequest |= 1;
}

void HookParameterWord() { F.CurrentContext->PositionRemainder = 0.0; }
void HookJogSpeed() { SpeedChangeRule(true); }
void HookSpeed1() { SpeedChangeRule(false); }
void HookHomePosition() { F.CurrentContext->CamUpdateCounter++; }
void HookOperationCommand() { OperationCommandWritten(); }

void HookControlWord() {
  uint16_t* b = F.CurrentAxisBlock;
  // The bit works as a self-clearing reset: it clears the error words, then itself, so writing 1
  // again acts again without a 0 in between.
  if (b[31] & 1) {
    StatusWord(*F.CurrentContext, 3) &= uint16_t(~2);
    b[41] = 0;
    b[40] &= uint16_t(~8);
    b[31] &= uint16_t(~1);
  }
}

void HookCurrentPosition() { ModuleRegister(*F.CurrentContext, 10) = 0; }

void HookCounterImageLow() {
  TaskContext& c = *F.CurrentContext;
  // Replaces one half and keeps the other: 0x00012345 with a low word of 0x0010 becomes
  // 0x00010010. A 32-bit write therefore passes through a mixed value between its two words.
  const uint32_t v = (ModuleRegister(c, 12) & 0xFFFF0000u) | F.CurrentAxisBlock[46];
  ModuleRegister(c, 12) = v;
  ModuleRegister(c, 76) = v;
}

void HookCounterImageHigh() {
  TaskContext& c = *F.CurrentContext;
  const uint32_t v = (uint32_t(F.CurrentAxisBlock[47]) << 16) | (ModuleRegister(c, 12) & 0xFFFFu);
  ModuleRegister(c, 12) = v;
  ModuleRegister(c, 76) = v;
}

using Hook = void (*)();

Hook HeaderHook(int index) {
  switch (index + SpecialRegisterFirstD) {
    case 1799:
      return HookOutputLatchA;
    case 1801:
      return HookMainRunCommand;
    case 1804:
      return HookOutputLatchB;
    default:
      return nullptr;
  }
}

// Values two words wide list both words, so the hook runs once for each half written.
Hook AxisHook(int k) {
  switch (k) {
    case 0:
      return HookParameterWord;
    case 10:
    case 11:
      return HookJogSpeed;
    case 18:
    case 19:
      return HookHomePosition;
    case 24:
    case 25:
      return HookSpeed1;
    case 30:
      return HookOperationCommand;
    case 31:
      return HookControlWord;
    case 32:
    case 33:
      return HookCurrentPosition;
    case 46:
      return HookCounterImageLow;
    case 47:
      return HookCounterImageHigh;
    default:
      return nullptr;
  }
}

// Bits 13 and 14 share one start routine; the caller tells them apart through CamKind. Bit 1 has
// no routine here because the caller first replaces it with a positioning mode.
StateRoutine StartStateOfBit(int bit) {
  switch (bit) {
    case 8:
      return SingleSpeedPositioning;
    case 9:
      return InterruptSingleSpeed;
    case 10:
      return TwoSpeedPositioning;
    case 11:
      return InterruptTwoSpeed;
    case 6:
      return ZeroReturnSearch;
    case 5:
      return MpgStart;
    case 4:
      return VariableSpeedStart;
    case 2:
      return JogForward;
    case 3:
      return JogReverse;
    case 12:
      return ProgramTaskStart;
    case 13:
    case 14:
      return CamStart;
    default:
      return nullptr;
  }
}

}  // namespace

// Only raises flags and leaves StateFunction alone, so the axis's current state routine has to
// carry out the stop.
void StopAxis(int contextIndex) {
  TaskContext& c = F.Contexts[contextIndex];
  c.ProgramFlags &= uint16_t(~1);
  c.StopRequest |= 1;
  c.AxisEvents |= 1u << 9;
}

// Expects F.CurrentContext to be an axis context and word 30 to be stored already. A busy axis
// reacts only to stop edges and an idle one only to start edges, so a start bit that rises while
// the axis is busy is lost.
void OperationCommandWritten() {
  TaskContext& c = *F.CurrentContext;
  const int ci = ContextIndex(&c);
  const int axis = c.AxisNumber;
  const int index = AxisWordIndex(axis, 30);
  const uint16_t now = SpecialRegister(index);
  const uint16_t prev = F.PreviousSpecialRegisters[index];
  const bool busy = (c.AxisEvents & 1) || (c.ProgramFlags & 1);

  if (busy) {
    // Once a stop is requested, further stop edges are ignored.
    if (!(c.StopRequest & 1)) {
      static const int modeBits[] = {8, 9, 10, 11, 6, 5, 4, 2, 3};
      bool stop = false;
      for (int b : modeBits) stop = stop || Fell(prev, now, b);
      if (stop) StopAxis(ci);
      if (Rose(prev, now, 0) || Fell(prev, now, 12)) {
        if (axis == 0 && (c.ProgramFlags & 1)) {
          // Stopping the X axis program stops every other busy axis with it.
          for (int other = 1; other < AxisCount; ++other) {
            TaskContext& o = F.Contexts[other];
            if ((o.AxisEvents & 1) || (o.ProgramFlags & 1)) {
              StopAxis(other);
              AxisWord(other, 30) &= uint16_t(~0x1000);
            }
          }
        }
        c.ProgramFlags &= uint16_t(~1);
        // A program with no motion under way just loses its run bit; the stop request is raised
        // only when AxisEvents bit 0 is set.
        if (c.AxisEvents & 1) StopAxis(ci);
        if (axis == 0 && Fell(prev, now, 12)) SetM(1074, false);
      }
      if (Fell(prev, now, 13) || Fell(prev, now, 14)) StopAxis(ci);
    }
  } else {
    // The order is the priority: the first risen bit with a start wins and the rest are ignored.
    // Going from 0 to 0x0300 raises bits 8 and 9 and starts SingleSpeedPositioning.
    static const int startOrder[] = {8, 9, 10, 11, 6, 5, 4, 2, 3, 1, 12, 13, 14};
    for (int b : startOrder) {
      if (!Rose(prev, now, b)) continue;
      int chosen = b;
      if (b == 1) {
        // Restart: the positioning mode still commanded (level, not edge).
        chosen = -1;
        for (int m = 8; m <= 11 && chosen < 0; ++m)
          if ((now >> m) & 1) chosen = m;
        // Example: 0x0100 changing to 0x0102 raises bit 1 and restarts mode 8. With none of bits 8
        // to 11 set, the search goes on to bits 12 to 14.
        if (chosen < 0) continue;
      }
      if (chosen == 13 || chosen == 14) F.Cam.Records[axis].CamKind = chosen == 13 ? 0 : 1;
      c.StateFunction = StartStateOfBit(chosen);
      break;
    }
  }
  if (c.StateFunction != AxisIdle) StatusWord(c, 3) &= uint16_t(~1);
}

void SpecialRegisterWritten(uint16_t index) {
  // Only the model's own block has hooks and edge slots; a write beyond it
  // (a third axis on a two-axis build) is ignored.
  if (index >= SpecialRegisterCount) return;
  // The hooks find their target through these two globals, so the caller's values are saved here
  // and put back at the end.
  TaskContext* savedContext = F.CurrentContext;
  uint16_t* savedBlock = F.CurrentAxisBlock;
  Hook hook;
  if (index < SpecialHeaderWords) {
    F.CurrentContext = &MainContext();
    F.CurrentAxisBlock = AxisBlock(0);
    hook = HeaderHook(index);
  } else {
    // Index SpecialHeaderWords + AxisBlockWords + 30, for example, is axis 1, word 30.
    const int axis = (index - SpecialHeaderWords) / AxisBlockWords;
    F.CurrentContext = &F.Contexts[axis];
    F.CurrentAxisBlock = AxisBlock(axis);
    hook = AxisHook((index - SpecialHeaderWords) % AxisBlockWords);
  }
  if (hook) hook();
  // Reads the register again because a hook may have changed it, as HookControlWord does with bit
  // 0.
  F.PreviousSpecialRegisters[index] = SpecialRegister(index);
  F.CurrentContext = savedContext;
  F.CurrentAxisBlock = savedBlock;
}

void WriteSpecialRegister(int index, uint16_t value) {
  if (index < 0 || index >= SpecialRegisterCount) return;
  SpecialRegister(index) = value;
  SpecialRegisterWritten(uint16_t(index));
}

void StoreWordWithHooks(int wordIndex, uint16_t value) {
  if (wordIndex < 0 || wordIndex >= WordMemorySize) return;
  Word(wordIndex) = value;
  const int d = wordIndex - DBase;
  if (d >= 1500 && d <= 1699) {
    uint32_t& e = F.ModuleRegisterTable[d - 1500];
    // The window reaches only the low half of a module entry: 0x00051234 written with 0x00FF
    // becomes 0x000500FF.
    e = (e & 0xFFFF0000u) | value;
  } else if (d >= SpecialRegisterFirstD && d <= SpecialRegisterLastD) {
    SpecialRegisterWritten(uint16_t(d - SpecialRegisterFirstD));
  }
}

void RaiseMainRunEdge() {
  const int i = 1801 - SpecialRegisterFirstD;
  // Clearing the bit in the image guarantees a rising edge even when D1801 already had bit 8 set.
  F.PreviousSpecialRegisters[i] &= uint16_t(~0x0100);
  DReg(1801) |= 0x0100;
  SpecialRegisterWritten(uint16_t(i));
}

void FallMainRunEdge() {
  const int i = 1801 - SpecialRegisterFirstD;
  // The mirror case: the image bit is forced on, so the hook sees a fall even if bit 8 was already
  // off.
  F.PreviousSpecialRegisters[i] |= 0x0100;
  DReg(1801) &= uint16_t(~0x0100);
  SpecialRegisterWritten(uint16_t(i));
}

// Stores directly without running hooks, so what a hook would update, such as the output latches,
// is set by hand here.
void SetSpecialRegisterDefaults(uint8_t mode) {
  // Header.
  DReg(1796) = 0;
  DReg(1797) = 0;
  DReg(1798) = 100;
  DReg(1799) = 0;
  F.OutputLatchA = 0xFFFF;
  DReg(1801) = 0;
  DReg(1802) = 0;
  DReg(1803) = 0;
  DReg(1804) = 0;
  F.OutputLatchB = 0xFFFF;
  // D1800 and D1805 are left as they are.
  for (int d = 1806; d <= 1815; ++d) DReg(d) = 0;
  DReg(SpecialRegisterLastD + 1) = 0;  // the word right behind the block

  for (int a = 0; a < AxisCount; ++a) {
    uint16_t* b = AxisBlock(a);
    // Modes with bit 1 set load factory parameters and mode 1 loads the flash image; other modes
    // keep the current parameters. The operating words further down are reset in every mode.
    if (mode & 2) {
      auto set32 = [&](int k, uint32_t v) { SetAxisWord32(a, k, v); };
      b[0] = 0;
      b[1] = 0;
      set32(2, 2000);
      set32(4, 1000);
      set32(6, 500000);
      set32(8, 0);
      set32(10, 5000);
      set32(12, 50000);
      set32(14, 1000);
      b[16] = 0;
      b[17] = 0;
      set32(18, 0);
      b[20] = 500;
      b[21] = 500;
      set32(32, 0);
      set32(36, 0);
      b[42] = 1;
      b[43] = 1;
      b[48] = 5;
      b[49] = 0;
      set32(50, 0);
      b[52] = 0;
      b[56] = 0;
      b[57] = 0;
      b[59] = uint16_t((4 * a) & 0xFF);
    } else if (mode == 1) {
      static const int parameterWords[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17,
                                           18, 19, 20, 21, 32, 33, 36, 37, 42, 43, 48, 49, 50, 51, 52, 56, 57, 59};
      const int base = DBase + SpecialRegisterFirstD + AxisWordIndex(a, 0);
      for (int k : parameterWords) b[k] = FlashImage.WordMemory[base + k];
    }
    uint32_t* module = &F.ModuleRegisterTable[AxisRegisterBase(a)];
    // Has to follow the parameter step, which may have just changed words 32 and 33.
    module[10] = AxisWord32(a, 32);
    auto zero = [&](int from, int to) {
      for (int k = from; k <= to; ++k) b[k] = 0;
    };
    zero(22, 23);
    SetAxisWord32(a, 24, 1000);
    zero(26, 27);
    SetAxisWord32(a, 28, 2000);
    zero(30, 31);
    zero(34, 35);
    zero(38, 39);
    zero(40, 41);
    zero(44, 47);
    module[12] = 0;
    b[53] = 0;
    zero(54, 56);
    b[58] = 0;
    zero(60, 79);
  }
  // Makes the image match the new contents, so the next write is not compared with values from
  // before the reset.
  for (int i = 0; i < SpecialRegisterCount; ++i) F.PreviousSpecialRegisters[i] = SpecialRegister(i);
}

}  // namespace fw
