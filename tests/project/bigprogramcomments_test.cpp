// A statement or network that stays the same keeps its comment, matched in
// program order, whatever the program's size: a program of a few networks
// and one that fills the controller's room (65,535 code words: 7,200
// networks of three statements), each edited as a user edits (statements
// changed at its start, middle and end; a Replace All; a block of networks
// pasted in one place and deleted in another; every network's contact
// changed into one the program holds elsewhere, beyond what the pairing
// compares in full, which keeps what its ends reach and notes the rest), on
// each side: the ladder edited, then compiled and LD to IL (the IL text's
// block comments and statement comments), the IL text edited, then compiled
// (the ladder's network comments). Judged by the comments in the saved
// file, and by the notes of the comments lost, each at its own line. Driven
// through the project model: the windows add nothing to the pairing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "compileinput.h"
#include "iltoladder.h"
#include "projecttesthost.h"

namespace {

enum class TEdit { StartMiddleEnd, ReplaceAll, BlockPastedAndDeleted, RewrittenWhole };

struct TBigRow {
  const char* name;
  int networks;
  TEdit edit;
};

void PrintTo(const TBigRow& row, std::ostream* os) { *os << row.name; }

std::string Octal(int value) {
  char text[16];
  std::snprintf(text, sizeof text, "%o", value);
  return text;
}

// The program: network i is "LD X.. / AND M.. / OUT Y..", each network's
// statements its own, single statements repeated across the program (the
// contact of M every `period` networks). Every `every`-th network has a
// block comment line before it and the network after it a comment on its
// AND line; every network has a comment in the ladder.
struct TProgram {
  int networks = 0, every = 0, period = 0;

  explicit TProgram(int n) : networks(n), every(n < 500 ? 5 : 50) { period = every * std::max(1, n / (5 * every)); }

