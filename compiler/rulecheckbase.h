#pragma once
// The structural check of compiled code: every instruction inside a program
// block, blocks closed and not nested, complete rungs, closed RPT loops, and
// jump and call labels defined, unique and used in the right place. One
// implementation per controller model (K7A, K7B, K7AC).
#include <cstdint>
#include <string>

class TLineNoTable;
struct TErrorSink;

class TRuleCheckBase {
public:
  virtual ~TRuleCheckBase() = default;

  // Checks a compiled program given as code text: four hex digits per word,
  // ended by the word "FFFF". The first violation found is reported to the
  // error sink with its IL line (taken from the line table) and ends the
  // check. Returns true when an error was found.
  virtual bool Check(const std::string& codeText) = 0;
  // True when the last check found an error.
  virtual bool HasError() const = 0;

  // Where errors go; none drops them (HasError still tells).
  void SetErrorSink(TErrorSink* sink) { errorSink = sink; }
  // The line table of the compilation that produced the code (the model
  // compiler's table); without one, errors are reported at line 0.
  void SetLineNoTable(const TLineNoTable* table) { lineTable = table; }

  // The result of the last check: the error code (0 for none), the word
  // offset the error was located at and the IL line reported for it.
  uint16_t GetErrorCode() const { return errorCode; }
  int32_t GetErrorPosition() const { return errorPosition; }
  int32_t GetErrorLine() const { return errorLine; }

protected:
  TErrorSink* errorSink = nullptr;
  const TLineNoTable* lineTable = nullptr;
  uint16_t errorCode = 0;
  int32_t errorPosition = -1;
  int32_t errorLine = 0;
};
