// Writes the instruction manuals of the Help menu: one HTML file per
// language, listing the instructions the compilers accept, from the
// compilers' own mnemonic tables (the K7B and K7AC compilers extend the K7A
// compiler and share its tables), so the manual never lists an instruction
// the compilers do not know.
//
// usage: qz_instruction_manual <folder>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "mnemoniclist.h"

namespace {

struct TManualText {
  const char* file;
  const char* lang;
  const char* title;
  const char* intro;
  const char* basic;
  const char* motion;
};

const TManualText Manuals[] = {
    {"Arvane APP ENG_V1.0.1.html", "en", "QZ Instruction Manual",
     "The instructions the compilers of the QZ models K7A, K7B and K7AC accept.", "Basic instructions",
     "Motion instructions"},
    {"Arvane APP TC_V1.0.1.html", "zh-Hant", "QZ 指令手冊", "QZ 機型 K7A、K7B 及 K7AC 的編譯器接受的指令。", "基本指令",
     "運動指令"},
    {"Arvane APP SC.html", "zh-Hans", "QZ 指令手册", "QZ 机型 K7A、K7B 及 K7AC 的编译器接受的指令。", "基本指令",
     "运动指令"},
};

std::string Escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '<')
      out += "&lt;";
    else if (c == '>')
      out += "&gt;";
    else if (c == '&')
      out += "&amp;";
    else
      out += c;
  }
  return out;
}

std::string Table(const std::vector<std::string>& names) {
  std::string out = "<table border=\"1\" cellpadding=\"3\">\n";
  for (size_t i = 0; i < names.size(); i += 8) {
    out += "<tr>";
    for (size_t j = i; j < i + 8 && j < names.size(); ++j) out += "<td><code>" + Escaped(names[j]) + "</code></td>";
    out += "</tr>\n";
  }
  return out + "</table>\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  const TMnemonicList list = CompilerMnemonics();
  for (const TManualText& m : Manuals) {
    const std::string path = std::string(argv[1]) + "/" + m.file;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << "<!DOCTYPE html>\n<html lang=\"" << m.lang << "\"><head><meta charset=\"utf-8\"><title>" << m.title
        << "</title></head>\n<body>\n<h1>" << m.title << "</h1>\n<p>" << m.intro << "</p>\n";
    out << "<h2>" << m.basic << "</h2>\n" << Table(list.basic) << "<h2>" << m.motion << "</h2>\n" << Table(list.motion);
    out << "</body></html>\n";
    if (!out) {
      std::fprintf(stderr, "%s: cannot write %s\n", argv[0], path.c_str());
      return 1;
    }
  }
  return 0;
}
