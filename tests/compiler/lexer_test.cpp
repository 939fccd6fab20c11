// The statement lexer, checked on the statements it hands to the dispatch.
#include <gtest/gtest.h>

#include "compilertestutil.h"

namespace {

struct TLexCase {
  TArvaneModel model;
  const char* text;
  std::vector<std::string> statements;
  bool fails;
};

using S = std::vector<std::string>;

const TLexCase kLexCases[] = {
    // Normalisation.
    {K7A, "ld x0;", {"LD X0;"}, false},
    {K7A, "LD  X0 ;", {"LD X0;"}, false},
    {K7A, "  LD\tX0\t;", {"LD X0;"}, false},
    // Decimals: refused before any motion code, thousandths after one.
    {K7A, "MOV K1.5 D0;", {}, true},
    {K7A, "G01 X1;\nMOV K1.5 D0;", {"G01 X1;", "MOV K1500 D0;"}, false},
    {K7A, "G01 X1.5 Y2 F100;", {"G01 X1500 Y2 F100;"}, false},
    {K7A, "G01 X1.2345 Y-0.5;", {"G01 X1234 Y-0500;"}, false},
    {K7A, "DEADD 1.5 D0 D10;", {"DEADD 1.5 D0 D10;"}, false},
    {K7A, "G01 X1;\nDLN 2.5 D0;", {"G01 X1;", "DLN 2.5 D0;"}, false},
    // Hexadecimal values: A to F are digits, never the next word, and a
    // point in them is kept for the operand to refuse.
    {K7A, "G01 XHH1F0;", {"G01 XHH1F0;"}, false},
    {K7A, "g01 xhhfffcb6f0;", {"G01 XHHFFFCB6F0;"}, false},
    {K7A, "G01 XHH1F0 Z5;", {"G01Z ZKK5;", "G01 XHH1F0;"}, false},
    {K7A, "G01 X1 ZHH1F FHHA;", {"G01Z ZHH1F FHHA;", "G01 X1 FHHA;"}, false},
    {K7A, "G01 X1;\nZ-HHF;", {"G01 X1;", "G01Z Z-HHF;"}, false},
    {K7B, "G00 XHHFFFCB6F0 YH1F ZHF;", {"G00 XHHFFFCB6F0 YH1F ZHF;"}, false},
    {K7AC, "G01 XHHFF ZHHFF FHFFF;", {"G01 XHHFF ZHHFF FHFFF;"}, false},
    {K7A, "G01 XHH1.5;", {"G01 XHH1.5;"}, true},
    {K7A, "G01 X1 ZHH1.5;", {"G01Z ZHH1.5;", "G01 X1;"}, true},
    {K7A, "G01 X1;\nMOV H1.5 D0;", {"G01 X1;", "MOV H1.5 D0;"}, true},
    {K7A, "G01 X1 Z5 FD255;", {"G01Z ZKK5 FD255;", "G01 X1 FD255;"}, false},
    {K7A, "G01 X1 ZDD4 FK10 M3;", {"G01Z ZDD4 FK10;", "G01 X1 FK10;", "M3;"}, false},
    {K7A, "G01 ZD5V1 FD6@Z2;", {"G01Z ZD5V1 FD6@Z2;"}, false},
    {K7A, "G01 X1 FD5.5;", {"G01 X1 FD5.5;"}, true},
    {K7A, "G00 Z5 FD10;", {"G00Z ZKK5;"}, true},  // a rapid Z move takes no feed, of any form
    // Mode, M-codes.
    {K7A, "G00 X100 Y200 M5;", {"G00 X100 Y200;", "M5;"}, false},
    {K7A, "G90 G01 X10 Y10 F10;", {"G90;", "G01 X10 Y10 F10;"}, false},
    {K7A, "G91;", {"G91;"}, false},
    {K7A, "G91 M7;", {"G91;", "M7;"}, false},
    {K7A, "G01 X10 M2;", {"G01 X10;"}, true},
    {K7A, "G01 X10 M102;", {"G01 X10;"}, true},
    // A motion code without axes compiles nothing: its M-code is a line "M3;".
    // A feed or a K7A arc's Z word there refuses the line.
    {K7A, "G1 M3;", {"M3;"}, false},
    {K7A, "G01 F500 M3;", {}, true},
    {K7A, "G02 Z5 M3;", {}, true},
    {K7B, "G00 M3;", {"M3;"}, false},
    {K7AC, "G03 M3;", {"M3;"}, false},
    {K7A, "G1 M2;", {}, true},
    // Words written together, one-digit codes.
    {K7A, "G0X10;", {"G00 XKK10;"}, false},
    {K7A, "G01X10Y10F10;", {"G01 X10 Y10 F10;"}, false},
    {K7A, "G1 X5;", {"G01 X5;"}, false},
    // Continuation lines.
    {K7A, "G01 X1;\nX100 Y200;", {"G01 X1;", "G01 XKK100 Y200;"}, false},
    {K7A, "X100 Y200;", {"G05 X100 Y200;"}, true},
    {K7A, "G1;\nX5;", {"G01 XKK5;"}, false},
    {K7A,
     "G01 X1;\nXAB;\nYABP;\nZRST M0 M10;\nZCP K0 K10 D0 M0;",
     {"G01 X1;", "XAB;", "YABP;", "ZRST M0 M10;", "ZCP K0 K10 D0 M0;"},
     false},
    // Z moves (K7A).
    {K7A, "G00 Z10;", {"G00Z ZKK10;"}, false},
    {K7A, "G01 X1;\nZ1.5;", {"G01 X1;", "G01Z ZKK1500;"}, false},
    {K7A, "G01 X1;\nX10 Z5;", {"G01 X1;", "G01Z ZKK5;", "G01 XKK10;"}, false},
    {K7A, "G01 X10 Y5 Z5 F10;", {"G01Z ZKK5 FKK10;", "G01 X10 Y5 F10;"}, false},
    {K7A, "G02 X10 Z5 I1;", {}, true},
    {K7A, "G02 X10 ZHH1F I1;", {}, true},
    {K7A, "G00 Z5 F10;", {"G00Z ZKK5;"}, true},
    // Dwell.
    {K7A, "G04 X1.5;", {"G04 KK150;"}, false},
    {K7A, "G04 X2;", {"G04 KK200;"}, false},
    {K7A, "G04 X.5;", {"G04 KK50;"}, false},
    {K7A, "G04 P1234;", {"G04 KK123;"}, false},
    {K7A, "G04 P1500;", {"G04 KK150;"}, false},
    {K7A, "G04 P5;", {"G04 KK0;"}, false},
    {K7A, "G04 X1.5 M10;", {"G04 KK150;", "M10;"}, false},
    {K7A, "G04;", {"", "G04 KK;"}, true},
    {K7A, "G04 K10;", {""}, true},  // no form letter: the empty main statement and the dwell fail
    // A dwell held in a register, written as the decoders print it.
    {K7A, "G04 D100;", {"G04 D100;"}, false},
    {K7A, "G04 XD100;", {"G04 D100;"}, false},
    {K7A, "G04 XDD20 M5;", {"G04 DD20;", "M5;"}, false},
    {K7A, "G04 D100V3;", {"G04 D100V3;"}, false},
    {K7A, "G04 XD10@Z1;", {"G04 D10@Z1;"}, false},
    {K7A, "G4D7;", {"G04 D7;"}, false},
    {K7B, "G04 XD100;", {"G04 D100;"}, false},
    {K7AC, "G04 D100;", {"G04 D100;"}, false},
    {K7AC, "G04 XD100;", {"G04 D100;"}, false},
    // Anything else inside a dwell refuses it: nothing is left out silently.
    {K7A, "G04 XK100;", {}, true},
    {K7B, "G04 XK100;", {}, true},
    {K7AC, "G04 XK100;", {}, true},
    {K7A, "G04 X1A5;", {}, true},
    {K7A, "G04 PZ3;", {}, true},
    {K7A, "G04 KX5;", {}, true},
    {K7A, "G04 X-1;", {}, true},
    {K7A, "G04 X1.5.5;", {}, true},
    {K7A, "G04 P1.5;", {}, true},
    {K7A, "G04 PD100;", {}, true},
    {K7A, "G04 XD;", {}, true},
    {K7A, "G04 XD1D2;", {}, true},
    {K7A, "G04 XD1V;", {}, true},
    {K7A, "G04 X1D5;", {}, true},
    {K7A, "G04 XK100 M5;", {"M5;"}, true},
    // Ignored codes and errors.
    {K7A, "G92;", {}, false},
    {K7A, "G10;", {}, false},
    {K7A, "G5;", {}, false},
    {K7A, "G01;", {}, false},
    {K7A, "G01 F500;", {}, true},
    // A feed in front of the axes is the dispatch's: the two-axis models
    // refuse it out of order, K7B puts it into its pattern's order.
    {K7A, "G01 F500 X10;", {"G01 F500 X10;"}, true},
    {K7B, "G01 F500 Z10;", {"G01 F500 Z10;"}, false},
    {K7A, "G01 F500 I5;", {"G01 F500 I5;"}, true},
    // Words in front of a motion code are never left out: the line is refused.
    {K7A, "F500 G01 X10;", {}, true},
    {K7B, "I5 G02 X10 Y0;", {}, true},
    {K7A, "G01 X1;\nX10 G01 Y5;", {"G01 X1;"}, true},
    {K7B, "G00 X1 G01 Y2;", {}, true},
    {K7A, "G01 X1;\nZ5 G00 X1;", {"G01 X1;"}, true},
    {K7A, "LD X0 G01;", {}, true},
    {K7A, "G01 G00 X10;", {"G00 X10;"}, false},
    {K7A, "G00 M3 G01 X10;", {"G01 X10;", "M3;"}, false},
    {K7A, "G17 G01 X1;", {"G01 X1;"}, false},
    {K7A, "GX;", {}, true},
    // K7B.
    {K7B, "G17 G01 X1 Y1 F1;", {"G17;", "G01 X1 Y1 F1;"}, false},
    {K7B, "G01 X1;\nX1;", {"G01 X1;", "G01 X1;"}, false},
    {K7B, "G01 X1;\nZ5;", {"G01 X1;", "G01 Z5;"}, false},
    {K7B, "G04 X1.5;", {"G04 150;"}, false},
    {K7B, "G17 M3;", {"G17;", "M3;"}, false},
    {K7B, "G18 G01 M3;", {"G18;", "M3;"}, false},
    {K7B, "G0Z3;", {"G00 Z3;"}, false},
    {K7B, "G02X10Y10I5K5;", {"G02 X10 Y10 I5 K5;"}, false},
    // K7AC.
    {K7AC, "G01 X1;\nZ10;", {"G01 X1;", "G01 ZKK10;"}, false},
    {K7AC, "G01 X1;\nZRST M0 M10;", {"G01 X1;", "ZRST M0 M10;"}, false},
    {K7AC, "G01 X1;\nZCP K0 K10 D0 M0;", {"G01 X1;", "ZCP K0 K10 D0 M0;"}, false},
    {K7AC, "G04 P20;", {"G04 KK2;"}, false},
    {K7AC, "G0Z5;", {"G00 ZKK5;"}, false},
};

}  // namespace

