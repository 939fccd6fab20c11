/*
 * Looks up a count by the model's place in ModelTexts and the letter's place in DevKindLetters.
 */
#include "devicecounts.h"

#include <cstring>

#include "qzconst.h"

int32_t DevKindCount(const std::string& modelTag, char letter) {
  // strchr finds the terminator for letter 0, which would index column 9, past the row.
  const char* kind = letter ? std::strchr(DevKindLetters, letter) : nullptr;
  if (!kind) return 0;
  for (size_t model = 0; model < ModelTexts.size(); ++model)
    if (modelTag == ModelTexts[model]) return DevKindCounts[model][static_cast<size_t>(kind - DevKindLetters)];
  return 0;
}
