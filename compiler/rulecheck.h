#pragma once
// The rule checker of K7A (and, unchanged, of K7AC).
//
// The checker reads the code words, classifies every instruction into an
// instruction class, walks the instructions once with block counters and four
// label tables, and feeds the classes to a small bottom-up grammar. At the end
// the whole program must have reduced to one complete unit (class 38).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "language.h"
#include "rulecheckbase.h"

// Error codes of the rule checker (their texts are in the Message files).
namespace rulecheck {
inline constexpr uint16_t ErrBlock = TrCode(0xC401);          // block structure
inline constexpr uint16_t ErrTooManyLoads = TrCode(0xC402);   // nine LD contacts pending
inline constexpr uint16_t ErrNestedRpt = TrCode(0xC404);      // RPT inside RPT
inline constexpr uint16_t ErrEndInRpt = TrCode(0xC405);       // SRET, M2 or M102 inside RPT
inline constexpr uint16_t ErrOpenLoad = TrCode(0xC406);       // contacts that lead to no output
inline constexpr uint16_t ErrBareOutput = TrCode(0xC407);     // outputs with no condition before them
inline constexpr uint16_t ErrMotionInMain = TrCode(0xC408);   // motion statement or M-code in O100
inline constexpr uint16_t ErrProgramTwice = TrCode(0xC409);   // a second block of the same O100, OX or OY program
inline constexpr uint16_t ErrBlockOpen = TrCode(0xC4EE);      // code ends inside a block
inline constexpr uint16_t ErrSretAfterBlock = TrCode(2);      // subroutine label directly followed by SRET
inline constexpr uint16_t ErrJumpOutOfBlock = TrCode(3);      // jump target not a label of the block
inline constexpr uint16_t ErrCallOfJumpLabel = TrCode(4);     // call of a jump label
inline constexpr uint16_t ErrNoSubroutine = TrCode(5);        // call of a label that is no subroutine
inline constexpr uint16_t ErrJumpLabelTwice = TrCode(6);      // jump label defined twice
inline constexpr uint16_t ErrSubLabelTwice = TrCode(7);       // subroutine label defined twice
inline constexpr uint16_t ErrJumpOfEarlierBlock = TrCode(8);  // jump to a label an earlier block jumps to
inline constexpr uint16_t ErrCalledAndJumped = TrCode(9);     // label both called and jumped to
inline constexpr uint16_t ErrSubAndJumpLabel = TrCode(10);    // label both subroutine and jump label

// Instruction classes.
inline constexpr int32_t ClsAnd = 2, ClsOr = 3, ClsPLabel = 5, ClsAnb = 6, ClsOrb = 7, ClsSret = 12, ClsOxLabel = 14,
                         ClsO100Label = 15, ClsM2 = 17, ClsM102 = 18, ClsRpt = 20, ClsRpe = 21, ClsOutput = 26,
                         ClsLoad = 28, ClsLoads = 29, ClsAfterAnb = 30, ClsBlock = 38, ClsStatement = 39, ClsRung = 43,
                         ClsLabelledStatements = 45, ClsLabelledRungs = 46, ClsSkip = 51;

inline constexpr int StackCapacity = 50;
inline constexpr int LabelCapacity = 256;
}  // namespace rulecheck

class TArvaneRuleCheck : public TRuleCheckBase {
public:
  TArvaneRuleCheck();

  bool Check(const std::string& codeText) override;
  bool HasError() const override { return hasError; }

  // G-code opcodes of K7A and K7AC.
  static constexpr int G00 = 116, G01 = 117, G04 = 122, G90 = 123, G91 = 124;

protected:
  enum class ELabel { None, PLabel, Jump, Call };
  struct TInstrInfo {
    ELabel kind = ELabel::None;
    int32_t label = -1;
    bool motion = false;   // a motion statement (DRV, LIN, G00, TIM, SETT ...)
    int32_t program = -1;  // the value word of an O100, OX or OY label
  };

  // Classifies the instruction whose first word `w` stands at the word
  // position: sets the current class (or leaves it unchanged), moves the word
  // position past the operands, names the label the instruction carries and
  // tells a motion statement.
  virtual void Classify(uint16_t w, TInstrInfo& info);
  // True when the word calls subroutine P255 (K7A and K7AC write the Z-axis
  // moves G00Z and G01Z as such calls).
  virtual bool IsP255Call(uint16_t w) const;

  // Operand readers for the classifiers; reading past the code marks an
  // overrun that the walk reports.
  uint16_t ReadWord();
  void SkipWords(size_t n);
  void SkipOperands(int n);
  // The number of operands of a K7A/K7AC motion instruction by its axis bits.
  static int MotionOperandCount(uint16_t w);

  std::vector<uint16_t> words;
  // Code of this many words on gets room for a whole code memory at once.
  static constexpr size_t ReserveAboveWords = 1024;
  static constexpr size_t FullCodeWords = 65536;  // the whole program memory
  size_t pos = 0;
  bool overrun = false;
  int32_t currentClass = 0;

private:
  struct TStackEntry {
    int32_t cls;
    int32_t instrNo;
    int32_t pos;       // of the last instruction the entry covers
    int32_t firstPos;  // of its first instruction
  };
  struct TLabelRef {
    int32_t label;
    int32_t pos;
  };

  bool ParseCode(const std::string& codeText);
  void Walk();
  void Fail(uint16_t code, int32_t position);
  bool Push(int32_t cls, int32_t instrNo, int32_t instrPos);
  void Reduce();
  int32_t EntryPosition(int index) const;
  // The stack entry, in the first block that did not reduce, of the first
  // piece of its body that is no complete unit; -1 when there is none.
  int FirstIncompletePiece() const;
  // The error of a block that did not reduce at that piece, and where.
  void FailIncompletePiece(const TStackEntry& piece);
  void Report();

  // Label bookkeeping; each returns false after setting an error.
  bool OnPLabel(int32_t label);
  bool OnJump(int32_t label, int32_t instrPos);
  bool OnCall(int32_t label, int32_t instrPos);
  bool CheckBlockEnd();
  bool CheckEndOfCode();

  bool hasError = false;
  std::vector<TStackEntry> stack;

  // Walk state.
  bool inBlock = false;
  bool inSubroutine = false;
  bool innerLabels = false;
  int32_t ldCount = 0;
  int32_t rptDepth = 0;
  int32_t oxBlocks = 0;
  int32_t o100Blocks = 0;
  int32_t blockStartPos = -1;
  std::vector<int32_t> programs;    // the O100, OX and OY labels met
  std::vector<int32_t> subLabels;   // A: first label of each subroutine
  std::vector<int32_t> jumpLabels;  // B: every other P label
  std::vector<TLabelRef> calls;     // C: call targets
  std::vector<TLabelRef> jumps;     // D: jump targets
  int jumpsBeforeBlock = 0;         // D entries that belong to earlier blocks
  int firstBlockJump = -1;          // index in D of the block's first jump target
  int firstBlockLabel = -1;         // index in B of the block's first jump label
};

// K7AC classifies and walks exactly as K7A.
class TArvaneRuleCheck_K7AC : public TArvaneRuleCheck {};