TEST(StatementLexer, RewritesStatements) {
  for (const TLexCase& c : kLexCases) {
    TCompiled r = CompileText(c.model, c.text);
    EXPECT_EQ(r.statements, c.statements) << ModelName(c.model) << " " << c.text;
    EXPECT_EQ(r.failed, c.fails) << ModelName(c.model) << " " << c.text;
  }
}

TEST(StatementLexer, MCodeWordsJoinTheLineEntry) {
  auto enc = MakeEncoder(K7A);
  EXPECT_FALSE(enc->Encode("LD X0;\nG00 X100 Y200 M5;\n"));
  const TLineNoTable& t = enc->GetLineNoTable();
  ASSERT_EQ(t.GetCount(), 2);
  EXPECT_EQ(t.GetEndOffset(), 3 + 10 - 1);
  EXPECT_EQ(t.LineOfAddress(3), 2);
  EXPECT_EQ(t.LineOfAddress(12), 2);
  EXPECT_EQ(CodeWords(enc->GetCode()), (W{29, 0, 1024, 41076, 0x8007, 0, 100, 0x8007, 0, 200, 97, 7, 5}));
}

TEST(StatementLexer, MCodeOfALineWithoutMotionIsALineOfItsOwn) {
  for (TArvaneModel m : {K7A, K7B, K7AC}) {
    auto motion = MakeEncoder(m);
    auto plain = MakeEncoder(m);
    EXPECT_FALSE(motion->Encode("LD X0;\nG1 M3;\n"));
    EXPECT_FALSE(plain->Encode("LD X0;\nM3;\n"));
    EXPECT_EQ(CodeWords(motion->GetCode()), (W{29, 0, 1024, 96, 7, 3})) << ModelName(m);
    const TLineNoTable& t = motion->GetLineNoTable();
    const TLineNoTable& p = plain->GetLineNoTable();
    ASSERT_EQ(t.GetCount(), p.GetCount()) << ModelName(m);
    EXPECT_EQ(t.GetEndOffset(), p.GetEndOffset()) << ModelName(m);
    EXPECT_EQ(t.LineOfAddress(3), 2) << ModelName(m);
  }
}

