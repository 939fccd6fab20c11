// The compile of the project's programs: which of the IL text and the ladder
// programs is compiled and which is rebuilt from it ("Compile Program" and
// the compile before a download, from whichever window is in front), "LD to
// IL" and "IL to LD", and the state of the two sides they leave
// (TProgramSync, kept in the project).
#include <QMessageBox>
#include <QWidget>
#include <algorithm>

#include "childwindows.h"
#include "compilecommands.h"
#include "compileinput.h"
#include "errorlist.h"
#include "ilcmdtype.h"
#include "iltoladder.h"
#include "jobdialogs.h"
#include "ladderform.h"
#include "language.h"
#include "monitoringedits.h"
#include "projectinfo.h"
#include "sameinorder.h"
#include "syneditorform.h"
#include "textutils.h"
#include "userdialogs.h"

namespace {

QString Tr(const char* text) { return QString::fromStdString(::Translate(text)); }

int EditorLineCount(const TSynEditorForm* editor) { return editor ? editor->LineCount() : 0; }

// Program names as a list in a message ("O100, P1").
std::string NameList(const std::vector<std::string>& names) { return JoinTexts(names, ", "); }

}  // namespace

// ---------------------------------------------------------------- the two sides

std::string TCompileCommands::CurrentILText() const {
  if (const TSynEditorForm* editor = s_.children.ILEditorForm()) return editor->GetILText();
  return s_.project.ILText;
}

void TCompileCommands::MarkProgramsAgreed(const std::set<std::string>& except) {
  Project().ProgramSync.Agree(CurrentILText(), Project().LadderProgramForms(), except);
}

void TCompileCommands::ProgramsReplaced() {
  const std::string il = CurrentILText();
  const std::vector<TLadderProgramForms> ladders = Project().LadderProgramForms();
  Project().ProgramSync.Restore(il, ladders, Project().ProgramEditsNote);
  // A ladder the reader built from the IL text to show it stands in step
  // with its program.
  std::set<std::string> views;
  TProgramKeys keys;
  for (const TLadderProgramForms& form : ladders)
    if (const std::string key = keys.Next(form.title); form.showsIL) views.insert(key);
  Project().ProgramSync.AgreeBuilt(il, ladders, views);
  // The file just read holds this state.
  Project().ProgramSync.NoteSaved(il, ladders);
  // A deletion the file keeps stays pending, as a compile applies it (the
  // project opens as it was saved): the error list says what the IL window
  // still shows that the next compile takes out.
  ListPendingDeletions();
}

TLDFormInfo* TCompileCommands::BuildLadderOfIL(const std::string& title, TLadderRefusal& refusal) {
  const std::string il = CurrentILText();
  TLDFormInfo* program = Project().BuildLadderView(il, title, &refusal);
  // Its IL program is the first of that name, keyed by the name alone.
  if (program) Project().ProgramSync.AgreeBuilt(il, Project().LadderProgramForms(), {title});
  return program;
}

void TCompileCommands::ListPendingDeletions() {
  const std::vector<TProgramSync::TDeletion> deletions =
      Project().ProgramSync.DeletionsPending(CurrentILText(), Project().LadderProgramForms());
  if (deletions.empty() || !ErrorList) return;
  ClearErrorList();
  for (const TProgramSync::TDeletion& d : deletions)
    ErrorList->AddEntry(
        [d] {
          const std::string line = std::to_string(d.line);
          return QString::fromStdString(
              d.ilEdited ? TranslateArgs("Note at line (%1), %2: the program was deleted in the project tree and "
                                         "edited in the IL window since; the next compile asks which to keep",
                                         {line, d.title})
                         : TranslateArgs("Note at line (%1), %2: the program was deleted in the project tree; the "
                                         "next compile takes it out of the IL window and leaves it out of the code",
                                         {line, d.title}));
        },
        d.line);
  ErrorList->SelectFirst();
  s_.frame.ShowErrorList();
}

bool TCompileCommands::ILWindowModified() const {
  const TSynEditorForm* editor = s_.children.ILEditorForm();
  return editor && editor->IsContentModified();
}

