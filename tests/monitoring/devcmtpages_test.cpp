// What the device comment window shows without the window: the kind pages,
// the used-device page and its order, the go-to search, and the export
// file with its escapes, read whole before anything is replaced.
#include <gtest/gtest.h>

#include "../foundation/testdir.h"
#include "codetable.h"
#include "devcmtpages.h"

namespace {

// A row's index is the device's number and X names are written in octal, so row 8 is X10 and no X8
// or X9 exists. The last of 256 rows is 255 = 3*64 + 7*8 + 7, hence X377. D names stay decimal:
// row 10 is D10.
TEST(DevCmtPages, KindPagesNameEveryDeviceXAndYInOctal) {
  TDeviceCommentTables comments;
  TCodeTable used;
  used.AddUnique("X10");
  // One comment goes into each table, so the page has to draw on both: X10 from the user comments,
  // X7 from the defaults.
  comments.userComments["X10"] = "Start";
  comments.defaultComments["X7"] = "default";
  const std::vector<TDevCmtRow> x = DevicePageRows(0, "VK7A", comments, used);
  ASSERT_EQ(x.size(), 256u);
  EXPECT_EQ(x[0].Name, "X0");
  EXPECT_EQ(x[7].Name, "X7");
  EXPECT_EQ(x[7].Comment, "default");
  EXPECT_EQ(x[8].Name, "X10");
  EXPECT_TRUE(x[8].Used);
  EXPECT_EQ(x[8].Comment, "Start");
  EXPECT_FALSE(x[9].Used);
  EXPECT_EQ(x[255].Name, "X377");
  const std::vector<TDevCmtRow> d = DevicePageRows(6, "VK7AC", comments, used);
  ASSERT_EQ(d.size(), 10000u);
  EXPECT_EQ(d[10].Name, "D10");
  EXPECT_EQ(d[9999].Name, "D9999");
  // Counts of every kind, any model tag reading the first table.
  const int counts[] = {256, 256, 4096, 1024, 512, 256, 10000, 8, 16};
  // The loop is bounded by DevKindCount but indexes counts, so a new kind needs its entry there
  // too. An unknown model tag gets the same counts, not 0.
  for (int kind = 0; kind < DevKindCount; ++kind) {
    EXPECT_EQ(DevicesOfKind(kind, "VK7B"), counts[kind]);
    EXPECT_EQ(DevicesOfKind(kind, "other"), counts[kind]);
  }
  EXPECT_EQ(DevicePageRows(8, "VK7A", comments, used).back().Name, "Z15");
  // Kind 9 is one past the last entry of counts and has no devices.
  EXPECT_EQ(DevicesOfKind(9, "VK7A"), 0);
}

// Numbers compare by value, not as text: a plain string sort would put C200 before C3 and M10
// before M2. The sort keeps duplicates, so M2 stays twice.
TEST(DevCmtPages, UsedNamesByLettersThenByNumber) {
  std::vector<std::string> names = {"M10", "D5", "M2", "C200", "X17", "C3", "X7", "M2"};
  SortUsedNames(names);
  EXPECT_EQ(names, (std::vector<std::string>{"C3", "C200", "D5", "M2", "M2", "M10", "X7", "X17"}));
  TCodeTable used;
  // Added out of order on purpose: the page itself must sort them to C1, D0, M2, M10.
  for (const char* n : {"M10", "M2", "D0", "C1"}) used.AddUnique(n);
  TDeviceCommentTables comments;
  comments.userComments["M2"] = "two";
  const std::vector<TDevCmtRow> rows = UsedPageRows(used, comments);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0].Name, "C1");
  EXPECT_EQ(rows[2].Name, "M2");
  EXPECT_EQ(rows[2].Comment, "two");
  EXPECT_EQ(rows[3].Name, "M10");
  EXPECT_TRUE(UsedPageRows(TCodeTable(), comments).empty());
}

