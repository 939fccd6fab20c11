// Where the download and upload jobs take the CAM charts and the axis
// parameters from, and where the upload puts them: the project's CAM charts
// with their windows, and the model's parameter dialog. Their windows
// implement these; tests feed them from tables.
#pragma once

#include <string>
#include <vector>

#include "jobdata.h"

class TCodeFormat;
class TCodeGenerator;

class TCamChartSource {
public:
  virtual ~TCamChartSource() = default;

  virtual int ChartCount() const = 0;
  // The chart's name in the project ("CAM Chart - 0").
  virtual std::string Name(int chart) const = 0;
  // The chart's round count: the number in its open window's round-count
  // field, else the one stored with the chart.
  virtual int RoundCount(int chart) const = 0;
  // The chart's points: its open window's point list, else the points its
  // stroke text makes (a text that cannot be read gives none, after the
  // chart has said why).
  virtual std::vector<TFPoint> Points(int chart) const = 0;

  // One chart read back from a controller.
  struct TUploadedChart {
    std::string Name;  // "CAM Chart - 0", "CAM Chart - 1", ...
    std::vector<TFPoint> Points;
    // The chart's resolution: the size of the controller's table less one,
    // so that a download sends a table of that size again; below 0, the
    // points less one.
    int Resolution = -1;
  };
  // The uploaded charts replace the project's: each gets its record and an
  // open chart window showing its points.
  virtual void ReplaceCharts(const std::vector<TUploadedChart>& charts) = 0;
};

class TParameterSource {
public:
  virtual ~TParameterSource() = default;

  // The requests that write the parameters of the dialog's trees, records
  // of `gen`'s pool, in the order they go out.
  virtual std::vector<TCodeFormat*> BuildWriteRequests(TCodeGenerator& gen) = 0;

  // The axis-parameter tree and the common-parameter tree, cell by cell
  // (node, column); the upload reads the device names and writes the
  // values read back.
  virtual int AxisNodeCount() const = 0;
  virtual std::string AxisCell(int node, int column) const = 0;
  virtual void SetAxisCell(int node, int column, const std::string& text) = 0;
  virtual int CommonNodeCount() const = 0;
  virtual std::string CommonCell(int node, int column) const = 0;
  virtual void SetCommonCell(int node, int column, const std::string& text) = 0;
  // The dialog's page on screen shows the trees again; the upload calls it
  // after it has written the common values.
  virtual void ReloadPage() = 0;
  // The trees' values are taken as those QZ holds: after a download of the
  // parameters, after an upload that read them, and for the values the
  // dialog starts with.
  virtual void SetValuesAsInQZ() = 0;
  // True when a tree holds a value other than those taken as QZ's: the
  // download dialog then offers the parameters ticked.
  virtual bool ValuesDifferFromQZ() const = 0;
};
