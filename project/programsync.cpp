#include "programsync.h"

#include <algorithm>
#include <iterator>
#include <map>

#include "compileinput.h"
#include "generalutils.h"
#include "iltoladder.h"
#include "textutils.h"

namespace {

constexpr const char* LineBreak = "\r\n";

// The line without the line break that ends it.
std::string_view Bare(std::string_view line) {
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  return line;
}

bool EndsWithBreak(std::string_view text) { return !text.empty() && text.back() == '\n'; }

// The text's lines split at LF, each keeping its line break; as many as the
// compiler input has.
std::vector<std::string> SplitKeepingBreaks(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (;;) {
    const size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      return lines;
    }
    lines.push_back(text.substr(start, end + 1 - start));
    start = end + 1;
  }
}

const char* EditCode(TProgramSync::TEdit edit) {
  switch (edit) {
    case TProgramSync::TEdit::IL:
      return "IL";
    case TProgramSync::TEdit::Ladder:
      return "LD";
    case TProgramSync::TEdit::Both:
      return "IL+LD";
    default:
      return "NONE";
  }
}

// The code of a program the ladder deleted since the two last agreed (the
// IL text still holds it): an entry of its own, so that a reader tells it
// from an "LD" entry the ladder contradicts.
const char* DeletedCode(TProgramSync::TEdit edit) {
  return edit == TProgramSync::TEdit::Both ? "IL+DELETED" : "DELETED";
}

// A note's entry: the edit, and whether the ladder deleted the program.
struct TNoted {
  TProgramSync::TEdit edit = TProgramSync::TEdit::None;
  bool deleted = false;
};

bool ParseEditCode(std::string_view code, TNoted& noted) {
  noted.deleted = code == "DELETED" || code == "IL+DELETED";
  if (code == "IL")
    noted.edit = TProgramSync::TEdit::IL;
  else if (code == "LD" || code == "DELETED")
    noted.edit = TProgramSync::TEdit::Ladder;
  else if (code == "IL+LD" || code == "IL+DELETED")
    noted.edit = TProgramSync::TEdit::Both;
  else if (code == "NONE")
    noted.edit = TProgramSync::TEdit::None;
  else
    return false;
  return true;
}

}  // namespace

TILProgramParts CutILPrograms(const std::string& ilText) {
  TILProgramParts parts;
  parts.lines = SplitKeepingBreaks(ilText);
  parts.statements = ComparableILLines(ilText);
  const std::vector<std::string>& statements = parts.statements;

  // The comment state where each line begins, as the compiler input cuts
  // its comments.
  parts.commentOpen.reserve(parts.lines.size() + 1);
  TBlockCommentCutter comments;
  std::string scratch;
  for (const std::string& line : parts.lines) {
    parts.commentOpen.push_back(comments.InComment());
    scratch.assign(Bare(line));
    comments.Cut(scratch);
  }
  parts.commentOpen.push_back(comments.InComment());

  // The programs as the compile cuts the compiler input into them.
  const std::string input = BuildCompilerInput(ilText);
  const std::vector<TLadderProgramText> programs = CompilerInputPrograms(input);

  std::vector<bool> inProgram(statements.size(), false);
  TProgramKeys keys;
  for (const TLadderProgramText& program : programs) {
    if (program.source.empty()) continue;
    TILProgramPart part;
    part.title = program.title;
    part.key = keys.Next(program.title);
    part.last = size_t(program.firstLine) + program.source.size() - 1;
    part.first = size_t(program.firstLine);
    while (part.first < part.last && part.first < statements.size() && statements[part.first].empty()) ++part.first;
    for (size_t i = part.first; i <= part.last && i < statements.size(); ++i) {
      inProgram[i] = true;
      if (!statements[i].empty()) part.statements += statements[i] + "\n";
    }
    parts.programs.push_back(std::move(part));
  }
  for (size_t i = 0; i < statements.size(); ++i)
    if (!inProgram[i] && !statements[i].empty()) parts.outside += statements[i] + "\n";
  return parts;
}

// ---------------------------------------------------------------- the two sides now

struct TProgramSync::TNow {
  std::string title;
  bool inIL = false, inLadder = false;
  std::string ilStatements;
  std::string ladderContent, ladderStatements;
  const TILProgramPart* part = nullptr;
  const TLadderProgramForms* ladder = nullptr;
  size_t ladderIndex = 0;