TEST(DevCmtPages, GoToFindsTheFirstNameOfTheSameLetterAndNumber) {
  TDeviceCommentTables none;
  std::vector<std::string> d, x;
  for (const TDevCmtRow& r : DevicePageRows(6, "VK7A", none, TCodeTable())) d.push_back(r.Name);
  for (const TDevCmtRow& r : DevicePageRows(0, "VK7A", none, TCodeTable())) x.push_back(r.Name);
  // Case and leading zeros do not count: d0010 is letter D with number 10. The result is a
  // position in the given list, -1 when nothing matches.
  EXPECT_EQ(FindDeviceRow(d, "d0010"), 10);
  EXPECT_EQ(FindDeviceRow(d, "D"), 0);  // no digits read as 0
  // Characters after the digits are ignored, so this reads as D9999.
  EXPECT_EQ(FindDeviceRow(d, "D9999x"), 9999);
  EXPECT_EQ(FindDeviceRow(d, "D10000"), -1);
  // The position differs from the digits on an octal page: X17 stands at 1*8 + 7 = 15. X8 finds
  // nothing, since X7 is followed by X10.
  EXPECT_EQ(FindDeviceRow(x, "X17"), 15);
  EXPECT_EQ(FindDeviceRow(x, "X8"), -1);
  EXPECT_EQ(FindDeviceRow(x, "M5"), -1);
  EXPECT_EQ(FindDeviceRow(x, ""), -1);
  // Names longer than any buffer: read as texts, never cut.
  EXPECT_EQ(FindDeviceRow(d, "D" + std::string(200, '0') + "42"), 42);
  // A number too large for an integer must not wrap round or be clipped to a device on the page.
  EXPECT_EQ(FindDeviceRow(d, "D" + std::string(200, '9')), -1);
}

// An empty comment still gets its line, D0=, and a backslash before an ordinary letter is written
// once.
TEST(DevCmtExport, WritesTheHeadingAndOneLinePerCommentInKeyOrder) {
  EXPECT_EQ(ExportCommentsText({}), "[ExportDevCmt]\r\n");
  EXPECT_EQ(ExportCommentsText({{"M5", "abc"}, {"D0", ""}, {"X0", "C:\\temp"}}),
            "[ExportDevCmt]\r\nD0=\r\nM5=abc\r\nX0=C:\\temp\r\n");
}

// A backslash is doubled only where it could be misread: before another backslash, an n or a line
// break. So x, two backslashes, y is written with three: the first is doubled, the second stands
// before y and stays single. The third column is separate because a lone LF or CR comes back as CR
// LF.
TEST(DevCmtExport, EscapesLineBreaksAndTheBackslashesBeforeThemAndReadsThemBack) {
  struct Case {
    std::string comment, file, back;
  } cases[] = {
      {"one line", "one line", "one line"},
      {"C:\\temp", "C:\\temp", "C:\\temp"},
      {"two\r\nlines", "two\\nlines", "two\r\nlines"},
      {"lf\nand cr\ronly", "lf\\nand cr\\nonly", "lf\r\nand cr\r\nonly"},
      {"a \\n here", "a \\\\n here", "a \\n here"},
      {"x\\\\y", "x\\\\\\y", "x\\\\y"},
      {"ends\\", "ends\\", "ends\\"},
      {"slash\\\r\nbreak", "slash\\\\\\nbreak", "slash\\\r\nbreak"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EscapeExportComment(c.comment), c.file) << c.comment;
    EXPECT_EQ(UnescapeExportComment(c.file), c.back) << c.file;
  }
}

