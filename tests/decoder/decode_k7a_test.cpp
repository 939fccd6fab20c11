// The K7A decoder: its tables and the decoding of code words into IL text.
#include <gtest/gtest.h>

#include "arvanedecode.h"
#include "casetable.h"

using namespace decodertest;

// Checks the K7A decoder at two levels: the contents of its command tables, then whole runs of
// code words against the IL text and the (line, words) entries they must give. A run starts at a
// command word, which picks the name and the operand pattern; tag words then tell how the values
// behind them are read. RunCases drives one decoder object through a whole case list in order, so
// state left over from one case can show up as a failure in a later one. The last two tests call
// Decode directly to check reuse of a decoder and a run with no line table set.
TEST(DecodeK7A, Tables) {
  TArvaneDecode dec;
  // The sizes catch an entry lost or added by accident; a deliberate table change has to update
  // them too.
  EXPECT_EQ(dec.GetAPIcmdTable().size(), 38u);
  EXPECT_EQ(dec.GetAPIcmdAddDTable().size(), 72u);
  EXPECT_EQ(dec.GetAPIcmdFloatTable().size(), 44u);
  EXPECT_EQ(dec.GetMOTcmdTable().size(), 33u);
  EXPECT_EQ(dec.GetMOTcmdOPTable().size(), 82u);

  const auto& op = dec.GetMOTcmdOPTable();
  // The high bits of the key pick the operands and the low byte the command: 0xF005 is command 5
  // with 0x8000 for X, 0x4000 for FX, 0x2000 for Y and 0x1000 for FY.
  EXPECT_EQ(op.at(0xF005).PatternText, "X FX Y FY ");
  // The count is one more than the operands in the pattern: four here give 5, and the five of
  // 0xF808 give 6.
  EXPECT_EQ(op.at(0xF005).OperandCount, 5);
  EXPECT_EQ(op.at(0xF808).PatternText, "X Y I J F ");
  EXPECT_EQ(op.at(0xF808).OperandCount, 6);
  EXPECT_EQ(op.at(0xB00B).PatternText, "X R F ");
  EXPECT_EQ(op.at(0x807E).PatternText, "Z F ");
  EXPECT_EQ(op.count(0x4005), 0u);  // FX without X

  const auto& d = dec.GetAPIcmdAddDTable();
  // A pulse form has the plain key plus 1024: 1151 is 127 + 1024, the word 047F that decodes to
  // ZRSTP further down.
  EXPECT_EQ(d.at(1151).CmdText, "ZRSTP ");
  EXPECT_EQ(d.count(104 + 1024), 0u);  // CNT has no pulse form
  EXPECT_EQ(d.at(140).CmdText, "LD<> ");
  EXPECT_EQ(d.at(154).CmdText, "OR>= ");
  EXPECT_EQ(dec.GetAPIcmdFloatTable().at(1115).CmdText, "DTANHP ");
  // 116 - 111 = 5, so the offset leads from G00 (0x74) to the low byte of DRV (0x05), whose axis
  // bits mean the same: 0xA074 reads X and Y.
  EXPECT_EQ(dec.GetMOTcmdTable().at(116).KeyOffset, 111);
  // The key is the full word here, not the low byte 0x1B: with the high bit SETT takes a Y
  // operand, without it an X operand.
  EXPECT_EQ(dec.GetMOTcmdTable().at(0x801B).CmdText, "SETT ");
  EXPECT_EQ(dec.GCodeG04, 122);
}

