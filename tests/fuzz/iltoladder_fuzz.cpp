// IL text to ladder, as a project's IL is opened in the ladder editor: the
// text cut into programs and each program built into a ladder. The first
// byte picks the file form (network comments and marker lines) or the
// editor form.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "iltoladder.h"
#include "ladder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 16384) return 0;
  const bool fromFile = (data[0] & 1) != 0;
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  std::vector<TLadderProgramText> programs;
  SplitLadderPrograms(SplitTextLines(text), fromFile, programs);
  for (const TLadderProgramText& program : programs) {
    TLadder ladder;
    TILTextProblem problem;
    if (!ladder.FromILText(program.lines, fromFile, &problem)) LadderProgramAsIL(program, fromFile);
  }
  return 0;
}
