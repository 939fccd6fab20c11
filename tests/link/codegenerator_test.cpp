/*
 * Builds read and write requests, by device name and by address, and checks the records with no
 * line or peer involved. A record comes out of the generator's pool, is filled with function code,
 * address, count or value and payload, and stays with the caller until ReleaseCodeFormat puts it
 * back; arguments that cannot be served give null instead. The number of payload bytes to send
 * comes from RequestPayloadSize, which works from function code, address and count, so the
 * builders have to agree with it. One test joins the two with BuildRequestFrame and compares whole
 * frames.
 */
#include <gtest/gtest.h>

#include <set>

#include "codegenerator.h"
#include "modbusframe.h"

TEST(CodeGenerator, PoolRecyclesRecordsFirstInFirstOut) {
  TCodeGenerator gen;
  EXPECT_EQ(gen.PoolSize(), 10u);
  std::vector<TCodeFormat*> taken;
  // One more than the ten pooled: the eleventh call finds the pool empty and must still give a
  // record, distinct from the others. Once released it stays, so the pool grows to 11.
  for (int i = 0; i < 11; ++i) taken.push_back(gen.GetCodeFormat());
  EXPECT_EQ(gen.PoolSize(), 0u);
  EXPECT_EQ(std::set<TCodeFormat*>(taken.begin(), taken.end()).size(), 11u);
  for (TCodeFormat* c : taken) gen.ReleaseCodeFormat(c);
  EXPECT_EQ(gen.PoolSize(), 11u);
  gen.ReleaseCodeFormat(nullptr);
  EXPECT_EQ(gen.PoolSize(), 11u);
  // The oldest pooled record comes back first.
  TCodeFormat* first = gen.GetCodeFormat();
  EXPECT_EQ(first, taken[0]);
  gen.ReleaseCodeFormat(first);
}

TEST(CodeGenerator, ReleasedRecordComesBackResetButKeepsItsName) {
  TCodeGenerator gen;
  // Empties the pool, so the record used below is the only one in it after its release and the
  // next GetCodeFormat must return that same one. A record taken out is the caller's, which is why
  // it can be deleted here and at the end.
  for (int i = 0; i < 10; ++i) delete gen.GetCodeFormat();
  TCodeFormat* c = gen.GenReadBitsByNameCode("M5", 3);
  ASSERT_NE(c, nullptr);
  c->Sent = c->ResponseReady = c->Error = 1;
  c->Data[129] = 7;
  c->ReceivedLength = 9;
  gen.ReleaseCodeFormat(c);
  TCodeFormat* again = gen.GetCodeFormat();
  ASSERT_EQ(again, c);
  EXPECT_EQ(again->DevName, "M5");
  EXPECT_EQ(again->Address, 0);
  EXPECT_EQ(again->CountOrValue, 0);
  EXPECT_EQ(again->FunctionCode, 0);
  // A reset record is a read: this flag goes back to 1, not to 0 like the others.
  EXPECT_EQ(again->IsRead, 1);
  EXPECT_EQ(again->Sent + again->ResponseReady + again->Error + again->IsBitRequest + again->IsMonitorEntry, 0);
  EXPECT_EQ(again->Data[129], 0);
  EXPECT_EQ(again->ReceivedLength, 0u);
  delete again;
}

// The payload takes one byte for every eight coils, rounded up: 9 coils need 2 bytes, 17 need 3.
// Bytes past that stay 0 although the source has them. The last byte is copied whole: for 17 coils
// the third is expected as 0xFF, with one bit of it in use.
TEST(CodeGenerator, WriteBitsSendsExactlyTheCoilsAsked) {
  TCodeGenerator gen;
  const uint8_t bits[3] = {0x05, 0x01, 0xFF};
  struct Case {
    int n;
    size_t bytes;
  } cases[] = {{3, 1}, {8, 1}, {9, 2}, {16, 2}, {17, 3}};
  for (const Case& c : cases) {
    TCodeFormat* code = gen.GenWriteBitsCode(0x0500, c.n, bits);
    ASSERT_NE(code, nullptr);
    EXPECT_EQ(code->FunctionCode, 15);
    EXPECT_EQ(code->CountOrValue, c.n);
    EXPECT_EQ(code->IsRead, 0);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(code->Data[i], i < c.bytes ? bits[i] : 0) << "n=" << c.n << " byte " << i;
    gen.ReleaseCodeFormat(code);
  }
}

