// IL line to ladder element: the time to resolve every line of the compile
// form of a ladder of 20,000 networks (as the error list and go-to-line do,
// one call per line), with the target printed beside it.
//
// usage: bench_ladder_resolve [networks, default 20000]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "ladder.h"

int main(int argc, char** argv) {
  const int networks = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20000;
  std::vector<std::string> lines;
  for (int i = 0; i < networks; ++i) {
    lines.push_back("LD X" + std::to_string(i % 64));
    lines.push_back("OR M" + std::to_string(i % 1000));
    lines.push_back("OUT Y" + std::to_string(i % 64));
  }
  TLadder ladder;
  if (!ladder.FromILText(lines, false)) return 1;
  std::string text;
  const auto t0 = std::chrono::steady_clock::now();
  ladder.ToILText(text, false);
  const auto t1 = std::chrono::steady_clock::now();
  int resolved = 0;
  networkListItrType network;
  nodeItrType position;
  for (int line = 0; line < int(ladder.ilLineMap.size()); ++line)
    resolved += ladder.ResolveILLine(line, network, position);
  const auto t2 = std::chrono::steady_clock::now();
  using ms = std::chrono::duration<double, std::milli>;
  std::printf("Compile form of %d networks (%zu map records)   %8.3f ms\n", networks, ladder.ilLineMap.size(),
              ms(t1 - t0).count());
  std::printf("Resolving every line (%d resolved)              %8.3f ms   target <= 100 ms\n", resolved,
              ms(t2 - t1).count());
  return 0;
}
