#pragma once
// One open window whose devices a monitoring round reads and whose display
// the round refreshes: a monitor table, the IL editor, a ladder window or the
// XY chart. The main window hands the monitoring its child windows in the
// order it lists them, each wrapped in this interface; other children are
// left out or report OtherView.
//
// Plain C++: the monitored-device buffer collects devices through it and the
// monitoring job refreshes through it; tests give fakes. Each kind implements
// the operations of its kind; the defaults are the right answer for a view of
// another kind (no rows, no ladder, nothing to centre, refresh or plot).
#include <cstdint>
#include <string>
#include <vector>

class TLadderWindow;

// One visible row of a monitor table: its index in the table, its device
// text as typed and its display format ("bit", "bit2k", "d16s", ...).
struct TMonitorTableRow {
  int Row = 0;
  std::string Device;
  std::string Radix;
};

class TMonitoredView {
public:
  // The child's kind (its Tag).
  enum TKind : int { MonitorTable = 0, ILEditor = 1, Ladder = 2, RoutingChart = 3, OtherView = 4 };

  virtual ~TMonitoredView() = default;
  virtual TKind ViewKind() const = 0;

  // Monitor table: the rows from the top visible row, as many as are visible.
  virtual std::vector<TMonitorTableRow> VisibleRows() const { return {}; }
  // Monitor table: the Value cell of a row shows the text.
  virtual void SetValueText(int row, const std::string& text) {}

  // Ladder window: the window model whose visible networks are read; null
  // for any other kind.
  virtual TLadderWindow* LadderWindow() { return nullptr; }

  // After a round: a monitor table refreshes in full, a ladder window repaints
  // from the displayed values.
  virtual void RefreshView() {}

  // IL editor: shows the line (counted from 1) centred.
  virtual void CentreLine(int line) {}

  // XY chart: the axes' current positions and speeds (X, Y, Z), time 0.
  virtual void UpdatePoint(int32_t time, int32_t xPosition, int32_t xSpeed, int32_t yPosition, int32_t ySpeed,
                           int32_t zPosition, int32_t zSpeed) {}
};
