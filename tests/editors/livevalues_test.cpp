// Live values: the device of an operand, value texts in the monitoring radix,
// the ON state of SET/RST boxes, and typed values written to the controller
// as whole Modbus frames.
#include <gtest/gtest.h>

#include "codegenerator.h"
#include "editorfakes.h"
#include "ldnode.h"
#include "livevalues.h"
#include "modbusframe.h"
#include "operanddevice.h"

namespace {

TEST(OperandDevice, Table) {
  const std::pair<const char*, const char*> cases[] = {
      {"DD200", "D200"}, {"D100V3", "D100"}, {"V3", "V3"},    {"X10", "X10"}, {"XD100", "D100"},
      {"K4X0", "K40"},   {"RD20", "D20"},    {"@D10", "D10"}, {"Z2", "Z2"},   {"D5Z1", "D5"},
      {"Y7", "Y7"},      {"M100", "M100"},   {"FD20", "D20"}, {"", ""},
  };
  for (const auto& [operand, device] : cases) EXPECT_EQ(GetOperandDevice(operand), device) << operand;
  EXPECT_TRUE(IsAllDigits(""));
  EXPECT_FALSE(IsAllDigits("1a"));
}

TLDNode OutputBox(const std::string& text) {
  TLDNode box;
  box.NewOutputApiBox();
  box.SetOutputApiText(text);
  return box;
}

// The frames a queue holds, as the transport sends them (station 1).
std::vector<std::string> Frames(TFakeEditorHost& host) {
  std::vector<std::string> frames;
  while (TCodeFormat* code = host.queue.PopMonitorWrite()) {
    std::vector<uint8_t> payload(code->Data, code->Data + RequestPayloadSize(*code));
    frames.push_back(ModbusAscii::BuildRequestFrame(1, code->FunctionCode, code->Address, code->CountOrValue, payload));
    host.generator.ReleaseCodeFormat(code);
  }
  return frames;
}

class LiveValues : public ::testing::Test {
protected:
  TFakeEditorHost host;
};

TEST_F(LiveValues, ValueTextsPerRadixAndWidth) {
  host.motion = {"DMOVR"};
  host.application = {"DMOV"};
  host.values.SetWord("D200", 0xFFFE);
  host.values.SetDWord("D300", 0x12345678);
  host.values.SetDWord("D400", 0x3FC00000);
  const TLDNode motion = OutputBox("DMOVR DD300 D200");
  const TLDNode plain = OutputBox("MOV D200 D201");
  const TLDNode app = OutputBox("DMOV D300 D302");
  struct Case {
    int radix;
    const char* operand;
    const TLDNode* box;
    const char* text;
  } cases[] = {
      {0, "D200", &plain, "-2"},
      {1, "D200", &plain, "65534"},
      {2, "D200", &plain, "FFFE"},
      {0, "D200", &motion, "-2"},  // a motion operand without "DD" is 16-bit
      {0, "DD300", &motion, "305419896"},
      {2, "DD300", &motion, "12345678"},
      {2, "D300", &app, "12345678"},
      {2, "D300", nullptr, "5678"},
      {2, "dd300", &motion, "12345678"},  // display tests the upper case
      {2, "D999", &plain, ""},
      {3, "D400", &app, "1.5"},
      {-1, "D400", &app, "1.5"},  // no radix chosen: shown as a float
  };
  for (const Case& c : cases) {
    host.radixIndex = c.radix;
    EXPECT_EQ(GetOperandValueText(c.operand, c.box), c.text) << c.radix << " " << c.operand;
  }
  host.values.words.clear();
  EXPECT_EQ(GetOperandValueText("D200", &plain), "");
}

TEST_F(LiveValues, SetAndResetBoxesAreOnOnlyWhileMonitoring) {
  host.values.bits = {{"M5", 1}, {"M6", 0}};
  EXPECT_TRUE(IsApiBoxOn(OutputBox("SET M5")));
  EXPECT_TRUE(IsApiBoxOn(OutputBox("RST M5")));
  EXPECT_FALSE(IsApiBoxOn(OutputBox("SET M6")));
  EXPECT_FALSE(IsApiBoxOn(OutputBox("MOV M5 D0")));
  EXPECT_FALSE(IsApiBoxOn(OutputBox("SET")));
  TLDNode input;
  input.NewInputApiBox();
  input.SetInputApiText("SET M5 K1");
  EXPECT_FALSE(IsApiBoxOn(input));
  host.values.monitoring = false;
  EXPECT_FALSE(IsApiBoxOn(OutputBox("SET M5")));
  // Contacts do not need monitoring to show their state.
  EXPECT_EQ(IsDeviceOn("m5"), 1);
  EXPECT_EQ(IsDeviceOn("M7"), 0);
}

TEST_F(LiveValues, WritesGoOutAsWholeFrames) {
  host.motion = {"DMOVR"};
  host.application = {"DMOV"};
  host.values.SetWord("D10", 0);
  host.values.SetDWord("D200", 0);
  host.values.SetDWord("C210", 0);
  host.values.SetDWord("Z1", 0);
  const TLDNode box16 = OutputBox("MOV K1 D10");
  const TLDNode motion = OutputBox("DMOVR DD200 K1");
  const TLDNode app = OutputBox("DMOV K1 C210");

  struct Case {
    const char* operand;
    const TLDNode* box;
    int radix;
    const char* value;
    const char* frame;  // empty: refused with "Invalid Input"
  } cases[] = {
      {"D10", &box16, 0, "-2", ":0106100AFFFEE2\r\n"},
      {"D10", &box16, 2, "1A2B", ":0106100A1A2B9A\r\n"},
      {"D10", &box16, 0, "70000", ""},
      {"D10", &box16, 0, "", ""},
      {"D10", &box16, 0, "  ", ""},
      // A 32-bit D operand: two registers, low word first.
      {"DD200", &motion, 0, "70000", ":011010C8000204117000018F\r\n"},
      // A 32-bit counter: one item carrying the whole value, high word first.
      {"C210", &app, 0, "100000", ":01100ED2000104000186A0E3\r\n"},
      // An index register: word count 2.
      {"Z1", &app, 1, "65537", ":0110A71A0002040001000126\r\n"},
      {"DD200", &motion, 2, "123456789", ""},
  };
  for (const Case& c : cases) {
    host.radixIndex = c.radix;
    host.messages.clear();
    WriteOperandValue(c.operand, c.box, c.value);
    const std::vector<std::string> frames = Frames(host);
    if (std::string(c.frame).empty()) {
      EXPECT_TRUE(frames.empty()) << c.operand << " " << c.value;
      EXPECT_EQ(host.messages, std::vector<std::string>{"Invalid Input"}) << c.operand << " " << c.value;
    } else {
      EXPECT_EQ(frames, std::vector<std::string>{c.frame}) << c.operand << " " << c.value;
      EXPECT_TRUE(host.messages.empty());
    }
  }
}

TEST_F(LiveValues, WritesNothingWithoutADisplayedDevice) {
  const TLDNode box = OutputBox("MOV K1 D10");
  host.values.SetWord("D11", 0);
  EXPECT_FALSE(WriteOperandValue("D10", &box, "5"));
  host.values.words.clear();
  EXPECT_FALSE(WriteOperandValue("D11", &box, "5"));
  EXPECT_TRUE(host.queue.IsMonitorWriteEmpty());
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(LiveValues, WidthTestsTheOperandAsTypedWhenWriting) {
  // "dd" typed in lower case is not a 32-bit operand of a motion box: the
  // value goes out as a 16-bit write of D20.
  host.motion = {"DMOVR"};
  host.values.SetWord("D20", 0);
  const TLDNode motion = OutputBox("DMOVR dd20 K1");
  EXPECT_TRUE(WriteOperandValue("dd20", &motion, "7"));
  EXPECT_EQ(Frames(host), std::vector<std::string>{":010610140007CE\r\n"});
}

TEST_F(LiveValues, ValueTextToNumber) {
  EXPECT_EQ(ValueTextToNumber("d16s", "-1"), 0xFFFF);
  EXPECT_EQ(ValueTextToNumber("d32s", "-1"), -1);
  EXPECT_EQ(ValueTextToNumber("h16", "12345"), 0x2345);
  EXPECT_EQ(ValueTextToNumber("float", "1.0"), 0x3F800000);
  EXPECT_EQ(ValueTextToNumber("bit", "1"), 1);
  EXPECT_EQ(ValueTextToNumber("b16", "1"), 9999);
}

}  // namespace
