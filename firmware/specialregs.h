#pragma once
// Write hooks of the special-register block (D1796 onward) and its defaults.
#include <cstdint>

namespace fw {

// Writes the defaults of the whole block (mode bit 1: factory parameters,
// mode 1: parameters from the flash image) and refreshes the edge image.
void SetSpecialRegisterDefaults(uint8_t mode);
// Stores a value into special register D(1796 + index) and runs its hook.
void WriteSpecialRegister(int index, uint16_t value);
// Stores a word through the host's or a store's path: the D1500-D1699 module
// window and the hooks of the special-register block apply (word index of
// WordMemory).
void StoreWordWithHooks(int wordIndex, uint16_t value);

// Starts and stops of the main program through a bit-8 edge of D1801.
void RaiseMainRunEdge();
void FallMainRunEdge();

// The axis operation command's hook (axis word 30), exposed for the tests.
void OperationCommandWritten();

}  // namespace fw
