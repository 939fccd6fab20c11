#pragma once
// How the compiler and the rule checker report errors to whoever keeps the
// error list (the main window; tests use a recording sink).
#include <cstdint>
#include <string>
#include <vector>

struct TErrorSink {
  virtual ~TErrorSink() = default;

  // One error given by its four-digit code (0xC4FF for a compile error) at IL
  // line `line`. The owner builds the message from the code and the line.
  virtual void AddError(uint16_t code, int32_t line) = 0;
  // One error given as an English text (the owner translates it and puts
  // `args` in for its %1, %2 ...) at IL line `line`, e.g. "Encode Error".
  virtual void AddErrorText(const std::string& text, const std::vector<std::string>& args, int32_t line) = 0;
  // One error given by its code together with what the line held that could
  // not be taken: an English text (the owner translates it and puts `args` in
  // for its %1, %2 ...), e.g. the unknown instruction. A sink that lists codes
  // alone keeps the code and its line.
  virtual void AddErrorDetail(uint16_t code, int32_t line, const std::string& /*text*/,
                              const std::vector<std::string>& /*args*/) {
    AddError(code, line);
  }
  // Called once after a run that added errors: the owner selects the first
  // error, moves the editor to its line and shows the error panel.
  virtual void ErrorsReported() {}
  // Progress of a compilation: the number of IL lines finished so far (the
  // wait window's position). Called at every line end.
  virtual void LineProgress(int32_t /*linesDone*/) {}
};
