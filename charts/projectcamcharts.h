#pragma once
// The project's CAM charts with their windows: makes, fills, renames and
// frees the chart windows the project asks for, parks a chart in its
// project record when its window closes, and gives the download and upload
// jobs their CAM charts (TCamChartSource).
//
// The main window owns one over its project and registers it as the
// project's CAM chart windows (TProjectCamChartWindows) and as the jobs' CAM
// charts. A chart window that closes while this object lives parks its
// chart; one that goes after it only goes.
#include <QObject>
#include <string>
#include <vector>

#include "projecthost.h"
#include "projecttypes.h"
#include "transfersources.h"

class TCamChartHost;
class TForm_MotionChart;
class TProjectInfo;

class TProjectCamCharts : public QObject, public TCamChartSource, public TProjectCamChartWindows {
  Q_OBJECT
public:
  TProjectCamCharts(TProjectInfo& project, TCamChartHost& host, QObject* parent = nullptr);
  ~TProjectCamCharts() override;

  // ---- TProjectCamChartWindows ----
  // A chart window captioned with the chart's name, read from the lines of
  // its "<MC_FORM>" block (none for a new chart), handed to the host to be
  // shown and kept in the record. Always true.
  bool CreateCamChartWindow(TMCFormInfo& chart, const std::vector<std::string>& blockLines) override;
  // The block of the chart's open window; false when it has none.
  bool LiveCamChartBlock(const TMCFormInfo& chart, std::string& block) override;
  // The window of a deleted chart goes, without parking anything.
  void FreeCamChartWindow(TMCFormInfo& chart) override;
  // The window's caption follows the chart's new name.
  void CamChartRenamed(TMCFormInfo& chart) override;

  // The open window of a chart, or null.
  static TForm_MotionChart* Window(const TMCFormInfo& chart);

  // ---- TCamChartSource ----
  int ChartCount() const override;
  std::string Name(int chart) const override;
  // The open window's total resolution, else the one parked with the chart
  // (or kept in its block).
  int RoundCount(int chart) const override;
  // The open window's displacement points, else those its parked block
  // draws, drawn as the window would draw them.
  std::vector<TFPoint> Points(int chart) const override;
  // The project's charts are replaced by the uploaded ones, each with an
  // open window showing its points as imported displacement points.
  void ReplaceCharts(const std::vector<TUploadedChart>& charts) override;

private:
  const TMCFormInfo* ChartAt(int chart) const;
  // The window closes: its block and total resolution are parked in its
  // record, which forgets the window.
  void ChartClosing(TForm_MotionChart* window);
  TForm_MotionChart* MakeWindow(TMCFormInfo& chart);

  TProjectInfo& project_;
  TCamChartHost& host_;
};
