// Task states of the interpreter (placeholder until the code-word
// interpreter lands: the main task only closes empty scans).
#include "interpreter.h"

namespace fw {

void EndOfScan() {
    F.ScanStartTime = F.MillisecondCounter;
    StatusWord(*F.CurrentContext, 3) |= 1;
}
void ConstantScanWait() { F.CurrentContext->StateFunction = EndOfScan; }
void NextInstruction() { F.CurrentContext->StateFunction = EndOfScan; }
void ProgramTaskStart() { F.CurrentContext->StateFunction = IsMainTask(*F.CurrentContext) ? EndOfScan : AxisIdle; }
void ProgramTaskInit() { F.CurrentContext->StateFunction = EndOfScan; }

}  // namespace fw
