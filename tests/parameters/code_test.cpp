// The generated parameter block and the register writes of a download.
#include <gtest/gtest.h>

#include "codegenerator.h"
#include "parameterdb.h"
#include "parametermodel.h"
#include "paramtestutil.h"

namespace {

// Each test starts from a fresh model filled by LoadTable, so a row the test does not set keeps
// the table's value, such as 2000 for the pulse rate. Every write request that Writes obtains is
// recorded in built, and the destructor body gives them back to gen while both members still
// exist.
class Code : public ::testing::Test {
protected:
  Code() : model(K7AParameterLayout()) { LoadTable(model); }
  ~Code() override {
    for (TCodeFormat* w : built) gen.ReleaseCodeFormat(w);
  }
  // Column 2 of the axis tree holds the X value and column 4 the Y value. SetCell stores the text
  // unchecked, which lets a test plant blank or malformed input.
  void SetX(int row, const std::string& v) { model.AxisTree().SetCell(row, 2, v); }
  void SetY(int row, const std::string& v) { model.AxisTree().SetCell(row, 4, v); }
  // The writes of a download, with their messages.
  std::vector<TCodeFormat*> Writes(std::vector<TParamMessage>* messages = nullptr) {
    // The requests come from gen's pool and stay valid until the fixture ends, so a test may call
    // this more than once and must not release them itself.
    TWriteRequests w = model.BuildWriteRequests(gen);
    if (messages) *messages = w.messages;
    built.insert(built.end(), w.requests.begin(), w.requests.end());
    return w.requests;
  }
  // Register data is stored high byte first: word i takes bytes 2i and 2i + 1.
  static uint16_t Word(const TCodeFormat& c, int i) { return uint16_t(c.Data[2 * i] << 8 | c.Data[2 * i + 1]); }

  TParameterModel model;
  TCodeGenerator gen;
  std::vector<TCodeFormat*> built;  // back to the pool at the end
};

}  // namespace

// The expected comments follow from splitting the units word into two-bit fields. 29 is binary 01
// 11 01: the lowest pair 1 gives Machin, the middle pair 3 gives x1000 and the top pair 1 gives
// P/D. 42 and 59 show that 2 and 3 share the same text in the lowest and top pairs.
TEST_F(Code, ParameterLines) {
  struct Case {
    int row, axis;
    std::string value, comments, plain;
  };
  const std::vector<Case> cases = {
      {0, 0, "16", "MOV H10 D1816 /* X_Axis Units Setting *//* Motor ,x1 ,P/D  */", "MOV H10 D1816"},
      {0, 1, "0", "MOV H0 D1896 /* Y_Axis Units Setting *//* Motor ,x1 ,U/D  */", "MOV H0 D1896"},
      {0, 0, "29", "MOV H1d D1816 /* X_Axis Units Setting *//* Machin ,x1000 ,P/D  */", "MOV H1d D1816"},
      {0, 0, "42", "MOV H2a D1816 /* X_Axis Units Setting *//* Compou ,x100 ,A/B  */", "MOV H2a D1816"},
      {0, 0, "59", "MOV H3b D1816 /* X_Axis Units Setting *//* Compou ,x100 ,A/B  */", "MOV H3b D1816"},
      {1, 0, "2000", "DMOV K2000 D1818 /* X_Axis Pulse Rate */", "DMOV K2000 D1818"},
      {10, 1, "-1000", "DMOV K-1000 D1914 /* Y_Axis Home Position */", "DMOV K-1000 D1914"},
      {RowProgramNumber, 0, "43981", "MOV Habcd D1868 /* X_Axis Program Number */", "MOV Habcd D1868"},
      {RowMpgResponse, 1, "5", "MOV K5 D1944 /* Y_Axis MPG Response */", "MOV K5 D1944"},
      // A K constant is a signed 16-bit number: a pattern above 32767 goes
      // in hexadecimal.
      {RowMpgResponse, 1, "32767", "MOV K32767 D1944 /* Y_Axis MPG Response */", "MOV K32767 D1944"},
      {RowMpgResponse, 1, "40000", "MOV H9c40 D1944 /* Y_Axis MPG Response */", "MOV H9c40 D1944"},
      {RowMpgResponse, 0, "65535", "MOV Hffff D1864 /* X_Axis MPG Response */", "MOV Hffff D1864"},
      {RowAccTime, 0, "", "MOV K D1836 /* X_Axis Acceleration Time */", "MOV K D1836"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.comments);
    // The cases share one model, so a value stays set until a later case overwrites it. This does
    // no harm, because each check reads just the cell it has set.
    model.AxisTree().SetCell(c.row, c.axis == 0 ? 2 : 4, c.value);
    EXPECT_EQ(model.AxisLine(c.row, c.axis, true), c.comments);
    EXPECT_EQ(model.AxisLine(c.row, c.axis, false), c.plain);
  }
  EXPECT_EQ(model.CommonLine(0, true), "MOV H0 D1799 /*  Limit and DOG Switch Logic */");
  // A hexadecimal row has to be parsed before it can be printed, so text without a number gives no
  // line. The decimal row above passes a blank through as "MOV K D1836".
  SetX(RowStopMode, "two");
  EXPECT_FALSE(model.AxisLine(RowStopMode, 0, false));
}

