/*
 * Keeps each error as a closure that composes its text, next to the shown tree item and the IL
 * line to jump to. The sink's three Add calls wrap their wording in such a closure and end in
 * AddEntry, which runs it once for display and stores it; Retranslate runs the stored ones again.
 * Tree, words_ and lines_ share one index, so an entry must enter or leave all three together.
 */
#include "errorlist.h"

#include <QTreeWidget>

#include "gcodeimportmessages.h"
#include "language.h"

TErrorList::TErrorList(QTreeWidget& tree, std::vector<int32_t>& lines) : tree_(tree), lines_(lines) {}

void TErrorList::AddError(uint16_t code, int32_t line) {
  // The G-code line is looked up now and captured as a number, so Retranslate later names the same
  // line even if gcodeLineOf would answer differently by then.
  const int fileLine = gcodeLineOf ? gcodeLineOf(line) : 0;
  AddEntry([code, line, fileLine] { return QString::fromStdString(WithFileLine(ErrorLookfor(code, line), fileLine)); },
           line);
}

void TErrorList::AddErrorDetail(uint16_t code, int32_t line, const std::string& englishText,
                                const std::vector<std::string>& args) {
  const int fileLine = gcodeLineOf ? gcodeLineOf(line) : 0;
  AddEntry(
      [code, line, englishText, args, fileLine] {
        return QString::fromStdString(
            WithFileLine(WithDetail(ErrorLookfor(code, line), TranslateArgs(englishText, args)), fileLine));
      },
      line);
}

void TErrorList::AddErrorText(const std::string& englishText, const std::vector<std::string>& args, int32_t line) {
  const int fileLine = gcodeLineOf ? gcodeLineOf(line) : 0;
  AddEntry([englishText, args,
            fileLine] { return QString::fromStdString(WithFileLine(TranslateArgs(englishText, args), fileLine)); },
           line);
}

// What the line held that could not be taken goes after the code's text,
// before what to do: "... C4FF Syntax error: unknown instruction "OTU",
// Action : ...".
std::string TErrorList::WithDetail(std::string text, const std::string& detail) {
  const std::string action = Translate(", Action : ");
  // The separator is searched in the current language and its last occurrence counts; a text
  // without one gets the detail at its end.
  const size_t at = text.rfind(action);
  text.insert(at == std::string::npos ? text.size() : at, ": " + detail);
  return text;
}

std::string TErrorList::WithFileLine(std::string text, int fileLine) {
  if (fileLine > 0) text += " " + GCodeFileLineText(fileLine);
  return text;
}

void TErrorList::ErrorsReported() {
  if (onReported) onReported();
}

void TErrorList::LineProgress(int32_t linesDone) {
  if (onLineProgress) onLineProgress(linesDone);
}

void TErrorList::AddEntry(std::function<QString()> words, int32_t line) {
  // The tree owns the item and appends it last, the same position push_back gives the closure and
  // the line.
  new QTreeWidgetItem(&tree_, QStringList{words()});
  words_.push_back(std::move(words));
  lines_.push_back(line);
}

void TErrorList::AddEntry(const QString& text, int32_t line) {
  AddEntry([text] { return text; }, line);
}

void TErrorList::Retranslate() {
  // Texts are replaced in place, so the selection and the lines stay as they are.
  for (int i = 0; i < tree_.topLevelItemCount() && size_t(i) < words_.size(); ++i)
    tree_.topLevelItem(i)->setText(0, words_[size_t(i)]());
}

void TErrorList::Clear() {
  tree_.clear();
  words_.clear();
  lines_.clear();
}

int TErrorList::Count() const { return tree_.topLevelItemCount(); }

std::string TErrorList::Text(int index) const {
  const QTreeWidgetItem* item = index >= 0 && index < Count() ? tree_.topLevelItem(index) : nullptr;
  return item ? item->text(0).toStdString() : std::string();
}

// Reads the owner's vector, not the tree, hence the separate bound.
int32_t TErrorList::LineOf(int index) const {
  return index >= 0 && size_t(index) < lines_.size() ? lines_[size_t(index)] : 0;
}

void TErrorList::SelectFirst() {
  if (QTreeWidgetItem* first = tree_.topLevelItem(0)) tree_.setCurrentItem(first);
}

int TErrorList::SelectedIndex() const {
  QTreeWidgetItem* current = tree_.currentItem();
  return current ? tree_.indexOfTopLevelItem(current) : -1;
}
