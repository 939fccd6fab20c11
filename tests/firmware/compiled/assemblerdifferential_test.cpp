// The firmware's IL assembler against the programming application's K7A
// compiler: every mnemonic with typical operands, G-code lines and refused
// statements give the same words on both sides, except where their rules
// differ (listed below with both outcomes).
#if !defined(QZ_FW_MODEL_K7B)

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "../fwtest.h"
#include "arvaneencode.h"
#include "assembledtext.h"
#include "ilassembler.h"

using namespace fw;

namespace {

using asmtext::Refused;

// The words of one statement as hex text, or "refused".
std::string Assembled(const std::string& line) { return asmtext::Assembled({line}); }

std::string Compiled(const std::string& line) {
  TArvaneEncode enc;
  return enc.Encode(line + ";\n") ? std::string(Refused) : enc.GetCode();
}

// One statement per line; every row of the assembler's mnemonic table with
// each of its P and D forms, index suffixes, the G-code dialect (the Z
// mnemonics that its lines produce are refused when written as statements,
// on both sides) and statements both sides refuse.
constexpr const char* Corpus = R"(DRVZ
SETR
DRVR
CANC
ABST
INCT
G90
G91
CANC M5
ANB
ORB
SRET
BRET
RPE
XAB
XABP
YAB
YABP
DRV X100 FX10 Y200 FY20 M3
DRV XK10 YD5
DRV XKK10 YDD5
DRV XD0V1 FXK5@Z1
G00 X10 Y20
LIN X10 Y20 F30
LIN X10 M5
G01 X10 Y20 F5
INTR X10 Y20 F5
INTR X10
CW X10 Y10 R5 F10
CCW X10 Y10 I5 J5 F5
G02 X10 Y10 R5 F10
G03 X10 Y10 I5 J0 F10
TIM K100
TIM D5
TIM KK100
TIM 100
TIM H10
TIM D0V1
SINTR X100 F10
SINTR Y100 F10
DINTR X100 F10 F20
MOVC X10
MOVC X10 Y20
SETT X1 Y2
SETT X1
SETT Y5
CNTC I1 J2
RADC R5
LD X0
LDP X7
LDF Y0
LDI M100
AND S5
ANDP T0
ANDF C5
ANI M0
OR X1
ORP M2
ORF M3
ORI M4
SET Y0
SET S0
SET D5
SET V1
SET Z1
RST T0
RST C0
RST D0
OUT Y0
OUT S1
ZRST M0 M10
ZRSTP D0 D5
ZRST T0 T5
TMR T0 K10
TMR T0 D5
TMR T255 10
CNT C0 K5
DCNT C200 K100000
DCNT C200 D0
PLS Y0
PLF M0
CJ P1
CJP P1
CJN P1
CJNP P1
CALL P1
CALLP P1
JMP P1
RPT K5
RPT D5
MOV K1 D0
MOV K-1 D0
MOVP H10 D0
DMOV K100000 D0
DMOVP D0 D2
MOV D0 K4Y0
MOV K4X0 D0
MOV T0 D0
MOV C0 D0
MOV D0V1 D2
MOV K5@V1 D0
MOV D0 D2Z1
MOV T0V1 D0
MOV K4M0V1 D0
MOV D0 V0
MMOV K5 D0
MMOVP D0 D2
MMOV K5 Z0
RMOV K100000 D0
RMOVP D0 D2
BCD D0 D1
BCDP D0 D1
DBCD D0 D2
BIN D0 D1
ADD D0 K1 D2
ADDP D0 K1 D2
DADD D0 K1 D2
DADDP D0 K1 D2
SUB D0 K1 D2
MUL D0 K2 D2
DMUL D0 K2 D4
DIV D0 K2 D2
DDIV D0 K2 D4
WAND D0 H0F D2
WOR D0 H0F D2
WXOR D0 H0F D2
DWXORP D0 H0F D2
CMP K1 D0 M0
CMPP K1 D0 M0
DCMP K1 D0 M0
ZCP K1 K5 D0 M0
DZCPP K1 K5 D0 M0
LD& D0 K1
LD| D0 K1
LD^ D0 K1
AND& D0 K1
AND| D0 K1
AND^ D0 K1
OR& D0 K1
OR| D0 K1
OR^ D0 K1
LD= D0 K1
LD> D0 K1
LD< D0 K1
LD<> D0 K1
LD<= D0 K1
LD>= D0 K1
AND= D0 K1
AND> D0 K1
AND< D0 K1
AND<> D0 K1
AND<= D0 K1
AND>= D0 K1
OR= D0 K1
OR> D0 K1
OR< D0 K1
OR<> D0 K1
OR<= D0 K1
OR>= D0 K1
DLD= D0 K1
DAND> D0 K100000
DOR<> D0 D2
LD= K4X0 K1
INC D0
INCP D0
DINC D0
DINCP D0
DEC D0
NEG D0
INC V0
DINC Z0
INC K4M0
TO K1 K0 D0 K1
TOP K1 K0 D0 K1
FROM K1 K0 D0 K1
FROMP K1 K0 D0 K1
DTO K1 K0 D0 K1
DTOP K1 K0 D0 K1
DFROM K1 K0 D0 K1
DFROMP K1 K0 D0 K1
TO D1 D2 D0 D3
TO K1 K0 K-5 K1
TO K1 K0 D0V1 K1
DECMP D0 D2 M0
DECMP 1.5 D2 M0
DEZCP D0 D2 D4 M0
DRAD D0 D2
DDEG D0 D2
DEADD D0 1.5 D4
DEADD F1.5 D2 D4
DESUB D0 D2 D4
DEMUL D0 D2 D4
DEDIV D0 D2 D4
DEXP D0 D2
DLN D0 D2
DLOG D0 D2 D4
DESQR D0 D2
DPOW D0 D2 D4
DSIN D0 D2
DCOS D0 D2
DTAN D0 D2
DASIN D0 D2
DACOS D0 D2
DATAN D0 D2
DSINH D0 D2
DCOSH D0 D2
DTANH D0 D2
DEADDP D0 D2 D4
DSINP D0 D2
DEADD 2 D0 D2
DEADD -0.5 D0V1 D2
MODRD K1 H100 K2
MODWR K1 H100 D0
MODRD D0 D1 D2
DINT D0 D2
DINTP D0 D2
DFLT D0 D2
DFLTP D0 D2
DFLT K5 D0
DBCDP D0 D2
BINP D0 D1
DBIN D0 D2
DBINP D0 D2
SUBP D0 K1 D2
DSUB D0 K1 D2
DSUBP D0 K1 D2
MULP D0 K2 D2
DMULP D0 K2 D4
DIVP D0 K2 D2
DDIVP D0 K2 D4
WANDP D0 H0F D2
DWAND D0 H0F D2
DWANDP D0 H0F D2
WORP D0 H0F D2
DWOR D0 H0F D2
DWORP D0 H0F D2
WXORP D0 H0F D2
DWXOR D0 H0F D2
DCMPP K1 D0 M0
ZCPP K1 K5 D0 M0
DZCP K1 K5 D0 M0
DLD& D0 K1
DLD| D0 K1
DLD^ D0 K1
DAND& D0 K1
DAND| D0 K1
DAND^ D0 K1
DOR& D0 K1
DOR| D0 K1
DOR^ D0 K1
DLD> D0 K1
DLD< D0 K1
DLD<> D0 K1
DLD<= D0 K1
DLD>= D0 K1
DAND= D0 K1
DAND< D0 K1
DAND<> D0 K1
DAND<= D0 K1
DAND>= D0 K1
DOR= D0 K1
DOR> D0 K1
DOR< D0 K1
DOR<= D0 K1
DOR>= D0 K1
DECP D0
DDEC D0
DDECP D0
NEGP D0
DNEG D0
DNEGP D0
DECMPP D0 D2 M0
DEZCPP D0 D2 D4 M0
DRADP D0 D2
DDEGP D0 D2
DESUBP D0 D2 D4
DEMULP D0 D2 D4
DEDIVP D0 D2 D4
DEXPP D0 D2
DLNP D0 D2
DLOGP D0 D2 D4
DESQRP D0 D2
DPOWP D0 D2 D4
DCOSP D0 D2
DTANP D0 D2
DASINP D0 D2
DACOSP D0 D2
DATANP D0 D2
DSINHP D0 D2
DCOSHP D0 D2
DTANHP D0 D2
M5
M2
M102
P5
O100
OX0
OY5
G01 X10 Y20 Z5 F100
G00 X10 Y20 Z30 M5
G1X1.5Y2.5F3.5
G90 G01 X10
G04 X1.5
G04 X2
G04 P1500
G04 X1.5 M3
G91 G04 P500
G90 G00 X10 Y5 Z5 G04 X1 M3
G00Z ZKK5
G01Z ZKK5 FKK10
G17 G01 X10
G01 F100
G01 F100 M3
G02 F5
G00 F500
G90 G01 F500
G01 Z5 F100
G01 X10 Z5 F100
G02 X10 Y0 Z5 I5 J0
G03 X10 Y10 Z5 R5 F10
G02 Z5 M3
G04 X1 F2
G01 F500 X10
G01 F500 I5
G02 I100 X10 Y0
G02 I100 J5 X10
G02 F10 X10 I5
G02 X10 I5 K3
G02 K3 X10 I5
G02 I5 J5
G00 F9 X1
G01 X10 X20
G01 X10 Y5 F5 F6
G00 Z5 F10
G00 F10 Z5
F500 G01 X10
I5 G02 X10 Y0
X10 G01 Y5
G00 X1 G01 Y2
G00 M3 G01 X10
G04 X1 G01 X10
MOV X0 D0
MOV D0 M0
MOV KK10 D0
DMOV DD0 D2
DCNT C200 KK5
DFLT D0 Z0
DRV X K100
DRV Y100 X5
LIN F5 X10
MOV K32768 D0
MOV H10000 D0
LD X8
MOV K5X0 D0
DCNT C199 K5
CNT C200 K10
TO K1 K500 D0 K1
DTO K1 K100 D0 K201
TO K1 K0 D0 K0
MODRD K255 H100 K6
MODRD K1 H100 K7
CMP K1 D0 M4094
TIM X0
SET T0
ZRST M0 S10
INC K5
SINTR X100 Y1 F10
MOVC Y10
CW X10 Y10 R5 R6
DRV X1 M2
DRV X1 M5 M6
OX100
O101
ANB X0
MX
LD D0
OUT X0)";

