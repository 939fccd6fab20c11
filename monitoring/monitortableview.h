#pragma once
// A monitor table window as one of the views a monitoring round reads and
// refreshes: its visible rows give the round's devices, the round writes
// each visible row's Value text and then repaints the table once.
//
// The main window wraps each open table in one of these when the
// monitoring job asks for its views; a window closed meanwhile simply
// offers no rows.
#include <QPointer>

#include "monitoredview.h"

class TForm1;

class TMonitorTableView : public TMonitoredView {
public:
  explicit TMonitorTableView(TForm1* form);

  TKind ViewKind() const override { return MonitorTable; }
  std::vector<TMonitorTableRow> VisibleRows() const override;
  // The cell changes without a repaint; RefreshView repaints the values.
  void SetValueText(int row, const std::string& text) override;
  void RefreshView() override;

  TForm1* Form() const;

private:
  QPointer<TForm1> form_;
};
