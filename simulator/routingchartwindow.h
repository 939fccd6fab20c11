#pragma once
// The simulator's "X/Y Chart" window: the path of two axes in the chosen
// plane, the readouts with their units, jog buttons for the three axes,
// ranges, zooms and equal scaling; on its hidden "Speed" tab the speed
// staircases against the motion clock, shown with the capture controls once
// the access dialog has let the user in. A view over RoutingChartModel; the
// main window feeds it the axes' 10 ms samples while it is visible. The
// range boxes show the range the visible tab's chart draws (a box refused by
// Reset Range keeps what was typed), and the path chart's range follows the
// path as the model says. The controls the chart shares with NewArvane's XY
// chart have its names and, in the language files, its words.
//
// The serial capture ("Comm.", "Start", "Stop") plots on the speed tab: its
// state machine runs a pass every 5 ms while it is not idle; "Stop" ends
// it at once with the port closed, and so does closing the window.
#include <QElapsedTimer>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

#include "capture.h"
#include "routingchart.h"

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTimer;

namespace sim {

class FirmwareHost;
class SegmentChartView;
class TForm_Comm;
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

class TForm_RoutingChart : public QWidget, private CaptureSink {
  Q_OBJECT
public:
  static constexpr int ClientWidth = 613;
  static constexpr int ClientHeight = 566;
  // The speed chart is redrawn at most this often while records come in.
  static constexpr int CaptureRedrawMs = 50;

  explicit TForm_RoutingChart(FirmwareHost& host, QWidget* parent = nullptr);
  ~TForm_RoutingChart() override;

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

  // The serial settings window whose port and queue the capture uses
  // ("Comm." shows it); until it is attached the capture buttons do
  // nothing.
  void AttachCapture(TForm_Comm& comm);
  const Thread_Com* Capture() const { return capture_.get(); }
  // "Start": from idle, the capture opens the port at its next pass.
  void cxButton_StartClick();
  // "Stop": the capture ends before this returns, the port closed.
  void cxButton_StopClick();

signals:
  // A double-click on the right-hand panel asks for the access code.
  void AccessRequested();

protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

private:
  void BuildPanel(QWidget* panel);
  void BuildRoutingTab(QWidget* tab);
  void BuildSpeedTab(QWidget* tab);
  void ConnectMouseZoom(SegmentChartView* view, RoutingChartModel::Tab tab);
  RoutingChartModel::Tab VisibleTab() const;
  // Shows the model's ranges on both charts, and the visible tab's in the
  // range boxes.
  void ShowRanges();
  void ShowRangeBoxes();
  void ApplyRanges();  // "Reset Range"
  // "Disp. Plane": the path of the chosen plane, under its axes' titles.
  void PlaneChosen(int plane);
  void ShowPlaneTitles();
  // After a zoom by the mouse: equal scaling for the plot's size, shown.
  void SizeAndShowRanges();
  void ShowMessage(const std::string& text);
  // One pass of the capture and what it changed on the window.
  void CapturePass();
  void ClearCapturedPoints() override;
  void CaptureRecord(uint32_t a, uint32_t b) override;
  void CaptureStopped(const std::string& message) override;

  FirmwareHost& host_;
  RoutingChartModel model_;
  bool sized_ = false;
  struct MouseZoomStart {
    ChartRanges ranges;
    bool following;
  };
  std::optional<MouseZoomStart> beforeMouseZoom_[2];

  QTabWidget* pages_ = nullptr;
  SegmentChartView* routing_ = nullptr;
  SegmentChartView* speed_ = nullptr;
  QLineEdit *xMax_ = nullptr, *xMin_ = nullptr, *yMax_ = nullptr, *yMin_ = nullptr;
  QCheckBox* equal_ = nullptr;
  QCheckBox* speedUpdate_ = nullptr;
  QCheckBox* savePoint_ = nullptr;
  QButtonGroup* plane_ = nullptr;
  // The titles of the X and Y axes as the language gives them (the path
  // chart's titles in the XY plane); the other planes' titles follow.
  std::string xTitle_ = "AxisX", yTitle_ = "AxisY";
  bool retitling_ = false;
  QLabel *axis0_ = nullptr, *axis1_ = nullptr;
  QLineEdit *xPos_ = nullptr, *xVel_ = nullptr, *yPos_ = nullptr, *yVel_ = nullptr;
  QLabel *xPosUnit_ = nullptr, *xVelUnit_ = nullptr, *yPosUnit_ = nullptr, *yVelUnit_ = nullptr;
  QLineEdit* points_ = nullptr;
  QLineEdit* time_ = nullptr;
  std::vector<QWidget*> tools_;  // shown by UnlockTools

  TForm_Comm* comm_ = nullptr;
  std::unique_ptr<Thread_Com> capture_;
  QTimer* captureTimer_ = nullptr;
  QElapsedTimer captureClock_;
  qint64 lastRedraw_ = 0;
  bool captured_ = false;  // records plotted since the last redraw
};

}  // namespace sim
