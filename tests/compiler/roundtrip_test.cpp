// A program uploaded from a controller must compile again to the same words:
// compile -> decode -> compile over the instruction corpus, per model.
#include <gtest/gtest.h>

#ifdef QZ_HAVE_DECODER
#include <algorithm>

#include "decoderfactory.h"
#include "instructioncorpus.h"

using namespace corpus;

namespace {

// The number CreateDecoder expects for a model. Whatever is neither K7A nor K7B becomes 2, so a
// further model needs its own branch.
int ModelIndex(TArvaneModel m) { return m == K7A ? 0 : m == K7B ? 1 : 2; }

// The decoded text as the main window compiles it: one line per instruction,
// ";" appended to every line.
std::string AsCompileText(const std::string& decoded) {
  std::string out;
  size_t p = 0;
  while (p < decoded.size()) {
    size_t q = decoded.find("\r\n", p);
    // The last line may lack its "\r\n"; it then runs to the end of the text, and p = q + 2 lands
    // past the end and stops the loop. "LD X0\r\nM102" becomes "LD X0;\nM102;\n".
    if (q == std::string::npos) q = decoded.size();
    out += decoded.substr(p, q - p) + ";\n";
    p = q + 2;
  }
  return out;
}

}  // namespace

// The comparison is between code words, not texts, so the decoder is free to spell an instruction
// differently as long as it compiles to the same code.
TEST(RoundTrip, DecodedCorpusCompilesToTheSameWords) {
  for (TArvaneModel m : {K7A, K7B, K7AC}) {
    for (const TCorpusEntry& e : Corpus()) {
      if (std::find(e.models.begin(), e.models.end(), m) == e.models.end()) continue;
      // Entries with a pulse form run twice, first as written and then with "P" after the
      // mnemonic; the others run once.
      for (int pulse = 0; pulse <= (e.pulseForm ? 1 : 0); ++pulse) {
        const std::string name = e.mnemonic + (pulse ? "P" : "");
        const std::string text = (e.operands.empty() ? name : name + " " + e.operands) + ";";
        auto enc = MakeEncoder(m);
        // Encode returns true on an error. A corpus entry that does not compile leaves nothing to
        // compare, so the test stops here, while later mismatches are collected over the whole
        // corpus.
        ASSERT_FALSE(enc->Encode(text)) << ModelName(m) << " " << text;
        const std::string code = enc->GetCode();
        auto dec = CreateDecoder(ModelIndex(m));
        ASSERT_TRUE(dec);
        // GetCode returns the code without its end word, which the decoder is given here.
        dec->Decode(code + "FFFF");
        const std::string again = AsCompileText(dec->GetText());
        // A second encoder starts without labels or modal state from the first pass.
        auto enc2 = MakeEncoder(m);
        EXPECT_FALSE(enc2->Encode(again)) << ModelName(m) << " " << text << " -> " << dec->GetText();
        EXPECT_EQ(enc2->GetCode(), code) << ModelName(m) << " " << text << " -> " << dec->GetText();
      }
    }
  }
}

TEST(RoundTrip, ProgramWithMotionAndLabels) {
  const char* programs[3] = {
      "O100;\nLD X0;\nCJ P1;\nG90 G01 X1.5 Y-2 F100 M3;\nG04 X1.5;\nZRST T0 T5;\nM102;\n"
      "P1;\nG00 Z10;\nDEADD 1.5 D0 D10;\nSRET;\n",
      "O100;\nLD X0;\nG17 G02 X1 Z2 I3 K4 F5;\nG00 Z1 Y2;\nSETT X1 Z2;\nDTO K1 K2 D4 K1;\nM102;\n",
      "O100;\nLD X0;\nG01 X1 Z2 F3;\nCW X1 Z1 I2 K2;\nCNTC I1 K2;\nMOVC X1 Z2;\nM102;\n",
  };
  // Same order as the programs above: index i picks both the text and the compiler, and each text
  // uses forms of its own model.
  const TArvaneModel models[3] = {K7A, K7B, K7AC};
  for (int i = 0; i < 3; ++i) {
    auto enc = MakeEncoder(models[i]);
    ASSERT_FALSE(enc->Encode(programs[i])) << ModelName(models[i]);
    const std::string code = enc->GetCode();
    auto dec = CreateDecoder(ModelIndex(models[i]));
    dec->Decode(code + "FFFF");
    auto enc2 = MakeEncoder(models[i]);
    EXPECT_FALSE(enc2->Encode(AsCompileText(dec->GetText()))) << dec->GetText();
    EXPECT_EQ(enc2->GetCode(), code) << ModelName(models[i]) << "\n" << dec->GetText();
  }
}

// Signs, index suffixes and decimal fractions are where a decoded operand can easily lose
// something, such as the minus of K-5@Z1 or the digits of -1.25.
TEST(RoundTrip, IndexedNegativeAndFloatOperands) {
  const char* programs[3] = {
      "MOV D0V1 D10;\nDMOV K-5@Z1 D0;\nBIN K4X10 D0;\nDRV XD10V1 Y-5;\nTIM D10@Z1;\n"
      "CMP D0 K-10 M0;\nDECMP D0 -1.25 M0;\nDCNT C200 K-5;\nTO K1 K10 K-5 K1;\nMOV K5@V1 D0;\n"
      "DMOV H12345678 D0;\nMMOV D0 Z1;\nSETT Y-5;\nG04 X2.55;\nG04 P120;\nTIM 5 M3;\n"
      "DEADD 0.1 D0 D2;\nDLD>= D0 K-70000;\nRST Z1;\nMOVC X1 Y2 M5;\n",
      "DRV XD10V1 Y-5 Z2 FZ3;\nG00 Z5 X-1;\nINTR X1 F2 M3;\nSETT Z-1;\nG03 X1 Y2 R-3 F4;\n"
      "CW X1 Y1 I1 J1 M4;\nDINTR Y1 F2 F3;\n",
      "DRV X1 FX2 Z3 FZ4 M5;\nCW X1 Z2 I3 K4 F5;\nG01 Z3;\nSINTR Z5 F1;\n",
  };
  const TArvaneModel models[3] = {K7A, K7B, K7AC};
  for (int i = 0; i < 3; ++i) {
    auto enc = MakeEncoder(models[i]);
    ASSERT_FALSE(enc->Encode(programs[i])) << ModelName(models[i]);
    const std::string code = enc->GetCode();
    auto dec = CreateDecoder(ModelIndex(models[i]));
    dec->Decode(code + "FFFF");
    auto enc2 = MakeEncoder(models[i]);
    // The decoded text is printed on failure, because it shows which operand was read back
    // differently.
    EXPECT_FALSE(enc2->Encode(AsCompileText(dec->GetText()))) << dec->GetText();
    EXPECT_EQ(enc2->GetCode(), code) << ModelName(models[i]) << "\n" << dec->GetText();
  }
}

#endif  // QZ_HAVE_DECODER
