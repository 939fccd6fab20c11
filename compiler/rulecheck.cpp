#include "rulecheck.h"

#include <algorithm>
#include <cstddef>

#include "errorsink.h"
#include "linenotable.h"

using namespace rulecheck;

namespace {

// How the K7A classifier treats an opcode (the low byte of the first word).
enum class EKind : uint8_t {
  Unchanged,  // class of the previous instruction, nothing skipped
  Words,      // fixed class, skip `n` words
  Operands,   // fixed class, skip `n` operands
  Motion,     // class 39, operands by the axis bits of the word
  G01Z,       // class 39, 1 operand (bits 15-12 zero) or 2 (bits 15-12 = 8)
  Pattern,    // class 39, a pattern word tells the operands
  SkipBlock,  // class 51, bits 15-11 tell the words to skip
  MCode,      // M-code instruction
  PLabel,     // P label
  OLabel,     // O100, OX n or OY n label
  Jump,       // CJ, CJN (class 26) and JMP (class 39)
  Call,       // CALL
};

struct TOpcode {
  EKind kind = EKind::Unchanged;
  int8_t cls = 0;
  uint8_t n = 0;
};

struct TOpcodeTable {
  TOpcode op[256];

  void Set(std::initializer_list<int> codes, EKind kind, int cls, int n = 0) {
    for (int c : codes) op[c] = {kind, static_cast<int8_t>(cls), static_cast<uint8_t>(n)};
  }
  void Range(int first, int last, EKind kind, int cls, int n = 0) {
    for (int c = first; c <= last; ++c) op[c] = {kind, static_cast<int8_t>(cls), static_cast<uint8_t>(n)};
  }

