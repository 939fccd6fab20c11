/*
 * Forwards a round's calls to the table window while it exists; the QPointer turns null once the
 * window is destroyed, and then rows are empty and writes do nothing.
 */
#include "monitortableview.h"

#include "monitortableform.h"

TMonitorTableView::TMonitorTableView(TForm1* form) : form_(form) {}

TForm1* TMonitorTableView::Form() const { return form_.data(); }

std::vector<TMonitorTableRow> TMonitorTableView::VisibleRows() const {
  return form_ ? form_->VisibleRows() : std::vector<TMonitorTableRow>{};
}

void TMonitorTableView::SetValueText(int row, const std::string& text) {
  if (form_) form_->Table().SetCellText(row, ValueColumn, text, false);
}

void TMonitorTableView::RefreshView() {
  if (form_) form_->RefreshValues();
}
