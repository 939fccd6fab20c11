// The extension-module bus and the function card with fakes behind their
// seams: module scan and its errors, module inputs and outputs, register
// access (Modbus window, FROM and TO in pieces), the card's register frames
// and replies, the analog card operations and the missing card.
#include <array>
#include <deque>

#include "extmodules.h"
#include "functioncard.h"
#include "fwcode.h"
#include "fwtest.h"

using namespace fw;
using namespace fwtest;
using namespace fwcode;

namespace {

// ---- the modules' side of the bus ------------------------------------------

struct FakeModules {
  bool present = true;
  std::vector<uint16_t> codes;                         // reported in order, then no answer
  std::vector<std::array<uint16_t, 512>> registers;    // per special module
  std::vector<uint16_t> inputs;                        // words of the input read (partial ones top-aligned)
  std::vector<std::pair<uint16_t, uint16_t>> outputs;  // (bits, word) of the last output refresh
  int latches = 0;
  std::vector<uint16_t> latchValues;
  std::vector<uint16_t> windowWrites;  // values written to the block register

  // The phases follow one register access: BusSelect, a shift of the select mask, a clock, a
  // 16-bit shift of the register address. From RegisterSet a further 16-bit shift makes it a
  // write, while a clock and a 1-bit shift turn it into a read. A shift of another width in place
  // of the address leads to Latch instead. BusReset returns to Idle from any phase.
  enum Phase { Idle, Select, AfterSelect, Register, RegisterSet, ReadTurn, Reading, Writing, Latch };
  Phase phase = Idle;
  size_t nextCode = 0, nextInput = 0;
  uint16_t select = 0, reg = 0, windowStart = 0, windowCount = 0;

  // Each register starts with a value that names its module and number, so a wrong module or
  // offset shows at once: register 5 of module 1 holds 1000 * 2 + 5 = 2005.
  explicit FakeModules(int specials = 2) : registers(size_t(specials)) {
    for (size_t m = 0; m < registers.size(); ++m)
      for (size_t r = 0; r < 512; ++r) registers[m][r] = uint16_t(1000 * (m + 1) + r);
  }
  // The select word is a mask with one bit per module. No bit, several bits or a bit beyond the
  // fitted modules selects nothing, so writes are dropped and reads give 0xEEEE.
  std::array<uint16_t, 512>* Module() {
    for (size_t k = 0; k < 16 && k < registers.size(); ++k)
      if (select == (1u << k)) return &registers[k];
    return nullptr;
  }
  // Applies the block window: the windowCount addresses from ModuleBlockRegister - 2 * windowCount
  // stand for the module registers from windowStart on. With start 126 and count 4, address
  // ModuleBlockRegister - 7 reaches register 127. Other addresses, and all of them while the count
  // is 0, map to themselves.
  uint16_t Mapped(uint16_t r) const {
    const uint16_t base = uint16_t(ModuleBlockRegister - 2 * windowCount);
    if (windowCount && r >= base && r < base + windowCount) return uint16_t(windowStart + (r - base));
    return r;
  }
  // A write to the block register moves the window and is not stored in the module. Bits 0-8 are
  // the start and bits 9-14 the count; bit 15 is ignored here and shows only in windowWrites. The
  // one window is shared by all modules of the fake.
  void Write(uint16_t r, uint16_t v) {
    if (r == ModuleBlockRegister) {
      windowWrites.push_back(v);
      windowStart = v & 511;
      windowCount = (v >> 9) & 63;
      return;
    }
    if (auto* m = Module()) (*m)[Mapped(r) & 511] = v;
  }
  uint16_t Read(uint16_t r) {
    auto* m = Module();
    return m ? (*m)[Mapped(r) & 511] : 0xEEEE;
  }

