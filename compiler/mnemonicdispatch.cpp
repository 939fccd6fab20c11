// Mnemonic dispatch: the instruction set as the compilers write it. Picks the
// instruction word and the operand class of one normalised statement and
// emits the result.
//
// Instruction word: code in bits 0..7, pulse form (trailing P) +0x400, the
// 32-bit (leading D) forms share the word of the 16-bit form and mark their
// operands instead. K7B G-code words are 0xFF + 256*G.
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

#include "arvaneencode.h"
#include "mnemoniclist.h"

namespace {

// Turns one normalised statement into instruction words by looking up its mnemonic and handing the
// operands to the encoder for that instruction. The constant tables hold words and operand
// classes, and an index built from them on first use gives each statement its entries in one
// look-up. DispatchStatement resets the parse state, tries the instruction groups in a fixed order
// until one claims the statement, then passes the result to EmitInstruction. The encoders
// communicate through members such as words and wordCount, so the order of calls matters. The same
// tables feed the public mnemonic list, and a failed statement gets a message template with its
// arguments.
enum class TClass : uint8_t {
  Range,
  Timer,
  Counter,
  Counter32,
  Pulse,
  Label,
  Word,
  Compare,
  ModbusConvert,
  Single,
  ModuleTo,
  ModuleFrom,
  Out,
  Float
};

// One row ties a spelling to its word and to the encoder that reads its operands. Plain, pulse and
// 32-bit spellings are separate rows: MOV is 50, MOVP is 50 + 0x400 = 1074, and DMOV is 50 again
// with is32 set.
struct TApplied {
  const char* name;
  uint16_t word;
  TClass cls;
  // Reaches the Word, Compare, ModbusConvert, Single and module encoders. The Float encoder is not
  // given it, and the counter forms are told apart by their class instead.
  bool is32;
  // Variant within the class, so the same number means different things under different classes.
  // Only Word, Compare, ModbusConvert and Float pass it on; the other rows leave it 0.
  int kind;
};

// Group D and E: the applied instructions with operands (pulse forms listed
// after their plain forms), then the 32-bit forms.
constexpr TApplied kApplied[] = {
    {"ZRST", 127, TClass::Range, false, 0},
    {"ZRSTP", 1151, TClass::Range, false, 0},
    {"TMR", 103, TClass::Timer, false, 0},
    {"CNT", 104, TClass::Counter, false, 0},
    {"DCNT", 104, TClass::Counter32, true, 0},
    {"PLS", 108, TClass::Pulse, false, 0},
    {"PLF", 109, TClass::Pulse, false, 0},
    {"CJ", 40, TClass::Label, false, 0},
    {"CJP", 1064, TClass::Label, false, 0},
    {"CJN", 41, TClass::Label, false, 0},
    {"CJNP", 1065, TClass::Label, false, 0},
    {"CALL", 42, TClass::Label, false, 0},
    {"CALLP", 1066, TClass::Label, false, 0},
    {"JMP", 44, TClass::Label, false, 0},
    {"RPT", 46, TClass::Word, false, 0},
    {"CMP", 48, TClass::Compare, false, 0},
    {"CMPP", 1072, TClass::Compare, false, 0},
    {"ZCP", 49, TClass::Compare, false, 1},
    {"ZCPP", 1073, TClass::Compare, false, 1},
    {"MOV", 50, TClass::Word, false, 1},
    {"MOVP", 1074, TClass::Word, false, 1},
    {"MMOV", 51, TClass::Word, false, 1},
    {"MMOVP", 1075, TClass::Word, false, 1},
    {"RMOV", 52, TClass::Word, true, 1},
    {"RMOVP", 1076, TClass::Word, true, 1},
    {"BCD", 53, TClass::Word, false, 3},
    {"BCDP", 1077, TClass::Word, false, 3},
    {"BIN", 54, TClass::Word, false, 3},
    {"BINP", 1078, TClass::Word, false, 3},
    {"ADD", 55, TClass::Word, false, 2},
    {"ADDP", 1079, TClass::Word, false, 2},
    {"SUB", 56, TClass::Word, false, 2},
    {"SUBP", 1080, TClass::Word, false, 2},
    {"MUL", 57, TClass::Word, false, 2},
    {"MULP", 1081, TClass::Word, false, 2},
    {"DIV", 58, TClass::Word, false, 2},
    {"DIVP", 1082, TClass::Word, false, 2},
    {"INC", 59, TClass::Single, false, 0},
    {"INCP", 1083, TClass::Single, false, 0},
    {"DEC", 60, TClass::Single, false, 0},
    {"DECP", 1084, TClass::Single, false, 0},
    {"WAND", 61, TClass::Word, false, 2},
    {"WANDP", 1085, TClass::Word, false, 2},
    {"WOR", 62, TClass::Word, false, 2},
    {"WORP", 1086, TClass::Word, false, 2},
    {"WXOR", 63, TClass::Word, false, 2},
    {"WXORP", 1087, TClass::Word, false, 2},
    {"NEG", 64, TClass::Single, false, 0},
    {"NEGP", 1088, TClass::Single, false, 0},
    {"TO", 65, TClass::ModuleTo, false, 0},
    {"TOP", 1089, TClass::ModuleTo, false, 0},
    {"FROM", 66, TClass::ModuleFrom, false, 0},
    {"FROMP", 1090, TClass::ModuleFrom, false, 0},
    {"OUT", 67, TClass::Out, false, 0},
    {"DECMP", 70, TClass::Float, true, 0},
    {"DECMPP", 1094, TClass::Float, true, 0},
    {"DEZCP", 71, TClass::Float, true, 5},
    {"DEZCPP", 1095, TClass::Float, true, 5},
    {"DRAD", 72, TClass::Float, true, 1},
    {"DRADP", 1096, TClass::Float, true, 1},
    {"DDEG", 73, TClass::Float, true, 1},
    {"DDEGP", 1097, TClass::Float, true, 1},
    {"DEADD", 74, TClass::Float, true, 2},
    {"DEADDP", 1098, TClass::Float, true, 2},
    {"DESUB", 75, TClass::Float, true, 2},
    {"DESUBP", 1099, TClass::Float, true, 2},
    {"DEMUL", 76, TClass::Float, true, 2},
    {"DEMULP", 1100, TClass::Float, true, 2},
    {"DEDIV", 77, TClass::Float, true, 2},
    {"DEDIVP", 1101, TClass::Float, true, 2},
    {"DEXP", 78, TClass::Float, true, 3},
    {"DEXPP", 1102, TClass::Float, true, 3},
    {"DLN", 79, TClass::Float, true, 3},
    {"DLNP", 1103, TClass::Float, true, 3},
    {"DLOG", 80, TClass::Float, true, 2},
    {"DLOGP", 1104, TClass::Float, true, 2},
    {"DESQR", 81, TClass::Float, true, 3},
    {"DESQRP", 1105, TClass::Float, true, 3},
    {"DPOW", 82, TClass::Float, true, 2},
    {"DPOWP", 1106, TClass::Float, true, 2},
    {"DSIN", 83, TClass::Float, true, 3},
    {"DSINP", 1107, TClass::Float, true, 3},
    {"DCOS", 84, TClass::Float, true, 3},
    {"DCOSP", 1108, TClass::Float, true, 3},
    {"DTAN", 85, TClass::Float, true, 3},
    {"DTANP", 1109, TClass::Float, true, 3},
    {"DASIN", 86, TClass::Float, true, 3},
    {"DASINP", 1110, TClass::Float, true, 3},
    {"DACOS", 87, TClass::Float, true, 3},
    {"DACOSP", 1111, TClass::Float, true, 3},
    {"DATAN", 88, TClass::Float, true, 3},
    {"DATANP", 1112, TClass::Float, true, 3},
    {"DSINH", 89, TClass::Float, true, 3},
    {"DSINHP", 1113, TClass::Float, true, 3},
    {"DCOSH", 90, TClass::Float, true, 3},
    {"DCOSHP", 1114, TClass::Float, true, 3},
    {"DTANH", 91, TClass::Float, true, 3},
    {"DTANHP", 1115, TClass::Float, true, 3},
    {"MODRD", 94, TClass::ModbusConvert, false, 1},
    {"MODWR", 95, TClass::ModbusConvert, false, 2},
    // 32-bit forms.
    {"DCMP", 48, TClass::Compare, true, 0},
    {"DCMPP", 1072, TClass::Compare, true, 0},
    {"DZCP", 49, TClass::Compare, true, 1},
    {"DZCPP", 1073, TClass::Compare, true, 1},
    {"DMOV", 50, TClass::Word, true, 1},
    {"DMOVP", 1074, TClass::Word, true, 1},
    {"DBCD", 53, TClass::Word, true, 3},
    {"DBCDP", 1077, TClass::Word, true, 3},
    {"DBIN", 54, TClass::Word, true, 3},
    {"DBINP", 1078, TClass::Word, true, 3},
    {"DADD", 55, TClass::Word, true, 2},
    {"DADDP", 1079, TClass::Word, true, 2},
    {"DSUB", 56, TClass::Word, true, 2},
    {"DSUBP", 1080, TClass::Word, true, 2},
    {"DMUL", 57, TClass::Word, true, 2},
    {"DMULP", 1081, TClass::Word, true, 2},
    {"DDIV", 58, TClass::Word, true, 2},
    {"DDIVP", 1082, TClass::Word, true, 2},
    {"DINC", 59, TClass::Single, true, 0},
    {"DINCP", 1083, TClass::Single, true, 0},
    {"DDEC", 60, TClass::Single, true, 0},
    {"DDECP", 1084, TClass::Single, true, 0},
    {"DWAND", 61, TClass::Word, true, 2},
    {"DWANDP", 1085, TClass::Word, true, 2},
    {"DWOR", 62, TClass::Word, true, 2},
    {"DWORP", 1086, TClass::Word, true, 2},
    {"DWXOR", 63, TClass::Word, true, 2},
    {"DWXORP", 1087, TClass::Word, true, 2},
    {"DNEG", 64, TClass::Single, true, 0},
    {"DNEGP", 1088, TClass::Single, true, 0},
    {"DTO", 65, TClass::ModuleTo, true, 0},
    {"DTOP", 1089, TClass::ModuleTo, true, 0},
    {"DFROM", 66, TClass::ModuleFrom, true, 0},
    {"DFROMP", 1090, TClass::ModuleFrom, true, 0},
    {"DFLT", 93, TClass::ModbusConvert, true, 3},
    {"DFLTP", 1117, TClass::ModbusConvert, true, 3},
    {"DINT", 92, TClass::ModbusConvert, true, 4},
    {"DINTP", 1116, TClass::ModbusConvert, true, 4},
};

struct TNamedWord {
  const char* name;
  uint16_t word;
};

// Group B: no operands. INV (the ladder's inverter) is word 110.
constexpr TNamedWord kNoOperand[] = {
    {"ANB", 35}, {"ORB", 36},    {"SRET", 43}, {"BRET", 45},   {"RPE", 47},
    {"XAB", 68}, {"XABP", 1092}, {"YAB", 69},  {"YABP", 1093}, {"INV", 110},
};

// Group D bit instructions; kind 1 contacts, 2 SET, 3 RST.
struct TBitInstr {
  const char* name;
  uint16_t word;
  // Handed to EncodeBitOperand with the word. The edge forms in this table have words of their own
  // and do not follow the +0x400 rule: LDP is 113, not 29 + 1024.
  int kind;
};
constexpr TBitInstr kBit[] = {
    {"LD", 29, 1},    {"LDP", 113, 1},  {"LDF", 105, 1}, {"LDI", 30, 1}, {"AND", 31, 1},
    {"ANDP", 114, 1}, {"ANDF", 106, 1}, {"ANI", 32, 1},  {"OR", 33, 1},  {"ORP", 115, 1},
    {"ORF", 107, 1},  {"ORI", 34, 1},   {"SET", 37, 2},  {"RST", 38, 3},
};

// Group F: contact comparisons (the D forms share the words).
constexpr TNamedWord kContactCompare[] = {
    {"LD&", 128},  {"LD|", 129},  {"LD^", 130},  {"AND&", 131}, {"AND|", 132},  {"AND^", 133},  {"OR&", 134},
    {"OR|", 135},  {"OR^", 136},  {"LD=", 137},  {"LD>", 138},  {"LD<", 139},   {"LD<>", 140},  {"LD<=", 141},
    {"LD>=", 142}, {"AND=", 143}, {"AND>", 144}, {"AND<", 145}, {"AND<>", 146}, {"AND<=", 147}, {"AND>=", 148},
    {"OR=", 149},  {"OR>", 150},  {"OR<", 151},  {"OR<>", 152}, {"OR<=", 153},  {"OR>=", 154},
};

// Group A: motion commands without operands.
struct TGroupA {
  const char* name;
  // The first word serves every model other than K7B, K7AC included. The second follows the G-code
  // rule where the command is a G code: G90 is 255 + 256*90 = 23295.
  uint16_t wordK7A, wordK7B;
  // Set where there is no word for the other models. The dispatch then passes over the row, so the
  // 0 in wordK7A is not emitted.
  bool k7bOnly;
};
constexpr TGroupA kA[] = {
    {"DRVZ", 13, 13, false}, {"SETR", 14, 14, false}, {"DRVR", 15, 15, false},    {"CANC", 24, 24, false},
    {"ABST", 25, 25, false}, {"INCT", 26, 26, false}, {"G90", 123, 23295, false}, {"G91", 124, 23551, false},
    {"G17", 0, 4607, true},  {"G18", 0, 4863, true},  {"G19", 0, 5119, true},
};

// Group C: the motion and positioning mnemonics the dispatch below tests one
// by one (keep this list in step with it).
constexpr const char* kMotion[] = {
    "DRV", "LIN", "G00",  "G00Z",  "G01",   "G01Z", "CW",   "CCW",  "G02",  "G03",
    "TIM", "G04", "INTR", "SINTR", "DINTR", "MOVC", "CNTC", "RADC", "SETT",
};

// Where a mnemonic stands in each group's table (-1: not there), so that a
// statement finds its entries with one look-up; the groups are still tried
// in their order.
struct TMnemonicEntry {
  // Each field is an index into its own table, except that compare and dCompare both point into
  // kContactCompare: "LD=" and "DLD=" lead to the same row and differ only in the field that is
  // set.
  int a = -1, b = -1, bit = -1, applied = -1, compare = -1, dCompare = -1;
  bool motion = false;
};

// Fixed-size hash table from mnemonic to TMnemonicEntry. It is filled by the constructor alone and
// nothing is removed, which is why a free slot can end a search.
class TMnemonicIndex {
public:
  TMnemonicIndex() {
    // The first entry of a name in a table is the one its search would find.
    auto note = [this](std::string_view name, int TMnemonicEntry::*field, int index) {
      // The member pointer selects which table's field to fill, so a name that stands in several
      // tables would gather all its positions in one entry.
      int& slot = Insert(name).*field;
      if (slot < 0) slot = index;
    };
    for (int i = 0; i < int(std::size(kA)); ++i) note(kA[i].name, &TMnemonicEntry::a, i);
    for (int i = 0; i < int(std::size(kNoOperand)); ++i) note(kNoOperand[i].name, &TMnemonicEntry::b, i);
    for (int i = 0; i < int(std::size(kBit)); ++i) note(kBit[i].name, &TMnemonicEntry::bit, i);
    for (int i = 0; i < int(std::size(kApplied)); ++i) note(kApplied[i].name, &TMnemonicEntry::applied, i);
    for (int i = 0; i < int(std::size(kContactCompare)); ++i) {
      note(kContactCompare[i].name, &TMnemonicEntry::compare, i);
      // The temporary string lives until the call returns, which is enough because Insert copies
      // the characters into the key and keeps no view of them.
      note(std::string("D") + kContactCompare[i].name, &TMnemonicEntry::dCompare, i);
    }
    // Only membership is recorded. The dispatch picks the encoder by comparing names, so a motion
    // mnemonic tested there but absent from kMotion would not be reached.
    for (const char* m : kMotion) Insert(m).motion = true;
  }
  // Returns null for a word no table holds. The pointer refers into the index itself and stays
  // valid as long as the index does.
  const TMnemonicEntry* Find(std::string_view mnemonic) const {
    uint64_t key = 0;
    if (!Key(mnemonic, key)) return nullptr;
    // Linear probing with wrap-around: it stops at the matching key or at the first free slot. At
    // least one slot must stay free, or a search for an unknown word would not end.
    for (size_t i = Hash(key);; i = (i + 1) % SlotCount) {
      if (slots_[i].key == key) return &slots_[i].entry;
      if (slots_[i].key == 0) return nullptr;
    }
  }

private:
  // A mnemonic of up to eight characters is its own key: its bytes in one
  // 64-bit word (every mnemonic is shorter; a longer word, or one holding a
  // NUL, is none).
  static bool Key(std::string_view name, uint64_t& key) {
    // A word over eight bytes cannot fit the key, so it is refused rather than cut short, which
    // could make it equal to a real mnemonic.
    if (name.empty() || name.size() > sizeof key) return false;
    key = 0;
    for (size_t i = 0; i < name.size(); ++i) {
      // Zero bytes are the padding of shorter names, so "LD" followed by a NUL would get the key
      // of "LD". Refusing them also keeps each valid key different from 0, the mark of a free
      // slot.
      if (name[i] == '\0') return false;
      // The first character goes into the lowest byte: "LD" becomes 0x444C. The cast to unsigned
      // char stops bytes above 0x7F from being sign-extended over the rest of the key.
      key |= uint64_t(static_cast<unsigned char>(name[i])) << (8 * i);
    }
    return true;
  }
  // The product wraps in 64 bits and the shift keeps its top nine bits, 0 to 511, exactly the
  // range of the slots. A larger SlotCount needs a smaller shift, or the added slots would be
  // reached by probing alone.
  static size_t Hash(uint64_t key) { return size_t((key * 0x9E3779B97F4A7C15ull) >> 55) % SlotCount; }
  // Finds the entry of a name or claims a free slot for it, so repeated calls with one name return
  // the same entry.
  TMnemonicEntry& Insert(std::string_view name) {
    uint64_t key = 0;
    // The result is not looked at, so table names must have one to eight characters and no NUL.
    // The added D of the comparison forms counts too: "DAND<>" has six.
    Key(name, key);
    for (size_t i = Hash(key);; i = (i + 1) % SlotCount) {
      // A claimed slot matches the test on the next line at once, so new and existing names leave
      // the loop the same way.
      if (slots_[i].key == 0) slots_[i].key = key;
      if (slots_[i].key == key) return slots_[i].entry;
    }
  }

