// The devices a bit instruction's syntax error names as the ones it takes
// are the ones each model's compiler takes: for every bit instruction, a
// device of each kind compiles exactly when the kind is named, and a device
// it refuses gets an error that names them.
#include <gtest/gtest.h>

#include <string>

#include "compilertestutil.h"

namespace {

struct TDetailSink : TErrorSink {
  std::string text;
  std::vector<std::string> args;
  void AddError(uint16_t, int32_t) override {}
  void AddErrorText(const std::string&, const std::vector<std::string>&, int32_t) override {}
  void AddErrorDetail(uint16_t, int32_t, const std::string& t, const std::vector<std::string>& a) override {
    text = t;
    args = a;
  }
};

class BitOperands : public ::testing::TestWithParam<const char*> {};

TEST_P(BitOperands, TheKindsNamedAreTheKindsEachCompilerTakes) {
  const std::string mnem = GetParam();
  const std::string named(BitOperandKinds(mnem));
  ASSERT_FALSE(named.empty());
  for (TArvaneModel m : {K7A, K7B, K7AC}) {
    std::string taken;
    for (const char kind : std::string("XYMSTCDVZ")) {
      const std::string line = mnem + " " + kind + "0;";
      auto enc = MakeEncoder(m);
      TDetailSink sink;
      enc->SetErrorSink(&sink);
      if (!enc->Encode(line)) {
        taken += (taken.empty() ? "" : ", ") + std::string(1, kind);
        continue;
      }
      // Refused: the error names what the instruction takes.
      EXPECT_EQ(sink.text, "\"%1\" cannot take \"%2\": %1 takes %3") << ModelName(m) << " " << line;
      EXPECT_EQ(sink.args, (std::vector<std::string>{mnem, std::string(1, kind) + "0", named}))
          << ModelName(m) << " " << line;
    }
    EXPECT_EQ(taken, named) << ModelName(m);
  }
}

INSTANTIATE_TEST_SUITE_P(EveryBitInstruction, BitOperands,
                         ::testing::Values("LD", "LDP", "LDF", "LDI", "AND", "ANDP", "ANDF", "ANI", "OR", "ORP", "ORF",
                                           "ORI", "OUT", "SET", "RST", "PLS", "PLF"));

}  // namespace
