#pragma once
// The instruction-list compilers of the three controller models.
//
// TArvaneEncode compiles for K7A; TArvaneEncode_K7B and TArvaneEncode_K7AC
// (their own headers) share its statement driver, lexer, dispatch and operand
// layer and change what their model does differently. The compiler's state
// belongs to the object and is reset at the start of every Encode, so one
// text always compiles to the same words.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "encodebase.h"
#include "language.h"

enum class TArvaneModel : uint8_t { K7A, K7B, K7AC };

// The device kinds a bit instruction (a contact, OUT, SET, RST, PLS, PLF)
// takes as its operand, as its syntax error names them ("Y, M, S"); empty
// for another mnemonic.
std::string_view BitOperandKinds(std::string_view mnem);

class TArvaneEncode : public TEncodeBase {
public:
  TArvaneEncode();
  ~TArvaneEncode() override = default;

  bool Encode(const std::string& ilText) override;
  bool CheckText(const std::string& ilText) override;
  const std::string& GetCode() const override { return code; }
  TLineNoTable& GetLineNoTable() override;
  const std::vector<TProgStartTagInfo>& GetProgStartTags() const override;
  bool IsProgramEndDevice(const std::string& text) const override;

  TArvaneModel GetModel() const { return model; }
  // Every statement handed to the mnemonic dispatch during Encode is appended
  // to `trace` (diagnostics and tests); null switches the trace off.
  void SetStatementTrace(std::vector<std::string>* trace) { statementTrace = trace; }
  // True when `statement` starts with the mnemonic `name` followed by a blank,
  // ";" or its end (LDP X0; is LDP, not LD).
  static bool IsMnemonic(std::string_view name, std::string_view statement);

  // Largest program: the code words of one compilation, its end word not
  // counted. QZ keeps the program and its end word below the top two words
  // of its program memory (the empty reserved area's end word at 0xFFFE, and
  // word 0xFFFF), and computes its checksum only over such a program.
  static constexpr int MaxCodeWords = 65533;
  // QZ's room in steps: the program's code words and its end word.
  static constexpr int ProgramRoomSteps = MaxCodeWords + 1;
  // Longest statement the driver accepts, its ";" included.
  static constexpr int StatementCapacity = 255;
  // Error codes of the encoders (any non-zero code is a syntax error).
  static constexpr int ErrSyntax = 1;
  static constexpr int ErrEndDeviceMCode = 3;
  static constexpr int ErrCodeSize = 0x100;
  // The code reported for every syntax error.
  static constexpr uint16_t SyntaxErrorCode = TrCode(0xC4FF);

protected:
  explicit TArvaneEncode(TArvaneModel model);

  // The line table and start tags of this compiler's last compilation.
  TLineNoTable& ModelLineTable() { return lineTable_; }
  std::vector<TProgStartTagInfo>& ModelTags() { return progStartTags_; }

  // ---- statement driver and emitter ----
  void LexStatement(const char* statement, int length);  // statementlexer.cpp
  // LexStatement of a statement without motion words; false (and nothing
  // done) when it has any.
  bool LexPlainStatement(const char* statement, int length);
  // Compiles one statement and emits it; returns the words emitted (0 on error).
  int DispatchStatement(std::string_view statement);  // mnemonicdispatch.cpp
  bool EmitInstruction(int error);
  // Keeps what a failed statement held that could not be taken, for its
  // syntax error: the unknown instruction, or the operands its instruction
  // cannot take.
  void DescribeSyntaxError(std::string_view mnem, std::string_view operands, bool knownInstruction);
  void RecordProgStartTag(uint16_t valueWord);

  // ---- operand layer (operandparser.cpp) ----
  enum class TRangeType : uint8_t { None, Bits16, Bits32 };
  struct TParseOptions {
    bool wordForm = false;      // T and C are word devices
    bool threeBits = false;     // Y, M, S: n + 2 within the limit
    bool registerPair = false;  // D n+1; T word n+1; C 200..255 allowed
    bool fourWords = false;     // D n+3; V, Z n+1; TT n+3; CC n+1
    bool noNegative = false;    // a minus sign is refused
    bool constant = false;      // the range options below apply
    bool moduleNumber = false;  // 0..255
    bool registerNumber16 = false;
    bool registerNumber32 = false;
    bool count16 = false;
    bool count32 = false;
    bool station = false;        // 0..254
    bool length = false;         // 0..6
    bool doubleCounter = false;  // CC needs n >= 200
    bool registerIsConstant = false;
    uint32_t registerNumber = 0;
    int sign = 0;  // minus signs removed from the token
  };
  bool ParseNumber(int radix, int first, int end, std::string_view text, uint32_t& value);
  bool ParseOperand(std::string_view token);
  bool ApplyIndex(std::string_view suffix);
  bool AppendWord(uint32_t word);