  TOpcodeTable() {
    // Motion instructions.
    Range(0, 11, EKind::Motion, ClsStatement);
    Set({17, 157}, EKind::Motion, ClsStatement);
    Range(116, 121, EKind::Motion, ClsStatement);
    Set({12, 20, 23, 27, 122, 125}, EKind::Operands, ClsStatement, 1);
    Set({18, 21, 22, 28}, EKind::Operands, ClsStatement, 2);
    Set({19}, EKind::Operands, ClsStatement, 3);
    Set({13, 14, 15, 16, 24, 25, 26, 123, 124}, EKind::Words, ClsStatement, 0);
    Set({126}, EKind::G01Z, ClsStatement);
    Set({155, 156}, EKind::Pattern, ClsStatement);
    // Contacts and block operations.
    Set({29, 30, 105, 113}, EKind::Words, ClsLoad, 2);
    Set({31, 32, 106, 114}, EKind::Words, ClsAnd, 2);
    Set({110}, EKind::Words, ClsAnd, 0);
    Set({33, 34, 107, 115}, EKind::Words, ClsOr, 2);
    Set({35}, EKind::Words, ClsAnb, 0);
    Set({36}, EKind::Words, ClsOrb, 0);
    // Outputs.
    Set({37, 38, 67, 108, 109}, EKind::Words, ClsOutput, 2);
    Set({103, 104}, EKind::Operands, ClsOutput, 2);
    // Jumps, calls, subroutine and loop structure.
    Set({40, 41}, EKind::Jump, ClsOutput);
    Set({42}, EKind::Call, ClsOutput);
    Set({44}, EKind::Jump, ClsStatement);
    Set({43}, EKind::Words, ClsSret, 0);
    Set({45}, EKind::Words, ClsRung, 0);
    Set({46}, EKind::Words, ClsRpt, 2);
    Set({47}, EKind::Words, ClsRpe, 0);
    Set({39}, EKind::SkipBlock, ClsSkip);
    // Application instructions.
    Set({48, 55, 56, 57, 58, 61, 62, 63, 70, 74, 75, 76, 77, 80, 82, 94, 95}, EKind::Operands, ClsOutput, 3);
    Set({49, 65, 66, 71}, EKind::Operands, ClsOutput, 4);
    Set({50, 51, 52, 53, 54, 72, 73, 78, 79, 81, 127}, EKind::Operands, ClsOutput, 2);
    Range(83, 93, EKind::Operands, ClsOutput, 2);
    Set({59, 60, 64}, EKind::Operands, ClsOutput, 1);
    // Program words.
    Set({96, 97}, EKind::MCode, 0);
    Set({98}, EKind::PLabel, ClsPLabel);
    Set({99}, EKind::OLabel, 0);
    // Comparison contacts.
    Set({128, 129, 130}, EKind::Operands, ClsLoad, 2);
    Range(137, 142, EKind::Operands, ClsLoad, 2);
    Set({131, 132, 133}, EKind::Operands, ClsAnd, 2);
    Range(143, 148, EKind::Operands, ClsAnd, 2);
    Set({134, 135, 136}, EKind::Operands, ClsOr, 2);
    Range(149, 154, EKind::Operands, ClsOr, 2);
    // 68, 69 (XAB, YAB), 100-102, 111, 112 and 158-255 stay Unchanged.
  }
};

const TOpcodeTable& Opcodes() {
  static const TOpcodeTable table;
  return table;
}

constexpr int32_t PLabelBase = 10024;      // P n is written as 10024 + n
constexpr int32_t FirstOxOyLabel = 10280;  // OX0
constexpr int32_t O100Label = 10480;

// One reduction: the entries `seq` (two or three classes) become `result`.
struct TRule {
  int32_t seq[3];
  int32_t result;
};

const std::vector<TRule>& Rules() {
  static const std::vector<TRule> rules = [] {
    std::vector<TRule> r = {
        {{2, 2, -1}, 2},    {{2, 26, -1}, 44},  {{2, 30, -1}, 30},  {{5, 12, -1}, 12},  {{5, 17, -1}, 17},
        {{5, 18, -1}, 18},  {{5, 21, -1}, 21},  {{5, 39, -1}, 45},  {{5, 43, -1}, 46},  {{14, 17, -1}, 38},
        {{15, 18, -1}, 38}, {{20, 21, -1}, 39}, {{20, 26, 21}, 33}, {{26, 26, -1}, 26}, {{28, 2, -1}, 28},
        {{28, 3, -1}, 28},  {{28, 6, -1}, 30},  {{28, 26, -1}, 43}, {{28, 28, 6}, 29},  {{28, 28, 7}, 29},
        {{28, 29, 6}, 29},  {{28, 29, 7}, 29},  {{29, 2, -1}, 29},  {{29, 3, -1}, 29},  {{29, 6, -1}, 30},
        {{29, 26, -1}, 43}, {{29, 28, 6}, 29},  {{29, 28, 7}, 29},  {{29, 29, 6}, 29},  {{29, 29, 7}, 29},
        {{30, 2, -1}, 30},  {{30, 26, -1}, 44}, {{30, 30, -1}, 30}, {{38, 38, -1}, 38}, {{39, 39, -1}, 39},
        {{39, 45, -1}, 39}, {{39, 43, -1}, 43}, {{39, 46, -1}, 43}, {{43, 26, -1}, 43}, {{43, 43, -1}, 43},
        {{43, 44, -1}, 43}, {{43, 46, -1}, 43}, {{43, 39, -1}, 39}, {{43, 45, -1}, 39}, {{44, 44, -1}, 44},
        {{45, 12, -1}, 38}, {{45, 39, -1}, 45}, {{45, 45, -1}, 45}, {{45, 43, -1}, 46}, {{45, 46, -1}, 46},
        {{46, 12, -1}, 38}, {{46, 26, -1}, 46}, {{46, 43, -1}, 46}, {{46, 44, -1}, 46}, {{46, 46, -1}, 46},
        {{46, 39, -1}, 45}, {{46, 45, -1}, 45},
    };
    for (int32_t k : {38, 39, 43, 45, 46}) {
      r.push_back({{14, k, 17}, 38});
      r.push_back({{15, k, 18}, 38});
    }
    for (int32_t k : {39, 43, 45, 46}) r.push_back({{20, k, 21}, 39});
    return r;
  }();
  return rules;
}

// The rules as tables by their classes: what two or three entries reduce
// to, -1 when no rule takes them. Where rules share their classes the
// first one listed holds.
class TRuleTable {
public:
  static constexpr int Classes = 64;

