#pragma once
// Sampling buffer read out by an engineering tool with ";f0" and ";f1".
namespace fw {

void SamplingReset();
void SamplingTick();
void SamplingDump();

}  // namespace fw