  // Open addressing; the table stays under half full.
  static constexpr size_t SlotCount = 512;
  struct TSlot {
    // 0 marks a free slot.
    uint64_t key = 0;
    TMnemonicEntry entry;
  };
  TSlot slots_[SlotCount];
};

const TMnemonicIndex& MnemonicIndex() {
  // Built on the first call and constant afterwards. The language guarantees a single
  // initialisation even if several threads arrive together.
  static const TMnemonicIndex index;
  return index;
}

}  // namespace

// Reads the same tables as the dispatch, so a new table row shows up in the list without further
// work. Models are not told apart: G17 is listed although only K7B accepts it.
TMnemonicList CompilerMnemonics() {
  TMnemonicList list;
  auto add = [](std::vector<std::string>& to, const std::string& name) {
    // The linear search keeps the first position of a name and drops later repeats, preserving
    // table order.
    if (std::find(to.begin(), to.end(), name) == to.end()) to.push_back(name);
  };
  for (const TBitInstr& b : kBit) add(list.basic, b.name);
  for (const TNamedWord& b : kNoOperand) add(list.basic, b.name);
  for (const TApplied& a : kApplied) add(list.basic, a.name);
  for (const TNamedWord& f : kContactCompare) add(list.basic, f.name);
  for (const TNamedWord& f : kContactCompare) add(list.basic, std::string("D") + f.name);
  for (const TGroupA& a : kA) add(list.motion, a.name);
  for (const char* m : kMotion) add(list.motion, m);
  return list;
}

