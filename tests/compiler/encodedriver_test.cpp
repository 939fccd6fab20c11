// The statement driver, emitter, start tags and error reporting.
#include <gtest/gtest.h>

#include "compilertestutil.h"

namespace {

const TArvaneModel kModels[] = {K7A, K7B, K7AC};

}  // namespace

TEST(EncodeDriver, EmptyTextCompilesToNothing) {
  for (TArvaneModel m : kModels) {
    auto enc = MakeEncoder(m);
    TRecordingSink sink;
    enc->SetErrorSink(&sink);
    EXPECT_FALSE(enc->Encode(""));
    EXPECT_EQ(enc->GetCode(), "");
    EXPECT_EQ(enc->GetLineNoTable().GetCount(), 0);
    EXPECT_TRUE(enc->GetProgStartTags().empty());
    EXPECT_EQ(sink.reported, 0);
  }
}

TEST(EncodeDriver, ContactAndLineEntry) {
  for (TArvaneModel m : kModels) {
    auto enc = MakeEncoder(m);
    EXPECT_FALSE(enc->Encode("LD X0;\r\n")) << ModelName(m);
    EXPECT_EQ(enc->GetCode(), "001D00000400") << ModelName(m);
    const TLineNoTable& t = enc->GetLineNoTable();
    ASSERT_EQ(t.GetCount(), 1);
    EXPECT_EQ(t.EntryLine(0), 1);
    EXPECT_EQ(t.GetEndOffset(), 2);
  }
}

TEST(EncodeDriver, ProgramLabelsRecordStartTags) {
  for (TArvaneModel m : kModels) {
    auto enc = MakeEncoder(m);
    EXPECT_FALSE(enc->Encode("P5;\r\nO100;\r\n"));
    EXPECT_EQ(enc->GetCode(), "00620001272D0063000128F0");
    const std::vector<TProgStartTagInfo> expected = {{42797, 3}, {43248, 6}};
    EXPECT_EQ(enc->GetProgStartTags(), expected) << ModelName(m);
    EXPECT_EQ(enc->GetLineNoTable().EntryLine(1), 2);
  }
}

TEST(EncodeDriver, StatementsOfOneLineShareItsNumber) {
  auto enc = MakeEncoder(K7A);
  EXPECT_FALSE(enc->Encode("LD X0;OUT Y0;\nLD X1;"));
  const TLineNoTable& t = enc->GetLineNoTable();
  ASSERT_EQ(t.GetCount(), 3);
  EXPECT_EQ(t.EntryLine(0), 1);
  EXPECT_EQ(t.EntryLine(1), 1);
  EXPECT_EQ(t.EntryLine(2), 2);
  EXPECT_EQ(t.LineOfAddress(3), 1);  // OUT Y0
  EXPECT_EQ(t.LineOfAddress(6), 2);
}

TEST(EncodeDriver, CarriageReturnAndFFAreDropped) {
  auto enc = MakeEncoder(K7A);
  EXPECT_FALSE(enc->Encode(std::string("L\rD \xFFX\r0;")));
  EXPECT_EQ(enc->GetCode(), "001D00000400");
}

TEST(EncodeDriver, K7AAndK7BStopAtTheEndOfTheFirstFailingLine) {
  for (TArvaneModel m : {K7A, K7B}) {
    auto enc = MakeEncoder(m);
    TRecordingSink sink;
    enc->SetErrorSink(&sink);
    EXPECT_TRUE(enc->Encode("LD X0;\nABC;LD X1;QQ;\nLD X2;\n"));
    // The failing line is finished (LD X1 compiled, QQ reported), line 3 is not.
    EXPECT_EQ(sink.ErrorLines(), (std::vector<int32_t>{2, 2})) << ModelName(m);
    EXPECT_EQ(sink.errors[0].first, 0xC4FF);
    EXPECT_EQ(enc->GetCode(), "001D00000400001D00000401");
    EXPECT_EQ(sink.reported, 1);
    EXPECT_EQ(sink.progress, (std::vector<int32_t>{1}));
    // The failed statements keep their line-table entries with no words.
    EXPECT_EQ(enc->GetLineNoTable().GetCount(), 4);
  }
}

TEST(EncodeDriver, K7ACReportsEveryFailingStatement) {
  auto enc = MakeEncoder(K7AC);
  TRecordingSink sink;
  enc->SetErrorSink(&sink);
  EXPECT_TRUE(enc->Encode("LD X0;\nABC;\nLD X1;\nLD;\n"));
  EXPECT_EQ(sink.ErrorLines(), (std::vector<int32_t>{2, 4}));
  EXPECT_EQ(enc->GetCode(), "001D00000400001D00000401");
  EXPECT_EQ(sink.progress, (std::vector<int32_t>{1, 2, 3, 4}));
}

TEST(EncodeDriver, ResultOfTheLastCompilationStays) {
  auto enc = MakeEncoder(K7A);
  EXPECT_TRUE(enc->Encode("LD X0;\nXYZ;\n"));
  EXPECT_EQ(enc->GetCode(), "001D00000400");
  EXPECT_FALSE(enc->Encode("LD X1;"));
  EXPECT_EQ(enc->GetCode(), "001D00000401");
  EXPECT_EQ(enc->GetLineNoTable().GetCount(), 1);
}

