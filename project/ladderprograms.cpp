// The project's ladder programs rebuilt from IL text, and their tree nodes.
#include <algorithm>
#include <functional>
#include <map>

#include "compileinput.h"
#include "iltoladder.h"
#include "laddercomments.h"
#include "language.h"
#include "projectinfo.h"
#include "projecttext.h"

namespace {
// The node text without its count suffix "_(...)".
std::string BaseText(const std::string& text) {
  const size_t cut = text.find("_(");
  return cut == std::string::npos ? text : text.substr(0, cut);
}

bool IsLadderProgramNode(const TTreeNode* node) {
  return node->Role == TTreeRole::LadderO100 || node->Role == TTreeRole::LadderOx || node->Role == TTreeRole::LadderP;
}

// The ladder program of a program cut out of IL text; null, with the
// problem's line in the text (1-based) set, when it cannot be shown as a
// ladder, and null when it has no network.
std::unique_ptr<TLDFormInfo> BuildLadderProgram(const TLadderProgramText& text, bool fromFile, TILTextProblem& problem,
                                                int& problemLine) {
  auto program = std::make_unique<TLDFormInfo>();
  program->title = text.title;
  program->endLine = text.endLine;
  problem = TILTextProblem();
  problemLine = 0;
  if (!program->ladder.FromILText(text.lines, fromFile, &problem)) {
    // The problem's line counts the name line as 0, the body from 1.
    const size_t body = size_t(problem.line - 1);
    problemLine = (problem.line >= 1 && body < text.lineIndexes.size() ? text.lineIndexes[body] : text.firstLine) + 1;
    return nullptr;
  }
  if (program->ladder.NetworkCount() == 0) return nullptr;
  program->ResetView();
  return program;
}

// The 1-based line of the text where a network of a program built from it
// stands: its first line (the IL-line map's line i is the body's line
// i - 1); past the last network, the program's end line.
int LineOfNetwork(const TLadder& ladder, const TLadderProgramText& text, int network) {
  for (size_t i = 1; i + 1 < ladder.ilLineMap.size() && i - 1 < text.lineIndexes.size(); ++i) {
    const TILlineNo2LDnodeItrItem& record = ladder.ilLineMap[i];
    if (record.hasNode && record.networkIndex == network) return text.lineIndexes[i - 1] + 1;
  }
  return text.firstLine + int(text.source.size());
}

// Where the programs of a text stand in it (1-based lines), by key, and how
// many lines it has.
struct TProgramLines {
  std::map<std::string, std::pair<int, int>> lines;  // first and last line
  int count = 0;

  TProgramLines(const std::vector<TLadderProgramText>& texts, int lineCount) : count(lineCount) {
    TProgramKeys keys;
    for (const TLadderProgramText& text : texts)
      lines[keys.Next(text.title)] = {text.firstLine + 1, text.firstLine + int(text.source.size())};
  }
  // The line where the program `order[index]`, which the text holds no
  // more, stood: after the nearest program before it that the text holds,
  // else at the nearest after it, else at the text's start.
  int LineOfDropped(const std::vector<std::string>& order, size_t index) const {
    for (size_t i = index; i-- > 0;)
      if (const auto it = lines.find(order[i]); it != lines.end()) return std::min(it->second.second + 1, count);
    for (size_t i = index + 1; i < order.size(); ++i)
      if (const auto it = lines.find(order[i]); it != lines.end()) return it->second.first;
    return 1;
  }
};

// What the program built in place of a former one could not keep of it,
// noted with the line where each stood.
void NoteCommentLosses(TLDFormInfo& former, TLDFormInfo* program, const std::function<int(int place)>& lineOf,
                       std::vector<TLadderCommentLoss>& losses) {
  for (const TUncarriedPart& c : CarryLadderNetworks(former.ladder, program ? &program->ladder : nullptr))
    losses.push_back({former.title, c.network, c.box, c.text, lineOf(c.place), c.kind == TUncarriedPart::Network});
}

// What a former program the text holds no more held beyond its statements,
// noted at the line where the program stood.
void NoteDroppedProgram(TLDFormInfo& former, int line, std::vector<TLadderCommentLoss>& losses) {
  NoteCommentLosses(
      former, nullptr, [line](int) { return line; }, losses);
}

// A program built from `text` in place of `former`; null when the text's
// program stays IL, its problem at `problemLine`, or holds no network. Its
// view starts anew on the networks it holds now.
void CarryNetworks(TLDFormInfo& former, TLDFormInfo* program, const TLadderProgramText& text, int problemLine,
                   std::vector<TLadderCommentLoss>* losses) {
  if (!losses) {
    if (program) CarryLadderNetworks(former.ladder, &program->ladder);
  } else {
    NoteCommentLosses(
        former, program,
        [&](int place) {
          if (program) return LineOfNetwork(program->ladder, text, place);
          return problemLine > 0 ? problemLine : text.firstLine + 1;
        },
        *losses);
  }
  if (program) program->ResetView();
}
}  // namespace

