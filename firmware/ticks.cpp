// Time base of the firmware: the 1 ms timer interrupt (counters, scan
// watchdog, input sampling, display scan), the 10 ms tick (axis 10 ms work,
// status LEDs) and the input events of limit switches and DOG inputs.
#include <algorithm>

#include "axistasks.h"
#include "firmware.h"
#include "sampling.h"
#include "specialregs.h"
#include "ymodem.h"

namespace fw {

namespace {

const uint32_t DisplaySelectMasks[8] = {0x10000, 0x20000, 0x40000, 0x80000, 0x200000, 0, 0, 0};

void Advance10msCounters() {
  // The 10 ms count-up timer of every task: word 4 limit, word 5 count.
  for (int block = 0; block <= AxisCount; ++block) {
    uint16_t* regs = &DReg(1700 + 16 * block);
    if (regs[5] < regs[4]) regs[5]++;
  }
  F.TenMillisecondCounter++;
}

void ScanWatchdogExpired() {
  SetM(1008, true);
  DReg(1008) = MainContext().ProgramCounter;
  FallMainRunEdge();
  for (int w = 80; w < 96; ++w) Word(w) = 0;  // Y0-Y377 off
  for (int a = 0; a < AxisCount; ++a) {
    const int i = AxisWordIndex(a, 30);
    F.PreviousSpecialRegisters[i] &= uint16_t(~1);
    SpecialRegister(i) |= 1;
    SpecialRegisterWritten(uint16_t(i));
  }
}

void HandwheelAndSpeed(int axis) {
  TaskContext& c = F.Contexts[axis];
  const uint16_t* b = AxisBlock(axis);
  // Handwheel sampling.
  const int p = HandwheelPeriod(b[48]) / 4;
  if (c.MpgCountdown > p) c.MpgCountdown = 0;
  if (c.MpgCountdown > 0) c.MpgCountdown--;
  if (c.MpgCountdown == 1) {
    const int32_t count = int32_t(ModuleRegister(c, 12));
    const int32_t divisor = b[43];
    if (divisor != 0) {  // a ratio of 0 moves nothing
      const int64_t step = int64_t(int32_t(count - c.MpgLastCount)) * int32_t(b[42]) / divisor;
      c.Move.Distance1 = int32_t(step);
      c.MpgTarget += int32_t(step);
    }
    c.MpgLastCount = count;
  }
  // Speed measurement.
  const int period = HandwheelPeriod(0) / 4;
  if (c.SpeedCountdown > period || c.SpeedCountdown == 0)
    c.SpeedCountdown = uint8_t(period);
  else
    c.SpeedCountdown--;
  if (c.SpeedCountdown == 0) {
    const uint32_t count = ModuleRegister(c, 12);
    uint32_t speed;
    if (ModuleRegister(c, 8) & (1u << 11)) {
      speed = count > 85000000u ? 0 : uint32_t(85000000ull / (uint64_t(ModuleRegister(c, 14)) + 1));
    } else {
      int64_t diff = int64_t(int32_t(count)) - int64_t(c.SpeedLastCount);
      if (diff < 0) diff = -diff;
      speed = uint32_t(int64_t(double(diff) / 500.0 * 1000.0));
    }
    SetAxisWord32(axis, 44, speed);
    c.SpeedLastCount = int32_t(count);
  }
  if (c.ClearSignalCountdown < 0)
    c.ClearSignalCountdown = 0;
  else if (c.ClearSignalCountdown > 0)
    c.ClearSignalCountdown--;
}

void StatusLeds() {
  const bool m1008 = M(1008), m1009 = M(1009);
  if ((m1008 && !F.PreviousM1008) || (m1009 && !F.PreviousM1009)) {
    F.StatusLedImage &= uint16_t(~0x08);
    F.StatusLedImage |= 0x80;
  }
  F.PreviousM1008 = m1008;
  F.PreviousM1009 = m1009;
  F.LedBlinkCounter++;
  uint16_t blink = 0;
  if ((F.LedBlinkCounter & 0x0F) == 0 && m1009)
    blink = 8;
  else if ((F.LedBlinkCounter & 0x3F) == 0)
    blink = 8;
  uint16_t e = uint16_t(((F.StatusLedImage & 0x88) | F.InputRegister) & 0xFF);
  e = uint16_t(e | ((Word(64) & 0xFF) << 8));
  // Two lamps: the X axis and the Y axis (the second also shows RUN and the
  // main program's error).
  for (int lamp = 0; lamp < 2; ++lamp) {
    const uint16_t mask = uint16_t(lamp == 0 ? blink : blink * 16);
    const bool y = lamp == 1;
    const uint16_t d1802 = DReg(1802);
    if (m1008 || m1009)
      e ^= mask;
    else if (AxisWord(lamp, 41) != 0 || (y && d1802 != 0 && d1802 != 64))
      e ^= mask;
    else if ((AxisWord(lamp, 40) & 4) || (y && M(1072)))
      e &= uint16_t(~mask);
    else
      e |= mask;
  }
  F.StatusLedImage = e;
}

void DisplayScanStep() {
  F.HardwarePort = 0x2F0000;
  F.HardwarePort = 0xFF0000;  // blank
  const uint16_t step = F.DisplayStep & 7;
  if (step < 5) {
    uint8_t data = 0;
    switch (step) {
      case 0:
        data = uint8_t(F.DisplayData & 0xFF);
        break;
      case 1:
        data = uint8_t(F.DisplayData >> 8);
        break;
      case 2:
        data = uint8_t(F.StatusLedImage & 0xFF);
        break;
      case 3:
        data = uint8_t(F.StatusLedImage >> 8);
        break;
      case 4:
        data = F.OutputLedByte;
        break;
    }
    F.HardwarePort = F.DisplayOverride != 0 ? F.DisplayOverride : uint32_t(data) * 0x10000u;
    F.LastDisplayOutput = F.HardwarePort;
  }
  F.HardwarePort = DisplaySelectMasks[step];
  F.DisplayStep = uint16_t((step + 1) & 7);
}

void HandleInputEvent(TaskContext& c, int code) {
  const bool stopping = c.StateFunction == VariableSpeedRunning || c.StateFunction == MpgRunning;
  switch (code & 7) {
    case 1:
      c.AxisEvents |= 1u << 8;
      break;
    case 2:
      c.AxisEvents |= 1u << 7;
      break;
    case 3:
      c.AxisEvents |= (1u << 5) | (1u << 11);
      if (stopping) c.AxisEvents |= 1u << 9;
      break;
    case 4:
      c.AxisEvents |= (1u << 4) | (1u << 11);
      if (stopping) c.AxisEvents |= 1u << 9;
      break;
    case 5:
      c.AxisEvents |= (1u << 3) | (1u << 10);
      break;
    default:
      break;
  }
}

}  // namespace

void FirmwareTimerIsr1ms() {
  if (F.HardwarePort == 0) return;  // no timer interrupt pending
  if (F.SubTickCounter >= 10) {
    F.SubTickCounter = 1;
    Advance10msCounters();
  } else {
    F.SubTickCounter++;
  }
  if (F.WatchdogHold) F.ScanStartTime = F.MillisecondCounter;
  F.MillisecondCounter++;
  if (F.DelayCounter) F.DelayCounter--;
  if (uint16_t(F.MillisecondCounter - F.ScanStartTime) > DReg(1000)) ScanWatchdogExpired();
  F.InputSampleIndex = uint16_t((F.InputSampleIndex + 1) & (InputSampleRingSize - 1));
  F.InputSampleRing[F.InputSampleIndex] = uint16_t(F.InputRegister >> 8);
  F.InputShiftWord = uint16_t(F.InputShiftWord << 1);  // the further board input has no source here
  DisplayScanStep();
  for (int a = 0; a < AxisCount; ++a) CamStep(a);
  DReg(2998) = uint16_t(F.HardwarePort & 0xFFFF);
  if (DReg(2998) > DReg(2999)) DReg(2999) = DReg(2998);
  SamplingTick();
  YmodemTick();
  F.HardwarePort = 1;  // acknowledge
}

void FirmwareTick10ms() {
  PathTick10ms();
  ProfileTick10ms();
  for (int a = 0; a < AxisCount; ++a) HandwheelAndSpeed(a);
  StatusLeds();
  F.HardwarePort = 1;
  F.HardwarePort = 255;
}

void InputEventDispatch() {
  // Once in any case, then while the hardware reports another event (bounded:
  // the simulated panel never queues more than one).
  for (int round = 0; round < 8; ++round) {
    TaskContext* savedContext = F.CurrentContext;
    uint16_t* savedBlock = F.CurrentAxisBlock;
    const uint16_t code = F.InputEventCode;
    // Eight codes per axis: 0-7 X, 8-15 Y, and 16-23 the third axis of
    // a three-axis model (a two-axis model takes every code from 8 for Y).
    const int axis = std::min(code / 8, AxisCount - 1);
    F.CurrentContext = &F.Contexts[axis];
    F.CurrentAxisBlock = AxisBlock(axis);
    HandleInputEvent(*F.CurrentContext, code);
    F.CurrentContext = savedContext;
    F.CurrentAxisBlock = savedBlock;
    F.InputEventCode = 0;
    if (F.InputEventPending == 0) break;
    F.InputEventPending = 0;
  }
}

}  // namespace fw
