#pragma once
// Axis programs for the firmware tests: motion instructions as code words
// (constants as 32-bit K operands), an O100 and an OX0 loaded as a download
// would, and a fixture that runs the shell's passes millisecond by
// millisecond and watches the axes at every 10 ms tick.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

#include "axistasks.h"
#include "firmware.h"
#include "fwcode.h"
#include "fwtest.h"
#include "interpreter.h"
#include "programmemory.h"
#include "specialregs.h"

namespace axisprog {

using fwcode::Join;
using fwcode::Words;
// An optional operand that is left out.
inline constexpr int32_t None = INT32_MIN;

// A motion instruction whose operand mask names its optional operands: each
// pair is (mask bit, value), in operand order; None leaves it out.
inline Words Motion(uint16_t opcode, std::initializer_list<std::pair<int, int32_t>> operands) {
  Words w{opcode};
  for (const auto& [bit, v] : operands) {
    if (v == None) continue;
    w[0] = uint16_t(w[0] | (1u << bit));
    const Words k = fwcode::K32(v);
    w.insert(w.end(), k.begin(), k.end());
  }
  return w;
}
// An instruction with fixed operands.
inline Words Fixed(uint16_t opcode, std::initializer_list<int32_t> operands = {}) {
  Words w{opcode};
  for (int32_t v : operands) {
    const Words k = fwcode::K32(v);
    w.insert(w.end(), k.begin(), k.end());
  }
  return w;
}

// An instruction of the three-axis format: the code word, the axis-pattern
// word of the operands given (pattern bit, value; None leaves it out), then
// the operands in order.
inline Words WithPattern(uint16_t code, std::initializer_list<std::pair<int, int32_t>> operands) {
  Words w{code, 0};
  for (const auto& [bit, v] : operands) {
    if (v == None) continue;
    w[1] = uint16_t(w[1] | (1u << bit));
    const Words k = fwcode::K32(v);
    w.insert(w.end(), k.begin(), k.end());
  }
  return w;
}

// The opcode forms of G00-G03 (116-121) run in every build; DRV, LIN, CW and
// CCW (5, 7-11) only where the two-axis handlers take them.
inline Words Drv(int32_t x, int32_t fx, int32_t y, int32_t fy, uint16_t opcode = 116) {
  return Motion(opcode, {{15, x}, {14, fx}, {13, y}, {12, fy}});
}
inline Words Lin(int32_t x, int32_t y, int32_t f = None, uint16_t opcode = 117) {
  return Motion(opcode, {{15, x}, {14, y}, {13, f}});
}
// CW (8) and CCW (10) with centre offsets, G02 (118) and G03 (120) alike.
inline Words Arc(uint16_t opcode, int32_t x, int32_t y, int32_t i, int32_t j, int32_t f = None) {
  return Motion(opcode, {{15, x}, {14, y}, {13, i}, {12, j}, {11, f}});
}
// CW (9) and CCW (11) with a signed radius, G02 (119) and G03 (121) alike.
inline Words ArcR(uint16_t opcode, int32_t x, int32_t y, int32_t r, int32_t f = None) {
  return Motion(opcode, {{15, x}, {14, y}, {13, r}, {12, f}});
}
// The model's own CW (8) and CCW (10): the two-axis format with the operand
// flags in the code word (radius form 9 and 11), the three-axis format with
// an axis-pattern word (X 7, Y 6, I 4, J 3, R 1, F 0).
inline Words ModelArc(bool clockwise, int32_t x, int32_t y, int32_t i, int32_t j, int32_t f = None) {
  const uint16_t code = clockwise ? 8 : 10;
  if (fw::AxisCount == 2) return Arc(code, x, y, i, j, f);
  return WithPattern(code, {{7, x}, {6, y}, {4, i}, {3, j}, {0, f}});
}
inline Words ModelArcR(bool clockwise, int32_t x, int32_t y, int32_t r, int32_t f = None) {
  if (fw::AxisCount == 2) return ArcR(clockwise ? 9 : 11, x, y, r, f);
  return WithPattern(clockwise ? 8 : 10, {{7, x}, {6, y}, {1, r}, {0, f}});
}
inline Words MCode(uint16_t n) { return {97, 7, n}; }
inline Words MLine(uint16_t n) { return {96, 7, n}; }

// Stores O100, OX0 and (when given) the subroutine P255 as a download would
// (program words, start pointers, length with the end word, checksums).
inline void Load(const Words& main, const Words& ox0, const Words& p255 = {}) {
  Words words{99, 1, 10480};
  words.insert(words.end(), main.begin(), main.end());
  const size_t axisStart = words.size();
  for (uint16_t w : {uint16_t(99), uint16_t(1), uint16_t(10280)}) words.push_back(w);
  words.insert(words.end(), ox0.begin(), ox0.end());
  words.push_back(0xFFFF);
  size_t subroutine = 0;
  if (!p255.empty()) {
    for (uint16_t w : {uint16_t(98), uint16_t(1), uint16_t(10279)}) words.push_back(w);
    subroutine = words.size();
    words.insert(words.end(), p255.begin(), p255.end());
    words.push_back(0xFFFF);
  }
  fw::BeginOrEndProgramWrite(0);
  for (size_t i = 0; i < words.size(); ++i) fw::F.Memory.ProgramMemory[i] = words[i];
  fw::ProgramPointerTable()[fw::PointerO100] = 3;
  fw::ProgramPointerTable()[fw::PointerOX0] = uint16_t(axisStart + 3);
  if (subroutine) fw::ProgramPointerTable()[255] = uint16_t(subroutine);
  fw::ProgramLength() = uint16_t(words.size());
  fw::BeginOrEndProgramWrite(uint16_t(words.size()));
}

inline int D(int axis, int k) { return 1816 + 80 * axis + k; }
inline int32_t Read32(int d) { return int32_t(fw::DReg32(d)); }
inline int32_t Position(int axis) { return int32_t(fw::F.ModuleRegisterTable[fw::AxisRegisterBase(axis) + 10]); }

class AxisProgram : public ::testing::Test {
protected:
  void SetUp() override {
    fw::FirmwarePowerOn();
    fw::F.HostLinkOnChannel0 = true;
    for (int a = 0; a < fw::AxisCount; ++a) {
      fw::SetAxisWord32(a, 6, 100000);  // maximum speed
      fw::SetAxisWord32(a, 8, 1000);    // bias speed
      fw::AxisWord(a, 20) = 100;        // ramps
      fw::AxisWord(a, 21) = 100;
    }
  }