TEST(StatementLexer, SecondMCodeIsASyntaxErrorOfItsLine) {
  const char* lines[] = {
      "G03 X1 R1 M4 M45;", "G03 X1 R1 M4M45;", "G01 X1 M4 M45;", "G01 X1 M4M45;",
      "G1 M3 M4;",         "G90 M3 M4;",       "G04 X1 M3 M4;",
  };
  for (TArvaneModel m : {K7A, K7B, K7AC}) {
    for (const char* line : lines) {
      auto enc = MakeEncoder(m);
      TRecordingSink sink;
      enc->SetErrorSink(&sink);
      const std::string text = std::string("LD X0;\n") + line + "\n";
      EXPECT_TRUE(enc->Encode(text)) << ModelName(m) << " " << line;
      ASSERT_EQ(sink.errors.size(), 1u) << ModelName(m) << " " << line;
      EXPECT_EQ(sink.errors[0].first, 0xC4FF) << ModelName(m) << " " << line;
      EXPECT_EQ(sink.errors[0].second, 2) << ModelName(m) << " " << line;
      EXPECT_EQ(CodeWords(enc->GetCode()), (W{29, 0, 1024})) << ModelName(m) << " " << line;
    }
  }
}

TEST(StatementLexer, OneEntryPerStatementWithNoWordsOnError) {
  auto enc = MakeEncoder(K7AC);
  EXPECT_TRUE(enc->Encode("G90 G01 X10 Y10;\n"));  // Y refused on K7AC
  const TLineNoTable& t = enc->GetLineNoTable();
  ASSERT_EQ(t.GetCount(), 2);
  EXPECT_EQ(t.GetEndOffset(), 0);  // only "G90;" wrote a word
  EXPECT_EQ(t.EntryLine(1), 1);
}

