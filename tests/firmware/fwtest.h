#pragma once
// Helpers shared by the firmware tests: a powered-on firmware per test, ASCII
// frames with their LRC, and exchanges through the Modbus slave.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "firmware.h"
#include "interpreter.h"
#include "programmemory.h"
#include "serial.h"

namespace fwtest {

inline std::string Hex2(unsigned v) {
  char b[3];
  std::snprintf(b, sizeof b, "%02X", v & 0xFF);
  return b;
}
inline std::string Hex4(unsigned v) { return Hex2(v >> 8) + Hex2(v); }

// ":" + body + LRC + CR LF, the LRC taken over the body's byte pairs.
inline std::string Frame(const std::string& body) {
  unsigned sum = 0;
  for (size_t i = 0; i + 1 < body.size(); i += 2) sum += unsigned(std::stoul(body.substr(i, 2), nullptr, 16));
  return ":" + body + Hex2(0x100 - (sum & 0xFF)) + "\r\n";
}

// What the port of a channel has sent (channel 0: the host link; channels 1
// and 2: the second serial port).
inline std::string Drain(int channel = 0) {
  std::string out;
  for (int c = fw::UartTxGetCharOn(channel); c >= 0; c = fw::UartTxGetCharOn(channel)) out.push_back(char(c));
  return out;
}

// Hands a ":...CR LF" text to the slave on a channel and returns what it sent.
inline std::string Exchange(const std::string& text, int channel = 0) {
  fw::F.CurrentChannel = &fw::F.Channels[channel];
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  fw::ModbusFrameReceived(bytes + 1, uint16_t(text.size() - 2));
  return Drain(channel);
}

inline std::string Request(const std::string& body, int channel = 0) { return Exchange(Frame(body), channel); }

inline std::string Read(unsigned fc, unsigned address, unsigned quantity, unsigned station = 1) {
  return Request(Hex2(station) + Hex2(fc) + Hex4(address) + Hex4(quantity));
}
inline std::string WriteSingle(unsigned address, unsigned value, unsigned station = 1) {
  return Request(Hex2(station) + "06" + Hex4(address) + Hex4(value));
}
inline std::string WriteCoil(unsigned address, bool on) {
  return Request("0105" + Hex4(address) + (on ? "FF00" : "0000"));
}
inline std::string WriteMultiple(unsigned address, const std::vector<unsigned>& values) {
  std::string body = "0110" + Hex4(address) + Hex4(unsigned(values.size())) + Hex2(unsigned(2 * values.size()));
  for (unsigned v : values) body += Hex4(v);
  return Request(body);
}

inline std::string ExceptionReply(unsigned fc, unsigned code, unsigned station = 1) {
  return Frame(Hex2(station) + Hex2(fc | 0x80) + Hex2(code));
}

// The registers of a function-3 reply (empty when it is not one).
inline std::vector<unsigned> Registers(const std::string& reply) {
  std::vector<unsigned> regs;
  if (reply.size() < 11 || reply[0] != ':' || reply.substr(3, 2) != "03") return regs;
  const unsigned count = unsigned(std::stoul(reply.substr(5, 2), nullptr, 16)) / 2;
  for (unsigned i = 0; i < count; ++i) regs.push_back(unsigned(std::stoul(reply.substr(7 + 4 * i, 4), nullptr, 16)));
  return regs;
}

inline unsigned ReadRegister(unsigned address) {
  const auto regs = Registers(Read(3, address, 1));
  return regs.empty() ? 0xFFFFFFFFu : regs[0];
}

// Code words of a main program O100: its block word, the body, M102 and the end word.
inline std::vector<uint16_t> MainProgram(const std::vector<uint16_t>& body) {
  std::vector<uint16_t> words = {99, 1, 10480};
  words.insert(words.end(), body.begin(), body.end());
  for (uint16_t w : {uint16_t(96), uint16_t(7), uint16_t(102), uint16_t(0xFFFF)}) words.push_back(w);
  return words;
}

// Stores a main program as a download would (program words, start tag 3,
// length with the end word, checksums) and asks for the program check.
inline void LoadMainProgram(const std::vector<uint16_t>& words) {
  fw::BeginOrEndProgramWrite(0);
  for (size_t i = 0; i < words.size(); ++i) fw::F.Memory.ProgramMemory[i] = words[i];
  fw::ProgramPointerTable()[fw::PointerO100] = 3;
  fw::ProgramLength() = uint16_t(words.size());
  fw::BeginOrEndProgramWrite(uint16_t(words.size()));
}

// One pass of the shell: the 10 ms work every tenth millisecond, the 1 ms
// interrupt and one task step.
inline void ShellPass(bool tick) {
  if (tick) {
    if (fw::F.MillisecondCounter % 10 == 9) fw::FirmwareTick10ms();
    fw::FirmwareTimerIsr1ms();
  }
  fw::FirmwareStep();
}

// One millisecond of the simulator shell: every tenth millisecond the 10 ms
// tick with the status update of every axis, then the 1 ms interrupt and one
// task step. afterTick runs after every 10 ms tick and its status updates.
inline void ShellMillisecond(const std::function<void()>& afterTick = {}) {
  if (fw::F.MillisecondCounter % 10 == 9) {
    fw::FirmwareTick10ms();
    fw::TaskContext* savedContext = fw::F.CurrentContext;
    uint16_t* savedBlock = fw::F.CurrentAxisBlock;
    for (int a = 0; a < fw::AxisCount; ++a) {
      fw::SelectAxis(a);
      fw::AxisStatusUpdate();
    }
    fw::F.CurrentContext = savedContext;
    fw::F.CurrentAxisBlock = savedBlock;
    if (afterTick) afterTick();
  }
  fw::FirmwareTimerIsr1ms();
  fw::FirmwareStep();
}

// Steps the firmware until n scans of O100 have begun (or a step limit);
// every step advances time by msPerStep milliseconds.
inline int RunScans(int n, int msPerStep = 0, int limit = 200000) {
  int scans = 0;
  for (int i = 0; i < limit && scans < n; ++i) {
    for (int k = 0; k < msPerStep; ++k) {
      if (fw::F.MillisecondCounter % 10 == 9) fw::FirmwareTick10ms();
      fw::FirmwareTimerIsr1ms();
    }
    fw::FirmwareStep();
    const fw::TaskContext& main = fw::MainContext();
    if (main.StateFunction == fw::NextInstruction && main.ProgramCounter == fw::ProgramPointerTable()[fw::PointerO100])
      ++scans;
  }
  return scans;
}

// Loads a main program, switches RUN on and runs until it scans. Unchecked
// programs bypass the program check (for words the check refuses on their
// own, such as the branch words outside a compiled rung).
inline void StartMainProgram(const std::vector<uint16_t>& body, bool checked = true) {
  LoadMainProgram(MainProgram(body));
  if (!checked) {
    fw::F.CheckRequested = false;
    fw::F.ProgramChecked = true;
  }
  fw::SetM(1072, true);
  RunScans(1);
}

class Firmware : public ::testing::Test {
protected:
  void SetUp() override { fw::FirmwarePowerOn(); }
};

}  // namespace fwtest
