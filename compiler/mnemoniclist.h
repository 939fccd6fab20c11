#pragma once
// The mnemonics the compilers know, for those who list them (the IL
// editor's keyword files are kept in step with these lists by a test).
#include <string>
#include <vector>

struct TMnemonicList {
  // Instructions without motion: contacts, coils, word, comparison, float,
  // flow and module instructions with their pulse (P) and 32-bit (D) forms.
  std::vector<std::string> basic;
  // Motion instructions and the G codes, every model's.
  std::vector<std::string> motion;
};

// The mnemonics of the dispatch tables, in table order, without repeats.
TMnemonicList CompilerMnemonics();
