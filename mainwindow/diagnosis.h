#pragma once
// The program error checks of a running controller (the Diagnosis commands):
// which registers of the monitoring job's latest round name a program's
// error code and error address, and the writes that clear the errors.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

class TLineNoTable;

enum class TProgramCheck { O100, Ox, Oy };

// A register's 16-bit value as the monitoring job last read it; false when
// the job did not read it.
using TRegisterLookup = std::function<bool(const std::string& device, uint16_t& value)>;

struct TProgramError {
  uint16_t code = 0;
  int32_t line = 0;
};

// The error of a program: its code register (0 when not read; for O100 the
// state text of the status bar overrides it: "WDT" gives 0x1008, else "LV"
// 0x1009) and the IL line of its error address register (0 when not read;
// Oy has none and takes the line of offset -1) in the line table of the last
// compile.
TProgramError CheckProgramError(TProgramCheck check, const TRegisterLookup& registers, const std::string& o100StateText,
                                const TLineNoTable& lines);

// The writes that clear the controller's error registers and bits, in the
// order they are queued: a device and its display format.
struct TErrorClearWrite {
  const char* device;
  const char* format;
};
inline constexpr std::array<TErrorClearWrite, 10> ErrorClearWrites = {{{"D1802", "d16s"},
                                                                       {"D1857", "d16s"},
                                                                       {"D1937", "d16s"},
                                                                       {"D2017", "d16s"},
                                                                       {"M1953", "bit"},
                                                                       {"M1793", "bit"},
                                                                       {"M1873", "bit"},
                                                                       {"M2033", "bit"},
                                                                       {"M1008", "bit"},
                                                                       {"M1009", "bit"}}};
