// Open and save of a project file of about 10 MB against copying the same
// file. The controller's program memory (64 k words, about two per
// instruction) bounds the ladder programs and the IL program to some 30,000
// instructions each; a project grows large through its monitor tables and
// device comments, which make up the rest.
//
// Each round takes all four side by side; the figures are the medians of the
// rounds beside the best (benchstats.h).
//
// usage: bench_project_file [rounds, default 7]
// QZ_BENCH_INSTRUCTIONS sets the instructions of the ladder programs and of
// the IL program (30000); QZ_BENCH_PHASES prints the steps of an open and a
// save.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "atomicfile.h"
#include "benchstats.h"
#include "projectblocks.h"
#include "projectinfo.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

double Seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

// A project of about `megabytes`: ladder programs and an IL program of
// `instructions` each, the rest monitor tables and device comments in equal
// parts.
void Fill(TProjectInfo& p, double megabytes, int instructions) {
  BuildProjectTree(p.Tree);
  p.InitProgramTags();
  p.BuildPepTree();
  std::string il;
  int count = 0;
  for (int program = 0; count < instructions; ++program) {
    il += program == 0 ? "O100\r\n" : "P" + std::to_string(program % 256) + "\r\n";
    for (int n = 0; n < 200 && count < instructions; ++n, count += 6) {
      const std::string d = std::to_string(n);
      il += "LD X" + std::to_string(n % 8) + "\r\nAND M" + d + "\r\nOR M" + std::to_string(n + 1000) + "\r\nOUT Y" +
            std::to_string(n % 8) + "\r\nLD M" + d + "\r\nMOV K" + d + " D" + d + "\r\n";
    }
    il += program == 0 ? "M102\r\n" : "SRET\r\n";
  }
  p.ConvertILToLadder(il, false);
  for (int n = 0; n < instructions; n += 3)
    p.ILText += "LD X0\r\nAND M10\r\nMOV K100 D200 // a comment of the line\r\n";
  std::string ladder;
  p.GetLadderProgramText(ladder, true);
  const size_t quarter = size_t(std::max(0.0, megabytes * 1024 * 1024 - double(ladder.size() + p.ILText.size())) / 2);
  std::vector<TMonitorRow> rows;
  for (int i = 0; i < 500; ++i)
    rows.push_back({"D" + std::to_string(i), "d16s", "Register of the axis " + std::to_string(i)});
  for (size_t size = 0, n = 0; size < quarter; ++n) {
    p.MonitorTables.push_back(std::make_unique<TmonInfo>(int(n)));
    p.MonitorTables.back()->BlockText = SaveMonitorForm("Table " + std::to_string(n), rows);
    size += p.MonitorTables.back()->BlockText.size();
  }
  for (size_t size = 0, n = 0; size < quarter; ++n) {
    const std::string device = "D" + std::to_string(n % 10000) + (n >= 10000 ? "V" + std::to_string(n / 10000) : "");
    const std::string comment = "Comment of " + device + "\r\nsecond line of the comment";
    p.SetDevComment(device, comment);
    size += device.size() + comment.size() + 12;
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
  const fs::path dir = fs::temp_directory_path() / ("qz_project_bench_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string file = (dir / "big.pqz").string();
  {
    TProjectInfo p;
    const char* instructions = std::getenv("QZ_BENCH_INSTRUCTIONS");
    Fill(p, 10.0, instructions ? std::atoi(instructions) : 30000);
    p.SaveToList();
    std::string error;
    if (!p.SaveFile(file, &error)) {
      std::fprintf(stderr, "cannot write %s: %s\n", file.c_str(), error.c_str());
      return 1;
    }
  }
  const double megabytes = double(fs::file_size(file)) / (1024 * 1024);

  TBenchSamples copy, safeCopy, open, save, openAndSave;
  for (int r = 0; r < rounds; ++r) {
    auto t = Clock::now();
    fs::copy_file(file, dir / "copy.pqz", fs::copy_options::overwrite_existing);
    copy.Add(Seconds(t) * 1e3);

    // The same copy written the way the project is saved: whole to a
    // temporary file, flushed to disk and renamed.
    t = Clock::now();
    std::string bytes;
    ReadWholeFile(file, bytes);
    WriteFileAtomic((dir / "safe.pqz").string(), bytes);
    safeCopy.Add(Seconds(t) * 1e3);

    TProjectInfo p;
    t = Clock::now();
    const TProjectReadResult result = p.OpenProjectFile(file);
    open.Add(Seconds(t) * 1e3);
    if (std::getenv("QZ_BENCH_PHASES")) {
      TProjectInfo q;
      auto u = Clock::now();
      q.LoadFile(file);
      std::printf("    load %.1f ms", Seconds(u) * 1e3);
      u = Clock::now();
      TProjectInfo::VerifyCheckSum(q.LoadLines);
      std::printf(", checksum %.1f ms", Seconds(u) * 1e3);
      u = Clock::now();
      BuildProjectTree(q.Tree);
      q.InitProgramTags();
      q.BuildPepTree();
      std::printf(", tree %.1f ms", Seconds(u) * 1e3);
      u = Clock::now();
      q.OpenProject();
      std::printf(", parse %.1f ms", Seconds(u) * 1e3);
      std::string ladder;
      q.GetLadderProgramText(ladder, true);
      u = Clock::now();
      q.ConvertILToLadder(ladder, true);
      std::printf(", of which ladder %.1f ms", Seconds(u) * 1e3);
      u = Clock::now();
      q.SaveToList();
      std::printf(", save list %.1f ms", Seconds(u) * 1e3);
      u = Clock::now();
      q.SaveFile((dir / "phases.pqz").string());
      std::printf(", save file %.1f ms\n", Seconds(u) * 1e3);
    }
    if (!result.ok()) {
      std::fprintf(stderr, "open failed: %s\n", result.reason.c_str());
      return 1;
    }
    t = Clock::now();
    p.SaveToList();
    p.SaveFile((dir / "saved.pqz").string());
    save.Add(Seconds(t) * 1e3);
    openAndSave.Add(open[open.Count() - 1] + save[save.Count() - 1]);
  }
  if (!std::getenv("QZ_BENCH_KEEP")) fs::remove_all(dir);

  std::printf("project file of %.1f MB, %d rounds: median (best)\n", megabytes, rounds);
  std::printf("  copy (copy_file)             %8.1f ms (%.1f)\n", copy.Median(), copy.Best());
  std::printf("  copy (read, write, sync)     %8.1f ms (%.1f)\n", safeCopy.Median(), safeCopy.Best());
  std::printf("  open                         %8.1f ms (%.1f)\n", open.Median(), open.Best());
  std::printf("  save                         %8.1f ms (%.1f)\n", save.Median(), save.Best());
  PrintBenchRatio("  open + save / safe copy", BenchRatio(openAndSave, safeCopy), 2.0);
  const TBenchRatio plain = BenchRatio(openAndSave, copy);
  std::printf("  open + save / copy_file: median %.2fx, best %.2fx\n", plain.median, plain.best);
  return 0;
}
