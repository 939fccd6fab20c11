#pragma once
// The CAM chart's model: the three point lists (displacement, velocity,
// acceleration) of one cam profile and the curves drawn from them with
// their ranges; the three section lists the stroke table builds; the stroke
// table itself and its setting block; the files of the CAMData folder; the
// CAM curve generator's runs, chained end to end; and the live CAM points of
// the firmware's log. Every operation returns the message the window shows
// ("" for none).
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "camcurve.h"
#include "camprofile.h"
#include "camsection.h"
#include "chartaxes.h"
#include "fpoint.h"
#include "simmessages.h"
#include "stroketable.h"

namespace sim {

class CamChartModel {
public:
  enum Curve { Displacement = 0, Velocity = 1, Acceleration = 2 };
  static constexpr int MinResolution = 10;
  static constexpr int MaxResolution = 2048;
  static constexpr const char* NoData = SimMsg("No data");
  static constexpr const char* DivideByZero = SimMsg("Error!! Divide by 0");
  // A section list that would draw more points than a list holds
  // (CamMaxListPoints): that curve stays empty.
  static constexpr const char* TooManyPoints = SimMsg("Too many points to draw!!");
  static constexpr const char* ImportFailed = SimMsg("Can not open file Data_S.txt");

  // The generator's inputs: the boxes' texts and the two lists' indexes.
  struct GeneratorFields {
    std::string masterDistance = "1000";
    std::string slaveDistance = "600";
    std::string syncDistance = "300";
    std::string syncRatio = "1";
    std::string rampRatioMax = "100000";
    int curveType = 0;    // "ConstSpeed", "ConstAcc", "SingleHypot", "Cycloid"
    int camPosition = 0;  // "leftCAM", "midCAM all", "midCAM begin", "midCAM end"
  };

  CamChartModel();

  // The point lists.
  std::vector<TFPoint> displacement, velocity, acceleration;
  // The section lists (the stroke table replaces them at once).
  TCamSectionLists sections;
  // The stroke table's cells (shown by its dialog) and, while the dialog is
  // closed, its setting block.
  StrokeTableModel strokeTable;
  std::vector<std::string> settingBlock;

  bool applyBSpline = false;  // "Apply B-Spline"
  bool round = false;         // "Round"
  std::string resolutionText = "2048";
  GeneratorFields generator;
  std::string generatorResult = "1000";  // the set-up's result, hidden box
  std::vector<std::string> resultLines;  // one line per generator run

  // What the charts show: the plotted curves and each chart's ranges; the
  // velocity and acceleration groups' Y_Max and Y_Min texts.
  const std::vector<TFPoint>& Shown(Curve c) const { return shown_[c]; }
  const ChartRanges& Ranges(Curve c) const { return ranges_[c]; }
  const std::string& LimitText(Curve c, bool max) const { return limits_[c][max ? 1 : 0]; }
  // A limit box edited: that chart's left maximum or minimum (a text that
  // is no number, or a maximum below the minimum, changes nothing).
  void SetLimit(Curve c, bool max, std::string_view text);
  // The hidden X_Max and Y_Max boxes: every chart's bottom, or left, axis
  // from 0 to the value.
  void SetAllBottomMax(std::string_view text);
  void SetAllLeftMax(std::string_view text);
  // Every curve off the charts; the point lists stay.
  void ClearCurves();

  // The resolution box's validation: "" when accepted (10 to 2048), else
  // its error text. The stroke table's resolution-changed flag follows.
  std::string ValidateResolution(std::string_view text);

  // "Draw": from the section lists.
  std::string Draw();
  // "Draw Imported Grpah": from the displacement points.
  std::string DrawImported();
  // "Import" / "Import Speed Data": CAMData/Data_S.txt as displacement or
  // velocity points.
  std::string Import();
  std::string ImportSpeed();
  // "Export" (Data_*.txt) or "Export Speed Data" (ExData_*.txt).
  std::string Export(bool speedData);
  // "Clear": the curves off, the displacement points and the result lines
  // emptied (the window also clears the main window's CAM point log).
  void Clear();
  // "CalCAMcurve": a run of the generator appended to the displacement points.
  std::string CalCamCurve();
  // Live CAM points, each (master step, slave step) from the last point.
  std::string AddCamPoints(const std::vector<std::pair<int32_t, int32_t>>& steps);

  // "Data Setting": the setting block into the stroke table; the used rows'
  // resolutions emptied after a new total resolution.
  void LoadStrokeSetting();
  // Closing the stroke table: the table into the setting block.
  void SaveStrokeSetting() { settingBlock = strokeTable.SettingBlock(); }

  // One line of a CAMData file: x TAB y.
  static std::string PointLine(const TFPoint& p);

private:
  bool DrawCurves();
  bool DrawFromVelocity();
  void Plot(Curve c, const std::vector<TFPoint>& points);
  std::string ImportPoints(std::vector<TFPoint>& into);
  // The file's points into a list, drawn from it.
  std::string ImportAndDraw(std::vector<TFPoint>& into, bool (CamChartModel::*draw)());
  void SetResolutionFromCount(size_t count);

  std::array<std::vector<TFPoint>, 3> shown_;
  std::array<ChartRanges, 3> ranges_;
  std::array<std::array<std::string, 2>, 3> limits_;
  fw::CamCurveGenerator generator_;
};

}  // namespace sim
