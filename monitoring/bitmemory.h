#pragma once
// The bit memory view's offline copy of the controller's relays: M0-M4095
// (the page the view shows) and S0-S1023 (a page whose tab stays hidden).
//
// Relay n of a page is bit n mod 8 of byte n div 8. The device count of a
// page comes from the project's model (4096 M and 1024 S for every model);
// a cell at or beyond the count shows "Unused" and no command changes it.
//
// Transfers move fixed blocks: a read brings the whole page, a write sends
// the blocks of the ranges chosen, 16 relays to a word, the memory's own bit
// order.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "memoryfile.h"
#include "projecttypes.h"

class TBitMemory {
public:
  enum TPage : int { MPage = 0, SPage = 1 };
  // The ranges of the transfer dialog's M range box.
  enum TRange : int { RangeM0 = 0, RangeM1000 = 1, RangeM3001 = 2, RangeCount = 3 };
  using TRanges = std::array<bool, RangeCount>;

  static constexpr const char* ExportFile = "\\EditDevData\\BitDevData.txt";
  static constexpr const char* OpenTag = "<BV_IMPORT>";
  static constexpr const char* CloseTag = "</BV_IMPORT>";

  // The memories, all zero at first. Only M goes into the project.
  TBitViewData M;
  std::array<uint8_t, 128> S{};

  static int32_t DeviceCount(const std::string& modelTag, TPage page);
  // The letter of the page's row labels ("M", "S").
  static const char* PageLetter(TPage page) { return page == MPage ? "M" : "S"; }

  // The page's memory and its size in bytes.
  uint8_t* Bytes(TPage page) { return page == MPage ? M.Bytes.data() : S.data(); }
  const uint8_t* Bytes(TPage page) const { return page == MPage ? M.Bytes.data() : S.data(); }
  static int32_t ByteCount(TPage page) { return page == MPage ? int32_t(sizeof(M.Bytes)) : int32_t(sizeof(S)); }

  bool Bit(TPage page, int32_t n) const;
  // Sets or clears relay n; nothing outside 0 <= n < count.
  void SetBit(TPage page, int32_t n, bool on, int32_t count);
  // Inverts relay n; nothing outside 0 <= n < count.
  void ToggleBit(TPage page, int32_t n, int32_t count);
  // Sets or clears every relay of the cells of `range` below the count.
  void SetRange(TPage page, const TCellRange& range, bool on, int32_t count);
  // Bits of one byte under `mask` replaced by those of `value` (a read
  // transfer); nothing outside the page.
  void StoreByte(TPage page, int32_t index, uint8_t value, uint8_t mask);
  void ClearPage(TPage page);

  // "ON", "OFF", or "Unused" (translated) at or beyond the count.
  std::string CellText(TPage page, int32_t n, int32_t count) const;

  // The blocks of a read (the whole page whatever the ranges) and of a
  // write (M: the blocks of the chosen ranges in order, none when no range
  // is chosen; S: the whole page).
  static std::vector<TMemoryBlock> ReadBlocks(TPage page);
  std::vector<TMemoryBlock> WriteBlocks(TPage page, const TRanges& ranges) const;

  // The export of the cells of `range` ("1" for a relay that is on, "0"
  // otherwise, "Unused" cells included).
  std::string ExportText(TPage page, const TCellRange& range, int32_t count) const;
  // Applies an export file: the first row's label chooses the page (one
  // with "M" the M page, any other the S page); values not 0 set a relay, 0
  // clears it. Every row must be labelled with the page's letter and name
  // devices of the model (a 0 past the last device is an "Unused" cell and
  // passed over). On failure nothing changes and `fault`, when given, says
  // where and why.
  TImportStatus ImportText(const std::string& text, const std::string& modelTag, TImportFault* fault = nullptr);
};
