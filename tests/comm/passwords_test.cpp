// Password validity and packing into the four words the controller takes.
#include <gtest/gtest.h>

#include "passwords.h"

// Checks the length and character rules through a table of cases, then the byte order, zero
// padding and cut-off of the packing.
TEST(Passwords, FourToEightAsciiLettersOrDigitsAreValid) {
  // The explicit length of 4 in the last case keeps the embedded zero byte, which must make the
  // text invalid.
  const std::pair<std::string, bool> cases[] = {
      {"abc", false},
      {"abcd", true},
      {"AB12cd34", true},
      {"AB12cd345", false},
      {"ab d", false},
      {"ab-d", false},
      {"", false},
      {"1234", true},
      {"ab\xc3\xa9z", false},  // a non-ASCII letter
      {std::string("ab\0d", 4), false},
  };
  for (const auto& [text, valid] : cases) EXPECT_EQ(IsValidPassword(text), valid) << text;
}

TEST(Passwords, OddCharactersGoToTheLowBytesEvenOnesToTheHighBytes) {
  // 'a' is 0x61 and 'b' is 0x62, so the first word is 0x6261.
  EXPECT_EQ(PackPassword("abcde"), (TPasswordWords{'a' | 'b' << 8, 'c' | 'd' << 8, 'e', 0}));
  EXPECT_EQ(PackPassword("ab12cd34"), (TPasswordWords{'a' | 'b' << 8, '1' | '2' << 8, 'c' | 'd' << 8, '3' | '4' << 8}));
  EXPECT_EQ(PackPassword(""), (TPasswordWords{}));
  // Characters after the eighth are ignored.
  EXPECT_EQ(PackPassword("abcdefghij"), PackPassword("abcdefgh"));
}
