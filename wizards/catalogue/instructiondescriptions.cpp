/*
 * Supplies the hand-written English texts of the instruction table, grouped in families of related
 * mnemonics. InstructionFamilies runs MakeFamilies on its first call and hands out the same list
 * from then on. MakeFamilies writes the individual instructions out and composes the contact
 * comparisons in a loop. The table holds bare const char* pointers, so text put together at run
 * time is stored through Keep and must never be released while the table is in use. FormComment
 * then derives the text of a pulse or 32-bit form by comparing a mnemonic with the first form of
 * its family, which is why that order matters.
 */
#include "instructiondescriptions.h"

#include <deque>

namespace {

// Keeps the composed mnemonics alive for the table's whole run.
const char* Keep(std::string text) {
  // A deque's push_back leaves the elements already in it where they are, so pointers returned
  // earlier stay valid. A vector would move its strings when it grows, and the characters of short
  // ones move with them. Being a function static, it is also constructed before the family list is
  // finished and so destroyed after it.
  static std::deque<std::string> texts;
  // There is no lock of its own here: the calls all come from MakeFamilies, which runs inside the
  // guarded initialisation of the static in InstructionFamilies. A call from elsewhere would need
  // its own protection.
  texts.push_back(std::move(text));
  // The pointer must come from the stored string. One taken from the parameter would dangle as
  // soon as the function returns.
  return texts.back().c_str();
}

// For an instruction with a single form. The pointer is stored as given, so m has to be a string
// literal or a result of Keep, not the c_str() of a local string.
std::vector<const char*> One(const char* m) { return {m}; }
// Gives two forms, plain first: "CJ" yields CJ and CJP. The 32-bit float instructions use this one
// too, since their D belongs to the plain mnemonic: "DSIN" yields DSIN and DSINP, with no DDSIN.
std::vector<const char*> WithPulse(const char* m) { return {m, Keep(std::string(m) + "P")}; }
// Gives four forms in the order plain, pulse, 32-bit, 32-bit pulse: "MOV" yields MOV, MOVP, DMOV
// and DMOVP. The D goes in front and the P behind, the same composition FormComment tests for, so
// the two have to change together.
std::vector<const char*> WithPulse32(const char* m) {
  return {m, Keep(std::string(m) + "P"), Keep("D" + std::string(m)), Keep("D" + std::string(m) + "P")};
}

// The operand texts below are shared by several families, so a change of wording reaches each
// family that uses the constant. They are constant-initialised from literals and therefore ready
// before any dynamic initialisation that might ask for the families.
const TOperandText Contact{"S", "Contact: X, Y, M, S, T or C"};
const TOperandText Source{"S", "Source data"};
const TOperandText Destination{"D", "Destination"};
// CALL does not use this text but spells out a subroutine label of its own with the same range, so
// a change of the range has to be made in both places.
const TOperandText Label{"P", "Label P0 ~ P255"};
const TOperandText Source1{"S1", "Source data 1"};
const TOperandText Source2{"S2", "Source data 2"};
// Names only the first of the three bits: with M10 as D the result takes M10, M11 and M12. The
// comparison comments rely on this when they speak of D, D+1 and D+2.
const TOperandText Result3{"D", "Result: three consecutive bits from D"};
// The float operands reuse the names S, S1, S2 and D of the integer ones; only the explanation
// differs. In DEZCP this one stands third, after the two limits S1 and S2, so the position in the
// list and not the name gives the operand order.
const TOperandText FloatSource{"S", "Floating-point source: D pair or F constant"};
const TOperandText FloatSource1{"S1", "Floating-point source 1"};
const TOperandText FloatSource2{"S2", "Floating-point source 2"};
const TOperandText FloatResult{"D", "Floating-point result: D pair"};

// Each entry is page, forms, operands in the order they are written, and the comment of the plain
// form. The comment should not mention pulse or 32-bit for a family with several forms, because
// FormComment appends that.
std::vector<TInstructionFamily> MakeFamilies() {
  // The first string of an entry decides its page, not the section headings between the entries:
  // the ones under "Ext IO" go to the page "Set-Show". DCNT is a family of its own and not a form
  // of CNT, as its counter range and set value differ, and LDP or ANDP likewise have their own
  // texts instead of a "(pulse)" added to LD or AND.
  std::vector<TInstructionFamily> f = {
      // ---- Basic ----
      {"Basic", One("LD"), {Contact}, "Load: a normally open contact starts a rung"},
      {"Basic", One("LDI"), {Contact}, "Load inverse: a normally closed contact starts a rung"},
      {"Basic", One("LDP"), {Contact}, "Load pulse: a contact on for one scan at the rising edge"},
      {"Basic", One("LDF"), {Contact}, "Load falling: a contact on for one scan at the falling edge"},
      {"Basic", One("AND"), {Contact}, "And: a normally open contact in series"},
      {"Basic", One("ANI"), {Contact}, "And inverse: a normally closed contact in series"},
      {"Basic", One("ANDP"), {Contact}, "And pulse: a rising-edge contact in series"},
      {"Basic", One("ANDF"), {Contact}, "And falling: a falling-edge contact in series"},
      {"Basic", One("OR"), {Contact}, "Or: a normally open contact in parallel"},
      {"Basic", One("ORI"), {Contact}, "Or inverse: a normally closed contact in parallel"},
      {"Basic", One("ORP"), {Contact}, "Or pulse: a rising-edge contact in parallel"},
      {"Basic", One("ORF"), {Contact}, "Or falling: a falling-edge contact in parallel"},
      {"Basic", One("ANB"), {}, "And block: connects the last two blocks in series"},
      {"Basic", One("ORB"), {}, "Or block: connects the last two blocks in parallel"},
      {"Basic", One("INV"), {}, "Invert: inverts the result of the logic before it"},
      {"Basic", One("OUT"), {{"D", "Coil: Y, M or S"}}, "Output: drives the coil D with the result of the logic"},
      {"Basic", One("SET"), {{"D", "Device turned on"}}, "Set: turns D on and keeps it on"},
      {"Basic", One("RST"), {{"D", "Device turned off or cleared"}}, "Reset: turns D off, clears a register"},
      {"Basic", One("PLS"), {{"D", "Pulse output: Y or M"}}, "Pulse: D is on for one scan at the rising edge"},
      {"Basic", One("PLF"), {{"D", "Pulse output: Y or M"}}, "Pulse falling: D is on for one scan at the falling edge"},
      {"Basic",
       One("TMR"),
       {{"T", "Timer"}, {"S", "Set value in 10 ms steps (K30: 0.3 s)"}},
       "Timer: T times up to the set value S, counted in 10 ms steps (TMR T0 K30 is 0.3 s)"},
      {"Basic",
       One("CNT"),
       {{"C", "16-bit counter C0 ~ C199"}, {"S", "Set value"}},
       "Counter: C counts up to the set value S"},
      {"Basic",
       One("DCNT"),
       {{"C", "32-bit counter C200 ~ C255"}, {"S", "Set value (32-bit)"}},
       "32-bit counter: C counts up to the set value S"},
      {"Basic",
       WithPulse("ZRST"),
       {{"D1", "First device of the zone"}, {"D2", "Last device of the zone, of the same kind"}},
       "Zone reset: clears the devices D1 to D2"},
      // ---- Loop ----
      {"Loop", WithPulse("CJ"), {Label}, "Conditional jump: jumps to label P while the condition is on"},
      {"Loop", WithPulse("CJN"), {Label}, "Jump if off: jumps to label P while the condition is off"},
      {"Loop", WithPulse("CALL"), {{"P", "Subroutine label P0 ~ P255"}}, "Call: runs the subroutine at label P"},
      {"Loop", One("SRET"), {}, "Subroutine return: goes back to the step after the CALL"},
      {"Loop", One("JMP"), {Label}, "Jump: jumps to label P unconditionally"},
      {"Loop", One("BRET"), {}, "Block return: starts a rung whose condition is on"},
      {"Loop", One("RPT"), {{"S", "Repeat count"}}, "Repeat: runs the steps up to RPE S times"},
      {"Loop", One("RPE"), {}, "Repeat end: ends the loop begun by RPT"},
      // ---- Transfer ----
      {"Transfer", WithPulse32("MOV"), {Source, Destination}, "Move: copies S to D"},
      {"Transfer",
       WithPulse("MMOV"),
       {{"S", "16-bit source"}, {"D", "32-bit destination"}},
       "Widening move: D (32-bit) = S with its sign"},
      {"Transfer",
       WithPulse("RMOV"),
       {{"S", "32-bit source"}, {"D", "16-bit destination"}},
       "Narrowing move: D (16-bit) = S with its sign"},
      // ---- Data ----
      {"Data",
       WithPulse32("BCD"),
       {{"S", "Binary value"}, {"D", "BCD result"}},
       "BCD: converts the binary value S to BCD in D"},
      {"Data",
       WithPulse32("BIN"),
       {{"S", "BCD value"}, {"D", "Binary result"}},
       "BIN: converts the BCD value S to binary in D"},
      // ---- Math ----
      {"Math",
       WithPulse32("ADD"),
       {Source1, Source2, {"D", "Sum"}},
       "Add: D = S1 + S2; out of range it folds: the largest value + 1 gives 0 (carry flag), the smallest - 2 "
       "gives -1 (borrow flag)"},
      {"Math",
       WithPulse32("SUB"),
       {Source1, Source2, {"D", "Difference"}},
       "Subtract: D = S1 - S2; out of range it folds: the largest value + 1 gives 0 (carry flag), the smallest - 2 "
       "gives -1 (borrow flag)"},
      {"Math",
       WithPulse32("MUL"),
       {Source1, Source2, {"D", "Product: two registers, four when 32-bit"}},
       "Multiply: D = S1 x S2"},
      {"Math",
       WithPulse32("DIV"),
       {{"S1", "Dividend"}, {"S2", "Divisor"}, {"D", "Quotient, then the remainder"}},
       "Divide: D = S1 / S2, the remainder after it"},
      {"Math", WithPulse32("INC"), {{"D", "Device counted up"}}, "Increment: D = D + 1"},
      {"Math", WithPulse32("DEC"), {{"D", "Device counted down"}}, "Decrement: D = D - 1"},
      {"Math", WithPulse32("WAND"), {Source1, Source2, Destination}, "Word and: D = S1 AND S2"},
      {"Math", WithPulse32("WOR"), {Source1, Source2, Destination}, "Word or: D = S1 OR S2"},
      {"Math", WithPulse32("WXOR"), {Source1, Source2, Destination}, "Word exclusive or: D = S1 XOR S2"},
      {"Math", WithPulse32("NEG"), {{"D", "Device negated"}}, "Negate: D = -D"},
      // ---- Ext IO ----
      {"Set-Show",
       WithPulse32("TO"),
       {{"m1", "Module number 0 ~ 255"},
        {"m2", "First module register 0 ~ 499"},
        {"S", "Data written"},
        {"n", "Number of registers"}},
       "To: writes n registers from S to an extension module"},
      {"Set-Show",
       WithPulse32("FROM"),
       {{"m1", "Module number 0 ~ 255"},
        {"m2", "First module register 0 ~ 499"},
        {"D", "Registers read into"},
        {"n", "Number of registers"}},
       "From: reads n registers of an extension module into D"},
      {"Set-Show",
       One("MODRD"),
       {{"S1", "Station 0 ~ 254"}, {"S2", "First register address"}, {"n", "Number of registers 0 ~ 6"}},
       "Modbus read: reads n registers of station S1"},
      {"Set-Show",
       One("MODWR"),
       {{"S1", "Station 0 ~ 254"}, {"S2", "Register address"}, {"S", "Value written"}},
       "Modbus write: writes S to a register of station S1"},
      // ---- Float ----
      {"Float",
       WithPulse("DECMP"),
       {FloatSource1, FloatSource2, Result3},
       "Float compare: D if S1 > S2, D+1 if S1 = S2, D+2 if S1 < S2"},
      {"Float",
       WithPulse("DEZCP"),
       {{"S1", "Lower limit"}, {"S2", "Upper limit"}, FloatSource, Result3},
       "Float zone compare: D below S1, D+1 inside, D+2 above S2"},
      {"Float",
       WithPulse("DRAD"),
       {{"S", "Angle in degrees"}, {"D", "Angle in radians"}},
       "Degrees to radians: D = S x pi / 180"},
      {"Float",
       WithPulse("DDEG"),
       {{"S", "Angle in radians"}, {"D", "Angle in degrees"}},
       "Radians to degrees: D = S x 180 / pi"},
      {"Float", WithPulse("DEADD"), {FloatSource1, FloatSource2, FloatResult}, "Float add: D = S1 + S2"},
      {"Float", WithPulse("DESUB"), {FloatSource1, FloatSource2, FloatResult}, "Float subtract: D = S1 - S2"},
      {"Float", WithPulse("DEMUL"), {FloatSource1, FloatSource2, FloatResult}, "Float multiply: D = S1 x S2"},
      {"Float", WithPulse("DEDIV"), {FloatSource1, FloatSource2, FloatResult}, "Float divide: D = S1 / S2"},
      {"Float", WithPulse("DEXP"), {FloatSource, FloatResult}, "Exponential: D = e to the power S"},
      {"Float", WithPulse("DLN"), {FloatSource, FloatResult}, "Natural logarithm: D = ln S"},
      {"Float",
       WithPulse("DLOG"),
       {{"S1", "Base"}, {"S2", "Value"}, FloatResult},
       "Logarithm: D = logarithm of S2 to the base S1"},
      {"Float", WithPulse("DESQR"), {FloatSource, FloatResult}, "Square root: D = square root of S"},
      {"Float", WithPulse("DPOW"), {{"S1", "Base"}, {"S2", "Exponent"}, FloatResult}, "Power: D = S1 to the power S2"},
      {"Float", WithPulse("DSIN"), {FloatSource, FloatResult}, "Sine: D = sin S"},
      {"Float", WithPulse("DCOS"), {FloatSource, FloatResult}, "Cosine: D = cos S"},
      {"Float", WithPulse("DTAN"), {FloatSource, FloatResult}, "Tangent: D = tan S"},
      {"Float", WithPulse("DASIN"), {FloatSource, FloatResult}, "Arcsine: D = asin S, in radians"},
      {"Float", WithPulse("DACOS"), {FloatSource, FloatResult}, "Arccosine: D = acos S, in radians"},
      {"Float", WithPulse("DATAN"), {FloatSource, FloatResult}, "Arctangent: D = atan S, in radians"},
      {"Float", WithPulse("DSINH"), {FloatSource, FloatResult}, "Hyperbolic sine: D = sinh S"},
      {"Float", WithPulse("DCOSH"), {FloatSource, FloatResult}, "Hyperbolic cosine: D = cosh S"},
      {"Float", WithPulse("DTANH"), {FloatSource, FloatResult}, "Hyperbolic tangent: D = tanh S"},
      {"Float",
       WithPulse("DINT"),
       {{"S", "Floating-point value"}, {"D", "32-bit integer result"}},
       "Float to integer: D = S without its fraction"},
      {"Float",
       WithPulse("DFLT"),
       {{"S", "32-bit integer value"}, {"D", "Floating-point result"}},
       "Integer to float: D = S as a floating-point value"},
      // ---- Norvik ----
      {"Norvik", WithPulse("XAB"), {}, "X-axis instruction kept for Norvik controllers (no effect)"},
      {"Norvik", WithPulse("YAB"), {}, "Y-axis instruction kept for Norvik controllers (no effect)"},
      // ---- Compare ----
      {"Compare",
       WithPulse32("CMP"),
       {Source1, Source2, Result3},
       "Compare: D if S1 > S2, D+1 if S1 = S2, D+2 if S1 < S2"},
      {"Compare",
       WithPulse32("ZCP"),
       {{"S1", "Lower limit"}, {"S2", "Upper limit"}, {"S", "Value compared"}, Result3},
       "Zone compare: D below S1, D+1 inside, D+2 above S2"},
  };

  // Contact comparisons: a contact on while the comparison of S1 with S2
  // holds, starting a rung (LD), in series (AND) or in parallel (OR).
  struct TCompare {
    // Appended directly to the start, without a space: "LD" and ">=" give LD>=.
    const char* op;
    // Completes the sentence "a contact on while ...", so it has to read as a condition and takes
    // no full stop.
    const char* holds;
  };
  // Nine operators with three starts make 27 families, and with the 32-bit form of each 54
  // mnemonics. A further operator here adds three families at once.
  static const TCompare compares[] = {
      {"&", "S1 AND S2 is not 0"},
      {"|", "S1 OR S2 is not 0"},
      {"^", "S1 XOR S2 is not 0"},
      {"=", "S1 = S2"},
      {">", "S1 > S2"},
      {"<", "S1 < S2"},
      {"<>", "S1 differs from S2"},
      {"<=", "S1 <= S2"},
      {">=", "S1 >= S2"},
  };
  // The mnemonic part comes first, then the words that open the comment.
  static const char* const starts[][2] = {{"LD", "Load compare"}, {"AND", "And compare"}, {"OR", "Or compare"}};
  // The starts form the outer loop, so the LD comparisons come out together, then the AND ones,
  // then the OR ones, behind the entries listed above.
  for (const auto& start : starts) {
    for (const TCompare& c : compares) {
      // A local string that is gone after this pass; whatever the table is to hold of it has to go
      // through Keep.
      const std::string m = std::string(start[0]) + c.op;
      // For "AND" and "<>" this adds the forms AND<> and DAND<> with the comment "And compare: a
      // contact on while S1 differs from S2". There is no pulse form, so neither WithPulse nor
      // WithPulse32 fits. The comment is composed as well and needs Keep just as the mnemonics do.
      f.push_back({"Compare",
                   {Keep(m), Keep("D" + m)},
                   {Source1, Source2},
                   Keep(std::string(start[1]) + ": a contact on while " + c.holds)});
    }
  }
  // Handing the list over leaves its pointers intact, since the characters are literals or lie in
  // the store of Keep, not in the list.
  return f;
}

}  // namespace

