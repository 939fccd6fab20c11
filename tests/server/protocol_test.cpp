// The protocol pieces: tokens, whole numbers, model tags, register records,
// the IL text of a download request and the replies.
#include <gtest/gtest.h>

#include "compileinput.h"
#include "serverprotocol.h"

using namespace ServerProtocol;

namespace {

using Tokens = std::vector<std::string>;

}  // namespace

TEST(ServerProtocol, SplitTokens) {
  const struct {
    std::string text;
    Tokens tokens;
  } cases[] = {
      {"", {}},
      {" \t\r\n\x01", {}},
      {"<CMD_C> 1 </CMD_C>", {"<CMD_C>", "1", "</CMD_C>"}},
      {"<CMD_C> 1 2 </CMD_C>\r\n", {"<CMD_C>", "1", "2", "</CMD_C>"}},
      // Runs of blanks, tabs, LF and backspaces separate; ends are trimmed
      // of every code up to 32.
      {"\x01\t D100 \t\b\n 2\t \r", {"D100", "2"}},
      {"a\bb\nc\td e", {"a", "b", "c", "d", "e"}},
      // Other control characters stay inside a token, but not at its
      // start after a separator.
      {"D1\r00 2", {"D1\r00", "2"}},
      {"a \x01\x02"
       "b",
       {"a", "b"}},
      {"a\x7f b", {"a\x7f", "b"}},
      {"\xc3\xa4 x", {"\xc3\xa4", "x"}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitTokens(c.text), c.tokens) << c.text;
}

TEST(ServerProtocol, WholeNumbers) {
  const struct {
    const char* text;
    std::optional<int32_t> value;
  } cases[] = {
      {"0", 0},
      {"1", 1},
      {"+7", 7},
      {"-5", -5},
      {"007", 7},
      {"2147483647", INT32_MAX},
      {"-2147483648", INT32_MIN},
      {"2147483648", std::nullopt},
      {"-2147483649", std::nullopt},
      {"99999999999999999999", std::nullopt},
      {"", std::nullopt},
      {"-", std::nullopt},
      {"+-5", std::nullopt},
      {"--5", std::nullopt},
      {"1.5", std::nullopt},
      {"0x10", std::nullopt},
      {"$10", std::nullopt},
      {"12a", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseWholeNumber(c.text), c.value) << c.text;
}

TEST(ServerProtocol, ModelNumbersSelectK7BOnlyForTwo) {
  EXPECT_EQ(ModelTagOf(1), "VK7A");
  EXPECT_EQ(ModelTagOf(2), "VK7B");
  for (int32_t other : {0, 3, -1, 255}) EXPECT_EQ(ModelTagOf(other), "VK7A") << other;
}

// Lines without tokens are skipped; every other line is a record or the
// request fails, naming the line.
TEST(ServerProtocol, ReadRecordsTakeLinesOfTwoTokens) {
  const auto records = ReadRecords({" \tD100\t 2 ", "M1072 1", "", " \t", "C200 3"});
  ASSERT_TRUE(records);
  EXPECT_EQ(*records, (std::vector<TMonRegDataInfo>{{"D100", 0, 2}, {"M1072", 0, 1}, {"C200", 0, 3}}));
  std::string fault;
  EXPECT_FALSE(ReadRecords({"D100 2", "D101 two"}, &fault));
  EXPECT_EQ(fault, "the type is no whole number: D101 two");
  EXPECT_FALSE(ReadRecords({"D100 2", "D100 5 2"}, &fault));
  EXPECT_EQ(fault, "a read line is a device name and a type: D100 5 2");
  // A type is 1, 2 or 3 as a whole number, not by its low bits.
  EXPECT_FALSE(ReadRecords({"D100 2", "C200 259"}, &fault));
  EXPECT_EQ(fault, "the type 259 is none of 1 (bit), 2 (16-bit) and 3 (32-bit): C200 259");
  ASSERT_TRUE(ReadRecords({}));
  EXPECT_TRUE(ReadRecords({})->empty());
}

TEST(ServerProtocol, WriteRecordsTakeLinesOfThreeTokens) {
  const auto records = WriteRecords({"D100 5 2", "d101\t-1\t3", "", "D2 +40000 2"});
  ASSERT_TRUE(records);
  EXPECT_EQ(*records, (std::vector<TMonRegDataInfo>{{"D100", 5, 2}, {"d101", -1, 3}, {"D2", 40000, 2}}));
  std::string fault;
  EXPECT_FALSE(WriteRecords({"D100 x 2"}, &fault));
  EXPECT_EQ(fault, "the value is no whole number: D100 x 2");
  EXPECT_FALSE(WriteRecords({"D100 5 2.0"}, &fault));
  EXPECT_EQ(fault, "the type is no whole number: D100 5 2.0");
  EXPECT_FALSE(WriteRecords({"D100 5 2", "M1 1"}, &fault));
  EXPECT_EQ(fault, "a write line is a device name, a value and a type: M1 1");
  EXPECT_FALSE(WriteRecords({"D100 5 2", "Y0 1 1 extra"}, &fault));
  EXPECT_EQ(fault, "a write line is a device name, a value and a type: Y0 1 1 extra");
  EXPECT_FALSE(WriteRecords({"D900 77 258"}, &fault));
  EXPECT_EQ(fault, "the type 258 is none of 1 (bit), 2 (16-bit) and 3 (32-bit): D900 77 258");
  EXPECT_FALSE(WriteRecords({"D900 77 2", "D901 5 -254"}, &fault));
  EXPECT_EQ(fault, "the type -254 is none of 1 (bit), 2 (16-bit) and 3 (32-bit): D901 5 -254");
  // An input, wherever it stands, unless QZ takes writes to its inputs.
  const std::string input =
      "x0 is an input: QZ takes writes to its inputs only while M1304 is on, and NewArvane has not seen it on: x0 1 1";
  for (const std::vector<std::string>& lines :
       {std::vector<std::string>{"D900 77 2", "x0 1 1"}, std::vector<std::string>{"x0 1 1", "D900 77 2"}}) {
    EXPECT_FALSE(WriteRecords(lines, &fault));
    EXPECT_EQ(fault, input);
    ASSERT_TRUE(WriteRecords(lines, &fault, true));
    EXPECT_EQ(WriteRecords(lines, &fault, true)->size(), 2u);
  }
  // Nothing to write is no write.
  for (const std::vector<std::string>& lines : {std::vector<std::string>{}, std::vector<std::string>{"", " "}}) {
    EXPECT_FALSE(WriteRecords(lines, &fault));
    EXPECT_EQ(fault, "no register to write");
  }
}

// Which device takes which type: a bit of the bit devices (timers' and
// counters' contacts too), 16 bits of the 16-bit registers (a timer's or a
// counter's value below C200), 32 bits of Z, of C200 on, and of a data
// register with the register after it (not D4095 nor D9999, the last of
// their ranges).
TEST(ServerProtocol, EachDeviceTakesTheTypesItHas) {
  const struct {
    const char* device;
    bool bit, word, dword;
  } cases[] = {
      {"M0", true, false, false},   {"m4095", true, false, false}, {"X0", true, false, false},
      {"Y377", true, false, false}, {"S1023", true, false, false}, {"T0", true, true, false},
      {"C0", true, true, false},    {"C199", true, true, false},   {"C200", true, false, true},
      {"D0", false, true, true},    {"D4094", false, true, true},  {"D4095", false, true, false},
      {"D4096", false, true, true}, {"D9998", false, true, true},  {"D9999", false, true, false},
      {"V7", false, true, false},   {"Z0", false, false, true},    {"P255", false, true, false},
      {"OX99", false, true, false}, {"O100", false, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.device);
    for (const uint8_t type : {1, 2, 3}) {
      const bool takes = type == 1 ? c.bit : type == 2 ? c.word : c.dword;
      const std::string why = RecordFault({c.device, 0, type}, false);
      EXPECT_EQ(why.empty(), takes) << int(type) << ": " << why;
    }
  }
  // Names that are no device, and types that are none.
  for (const char* name : {"D1OO", "D99999", "FOO", "D", "1", "D1.5", "X8", "M4096", "D10000", "Q5", "O5"})
    EXPECT_EQ(RecordFault({name, 0, 2}, false), std::string(name) + " is no device");
  for (const uint8_t type : {0, 4, 255})
    EXPECT_EQ(RecordFault({"D100", 0, type}, false),
              "the type " + std::to_string(type) + " is none of 1 (bit), 2 (16-bit) and 3 (32-bit)");
  // A bit written is 0 or 1; read, its record's value means nothing.
  EXPECT_EQ(RecordFault({"M1", 2, 1}, true), "a bit is 0 or 1");
  EXPECT_EQ(RecordFault({"M1", -1, 1}, true), "a bit is 0 or 1");
  EXPECT_EQ(RecordFault({"M1", 1, 1}, true), "");
  EXPECT_EQ(RecordFault({"M1", 2, 1}, false), "");
}

// A write takes a value in either form a read gives it: a read answers
// unsigned, so every value from 2^31 (2^15 for 16 bits) up comes back in a
// form a signed-only write refused. A value its type cannot hold is refused,
// not cut to its low bits.
TEST(ServerProtocol, WriteValuesTakeWhatAReadGives) {
  const struct {
    const char* text;
    uint8_t type;
    std::optional<int32_t> value;
  } cases[] = {
      {"3787512190", 3, static_cast<int32_t>(3787512190u)},
      {"4294967295", 3, -1},
      {"2147483648", 3, INT32_MIN},
      {"2147483647", 3, INT32_MAX},
      {"-1", 3, -1},
      {"-2147483648", 3, INT32_MIN},
      {"+12", 3, 12},
      {"4294967296", 3, std::nullopt},
      {"-2147483649", 3, std::nullopt},
      {"99999999999999999999", 3, std::nullopt},
      {"65535", 2, 65535},
      {"32768", 2, 32768},
      {"-32768", 2, -32768},
      {"-1", 2, -1},
      {"65536", 2, std::nullopt},
      {"-32769", 2, std::nullopt},
      {"1", 1, 1},
      {"0", 1, 0},
      {"", 3, std::nullopt},
      {"-", 3, std::nullopt},
      {"0x10", 3, std::nullopt},
      {"1.5", 2, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseWriteValue(c.text, c.type), c.value) << c.text << " type " << int(c.type);
  // A read's reply line written back as it came, and a value too big for
  // its type named.
  const std::vector<TMonRegDataInfo> read{{"D10", static_cast<int32_t>(3787512190u), 3}, {"D20", 65535, 2}};
  const std::string line = ReadReply(read);
  const std::vector<std::string> lines{"D10 3787512190 3", "D20 65535 2"};
  EXPECT_NE(line.find(lines[0] + "\r\n" + lines[1]), std::string::npos) << line;
  const auto records = WriteRecords(lines);
  ASSERT_TRUE(records);
  EXPECT_EQ((*records)[0].Value, static_cast<int32_t>(3787512190u));
  EXPECT_EQ((*records)[1].Value, 65535);
  std::string bad;
  EXPECT_FALSE(WriteRecords({"D1 1 2", "D100 70000 2"}, &bad));
  EXPECT_EQ(bad, "the value does not fit 16 bits: D100 70000 2");
}

// The program lines as the IL text the compile takes: as they came, LF
// between them. The compiler input made of it (as of the IL editor's text)
// drops the comments, also one over lines, and trims every line, line n
// staying data line n; a comment left open is found at the line where it
// opens.
TEST(ServerProtocol, ProgramTextIsTheLinesTheCompileNumbers) {
  const struct {
    const char* what;
    std::vector<std::string> lines;
    std::string text;
    std::string input;
    int commentLeftOpen;
  } cases[] = {
      {"a comment over lines",
       {"O100", "  LD M1000 /* always", "on */ ", "OUT Y0", "M102"},
       "O100\n  LD M1000 /* always\non */ \nOUT Y0\nM102",
       "O100;\r\nLD M1000;\r\n;\r\nOUT Y0;\r\nM102;",
       -1},
      {"no lines", {}, "", ";", -1},
      {"a comment left open",
       {"O100", "LD M1000", "OUT Y0 /* to do", "M102"},
       "O100\nLD M1000\nOUT Y0 /* to do\nM102",
       "O100;\r\nLD M1000;\r\nOUT Y0;\r\n;",
       2},
  };
  for (const auto& c : cases) {
    const std::string text = ProgramText(c.lines);
    EXPECT_EQ(text, c.text) << c.what;
    std::string input;
    int commentLeftOpen = -1;
    BuildCompilerInput(text, input, &commentLeftOpen);
    EXPECT_EQ(input, c.input) << c.what;
    EXPECT_EQ(commentLeftOpen, c.commentLeftOpen) << c.what;
  }
}

TEST(ServerProtocol, Replies) {
  EXPECT_EQ(DownloadReply(1), "<CMD_S> 1 1 </CMD_S>");
  EXPECT_EQ(DownloadReply(0), "<CMD_S> 1 0 </CMD_S>");
  EXPECT_EQ(DownloadReply(-3), "<CMD_S> 1 -3 </CMD_S>");
  EXPECT_EQ(WriteReply(), "<CMD_S> 3 </CMD_S>");
  EXPECT_EQ(FailureReply(), "<CMD_S> 0 </CMD_S>");
  EXPECT_EQ(ReadReply({}), "<Data_S>\r\n</Data_S>\r\n");
  EXPECT_EQ(ReadReply({{"D100", 5, 2}, {"d1", -1, 3}, {"M1", 1, 1}}),
            "<Data_S>\r\nD100 5 2\r\nd1 4294967295 3\r\nM1 1 1\r\n</Data_S>\r\n");
}
