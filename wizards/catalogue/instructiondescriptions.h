#pragma once
// What the instruction catalogue says of each application instruction that
// the compilers do not know themselves: its wizard page, the names and
// explanations of its operands and its description (English; the language
// files carry the other languages). One family per instruction with its
// forms: the plain form, then the pulse (P), 32-bit (D) and 32-bit pulse
// forms as the compilers name them.
#include <string>
#include <vector>

struct TOperandText {
  const char* name;         // OP
  const char* explanation;  // Device
};

struct TInstructionFamily {
  const char* page;                // Cmd_Type
  std::vector<const char*> forms;  // mnemonics, the plain form first
  std::vector<TOperandText> operands;
  const char* comment;  // description of the plain form
};

const std::vector<TInstructionFamily>& InstructionFamilies();

// The description of one form: the family's, with "(pulse)", "(32-bit)" or
// "(32-bit, pulse)" after it for the P, D and DP forms of the plain mnemonic.
std::string FormComment(const TInstructionFamily& family, const std::string& mnemonic);
