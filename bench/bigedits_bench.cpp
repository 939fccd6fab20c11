// Edits of a big program in the main window, offscreen: a project of
// 22,000 IL statements (O100 at the controller's room) opened from its file,
// its IL window in front, its ladder built by a compile:
//  - Replace All in the IL window of 2,000 and of 20,000 hits;
//  - after a Save, the Undo of the 20,000 and its Redo;
//  - after a Save, an arrow key in the IL window (with the status bar's
//    question whether the project is modified);
//  - the comment pairing of a rewrite of the whole program: the ladder's
//    statements all changed into ones the program holds elsewhere, then the
//    IL text written anew from it (LD to IL) and the ladder built anew from
//    the rewritten IL text (IL to LD), each keeping the comments of what
//    stayed.
// Each with its target beside it (2 s; 50 ms for a key). Before: Undo of a
// Replace All of 2,184 hits after a Save held the windows 182 s, a Redo of
// 493 30 s, 20,900 hits took 79 s, an arrow key after a Save 60 ms, the
// pairing of a rewrite 1.6 s (16-25 s on a loaded machine).
//
// usage: bench_big_edits [rounds, default 3]
#include <Qsci/qsciscintilla.h>
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "apppaths.h"
#include "benchstats.h"
#include "childwindows.h"
#include "commandbars.h"
#include "compileinput.h"
#include "fontsetup.h"
#include "ilsearch.h"
#include "mainform.h"
#include "monitorthread.h"
#include "projectcommands.h"
#include "projectfiletext.h"
#include "projectinfo.h"
#include "sameinorder.h"
#include "syneditorform.h"
#include "userdialogs.h"

