#pragma once
// Code words of hand-assembled instructions for the firmware tests: operands
// (constants, registers, bits, floats) and instructions built from them.
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "fwstate.h"

namespace fwcode {

using Words = std::vector<uint16_t>;

inline Words K(int32_t v) { return {7, uint16_t(v)}; }
inline Words K32(int64_t v) { return {0x8007, uint16_t(uint32_t(v) >> 16), uint16_t(uint32_t(v))}; }
inline Words H(uint16_t v) { return {6, v}; }
inline Words D(int n) { return {1, uint16_t(n)}; }
inline Words D32(int n) { return {0x8001, uint16_t(n)}; }
inline Words Bit(int bitIndex) { return {0, uint16_t(bitIndex)}; }
inline Words Mb(int n) { return Bit(fw::BitM(n)); }
// A group of k x 4 bits (KkM..).
inline Words Group(int k, int bitIndex) { return {uint16_t(7 + k), uint16_t(bitIndex)}; }
// A single-precision constant.
inline Words Fl(float f) {
  uint32_t b;
  std::memcpy(&b, &f, sizeof b);
  return {0x8006, uint16_t(b >> 16), uint16_t(b)};
}
// The label operand P n.
inline Words P(int n) { return {1, uint16_t(fw::DProgramPointers + n)}; }

// An instruction: its opcode word followed by its operands.
inline Words I(uint16_t opcode, std::initializer_list<Words> operands = {}) {
  Words w = {opcode};
  for (const Words& o : operands) w.insert(w.end(), o.begin(), o.end());
  return w;
}
inline Words Join(std::initializer_list<Words> parts) {
  Words w;
  for (const Words& p : parts) w.insert(w.end(), p.begin(), p.end());
  return w;
}
// LD M1000 (on while the program runs): an always-true condition.
inline Words Always() { return I(29, {Mb(1000)}); }
inline Words Ld(int bitIndex) { return I(29, {Bit(bitIndex)}); }
inline Words Out(int bitIndex) { return I(67, {Bit(bitIndex)}); }

inline float AsFloat(uint32_t bits) {
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}
inline uint32_t FloatBits(float f) {
  uint32_t b;
  std::memcpy(&b, &f, sizeof b);
  return b;
}

}  // namespace fwcode
