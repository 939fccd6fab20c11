#pragma once
// A table of decoder cases: code words, the text they decode to and the line
// table entries (line, words).
#include <gtest/gtest.h>

#include "decodertestutil.h"

namespace decodertest {

struct TCase {
  const char* code;  // words with blanks
  std::string text;
  std::vector<std::pair<int, int>> entries;
};

inline void RunCases(TDecodeBase& decoder, const std::vector<TCase>& cases) {
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.code);
    const TDecoded d = DecodeWith(decoder, Code(c.code));
    EXPECT_EQ(d.text, c.text);
    EXPECT_EQ(d.entries, c.entries);
  }
}

}  // namespace decodertest
