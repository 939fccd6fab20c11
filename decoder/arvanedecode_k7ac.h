#pragma once
// The K7AC decoder: two axes X and Z (Z in the place of K7A's Y, the arc
// centres I and K); no skip blocks and no 0x801B word.
#include "arvanedecodecore.h"

class TArvaneDecode_K7AC : public TArvaneDecodeCore {
public:
  TArvaneDecode_K7AC();

  // The model's G-code instruction numbers (those of K7A).
  const int GCodeG00;
  const int GCodeG01;
  const int GCodeG04;
  const int GCodeG90;
  const int GCodeG91;
};
