#pragma once
// The records of the decoders' instruction tables.
//
// CmdText is printed unchanged at the start of an instruction's line and
// carries its own separator: "LD " (operands follow), "ANB" (none), "CJ P"
// (the label number follows directly).
//
// OperandCount of the API records is the number of operands. Of the motion
// records it is the number of operands plus one: a motion line stays open
// after its last operand, so that an M code can still join it.
#include <string>

// Basic and control instructions.
struct TQZ_APIcmdType {
  std::string CmdText;
  int OperandCount = 0;

  TQZ_APIcmdType() = default;
  TQZ_APIcmdType(std::string text, int operandCount) : CmdText(std::move(text)), OperandCount(operandCount) {}
};

// Word instructions that also have a 32-bit form written with a leading "D".
struct TQZ_APIcmdAddDType {
  std::string CmdText;
  int OperandCount = 0;

  TQZ_APIcmdAddDType() = default;
  TQZ_APIcmdAddDType(std::string text, int operandCount) : CmdText(std::move(text)), OperandCount(operandCount) {}
};

// Floating-point instructions.
struct TQZ_APIcmdFloatType {
  std::string CmdText;
  int OperandCount = 0;

  TQZ_APIcmdFloatType() = default;
  TQZ_APIcmdFloatType(std::string text, int operandCount) : CmdText(std::move(text)), OperandCount(operandCount) {}
};

// Motion and G-code instructions.
//  NoAxisPattern non-zero: no operand pattern is looked up; the first operand
//    prints without an axis letter.
//  GCodeFormat non-zero: 32-bit constants print as decimals with three places.
//  KeyOffset: subtracted from the instruction word before the pattern lookup,
//    so that one instruction uses the operand patterns of another.
struct TQZ_MOTcmdType {
  std::string CmdText;
  int OperandCount = 0;
  int NoAxisPattern = 0;
  int GCodeFormat = 0;
  int KeyOffset = 0;

  TQZ_MOTcmdType() = default;
  TQZ_MOTcmdType(std::string text, int operandCount, int noAxisPattern, int gCodeFormat, int keyOffset)
      : CmdText(std::move(text)),
        OperandCount(operandCount),
        NoAxisPattern(noAxisPattern),
        GCodeFormat(gCodeFormat),
        KeyOffset(keyOffset) {}
};

// Operand pattern of a motion instruction, keyed by the instruction word with
// its axis bits: axis tokens of one or two letters, each followed by one blank
// ("X FX Y FY "); the n-th token is printed in front of the n-th operand.
struct TQZ_MOTcmdOPType {
  std::string PatternText;
  int OperandCount = 0;

  TQZ_MOTcmdOPType() = default;
  TQZ_MOTcmdOPType(std::string text, int operandCount) : PatternText(std::move(text)), OperandCount(operandCount) {}
};
