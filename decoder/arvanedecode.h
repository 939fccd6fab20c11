#pragma once
// The K7A decoder: two axes X and Y, the axes of a motion instruction in the
// high bits of its instruction word.
#include "arvanedecodecore.h"

class TArvaneDecode : public TArvaneDecodeCore {
public:
  TArvaneDecode();

  // The model's G-code instruction numbers.
  const int GCodeG00;
  const int GCodeG01;
  const int GCodeG04;
  const int GCodeG90;
  const int GCodeG91;
};
