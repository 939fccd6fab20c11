#pragma once
// What the three model decoders share: their five instruction tables, the
// decoded text and the decoding run itself. A model decoder fills the tables in
// its constructor, sets the few model switches below and, for K7B, decodes the
// instruction words that carry a separate axis word.
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "decodebase.h"
#include "decoderecords.h"

class TArvaneDecodeCore : public TDecodeBase {
public:
  void Decode(const std::string& code) override;
  const std::string& GetText() const override { return Text; }
  void SplitLines() override;
  void ClearLines() override;
  void SetLineNoTable(TLineNoTable* table) override { LineNoTable = table; }
  const std::deque<std::string>& GetLines() const override { return Lines; }

  // The code text given to the last Decode.
  const std::string& GetSource() const { return Source; }

  // Read access to the instruction tables.
  const std::map<int, TQZ_APIcmdType>& GetAPIcmdTable() const { return APIcmdTable; }
  const std::map<int, TQZ_APIcmdAddDType>& GetAPIcmdAddDTable() const { return APIcmdAddDTable; }
  const std::map<int, TQZ_APIcmdFloatType>& GetAPIcmdFloatTable() const { return APIcmdFloatTable; }
  const std::map<int, TQZ_MOTcmdType>& GetMOTcmdTable() const { return MOTcmdTable; }
  const std::map<int, TQZ_MOTcmdOPType>& GetMOTcmdOPTable() const { return MOTcmdOPTable; }

protected:
  TArvaneDecodeCore();

  // Decodes an instruction word that none of the four tables knows, before the
  // common M-code, label and G04 words. True when the word was taken; it may
  // then consume further words with NextWord. K7B decodes its axis-word
  // instructions and G-code words here.
  virtual bool DecodeModelInstruction(uint16_t word, int key) { return false; }

  // Fills the three API tables, which are the same in every model.
  void FillApiTables();
  // Adds motion patterns: for every key, the tokens of its set bits from bit
  // 15 downwards (tokens[0] stands for bit 15); empty tokens are no bits.
  void AddPatternFamily(std::initializer_list<int> keys, std::initializer_list<const char*> tokens);

  // The key of an instruction word in the tables.
  int KeyOf(uint16_t word) const;

  // Model switches.
  bool HasSkipBlock = true;  // low byte 39: the next n words (bits 15..11) belong to no line
  bool HasKey801B = false;   // the word 0x801B has a key of its own (K7A: SETT with Y alone)
  bool HasG04Word = true;    // the word 122 is the dwell G04
  bool G04BlankX = false;    // the dwell operand prints " X" (a blank first) instead of "X"

  // The instruction tables.
  TLineNoTable* LineNoTable = nullptr;
  std::map<int, TQZ_APIcmdType> APIcmdTable;
  std::map<int, TQZ_APIcmdAddDType> APIcmdAddDTable;
  std::map<int, TQZ_APIcmdFloatType> APIcmdFloatTable;
  std::map<int, TQZ_MOTcmdType> MOTcmdTable;
  std::map<int, TQZ_MOTcmdOPType> MOTcmdOPTable;
  std::string Text;
  std::string Source;
  std::deque<std::string> Lines;  // what SplitLines appended since ClearLines
  bool MCodePending = false;      // the next label operand prints as "M" and its number

  // Working state of one decoding run.
  enum class TPhase { Type, Value, High, Low };
  enum class TOperandKind { None, Bit, Word };
  struct TRunState {
    std::vector<uint16_t> words;
    size_t next = 0;  // index of the next unread word
    bool expectInstruction = true;
    TPhase phase = TPhase::Type;
    int operandsLeft = 0;
    bool motionOpen = false;
    bool noPattern = false;
    bool gcodeFormat = false;
    std::string pattern;
    size_t patternPos = 0;
    bool apiInstruction = false;
    bool floatInstruction = false;
    bool labelOperand = false;
    bool g04Operand = false;
    TOperandKind operandKind = TOperandKind::None;
    bool wide = false;
    bool constant = false;
    bool hexadecimal = false;
    bool bitGroup = false;
    char indexLetter = 0;  // 'V', 'Z' or 0
    int indexNumber = 0;
    uint32_t value32 = 0;
    int lineNumber = 1;
    int wordsInLine = 0;
  };
  TRunState Run;

  // Helpers for DecodeModelInstruction.
  // Reads the next word into `word` and counts it with the current line; false
  // when the words have run out.
  bool NextWord(uint16_t& word);
  // Makes `pattern` the current operand pattern with `tokens` operands.
  void SetPattern(const std::string& pattern, int tokens);

private:
  // One step per word; false ends the run.
  bool InstructionWord(uint16_t word);
  void OperandWord(uint16_t word);
  void TypeWord(uint16_t word);
  void ValueWord(uint16_t word);
  void LowHalf(uint16_t word);
  void OperandEnd();
  void LineEnd();
  void ClearMotion();
  void PrintPatternToken();
  void TakeIndex(uint16_t typeWord);
  void PrintIndex(bool afterConstant);
  bool PrintBitDevice(uint16_t value, bool bitGroup);
  void PrintWordDevice(uint16_t value);
  void PrintLabel(uint16_t value);
  void PrintThreeDecimals(int32_t value);
  void PrintFloat(uint32_t bits);
};
