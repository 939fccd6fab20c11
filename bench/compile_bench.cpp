// The main window's compile road, offscreen, on the program folder of the
// build:
//  - compile and rule check of an IL text that fills the code memory, from
//    the IL window (EncodeProgram + RuleCheckProgram), against reading the
//    same text out of the IL window and splitting it into statements;
//  - LD to IL of a ladder program of 5,000 networks: the ladder's IL text
//    made and put into the IL window.
// Each figure is the best of several runs; the target is printed beside it.
//
// usage: bench_compile [runs, default 5]
#include <QApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "apppaths.h"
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

double BestMs(int runs, const std::function<void()>& f) {
  double best = 1e30;
  for (int r = 0; r < runs; ++r) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    const auto t1 = std::chrono::steady_clock::now();
    best = std::min(best, std::chrono::duration<double, std::milli>(t1 - t0).count());
  }
  return best;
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

// The baseline: the IL window's text read out and cut into statements.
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

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  QApplication app(argc, argv);
  InstallFontSubstitutions();
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  QTemporaryDir scratch;
  SetAppDir(QZ_BIN_DIR, "NewArvane");
  SetWritableDir(scratch.path().toStdString());
  TEBarMDIDemoMainForm window;
  window.Dialogs().MessageHook = [](const QString& text) { std::fprintf(stderr, "message: %s\n", qPrintable(text)); };

  // ---- Compile of a full code memory ----
  int lines = 0;
  const std::string program = FullProgram(lines);
  window.Children().GetILEditor();
  SynEditorForm->SetILText(program);
  bool ok = true;
  const double compile = BestMs(runs, [&] {
    ok = window.CompileCommands().EncodeProgram() && window.CompileCommands().RuleCheckProgram() && ok;
  });
  if (!ok)
    std::fprintf(stderr, "errors: %zu, first line %d, IL window %s\n", window.CompileCommands().ErrorLines.size(),
                 window.CompileCommands().ErrorLines.empty() ? 0 : window.CompileCommands().ErrorLines[0],
                 window.Children().FindILEditor() ? "open" : "missing");
  std::vector<std::string> statements;
  const double split = BestMs(runs, [&] { ReadAndSplit(*SynEditorForm, statements); });
  std::printf("compile + rule check, %d lines, %zu code words%s: %.1f ms\n", lines,
              window.CompileCommands().CodeText.size() / 4, ok ? "" : " (FAILED)", compile);
  std::printf("reading the IL window's text and splitting it into %zu statements: %.1f ms\n", statements.size(), split);
  std::printf("ratio %.2f (target <= 2.00)\n", compile / split);
  // Where the time goes.
  std::string input;
  const double prepare = BestMs(runs, [&] { input = BuildCompilerInput(SynEditorForm->Text().toStdString()); });
  const double encode = BestMs(runs, [&] { window.Model().Encoder()->Encode(input); });
  const std::string code = window.Model().Encoder()->GetCode() + "FFFF";
  const double check = BestMs(runs, [&] { window.Model().RuleChecker()->Check(code); });
  std::printf("  of which: compiler input %.1f ms, compiler %.1f ms, rule checker %.1f ms\n", prepare, encode, check);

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
  const double toText = BestMs(runs, [&] {
    text.clear();
    window.Project().GetLadderProgramText(text, false);
  });
  const double toWindow = BestMs(runs, [&] { window.CompileCommands().LoadLadderProgramText(); });
  std::printf(
      "LD to IL, %d networks, %d IL lines: ladder to IL text %.1f ms, into the IL window %.1f ms "
      "(target <= 50 ms)\n",
      networks, SynEditorForm->LineCount(), toText, toWindow);
  return 0;
}