TEST_F(Code, TheBlockForTheILEditor) {
  SetX(0, "16");
  std::vector<TParamMessage> messages;
  const std::optional<TGeneratedCode> code = model.GenerateCode(true, messages);
  ASSERT_TRUE(code);
  EXPECT_TRUE(messages.empty());
  // P255, LD M1002, the common line, X row 0, Y row 0, ... Y row 21, SRET:
  // a subroutine closed where it ends.
  ASSERT_EQ(code->top.size(), 48u);
  EXPECT_EQ(code->top[0], "P255");
  EXPECT_EQ(code->top[1], "LD M1002");
  EXPECT_EQ(code->top[2], "MOV H0 D1799 /*  Limit and DOG Switch Logic */");
  EXPECT_EQ(code->top[3], "MOV H10 D1816 /* X_Axis Units Setting *//* Motor ,x1 ,P/D  */");
  EXPECT_EQ(code->top[4], "MOV H0 D1896 /* Y_Axis Units Setting *//* Motor ,x1 ,U/D  */");
  EXPECT_EQ(code->top[5], "DMOV K2000 D1818 /* X_Axis Pulse Rate */");
  EXPECT_EQ(code->top[46], "MOV H4 D1955 /* Y_Axis Manual Function */");
  EXPECT_EQ(code->top[47], "SRET");
  EXPECT_TRUE(code->tail.empty());
  // Lines alternate X and Y after the three leading ones: row 21 on Y lands at 3 + 42 + 1 = 46,
  // just before SRET.
  for (int row = 0; row < ParameterRows; ++row)
    for (int axis = 0; axis < 2; ++axis)
      EXPECT_EQ(code->top[static_cast<size_t>(3 + 2 * row + axis)], model.AxisLine(row, axis, true));

  // Without comments (a ladder editor) the same lines end after the register.
  const std::optional<TGeneratedCode> plain = model.GenerateCode(false, messages);
  ASSERT_TRUE(plain);
  for (const std::string& line : plain->top) EXPECT_EQ(line.find("/*"), std::string::npos) << line;

  // A hexadecimal row without a number: nothing at all, and the register named.
  SetY(RowReadyOutput, "");
  EXPECT_FALSE(model.GenerateCode(true, messages));
  EXPECT_EQ(messages, (std::vector<TParamMessage>{{"D1952", "Invalid Input"}}));
}

TEST_F(Code, OneBit32RuleForCodeAndWrites) {
  // Column 7 decides whether a row is 32 bits wide. Blanking it must change the instruction from
  // DMOV to MOV and the write from function 16 to function 6 together, or code and download would
  // disagree.
  model.AxisTree().SetCell(RowPulseRate, 7, "");
  EXPECT_EQ(model.AxisLine(RowPulseRate, 0, false), "MOV K2000 D1818");
  const std::vector<TCodeFormat*> writes = Writes();
  const TCodeFormat& pulse = *writes[2];  // row 1, X
  EXPECT_EQ(pulse.FunctionCode, 6);
  EXPECT_EQ(pulse.Address, RegAddr("D1818"));
  // With function 6 this field carries the value itself; with function 16 it is the register count
  // and the words are in Data.
  EXPECT_EQ(pulse.CountOrValue, 2000);
}