bool TCompileCommands::LadderModified() const {
  for (const auto& program : Project().LadderPrograms)
    if (program->windowFlags[WindowFlag::Modified]) return true;
  const auto* ladder = qobject_cast<const TForm_Ladder*>(s_.children.FindLadderForm());
  return ladder && ladder->IsContentModified();
}

TSynEditorForm* TCompileCommands::PutILText(const std::string& text) {
  QWidget* front = s_.children.ActiveChild();
  TSynEditorForm* editor = s_.children.GetILEditorForm();
  if (!editor) return nullptr;
  if (editor->GetILText() != text) editor->ReplaceILText(text);
  // An IL window made for the text leaves the window in front where it was.
  if (front && front != editor && s_.children.SubWindowOf(front) && s_.children.ActiveChild() != front)
    s_.children.ShowChild(front);
  return editor;
}

std::optional<TProgramSync::TChoice> TCompileCommands::AskConflictChoice(const std::vector<std::string>& titles) {
  // One program is named in the singular.
  const bool one = titles.size() == 1;
  const std::string names = NameList(titles);
  const QString edited = QString::fromStdString(
      one ? TranslateArgs("Program %1 was edited both in the ladder and in the IL window since the two last agreed.",
                          {names})
          : TranslateArgs("Programs %1 were edited both in the ladder and in the IL window since the two last agreed.",
                          {names}));
  const QString yes =
      one ? Tr("Yes: the ladder replaces it in the IL window (Undo in the IL window brings it back).")
          : Tr("Yes: the ladder replaces them in the IL window (Undo in the IL window brings them back).");
  const QString no = one ? Tr("No: the IL window's program replaces it in the ladder (its ladder edits are lost).")
                         : Tr("No: the IL window's programs replace them in the ladder (their ladder edits are lost).");
  const QString text = edited + "\n\n" + yes + "\n" + no + "\n" + Tr("Cancel: nothing is compiled.");
  switch (s_.dialogs.Ask(text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Cancel)) {
    case QMessageBox::Yes:
      return TProgramSync::TChoice::Ladder;
    case QMessageBox::No:
      return TProgramSync::TChoice::IL;
    default:
      return std::nullopt;
  }
}

void TCompileCommands::ListLadderRefusals(const std::vector<TLadderRefusal>& refusals) {
  if (refusals.empty()) return;
  // A note, not an error: the code is good, and the program is compiled
  // from the IL window.
  for (const TLadderRefusal& r : refusals)
    ErrorList->AddEntry(
        [r] {
          // The reason as a sentence of its own (a Chinese one ends in its own way).
          QString reason = Tr(r.message.c_str());
          if (!reason.isEmpty() && reason.back().unicode() < 0x80 && reason.back().isLetterOrNumber()) reason += '.';
          return Tr("Note at line (") + QString::number(uint16_t(r.line)) + "), " + QString::fromStdString(r.title) +
                 ": " + reason + " " + Tr("The program stays in the IL window.");
        },
        r.line);
  ErrorList->SelectFirst();
  if (TSynEditorForm* editor = s_.children.ILEditorForm()) editor->GotoLine(ErrorLines.front() - 1);
  s_.frame.ShowErrorList();
}

void TCompileCommands::ListCommentLosses(const std::vector<TLadderCommentLoss>& losses) {
  if (losses.empty()) return;
  for (const TLadderCommentLoss& loss : losses)
    ErrorList->AddEntry(
        [loss] {
          // The comment on one line of the list.
          const std::string text = JoinTexts(SplitTextLines(loss.text), " ");
          const std::string line = std::to_string(loss.line), network = std::to_string(loss.network);
          return QString::fromStdString(
              loss.deactivated
                  ? TranslateArgs(
                        "Note at line (%1), %2 network %3: the network is deactivated, and the networks around it "
                        "were changed in the IL window or are gone, so it is not kept: \"%4\"",
                        {line, loss.title, network, JoinTexts(SplitTextLines(loss.text), "; ")})
              : loss.box.empty()
                  ? TranslateArgs(
                        "Note at line (%1), %2 network %3: the network was changed in the IL window or is gone, so "
                        "its comment is not kept: \"%4\"",
                        {line, loss.title, network, text})
                  : TranslateArgs(
                        "Note at line (%1), %2 network %3: the network was changed in the IL window or is gone, so "
                        "the comment of its box %4 is not kept: \"%5\"",
                        {line, loss.title, network, loss.box, text}));
        },
        loss.line);
  ErrorList->SelectFirst();
  s_.frame.ShowErrorList();
}

