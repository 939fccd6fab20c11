#pragma once
// Which words of a motion statement name devices: the one rule behind Find
// and Replace in the ladder, the device comment window's used marks and the
// device comments under the cells of instruction boxes.
//
// A motion statement is a G-code line (G01 X100 Y200 F500 M3, a dwell G04
// X1.5), a continuation line (X100 Y200), an instruction of the motion code
// table (DRV XD100 FX500, TIM D5, DRVZ M7) or a stand-alone M-code (M10),
// each also written without blanks as an imported G-code line gives it
// (G01X100Y200M3). Of its words only the registers are devices
// (D100 in XD100, TIM D5); its instruction (G01, DRV) is no device but may be
// replaced; positions, centres, radii, speeds, times and M-codes name none.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TLDNode;

// A box whose mnemonic (trimmed, upper case) starts a motion statement: one
// the motion code table lists (`listed`), a G code in any of its spellings
// (G1, G01, G01Z, G17, G01X10), a continuation line, which starts with an
// axis word (X100, Y-5, Z.5), or an M-code (M10).
bool IsMotionStatement(const std::string& mnemonic, bool listed);

enum class TMotionPartKind : uint8_t {
  Instruction,  // the mnemonic of a listed instruction, a G code
  Register,     // a word naming a D register: a device
  Value,        // a position, centre, radius, speed, time or constant: no device
  MCode,        // an M-code: no device
};

// One part of a motion statement's text: a word, or a piece of a word
// written without blanks (G01X10 is G01 and X10).
struct TMotionPart {
  size_t begin = 0, end = 0;  // bytes of the text
  TMotionPartKind kind = TMotionPartKind::Value;
  std::string device;                     // of a register: the device (D100; DD20 gives D20)
  size_t deviceBegin = 0, deviceEnd = 0;  // of a register: where the text writes the device
};

// The parts of a motion statement's text (its words joined by blanks, upper
// case), in order; `listed` as for IsMotionStatement.
std::vector<TMotionPart> MotionStatementParts(const std::string& text, bool listed);

// The device an operand (trimmed, upper case) of a motion statement names:
// its register (D100 of XD100, FXDD20@V3 gives D20); numbers, constants (K,
// KK, H), positions and M-codes name none: an empty text.
std::string MotionOperandDevice(const std::string& operand);

// The device whose comment is written under a cell of the ladder and edited
// there: the operand of a contact or coil; of a cell of an instruction box
// its operand as it stands, but in a motion statement its register only and
// nothing under the statement's first cell. `listed` tells the mnemonics the
// motion code table holds.
std::string CellCommentDevice(const TLDNode& cell, const std::function<bool(const std::string&)>& listed);
// The same for a cell of `box` (an instruction box, or the element itself).
std::string CellCommentDevice(const TLDNode& box, const TLDNode& cell,
                              const std::function<bool(const std::string&)>& listed);