  bool Alike() const { return inIL == inLadder && (!inIL || ilStatements == ladderStatements); }
  // The two sides hold the same: alike, or the IL text holds the program
  // with nothing between its name and its end line, as the ladder holds a
  // program of empty networks (which it does not count as holding).
  bool InStep() const {
    return Alike() || (inIL && !inLadder && std::count(ilStatements.begin(), ilStatements.end(), '\n') <= 2);
  }
  // The edit Restore derives from the two sides alone.
  TEdit Derived() const {
    if (Alike()) return TEdit::None;
    if (inIL && inLadder) return TEdit::Both;
    return inIL ? TEdit::IL : TEdit::Ladder;
  }
};

std::map<std::string, TProgramSync::TNow> TProgramSync::Now(const TILProgramParts& parts,
                                                            const std::vector<TLadderProgramForms>& ladders) const {
  std::map<std::string, TNow> now;
  for (const TILProgramPart& part : parts.programs) {
    TNow& n = now[part.key];
    n.title = part.title;
    n.inIL = true;
    n.ilStatements = part.statements;
    n.part = &part;
  }
  TProgramKeys keys;
  for (size_t i = 0; i < ladders.size(); ++i) {
    TNow& n = now[keys.Next(ladders[i].title)];
    n.title = ladders[i].title;
    n.inLadder = true;
    n.ladderContent = ladders[i].content;
    n.ladderStatements = ComparableILText(ladders[i].ilText);
    n.ladder = &ladders[i];
    n.ladderIndex = i;
  }
  return now;
}

TProgramSync::TEdit TProgramSync::EditOf(const std::string& key, const TNow& n) const {
  if (n.Alike()) return TEdit::None;
  const auto it = agreed_.find(key);
  const TAgreed agreed = it == agreed_.end() ? TAgreed() : it->second;
  auto same = [](const TSide& side, bool present, const std::string& text) {
    switch (side.state) {
      case TSide::Absent:
        return !present;
      case TSide::Known:
        return present && text == side.text;
      default:
        return false;
    }
  };
  const bool ilEdited = !same(agreed.il, n.inIL, n.ilStatements);
  const bool ladderEdited = !same(agreed.ladder, n.inLadder, n.ladderContent);
  if (ilEdited && ladderEdited) return TEdit::Both;
  // A side replaces the other's program only where the two held the same
  // when they last agreed: a program only the IL holds is not the ladder's
  // to replace.
  if (ladderEdited) return n.inIL && !agreed.inStep ? TEdit::Both : TEdit::Ladder;
  if (ilEdited) return n.inLadder && !agreed.inStep ? TEdit::Both : TEdit::IL;
  return TEdit::None;
}

// ---------------------------------------------------------------- state

// Whether a note's entry may stand for a program as the two sides hold it
// now. The side a compile takes must hold the program: the ladder for a
// ladder edit, the IL text for an IL edit and for an agreed program (the IL
// text is compiled), both for an edit on both sides. An entry that fails
// this would have a compile delete the program from the other side or
// leave it out, on the word of the file alone. A deletion in the ladder is
// noted as one: the IL text holds the program, the ladder does not.
bool TProgramSync::NoteFits(TEdit edit, bool deleted, const TNow& n) {
  if (deleted) return n.inIL && !n.inLadder;
  switch (edit) {
    case TEdit::Ladder:
      return n.inLadder;
    case TEdit::Both:
      return n.inIL && n.inLadder;
    default:
      return n.inIL;
  }
}

void TProgramSync::Agree(const std::string& ilText, const std::vector<TLadderProgramForms>& ladders,
                         const std::set<std::string>& except) {
  revision_ = NextChangeStamp();
  const TILProgramParts parts = CutILPrograms(ilText);
  std::map<std::string, TAgreed> agreed;
  for (const std::string& key : except)
    if (const auto it = agreed_.find(key); it != agreed_.end()) agreed.insert(*it);
  for (const auto& [key, n] : Now(parts, ladders)) {
    if (except.count(key)) continue;
    TAgreed& a = agreed[key];
    if (n.inIL) a.il = {TSide::Known, n.ilStatements};
    if (n.inLadder) a.ladder = {TSide::Known, n.ladderContent};
    a.inStep = n.InStep();
  }
  agreed_ = std::move(agreed);
}

void TProgramSync::AgreeBuilt(const std::string& ilText, const std::vector<TLadderProgramForms>& ladders,
                              const std::set<std::string>& keys) {
  revision_ = NextChangeStamp();
  if (keys.empty()) return;
  const TILProgramParts parts = CutILPrograms(ilText);
  for (const auto& [key, n] : Now(parts, ladders)) {
    if (!keys.count(key) || !n.inIL || !n.inLadder) continue;
    TAgreed& a = agreed_[key];
    a.il = {TSide::Known, n.ilStatements};
    a.ladder = {TSide::Known, n.ladderContent};
    a.inStep = true;
  }
}

