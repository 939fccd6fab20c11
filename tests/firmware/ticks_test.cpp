// Ticks: the 1 ms interrupt, scan watchdog, task timers, display scan,
// input events, the serial rings and formats, and sampling.
#include "fwtest.h"
#include "sampling.h"
#include "serial.h"

using namespace fw;
using namespace fwtest;

namespace {

using Ticks = Firmware;

void Milliseconds(int n) {
  for (int i = 0; i < n; ++i) FirmwareTimerIsr1ms();
}

TEST_F(Ticks, WatchdogFiresAfterTheLimit) {
  MainContext().ProgramCounter = 42;
  Milliseconds(200);
  EXPECT_FALSE(M(1008));
  Milliseconds(1);
  EXPECT_TRUE(M(1008));
  EXPECT_EQ(DReg(1008), 42);
  for (int a = 0; a < AxisCount; ++a) EXPECT_TRUE(AxisWord(a, 30) & 1) << a;
}

TEST_F(Ticks, WatchdogHoldAndCounterWrap) {
  F.WatchdogHold = true;
  Milliseconds(500);
  EXPECT_FALSE(M(1008));
  F.WatchdogHold = false;
  F.MillisecondCounter = 65530;
  F.ScanStartTime = 65530;
  Milliseconds(100);
  EXPECT_EQ(F.MillisecondCounter, 94);
  EXPECT_FALSE(M(1008));
}

TEST_F(Ticks, TaskTimersStopAtTheirLimit) {
  for (int block = 0; block <= AxisCount; ++block) DReg(1700 + 16 * block + 4) = 3;
  Milliseconds(100);
  for (int block = 0; block <= AxisCount; ++block) EXPECT_EQ(DReg(1700 + 16 * block + 5), 3);
  EXPECT_GE(F.TenMillisecondCounter, 9);
}

TEST_F(Ticks, DisplayScanAndOverride) {
  F.StatusLedImage = 0x1234;
  F.DisplayStep = 2;
  FirmwareTimerIsr1ms();
  EXPECT_EQ(F.LastDisplayOutput, 0x34u * 0x10000u);
  F.DisplayOverride = 0x55555555;
  for (int i = 0; i < 5; ++i) {
    F.DisplayStep = uint16_t(i);
    FirmwareTimerIsr1ms();
    EXPECT_EQ(F.LastDisplayOutput, 0x55555555u);
  }
  EXPECT_EQ(F.HardwarePort, 1u);
}

TEST_F(Ticks, InputSamplesAndEvents) {
  F.InputRegister = 0x8100;
  FirmwareTimerIsr1ms();
  EXPECT_EQ(F.InputSampleRing[F.InputSampleIndex], 0x81);
  F.InputEventCode = 13;
  InputEventDispatch();
  EXPECT_EQ(F.Contexts[1].AxisEvents, (1u << 3) | (1u << 10));
  EXPECT_EQ(F.Contexts[0].AxisEvents, 0u);
  EXPECT_EQ(F.InputEventCode, 0);
  F.InputEventCode = 4;
  F.InputEventPending = 1;  // ends even while the hardware keeps reporting
  InputEventDispatch();
  EXPECT_EQ(F.Contexts[0].AxisEvents, (1u << 4) | (1u << 11));
  EXPECT_EQ(F.CurrentContext, &MainContext());
}

TEST_F(Ticks, TransmitRing) {
  EXPECT_EQ(UartTxGetChar(), -1);
  EXPECT_EQ(UartTxGetChar(), -1);
  UartTxPutChar(0xFF, 0);
  UartTxPutChar('A', 0);
  EXPECT_EQ(UartTxGetChar(), 0xFF);
  EXPECT_EQ(UartTxGetChar(), 'A');
  for (int i = 0; i < TxRingSize; ++i) EXPECT_EQ(UartTxPutChar('x', 0), 0);
  EXPECT_EQ(UartTxPutChar('y', 0), -1);
  EXPECT_EQ(Drain().size(), size_t(TxRingSize));
}

TEST_F(Ticks, CommFormat) {
  EXPECT_EQ(F.LineControl[0], 0x1A);  // 7 data bits, even parity, 1 stop bit
  EXPECT_EQ(F.BaudDivisor[0], 96);    // 9600 baud
  EXPECT_EQ(F.Channels[0].RtuFrameGap, 18);
  DReg(1120) = 0xC1;  // 8 data bits, no parity, 115200
  ApplyCommFormat(2);
  EXPECT_EQ(F.LineControl[1], 0x03);
  EXPECT_EQ(F.BaudDivisor[1], 8);
  EXPECT_EQ(Sys(SysSavedFormat1), 0xC1);
  DReg(1120) = 0;
  ApplyCommFormat(102);  // restores the saved word first
  EXPECT_EQ(DReg(1120), 0xC1);
}

TEST_F(Ticks, SamplingFillsIn313MillisecondsAndSaysSoOnce) {
  SamplingReset();
  Milliseconds(312);
  EXPECT_EQ(Drain(), "");
  Milliseconds(1);
  EXPECT_EQ(F.SampleCount, SampleBufferSize);
  EXPECT_EQ(Drain(), "a");
  Milliseconds(50);
  EXPECT_EQ(Drain(), "");
  // On the host link nothing but Modbus replies goes out.
  F.HostLinkOnChannel0 = true;
  SamplingReset();
  Milliseconds(400);
  EXPECT_EQ(Drain(), "");
  // A dump past the buffer end stays inside it.
  F.SampleDumpPosition = SampleBufferSize - 1;
  SamplingDump();
  EXPECT_EQ(Drain().size(), 80u);
  EXPECT_EQ(F.SampleDumpPosition, SampleBufferSize);
}

TEST_F(Ticks, TenMillisecondTickLeds) {
  // Every 64th tick the ready lamps follow the axes: X idle lights, Y with RUN goes dark.
  SetM(1072, true);
  for (int i = 0; i < 64; ++i) FirmwareTick10ms();
  EXPECT_TRUE(F.StatusLedImage & 0x08);
  EXPECT_FALSE(F.StatusLedImage & 0x80);
  EXPECT_EQ(F.HardwarePort, 255u);
}

}  // namespace
