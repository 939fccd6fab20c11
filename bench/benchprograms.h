#pragma once
// Main programs of basic instructions for the benchmarks: O100, rungs of
// contacts, branches, coils, a timer and a counter, then M102 and the end
// word, as the compiler lays them out.
#include <cstdint>
#include <vector>

#include "fwstate.h"

// Fills words with a program of about `instructions` instructions; returns
// the number of instructions.
inline int BuildBasicProgram(std::vector<uint16_t>& words, int instructions) {
  using namespace fw;
  words = {99, 1, 10480};
  int count = 0;
  int rung = 0;
  while (count + 4 <= instructions) {
    const uint16_t x = uint16_t(BitX(rung % 8)), y = uint16_t(BitY(rung % 64)), m = uint16_t(BitM(rung % 1000));
    switch (rung % 4) {
      case 0:  // LD, AND, OR, OUT
        words.insert(words.end(), {29, 0, x, 31, 0, m, 33, 0, y, 67, 0, y});
        count += 4;
        break;
      case 1:  // LD, ANI, OUT, OUT
        words.insert(words.end(), {29, 0, x, 32, 0, m, 67, 0, m, 67, 0, y});
        count += 4;
        break;
      case 2:  // LDP, SET, LDI, RST
        words.insert(words.end(), {113, 0, x, 37, 0, m, 30, 0, x, 38, 0, m});
        count += 4;
        break;
      default:  // LD, TMR, LD, CNT
        words.insert(words.end(), {29, 0, x, 103, 1, uint16_t(DTimerValues + rung % 256), 7, 100, 29, 0, m, 104, 1,
                                   uint16_t(DCounter16 + rung % 200), 7, 1000});
        count += 4;
        break;
    }
    ++rung;
  }
  words.insert(words.end(), {96, 7, 102, 0xFFFF});
  return count + 1;
}
