#include "ilcomments.h"

#include <algorithm>
#include <map>

#include "compileinput.h"
#include "iltoladder.h"
#include "sameinorder.h"
#include "textutils.h"

namespace {

constexpr const char* LineBreak = "\r\n";

std::string_view Bare(std::string_view line) {
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  return line;
}

// A line break after the text unless it ends with one.
void OpenLine(std::string& out) {
  if (!out.empty() && out.back() != '\n') out += LineBreak;
}

// The words of the comments of `text`, each comment's lines joined by a
// blank, the comments by a blank. `openAtStart`: a comment is open where the
// text begins; `skipFirst` leaves that one out, `skipLast` the one the text
// leaves open (both stay in the new text, around the new lines).
std::string CommentWords(std::string_view text, bool openAtStart, bool skipFirst, bool skipLast) {
  std::vector<std::string> comments;
  auto add = [&comments](std::string_view body) {
    std::string words;
    for (const std::string& line : SplitTextLines(std::string(body))) {
      const std::string trimmed = TrimBlanks(line);
      if (trimmed.empty()) continue;
      if (!words.empty()) words += ' ';
      words += trimmed;
    }
    if (!words.empty()) comments.push_back(std::move(words));
  };
  size_t at = 0;
  for (bool open = openAtStart, first = true;; open = false, first = false) {
    size_t begin = at;
    if (!open) {
      const size_t opener = text.find("/*", at);
      if (opener == std::string_view::npos) break;
      begin = opener + 2;
    }
    const bool skip = open && first && skipFirst;
    const size_t close = text.find("*/", begin);
    if (close == std::string_view::npos) {
      if (!skip && !skipLast) add(text.substr(begin));
      break;
    }
    if (!skip) add(text.substr(begin, close - begin));
    at = close + 2;
  }
  return JoinTexts(comments, " ");
}

// A piece of the former lines: a line, or lines a comment joins (a comment
// open where a line begins joins it to the line before).
struct TChunk {
  size_t begin = 0, end = 0;          // lines, inclusive
  std::vector<size_t> statements;     // indexes into the former statements
  bool stands = false;                // its statements stand, one after the other, in the new text
  std::vector<size_t> before, after;  // chunks without a statement placed with it
};

}  // namespace

size_t OpenerLeftOpen(std::string_view line, bool openAtStart) {
  bool open = openAtStart;
  size_t opener = std::string_view::npos;
  for (size_t at = 0;;) {
    if (open) {
      const size_t close = line.find("*/", at);
      if (close == std::string_view::npos) return opener;
      at = close + 2;
      open = false;
      opener = std::string_view::npos;
    } else {
      const size_t start = line.find("/*", at);
      if (start == std::string_view::npos) return std::string_view::npos;
      opener = start;
      at = start + 2;
      open = true;
    }
  }
}

size_t CloserOfOpenComment(std::string_view line) {
  const size_t close = line.find("*/");
  return close == std::string_view::npos ? close : close + 2;
}

