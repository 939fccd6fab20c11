#include "ilsearch.h"

#include <Qsci/qsciscintilla.h>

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

}  // namespace

int SearchReplace(QsciScintilla& editor, const QString& search, const QString& replacement, unsigned options,
                  bool regex, const TReplacePrompt& prompt) {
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
  if ((options & ssoSelectedOnly) && selStart != selEnd) {
    scopeStart = selStart;
    scopeEnd = selEnd;
    wholeScope = true;
  }
  long pos = wholeScope ? (backwards ? scopeEnd : scopeStart) : (backwards ? selStart : selEnd);

  int hits = 0;
  bool grouped = false;
  while (backwards ? pos >= scopeStart : pos <= scopeEnd) {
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
        ask = false;
        all = true;
      }
    }
    if (action == TReplaceAction::Cancel) break;
    if (action == TReplaceAction::Skip) {
      // An empty hit moves on by one position, or it would be met again.
      pos = backwards ? (he == hs ? hs - 1 : hs) : (he == hs ? he + 1 : he);
      continue;
    }
    if (!grouped) {
      editor.beginUndoAction();
      grouped = true;
    }
    Send(editor, Sci::SCI_SETTARGETRANGE, static_cast<unsigned long>(hs), he);
    const long written = editor.SendScintilla(regex ? Sci::SCI_REPLACETARGETRE : Sci::SCI_REPLACETARGET,
                                              static_cast<unsigned long>(with.size()), with.constData());
    scopeEnd += written - (he - hs);
    Select(editor, hs, hs + written);
    if (!all) break;
    pos = backwards ? (he == hs ? hs - 1 : hs) : (he == hs ? hs + written + 1 : hs + written);
  }
  if (grouped) editor.endUndoAction();
  return hits;
}

QStringList HistoryEntries(const QString& history) { return history.isEmpty() ? QStringList() : history.split("\r\n"); }

QString HistoryText(const QStringList& entries) { return entries.mid(0, 10).join("\r\n"); }

void PushHistory(QStringList& entries, const QString& text) {
  if (text.isEmpty()) return;
  entries.removeAll(text);
  entries.prepend(text);
  while (entries.size() > 10) entries.removeLast();
}