void TCompileCommands::ListILCommentLosses(const std::vector<TILCommentLoss>& losses) {
  if (losses.empty()) return;
  for (const TILCommentLoss& loss : losses)
    ErrorList->AddEntry(
        [loss] {
          const std::string line = std::to_string(loss.line);
          return QString::fromStdString(
              loss.title.empty()
                  ? TranslateArgs("Note at line (%1): the statement %2 stands outside every program and is gone, so "
                                  "its comment is not kept: \"%3\"",
                                  {line, loss.statement, loss.text})
              : loss.statement.empty()
                  ? TranslateArgs("Note at line (%1), %2: the statements around the comment were changed in the "
                                  "ladder or are gone, so it is not kept: \"%3\"",
                                  {line, loss.title, loss.text})
                  : TranslateArgs("Note at line (%1), %2: the statement %3 was changed in the ladder or is gone, so "
                                  "its comment is not kept: \"%4\"",
                                  {line, loss.title, loss.statement, loss.text}));
        },
        loss.line);
  ErrorList->SelectFirst();
  s_.frame.ShowErrorList();
}

void TCompileCommands::ListConditionsTaken() {
  const std::string il = CurrentILText();
  const TILProgramParts parts = CutILPrograms(il);
  const std::vector<std::string> statements = ComparableILLines(il);
  TProgramKeys keys;
  bool listed = false;
  for (const auto& program : Project().LadderPrograms) {
    if (!TProjectInfo::HoldsContent(program->ladder)) continue;
    const std::string key = keys.Next(program->title);
    const auto part = std::find_if(parts.programs.begin(), parts.programs.end(),
                                   [&key](const TILProgramPart& p) { return p.key == key; });
    if (part == parts.programs.end()) continue;  // not compiled
    for (const TConditionTaken& taken : NetworksTakingACondition(program->ladder)) {
      // The line of the IL text that holds the statement of that line of the
      // compile form (the name line first); else the program's first line.
      int line = int(part->first) + 1;
      for (size_t i = part->first, k = 0; i <= part->last && i < statements.size(); ++i) {
        if (statements[i].empty()) continue;
        if (int(k++) == taken.line) {
          line = int(i) + 1;
          break;
        }
      }
      ErrorList->AddEntry(
          [line, title = program->title, taken] {
            return QString::fromStdString(TranslateArgs(
                "Note at line (%1), %2 network %3: the network has no contacts of its own, so its "
                "outputs run only while the condition of network %4 is on",
                {std::to_string(line), title, std::to_string(taken.network), std::to_string(taken.condition)}));
          },
          line);
      listed = true;
    }
  }
  if (!listed) return;
  ErrorList->SelectFirst();
  s_.frame.ShowErrorList();
}

