// The firmware's frame entry as the simulator shell drives it. The first byte
// picks the channel (bit 0: channel 1) and the framing (bit 1: RTU); the rest
// is one RTU frame, or ASCII lines ":...CR LF" handed over one by one to a
// firmware freshly powered on for each input, so that a write and the
// reads after it meet in one input.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "firmware.h"
#include "fwstate.h"

namespace {

void Hand(const uint8_t* bytes, size_t size, int channel, bool rtu) {
  // An exact copy, so that a read past the frame is caught.
  std::vector<uint8_t> frame(bytes, bytes + size);
  fw::F.CurrentChannel = &fw::F.Channels[channel];
  if (rtu) {
    fw::ModbusFrameReceived(frame.data(), uint16_t(frame.size()));
  } else {
    // From the character after ':' up to the CR; the LF follows it.
    if (frame.size() < 2) return;
    fw::ModbusFrameReceived(frame.data() + 1, uint16_t(frame.size() - 2));
  }
  while (fw::UartTxGetChar() >= 0) {
  }
  fw::CommTransmitComplete(channel);
}

// The state right after power-on, restored before each input (a power-on
// itself checksums the whole program memory: too slow per input). Pointers
// inside the state point into the state, so the copy keeps them right.
void Restart() {
  static std::vector<unsigned char> poweredOn;
  if (poweredOn.empty()) {
    fw::FirmwarePowerOn();
    const auto* bytes = reinterpret_cast<const unsigned char*>(&fw::F);
    poweredOn.assign(bytes, bytes + sizeof fw::F);
  }
  std::memcpy(static_cast<void*>(&fw::F), poweredOn.data(), sizeof fw::F);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 4096) return 0;
  Restart();
  const int channel = data[0] & 1;
  const bool rtu = (data[0] & 2) != 0;
  fw::F.Channels[channel].RtuFlag = rtu ? 1 : 0;
  const uint8_t* p = data + 1;
  const uint8_t* end = data + size;
  if (rtu) {
    if (size_t(end - p) <= size_t(fw::ChannelBufferSize / 2)) Hand(p, size_t(end - p), channel, true);
    return 0;
  }
  // Lines as the shell cuts them: up to and including LF, at most a receive buffer long.
  while (p < end) {
    const uint8_t* lf = p;
    while (lf < end && *lf != '\n') ++lf;
    if (lf == end) break;  // no line end: the shell keeps waiting
    const size_t n = size_t(lf - p) + 1;
    if (n <= size_t(fw::ChannelBufferSize)) Hand(p, n, channel, false);
    p = lf + 1;
  }
  return 0;
}
