#pragma once
// The K7B axis-pattern tables: the allowed letter combinations of the K7B
// motion instructions that carry an axis-pattern word (DRV, G00, LIN/G01,
// CW/CCW/G02/G03, SETT) and of INTR (whose letters sit in bits 15..12 of the
// instruction word).
//
// One copy of these facts for every user: the K7B compiler, rule checker and
// decoder, and the K7B firmware's IL assembler. Fixed data only, no heap.
//
// A record holds the number of operands, the pattern key (the axis-pattern
// word; for INTR the instruction word shifted right by 12) and one presence
// flag per column of its table (columns listed above each table, unused
// columns 0). The operands of an instruction follow in the table's column
// order. In the stored byte form a record is: count, 0, key low byte, key high
// byte, flags (12 bytes DRV and arc, 10 LIN, 8 the others).
#include <cstdint>

namespace k7b {

struct TK7BAxisPattern {
  uint8_t count;       // number of operands
  uint16_t key;        // axis-pattern word
  uint8_t present[8];  // 1 when the column's letter is present
};

// Pattern word bits per letter.
inline constexpr uint16_t DrvBitX = 0x8000, DrvBitFX = 0x4000, DrvBitY = 0x2000, DrvBitFY = 0x1000, DrvBitZ = 0x0800,
                          DrvBitFZ = 0x0400;
inline constexpr uint16_t G00BitX = 0x8000, G00BitY = 0x2000, G00BitZ = 0x0800;
inline constexpr uint16_t LinBitX = 0x8000, LinBitY = 0x4000, LinBitZ = 0x2000, LinBitF = 0x0001;
inline constexpr uint16_t ArcBitX = 0x80, ArcBitY = 0x40, ArcBitZ = 0x20, ArcBitI = 0x10, ArcBitJ = 0x08,
                          ArcBitK = 0x04, ArcBitR = 0x02, ArcBitF = 0x01;
inline constexpr uint16_t SettBitX = 0x8000, SettBitY = 0x4000, SettBitZ = 0x2000;
// INTR: bits of the instruction word (0x8011 X, 0x4011 Y, 0x2011 F); key = word >> 12.
inline constexpr uint16_t IntrBitX = 0x8000, IntrBitY = 0x4000, IntrBitF = 0x2000;

// Columns: X, FX, Y, FY, Z, FZ.
inline constexpr TK7BAxisPattern K7BDrvPatterns[26] = {
    {1, 0x8000, {1, 0, 0, 0, 0, 0, 0, 0}},  // X
    {2, 0xC000, {1, 1, 0, 0, 0, 0, 0, 0}},  // X FX
    {1, 0x2000, {0, 0, 1, 0, 0, 0, 0, 0}},  // Y
    {2, 0xA000, {1, 0, 1, 0, 0, 0, 0, 0}},  // X Y
    {3, 0xE000, {1, 1, 1, 0, 0, 0, 0, 0}},  // X FX Y
    {2, 0x3000, {0, 0, 1, 1, 0, 0, 0, 0}},  // Y FY
    {3, 0xB000, {1, 0, 1, 1, 0, 0, 0, 0}},  // X Y FY
    {4, 0xF000, {1, 1, 1, 1, 0, 0, 0, 0}},  // X FX Y FY
    {1, 0x0800, {0, 0, 0, 0, 1, 0, 0, 0}},  // Z
    {2, 0x8800, {1, 0, 0, 0, 1, 0, 0, 0}},  // X Z
    {3, 0xC800, {1, 1, 0, 0, 1, 0, 0, 0}},  // X FX Z
    {2, 0x2800, {0, 0, 1, 0, 1, 0, 0, 0}},  // Y Z
    {3, 0xA800, {1, 0, 1, 0, 1, 0, 0, 0}},  // X Y Z
    {4, 0xE800, {1, 1, 1, 0, 1, 0, 0, 0}},  // X FX Y Z
    {3, 0x3800, {0, 0, 1, 1, 1, 0, 0, 0}},  // Y FY Z
    {4, 0xB800, {1, 0, 1, 1, 1, 0, 0, 0}},  // X Y FY Z
    {5, 0xF800, {1, 1, 1, 1, 1, 0, 0, 0}},  // X FX Y FY Z
    {2, 0x0C00, {0, 0, 0, 0, 1, 1, 0, 0}},  // Z FZ
    {3, 0x8C00, {1, 0, 0, 0, 1, 1, 0, 0}},  // X Z FZ
    {4, 0xCC00, {1, 1, 0, 0, 1, 1, 0, 0}},  // X FX Z FZ
    {3, 0x2C00, {0, 0, 1, 0, 1, 1, 0, 0}},  // Y Z FZ
    {4, 0xAC00, {1, 0, 1, 0, 1, 1, 0, 0}},  // X Y Z FZ
    {5, 0xEC00, {1, 1, 1, 0, 1, 1, 0, 0}},  // X FX Y Z FZ
    {4, 0x3C00, {0, 0, 1, 1, 1, 1, 0, 0}},  // Y FY Z FZ
    {5, 0xBC00, {1, 0, 1, 1, 1, 1, 0, 0}},  // X Y FY Z FZ
    {6, 0xFC00, {1, 1, 1, 1, 1, 1, 0, 0}},  // X FX Y FY Z FZ
};

// Columns: X, Y, F.
inline constexpr TK7BAxisPattern K7BIntrPatterns[6] = {
    {1, 0x0008, {1, 0, 0, 0, 0, 0, 0, 0}},  // X
    {2, 0x000A, {1, 0, 1, 0, 0, 0, 0, 0}},  // X F
    {1, 0x0004, {0, 1, 0, 0, 0, 0, 0, 0}},  // Y
    {2, 0x0006, {0, 1, 1, 0, 0, 0, 0, 0}},  // Y F
    {2, 0x000C, {1, 1, 0, 0, 0, 0, 0, 0}},  // X Y
    {3, 0x000E, {1, 1, 1, 0, 0, 0, 0, 0}},  // X Y F
};

// Columns: X, Y, Z.
inline constexpr TK7BAxisPattern K7BSettPatterns[7] = {
    {1, 0x8000, {1, 0, 0, 0, 0, 0, 0, 0}},  // X
    {1, 0x4000, {0, 1, 0, 0, 0, 0, 0, 0}},  // Y
    {2, 0xC000, {1, 1, 0, 0, 0, 0, 0, 0}},  // X Y
    {1, 0x2000, {0, 0, 1, 0, 0, 0, 0, 0}},  // Z
    {2, 0xA000, {1, 0, 1, 0, 0, 0, 0, 0}},  // X Z
    {2, 0x6000, {0, 1, 1, 0, 0, 0, 0, 0}},  // Y Z
    {3, 0xE000, {1, 1, 1, 0, 0, 0, 0, 0}},  // X Y Z
};

// Columns: X, Y, Z.
inline constexpr TK7BAxisPattern K7BG00Patterns[7] = {
    {1, 0x8000, {1, 0, 0, 0, 0, 0, 0, 0}},  // X
    {1, 0x2000, {0, 1, 0, 0, 0, 0, 0, 0}},  // Y
    {2, 0xA000, {1, 1, 0, 0, 0, 0, 0, 0}},  // X Y
    {1, 0x0800, {0, 0, 1, 0, 0, 0, 0, 0}},  // Z
    {2, 0x8800, {1, 0, 1, 0, 0, 0, 0, 0}},  // X Z
    {2, 0x2800, {0, 1, 1, 0, 0, 0, 0, 0}},  // Y Z
    {3, 0xA800, {1, 1, 1, 0, 0, 0, 0, 0}},  // X Y Z
};

// Columns: X, Y, Z, (unused), F.
inline constexpr TK7BAxisPattern K7BLinPatterns[14] = {
    {1, 0x8000, {1, 0, 0, 0, 0, 0, 0, 0}},  // X
    {1, 0x4000, {0, 1, 0, 0, 0, 0, 0, 0}},  // Y
    {2, 0xC000, {1, 1, 0, 0, 0, 0, 0, 0}},  // X Y
    {1, 0x2000, {0, 0, 1, 0, 0, 0, 0, 0}},  // Z
    {2, 0xA000, {1, 0, 1, 0, 0, 0, 0, 0}},  // X Z
    {2, 0x6000, {0, 1, 1, 0, 0, 0, 0, 0}},  // Y Z
    {3, 0xE000, {1, 1, 1, 0, 0, 0, 0, 0}},  // X Y Z
    {2, 0x8001, {1, 0, 0, 0, 1, 0, 0, 0}},  // X F
    {2, 0x4001, {0, 1, 0, 0, 1, 0, 0, 0}},  // Y F
    {3, 0xC001, {1, 1, 0, 0, 1, 0, 0, 0}},  // X Y F
    {2, 0x2001, {0, 0, 1, 0, 1, 0, 0, 0}},  // Z F
    {3, 0xA001, {1, 0, 1, 0, 1, 0, 0, 0}},  // X Z F
    {3, 0x6001, {0, 1, 1, 0, 1, 0, 0, 0}},  // Y Z F
    {4, 0xE001, {1, 1, 1, 0, 1, 0, 0, 0}},  // X Y Z F
};

// Columns: X, Y, Z, I, J, K, R, F.
inline constexpr TK7BAxisPattern K7BArcPatterns[92] = {
    {2, 0x0090, {1, 0, 0, 1, 0, 0, 0, 0}},  // X I
    {3, 0x0091, {1, 0, 0, 1, 0, 0, 0, 1}},  // X I F
    {2, 0x0088, {1, 0, 0, 0, 1, 0, 0, 0}},  // X J
    {3, 0x0089, {1, 0, 0, 0, 1, 0, 0, 1}},  // X J F
    {3, 0x0098, {1, 0, 0, 1, 1, 0, 0, 0}},  // X I J
    {4, 0x0099, {1, 0, 0, 1, 1, 0, 0, 1}},  // X I J F
    {2, 0x0050, {0, 1, 0, 1, 0, 0, 0, 0}},  // Y I
    {3, 0x0051, {0, 1, 0, 1, 0, 0, 0, 1}},  // Y I F
    {2, 0x0048, {0, 1, 0, 0, 1, 0, 0, 0}},  // Y J
    {3, 0x0049, {0, 1, 0, 0, 1, 0, 0, 1}},  // Y J F
    {3, 0x0058, {0, 1, 0, 1, 1, 0, 0, 0}},  // Y I J
    {4, 0x0059, {0, 1, 0, 1, 1, 0, 0, 1}},  // Y I J F
    {3, 0x00D0, {1, 1, 0, 1, 0, 0, 0, 0}},  // X Y I
    {4, 0x00D1, {1, 1, 0, 1, 0, 0, 0, 1}},  // X Y I F
    {3, 0x00C8, {1, 1, 0, 0, 1, 0, 0, 0}},  // X Y J
    {4, 0x00C9, {1, 1, 0, 0, 1, 0, 0, 1}},  // X Y J F
    {4, 0x00D8, {1, 1, 0, 1, 1, 0, 0, 0}},  // X Y I J
    {5, 0x00D9, {1, 1, 0, 1, 1, 0, 0, 1}},  // X Y I J F
    {2, 0x0082, {1, 0, 0, 0, 0, 0, 1, 0}},  // X R
    {3, 0x0083, {1, 0, 0, 0, 0, 0, 1, 1}},  // X R F
    {2, 0x0042, {0, 1, 0, 0, 0, 0, 1, 0}},  // Y R
    {3, 0x0043, {0, 1, 0, 0, 0, 0, 1, 1}},  // Y R F
    {3, 0x00C2, {1, 1, 0, 0, 0, 0, 1, 0}},  // X Y R
    {4, 0x00C3, {1, 1, 0, 0, 0, 0, 1, 1}},  // X Y R F
    {2, 0x0084, {1, 0, 0, 0, 0, 1, 0, 0}},  // X K
    {3, 0x0085, {1, 0, 0, 0, 0, 1, 0, 1}},  // X K F
    {3, 0x0094, {1, 0, 0, 1, 0, 1, 0, 0}},  // X I K
    {4, 0x0095, {1, 0, 0, 1, 0, 1, 0, 1}},  // X I K F
    {2, 0x0030, {0, 0, 1, 1, 0, 0, 0, 0}},  // Z I
    {3, 0x0031, {0, 0, 1, 1, 0, 0, 0, 1}},  // Z I F
    {2, 0x0024, {0, 0, 1, 0, 0, 1, 0, 0}},  // Z K
    {3, 0x0025, {0, 0, 1, 0, 0, 1, 0, 1}},  // Z K F
    {3, 0x0034, {0, 0, 1, 1, 0, 1, 0, 0}},  // Z I K
    {4, 0x0035, {0, 0, 1, 1, 0, 1, 0, 1}},  // Z I K F
    {3, 0x00B0, {1, 0, 1, 1, 0, 0, 0, 0}},  // X Z I
    {4, 0x00B1, {1, 0, 1, 1, 0, 0, 0, 1}},  // X Z I F
    {3, 0x00A4, {1, 0, 1, 0, 0, 1, 0, 0}},  // X Z K
    {4, 0x00A5, {1, 0, 1, 0, 0, 1, 0, 1}},  // X Z K F
    {4, 0x00B4, {1, 0, 1, 1, 0, 1, 0, 0}},  // X Z I K
    {5, 0x00B5, {1, 0, 1, 1, 0, 1, 0, 1}},  // X Z I K F
    {2, 0x0022, {0, 0, 1, 0, 0, 0, 1, 0}},  // Z R
    {3, 0x0023, {0, 0, 1, 0, 0, 0, 1, 1}},  // Z R F
    {3, 0x00A2, {1, 0, 1, 0, 0, 0, 1, 0}},  // X Z R
    {4, 0x00A3, {1, 0, 1, 0, 0, 0, 1, 1}},  // X Z R F
    {2, 0x0044, {0, 1, 0, 0, 0, 1, 0, 0}},  // Y K
    {3, 0x0045, {0, 1, 0, 0, 0, 1, 0, 1}},  // Y K F
    {3, 0x004C, {0, 1, 0, 0, 1, 1, 0, 0}},  // Y J K
    {4, 0x004D, {0, 1, 0, 0, 1, 1, 0, 1}},  // Y J K F
    {2, 0x0028, {0, 0, 1, 0, 1, 0, 0, 0}},  // Z J
    {3, 0x0029, {0, 0, 1, 0, 1, 0, 0, 1}},  // Z J F
    {3, 0x002C, {0, 0, 1, 0, 1, 1, 0, 0}},  // Z J K
    {4, 0x002D, {0, 0, 1, 0, 1, 1, 0, 1}},  // Z J K F
    {3, 0x0068, {0, 1, 1, 0, 1, 0, 0, 0}},  // Y Z J
    {4, 0x0069, {0, 1, 1, 0, 1, 0, 0, 1}},  // Y Z J F
    {3, 0x0064, {0, 1, 1, 0, 0, 1, 0, 0}},  // Y Z K
    {4, 0x0065, {0, 1, 1, 0, 0, 1, 0, 1}},  // Y Z K F
    {4, 0x006C, {0, 1, 1, 0, 1, 1, 0, 0}},  // Y Z J K
    {5, 0x006D, {0, 1, 1, 0, 1, 1, 0, 1}},  // Y Z J K F
    {3, 0x0062, {0, 1, 1, 0, 0, 0, 1, 0}},  // Y Z R
    {4, 0x0063, {0, 1, 1, 0, 0, 0, 1, 1}},  // Y Z R F
    {3, 0x00A8, {1, 0, 1, 0, 1, 0, 0, 0}},  // X Z J
    {4, 0x00A9, {1, 0, 1, 0, 1, 0, 0, 1}},  // X Z J F
    {4, 0x00B8, {1, 0, 1, 1, 1, 0, 0, 0}},  // X Z I J
    {5, 0x00B9, {1, 0, 1, 1, 1, 0, 0, 1}},  // X Z I J F
    {3, 0x0070, {0, 1, 1, 1, 0, 0, 0, 0}},  // Y Z I
    {4, 0x0071, {0, 1, 1, 1, 0, 0, 0, 1}},  // Y Z I F
    {4, 0x0078, {0, 1, 1, 1, 1, 0, 0, 0}},  // Y Z I J
    {5, 0x0079, {0, 1, 1, 1, 1, 0, 0, 1}},  // Y Z I J F
    {4, 0x00F0, {1, 1, 1, 1, 0, 0, 0, 0}},  // X Y Z I
    {5, 0x00F1, {1, 1, 1, 1, 0, 0, 0, 1}},  // X Y Z I F
    {4, 0x00E8, {1, 1, 1, 0, 1, 0, 0, 0}},  // X Y Z J
    {5, 0x00E9, {1, 1, 1, 0, 1, 0, 0, 1}},  // X Y Z J F
    {5, 0x00F8, {1, 1, 1, 1, 1, 0, 0, 0}},  // X Y Z I J
    {6, 0x00F9, {1, 1, 1, 1, 1, 0, 0, 1}},  // X Y Z I J F
    {4, 0x00E2, {1, 1, 1, 0, 0, 0, 1, 0}},  // X Y Z R
    {5, 0x00E3, {1, 1, 1, 0, 0, 0, 1, 1}},  // X Y Z R F
    {3, 0x00C4, {1, 1, 0, 0, 0, 1, 0, 0}},  // X Y K
    {4, 0x00C5, {1, 1, 0, 0, 0, 1, 0, 1}},  // X Y K F
    {4, 0x00D4, {1, 1, 0, 1, 0, 1, 0, 0}},  // X Y I K
    {5, 0x00D5, {1, 1, 0, 1, 0, 1, 0, 1}},  // X Y I K F
    {4, 0x0074, {0, 1, 1, 1, 0, 1, 0, 0}},  // Y Z I K
    {5, 0x0075, {0, 1, 1, 1, 0, 1, 0, 1}},  // Y Z I K F
    {4, 0x00E4, {1, 1, 1, 0, 0, 1, 0, 0}},  // X Y Z K
    {5, 0x00E5, {1, 1, 1, 0, 0, 1, 0, 1}},  // X Y Z K F
    {5, 0x00F4, {1, 1, 1, 1, 0, 1, 0, 0}},  // X Y Z I K
    {6, 0x00F5, {1, 1, 1, 1, 0, 1, 0, 1}},  // X Y Z I K F
    {4, 0x00CC, {1, 1, 0, 0, 1, 1, 0, 0}},  // X Y J K
    {5, 0x00CD, {1, 1, 0, 0, 1, 1, 0, 1}},  // X Y J K F
    {4, 0x00AC, {1, 0, 1, 0, 1, 1, 0, 0}},  // X Z J K
    {5, 0x00AD, {1, 0, 1, 0, 1, 1, 0, 1}},  // X Z J K F
    {5, 0x00EC, {1, 1, 1, 0, 1, 1, 0, 0}},  // X Y Z J K
    {6, 0x00ED, {1, 1, 1, 0, 1, 1, 0, 1}},  // X Y Z J K F
};

// Which table a lookup uses.
enum class TK7BPatternTable : uint8_t { Drv, Intr, Sett, G00, Lin, Arc };

struct TK7BPatternSpan {
  const TK7BAxisPattern* rows;
  int count;
};

constexpr TK7BPatternSpan PatternTable(TK7BPatternTable table) {
  switch (table) {
    case TK7BPatternTable::Drv:
      return {K7BDrvPatterns, 26};
    case TK7BPatternTable::Intr:
      return {K7BIntrPatterns, 6};
    case TK7BPatternTable::Sett:
      return {K7BSettPatterns, 7};
    case TK7BPatternTable::G00:
      return {K7BG00Patterns, 7};
    case TK7BPatternTable::Lin:
      return {K7BLinPatterns, 14};
    case TK7BPatternTable::Arc:
      return {K7BArcPatterns, 92};
  }
  return {nullptr, 0};
}

// Index of the record whose key equals `key` in `table`, or -1.
constexpr int FindPattern(TK7BPatternTable table, uint16_t key) {
  TK7BPatternSpan span = PatternTable(table);
  for (int i = 0; i < span.count; ++i)
    if (span.rows[i].key == key) return i;
  return -1;
}

// Operand count of the record whose key equals `key` in `table`, 0 when no
// record has it.
constexpr int PatternOperandCount(TK7BPatternTable table, uint16_t key) {
  const int i = FindPattern(table, key);
  return i < 0 ? 0 : PatternTable(table).rows[i].count;
}

// Column of the F (speed) flag in the LIN and arc tables, of F in INTR.
inline constexpr int LinColumnF = 4;
inline constexpr int ArcColumnF = 7;
inline constexpr int IntrColumnF = 2;

}  // namespace k7b
