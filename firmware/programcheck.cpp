// Program check run by the end of scan before a downloaded program may run:
// block structure, ladder grammar over instruction classes, nesting limits
// and labels. The first error is reported as a main-program error.
#include <initializer_list>

#include "interpreter.h"
#include "k7b/motionwords.h"
#include "programmemory.h"

namespace fw {

namespace {

// Terminal symbols of the ladder grammar, one per instruction. The bare numbers 25, 34, 35 and 70
// to 72 in ReduceAt are further symbols that arise only from reductions: 34 is two contact blocks
// joined, 35 a branch on an earlier contact block, 70 such a branch with its output, 71 and 72 a
// statement and a rung led by a label. No rule takes up 25, so a repeat around bare outputs ends
// as a structure error.
enum CheckClass : uint8_t {
  LoadClass = 33,
  AndClass = 3,
  OrClass = 4,
  AndBlockClass = 7,
  OrBlockClass = 8,
  OutputClass = 80,
  StatementClass = 65,
  RungClass = 69,
  SubroutineEndClass = 13,
  LabelClass = 6,
  AxisBlockClass = 15,
  MainBlockClass = 16,
  AxisEndClass = 18,
  MainEndClass = 19,
  RepeatClass = 21,
  RepeatEndClass = 22,
  BlockClass = 64,
};

constexpr int StackLimit = 50;
// One above the largest label number, 255, so it cannot be mistaken for a label or index the label
// tables.
constexpr int NoLabel = 256;

// One grammar symbol on the stack. The step is the program word index reported if the symbol is
// left over; a reduced symbol takes over the position of one of its parts.
struct Entry {
  uint8_t cls;
  uint16_t step;
  uint16_t number;
};

struct LabelUse {
  bool recorded;
  uint16_t step;
  uint16_t block;  // block number in which it was recorded or defined
};

// Whole state of one check run. The stack holds the constructs not yet reduced, the four label
// tables are indexed by label number, and the block number ties jumps to the block they stand in.
struct Checker {
  Entry stack[StackLimit + 3];
  int depth = 0;
  LabelUse jumpTargets[256];
  LabelUse callTargets[256];
  LabelUse jumpLabels[256];
  LabelUse subLabels[256];
  bool closedJumpTarget[256];
  int contactDepth = 0, repeatDepth = 0, openAxisBlocks = 0, openMainBlocks = 0;
  bool inBlock = false, inSubroutine = false, secondLabel = false;
  uint16_t block = 1;
  uint16_t lastBlockStart = 0;
  uint16_t error = 0;
  uint16_t errorStep = 0;
  uint32_t index = 0;