  TRuleTable() {
    for (auto& row : pair_)
      for (int32_t& r : row) r = -1;
    for (auto& row : third_)
      for (int32_t& r : row) r = -1;
    for (const TRule& rule : Rules()) {
      if (rule.seq[2] < 0) {
        int32_t& r = pair_[rule.seq[0]][rule.seq[1]];
        if (r < 0) r = rule.result;
      } else {
        // Three entries: the third classes that follow a pair, chained in
        // the rules' order.
        int32_t* link = &third_[rule.seq[0]][rule.seq[1]];
        while (*link >= 0) link = &triples_[size_t(*link)].next;
        *link = int32_t(triples_.size());
        triples_.push_back({rule.seq[2], rule.result, -1});
      }
    }
  }
  int32_t Pair(int32_t a, int32_t b) const { return In(a) && In(b) ? pair_[a][b] : -1; }
  int32_t Triple(int32_t a, int32_t b, int32_t c) const {
    if (!In(a) || !In(b)) return -1;
    for (int32_t i = third_[a][b]; i >= 0; i = triples_[size_t(i)].next)
      if (triples_[size_t(i)].cls == c) return triples_[size_t(i)].result;
    return -1;
  }

private:
  struct TThird {
    int32_t cls, result, next;
  };
  static bool In(int32_t cls) { return cls >= 0 && cls < Classes; }
  int32_t pair_[Classes][Classes];
  int32_t third_[Classes][Classes];  // first TThird of a pair, -1 none
  std::vector<TThird> triples_;
};

const TRuleTable& RuleTable() {
  static const TRuleTable table;
  return table;
}

// The value of each hex digit character, -1 for any other.
struct THexDigits {
  int8_t value[256];
  constexpr THexDigits() : value() {
    for (int8_t& v : value) v = -1;
    for (int c = '0'; c <= '9'; ++c) value[c] = int8_t(c - '0');
    for (int c = 'A'; c <= 'F'; ++c) value[c] = int8_t(c - 'A' + 10);
    for (int c = 'a'; c <= 'f'; ++c) value[c] = int8_t(c - 'a' + 10);
  }
};
constexpr THexDigits HexDigits;

bool Contains(const std::vector<int32_t>& table, int32_t label) {
  return std::find(table.begin(), table.end(), label) != table.end();
}

}  // namespace

TArvaneRuleCheck::TArvaneRuleCheck() { stack.reserve(StackCapacity); }

bool TArvaneRuleCheck::Check(const std::string& codeText) {
  hasError = false;
  errorCode = 0;
  errorPosition = -1;
  errorLine = 0;
  words.clear();
  if (ParseCode(codeText)) Walk();
  if (errorCode != 0) Report();
  return hasError;
}

bool TArvaneRuleCheck::ParseCode(const std::string& codeText) {
  // Four hex digits a word; the first word with another character, or a
  // piece of a word at the end, is where the code is broken.
  const size_t count = codeText.size() / 4;
  // The words keep their room from one check to the next; a program of more
  // than a few rungs gets room for the whole code memory (and its end word)
  // once, so that no later check allocates it anew.
  if (count >= ReserveAboveWords && words.capacity() < FullCodeWords) words.reserve(FullCodeWords);
  words.resize(count);
  const auto* text = reinterpret_cast<const unsigned char*>(codeText.data());
  for (size_t i = 0; i < count; ++i, text += 4) {
    const int a = HexDigits.value[text[0]], b = HexDigits.value[text[1]], c = HexDigits.value[text[2]],
              d = HexDigits.value[text[3]];
    if ((a | b | c | d) < 0) {
      words.resize(i);
      Fail(ErrBlock, static_cast<int32_t>(i));
      return false;
    }
    words[i] = static_cast<uint16_t>((a << 12) | (b << 8) | (c << 4) | d);
  }
  if (codeText.size() % 4 != 0) {
    Fail(ErrBlock, static_cast<int32_t>(count));
    return false;
  }
  return true;
}