  // Performs one bus command and returns 1 when the modules answer, 0 when they do not. Data
  // travel both ways through F.ModuleBusData, and F.ModuleBusBitCount gives the width, which also
  // decides what some shifts mean.
  int Transfer() {
    if (!present) return 0;
    uint16_t& data = F.ModuleBusData;
    const uint16_t bits = F.ModuleBusBitCount;
    switch (F.ModuleBusCommand) {
      case BusPresence:
        nextCode = 0;
        return 1;
      case BusNextCode:
        // Running out of codes is a missing answer, not a special code, and leaves the data word
        // as it was.
        if (nextCode >= codes.size()) return 0;
        data = codes[nextCode++];
        return 1;
      case BusInputBegin:
        nextInput = 0;
        return 1;
      case BusInputWord:
        data = nextInput < inputs.size() ? inputs[nextInput++] : 0;
        return 1;
      case BusOutputBegin:
        // Each refresh starts afresh, so a test sees the words of the last one only, in the order
        // they were sent.
        outputs.clear();
        return 1;
      case BusOutputWord:
        outputs.emplace_back(bits, data);
        return 1;
      case BusOutputLatch:
        latches++;
        return 1;
      case BusReset:
        phase = Idle;
        return 1;
      case BusSelect:
        phase = Select;
        return 1;
      case BusClock:
        // The clock matters in two phases only. After the select word it opens the register
        // address; after the address it marks a read, because a write goes straight on with its
        // data.
        if (phase == AfterSelect)
          phase = Register;
        else if (phase == RegisterSet)
          phase = ReadTurn;
        return 1;
      case BusShift:
        if (phase == Select) {
          select = data;
          phase = AfterSelect;
        } else if (phase == Register) {
          // Only the width tells an address from the start of an output latch access, whose later
          // 16-bit shifts are collected in latchValues.
          if (bits == 16) {
            reg = data;
            phase = RegisterSet;
          } else {
            phase = Latch;
          }
        } else if (phase == Latch) {
          if (bits == 16) latchValues.push_back(data);
        } else if ((phase == RegisterSet || phase == Writing) && bits == 16) {
          // The address counts up after every word, so one access can carry a run of registers.
          // The window is applied to each word separately.
          Write(reg++, data);
          phase = Writing;
        } else if (phase == ReadTurn && bits == 1) {
          phase = Reading;
        }
        return 1;
      case BusReadWord:
        // Outside the Reading phase the data word stays unchanged, so a read with a wrong lead-in
        // does not get register contents.
        if (phase == Reading) data = Read(reg++);
        return 1;
      default:
        return 1;
    }
  }
};

// The bus seam takes a plain function, which cannot carry an object, so the fake in use is reached
// through this pointer. It must be set before the seam is installed.
FakeModules* Modules = nullptr;
int ModulesTransfer() { return Modules->Transfer(); }

// ---- the card's side of the card bus ---------------------------------------

uint16_t Crc16(const std::vector<uint8_t>& bytes) {
  // CRC-16 of Modbus RTU: start value 0xFFFF, least significant bit first, reflected polynomial
  // 0xA001.
  uint16_t crc = 0xFFFF;
  for (uint8_t b : bytes) {
    crc ^= b;
    for (int i = 0; i < 8; ++i) crc = (crc & 1) ? uint16_t((crc >> 1) ^ 0xA001) : uint16_t(crc >> 1);
  }
  return crc;
}
std::vector<uint8_t> WithCrc(std::vector<uint8_t> bytes) {
  const uint16_t crc = Crc16(bytes);
  // Low byte first, as Modbus RTU sends it: the CRC 0x0A84 goes out as 0x84, 0x0A.
  bytes.push_back(uint8_t(crc));
  bytes.push_back(uint8_t(crc >> 8));
  return bytes;
}

// Plays the bus controller as well as the card: the firmware writes control and data bytes and
// polls the status. Control 0x60 starts a transaction and 0x28 sends the address, whose bit 0
// chooses reading. Then 0x08 completes whatever came before it: a pending data byte, a byte read
// after 0x04, or the end of the transaction after 0x10.
struct FakeCard {
  std::vector<std::vector<uint8_t>> messages;  // write transactions: address byte, then the bytes
  std::deque<std::vector<uint8_t>> replies;    // what read transactions return, oldest first
  std::vector<uint8_t> readReply;              // the answer to a function-3 request
  int reads = 0;

  uint8_t status = 0xF8, address = 0, pendingByte = 0, lastControl = 0, received = 0;
  bool expectAddress = false, reading = false, pending = false;
  std::vector<uint8_t> current, reply;
  size_t readPos = 0;