  void Fail(uint16_t code, uint16_t step) {
    // The first error wins, so the checks after it in the same pass may go on calling Fail without
    // changing the report.
    if (error) return;
    error = code;
    errorStep = step;
  }
};

uint16_t ReadProgramWord(uint32_t index) {
  index &= 0xFFFF;
  // In a protected download the reserved area is read as if it followed the normal program,
  // starting in place of the end word. With a length of 101, index 100 reads the first reserved
  // word and index 105 the sixth.
  if (F.ProtectedDownloadMode) {
    const int32_t from = int32_t(ProgramLength()) - 1;
    if (int32_t(index) >= from && int32_t(index) < CamAreaStart()) {
      const int32_t at = ReservedAreaStart() + int32_t(index) - from;
      return at >= 0 && at < ProgramMemorySize ? F.Memory.ProgramMemory[at] : uint16_t(0xFFFF);
    }
  }
  return F.Memory.ProgramMemory[index];
}

void SkipCheckedInstructions(Checker& ck, int n) {
  for (int i = 0; i < n; ++i) {
    // An operand takes two words, or three when its first word matches one of these patterns:
    // 0x8127 masks to 0x8007 and so counts three.
    const uint16_t k = ReadProgramWord(ck.index) & 0xF00F;
    ck.index += (k == 0x8007 || k == 0x8006) ? 3 : 2;
  }
}

// Sets the class of the instruction (keeps it for the words that have none)
// and moves the read index over its operands; returns a label number, or 256.
int ClassifyInstruction(Checker& ck, uint16_t w, uint8_t& cls, uint16_t& value) {
  // The caller has already moved the index past the opcode, so the first operand lies at index and
  // index + 1. The value is its second word and must be read before the index moves on.
  const int op = w & 0xFF;
  auto labelOf = [](uint16_t v) { return int(v) - DProgramPointers; };
  value = ReadProgramWord(ck.index + 1);
  if (AxisCount == 3) {
    // The three-axis format: axis-pattern words and G-code words; the
    // two-axis model's G-code opcodes set no class there.
    const k7b::MotionWordMeasure m = k7b::MeasureMotionWord(w, ReadProgramWord(ck.index));
    if (m.Kind == k7b::MotionWordKind::NoClass) return NoLabel;
    if (m.Kind == k7b::MotionWordKind::Motion) {
      cls = StatementClass;
      // The pattern word stands between the opcode and the operands; without this step the
      // operands would be read one word too early.
      if (m.PatternWord) ck.index++;
      SkipCheckedInstructions(ck, m.Operands);
      return NoLabel;
    }
  }
  if ((op >= 0 && op <= 28) || (op >= 116 && op <= 126)) {
    cls = StatementClass;
    SkipCheckedInstructions(ck, InstructionOperandCount(w));
    if (op == 125 || op == 126) return 255;  // G00Z, G01Z call the Z subroutine P255
    return NoLabel;
  }
  if (op >= 158 || op == 68 || op == 69 || (op >= 100 && op <= 102) || op == 111 || op == 112) {
    if (op == 111) SkipCheckedInstructions(ck, 1);
    return NoLabel;  // checked as one more instruction of the previous class
  }
  switch (op) {
    case 29:
    case 30:
    case 105:
    case 113:
      cls = LoadClass;
      break;
    case 31:
    case 32:
    case 106:
    case 114:
    case 110:
      cls = AndClass;
      break;
    case 33:
    case 34:
    case 107:
    case 115:
      cls = OrClass;
      break;
    case 35:
      cls = AndBlockClass;
      break;
    case 36:
      cls = OrBlockClass;
      break;
    case 43:
      cls = SubroutineEndClass;
      break;
    case 44:
      cls = StatementClass;
      break;
    case 45:
      cls = RungClass;
      break;
    case 46:
      cls = RepeatClass;
      break;
    case 47:
      cls = RepeatEndClass;
      break;
    case 96:
    case 97:
      // The value decides the class: 2 ends an axis block, 102 the main block, and other values
      // are ordinary statements.
      cls = value == 2 ? AxisEndClass : (value == 102 ? MainEndClass : StatementClass);
      break;
    case 98:
      cls = LabelClass;
      break;
    case 99:
      cls = value == 10480 ? MainBlockClass : AxisBlockClass;
      break;
    default:
      if (op >= 128 && op <= 154) {
        // Three opcodes in a row share one class, then the order repeats with six: loads 128-130
        // and 137-142, ANDs 131-133 and 143-148, ORs the rest up to 154.
        const bool load = (op >= 128 && op <= 130) || (op >= 137 && op <= 142);
        const bool andForm = (op >= 131 && op <= 133) || (op >= 143 && op <= 148);
        cls = load ? LoadClass : (andForm ? AndClass : OrClass);
      } else {
        cls = OutputClass;
      }
      break;
  }
  const int operands = (op == 96 || op == 97 || op == 98 || op == 99) ? 1 : InstructionOperandCount(w);
  SkipCheckedInstructions(ck, operands);
  if (op == 40 || op == 41 || op == 42 || op == 44 || op == 98) return labelOf(value);
  return NoLabel;
}

bool Is(const Entry& e, std::initializer_list<uint8_t> classes) {
  for (uint8_t c : classes)
    if (e.cls == c) return true;
  return false;
}

// One reduction at position i; true when a rule matched.
bool ReduceAt(Checker& ck, int i) {
  Entry* s = ck.stack;
  const int n = ck.depth;
  // A lone entry has no partner; rules need two or three neighbours.
  if (i + 1 >= n) return false;
  const Entry& a = s[i];
  const Entry& b = s[i + 1];
  const bool hasC = i + 2 < n;
  const Entry c = hasC ? s[i + 2] : Entry{0, 0, 0};
  int result = -1;
  int width = 2;
  bool middle = false;
  auto pair = [&](std::initializer_list<uint8_t> bs, uint8_t r) {
    // A result already set blocks later rules, so within a case the order of the rules is their
    // priority.
    if (result < 0 && Is(b, bs)) result = r;
  };
  auto triple = [&](std::initializer_list<uint8_t> bs, std::initializer_list<uint8_t> cs, uint8_t r) {
    if (result < 0 && hasC && Is(b, bs) && Is(c, cs)) {
      result = r;
      width = 3;
    }
  };
  switch (a.cls) {
    case AndClass:
      pair({AndClass}, AndClass);
      pair({35}, 35);
      pair({OutputClass}, 70);
      break;
    case LabelClass:
      pair({SubroutineEndClass}, SubroutineEndClass);
      pair({AxisEndClass}, AxisEndClass);
      pair({MainEndClass}, MainEndClass);
      pair({RepeatEndClass}, RepeatEndClass);
      pair({StatementClass}, 71);
      pair({RungClass}, 72);
      break;
    case AxisBlockClass:
      pair({AxisEndClass}, BlockClass);
      triple({BlockClass, StatementClass, RungClass, 71, 72}, {AxisEndClass}, BlockClass);
      break;
    case MainBlockClass:
      pair({MainEndClass}, BlockClass);
      triple({BlockClass, StatementClass, RungClass, 71, 72}, {MainEndClass}, BlockClass);
      break;
    case RepeatClass:
      pair({RepeatEndClass}, StatementClass);
      triple({StatementClass, RungClass, 71, 72}, {RepeatEndClass}, StatementClass);
      // The reduced repeat takes the position of its body, not that of its end instruction.
      if (result == StatementClass && width == 3) middle = true;
      triple({OutputClass}, {RepeatEndClass}, 25);
      break;
    case LoadClass:
    case 34:
      pair({AndClass, OrClass}, a.cls);
      pair({AndBlockClass}, 35);
      pair({OutputClass}, RungClass);
      // Load, load, AND block becomes 34, and 34 with an output becomes a rung. A load followed
      // directly by an AND block becomes 35 above, with an output 70, and 70 is accepted only
      // after a rung, a labelled rung or another 70.
      triple({LoadClass, 34}, {AndBlockClass, OrBlockClass}, 34);
      break;
    case 35:
      pair({AndClass, 35}, 35);
      pair({OutputClass}, 70);
      break;
    case BlockClass:
      pair({BlockClass}, BlockClass);
      break;
    case StatementClass:
      pair({StatementClass, 71}, StatementClass);
      // A run takes the class of its last part. That is how an output without contacts can follow
      // a rung but finds no rule after a statement.
      pair({RungClass, 72}, RungClass);
      break;
    case RungClass:
      pair({StatementClass, 71}, StatementClass);
      pair({RungClass, 70, 72, OutputClass}, RungClass);
      break;
    case 70:
      pair({70}, 70);
      break;
    case 71:
      // A label, its body and the subroutine end count as a block, so subroutines and program
      // blocks merge alike.
      pair({SubroutineEndClass}, BlockClass);
      pair({StatementClass, 71}, 71);
      pair({RungClass, 72}, 72);
      break;
    case 72:
      pair({SubroutineEndClass}, BlockClass);
      pair({StatementClass, 71}, 71);
      pair({RungClass, 70, 72, OutputClass}, 72);
      break;
    case OutputClass:
      pair({OutputClass}, OutputClass);
      break;
    default:
      break;
  }
  if (result < 0) return false;
  const Entry& last = middle ? s[i + 1] : s[i + width - 1];
  s[i] = Entry{uint8_t(result), last.step, last.number};
  // Closes the gap: a reduction of three at position 0 with five entries moves entries 3 and 4 to
  // 1 and 2 and leaves a depth of 3.
  for (int k = i + 1; k + width - 1 < n; ++k) s[k] = s[k + width - 1];
  ck.depth -= width - 1;
  return true;
}

// Reduces the leftmost match and starts again from the bottom, since a new symbol may fit its left
// neighbour. Each reduction shortens the stack, so the loop ends. Axis start, statement, axis end
// (15, 65, 18) becomes one block, 64.
void CheckProgramStructure(Checker& ck) {
  bool reduced = true;
  while (reduced) {
    reduced = false;
    for (int i = 0; i + 1 < ck.depth && !reduced; ++i) reduced = ReduceAt(ck, i);
  }
}

void RecordTarget(Checker& ck, LabelUse* list, int n, uint16_t step) {
  // Keeps the first use, whose step is the one reported when a called label turns out not to
  // exist.
  if (!list[n].recorded) list[n] = LabelUse{true, step, ck.block};
}

void CheckLabels(Checker& ck, int opcode, int label, uint16_t step) {
  if (label == NoLabel) return;
  if (label < 0 || label > 255) {  // not a subroutine label number (an OX/OY pointer, say)
    ck.Fail(0xC401, step);
    return;
  }
  if (opcode == 40 || opcode == 41 || opcode == 44) {
    // A jump number belongs to the block that first used it; using it again after that block has
    // ended is error 8.
    if (ck.closedJumpTarget[label]) ck.Fail(8, step);
    RecordTarget(ck, ck.jumpTargets, label, step);
  } else if (opcode == 42 || opcode == 125 || opcode == 126) {
    RecordTarget(ck, ck.callTargets, label, step);
  }
  if (opcode != 98) {
    if (ck.callTargets[label].recorded && ck.jumpTargets[label].recorded) ck.Fail(9, step);
    return;
  }
  // The label that opens a subroutine is its entry; further labels inside it, like those inside a
  // program block, are jump labels. Numbers must be unique within each kind (errors 6 and 7) and
  // across both (error 10).
  if (!ck.inSubroutine || ck.secondLabel) {
    if (ck.jumpLabels[label].recorded) ck.Fail(6, step);
    ck.jumpLabels[label] = LabelUse{true, step, ck.block};
  } else {
    if (ck.subLabels[label].recorded) ck.Fail(7, step);
    ck.subLabels[label] = LabelUse{true, step, ck.block};
  }
  if (ck.subLabels[label].recorded && ck.jumpLabels[label].recorded) ck.Fail(10, step);
}

void CheckBlockEnd(Checker& ck) {
  for (int n = 0; n < 256; ++n) {
    const LabelUse& t = ck.jumpTargets[n];
    // Checked at the block end because a jump may lead forward: its label has to stand in the same
    // block, before or after the jump.
    if (t.recorded && t.block == ck.block && !(ck.jumpLabels[n].recorded && ck.jumpLabels[n].block == ck.block))
      ck.Fail(3, ck.lastBlockStart);
    if (ck.callTargets[n].recorded && ck.jumpLabels[n].recorded && ck.jumpLabels[n].block == ck.block)
      ck.Fail(4, ck.lastBlockStart);
  }
  // Has to come after the checks and before the block number moves on, as it picks out the jumps
  // of the block just ended.
  for (int n = 0; n < 256; ++n)
    if (ck.jumpTargets[n].recorded && ck.jumpTargets[n].block == ck.block) ck.closedJumpTarget[n] = true;
  ck.block++;
}

}  // namespace

// Returns 0 when the program may run and 1 when it is empty or faulty; an empty one is not
// reported as an error. Each instruction is classified, checked against the nesting and label
// rules, then pushed and reduced. The counters give specific error codes, the grammar catches what
// remains.
int CheckProgram() {
  static Checker ck;  // fixed storage; the check never runs twice at once
  ck = Checker{};
  if (ReadProgramWord(0) == 0xFFFF) return 1;
  // Lives outside the loop because some words set no class and are checked with that of the
  // instruction before them.
  uint8_t cls = 0;
  uint16_t number = 0;
  bool previousWasLabel = false;
  while (!ck.error && ck.index < uint32_t(ProgramMemorySize)) {
    const uint16_t step = uint16_t(ck.index);
    const uint16_t w = ReadProgramWord(ck.index);
    ck.index++;
    if (w == 0x27) {  // block marker: only counted
      ++number;
      if (ReadProgramWord(ck.index) == 0xFFFF) break;
      continue;
    }
    const int op = w & 0xFF;
    uint16_t value = 0;
    const int label = ClassifyInstruction(ck, w, cls, value);
    const bool blockStart = cls == AxisBlockClass || cls == MainBlockClass;
    const bool blockEnd = cls == AxisEndClass || cls == MainEndClass;
    const bool subEnd = cls == SubroutineEndClass;
    const bool isLabel = cls == LabelClass && op == 98;
    const bool mCodeNot102 = (op == 96 || op == 97) && value != 102;
    if (blockStart) ck.lastBlockStart = step;
    // Subroutines.
    if (ck.inSubroutine) {
      if (blockStart || blockEnd) ck.Fail(0xC401, step);
      if (isLabel) ck.secondLabel = true;
    } else if (!ck.inBlock && isLabel) {
      ck.inSubroutine = true;
      ck.secondLabel = false;
    }
    // Outside any block only a block start or a label may stand.
    if (!ck.inBlock) {
      if (!blockStart && !isLabel) ck.Fail(0xC401, step);
      ck.inBlock = true;
    }
    // Contact nesting.
    if (cls == LoadClass && op != 111) ck.contactDepth++;
    // A block instruction joins two open contact blocks into one: two loads and one AND block
    // leave a depth of 1. Eight open loads pass, the ninth fails.
    if (cls == AndBlockClass || cls == OrBlockClass) ck.contactDepth--;
    if (cls == OutputClass) ck.contactDepth = 0;
    if (ck.contactDepth >= 9) ck.Fail(0xC402, step);
    // RPT nesting.
    if (cls == RepeatClass) {
      ck.repeatDepth++;
      // Repeats may not be nested: a second one before the first has ended is an error.
      if (ck.repeatDepth >= 2) ck.Fail(0xC404, step);
    }
    if (cls == RepeatEndClass) {
      if (ck.repeatDepth == 0)
        ck.Fail(0xC401, step);
      else
        ck.repeatDepth--;
    }
    if ((subEnd || blockEnd) && ck.repeatDepth > 0) ck.Fail(0xC405, step);
    // Open axis and main blocks.
    if (cls == AxisBlockClass) {
      if (ck.openMainBlocks) ck.Fail(0xC401, step);
      if (++ck.openAxisBlocks >= 2) ck.Fail(0xC401, step);
    } else if (cls == MainBlockClass) {
      if (ck.openAxisBlocks) ck.Fail(0xC401, step);
      if (++ck.openMainBlocks >= 2) ck.Fail(0xC401, step);
    } else if (cls == AxisEndClass) {
      if (ck.openMainBlocks) ck.Fail(0xC401, step);
      if (ck.openAxisBlocks) ck.openAxisBlocks--;
    } else if (cls == MainEndClass) {
      if (ck.openAxisBlocks) ck.Fail(0xC401, step);
      if (ck.openMainBlocks) ck.openMainBlocks--;
    } else if (subEnd && (ck.openAxisBlocks || ck.openMainBlocks)) {
      ck.Fail(0xC401, step);
    }
    // The index is already past the operands, so this looks at the next instruction word.
    const bool atEnd = ReadProgramWord(ck.index) == 0xFFFF;
    // The last instruction of a program with an open block has to be the end of that block.
    if (atEnd && ((ck.openAxisBlocks && cls != AxisEndClass) || (ck.openMainBlocks && cls != MainEndClass)))
      ck.Fail(0xC4EE, step);
    CheckLabels(ck, op, label, step);
    if (blockEnd || subEnd) {
      if (!ck.error) CheckBlockEnd(ck);
      ck.inBlock = false;
      ck.inSubroutine = false;
      ck.secondLabel = false;
    }
    // Calls may lead to subroutines further on, so missing ones can be told only at the end of the
    // program.
    if (atEnd)
      for (int n = 0; n < 256; ++n)
        if (ck.callTargets[n].recorded && !ck.subLabels[n].recorded) ck.Fail(5, ck.callTargets[n].step);
    // Inside the main block, opcodes 96 and 97 are allowed with the value 102 alone.
    if (ck.openMainBlocks && mCodeNot102 && !blockEnd) ck.Fail(0xC401, step);
    if (ck.error) break;
    // Of several labels in a row only the first is pushed, since no rule joins two labels;
    // CheckLabels has seen them all.
    if (!(isLabel && previousWasLabel)) {
      if (ck.depth >= StackLimit) {
        ck.Fail(0xC401, step);
        break;
      }
      // Reducing after each push keeps only unfinished constructs on the stack, so its limit
      // bounds nesting and not program length.
      ck.stack[ck.depth++] = Entry{cls, step, number};
      CheckProgramStructure(ck);
    }
    previousWasLabel = isLabel;
    ++number;
    if (atEnd) break;
  }
  // A correct program has shrunk to a single block entry. Otherwise the second entry is the first
  // that did not fit, and its step is reported.
  if (!ck.error && !(ck.depth == 1 && ck.stack[0].cls == BlockClass)) {
    if (ck.depth >= 2 && ck.stack[1].cls == SubroutineEndClass) {
      ck.Fail(2, ck.stack[1].step);
    } else {
      uint16_t step = ck.depth >= 2 ? ck.stack[1].step : (ck.depth ? ck.stack[0].step : 0);
      // A block start left here is itself in order; the trouble lies in what follows, so the step
      // of the next entry is taken, or the word after the start.
      if (ck.depth >= 2 && (ck.stack[1].cls == AxisBlockClass || ck.stack[1].cls == MainBlockClass))
        step = ck.depth >= 3 ? ck.stack[2].step : uint16_t(ck.stack[1].step + 1);
      ck.Fail(0xC401, step);
    }
  }
  if (!ck.error) return 0;
  ReportTaskError(MainTaskAxisNumber, ck.error, ck.errorStep);
  DReg(1803) = ck.errorStep;
  return 1;
}

}  // namespace fw