TEST(StatementLexer, RefusedMCodeLeavesTheTableAlone) {
  auto enc = MakeEncoder(K7A);
  TRecordingSink sink;
  enc->SetErrorSink(&sink);
  EXPECT_TRUE(enc->Encode("G01 X10 M2;"));
  EXPECT_EQ(enc->GetLineNoTable().GetCount(), 1);
  EXPECT_EQ(enc->GetLineNoTable().GetEndOffset(), 3);
  EXPECT_EQ(sink.ErrorLines(), (std::vector<int32_t>{1}));
}

TEST(StatementLexer, RapidZMoveWithFeedIsReportedButStillCompiled) {
  auto enc = MakeEncoder(K7A);
  TRecordingSink sink;
  enc->SetErrorSink(&sink);
  EXPECT_TRUE(enc->Encode("G00 Z5 X1 F10;"));
  EXPECT_EQ(CodeWords(enc->GetCode()).front(), 125);
  // F before Z on G00 is refused by the Z move too, never left out.
  TCompiled r = CompileText(K7A, "G00 X1 F10 Z5;");
  EXPECT_EQ(r.statements, (std::vector<std::string>{"G00Z ZKK5;", "G00 X1 F10;"}));
  EXPECT_EQ(r.errors, 1);  // the Z move's feed and the G00 main statement's F: one statement, one entry
  EXPECT_TRUE(r.failed);
  TCompiled feedOnly = CompileText(K7A, "G00 F10 Z5;");
  EXPECT_EQ(feedOnly.statements, (std::vector<std::string>{"G00Z ZKK5;"}));
  EXPECT_TRUE(feedOnly.failed);
}

