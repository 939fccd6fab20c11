/*
 * Serves the communication jobs from the trees and the request queue of the concrete dialog. A
 * missing tree reads as one with no rows and empty cells.
 */
#include "parawzdbase.h"

#include <QTabWidget>

#include "parametertree.h"

std::vector<TCodeFormat*> TForm_ParaWzdBase::BuildWriteRequests(TCodeGenerator& gen) {
  // The builder is set just for this call: cxButton_DLClick finds it through RequestBuilder and
  // fills the queue, whose records are then copied out and the queue emptied, so the next download
  // does not hand them over again.
  downloadBuilder_ = &gen;
  cxButton_DLClick(nullptr);
  downloadBuilder_ = nullptr;
  std::deque<TCodeFormat*>& queue = GetCodeRecords();
  std::vector<TCodeFormat*> requests(queue.begin(), queue.end());
  queue.clear();
  return requests;
}

TCodeGenerator* TForm_ParaWzdBase::RequestBuilder(TParameterDialogHost* host) const {
  if (downloadBuilder_) return downloadBuilder_;
  return host ? &host->CodeGenerator() : nullptr;
}

int TForm_ParaWzdBase::AxisNodeCount() const { return GetAxisTree() ? GetAxisTree()->RowCount() : 0; }

std::string TForm_ParaWzdBase::AxisCell(int node, int column) const {
  return GetAxisTree() ? GetAxisTree()->Cell(node, column) : std::string();
}

int TForm_ParaWzdBase::CommonNodeCount() const { return GetCommonTree() ? GetCommonTree()->RowCount() : 0; }

std::string TForm_ParaWzdBase::CommonCell(int node, int column) const {
  return GetCommonTree() ? GetCommonTree()->Cell(node, column) : std::string();
}

// The axis tree comes before the common tree, and every column counts, so a changed text in any
// cell makes the snapshots differ.
std::vector<std::string> TForm_ParaWzdBase::Values() const {
  std::vector<std::string> values;
  for (const TParamTree* tree : {GetAxisTree(), GetCommonTree()}) {
    if (!tree) continue;
    for (int row = 0; row < tree->RowCount(); ++row)
      for (int column = 0; column < tree->ColumnCount(); ++column) values.push_back(tree->Cell(row, column));
  }
  return values;
}

void TForm_ParaWzdBase::SetValuesAsInQZ() { valuesInQZ_ = Values(); }

// Before the first SetValuesAsInQZ the snapshot is empty, so trees with any cells count as
// different.
bool TForm_ParaWzdBase::ValuesDifferFromQZ() const { return Values() != valuesInQZ_; }

void TForm_ParaWzdBase::ReloadPage() {
  if (QTabWidget* pages = GetParameterPages()) LoadParameterPage(pages->currentIndex());
}