// Tests for a whole word, not a mere prefix: "LD" matches "LD X0" and "LD;" but not "LDP X0",
// where the next character is a P.
bool TArvaneEncode::IsMnemonic(std::string_view name, std::string_view statement) {
  if (statement.size() < name.size() || statement.substr(0, name.size()) != name) return false;
  if (statement.size() == name.size()) return true;
  // In range, because the equal-length case has already returned.
  const char next = statement[name.size()];
  return next == ' ' || next == ';' || next == '\0';
}

// Returns the number of words the statement produced, or 0 when EmitInstruction returns false. The
// statement is expected in normalised form: the mnemonic starts at the first character and ends at
// a blank, a semicolon or the end of the text.
int TArvaneEncode::DispatchStatement(std::string_view statement) {
  if (statementTrace) statementTrace->push_back(std::string(statement));
  // Every statement starts from the same parse state.
  wordCount = 0;
  // Operand parsing leaves flags and signs behind in these members, so without the reset one
  // statement could change how the next is read.
  opt = TParseOptions{};
  is32Instruction = false;
  rangeType = TRangeType::None;
  lastOperandWords = 2;
  labelFlag = false;

  const bool k7a = model == TArvaneModel::K7A;
  const bool k7b = model == TArvaneModel::K7B;
  const bool k7ac = model == TArvaneModel::K7AC;
  size_t h = 0;
  while (h < statement.size() && statement[h] != ' ' && statement[h] != ';') ++h;
  const std::string_view mnem = statement.substr(0, h);
  // Exactly one separator is dropped. In "MOV K1 D0;" the operands are "K1 D0;", still with the
  // semicolon; in "ANB;" they are empty.
  const std::string_view operands = h < statement.size() ? statement.substr(h + 1) : std::string_view();
  // Keeps apart three cases the operand text alone cannot show: a blank, a semicolon directly
  // after the mnemonic, and a statement that simply ends.
  const char after = h < statement.size() ? statement[h] : '\0';
  auto is = [&](std::string_view name) { return mnem == name; };
  // Stands in for a word that was not found. Its indices are all -1 and motion is false, so each
  // group test fails without a null check.
  static const TMnemonicEntry none;
  const TMnemonicEntry* found = MnemonicIndex().Find(mnem);
  const TMnemonicEntry& entry = found ? *found : none;

  // Each group runs only while this is negative. Encoders must therefore return 0 or a positive
  // error code; a negative one would let later groups try a statement that was already claimed.
  int result = -1;  // -1: no mnemonic matched yet

  // Group A: motion commands without operands, an M-code may follow.
  if (after == ';' || (h + 1 < statement.size() && statement[h + 1] == 'M')) {
    // On another model a K7B-only command is left unclaimed here and falls through to the last
    // group, where its G ends in ErrSyntax.
    if (entry.a >= 0 && !(kA[entry.a].k7bOnly && !k7b)) {
      const TGroupA& a = kA[entry.a];
      result = EncodeMCodeOnly(k7b ? a.wordK7B : a.wordK7A, operands);
    }
  }

  // Group B: instructions without operands.
  if (result < 0 && entry.b >= 0) {
    words[0] = kNoOperand[entry.b].word;
    wordCount = 1;
    // The semicolon must follow directly: "ANB;" is accepted, while "ANB ;" and "ANB X0;" are
    // errors. The statement counts as claimed either way, so no later group sees it.
    result = after == ';' ? 0 : ErrSyntax;
  }

  // Group C: motion and positioning.
  if (result < 0 && entry.motion) {
    // A modifiable copy, because on K7AC the mask builder rewrites axis letters in place and the
    // operand encoder must then read the rewritten text.
    std::string text(operands);
    // The two steps depend on each other: BuildAxisMask leaves the word with its axis bits in
    // words[0], and the encoder reads those bits to know which operands to expect and in what
    // order.
    auto masked = [&](uint16_t codeWord, int (TArvaneEncode::*encoder)(std::string_view)) {
      if (int e = BuildAxisMask(codeWord, text)) return e;
      return (this->*encoder)(text);
    };
    if (is("DRV")) {
      // For "DRV X100 Y200;" the mask is 0x8000 for X and 0x2000 for Y, giving the word 0xA005,
      // and the encoder then expects an X and a Y operand.
      result = masked(5, &TArvaneEncode::EncodeDrvOperands);
    } else if (is("LIN")) {
      result = masked(7, &TArvaneEncode::EncodeLinOperands);
    } else if (is("G00")) {
      result = masked(k7b ? 255 : 116, &TArvaneEncode::EncodeDrvOperands);
    } else if (k7a && is("G00Z")) {
      // There are no axis bits to build, so the word is set directly. EncodeDrvOperands recognises
      // 125 before it looks at any mask and expects a single Z operand.
      words[0] = 125;
      wordCount = 1;
      result = EncodeDrvOperands(text);
    } else if (is("G01")) {
      result = masked(k7b ? 511 : 117, &TArvaneEncode::EncodeLinOperands);
    } else if (k7a && is("G01Z")) {
      // Unlike G00Z this goes through the mask builder, because a feed is optional: an F after the
      // Z sets bit 15, and the encoder then reads two operands instead of one.
      result = masked(126, &TArvaneEncode::EncodeLinOperands);
    } else if (is("CW")) {
      // 8 is the centre form; the mask builder changes it to 9 when an R is present. "CW X100 Y100
      // R50 F200;" gives 0xF009, "CW X100 Y100 I50 J50;" gives 0xF008.
      result = masked(8, &TArvaneEncode::EncodeArcOperands);
    } else if (is("CCW")) {
      // Centre form 10, radius form 11, chosen by the mask builder in the same way as for CW.
      result = masked(10, &TArvaneEncode::EncodeArcOperands);
    } else if (is("G02")) {
      result = masked(k7b ? 767 : 118, &TArvaneEncode::EncodeArcOperands);
    } else if (is("G03")) {
      result = masked(k7b ? 1023 : 120, &TArvaneEncode::EncodeArcOperands);
    } else if (is("TIM")) {
      // No axes are involved, so the mask builder is skipped and EncodeTimeOperand stores the word
      // itself.
      result = EncodeTimeOperand(12, text);
    } else if (is("G04")) {
      result = EncodeTimeOperand(k7b ? 1279 : 122, text);
    } else if (is("INTR")) {
      result = masked(17, &TArvaneEncode::EncodeIntrOperands);
    } else if (is("SINTR")) {
      // Bit 15 names the axis here, set for X and clear for Y. SINTR needs exactly one F and DINTR
      // exactly two; any other count fails in the mask builder.
      result = masked(18, &TArvaneEncode::EncodeSintrOperands);
    } else if (is("DINTR")) {
      result = masked(19, &TArvaneEncode::EncodeDintrOperands);
    } else if (is("MOVC")) {
      // Called on K7AC only for its letter rewrite, which turns Z into Y. The other models must
      // skip it, because the mask builder has no case for 20 and would answer ErrSyntax.
      result = k7ac ? BuildAxisMask(20, text) : 0;
      if (result == 0) {
        // Classified after the rewrite, so "MOVC X10 Z20;" on K7AC counts as X and Y: class 3,
        // word 21. X alone is class 1 and keeps word 20; a lone Y is refused.
        const int cls = ClassifyAxes(text);
        result = cls == 1   ? EncodeSetPositionOperands(1, 20, text)
                 : cls == 3 ? EncodeSetPositionOperands(3, 21, text)
                            : ErrSyntax;
      }
    } else if (is("CNTC")) {
      result = k7ac ? BuildAxisMask(22, text) : 0;
      if (result == 0) result = EncodeCentreOperands(22, text);
    } else if (is("RADC")) {
      result = EncodeRadiusOperand(23, text);
    } else if (is("SETT")) {
      // The K7AC rewrite happens inside EncodeSett, which therefore takes the text by reference,
      // and the choice of word by axes is made there as well.
      result = EncodeSett(text);
    }
  }

  // Group D bit instructions: only with an operand.
  if (result < 0 && after != ';' && entry.bit >= 0) {
    // With a semicolon directly after the mnemonic this group is passed over, so "LD;" reaches the
    // last group and ends as a syntax error.
    const TBitInstr& b = kBit[entry.bit];
    result = EncodeBitOperand(b.word, b.kind, operands);
  }

  // Groups D and E: applied instructions.
  if (result < 0 && entry.applied >= 0) {
    // The separator is not tested here: "MOV;" goes to its encoder with empty operands, and the
    // encoder decides.
    const TApplied& a = kApplied[entry.applied];
    // There is no default case. A class added to TClass without a case here would leave the result
    // at -1, and the statement would be judged by its first letter below.
    switch (a.cls) {
      case TClass::Range:
        result = EncodeRangeOperands(a.word, operands);
        break;
      case TClass::Timer:
        // The two flags are 32-bit and timer. TMR, CNT and DCNT share one encoder, and since CNT
        // and DCNT also share word 104, the first flag is all that separates them.
        result = EncodeTimerCounterOperands(a.word, false, true, operands);
        break;
      case TClass::Counter:
        result = EncodeTimerCounterOperands(a.word, false, false, operands);
        break;
      case TClass::Counter32:
        result = EncodeTimerCounterOperands(a.word, true, false, operands);
        break;
      case TClass::Pulse:
        result = EncodePulseOperand(a.word, operands);
        break;
      case TClass::Label:
        result = EncodeLabelOperand(a.word, operands);
        break;
      case TClass::Word:
        result = EncodeWordOperands(a.word, a.is32, a.kind, operands);
        break;
      case TClass::Compare:
        result = EncodeCompareOperands(a.word, a.is32, a.kind, operands);
        break;
      case TClass::ModbusConvert:
        result = EncodeModbusConvertOperands(a.word, a.is32, a.kind, operands);
        break;
      case TClass::Single:
        result = EncodeSingleWordOperand(a.word, a.is32, operands);
        break;
      case TClass::ModuleTo:
        // The flag gives the direction: true for TO, false for FROM.
        result = EncodeModuleTransferOperands(a.word, a.is32, true, operands);
        break;
      case TClass::ModuleFrom:
        result = EncodeModuleTransferOperands(a.word, a.is32, false, operands);
        break;
      case TClass::Out:
        result = EncodeOutOperand(a.word, operands);
        break;
      case TClass::Float:
        result = EncodeFloatOperands(a.word, a.kind, operands);
        break;
    }
  }

  // Group F: contact comparisons, 16-bit then the D forms.
  if (result < 0 && entry.compare >= 0)
    result = EncodeCompareOperands(kContactCompare[entry.compare].word, false, 2, operands);
  // Uses the word of the 16-bit form, so "DLD=" is encoded as 137 with the 32-bit flag set. Kind 2
  // marks a contact comparison; 0 and 1 come from the CMP and ZCP rows.
  if (result < 0 && entry.dCompare >= 0)
    result = EncodeCompareOperands(kContactCompare[entry.dCompare].word, true, 2, operands);

  // Group G: program words, decided by the first letter.
  if (result < 0) {
    // The encoders get the whole statement here, since the number is joined to its letter, as in
    // "M10". A bit mnemonic without operand can arrive too: "OR;" is tried as an O word.
    switch (statement.empty() ? '\0' : statement[0]) {
      case 'M':
        result = EncodeProgramWord(96, statement);
        break;
      case 'P':
        // Set before the encoder runs, for P and O words but not for M. This function clears it at
        // the start of a statement, not at the end.
        labelFlag = true;
        result = EncodeProgramWord(98, statement);
        break;
      case 'O':
        labelFlag = true;
        result = EncodeProgramWord(99, statement);
        break;
      default:
        // Nothing matched, so no word from a partial attempt is left to be emitted.
        words[0] = 0;
        wordCount = 0;
        result = ErrSyntax;
        break;
    }
  }

  opt = TParseOptions{};
  is32Instruction = false;
  // Running out of code space is not a mistake in the statement, so it gets no syntax detail. A
  // mnemonic found in the index counts as known even where this model refuses it.
  if (result != 0 && result != ErrCodeSize) DescribeSyntaxError(mnem, operands, found != nullptr);
  // Read before EmitInstruction, so the returned count does not depend on what that call does to
  // wordCount.
  const int emitted = wordCount;
  return EmitInstruction(result) ? emitted : 0;
}

