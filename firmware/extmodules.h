#pragma once
// Extension-module bus and function card. The simulator has neither: the
// bus scan finds no module and every module transfer reads zeros.
#include <cstdint>

namespace fw {

void ScanExtensionModules();
void ReadExtensionInputs();
void WriteExtensionOutputs(uint16_t mask, uint16_t value);
// Module registers through the command block (0xBA10 with 0xBA0E/0xBA0F).
int ReadModuleRegisters(uint16_t module, uint16_t first, uint16_t* out, int count);
int WriteModuleRegisters(uint16_t module, uint16_t first, const uint16_t* in, int count);
void FunctionCardIdle();
void FunctionCardActive();
void FunctionCardSetupPort();
void FunctionCardAnalogIo();
void FunctionCardReadType();

}  // namespace fw
