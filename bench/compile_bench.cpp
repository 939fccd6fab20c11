// The main window's compile road, offscreen, on the program folder of the
// build:
//  - compile and rule check of an IL text from the IL window (EncodeProgram +
//    RuleCheckProgram) at three program sizes: 1x (a sixteenth of the code
//    memory), 4x and 16x (the full code memory), each against reading the same
//    text out of the IL window and tokenising it into statements of token
//    strings (the reference of the target), and against only cutting it into
//    statement strings. Targets: at full memory at most 2x tokenising, and the
//    time per code word at 16x within 1.25x of the time at 1x (linear growth;
//    judged against the tokenising of the same rounds).
//    The page faults of each compile are counted beside the times (a figure
//    the machine's load does not change): a compile that allocates no large
//    buffer anew touches no fresh page;
//  - LD to IL of a ladder program of 5,000 networks: the ladder's IL text
//    made and put into the IL window.
// The compile and its references are measured side by side in every round;
// each figure is the median of the rounds beside the best (benchstats.h).
//
// usage: bench_compile [rounds, default 9] [1x | 4x | 16x: that size alone,
// for instruction counts under valgrind --tool=callgrind]
#include <sys/resource.h>

#include <QApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "apppaths.h"
#include "benchstats.h"
#include "childwindows.h"
#include "compilecommands.h"
#include "compileinput.h"
#include "encodebase.h"
#include "fontsetup.h"
#include "mainform.h"
#include "modelswitch.h"
#include "projectinfo.h"
#include "rulecheckbase.h"
#include "syneditorform.h"
#include "userdialogs.h"

namespace {

template <typename F>
TBenchSamples Rounds(int rounds, F&& f) {
  TBenchSamples samples;
  for (int r = 0; r < rounds; ++r) samples.Add(BenchMs(f));
  return samples;
}

// X and Y numbers are octal.
std::string Oct(int n) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%o", n);
  return buffer;
}

// O100, rungs of contacts and coils (3 code words each) up to `maxWords`
// code words, M102.
std::string ProgramOf(int maxWords, int& lines) {
  std::string text = "O100\r\n";
  lines = 1;
  int words = 3;
  for (int rung = 0; words + 12 + 3 <= maxWords; ++rung) {
    const std::string x = Oct(rung % 64), m = std::to_string(rung % 1000);
    text += "LD X" + x + "\r\nAND M" + m + "\r\nOR X" + Oct((rung + 1) % 64) + "\r\nOUT Y" + x + "\r\n";
    words += 12;
    lines += 4;
  }
  text += "M102";
  return text;
}

// Minor page faults of the process so far: pages the C library or the
// kernel had to provide anew.
long PageFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

// A reference: the IL window's text read out and cut into statements.
size_t ReadAndSplit(TSynEditorForm& editor, std::vector<std::string>& statements) {
  statements.clear();
  const std::string text = editor.Text().toStdString();
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find_first_of(";\n", start);
    if (end == std::string::npos) end = text.size();
    size_t last = end;
    if (last > start && text[last - 1] == '\r') --last;
    statements.emplace_back(text, start, last - start);
    start = end + 1;
  }
  return statements.size();
}

