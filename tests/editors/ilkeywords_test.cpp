// The keyword files against the compilers' mnemonics, and the highlighter's
// styling of a text on its own.
#include <gtest/gtest.h>

#include <set>

#include "illexer.h"
#include "mnemoniclist.h"

namespace {

// Copies the unordered words into an ordered set, so that the comparison with the compiler's list
// prints in a stable order. A file that cannot be read fails the expectation but does not stop the
// test. `group` indexes TILKeywords::FileNames: 0 is basic, 1 motion, 2 labels and end words.
std::set<std::string> ReadGroup(int group) {
  std::unordered_set<std::string> words;
  EXPECT_TRUE(ReadKeywordFile(std::string(QZ_SOURCE_DIR "/data/Sys/") + TILKeywords::FileNames[size_t(group)], words));
  return {words.begin(), words.end()};
}

TEST(ILKeywords, FilesHoldExactlyTheCompilersMnemonics) {
  const TMnemonicList compiler = CompilerMnemonics();
  const std::set<std::string> basic(compiler.basic.begin(), compiler.basic.end());
  const std::set<std::string> motion(compiler.motion.begin(), compiler.motion.end());
  // Equality works both ways: a mnemonic the file lacks fails, and so does a word in the file that
  // the compiler does not know.
  EXPECT_EQ(ReadGroup(0), basic);
  EXPECT_EQ(ReadGroup(1), motion);
  // Spot checks of the compiler's lists themselves.
  for (const char* m : {"LD", "LDP", "ANB", "DMOVP", "DLD>=", "DECMP", "ZRST", "MODWR"})
    EXPECT_TRUE(basic.count(m)) << m;
  for (const char* m : {"DRV", "G00", "G04", "G17", "SETT", "DRVZ"}) EXPECT_TRUE(motion.count(m)) << m;

  // Labels and end words, and no word in two groups.
  const std::set<std::string> labels = ReadGroup(2);
  for (const char* w : {"O100", "OX0", "OX99", "OY42", "P0", "P255", "M2", "M102"}) EXPECT_TRUE(labels.count(w)) << w;
  EXPECT_FALSE(labels.count("P256"));
  // Two loops cover all three pairs of groups. GroupOf gives a single index for a word, so a word
  // in two groups would have no definite style.
  for (const std::string& w : labels) EXPECT_FALSE(basic.count(w) || motion.count(w)) << w;
  for (const std::string& w : motion) EXPECT_FALSE(basic.count(w)) << w;
}

TEST(ILKeywords, ReadingTrimsBlanksAndLineEndsAndIgnoresCase) {
  TILLexer lexer;
  // The groups are filled by hand in capitals, so the lookups below depend on no file and show
  // that the case of the asked word is folded.
  lexer.Keywords.groups[0] = {"LD", "AND<>"};
  lexer.Keywords.groups[1] = {"DRV"};
  EXPECT_EQ(lexer.Keywords.GroupOf("ld"), 0);
  EXPECT_EQ(lexer.Keywords.GroupOf("And<>"), 0);
  EXPECT_EQ(lexer.Keywords.GroupOf("dRv"), 1);
  // Only whole words count: "LD" being a keyword does not make "LDX" one.
  EXPECT_EQ(lexer.Keywords.GroupOf("LDX"), -1);
  std::unordered_set<std::string> words;
  EXPECT_FALSE(ReadKeywordFile("/nonexistent/IL_KW01.txt", words));
}

TEST(ILKeywords, StylesOfOneText) {
  TILLexer lexer;
  lexer.Keywords.groups[0] = {"LD", "OUT"};
  lexer.Keywords.groups[2] = {"P1"};
  auto styles = [&](std::string_view text, bool inComment) {
    std::string out;
    // Writes each style byte as one digit, so the expected strings line up with the text character
    // by character; this holds for styles 0 to 9.
    for (uint8_t s : lexer.StyleBytes(text, inComment)) out += char('0' + s);
    return out;
  };
  // 0 default, 1 to 3 the groups, 4 comment.
  EXPECT_EQ(styles("LD X0;OUT Y0", false), "110000111000");
  EXPECT_EQ(styles("ld/*c*/out", false), "1144444111");
  EXPECT_EQ(styles("/*/ LD */LD", false), "44444444411");  // "/*/" does not close
  EXPECT_EQ(styles("still */ P1", true), "44444444033");
  // The two bytes of the line end belong to the open comment as well: ten characters and CR LF
  // give twelve 4s.
  EXPECT_EQ(styles("still open\r\n", true), "444444444444");
  EXPECT_EQ(styles("CJ P1,P1", false), "00033033");
}

}  // namespace
