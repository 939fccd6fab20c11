// The state of the IL text and the ladder programs between two agreements:
// which side of each program was edited, what a compile does with it, and
// what a project file keeps of it.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "programsync.h"

namespace {

using TEdit = TProgramSync::TEdit;
using TChoice = TProgramSync::TChoice;

// A ladder program: its compile form from the body lines, its content the
// same with a network comment (`comment`) that only the ladder holds.
TLadderProgramForms Ladder(const std::string& title, const std::string& body, const std::string& end = "M102",
                           const std::string& comment = "..") {
  TLadderProgramForms form;
  form.title = title;
  form.ilText = title + "\r\n" + body + end + "\r\n";
  form.content = title + "\r\n" + body + "NETCMD \r\n" + comment + "\r\nNETEND\r\n" + end + "\r\n";
  return form;
}

// A program of more contacts than a ladder network holds stands for one
// only the IL can hold; its text here is short, the sync never converts.
const char* const O100 = "O100\r\nLD X0\r\nTMR T0 K30\r\nM102\r\n";
const char* const O100Body = "LD X0\r\nTMR T0 K30\r\n";
const char* const P1 = "P1\r\nLD X1\r\nAND X2\r\nOUT Y1\r\nSRET\r\n";

TEST(ProgramSync, CutsTheILTextIntoItsPrograms) {
  const std::string text =
      "/* project */\r\nO100\r\nLD X0 /* start */\r\nOUT Y0\r\nM102\r\n\r\n/* helper\r\n  */ P1\r\nLD X1\r\nOUT "
      "Y1\r\nSRET /* to\r\nthe end */\r\nLD X7";
  const TILProgramParts parts = CutILPrograms(text);
  ASSERT_EQ(parts.programs.size(), 2u);
  EXPECT_EQ(parts.programs[0].title, "O100");
  EXPECT_EQ(parts.programs[0].first, 1u);  // the comment before the name line is no part of it
  EXPECT_EQ(parts.programs[0].last, 4u);
  EXPECT_EQ(parts.programs[0].statements, "O100\nLD X0\nOUT Y0\nM102\n");
  EXPECT_EQ(parts.programs[1].key, "P1");
  EXPECT_EQ(parts.programs[1].first, 7u);
  EXPECT_EQ(parts.programs[1].last, 10u);
  EXPECT_EQ(parts.outside, "LD X7\n");
  ASSERT_EQ(parts.lines.size(), 13u);
  EXPECT_EQ(parts.lines[12], "LD X7");
  EXPECT_TRUE(parts.commentOpen[7]);   // "  */ P1" begins inside the comment
  EXPECT_TRUE(parts.commentOpen[11]);  // "the end */"
  EXPECT_FALSE(parts.commentOpen[12]);

  // A name met twice: the second is keyed apart.
  const TILProgramParts twice = CutILPrograms(std::string(P1) + P1);
  ASSERT_EQ(twice.programs.size(), 2u);
  EXPECT_EQ(twice.programs[1].key, "P1#2");
}

// One row: the sides as they agreed, the sides now, and what a compile does.
struct TCase {
  const char* what;
  std::string agreedIL;
  std::vector<TLadderProgramForms> agreedLadder;
  std::string il;
  std::vector<TLadderProgramForms> ladder;
  std::map<std::string, TEdit> edits;  // the programs named here (others: none)
  std::vector<std::string> conflicts;  // asked
  std::string compiled;                // the IL text compiled (empty: the IL text as it is)
  std::set<std::string> rebuilt;       // ladder programs built anew
};

TEST(ProgramSync, WhatACompileDoesWithEachSidesEdits) {
  const std::string withP1 = std::string(O100) + "/* kept */\r\n" + P1;
  const TLadderProgramForms o100 = Ladder("O100", O100Body);
  const TLadderProgramForms o100k60 = Ladder("O100", "LD X0\r\nTMR T0 K60\r\n");
  const std::vector<TCase> cases = {
      {"nothing edited", withP1, {o100}, withP1, {o100}, {}, {}, "", {}},
      {"a comment of the IL only", withP1, {o100}, "/* note */\r\n" + withP1, {o100}, {}, {}, "", {}},
      {"a network comment of the ladder only",
       withP1,
       {o100},
       withP1,
       {Ladder("O100", O100Body, "M102", "motor")},
       {},
       {},
       "",
       {}},
      {"the ladder: its program replaced in the IL text, P1 and the comment kept",
       withP1,
       {o100},
       withP1,
       {o100k60},
       {{"O100", TEdit::Ladder}},
       {},
       "O100\r\nLD X0\r\nTMR T0 K60\r\nM102\r\n/* kept */\r\n" + std::string(P1),
       {}},
      {"the IL: its ladder program rebuilt",
       withP1,
       {o100},
       "O100\r\nLD X0\r\nTMR T0 K60\r\nM102\r\n/* kept */\r\n" + std::string(P1),
       {o100},
       {{"O100", TEdit::IL}},
       {},
       "",
       {"O100"}},
      {"both: asked",
       withP1,
       {o100},
       "O100\r\nLD X0\r\nTMR T0 K90\r\nM102\r\n/* kept */\r\n" + std::string(P1),
       {o100k60},
       {{"O100", TEdit::Both}},
       {"O100"},
       "",
       {}},
      {"both alike: no edit",
       withP1,
       {o100},
       "O100\r\nLD X0\r\nTMR T0 K60\r\nM102\r\n/* kept */\r\n" + std::string(P1),
       {o100k60},
       {},
       {},
       "",
       {}},
      {"the IL-only program edited, the ladder too: each its own",
       withP1,
       {o100},
       std::string(O100) + "/* kept */\r\nP1\r\nLD X1\r\nOUT Y1\r\nSRET\r\n",
       {o100k60},
       {{"O100", TEdit::Ladder}, {"P1", TEdit::IL}},
       {},
       "O100\r\nLD X0\r\nTMR T0 K60\r\nM102\r\n/* kept */\r\nP1\r\nLD X1\r\nOUT Y1\r\nSRET\r\n",
       {"P1"}},
      {"a program new to the ladder goes after its neighbour",
       withP1,
       {o100},
       withP1,
       {o100, Ladder("P2", "LD X2\r\nOUT Y2\r\n", "SRET")},
       {{"P2", TEdit::Ladder}},
       {},
       std::string(O100) + "P2\r\nLD X2\r\nOUT Y2\r\nSRET\r\n/* kept */\r\n" + P1,
       {}},
      {"a program the ladder dropped leaves the IL text",
       withP1 + "P2\r\nLD X2\r\nOUT Y2\r\nSRET\r\n",
       {o100, Ladder("P2", "LD X2\r\nOUT Y2\r\n", "SRET")},
       withP1 + "P2\r\nLD X2\r\nOUT Y2\r\nSRET\r\n",
       {o100},
       {{"P2", TEdit::Ladder}},
       {},
       withP1,
       {}},
      {"a program the IL dropped leaves the ladder",
       withP1 + "P2\r\nLD X2\r\nOUT Y2\r\nSRET\r\n",
       {o100, Ladder("P2", "LD X2\r\nOUT Y2\r\n", "SRET")},
       withP1,
       {o100, Ladder("P2", "LD X2\r\nOUT Y2\r\n", "SRET")},
       {{"P2", TEdit::IL}},
       {},
       "",
       {"P2"}},
      {"a ladder program named as the IL-only one does not replace it unasked",
       withP1,
       {o100},
       withP1,
       {o100, Ladder("P1", "LD X5\r\nOUT Y5\r\n", "SRET")},
       {{"P1", TEdit::Both}},
       {"P1"},
       "",
       {}},
      {"a new IL program: its ladder program built",
       withP1,
       {o100},
       withP1 + "P3\r\nLD X3\r\nOUT Y3\r\nSRET",
       {o100},
       {{"P3", TEdit::IL}},
       {},
       "",
       {"P3"}},
      {"an empty IL text takes the ladder", "", {}, "", {o100}, {{"O100", TEdit::Ladder}}, {}, o100.ilText, {}},
      {"an empty ladder takes the IL text", "", {}, O100, {}, {{"O100", TEdit::IL}}, {}, "", {"O100"}},
  };
  for (const TCase& c : cases) {
    TProgramSync sync;
    sync.Agree(c.agreedIL, c.agreedLadder);
    const std::map<std::string, TEdit> edits = sync.Edits(c.il, c.ladder);
    for (const auto& [key, edit] : edits) {
      const auto named = c.edits.find(key);
      EXPECT_EQ(int(edit), int(named == c.edits.end() ? TEdit::None : named->second)) << c.what << ": " << key;
    }
    const TProgramSync::TPlan plan = sync.Plan(c.il, c.ladder, TChoice::Ask);
    EXPECT_EQ(plan.conflicts, c.conflicts) << c.what;
    if (!c.conflicts.empty()) continue;
    EXPECT_EQ(plan.ilText, c.compiled.empty() ? c.il : c.compiled) << c.what;
    EXPECT_EQ(plan.rebuild, c.rebuilt) << c.what;
  }
}

TEST(ProgramSync, AConflictTakesTheSideChosen) {
  const std::string il = std::string(O100) + P1;
  TProgramSync sync;
  sync.Agree(il, {Ladder("O100", O100Body)});
  const std::string ilNow = "O100\r\nLD X0\r\nTMR T0 K90\r\nM102\r\n" + std::string(P1);
  const std::vector<TLadderProgramForms> ladderNow = {Ladder("O100", "LD X0\r\nTMR T0 K60\r\n")};

  const TProgramSync::TPlan ladder = sync.Plan(ilNow, ladderNow, TChoice::Ladder);
  EXPECT_TRUE(ladder.conflicts.empty());
  EXPECT_EQ(ladder.ilText, "O100\r\nLD X0\r\nTMR T0 K60\r\nM102\r\n" + std::string(P1));
  EXPECT_TRUE(ladder.rebuild.empty());
  EXPECT_EQ(ladder.intoIL, std::vector<std::string>{"O100"});

  const TProgramSync::TPlan fromIL = sync.Plan(ilNow, ladderNow, TChoice::IL);
  EXPECT_EQ(fromIL.ilText, ilNow);
  EXPECT_EQ(fromIL.rebuild, std::set<std::string>{"O100"});

  // Once compiled the two agree again.
  sync.Agree(ladder.ilText, ladderNow);
  for (const auto& [key, edit] : sync.Edits(ladder.ilText, ladderNow)) EXPECT_EQ(edit, TEdit::None) << key;
}

TEST(ProgramSync, ALadderProgramReplacedKeepsTheCommentsAroundIt) {
  // A comment that opens on the end line and closes after it, and one that
  // closes on the program's first line, stay comments: with the lines that
  // stand, as they were written; around a program the ladder deleted, or
  // put in next to it, as comments of their own.
  const std::string il = "/* a\r\n*/ O100\r\nLD X0\r\nTMR T0 K30\r\nM102 /* b\r\nc */\r\n" + std::string(P1);
  TProgramSync sync;
  sync.Agree(il, {Ladder("O100", O100Body)});
  const TProgramSync::TPlan plan = sync.Plan(il, {Ladder("O100", "LD X0\r\nTMR T0 K60\r\n")}, TChoice::Ask);
  EXPECT_EQ(plan.ilText, "/* a\r\n*/ O100\r\nLD X0\r\nTMR T0 K60\r\nM102 /* b\r\nc */\r\n" + std::string(P1));
  EXPECT_EQ(CutILPrograms(plan.ilText).outside, "");
  const TProgramSync::TPlan deleted = sync.Plan(il, {}, TChoice::Ask);
  EXPECT_EQ(deleted.ilText, "/* a\r\n*/\r\n/* b\r\nc */\r\n" + std::string(P1));
  EXPECT_EQ(CutILPrograms(deleted.ilText).outside, "");
  const TProgramSync::TPlan added =
      sync.Plan(il, {Ladder("O100", O100Body), Ladder("P2", "LD X2\r\nOUT Y2\r\n", "SRET")}, TChoice::Ask);
  EXPECT_EQ(added.ilText,
            "/* a\r\n*/ O100\r\nLD X0\r\nTMR T0 K30\r\nM102\r\nP2\r\nLD X2\r\nOUT Y2\r\nSRET\r\n/* b\r\nc */\r\n" +
                std::string(P1));

  // A program at the text's end without a line break after it stays so.
  const std::string last = "O100\r\nLD X0\r\nTMR T0 K30\r\nM102";
  sync.Agree(last, {Ladder("O100", O100Body)});
  EXPECT_EQ(sync.Plan(last, {Ladder("O100", "LD X0\r\nTMR T0 K60\r\n")}, TChoice::Ask).ilText,
            "O100\r\nLD X0\r\nTMR T0 K60\r\nM102");
}

TEST(ProgramSync, WhatLadderToILWouldLose) {
  const std::string il = std::string(O100) + P1 + "LD X7\r\n";
  TProgramSync sync;
  sync.Agree(il, {Ladder("O100", O100Body)});
  bool outside = false;
  // P1 is the IL's alone; O100 is the ladder's too.
  EXPECT_EQ(sync.HeldOnlyByIL(il, {Ladder("O100", O100Body)}, &outside), std::vector<std::string>{"P1"});
  EXPECT_TRUE(outside);
  // A ladder edit is the newer: nothing of O100 is lost.
  EXPECT_EQ(sync.HeldOnlyByIL(il, {Ladder("O100", "LD X0\r\nTMR T0 K60\r\n")}), std::vector<std::string>{"P1"});
  // An IL edit the ladder lacks would be.
  const std::string edited = "O100\r\nLD X0\r\nTMR T0 K90\r\nM102\r\n";
  EXPECT_EQ(sync.HeldOnlyByIL(edited, {Ladder("O100", O100Body)}), std::vector<std::string>{"O100"});
  EXPECT_TRUE(sync.HeldOnlyByIL(O100, {Ladder("O100", O100Body)}, &outside).empty());
  EXPECT_FALSE(outside);

  // What LD to IL makes of it: the ladder's programs, the lines between them
  // kept; P1 and the statement after the programs gone, the comment of that
  // statement noted.
  const std::string commented = "/* main */\r\n" + std::string(O100) + "\r\n" + P1 + "LD X7 /* spare */\r\n";
  const TProgramSync::TPlan plan = sync.LadderTakesAll(commented, {Ladder("O100", "LD X0\r\nTMR T0 K60\r\n")});
  EXPECT_EQ(plan.ilText, "/* main */\r\nO100\r\nLD X0\r\nTMR T0 K60\r\nM102\r\n\r\n");
  ASSERT_EQ(plan.losses.size(), 1u);
  EXPECT_EQ(plan.losses[0].title, "");
  EXPECT_EQ(plan.losses[0].statement, "LD X7");
  EXPECT_EQ(plan.losses[0].text, "spare");
  EXPECT_EQ(plan.losses[0].line, 7);
}

TEST(ProgramSync, TheNoteOfAFileGivesTheSameStateBack) {
  const std::string il = std::string(O100) + P1;
  const TLadderProgramForms o100 = Ladder("O100", O100Body);
  const TLadderProgramForms o100k60 = Ladder("O100", "LD X0\r\nTMR T0 K60\r\n");
  const std::string ilK90 = "O100\r\nLD X0\r\nTMR T0 K90\r\nM102\r\n" + std::string(P1);
  const struct {
    const char* what;
    std::string il;
    std::vector<TLadderProgramForms> ladder;
    std::string note;
  } cases[] = {
      {"agreed, with a program only the IL holds", il, {o100}, "P1:NONE"},
      {"the ladder edited", il, {o100k60}, "O100:LD,P1:NONE"},
      {"the IL edited", ilK90, {o100}, "O100:IL,P1:NONE"},
      {"both edited", ilK90, {o100k60}, "P1:NONE"},  // told by the two sides alone
      {"the ladder deleted", il, {}, "O100:DELETED,P1:NONE"},
      {"the ladder deleted, the IL edited", ilK90, {}, "O100:IL+DELETED,P1:NONE"},
  };
  for (const auto& c : cases) {
    TProgramSync sync;
    sync.Agree(il, {o100});
    const std::string note = sync.Note(c.il, c.ladder);
    EXPECT_EQ(note, c.note) << c.what;
    TProgramSync reopened;
    reopened.Restore(c.il, c.ladder, note);
    EXPECT_EQ(reopened.Edits(c.il, c.ladder), sync.Edits(c.il, c.ladder)) << c.what;
    EXPECT_EQ(reopened.Note(c.il, c.ladder), note) << c.what;
    EXPECT_EQ(reopened.Plan(c.il, c.ladder, TChoice::Ask).ilText, sync.Plan(c.il, c.ladder, TChoice::Ask).ilText)
        << c.what;
  }

  // A file without a note: sides alike agree, sides that differ were both
  // edited, a side alone was edited there; a note that does not read is
  // passed over.
  TProgramSync old;
  old.Restore(ilK90, {o100, Ladder("P2", "LD X2\r\nOUT Y2\r\n", "SRET")}, "P9:LD,garbage,O100:XX");
  const std::map<std::string, TEdit> derived = old.Edits(ilK90, {o100, Ladder("P2", "LD X2\r\nOUT Y2\r\n", "SRET")});
  EXPECT_EQ(derived.at("O100"), TEdit::Both);
  EXPECT_EQ(derived.at("P1"), TEdit::IL);
  EXPECT_EQ(derived.at("P2"), TEdit::Ladder);
  TProgramSync alike;
  alike.Restore(O100, {o100}, "");
  EXPECT_EQ(alike.Note(O100, {o100}), "");
  EXPECT_EQ(alike.Edits(O100, {o100}).at("O100"), TEdit::None);
}

// A note names a side as the one a compile takes; where that side does not
// hold the program, the entry is passed over and the two sides alone tell
// the state: a compile keeps every program of both sides. (A ladder program
// deleted is noted as a deletion; the "LD" entry an earlier version noted for
// it is such an entry too: reopened, its program is kept and built again
// from the IL text.) A deletion noted for a program the ladder holds, or the
// IL text lacks, is passed over as well.
TEST(ProgramSync, ANoteTheSidesContradictIsPassedOver) {
  const std::string il = std::string(O100) + P1;
  const TLadderProgramForms o100 = Ladder("O100", O100Body);
  const TLadderProgramForms p1 = Ladder("P1", "LD X1\r\nAND X2\r\nOUT Y1\r\n", "SRET");
  const struct {
    const char* what;
    std::string il;
    std::vector<TLadderProgramForms> ladder;
    std::string note;
    std::string plannedIL;  // the IL text the compile takes
    std::set<std::string> rebuilt;
  } cases[] = {
      {"ladder edits of programs only the IL holds", il, {}, "O100:LD,OX0:LD,P1:LD", il, {"O100", "P1"}},
      {"the ladder dropped O100 before the save", il, {p1}, "O100:LD", il, {"O100"}},
      {"IL edits of programs only the ladder holds", "", {o100, p1}, "O100:IL,P1:IL", o100.ilText + p1.ilText, {}},
      {"an agreed program only the ladder holds", "", {o100}, "O100:NONE", o100.ilText, {}},
      {"both sides edited, the IL alone holding it", P1, {o100}, "P1:IL+LD", std::string(P1) + o100.ilText, {"P1"}},
      {"a deletion of a program the ladder holds", il, {o100}, "O100:DELETED", il, {"P1"}},
      {"a deletion of a program the IL text lacks", "", {o100}, "O100:DELETED", o100.ilText, {}},
      {"both sides edited, the ladder alone holding it",
       P1,
       {o100},
       "O100:IL+LD",
       std::string(P1) + o100.ilText,
       {"P1"}},
  };
  for (const auto& c : cases) {
    TProgramSync sync;
    sync.Restore(c.il, c.ladder, c.note);
    const TProgramSync::TPlan plan = sync.Plan(c.il, c.ladder, TChoice::Ask);
    EXPECT_TRUE(plan.conflicts.empty()) << c.what;
    EXPECT_EQ(plan.ilText, c.plannedIL) << c.what;
    EXPECT_EQ(plan.rebuild, c.rebuilt) << c.what;
    // The file's next note says what the sides alone would not.
    TProgramSync derived;
    derived.Restore(c.il, c.ladder, "");
    EXPECT_EQ(sync.Note(c.il, c.ladder), derived.Note(c.il, c.ladder)) << c.what;
  }
}

}  // namespace