  std::string Ld(int i) const { return "LD X" + Octal(i % 64); }
  std::string And(int i) const { return "AND M" + std::to_string(i % period); }
  std::string Out(int i) const { return "OUT Y" + Octal(i % 32); }
  bool HasBlock(int i) const { return i % every == 0; }
  bool HasNote(int i) const { return i % every == 2; }
  static std::string Block(int i) { return "/* block " + std::to_string(i) + " */"; }
  static std::string Note(int i) { return "/* note " + std::to_string(i) + " */"; }
  static std::string NetworkComment(int i) { return "net " + std::to_string(i); }
};

// What an edit does to the networks, by their numbers (from 0) in the
// program as it was.
struct TEditPlan {
  std::set<int> changed;               // statements changed (the AND line)
  int deletedFrom = 0, deletedTo = 0;  // deleted: [from, to)
  int pastedBefore = -1, pasted = 0;   // copies of networks 0 .. pasted-1, put before this one
  std::string replaced;                // the AND line a Replace All replaces
  // A changed AND line takes the relay of the network this many after it
  // (0: NewContact): a program rewritten into statements it holds
  // elsewhere, beyond what the pairing compares line by line. Its comments
  // are kept where the pairing's ends reach, and noted where not.
  int shift = 0;
};

constexpr const char* NewContact = "AND M1535";

TEditPlan PlanOf(const TProgram& p, TEdit edit) {
  TEditPlan plan;
  const int n = p.networks, e = p.every;
  switch (edit) {
    case TEdit::StartMiddleEnd:
      plan.changed = {2, n / 2 / e * e + 2, (n - 1) / e * e + 2 < n ? (n - 1) / e * e + 2 : (n - 1) / e * e - e + 2};
      break;
    case TEdit::ReplaceAll:
      plan.replaced = p.And(2);
      for (int i = 2; i < n; i += p.period) plan.changed.insert(i);
      break;
    case TEdit::BlockPastedAndDeleted:
      plan.deletedFrom = n / 5 + 1;
      plan.deletedTo = plan.deletedFrom + std::max(n / 10, 3);
      plan.pastedBefore = n * 4 / 5;
      plan.pasted = std::max(n / 10, 3);
      break;
    case TEdit::RewrittenWhole:
      plan.shift = 1;
      for (int i = 0; i < n; ++i) plan.changed.insert(i);
      break;
  }
  return plan;
}

// The AND line of network i as the edit left it.
std::string EditedAnd(const TProgram& p, const TEditPlan& plan, int i) {
  if (!plan.changed.count(i)) return p.And(i);
  return plan.shift ? p.And(i + plan.shift) : NewContact;
}

bool Deleted(const TEditPlan& plan, int i) { return i >= plan.deletedFrom && i < plan.deletedTo; }

// The IL text of the program (`edited`: with the edit made in it, as typed:
// the pasted statements without comments, the deleted networks' lines gone).
std::string ILText(const TProgram& p, const TEditPlan* edited = nullptr) {
  std::string il = "O100\r\n";
  auto network = [&](int i, bool comments, bool changed) {
    if (comments && p.HasBlock(i)) il += TProgram::Block(i) + "\r\n";
    il += p.Ld(i) + "\r\n";
    il += (changed ? EditedAnd(p, *edited, i) : p.And(i)) + (comments && p.HasNote(i) ? " " + TProgram::Note(i) : "") +
          "\r\n";
    il += p.Out(i) + "\r\n";
  };
  for (int i = 0; i < p.networks; ++i) {
    if (edited && i == edited->pastedBefore)
      for (int k = 0; k < edited->pasted; ++k) network(k, false, false);
    if (edited && Deleted(*edited, i)) continue;
    network(i, true, edited && edited->changed.count(i));
  }
  return il + "M102\r\n";
}

// The project with the program on both sides, agreed, and a comment on
// each network of its ladder.
void Open(TProjectInfo& project, const TProgram& p) {
  OpenNewProject(project);
  project.ILText = ILText(p);
  // As a compile builds it: from the compiler's input.
  project.ConvertILToLadder(BuildCompilerInput(project.ILText), false);
  ASSERT_EQ(project.LadderPrograms.size(), 1u);
  TLadder& ladder = project.LadderPrograms.front()->ladder;
  int i = 0;
  for (TLDNetwork& network : ladder.networkList)
    if (network.HasInputElements()) network.comment = TProgram::NetworkComment(i++);
  ASSERT_EQ(i, p.networks);
  project.ProgramSync.Agree(project.ILText, project.LadderProgramForms());
}

// The edit made in the ladder: contacts typed over, networks copied in and
// deleted.
void EditLadder(TLadder& ladder, const TProgram& p, const TEditPlan& plan) {
  std::vector<std::list<TLDNetwork>::iterator> networks;
  for (auto it = ladder.networkList.begin(); it != ladder.networkList.end(); ++it)
    if (it->HasInputElements()) networks.push_back(it);
  for (int i : plan.changed) {
    nodeItrType contact;
    ASSERT_TRUE(networks[size_t(i)]->FindNodeByOperand(p.And(i).substr(4), contact)) << i;
    contact->operand = EditedAnd(p, plan, i).substr(4);
  }
  if (plan.pasted > 0)
    for (int k = 0; k < plan.pasted; ++k)
      ladder.networkList.insert(networks[size_t(plan.pastedBefore)], *networks[size_t(k)]);
  for (int i = plan.deletedFrom; i < plan.deletedTo; ++i) ladder.networkList.erase(networks[size_t(i)]);
  ladder.NetworkListChanged();
}

// The saved file's IL block and the rest (the ladder).
struct TSaved {
  std::string il, rest;
};
TSaved Save(TProjectInfo& project, const TestDir& dir) {
  const std::string bytes = SaveBytes(project, dir, "big.pqz");
  const size_t from = bytes.find("<IL_FORM>"), to = bytes.find("</IL_FORM>");
  EXPECT_TRUE(from != std::string::npos && to != std::string::npos);
  if (from == std::string::npos || to == std::string::npos) return {};
  return {bytes.substr(from, to - from), bytes.substr(to)};
}

bool HasLine(const std::string& text, const std::string& line) {
  return text.find("\r\n" + line + "\r\n") != std::string::npos;
}

// The lines (from 1) of a text, split once.
class TLines {
public:
  explicit TLines(const std::string& text) : lines_(SplitTextLines(text)) {}
  std::string operator()(int line) const {
    return line >= 1 && line <= int(lines_.size()) ? lines_[size_t(line - 1)] : std::string();
  }

private:
  std::vector<std::string> lines_;
};

// The IL text written anew from the edited ladder keeps the comments of the
// statements that stay, and notes the others at their own lines.
void ExpectILComments(const TProgram& p, const TEditPlan& plan, const std::string& ilText,
                      const std::vector<TILCommentLoss>& losses, const TSaved& saved) {
  std::set<std::string> lost;  // the comments' words ("note 27")
  const TLines lineOf(ilText);
  for (const TILCommentLoss& loss : losses) {
    lost.insert(loss.text);
    EXPECT_EQ(loss.title, "O100");
    // Its line holds the statement written in place of its own: the
    // contact typed over, or the statement after the networks deleted.
    const std::string at = lineOf(loss.line);
    const int i = std::stoi(loss.text.substr(loss.text.find(' ') + 1));
    if (plan.shift) {
      EXPECT_FALSE(at.empty()) << loss.text << " at line " << loss.line;  // where the pairing's ends leave it
    } else if (plan.changed.count(i)) {
      EXPECT_EQ(at, NewContact) << loss.text;
    } else {
      EXPECT_EQ(at, plan.deletedTo < p.networks ? p.Ld(plan.deletedTo) : "M102") << loss.text;
    }
  }
  int kept = 0;
  for (int i = 0; i < p.networks; ++i) {
    const bool gone = plan.changed.count(i) || Deleted(plan, i);
    if (p.HasNote(i)) {
      const std::string note = p.And(i) + " " + TProgram::Note(i);
      EXPECT_EQ(HasLine(saved.il, note), !gone) << note;
      EXPECT_EQ(lost.count("note " + std::to_string(i)) > 0, gone) << i;
      kept += !gone;
    }
    if (p.HasBlock(i)) {
      // A comment line stands again after the statement before it, when the
      // statement after it is gone.
      const bool placeGone = Deleted(plan, i) && i > plan.deletedFrom;
      const bool inFile = HasLine(saved.il, TProgram::Block(i)), noted = lost.count("block " + std::to_string(i)) > 0;
      if (plan.shift) {
        // Its statement stays, where the pairing reached it: kept or noted.
        EXPECT_NE(inFile, noted) << i;
        kept += inFile;
        continue;
      }
      EXPECT_EQ(inFile, !placeGone) << i;
      EXPECT_EQ(noted, placeGone) << i;
      kept += !placeGone;
    }
  }
  EXPECT_GT(kept, 0);
}

// The ladder built anew from the edited IL text keeps the comments of the
// networks that stay, and notes the others at the lines of their networks.
void ExpectNetworkComments(const TProgram& p, const TEditPlan& plan, const std::string& ilText,
                           const std::vector<TLadderCommentLoss>& losses, const TSaved& saved) {
  std::set<std::string> lost;
  const TLines lineOf(ilText);
  for (const TLadderCommentLoss& loss : losses) {
    lost.insert(loss.text);
    const int i = std::stoi(loss.text.substr(4));
    EXPECT_EQ(loss.network, i + 1);
    if (plan.shift) {
      EXPECT_FALSE(lineOf(loss.line).empty()) << loss.text << " at line " << loss.line;
    } else if (plan.changed.count(i)) {
      EXPECT_EQ(lineOf(loss.line), p.Ld(i)) << loss.text;
    }
  }
  for (int i = 0; i < p.networks; ++i) {
    const bool gone = plan.changed.count(i) || Deleted(plan, i);
    const std::string comment = TProgram::NetworkComment(i);
    EXPECT_EQ(HasLine(saved.rest, comment), !gone) << comment;
    EXPECT_EQ(lost.count(comment) > 0, gone) << comment;
  }
}

class BigProgramComments : public ::testing::TestWithParam<TBigRow> {};

}  // namespace

