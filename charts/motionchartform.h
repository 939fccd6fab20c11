#pragma once
// The CAM chart window: an MDI child showing one CAM curve of the project
// over the master angle in three stacked charts (displacement in blue,
// velocity in red, acceleration in green), with the chart's total
// resolution, the velocity and acceleration ranges, "Apply B-Spline", the
// stroke table ("Data Setting..."), the imports of Data_S.txt and the export
// of the three curves.
//
// A thin view over TCamChart: every button runs an operation of the chart
// record, then shows its curves; the edits' texts are the record's info.
// The window's block (TCamChart::BlockText) is what the project keeps of
// it; when it closes it says so (Closing) and its chart is parked. A user's
// change of the block (the stroke table, the initial stroke, Apply B-Spline,
// the resolution, an import or a drawing that changed it) is told as a
// change of the window's kept content.
#include <QWidget>
#include <array>
#include <string>
#include <vector>

#include "camchart.h"
#include "routededitcommands.h"

class QChart;
class QChartView;
class QCheckBox;
class QLineEdit;
class QLineSeries;
class QPushButton;
class QScrollArea;
class QSplitter;
class QValueAxis;
class TCamChartHost;

class TForm_MotionChart : public QWidget, public TRoutedEditCommands {
  Q_OBJECT
public:
  explicit TForm_MotionChart(TCamChartHost& host, QWidget* parent = nullptr);
  ~TForm_MotionChart() override;

  // The chart record; after changing it directly call ShowChart.
  TCamChart& Chart() { return chart_; }
  const TCamChart& Chart() const { return chart_; }
  // The edits and boxes take the record's info; the three curves are drawn
  // again from its point lists.
  void ShowChart();

  // Reads a project block ("<MC_FORM>" ... "</MC_FORM>") into this fresh
  // window and shows it; messages of the reading are shown. False when the
  // block was corrupt or not closed.
  bool LoadMotionChartText(const std::vector<std::string>& lines);
  // The window's whole block, CR LF after every line.
  std::string BlockText() const { return chart_.BlockText(); }
  // The total resolution as the download and the step count take it.
  int TotalResolution() const { return chart_.TotalResolution(); }
  bool IsBSplineApplied() const { return chart_.IsBSplineApplied(); }

  // ---- Operations of the buttons ----
  void cxButton_DrawClick();         // "Draw": "No data" without sections
  void cxButton2Click();             // "Clear": the curves cleared
  void cxButton3Click();             // "Export"
  void cxButton_ExportSpeedClick();  // "Export Speed Data"
  void cxButton4Click();             // "Data Setting...": the stroke table, modal
  void cxButton5Click();             // "Import": Data_S.txt as displacement points
  void cxButton_ImportSpeedClick();  // "Import Speed Data": Data_S.txt as velocity points
  void cxButton6Click();             // "Draw Imported Grpah"

  // The curves drawn from the sections (or the whole-chart B-spline).
  void DrawFromSections();
  // From the displacement points (velocity and acceleration derived); false
  // when they could not be derived.
  bool DrawCurves();
  // From the velocity points; false on an arithmetic failure.
  bool DrawFromVelocity();
  // The charts emptied (the point lists stay).
  void ClearCurves();
  // The sections the stroke table built: they replace the chart's, which
  // is then drawn ("Draw").
  void SetSections(TCamSectionLists sections);
  // The total resolution typed into the resolution edit is checked (as when
  // the edit is left after a change); true when accepted.
  bool ValidateResolution();

  // The axis ranges a chart shows (0 displacement, 1 velocity, 2
  // acceleration): left axis min and max, bottom axis min and max.
  std::array<double, 4> AxisRanges(int chart) const;
  // The points a chart's series holds.
  int SeriesPointCount(int chart) const;

  // The designed 444 x 635, wide enough for the controls under the charts.
  QSize sizeHint() const override;

  // ---- TRoutedEditCommands ----
  // No clipboard command reaches this window.
  bool HasSelection() const override { return false; }
  bool CanPaste() const override { return false; }
  void FormActivate() override;

signals:
  // The window is closing: its chart is to be parked.
  void Closing(TForm_MotionChart* window);

protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  struct Panel {
    QChartView* View = nullptr;
    QChart* Chart = nullptr;
    QLineSeries* Series = nullptr;
    QValueAxis* Left = nullptr;
    QValueAxis* Bottom = nullptr;
  };
  void BuildControls();
  // The three plot areas start at one x (the widest left axis sets it), and
  // every chart is tall enough for its left axis title: done after the
  // charts' layout, again after a change of labels, titles or sizes.
  void ScheduleFit();
  void FitPanels();
  Panel MakePanel(const char* name, const char* seriesName, const char* seriesTitle, const char* leftTitle,
                  Qt::GlobalColor color);
  // The block compared with the one last seen: a difference is told as a
  // change of the kept content. The block read or made by the program (not
  // the user) is taken as seen with `told` false.
  void NoteContentChange(bool told = true);
  // Ranges and draws the curves that have points.
  void PlotCurves();
  void PlotCurve(int k, const std::vector<TFPoint>& points);
  // The edits and boxes from the record's info, without running their
  // handlers on the record.
  void ShowInfo();
  void ShowMessages(const TCamMessages& messages);
  // A drawing of the chart's sections: its messages shown, the charts
  // showing its curves (emptied with too many points).
  void ShowDrawing(TCamChart::TDrawResult r, TCamMessages messages);
  void Message(const char* text);
  // The drawn chart holds a point the controller takes for the end of its
  // table: the window says how much of it the controller plays.
  void SayIfNotPlayableAsDrawn();
  void Export(const char* prefix);
  void Import(bool velocity);
  // An edit that keeps one info text of the record and whose change moves
  // an axis. A range edit shows a number with its significant digits only
  // (1.22222228050232 as 1.22222); the record keeps the text as it was.
  QLineEdit* InfoEdit(const char* name, std::string TCamChartInfo::*field, const char* pattern, bool rangeEdit = false);
  // Typed (or set by a caller): the record takes the text, the axis follows.
  void OnInfoEdited(QLineEdit* edit);
  // The record's text shown in its edit (the axes are the caller's).
  void ShowInfoText(QLineEdit* edit);
  // The axis an info edit's value sets.
  void MoveAxis(QLineEdit* edit, const std::string& value);

  TCamChartHost& host_;
  TCamChart chart_;
  std::array<Panel, 3> panels_;
  QLineEdit* cxMaskEdit_Resolut = nullptr;
  QLineEdit* cxMaskEdit_SpeedMax = nullptr;
  QLineEdit* cxMaskEdit_SpeedMin = nullptr;
  QLineEdit* cxMaskEdit_AccMax = nullptr;
  QLineEdit* cxMaskEdit_AccMin = nullptr;
  QLineEdit* cxMaskEdit_Xmax = nullptr;
  QLineEdit* cxMaskEdit_Ymax = nullptr;
  QCheckBox* cxCheckBox_ApplyBSpline = nullptr;
  QCheckBox* CheckBox_Round = nullptr;
  struct InfoField {
    QLineEdit* Edit;
    std::string TCamChartInfo::*Field;
    bool RangeEdit;
    std::string Shown;  // the record's text the edit shows
  };
  std::vector<InfoField> infoEdits_;
  bool showingInfo_ = false;
  QScrollArea* scroll_ = nullptr;
  QSplitter* splitter_ = nullptr;
  QWidget* controls_ = nullptr;
  bool fitPending_ = false;
  bool validating_ = false;
  std::string seenBlock_;  // the block as the project last knew it
};
