// Mnemonic dispatch: instruction words per model.
#include <gtest/gtest.h>

#include "compilertestutil.h"

namespace {

struct TWordCase {
  std::vector<TArvaneModel> models;
  const char* statement;
  W words;  // empty: the statement fails
};

const std::vector<TArvaneModel> kAll = {K7A, K7B, K7AC};

const TWordCase kDispatchCases[] = {
    {kAll, "LD X0", {29, 0, 1024}},
    {kAll, "LDP X0", {113, 0, 1024}},
    {kAll, "LDF X0", {105, 0, 1024}},
    {kAll, "ORI M5", {34, 0, 2053}},
    {kAll, "ANB", {35}},
    {kAll, "ANB K1", {}},
    {kAll, "XABP", {1092}},
    {kAll, "INV", {110}},
    {kAll, "INV X0", {}},
    {kAll, "STL S0", {}},
    {kAll, "DRVZ", {13}},
    {kAll, "DRVZ M10", {13, 97, 7, 10}},
    {kAll, "DRVZ K1", {}},
    {kAll, "DRVZ M2", {}},
    {kAll, "CANC", {24}},
    {kAll, "MOV K10 D0", {50, 7, 10, 1, 0}},
    {kAll, "MOVP K10 D0", {1074, 7, 10, 1, 0}},
    {kAll, "DMOV K100000 D0", {50, 0x8007, 1, 0x86A0, 0x8001, 0}},
    {kAll, "ZRSTP M0 M10", {1151, 0, 2048, 0, 2058}},
    {kAll, "LD", {}},
    {kAll, "OR", {}},
    {kAll, "LD= D0 K5", {137, 1, 0, 7, 5}},
    {kAll, "DLD= D0 K5", {137, 0x8001, 0, 0x8007, 0, 5}},
    {kAll, "AND<> D0 D1", {146, 1, 0, 1, 1}},
    {kAll, "OR| D0 D1", {135, 1, 0, 1, 1}},
    {{K7A}, "G00 X100 Y200", {41076, 0x8007, 0, 100, 0x8007, 0, 200}},
    {{K7AC}, "G00 X100 Z200", {41076, 0x8007, 0, 100, 0x8007, 0, 200}},
    {{K7AC}, "G00 X100 Y200", {}},
    {{K7B}, "G00 X100 Y200", {255, 40960, 0x8007, 0, 100, 0x8007, 0, 200}},
    {kAll, "M102", {96, 7, 102}},
    {kAll, "P5", {98, 1, 10029}},
    {kAll, "OX3", {99, 1, 10283}},
    {kAll, "OY99", {99, 1, 10479}},
    {kAll, "O100", {99, 1, 10480}},
    {{K7A}, "SETT Y1", {32795, 0x8007, 0, 1}},
    {{K7A, K7B}, "MOVC Y1", {}},
    {{K7A, K7AC}, "G90", {123}},
    {{K7B}, "G90", {23295}},
    {{K7A, K7AC}, "G91", {124}},
    {{K7B}, "G91", {23551}},
    {{K7B}, "G17", {4607}},
    {{K7B}, "G18", {4863}},
    {{K7B}, "G19", {5119}},
    {{K7A, K7AC}, "G04 X1", {122, 0x8007, 0, 100}},
    {{K7B}, "G04 X1", {1279, 0x8007, 0, 100}},
    {{K7A, K7AC}, "G04 XD100", {122, 1, 100}},
    {{K7A, K7AC}, "G04 D100", {122, 1, 100}},
    {{K7B}, "G04 XD100", {1279, 1, 100}},
    {{K7B}, "G04 D100", {1279, 1, 100}},
    {{K7A, K7AC}, "G04 XDD20", {122, 0x8001, 20}},
    {{K7B}, "G04 XDD20", {1279, 0x8001, 20}},
    {{K7A, K7AC}, "G04 D100V3", {122, 0xB1, 100}},
    {{K7B}, "G04 XD100V3", {1279, 0xB1, 100}},
    {{K7A, K7AC}, "G04 X.5", {122, 0x8007, 0, 50}},
    {{K7A, K7AC}, "G04 P1500", {122, 0x8007, 0, 150}},
    {{K7B}, "G04 P5", {1279, 0x8007, 0, 0}},
    {kAll, "G04 XK100", {}},
    {kAll, "G04 X1A5", {}},
    {kAll, "G04 PZ3", {}},
    {{K7A}, "G00 Z5", {125, 0x8007, 0, 5}},
    {{K7A}, "G01 Z5 F2", {0x807E, 0x8007, 0, 5, 0x8007, 0, 2}},
    // Hexadecimal motion values: the letters A to F are digits, an F among
    // them starts no feed word, and the Z move and its feed keep the form.
    {{K7A, K7AC}, "G01 XHH1F0", {0x8075, 0x8006, 0, 0x1F0}},
    {{K7B}, "G01 XHH1F0", {0x1FF, 0x8000, 0x8006, 0, 0x1F0}},
    {{K7A, K7AC}, "G01 XHHfffcb6f0", {0x8075, 0x8006, 0xFFFC, 0xB6F0}},
    {{K7A}, "G01 XH1F YHHabcdef FHF", {0xE075, 6, 0x1F, 0x8006, 0xAB, 0xCDEF, 6, 0xF}},
    {{K7AC}, "G01 XH1F ZHHabcdef FHF", {0xE075, 6, 0x1F, 0x8006, 0xAB, 0xCDEF, 6, 0xF}},
    {{K7B}, "G01 XH1F ZHHabcdef FHF", {0x1FF, 0xA001, 6, 0x1F, 0x8006, 0xAB, 0xCDEF, 6, 0xF}},
    {{K7A}, "G00 ZHf00f", {125, 6, 0xF00F}},
    {{K7A}, "G01 ZHHffffffff FHHf1", {0x807E, 0x8006, 0xFFFF, 0xFFFF, 0x8006, 0, 0xF1}},
    {{K7A}, "G01 Z5 FHH1F", {0x807E, 0x8007, 0, 5, 0x8006, 0, 0x1F}},
    // A motion code without axes compiles nothing: its M-code is an
    // instruction of its own (96), never an operand word (97) behind nothing.
    {kAll, "G1 M3", {96, 7, 3}},
    {kAll, "G01 F500 M7", {}},  // a feed alone sets no speed: the line is refused
    {{K7A}, "G01 Z5 M3", {126, 0x8007, 0, 5, 97, 7, 3}},
    {{K7B}, "G17 M3", {0x11FF, 97, 7, 3}},
    {kAll, "G01 XHH1.5", {}},
    {kAll, "G01 XHH1F.5", {}},
    // The Z move of K7A and its feed take any operand the line has, never
    // leaving a feed out: registers, K constants.
    {{K7A}, "G01 Z5 FD255", {0x807E, 0x8007, 0, 5, 1, 255}},
    {{K7A}, "G01 Z5 FK10", {0x807E, 0x8007, 0, 5, 7, 10}},
    {{K7A}, "G00 ZD5", {125, 1, 5}},
    {{K7A}, "G01 ZD5@V1 FD6V2", {0x807E, 0x91, 5, 0xA1, 6}},
    // A point in a register is refused, never read as thousandths.
    {kAll, "G01 X1 FD5.5", {}},
    {{K7A}, "G01 ZD5.5", {}},
    {kAll, "MOV D0.5 D1", {}},
};

}  // namespace

