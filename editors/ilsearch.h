#pragma once
// Search and replace in a QScintilla editor, and the search histories.
//
// The editor finds with its own search (plain text, or C++11 regular
// expressions with \1 ... in the replacement); the loop around it gives the
// scope (the selection only, the whole text or from the caret), the
// direction, the prompt before each replacement and the replacement of every
// remaining hit.
#include <QString>
#include <QStringList>
#include <functional>

class QsciScintilla;

// The options of one search, as bits.
enum TSearchOption : unsigned {
  ssoMatchCase = 1u << 0,
  ssoWholeWord = 1u << 1,
  ssoBackwards = 1u << 2,
  ssoEntireScope = 1u << 3,   // from the start (end) of the scope, not the caret
  ssoSelectedOnly = 1u << 4,  // the scope is the selection (when there is one)
  ssoReplace = 1u << 5,
  ssoReplaceAll = 1u << 6,  // every hit of the scope, not only the first
  ssoPrompt = 1u << 7,      // ask before each replacement
};

enum class TReplaceAction { Cancel, Skip, Replace, ReplaceAll };

// The prompt of a replace pass: the hit is selected and shown; line and
// index (from 0) are where it starts.
using TReplacePrompt =
    std::function<TReplaceAction(const QString& search, const QString& replacement, int line, int index)>;

// Finds (and replaces) in the editor. A search selects the first hit; a
// replace pass replaces the first hit, or with ssoReplaceAll every hit of
// the scope, each after the prompt when ssoPrompt is set (Skip leaves a hit,
// Cancel ends the pass, ReplaceAll replaces this and the remaining hits
// without asking). A pass is one undo step. Returns the number of hits met.
int SearchReplace(QsciScintilla& editor, const QString& search, const QString& replacement, unsigned options,
                  bool regex, const TReplacePrompt& prompt = {});

// A history text (entries joined by CR LF) and its entries.
QStringList HistoryEntries(const QString& history);
// The first 10 entries joined by CR LF.
QString HistoryText(const QStringList& entries);
// A text searched again goes to the top; the list keeps 10 entries.
void PushHistory(QStringList& entries, const QString& text);
