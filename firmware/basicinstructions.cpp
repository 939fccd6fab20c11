// Basic instructions: contacts, edge contacts, block and branch instructions,
// coils, set and reset, pulse outputs, the on-delay timer and the counter.
#include "interpreter.h"

namespace fw {

namespace {

// Runs the bit-level instructions on the current task. A handler starts with the program counter
// just past its opcode, works on devices or the logic result, then passes control to the next
// instruction. LogicAccumulator is a stack of bits with the newest result in bit 0: load contacts
// push, series and parallel contacts rewrite bit 0, and block and branch instructions combine,
// copy or drop entries. Edge memory is addressed by program position, so two instructions on one
// device keep separate histories. Operands must be passed over even when the logic is false, or
// the next fetch would take one for an opcode.
uint16_t* Program() { return F.Memory.ProgramMemory; }
TaskContext& Ctx() { return *F.CurrentContext; }
bool Acc() { return Ctx().LogicAccumulator & 1; }
void SetAcc(bool v) { Ctx().LogicAccumulator = uint16_t((Ctx().LogicAccumulator & ~1u) | (v ? 1u : 0u)); }
// The cast back to 16 bits limits the stack to sixteen results; one more push drops the oldest.
void Push(bool v) { Ctx().LogicAccumulator = uint16_t((Ctx().LogicAccumulator << 1) | (v ? 1u : 0u)); }

// The bit index in the operand's value word (no index register applies) and
// the operand's start position; advances past the operand.
uint16_t TakeBitOperand(uint16_t& operandPos) {
  TaskContext& c = Ctx();
  operandPos = c.ProgramCounter;
  // An operand takes two words, type first and value second, hence the step of 2 below.
  const uint16_t bit = Program()[uint16_t(operandPos + 1)];
  c.ProgramCounter = uint16_t(operandPos + 2);
  return bit;
}

// An edge contact: did the bit rise (or fall) since the instruction last ran?
bool EdgeContact(bool rising) {
  uint16_t pos;
  const uint16_t bit = TakeBitOperand(pos);
  const uint16_t edge = uint16_t(pos + 2);  // the word after the operand
  const bool now = GetBit(bit);
  const bool before = EdgeBit(edge);
  // Stored whatever the outcome, so a bit that stays on reports its rise for one run only.
  SetEdgeBit(edge, now);
  return rising ? (now && !before) : (!now && before);
}

// A contact at the program counter pc: the state of its bit (no index
// register applies); pc passes over the operand.
bool ContactAt(uint16_t& pc) {
  const bool b = GetBit(Program()[uint16_t(pc + 1)]);
  pc = uint16_t(pc + 2);
  return b;
}

// The contacts and the coil keep the program counter at hand and store it
// once, with the next opcode.
template <bool Inverted>
void Load() {
  TaskContext& c = Ctx();
  uint16_t pc = c.ProgramCounter;
  const bool b = ContactAt(pc) != Inverted;
  c.LogicAccumulator = uint16_t((c.LogicAccumulator << 1) | (b ? 1u : 0u));
  FetchNextInstructionAt(c, pc);
}
template <bool IsAnd, bool Inverted>
void Combine() {
  TaskContext& c = Ctx();
  uint16_t pc = c.ProgramCounter;
  const bool b = ContactAt(pc) != Inverted;
  const bool acc = c.LogicAccumulator & 1;
  const bool v = IsAnd ? (acc && b) : (acc || b);
  c.LogicAccumulator = uint16_t((c.LogicAccumulator & ~1u) | (v ? 1u : 0u));
  FetchNextInstructionAt(c, pc);
}
void Ld() { Load<false>(); }
void Ldi() { Load<true>(); }
void And() { Combine<true, false>(); }
void Ani() { Combine<true, true>(); }
void Or() { Combine<false, false>(); }
void Ori() { Combine<false, true>(); }

// Replaces the two newest results by their AND or OR and moves the older ones down a place. With
// the stack at binary 101 the inputs are 1 and 0: AND leaves 10, OR leaves 11.
void CombineBlock(bool isAnd) {
  uint16_t& la = Ctx().LogicAccumulator;
  const bool a = la & 1, b = (la >> 1) & 1;
  la = uint16_t(((la >> 2) << 1) | ((isAnd ? (a && b) : (a || b)) ? 1 : 0));
}
void Anb() {
  CombineBlock(true);
  FetchNextInstruction();
}
void Orb() {
  CombineBlock(false);
  FetchNextInstruction();
}

void BranchPush() {
  // Duplicates the result: the branch rewrites bit 0 while the saved copy waits in bit 1 for
  // BranchRead or BranchPop.
  Push(Acc());
  FetchNextInstruction();
}
void BranchRead() {
  // Copies the saved result back without removing it, so further branches can start from it.
  SetAcc((Ctx().LogicAccumulator >> 1) & 1);
  FetchNextInstruction();
}
void BranchPop() {
  // Drops the branch's own result, which brings the saved one back to bit 0 for the last branch.
  Ctx().LogicAccumulator >>= 1;
  FetchNextInstruction();
}
void Inv() {
  SetAcc(!Acc());
  FetchNextInstruction();
}
void Bret() {
  // Starts a fresh rung with a true result. The next instruction is left to the StateFunction set
  // here instead of being fetched directly.
  Push(true);
  Ctx().StateFunction = NextInstruction;
}

void Ldp() {
  Push(EdgeContact(true));
  FetchNextInstruction();
}
void Ldf() {
  Push(EdgeContact(false));
  FetchNextInstruction();
}
void Andp() {
  // Evaluated before the AND on purpose: inside the short-circuit a false accumulator would skip
  // the call, leaving the operand unread and the edge memory stale. The other three combining edge
  // contacts do the same.
  const bool e = EdgeContact(true);
  SetAcc(Acc() && e);
  FetchNextInstruction();
}
void Andf() {
  const bool e = EdgeContact(false);
  SetAcc(Acc() && e);
  FetchNextInstruction();
}
void Orp() {
  const bool e = EdgeContact(true);
  SetAcc(Acc() || e);
  FetchNextInstruction();
}
void Orf() {
  const bool e = EdgeContact(false);
  SetAcc(Acc() || e);
  FetchNextInstruction();
}

void Out() {
  TaskContext& c = Ctx();
  const uint16_t pc = c.ProgramCounter;
  SetBitTo(Program()[uint16_t(pc + 1)], c.LogicAccumulator & 1);
  FetchNextInstructionAt(c, uint16_t(pc + 2));
}

void Set() {
  uint16_t pos;
  const uint16_t bit = TakeBitOperand(pos);
  // Unlike Out, a false result leaves the bit as it is.
  if (Acc()) SetBitTo(bit, true);
  FetchNextInstruction();
}

}  // namespace

// Clears a bit and, for timers and counters, the value behind it, so that they start again from
// zero. Counters from C200 hold two registers each: C201 clears DCounter32 + 2 and + 3.
void ClearBitDevice(uint16_t bit) {
  SetBitTo(bit, false);
  if (bit >= BitT(0) && bit <= BitT(255)) {
    DReg(DTimerValues + bit - BitT(0)) = 0;
  } else if (bit >= BitC(0) && bit <= BitC(199)) {
    DReg(DCounter16 + bit - BitC(0)) = 0;
  } else if (bit >= BitC(200) && bit <= BitC(255)) {
    const int d = DCounter32 + 2 * (bit - BitC(200));
    DReg(d) = 0;
    DReg(d + 1) = 0;
  }
}

namespace {

void Rst() {
  TaskContext& c = Ctx();
  // Only peeks at the type word; the program counter stays put for whichever branch consumes the
  // operand. A low nibble of 0 means a bit device, otherwise a zero is stored, 32 bits wide if bit
  // 15 is set.
  const uint16_t t = Program()[c.ProgramCounter];
  const bool bitDevice = (t & 15) == 0;
  if (!Acc()) {
    SkipOperand();
  } else if (bitDevice) {
    uint16_t pos;
    ClearBitDevice(TakeBitOperand(pos));
  } else {
    StoreOperand(0, 0xFFFFFFFFu, (t & 0x8000) ? Opt32Bit : 0);
  }
  FetchNextInstruction();
}

// Turns the bit on for the run in which the accumulator rises (or falls) and off again at the next
// run, since the bit is written both ways.
void Pulse(bool rising) {
  uint16_t pos;
  const uint16_t bit = TakeBitOperand(pos);
  const bool acc = Acc();
  const bool before = EdgeBit(pos);
  SetBitTo(bit, rising ? (acc && !before) : (!acc && before));
  SetEdgeBit(pos, acc);
  FetchNextInstruction();
}
void Pls() { Pulse(true); }
void Plf() { Pulse(false); }

// Adds the 10 ms ticks elapsed since this timer last ran, so its accuracy does not depend on the
// scan time. The first operand names the timer by its value register, the second is the set value.
void Tmr() {
  TaskContext& c = Ctx();
  const uint16_t valueWord = Program()[uint16_t(c.ProgramCounter + 1)];
  const int n = int(valueWord) - DTimerValues;
  c.ProgramCounter = uint16_t(c.ProgramCounter + 2);
  if (n < 0 || n > 255) {
    ReportTaskError(c.AxisNumber, ErrorOperandRange, c.ProgramCounter);
    SkipOperand();
    FetchNextInstruction();
    return;
  }
  uint16_t& stamp = F.Memory.TimerStamp[n];
  F.Memory.TimerExecuted[n] = 1;
  // On the first scan an old stamp would count time from before the start.
  if (M(1002)) stamp = F.TenMillisecondCounter;
  uint16_t& timer = DReg(DTimerValues + n);
  if (Acc()) {
    const uint32_t setValue = uint32_t(FetchOperand(0xFFFFFFFFu, 0));
    // The 16-bit difference survives a wrap of the tick counter: stamp 65530 and counter 4 give 10
    // ticks.
    const uint32_t value = uint32_t(timer) + uint16_t(F.TenMillisecondCounter - stamp);
    if (value < setValue) {
      SetBitTo(BitT(n), false);
      timer = uint16_t(value);
    } else {
      // The value is held at the set value; a set value of 0 finishes at once.
      SetBitTo(BitT(n), true);
      timer = uint16_t(setValue);
    }
  } else {
    SetBitTo(BitT(n), false);
    timer = 0;
    SkipOperand();
  }
  // Refreshed with the input off as well, otherwise the idle time would be added when it next
  // comes on.
  stamp = F.TenMillisecondCounter;
  FetchNextInstruction();
}

void Cnt() {
  TaskContext& c = Ctx();
  const uint16_t pos = c.ProgramCounter;
  const uint16_t valueWord = Program()[uint16_t(pos + 1)];
  int n;
  // The 32-bit counters C200-C255 take two registers each, 112 in all; register DCounter32 + 4 is
  // C202.
  if (valueWord >= DCounter32 && valueWord < DCounter32 + 112)
    n = 200 + (valueWord - DCounter32) / 2;
  else
    n = int(valueWord) - DCounter16;
  const bool acc = Acc();
  if (n < 0 || n > 255) {
    c.ProgramCounter = uint16_t(pos + 2);
    ReportTaskError(c.AxisNumber, ErrorOperandRange, c.ProgramCounter);
    SkipOperand();
    FetchNextInstruction();
    return;
  }
  // Counts on the rising edge of the accumulator only; the set value is read just then.
  if (!EdgeBit(pos) && acc) {
    SetEdgeBit(pos, true);
    SkipOperand();  // the counter operand
    const uint32_t s = uint32_t(FetchOperand(0xFFFFFFFFu, 0));
    if (n < 200) {
      uint16_t& v = DReg(DCounter16 + n);
      // Stops at the set value: with 3, the third edge sets the bit and further edges leave the
      // value at 3.
      if (uint32_t(v) + 1 < s) {
        v = uint16_t(v + 1);
      } else {
        SetBitTo(BitC(n), true);
        v = uint16_t(s);
      }
    } else {
      const int d = DCounter32 + 2 * (n - 200);
      const uint32_t v = DReg32(d);
      // M1200-M1255 select the direction, on meaning down. The bit follows the crossing of the set
      // value while counting goes on: with 5, the step 4 to 5 sets it and 5 to 4 clears it.
      if (M(1000 + n)) {
        SetDReg32(d, v - 1);
        if (v == s) SetBitTo(BitC(n), false);
      } else {
        SetDReg32(d, v + 1);
        if (v + 1 == s) SetBitTo(BitC(n), true);
      }
    }
  } else {
    // Reached with the input off or held on; storing it arms the next edge once the input has gone
    // off.
    SetEdgeBit(pos, acc);
    SkipOperand();
    SkipOperand();
  }
  FetchNextInstruction();
}

// Has no effect beyond passing its one operand.
void Op111() {
  SkipOperand();
  FetchNextInstruction();
}
void Op112() { FetchNextInstruction(); }

}  // namespace

// Fills only the listed slots; the others keep what the table already holds.
void InstallBasicInstructions(StateRoutine* table) {
  table[29] = Ld;
  table[30] = Ldi;
  table[31] = And;
  table[32] = Ani;
  table[33] = Or;
  table[34] = Ori;
  table[35] = Anb;
  table[36] = Orb;
  table[37] = Set;
  table[38] = Rst;
  table[45] = Bret;
  table[67] = Out;
  table[100] = BranchPush;
  table[101] = BranchRead;
  table[102] = BranchPop;
  table[103] = Tmr;
  table[104] = Cnt;
  table[105] = Ldf;
  table[106] = Andf;
  table[107] = Orf;
  table[108] = Pls;
  table[109] = Plf;
  table[110] = Inv;
  table[111] = Op111;
  table[112] = Op112;
  table[113] = Ldp;
  table[114] = Andp;
  table[115] = Orp;
}

}  // namespace fw
