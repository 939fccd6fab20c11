#include "gcodeimportmessages.h"

#include "language.h"

std::string GCodeInchMessage(const TGCodeImport& imported) {
  return TranslateArgs(
      "The G-code file gives its distances in inches (G20 on line %1); the controller's program takes millimetres. "
      "Nothing was imported.",
      {std::to_string(imported.inchLine)});
}

std::string GCodeLeftOutMessage(const TGCodeImport& imported) {
  // Each word with its line number: "G21 (1), N10 (2), S1000 (2)".
  std::string first;
  for (const TGCodeWord& w : imported.leftOut) {
    if (!first.empty()) first += ", ";
    first += w.word + " (" + std::to_string(w.line) + ")";
  }
  if (imported.leftOutCount > static_cast<int>(imported.leftOut.size())) first += " ...";
  if (imported.leftOutCount == 1)
    return TranslateArgs(
        "One word of the G-code file was left out of the program: the controller's program does not take it. "
        "The word, with its line number: %1",
        {first});
  return TranslateArgs(
      "%1 words of the G-code file were left out of the program: the controller's program does not take them. "
      "The first ones, each with its line number: %2",
      {std::to_string(imported.leftOutCount), first});
}
