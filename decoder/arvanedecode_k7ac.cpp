/*
 * Prepares the table-driven decoding of one model; the constructor sets the switches and fills the
 * tables that the shared decoding run reads. A motion instruction is looked up twice: its low byte
 * finds a row of motion, then the whole word less that row's keyOffset finds the operand pattern
 * in MOTcmdOPTable. Instructions with the same axis layout can so share one pattern family.
 */
#include "arvanedecode_k7ac.h"

TArvaneDecode_K7AC::TArvaneDecode_K7AC() : GCodeG00(116), GCodeG01(117), GCodeG04(122), GCodeG90(123), GCodeG91(124) {
  HasSkipBlock = false;
  HasKey801B = false;
  HasG04Word = true;
  G04BlankX = false;

  FillApiTables();

  // A count of 0 leaves the operand count to the pattern. Otherwise it is one more than the
  // operands, because a motion line waits at 1 for an M code: TIM has 2 for its single operand.
  struct Row {
    int key;
    const char* text;
    int count, noAxisPattern, gCodeFormat, keyOffset;
  };
  // G00 takes the DRV patterns (116 - 111 = 5), as on K7A: the compiler writes
  // G00 with the DRV axis bits, speeds included.
  static const Row motion[] = {
      {5, "DRV ", 0, 0, 0, 0},    {7, "LIN ", 0, 0, 0, 0},   {8, "CW ", 0, 0, 0, 0},      {9, "CW ", 0, 0, 0, 0},
      {10, "CCW ", 0, 0, 0, 2},   {11, "CCW ", 0, 0, 0, 2},  {12, "TIM ", 2, 1, 0, 0},    {13, "DRVZ", 1, 1, 0, 0},
      {14, "SETR", 1, 1, 0, 0},   {15, "DRVR", 1, 1, 0, 0},  {17, "INTR ", 0, 0, 0, 10},  {18, "SINTR ", 0, 0, 0, 0},
      {19, "DINTR ", 0, 0, 0, 0}, {20, "MOVC ", 0, 0, 0, 0}, {21, "MOVC ", 0, 0, 0, 0},   {22, "CNTC ", 0, 0, 0, 0},
      {23, "RADC ", 0, 0, 0, 0},  {24, "CANC", 1, 1, 0, 0},  {25, "ABST", 1, 1, 0, 0},    {26, "INCT", 1, 1, 0, 0},
      {27, "SETT ", 0, 0, 0, 0},  {28, "SETT ", 0, 0, 0, 0}, {116, "G00 ", 0, 0, 1, 111}, {117, "G01 ", 0, 0, 1, 0},
      {118, "G02 ", 0, 0, 1, 0},  {119, "G02 ", 0, 0, 1, 0}, {120, "G03 ", 0, 0, 1, 2},   {121, "G03 ", 0, 0, 1, 2},
      {123, "G90", 1, 1, 0, 0},   {124, "G91", 1, 1, 0, 0},
  };
  for (const Row& r : motion)
    MOTcmdTable.emplace(r.key, TQZ_MOTcmdType(r.text, r.count, r.noAxisPattern, r.gCodeFormat, r.keyOffset));

  // Tokens stand for bits 15, 14, 13 and 12: 0x3005 has bits 13 and 12 set and gives "Z FZ ".
  AddPatternFamily({0x2005, 0x3005, 0x8005, 0xA005, 0xB005, 0xC005, 0xE005, 0xF005}, {"X", "FX", "Z", "FZ"});
  AddPatternFamily({0x4007, 0x6007, 0x8007, 0xA007, 0xC007, 0xE007}, {"X", "Z", "F"});
  // Bit 11 is the fifth token here: 0x5808 gives "Z K F ", 0x5008 only "Z K ". CCW reaches these
  // keys through its offset, 0x500A - 2 = 0x5008.
  AddPatternFamily({0x5008, 0x5808, 0x6008, 0x6808, 0x7008, 0x7808, 0x9008, 0x9808, 0xA008, 0xA808, 0xB008, 0xB808,
                    0xD008, 0xD808, 0xE008, 0xE808, 0xF008, 0xF808},
                   {"X", "Z", "I", "K", "F"});
  AddPatternFamily({0x6009, 0x7009, 0xA009, 0xB009, 0xE009, 0xF009}, {"X", "Z", "R", "F"});
  AddPatternFamily({0x2074, 0x8074, 0xA074}, {"X", "", "Z"});
  AddPatternFamily({0x4075, 0x6075, 0x8075, 0xA075, 0xC075, 0xE075}, {"X", "Z", "F"});
  AddPatternFamily({0x5076, 0x5876, 0x6076, 0x6876, 0x7076, 0x7876, 0x9076, 0x9876, 0xA076, 0xA876, 0xB076, 0xB876,
                    0xD076, 0xD876, 0xE076, 0xE876, 0xF076, 0xF876},
                   {"X", "Z", "I", "K", "F"});
  AddPatternFamily({0x6077, 0x7077, 0xA077, 0xB077, 0xE077, 0xF077}, {"X", "Z", "R", "F"});

  // As in AddPatternFamily, count is the number of tokens plus one.
  static const struct {
    int key;
    const char* pattern;
    int count;
  } fixed[] = {
      {20, "X ", 2},         {21, "X Z ", 3}, {18, "Z F ", 3}, {0x8012, "X F ", 3}, {19, "Z F F ", 4},
      {0x8013, "X F F ", 4}, {22, "I K ", 3}, {23, "R ", 2},   {27, "X ", 2},       {28, "X Z ", 3},
  };
  for (const auto& r : fixed) MOTcmdOPTable.emplace(r.key, TQZ_MOTcmdOPType(r.pattern, r.count));
}
