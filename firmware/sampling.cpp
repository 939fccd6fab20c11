// Sampling buffer: 10000 samples recorded at the millisecond interrupt.
#include "sampling.h"

#include "firmware.h"
#include "serial.h"

namespace fw {

void SamplingReset() { F.SampleCount = 0; }

void SamplingTick() {
  const uint16_t w = F.SampleSourceWriteIndex & 31;
  do {
    if (F.SampleCount < SampleBufferSize) {
      F.SampleBuffer[F.SampleCount] = uint16_t(F.SampleSourceRing[F.SampleReadIndex & 31]);
      F.SampleCount++;
      if (F.SampleCount - 1 == SampleBufferSize - 2) {
        F.SampleDumpPosition = 0;
        // "Buffer full" for a tool on the serial port. On the host link
        // channel 0 carries Modbus replies only, so nothing is sent there.
        if (!F.HostLinkOnChannel0) UartTxPutChar('a', 0);
      }
    }
    F.SampleReadIndex = (F.SampleReadIndex + 1) & 31;
  } while (F.SampleReadIndex != w);
}

void SamplingDump() {
  const int channel = F.CurrentChannel ? F.CurrentChannel->ChannelNumber : 0;
  for (int i = 0; i < 40; ++i) {
    // Past the end of the buffer the dump sends zeros.
    const uint16_t s = F.SampleDumpPosition < SampleBufferSize ? F.SampleBuffer[F.SampleDumpPosition] : 0;
    UartTxPutChar(uint8_t(s & 0xFF), channel);
    UartTxPutChar(uint8_t(s >> 8), channel);
    if (F.SampleDumpPosition < SampleBufferSize) F.SampleDumpPosition++;
  }
}

}  // namespace fw