// Where the two sides' rules differ: the assembler's outcome and the
// compiler's.
using asmtext::Difference;

constexpr Difference Differences[] = {
    // The assembler turns every number with a point into thousandths; the
    // compiler does so only once a G-code line has set a motion code and
    // before that refuses the point of an operand that takes a whole number.
    {"MOV K1.5 D0", "0032000705DC00010000", Refused, "decimal point before any motion code"},
    {"MOV K.5 D0", "0032000701F400010000", Refused, "decimal point before any motion code"},
    {"DMOV K10. D0", "003280070000271080010000", Refused, "decimal point before any motion code"},
    {"LD M0.5", "001D000009F4", Refused, "decimal point before any motion code"},
    // The transfer count of TO/FROM may reach the end of the module's 500
    // registers in the assembler (500 - register); the compiler stops one
    // short of it (499 - register).
    {"TO K1 K400 D0 K100", "004100070001000701900001000000070064", Refused, "count up to 500 - register"},
    {"TO K1 K0 D0 K500", "0041000700010007000000010000000701F4", Refused, "count up to 500 - register"},
    // A float literal behind F needs its point in the assembler; the
    // compiler takes F2 as 2.0.
    {"DEADD F2 D0 D2", Refused, "004A8006400000008001000080010002", "F literal without a point"},
};

TEST(AssemblerAgainstCompiler, SameWordsForEveryMnemonic) {
  std::istringstream lines(Corpus);
  std::string line;
  int compared = 0;
  while (std::getline(lines, line)) {
    EXPECT_EQ(Assembled(line), Compiled(line)) << line;
    ++compared;
  }
  EXPECT_GT(compared, 250);
}

TEST(AssemblerAgainstCompiler, ListedDifferences) {
  for (const Difference& d : Differences) {
    EXPECT_EQ(Assembled(d.line), d.assembler) << d.line << ": " << d.why;
    EXPECT_EQ(Compiled(d.line), d.compiler) << d.line << ": " << d.why;
  }
}

}  // namespace

#endif