// The reference and the pointers within stay good until the program's statics are destroyed, so
// callers may hold on to them without copying.
const std::vector<TInstructionFamily>& InstructionFamilies() {
  // The language guarantees that this initialisation runs once even when several threads arrive
  // together. Building the list again would store a second set of composed texts.
  static const std::vector<TInstructionFamily> families = MakeFamilies();
  return families;
}

// Compares whole mnemonics instead of looking for a leading D or a trailing P, because these
// letters are often part of the name. DEXP is the plain form of its family and gets no addition,
// while DEXPP gets "(pulse)".
std::string FormComment(const TInstructionFamily& family, const std::string& mnemonic) {
  // The family must have at least one form, since front() on an empty vector is undefined, and the
  // first must be the plain one. With MOVP in front, MOVP itself would lose its "(pulse)".
  const std::string plain = family.forms.front();
  std::string comment = family.comment;
  // Within the family MOV, MOVP ends here, DMOV at the next test and DMOVP at the one after. A
  // mnemonic that matches none of the three gets the plain comment, even if it does not belong to
  // the family; no error is reported.
  if (mnemonic == plain + "P") return comment + " (pulse)";
  if (mnemonic == "D" + plain) return comment + " (32-bit)";
  if (mnemonic == "D" + plain + "P") return comment + " (32-bit, pulse)";
  return comment;
}