namespace {

constexpr int Statements = 22000;

// O100 of Statements statements in rungs of 11, M102: "LD X7", nine "AND
// M.." and "OUT M..". "X7" is met 2,000 times, " M" 20,000 times.
// `reversed`: the rungs in the opposite order, a rewrite of the whole
// program into statements it holds elsewhere. With `comments`, a comment on
// every tenth statement and a comment line before every tenth rung.
std::string ProgramText(bool reversed, bool comments) {
  constexpr int Rungs = Statements / 11;
  std::string il = "O100\r\n";
  for (int n = 0; n < Rungs; ++n) {
    const int rung = reversed ? Rungs - 1 - n : n;
    if (comments && rung % 10 == 0) il += "/* rung " + std::to_string(rung) + " */\r\n";
    for (int place = 0; place < 11; ++place) {
      const int i = rung * 11 + place;
      if (place == 0)
        il += "LD X7";
      else if (place == 10)
        il += "OUT M" + std::to_string(rung % 100);
      else
        il += "AND M" + std::to_string((rung * 7 + place) % 100);
      if (comments && i % 10 == 5) il += " /* note " + std::to_string(i) + " */";
      il += "\r\n";
    }
  }
  return il + "M102\r\n";
}

// Events handled until none is left.
void Settle() {
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// The milliseconds `f` and the events it leaves take.
template <typename F>
double Ms(F&& f) {
  return BenchMs([&] {
    f();
    Settle();
  });
}

// The compile (and its wait window) run to their end.
void Compile(TEBarMDIDemoMainForm& w) {
  w.Bars().Find("dxBarButton_Compile")->trigger();
  QElapsedTimer clock;
  clock.start();
  do QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  while ((w.Thread().AnyJobFlag() || QApplication::activeModalWidget()) && clock.elapsed() < 600000);
}

void Say(const char* what, const TBenchSamples& s, double targetMs) {
  std::printf("%-58s median %8.1f ms, best %8.1f ms   [target <= %.0f ms] %s\n", what, s.Median(), s.Best(), targetMs,
              s.Median() <= targetMs ? "met" : "NOT MET");
}

// Replace All of `search` by `with` over the whole IL text, as the search
// dialog's OK and the prompt's "Yes to all" run it.
int ReplaceAll(TSynEditorForm& il, const char* search, const char* with) {
  return SearchReplace(*il.Editor, search, with, ssoReplace | ssoReplaceAll | ssoEntireScope | ssoMatchCase, false);
}

bool Save(TEBarMDIDemoMainForm& w) {
  const bool saved = w.ProjectCommands().SaveProject(false);
  Settle();
  return saved && !w.ProjectCommands().IsProjectModified();
}

void WindowEdits(int rounds) {
  QTemporaryDir dir;
  const std::string path = dir.filePath("big.pqz").toStdString();
  {
    std::ofstream out(path, std::ios::binary);
    out << mwtest::ProjectFileText("VK7A", ProgramText(false, false));
  }
  TEBarMDIDemoMainForm w;
  w.Dialogs().MessageHook = [](const QString&) {};
  w.resize(1200, 900);
  w.show();
  if (!w.ProjectCommands().OpenProjectFile(path)) {
    std::printf("the project did not open\n");
    return;
  }
  Compile(w);
  TSynEditorForm* il = w.Children().GetILEditorForm();
  if (!il) {
    std::printf("no IL window\n");
    return;
  }
  w.Children().ShowChild(il);
  il->Editor->setFocus();
  Settle();
  if (!Save(w)) std::printf("the project was not saved: the figures after a Save are not after one\n");

  TBenchSamples small, large, undo, redo, key;
  for (int r = 0; r < rounds; ++r) {
    int hits = 0;
    small.Add(Ms([&] { hits = ReplaceAll(*il, "X7", "X6"); }));
    if (r == 0) std::printf("(%d hits of X7)\n", hits);
    il->Undo();
    Settle();
    large.Add(Ms([&] { hits = ReplaceAll(*il, " M", " M1"); }));
    if (r == 0) std::printf("(%d hits of \" M\")\n", hits);
    Save(w);
    undo.Add(Ms([&] { il->Undo(); }));
    Save(w);
    redo.Add(Ms([&] { il->Redo(); }));
    il->Undo();
    Settle();
    Save(w);
    il->Editor->setCursorPosition(Statements / 2, 0);
    Settle();
    for (int k = 0; k < 10; ++k) key.Add(Ms([&] { QTest::keyClick(il->Editor, k % 2 ? Qt::Key_Up : Qt::Key_Down); }));
  }
  Say("Replace All, 2,000 hits", small, 2000);
  Say("Replace All, 20,000 hits", large, 2000);
  Say("Undo of the Replace All of 20,000 after a Save", undo, 2000);
  Say("Redo of the Replace All of 20,000 after a Save", redo, 2000);
  Say("an arrow key after a Save", key, 50);
  w.ProjectCommands().UnsavedContent = false;
  w.ProjectCommands().MarkProjectSaved();
}

void Pairing(int rounds) {
  TEBarMDIDemoMainForm w;
  w.Dialogs().MessageHook = [](const QString&) {};
  TProjectInfo& project = w.Project();
  const std::string former = ProgramText(false, true), rewritten = ProgramText(true, true);
  TBenchSamples ldToIL, ilToLD;
  size_t losses = 0;
  for (int r = 0; r < rounds; ++r) {
    // The two sides agreed on the former program; the ladder rewritten.
    project.ILText = former;
    project.ConvertILToLadder(BuildCompilerInput(former), false);
    project.ProgramSync.Agree(former, project.LadderProgramForms());
    project.ConvertILToLadder(BuildCompilerInput(rewritten), false);
    ldToIL.Add(BenchMs([&] {
      const TProgramSync::TPlan plan =
          project.ProgramSync.LadderTakesAll(project.ILText, project.LadderProgramForms(true));
      losses = plan.losses.size();
    }));
    // The IL text rewritten; the ladder built anew from it.
    project.ConvertILToLadder(BuildCompilerInput(former), false);
    project.ProgramSync.Agree(former, project.LadderProgramForms());
    ilToLD.Add(BenchMs([&] {
      std::vector<TLadderCommentLoss> lost;
      project.RebuildLadderPrograms(BuildCompilerInput(rewritten), {"O100"}, nullptr, &lost);
    }));
  }
  // The statements paired as the comments are, with the diff's work
  // bounded and not: what the bound saves.
  const auto statements = [](const std::string& il) {
    std::vector<std::string> kept;
    for (std::string& line : ComparableILLines(il))
      if (!line.empty()) kept.push_back(std::move(line));
    return kept;
  };
  const std::vector<std::string> a = statements(former), b = statements(rewritten);
  TBenchSamples bounded, unbounded;
  for (int r = 0; r < rounds; ++r) {
    bounded.Add(BenchMs([&] { PairSameInOrder(a, b); }));
    unbounded.Add(BenchMs([&] { PairSameInOrder(a, b, LONG_MAX); }));
  }
  std::printf("(LD to IL: %zu comments not kept)\n", losses);
  Say("LD to IL of a rewrite, its comments paired", ldToIL, 2000);
  Say("IL to LD of a rewrite, its comments paired", ilToLD, 2000);
  Say("the pairing alone, its work bounded", bounded, 2000);
  std::printf("%-58s median %8.1f ms (before the bound)\n", "the pairing alone, unbounded", unbounded.Median());
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  QApplication app(argc, argv);
  InstallFontSubstitutions();
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  QTemporaryDir scratch;
  SetAppDir(QZ_BIN_DIR, "NewArvane");
  SetWritableDir(scratch.path().toStdString());
  WindowEdits(rounds);
  Pairing(rounds);
  return 0;
}