TEST(DevCmtExport, ImportReadsTheSectionAsAnIniFileAndRefusesAnyOtherLineWhole) {
  // Blank lines are skipped, the device name is trimmed and put in capitals, the comment loses its
  // outer blanks, and an empty comment such as Z15's is kept.
  const TCommentImport read =
      ParseCommentImport("\r\n[ExportDevCmt]\r\nm5=abc\r\n\r\n  x0  =  padded  \r\nD1=two\\nlines\r\nZ15=\r\n", "VK7A");
  ASSERT_EQ(read.status, TCommentImport::Read);
  EXPECT_EQ(read.comments,
            (TDeviceCommentTables::TCommentMap{{"M5", "abc"}, {"X0", "padded"}, {"D1", "two\r\nlines"}, {"Z15", ""}}));
  // A heading with nothing below it is a valid, empty export, unlike a text without the heading.
  const TCommentImport empty = ParseCommentImport("[ExportDevCmt]\n", "VK7B");
  ASSERT_EQ(empty.status, TCommentImport::Read);
  EXPECT_TRUE(empty.comments.empty());

  // Every line that is no comment of a device of the model refuses the
  // file, that line named; none of its comments is given.
  const struct {
    const char* text;
    TCommentImport::Status status;
    // Counted from 1; 0 when the text is empty and has no line to name.
    int line;
    const char* lineText;
    // Only a fragment of the message, looked up with find.
    const char* why;
  } refused[] = {
      {"M5=abc\r\n", TCommentImport::NotAnExport, 1, "M5=abc", "does not begin with [ExportDevCmt]"},
      {"[Something]\r\nM5=abc\r\n", TCommentImport::NotAnExport, 1, "[Something]", "does not begin"},
      {"", TCommentImport::NotAnExport, 0, "", "does not begin"},
      {"[ExportDevCmt]\r\nM200=first line\r\nsecond line\r\n", TCommentImport::BadLine, 3, "second line",
       "no comment of a device"},
      {"[ExportDevCmt]\r\nQ99=bad device\r\n", TCommentImport::BadLine, 2, "Q99=bad device",
       "Q99 is no device of the QZ K7A"},
      {"[ExportDevCmt]\r\nX8=x\r\n", TCommentImport::BadLine, 2, "X8=x", "X8 is no device"},
      {"[ExportDevCmt]\r\nX400=x\r\n", TCommentImport::BadLine, 2, "X400=x", "X400 is no device"},
      {"[ExportDevCmt]\r\nM4096=x\r\n", TCommentImport::BadLine, 2, "M4096=x", "M4096 is no device"},
      {"[ExportDevCmt]\r\nZ16=x\r\n", TCommentImport::BadLine, 2, "Z16=x", "Z16 is no device"},
      {"[ExportDevCmt]\r\nD=x\r\n", TCommentImport::BadLine, 2, "D=x", "D is no device"},
      {"[ExportDevCmt]\r\n=nobody\r\n", TCommentImport::BadLine, 2, "=nobody", "names no device"},
      {"[ExportDevCmt]\r\nm5=abc\r\nM5=second\r\n", TCommentImport::BadLine, 3, "M5=second",
       "M5 is given a second comment (the first is on line 2)"},
      {"[ExportDevCmt]\r\nM5=a\r\n[Other]\r\nY0=b\r\n", TCommentImport::BadLine, 3, "[Other]",
       "no comment of a device"},
      {"[ExportDevCmt]\r\n; a remark\r\n", TCommentImport::BadLine, 2, "; a remark", "no comment of a device"},
  };
  for (const auto& r : refused) {
    const TCommentImport import = ParseCommentImport(r.text, "VK7A");
    EXPECT_EQ(import.status, r.status) << r.text;
    EXPECT_EQ(import.line, r.line) << r.text;
    EXPECT_EQ(import.lineText, r.lineText) << r.text;
    EXPECT_NE(import.why.find(r.why), std::string::npos) << r.text << ": " << import.why;
    // This holds even where good lines came first, as with m5=abc before the second M5, so a
    // caller cannot take over half a file.
    EXPECT_TRUE(import.comments.empty()) << r.text;
  }
}

TEST(DevCmtExport, FileRoundTripAndABadFileReadsAsNothing) {
  TestDir dir;
  // D0 holds both a real line break and a literal backslash with n, which must stay distinct in
  // the file. The break is CR LF, as a lone LF would not compare equal after reading.
  const TDeviceCommentTables::TCommentMap table = {{"M5", "abc"}, {"D0", "two\r\nlines \\n"}, {"X0", ""}};
  const std::string path = dir.file("DevCmtData.txt");
  ASSERT_TRUE(WriteCommentExport(path, table));
  TCommentImport read = ReadCommentImport(path, "VK7A");
  ASSERT_EQ(read.status, TCommentImport::Read);
  EXPECT_EQ(read.comments, table);

  EXPECT_EQ(ReadCommentImport(dir.file("missing.txt"), "VK7A").status, TCommentImport::Missing);
  EXPECT_EQ(ReadCommentImport(dir.write("bad.txt", "not an export\r\n"), "VK7A").status, TCommentImport::NotAnExport);
  std::string error;
  // The path runs through "plain", which is a file and not a directory, so the export cannot be
  // created there.
  EXPECT_FALSE(WriteCommentExport(dir.write("plain", "x") + "/below/file.txt", table, &error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
