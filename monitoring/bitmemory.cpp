/*
 * Keeps two pages of relay bits in byte arrays and converts them to transfer words, cell text and
 * export text. Edits by cell and imports end in SetBit, which drops numbers at or beyond the
 * device count, so callers may pass whole rectangles of cells. Bytes read from the controller
 * enter through StoreByte instead, which knows only the size of the page.
 */
#include "bitmemory.h"

#include <algorithm>

#include "devicecounts.h"
#include "language.h"

namespace {

// M0-M999, M1000-M1535 and M1536-M2999 (two address areas), M3000-M4095;
// each starts at a byte boundary.
constexpr TRangeBlock MWriteBlocks[] = {
    {TBitMemory::RangeM0, 0x0800, 1000, 0},
    {TBitMemory::RangeM1000, 0x0BE8, 536, 125},
    {TBitMemory::RangeM1000, 0xB000, 1464, 192},
    {TBitMemory::RangeM3001, 0xB5B8, 1096, 375},
};
constexpr uint16_t SAddress = 0x0000;

// The words of a block: word k holds bytes b + 2k (low) and b + 2k + 1.
TMemoryBlock PackBlock(const uint8_t* bytes, int32_t size, uint16_t address, uint16_t count, int32_t first) {
  // Words are rounded up, so a block may carry bits past its count: 536 relays from byte 125 give
  // 34 words, and the last one also takes byte 192, the start of the next block. `count` still
  // says how many relays are meant.
  TMemoryBlock block{address, count, {}};
  // Bytes past the end of the page read as 0, which lets the last word be filled without leaving
  // the array.
  auto byte = [&](int32_t i) -> uint32_t { return i >= 0 && i < size ? bytes[i] : 0; };
  for (int32_t k = 0; k < (count + 15) / 16; ++k)
    block.Words.push_back(byte(first + 2 * k) | byte(first + 2 * k + 1) << 8);
  return block;
}

}  // namespace

int32_t TBitMemory::DeviceCount(const std::string& modelTag, TPage page) {
  return DevKindCount(modelTag, page == MPage ? 'M' : 'S');
}

// A number outside the page reads as off. M1001, for instance, is bit 1 of byte 125.
bool TBitMemory::Bit(TPage page, int32_t n) const {
  if (n < 0 || n >= ByteCount(page) * 8) return false;
  return (Bytes(page)[n / 8] >> (n % 8)) & 1;
}

void TBitMemory::SetBit(TPage page, int32_t n, bool on, int32_t count) {
  if (n < 0 || n >= count || n >= ByteCount(page) * 8) return;
  uint8_t& byte = Bytes(page)[n / 8];
  const uint8_t mask = uint8_t(1u << (n % 8));
  byte = on ? uint8_t(byte | mask) : uint8_t(byte & ~mask);
}

// A number refused by Bit reads as off and would be switched on here, but SetBit refuses it as
// well.
void TBitMemory::ToggleBit(TPage page, int32_t n, int32_t count) { SetBit(page, n, !Bit(page, n), count); }

void TBitMemory::SetRange(TPage page, const TCellRange& range, bool on, int32_t count) {
  for (int32_t r = range.Top; r <= range.Bottom; ++r)
    for (int32_t c = range.Left; c <= range.Right; ++c) SetBit(page, r * MemoryColumns + c, on, count);
}

void TBitMemory::StoreByte(TPage page, int32_t index, uint8_t value, uint8_t mask) {
  if (index < 0 || index >= ByteCount(page)) return;
  uint8_t& byte = Bytes(page)[index];
  // Bits outside the mask survive: 0xF0 with value 0x05 and mask 0x0F becomes 0xF5.
  byte = uint8_t((byte & ~mask) | (value & mask));
}

void TBitMemory::ClearPage(TPage page) {
  uint8_t* bytes = Bytes(page);
  std::fill(bytes, bytes + ByteCount(page), uint8_t(0));
}

std::string TBitMemory::CellText(TPage page, int32_t n, int32_t count) const {
  if (n < 0 || n >= count) return Translate("Unused");
  return Bit(page, n) ? "ON" : "OFF";
}

// The words stay empty because a read needs just address and count. The M page splits at M1536,
// where the addresses jump: 1536 + 2560 makes the 4096 relays.
std::vector<TMemoryBlock> TBitMemory::ReadBlocks(TPage page) {
  if (page == SPage) return {{SAddress, 1024, {}}};
  return {{0x0800, 1536, {}}, {0xB000, 2560, {}}};
}

// M1000 to M2999 is one choice but two blocks, as it crosses the address jump. Addresses count
// relays while the first index counts bytes: M1000 lies at 0x0800 + 1000 = 0x0BE8 and at byte 1000
// / 8 = 125.
std::vector<TMemoryBlock> TBitMemory::WriteBlocks(TPage page, const TRanges& ranges) const {
  if (page == SPage) return {PackBlock(S.data(), ByteCount(SPage), SAddress, 1024, 0)};
  std::vector<TMemoryBlock> blocks;
  for (const TRangeBlock& b : MWriteBlocks)
    if (ranges[b.Range])
      blocks.push_back(PackBlock(M.Bytes.data(), ByteCount(MPage), b.StartAddress, b.Count, b.First));
  return blocks;
}

std::string TBitMemory::ExportText(TPage page, const TCellRange& range, int32_t count) const {
  return MemoryExportText(
      OpenTag, CloseTag, range, [page](int32_t r) { return PageLetter(page) + std::to_string(r * MemoryColumns); },
      [&](int32_t r, int32_t c) {
        const int32_t n = r * MemoryColumns + c;
        return std::string(n < count && Bit(page, n) ? "1" : "0");
      });
}

TImportStatus TBitMemory::ImportText(const std::string& text, const std::string& modelTag, TImportFault* fault) {
  TImportFile file;
  const TImportStatus status = ParseMemoryImport(text, OpenTag, CloseTag, file, fault);
  // A file without rows ends here, before front() needs one.
  if (status != TImportStatus::Read || file.Rows.empty()) return status;
  const TPage page = file.Rows.front().Label.find('M') != std::string::npos ? MPage : SPage;
  const int32_t count = DeviceCount(modelTag, page);
  // The rows are checked before the first SetBit, so a refused file leaves the memory untouched.
  if (!CheckImportRows(file, PageLetter(page)[0], count, modelTag, fault)) return TImportStatus::Failed;
  for (const TImportRow& row : file.Rows)
    for (size_t i = 0; i < row.Values.size(); ++i) {
      // The number is compared in 64 bits and narrowed only once it is known to be below the
      // count.
      const int64_t n = row.FirstDevice + file.FirstColumn + int64_t(i);
      if (n < count) SetBit(page, int32_t(n), row.Values[i] != 0, count);
    }
  return status;
}
