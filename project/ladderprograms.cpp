// The project's ladder programs rebuilt from IL text, and their tree nodes.
#include <algorithm>

#include "iltoladder.h"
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
}  // namespace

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
                                     std::vector<TLadderRefusal>* refusals) {
  const std::vector<std::string> lines = SplitTextLines(ilText);
  if (lines.empty()) return;
  ClearLadderPrograms();
  std::vector<TLadderProgramText> programs;
  SplitLadderPrograms(lines, fromFile, programs);
  for (TLadderProgramText& text : programs) {
    auto program = std::make_unique<TLDFormInfo>();
    program->title = text.title;
    program->endLine = text.endLine;
    TILTextProblem problem;
    if (!program->ladder.FromILText(text.lines, fromFile, &problem)) {
      // Kept as IL, so nothing of it is lost; the user sees why.
      AppendILText(ILText, LadderProgramAsIL(text, fromFile));
      if (warnings)
        warnings->push_back(
            TranslateArgs("Program %1 cannot be shown as a ladder (line %2: %3); it was added to "
                          "the IL program",
                          {text.title, std::to_string(problem.line), Translate(problem.message)}));
      if (refusals) {
        // The problem's line counts the name line as 0, the body from 1.
        const size_t body = size_t(problem.line - 1);
        const int line = problem.line >= 1 && body < text.lineIndexes.size() ? text.lineIndexes[body] : text.firstLine;
        refusals->push_back({text.title, line + 1, problem.message});
      }
      continue;
    }
    if (program->ladder.NetworkCount() == 0) continue;
    program->ResetView();
    LadderPrograms.push_back(std::move(program));
    CurrentLadder = LadderPrograms.back().get();
    LinkProgramNode(*CurrentLadder);
  }
}
