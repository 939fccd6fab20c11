// The YMODEM program download on scripted bytes: the receiver started by
// ";Ym" on the channel that asked, its answers to good, repeated, damaged and
// missing blocks, the cancels of either side, the size field of the header,
// and the lines it hands to the assembler.
#include <string>
#include <vector>

#include "fwtest.h"
#include "ilassembler.h"
#include "ymodem.h"

using namespace fw;
using namespace fwtest;

namespace {

using Words = std::vector<uint16_t>;

const std::string Ack = "\x06", Nak = "\x15", Can = "\x18", Eot = "\x04", C = "C";

// A block of 128 or 1024 data bytes (the text padded with 0x1A) with its CRC.
std::string Block(int number, std::string data, int size = 128) {
  data.resize(size_t(size), '\x1A');
  const uint16_t crc = YmodemCrc16(reinterpret_cast<const uint8_t*>(data.data()), size);
  std::string b;
  b += char(size == 128 ? 1 : 2);
  b += char(number);
  b += char(~number);
  b += data;
  b += char(crc >> 8);
  b += char(crc);
  return b;
}

// Block 0 of a file: its name, NUL, the size field and what a sender adds.
std::string Header(const std::string& name, const std::string& size) {
  std::string data = name;
  data += '\0';
  data += size + " 14650066404 100644";
  data.resize(128, '\0');
  return Block(0, data);
}

const std::string BatchEnd = Block(0, std::string(128, '\0'));

// The file text in blocks from number 1 on: the first of 1024 bytes when the
// text is longer than that, the rest of 128.
std::vector<std::string> Blocks(const std::string& text) {
  std::vector<std::string> blocks;
  size_t at = 0;
  for (int n = 1; at < text.size(); ++n) {
    const size_t size = (n == 1 && text.size() > 1024) ? 1024 : 128;
    blocks.push_back(Block(n, text.substr(at, size), int(size)));
    at += size;
  }
  return blocks;
}

// Program words and checksums that the statements (each ending with ';')
// give when assembled directly.
struct Assembled {
  Words words;
  uint16_t d1003 = 0, d1004 = 0;
};

Assembled AssembleDirectly(const std::string& statements) {
  BeginAssembledProgram();
  for (size_t at = 0; at < statements.size();) {
    const size_t end = statements.find(';', at);
    std::string line = statements.substr(at, end + 1 - at);
    EXPECT_EQ(AssembleIlLine(uint16_t(line.size()), line.data()), AssemblyOk) << line;
    at = end + 1;
  }
  EndAssembledProgram();
  return {Words(F.Memory.ProgramMemory, F.Memory.ProgramMemory + ProgramLength()), DReg(1003), DReg(1004)};
}

Words ProgramWords() { return Words(F.Memory.ProgramMemory, F.Memory.ProgramMemory + ProgramLength()); }

class Ymodem : public Firmware {
protected:
  static constexpr int Channel = 1;

  void SetUp() override {
    Firmware::SetUp();
    // The command arrives through the port's receive ring.
    Put(";Ym\r\n");
    SerialReceivePoll();
    ASSERT_TRUE(YmodemOwnsChannel(Channel));
  }
  static void Put(const std::string& bytes, int channel = Channel) {
    for (char c : bytes) ASSERT_EQ(UartRxPutCharOn(uint8_t(c), channel), 0);
  }
  // The bytes arrive, ms milliseconds pass; what the receiver answered.
  static std::string Send(const std::string& bytes, int ms = 1, int channel = Channel) {
    Put(bytes, channel);
    for (int i = 0; i < ms; ++i) ShellMillisecond();
    return Drain(channel);
  }
  static std::string Wait(int ms) { return Send("", ms); }