bool TProjectInfo::HoldsContent(const TLadder& ladder) {
  return std::any_of(ladder.networkList.begin(), ladder.networkList.end(), [](const TLDNetwork& n) {
    return n.HasInputElements() || !n.output.empty() || (n.comment != ".." && !n.comment.empty());
  });
}

std::vector<TLadderProgramForms> TProjectInfo::LadderProgramForms(bool withEmpty) {
  std::vector<TLadderProgramForms> forms;
  for (const auto& program : LadderPrograms) {
    if (!withEmpty && !HoldsContent(program->ladder)) continue;
    TLadderProgramForms form;
    form.title = program->title;
    form.content = ProgramText(*program, true);
    form.ilText = ProgramText(*program, false);
    form.showsIL = program->ladder.ShowsItsIL();
    forms.push_back(std::move(form));
  }
  return forms;
}

bool TProjectInfo::ProgramNoteDiffersFromSaved(uint64_t ilStamp, const std::function<std::string()>& ilText) {
  TProgramNoteAnswer now;
  now.sync = ProgramSync.Revision();
  now.ilStamp = ilStamp;
  now.codePage = CodePage;
  for (const auto& program : LadderPrograms)
    now.ladders.emplace_back(program.get(), program->ladder.ChangeStamp(), program->title, program->endLine);
  // Without a stamp the text is what tells whether it changed.
  std::string text;
  if (ilStamp == 0) now.ilText = text = ilText();
  const auto same = [&now](const TProgramNoteAnswer& last) {
    return last.sync == now.sync && last.ilStamp == now.ilStamp && last.ilText == now.ilText &&
           last.codePage == now.codePage && last.ladders == now.ladders;
  };
  if (programNote_ && same(*programNote_)) return programNote_->differs;
  if (ilStamp != 0) text = ilText();
  now.differs = ProgramSync.NoteDiffersFromSaved(text, LadderProgramForms());
  programNote_ = std::move(now);
  return programNote_->differs;
}

std::string TProjectInfo::ProgramText(TLDFormInfo& program, bool forFile) {
  TLDFormInfo* remembered = CurrentLadder;
  CurrentLadder = &program;
  TLadder& ladder = program.ladder;
  // The map of the last compile leads from its errors back to the ladder.
  auto map = std::move(ladder.ilLineMap);
  auto problems = std::move(ladder.ilProblems);
  std::string text;
  ladder.ToILText(text, forFile);
  ladder.ilLineMap = std::move(map);
  ladder.ilProblems = std::move(problems);
  CurrentLadder = remembered;
  return program.title + CRLF + text + program.endLine + CRLF;
}