TEST(CodeGenerator, PayloadsBeyondTheRecordAreRefused) {
  TCodeGenerator gen;
  // Both sources are as long as the refused requests claim, so a builder that did copy them would
  // not read past their end.
  std::vector<uint16_t> regs(66, 0x1234);
  std::vector<uint8_t> coils(131, 0xFF);
  TCodeFormat* ok = gen.GenWriteRegsCode(0x1000, 65, regs.data());
  ASSERT_NE(ok, nullptr);
  // 65 registers make 130 bytes, so the last one fills indexes 128 and 129, the end of the record.
  // The coil limit is the same 130 bytes: 1040 / 8, and coil 1041 would need byte 131.
  EXPECT_EQ(ok->Data[128], 0x12);
  EXPECT_EQ(ok->Data[129], 0x34);
  gen.ReleaseCodeFormat(ok);
  EXPECT_EQ(gen.GenWriteRegsCode(0x1000, 66, regs.data()), nullptr);
  EXPECT_EQ(gen.GenWriteRegsByNameCode("D0", 66, regs.data()), nullptr);
  TCodeFormat* coilsOk = gen.GenWriteBitsCode(0x0800, 1040, coils.data());
  ASSERT_NE(coilsOk, nullptr);
  gen.ReleaseCodeFormat(coilsOk);
  EXPECT_EQ(gen.GenWriteBitsCode(0x0800, 1041, coils.data()), nullptr);
  EXPECT_EQ(gen.GenWriteBitsCode(0x0800, -1, coils.data()), nullptr);
  // Refusals take no record from the pool.
  EXPECT_EQ(gen.PoolSize(), 10u);
}

TEST(CodeGenerator, RegisterPayloadsAreHighByteFirstAndDWordsLowWordFirst) {
  TCodeGenerator gen;
  const uint16_t regs[2] = {0x0102, 0xA0B0};
  TCodeFormat* c = gen.GenWriteRegsCode(0x1000, 2, regs);
  EXPECT_EQ(c->FunctionCode, 16);
  EXPECT_EQ(c->CountOrValue, 2);
  EXPECT_EQ(std::vector<uint8_t>(c->Data, c->Data + 4), (std::vector<uint8_t>{0x01, 0x02, 0xA0, 0xB0}));
  gen.ReleaseCodeFormat(c);

  c = gen.GenWriteDWordCode(0x1000, 0x12345678);
  EXPECT_EQ(c->Address, 0x1000);
  EXPECT_EQ(c->CountOrValue, 2);
  EXPECT_EQ(std::vector<uint8_t>(c->Data, c->Data + 4), (std::vector<uint8_t>{0x56, 0x78, 0x12, 0x34}));
  gen.ReleaseCodeFormat(c);

  c = gen.GenWriteValueCode("D10", 2, -2);  // 0xFFFFFFFE
  EXPECT_EQ(std::vector<uint8_t>(c->Data, c->Data + 4), (std::vector<uint8_t>{0xFF, 0xFE, 0xFF, 0xFF}));
  gen.ReleaseCodeFormat(c);
  // With a count of one only the low word goes out: the 7 in the high word is dropped, and the
  // bytes after the first register stay 0.
  c = gen.GenWriteValueCode("D10", 1, 0x00070008);
  EXPECT_EQ(c->CountOrValue, 1);
  EXPECT_EQ(std::vector<uint8_t>(c->Data, c->Data + 4), (std::vector<uint8_t>{0x00, 0x08, 0x00, 0x00}));
  gen.ReleaseCodeFormat(c);
  EXPECT_EQ(gen.GenWriteValueCode("D10", 3, 1), nullptr);
}

