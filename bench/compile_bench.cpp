// The main window's compile road, offscreen, on the program folder of the
// build:
//  - compile and rule check of an IL text that fills the code memory, from
//    the IL window (EncodeProgram + RuleCheckProgram), against reading the
//    same text out of the IL window and tokenising it into statements of
//    token strings (the target), and against only cutting it into statement
//    strings;
//  - LD to IL of a ladder program of 5,000 networks: the ladder's IL text
//    made and put into the IL window.
// The compile and its references are measured side by side in every round;
// each figure is the median of the rounds beside the best (benchstats.h).
//
// usage: bench_compile [rounds, default 9]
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

// O100, rungs of contacts and coils (3 code words each) up to the last words
// of the code memory, M102.
std::string FullProgram(int& lines) {
  std::string text = "O100\r\n";
  lines = 1;
  int words = 3;
  for (int rung = 0; words + 12 + 3 <= 65535; ++rung) {
    const std::string x = Oct(rung % 64), m = std::to_string(rung % 1000);
    text += "LD X" + x + "\r\nAND M" + m + "\r\nOR X" + Oct((rung + 1) % 64) + "\r\nOUT Y" + x + "\r\n";
    words += 12;
    lines += 4;
  }
  text += "M102";
  return text;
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

  // ---- Compile of a full code memory ----
  int lines = 0;
  const std::string program = FullProgram(lines);
  TSynEditorForm& editor = *window.Children().GetILEditorForm();
  editor.SetILText(program);
  bool ok = true;
  std::vector<std::string> statements;
  std::vector<std::vector<std::string>> tokenised;
  TBenchSamples compile, split, tokenise;
  window.CompileCommands().EncodeProgram();  // warm up
  for (int r = 0; r < rounds; ++r) {
    compile.Add(BenchMs(
        [&] { ok = window.CompileCommands().EncodeProgram() && window.CompileCommands().RuleCheckProgram() && ok; }));
    tokenise.Add(BenchMs([&] { ReadAndTokenise(editor, tokenised); }));
    split.Add(BenchMs([&] { ReadAndSplit(editor, statements); }));
  }
  if (!ok)
    std::fprintf(stderr, "errors: %zu, first line %d, IL window %s\n", window.CompileCommands().ErrorLines.size(),
                 window.CompileCommands().ErrorLines.empty() ? 0 : window.CompileCommands().ErrorLines[0],
                 window.Children().FindILEditor() ? "open" : "missing");
  size_t tokens = 0;
  for (const auto& t : tokenised) tokens += t.size();
  std::printf("compile + rule check, %d lines, %zu code words%s: median %.1f ms, best %.1f ms (%d rounds)\n", lines,
              window.CompileCommands().CodeText.size() / 4, ok ? "" : " (FAILED)", compile.Median(), compile.Best(),
              rounds);
  std::printf(
      "reading the IL window's text and tokenising it into %zu statements of %zu token strings: "
      "median %.2f ms, best %.2f ms\n",
      tokenised.size(), tokens, tokenise.Median(), tokenise.Best());
  std::printf("reading the IL window's text and cutting it into %zu statement strings: median %.2f ms, best %.2f ms\n",
              statements.size(), split.Median(), split.Best());
  PrintBenchRatio("compile / tokenising", BenchRatio(compile, tokenise), 3.0);
  const TBenchRatio bySplit = BenchRatio(compile, split);
  std::printf("compile / cutting into statements: median %.2fx, best %.2fx\n", bySplit.median, bySplit.best);
  // Where the time goes.
  std::string input;
  const TBenchSamples prepare = Rounds(rounds, [&] { input = BuildCompilerInput(editor.Text().toStdString()); });
  const TBenchSamples encode = Rounds(rounds, [&] { window.Model().Encoder()->Encode(input); });
  const std::string code = window.Model().Encoder()->GetCode() + "FFFF";
  const TBenchSamples check = Rounds(rounds, [&] { window.Model().RuleChecker()->Check(code); });
  std::printf("  of which (medians): compiler input %.1f ms, compiler %.1f ms, rule checker %.1f ms\n",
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
