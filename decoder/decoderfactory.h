#pragma once
// Creates the decoder of a controller model.
#include <memory>

#include "decodebase.h"

// Model index 0 K7A, 1 K7B, 2 K7AC; null for any other index.
std::unique_ptr<TDecodeBase> CreateDecoder(int modelIndex);