  // Answers register frames only: byte 0 must be the card's write address, byte 1 is the station
  // and byte 2 the function. Messages to another address or with fewer than three bytes are
  // recorded but queue no reply.
  void Respond(const std::vector<uint8_t>& m) {
    if (m.size() < 3 || m[0] != 2 * CardRegisterAddress) return;
    if (m[2] == 16) replies.push_back({CardStation, 16});
    if (m[2] == 3) replies.push_back(readReply);
  }
  void Control(uint8_t c) {
    switch (c) {
      case 0x60:
        status = 0x08;
        expectAddress = true;
        pending = false;
        current.clear();
        break;
      case 0x28:
        if (expectAddress) {
          expectAddress = false;
          reading = address & 1;
          status = reading ? 0x40 : 0x18;
          current = {address};
          // The reply is copied here and leaves the queue only when the read ends. With nothing
          // queued, the read still runs and delivers zeros.
          reply = replies.empty() ? std::vector<uint8_t>{} : replies.front();
          readPos = 0;
        }
        break;
      case 0x08:
        // The meaning of 0x08 depends on the control byte before it, which is why lastControl is
        // updated only at the end of this function.
        if (lastControl == 0x04) {
          status = 0x50;
          received = readPos < reply.size() ? reply[readPos] : 0;
          ++readPos;
        } else if (lastControl == 0x10) {
          if (reading) {
            ++reads;
            if (!reply.empty() && !replies.empty()) replies.pop_front();
          } else {
            messages.push_back(current);
            Respond(current);
          }
          status = 0xF8;
        } else if (pending) {
          current.push_back(pendingByte);
          pending = false;
          status = 0x28;
        }
        break;
      default:
        break;
    }
    lastControl = c;
  }
  void Data(uint8_t b) {
    // The address is held until control 0x28 takes it; a later byte is held until control 0x08
    // appends it to the message.
    if (expectAddress) {
      address = b;
    } else {
      pendingByte = b;
      pending = true;
    }
  }
};

FakeCard* Card = nullptr;
// Lambdas without captures convert to the plain function pointers of the seam, so they reach the
// fake through Card. The order is control, data, status, received byte.
const CardBus CardSide = {
    [](uint8_t c) { Card->Control(c); },
    [](uint8_t b) { Card->Data(b); },
    []() { return Card->status; },
    []() { return Card->received; },
};

// Takes the fakes off the seams when it goes (before the fakes it guards).
struct Uninstall {
  // A fake declared in a loop body is gone at the end of each pass, long before TearDown, so a
  // guard declared after it clears the seams first. It also acts when an ASSERT leaves the test
  // early.
  ~Uninstall() {
    SetModuleBus(nullptr);
    SetCardBus(nullptr);
  }
};

class Extensions : public Firmware {
protected:
  // The fakes are locals of the test body and no longer exist when this runs, so neither the seams
  // nor the pointers may keep referring to them.
  void TearDown() override {
    SetModuleBus(nullptr);
    SetCardBus(nullptr);
    Modules = nullptr;
    Card = nullptr;
  }
  void Install(FakeModules& m) {
    Modules = &m;
    SetModuleBus(ModulesTransfer);
  }
  void Install(FakeCard& c) {
    Card = &c;
    SetCardBus(&CardSide);
  }
  // Runs one scan of a program of the instructions (after LD M1000).
  static void RunOnce(const Words& instructions) {
    // One scan executes the instructions once, which lets the tests compare exact counts of
    // messages and window writes.
    StartMainProgram(Join({Always(), instructions}), false);
    RunScans(1);
  }
};

TEST_F(Extensions, ScanFindsPointsAndSpecialModules) {
  FakeModules bus;
  // The closing 0xFFFF does not count as a module: the last place stays 4, that of 15 | 32,
  // counted from 0. Code 2 stands for 16 inputs and 16 outputs, so the other codes add no inputs
  // and 8 outputs together.
  bus.codes = {2, 15, 17, 31, 15 | 32, 0xFFFF};
  bus.registers[0][0] = 0x0A0A;
  bus.registers[1][0] = 0x0B0B;
  Install(bus);
  ScanExtensionModules();
  EXPECT_EQ(DReg(1140), 2);
  EXPECT_EQ(DReg(1142), 16);
  EXPECT_EQ(DReg(1143), 24);
  EXPECT_EQ(DReg(1320), 0x0A0A);
  EXPECT_EQ(DReg(1321), 0x0B0B);
  EXPECT_EQ(DReg(1322), 0);
  EXPECT_EQ(DReg(1105), 4);  // the last module's place in the list
  EXPECT_EQ(DReg(1107), 4);
  EXPECT_EQ(DReg(1802), 0);
  EXPECT_FALSE(F.WatchdogHold);
  // The scan writes the output latch of all modules: value 0, then 1.
  std::vector<uint16_t> latch(8, 0);
  // The eight zeros stay and eight ones are added, so the scan is expected to shift each value
  // eight times.
  latch.resize(16, 1);
  EXPECT_EQ(bus.latchValues, latch);
}

// The module column is the place, counted from 0, at which the scan gives up. Place 8 is the ninth
// special module, so eight are accepted. Eight modules of code 1 reach 256 outputs at place 7, so
// 256 is already too many.
TEST_F(Extensions, ScanErrorsLeaveNoModules) {
  const struct {
    const char* name;
    std::vector<uint16_t> codes;
    uint16_t error;
    uint16_t module;
  } cases[] = {
      {"code above 63", {2, 64}, 0xC41E, 1},
      {"unknown code", {12}, 0xC41E, 0},
      {"nine special modules", std::vector<uint16_t>(9, 15), 0xC41D, 8},
      {"256 outputs", std::vector<uint16_t>(8, 1), 0xC41C, 7},
  };
  for (const auto& c : cases) {
    FirmwarePowerOn();
    FakeModules bus;
    bus.codes = c.codes;
    Install(bus);
    const Uninstall guard;
    ScanExtensionModules();
    EXPECT_EQ(DReg(1802), c.error) << c.name;
    EXPECT_EQ(DReg(1104), c.module) << c.name;
    // Modules found before the error are dropped too: in the first case code 2 alone would have
    // given 16 inputs and 16 outputs.
    EXPECT_EQ(DReg(1140) + DReg(1142) + DReg(1143), 0) << c.name;
  }
}

TEST_F(Extensions, WithoutABusNothingIsFoundAndReadsAreZero) {
  ScanExtensionModules();
  EXPECT_EQ(DReg(1140) + DReg(1142) + DReg(1143), 0);
  for (int d = 1320; d <= 1327; ++d) EXPECT_EQ(DReg(d), 0);
  EXPECT_EQ(DReg(1802), 0);
  // Filled with 9 beforehand, so the zeros must come from the read itself.
  uint16_t words[3] = {9, 9, 9};
  ModuleReadWords(0, 0, words, 3);
  EXPECT_EQ(words[0] + words[1] + words[2], 0);
  // FROM with no module stores zeros without an error.
  DReg(100) = 9;
  RunOnce(I(66, {K(0), K(0), D(100), K(1)}));
  EXPECT_EQ(DReg(100), 0);
  EXPECT_EQ(DReg(1802), 0);
}

TEST_F(Extensions, InputsAndOutputsAtTheEndOfScan) {
  FakeModules bus;
  bus.codes = {2, 20};  // 16 in / 16 out, 8 in / 8 out
  // The second module has only 8 inputs, which arrive in the upper byte: 0x5A00 must end up as
  // 0x005A.
  bus.inputs = {0xA5A5, 0x5A00};
  Install(bus);
  ScanExtensionModules();
  Word(81) = 0x1234;  // Y20-Y37
  Word(82) = 0x00CD;  // Y40-Y47
  FirmwareStep();     // an end of scan of the stopped program
  EXPECT_EQ(Word(65), 0xA5A5);
  EXPECT_EQ(Word(66), 0x005A);
  // Outputs go out with the last module first: the 8 bits of Y40-Y47 before the 16 bits of
  // Y20-Y37, followed by one latch pulse for both.
  const std::vector<std::pair<uint16_t, uint16_t>> expected = {{8, 0x00CD}, {16, 0x1234}};
  EXPECT_EQ(bus.outputs, expected);
  EXPECT_EQ(bus.latches, 1);
  // M1034: all outputs off; M1304: inputs held.
  SetM(1034, true);
  SetM(1304, true);
  // The modules now report 0, so an unchanged input word proves the hold. The outputs are still
  // sent, as zeros, rather than left out.
  bus.inputs = {0, 0};
  FirmwareStep();
  EXPECT_EQ(Word(65), 0xA5A5);
  EXPECT_EQ(bus.outputs, (std::vector<std::pair<uint16_t, uint16_t>>{{8, 0}, {16, 0}}));
}

TEST_F(Extensions, ModbusModuleWindow) {
  FakeModules bus;
  bus.codes = {15, 15};
  Install(bus);
  ScanExtensionModules();
  // 0xBA0E and 0xBA0F aim the window, and 0xBA10 onward are the module's registers. The read does
  // not move the window: the write that follows lands on registers 5 and 6 again.
  WriteSingle(0xBA0E, 1);  // module
  WriteSingle(0xBA0F, 5);  // first register
  EXPECT_EQ(Registers(Read(3, 0xBA10, 3)), (std::vector<unsigned>{2005, 2006, 2007}));
  // In a Modbus ASCII reply, characters 3 and 4 are the function code, after the colon and the
  // station. An exception would show 90 instead of 10.
  EXPECT_EQ(WriteMultiple(0xBA10, {7, 8}).substr(3, 2), "10");
  EXPECT_EQ(bus.registers[1][5], 7);
  EXPECT_EQ(bus.registers[1][6], 8);
}

TEST_F(Extensions, FromAndToMoveModuleRegisters) {
  FakeModules bus;
  bus.codes = {15, 15};
  Install(bus);
  // 16-bit FROM and TO, a constant source sent as its own value.
  SetDReg32(200, 0x00220011);
  // Instruction 66 is FROM and 65 is TO; the operands are module, first register, the D register
  // or constant, and the count. The 16-bit forms keep the word order: D200 = 0x11 goes to register
  // 20 and D201 = 0x22 to register 21.
  RunOnce(Join(
      {I(66, {K(0), K(10), D(100), K(3)}), I(65, {K(1), K(20), D(200), K(2)}), I(65, {K(1), K(30), K(1234), K(1)})}));
  EXPECT_EQ(DReg(100), 1010);
  EXPECT_EQ(DReg(102), 1012);
  EXPECT_EQ(bus.registers[1][20], 0x11);
  EXPECT_EQ(bus.registers[1][21], 0x22);
  EXPECT_EQ(bus.registers[1][30], 1234);
  EXPECT_EQ(DReg(1802), 0);

  // 32-bit forms: the module holds the high word of a register pair first.
  FirmwarePowerOn();
  // 0x0001 and 0x86A0 make 0x000186A0 = 100000. In the 32-bit forms a count of 1 moves two
  // registers.
  bus.registers[0][40] = 0x0001;
  bus.registers[0][41] = 0x86A0;
  RunOnce(Join({I(66, {K32(0), K32(40), D32(100), K32(1)}), I(65, {K32(0), K32(50), K32(0x12345678), K32(1)})}));
  EXPECT_EQ(DReg32(100), 100000u);
  EXPECT_EQ(bus.registers[0][50], 0x1234);
  EXPECT_EQ(bus.registers[0][51], 0x5678);
}

TEST_F(Extensions, LongTransfersGoInPiecesOf63) {
  FakeModules bus;
  bus.codes = {15};
  Install(bus);
  RunOnce(I(66, {K(0), K(0), D(3000), K(130)}));
  // Each piece sets the window to start + 512 * count, and 63 is the largest count its six bits
  // hold: 130 = 63 + 63 + 4.
  EXPECT_EQ(bus.windowWrites, (std::vector<uint16_t>{0 + 512 * 63, 63 + 512 * 63, 126 + 512 * 4}));
  for (int i = 0; i < 130; ++i) ASSERT_EQ(DReg(3000 + i), 1000 + i) << i;
  FirmwarePowerOn();
  bus.windowWrites.clear();
  for (int i = 0; i < 70; ++i) DReg(4000 + i) = uint16_t(7000 + i);
  RunOnce(I(65, {K(0), K(300), D(4000), K(70)}));
  // Writes set bit 15 of the window word as well. 70 registers from 300 on split into 63 at 300
  // and 7 at 363.
  EXPECT_EQ(bus.windowWrites, (std::vector<uint16_t>{0x8000 + 300 + 512 * 63, 0x8000 + 363 + 512 * 7}));
  EXPECT_EQ(bus.registers[0][300], 7000);
  EXPECT_EQ(bus.registers[0][369], 7069);
}

TEST_F(Extensions, FromAndToRefuseOutOfRangeTransfers) {
  FakeModules bus;
  bus.codes = {15};
  Install(bus);
  // r = 495, n = 10: error 0x40, 5 registers move and the next 5 words are cleared.
  for (int i = 0; i < 12; ++i) DReg(100 + i) = 7;
  // Registers end at 499, so only 495 to 499 exist for this request. D105-D109 are cleared, and
  // D110 must keep its 7 because it lies beyond the ten words asked for.
  RunOnce(I(66, {K(0), K(495), D(100), K(10)}));
  EXPECT_EQ(DReg(1802), 0x40);
  EXPECT_EQ(DReg(1803), 6);
  EXPECT_EQ(DReg(100), 1495);
  EXPECT_EQ(DReg(104), 1499);
  for (int i = 5; i < 10; ++i) EXPECT_EQ(DReg(100 + i), 0) << i;
  EXPECT_EQ(DReg(110), 7);

  // Unlike the shortened transfer above, these move nothing: the error is reported and D100 keeps
  // its 7. The 32-bit case fails at register 499 because its second word would be register 500.
  const struct {
    const char* name;
    Words instruction;
  } refused[] = {
      {"negative module", I(66, {K(-1), K(0), D(100), K(1)})},
      {"register 500", I(66, {K(0), K(500), D(100), K(1)})},
      {"count 0", I(66, {K(0), K(0), D(100), K(0)})},
      {"32-bit past the room", I(66, {K32(0), K32(499), D32(100), K32(1)})},
      {"CAM table write without tables", I(65, {K32(100), K32(0), D32(100), K32(2)})},
      {"CAM table read without tables", I(66, {K32(100), K32(0), D32(100), K32(2)})},
      {"destination past memory", I(66, {K(0), K(0), D(11040), K(20)})},
  };
  for (const auto& c : refused) {
    FirmwarePowerOn();
    DReg(100) = 7;
    RunOnce(c.instruction);
    EXPECT_EQ(DReg(1802), 0x40) << c.name;
    EXPECT_EQ(DReg(100), 7) << c.name;
  }
  // S0-S15 as destination: nothing happens.
  FirmwarePowerOn();
  RunOnce(I(66, {K(0), K(0), Bit(BitS(0)), K(1)}));
  // Register 0 of the module holds 1000, so a transfer into S0-S15 would be seen here.
  EXPECT_EQ(Word(0), 0);
  EXPECT_EQ(DReg(1802), 0);
}

TEST_F(Extensions, CardWriteSendsAFunction16Frame) {
  EXPECT_EQ(Crc16({0x01, 0x03, 0x00, 0x00, 0x00, 0x01}), 0x0A84);  // the helper itself
  FakeCard card;
  Install(card);
  DReg(0) = 0x1234;
  DReg(1) = 0xABCD;
  RunOnce(I(65, {K(254), K(3), D(0), K(2)}));
  ASSERT_EQ(card.messages.size(), 1u);
  std::vector<uint8_t> expected = {0x02};
  // Station 254, function 16, first register 3, two registers, four data bytes. Registers travel
  // high byte first, unlike the CRC.
  const std::vector<uint8_t> frame = WithCrc({254, 16, 0, 3, 0, 2, 4, 0x12, 0x34, 0xAB, 0xCD});
  expected.insert(expected.end(), frame.begin(), frame.end());
  EXPECT_EQ(card.messages[0], expected);
  EXPECT_EQ(card.reads, 1);  // the card's answer 254, 16
  EXPECT_EQ(DReg(1802), 0);
  // More than 16 registers go nowhere.
  FirmwarePowerOn();
  card.messages.clear();
  // 17 is the smallest count over the limit, and no message may start at all, not even for the
  // first 16 registers.
  RunOnce(I(65, {K(254), K(3), D(0), K(17)}));
  EXPECT_TRUE(card.messages.empty());
}

// What a bad reply must lead to depends on the model constants: a model that does not check the
// CRC stores the data after one request, and a failed read gives error 0x41 only where the model
// reports it.
TEST_F(Extensions, CardReadRepliesWithRightAndWrongCrc) {
  const struct {
    const char* name;
    std::vector<uint8_t> reply;
    bool stored;  // the data reach D100, D101
    bool error;   // FROM reports 0x41
  } cases[] = {
      {"right CRC", WithCrc({254, 3, 4, 0x00, 0x11, 0x22, 0x33}), true, false},
      {"wrong CRC",
       {254, 3, 4, 0x00, 0x11, 0x22, 0x33, 0x00, 0x00},
       !model::CardReplyCrcChecked,
       model::CardReplyCrcChecked && model::CardReadFailureReported},
      {"exception", WithCrc({254, 0x83, 2}), false, model::CardReadFailureReported},
  };
  for (const auto& c : cases) {
    FirmwarePowerOn();
    FakeCard card;
    // The fake gives this same reply to each request, so a retry fails like the first try and the
    // number of messages equals the number of tries.
    card.readReply = c.reply;
    Install(card);
    const Uninstall guard;
    DReg(100) = 7;
    DReg(101) = 7;
    RunOnce(I(66, {K(254), K(7), D(100), K(2)}));
    ASSERT_FALSE(card.messages.empty()) << c.name;
    std::vector<uint8_t> request = {0x02};
    const std::vector<uint8_t> frame = WithCrc({254, 3, 0, 7, 0, 2});
    request.insert(request.end(), frame.begin(), frame.end());
    EXPECT_EQ(card.messages[0], request) << c.name;
    EXPECT_EQ(DReg(100), c.stored ? 0x0011 : 7) << c.name;
    EXPECT_EQ(DReg(101), c.stored ? 0x2233 : 7) << c.name;
    EXPECT_EQ(DReg(1802), c.error ? 0x41 : 0) << c.name;
    // A read that fails is tried three times.
    if (!c.stored) {
      EXPECT_EQ(card.messages.size(), 3u) << c.name;
    }
  }
}

// No card is installed, so nothing ever answers. The instruction must give up by itself within the
// scan and leave the program running.
TEST_F(Extensions, FromTheMissingCardEndsInItsStep) {
  RunOnce(I(66, {K(254), K(0), D(100), K(4)}));
  EXPECT_EQ(DReg(1802), model::CardReadFailureReported ? 0x41 : 0);
  EXPECT_EQ(MainContext().ProgramFlags & 1, 1);  // still running
}

TEST_F(Extensions, CardTypeAndAnalogCards) {
  // D1149 = bits 21-24 of the hardware port at the end of scan.
  F.HardwarePort = (9u << 21) | 1;
  FirmwareStep();
  EXPECT_EQ(DReg(1149), 9);
  F.HardwarePort = 1;
  FirmwareStep();
  EXPECT_EQ(DReg(1149), 0);

  // An analog output card gets the active code at the first scan and
  // D1116, D1117 (modulo 4001) every scan.
  FakeCard card;
  Install(card);
  F.HardwarePort = (9u << 21) | 1;
  // 5000 modulo 4001 is 999 = 0x03E7, and 12 stays 0x000C; both are sent high byte first. The last
  // message is checked because the values follow the active code.
  StartMainProgram(Join({Always(), I(50, {K(5000), D(1116)}), I(50, {K(12), D(1117)})}), false);
  RunScans(1);
  ASSERT_GE(card.messages.size(), 2u);
  EXPECT_EQ(card.messages[0], (std::vector<uint8_t>{0x88, 0xC0}));
  EXPECT_EQ(card.messages.back(), (std::vector<uint8_t>{0x88, 0x03, 0xE7, 0x00, 0x0C}));

  // An analog input card: the first two words into D1056/D1057 and D1110/D1111.
  FirmwarePowerOn();
  FakeCard in;
  Install(in);
  // A read transaction uses up one reply, so several equal ones are queued. Byte pairs form words
  // with the high byte first: 0x01, 0x02 gives 0x0102.
  for (int i = 0; i < 4; ++i) in.replies.push_back({0x01, 0x02, 0x03, 0x04, 0, 0, 0, 0});
  F.HardwarePort = (8u << 21) | 1;
  StartMainProgram(Always(), false);
  RunScans(1);
  EXPECT_EQ(DReg(1056), 0x0102);
  EXPECT_EQ(DReg(1057), 0x0304);
  EXPECT_EQ(DReg(1110), 0x0102);
  EXPECT_EQ(DReg(1111), 0x0304);
}

TEST_F(Extensions, CommunicationCardPortSetup) {
  FakeCard card;
  Install(card);
  F.HardwarePort = (3u << 21) | 1;
  // The card type reaches D1149 at the end of a scan, so this step has to come before the port
  // setup.
  FirmwareStep();
  DReg(1109) = 0x96;  // 19200 baud
  CardSetupCommPort();
  ASSERT_EQ(card.messages.size(), 1u);
  EXPECT_EQ(card.messages[0], (std::vector<uint8_t>{0x88, 162, 0}));
  DReg(1109) = 0x76;  // 4800: no code for it
  CardSetupCommPort();
  // The count stays at 1: without a code for the baud rate nothing is sent, and the card keeps its
  // earlier setting.
  EXPECT_EQ(card.messages.size(), 1u);
}

}  // namespace
