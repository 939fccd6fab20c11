#pragma once
// Helpers shared by the decoder tests.
#include <string>
#include <utility>
#include <vector>

#include "decodebase.h"
#include "linenotable.h"

namespace decodertest {

// Code text from words written with blanks between them ("001D 0000 0400").
inline std::string Code(const std::string& spaced) {
  std::string out;
  for (char c : spaced)
    if (c != ' ') out += c;
  return out;
}

// The text of lines given without their CR LF.
inline std::string Lines(std::initializer_list<const char*> lines) {
  std::string out;
  for (const char* l : lines) {
    out += l;
    out += "\r\n";
  }
  return out;
}

// The (line, words) entries of a line table, rebuilt from its lookups (every
// entry the decoder adds holds at least one word).
inline std::vector<std::pair<int, int>> Entries(const TLineNoTable& table) {
  std::vector<int> words(table.GetCount(), 0);
  for (int a = 0; a <= table.GetEndOffset(); ++a) {
    const int e = table.FindEntry(a);
    ++words[e < 0 ? table.GetCount() - 1 : e];  // the last word: the last entry
  }
  std::vector<std::pair<int, int>> out;
  for (int i = 0; i < table.GetCount(); ++i) out.emplace_back(table.EntryLine(i), words[i]);
  return out;
}

// Decodes `code` with a fresh line table and returns the text.
struct TDecoded {
  std::string text;
  std::vector<std::pair<int, int>> entries;
};

inline TDecoded DecodeWith(TDecodeBase& decoder, const std::string& code) {
  TLineNoTable table;
  decoder.SetLineNoTable(&table);
  decoder.Decode(code);
  TDecoded out{decoder.GetText(), Entries(table)};
  decoder.SetLineNoTable(nullptr);
  return out;
}

}  // namespace decodertest