int TCompileCommands::LadderLineOfILLine(int line) const {
  // The line's statement in its program of the IL text, paired in order
  // with the statements of the ladder program's compile form, whose lines
  // its IL-line map follows (the maps run over the programs one after
  // another).
  const std::string il = CurrentILText();
  const TILProgramParts parts = CutILPrograms(il);
  const auto part = std::find_if(parts.programs.begin(), parts.programs.end(), [line](const TILProgramPart& p) {
    return size_t(line) >= p.first && size_t(line) <= p.last;
  });
  if (line < 0 || part == parts.programs.end()) return -1;  // no program's line: the ladder has none
  TProgramKeys keys;
  int before = 0;
  for (const auto& program : Project().LadderPrograms) {
    const std::deque<TILlineNo2LDnodeItrItem>& map = program->ladder.ilLineMap;
    if (keys.Next(program->title) != part->key) {
      before += int(map.size());
      continue;
    }
    const std::vector<std::string> statements = ComparableILLines(il);
    std::vector<std::string> ilLines;
    int at = -1;  // the line's place among them
    for (size_t i = part->first; i <= part->last && i < statements.size(); ++i) {
      if (statements[i].empty()) continue;
      if (i == size_t(line)) at = int(ilLines.size());
      ilLines.push_back(statements[i]);
    }
    std::vector<std::string> ladderLines = ComparableILLines(Project().ProgramText(*program, false));
    ladderLines.resize(std::min(ladderLines.size(), map.size()));
    if (at < 0 || ladderLines.empty()) return -1;
    const std::vector<int> pair = PairSameInOrder(ilLines, ladderLines);
    if (pair[size_t(at)] >= 0) return before + pair[size_t(at)];
    // A line the ladder does not hold: a changed line leads to the line it
    // replaced; lines put in after a line lead to that line's network, but
    // where they open with a load after an output they make a network the
    // ladder lacks, and lead nowhere.
    int a1 = at, b1 = -1, a2 = at, b2 = int(ladderLines.size());
    while (--a1 >= 0 && pair[size_t(a1)] < 0) {
    }
    if (a1 >= 0) b1 = pair[size_t(a1)];
    while (++a2 < int(ilLines.size()) && pair[size_t(a2)] < 0) {
    }
    if (a2 < int(ilLines.size())) b2 = pair[size_t(a2)];
    if (b2 - b1 > 1) return before + b1 + 1 + std::min(at - a1 - 1, b2 - b1 - 2);
    if (b1 < 0) return -1;
    TILCMDtype table;
    const bool opensNetwork =
        table.GetCmdType(ilLines[size_t(a1 + 1)]) == "B" && table.GetCmdType(ladderLines[size_t(b1)]) != "B";
    return opensNetwork ? -1 : before + b1;
  }
  return -1;
}

void TCompileCommands::FollowLadderLines() {
  std::string text;
  Project().GetLadderProgramText(text, false);
}

// ---------------------------------------------------------------- LD to IL

bool TCompileCommands::ConfirmReplacement(const char* text, const std::vector<std::string>& lost,
                                          const char* question) {
  if (lost.empty()) return true;
  s_.jobDialogs.CloseWait();
  const QString message = QString::fromStdString(TranslateArgs(text, {NameList(lost)})) + "\n\n" + Tr(question);
  // Monitoring may have started while the question was up: the programs
  // stay what the controller runs.
  if (s_.dialogs.Ask(message, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel) == QMessageBox::Ok &&
      !RefuseEditWhileMonitoring())
    return true;
  CompileFailed = true;
  return false;
}

void TCompileCommands::LoadLadderProgramText() {
  TProgramSync::TPlan plan = Project().ProgramSync.LadderTakesAll(CurrentILText(), Project().LadderProgramForms(true));
  PutILText(plan.ilText);
  MarkProgramsAgreed();
  ilCommentLosses_ = std::move(plan.losses);
}

bool TCompileCommands::RefuseCommentMarks(const std::vector<std::string>& titles, bool all) {
  struct TMark {
    std::string title, line;
    int network;
  };
  std::vector<TMark> marks;
  for (const auto& program : Project().LadderPrograms) {
    if (!all && std::find(titles.begin(), titles.end(), program->title) == titles.end()) continue;
    TLadder& ladder = program->ladder;
    // The map of the last compile leads from its errors back to the ladder.
    auto map = std::move(ladder.ilLineMap);
    auto problems = std::move(ladder.ilProblems);
    std::string text;
    ladder.ToILText(text, false);
    const std::vector<std::string> lines = SplitTextLines(text);
    for (size_t i = 0; i < lines.size(); ++i) {
      if (lines[i].find("/*") == std::string::npos && lines[i].find("*/") == std::string::npos) continue;
      const int network = i + 1 < ladder.ilLineMap.size() ? ladder.ilLineMap[i + 1].networkIndex + 1 : 0;
      marks.push_back({program->title, TrimBlanks(lines[i]), network});
    }
    ladder.ilLineMap = std::move(map);
    ladder.ilProblems = std::move(problems);
  }
  if (marks.empty()) return false;
  ClearErrorList();
  for (const TMark& m : marks)
    ErrorList->AddEntry(
        [m] {
          return QString::fromStdString(
              TranslateArgs("%1 network %2: the line \"%3\" opens or closes a comment in the IL window, which would "
                            "leave the statements after it out of the code; nothing is compiled",
                            {m.title, std::to_string(m.network), m.line}));
        },
        -1);
  ErrorList->SelectFirst();
  return true;
}

