/*
 * Converts between 16-bit registers and the text of grid cells, and moves register values in and
 * out in bulk. Showing a cell runs from CellValue to FormatValue; typing one runs from
 * ParseCellText to Store, with the length and format in Data steering both. Transfers and imports
 * work on single registers whatever the length is. Callers pass the model's device count, and the
 * cell methods treat positions outside it as empty or ignore them.
 */
#include "wordmemory.h"

#include <algorithm>

#include "devicecounts.h"
#include "generalutils.h"
#include "textutils.h"

namespace {

// D0-D999, D1000-D2999, D3000-D4095, D4096-D9999.
constexpr TRangeBlock WordBlocks[] = {
    {TWordMemory::RangeD0, 0x1000, 1000, 0},
    {TWordMemory::RangeD1000, 0x13E8, 2000, 1000},
    {TWordMemory::RangeD3000, 0x1BB8, 1096, 3000},
    {TWordMemory::RangeD4096, 0x9000, 5904, 4096},
};

// True for an empty text as well, so a caller that must refuse one has to test for it separately.
bool AllOf(const std::string& text, const char* allowed) {
  return text.find_first_not_of(allowed) == std::string::npos;
}

}  // namespace

int32_t TWordMemory::DeviceCount(const std::string& modelTag) { return DevKindCount(modelTag, 'D'); }

int TWordMemory::ColumnWidth(int length, int format) {
  if (format == Binary) return length == Bits32 ? 300 : 150;
  return length == Bits32 ? 100 : 64;
}

// In 32 bits the pair is joined with the next register on top: 0x5678 in n and 0x1234 in n + 1
// give 0x12345678. The high half is widened to uint32_t first so that the shift works on unsigned
// bits.
int32_t TWordMemory::CellValue(int32_t n, int32_t count) const {
  if (n < 0 || n >= count || n >= int32_t(Data.Registers.size())) return 0;
  if (!Is32()) return Register(n);
  const uint32_t high = n + 1 < count ? Data.Registers[size_t(n) + 1] : 0;
  return int32_t(high << 16 | Data.Registers[size_t(n)]);
}

std::string TWordMemory::CellText(int32_t n, int32_t count) const {
  return FormatValue(CellValue(n, count), Data.DataLength, Data.DataFormat);
}

std::string TWordMemory::FormatValue(int32_t value, int length, int format) {
  // Narrowing to uint16_t drops the sign extension: -1 in 16 bits becomes 0xFFFF and shows as
  // FFFF, not FFFFFFFF.
  const uint32_t bits = length == Bits32 ? uint32_t(value) : uint16_t(value);
  switch (format) {
    case Hexadecimal: {
      static const char digits[] = "0123456789ABCDEF";
      std::string text;
      uint32_t v = bits;
      // The test comes after the first digit, so 0 still gives "0" instead of an empty text.
      do {
        text.insert(text.begin(), digits[v & 0xF]);
        v >>= 4;
      } while (v);
      return text;
    }
    case Binary: {
      std::string text;
      const int width = length == Bits32 ? 32 : 16;
      for (int bit = width - 1; bit >= 0; --bit) {
        // The blank goes in before bits 31, 23, 15 and 7, so the text also starts with one: 5 in
        // 16 bits is " 00000000 00000101". ParseCellText takes these blanks out again.
        if ((bit + 1) % 8 == 0) text += ' ';
        text += (bits >> bit) & 1 ? '1' : '0';
      }
      return text;
    }
    default:
      return std::to_string(length == Bits32 ? value : int16_t(value));
  }
}