namespace {

// A ladder program put at the end of an IL text whose last program has no
// end line goes in before it, a program of its own. The kind: each program
// that can be left open.
TEST(ProgramSync, AProgramPutAfterOneLeftOpenStaysOneOfItsOwn) {
  const struct {
    const char* text;  // the IL text: one program with no end line
    const char* open;  // its name
    const char* ladder;
  } cases[] = {{"O100\r\nLD X0\r\nOUT Y0\r\n", "O100", "P5"},
               {"P1\r\nLD X1\r\nOUT Y1\r\n", "P1", "O100"},
               {"/* axis */\r\nOX1\r\nLD X2\r\nOUT Y2", "OX1", "O100"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    TProgramSync sync;
    sync.Agree("", {});
    const std::string end = std::string(c.ladder) == "P5" ? "SRET" : "M102";
    const TLadderProgramForms ladder = Ladder(c.ladder, "LD X7\r\nOUT Y7\r\n", end);
    const TProgramSync::TPlan plan = sync.Plan(c.text, {ladder}, TChoice::Ask);
    EXPECT_EQ(plan.intoIL, std::vector<std::string>{c.ladder});
    const TILProgramParts parts = CutILPrograms(plan.ilText);
    ASSERT_EQ(parts.programs.size(), 1u) << plan.ilText;
    EXPECT_EQ(parts.programs[0].title, c.ladder);
    EXPECT_EQ(parts.programs[0].statements, std::string(c.ladder) + "\nLD X7\nOUT Y7\n" + end + "\n");
    // The program left open stands after it as it was written.
    const std::string text = c.text;
    EXPECT_NE(plan.ilText.find(ladder.ilText + text.substr(text.find(c.open))), std::string::npos) << plan.ilText;
  }
}

// A program deleted in the ladder that the IL text still holds is pending
// until a compile: named with its line, and whether the IL text edited it
// too.
TEST(ProgramSync, ADeletionPendingIsNamedWithItsLine) {
  const std::string il = std::string(O100) + P1;
  const TLadderProgramForms o100 = Ladder("O100", O100Body);
  TProgramSync sync;
  sync.Agree(il, {o100, Ladder("P1", "LD X1\r\nAND X2\r\nOUT Y1\r\n", "SRET")});
  std::vector<TProgramSync::TDeletion> pending = sync.DeletionsPending(il, {o100});
  ASSERT_EQ(pending.size(), 1u);
  EXPECT_EQ(pending[0].title, "P1");
  EXPECT_EQ(pending[0].line, 5);
  EXPECT_FALSE(pending[0].ilEdited);
  // Restored from a file's note: the same.
  TProgramSync read;
  read.Restore(il, {o100}, sync.Note(il, {o100}));
  pending = read.DeletionsPending(il, {o100});
  ASSERT_EQ(pending.size(), 1u);
  EXPECT_EQ(pending[0].title, "P1");
  // Edited in the IL text too.
  const std::string edited = std::string(O100) + "P1\r\nLD X1\r\nAND X3\r\nOUT Y1\r\nSRET\r\n";
  pending = sync.DeletionsPending(edited, {o100});
  ASSERT_EQ(pending.size(), 1u);
  EXPECT_TRUE(pending[0].ilEdited);
  // Nothing pending where the two sides agree.
  EXPECT_TRUE(sync.DeletionsPending(O100, {o100}).empty());
}

}  // namespace
