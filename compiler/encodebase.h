#pragma once
// The compiler interface: instruction-list text to the controller's code words.
// One implementation per controller model (K7A, K7B, K7AC).
#include <cstdint>
#include <string>
#include <vector>

#include "linenotable.h"

struct TErrorSink;

// One program start tag: the value word of a program label plus 0x8000, and
// the word offset of the first word behind the label.
struct TProgStartTagInfo {
  uint16_t tag = 0;
  uint16_t wordOffset = 0;
  bool operator==(const TProgStartTagInfo&) const = default;
};

class TEncodeBase {
public:
  virtual ~TEncodeBase() = default;

  // Compiles a whole IL text (statements ended by ";" or line ends). The code
  // text, line table and start tags hold the result afterwards, also of a
  // failed compilation. Returns true when a syntax error was found; errors go
  // to the error sink.
  virtual bool Encode(const std::string& ilText) = 0;
  // Compiles a text only to learn whether it is valid: the code, line table
  // and start tags of the last compilation stay as they were and no error
  // reaches the error sink. True when the text has no syntax error.
  virtual bool CheckText(const std::string& ilText) = 0;
  // The code of the last compilation: four upper-case hex digits per word, no
  // separator and no end mark.
  virtual const std::string& GetCode() const = 0;
  // The model's line table (shared with the model's decoder).
  virtual TLineNoTable& GetLineNoTable() = 0;
  // The program start tags of the last compilation.
  virtual const std::vector<TProgStartTagInfo>& GetProgStartTags() const = 0;
  // True for the devices that end a program: M2 and M102 (also M002 ...).
  virtual bool IsProgramEndDevice(const std::string& text) const = 0;

  // Where errors go; none drops them (the result of Encode still tells).
  void SetErrorSink(TErrorSink* sink) { errorSink = sink; }
  TErrorSink* GetErrorSink() const { return errorSink; }

protected:
  TErrorSink* errorSink = nullptr;
};