  // ---- operand classes (operandclasses.cpp, floatoperands.cpp) ----
  enum class TWordKind : uint8_t { Single = 0, Move = 1, Three = 2, Convert = 3 };
  int EncodeMCodeOnly(uint16_t word, std::string_view text);
  int EncodeMCode(std::string_view text);
  int EncodeBitOperand(uint16_t word, int kind, std::string_view text);
  int EncodeRangeOperands(uint16_t word, std::string_view text);
  int EncodeTimerCounterOperands(uint16_t word, bool is32, bool timer, std::string_view text);
  int EncodePulseOperand(uint16_t word, std::string_view text);
  int EncodeLabelOperand(uint16_t word, std::string_view text);
  int EncodeWordOperands(uint16_t word, bool is32, int kind, std::string_view text);
  int EncodeCompareOperands(uint16_t word, bool is32, int kind, std::string_view text);
  int EncodeModbusConvertOperands(uint16_t word, bool is32, int kind, std::string_view text);
  int EncodeSingleWordOperand(uint16_t word, bool is32, std::string_view text);
  int EncodeModuleTransferOperands(uint16_t word, bool is32, bool isTo, std::string_view text);
  int EncodeOutOperand(uint16_t word, std::string_view text);
  int EncodeFloatOperands(uint16_t word, int kind, std::string_view text);
  int EncodeProgramWord(uint16_t word, std::string_view statement);

  // ---- motion operands (motionoperands.cpp; K7B overrides) ----
  struct TAxisScan {
    int count[16] = {};  // per TAxisLetter
    int pos[16];         // position of the last token of each letter, -1 none
    TAxisScan() {
      for (int& p : pos) p = -1;
    }
  };
  enum TAxisLetter { LX, LY, LZ, LI, LJ, LK, LR, LF, LFX, LFY, LFZ, LetterCount };
  // Scans the motion tokens of `text` (up to ";"): each token that starts
  // with a motion letter, the text's first one included.
  static TAxisScan ScanAxes(std::string_view text);
  virtual int BuildAxisMask(uint16_t code, std::string& text);
  virtual int EncodeDrvOperands(std::string_view text);
  virtual int EncodeLinOperands(std::string_view text);
  virtual int EncodeArcOperands(std::string_view text);
  virtual int EncodeIntrOperands(std::string_view text) { return EncodeLinOperands(text); }
  // The whole SETT statement (axis class, words, operands).
  virtual int EncodeSett(std::string& text);
  int EncodeTimeOperand(uint16_t word, std::string_view text);
  int EncodeSintrOperands(std::string_view text);
  int EncodeDintrOperands(std::string_view text);
  int ClassifyAxes(std::string_view text) const;
  int EncodeSetPositionOperands(int axisClass, uint16_t word, std::string_view text);
  int EncodeCentreOperands(uint16_t word, std::string_view text);
  int EncodeRadiusOperand(uint16_t word, std::string_view text);

  // One expected motion operand: its letter prefix, whether a plain number is
  // read as a 32-bit constant, whether a sign is refused (speeds), whether
  // X/Y devices are refused after the prefix.
  struct TMotionOperand {
    const char* prefix;
    bool widen = true;
    bool speed = false;
  };
  // Reads the operand tokens of `text` in order against `expected`, then an
  // optional M-code; appends at the current word count.
  int ReadMotionOperands(std::string_view text, const TMotionOperand* expected, int count);
  // The K7AC letter rewrite (Z->Y, K->J, FZ->FY); fails on a user's Y, J or FY.
  bool RewriteK7ACLetters(std::string& text) const;

  // ---- state ----
  TArvaneModel model;
  std::string code;
  bool errorFlag = false;
  bool stopFlag = false;
  bool anyErrorReported = false;
  bool statementErrorReported = false;  // the statement being lexed has its error listed
  // What the statement that failed held that could not be taken (an English
  // text with %1 ... and its words), told with its syntax error; empty when
  // the failure names nothing in particular.
  std::string syntaxDetail_;
  std::vector<std::string> syntaxDetailArgs_;
  int32_t lineNo = 0;
  int32_t linesDone = 0;
  int32_t wordTotal = 0;
  bool labelFlag = false;
  bool mCodeStatement = false;  // the dispatch compiles an M-code taken out of a motion line
  bool is32Instruction = false;
  char modalMotion = '5';  // digit of the last G00..G03, '5' before any
  uint16_t words[32] = {};
  int wordCount = 0;
  int lastOperandWords = 2;
  TRangeType rangeType = TRangeType::None;
  TParseOptions opt;
  int axisRCount = 0;
  std::vector<std::string>* statementTrace = nullptr;
  TLineNoTable lineTable_;
  std::vector<TProgStartTagInfo> progStartTags_;
  // What CheckText compiles into, so the last compilation stays in place.
  std::string spareCode_;
  TLineNoTable spareLineTable_;
  std::vector<TProgStartTagInfo> spareTags_;
  // Texts from this size on get room for the whole code memory at once.
  static constexpr size_t ReserveAboveChars = 4096;

  friend class TStatementLexer;
};
