/*
 * Searches and replaces in a QScintilla editor by byte positions, and keeps short text histories.
 * SearchReplace turns its options into flags, a scope and a start, then takes hits one at a time:
 * select, ask if wanted, replace. Replace All without questions goes to TReplaceAllPass, whose
 * Search collects hits in steps without touching the text and whose Apply writes them in one
 * change once the search is finished. FindInTarget leaves the editor's target on the hit, which
 * Substituted relies on.
 */
#include "ilsearch.h"

#include <Qsci/qsciscintilla.h>
#include <QElapsedTimer>
#include <algorithm>

namespace {

using Sci = QsciScintillaBase;

long Send(QsciScintilla& e, unsigned int msg, unsigned long w = 0, long l = 0) { return e.SendScintilla(msg, w, l); }

void Select(QsciScintilla& e, long from, long to) {
  Send(e, Sci::SCI_SETSEL, static_cast<unsigned long>(from), to);
  Send(e, Sci::SCI_SCROLLCARET);
}

// Searches the target [from, to) (backwards when from > to); the hit's
// range, or false.
bool FindInTarget(QsciScintilla& e, const QByteArray& pattern, long from, long to, long& hitStart, long& hitEnd) {
  Send(e, Sci::SCI_SETTARGETRANGE, static_cast<unsigned long>(from), to);
  const long found =
      e.SendScintilla(Sci::SCI_SEARCHINTARGET, static_cast<unsigned long>(pattern.size()), pattern.constData());
  if (found < 0) return false;
  hitStart = Send(e, Sci::SCI_GETTARGETSTART);
  hitEnd = Send(e, Sci::SCI_GETTARGETEND);
  return true;
}

// Where the search goes on after a hit: past it, or one position on from an
// empty hit, which would be met again.
long NextFrom(long hitStart, long hitEnd, bool backwards) {
  // A hit from 5 to 8 goes on at 8, or at 5 backwards; an empty hit at 5 goes on at 6, or at 4
  // backwards.
  if (backwards) return hitEnd == hitStart ? hitStart - 1 : hitStart;
  return hitEnd == hitStart ? hitEnd + 1 : hitEnd;
}

// The bytes of the text from `from` to `to`.
QByteArray TextRange(QsciScintilla& e, long from, long to) {
  QByteArray text = e.bytes(int(from), int(to));
  if (text.size() > to - from) text.truncate(int(to - from));  // its closing NUL
  return text;
}

}  // namespace

// ---------------------------------------------------------------- Replace All

TReplaceAllPass::TReplaceAllPass(QsciScintilla& editor, const QByteArray& pattern, const QByteArray& replacement,
                                 int searchFlags, long from, long scopeStart, long scopeEnd, bool backwards)
    : editor_(editor),
      pattern_(pattern),
      with_(replacement),
      regex_(searchFlags & Sci::SCFIND_REGEXP),
      backwards_(backwards),
      flags_(searchFlags),
      pos_(from),
      scopeStart_(scopeStart),
      scopeEnd_(scopeEnd),
      first_(from) {
  // The hits are positions in the text as it was searched, so a change before Apply makes them
  // useless; the flag lets Apply refuse.
  watch_ = QObject::connect(&editor, &QsciScintilla::textChanged, [this] { changed_ = true; });
}

// The handler holds this object's address and would outlive it without the disconnect.
TReplaceAllPass::~TReplaceAllPass() { QObject::disconnect(watch_); }

bool TReplaceAllPass::Search(int ms, int hits) {
  if (done_) return true;
  QElapsedTimer clock;
  clock.start();
  // The limit counts from the hits already stored: with 200 of them and hits at 50, this call
  // stops at 250. False means that the search is unfinished, and pos_ keeps the place for the next
  // call. Both limits are checked before each search, so a limit of 0 makes no progress.
  const size_t most = hits_.size() + size_t(std::max(hits, 0));
  // The flags are the editor's: what ran between two steps may have set others.
  Send(editor_, Sci::SCI_SETSEARCHFLAGS, static_cast<unsigned long>(flags_));
  while (backwards_ ? pos_ >= scopeStart_ : pos_ <= scopeEnd_) {
    if (clock.elapsed() >= ms || hits_.size() >= most) return false;
    long hs = 0, he = 0;
    if (!FindInTarget(editor_, pattern_, pos_, backwards_ ? scopeStart_ : scopeEnd_, hs, he)) break;
    // A regular expression's replacement is built now, while the target and the groups still
    // belong to this hit; the next search overwrites them.
    hits_.push_back({hs, he, regex_ ? Substituted() : QByteArray()});
    pos_ = NextFrom(hs, he, backwards_);
  }
  done_ = true;
  return true;
}

