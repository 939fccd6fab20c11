#pragma once
// How the compiler and the rule checker report errors to whoever keeps the
// error list (the main window; tests use a recording sink).
#include <cstdint>
#include <string>

struct TErrorSink {
  virtual ~TErrorSink() = default;

  // One error given by its four-digit code (0xC4FF for a compile error) at IL
  // line `line`. The owner builds the message from the code and the line.
  virtual void AddError(uint16_t code, int32_t line) = 0;
  // One error given as an English text (the owner translates it) at IL line
  // `line`, e.g. "Code size is out of memory!!".
  virtual void AddErrorText(const std::string& text, int32_t line) = 0;
  // Called once after a run that added errors: the owner selects the first
  // error, moves the editor to its line and shows the error panel.
  virtual void ErrorsReported() {}
  // Progress of a compilation: the number of IL lines finished so far (the
  // wait window's position). Called at every line end.
  virtual void LineProgress(int32_t /*linesDone*/) {}
};
