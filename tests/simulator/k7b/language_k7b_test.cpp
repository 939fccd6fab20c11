// The three-axis build's windows against the shipped language files, which
// both simulators share.
#include <gtest/gtest.h>

#include "../shippedlanguages.h"
#include "../simtestutil.h"

namespace {

TEST(SimulatorLanguageFilesK7B, EveryWindowTextHasItsTranslationAndNoFileHoldsAnUnusedKey) {
  App();
  ExpectShippedFilesMatch(CollectWindowTexts());
}

}  // namespace