// 100000 is 0x000186A0. For C210 it travels as 00 01 86 A0 under a count of 1 and a byte count of
// 4; for D10 as 86 A0 00 01 under a count of 2. The two bytes before the line end are the
// checksum, so a changed address, count or value changes them too.
TEST(CodeGenerator, ValueWriteOfA32BitCounterCarriesTheWholeValueHighWordFirst) {
  TCodeGenerator gen;
  struct Case {
    const char* name;
    int count;
    int32_t value;
    const char* frame;
  } cases[] = {
      // One counter, one item of four bytes, whatever count the caller gives.
      {"C210", 1, 100000, ":01100ED2000104000186A0E3\r\n"},
      {"c210", 2, 100000, ":01100ED2000104000186A0E3\r\n"},
      {"C255", 1, -2, ":01100EFF000104FFFFFFFEE2\r\n"},
      // Index registers: two registers, low word first.
      {"Z1", 2, 0x12345678, ":0110A71A0002045678123414\r\n"},
      // Other devices keep the words the caller asks for, low word first.
      {"D10", 2, 100000, ":0110100A00020486A00001A8\r\n"},
  };
  for (const Case& c : cases) {
    TCodeFormat* code = gen.GenWriteValueCode(c.name, c.count, c.value);
    ASSERT_NE(code, nullptr) << c.name;
    // The length must come from RequestPayloadSize: two bytes per counted item would cut the
    // counter's value in half.
    const std::vector<uint8_t> payload(code->Data, code->Data + RequestPayloadSize(*code));
    EXPECT_EQ(ModbusAscii::BuildRequestFrame(1, code->FunctionCode, code->Address, code->CountOrValue, payload),
              c.frame)
        << c.name;
    gen.ReleaseCodeFormat(code);
  }
}

// All sixteen requests are held at once, more than the pool starts with, so the later rows get new
// records. The kind text picks the function for T5 at one address: "bit" writes a coil (5), "d16s"
// a register (6). A coil's on value is 0xFF00 for any non-zero input, such as 5. Addresses do not
// run on in one piece: D100 is 0x1064, but D4096 is 0x9000 and not 0x2000.
TEST(CodeGenerator, BuildersByNameAndChoosers) {
  TCodeGenerator gen;
  struct Case {
    const char* what;
    TCodeFormat* code;
    uint8_t fc;
    uint16_t address;
    uint16_t value;
    int16_t isRead;
  } cases[] = {
      {"X10 on", gen.GenWriteBitByNameCode("X10", 5), 5, 0x0408, 0xFF00, 0},
      {"Y0 off", gen.GenWriteBitByNameCode("Y0", 0), 5, 0x0500, 0x0000, 0},
      {"T5 bit", gen.GenWriteDevCode("T5", 1, "bit"), 5, 0x0605, 0xFF00, 0},
      {"T5 d16s", gen.GenWriteDevCode("T5", 9, "d16s"), 6, 0x0605, 9, 0},
      {"C7 bit2k", gen.GenWriteDevCode("C7", 1, "bit2k"), 5, 0x0E07, 0xFF00, 0},
      {"S5 dev", gen.GenWriteDevCode("S5", 1, ""), 5, 0x0005, 0xFF00, 0},
      {"S5 job", gen.GenWriteCode("S5", 1), 6, 0x0005, 1, 0},
      {"D100 dev", gen.GenWriteDevCode("D100", 300, "d16u"), 6, 0x1064, 300, 0},
      {"m3 job", gen.GenWriteCode("m3", 1), 5, 0x0803, 0xFF00, 0},
      {"M1600 read", gen.GenReadCode("M1600", 4), 1, 0xB040, 4, 1},
      {"D4096 read", gen.GenReadCode("D4096", 2), 3, 0x9000, 2, 1},
      {"regs by name", gen.GenReadRegsByNameCode("V7", 1), 3, 0xA717, 1, 1},
      {"reg by name", gen.GenWriteRegByNameCode("D0", 0xBEEF), 6, 0x1000, 0xBEEF, 0},
      {"read bits", gen.GenReadBitsCode(0x0400, 16), 1, 0x0400, 16, 1},
      {"read regs", gen.GenReadRegsCode(0x1000, 3), 3, 0x1000, 3, 1},
      {"write reg", gen.GenWriteRegCode(0x1001, 7), 6, 0x1001, 7, 0},
  };
  for (const Case& c : cases) {
    ASSERT_NE(c.code, nullptr) << c.what;
    EXPECT_EQ(c.code->FunctionCode, c.fc) << c.what;
    EXPECT_EQ(c.code->Address, c.address) << c.what;
    EXPECT_EQ(c.code->CountOrValue, c.value) << c.what;
    EXPECT_EQ(c.code->IsRead, c.isRead) << c.what;
  }
  // Monitor marks only on the builders by address; the name only on bit reads by name.
  EXPECT_EQ(cases[13].code->IsBitRequest + cases[13].code->IsMonitorEntry, 2);
  // These checks pick rows by their position in the table, so a row inserted before them shifts
  // the indexes.
  EXPECT_EQ(cases[14].code->IsBitRequest, 0);
  EXPECT_EQ(cases[14].code->IsMonitorEntry, 1);
  EXPECT_EQ(cases[9].code->DevName, "M1600");
  EXPECT_EQ(cases[9].code->IsMonitorEntry, 0);
  // Holds because this row's record is new: a recycled one keeps the name of its earlier use.
  EXPECT_TRUE(cases[10].code->DevName.empty());
  for (const Case& c : cases) gen.ReleaseCodeFormat(c.code);
}