int TReplaceAllPass::Permille() const {
  if (done_) return 1000;
  const long total = backwards_ ? first_ - scopeStart_ : scopeEnd_ - first_;
  const long gone = backwards_ ? first_ - pos_ : pos_ - first_;
  // Searching from 100 to 500 with pos_ at 200 gives 100 * 1000 / 400 = 250. The clamp covers a
  // pos_ one past the end after an empty hit.
  return total <= 0 ? 0 : int(std::clamp(gone * 1000 / total, 0L, 1000L));
}

// The replacement of the hit just found, as the editor's own replacement of
// a regular expression's target writes it: \0 the hit, \1 ... \9 its groups,
// \a \b \f \n \r \t \v \\ those characters; any other backslash stays.
QByteArray TReplaceAllPass::Substituted() const {
  QByteArray out;
  const QByteArray& text = with_;
  for (int j = 0; j < text.size(); ++j) {
    if (text[j] != '\\' || j + 1 >= text.size()) {
      out += text[j];
      continue;
    }
    const char c = text[++j];
    if (c >= '0' && c <= '9') {
      if (c == '0') {
        out += TextRange(editor_, Send(editor_, Sci::SCI_GETTARGETSTART), Send(editor_, Sci::SCI_GETTARGETEND));
      } else {
        // The first call asks for the length alone, the second fills the buffer, which has room
        // for the closing NUL that chop drops.
        const long length = Send(editor_, Sci::SCI_GETTAG, static_cast<unsigned long>(c - '0'), 0);
        if (length > 0) {
          QByteArray tag(int(length) + 1, '\0');
          editor_.SendScintilla(Sci::SCI_GETTAG, static_cast<unsigned long>(c - '0'), static_cast<void*>(tag.data()));
          tag.chop(1);
          out += tag;
        }
      }
      continue;
    }
    switch (c) {
      case 'a':
        out += '\a';
        break;
      case 'b':
        out += '\b';
        break;
      case 'f':
        out += '\f';
        break;
      case 'n':
        out += '\n';
        break;
      case 'r':
        out += '\r';
        break;
      case 't':
        out += '\t';
        break;
      case 'v':
        out += '\v';
        break;
      case '\\':
        out += '\\';
        break;
      default:
        // Stepping back makes the loop read the character again as plain text, so \q stays \q.
        out += '\\';
        --j;
    }
  }
  return out;
}

bool TReplaceAllPass::Apply() {
  if (changed_ || hits_.empty()) return false;
  // In the text's order; the last hit met is the last one forwards, the
  // first one backwards.
  std::vector<THit> hits = hits_;
  if (backwards_) std::reverse(hits.begin(), hits.end());
  const size_t lastMet = backwards_ ? 0 : hits.size() - 1;
  // Replacing "1" by "22" in "a1b1c" has the hits 1 to 2 and 3 to 4. The loop copies the old text
  // before each hit and adds the replacement, so "1b1" becomes "22b22". The last hit then starts
  // at 1 + 3 = 4 in the new text and is selected from 4 to 6.
  const long from = hits.front().start, to = hits.back().end;
  const QByteArray before = TextRange(editor_, from, to);
  QByteArray after;
  after.reserve(before.size() + int(hits.size()) * std::max<int>(int(with_.size()) - 1, 0));
  long done = from;  // in the text as it was
  long lastStart = from, lastLength = 0;
  for (size_t i = 0; i < hits.size(); ++i) {
    const THit& hit = hits[i];
    after.append(before.constData() + (done - from), int(hit.start - done));
    const QByteArray& with = regex_ ? hit.with : with_;
    if (i == lastMet) {
      lastStart = from + after.size();
      lastLength = with.size();
    }
    after += with;
    done = hit.end;
  }
  after.append(before.constData() + (done - from), int(to - done));
  Send(editor_, Sci::SCI_SETTARGETRANGE, static_cast<unsigned long>(from), to);
  editor_.SendScintilla(Sci::SCI_REPLACETARGET, static_cast<unsigned long>(after.size()), after.constData());
  Select(editor_, lastStart, lastStart + lastLength);
  return true;
}

// ---------------------------------------------------------------- search and replace

