// The simulator's built-in program: an electronic-CAM demonstration in IL,
// assembled by the firmware's own assembler.
#include <cstring>

#include "firmware.h"
#include "ilassembler.h"
#include "programmemory.h"

namespace fw {

namespace {

// Two CAM tables of 301 points.
constexpr uint16_t BuiltInCamSize = 0x8000 | 301;

// O100 prepares the registers on the first scan and calls the subroutines
// every scan. P0 sets the axis parameters. P11 turns the requests M20-M24
// into M30 (CAM wanted) and axis commands. P1 builds the CAM curve through
// module 100 (register 10000, parameter block D370-D383), engages CAM on X
// and steps D360 (0 idle, 1 engaging, 2 waiting for M1812, 3 engaged; D361
// counts engagements); it releases CAM when M30 goes off. P10 converts the
// ratio registers D400-D410 to floats in D420-D441 (D420 is the synchronous
// ratio, D422 x 100000 the ramp ratio limit). P2 reads the CAM state (five
// values of register 10001 into D300-D309) while CAM runs and keeps a cut
// window of +-1000 around the table position in D320-D323.
constexpr const char* BuiltInText =
    "O100;"
    "LD M1002;"
    "MOV K1 D400;MOV K1 D401;MOV K1 D402;MOV K1 D403;MOV K1 D404;MOV K1 D405;"
    "MOV K1 D406;MOV K1 D407;MOV K1 D408;MOV K1 D409;MOV K1 D410;"
    "DMOV K0 D1848;DMOV K0 D1860;DMOV K0 D1862;"
    "RST M1035;"
    "LD M1000;"
    "CALL P0;CALL P2;CALL P1;CALL P11;"
    "LD M1813;"
    "RST M1813;"
    "M102;"

    "P0;"
    "LD M1002;"
    "MOV K6 D1799;"
    "MOV H30 D1816;DMOV K50000 D1840;MOV H305 D1864;"
    "DMOV K2000 D1828;DMOV K1000 D1830;MOV K2450 D1833;"
    "MOV H4030 D1896;DMOV K1001 D1920;MOV K30000 D1916;MOV K30000 D1917;"
    "DMOV K6000 D1902;DMOV K1000 D1904;MOV H10 D1926;"
    "SRET;"

    "P1;"
    "LD M1002;"
    "DMOV K1000 D370;DMOV K600 D372;DMOV K300 D374;MOV K3 D380;MOV K0 D381;"
    "MOV K0 D360;MOV K0 D361;"
    "LD M30;ANI M31;"
    "CALL P10;"
    "LD M30;ANI M31;"
    "DMOV K10000 D350;DTO K100 D350 D370 K7;"
    "SET M31;MOV K1 D360;"
    "LD M31;AND= D360 K1;"
    "MOV H2000 D1846;MOV K2 D360;"
    "LD M1812;AND= D360 K2;"
    "MOV K3 D360;INC D361;"
    "LDI M30;AND M31;"
    "MOV K0 D1846;RST M31;MOV K0 D360;"
    "SRET;"

    "P2;"
    "LD M1812;"
    "DMOV K10001 D352;DFROM K100 D352 D300 K5;"
    "DADD D304 K1000 D320;DSUB D304 K1000 D322;"
    "SRET;"

    "P10;"
    "LD M1000;"
    "MOV K0 V0;MOV K0 V1;"
    "RPT K11;"
    "LD M1000;"
    "MOV D400V0 D390;MOV K0 D391;DFLT D390 D420V1;"
    "INC V0;ADD V1 K2 V1;"
    "RPE;"
    "LD M1000;"
    "DEMUL D422 F100000.0 D442;"
    "DMOV D420 D376;DMOV D442 D378;"
    "SRET;"

    "P11;"
    "LD M20;SET M30;RST M20;"
    "LD M21;RST M30;RST M21;"
    "LD M22;ANI M30;MOV H40 D1846;"
    "LD M22;RST M22;"
    "LD M23;MOV H40 D1926;RST M23;"
    "LD M24;RST M30;MOV K1 D1926;RST M24;"
    "SRET;";

}  // namespace

const char* BuiltInProgramText() { return BuiltInText; }

int LoadBuiltInProgram() {
  BeginAssembledProgram();
  // The CAM area first, so that the program stays below it; its tables
  // start out as zeros.
  Sys(SysCamSize) = BuiltInCamSize;
  for (int32_t i = CamTableStart(); i <= 0xFFFE; ++i) F.Memory.ProgramMemory[i] = 0;
  char line[128];
  for (const char* p = BuiltInText; *p;) {
    const char* end = std::strchr(p, ';');
    if (!end) break;
    const size_t n = size_t(end - p) + 1;
    if (n > sizeof line) {
      DiscardAssembledProgram();
      return 1;
    }
    std::memcpy(line, p, n);
    if (AssembleIlLine(uint16_t(n), line) != AssemblyOk) {
      DiscardAssembledProgram();
      return 1;
    }
    p = end + 1;
  }
  return EndAssembledProgram() ? 0 : 1;
}

}  // namespace fw