void TProgramSync::Restore(const std::string& ilText, const std::vector<TLadderProgramForms>& ladders,
                           const std::string& note) {
  revision_ = NextChangeStamp();
  // "key:CODE" entries between commas; an entry that does not read is
  // passed over.
  std::map<std::string, TNoted> noted;
  for (size_t start = 0; start <= note.size();) {
    size_t end = note.find(',', start);
    if (end == std::string::npos) end = note.size();
    const std::string entry = note.substr(start, end - start);
    const size_t colon = entry.rfind(':');
    TNoted parsed;
    if (colon != std::string::npos && ParseEditCode(TrimBlanks(entry.substr(colon + 1)), parsed))
      noted[TrimBlanks(entry.substr(0, colon))] = parsed;
    start = end + 1;
  }
  const TILProgramParts parts = CutILPrograms(ilText);
  agreed_.clear();
  for (const auto& [key, n] : Now(parts, ladders)) {
    const auto it = noted.find(key);
    const TEdit edit =
        it != noted.end() && NoteFits(it->second.edit, it->second.deleted, n) ? it->second.edit : n.Derived();
    const TSide il = n.inIL ? TSide{TSide::Known, n.ilStatements} : TSide{};
    const TSide ladder = n.inLadder ? TSide{TSide::Known, n.ladderContent} : TSide{};
    const TSide unknown{TSide::Unknown, {}};
    TAgreed& a = agreed_[key];
    switch (edit) {
      case TEdit::None:
        a = {il, ladder, n.InStep()};
        break;
      case TEdit::IL:
        a = {unknown, ladder, true};
        break;
      case TEdit::Ladder:
        a = {il, unknown, true};
        break;
      case TEdit::Both:
        a = {unknown, unknown, true};
        break;
    }
  }
}

std::string TProgramSync::Note(const std::string& ilText, const std::vector<TLadderProgramForms>& ladders) const {
  const TILProgramParts parts = CutILPrograms(ilText);
  std::string note;
  for (const auto& [key, n] : Now(parts, ladders)) {
    if (n.ladder && n.ladder->showsIL) continue;
    const TEdit edit = EditOf(key, n);
    if (edit == n.Derived()) continue;
    if (!note.empty()) note += ',';
    const bool deleted = (edit == TEdit::Ladder || edit == TEdit::Both) && n.inIL && !n.inLadder;
    note += key + ":" + (deleted ? DeletedCode(edit) : EditCode(edit));
  }
  return note;
}

std::map<std::string, TProgramSync::TEdit> TProgramSync::Edits(const std::string& ilText,
                                                               const std::vector<TLadderProgramForms>& ladders) const {
  const TILProgramParts parts = CutILPrograms(ilText);
  std::map<std::string, TEdit> edits;
  for (const auto& [key, n] : Now(parts, ladders)) edits[key] = EditOf(key, n);
  return edits;
}

std::vector<TProgramSync::TDeletion> TProgramSync::DeletionsPending(
    const std::string& ilText, const std::vector<TLadderProgramForms>& ladders) const {
  const TILProgramParts parts = CutILPrograms(ilText);
  const std::map<std::string, TNow> now = Now(parts, ladders);
  std::vector<TDeletion> deletions;
  for (const TILProgramPart& part : parts.programs) {
    const TNow& n = now.at(part.key);
    if (n.inLadder) continue;
    const TEdit edit = EditOf(part.key, n);
    if (edit != TEdit::Ladder && edit != TEdit::Both) continue;
    deletions.push_back({part.title, int(part.first) + 1, edit == TEdit::Both});
  }
  return deletions;
}

std::vector<std::string> TProgramSync::HeldOnlyByIL(const std::string& ilText,
                                                    const std::vector<TLadderProgramForms>& ladders,
                                                    bool* outside) const {
  const TILProgramParts parts = CutILPrograms(ilText);
  const std::map<std::string, TNow> now = Now(parts, ladders);
  std::vector<std::string> held;
  for (const TILProgramPart& part : parts.programs) {
    const TNow& n = now.at(part.key);
    if (!n.inLadder || (n.ilStatements != n.ladderStatements && EditOf(part.key, n) != TEdit::Ladder))
      held.push_back(part.title);
  }
  if (outside) *outside = !parts.outside.empty();
  return held;
}