// One or more samples of the main line kinds. The entry counts the command word and its operand
// words but not the end word FFFF: DRV with two 32-bit constants and an M code is 1 + 3 + 3 + 3 =
// 10. Bit 0x8000 in a tag means a value of two words, so 8007 0001 86A0 is K100000 and turns MOV
// into DMOV. G-code lines print constants in thousandths, 2710 hex = 10000 as X10.000, while DRV
// prints the same value as XKK10000.
TEST(DecodeK7A, Vectors) {
  TArvaneDecode dec;
  RunCases(
      dec,
      {
          {"FFFF", "", {}},
          {"001D 0000 0400 FFFF", Lines({"LD X0"}), {{1, 3}}},
          {"0043 0000 0508 FFFF", Lines({"OUT Y10"}), {{1, 3}}},
          {"0032 0007 0064 0001 0000 FFFF", Lines({"MOV K100 D0"}), {{1, 5}}},
          {"0032 8007 0001 86A0 8001 0000 FFFF", Lines({"DMOV K100000 D0"}), {{1, 6}}},
          {"0032 0006 ABCD 0001 0000 FFFF", Lines({"MOV Habcd D0"}), {{1, 5}}},
          {"0028 0001 272D FFFF", Lines({"CJ P5"}), {{1, 3}}},
          {"0063 0001 28F0 FFFF", Lines({"O100"}), {{1, 3}}},
          {"0060 0007 0066 FFFF", Lines({"M102"}), {{1, 3}}},
          {"C005 8007 0000 2710 8007 0000 03E8 0061 0007 0066 FFFF", Lines({"DRV XKK10000 FXKK1000 M102"}), {{1, 10}}},
          {"C075 8007 0000 2710 8007 0000 157C FFFF", Lines({"G01 X10.000 Y5.500"}), {{1, 7}}},
          {"007A 8007 0000 000F FFFF", Lines({"G04 X0.150"}), {{1, 4}}},
          {"004A 8007 3FC0 0000 8007 4010 0000 8001 0000 FFFF", Lines({"DEADD F1.50000 F2.25000 D0"}), {{1, 9}}},
          // No end word: the appended one ends the run.
          {"001D 0000 0400", Lines({"LD X0"}), {{1, 3}}},
          // A skip block of two words belongs to no line.
          {"1027 1234 5678 001D 0000 0400 FFFF", Lines({"LD X0"}), {{1, 3}}},
          {"001D 0000 0400 0043 0000 0508 FFFF", Lines({"LD X0", "OUT Y10"}), {{1, 3}, {2, 3}}},
          {"0032 8006 FFFF FFFF 8001 0000 FFFF", Lines({"DMOV Hffffffff D0"}), {{1, 6}}},
          {"8005 8006 FFFF FFFF FFFF", Lines({"DRV XHHffffffff"}), {{1, 4}}},
      });
}

// Adding 0x0400 to a command word gives its pulse form, 0032 MOV to 0432 MOVP; CNT has none, so
// 0468 still reads as plain CNT. In the DRV case without a pattern, 8007 is taken as a LIN word
// with X, and 0000 000A as its operand S10.
TEST(DecodeK7A, KeysAndPulseForms) {
  TArvaneDecode dec;
  RunCases(dec, {
                    {"0432 0007 0001 0001 0000", Lines({"MOVP K1 D0"}), {{1, 5}}},
                    {"0468 0001 29F6 0007 0005", Lines({"CNT C5 K5"}), {{1, 5}}},
                    {"0428 0001 272D", Lines({"CJP P5"}), {{1, 3}}},
                    {"0444", Lines({"XABP"}), {{1, 1}}},
                    {"047F 0000 0800 0000 0810", Lines({"ZRSTP M0 M16"}), {{1, 5}}},
                    {"0800 0023", Lines({"", "ANB"}), {{1, 1}, {2, 1}}},  // high bits on a low-byte key
                    // DRV with FX alone has no pattern: the operand words become instructions.
                    {"4005 8007 0000 000A", Lines({"DRV ", "LIN XS10"}), {{1, 1}, {2, 3}}},
                    {"801B 8007 0000 0005", Lines({"SETT YKK5"}), {{1, 4}}},
                    {"001B 8007 0000 0005", Lines({"SETT XKK5"}), {{1, 4}}},
                });
}