void TArvaneRuleCheck::Fail(uint16_t code, int32_t position) {
  errorCode = code;
  errorPosition = position;
}

void TArvaneRuleCheck::Report() {
  hasError = true;
  int32_t line = lineTable ? lineTable->LineOfAddress(errorPosition) : 0;
  errorLine = line < 0 ? 0 : line;
  if (errorSink) {
    errorSink->AddError(errorCode, errorLine);
    errorSink->ErrorsReported();
  }
}

uint16_t TArvaneRuleCheck::ReadWord() {
  if (pos >= words.size()) {
    overrun = true;
    return 0;
  }
  return words[pos++];
}

void TArvaneRuleCheck::SkipWords(size_t n) {
  pos += n;
  if (pos > words.size()) overrun = true;
}

void TArvaneRuleCheck::SkipOperands(int n) {
  for (int i = 0; i < n && !overrun; ++i) {
    uint16_t type = ReadWord();
    uint16_t form = type & 0xF00F;
    SkipWords(form == 0x8006 || form == 0x8007 ? 2 : 1);
  }
}

int TArvaneRuleCheck::MotionOperandCount(uint16_t w) {
  static constexpr int byAxisBits[16] = {0, 0, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4};
  int n = byAxisBits[w >> 12];
  if (((w >> 8) & 0xF) == 8) ++n;
  return n;
}

bool TArvaneRuleCheck::IsP255Call(uint16_t w) const { return w == 0x007D || w == 0x007E || w == 0x807E; }

void TArvaneRuleCheck::Classify(uint16_t w, TInstrInfo& info) {
  const TOpcode& op = Opcodes().op[w & 0xFF];
  ++pos;  // the instruction word
  auto valueWord = [this]() -> int32_t {
    return pos + 1 < words.size() ? words[pos + 1] : 0;  // after the type word
  };
  switch (op.kind) {
    case EKind::Unchanged:
      return;
    case EKind::Words:
      currentClass = op.cls;
      info.motion = op.cls == ClsStatement;  // the motion statements without operands
      SkipWords(op.n);
      return;
    case EKind::Operands:
      currentClass = op.cls;
      info.motion = op.cls == ClsStatement;  // TIM, MOVC, SETT, G04 ...
      SkipOperands(op.n);
      return;
    case EKind::Motion:
      currentClass = op.cls;
      info.motion = true;
      SkipOperands(MotionOperandCount(w));
      return;
    case EKind::G01Z: {
      currentClass = op.cls;
      info.motion = true;
      int axis = w >> 12;
      SkipOperands(axis == 0 ? 1 : axis == 8 ? 2 : 0);
      return;
    }
    case EKind::Pattern: {
      currentClass = op.cls;
      info.motion = true;
      uint16_t p = ReadWord();
      int n = 0;
      switch (p & 0x0F) {
        case 0x08:
          n = 1;
          break;
        case 0x0C:
          n = 2;
          break;
        default:
          break;
      }
      switch (p & 0xF0) {
        case 0x20:
        case 0x80:
          n += 1;
          break;
        case 0x30:
        case 0xA0:
        case 0xC0:
          n += 2;
          break;
        case 0xB0:
        case 0xE0:
          n += 3;
          break;
        case 0xF0:
          n += 4;
          break;
        default:
          break;
      }
      SkipOperands(n);
      return;
    }
    case EKind::SkipBlock:
      currentClass = ClsSkip;
      SkipWords(w >> 11);
      return;
    case EKind::MCode: {
      int32_t value = valueWord();
      currentClass = value == 2 ? ClsM2 : value == 102 ? ClsM102 : ClsStatement;
      SkipWords(2);
      return;
    }
    case EKind::PLabel:
      currentClass = ClsPLabel;
      info.kind = ELabel::PLabel;
      info.label = valueWord() - PLabelBase;
      SkipWords(2);
      return;
    case EKind::OLabel: {
      int32_t value = valueWord();
      if (value >= FirstOxOyLabel && value <= O100Label) {
        currentClass = value == O100Label ? ClsO100Label : ClsOxLabel;
        info.program = value;
      }
      SkipWords(2);
      return;
    }
    case EKind::Jump:
    case EKind::Call:
      currentClass = op.cls;
      info.kind = op.kind == EKind::Jump ? ELabel::Jump : ELabel::Call;
      info.label = valueWord() - PLabelBase;
      SkipWords(2);
      return;
  }
}