std::vector<std::string> TProgramSync::HeldOnlyByLadder(const std::string& ilText,
                                                        const std::vector<TLadderProgramForms>& ladders) const {
  const TILProgramParts parts = CutILPrograms(ilText);
  const std::map<std::string, TNow> now = Now(parts, ladders);
  std::vector<std::string> held;
  TProgramKeys keys;
  for (const TLadderProgramForms& ladder : ladders) {
    const std::string key = keys.Next(ladder.title);
    const TNow& n = now.at(key);
    if (!n.inIL || (n.ilStatements != n.ladderStatements && EditOf(key, n) != TEdit::IL)) held.push_back(ladder.title);
  }
  return held;
}

// ---------------------------------------------------------------- plan

TProgramSync::TPlan TProgramSync::Plan(const std::string& ilText, const std::vector<TLadderProgramForms>& ladders,
                                       TChoice choice) const {
  const TILProgramParts parts = CutILPrograms(ilText);
  const std::map<std::string, TNow> now = Now(parts, ladders);
  TPlan plan;
  std::map<std::string, TEdit> edits;
  for (const auto& [key, n] : now) edits[key] = EditOf(key, n);
  if (choice == TChoice::Ask) {
    // In the order the IL text holds them, then the ladder's own.
    for (const TILProgramPart& part : parts.programs)
      if (edits[part.key] == TEdit::Both) plan.conflicts.push_back(part.title);
    for (const auto& [key, n] : now)
      if (!n.inIL && edits[key] == TEdit::Both) plan.conflicts.push_back(n.title);
    if (!plan.conflicts.empty()) return plan;
  }

  for (auto& [key, edit] : edits)
    if (edit == TEdit::Both) edit = choice == TChoice::Ladder ? TEdit::Ladder : TEdit::IL;
  return Write(parts, now, edits, false);
}

TProgramSync::TPlan TProgramSync::LadderTakesAll(const std::string& ilText,
                                                 const std::vector<TLadderProgramForms>& ladders) const {
  const TILProgramParts parts = CutILPrograms(ilText);
  const std::map<std::string, TNow> now = Now(parts, ladders);
  std::map<std::string, TEdit> edits;
  for (const auto& [key, n] : now) edits[key] = TEdit::Ladder;
  return Write(parts, now, edits, true);
}