// The same tag prints differently by command: 8006 is H in DMOV, HH in motion lines and a float in
// DRAD. Decimal constants are signed at their own width, so FFFF is K-1 with tag 0007, while
// hexadecimal ones are unsigned, in lower case and without leading zeros. Floats have at least
// five decimals and no 0 before the point: 3F00 0000 gives F.50000.
TEST(DecodeK7A, NumberFormats) {
  TArvaneDecode dec;
  RunCases(dec, {
                    {"8075 8007 0000 05DC", Lines({"G01 X1.500"}), {{1, 4}}},
                    {"8075 8007 0000 0005", Lines({"G01 X0.005"}), {{1, 4}}},
                    {"8075 8007 FFFF CFC7", Lines({"G01 X-12.345"}), {{1, 4}}},
                    {"8075 8007 0000 0000", Lines({"G01 X0.000"}), {{1, 4}}},
                    // A hexadecimal constant in a G-code line keeps its form.
                    {"8075 8006 0000 0010", Lines({"G01 XHH10"}), {{1, 4}}},
                    {"8075 8006 FFFF FFFF", Lines({"G01 XHHffffffff"}), {{1, 4}}},
                    {"8075 8007 8000 0000", Lines({"G01 X-2147483.648"}), {{1, 4}}},
                    {"0048 8006 3FC0 0000 8001 0000", Lines({"DRAD F1.50000 D0"}), {{1, 6}}},
                    {"0048 8006 C010 0000 8001 0000", Lines({"DRAD F-2.25000 D0"}), {{1, 6}}},
                    {"0048 8006 3F00 0000 8001 0000", Lines({"DRAD F.50000 D0"}), {{1, 6}}},
                    {"0048 8006 3A83 126F 8001 0000", Lines({"DRAD F.00100 D0"}), {{1, 6}}},
                    // More decimals where five would change the value.
                    {"0048 8006 3586 37BD 8001 0000", Lines({"DRAD F.000001 D0"}), {{1, 6}}},
                    {"0048 8006 3F9E 0610 8001 0000", Lines({"DRAD F1.23456 D0"}), {{1, 6}}},
                    {"0048 8006 8000 0000 8001 0000", Lines({"DRAD F-.00000 D0"}), {{1, 6}}},
                    {"0048 8006 7F7F FFFF 8001 0000",
                     Lines({"DRAD F340282346638528859811704183484516925440.00000 D0"}),
                     {{1, 6}}},
                    {"0048 8006 7F80 0000 8001 0000", Lines({"DRAD FINF D0"}), {{1, 6}}},
                    {"0048 8006 7FC0 0000 8001 0000", Lines({"DRAD FNAN D0"}), {{1, 6}}},
                    {"0032 0007 FFFF 0001 0000", Lines({"MOV K-1 D0"}), {{1, 5}}},
                    {"0032 0006 7FFF 0001 0000", Lines({"MOV H7fff D0"}), {{1, 5}}},
                    {"0032 0006 000A 0001 0000", Lines({"MOV Ha D0"}), {{1, 5}}},
                    {"0032 8007 8000 0000 8001 0000", Lines({"DMOV K-2147483648 D0"}), {{1, 6}}},
                    {"0032 8006 0001 0000 8001 0000", Lines({"DMOV H10000 D0"}), {{1, 6}}},
                    {"8007 8007 FFFF FFFF", Lines({"LIN XKK-1"}), {{1, 4}}},
                });
}