// The names fail in different ways: a number too high for its device, a letter that is no device,
// a letter with no number, and no text.
TEST(CodeGenerator, NamesWithoutAnAddressGiveNoRequest) {
  TCodeGenerator gen;
  for (const char* name : {"M4096", "D10000", "O5", "Q1", "D", ""}) {
    EXPECT_EQ(gen.GenReadCode(name, 1), nullptr) << name;
    EXPECT_EQ(gen.GenWriteCode(name, 1), nullptr) << name;
    EXPECT_EQ(gen.GenWriteDevCode(name, 1, "bit"), nullptr) << name;
  }
  EXPECT_EQ(gen.PoolSize(), 10u);
}

// One record serves all rows, since the size depends only on the three fields set in the loop.
// Function 16 counts two bytes an item, but four at 0x0EC8, where an item is a 32-bit counter;
// coil writes there still go by eight to a byte. 200 registers would be 400 bytes and are capped
// at the record's size. Functions 3 and 5 carry no payload, and for 5 the third field is the
// coil's value, not a count.
TEST(CodeGenerator, PayloadSizeOfTheQueuePump) {
  TCodeFormat c;
  struct Case {
    uint8_t fc;
    uint16_t address;
    uint16_t count;
    size_t bytes;
  } cases[] = {
      {15, 0x0500, 3, 1},  {15, 0x0500, 8, 1},     {15, 0x0500, 9, 2},
      {15, 0x0EC8, 16, 2}, {16, 0x1000, 3, 6},     {16, 0x0EC8, 1, 4},
      {16, 0xA718, 2, 4},  {16, 0xA720, 1, 2},     {16, 0x1000, 200, TCodeFormat::DataSize},
      {3, 0x1000, 2, 0},   {5, 0x0500, 0xFF00, 0},
  };
  for (const Case& k : cases) {
    c.FunctionCode = k.fc;
    c.Address = k.address;
    c.CountOrValue = k.count;
    EXPECT_EQ(RequestPayloadSize(c), k.bytes) << int(k.fc) << " " << k.address << " " << k.count;
  }
}
