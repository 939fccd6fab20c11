#pragma once
// Module 100 of the 32-bit TO and FROM instructions: the controller's CAM data.
#include <cstdint>

namespace fw {

// One transfer with the CAM data: TO (toCam) with register 10000 and count 7
// loads a CAM setting block, with register 10002 selects a CAM table, any
// other register writes table words; FROM with register 10001 reads the CAM
// state, any other register reads table words. count is in 32-bit values
// (two words each, low word first). Returns true when the transfer is
// refused; the instruction then reports error 0x40.
bool CamModuleTransfer(bool toCam, uint32_t reg, uint16_t* words, uint32_t count);

}  // namespace fw
