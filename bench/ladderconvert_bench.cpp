// IL to ladder: the time to convert one network at the element limit of each
// shape whose block reduction once grew steeply (all parallel, right-nested
// ORB, alternating ANB and ORB), the time to refuse such a network far
// beyond the limit, and the time to convert 5,000 ordinary networks. Each
// figure is the best of several runs; the target is printed beside it.
//
// usage: bench_ladder_convert [runs, default 20]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "ladder.h"

namespace {

using Lines = std::vector<std::string>;

std::string N(const char* device, int i) { return std::string(device) + std::to_string(i); }

// LD M0, OR M1 ... : one block of `contacts` links.
Lines AllParallel(int contacts) {
  Lines l{"LD M0"};
  for (int i = 1; i < contacts; ++i) l.push_back("OR " + N("M", i));
  l.push_back("OUT Y0");
  return l;
}

// LD M0, LD M1 ... LD Mn, then n ORB: each ORB joins the last two blocks.
Lines RightNestedOrb(int loads) {
  Lines l;
  for (int i = 0; i < loads; ++i) l.push_back("LD " + N("M", i));
  for (int i = 1; i < loads; ++i) l.push_back("ORB");
  l.push_back("OUT Y0");
  return l;
}

// LD M0 ... LD Mn, then ORB, ANB, ORB, ANB ...: parallel groups nested in
// series nested in parallel groups, as deep as the loads allow.
Lines AlternatingAnbOrb(int loads) {
  Lines l;
  for (int i = 0; i < loads; ++i) l.push_back("LD " + N("M", i));
  for (int i = 1; i < loads; ++i) l.push_back(i % 2 ? "ORB" : "ANB");
  l.push_back("OUT Y0");
  return l;
}

Lines Ordinary(int networks) {
  Lines l;
  for (int i = 0; i < networks; ++i) {
    l.push_back("LD " + N("X", i % 64));
    l.push_back("AND " + N("X", (i + 1) % 64));
    l.push_back("OR " + N("M", i % 1000));
    l.push_back("ANI " + N("X", (i + 2) % 64));
    l.push_back("OUT " + N("Y", i % 64));
  }
  return l;
}

double BestMs(int runs, const std::function<void(TLadder&)>& f) {
  double best = 1e30;
  for (int r = 0; r < runs; ++r) {
    TLadder ladder;  // made and freed outside the measured time
    const auto t0 = std::chrono::steady_clock::now();
    f(ladder);
    const auto t1 = std::chrono::steady_clock::now();
    best = std::min(best, std::chrono::duration<double, std::milli>(t1 - t0).count());
  }
  return best;
}

// Converts and reports the network's element count (0 when refused).
int Convert(TLadder& ladder, const Lines& lines, TILTextProblem* problem = nullptr) {
  if (!ladder.FromILText(lines, false, problem)) return 0;
  return ladder.networkList.front().ElementCount();
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
  struct Shape {
    const char* name;
    Lines lines;
  } shapes[] = {
      {"all parallel (LD, 254 OR)", AllParallel(255)},
      {"right-nested ORB (255 LD, 254 ORB)", RightNestedOrb(255)},
      {"alternating ORB/ANB (171 LD)", AlternatingAnbOrb(171)},
  };
  std::printf("IL to ladder, one network at the element limit of %d (best of %d runs)\n", MaxInputElements, runs);
  for (const Shape& s : shapes) {
    TLadder ladder;
    const int elements = Convert(ladder, s.lines);
    const double ms = BestMs(runs, [&](TLadder& l) { Convert(l, s.lines); });
    std::printf("  %-38s %3d elements  %8.3f ms   target <= 10 ms\n", s.name, elements, ms);
  }
  std::printf("Refused, far beyond the limit (stays IL)\n");
  for (const Shape& s :
       {Shape{"3,000 parallel OR", AllParallel(3000)}, Shape{"3,000 right-nested ORB", RightNestedOrb(3000)},
        Shape{"1,000 alternating ORB/ANB", AlternatingAnbOrb(1000)}}) {
    TILTextProblem problem;
    TLadder ladder;
    Convert(ladder, s.lines, &problem);
    const double ms = BestMs(runs, [&](TLadder& l) { Convert(l, s.lines); });
    std::printf("  %-38s line %d: %s  %8.3f ms\n", s.name, problem.line, problem.message.c_str(), ms);
  }
  const Lines ordinary = Ordinary(5000);
  const double ms = BestMs(runs, [&](TLadder& l) { l.FromILText(ordinary, false); });
  std::printf("5,000 ordinary networks (%zu lines)          %8.3f ms   target <= 50 ms\n", ordinary.size(), ms);
  return 0;
}
