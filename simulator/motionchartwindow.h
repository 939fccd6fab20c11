#pragma once
// The simulator's "CAM Chart" window: one cam profile as displacement,
// velocity and acceleration over the master angle, drawn from the stroke
// table's sections, from the CAMData files, from runs of the CAM curve
// generator or from the firmware's live CAM points. A view over
// CamChartModel; its stroke table dialog edits the model's table.
#include <QWidget>

#include <string>
#include <utility>
#include <vector>

#include "camchart.h"

class QChartView;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QLineSeries;
class QPlainTextEdit;
class QValueAxis;

namespace sim {

class TForm_StrokeSetting;

class TForm_MotionChart : public QWidget {
  Q_OBJECT
public:
  static constexpr int ClientWidth = 982;
  static constexpr int ClientHeight = 578;

  explicit TForm_MotionChart(QWidget* parent = nullptr);
  ~TForm_MotionChart() override;

  CamChartModel& Model() { return model_; }
  TForm_StrokeSetting& StrokeSetting() { return *strokeSetting_; }

  // "Draw": from the section lists (the stroke table's OK and Draw run it).
  void cxButton_DrawClick();
  // A live CAM point of the firmware's log (drawn with the others that
  // arrive before the next event-loop turn).
  void AddCamPoint(int32_t masterStep, int32_t slaveStep);
  // Shows the model: curves, ranges, limit boxes, resolution, results.
  void ShowModel();

signals:
  // "Clear" empties the main window's CAM point log; "CAM One Step "
  // steps the firmware's CAM table address.
  void ClearCamPointsRequested();
  void CamStepRequested();

private:
  struct Chart {
    QChartView* view;
    QLineSeries* series;
    QValueAxis* left;
    QValueAxis* bottom;
  };
  Chart AddChart(QWidget* parent, const char* name, const char* series, const QString& leftTitle, QColor color,
                 const QRect& place);
  void BuildControls(QWidget* content);
  void OpenStrokeSetting();
  void Report(const std::string& message);
  void TakeGeneratorFields();

  CamChartModel model_;
  TForm_StrokeSetting* strokeSetting_ = nullptr;
  Chart charts_[3];
  QLineEdit* resolution_ = nullptr;
  QLineEdit* limits_[3][2] = {};
  QCheckBox* applyBSpline_ = nullptr;
  QLineEdit *master_ = nullptr, *slave_ = nullptr, *sync_ = nullptr, *ratio_ = nullptr, *rampMax_ = nullptr;
  QComboBox *curveType_ = nullptr, *camPosition_ = nullptr;
  QLineEdit* generatorResult_ = nullptr;
  QPlainTextEdit* results_ = nullptr;
  std::vector<std::pair<int32_t, int32_t>> pendingCamPoints_;
};

}  // namespace sim
