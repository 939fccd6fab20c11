#include "errorlist.h"

#include <QTreeWidget>

#include "language.h"

TErrorList::TErrorList(QTreeWidget& tree, std::vector<int32_t>& lines) : tree_(tree), lines_(lines) {}

void TErrorList::AddError(uint16_t code, int32_t line) {
  AddEntry(QString::fromStdString(ErrorLookfor(code, line)), line);
}

void TErrorList::AddErrorText(const std::string& englishText, int32_t line) {
  AddEntry(QString::fromStdString(Translate(englishText)), line);
}

void TErrorList::ErrorsReported() {
  if (onReported) onReported();
}

void TErrorList::LineProgress(int32_t linesDone) {
  if (onLineProgress) onLineProgress(linesDone);
}

void TErrorList::AddEntry(const QString& text, int32_t line) {
  new QTreeWidgetItem(&tree_, QStringList{text});
  lines_.push_back(line);
}

void TErrorList::Clear() {
  tree_.clear();
  lines_.clear();
}

int TErrorList::Count() const { return tree_.topLevelItemCount(); }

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
