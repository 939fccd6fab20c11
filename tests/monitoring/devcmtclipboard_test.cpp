// The device comment clipboard block: its exact layout, the round trip,
// plain text from other programs, and blocks whose trailer does not fit.
#include <gtest/gtest.h>

#include "devcmtclipboard.h"

namespace {

using Lines = std::vector<std::string>;

TEST(CommentBlock, ThreeCommentsWithAnEmptyOneMakeSixteenBytes) {
  const std::string block = EncodeCommentBlock({"AB", "", "CDE"});
  const std::string expected(
      "AB\0\0\0\0CDE\0"
      "3 3\xFF\xFF\0",
      16);
  EXPECT_EQ(block, expected);
  bool wasBlock = false;
  EXPECT_EQ(DecodeCommentClipboard(block, &wasBlock), (Lines{"AB", "", "CDE"}));
  EXPECT_TRUE(wasBlock);
}

TEST(CommentBlock, RoundTripsEmptyLinesLongLinesAndBytesOfAnyValue) {
  const std::vector<Lines> cases = {
      {},
      {""},
      {"", "", ""},
      {"one"},
      {"a", std::string(300, 'x'), "", "b c"},
      {"\xE9\x96\x8B\xE5\xA7\x8B", "line\r\nbreak", "tab\there"},
  };
  for (const Lines& lines : cases) {
    bool wasBlock = false;
    EXPECT_EQ(DecodeCommentClipboard(EncodeCommentBlock(lines), &wasBlock), lines);
    EXPECT_TRUE(wasBlock);
  }
}

TEST(CommentBlock, PlainTextPastesOneLinePerRow) {
  struct Case {
    std::string text;
    Lines lines;
  } cases[] = {
      {"", {}},
      {"one", {"one"}},
      {"a\r\nb\nc\rd", {"a", "b", "c", "d"}},
      {"a\n\nb\n", {"a", "", "b"}},
      {std::string("up to\0the NUL", 13), {"up to"}},
  };
  for (const Case& c : cases) {
    bool wasBlock = true;
    EXPECT_EQ(DecodeCommentClipboard(c.text, &wasBlock), c.lines) << c.text;
    EXPECT_FALSE(wasBlock);
  }
}

TEST(CommentBlock, ATrailerThatDoesNotFitItsBytesIsReadAsPlainText) {
  // Each is pasted as the text before its first NUL, never read past its end.
  const std::string records("AB\0\0\0\0CDE", 9);
  const std::string cases[] = {
      records + std::string("\0"
                            "3 4\xFF\xFF\0",
                            7),  // one line more than held
      records + std::string("\0"
                            "4 3\xFF\xFF\0",
                            7),  // longer lines than held
      records + std::string("\0"
                            "3 -3\xFF\xFF\0",
                            8),  // a negative count
      records + std::string("\0"
                            "3x 3\xFF\xFF\0",
                            8),  // not a number
      records + std::string("\0"
                            "33\xFF\xFF\0",
                            6),  // no blank
      records + std::string("\0"
                            "99999999999999999999 1\xFF\xFF\0",
                            25),  // beyond 64 bits
      records + std::string("\0"
                            "4294967296 4294967296\xFF\xFF\0",
                            25),        // a product past 64 bits
      std::string("3 3\xFF\xFF\0", 6),  // no NUL before the trailer
      std::string("\xFF\xFF", 2),
  };
  for (const std::string& bytes : cases) {
    bool wasBlock = true;
    const Lines lines = DecodeCommentClipboard(bytes, &wasBlock);
    EXPECT_FALSE(wasBlock) << bytes.substr(9);
    EXPECT_EQ(lines, SplitClipboardText(bytes));
  }
  // A block whose records fill exactly the room before the trailer is read.
  bool wasBlock = false;
  EXPECT_EQ(DecodeCommentClipboard(records + std::string("\0"
                                                         "3 3\xFF\xFF\0",
                                                         7),
                                   &wasBlock)
                .size(),
            3u);
  EXPECT_TRUE(wasBlock);
}

// Bytes another program put on the clipboard under the block's type: the
// count of empty records claimed by the trailer is refused beyond what the
// window reads, and the paste falls back to plain text (nothing here, the
// bytes start with a NUL) instead of asking for gigabytes or throwing.
TEST(CommentBlock, ACountOfEmptyRecordsBeyondAnyPageIsReadAsPlainText) {
  const std::string cases[] = {
      std::string("\0"
                  "0 344434444\xFF\xFF\0",
                  15),  // 11 GB of empty lines
      std::string("\0"
                  "0 99999999999999999\xFF\xFF\0",
                  23),  // beyond what a vector can hold
      std::string("\0"
                  "0 65537\xFF\xFF\0",
                  11),  // one more than the most rows read
  };
  for (const std::string& bytes : cases) {
    bool wasBlock = true;
    Lines lines;
    EXPECT_NO_THROW(lines = DecodeCommentClipboard(bytes, &wasBlock)) << bytes.substr(1);
    EXPECT_FALSE(wasBlock) << bytes.substr(1);
    EXPECT_TRUE(lines.empty()) << bytes.substr(1);
  }
  // Empty comments the window copied still read back, as many as a page has.
  for (size_t n : {size_t(1), size_t(10000), MaxCommentRecords}) {
    bool wasBlock = false;
    const Lines copied(n);
    EXPECT_EQ(DecodeCommentClipboard(EncodeCommentBlock(copied), &wasBlock), copied) << n;
    EXPECT_TRUE(wasBlock) << n;
  }
}

}  // namespace
