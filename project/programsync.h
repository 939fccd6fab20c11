#pragma once
// How the IL text and the ladder programs stand to each other: for each
// program, which side was edited since the two last agreed, and what a
// compile of the project does with that.
//
// A program is keyed by its name ("O100", "P5", "OX3"); a name that occurs
// again on the same side is keyed "P5#2", "P5#3" ... in its order there. A
// program is on the IL side when the IL text holds it (name line to end
// line, as the compile cuts it into programs), and on the ladder side when
// the ladder program of that name holds an element or a comment.
//
// The two sides agree when a compile or a conversion has made one from the
// other; a program only the IL can hold (one a ladder network cannot show)
// then stays in the IL text alone, and counts as agreed. From then on:
// - a program edited on the ladder side only goes into its own place in the
//   IL text (the IL text's other programs, comments and lines stay, and so
//   do its own comments where their statements stand: WriteILProgramAnew);
// - a program edited on the IL side only has its ladder program built anew
//   from the IL text;
// - a program edited on both sides (or a ladder program that would replace a
//   program only the IL holds) is a conflict, which the caller resolves with
//   a choice the user made.
// Comments of the IL text are no edit: the statements count, compared as a
// compile sees them.
//
// The state is kept over a save: the project file notes, in its header, the
// programs whose state the two sides alone do not tell (Note, Restore).
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "changestamp.h"
#include "ilcomments.h"

// The header line of a project file that holds the note ("ProgramEdits=O100:LD,P1:NONE";
// "P2:DELETED" for a program deleted in the ladder).
inline constexpr const char* KeyProgramEdits = "ProgramEdits=";

// Keys programs in their order on one side: a name met again gets "#2",
// "#3" ...
class TProgramKeys {
public:
  std::string Next(const std::string& title) {
    const int n = ++seen_[title];
    return n == 1 ? title : title + "#" + std::to_string(n);
  }

private:
  std::map<std::string, int> seen_;
};

// One ladder program as the two sides compare it.
struct TLadderProgramForms {
  std::string title;
  std::string content;  // the file form: everything the program holds, network comments included
  std::string ilText;   // the compile form: name line, instruction lines, end line, CR LF after each
  // The ladder only shows the program's IL text (TLadder::ShowsItsIL): the
  // project file keeps no ladder of it, and reads the program back as held
  // by the IL text alone.
  bool showsIL = false;
};

// One program of an IL text.
struct TILProgramPart {
  std::string key;
  std::string title;
  // Its lines, 0-based and inclusive, as the compiler input counts them
  // (split at LF): from its first statement to its end line.
  size_t first = 0, last = 0;
  std::string statements;  // as a compile sees them, one a line
};

// An IL text cut into its programs: its lines, their statements and
// comments (TILLines), and the programs.
struct TILProgramParts : TILLines {
  std::vector<TILProgramPart> programs;
  std::string outside;  // the statements that belong to no program
};
TILProgramParts CutILPrograms(const std::string& ilText);

class TProgramSync {
public:
  enum class TEdit { None, IL, Ladder, Both };
  // What a program edited on both sides takes.
  enum class TChoice { Ask, Ladder, IL };

  struct TPlan {
    // With TChoice::Ask: the names of the programs edited on both sides;
    // when there are any, nothing else of the plan is filled.
    std::vector<std::string> conflicts;
    std::string ilText;               // the IL text to compile
    std::vector<std::string> intoIL;  // names of the programs the ladder puts into the IL text
    std::set<std::string> rebuild;    // keys of the ladder programs to build anew from the IL text
    std::vector<std::string> fromIL;  // their names
    // The comments of the IL text that the programs the ladder puts into it
    // do not keep (their lines in `ilText`).
    std::vector<TILCommentLoss> losses;
  };