  // Called after every 10 ms tick (positions of the tick are output).
  std::function<void()> onTick;

  // One millisecond of the shell.
  void Pass() { fwtest::ShellMillisecond(onTick); }
  void RunMs(int ms) {
    for (int i = 0; i < ms; ++i) Pass();
  }
  // Runs until the condition holds; the milliseconds it took, -1 after the limit.
  template <typename Condition>
  int RunUntil(Condition done, int limit = 60000) {
    for (int ms = 0; ms < limit; ++ms) {
      if (done()) return ms;
      Pass();
    }
    return -1;
  }

  // Loads the axis program (O100 empty unless given) and starts it through M1074.
  void Start(const Words& ox0, const Words& main = {}, const Words& p255 = {}) {
    Load(main, ox0, p255);
    fw::SetM(1074, true);
    RunMs(5);
  }
  static bool Running() { return fw::F.Contexts[0].ProgramFlags & 1; }
  static bool Ended() { return !Running() && fw::F.Contexts[0].StateFunction == fw::AxisIdle; }
  // Runs the axis program to its end.
  void Finish(int limit = 60000) { ASSERT_GE(RunUntil(Ended, limit), 0) << "the axis program did not end"; }

  static void Write(int d, uint16_t value) {
    fw::DReg(d) = value;
    if (d >= fw::SpecialRegisterFirstD && d <= fw::SpecialRegisterLastD)
      fw::SpecialRegisterWritten(uint16_t(d - fw::SpecialRegisterFirstD));
  }
  static void Write32(int d, int32_t value) {
    Write(d, uint16_t(uint32_t(value)));
    Write(d + 1, uint16_t(uint32_t(value) >> 16));
  }
};

}  // namespace axisprog