void TCompileCommands::CompileLadder() {
  bool outside = false;
  std::vector<std::string> held =
      Project().ProgramSync.HeldOnlyByIL(CurrentILText(), Project().LadderProgramForms(), &outside);
  if (outside) held.push_back(::Translate("lines outside the programs"));
  if (!ConfirmReplacement("LD to IL replaces the IL program by the ladder. These programs of the IL program are not "
                          "in the ladder, or hold edits the ladder lacks: %1",
                          held, "Replace the IL program? (Undo in the IL window brings it back.)"))
    return;
  if (RefuseCommentMarks({}, true)) {
    CompileFailed = true;
    s_.jobDialogs.CloseWait();
    s_.dialogs.ShowMessage(Tr("Failed to compile!"));
    s_.frame.ShowErrorList();
    return;
  }
  LoadLadderProgramText();
  const std::vector<TILCommentLoss> losses = std::move(ilCommentLosses_);
  ProgressMax = EditorLineCount(s_.children.ILEditorForm());
  s_.jobDialogs.SetWaitMax(ProgressMax);
  if (EncodeProgram() && RuleCheckProgram()) {
    ListILCommentLosses(losses);
    ListConditionsTaken();
    return;
  }
  CompileFailed = true;
  ListILCommentLosses(losses);
  s_.jobDialogs.CloseWait();
  s_.dialogs.ShowMessage(Tr("Failed to compile!"));
  s_.frame.ShowErrorList();
}

// ---------------------------------------------------------------- IL to LD

void TCompileCommands::ConvertILToLadder(bool fromParser) {
  if (!fromParser && NothingToCompile(CurrentILText())) return;
  // A ladder built anew has no undo.
  if (!fromParser &&
      !ConfirmReplacement("IL to LD replaces the ladder programs by the IL program. These ladder programs are not in "
                          "the IL program, or hold edits it lacks: %1",
                          Project().ProgramSync.HeldOnlyByLadder(CurrentILText(), Project().LadderProgramForms()),
                          "Replace the ladder programs? (This cannot be undone.)"))
    return;
  // The ladder documents' line maps lead from an error back to the ladder.
  FollowLadderLines();
  if (!fromParser && (!EncodeProgram() || !RuleCheckProgram())) {
    // The ladder programs stay as they were.
    s_.jobDialogs.CloseWait();
    Project().BuildPepTree();
    return;
  }
  // ILText is plain IL, compiled or decoded from an upload (never the
  // project file's ladder block): every program a ladder can show is built.
  // The IL window holds the text of a program that stays IL; the project's
  // own IL text is not the place for it here.
  const std::string projectIL = Project().ILText;
  std::vector<TLadderRefusal> refusals;
  std::vector<TLadderCommentLoss> losses;
  Project().ConvertILToLadder(ILText, false, nullptr, &refusals, &losses);
  Project().ILText = projectIL;

  int lines = 0;
  for (char c : ILText) lines += c == '\n';
  ProgressPos += ILText.empty() ? 0 : lines + 1;
  if (ProgressMax >= ProgressPos) s_.jobDialogs.SetWaitPosition(ProgressPos);

  // The ladder window shows the first new program (the one it opens with
  // when it is closed); with none it closes, as its old program is gone.
  if (!Project().LadderPrograms.empty()) Project().CurrentLadder = Project().LadderPrograms.front().get();
  if (auto* ladder = qobject_cast<TForm_Ladder*>(s_.children.FindLadderForm())) {
    if (Project().LadderPrograms.empty()) {
      s_.children.CloseChild(ladder);
    } else {
      TLDFormInfo* first = Project().LadderPrograms.front().get();
      Project().CurrentLadder = first;
      first->AttachToForm(*ladder);
      if (!first->ladder.networkList.empty()) ladder->SetCursorNetwork(first->ladder.networkList.begin());
      ladder->Invalidate();
    }
  }
  // A program kept as IL is in the IL text only; every ladder program was
  // just built from the IL text.
  MarkProgramsAgreed();
  {
    const std::vector<TLadderProgramForms> forms = Project().LadderProgramForms();
    std::set<std::string> built;
    TProgramKeys keys;
    for (const TLadderProgramForms& form : forms) built.insert(keys.Next(form.title));
    Project().ProgramSync.AgreeBuilt(CurrentILText(), forms, built);
  }
  FollowLadderLines();
  ListLadderRefusals(refusals);
  ListCommentLosses(losses);
  ListConditionsTaken();
}

