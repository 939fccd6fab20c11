#pragma once
// The simulator's "X/Y Chart" window: the path of two axes in the chosen
// plane, the readouts with their units, jog buttons for the three axes,
// ranges, zooms and equal scaling; on its hidden "Speed" tab the speed
// staircases against the motion clock, shown with the capture controls once
// the access dialog has let the user in. A view over RoutingChartModel; the
// main window feeds it the axes' 10 ms samples while it is visible.
#include <QWidget>

#include <optional>
#include <vector>

#include "routingchart.h"

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace sim {

class FirmwareHost;
class SegmentChartView;
struct AxisSample;

// The right-hand panel: a double-click on it asks for the access dialog.
class ToolPanel : public QWidget {
  Q_OBJECT
public:
  using QWidget::QWidget;
signals:
  void DoubleClicked();

protected:
  void mouseDoubleClickEvent(QMouseEvent* event) override;
};

class TForm_RoutingChart : public QWidget {
  Q_OBJECT
public:
  static constexpr int ClientWidth = 613;
  static constexpr int ClientHeight = 566;

  explicit TForm_RoutingChart(FirmwareHost& host, QWidget* parent = nullptr);

  RoutingChartModel& Model() { return model_; }
  // The axes' samples of the 10 ms ticks since the last call.
  void Feed(const std::vector<AxisSample>& samples);
  // "Clear Points" (also run by the serial capture at the end of a block).
  void cxButton_ClrClick();
  // The model's data changed outside the window (the serial capture):
  // the series, readouts and boxes are shown anew.
  void Refresh();
  // The access code was accepted: the "Speed" tab and the capture controls
  // are shown for the rest of the run.
  void UnlockTools();

signals:
  // A double-click on the right-hand panel asks for the access code.
  void AccessRequested();

protected:
  void showEvent(QShowEvent* event) override;

private:
  void BuildPanel(QWidget* panel);
  void BuildRoutingTab(QWidget* tab);
  void BuildSpeedTab(QWidget* tab);
  void ConnectMouseZoom(SegmentChartView* view, RoutingChartModel::Tab tab);
  RoutingChartModel::Tab VisibleTab() const;
  // Shows the model's ranges on both charts.
  void ShowRanges();
  void ApplyRanges();  // "Reset Range"
  void Zoomed();       // after any zoom of either chart
  void ShowMessage(const std::string& text);

  FirmwareHost& host_;
  RoutingChartModel model_;
  bool sized_ = false;
  std::optional<ChartRanges> beforeMouseZoom_[2];

  QTabWidget* pages_ = nullptr;
  SegmentChartView* routing_ = nullptr;
  SegmentChartView* speed_ = nullptr;
  QLineEdit *xMax_ = nullptr, *xMin_ = nullptr, *yMax_ = nullptr, *yMin_ = nullptr;
  QCheckBox* equal_ = nullptr;
  QCheckBox* speedUpdate_ = nullptr;
  QCheckBox* savePoint_ = nullptr;
  QButtonGroup* plane_ = nullptr;
  QLabel *axis0_ = nullptr, *axis1_ = nullptr;
  QLineEdit *xPos_ = nullptr, *xVel_ = nullptr, *yPos_ = nullptr, *yVel_ = nullptr;
  QLabel *xPosUnit_ = nullptr, *xVelUnit_ = nullptr, *yPosUnit_ = nullptr, *yVelUnit_ = nullptr;
  QLineEdit* points_ = nullptr;
  QLineEdit* time_ = nullptr;
  std::vector<QWidget*> tools_;  // shown by UnlockTools
};

}  // namespace sim
