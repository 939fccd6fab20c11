#pragma once
// What the CAM chart windows and the stroke table dialog need of the window
// that hosts them (the main window implements it): messages, the MDI place
// of a new chart window, the activation of a chart or of the stroke table,
// the step count, the one stroke table dialog, and the main window's edit
// shortcuts and table commands.
//
// Every member is answered by the host; there are no defaults.
#include <QList>
#include <string>

class QAction;
class TForm_MotionChart;
class TForm_StrokeSetting;

class TCamChartHost {
public:
  virtual ~TCamChartHost() = default;

  // A modal message box showing the text as given (callers translate).
  virtual void ShowMessage(const std::string& text) = 0;

  // A chart window just made (captioned, filled): the host shows it as an
  // MDI child of the CAM chart kind (tag 4). Closing the child closes the
  // window, which then parks its chart in the project.
  virtual void AddChartWindow(TForm_MotionChart* chart) = 0;
  // The chart became the active child: the main window enables its command
  // groups for a chart (the monitoring ones off while monitoring runs) and
  // shows a chart's status-bar panels.
  virtual void ChartActivated(TForm_MotionChart* chart) = 0;
  // The stroke table dialog became active: the same for the stroke table.
  virtual void StrokeTableActivated() = 0;
  // A chart's total resolution or its sections changed: the status bar's
  // step count follows.
  virtual void RefreshStepCount() = 0;

  // The application's one stroke table dialog ("Data Setting..." opens it
  // for a chart).
  virtual TForm_StrokeSetting& StrokeSetting() = 0;

  // The main window's Cut, Copy, Paste and Delete shortcuts: removed while a
  // stroke table cell is being edited so its keys reach the cell editor, set
  // again when the edit ends.
  virtual void SetEditShortcuts() = 0;
  virtual void ClearEditShortcuts() = 0;
  // The main window's commands the stroke table's pop-up menu shows, in
  // order: Cut, Copy, Paste, Delete and Insert a Row.
  virtual QList<QAction*> StrokeTableMenuActions() = 0;
};