// Walks the edges of the device ranges. Word codes run D0 at 0, V0 at 2710 hex, T0 at 28F1 and C0
// at 29F1; from C200 at 2AB9 each counter takes two codes, so C255 is 2AB9 + 2 * 55 = 2B27.
TEST(DecodeK7A, Devices) {
  TArvaneDecode dec;
  // In a tag the low four bits give the kind, the next three the index number, 0x80 selects V and
  // 0x100 selects Z: 00B1 is a word device with V3, 0117 a decimal constant with Z1. Kinds 8 to F
  // are bit groups of the low three bits plus one digits, so 000B is K4 and 000F is K8. The tag of
  // the first operand decides the D form: MOV V7 Z7 stays MOV although its second tag has 0x8000.
  RunCases(dec,
           {
               // Bit devices, X and Y in octal.
               {"001D 0000 0000", Lines({"LD S0"}), {{1, 3}}},
               {"001D 0000 03FF", Lines({"LD S1023"}), {{1, 3}}},
               {"001D 0000 04FF", Lines({"LD X377"}), {{1, 3}}},
               {"001D 0000 0600", Lines({"LD T0"}), {{1, 3}}},
               {"001D 0000 0700", Lines({"LD "}), {{1, 3}}},  // 1792..2047 print nothing
               {"001D 0000 17FF", Lines({"LD M4095"}), {{1, 3}}},
               {"001D 0000 18FF", Lines({"LD C255"}), {{1, 3}}},
               {"001D 0000 1900", Lines({"LD "}), {{1, 3}}},
               // Word devices.
               {"0032 0001 2710 0001 270F", Lines({"MOV V0 D9999"}), {{1, 5}}},
               {"0032 0001 2717 8001 2726", Lines({"MOV V7 Z7"}), {{1, 5}}},
               {"0032 0001 28F1 0001 29F0", Lines({"MOV T0 T255"}), {{1, 5}}},
               {"0032 0001 29F1 0001 2AB8", Lines({"MOV C0 C199"}), {{1, 5}}},
               {"0032 8001 2AB9 8001 2B27", Lines({"DMOV C200 C255"}), {{1, 5}}},
               // Label and out-of-range codes print nothing.
               {"0032 0001 28F0 0001 0000", Lines({"MOV  D0"}), {{1, 5}}},
               {"0032 0001 2B29 0001 0000", Lines({"MOV  D0"}), {{1, 5}}},
               {"8005 8001 0064", Lines({"DRV XDD100"}), {{1, 3}}},  // DD outside API instructions
               // Bit groups: S, X, Y and M only.
               {"0032 000B 0400 0001 0000", Lines({"MOV K4X0 D0"}), {{1, 5}}},
               {"0032 000F 0800 0001 0000", Lines({"MOV K8M0 D0"}), {{1, 5}}},
               {"0032 000B 0600 0001 0000", Lines({"MOV K4 D0"}), {{1, 5}}},
               // Index suffixes: V or Z after a device, @V or @Z after a constant.
               {"0032 00B1 0064 0001 0000", Lines({"MOV D100V3 D0"}), {{1, 5}}},
               {"0032 0117 0005 0001 0000", Lines({"MOV K5@Z1 D0"}), {{1, 5}}},
               {"0032 8087 0000 0005 8001 0000", Lines({"DMOV K5@V0 D0"}), {{1, 6}}},
               {"0032 008B 0400 0001 0000", Lines({"MOV K4X0V0 D0"}), {{1, 5}}},
               {"001D 0170 0400", Lines({"LD X0Z7"}), {{1, 3}}},
               {"0032 00B1 2710 0001 0000", Lines({"MOV V0 D0"}), {{1, 5}}},  // no suffix on V, and none carried on
               // Labels and M codes.
               {"0062 0001 272D", Lines({"P5"}), {{1, 3}}},
               {"0062 0001 2827", Lines({"P255"}), {{1, 3}}},
               {"0063 0001 2828", Lines({"Ox0"}), {{1, 3}}},
               {"0063 0001 288B", Lines({"Ox99"}), {{1, 3}}},
               {"0063 0001 288C", Lines({"Oy0"}), {{1, 3}}},
               {"002A 0001 2827", Lines({"CALL P255"}), {{1, 3}}},
               {"0067 0001 28F6 0007 0064", Lines({"TMR T5 K100"}), {{1, 5}}},
               {"0068 8001 2AB9 8007 0000 0005", Lines({"DCNT C200 K5"}), {{1, 6}}},
               {"0034 8001 0000 0001 000A", Lines({"RMOV D0 D10"}), {{1, 5}}},  // RMOV has no D form
           });
}

// A motion line stays open after its operands because a word 0061 may still add an M code to it
// and its three words to the count. The word 0060 starts a line of its own even right after DRV.
// Operand length follows the tag: XKK10 takes three words, XD0 two, so CW with five constants is 1
// + 5 * 3 = 16 and MOVC with two registers is 5.
TEST(DecodeK7A, MotionLines) {
  TArvaneDecode dec;
  RunCases(dec, {
                    {"000D 0061 0007 000A", Lines({"DRVZ M10"}), {{1, 4}}},
                    {"000D 001D 0000 0400", Lines({"DRVZ", "LD X0"}), {{1, 1}, {2, 3}}},
                    {"000C 8007 0000 0064 0061 0007 0005", Lines({"TIM KK100 M5"}), {{1, 7}}},
                    {"000C 0001 000A", Lines({"TIM D10"}), {{1, 3}}},
                    {"007B 007C", Lines({"G90", "G91"}), {{1, 1}, {2, 1}}},
                    {"A074 8007 0000 0064 8007 0000 00C8", Lines({"G00 X0.100 Y0.200"}), {{1, 7}}},
                    {"007D 8007 0000 000A", Lines({"G00 Z0.010"}), {{1, 4}}},
                    {"807E 8007 0000 0005 8007 0000 000A", Lines({"G01 Z0.005 F0.010"}), {{1, 7}}},
                    {"F808 8007 0000 000A 8007 0000 000A 8007 0000 0005 8007 0000 0005 8007 0000 0064",
                     Lines({"CW XKK10 YKK10 IKK5 JKK5 FKK100"}),
                     {{1, 16}}},
                    {"A00B 8007 0000 000A 8007 FFFF FFFB", Lines({"CCW XKK10 RKK-5"}), {{1, 7}}},
                    {"A076 8007 0000 000A 8007 0000 0005", Lines({"G02 X0.010 I0.005"}), {{1, 7}}},
                    {"8012 8007 0000 0064 8007 0000 000A", Lines({"SINTR XKK100 FKK10"}), {{1, 7}}},
                    {"0013 8007 0000 0005 8007 0000 0001 8007 0000 0002", Lines({"DINTR YKK5 FKK1 FKK2"}), {{1, 10}}},
                    {"0016 8007 0000 0001 8007 0000 0002", Lines({"CNTC IKK1 JKK2"}), {{1, 7}}},
                    {"0015 0001 0000 0001 0002", Lines({"MOVC XD0 YD2"}), {{1, 5}}},
                    {"8005 0001 0064 0060 0007 0002", Lines({"DRV XD100", "M2"}), {{1, 3}, {2, 3}}},
                    // A word 97 outside a motion line is an M-code line of its own.
                    {"001D 0000 0400 0061 0007 000A", Lines({"LD X0", "M10"}), {{1, 3}, {2, 3}}},
                });
}

