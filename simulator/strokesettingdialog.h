#pragma once
// The stroke table dialog of the simulator's CAM chart ("Stroke Setting"):
// 350 sections, each the angle where it ends, the stroke reached there, the
// cam law and its number of steps. "OK" and "Draw" check the table, build
// the chart's section lists and make the chart draw. A view over the CAM
// chart model's StrokeTableModel; every close hands the table to the
// chart's setting block and empties it.
#include <QDialog>
#include <QTableWidget>

#include "clickeditview.h"

class QLineEdit;

namespace sim {

class CamChartModel;
class TForm_MotionChart;

// The table: Enter walks from cell to cell with an editor open; the
// keypad's minus opens the cell's editor with "-" typed.
class StrokeTableView : public TClickEditView<QTableWidget> {
  Q_OBJECT
public:
  using TClickEditView::TClickEditView;
  // The open cell editor, if any; its text into the cell, the editor closed.
  QWidget* Editor() const;
  void CommitEditor();

protected:
  void keyPressEvent(QKeyEvent* event) override;
};

class TForm_StrokeSetting : public QDialog {
  Q_OBJECT
public:
  explicit TForm_StrokeSetting(TForm_MotionChart& chart);

  // "Data Setting" after the chart wrote its setting block back: the CAM
  // Curve and Resolution columns styled for the whole-chart B-spline (or
  // not), then the dialog shown modally.
  void Open(bool wholeChartBSpline);
  // Puts the model's cells into the table.
  void ShowTable();
  StrokeTableView* Table() const { return table_; }

  // "OK" (close) and "Draw".
  void CheckAndBuild(bool close);

  // Every close (OK, Cancel, the close box): the table goes into the
  // chart's setting block and is emptied.
  void done(int result) override;

private:
  void SetCurveColumnsStyle(bool wholeChartBSpline);
  void Report(const std::string& message);
  // Save: the rows to the table file, or why not.
  void SaveTable();
  void ShowInitialStroke();

  TForm_MotionChart& chart_;
  CamChartModel& model_;
  StrokeTableView* table_ = nullptr;
  QTableWidget* header_ = nullptr;
  QLineEdit* initialStroke_ = nullptr;
  bool wholeChartBSpline_ = false;
  bool showing_ = false;  // the table is being filled from the model
};

}  // namespace sim
