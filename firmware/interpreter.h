#pragma once
// The interpreter of the code words: task states, operand access, the
// dispatch table, and the end-of-scan state of the main task.
#include <cstdint>

#include "fwstate.h"

namespace fw {

// Task states.
void NextInstruction();
void EndOfScan();
void ConstantScanWait();
void ProgramTaskStart();
void ProgramTaskInit();

}  // namespace fw
