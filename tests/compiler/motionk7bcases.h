#pragma once
// Three-axis motion statements of K7B with their words (axis-pattern word
// behind the instruction word): the compiler's K7B motion corpus, also the
// reference of the controller firmware's assembler.
#include <cstdint>

#include "compilertestutil.h"

namespace motionk7b {

constexpr uint16_t H = 0x8007;

inline const TStatementCase kK7BCases[] = {
    {{K7B}, "DRV X10", {5, 0x8000, H, 0, 10}},
    {{K7B}, "DRV X10 FX5 Z20 FZ5", {5, 0xCC00, H, 0, 10, H, 0, 5, H, 0, 20, H, 0, 5}},
    {{K7B}, "DRV Y10 X5", {}},
    {{K7B}, "DRV X10 FY5", {}},
    {{K7B}, "DRV X10 FX-5", {}},
    {{K7B}, "DRV X10 X20", {}},
    {{K7B}, "DRV XY0", {}},
    {{K7B}, "DRV X10 M3", {5, 0x8000, H, 0, 10, 97, 7, 3}},
    {{K7B}, "G00 Z3 Y2 X1", {0xFF, 0xA800, H, 0, 1, H, 0, 2, H, 0, 3}},
    {{K7B}, "G00 X1 Y2 Z3 M8", {0xFF, 0xA800, H, 0, 1, H, 0, 2, H, 0, 3, 97, 7, 8}},
    {{K7B}, "LIN X10 Z5 F100", {7, 0xA001, H, 0, 10, H, 0, 5, H, 0, 100}},
    {{K7B}, "LIN X10 Z5 F-100", {}},
    {{K7B}, "LIN Z5 X10", {}},
    {{K7B}, "LIN F100 X10", {}},
    {{K7B}, "LIN X10 X20", {}},
    {{K7B}, "G01 Y5 F100 X6", {0x1FF, 0xC001, H, 0, 6, H, 0, 5, H, 0, 100}},
    {{K7B}, "CW X10 Y10 I5 J5 F100", {8, 0xD9, H, 0, 10, H, 0, 10, H, 0, 5, H, 0, 5, H, 0, 100}},
    {{K7B}, "CW X10 Y10 J5 I5", {}},
    {{K7B}, "CW X10 Y10 K5 J5", {}},
    {{K7B}, "CW X10 Z10 I5 K5", {8, 0xB4, H, 0, 10, H, 0, 10, H, 0, 5, H, 0, 5}},
    {{K7B}, "CW Z10 I5 J5", {}},
    {{K7B}, "CW X10 Y10 I1 J1 K1", {}},
    {{K7B}, "CW X10 R5 F1 Y2", {}},
    {{K7B}, "CCW X10 R5 F100", {10, 0x83, H, 0, 10, H, 0, 5, H, 0, 100}},
    {{K7B}, "CCW X10 R-5", {10, 0x82, H, 0, 10, H, 0xFFFF, 0xFFFB}},
    {{K7B}, "G03 R2 F5 X1", {0x3FF, 0x83, H, 0, 1, H, 0, 2, H, 0, 5}},
    {{K7B}, "G02 Z2 X1 K3", {0x2FF, 0xA4, H, 0, 1, H, 0, 2, H, 0, 3}},
    // G-code forms: a leading I, J, K or F is put into the pattern's order
    // like any other operand; a token no pattern holds refuses the line.
    {{K7B}, "G02 K3 Z2 X1", {0x2FF, 0xA4, H, 0, 1, H, 0, 2, H, 0, 3}},
    {{K7B}, "G02 I100 X10 Y0", {0x2FF, 0xD0, H, 0, 10, H, 0, 0, H, 0, 100}},
    {{K7B}, "G02 I100 J5 X10", {0x2FF, 0x98, H, 0, 10, H, 0, 100, H, 0, 5}},
    {{K7B}, "G02 J5 X10 Y0 I3", {0x2FF, 0xD8, H, 0, 10, H, 0, 0, H, 0, 3, H, 0, 5}},
    {{K7B}, "G02 F10 X10 I5", {0x2FF, 0x91, H, 0, 10, H, 0, 5, H, 0, 10}},
    {{K7B}, "G03 K5 X10 Z0", {0x3FF, 0xA4, H, 0, 10, H, 0, 0, H, 0, 5}},
    {{K7B}, "G01 F500 X10", {0x1FF, 0x8001, H, 0, 10, H, 0, 500}},
    {{K7B}, "G1 F5 Z5", {0x1FF, 0x2001, H, 0, 5, H, 0, 5}},
    {{K7B}, "G01 F500 I5", {}},
    {{K7B}, "G02 I5 J5", {}},
    {{K7B}, "G00 F9 X1", {}},
    {{K7B}, "G00 X1 F9", {}},
    {{K7B}, "G00 FX9 X1", {}},
    {{K7B}, "G01 I5 X10", {}},
    {{K7B}, "G01 X10 R5", {}},
    {{K7B}, "G01 X10 P5", {}},
    {{K7B}, "G01 X10 Y5 FX3", {}},
    {{K7B}, "G02 X10 Y0 R5 I3", {}},
    {{K7B}, "G02 X10 I5 K3 F1 F2", {}},
    // A feed alone sets no speed: no pattern holds a feed without an axis.
    {{K7B}, "G01 F500", {}},
    {{K7B}, "G01 F500 M3", {}},
    {{K7B}, "G02 F5", {}},
    {{K7B}, "G00 F500", {}},
    {{K7B}, "G17 G01 F500", {}},
    {{K7B}, "G01 Z5 F500", {0x1FF, 0x2001, H, 0, 5, H, 0, 500}},
    // A Z word of an arc is its helical pattern (the two-axis models refuse it).
    {{K7B}, "G02 X10 Y0 Z5 I5 J0", {0x2FF, 0xF8, H, 0, 10, H, 0, 0, H, 0, 5, H, 0, 5, H, 0, 0}},
    {{K7B}, "G02 Z5 M3", {}},
    // A decimal point before any motion code, in an operand that takes a
    // whole number, is refused (the assembler reads it as thousandths).
    {{K7B}, "MOV K1.5 D0", {}},
    // Words in front of a motion code.
    {{K7B}, "F500 G01 X10", {}},
    {{K7B}, "I5 G02 X10 Y0", {}},
    {{K7B}, "X10 G01 Y5", {}},
    {{K7B}, "G00 X1 G01 Y2", {}},
    {{K7B}, "INTR X10 F5", {0xA011, H, 0, 10, H, 0, 5}},
    {{K7B}, "INTR Y10 X5", {}},
    {{K7B}, "INTR X10 Y5 F1", {0xE011, H, 0, 10, H, 0, 5, H, 0, 1}},
    {{K7B}, "SETT Z5", {28, 0x2000, H, 0, 5}},
    {{K7B}, "SETT X1 Y-2 Z3", {28, 0xE000, H, 0, 1, H, 0xFFFF, 0xFFFE, H, 0, 3}},
    {{K7B}, "SETT Y1 X2", {}},
    {{K7B}, "DINTR X10 F1 F2", {0x8013, H, 0, 10, H, 0, 1, H, 0, 2}},
    {{K7B}, "SINTR X10 F1 F2", {}},
    {{K7B}, "SINTR Y10 F1", {0x12, H, 0, 10, H, 0, 1}},
    {{K7B}, "MOVC X5 Y6", {21, H, 0, 5, H, 0, 6}},
    {{K7B}, "MOVC Y6", {}},
    {{K7B}, "CNTC I1 J2", {22, H, 0, 1, H, 0, 2}},
    {{K7B}, "TIM 5", {12, H, 0, 5}},
};

}  // namespace motionk7b