TEST_F(Code, TheWritesOfEveryRow) {
  std::vector<TParamMessage> messages;
  const std::vector<TCodeFormat*> writes = Writes(&messages);
  EXPECT_TRUE(messages.empty());
  ASSERT_EQ(writes.size(), 45u);  // 22 rows of two axes and the common row
  for (int row = 0; row < ParameterRows; ++row) {
    for (int axis = 0; axis < 2; ++axis) {
      const TCodeFormat& w = *writes[static_cast<size_t>(2 * row + axis)];
      SCOPED_TRACE(std::to_string(row) + "/" + std::to_string(axis));
      // Columns 8 and 9 name the X and Y registers of a row.
      EXPECT_EQ(w.Address, RegAddr(model.AxisTree().Cell(row, axis == 0 ? 8 : 9)));
      EXPECT_EQ(w.FunctionCode, model.IsBit32Row(row) ? 16 : 6);
    }
  }
  EXPECT_EQ(writes.back()->Address, RegAddr("D1799"));
  EXPECT_EQ(writes.back()->FunctionCode, 6);
}

TEST_F(Code, ValuesAsTheyGoOut) {
  SetX(RowPulseRate, "70000");  // 32 bits: one write of the pair, low word first
  SetY(RowHomePosition, "-2");  // 32 bits, negative
  SetX(RowUnitsWord, "40000");  // a 16-bit pattern above 32767
  SetY(RowStopMode, "65535");
  SetX(RowPNumber, "-5");          // signed 16 bits
  SetY(RowNNumber, "40000");       // beyond a signed 16-bit row: refused
  SetX(RowAccTime, "");            // nothing to send: refused
  SetY(RowGearNumerator, "0x10");  // not a number: refused
  std::vector<TParamMessage> messages;
  const std::vector<TCodeFormat*> writes = Writes(&messages);
  EXPECT_EQ(messages, (std::vector<TParamMessage>{
                          {"D1912", "Invalid Input"}, {"D1836", "Invalid Input"}, {"D1938", "Invalid Input"}}));
  // Three of the 45 writes are missing. A refused row drops out alone and the others still go,
  // whereas GenerateCode gives nothing at all when a line fails.
  ASSERT_EQ(writes.size(), 42u);
  // Looks a write up by register, since refused rows shift the positions after them.
  auto find = [&](const char* device) -> const TCodeFormat& {
    for (const TCodeFormat* w : writes)
      if (w->Address == RegAddr(device)) return *w;
    // ADD_FAILURE does not leave the function, so a reference must still be returned; the size
    // check above guarantees that front() exists.
    ADD_FAILURE() << device;
    return *writes.front();
  };
  const TCodeFormat& pulse = find("D1818");
  EXPECT_EQ(pulse.FunctionCode, 16);
  EXPECT_EQ(pulse.CountOrValue, 2);
  EXPECT_EQ(Word(pulse, 0), 4464);  // 0x1170 to D1818
  EXPECT_EQ(Word(pulse, 1), 1);     // 0x0001 to D1819
  const TCodeFormat& home = find("D1914");
  // -2 is 0xFFFFFFFE in 32 bits: the low word 0xFFFE goes first, then 0xFFFF.
  EXPECT_EQ(Word(home, 0), 0xFFFE);
  EXPECT_EQ(Word(home, 1), 0xFFFF);
  EXPECT_EQ(find("D1816").CountOrValue, 40000);
  EXPECT_EQ(find("D1816").FunctionCode, 6);
  EXPECT_EQ(find("D1945").CountOrValue, 65535);
  // -5 as a 16-bit pattern is 65536 - 5 = 65531, or 0xFFFB.
  EXPECT_EQ(find("D1833").CountOrValue, 0xFFFB);
}

// Uploaded text is an unsigned number, and the row decides how it reads. In a signed 32-bit row
// 4294966296 - 4294967296 gives -1000; in a signed 16-bit row 65535 becomes -1 while 32767 stays.
// The units word remains unsigned.
TEST_F(Code, UploadedValuesShowInTheRowsRange) {
  EXPECT_EQ(model.UploadedAxisText(RowHomePosition, "4294966296"), "-1000");
  EXPECT_EQ(model.UploadedAxisText(RowPNumber, "65535"), "-1");
  EXPECT_EQ(model.UploadedAxisText(RowPNumber, "32767"), "32767");
  EXPECT_EQ(model.UploadedAxisText(RowUnitsWord, "65535"), "65535");
  EXPECT_EQ(model.UploadedAxisText(RowPulseRate, "100000"), "100000");
}