bool TArvaneRuleCheck::Push(int32_t cls, int32_t instrNo, int32_t instrPos) {
  if (stack.size() >= static_cast<size_t>(StackCapacity)) {
    Fail(ErrBlock, instrPos);
    return false;
  }
  stack.push_back({cls, instrNo, instrPos, instrPos});
  Reduce();
  return true;
}

void TArvaneRuleCheck::Reduce() {
  // The stack below its top entry never matches a rule: each reduction
  // leaves it so. A rule can only match entries that end at the top, and of
  // those the one starting lowest (three entries before two) comes first.
  const TRuleTable& rules = RuleTable();
  for (;;) {
    const size_t n = stack.size();
    int32_t result = -1;
    size_t len = 0;
    if (n >= 3) {
      result = rules.Triple(stack[n - 3].cls, stack[n - 2].cls, stack[n - 1].cls);
      len = 3;
    }
    if (result < 0 && n >= 2) {
      result = rules.Pair(stack[n - 2].cls, stack[n - 1].cls);
      len = 2;
    }
    if (result < 0) return;
    const TStackEntry last = stack[n - 1];
    const int32_t firstPos = stack[n - len].firstPos;
    stack.resize(n - len + 1);
    stack.back() = {result, last.instrNo, last.pos, firstPos};
  }
}

int32_t TArvaneRuleCheck::EntryPosition(int index) const {
  if (index < 0) return -1;
  if (static_cast<size_t>(index) < stack.size()) return stack[static_cast<size_t>(index)].pos;
  // An entry without a position takes the position after the entry before it.
  return EntryPosition(index - 1) + 1;
}

bool TArvaneRuleCheck::OnPLabel(int32_t label) {
  const bool subroutineLabel = inSubroutine && !innerLabels;
  if (!subroutineLabel) {
    if (Contains(jumpLabels, label)) return false;  // caller reports 6
    jumpLabels.push_back(label);
    if (inBlock && firstBlockLabel < 0) firstBlockLabel = static_cast<int>(jumpLabels.size()) - 1;
  } else {
    if (Contains(subLabels, label)) return false;  // caller reports 7
    subLabels.push_back(label);
  }
  return true;
}

bool TArvaneRuleCheck::OnJump(int32_t label, int32_t instrPos) {
  for (int i = 0; i < jumpsBeforeBlock; ++i) {
    if (jumps[static_cast<size_t>(i)].label == label) {
      Fail(ErrJumpOfEarlierBlock, instrPos);
      return false;
    }
  }
  for (size_t i = static_cast<size_t>(jumpsBeforeBlock); i < jumps.size(); ++i)
    if (jumps[i].label == label) return true;  // already present
  jumps.push_back({label, instrPos});
  if (inBlock && firstBlockJump < 0) firstBlockJump = static_cast<int>(jumps.size()) - 1;
  return true;
}

