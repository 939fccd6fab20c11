#pragma once
// The error list: the entries of the "Error Messages" panel's tree and the IL
// line of each entry, in list order.
//
// The compilers and rule checkers report to it as their error sink: a coded
// error becomes its message line (ErrorLookfor), a text error its
// translation, each written anew when the language changes. The list holds no window logic of its own: what a finished
// report does (select the first entry, jump to its line, show the panel) and
// where the line progress goes are the owner's call-backs.
#include <QString>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "errorsink.h"

class QTreeWidget;

class TErrorList : public TErrorSink {
public:
  // `tree`: the entries; `lines`: the line of each entry (the main window's
  // ErrorLines); both outlive the list.
  TErrorList(QTreeWidget& tree, std::vector<int32_t>& lines);

  // ---- TErrorSink ----
  void AddError(uint16_t code, int32_t line) override;
  void AddErrorDetail(uint16_t code, int32_t line, const std::string& englishText,
                      const std::vector<std::string>& args) override;
  void AddErrorText(const std::string& englishText, const std::vector<std::string>& args, int32_t line) override;
  void ErrorsReported() override;
  void LineProgress(int32_t linesDone) override;

  // One entry whose text `words` writes in the current language, jumping to
  // `line`; written anew after a change of language (Retranslate).
  void AddEntry(std::function<QString()> words, int32_t line);
  // One entry of a text that stays as it is, jumping to `line`.
  void AddEntry(const QString& text, int32_t line);
  // Every entry written anew in the current language.
  void Retranslate();
  // No entries, no lines.
  void Clear();
  int Count() const;
  // The text of entry `index` as the list shows it; empty outside the list.
  std::string Text(int index) const;
  // The line of entry `index`; 0 outside the list.
  int32_t LineOf(int index) const;
  // Makes the first entry the selected one (nothing without entries).
  void SelectFirst();
  // The selected entry's index, -1 without one.
  int SelectedIndex() const;

  // What a report that added errors ends with (the main window: select the
  // first entry, jump to its line, show the panel).
  std::function<void()> onReported;
  // The lines a compile has finished so far.
  std::function<void(int32_t)> onLineProgress;
  // The G-code file's line of the line an error names, for a line of a
  // program imported from one (0 for none): the error's entry names it too.
  std::function<int(int32_t)> gcodeLineOf;

private:
  // `text` followed by the G-code file's line, when there is one.
  static std::string WithFileLine(std::string text, int fileLine);
  static std::string WithDetail(std::string text, const std::string& detail);

  QTreeWidget& tree_;
  std::vector<int32_t>& lines_;
  std::vector<std::function<QString()>> words_;  // of each entry
};