void TCompileCommands::RebuildLadderPrograms(const std::set<std::string>& keys, std::vector<TLadderRefusal>& refusals,
                                             std::vector<TLadderCommentLoss>& losses) {
  auto* ladder = qobject_cast<TForm_Ladder*>(s_.children.FindLadderForm());
  const std::string shown = ladder && ladder->formInfo ? ladder->formInfo->title : std::string();
  // Building a program's ladder marks the ladder window modified, whatever
  // program it shows: a program it goes on showing keeps its own mark (a
  // ladder built anew from the IL text is no edit of it).
  const bool shownModified = ladder && ladder->IsContentModified();
  // The programs taken out are freed once no window shows them.
  std::vector<std::unique_ptr<TLDFormInfo>> taken = Project().RebuildLadderPrograms(ILText, keys, &refusals, &losses);

  int lines = 0;
  for (char c : ILText) lines += c == '\n';
  ProgressPos += ILText.empty() ? 0 : lines + 1;
  if (ProgressMax >= ProgressPos) s_.jobDialogs.SetWaitPosition(ProgressPos);

  if (!ladder) return;
  const auto& programs = Project().LadderPrograms;
  if (programs.empty()) {
    s_.children.CloseChild(ladder);
    return;
  }
  const bool kept = std::any_of(programs.begin(), programs.end(),
                                [ladder](const auto& program) { return program.get() == ladder->formInfo; });
  if (!kept) {
    // Its program was built anew (the same name), or is gone (the first).
    TLDFormInfo* next = programs.front().get();
    for (const auto& program : programs)
      if (program->title == shown) {
        next = program.get();
        break;
      }
    next->AttachToForm(*ladder);
    if (!next->ladder.networkList.empty()) ladder->SetCursorNetwork(next->ladder.networkList.begin());
  } else {
    ladder->SetContentModified(shownModified);
  }
  Project().CurrentLadder = ladder->formInfo;
  ladder->Invalidate();
}

// ---------------------------------------------------------------- compile

bool TCompileCommands::NothingToCompile(const std::string& ilText) {
  if (!ComparableILText(ilText).empty()) return false;
  s_.jobDialogs.CloseWait();
  // What the list said of the programs before is no longer so.
  ClearErrorList();
  s_.dialogs.ShowMessage(Tr("No Program Can Be Compiled!!"));
  // No completion message, no download of old code.
  CompileFailed = true;
  return true;
}

void TCompileCommands::DoCompile() {
  // With no window open as well: the project's programs as they stand.
  CompileCancelled = false;
  CompileProjectPrograms();
}