TEST(MnemonicDispatch, InstructionWords) {
  for (const TWordCase& c : kDispatchCases) {
    for (TArvaneModel m : c.models) {
      TCompiled r = CompileText(m, c.statement);
      if (c.words.empty()) {
        EXPECT_TRUE(r.failed) << ModelName(m) << " " << c.statement;
        EXPECT_TRUE(r.words.empty()) << ModelName(m) << " " << c.statement;
      } else {
        EXPECT_FALSE(r.failed) << ModelName(m) << " " << c.statement;
        EXPECT_EQ(r.words, c.words) << ModelName(m) << " " << c.statement;
      }
    }
  }
}

TEST(MnemonicDispatch, MnemonicNeedsABlankSemicolonOrEnd) {
  EXPECT_TRUE(TArvaneEncode::IsMnemonic("LD", "LD X0;"));
  EXPECT_TRUE(TArvaneEncode::IsMnemonic("LD", "LD;"));
  EXPECT_TRUE(TArvaneEncode::IsMnemonic("DLN", "DLN"));
  EXPECT_FALSE(TArvaneEncode::IsMnemonic("LD", "LDP X0;"));
  EXPECT_FALSE(TArvaneEncode::IsMnemonic("LDP", "LD X0;"));
}

TEST(MnemonicDispatch, MnemonicIsTheWholeWord) {
  EXPECT_EQ(DispatchOnly(K7A, "LD X0;"), (W{29, 0, 1024}));
  for (const char* statement : {"LDX X0;", "LDPP X0;", "OUTT Y0;", "MOVPPPPPPP K1 D0;", "L X0;"})
    EXPECT_TRUE(DispatchOnly(K7A, statement).empty()) << statement;
  EXPECT_TRUE(DispatchOnly(K7A, std::string("LD\0 X0;", 7)).empty());  // a NUL is no part of LD
}

TEST(MnemonicDispatch, G17OnlyOnK7B) {
  // The two-axis lexers drop G17; written as a statement of its own it is no
  // instruction there.
  for (TArvaneModel m : {K7A, K7AC}) {
    TCompiled r = CompileText(m, "G17");
    EXPECT_FALSE(r.failed);
    EXPECT_TRUE(r.statements.empty());
  }
}
