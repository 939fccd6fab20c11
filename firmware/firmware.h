#pragma once
// Entry points through which a host (the simulator shell, a test) drives the
// controller firmware. None of them may overlap another: the host gives the
// firmware one owner (one thread, or one lock around every call).
//
// Calling order of the shell: FirmwarePowerOn once; then passes of
//   FirmwareTick10ms + AxisStatusUpdate per axis (when 10 ms have passed),
//   FirmwareTimerIsr1ms (when 1 ms has passed), FirmwareStep;
// and between passes one host-link exchange on channel 0 (ModbusFrameReceived,
// the reply drained with UartTxGetChar, then CommTransmitComplete).
#include <cstdint>

#include "fwstate.h"

namespace fw {

void FirmwarePowerOn();
void FirmwareTimerIsr1ms();
void FirmwareTick10ms();
// One call of the current context's state routine.
inline void FirmwareStep() {
  if (F.CurrentContext && F.CurrentContext->StateFunction) F.CurrentContext->StateFunction();
}

// One request frame of CurrentChannel. ASCII: frame points at the first
// character after ':', length counts the characters up to and including the
// CR, and the LF follows at frame[length]. RTU: the bytes including the CRC.
// Returns 0; a reply, when due, is complete in the transmit ring on return.
int ModbusFrameReceived(const uint8_t* frame, uint16_t length);
// Next byte (0-255) of the transmit ring, or -1 when the ring is empty.
int UartTxGetChar();
// The reply of a channel has left the transmitter: a pending line setting
// of that channel takes effect now.
void CommTransmitComplete(int channel);

void InputEventDispatch();
// Runs the write hook of special register D(1796 + index) after the new
// value has been stored. Indexes outside the model's block are ignored.
void SpecialRegisterWritten(uint16_t index);
// Status update of the axis of CurrentContext / CurrentAxisBlock.
void AxisStatusUpdate();
// Recomputes D1003/D1004 and the program signature; true when it changed.
bool ComputeProgramChecksum();

// Makes axis a's task context and register block current (host helper for
// the per-axis status update); returns nothing, restore with the saved pair.
inline void SelectAxis(int axis) {
  F.CurrentContext = &F.Contexts[axis];
  F.CurrentAxisBlock = AxisBlock(axis);
}

}  // namespace fw
