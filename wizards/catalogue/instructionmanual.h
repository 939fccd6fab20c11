#pragma once
// The instruction manuals of the Help menu: one HTML page per language that
// lists every instruction the compilers accept with what it does. An
// application instruction's description and its operands' explanations are
// the instruction table's own (the rows the wizard shows, made from the
// compilers), in the language of the language's instruction help file
// ("DataBase_<suffix>.txt"), so the manual says what the wizard says; a
// motion instruction's description is the manual's own (the motion wizard
// has no table), kept here for every motion mnemonic of the compilers.
#include <string>
#include <vector>

#include "apicatalog.h"
#include "commandhelp.h"

struct TInstructionManualLanguage {
  const char* file;         // the page's file name
  const char* lang;         // its HTML language tag
  const char* helpFile;     // the instruction help file of the language
  const char* title;        // the page's title
  const char* intro;        // the paragraph under it (HTML)
  const char* basic;        // the heading of the application instructions
  const char* motion;       // the heading of the motion instructions
  const char* instruction;  // the table's column heads
  const char* does;
  const char* operands;
  int motionText;  // the language's column of the motion descriptions
};

// English, Traditional Chinese, Simplified Chinese.
const std::vector<TInstructionManualLanguage>& InstructionManualLanguages();

// What a motion mnemonic does, in the language's column (0 English, 1
// Traditional, 2 Simplified Chinese); empty for a mnemonic the manual does
// not describe.
std::string MotionDescription(const std::string& mnemonic, int language);

// The page of a language. `rows`: the instruction table's rows in record
// order; `help`: the language's help file parsed, whose texts stand for the
// rows' English ones when it holds one line per row (else the English
// stays). `basic` and `motion`: the compilers' mnemonics.
std::string InstructionManualHtml(const TInstructionManualLanguage& language, const std::vector<TCmdRow>& rows,
                                  const TCommandHelpTexts& help, const std::vector<std::string>& basic,
                                  const std::vector<std::string>& motion);