bool WriteILProgramAnew(const TILLines& il, size_t first, size_t last, const std::string& title,
                        const std::string& rebuilt, std::string& out, std::vector<TILCommentLoss>& losses) {
  // The former lines in pieces, and their statements.
  std::vector<TChunk> chunks;
  std::vector<std::string> former;
  for (size_t i = first; i <= last; ++i) {
    if (chunks.empty() || !il.commentOpen[i]) chunks.push_back({i, i});
    TChunk& chunk = chunks.back();
    chunk.end = i;
    if (i < il.statements.size() && !il.statements[i].empty()) {
      chunk.statements.push_back(former.size());
      former.push_back(il.statements[i]);
    }
  }

  // The new lines and their statements.
  std::vector<std::string> lines = SplitTextLines(rebuilt);
  for (std::string& line : lines) line += LineBreak;
  const std::vector<std::string> lineStatements = ComparableILLines(rebuilt);
  std::vector<std::string> statements;
  for (size_t j = 0; j < lines.size() && j < lineStatements.size(); ++j)
    if (!lineStatements[j].empty()) statements.push_back(lineStatements[j]);
  const std::vector<int> pair = PairSameInOrder(former, statements);

  // The pieces that stand, and where those without a statement go.
  std::map<size_t, size_t> standsAt;  // first new statement -> chunk
  for (size_t c = 0; c < chunks.size(); ++c) {
    TChunk& chunk = chunks[c];
    if (chunk.statements.empty()) continue;
    const int start = pair[chunk.statements.front()];
    chunk.stands = start >= 0;
    for (size_t k = 0; k < chunk.statements.size() && chunk.stands; ++k)
      chunk.stands = pair[chunk.statements[k]] == start + int(k);
    if (chunk.stands) standsAt[size_t(start)] = c;
  }
  std::vector<size_t> lost;  // chunks without a statement whose place is gone
  {
    std::vector<size_t> run;
    size_t previous = chunks.size();  // the last chunk with a statement
    auto place = [&](size_t next) {
      if (run.empty()) return;
      if (next < chunks.size() && chunks[next].stands)
        chunks[next].before = run;
      else if (previous < chunks.size() && chunks[previous].stands)
        chunks[previous].after.insert(chunks[previous].after.end(), run.begin(), run.end());
      else
        lost.insert(lost.end(), run.begin(), run.end());
      run.clear();
    };
    for (size_t c = 0; c < chunks.size(); ++c) {
      if (chunks[c].statements.empty()) {
        run.push_back(c);
        continue;
      }
      place(c);
      previous = c;
    }
    place(chunks.size());
  }

  const TChunk& head = chunks.front();
  const TChunk& tail = chunks.back();
  const bool openBefore = il.commentOpen[first], openAfter = il.commentOpen[last + 1];
  auto chunkText = [&il](const TChunk& chunk) {
    std::string text;
    for (size_t i = chunk.begin; i <= chunk.end; ++i) text += il.lines[i];
    return text;
  };
  auto writeChunk = [&](size_t c) {
    OpenLine(out);
    out += chunkText(chunks[c]);
  };

  // A comment open where the program began closes before the new lines.
  if (openBefore && !head.stands) {
    const std::string_view line = Bare(il.lines[first]);
    const size_t close = CloserOfOpenComment(line);
    OpenLine(out);
    out += std::string(line.substr(0, close == std::string_view::npos ? line.size() : close));
    out += LineBreak;
  }
  const size_t start = out.size();
  std::vector<size_t> at(statements.size(), start);  // where each new statement was written
  for (size_t j = 0, k = 0; j < lines.size(); ++j) {
    if (j >= lineStatements.size() || lineStatements[j].empty()) {
      OpenLine(out);
      out += lines[j];
      continue;
    }
    const size_t n = k++;
    if (const auto s = standsAt.find(n); s != standsAt.end()) {
      const TChunk& chunk = chunks[s->second];
      for (size_t c : chunk.before) writeChunk(c);
      OpenLine(out);
      for (size_t m = 0; m < chunk.statements.size(); ++m) at[n + m] = out.size();
      writeChunk(s->second);
      for (size_t c : chunk.after) writeChunk(c);
      // The new lines of its other statements are written with it.
      for (size_t m = 1; m < chunk.statements.size(); ++m) {
        while (++j < lines.size() && (j >= lineStatements.size() || lineStatements[j].empty())) {
        }
        ++k;
      }
      continue;
    }
    OpenLine(out);
    at[n] = out.size();
    out += lines[j];
  }
  // A comment left open after the program's end line opens again after the
  // new lines.
  if (openAfter && !tail.stands) {
    const std::string_view line = Bare(il.lines[last]);
    const size_t opener = OpenerLeftOpen(line, il.commentOpen[last]);
    OpenLine(out);
    out += std::string(opener == std::string_view::npos ? std::string_view("/*") : line.substr(opener));
    out += std::string_view(il.lines[last]).substr(line.size());
  }

  // The comments not kept, at the line of the new statement that stands
  // where theirs stood: the one paired with it, else the one after the last
  // statement kept before it.
  std::vector<size_t> breaks;  // where the lines of `out` end, found once
  auto lineAt = [&](size_t position) {
    if (breaks.empty())
      for (size_t b = out.find('\n'); b != std::string::npos; b = out.find('\n', b + 1)) breaks.push_back(b);
    return int(std::lower_bound(breaks.begin(), breaks.end(), position) - breaks.begin()) + 1;
  };
  // The new statement after the last one kept before each former one.
  std::vector<size_t> afterKept(former.size() + 1, 0);
  for (size_t s = 0; s < former.size(); ++s) afterKept[s + 1] = pair[s] >= 0 ? size_t(pair[s]) + 1 : afterKept[s];
  auto lineOfFormer = [&](size_t statement) {
    const size_t n = statement < former.size() && pair[statement] >= 0 ? size_t(pair[statement])
                                                                       : afterKept[std::min(statement, former.size())];
    return n < at.size() ? lineAt(at[n]) : lineAt(at.empty() ? start : out.size());
  };
  // The first former statement from each chunk on.
  std::vector<size_t> firstStatementAfter(chunks.size() + 1, former.size());
  for (size_t c = chunks.size(); c-- > 0;)
    firstStatementAfter[c] = chunks[c].statements.empty() ? firstStatementAfter[c + 1] : chunks[c].statements.front();
  std::vector<bool> isLost(chunks.size(), false);
  for (size_t c : lost) isLost[c] = true;
  for (size_t c = 0; c < chunks.size(); ++c) {
    const TChunk& chunk = chunks[c];
    if (chunk.stands) continue;
    const bool placed = chunk.statements.empty() && !isLost[c];
    if (placed) continue;
    const bool isHead = c == 0 && openBefore, isTail = c + 1 == chunks.size() && openAfter;
    const std::string words = CommentWords(chunkText(chunk), il.commentOpen[chunk.begin], isHead, isTail);
    if (words.empty()) continue;
    TILCommentLoss loss;
    loss.title = title;
    loss.text = words;
    std::vector<std::string> said;
    for (size_t s : chunk.statements) said.push_back(former[s]);
    loss.statement = JoinTexts(said, "; ");
    loss.line = lineOfFormer(chunk.statements.empty() ? firstStatementAfter[c] : chunk.statements.front());
    losses.push_back(std::move(loss));
  }
  return tail.stands;
}