TEST_P(BigProgramComments, WhatStaysKeepsItsCommentsInTheSavedFile) {
  const TBigRow& row = GetParam();
  const TProgram p(row.networks);
  const TEditPlan plan = PlanOf(p, row.edit);
  TestDir dir;

  // The ladder edited, then compiled: the IL text is written anew from it.
  {
    TTestHost host;
    TProjectInfo project(&host);
    Open(project, p);
    EditLadder(project.LadderPrograms.front()->ladder, p, plan);
    const TProgramSync::TPlan compiled =
        project.ProgramSync.Plan(project.ILText, project.LadderProgramForms(), TProgramSync::TChoice::Ask);
    ASSERT_TRUE(compiled.conflicts.empty());
    ASSERT_EQ(compiled.intoIL, std::vector<std::string>{"O100"});
    const std::string before = project.ILText;
    project.ILText = compiled.ilText;
    {
      SCOPED_TRACE("a compile after the ladder edit");
      ExpectILComments(p, plan, compiled.ilText, compiled.losses, Save(project, dir));
    }
    // LD to IL writes the same from the same two sides.
    project.ILText = before;
    const TProgramSync::TPlan taken =
        project.ProgramSync.LadderTakesAll(project.ILText, project.LadderProgramForms(true));
    project.ILText = taken.ilText;
    SCOPED_TRACE("LD to IL after the ladder edit");
    ExpectILComments(p, plan, taken.ilText, taken.losses, Save(project, dir));
  }

  // The IL text edited, then compiled: the ladder is built anew from it.
  {
    TTestHost host;
    TProjectInfo project(&host);
    Open(project, p);
    const std::string edited = ILText(p, &plan);
    const TProgramSync::TPlan compiled =
        project.ProgramSync.Plan(edited, project.LadderProgramForms(), TProgramSync::TChoice::Ask);
    ASSERT_EQ(compiled.rebuild, std::set<std::string>{"O100"});
    project.ILText = edited;
    std::vector<TLadderCommentLoss> losses;
    project.RebuildLadderPrograms(BuildCompilerInput(edited), compiled.rebuild, nullptr, &losses);
    SCOPED_TRACE("a compile after the IL edit");
    ExpectNetworkComments(p, plan, edited, losses, Save(project, dir));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Project, BigProgramComments,
    ::testing::Values(TBigRow{"FewNetworksEditedAtTheStartMiddleAndEnd", 40, TEdit::StartMiddleEnd},
                      TBigRow{"FewNetworksReplaceAll", 40, TEdit::ReplaceAll},
                      TBigRow{"FewNetworksBlockPastedAndDeleted", 40, TEdit::BlockPastedAndDeleted},
                      TBigRow{"TheControllersRoomEditedAtTheStartMiddleAndEnd", 7200, TEdit::StartMiddleEnd},
                      TBigRow{"TheControllersRoomReplaceAll", 7200, TEdit::ReplaceAll},
                      TBigRow{"TheControllersRoomBlockPastedAndDeleted", 7200, TEdit::BlockPastedAndDeleted},
                      TBigRow{"TheControllersRoomRewrittenWhole", 7200, TEdit::RewrittenWhole}),
    [](const auto& info) { return std::string(info.param.name); });