std::vector<std::unique_ptr<TLDFormInfo>> TProjectInfo::RebuildLadderPrograms(const std::string& ilText,
                                                                              const std::set<std::string>& keys,
                                                                              std::vector<TLadderRefusal>* refusals,
                                                                              std::vector<TLadderCommentLoss>* losses) {
  std::vector<TLadderProgramText> texts;
  SplitLadderPrograms(SplitTextLines(ilText), false, texts);

  // The programs as they are: those that hold something by their key, the
  // others (empty programs a tree node made) by their name.
  std::map<std::string, std::unique_ptr<TLDFormInfo>> held;
  std::vector<std::string> heldOrder;
  std::vector<std::unique_ptr<TLDFormInfo>> empty;
  TProgramKeys oldKeys;
  for (auto& program : LadderPrograms) {
    if (HoldsContent(program->ladder)) {
      const std::string key = oldKeys.Next(program->title);
      heldOrder.push_back(key);
      held[key] = std::move(program);
    } else {
      empty.push_back(std::move(program));
    }
  }
  LadderPrograms.clear();

  std::vector<std::unique_ptr<TLDFormInfo>> taken;
  auto takeEmpty = [&](const std::string& title) {
    for (auto& program : empty)
      if (program && program->title == title) taken.push_back(std::move(program));
  };
  TProgramKeys textKeys;
  for (const TLadderProgramText& text : texts) {
    const std::string key = textKeys.Next(text.title);
    auto old = held.find(key);
    if (!keys.count(key)) {
      if (old != held.end() && old->second) LadderPrograms.push_back(std::move(old->second));
      continue;
    }
    // The text's program replaces the one of that name, also an empty one
    // a tree node made; when it stays IL, no ladder program is left of it.
    TLDFormInfo* former = old != held.end() ? old->second.get() : nullptr;
    if (former) taken.push_back(std::move(old->second));
    takeEmpty(text.title);
    TILTextProblem problem;
    int line = 0;
    std::unique_ptr<TLDFormInfo> program = BuildLadderProgram(text, false, problem, line);
    if (line > 0 && refusals) refusals->push_back({text.title, line, problem.message});
    // Where the ladder held no program of its own, the new one only shows
    // the IL text (unless it keeps something of the former one).
    if (program && (!former || former->ladder.ShowsItsIL())) program->ladder.NoteBuiltFromIL();
    if (former) CarryNetworks(*former, program.get(), text, line, losses);
    if (program) LadderPrograms.push_back(std::move(program));
  }
  // The programs the text does not hold: gone when the text dropped them,
  // else kept after the others.
  const TProgramLines textLines(texts, int(SplitTextLines(ilText).size()));
  for (size_t i = 0; i < heldOrder.size(); ++i) {
    auto& program = held[heldOrder[i]];
    if (!program) continue;
    if (keys.count(heldOrder[i])) {
      if (losses) NoteDroppedProgram(*program, textLines.LineOfDropped(heldOrder, i), *losses);
      taken.push_back(std::move(program));
    } else {
      LadderPrograms.push_back(std::move(program));
    }
  }
  for (auto& program : empty)
    if (program) LadderPrograms.push_back(std::move(program));

  for (TTreeNode* node : Tree.Flat()) {
    if (!IsLadderProgramNode(node)) continue;
    Tree.SetData(node, nullptr);
    Tree.SetText(node, BaseText(node->Text));
  }
  for (const auto& program : LadderPrograms) LinkProgramNode(*program);
  const bool currentKept = std::any_of(LadderPrograms.begin(), LadderPrograms.end(),
                                       [this](const auto& program) { return program.get() == CurrentLadder; });
  if (!currentKept) CurrentLadder = LadderPrograms.empty() ? nullptr : LadderPrograms.front().get();
  return taken;
}

TLDFormInfo* TProjectInfo::BuildLadderView(const std::string& ilText, const std::string& title,
                                           TLadderRefusal* refusal) {
  if (refusal) *refusal = TLadderRefusal();
  const std::vector<TLadderProgramText> texts = CompilerInputPrograms(BuildCompilerInput(ilText));
  const auto text =
      std::find_if(texts.begin(), texts.end(), [&title](const TLadderProgramText& t) { return t.title == title; });
  if (text == texts.end()) return nullptr;
  TILTextProblem problem;
  int line = 0;
  std::unique_ptr<TLDFormInfo> program = BuildLadderProgram(*text, false, problem, line);
  if (line > 0) {
    if (refusal) *refusal = {title, line, problem.message};
    return nullptr;
  }
  if (!program) return nullptr;
  // A program of empty networks of that name (a tree node's, a new
  // project's) takes the networks built, so that a window showing it goes
  // on showing it once attached again.
  TLDFormInfo* shown = nullptr;
  for (const auto& p : LadderPrograms)
    if (p->title == title && !HoldsContent(p->ladder)) {
      shown = p.get();
      break;
    }
  if (shown) {
    TLadder& into = shown->ladder;
    into.networkList.clear();
    into.networkList.splice(into.networkList.end(), program->ladder.networkList);
    into.NetworkListChanged();
    into.ilLineMap = std::move(program->ladder.ilLineMap);
    shown->endLine = program->endLine;
    shown->DocumentRebuilt();
  } else {
    LadderPrograms.push_back(std::move(program));
    shown = LadderPrograms.back().get();
  }
  shown->ladder.NoteBuiltFromIL();
  // What the file holds of it: its IL text.
  shown->ladder.NoteSaved();
  CurrentLadder = shown;
  Tree.BeginUpdate();
  LinkProgramNode(*CurrentLadder);
  MarkLadderProgramCounts();
  Tree.EndUpdate();
  return CurrentLadder;
}

void TProjectInfo::ClearLadderPrograms() {
  for (TTreeNode* node : Tree.Flat()) {
    if (!IsLadderProgramNode(node)) continue;
    Tree.SetData(node, nullptr);
    Tree.SetText(node, BaseText(node->Text));
  }
  CurrentLadder = nullptr;
  LadderPrograms.clear();
}