bool TArvaneRuleCheck::OnCall(int32_t label, int32_t instrPos) {
  for (const TLabelRef& c : calls)
    if (c.label == label) return true;
  calls.push_back({label, instrPos});
  return true;
}

bool TArvaneRuleCheck::CheckBlockEnd() {
  // Jump errors belong to the block: they are reported at its start label
  // (or, in a program without one, at the instruction that ends the block).
  const int32_t at = blockStartPos;
  jumpsBeforeBlock = static_cast<int>(jumps.size());
  if (firstBlockJump >= 0) {
    for (size_t i = static_cast<size_t>(firstBlockJump); i < jumps.size(); ++i) {
      bool found = false;
      if (firstBlockLabel >= 0)
        for (size_t j = static_cast<size_t>(firstBlockLabel); j < jumpLabels.size() && !found; ++j)
          found = jumpLabels[j] == jumps[i].label;
      if (!found) {
        Fail(ErrJumpOutOfBlock, at);
        return false;
      }
    }
  }
  for (const TLabelRef& c : calls) {
    if (Contains(jumpLabels, c.label)) {
      Fail(ErrCallOfJumpLabel, at);
      return false;
    }
  }
  firstBlockJump = -1;
  firstBlockLabel = -1;
  return true;
}

bool TArvaneRuleCheck::CheckEndOfCode() {
  for (const TLabelRef& c : calls) {
    if (!Contains(subLabels, c.label)) {
      Fail(ErrNoSubroutine, c.pos);
      return false;
    }
  }
  return true;
}

