// Extension-module bus and function card of the simulated board: no module
// answers on the bus and no function card is fitted.
#include "extmodules.h"

#include "fwstate.h"

namespace fw {

void ScanExtensionModules() {
    // No module found: module counts and their error words stay 0.
    DReg(1140) = 0;
    DReg(1142) = 0;
    DReg(1143) = 0;
    for (int d = 1320; d <= 1327; ++d) DReg(d) = 0;
}

void ReadExtensionInputs() {}
void WriteExtensionOutputs(uint16_t, uint16_t) {}

int ReadModuleRegisters(uint16_t, uint16_t, uint16_t* out, int count) {
    for (int i = 0; i < count; ++i) out[i] = 0;
    return 0;
}

int WriteModuleRegisters(uint16_t, uint16_t, const uint16_t*, int) { return 0; }

void FunctionCardIdle() {}
void FunctionCardActive() {}
void FunctionCardSetupPort() {}
void FunctionCardAnalogIo() {}
void FunctionCardReadType() {}

}  // namespace fw