std::optional<uint32_t> TWordMemory::ParseCellText(const std::string& typed, int length, int format) {
  std::string text = UpperAscii(typed);
  if (text.empty()) text = "0";
  const bool wide = length == Bits32;
  switch (format) {
    case Hexadecimal:
      // The digit limit keeps the number within the cell's length: four digits for 16 bits, eight
      // for 32. Leading zeros count towards it.
      if (!AllOf(text, "0123456789ABCDEF") || text.size() > (wide ? 8u : 4u)) return std::nullopt;
      return TGeneralUtils::HexTextToNumber(text);
    case Binary: {
      text = TrimBlanks(text);
      text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
      if (!AllOf(text, "01") || text.size() > (wide ? 32u : 16u)) return std::nullopt;
      uint32_t v = 0;
      for (char c : text) v = v << 1 | uint32_t(c - '0');
      return v;
    }
    default: {
      text = TrimBlanks(text);
      const bool negative = !text.empty() && text[0] == '-';
      if (negative) text.erase(0, 1);
      if (!text.empty() && text[0] == '+') text.erase(0, 1);
      if (text.empty() || !AllOf(text, "0123456789")) return std::nullopt;
      int64_t v = 0;
      for (char c : text) {
        v = v * 10 + (c - '0');
        // Stopping here keeps v from overflowing on a long run of digits. The limit lies above
        // both accepted ranges, so no valid number is lost.
        if (v > int64_t(1) << 32) return std::nullopt;  // far out of any range
      }
      if (negative) v = -v;
      // Decimal input is signed: in 16 bits 40000 is refused, while the same bits typed as
      // hexadecimal 9C40 are accepted.
      const int64_t low = wide ? INT32_MIN : INT16_MIN, high = wide ? INT32_MAX : INT16_MAX;
      if (v < low || v > high) return std::nullopt;
      return uint32_t(int32_t(v));
    }
  }
}

bool TWordMemory::CommitCell(int32_t n, int32_t count, const std::string& text) {
  const std::optional<uint32_t> value = ParseCellText(text, Data.DataLength, Data.DataFormat);
  if (!value || n < 0 || n >= count) return false;
  Store(n, count, *value);
  return true;
}

// Splits the value as CellValue joins it: 0x12345678 at n = 10 puts 0x5678 into D10 and 0x1234
// into D11. At the last register the high half has no place and is dropped.
void TWordMemory::Store(int32_t n, int32_t count, uint32_t value) {
  if (n < 0 || n >= count || n >= int32_t(Data.Registers.size())) return;
  Data.Registers[size_t(n)] = uint16_t(value);
  if (Is32() && n + 1 < count && n + 1 < int32_t(Data.Registers.size()))
    Data.Registers[size_t(n) + 1] = uint16_t(value >> 16);
}

void TWordMemory::ResetRange(const TCellRange& range, int32_t count) {
  for (int32_t c = range.Left; c <= range.Right; ++c)
    for (int32_t r = range.Top; r <= range.Bottom; ++r) Store(r * MemoryColumns + c, count, 0);
}

// Register numbers come from First and controller addresses from StartAddress; the two must stay
// paired, as the address is not computed from the number.
std::vector<TMemoryBlock> TWordMemory::Blocks(const TRanges& ranges, bool withValues) const {
  std::vector<TMemoryBlock> blocks;
  for (const TRangeBlock& b : WordBlocks) {
    if (!ranges[b.Range]) continue;
    TMemoryBlock block{b.StartAddress, b.Count, {}};
    if (withValues)
      for (int32_t i = 0; i < b.Count; ++i) block.Words.push_back(uint32_t(int32_t(Register(b.First + i))));
    blocks.push_back(std::move(block));
  }
  return blocks;
}

void TWordMemory::StoreValue(int32_t n, uint32_t value) {
  if (n >= 0 && n < int32_t(Data.Registers.size())) Data.Registers[size_t(n)] = uint16_t(value);
}

std::string TWordMemory::ExportText(const TCellRange& range, int32_t count) const {
  return MemoryExportText(
      OpenTag, CloseTag, range, [](int32_t r) { return "D" + std::to_string(r * MemoryColumns); },
      [&](int32_t r, int32_t c) { return CellText(r * MemoryColumns + c, count); });
}

TImportStatus TWordMemory::ImportText(const std::string& text, const std::string& modelTag, TImportFault* fault) {
  TImportFile file;
  const TImportStatus status = ParseMemoryImport(text, OpenTag, CloseTag, file, fault);
  if (status != TImportStatus::Read || file.Rows.empty()) return status;
  // The smaller of the model's count and the array's size bounds the index used for storing below.
  const int32_t count = std::min<int32_t>(DeviceCount(modelTag), int32_t(Data.Registers.size()));
  // All rows are checked before the first register is written, which is what leaves the memory
  // unchanged on failure.
  if (!CheckImportRows(file, 'D', count, modelTag, fault)) return TImportStatus::Failed;
  for (const TImportRow& row : file.Rows)
    for (size_t i = 0; i < row.Values.size(); ++i) {
      const int64_t n = row.FirstDevice + file.FirstColumn + int64_t(i);
      // Values that run past the count at the end of a row are skipped.
      if (n < count) Data.Registers[size_t(n)] = uint16_t(row.Values[i]);
    }
  return status;
}