  // The two sides as they are now agree. Programs keyed in `except` keep
  // what was recorded for them before (a compile that failed before their
  // ladder programs were rebuilt).
  void Agree(const std::string& ilText, const std::vector<TLadderProgramForms>& ladders,
             const std::set<std::string>& except = {});
  // The ladder programs keyed in `keys` were just built from the IL text's
  // programs of those keys: each stands in step with its IL program, in
  // whatever form the ladder writes the statements (an equivalent contact
  // logic, say), so that an edit of either side from now on is that side's
  // alone. A key with no ladder program or no IL program is passed over;
  // the other programs keep their state.
  void AgreeBuilt(const std::string& ilText, const std::vector<TLadderProgramForms>& ladders,
                  const std::set<std::string>& keys);
  // The state of a project just read: a program both sides hold alike is
  // agreed, one both hold differently was edited on both sides, one only a
  // side holds was edited there; the file's note says otherwise where it
  // names the program. An entry the two sides contradict is passed over (a
  // side named as edited, or an agreed program, that the IL text would take
  // from a side not holding it): no compile deletes or leaves out a program
  // on the word of the note alone. A program the ladder deleted has an entry
  // of its own ("DELETED", "IL+DELETED"), which stands while the IL text
  // holds the program and the ladder does not: the deletion is kept.
  void Restore(const std::string& ilText, const std::vector<TLadderProgramForms>& ladders, const std::string& note);
  // The note a project file keeps: the programs whose state Restore would
  // not derive from the two sides alone ("" when there is none). A ladder
  // that only shows its IL text is not in the file: its program reads back
  // as held by the IL text alone, which a compile builds its ladder from,
  // and so it needs no entry.
  std::string Note(const std::string& ilText, const std::vector<TLadderProgramForms>& ladders) const;
  // The project file holds the two sides as they are now (it was just read
  // or written): its note is the one the state gives now.
  void NoteSaved(const std::string& ilText, const std::vector<TLadderProgramForms>& ladders) {
    savedNote_ = Note(ilText, ladders);
    revision_ = NextChangeStamp();
  }
  // Whether a save would write another note than the file holds: the two
  // sides may show what the file holds while a compile would do otherwise
  // with them (a deletion the file keeps pending and a compile took out,
  // say).
  bool NoteDiffersFromSaved(const std::string& ilText, const std::vector<TLadderProgramForms>& ladders) const {
    return Note(ilText, ladders) != savedNote_;
  }
  // Renewed whenever the state recorded here changes (the two sides
  // agreed, restored or saved).
  uint64_t Revision() const { return revision_; }

  // Each program's edit since the two last agreed, by key; programs with no
  // edit are listed too.
  std::map<std::string, TEdit> Edits(const std::string& ilText, const std::vector<TLadderProgramForms>& ladders) const;
  // A program deleted in the ladder that the IL text still holds, as the
  // next compile finds it: `line` (1-based) is its name line in the IL text;
  // `ilEdited` when the IL text was edited too (the compile asks).
  struct TDeletion {
    std::string title;
    int line = 0;
    bool ilEdited = false;
  };
  std::vector<TDeletion> DeletionsPending(const std::string& ilText,
                                          const std::vector<TLadderProgramForms>& ladders) const;
  // What a compile does.
  TPlan Plan(const std::string& ilText, const std::vector<TLadderProgramForms>& ladders, TChoice choice) const;
  // What "LD to IL" makes of the IL text: every program as the ladder holds
  // it (a program the ladder lacks, and a statement outside every program,
  // taken out), what only the IL text holds kept where it still has a place.
  TPlan LadderTakesAll(const std::string& ilText, const std::vector<TLadderProgramForms>& ladders) const;
  // The names of the programs of the IL text that its replacement by the
  // ladder's text would lose: programs the ladder does not hold, and
  // programs whose IL statements differ from the ladder's without the
  // ladder being the side edited since; `outside` tells whether statements
  // outside every program would go too.
  std::vector<std::string> HeldOnlyByIL(const std::string& ilText, const std::vector<TLadderProgramForms>& ladders,
                                        bool* outside = nullptr) const;
  // The names of the ladder programs that building the ladder anew from the
  // IL text would lose: programs the IL text does not hold, and programs
  // whose ladder statements differ from the IL's without the IL being the
  // side edited since.
  std::vector<std::string> HeldOnlyByLadder(const std::string& ilText,
                                            const std::vector<TLadderProgramForms>& ladders) const;

private:
  // One side of a program as recorded when the two last agreed.
  struct TSide {
    enum State { Absent, Known, Unknown } state = Absent;
    std::string text;  // Known: the IL statements, or the ladder content
  };
  struct TAgreed {
    TSide il, ladder;
    bool inStep = true;  // both sides held the same statements (or neither held it)
  };
  struct TNow;
  std::map<std::string, TNow> Now(const TILProgramParts& parts, const std::vector<TLadderProgramForms>& ladders) const;
  TEdit EditOf(const std::string& key, const TNow& now) const;
  static bool NoteFits(TEdit edit, bool deleted, const TNow& now);
  // The plan of each program's edit, resolved to the side it takes (None,
  // IL or Ladder); `dropOutside`: the statements outside every program go.
  TPlan Write(const TILProgramParts& parts, const std::map<std::string, TNow>& now,
              const std::map<std::string, TEdit>& edits, bool dropOutside) const;

  std::map<std::string, TAgreed> agreed_;
  std::string savedNote_;
  uint64_t revision_ = NextChangeStamp();
};
