#pragma once
// The K7AC compiler: a two-axis model with the axes X and Z. It writes Z in
// the Y slot of the K7A encoding (K for J, FZ for FY), has no Z moves of its
// own and compiles the whole text, reporting every failing statement.
#include "arvaneencode.h"

class TArvaneEncode_K7AC : public TArvaneEncode {
public:
  TArvaneEncode_K7AC();
};
