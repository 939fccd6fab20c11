#pragma once
// The register memory view's offline copy of the controller's data
// registers D0-D9999, with the length and format its cells show.
//
// A cell shows the value of its register in 16 bits, or in 32 bits the pair
// that starts at it (its register the low half, the next one the high half,
// 0 for the last register), in decimal (signed), hexadecimal (upper case,
// no leading zeros) or binary (groups of eight digits, each after a blank).
// A text typed into a cell is checked for the format and length and stored
// into the register (and, in 32 bits, the next one).
//
// The device count comes from the project's model (10000 for every model).
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "memoryfile.h"
#include "projecttypes.h"

class TWordMemory {
public:
  enum TLength : int { Bits16 = 0, Bits32 = 1 };
  enum TFormat : int { Decimal = 0, Hexadecimal = 1, Binary = 2 };
  // The ranges of the transfer dialog's register range box.
  enum TRange : int { RangeD0 = 0, RangeD1000 = 1, RangeD3000 = 2, RangeD4096 = 3, RangeCount = 4 };
  using TRanges = std::array<bool, RangeCount>;

  static constexpr const char* ExportFile = "\\EditDevData\\WordDevData.txt";
  static constexpr const char* OpenTag = "<WV_IMPORT>";
  static constexpr const char* CloseTag = "</WV_IMPORT>";

  // The registers with the length and format (item indexes of the view's
  // two choices), as the project keeps them.
  TWordViewData Data;

  static int32_t DeviceCount(const std::string& modelTag);
  // The width in pixels of a data column in that length and format.
  static int ColumnWidth(int length, int format);

  int16_t Register(int32_t n) const { return int16_t(Data.Registers.at(size_t(n))); }
  bool Is32() const { return Data.DataLength == Bits32; }

  // The value cell n shows (0 outside the count).
  int32_t CellValue(int32_t n, int32_t count) const;
  std::string CellText(int32_t n, int32_t count) const;
  // A value shown in a length and format.
  static std::string FormatValue(int32_t value, int length, int format);
  // A typed text read in a length and format (case is ignored; an empty
  // text is 0); nullopt when it fails the check.
  static std::optional<uint32_t> ParseCellText(const std::string& text, int length, int format);
  // Stores a typed text into cell n; false (nothing stored) when the text
  // fails its check or n is outside the count.
  bool CommitCell(int32_t n, int32_t count, const std::string& text);

  // "Reset to 0": every cell of the range zeroed (in 32 bits the next
  // register too, below the count).
  void ResetRange(const TCellRange& range, int32_t count);
  void ClearAll() { Data.Registers.fill(0); }

  // The blocks of the chosen ranges in order, a write's with the registers'
  // values (sign-extended) and a read's without; none when no range is
  // chosen.
  std::vector<TMemoryBlock> Blocks(const TRanges& ranges, bool withValues) const;
  // A read's value stored into register n (its low 16 bits); nothing
  // outside the memory.
  void StoreValue(int32_t n, uint32_t value);

  // The export of the cells of `range`, each as it is shown.
  std::string ExportText(const TCellRange& range, int32_t count) const;
  // Applies an export file: the low 16 bits of each value go into the
  // registers. Every row must be labelled "D" and name registers of the
  // model. On failure nothing changes and `fault`, when given, says where
  // and why.
  TImportStatus ImportText(const std::string& text, const std::string& modelTag, TImportFault* fault = nullptr);

private:
  void Store(int32_t n, int32_t count, uint32_t value);
};
