/*
 * Turns a model index into a new decoder that the caller owns.
 */
#include "decoderfactory.h"

#include "arvanedecode.h"
#include "arvanedecode_k7ac.h"
#include "arvanedecode_k7b.h"

std::unique_ptr<TDecodeBase> CreateDecoder(int modelIndex) {
  switch (modelIndex) {
    case 0:
      return std::make_unique<TArvaneDecode>();
    case 1:
      return std::make_unique<TArvaneDecode_K7B>();
    case 2:
      return std::make_unique<TArvaneDecode_K7AC>();
    default:
      // An index such as -1 or 3 ends here, so callers check before use.
      return nullptr;
  }
}