// The target's reference: the IL window's text read out and tokenised, each
// statement a list of its blank-separated tokens as strings.
size_t ReadAndTokenise(TSynEditorForm& editor, std::vector<std::vector<std::string>>& statements) {
  statements.clear();
  const std::string text = editor.Text().toStdString();
  std::vector<std::string>* tokens = nullptr;
  size_t i = 0;
  const size_t n = text.size();
  while (i < n) {
    const char c = text[i];
    if (c == ';' || c == '\n') {
      tokens = nullptr;
      ++i;
    } else if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
    } else {
      size_t end = i;
      while (end < n && text[end] != ';' && text[end] != '\n' && text[end] != ' ' && text[end] != '\t' &&
             text[end] != '\r')
        ++end;
      if (!tokens) tokens = &statements.emplace_back();
      tokens->emplace_back(text, i, end - i);
      i = end;
    }
  }
  return statements.size();
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  QApplication app(argc, argv);
  InstallFontSubstitutions();
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
  QTemporaryDir scratch;
  SetAppDir(QZ_BIN_DIR, "NewArvane");
  SetWritableDir(scratch.path().toStdString());
  TEBarMDIDemoMainForm window;
  window.Dialogs().MessageHook = [](const QString& text) { std::fprintf(stderr, "message: %s\n", qPrintable(text)); };

  // ---- Compile at 1x, 4x and 16x (full code memory) ----
  TSynEditorForm& editor = *window.Children().GetILEditorForm();
  struct TSize {
    TSize(const char* n, int w) : name(n), maxWords(w) {}
    const char* name;
    int maxWords;
    int lines = 0;
    size_t words = 0;
    bool ok = true;
    TBenchSamples compile, tokenise, split, faults;
  };
  TSize sizes[] = {{"1x", 4096}, {"4x", 16384}, {"16x", 65535}};
  std::vector<std::string> statements;
  std::vector<std::vector<std::string>> tokenised;
  const std::string only = argc > 2 ? argv[2] : "";
  for (TSize& size : sizes) {
    if (!only.empty() && only != size.name) continue;
    editor.SetILText(ProgramOf(size.maxWords, size.lines));
    for (int warm = 0; warm < 2; ++warm) {  // warm up: the kept buffers get their room
      window.CompileCommands().EncodeProgram();
      window.CompileCommands().RuleCheckProgram();
    }
    for (int r = 0; r < rounds; ++r) {
      const long faultsBefore = PageFaults();
      size.compile.Add(BenchMs([&] {
        size.ok = window.CompileCommands().EncodeProgram() && window.CompileCommands().RuleCheckProgram() && size.ok;
      }));
      size.faults.Add(double(PageFaults() - faultsBefore));
      size.tokenise.Add(BenchMs([&] { ReadAndTokenise(editor, tokenised); }));
      size.split.Add(BenchMs([&] { ReadAndSplit(editor, statements); }));
    }
    size.words = window.CompileCommands().CodeText.size() / 4 - 1;  // without the end word
    if (!size.ok)
      std::fprintf(stderr, "%s: errors: %zu, first line %d\n", size.name, window.CompileCommands().ErrorLines.size(),
                   window.CompileCommands().ErrorLines.empty() ? 0 : window.CompileCommands().ErrorLines[0]);
    const TBenchRatio byTokens = BenchRatio(size.compile, size.tokenise);
    std::printf(
        "%-3s %5zu code words, %5d lines%s: compile + rule check median %6.2f ms (best %6.2f), %.4f us per word, "
        "page faults per compile median %.0f (most %.0f); tokenising median %5.2f ms (best %5.2f); "
        "compile / tokenising median %.2fx, best %.2fx\n",
        size.name, size.words, size.lines, size.ok ? "" : " (FAILED)", size.compile.Median(), size.compile.Best(),
        1000.0 * size.compile.Median() / double(size.words), size.faults.Median(), size.faults.Worst(),
        size.tokenise.Median(), size.tokenise.Best(), byTokens.median, byTokens.best);
  }
  if (!only.empty()) return 0;
  const TSize& full = sizes[2];
  const TSize& small = sizes[0];
  PrintBenchRatio("compile / tokenising at full code memory (16x)", BenchRatio(full.compile, full.tokenise), 2.0);
  // Growth: the time per code word at 16x against 1x, as measured, and taken
  // against the tokenising of the same rounds (a reference that grows with the
  // text, on which other work on the machine falls alike). The target is on
  // the latter.
  const double perWord = (full.compile.Median() / double(full.words)) / (small.compile.Median() / double(small.words));
  const double perWordBest = (full.compile.Best() / double(full.words)) / (small.compile.Best() / double(small.words));
  TBenchRatio growth;
  growth.median = BenchRatio(full.compile, full.tokenise).median / BenchRatio(small.compile, small.tokenise).median;
  growth.best = BenchRatio(full.compile, full.tokenise).best / BenchRatio(small.compile, small.tokenise).best;
  std::printf("time per code word, 16x / 1x, as measured: median %.2fx, best %.2fx\n", perWord, perWordBest);
  PrintBenchRatio("time per code word, 16x / 1x, against tokenising", growth, 1.25);
  const TBenchRatio bySplit = BenchRatio(full.compile, full.split);
  std::printf("compile / cutting into statements at 16x: median %.2fx, best %.2fx\n", bySplit.median, bySplit.best);
  // Where the time goes, at full memory.
  std::string input;
  const TBenchSamples prepare = Rounds(rounds, [&] { input = BuildCompilerInput(editor.Text().toStdString()); });
  const TBenchSamples encode = Rounds(rounds, [&] { window.Model().Encoder()->Encode(input); });
  const std::string code = window.Model().Encoder()->GetCode() + "FFFF";
  const TBenchSamples check = Rounds(rounds, [&] { window.Model().RuleChecker()->Check(code); });
  std::printf("  of which at 16x (medians): compiler input %.1f ms, compiler %.1f ms, rule checker %.1f ms\n",
              prepare.Median(), encode.Median(), check.Median());

  // ---- LD to IL of 5,000 networks ----
  std::string ladderIL = "O100\r\n";
  for (int i = 0; i < 5000; ++i) {
    const std::string a = Oct(i % 64), b = Oct((i + 1) % 64), m = std::to_string(i % 1000);
    ladderIL +=
        "LD X" + a + "\r\nAND X" + b + "\r\nOR M" + m + "\r\nANI M" + b + "\r\nOUT Y" + a + "\r\nMOV K1 D" + m + "\r\n";
  }
  ladderIL += "M102\r\n";
  window.Project().ConvertILToLadder(ladderIL, false);
  const int networks =
      window.Project().LadderPrograms.empty() ? 0 : window.Project().LadderPrograms.front()->ladder.NetworkCount();
  std::string text;
  const TBenchSamples toText = Rounds(rounds, [&] {
    text.clear();
    window.Project().GetLadderProgramText(text, false);
  });
  const TBenchSamples toWindow = Rounds(rounds, [&] { window.CompileCommands().LoadLadderProgramText(); });
  std::printf(
      "LD to IL, %d networks, %d IL lines: ladder to IL text median %.1f ms (best %.1f), into the IL window "
      "median %.1f ms (best %.1f) (target <= 50 ms)\n",
      networks, editor.LineCount(), toText.Median(), toText.Best(), toWindow.Median(), toWindow.Best());
  return 0;
}