void TArvaneRuleCheck::Walk() {
  pos = 0;
  overrun = false;
  currentClass = 0;
  stack.clear();
  inBlock = inSubroutine = innerLabels = false;
  ldCount = rptDepth = oxBlocks = o100Blocks = 0;
  blockStartPos = -1;
  programs.clear();
  subLabels.clear();
  jumpLabels.clear();
  calls.clear();
  jumps.clear();
  jumpsBeforeBlock = 0;
  firstBlockJump = firstBlockLabel = -1;

  int32_t instrNo = 0;
  int32_t previousClass = -1;
  int32_t lastPos = 0;
  for (;; ++instrNo) {
    // 1. The instruction's first word; the code must end with the end word.
    if (pos >= words.size()) {
      Fail(ErrBlock, lastPos);
      return;
    }
    const uint16_t w = words[pos];
    if (w == 0xFFFF) break;
    const auto instrPos = static_cast<int32_t>(pos);
    lastPos = instrPos;
    const bool otherMCode = (w == 96 || w == 97) && pos + 2 < words.size() && words[pos + 2] != 102;

    // 2. Classify. A skip that runs past the end word is malformed code.
    TInstrInfo info;
    Classify(w, info);
    if (overrun || pos >= words.size()) {
      Fail(ErrBlock, instrPos);
      return;
    }
    const int32_t c = currentClass;
    const bool atEnd = words[pos] == 0xFFFF;

    // 3. Skip blocks take no part in the structure.
    if (c == ClsSkip) {
      previousClass = c;
      continue;
    }
    // 4. Start label of an OX/OY or O100 block.
    if (c == ClsOxLabel || c == ClsO100Label) blockStartPos = instrPos;
    // 5., 6. Subroutines hold no block start or end and end with SRET.
    if (inSubroutine && (c == ClsOxLabel || c == ClsO100Label || c == ClsM2 || c == ClsM102)) {
      Fail(ErrBlock, instrPos);
      return;
    }
    if (inSubroutine && c == ClsSret) inSubroutine = innerLabels = false;
    // 7. P labels: the first outside a block starts a subroutine.
    if (c == ClsPLabel) {
      if (inSubroutine) innerLabels = true;
      if (!inBlock) inSubroutine = true;
    }
    // 8. Every instruction stands inside a block.
    if (!inBlock && c != ClsOxLabel && c != ClsO100Label && c != ClsPLabel) {
      Fail(ErrBlock, instrPos);
      return;
    }
    // 9. Inside-block flag.
    if (c == ClsOxLabel || c == ClsO100Label || c == ClsPLabel)
      inBlock = true;
    else if (c == ClsM2 || c == ClsM102 || (c == ClsSret && oxBlocks == 0 && o100Blocks == 0))
      inBlock = false;
    // 10. Pending LD contacts.
    if (c == ClsLoad)
      ++ldCount;
    else if (c == ClsAnb || c == ClsOrb)
      --ldCount;
    else if (c == ClsOutput)
      ldCount = 0;
    if (ldCount == 9) {
      Fail(ErrTooManyLoads, instrPos);
      return;
    }
    // 11. RPT loops.
    if (c == ClsRpe && rptDepth == 0) {
      Fail(ErrBlock, instrPos);
      return;
    }
    if (c == ClsRpt)
      ++rptDepth;
    else if (c == ClsRpe)
      --rptDepth;
    if (rptDepth >= 1 && (c == ClsSret || c == ClsM2 || c == ClsM102)) {
      Fail(ErrEndInRpt, instrPos);
      return;
    }
    if (rptDepth == 2) {
      Fail(ErrNestedRpt, instrPos);
      return;
    }
    // 12. OX/OY blocks.
    if (c == ClsOxLabel)
      ++oxBlocks;
    else if (c == ClsM2)
      --oxBlocks;
    if (oxBlocks == 2 || (oxBlocks == 1 && (c == ClsO100Label || c == ClsM102 || c == ClsSret))) {
      Fail(ErrBlock, instrPos);
      return;
    }
    // 13. O100 blocks.
    if (c == ClsO100Label)
      ++o100Blocks;
    else if (c == ClsM102)
      --o100Blocks;
    if (o100Blocks == 2 || (o100Blocks == 1 && (c == ClsOxLabel || c == ClsM2 || c == ClsSret))) {
      Fail(ErrBlock, instrPos);
      return;
    }
    // A program stands once: a second block of it could never run.
    if (info.program >= 0) {
      if (Contains(programs, info.program)) {
        Fail(ErrProgramTwice, instrPos);
        return;
      }
      programs.push_back(info.program);
    }
    // 14. The code ends inside a block.
    if (atEnd && ((oxBlocks > 0 && c != ClsM2) || (o100Blocks > 0 && c != ClsM102))) {
      Fail(ErrBlockOpen, instrPos);
      return;
    }
    // 15. Labels.
    if (info.kind != ELabel::None || IsP255Call(w)) {
      const size_t callsBefore = calls.size(), jumpsBefore = jumps.size();
      const int32_t label = info.kind != ELabel::None ? info.label : 255;
      const ELabel kind = info.kind != ELabel::None ? info.kind : ELabel::Call;
      // Labels are the P numbers 0-255; each table holds a number once, so
      // none grows past 256 entries.
      if (label < 0 || label >= LabelCapacity) {
        Fail(ErrBlock, instrPos);  // no P number: malformed code
        return;
      }
      if (kind == ELabel::PLabel) {
        const bool subroutineLabel = inSubroutine && !innerLabels;
        if (!OnPLabel(label)) {
          Fail(subroutineLabel ? ErrSubLabelTwice : ErrJumpLabelTwice, instrPos);
          return;
        }
        if (Contains(subLabels, label) && Contains(jumpLabels, label)) {
          Fail(ErrSubAndJumpLabel, instrPos);
          return;
        }
      } else if (kind == ELabel::Jump) {
        if (!OnJump(label, instrPos)) return;
      } else {
        OnCall(label, instrPos);
      }
      if (calls.size() != callsBefore || jumps.size() != jumpsBefore) {
        for (const TLabelRef& call : calls) {
          for (const TLabelRef& jump : jumps) {
            if (call.label == jump.label) {
              Fail(ErrCalledAndJumped, instrPos);
              return;
            }
          }
        }
      }
    }
    // 16. Block end.
    if ((c == ClsM2 || c == ClsM102 || c == ClsSret) && !CheckBlockEnd()) {
      if (errorPosition < 0) errorPosition = instrPos;
      return;
    }
    // 17. End of code: every call has its subroutine.
    if (atEnd && !CheckEndOfCode()) return;
    // 18. The main program ends with M102 and holds no other M-code: an
    // M-code, alone or behind its motion statement, belongs in an OX/OY
    // program.
    if (o100Blocks > 0 && otherMCode) {
      Fail(ErrMotionInMain, instrPos);
      return;
    }
    // The main program runs no motion: a motion statement there, behind
    // contacts (a ladder network's motion box) or standing alone, belongs in
    // an OX/OY program.
    if (o100Blocks > 0 && info.motion) {
      Fail(ErrMotionInMain, instrPos);
      return;
    }
    // 19. Push; only the first of consecutive P labels counts.
    const bool repeatedLabel = c == ClsPLabel && previousClass == ClsPLabel;
    previousClass = c;
    if (!repeatedLabel && !Push(c, instrNo, instrPos)) return;
  }

  // The program must have reduced to complete blocks.
  if (stack.size() == 1 && stack[0].cls == ClsBlock) return;
  const bool sretAfterBlock = stack.size() >= 2 && stack[1].cls == ClsSret;
  if (sretAfterBlock) {
    Fail(ErrSretAfterBlock, EntryPosition(1));
    return;
  }
  if (const int faulty = FirstIncompletePiece(); faulty >= 0) {
    FailIncompletePiece(stack[static_cast<size_t>(faulty)]);
    return;
  }
  const bool secondIsStart = stack.size() >= 2 && (stack[1].cls == ClsOxLabel || stack[1].cls == ClsO100Label);
  Fail(ErrBlock, EntryPosition(secondIsStart ? 2 : 1));
}