bool TProjectInfo::DeleteLadderProgram(const TLDFormInfo* program) {
  const auto it = std::find_if(LadderPrograms.begin(), LadderPrograms.end(),
                               [program](const auto& p) { return p.get() == program; });
  if (it == LadderPrograms.end()) return false;
  if (CurrentLadder == program) CurrentLadder = nullptr;
  Tree.BeginUpdate();
  for (TTreeNode* node : Tree.Flat()) {
    if (!IsLadderProgramNode(node) || node->Data != program) continue;
    Tree.SetData(node, nullptr);
    Tree.SetText(node, BaseText(node->Text));
  }
  LadderPrograms.erase(it);
  MarkLadderProgramCounts();
  Tree.EndUpdate();
  ContentChanged();
  return true;
}

void TProjectInfo::LinkProgramNode(TLDFormInfo& program) {
  TTreeNode* node = FindProgramNode(program.title);
  program.treeNode = node;
  if (!node) return;
  Tree.SetData(node, &program);
  Tree.SetText(node, BaseText(node->Text) + "_(" + std::to_string(program.ladder.NetworkCount()) + ")");
}

void TProjectInfo::ConvertILToLadder(const std::string& ilText, bool fromFile, std::vector<std::string>* warnings,
                                     std::vector<TLadderRefusal>* refusals, std::vector<TLadderCommentLoss>* losses) {
  const std::vector<std::string> lines = SplitTextLines(ilText);
  if (lines.empty()) return;
  // The programs converted IL text replaces, by key, for their comments; the
  // file form holds its own.
  std::map<std::string, std::unique_ptr<TLDFormInfo>> former;
  std::vector<std::string> formerOrder;
  if (!fromFile) {
    TProgramKeys keys;
    for (auto& program : LadderPrograms) {
      if (!HoldsContent(program->ladder)) continue;
      formerOrder.push_back(keys.Next(program->title));
      former[formerOrder.back()] = std::move(program);
    }
  }
  ClearLadderPrograms();
  std::vector<TLadderProgramText> programs;
  SplitLadderPrograms(lines, fromFile, programs);
  TProgramKeys textKeys;
  for (TLadderProgramText& text : programs) {
    TILTextProblem problem;
    int line = 0;
    std::unique_ptr<TLDFormInfo> program = BuildLadderProgram(text, fromFile, problem, line);
    if (const auto old = former.find(textKeys.Next(text.title)); old != former.end()) {
      CarryNetworks(*old->second, program.get(), text, line, losses);
      former.erase(old);
    }
    if (line > 0) {
      // Kept as IL, so nothing of it is lost; the user sees why.
      AppendILText(ILText, LadderProgramAsIL(text, fromFile));
      if (warnings)
        warnings->push_back(
            TranslateArgs("Program %1 cannot be shown as a ladder (line %2: %3); it was added to "
                          "the IL program",
                          {text.title, std::to_string(problem.line), Translate(problem.message)}));
      if (refusals) refusals->push_back({text.title, line, problem.message});
      continue;
    }
    if (!program) continue;
    LadderPrograms.push_back(std::move(program));
    CurrentLadder = LadderPrograms.back().get();
    LinkProgramNode(*CurrentLadder);
  }
  // The programs the text does not hold.
  if (!losses || former.empty()) return;
  const TProgramLines textLines(programs, int(lines.size()));
  for (size_t i = 0; i < formerOrder.size(); ++i)
    if (const auto old = former.find(formerOrder[i]); old != former.end())
      NoteDroppedProgram(*old->second, textLines.LineOfDropped(formerOrder, i), *losses);
}

std::vector<TLadderRefusal> TProjectInfo::ProgramsKeptAsIL(const std::string& ilText,
                                                           const std::set<std::string>& except) const {
  // The programs the ladder holds, keyed as RebuildLadderPrograms keys them.
  std::set<std::string> held;
  TProgramKeys ladderKeys;
  for (const auto& program : LadderPrograms)
    if (HoldsContent(program->ladder)) held.insert(ladderKeys.Next(program->title));
  std::vector<TLadderProgramText> texts;
  SplitLadderPrograms(SplitTextLines(ilText), false, texts);
  std::vector<TLadderRefusal> refusals;
  TProgramKeys textKeys;
  for (const TLadderProgramText& text : texts) {
    const std::string key = textKeys.Next(text.title);
    if (held.count(key) || except.count(key)) continue;
    TILTextProblem problem;
    int line = 0;
    BuildLadderProgram(text, false, problem, line);
    if (line > 0) refusals.push_back({text.title, line, problem.message});
  }
  return refusals;
}