// Picks the most specific message that applies: unknown word, operands absent, wrong kind of
// device for a bit instruction, then the general refusal.
void TArvaneEncode::DescribeSyntaxError(std::string_view mnem, std::string_view operands, bool knownInstruction) {
  std::string taken(operands);
  while (!taken.empty() && (taken.back() == ';' || taken.back() == ' ')) taken.pop_back();
  // A letter with digits only, such as "M10" or "P5", is in no table but is still a known form. A
  // bare "O" does not qualify.
  const bool programWord = mnem.size() > 1 && (mnem[0] == 'O' || mnem[0] == 'P' || mnem[0] == 'M') &&
                           std::all_of(mnem.begin() + 1, mnem.end(), [](char c) { return c >= '0' && c <= '9'; });
  // Cleared before the early return, so a statement without a mnemonic does not keep the detail of
  // an earlier one.
  syntaxDetailArgs_.clear();
  syntaxDetail_.clear();
  // A statement the lexer took apart (a motion line's words) names nothing of its own.
  if (mnem.empty()) return;
  if (!knownInstruction && !programWord) {
    // The template keeps its placeholders and the words go into syntaxDetailArgs_, pushed in the
    // order %1, %2, %3.
    syntaxDetail_ = TrNoop("unknown instruction \"%1\"");
    syntaxDetailArgs_.emplace_back(mnem);
  } else if (taken.empty()) {
    syntaxDetail_ = TrNoop("\"%1\" cannot stand without operands");
    syntaxDetailArgs_.emplace_back(mnem);
  } else if (const std::string_view kinds = BitOperandKinds(mnem); !kinds.empty()) {
    // %1 stands twice in the text but is pushed once; the device list is the third argument.
    syntaxDetail_ = TrNoop("\"%1\" cannot take \"%2\": %1 takes %3");
    syntaxDetailArgs_.emplace_back(mnem);
    syntaxDetailArgs_.push_back(taken);
    syntaxDetailArgs_.emplace_back(kinds);
  } else {
    syntaxDetail_ = TrNoop("\"%1\" cannot take \"%2\"");
    syntaxDetailArgs_.emplace_back(mnem);
    syntaxDetailArgs_.push_back(taken);
  }
}

// An empty result means the mnemonic has no device list, and the caller uses that to choose its
// message. The views refer to string literals, so they stay valid. A new contact in kBit needs
// adding to the list here too.
std::string_view BitOperandKinds(std::string_view mnem) {
  // As EncodeBitOperand (kinds 1 to 3), EncodeOutOperand and
  // EncodePulseOperand check them.
  static constexpr std::string_view contacts[] = {"LD",   "LDP", "LDF", "LDI", "AND", "ANDP",
                                                  "ANDF", "ANI", "OR",  "ORP", "ORF", "ORI"};
  if (std::find(std::begin(contacts), std::end(contacts), mnem) != std::end(contacts)) return "X, Y, M, S, T, C";
  if (mnem == "OUT") return "Y, M, S";
  if (mnem == "SET") return "Y, M, S, D, V, Z";
  if (mnem == "RST") return "Y, M, S, T, C, D, V, Z";
  if (mnem == "PLS" || mnem == "PLF") return "Y, M";
  return {};
}
