// The monitored-device buffer: device collection, the frames of a chunk, the
// storing of answers and the lookups.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../program/ladderwindowhelpers.h"
#include "codegenerator.h"
#include "deviceinfo.h"
#include "qbuffer.h"

namespace {

uint16_t Addr(const std::string& name) { return TDeviceInfo::GetDevAddress(name).value_or(0xFFFF); }

// A frame as (function, address, count) and, for writes, its words.
struct Frame {
  int fc;
  uint16_t address;
  uint16_t count;
  std::vector<uint16_t> words;
  bool operator==(const Frame&) const = default;
};

void PrintTo(const Frame& f, std::ostream* os) {
  *os << "{fc " << f.fc << ", 0x" << std::hex << f.address << std::dec << ", " << f.count << ", [";
  for (uint16_t w : f.words) *os << " " << w;
  *os << " ]}";
}

std::vector<Frame> Frames(const std::deque<TCodeFormat*>& q, bool withWords = false) {
  std::vector<Frame> out;
  for (const TCodeFormat* c : q) {
    Frame f{c->FunctionCode, c->Address, c->CountOrValue, {}};
    if (withWords && c->FunctionCode == 16)
      for (int i = 0; i < c->CountOrValue; ++i) f.words.push_back(uint16_t(c->Data[2 * i] << 8 | c->Data[2 * i + 1]));
    out.push_back(f);
  }
  return out;
}

std::vector<std::string> Keys(const TQBuffer::TBitMap& m) {
  std::vector<std::string> k;
  for (const auto& [name, v] : m) k.push_back(name);
  return k;
}
std::vector<std::string> Keys(const TQBuffer::TWordMap& m) {
  std::vector<std::string> k;
  for (const auto& [name, v] : m) k.push_back(name);
  return k;
}

// An answered read: function code, byte count, the bytes; `received` bytes
// in all (function code, count and LRC included) unless given.
TCodeFormat* Answer(TCodeGenerator& gen, uint8_t fc, uint16_t count, std::vector<uint8_t> bytes, int received = -1) {
  TCodeFormat* c = gen.GetCodeFormat();
  c->FunctionCode = fc;
  c->CountOrValue = count;
  c->ResponseReady = 1;
  c->Data[0] = fc;
  c->Data[1] = uint8_t(bytes.size());
  for (size_t i = 0; i < bytes.size(); ++i) c->Data[2 + i] = bytes[i];
  c->ReceivedLength = received >= 0 ? uint32_t(received) : uint32_t(bytes.size() + 3);
  return c;
}

class Buffer : public ::testing::Test {
protected:
  TCodeGenerator gen;
  TQBuffer b{gen};
};

TEST_F(Buffer, TheFixedDevicesMakeOneSmallChunk) {
  b.SetAreaMode(1);
  b.AddFixedDevices();
  ASSERT_EQ(b.GetBitCount(), 9);
  ASSERT_EQ(b.GetWordCount(), 2);
  b.BuildBitMonitorFrames(9);
  b.BuildBitReadFrame(9);
  b.BuildWordMonitorFrames(2);
  b.BuildWordReadFrames(2);
  // The lists follow the map order: M1008 < M1009 < M1304 < M1792 ...
  EXPECT_EQ(Frames(b.AddressFrames, true),
            (std::vector<Frame>{{16,
                                 0x4000,
                                 10,
                                 {9, Addr("M1008"), Addr("M1009"), Addr("M1304"), Addr("M1792"), Addr("M1793"),
                                  Addr("M1872"), Addr("M1873"), Addr("M1952"), Addr("M1953")}},
                                {16, 0x40DC, 3, {2, Addr("D1010"), Addr("D1702")}}}));
  EXPECT_EQ(Frames(b.ReadFrames), (std::vector<Frame>{{1, 0x40C8, 9, {}}, {3, 0x4190, 2, {}}}));
  for (const TCodeFormat* c : b.AddressFrames) EXPECT_TRUE(c->IsMonitorEntry);
  EXPECT_TRUE(b.ReadFrames.front()->IsBitRequest);
  b.FreeAddressFrames();
  b.FreeReadFrames();
  EXPECT_EQ(gen.PoolSize(), size_t(TCodeGenerator::InitialPoolSize));
}

TEST_F(Buffer, ChunksOfBitsAndRegisters) {
  b.SetAreaMode(1);
  for (int i = 0; i < 100; ++i) b.AddBitDevice("M" + std::to_string(1000 + i));
  // 96 devices: 97 words in six writes of 16 and one of 1; then the 4 left,
  // their list again at the list's first register with the count 4.
  b.BuildBitMonitorFrames(96);
  std::vector<Frame> f = Frames(b.AddressFrames, true);
  ASSERT_EQ(f.size(), 7u);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(f[size_t(i)].address, 0x4000 + 16 * i);
  EXPECT_EQ(f[6].count, 1);
  EXPECT_EQ(f[0].words[0], 96);
  EXPECT_EQ(f[0].words[1], Addr("M1000"));
  b.FreeAddressFrames();
  b.BuildBitMonitorFrames(4);
  f = Frames(b.AddressFrames, true);
  EXPECT_EQ(f, (std::vector<Frame>{{16, 0x4000, 5, {4, Addr("M1096"), Addr("M1097"), Addr("M1098"), Addr("M1099")}}}));
  b.FreeAddressFrames();

  // 15 devices fill one write exactly; 16 need a second one of 1.
  for (int n : {15, 16}) {
    b.SetBitListRestart(true);
    b.BuildBitMonitorFrames(n);
    std::vector<uint16_t> counts;
    for (const Frame& x : Frames(b.AddressFrames)) counts.push_back(x.count);
    EXPECT_EQ(counts, (n == 15 ? std::vector<uint16_t>{16} : std::vector<uint16_t>{16, 1})) << n;
    b.FreeAddressFrames();
  }

  // Register reads of a chunk of 50: 16, 16, 16 and 2 entries.
  for (int i = 0; i < 120; ++i) b.AddWordDevice("D" + std::to_string(i));
  b.BuildWordReadFrames(50);
  EXPECT_EQ(Frames(b.ReadFrames),
            (std::vector<Frame>{{3, 0x4190, 16, {}}, {3, 0x41A0, 16, {}}, {3, 0x41B0, 16, {}}, {3, 0x41C0, 2, {}}}));
  b.FreeReadFrames();
  // Chunk 3 of 50, 50, 20 lists the last 20 devices.
  b.BuildWordMonitorFrames(50);
  b.BuildWordMonitorFrames(50);
  b.FreeAddressFrames();
  b.BuildWordMonitorFrames(50);
  f = Frames(b.AddressFrames, true);
  EXPECT_EQ(f.front().words[0], 20);
  std::vector<std::string> words = Keys(b.WordValues);
  EXPECT_EQ(f.front().words[1], Addr(words[100]));
}

TEST_F(Buffer, AreaModeChoosesTheControllerLists) {
  b.AddBitDevice("M0");
  b.AddWordDevice("D0");
  for (uint16_t mode : {0, 1, 2}) {
    b.SetAreaMode(mode);
    const bool first = mode == 1;
    EXPECT_EQ(b.GetBitListAddress(), first ? 0x4000 : 0x42BC);
    EXPECT_EQ(b.GetBitValueAddress(), first ? 0x40C8 : 0x4384);
    EXPECT_EQ(b.GetWordListAddress(), first ? 0x40DC : 0x4398);
    EXPECT_EQ(b.GetWordValueAddress(), first ? 0x4190 : 0x444C);
  }
}

TEST_F(Buffer, NamesAreOrderedByteByByteAndEnteredOnce) {
  for (const char* n : {"M1008", "D2", "D1010", "C0", "D10", "D2"}) b.AddWordDevice(n);
  EXPECT_EQ(Keys(b.WordValues), (std::vector<std::string>{"C0", "D10", "D1010", "D2", "M1008"}));
  // C and T take both maps, X to S the bit map, the rest the word map.
  TQBuffer c{gen};
  for (const char* n : {"T5", "C3", "X10", "S2", "Y7", "M1", "D4", "V1", "Z2"}) c.AddDevice(n);
  EXPECT_EQ(Keys(c.BitValues), (std::vector<std::string>{"C3", "M1", "S2", "T5", "X10", "Y7"}));
  EXPECT_EQ(Keys(c.WordValues), (std::vector<std::string>{"C3", "D4", "T5", "V1", "Z2"}));
}

TEST_F(Buffer, MonitorTableRowsEnterTheirDevicesByFormat) {
  struct Case {
    TMonitorTableRow row;
    std::vector<std::string> bits, words;
  } cases[] = {
      {{0, "T5", "d16u"}, {}, {"T5"}},
      {{0, "t5 ", "bit"}, {"T5"}, {"T5"}},
      {{0, "X6", "bit2k"}, {"X10", "X11", "X12", "X13", "X14", "X15", "X6", "X7"}, {}},
      {{0, "M6", "bit2k"}, {"M10", "M11", "M12", "M13", "M6", "M7", "M8", "M9"}, {}},
      {{0, "M6", "d16s"}, {}, {}},
      {{0, "D100", "bit"}, {}, {"D100"}},
      // A group stops at its kind's last device.
      {{0, "C250", "bit8k"}, {"C250", "C251", "C252", "C253", "C254", "C255"}, {"C250"}},
      {{0, "X374", "bit1k"}, {"X374", "X375", "X376", "X377"}, {}},
      // Empty and invalid rows enter nothing.
      {{0, "  ", "bit"}, {}, {}},
      {{0, "D10000", "d16s"}, {}, {}},
  };
  for (const Case& c : cases) {
    TQBuffer t{gen};
    t.CollectMonitorTableDevices({c.row});
    EXPECT_EQ(Keys(t.BitValues), c.bits) << c.row.Device << " " << c.row.Radix;
    EXPECT_EQ(Keys(t.WordValues), c.words) << c.row.Device << " " << c.row.Radix;
  }
  // C3 with bit8k: C3 as a register and C3 to C34 as bits.
  TQBuffer t{gen};
  t.CollectMonitorTableDevices({{0, "C3", "bit8k"}});
  EXPECT_EQ(t.GetBitCount(), 32);
  EXPECT_TRUE(t.BitValues.count("C34"));
  EXPECT_EQ(Keys(t.WordValues), (std::vector<std::string>{"C3"}));
}

// Views of the collection test.
class TableView : public TMonitoredView {
public:
  explicit TableView(std::vector<TMonitorTableRow> rows) : rows_(std::move(rows)) {}
  TKind ViewKind() const override { return MonitorTable; }
  std::vector<TMonitorTableRow> VisibleRows() const override { return rows_; }

private:
  std::vector<TMonitorTableRow> rows_;
};

class LadderView : public TMonitoredView {
public:
  explicit LadderView(TLadderWindow& w) : w_(w) {}
  TKind ViewKind() const override { return Ladder; }
  TLadderWindow* LadderWindow() override { return &w_; }

private:
  TLadderWindow& w_;
};

class ChartView : public TMonitoredView {
public:
  TKind ViewKind() const override { return RoutingChart; }
};

TEST_F(Buffer, WindowsGiveTheirVisibleDevicesOnce) {
  TTestWindow window;
  TLadder ladder;
  std::vector<TLDNetwork> networks;
  for (int i = 0; i < 30; ++i)
    networks.push_back(Net({Cell("M" + std::to_string(i))}, {Coil("Y" + std::to_string(i % 8))}));
  networks[0] = Net({Cell("C7"), Cell("D100")}, {OutputBox("MOV K10 D5")});
  SetNetworks(ladder, std::move(networks));
  window.Show(ladder);
  window.SetClientRect({0, 0, 800, 200});

  TableView a({{0, "D5", "d16s"}, {1, "M1", "bit"}});
  TableView b2({{0, "d5", "h16"}});
  LadderView l(window);
  ChartView chart;
  b.CollectWindowDevices({&a, &l, &b2, &chart});
  EXPECT_EQ(b.WordValues.count("D5"), 1u);  // one entry for two tables and the ladder
  EXPECT_TRUE(b.BitValues.count("C7") && b.WordValues.count("C7"));
  EXPECT_TRUE(b.BitValues.count("M1"));
  EXPECT_FALSE(b.WordValues.count("K10"));  // a constant is no device
  EXPECT_FALSE(b.BitValues.count("M29"));   // below the client area
  // The chart's positions and speeds, and the units words they come in.
  for (const char* d : {"D1852", "D1932", "D2012", "D1854", "D1934", "D2014", "D1816", "D1896", "D1976"})
    EXPECT_TRUE(b.WordValues.count(d)) << d;

  // Scrolled to the end: the first network's devices are no longer read.
  TQBuffer scrolled{gen};
  int height = 0;
  for (TLDNetwork& n : ladder.networkList) height += n.BodyHeight() + n.CommentHeight();
  window.SetVertScrollPos(height - 200);
  scrolled.CollectWindowDevices({&l});
  EXPECT_FALSE(scrolled.BitValues.count("C7"));
  EXPECT_TRUE(scrolled.BitValues.count("M29"));
}

TEST_F(Buffer, AnswersAreStoredInMapOrderAsFarAsTheyReach) {
  for (int i = 0; i < 10; ++i) b.AddBitDevice("M" + std::to_string(i));
  for (const char* d : {"D1", "D2", "D3"}) b.AddWordDevice(d);
  b.StartStore();
  // 10 bits: bit 0 of the first byte is M0; spare bits of the last byte are
  // ignored. A register answer carries 4 bytes per entry.
  b.ReplyFrames = {Answer(gen, 1, 10, {0b00000101, 0b11111110}),
                   Answer(gen, 3, 2, {0x00, 0x11, 0x00, 0x00, 0x00, 0x22, 0x00, 0x01})};
  b.StoreReplyFrames();
  uint8_t v = 9;
  ASSERT_TRUE(b.GetBitValue("m0", v));
  EXPECT_EQ(v, 1);
  b.GetBitValue("M1", v);
  EXPECT_EQ(v, 0);
  b.GetBitValue("M2", v);
  EXPECT_EQ(v, 1);
  b.GetBitValue("M9", v);
  EXPECT_EQ(v, 1);
  int32_t value = 0;
  ASSERT_TRUE(b.GetValueByType("D2", 3, value));
  EXPECT_EQ(value, 0x10022);
  b.FreeReplyFrames();

  // The positions run on into the next chunk; an answer claiming more bytes
  // than arrived stores only what arrived.
  b.ReplyFrames = {Answer(gen, 3, 16, {0x12, 0x34, 0x00, 0x00, 0xAA, 0xBB}, 9)};
  b.StoreReplyFrames();
  ASSERT_TRUE(b.GetValueByType("D3", 2, value));
  EXPECT_EQ(value, 0x1234);
  b.FreeReplyFrames();
  EXPECT_EQ(gen.PoolSize(), size_t(TCodeGenerator::InitialPoolSize));

  // The snapshot keeps the round after the maps are emptied.
  b.TakeSnapshot();
  b.ClearBitMap();
  b.ClearWordMap();
  EXPECT_FALSE(b.HasMonitoredDevices());
  uint8_t bytes[4];
  EXPECT_TRUE(b.GetWordBytes2("d3", bytes));
  EXPECT_TRUE(b.GetDisplayedBit("M2", v));
  EXPECT_FALSE(b.GetWordBytes("D3", bytes));
  b.Reset();
  EXPECT_FALSE(b.HasDisplayedWords());
}

TEST_F(Buffer, WordLookupsGiveTheLowWordFirst) {
  for (const char* d : {"D100", "C199", "C200", "C255"}) b.AddWordDevice(d);
  for (auto& [name, e] : b.WordValues) {
    const uint8_t raw[4] = {0x12, 0x34, 0x56, 0x78};
    std::copy(raw, raw + 4, e.Bytes);
  }
  b.TakeSnapshot();
  const std::vector<uint8_t> same = {0x12, 0x34, 0x56, 0x78}, swapped = {0x56, 0x78, 0x12, 0x34};
  for (const char* d : {"D100", "c199", "C200", "C255"}) {
    uint8_t bytes[4];
    ASSERT_TRUE(b.GetWordBytes(d, bytes));
    const bool counter32 = std::string(d) == "C200" || std::string(d) == "C255";
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 4), counter32 ? swapped : same) << d;
    ASSERT_TRUE(b.GetWordBytes2(d, bytes));
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 4), counter32 ? swapped : same) << d;
  }
  uint32_t value = 0;
  ASSERT_TRUE(b.GetValue("D100", false, value));
  EXPECT_EQ(value, 4660u);
  int32_t typed = 0;
  ASSERT_TRUE(b.GetValueByType("C200", 3, typed));
  EXPECT_EQ(uint32_t(typed), 0x12345678u);
  uint8_t bytes[4];
  EXPECT_FALSE(b.GetWordBytes("", bytes));
  for (const char* bad : {"100", "D", "D1-0", "D101"}) EXPECT_FALSE(b.GetWordBytes2(bad, bytes)) << bad;
}

}  // namespace