TProgramSync::TPlan TProgramSync::Write(const TILProgramParts& parts, const std::map<std::string, TNow>& now,
                                        const std::map<std::string, TEdit>& edits, bool dropOutside) const {
  TPlan plan;
  // What the ladder puts into the IL text: a program's lines written anew
  // from its ladder's text (taken out when the ladder holds it no more), and
  // a program new to the ladder next to its neighbours in the ladder.
  struct TReplacement {
    size_t last;
    std::string title;
    std::string text;
  };
  std::map<size_t, TReplacement> replacements;  // by first line
  std::map<size_t, std::string> before, after;  // by line
  std::string appended;
  std::vector<const TNow*> newInLadder;
  for (const auto& [key, n] : now) {
    const TEdit edit = edits.at(key);
    if (edit == TEdit::IL) {
      plan.rebuild.insert(key);
      plan.fromIL.push_back(n.title);
    } else if (edit == TEdit::Ladder) {
      plan.intoIL.push_back(n.title);
      // A program whose statements the ladder holds alike stands as written.
      if (n.part && !(n.inLadder && n.ilStatements == n.ladderStatements))
        replacements[n.part->first] = {n.part->last, n.title, n.ladder ? n.ladder->ilText : std::string()};
      else if (!n.part)
        newInLadder.push_back(&n);
    }
  }
  // Neighbours in the ladder's order: the nearest program before it that
  // the IL text holds, else the nearest after it.
  std::map<size_t, const TILProgramPart*> partOfLadder;
  for (const auto& [key, n] : now)
    if (n.inLadder && n.part) partOfLadder[n.ladderIndex] = n.part;
  std::vector<const TNow*> ordered = newInLadder;
  std::sort(ordered.begin(), ordered.end(),
            [](const TNow* a, const TNow* b) { return a->ladderIndex < b->ladderIndex; });
  for (const TNow* n : ordered) {
    auto next = partOfLadder.upper_bound(n->ladderIndex);
    if (next != partOfLadder.begin()) {
      after[std::prev(next)->second->last] += n->ladder->ilText;
    } else if (next != partOfLadder.end()) {
      before[next->second->first] += n->ladder->ilText;
    } else {
      appended += n->ladder->ilText;
    }
  }

  // The text's lines; a line a program goes in front of loses the end of a
  // comment it begins with to the line before the program.
  TILLines text = parts;
  std::vector<std::string>& lines = text.lines;
  std::vector<bool>& open = text.commentOpen;
  std::vector<bool> inProgram(lines.size(), false);
  for (const TILProgramPart& part : parts.programs)
    for (size_t i = part.first; i <= part.last && i < lines.size(); ++i) inProgram[i] = true;
  // A text that ends in statements after its last end line (a last program
  // with no end line of its own): what goes at its end goes in before them,
  // so that it stays a program of its own and is not read as a part of the
  // program left open.
  if (!appended.empty() && !dropOutside) {
    size_t tail = 0;
    for (const TILProgramPart& part : parts.programs) tail = std::max(tail, part.last + 1);
    while (tail < lines.size() && tail < text.statements.size() && text.statements[tail].empty()) ++tail;
    if (tail < lines.size() && tail < text.statements.size()) {
      before[tail] += appended;
      appended.clear();
    }
  }
  // A text that ends inside a comment: what goes at its end goes in before
  // that comment opens.
  if (!appended.empty() && open.back()) {
    size_t opener = lines.size() - 1;
    while (opener > 0 && open[opener]) --opener;
    for (const auto& [first, r] : replacements)
      if (first <= opener && opener <= r.last) opener = r.last;
    after[opener] += appended;
    appended.clear();
  }

  std::string& out = plan.ilText;
  out.reserve(parts.lines.empty() ? 256 : parts.lines.size() * 16 + 256);
  auto openLine = [&out] {
    if (!out.empty() && out.back() != '\n') out += LineBreak;
  };
  for (size_t i = 0; i < lines.size();) {
    if (const auto b = before.find(i); b != before.end()) {
      openLine();
      if (open[i]) {
        // The program goes in after the comment its first line closes.
        const std::string_view bare = Bare(lines[i]);
        const size_t close = CloserOfOpenComment(bare);
        const size_t cut = close == std::string_view::npos ? bare.size() : close;
        out += lines[i].substr(0, cut);
        out += LineBreak;
        lines[i].erase(0, cut);
        open[i] = false;
      }
      out += b->second;
    }
    size_t last = i;
    // Whether the line `last` ends `out` as the text holds it (else a
    // comment it leaves open opens again on a line of its own).
    bool lastAsWritten = true;
    const auto r = replacements.find(i);
    const bool outsideStatement =
        r == replacements.end() && dropOutside && !inProgram[i] && !text.statements[i].empty();
    if (r != replacements.end() || outsideStatement) {
      // A statement outside every program goes with the lines its comment
      // joins to it.
      last = r != replacements.end() ? r->second.last : i;
      if (outsideStatement)
        while (last + 1 < lines.size() && open[last + 1]) ++last;
      const size_t from = out.size();
      lastAsWritten = WriteILProgramAnew(text, i, last, r != replacements.end() ? r->second.title : std::string(),
                                         r != replacements.end() ? r->second.text : std::string(), out, plan.losses);
      if (!EndsWithBreak(lines[last]) && out.size() > from && EndsWithBreak(out)) {
        out.pop_back();  // the text ended without a line break there
        if (!out.empty() && out.back() == '\r') out.pop_back();
      }
    } else {
      out += lines[i];
    }
    if (const auto a = after.find(last); a != after.end()) {
      size_t end = out.size();
      while (end > 0 && (out[end - 1] == '\n' || out[end - 1] == '\r')) --end;
      const size_t lineStart = end == 0 ? 0 : out.rfind('\n', end - 1) + 1;
      const size_t opener = open[last + 1] ? OpenerLeftOpen(std::string_view(out).substr(lineStart, end - lineStart),
                                                            lastAsWritten && open[last])
                                           : std::string_view::npos;
      if (opener == std::string_view::npos) {
        openLine();
        out += a->second;
      } else {
        // A comment left open after the line: the programs go in before it
        // opens, never into it.
        const std::string comment = out.substr(lineStart + opener);
        out.resize(lineStart + opener);
        while (out.size() > lineStart && (out.back() == ' ' || out.back() == '\t')) out.pop_back();
        if (out.size() > lineStart) out += LineBreak;
        out += a->second;
        out += comment;
      }
    }
    i = last + 1;
  }
  if (!appended.empty()) {
    openLine();
    out += appended;
  }
  // The ladder's text, which takes the whole text, ends with a line break.
  if (dropOutside) openLine();
  // A note's line is one of the text.
  const int lineCount = int(std::count(out.begin(), out.end(), '\n')) + 1;
  for (TILCommentLoss& loss : plan.losses) loss.line = std::clamp(loss.line, 1, lineCount);
  return plan;
}