TEST(EncodeDriver, OverlongStatementIsASyntaxErrorNotWrapped) {
  // 300 characters: the old fixed buffer wrapped and compiled its own tail.
  std::string longStatement = "LD X0" + std::string(295, ' ') + ";";
  std::string text = std::string(250, ' ') + "LD X1;";  // 256 characters in all
  for (const std::string& s : {longStatement, text}) {
    auto enc = MakeEncoder(K7A);
    TRecordingSink sink;
    enc->SetErrorSink(&sink);
    EXPECT_TRUE(enc->Encode(s));
    EXPECT_EQ(enc->GetCode(), "");
    EXPECT_EQ(sink.ErrorLines(), (std::vector<int32_t>{1}));
  }
  // 255 characters with the ";" still fit.
  auto enc = MakeEncoder(K7A);
  EXPECT_FALSE(enc->Encode(std::string(249, ' ') + "LD X1;"));
  EXPECT_EQ(enc->GetCode(), "001D00000401");
}

TEST(EncodeDriver, CodeSizeCountsTheInstructionBeingEmitted) {
  for (TArvaneModel m : kModels) {
    // 21844 contacts of 3 words and an ANB = 65533 words: exactly full.
    std::string text;
    for (int i = 0; i < 21844; ++i) text += "LD X0;\n";
    text += "ANB;\n";
    auto enc = MakeEncoder(m);
    TRecordingSink sink;
    enc->SetErrorSink(&sink);
    EXPECT_FALSE(enc->Encode(text)) << ModelName(m);
    EXPECT_EQ(enc->GetCode().size(), 65533u * 4);
    // One more word does not fit, on every model, and ends the compilation.
    EXPECT_TRUE(enc->Encode(text + "ANB;\nLD X0;\n")) << ModelName(m);
    EXPECT_EQ(enc->GetCode().size(), 65533u * 4);
    ASSERT_EQ(sink.texts.size(), 1u) << ModelName(m);
    // ANB (one word) would be the 65534th word, the end word the 65535th step.
    EXPECT_EQ(sink.texts[0].first,
              "Code size is out of memory!! With this line the program takes 65535 steps; QZ has room for 65534.");
    EXPECT_EQ(sink.texts[0].second, 21846);
  }
}

TEST(EncodeDriver, FailedLabelLeavesNoTagBehind) {
  auto enc = MakeEncoder(K7AC);
  EXPECT_TRUE(enc->Encode("P300;\nMOV K1 D0;\nP1;\n"));
  const std::vector<TProgStartTagInfo> expected = {{42793, 8}};
  EXPECT_EQ(enc->GetProgStartTags(), expected);
}

TEST(EncodeDriver, ProgramEndDevices) {
  auto enc = MakeEncoder(K7A);
  for (const char* yes : {"M2", "M102", "M002", "M0000000000002"}) EXPECT_TRUE(enc->IsProgramEndDevice(yes)) << yes;
  for (const char* no : {"M1", "M", "X2", "M2A", "m2", "", "M99999999999999999999"})
    EXPECT_FALSE(enc->IsProgramEndDevice(no)) << no;
}

TEST(EncodeDriver, SameTextSameWordsAcrossCompilations) {
  // The modal motion code starts afresh with every compilation: a decimal
  // point before any motion code is refused, also after a compilation that
  // set one, and a continuation line has no motion code to continue.
  auto enc = MakeEncoder(K7A);
  EXPECT_TRUE(enc->Encode("MOV K1.5 D0;"));
  EXPECT_EQ(enc->GetCode(), "");
  EXPECT_FALSE(enc->Encode("G01 X10;"));
  EXPECT_TRUE(enc->Encode("MOV K1.5 D0;"));
  EXPECT_EQ(enc->GetCode(), "");
  EXPECT_FALSE(enc->Encode("G01 X10;\nMOV K1.5 D0;"));
  EXPECT_EQ(CodeWords(enc->GetCode()), (W{0x8075, 0x8007, 0, 10, 50, 7, 1500, 1, 0}));
  EXPECT_FALSE(enc->Encode("G01 X10;"));
  EXPECT_TRUE(enc->Encode("X10;"));
}

// Each compiler keeps the line table and start tags of its own last
// compilation: another compiler of the same model changes neither.
TEST(EncodeDriver, EachObjectKeepsItsOwnTables) {
  auto a = MakeEncoder(K7A);
  EXPECT_FALSE(a->Encode("O100;\nLD X0;\nOUT Y0;\nM102;"));
  const int32_t entries = a->GetLineNoTable().GetCount();
  const size_t tags = a->GetProgStartTags().size();
  ASSERT_GT(entries, 0);
  auto b = MakeEncoder(K7A);
  EXPECT_NE(&a->GetLineNoTable(), &b->GetLineNoTable());
  EXPECT_EQ(b->GetLineNoTable().GetCount(), 0);
  EXPECT_FALSE(b->Encode("LD X1;"));
  EXPECT_EQ(a->GetLineNoTable().GetCount(), entries);
  EXPECT_EQ(a->GetProgStartTags().size(), tags);
  auto c = MakeEncoder(K7B);
  EXPECT_NE(&a->GetLineNoTable(), &c->GetLineNoTable());
}

TEST(EncodeDriver, DeletedThroughTheInterface) {
  std::unique_ptr<TEncodeBase> base = std::make_unique<TArvaneEncode_K7B>();
  EXPECT_FALSE(base->Encode("LD X0;"));
  base.reset();  // virtual destructor: no leak under sanitizers
}