int TArvaneRuleCheck::FirstIncompletePiece() const {
  // The first block that did not reduce follows the complete blocks (one
  // entry of class 38 at most, they reduce to one). Its body reduces to one
  // piece when it is sound: statements (39), rungs (43) and the bodies of
  // labelled parts (45, 46). The first entry of another class (a bare
  // output, a rung without its output, an RPT loop around a bare output)
  // holds the fault: OX0, G01 X10, MOV K1 D0, M2 is refused at the MOV,
  // not at the motion line before it.
  size_t start = !stack.empty() && stack[0].cls == ClsBlock ? 1 : 0;
  if (start >= stack.size()) return -1;
  const int32_t head = stack[start].cls;
  if (head != ClsOxLabel && head != ClsO100Label && head != ClsPLabel) return -1;
  for (size_t i = start + 1; i < stack.size(); ++i) {
    const int32_t c = stack[i].cls;
    if (c == ClsStatement || c == ClsRung || c == ClsLabelledStatements || c == ClsLabelledRungs) continue;
    if (c == ClsM2 || c == ClsM102 || c == ClsSret) return -1;  // the block's end: no piece to blame
    return static_cast<int>(i);
  }
  return -1;
}

void TArvaneRuleCheck::FailIncompletePiece(const TStackEntry& piece) {
  switch (piece.cls) {
    case ClsLoad:
    case ClsLoads:
    case ClsAfterAnb:
      // Contacts that no output ends: at the load that opens them.
      Fail(ErrOpenLoad, piece.firstPos);
      return;
    case ClsOutput:
      // Outputs with no result before them to continue (the first rung of a
      // block, or behind a statement): at the first of them.
      Fail(ErrBareOutput, piece.firstPos);
      return;
    default:
      Fail(ErrBlock, piece.pos);
      return;
  }
}