  // Header, the blocks of the text, EOT; the answers must be the normal ones.
  static void SendFile(const std::string& text, const std::string& size = "0") {
    ASSERT_EQ(Wait(1000), C);
    ASSERT_EQ(Send(Header("prog.il", size)), Ack + C);
    for (const std::string& block : Blocks(text)) ASSERT_EQ(Send(block), Ack);
    ASSERT_EQ(Send(Eot), Ack);
  }
  static void EndBatch() {
    ASSERT_EQ(Wait(1000), C);
    ASSERT_EQ(Send(BatchEnd), Ack);
    EXPECT_FALSE(YmodemOwnsChannel(Channel));
  }
};

TEST_F(Ymodem, TransferAssemblesTheLinesAndEndsTheProgram) {
  // A text longer than one 1024-byte block: lines run across the block
  // boundaries.
  std::string text = "O100\r\nLD X0\r\nOUT Y0\r\n", statements = "O100;LD X0;OUT Y0;";
  for (int i = 0; i < 120; ++i) {
    text += "MOV K" + std::to_string(i) + " D" + std::to_string(i) + "\r\n";
    statements += "MOV K" + std::to_string(i) + " D" + std::to_string(i) + ";";
  }
  text += "M102\r\n";
  statements += "M102;";
  ASSERT_GT(text.size(), 1024u);
  const Assembled expected = AssembleDirectly(statements);

  FirmwarePowerOn();
  StartMainProgram({}, false);  // the program that the download replaces runs
  ASSERT_TRUE(M(1072));
  Put(";Ym\r\n");
  SerialReceivePoll();
  // "C" once a second while no header came.
  EXPECT_EQ(Wait(999), "");
  EXPECT_EQ(Wait(1), C);
  EXPECT_EQ(Wait(1000), C);
  ASSERT_EQ(Send(Header("prog.il", "1K")), Ack + C);
  EXPECT_FALSE(M(1072));  // the old program stopped
  EXPECT_EQ(ProgramLength(), 0);
  const std::vector<std::string> blocks = Blocks(text);
  ASSERT_GE(blocks.size(), 2u);
  for (const std::string& block : blocks) ASSERT_EQ(Send(block), Ack);
  EXPECT_FALSE(F.CheckRequested);
  ASSERT_EQ(Send(Eot), Ack);
  EXPECT_EQ(ProgramWords(), expected.words);
  EXPECT_EQ(F.Memory.ProgramMemory[ProgramLength() - 1], 0xFFFF);
  EXPECT_EQ(DReg(1003), expected.d1003);
  EXPECT_EQ(DReg(1004), expected.d1004);
  EXPECT_TRUE(YmodemOwnsChannel(Channel));
  EndBatch();
  EXPECT_EQ(F.Ymodem.Result, 1024);
  // The end of scan checks the new program.
  for (int i = 0; i < 5; ++i) ShellMillisecond();
  EXPECT_TRUE(F.ProgramChecked);
  EXPECT_EQ(DReg(1802), 0);
}

TEST_F(Ymodem, SizeFieldOfTheHeader) {
  const struct {
    const char* text;
    bool ok;
    uint32_t value;
  } cases[] = {
      {"1K", true, 1024},
      {"0x400", true, 1024},
      {"12ab", false, 0},
      {"1234", true, 1234},
      {"2m", true, 2097152},
      {"3k99", true, 3072},
      {"0X1f", true, 31},
      {"0x", false, 0},
      {"0x1g", false, 0},
      {"K", false, 0},
      {"", false, 0},
      {"4294967295", true, 4294967295u},
      {"12345678901", false, 0},
      {"0x123456789", true, 0x23456789},
      {"0x1234567890", false, 0},
  };
  for (const auto& c : cases) {
    uint32_t value = 77;
    EXPECT_EQ(ParseSizeText(c.text, value), c.ok) << c.text;
    EXPECT_EQ(value, c.ok ? c.value : 77u) << c.text;
  }
  // A header whose size field fails keeps the size of the one before; each
  // file replaces the program of the one before.
  SendFile("LD X0\r\nOUT Y0\r\n", "0x400");
  SendFile("LD X1\r\nOUT Y1\r\n", "12ab");
  EndBatch();
  EXPECT_EQ(F.Ymodem.Result, 1024);
  const Words second = ProgramWords();
  FirmwarePowerOn();
  EXPECT_EQ(second, AssembleDirectly("LD X1;OUT Y1;").words);
}

// Scripts after the file header: the bytes of each step, the milliseconds
// that pass, the receiver's answer.
struct Step {
  std::string bytes;
  int ms;
  std::string answer;
};

std::string Damaged(std::string block, size_t at) {
  block[at] = char(block[at] ^ 0x55);
  return block;
}

TEST_F(Ymodem, AnswersAndCancels) {
  const std::string b1 = Block(1, "LD X0\r\n"), b2 = Block(2, "OUT Y0\r\n");
  const struct {
    const char* what;
    std::vector<Step> steps;
    bool running;    // the receiver still holds the channel
    int32_t result;  // when it ended
  } cases[] = {
      {"repeated block", {{b1, 1, Ack}, {b1, 1, Nak}, {b2, 1, Ack}}, true, 0},
      {"block number ahead", {{b2, 1, Nak}, {b1, 1, Ack}}, true, 0},
      {"bad complement", {{Damaged(b1, 2), 1, C}, {b1, 1, Ack}}, true, 0},
      {"bad check bytes", {{Damaged(b1, 132), 1, Nak}, {b1, 1, Ack}}, true, 0},
      {"damaged data", {{Damaged(b1, 5), 1, Nak}, {b1, 1, Ack}}, true, 0},
      {"stray byte", {{"x", 1, C}, {b1, 1, Ack}}, true, 0},
      {"CAN and another byte", {{Can + "x", 1, C}, {b1, 1, Ack}}, true, 0},
      {"five errors in a row are tolerated",
       {{"x", 1, C}, {"x", 1, C}, {"x", 1, C}, {Damaged(b1, 2), 1, C}, {Damaged(b1, 9), 1, Nak}, {b1, 1, Ack}},
       true,
       0},
      {"an accepted block clears the count",
       {{"xxxxx", 1, "CCCCC"}, {b1, 1, Ack}, {"xxxxx", 1, "CCCCC"}, {b2, 1, Ack}},
       true,
       0},
      {"the sixth cancels", {{"xxxxx", 1, "CCCCC"}, {"x", 1, Can + Can}}, false, YmodemReceiverAborted},
      {"time-out within a file", {{"", 49999, ""}, {"", 1, C}, {b1, 1, Ack}}, true, 0},
      {"six time-outs cancel", {{"", 250000, "CCCCC"}, {"", 50000, Can + Can}}, false, YmodemReceiverAborted},
      {"time-out within a block", {{b1.substr(0, 50), 50000, ""}, {"", 1, C}, {b1, 1, Ack}}, true, 0},
      {"sender aborts with A", {{b1, 1, Ack}, {"A", 1, Can + Can}}, false, YmodemSenderAborted},
      {"sender aborts with a", {{"a", 1, Can + Can}}, false, YmodemSenderAborted},
      {"sender cancels", {{b1, 1, Ack}, {Can + Can, 1, Ack}}, false, YmodemReceiverAborted},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FirmwarePowerOn();
    Put(";Ym\r\n");
    SerialReceivePoll();
    ASSERT_EQ(Wait(1000), C);
    ASSERT_EQ(Send(Header("prog.il", "100")), Ack + C);
    for (const Step& s : c.steps) EXPECT_EQ(Send(s.bytes, s.ms), s.answer);
    EXPECT_EQ(YmodemOwnsChannel(Channel), c.running);
    if (c.running) continue;
    EXPECT_EQ(F.Ymodem.Result, c.result);
    // A file cut off leaves no program.
    EXPECT_EQ(ProgramLength(), 0);
  }
}

TEST_F(Ymodem, EndOfFileWithoutAHeaderLeavesTheProgramAlone) {
  FirmwarePowerOn();
  LoadMainProgram(MainProgram({29, 0, 1024, 67, 0, 1280}));
  const Words before = ProgramWords();
  const uint16_t d1004 = DReg(1004);
  Put(";Ym\r\n");
  SerialReceivePoll();
  EXPECT_EQ(Wait(1000), C);
  EXPECT_EQ(Send(Eot), Ack);
  EXPECT_EQ(ProgramWords(), before);
  EXPECT_EQ(DReg(1004), d1004);
  EXPECT_EQ(Wait(1000), C);
  EXPECT_EQ(Send(BatchEnd), Ack);
  EXPECT_FALSE(YmodemOwnsChannel(Channel));
  EXPECT_EQ(ProgramWords(), before);
}

TEST_F(Ymodem, BeforeTheFirstBlockErrorsAreNotCounted) {
  EXPECT_EQ(Wait(10000), std::string(10, 'C'));
  EXPECT_EQ(Send("xxxxxxxxxx"), std::string(10, 'C'));
  EXPECT_EQ(Send(Damaged(Header("prog.il", "1"), 2)), C);
  EXPECT_TRUE(YmodemOwnsChannel(Channel));
  // A block numbered other than 0 first is not a header.
  EXPECT_EQ(Send(Block(1, "LD X0\r\n")), Nak);
  EXPECT_EQ(Send(Header("prog.il", "1")), Ack + C);
}

TEST_F(Ymodem, LinesOfTheFile) {
  // 255 characters and the CR fill the line buffer.
  const std::string longLine = "MOV K1" + std::string(247, ' ') + "D0\r\n";
  ASSERT_EQ(longLine.size(), 257u);
  const struct {
    const char* what;
    std::string text;
    const char* statements;  // nullptr: the program is discarded
  } cases[] = {
      {"CR LF lines", "LD X0\r\nOUT Y0\r\n", "LD X0;OUT Y0;"},
      {"empty lines", "\r\nLD X0\r\n\r\n\nOUT Y0\r\n", "LD X0;OUT Y0;"},
      {"LF alone loses the last character", "LD X10\nOUT Y10\n", "LD X1;OUT Y1;"},
      {"text after the last line end is dropped", "LD X0\r\nOUT Y0\r\nOUT Y1", "LD X0;OUT Y0;"},
      {"a failing line", "LD X0\r\nFOO X0\r\nOUT Y0\r\n", nullptr},
      {"a line with its own ';'", "LD X0;\r\nOUT Y0\r\n", nullptr},
      {"255 characters", "LD X0\r\n" + longLine + longLine, "LD X0;MOV K1 D0;MOV K1 D0;"},
      // Cut to the buffer, these would still be statements.
      {"256 characters", "LD X0\r\nOUT Y0" + std::string(250, ' ') + "\r\nOUT Y1\r\n", nullptr},
      {"2000 characters", "LD X0\r\nOUT Y0" + std::string(1994, ' ') + "\r\nOUT Y1\r\n", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FirmwarePowerOn();
    const Words expected = c.statements ? AssembleDirectly(c.statements).words : Words{};
    FirmwarePowerOn();
    Put(";Ym\r\n");
    SerialReceivePoll();
    // The transfer completes normally whatever the assembler made of it.
    SendFile(c.text);
    EXPECT_EQ(ProgramWords(), expected);
    EndBatch();
  }
}

TEST_F(Ymodem, RunsOnTheChannelThatAsked) {
  // Channel 1 holds the download; channel 0 is served meanwhile.
  Put(Frame("010313E80001"), 0);
  SerialReceivePoll();
  EXPECT_EQ(Registers(Drain(0)), std::vector<unsigned>{200});
  EXPECT_EQ(Wait(1000), C);
  // (The sampling buffer's "full" byte may go out on channel 0.)
  EXPECT_EQ(Drain(0).find('C'), std::string::npos);
  // A second ";Ym" on channel 0 while one runs is not a download.
  Put(";Ym\r\n", 0);
  SerialReceivePoll();
  EXPECT_EQ(Send("", 1000, 0).find('C'), std::string::npos);
  EXPECT_EQ(Send(Can + Can), C + Ack);
  // Ended: bytes after the end are the channel's again.
  Put(Frame("010313E80001"));
  SerialReceivePoll();
  EXPECT_EQ(Registers(Drain(Channel)), std::vector<unsigned>{200});

  // The same on channel 0.
  Put(";Ym\r\n", 0);
  SerialReceivePoll();
  ASSERT_TRUE(YmodemOwnsChannel(0));
  Drain(0);
  EXPECT_EQ(Send("", 1000, 0), C);
  EXPECT_EQ(Drain(Channel), "");
  EXPECT_EQ(Send(Header("prog.il", "9") + Block(1, "LD X0\r\nOUT Y0\r\n") + Eot, 1, 0), Ack + C + Ack + Ack);
  EXPECT_EQ(Send("", 1000, 0), C);
  EXPECT_EQ(Send(BatchEnd, 1, 0), Ack);
  EXPECT_FALSE(YmodemOwnsChannel(0));
  EXPECT_EQ(F.Ymodem.Result, 9);
  ASSERT_GT(ProgramLength(), 1);
  EXPECT_EQ(F.Memory.ProgramMemory[ProgramLength() - 1], 0xFFFF);
}

}  // namespace
