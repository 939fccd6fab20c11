// Power-on of the firmware and the power-on register values.
#include <cstring>

#include "extmodules.h"
#include "firmware.h"
#include "functioncard.h"
#include "interpreter.h"
#include "programmemory.h"
#include "serial.h"
#include "specialregs.h"

namespace fw {

// Expects ComputeProgramChecksum to have run. The ranges are zeroed first and single defaults
// written over them, so a default moved above the loops would be lost. The argument is ignored.
void PowerOnRegisters(bool /*checksumChanged*/) {
  // Always the full default initialisation (latched devices cleared).
  for (int n = 1000; n <= 2999; ++n) SetM(n, false);
  F.InputsHeld = false;
  F.PreviousM1008 = 0;
  F.PreviousM1009 = 0;

  for (int d = 1000; d <= 1795; ++d) {
    // ComputeProgramChecksum has just stored its sums here, so this loop leaves them alone;
    // ResetProgramMemory(3) below sets them to 0.
    if (d == 1003 || d == 1004) continue;
    DReg(d) = 0;
  }
  // Clears the low half of an entry and keeps the high half. FirmwarePowerOn later writes the
  // identification word into the low half of entry 0.
  for (int n = 0; n < 200; ++n) F.ModuleRegisterTable[n] &= 0xFFFF0000u;
  DReg(1000) = 200;
  DReg(1001) = model::ModelCode;
  DReg(1002) = 0xFFFF;
  DReg(1005) = DateCodeFromBuildTexts(model::BuildDateText, model::BuildTimeText);
  DReg(1009) = 0;
  DReg(1020) = 10;
  DReg(1036) = 134;
  DReg(1038) = 0;
  DReg(1109) = 134;
  DReg(1119) = model::ModelNumber;
  DReg(1120) = 134;
  DReg(1121) = 1;
  static const uint16_t latchWindows[12] = {500, 999, 0xFFFF, 0xFFFF, 100, 199, 220, 255, 500, 1023, 200, 9999};
  for (int i = 0; i < 12; ++i) DReg(1200 + i) = latchWindows[i];

  for (int d = SpecialRegisterLastD + 1; d <= 2999; ++d) DReg(d) = 0;

  SetSpecialRegisterDefaults(3);
  RestoreLatchedDevices(3);
  ClearUnlatchedDevices();

  for (int k = 0; k < SystemAreaSize; ++k) Sys(k) = 0;
  Sys(SysSavedFormat0) = 134;
  Sys(SysSavedFormat1) = 134;

  // The loop above wiped the unlock flags along with the codes they depend on, so they are worked
  // out again here.
  UpdateAccessLockState();
  // Mode 3 has bit 1 set, so this takes the erasing branch and not the copy from the flash image:
  // program words and pointers become 0xFFFF, the length 0, and a program check is requested.
  ResetProgramMemory(3);
  DReg(1802) = 0;
}

void FirmwarePowerOn() {
  // A power-on starts from cleared memory, as the board does.
  std::memset(static_cast<void*>(&F), 0, sizeof F);
  BuildInstructionTable();
  F.CurrentContext = &MainContext();
  F.CurrentAxisBlock = AxisBlock(0);
  F.CurrentChannel = &F.Channels[0];

  const bool changed = ComputeProgramChecksum();
  PowerOnRegisters(changed);

  for (int i = 0; i < ChannelCount; ++i) {
    CommChannel& ch = F.Channels[i];
    ch.ReceivePosition = ChannelBufferSize;
    std::memset(ch.ReceiveBuffer, 0, sizeof ch.ReceiveBuffer);
    ch.ReceivedLength = 0;
    ch.PendingLineSetting = 0;
    ch.ChannelNumber = uint8_t(i);
    ch.RtuFlag = 0;
    ch.ListBase = uint16_t(700 * i);
  }
  // The loop gave channel 2 the base 1400; it shares the 700 of channel 1 instead.
  F.Channels[2].ListBase = F.Channels[1].ListBase;

  ApplyCommFormat(1);
  ApplyCommFormat(2);
  CardSetupCommPort();

  F.DisplayOverride = 0;
  F.OutputLatchA = uint16_t(~DReg(1799));
  F.OutputLatchB = uint16_t(~DReg(1804));
  F.WatchdogHold = false;
  F.LedBlinkCounter = 0;
  std::memset(F.InputSampleRing, 0, sizeof F.InputSampleRing);
  F.InputSampleIndex = 0;

  for (int k = 0; k < TaskContextCount; ++k) {
    TaskContext& c = F.Contexts[k];
    // ResetProgramMemory left 0xFFFF in both. The memset would turn that into 0, the index of the
    // first program word, so they are carried across it.
    const uint16_t pc = c.ProgramCounter, marker = c.StepMarker;
    std::memset(static_cast<void*>(&c), 0, sizeof c);
    c.ProgramCounter = pc;
    c.StepMarker = marker;
    // The contexts wrap around the axes: with three axes, contexts 0 and 3 both serve axis 0.
    c.AxisNumber = uint16_t(k % AxisCount);
    c.RegisterBase = uint16_t(AxisRegisterBase(c.AxisNumber));
    c.StatusBits = TaskStatusBitsWord(c.AxisNumber);
    c.TaskRegisters = TaskRegistersWord(c.AxisNumber);
    c.StateFunction = AxisIdle;
    c.ReturnState = AxisIdle;
  }
  TaskContext& main = MainContext();
  main.AxisNumber = MainTaskAxisNumber;
  main.StatusBits = TaskStatusBitsWord(MainTaskAxisNumber);
  main.TaskRegisters = TaskRegistersWord(MainTaskAxisNumber);
  main.StateFunction = EndOfScan;  // the first step is an end of scan

  StatusWord(F.Contexts[0], 3) |= 0x10;  // M1796
  F.ModuleRegisterTable[0] = (F.ModuleRegisterTable[0] & 0xFFFF0000u) | model::IdentificationWord;

  if (!F.ExtensionBusAbsent) ScanExtensionModules();
  F.HardwarePort = 1;  // the timer interrupt is armed
}

}  // namespace fw