int SearchReplace(QsciScintilla& editor, const QString& search, const QString& replacement, unsigned options,
                  bool regex, const TReplacePrompt& prompt, const TReplaceAllSearch& searchAll) {
  if (search.isEmpty()) return 0;
  const QByteArray pattern = search.toUtf8();
  const QByteArray with = replacement.toUtf8();
  const bool backwards = options & ssoBackwards;
  const bool replace = options & (ssoReplace | ssoReplaceAll);
  bool all = options & ssoReplaceAll;
  bool ask = (options & ssoPrompt) && prompt;

  int flags = 0;
  if (options & ssoMatchCase) flags |= Sci::SCFIND_MATCHCASE;
  if (options & ssoWholeWord) flags |= Sci::SCFIND_WHOLEWORD;
  if (regex) flags |= Sci::SCFIND_REGEXP | Sci::SCFIND_CXX11REGEX;
  Send(editor, Sci::SCI_SETSEARCHFLAGS, static_cast<unsigned long>(flags));

  const long selStart = Send(editor, Sci::SCI_GETSELECTIONSTART);
  const long selEnd = Send(editor, Sci::SCI_GETSELECTIONEND);
  long scopeStart = 0, scopeEnd = Send(editor, Sci::SCI_GETLENGTH);
  bool wholeScope = options & ssoEntireScope;
  // The selection becomes the whole scope; with nothing selected the option has no effect.
  if ((options & ssoSelectedOnly) && selStart != selEnd) {
    scopeStart = selStart;
    scopeEnd = selEnd;
    wholeScope = true;
  }
  // Without the whole scope the search starts at the far edge of the selection. As a hit is left
  // selected, the next call goes on from there.
  long pos = wholeScope ? (backwards ? scopeEnd : scopeStart) : (backwards ? selStart : selEnd);

  int hits = 0;
  bool promptedAll = false;  // the prompt's Replace All: the hit it asked of is met again
  bool grouped = false;
  // The undo group opens at the first replacement, so a search that replaces nothing opens none,
  // and it is closed once after the loop.
  auto group = [&] {
    if (grouped) return;
    editor.beginUndoAction();
    grouped = true;
  };
  while (backwards ? pos >= scopeStart : pos <= scopeEnd) {
    if (replace && all && !ask) {
      // The hits left, replaced without asking: in one change.
      TReplaceAllPass pass(editor, pattern, with, flags, pos, scopeStart, scopeEnd, backwards);
      // searchAll can run the pass in its own steps; if it returns false, nothing is replaced.
      const bool searched = searchAll ? searchAll(pass) : pass.Search(INT_MAX);
      if (searched && pass.Searched() && pass.Hits() > 0) {
        group();
        if (pass.Apply()) hits += pass.Hits() - (promptedAll ? 1 : 0);
      }
      break;
    }
    long hs = 0, he = 0;
    if (!FindInTarget(editor, pattern, pos, backwards ? scopeStart : scopeEnd, hs, he)) break;
    ++hits;
    Select(editor, hs, he);
    if (!replace) break;

    TReplaceAction action = TReplaceAction::Replace;
    if (ask) {
      int line = 0, index = 0;
      editor.lineIndexFromPosition(int(hs), &line, &index);
      action = prompt(search, replacement, line, index);
      if (action == TReplaceAction::ReplaceAll) {
        // This hit and the ones after it.
        ask = false;
        all = true;
        // pos has not moved, so the pass meets this hit again although it is counted already. With
        // 3 hits counted and 5 met by the pass, the result is 3 + 5 - 1 = 7.
        promptedAll = true;
        continue;
      }
    }
    if (action == TReplaceAction::Cancel) break;
    if (action == TReplaceAction::Skip) {
      pos = NextFrom(hs, he, backwards);
      continue;
    }
    group();
    Send(editor, Sci::SCI_SETTARGETRANGE, static_cast<unsigned long>(hs), he);
    const long written = editor.SendScintilla(regex ? Sci::SCI_REPLACETARGETRE : Sci::SCI_REPLACETARGET,
                                              static_cast<unsigned long>(with.size()), with.constData());
    // The scope's end moves with the text: 3 bytes replaced by 5 push it on by 2.
    scopeEnd += written - (he - hs);
    Select(editor, hs, hs + written);
    if (!all) break;
    // Forwards the search goes on behind the written text, so a replacement that contains the
    // search text is not hit again: a hit from 10 to 13 with 5 bytes written goes on at 15.
    // Backwards the positions still to search lie before the change and do not shift.
    pos = backwards ? NextFrom(hs, he, true) : (he == hs ? hs + written + 1 : hs + written);
  }
  if (grouped) editor.endUndoAction();
  return hits;
}

// ---------------------------------------------------------------- histories

QStringList HistoryEntries(const QString& history) { return history.isEmpty() ? QStringList() : history.split("\r\n"); }

QString HistoryText(const QStringList& entries) { return entries.mid(0, 10).join("\r\n"); }

void PushHistory(QStringList& entries, const QString& text) {
  if (text.isEmpty()) return;
  // A known text moves to the top instead of standing twice: pushing A on the list B, A gives A,
  // B.
  entries.removeAll(text);
  entries.prepend(text);
  while (entries.size() > 10) entries.removeLast();
}
