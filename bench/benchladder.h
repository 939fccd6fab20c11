#pragma once
// The long ladder of the editor benchmarks: networks of eight IL lines each
// (contacts, a comparison, a coil, a MOV box, a SET) with a network comment,
// and an editor host that shows it.
#include <string>
#include <vector>

#include "editorhost.h"
#include "ldforminfo.h"

class TBenchHost : public TNeutralEditorHost {
public:
  TLDFormInfo* program = nullptr;
  TLDFormInfo* GetCurrentLadder() const override { return program; }
};

inline std::vector<std::string> BenchLadderProgram(int networks) {
  std::vector<std::string> lines;
  for (int i = 0; i < networks; ++i) {
    const std::string a = std::to_string(i % 64), b = std::to_string((i + 1) % 64), m = std::to_string(i % 1000);
    for (const std::string& l :
         {"LD X" + a, "AND X" + b, "OR M" + m, "ANI M" + b, "AND> D" + a + " K5", "OUT Y" + a, "MOV K1 D" + m,
          "SET M" + a, std::string("NETCMD "), "Network " + std::to_string(i + 1), std::string("NETEND")})
      lines.push_back(l);
  }
  return lines;
}
