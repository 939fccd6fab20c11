#pragma once
// Which operands of a motion statement name devices: the rule the device
// comment window's used marks and the ladder window's device comments under
// box cells share. In a motion statement (G01 X100 Y200, a continuation line
// X100 Y200, DRV, TIM ...) the words after the axis, speed, centre and
// radius letters are positions and speeds: only a register there (XD100) and
// a register operand (TIM D5) are devices; numbers, constants and M-codes
// are none.
#include <string>

// A box whose mnemonic (trimmed, upper case) starts a motion statement: one
// the motion code table lists (`listed`), a G code in any of its spellings
// (G1, G01, G01Z, G17) or a continuation line, which starts with an axis
// word (X100, Y-5, Z.5).
bool IsMotionStatement(const std::string& mnemonic, bool listed);

// The device an operand (trimmed, upper case) of a motion statement names:
// after its letters (X, Y, Z, I, J, K, R, F, or FX, FY, FZ) and signs, a
// register D (DD read as D, an index "@V3" or "V3" after its number left
// out). Numbers, constants (K, KK, H) and M-codes name none: an empty text.
std::string MotionOperandDevice(std::string operand);
