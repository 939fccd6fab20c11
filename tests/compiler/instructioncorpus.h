/*
 * Builds a table of statements together with the words each must compile to. Small builders turn
 * one operand into its type word followed by its value words, Cat joins them in the order the
 * compiler has to emit them, and Corpus() gathers the rows through a local lambda. The corpus test
 * writes mnemonic, blank and operands as one statement, compiles it on each model of the row and
 * compares the result with the instruction word followed by the operand words. Expected words are
 * literals or come from these builders, so a wrong builder shows up as a failing row.
 */
#pragma once
// A corpus of one valid statement per mnemonic of the instruction set, per
// model, with the words the encoding rules give for it (instruction word,
// pulse bit, type and value words), built here independently of the compiler.
#include <cstring>
#include <string>
#include <vector>

#include "compilertestutil.h"

namespace corpus {

// ---- operand words by rule ----
inline W K(int v) { return {7, static_cast<uint16_t>(v)}; }
// Keeps the low 32 bits of v and puts the high word first: 70000 gives {0x8007, 1, 0x1170} and -2
// gives {0x8007, 0xFFFF, 0xFFFE}.
inline W KK(int64_t v) {
  uint32_t u = static_cast<uint32_t>(v);
  return {0x8007, static_cast<uint16_t>(u >> 16), static_cast<uint16_t>(u)};
}
inline W Hx(int v) { return {6, static_cast<uint16_t>(v)}; }
inline W D(int n) { return {1, static_cast<uint16_t>(n)}; }
// The 0x8000 bit of the type word marks 32-bit access. The register number still takes one word,
// unlike a 32-bit constant, which takes two.
inline W DD(int n) { return {0x8001, static_cast<uint16_t>(n)}; }
inline W Vr(int n) { return {1, static_cast<uint16_t>(10000 + n)}; }
// Z numbers advance by two, so Z1 is 10010, while V1 is 10001 in steps of one.
inline W Zr(int n) { return {0x8001, static_cast<uint16_t>(10008 + 2 * n)}; }
// Takes the device number already converted from octal: X17 is passed as 15 and gives 1039. Yb
// works the same way, so Y377 is passed as 255.
inline W Xb(int oct) { return {0, static_cast<uint16_t>(1024 + oct)}; }
inline W Yb(int oct) { return {0, static_cast<uint16_t>(1280 + oct)}; }
inline W Mb(int n) { return {0, static_cast<uint16_t>(2048 + n)}; }
inline W Sb(int n) { return {0, static_cast<uint16_t>(n)}; }
inline W Tb(int n) { return {0, static_cast<uint16_t>(1536 + n)}; }
inline W Cb(int n) { return {0, static_cast<uint16_t>(6144 + n)}; }
// The word address of a timer, as TMR and SUB use it. Contacts such as AND T4 take the bit address
// from Tb instead, with type 0.
inline W Tw(int n) { return {1, static_cast<uint16_t>(10481 + n)}; }
// Counters up to C199 take one number each, those from C200 on take two: C199 is 10936, C200 is
// 10937 and C201 is 10939. CCw has the same numbers under the 32-bit type.
inline W Cw(int n) { return {1, static_cast<uint16_t>(n <= 199 ? 10737 + n : 10537 + 2 * n)}; }
inline W CCw(int n) { return {0x8001, static_cast<uint16_t>(n <= 199 ? 10737 + n : 10537 + 2 * n)}; }
inline W Lbl(int n) { return {1, static_cast<uint16_t>(10024 + n)}; }
// Digit groups such as K4Y0: the type word is 7 plus the digit count, and the value is the bit
// address of the first device. K4Y0 gives {11, 1280} and K8X0 in a 32-bit form gives {0x800F,
// 1024}. A letter other than X, Y or M falls back to base 0, the base of S.
inline W Group(int digits, char dev, int n, bool wide) {
  uint16_t base = dev == 'X' ? 1024 : dev == 'Y' ? 1280 : dev == 'M' ? 2048 : 0;
  return {static_cast<uint16_t>((7 + digits) | (wide ? 0x8000 : 0)), static_cast<uint16_t>(base + n)};
}
// Copies the bit pattern of the float instead of converting its value: 1.5 is 0x3FC00000 and gives
// {0x8006, 0x3FC0, 0}. The type word is the one 32-bit hexadecimal constants have.
inline W Fl(float f) {
  uint32_t b;
  std::memcpy(&b, &f, 4);
  return {0x8006, static_cast<uint16_t>(b >> 16), static_cast<uint16_t>(b)};
}
inline W Mc(int n) { return {97, 7, static_cast<uint16_t>(n)}; }

// Keeps the order of the parts. A part may also be a bare word such as {0xB800}, which is how the
// K7B rows put the axis pattern in front of the operands.
inline W Cat(std::initializer_list<W> parts) {
  W out;
  for (const W& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

inline const std::vector<TArvaneModel> kAll = {K7A, K7B, K7AC};
inline const std::vector<TArvaneModel> kTwoAxis = {K7A, K7AC};

struct TCorpusEntry {
  std::string mnemonic;
  // Empty means that the mnemonic stands alone; the test then adds no blank after it.
  std::string operands;  // as written after the mnemonic
  // For K7A and K7AC motions this already includes the axis mask. The test adds 0x400 for the
  // pulse form, so that bit must be clear in rows with pulseForm set.
  uint16_t word;
  W operandWords;
  std::vector<TArvaneModel> models;
  bool pulseForm;  // the mnemonic + "P" with word + 0x400 exists too
};

// Returns a new vector on each call. A mnemonic may have several rows, one per operand form or
// model, and the corpus test counts its name once. A new mnemonic, or a new pulse form of one,
// changes the total of distinct names which that test expects.
inline std::vector<TCorpusEntry> Corpus() {
  std::vector<TCorpusEntry> c;
  // The pulse flag comes before the model list, so a row limited to some models has to spell out
  // false first. Without a list the row runs on all three models.
  auto add = [&](std::string m, std::string ops, uint16_t w, W words, bool pulse = false,
                 std::vector<TArvaneModel> models = kAll) {
    c.push_back({std::move(m), std::move(ops), w, std::move(words), std::move(models), pulse});
  };
  // Group A (an M-code may follow).
  add("DRVZ", "", 13, {});
  // The M-code becomes an operand of the instruction, so the full result is {14, 97, 7, 5}.
  add("SETR", "M5", 14, Mc(5));
  add("DRVR", "", 15, {});
  add("CANC", "", 24, {});
  add("ABST", "", 25, {});
  add("INCT", "M9", 26, Mc(9));
  add("G90", "", 123, {}, false, kTwoAxis);
  add("G91", "", 124, {}, false, kTwoAxis);
  // K7B has its own words for G codes: the G number in the high byte and 0xFF in the low byte,
  // here 0x5A for 90. G90 and G91 therefore need separate rows.
  add("G90", "", 0x5AFF, {}, false, {K7B});
  add("G91", "", 0x5BFF, {}, false, {K7B});
  add("G17", "", 0x11FF, {}, false, {K7B});
  add("G18", "", 0x12FF, {}, false, {K7B});
  add("G19", "", 0x13FF, {}, false, {K7B});
  // Group B.
  add("ANB", "", 35, {});
  add("ORB", "", 36, {});
  add("SRET", "", 43, {});
  add("BRET", "", 45, {});
  add("RPE", "", 47, {});
  add("XAB", "", 68, {}, true);
  add("YAB", "", 69, {}, true);
  add("INV", "", 110, {});
  // Group C, two-axis models (mask bits 15..11 of the word).
  add("DRV", "X1 FX2 Y3 FY4", 5 | 0xF000, Cat({KK(1), KK(2), KK(3), KK(4)}), false, {K7A});
  add("DRV", "X1 FX2 Z3 FZ4", 5 | 0xF000, Cat({KK(1), KK(2), KK(3), KK(4)}), false, {K7AC});
  // X and Y set bits 15 and 13, so the word is 116 | 0xA000 = 0xA074. The mask tells which
  // operands follow, as the operand words carry no axis letter.
  add("G00", "X1 Y-2", 116 | 0xA000, Cat({KK(1), KK(-2)}), false, {K7A});
  add("LIN", "X1 Y2 F3", 7 | 0xE000, Cat({KK(1), KK(2), KK(3)}), false, {K7A});
  add("G01", "X1 Z2 F3", 117 | 0xE000, Cat({KK(1), KK(2), KK(3)}), false, {K7AC});
  add("INTR", "Y1 F2", 17 | 0x6000, Cat({KK(1), KK(2)}), false, {K7A});
  add("CW", "X1 Y2 I3 J4 F5", 8 | 0xF800, Cat({KK(1), KK(2), KK(3), KK(4), KK(5)}), false, {K7A});
  add("CCW", "X1 R-2 F3", 11 | 0xB000, Cat({KK(1), KK(-2), KK(3)}), false, {K7A});
  add("G02", "Z1 K2", 118 | 0x5000, Cat({KK(1), KK(2)}), false, {K7AC});
  add("G03", "X1 Y2 R3", 121 | 0xE000, Cat({KK(1), KK(2), KK(3)}), false, {K7A});
  add("SINTR", "X1 F2", 18 | 0x8000, Cat({KK(1), KK(2)}), false, kTwoAxis);
  // With Y the word stays a plain 19; the X form below sets bit 15 and becomes 0x8013.
  add("DINTR", "Y1 F2 F3", 19, Cat({KK(1), KK(2), KK(3)}), false, {K7A});
  add("MOVC", "X1 Y2", 21, Cat({KK(1), KK(2)}), false, {K7A, K7B});
  // One axis has the word 20, two axes have 21. SETT on K7A and K7AC differs likewise: 27 with bit
  // 15 set for Y alone (0x801B), 28 for two axes.
  add("MOVC", "X1", 20, KK(1), false, kAll);
  add("SETT", "X1 Z2", 28, Cat({KK(1), KK(2)}), false, {K7AC});
  add("SETT", "Y1", 0x801B, KK(1), false, {K7A});
  add("CNTC", "I1 J-2", 22, Cat({KK(1), KK(-2)}), false, {K7A, K7B});
  add("RADC", "R5", 23, KK(5), false, kAll);
  add("TIM", "K5", 12, K(5), false, kAll);
  // The time after X is stored times 100, so X2 becomes 200.
  add("G04", "X2", 122, KK(200), false, kTwoAxis);
  // Group C, K7B (axis-pattern word behind the word).
  add("DRV", "X1 Y2 FY3 Z4", 5, Cat({{0xB800}, KK(1), KK(2), KK(3), KK(4)}), false, {K7B});
  // The operands are written Z first on purpose: the words must come out in the order X, Z
  // whatever the order in the text. The G01 row below checks the same with a feed.
  add("G00", "Z1 X2", 0xFF, Cat({{0x8800}, KK(2), KK(1)}), false, {K7B});
  add("LIN", "Y1 Z2 F3", 7, Cat({{0x6001}, KK(1), KK(2), KK(3)}), false, {K7B});
  add("G01", "Z2 X1 F3", 0x1FF, Cat({{0xA001}, KK(1), KK(2), KK(3)}), false, {K7B});
  // Arc patterns use the low byte, from X at 0x80 down through Y, Z, I, J, K and R to F at 1. X,
  // Y, Z, J, K and F add up to 0xED.
  add("CW", "X1 Y2 Z3 J4 K5 F6", 8, Cat({{0xED}, KK(1), KK(2), KK(3), KK(4), KK(5), KK(6)}), false, {K7B});
  add("CCW", "Y1 R2", 10, Cat({{0x42}, KK(1), KK(2)}), false, {K7B});
  add("G02", "X1 I2 F3", 0x2FF, Cat({{0x91}, KK(1), KK(2), KK(3)}), false, {K7B});
  add("G03", "Y1 Z2 K3", 0x3FF, Cat({{0x64}, KK(1), KK(2), KK(3)}), false, {K7B});
  // INTR has no pattern word even on K7B; its mask stays in the instruction word, 17 | 0xE000 =
  // 0xE011.
  add("INTR", "X1 Y2 F3", 0xE011, Cat({KK(1), KK(2), KK(3)}), false, {K7B});
  add("SINTR", "Y1 F2", 18, Cat({KK(1), KK(2)}), false, {K7B});
  add("DINTR", "X1 F2 F3", 0x8013, Cat({KK(1), KK(2), KK(3)}), false, {K7B, K7AC});
  add("SETT", "X1 Y2 Z3", 28, Cat({{0xE000}, KK(1), KK(2), KK(3)}), false, {K7B});
  add("G04", "X2", 0x4FF, KK(200), false, {K7B});
  // Group D, bit instructions.
  add("LD", "X17", 29, Xb(15));
  add("LDP", "Y0", 113, Yb(0));
  add("LDF", "M10", 105, Mb(10));
  add("LDI", "S3", 30, Sb(3));
  add("AND", "T4", 31, Tb(4));
  add("ANDP", "C5", 114, Cb(5));
  add("ANDF", "X1", 106, Xb(1));
  // The highest numbers are used here to test the range ends: M4095 is 6143, one below C0, Y377 is
  // 1535, one below T0, and S1023 is one below X0.
  add("ANI", "M4095", 32, Mb(4095));
  add("OR", "Y377", 33, Yb(255));
  add("ORP", "S1023", 115, Sb(1023));
  add("ORF", "T255", 107, Tb(255));
  add("ORI", "C255", 34, Cb(255));
  add("SET", "Y1", 37, Yb(1));
  add("RST", "D9", 38, D(9));
  // Groups D and E.
  add("ZRST", "D0 D9", 127, Cat({D(0), D(9)}), true);
  add("TMR", "T1 K50", 103, Cat({Tw(1), K(50)}));
  add("CNT", "C2 D5", 104, Cat({Cw(2), D(5)}));
  // DCNT shares the word 104 with CNT. Only the type words and the two-word constant tell the
  // compiled forms apart.
  add("DCNT", "C201 K70000", 104, Cat({CCw(201), KK(70000)}));
  add("PLS", "M1", 108, Mb(1));
  add("PLF", "Y2", 109, Yb(2));
  add("CJ", "P1", 40, Lbl(1), true);
  add("CJN", "P2", 41, Lbl(2), true);
  add("CALL", "P3", 42, Lbl(3), true);
  add("JMP", "P4", 44, Lbl(4));
  add("RPT", "D3", 46, D(3));
  add("CMP", "D0 K5 M10", 48, Cat({D(0), K(5), Mb(10)}), true);
  add("ZCP", "K1 K9 D0 Y0", 49, Cat({K(1), K(9), D(0), Yb(0)}), true);
  add("MOV", "H1F D1", 50, Cat({Hx(0x1F), D(1)}), true);
  add("MMOV", "D1 D2", 51, Cat({D(1), D(2)}), true);
  // The widths are mixed: the source is a 32-bit register and the destination a 16-bit one,
  // although the mnemonic has no D prefix.
  add("RMOV", "D2 D3", 52, Cat({DD(2), D(3)}), true);
  add("BCD", "D0 K4Y0", 53, Cat({D(0), Group(4, 'Y', 0, false)}), true);
  add("BIN", "K4X0 D0", 54, Cat({Group(4, 'X', 0, false), D(0)}), true);
  add("ADD", "D0 K1 D0", 55, Cat({D(0), K(1), D(0)}), true);
  add("SUB", "T3 C4 D5", 56, Cat({Tw(3), Cw(4), D(5)}), true);
  add("MUL", "D0 V1 D2", 57, Cat({D(0), Vr(1), D(2)}), true);
  add("DIV", "D0 K3 D2", 58, Cat({D(0), K(3), D(2)}), true);
  add("INC", "D7", 59, D(7), true);
  add("DEC", "V2", 60, Vr(2), true);
  add("WAND", "D0 H0F D1", 61, Cat({D(0), Hx(0xF), D(1)}), true);
  add("WOR", "D0 D1 K2M0", 62, Cat({D(0), D(1), Group(2, 'M', 0, false)}), true);
  add("WXOR", "D0 D1 D2", 63, Cat({D(0), D(1), D(2)}), true);
  add("NEG", "D8", 64, D(8), true);
  add("TO", "K1 K2 D3 K4", 65, Cat({K(1), K(2), D(3), K(4)}), true);
  add("FROM", "K1 K2 D3 K4", 66, Cat({K(1), K(2), D(3), K(4)}), true);
  add("OUT", "M7", 67, Mb(7));
  add("DECMP", "D0 1.5 M0", 70, Cat({DD(0), Fl(1.5f), Mb(0)}), true);
  add("DEZCP", "D0 D2 D4 S0", 71, Cat({DD(0), DD(2), DD(4), Sb(0)}), true);
  add("DRAD", "D0 D2", 72, Cat({DD(0), DD(2)}), true);
  add("DDEG", "0.25 D2", 73, Cat({Fl(0.25f), DD(2)}), true);
  add("DEADD", "D0 D2 D4", 74, Cat({DD(0), DD(2), DD(4)}), true);
  // A number without K or H is a float in these instructions, even without a point: -3 gives
  // {0x8006, 0xC040, 0}.
  add("DESUB", "D0 -3 D4", 75, Cat({DD(0), Fl(-3.0f), DD(4)}), true);
  add("DEMUL", "D0 D2 D4", 76, Cat({DD(0), DD(2), DD(4)}), true);
  add("DEDIV", "D0 D2 D4", 77, Cat({DD(0), DD(2), DD(4)}), true);
  add("DEXP", "D0 D2", 78, Cat({DD(0), DD(2)}), true);
  add("DLN", "D0 D2", 79, Cat({DD(0), DD(2)}), true);
  add("DLOG", "D0 D2 D4", 80, Cat({DD(0), DD(2), DD(4)}), true);
  add("DESQR", "2 D2", 81, Cat({Fl(2.0f), DD(2)}), true);
  add("DPOW", "D0 D2 D4", 82, Cat({DD(0), DD(2), DD(4)}), true);
  // Only the first element names std::pair, and the loop takes the type of the list from it. If
  // the rows are reordered, the first one must still spell it out.
  for (auto [name, w] : {std::pair{"DSIN", 83},
                         {"DCOS", 84},
                         {"DTAN", 85},
                         {"DASIN", 86},
                         {"DACOS", 87},
                         {"DATAN", 88},
                         {"DSINH", 89},
                         {"DCOSH", 90},
                         {"DTANH", 91}})
    add(name, "D0 D2", static_cast<uint16_t>(w), Cat({DD(0), DD(2)}), true);
  add("MODRD", "K1 D0 K6", 94, Cat({K(1), D(0), K(6)}));
  add("MODWR", "K2 D1 K10", 95, Cat({K(2), D(1), K(10)}));
  // 32-bit forms.
  add("DCMP", "D0 K5 M10", 48, Cat({DD(0), KK(5), Mb(10)}), true);
  // The 32-bit forms reuse the instruction word of the 16-bit mnemonic, here 49 of ZCP. The word
  // operands change to 32-bit types, while bit operands such as Y0 stay as they are.
  add("DZCP", "K1 K9 D0 Y0", 49, Cat({KK(1), KK(9), DD(0), Yb(0)}), true);
  add("DMOV", "K100000 D0", 50, Cat({KK(100000), DD(0)}), true);
  add("DBCD", "D0 D2", 53, Cat({DD(0), DD(2)}), true);
  add("DBIN", "K8X0 D0", 54, Cat({Group(8, 'X', 0, true), DD(0)}), true);
  add("DADD", "D0 K-1 D2", 55, Cat({DD(0), KK(-1), DD(2)}), true);
  add("DSUB", "D0 H10 D2", 56, Cat({DD(0), {0x8006, 0, 0x10}, DD(2)}), true);
  add("DMUL", "D0 Z1 D4", 57, Cat({DD(0), Zr(1), DD(4)}), true);
  add("DDIV", "D0 D2 D4", 58, Cat({DD(0), DD(2), DD(4)}), true);
  add("DINC", "D0", 59, DD(0), true);
  add("DDEC", "C200", 60, CCw(200), true);
  add("DWAND", "D0 D2 D4", 61, Cat({DD(0), DD(2), DD(4)}), true);
  add("DWOR", "D0 D2 D4", 62, Cat({DD(0), DD(2), DD(4)}), true);
  add("DWXOR", "D0 D2 D4", 63, Cat({DD(0), DD(2), DD(4)}), true);
  // Written out because Tw gives the 16-bit type: T10 is 10481 + 10 = 10491.
  add("DNEG", "T10", 64, {0x8001, 10491}, true);
  add("DTO", "K1 K2 D4 K1", 65, Cat({KK(1), KK(2), DD(4), KK(1)}), true);
  add("DFROM", "K1 K2 D4 K1", 66, Cat({KK(1), KK(2), DD(4), KK(1)}), true);
  add("DFLT", "D0 D2", 93, Cat({DD(0), DD(2)}), true);
  add("DINT", "D0 D2", 92, Cat({DD(0), DD(2)}), true);
  // Group F: contact comparisons and their D forms.
  const std::pair<const char*, uint16_t> kContacts[] = {
      {"LD&", 128},  {"LD|", 129},  {"LD^", 130},  {"AND&", 131}, {"AND|", 132},  {"AND^", 133},  {"OR&", 134},
      {"OR|", 135},  {"OR^", 136},  {"LD=", 137},  {"LD>", 138},  {"LD<", 139},   {"LD<>", 140},  {"LD<=", 141},
      {"LD>=", 142}, {"AND=", 143}, {"AND>", 144}, {"AND<", 145}, {"AND<>", 146}, {"AND<=", 147}, {"AND>=", 148},
      {"OR=", 149},  {"OR>", 150},  {"OR<", 151},  {"OR<>", 152}, {"OR<=", 153},  {"OR>=", 154}};
  // Each of the 27 comparisons yields two rows with the same word, for example LD= and DLD= with
  // 137, which makes the 54 names the corpus test counts. They have no pulse form.
  for (auto [name, w] : kContacts) {
    add(name, "D1 K2", w, Cat({D(1), K(2)}));
    add(std::string("D") + name, "D1 K2", w, Cat({DD(1), KK(2)}));
  }
  return c;
}

}  // namespace corpus
