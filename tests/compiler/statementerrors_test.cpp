// How many error-list entries a failing statement gives: one, also when the
// lexer turns it into several statements (a G-code line's motion, dwell and
// M-code), while each statement of a line is its own.
#include <gtest/gtest.h>

#include "compilertestutil.h"

namespace {

TEST(StatementErrors, AStatementTheLexerSplitsIsListedOnce) {
  const char* lines[] = {"G04 K100;", "G04 XK100;", "G04 X1A5;", "G01 X10 G04 K5;"};
  for (TArvaneModel m : {K7A, K7B, K7AC}) {
    for (const char* line : lines) {
      auto enc = MakeEncoder(m);
      TRecordingSink sink;
      enc->SetErrorSink(&sink);
      EXPECT_TRUE(enc->Encode(std::string("LD X0;\n") + line + "\nLD X1;\n")) << ModelName(m) << " " << line;
      EXPECT_EQ(sink.ErrorLines(), (std::vector<int32_t>{2})) << ModelName(m) << " " << line;
      EXPECT_EQ(sink.reported, 1) << ModelName(m) << " " << line;
    }
  }
  // Two failing statements of one line are two entries; K7AC lists the
  // failing statements of later lines too.
  for (TArvaneModel m : {K7A, K7AC}) {
    auto enc = MakeEncoder(m);
    TRecordingSink sink;
    enc->SetErrorSink(&sink);
    EXPECT_TRUE(enc->Encode("G04 K100;QQ;\nG04 K100;\n"));
    EXPECT_EQ(sink.ErrorLines(), m == K7A ? (std::vector<int32_t>{1, 1}) : (std::vector<int32_t>{1, 1, 2}))
        << ModelName(m);
  }
}

}  // namespace
