#pragma once
// Search and replace in a QScintilla editor, and the search histories.
//
// The editor finds with its own search (plain text, or C++11 regular
// expressions with \1 ... in the replacement); the loop around it gives the
// scope (the selection only, the whole text or from the caret), the
// direction, the prompt before each replacement and the replacement of every
// remaining hit.
#include <QByteArray>
#include <QMetaObject>
#include <QString>
#include <QStringList>
#include <climits>
#include <functional>
#include <vector>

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

// The hits a Replace All replaces without asking: the hits of the scope
// from a place on, found in one pass over the text as it stands (in steps,
// so that a window may show how far it has come and offer Cancel between
// them), then replaced in one change. Nothing changes before Apply; a pass
// whose text changed meanwhile replaces nothing.
class TReplaceAllPass {
public:
  // `from`: where the search goes on (in the direction); `searchFlags`: the
  // editor's own (SCFIND_...).
  TReplaceAllPass(QsciScintilla& editor, const QByteArray& pattern, const QByteArray& replacement, int searchFlags,
                  long from, long scopeStart, long scopeEnd, bool backwards);
  ~TReplaceAllPass();
  TReplaceAllPass(const TReplaceAllPass&) = delete;
  TReplaceAllPass& operator=(const TReplaceAllPass&) = delete;

  // Searches on for about `ms` milliseconds, or until `hits` more hits are
  // found; true once the scope is searched through.
  bool Search(int ms, int hits = INT_MAX);
  bool Searched() const { return done_; }
  // How far the search has come, 0 to 1000.
  int Permille() const;
  int Hits() const { return int(hits_.size()); }
  // Replaces every hit found in one change (the caller's undo action holds
  // it) and selects the text that replaced the last hit met, shown in the
  // window. False, with nothing replaced, when the text changed since the
  // search began.
  bool Apply();

private:
  struct THit {
    long start, end;
    QByteArray with;  // a regular expression's replacement, its groups put in
  };
  QByteArray Substituted() const;

  QsciScintilla& editor_;
  const QByteArray pattern_, with_;
  const bool regex_, backwards_;
  const int flags_;
  long pos_;
  const long scopeStart_, scopeEnd_, first_;
  bool done_ = false;
  bool changed_ = false;
  std::vector<THit> hits_;
  QMetaObject::Connection watch_;
};

// Runs a Replace All pass's search to its end; false when it was cancelled.
// Without one, the search runs to its end at once.
using TReplaceAllSearch = std::function<bool(TReplaceAllPass& pass)>;

// Finds (and replaces) in the editor. A search selects the first hit; a
// replace pass replaces the first hit, or with ssoReplaceAll every hit of
// the scope, each after the prompt when ssoPrompt is set (Skip leaves a hit,
// Cancel ends the pass, ReplaceAll replaces this and the remaining hits
// without asking). The hits replaced without asking are replaced together
// (TReplaceAllPass), after `searchAll` has found them; when it is cancelled
// they stay as they were. A pass is one undo step. Returns the number of
// hits met.
int SearchReplace(QsciScintilla& editor, const QString& search, const QString& replacement, unsigned options,
                  bool regex, const TReplacePrompt& prompt = {}, const TReplaceAllSearch& searchAll = {});

// A history text (entries joined by CR LF) and its entries.
QStringList HistoryEntries(const QString& history);
// The first 10 entries joined by CR LF.
QString HistoryText(const QStringList& entries);
// A text searched again goes to the top; the list keeps 10 entries.
void PushHistory(QStringList& entries, const QString& text);