// Broken input must still give a defined result. A value missing at the end reads as FFFF, which
// is why the cut-off MOV shows K-1, and an end word in first place leaves everything behind it
// undecoded.
TEST(DecodeK7A, UnlistedAndBrokenWords) {
  TArvaneDecode dec;
  RunCases(dec, {
                    // An unlisted word gives an empty line of one word.
                    {"0001 001D 0000 0400", Lines({"", "LD X0"}), {{1, 1}, {2, 3}}},
                    // Non-hexadecimal characters count as 0.
                    {"001D zzzz 0400", Lines({"LD X0"}), {{1, 3}}},
                    // A short last group is completed with F digits: 0043 0000 05 -> 05FF.
                    {"0043 0000 05", Lines({"OUT Y377"}), {{1, 3}}},
                    // An operand cut off by the end of the words: no line end, no entry.
                    {"0032 0007", "MOV K-1 ", {}},
                    // A skip block longer than the words left.
                    {"F827 0001", "", {}},
                    // A skip word after a motion line ends that line first.
                    {"8005 8007 0000 0001 1027 AAAA BBBB 0023", Lines({"DRV XKK1", "ANB"}), {{1, 4}, {2, 1}}},
                    {"FFFF 001D 0000 0400", "", {}},
                });
}

TEST(DecodeK7A, RepeatedDecodeStartsAfresh) {
  TArvaneDecode dec;
  TLineNoTable table;
  // Set once for all the runs below; the table is a local of the test, so the decoder only writes
  // to it and it has to live through every Decode call.
  dec.SetLineNoTable(&table);
  dec.Decode(Code("0032 0007"));  // ends inside an operand
  dec.Decode(Code("000D 0061"));  // ends with an M code pending
  // Neither the open operand of the first run nor the pending M code of the second may reach this
  // one: its first word must be read as a command, and its line numbers start at 1 again.
  dec.Decode(Code("001D 0000 0400 FFFF"));
  EXPECT_EQ(dec.GetText(), Lines({"LD X0"}));
  EXPECT_EQ(Entries(table), (std::vector<std::pair<int, int>>{{1, 3}}));
  // The source is that of the last run only, with its end word kept.
  EXPECT_EQ(dec.GetSource(), Code("001D 0000 0400 FFFF"));
  // The same code once more: text or entries that were appended instead of replaced would now
  // appear twice.
  dec.Decode(Code("001D 0000 0400 FFFF"));
  EXPECT_EQ(dec.GetText(), Lines({"LD X0"}));
  EXPECT_EQ(Entries(table), (std::vector<std::pair<int, int>>{{1, 3}}));
}

// No SetLineNoTable call comes before Decode, so the line table is optional and the text must come
// out the same without it.
TEST(DecodeK7A, WithoutLineTable) {
  TArvaneDecode dec;
  dec.Decode(Code("001D 0000 0400"));
  EXPECT_EQ(dec.GetText(), Lines({"LD X0"}));
}
