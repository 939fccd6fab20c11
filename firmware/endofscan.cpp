// End of scan of the main task (timers, outputs, inputs, clock relays, scan
// time, RUN/STOP, program check, one step of each axis task) and the end of
// an axis program.
#include "axisparameterwords.h"
#include "axistasks.h"
#include "extmodules.h"
#include "firmware.h"
#include "functioncard.h"
#include "interpreter.h"
#include "paths.h"
#include "serial.h"
#include "specialregs.h"

namespace fw {

namespace {

// Words 80 to 95 are the whole Y image. Word 80 feeds the board's own output byte and the words
// from 81 on go to the extension modules.
void ClearYOutputs() {
  for (int w = 80; w < 96; ++w) Word(w) = 0;
}

// Runs after ClearYOutputs, so the axis-driven outputs are written even in a scan where M1008 or
// M1009 has cleared the Y image. Word 56 names one output that is on while the axis program is not
// running; word 57 names the first of eight outputs that show the low byte of task register 3,
// lowest bit first.
void AxisOutputs(int axis) {
  const uint16_t w56 = AxisWord(axis, 56);
  const uint16_t w57 = AxisWord(axis, 57);
  if (axisword::OutputEnable.Get(w56)) {
    const int n = axisword::DeviceNumber(axisword::OutputNumber.Get(w56));
    const bool running = F.Contexts[axis].ProgramFlags & 1;
    if (n < 256) SetBitTo(BitY(n), !running);
  }
  const int n = axisword::DeviceNumber(axisword::OutputNumber.Get(w57));
  // Eight points are written from n, so the limit keeps n + 7 below 256: the highest start
  // accepted, 247, ends at 254.
  if (axisword::OutputEnable.Get(w57) && n < 248) {
    const uint16_t code = TaskRegister(F.Contexts[axis], 3);
    for (int i = 0; i < 8; ++i) SetBitTo(BitY(n + i), (code >> i) & 1);
  }
}

// The old value of word 30 is saved before the register is zeroed, and the write hook runs last
// because it expects the new value to be stored already.
void StopAxisModes(int axis) {
  TaskContext& c = F.Contexts[axis];
  StatusWord(c, 3) &= uint16_t(~4);
  const int i = AxisWordIndex(axis, 30);
  F.PreviousSpecialRegisters[i] = SpecialRegister(i);
  SpecialRegister(i) = 0;
  SpecialRegisterWritten(uint16_t(i));
}

// Bit 12 of the saved previous value is forced to the opposite of the new state, so the two values
// differ in that bit when the hook runs, even if the register already held the requested state.
void SetOperationBit12(bool on) {
  const int i = AxisWordIndex(0, 30);
  if (on) {
    F.PreviousSpecialRegisters[i] &= uint16_t(~0x1000);
    SpecialRegister(i) |= 0x1000;
  } else {
    F.PreviousSpecialRegisters[i] |= 0x1000;
    SpecialRegister(i) &= uint16_t(~0x1000);
  }
  SpecialRegisterWritten(uint16_t(i));
}

void StepAxisTask(int axis, bool stopFlag) {
  // AxisStatusUpdate works on the current context and axis block, so both must be switched before
  // it is called. MainEndOfScan switches them back after the last axis.
  F.CurrentContext = &F.Contexts[axis];
  F.CurrentAxisBlock = AxisBlock(axis);
  TaskContext& c = F.Contexts[axis];
  AxisStatusUpdate();
  if (stopFlag || M(1008) || M(1009)) StopAxisModes(axis);
  if (axis == 0) {
    // Clearing goes by level and setting by edge: while M1074 is off and the axis program runs,
    // bit 12 is cleared on every scan, but it is set only in the scan where M1074 goes from off to
    // on.
    const bool m1074 = M(1074);
    if (!m1074 && (c.ProgramFlags & 1))
      SetOperationBit12(false);
    else if (m1074 && !F.PreviousM1074)
      SetOperationBit12(true);
    F.PreviousM1074 = m1074;
  }
  if (c.StateFunction == NextInstruction) {
    bool fault = false;
    // Event bit 11 in any one of the contexts stops this axis too. The test is made only between
    // instructions, so an instruction in progress is not cut short here.
    for (int k = 0; k < 2 * AxisCount; ++k)
      if (F.Contexts[k].AxisEvents & (1u << 11)) fault = true;
    if (fault) {
      AxisWord(axis, 41) = 0x33;
      StatusWord(c, 3) |= 2;
      c.ProgramFlags &= uint16_t(~1);
    }
    if (!(c.ProgramFlags & 1) || fault) {
      const uint16_t restart = AxisWord(axis, axisword::RestartModeWord);
      // The two resuming restart modes leave status bit 4 alone; with any other mode it is set
      // when the axis goes idle.
      if (restart != axisword::RestartResume && restart != axisword::RestartAfterInstruction) StatusWord(c, 3) |= 0x10;
      c.StateFunction = AxisIdle;
    } else {
      c.StateFunction();
    }
  } else {
    // Paths that no instruction waits for any more (continuous mode, or
    // a task stopped under them) release the axes when they end.
    if (axis == 0 && AnyPathGroupBusy() && (M(1036) || c.StateFunction == AxisIdle)) {
      UpdateAxisBusyFlags();
      if (!AnyPathGroupBusy()) ReleaseAxes(true);
    }
    c.StateFunction();
  }
}

void MainEndOfScan() {
  TaskContext& main = MainContext();
  bool stopFlag = false;
  // 1. Timers that did not run this scan do not accumulate time.
  for (int n = 0; n < 256; ++n) {
    if (!F.Memory.TimerExecuted[n]) F.Memory.TimerStamp[n] = F.TenMillisecondCounter;
    F.Memory.TimerExecuted[n] = 0;
  }
  // 2.-3. Error relays and the outputs that the axes drive.
  if (M(1008) || M(1009)) ClearYOutputs();
  for (int a = 0; a < AxisCount; ++a) AxisOutputs(a);
  // 4.-7. Inputs and the board's output register.
  if (M(1304)) {
    // InputsHeld remembers the hold, so the X image is cleared once, in the first scan after M1304
    // goes off. This must come before ReadExtensionInputs, which fills the words from 65 on again.
    F.InputsHeld = true;
  } else if (F.InputsHeld) {
    for (int w = 64; w < 80; ++w) Word(w) = 0;
    F.InputsHeld = false;
  }
  ReadExtensionInputs();
  F.OutputLedByte = M(1034) ? 0 : uint8_t(Word(80) & 0xFF);
  // The difference is cut to 16 bits so that it survives a counter wrap: stamp 65530 and counter 4
  // give 10 ms. The stamp also advances while M1304 holds the inputs.
  if (uint16_t(F.MillisecondCounter - F.InputRefreshStamp) > DReg(1020)) {
    F.InputRefreshStamp = F.MillisecondCounter;
    if (!M(1304)) Word(64) = uint16_t((Word(64) & 0xFF00) | (F.InputRegister >> 8));
  }
  // 8.-9.
  F.ModuleRegisterTable[0] = (F.ModuleRegisterTable[0] & 0xFFFF0000u) | model::IdentificationWord;
  ReadCardType();
  // The rewind happens in RUN and STOP alike; a pointer of 0xFFFF keeps the RUN branch below from
  // going on to NextInstruction.
  main.ProgramCounter = ProgramPointerTable()[PointerO100];
  main.StepState = 0;
  // 10.-11. RUN and STOP.
  if (main.ProgramFlags & 1) {
    if (M(1002)) {
      CardSendActiveCode();
      if (M(1138)) ApplyCommFormat(2);  // channel 2 has no port of its own here
      if (M(1136)) CardSetupCommPort();
    }
    DReg(1734) = main.ProgramCounter;
    SetM(1000, true);
    SetM(1001, false);
    SetM(1002, false);
    SetM(1003, true);
    static const uint16_t periods[4] = {5, 50, 500, 30000};
    for (int k = 0; k < 4; ++k) {
      // Each relay toggles after its period, so a full cycle takes twice as long: 10 ms, 100 ms, 1
      // s and 60 s. There is at most one toggle per scan, so a 12 ms scan flips M1011 once, not
      // twice.
      if (uint16_t(F.MillisecondCounter - F.ClockStamp[k]) >= periods[k]) {
        F.ClockStamp[k] = F.MillisecondCounter;
        SetM(1011 + k, !M(1011 + k));
      }
    }
    if (main.ProgramCounter != 0xFFFF) main.StateFunction = NextInstruction;
    if (!M(1072)) {
      WriteExtensionOutputs(0xFF, 0, 1);
      FallMainRunEdge();
      stopFlag = true;
    }
    CardReadAnalogInputs();
    CardWriteAnalogOutputs();
  } else {
    SetM(1000, false);
    SetM(1001, true);
    SetM(1002, false);
    SetM(1003, true);
    StatusWord(main, 3) |= 1;
    if (M(1072)) RaiseMainRunEdge();
  }
  // 12.-13. Scan time.
  F.ScanTime = uint16_t(F.MillisecondCounter - F.ScanStartTime);
  // A scan that is too short leaves D1010 and the start time to ConstantScanWait, so that the
  // reported time includes the wait.
  if (M(1039) && (main.ProgramFlags & 1) && F.ScanTime < DReg(1039)) {
    main.StateFunction = ConstantScanWait;
  } else {
    DReg(1010) = F.ScanTime;
    F.ScanStartTime = F.MillisecondCounter;
  }
  if (DReg(1010) < DReg(1011)) DReg(1011) = DReg(1010);
  if (DReg(1010) > DReg(1012)) DReg(1012) = DReg(1010);
  // 14.-16.
  SetM(1087, true);  // the simulated board never reports its status bit 7
  if (M(1031)) ClearUnlatchedDevices();
  if (M(1032)) RestoreLatchedDevices(2);
  if (M(1073) || F.CheckRequested) {
    // The earlier hold state is put back rather than cleared, so a hold that was already in force
    // survives the check.
    const bool hold = F.WatchdogHold;
    F.WatchdogHold = true;
    CheckProgram();
    F.WatchdogHold = hold;
    F.ProgramChecked = !(StatusWord(main, 3) & 2) && !M(1008);
    SetM(1073, false);
    F.CheckRequested = false;
  }
  // 17. The RUN switch, sampled every 50 ms.
  if (uint16_t(F.TenMillisecondCounter - F.RunSwitchStamp) >= 5) {
    F.RunSwitchStamp = F.TenMillisecondCounter;
    const uint32_t sample = F.HardwarePort;
    // Only a change between two samples acts. A switch left in one position does not override a
    // run state that was changed by other means.
    const bool now = (sample >> 25) & 1, before = (main.LastPortSample >> 25) & 1;
    if (now && !before) {
      RaiseMainRunEdge();
    } else if (!now && before) {
      FallMainRunEdge();
      stopFlag = true;
    }
    uint16_t& runSwitch = StatusWord(main, 3);  // bit 5: M1957
    runSwitch = before ? uint16_t(runSwitch | 0x20) : uint16_t(runSwitch & ~0x20);
    main.LastPortSample = sample;
    const bool bit19 = (sample >> 19) & 1;
    SetM(1958, !bit19);
    SetM(1077, !bit19);
  }
  // 18.-19. One step of each axis task.
  for (int a = 0; a < AxisCount; ++a) StepAxisTask(a, stopFlag);
  // FirmwareStep calls the state routine of the current context, so the main task must be current
  // again before this returns.
  F.CurrentContext = &MainContext();
  F.CurrentAxisBlock = AxisBlock(0);
}

}  // namespace

// Main and axis tasks both end here. For an axis only the group busy bits of its flags are kept,
// and it goes idle with the same status bit 0 that the main task gets in STOP.
void EndOfScan() {
  TaskContext& c = *F.CurrentContext;
  if (!IsMainTask(c)) {
    // Paths still running finish on their own.
    c.ProgramFlags &= GroupBusyBits;
    c.StateFunction = AxisIdle;
    StatusWord(c, 3) |= 1;
    return;
  }
  MainEndOfScan();
}

// Does not block: each firmware step calls it again until D1039 ms have passed. With D1039 at 20
// and a scan of 12 ms, it returns for about 8 ms and then starts the next scan at the program
// counter that MainEndOfScan has already rewound.
void ConstantScanWait() {
  F.ScanTime = uint16_t(F.MillisecondCounter - F.ScanStartTime);
  if (F.ScanTime >= DReg(1039)) {
    DReg(1010) = F.ScanTime;
    F.ScanStartTime = F.MillisecondCounter;
    F.CurrentContext->StateFunction = NextInstruction;
  }
}

}  // namespace fw