void TCompileCommands::CompileProjectPrograms() {
  const bool fromILWindow = s_.children.ActiveChildKind() == KindILEditor;
  const std::string il = CurrentILText();
  const std::vector<TLadderProgramForms> ladders = Project().LadderProgramForms();
  const TProgramSync& sync = Project().ProgramSync;
  TProgramSync::TPlan plan;
  if (ladders.empty() && ComparableILText(il).empty()) {
    // Neither side holds a statement. The IL window compiles what it shows;
    // any other window the text of the ladder's programs of empty networks
    // (a new project's O100), when there are such.
    if (fromILWindow)
      plan.ilText = il;
    else
      Project().GetLadderProgramText(plan.ilText, false);
  } else {
    plan = sync.Plan(il, ladders, TProgramSync::TChoice::Ask);
    if (!plan.conflicts.empty()) {
      s_.jobDialogs.CloseWait();
      const std::optional<TProgramSync::TChoice> choice = AskConflictChoice(plan.conflicts);
      // Monitoring may have started while the question was up.
      if (!choice || RefuseEditWhileMonitoring()) {
        CompileFailed = true;  // nothing compiled, nothing replaced
        CompileCancelled = true;
        return;
      }
      plan = sync.Plan(il, ladders, *choice);
    }
  }
  // A ladder line that would comment out what follows it in the IL text:
  // nothing is replaced or compiled, the error list names the network.
  if (RefuseCommentMarks(plan.intoIL, false)) {
    CompileFailed = true;
    s_.jobDialogs.CloseWait();
    s_.dialogs.ShowMessage(Tr("Failed to compile!"));
    s_.frame.ShowErrorList();
    return;
  }
  // A text without a statement is no program: nothing is compiled. A
  // program the ladder deleted is taken out of the IL text all the same (one
  // undo step in the IL window), so that the IL window shows what is left.
  if (ComparableILText(plan.ilText).empty()) {
    if (plan.ilText != il && !plan.intoIL.empty()) {
      PutILText(plan.ilText);
      MarkProgramsAgreed();
    }
    NothingToCompile(plan.ilText);
    return;
  }

  // The ladder's edits go into the IL text (one undo step in the IL
  // window), which is compiled. Taken from a ladder that holds no change
  // either, they change nothing the project file does not already tell: an
  // unchanged IL window stays unchanged, its text the project's.
  const bool sidesUnchanged = !ILWindowModified() && !LadderModified();
  // Nor does a compile of a project that stands as its file keeps it: what
  // it makes is what the file's next compile makes.
  const bool asSaved = sidesUnchanged && !sync.NoteDiffersFromSaved(il, ladders);
  if (TSynEditorForm* editor = PutILText(plan.ilText); editor && sidesUnchanged && editor->IsContentModified()) {
    editor->SetContentModified(false);
    Project().ILText = editor->GetILText();
  }
  FollowLadderLines();
  ProgressMax = EditorLineCount(s_.children.ILEditorForm());
  s_.jobDialogs.SetWaitMax(ProgressMax);
  if (!EncodeProgram() || !RuleCheckProgram()) {
    CompileFailed = true;
    ListILCommentLosses(plan.losses);
    s_.jobDialogs.CloseWait();
    Project().BuildPepTree();
    // The IL text holds the ladder's edits now; the IL's own edits wait for
    // a compile that builds their ladder programs.
    MarkProgramsAgreed(plan.rebuild);
    if (!fromILWindow) {
      s_.dialogs.ShowMessage(Tr("Failed to compile!"));
      s_.frame.ShowErrorList();
    }
    return;
  }
  std::vector<TLadderRefusal> refusals;
  std::vector<TLadderCommentLoss> losses;
  if (!plan.rebuild.empty()) RebuildLadderPrograms(plan.rebuild, refusals, losses);
  MarkProgramsAgreed();
  // The programs built anew stand in step with the IL text, whatever form
  // their ladder gives the statements.
  Project().ProgramSync.AgreeBuilt(CurrentILText(), Project().LadderProgramForms(), plan.rebuild);
  if (asSaved) Project().ProgramSync.NoteSaved(CurrentILText(), Project().LadderProgramForms());
  FollowLadderLines();
  // The programs an earlier compile left in the IL text are noted as well,
  // whichever window the compile is run from.
  for (TLadderRefusal& kept : Project().ProgramsKeptAsIL(ILText, plan.rebuild)) refusals.push_back(std::move(kept));
  std::stable_sort(refusals.begin(), refusals.end(),
                   [](const TLadderRefusal& a, const TLadderRefusal& b) { return a.line < b.line; });
  ListLadderRefusals(refusals);
  ListCommentLosses(losses);
  ListILCommentLosses(plan.losses);
  ListConditionsTaken();
}