TEST(StatementLexer, CapacitiesAreSyntaxErrorsNotOverruns) {
  const std::string longMain = "MOV K1 D" + std::string(90, '1') + ";";
  const char* over[] = {
      "G04 X123456789;",          // dwell value of 11 digits
      "G01 X1 M12345678901234;",  // M-code of 14 digits
      "G01 X1 Z1 F12345678;",     // copied feed of 8 digits
  };
  for (const std::string& s : {longMain, std::string(over[0]), std::string(over[1]), std::string(over[2])}) {
    TCompiled r = CompileText(K7A, s);
    EXPECT_TRUE(r.failed) << s;
    EXPECT_TRUE(r.statements.empty()) << s;
    EXPECT_EQ(r.errors, 1) << s;
  }
  TCompiled ok = CompileText(K7A, "G04 X123456;");
  EXPECT_EQ(ok.statements, (std::vector<std::string>{"G04 KK12345600;"}));
}

TEST(StatementLexer, RefusedDwellIsOneSyntaxErrorOnItsLine) {
  for (TArvaneModel m : {K7A, K7B, K7AC}) {
    for (const char* dwell : {"G04 XK100;", "G04 X1A5;", "G04 PZ3;", "G04 X-1;"}) {
      auto enc = MakeEncoder(m);
      TRecordingSink sink;
      enc->SetErrorSink(&sink);
      EXPECT_TRUE(enc->Encode(std::string("LD X0;\n") + dwell + "\n"));
      EXPECT_EQ(sink.errors, (std::vector<std::pair<uint16_t, int32_t>>{{0xC4FF, 2}})) << ModelName(m) << " " << dwell;
      EXPECT_EQ(CodeWords(enc->GetCode()), (W{29, 0, 1024})) << ModelName(m) << " " << dwell;
      const TLineNoTable& t = enc->GetLineNoTable();
      ASSERT_EQ(t.GetCount(), 2);
      EXPECT_EQ(t.EntryLine(1), 2);
      EXPECT_EQ(t.GetEndOffset(), 2);  // the refused dwell wrote no word
    }
  }
  // Without a form letter the line is refused too, listed once.
  EXPECT_EQ(CompileText(K7A, "G04 K10;").errors, 1);
  EXPECT_TRUE(CompileText(K7A, "G04 K10;").failed);
  EXPECT_EQ(CompileText(K7A, "G04;").errors, 1);
}
