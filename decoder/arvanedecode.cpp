/*
 * Builds the lookup tables for listing motion instructions; nothing is decoded here. MOTcmdTable
 * holds an instruction's text under its code, and MOTcmdOPTable its operand letters under the
 * code, in part joined with upper bits that tell which operands are present.
 */
#include "arvanedecode.h"

TArvaneDecode::TArvaneDecode() : GCodeG00(116), GCodeG01(117), GCodeG04(122), GCodeG90(123), GCodeG91(124) {
  HasSkipBlock = true;
  HasKey801B = true;
  HasG04Word = true;
  G04BlankX = false;

  FillApiTables();

  struct Row {
    int key;
    const char* text;
    // count is filled in just where noAxisPattern is 1; the other rows leave it 0 and have their
    // counts with the patterns. The key less keyOffset is the code whose patterns fit: 117 - 110 =
    // 7, so G01 pairs with LIN.
    int count, noAxisPattern, gCodeFormat, keyOffset;
  };
  static const Row motion[] = {
      {5, "DRV ", 0, 0, 0, 0},       {7, "LIN ", 0, 0, 0, 0},     {8, "CW ", 0, 0, 0, 0},
      {9, "CW ", 0, 0, 0, 0},        {10, "CCW ", 0, 0, 0, 0},    {11, "CCW ", 0, 0, 0, 0},
      {12, "TIM ", 2, 1, 0, 0},      {13, "DRVZ", 1, 1, 0, 0},    {14, "SETR", 1, 1, 0, 0},
      {15, "DRVR", 1, 1, 0, 0},      {17, "INTR ", 0, 0, 0, 0},   {18, "SINTR ", 0, 0, 0, 0},
      {19, "DINTR ", 0, 0, 0, 0},    {20, "MOVC ", 0, 0, 0, 0},   {21, "MOVC ", 0, 0, 0, 0},
      {22, "CNTC ", 0, 0, 0, 0},     {23, "RADC ", 0, 0, 0, 0},   {24, "CANC", 1, 1, 0, 0},
      {25, "ABST", 1, 1, 0, 0},      {26, "INCT", 1, 1, 0, 0},    {27, "SETT ", 0, 0, 0, 0},
      {0x801B, "SETT ", 0, 0, 0, 0}, {28, "SETT ", 0, 0, 0, 0},   {116, "G00 ", 0, 0, 1, 111},
      {117, "G01 ", 0, 0, 1, 110},   {118, "G02 ", 0, 0, 1, 110}, {119, "G02 ", 0, 0, 1, 110},
      {120, "G03 ", 0, 0, 1, 110},   {121, "G03 ", 0, 0, 1, 110}, {123, "G90", 1, 1, 0, 0},
      {124, "G91", 1, 1, 0, 0},      {125, "G00 ", 0, 0, 1, 0},   {126, "G01 ", 0, 0, 1, 0},
  };
  for (const Row& r : motion)
    MOTcmdTable.emplace(r.key, TQZ_MOTcmdType(r.text, r.count, r.noAxisPattern, r.gCodeFormat, r.keyOffset));

  // The low byte is the code; the bits from 15 down follow the names in order, so 0xB005 is code 5
  // with X, Y and FY. No key has FX without X or FY without Y.
  AddPatternFamily({0x2005, 0x3005, 0x8005, 0xA005, 0xB005, 0xC005, 0xE005, 0xF005}, {"X", "FX", "Y", "FY"});
  AddPatternFamily({0x4007, 0x6007, 0x8007, 0xA007, 0xC007, 0xE007}, {"X", "Y", "F"});
  AddPatternFamily({0x4011, 0x6011, 0x8011, 0xA011, 0xC011, 0xE011}, {"X", "Y", "F"});
  AddPatternFamily({0x5008, 0x5808, 0x6008, 0x6808, 0x7008, 0x7808, 0x9008, 0x9808, 0xA008, 0xA808, 0xB008, 0xB808,
                    0xD008, 0xD808, 0xE008, 0xE808, 0xF008, 0xF808},
                   {"X", "Y", "I", "J", "F"});
  AddPatternFamily({0x500A, 0x580A, 0x600A, 0x680A, 0x700A, 0x780A, 0x900A, 0x980A, 0xA00A, 0xA80A, 0xB00A, 0xB80A,
                    0xD00A, 0xD80A, 0xE00A, 0xE80A, 0xF00A, 0xF80A},
                   {"X", "Y", "I", "J", "F"});
  AddPatternFamily({0x6009, 0x7009, 0xA009, 0xB009, 0xE009, 0xF009}, {"X", "Y", "R", "F"});
  AddPatternFamily({0x600B, 0x700B, 0xA00B, 0xB00B, 0xE00B, 0xF00B}, {"X", "Y", "R", "F"});

  // Bit 15 picks the other axis: 18 gives Y, 0x8012 gives X, but 27 gives X and 0x801B gives Y. On
  // 126 it adds F instead.
  static const struct {
    int key;
    const char* pattern;
    // One more than the letters in the pattern.
    int count;
  } fixed[] = {
      {20, "X ", 2},         {21, "X Y ", 3}, {18, "Y F ", 3}, {0x8012, "X F ", 3}, {19, "Y F F ", 4},
      {0x8013, "X F F ", 4}, {22, "I J ", 3}, {23, "R ", 2},   {27, "X ", 2},       {0x801B, "Y ", 2},
      {28, "X Y ", 3},       {125, "Z ", 2},  {126, "Z ", 2},  {0x807E, "Z F ", 3},
  };
  for (const auto& r : fixed) MOTcmdOPTable.emplace(r.key, TQZ_MOTcmdOPType(r.pattern, r.count));
}
