// Compiler and decoder against each other: for programs that cover every
// instruction of a model, compile -> decode -> compile gives the same words and
// decode -> compile -> decode the same text; the decoder fills the line table
// as the compiler does for the decoded text.
#include <gtest/gtest.h>

#include <memory>

#include "arvanedecode.h"
#include "arvanedecode_k7ac.h"
#include "arvanedecode_k7b.h"
#include "arvaneencode.h"
#include "arvaneencode_k7ac.h"
#include "arvaneencode_k7b.h"
#include "decodertestutil.h"

using namespace decodertest;

namespace {

// Instructions every model shares: basic, word, floating-point, comparison
// and program words.
const char* const CommonLines[] = {
    // contacts and coils
    "LD X0",
    "LDP X1",
    "LDF M5",
    "LDI S3",
    "AND Y7",
    "ANDP T5",
    "ANDF C7",
    "ANI M100",
    "OR X10",
    "ORP Y20",
    "ORF M4095",
    "ORI S1023",
    "LD T255",
    "LD C0",
    "ANB",
    "ORB",
    "INV",
    "SRET",
    "BRET",
    "RPE",
    "XAB",
    "XABP",
    "YAB",
    "YABP",
    "SET Y0",
    "SET M7",
    "SET S5",
    "RST M0",
    "RST D5",
    "RST Y377",
    "RST T5",
    "RST C5",
    "RST V3",
    "RST Z2",
    "OUT Y0",
    "OUT M5",
    "OUT S7",
    "PLS Y0",
    "PLF M10",
    // ranges, timers, counters
    "ZRST M0 M100",
    "ZRSTP D0 D10",
    "ZRST Y0 Y7",
    "ZRST S0 S10",
    "TMR T5 K100",
    "TMR T6 D10",
    "TMR T7 K-5",
    "CNT C5 K10",
    "CNT C199 D2",
    "DCNT C200 K5",
    "DCNT C210 D100",
    "DCNT C254 K-100000",
    // jumps and calls
    "CJ P5",
    "CJP P6",
    "CJN P7",
    "CJNP P8",
    "CALL P9",
    "CALLP P10",
    "JMP P255",
    "CJ P0",
    "RPT K5",
    "RPT D3",
    // compares
    "CMP D0 K10 M0",
    "CMPP K5 D2 Y0",
    "CMP H7FFF D0V1 S10",
    "ZCP K0 K10 D0 M10",
    "ZCPP D0 D1 D2 Y10",
    "DCMP D0 K100000 M0",
    "DCMPP D0 H12345678 M3",
    "DZCP K-1 K100000 D0 M10",
    "DZCPP D0 D2 D4 Y0",
    // moves
    "MOV K10 D0",
    "MOVP H1F D1",
    "MOV K-32768 D9999",
    "MOV K32767 D2",
    "MOV HFFFF D3",
    "MOV K4X0 D5",
    "MOV D0 K4Y0",
    "MOV K4M0 D6",
    "MOV K1S0 D7",
    "MOV D100V3 D0",
    "MOV D0 D1Z7",
    "MOV K5@Z1 D0",
    "MOV H10@V2 D0",
    "MOV K4X0V1 D2",
    "MOV T5 D0",
    "MOV C5 D0",
    "MOV D0 T6",
    "MOV V3 D0",
    "MOV D0 V7",
    "MMOV D0 D2",
    "MMOVP K4X0 D4",
    "MMOV D0 Z1",
    "RMOV D0 D10",
    "RMOVP D2 D20",
    "DMOV K100000 D0",
    "DMOVP K-2147483648 D2",
    "DMOV H12345678 D4",
    "DMOV D0 D10V2",
    "DMOV K8M0 D10",
    "DMOV K5@V0 D0",
    "DMOV D0 Z3",
    "DMOV T5 D0",
    "DMOV C200 D0",
    "BCD D0 D1",
    "BCDP K4X0 D2",
    "BIN D0 D1",
    "BINP K2M0 D3",
    "DBCD D0 D2",
    "DBCDP D0 D2",
    "DBIN D0 D2",
    "DBINP K8X0 D2",
    // arithmetic and logic
    "ADD D0 K1 D2",
    "ADDP D0 D1 D2",
    "SUB D0 K1 D2",
    "SUBP K5 K6 D2",
    "MUL D0 D1 D2",
    "MULP D0 K5 D4",
    "DIV D0 K3 D2",
    "DIVP D0 D1 D4",
    "WAND D0 HFF00 D1",
    "WANDP D0 D1 D2",
    "WOR D0 H1 D1",
    "WORP D0 D1 K4Y0",
    "WXOR D0 HAAAA D1",
    "WXORP D0 D1 D2",
    "DADD D0 K100000 D2",
    "DADDP D0 D2 D4",
    "DSUB D0 D2 D4",
    "DSUBP D0 K1 D4",
    "DMUL D0 D2 D4",
    "DMULP D0 K2 D4",
    "DDIV D0 D2 D4",
    "DDIVP D0 K7 D4",
    "DWAND D0 HFFFF0000 D2",
    "DWANDP D0 D2 D4",
    "DWOR D0 D2 D4",
    "DWORP D0 D2 D4",
    "DWXOR D0 D2 D4",
    "DWXORP D0 D2 D4",
    "INC D0",
    "INCP D1",
    "DEC D2",
    "DECP D3",
    "NEG D4",
    "NEGP D5",
    "INC K4Y0",
    "DINC D0",
    "DINCP D2",
    "DDEC D0",
    "DDECP D2",
    "DNEG D0",
    "DNEGP D2",
    "DINC Z1",
    // module transfer
    "TO K1 K10 D0 K5",
    "TOP K1 K10 D0 K5",
    "TO K1 K10 K-5 K1",
    "FROM K1 K10 D0 K1",
    "FROMP K2 D0 D10 K2",
    "DTO K1 K10 D0 K1",
    "DTOP K1 K498 D0 K1",
    "DFROM K1 K10 D0 K2",
    "DFROMP K1 K10 D0 K2",
    // Modbus and conversions
    "MODRD K1 D0 K6",
    "MODWR K1 D0 K3",
    "DFLT D0 D2",
    "DFLTP K100000 D2",
    "DINT D0 D2",
    "DINTP D0 D2",
    // floating point
    "DECMP D0 D2 M0",
    "DECMPP 1.5 D2 Y0",
    "DEZCP D0 D2 D4 M10",
    "DEZCPP D0 2.5 D4 S0",
    "DRAD D0 D2",
    "DRADP 180 D2",
    "DRAD 0.000001 D0",
    "DRAD 1.23456 D0",
    "DRAD 100000000 D0",
    "DDEG D0 D2",
    "DDEGP D0 D2",
    "DEADD 1.5 D0 D10",
    "DEADDP D0 -2.25 D10",
    "DESUB D0 D2 D4",
    "DESUBP .5 D2 D4",
    "DEMUL D0 D2 D4",
    "DEMULP D0 0.001 D4",
    "DEDIV D0 D2 D4",
    "DEDIVP D0 D2 D4",
    "DEXP D0 D2",
    "DEXPP D0 D2",
    "DLN D0 D2",
    "DLNP D0 D2",
    "DLOG D0 D2 D4",
    "DLOGP D0 D2 D4",
    "DESQR D0 D2",
    "DESQRP 4 D2",
    "DPOW D0 D2 D4",
    "DPOWP D0 D2 D4",
    "DSIN D0 D2",
    "DSINP D0 D2",
    "DCOS D0 D2",
    "DCOSP D0 D2",
    "DTAN D0 D2",
    "DTANP D0 D2",
    "DASIN D0 D2",
    "DASINP D0 D2",
    "DACOS D0 D2",
    "DACOSP D0 D2",
    "DATAN D0 D2",
    "DATANP D0 D2",
    "DSINH D0 D2",
    "DSINHP D0 D2",
    "DCOSH D0 D2",
    "DCOSHP D0 D2",
    "DTANH D0 D2",
    "DTANHP D0 D2",
    // contact comparisons and their 32-bit forms
    "LD& D0 K1",
    "LD| D0 K2",
    "LD^ D0 K3",
    "AND& D0 K1",
    "AND| D0 D1",
    "AND^ D0 H1",
    "OR& D0 K1",
    "OR| D0 K2",
    "OR^ D0 K3",
    "LD= D0 K5",
    "LD> D0 K5",
    "LD< D0 K5",
    "LD<> D0 K5",
    "LD<= D0 K5",
    "LD>= D0 K5",
    "AND= D0 K5",
    "AND> D0 K5",
    "AND< D0 K5",
    "AND<> D0 K5",
    "AND<= D0 K5",
    "AND>= D0 K5",
    "OR= D0 K5",
    "OR> D0 K5",
    "OR< D0 K5",
    "OR<> D0 K5",
    "OR<= D0 K5",
    "OR>= D0 K5",
    "DLD& D0 K100000",
    "DLD| D0 D2",
    "DLD^ D0 D2",
    "DAND& D0 D2",
    "DAND| D0 D2",
    "DAND^ D0 D2",
    "DOR& D0 D2",
    "DOR| D0 D2",
    "DOR^ D0 D2",
    "DLD= D0 K100000",
    "DLD> D0 D2",
    "DLD< D0 D2",
    "DLD<> D0 D2",
    "DLD<= D0 D2",
    "DLD>= D0 D2",
    "DAND= D0 D2",
    "DAND> D0 D2",
    "DAND< D0 D2",
    "DAND<> D0 D2",
    "DAND<= D0 D2",
    "DAND>= D0 D2",
    "DOR= D0 D2",
    "DOR> D0 D2",
    "DOR< D0 D2",
    "DOR<> D0 D2",
    "DOR<= D0 D2",
    "DOR>= D0 D2",
    // program words
    "P5",
    "P255",
    "O100",
    "OX5",
    "OX99",
    "OY7",
    "M5",
    "M102",
    "M2",
    // motion without operands
    "DRVZ",
    "SETR",
    "DRVR",
    "CANC",
    "ABST",
    "INCT",
    "DRVZ M10",
    "CANC M7",
    "G90",
    "G91",
    // motion instructions the models share in form
    "TIM 100",
    "TIM K100",
    "TIM D10",
    "TIM D10@Z1",
    "TIM 100 M5",
    // a motion code without axes: the M-code is a line of its own (a feed
    // there is refused: it would set no speed)
    "G1 M3",
    "G02 M7",
    "SINTR X100 F10",
    "DINTR X10 F1 F2",
    "MOVC X5",
    "RADC R5",
    "RADC R-5",
    "INTR X10 F5",
};

// K7A motion: axes X and Y in the instruction word; Z moves of its own.
const char* const K7ALines[] = {
    "DRV X1000",
    "DRV X1000 FX50 Y-200 FY50",
    "DRV Y10",
    "DRV Y10 FY5",
    "DRV X10 FX5",
    "DRV X10 Y20",
    "DRV X10 FX5 Y20",
    "DRV X10 Y20 FY5",
    "DRV X10 M20",
    "DRV XD100",
    "DRV XDD100",
    "DRV XK5 YH10",
    "DRV XD100V3",
    "DRV XHH12345678",
    "LIN X10 Y20 F100",
    "LIN X10",
    "LIN Y5 F10",
    "LIN X10 F5",
    "LIN X10 Y20",
    "LIN Y5",
    "INTR X10 Y20 F100",
    "INTR Y5",
    "INTR X1 Y2",
    "CW X10 Y10 I5 J5 F100",
    "CW X10 I5",
    "CW Y10 J5 F1",
    "CW X1 Y1 I1",
    "CCW X10 R5",
    "CCW X10 Y10 I-5 J5",
    "CW X10 Y10 R5 F100",
    "CCW Y10 R-5 F100",
    "SINTR Y100 F10",
    "DINTR Y5 F1 F2",
    "MOVC X5 Y6",
    "SETT X5",
    "SETT Y5",
    "SETT X5 Y6",
    "CNTC I5 J6",
    "G00 X10",
    "G00 X100 Y200",
    "G00 Y-1.5",
    "G01 XHH10",
    "G01 XH10 YK5",
    "G01 XD10 YDD12 FD14",
    "G00 X10 FX5",
    "G00 X1 FX2 Y3 FY4",
    "G00 Z10",
    "G00 Z-2.5",
    "G01 Y5",
    "G01 X1.5 Y2 F100",
    "G01 X10 Y5 Z5 F10",
    "G01 Z1.5",
    "G01 Z2 F3",
    "G01 X10 F5",
    "G02 X10 I5",
    "G02 X1 Y2 I3 J4 F5",
    "G02 X1 Y2 R3",
    "G03 X10 Y10 R5",
    "G03 X1 Y1 I1 J1 F1",
    "G03 Y1 R2 F3",
    "G04 X1.5",
    "G04 P1500",
    "G04 X2",
    "G04 X.5",
    "G04 X1.5 M10",
    "G04 D100",
    "G04 XD100",
    "G04 XDD20",
    "G04 D100V3 M5",
    "G04 D10@Z1",
    "G01 X10 M5",
    "G90 M3",
    // hexadecimal values, printed in lower case
    "G01 XHHfffcb6f0",
    "G01 XHH1f0 YH1f FHHf",
    "G00 XHf FXHHf YHH1f FYHf",
    "G02 XHHf YHa IHHf JHb FHHf",
    "G00 ZHf00f",
    "G00 ZHHfffcb6f0",
    "G01 ZHHffffffff FHHf1",
    "G01 Z5 FHH1f",
    // Z moves with registers and K constants
    "G00 ZD5",
    "G01 ZD5 FD6",
    "G01 Z2 FDD6",
    "G01 ZD5@V1 FD6V2",
    "G01 Z2 FK10",
    "G01 ZK5",
};

// K7B motion: an axis word after the instruction word; G codes as words.
const char* const K7BLines[] = {
    "DRV X10",
    "DRV X10 FX5 Z20 FZ5",
    "DRV X1 FX2 Y3 FY4 Z5 FZ6",
    "DRV Y10 Z5",
    "DRV Z5 FZ1",
    "DRV XD100",
    "DRV X10 M20",
    "LIN X10 Z5 F100",
    "LIN X1 Y2 Z3",
    "LIN Y5 F10",
    "LIN Z1",
    "CW X10 Y10 I5 J5 F100",
    "CW X10 Z10 I5 K5",
    "CCW X10 R5 F100",
    "CW Y1 Z1 J1 K1",
    "CCW X1 Y1 Z1 R1 F1",
    "CW Z1 I1 K1 F1",
    "CCW X1 Y1 Z1 J1 K1",
    "INTR Y10 F5",
    "INTR X1 Y2",
    "INTR X1 Y2 F3",
    "SETT Z5",
    "SETT X1 Y2 Z3",
    "SETT X5",
    "SETT Y1 Z2",
    "SINTR Y100 F10",
    "DINTR Y5 F1 F2",
    "MOVC X5 Y6",
    "CNTC I5 J6",
    "G00 Z3 Y2 X1",
    "G00 X10",
    "G00 Y1.5 Z2",
    "G01 XHH10 ZD4",
    "G01 Y5 F100 X6",
    "G01 X10 Y10 Z10",
    "G01 Z1.5 F2",
    "G02 X1 Y1 I1 J1 F1",
    "G02 X1 Z1 R1",
    "G03 R2 F5 X1",
    "G03 Y1 Z1 J1 K1",
    "G04 X1.5",
    "G04 P1500",
    "G04 X2",
    "G04 XD100",
    "G04 XDD20",
    "G04 XD100V3 M5",
    "G04 D10@Z1",
    "G17",
    "G18",
    "G19",
    "G17 G01 X1 Y1 F1",
    "G18 M3",
    "G01 X10 M5",
    "G00 XHHfffcb6f0 YHH1f ZHf",
    "G01 XHH1f ZHHaf FHHff",
    "G02 XHH1f YH2 IHHfff JHHf0",
};

// K7AC motion: axes X and Z (in the places of K7A's X and Y), centres I and K.
const char* const K7ACLines[] = {
    "DRV X10 Z20",
    "DRV X10",
    "DRV Z10 FZ5",
    "DRV X1 FX2 Z3 FZ4",
    "DRV X10 M20",
    "LIN X10 F500000",
    "LIN X10 Z5 F1",
    "LIN Z5",
    "CW X10 Z10 I5 K5",
    "CW X10 I5 F1",
    "CCW Z1 K1",
    "CW X10 Z10 R5 F100",
    "CCW X1 R1",
    "INTR X10 F5",
    "INTR X1 Z2 F3",
    "SINTR Z100 F10",
    "DINTR Z5 F1 F2",
    "CNTC I5 K6",
    "MOVC X5 Z6",
    "SETT X5",
    "SETT X5 Z6",
    "G00 X10",
    "G00 X10 Z20",
    "G00 Z1.5",
    "G00 X10 FX5",
    "G00 X1 FX2 Z3 FZ4",
    "G00 Z1 FZ2",
    "G01 X10 Z5",
    "G01 X1.5 Z2 F100",
    "G01 Z1 F2",
    "G02 X10 I5",
    "G02 X1 Z2 I3 K4 F5",
    "G02 X1 Z2 R3",
    "G03 X10 Z10 R5",
    "G03 X1 Z1 I1 K1 F1",
    "G04 X1.5",
    "G04 P1500",
    "G04 D100",
    "G04 XD100",
    "G04 XDD20",
    "G04 D100V3 M5",
    "G01 X10 M5",
    "G01 XHHff ZHHff FHfff",
    "G00 XHHf FXHf ZHHf FZHf",
    "G02 XHf ZHHf IHf KHHf1 FHf",
};

// Model numbers are 0 for K7A, 1 for K7B and anything else for K7AC. NewDecoder below must use the
// same numbering, because RoundTrip passes one number to both, and a mismatch would decode the
// words of one model with the tables of another. A further model needs a case of its own in both
// functions; without it the default would quietly test K7AC again.
std::unique_ptr<TArvaneEncode> NewEncoder(int model) {
  switch (model) {
    case 0:
      return std::make_unique<TArvaneEncode>();
    case 1:
      return std::make_unique<TArvaneEncode_K7B>();
    default:
      return std::make_unique<TArvaneEncode_K7AC>();
  }
}

// Returned as TArvaneDecodeCore, the type through which RoundTrip reaches SetLineNoTable, Decode
// and GetText whatever the model. Each call makes a new decoder, so no text or line table carries
// over from one corpus line to the next.
std::unique_ptr<TArvaneDecodeCore> NewDecoder(int model) {
  switch (model) {
    case 0:
      return std::make_unique<TArvaneDecode>();
    case 1:
      return std::make_unique<TArvaneDecode_K7B>();
    default:
      return std::make_unique<TArvaneDecode_K7AC>();
  }
}

// Taking the array by reference lets the compiler deduce its length N; passed as a plain pointer,
// the list would lose its length and std::begin and std::end would not compile. A line added to a
// list is therefore picked up with no count to change.
template <size_t N>
std::vector<std::string> Corpus(const char* const (&modelLines)[N]) {
  // The shared lines come first and the model's motion lines after them, which is also their order
  // in the whole program. The shared lines run once with each model's compiler and decoder, so a
  // line belongs there only if all three models accept it.
  std::vector<std::string> out(std::begin(CommonLines), std::end(CommonLines));
  out.insert(out.end(), std::begin(modelLines), std::end(modelLines));
  return out;
}

// One program through compile -> decode -> compile -> decode.
void RoundTrip(int model, const std::string& il) {
  SCOPED_TRACE("IL: " + il);
  std::unique_ptr<TArvaneEncode> enc = NewEncoder(model);
  std::unique_ptr<TArvaneDecodeCore> dec = NewDecoder(model);

  // Encode returns true on an error. The CR LF is added here because corpus lines come without
  // one; the whole program already ends in CR LF and so gets an empty last line. A line has to
  // compile by itself: "CJ P5" is tried here without any P5 line. A failed ASSERT leaves just this
  // call of RoundTrip, and the corpus loop goes on with the next line.
  ASSERT_FALSE(enc->Encode(il + "\r\n")) << "the corpus line does not compile";
  // Kept as a copy, since enc is used again below and GetCode then gives the words of the decoded
  // text.
  const std::string words = enc->GetCode();
  // A line that compiled to nothing would leave nothing to compare, and the checks below could
  // pass without testing anything.
  ASSERT_FALSE(words.empty());

  TLineNoTable decodeTable;
  dec->SetLineNoTable(&decodeTable);
  // FFFF marks the end of the code for the decoder. It gives no line and no table entry of its
  // own: on K7B the words 0005 C000 8007 0000 2710 8007 0000 03E8 FFFF make one DRV line with an
  // entry of 8 words.
  dec->Decode(words + "FFFF");
  // The text is not compared with il, because the spelling may change on the way. On K7B "G00 Z3
  // Y2 X1" comes back with its axes in the order X, Y, Z, and the FX of a DRV line is printed as
  // Fx. What has to hold is that the words stay the same and that this text, once written, no
  // longer changes.
  const std::string text = dec->GetText();
  SCOPED_TRACE("words: " + words + "  decoded: " + text);

  // The decoded text has its CR LF already, so none is added. This second run also leaves the line
  // table of the decoded text in enc, which the entry check below needs. The table of the first
  // run would not do: "G17 G01 X1 Y1 F1" is one line of il, but the decoder ends a line after G17,
  // so the lines that follow are numbered differently.
  ASSERT_FALSE(enc->Encode(text)) << "the decoded text does not compile";
  // EXPECT lets the test go on after a difference, so the entries and the second decoding are
  // reported as well. With the traces above, one failure shows the source line, its words and the
  // decoded text.
  EXPECT_EQ(enc->GetCode(), words) << "compile -> decode -> compile changed the words";
  // The decoder describes the text it wrote as the compiler does.
  EXPECT_EQ(Entries(decodeTable), Entries(enc->GetLineNoTable()));

  // Comes after the entry check because dec still has decodeTable attached. If the words were
  // equal, this run gets the same input as the first, so a different text means that dec carried
  // something over from its earlier run.
  dec->Decode(enc->GetCode() + "FFFF");
  EXPECT_EQ(dec->GetText(), text) << "decode -> compile -> decode changed the text";
}

void RoundTripCorpus(int model, const std::vector<std::string>& corpus) {
  // Line by line, so that a failure names its line ...
  for (const std::string& line : corpus) RoundTrip(model, line);
  // ... and the whole program at once.
  std::string program;
  for (const std::string& line : corpus) program += line + "\r\n";
  // Runs last, since its trace holds the whole program and does not point to a line; failures of
  // single lines come first in the output.
  RoundTrip(model, program);
}

}  // namespace

// The number and the list have to name the same model. Nothing in the types ties them together, so
// a wrong pair compiles and shows up only as failing corpus lines.
TEST(RoundTrip, K7A) { RoundTripCorpus(0, Corpus(K7ALines)); }

TEST(RoundTrip, K7B) { RoundTripCorpus(1, Corpus(K7BLines)); }

// Model 2 reaches K7AC through the default branch of NewEncoder and NewDecoder.
TEST(RoundTrip, K7AC) { RoundTripCorpus(2, Corpus(K7ACLines)); }
