#pragma once
// One CAM chart of a project, in plain C++: its three section lists, the
// three curves as last drawn, the texts of the window's edits and boxes that
// the project keeps, the stroke table rows of the chart (its setting lines)
// and its imported points (its import lines).
//
// The chart window is a view over this record, and a chart whose window is
// closed is kept as its block text and read back into one of these when the
// download needs its points: both give the same points, because both are the
// same record drawn the same way.
//
// The project block ("<MC_FORM>" ... "</MC_FORM>"):
//   <MC_STROKE=N>   N displacement sections, a B-spline section counting once
//   section lines: start angle, end angle, start stroke, end stroke, law
//     code, resolution, separated by single blanks ("0 90 0 100 0 512"); a
//     B-spline section as "<MC_BS_SECT>", one line per sub-section,
//     "</MC_BS_SECT>"
//   </MC_STROKE>, then the same for <MC_SPEED=N> and <MC_ACC=N>
//   <MC_FORM_INFO>
//   DisplacementInfo=Xmax Ymax Resolution / VelocityInfo=Max Min /
//   AccInfo=Max Min / Round=0|1 / ApplyBS=0|1 / InitStroke=stroke /
//   ImportData=0|1|2
//   </MC_FORM_INFO>
//   the setting sub-block ("<MC_SETTING>" ... "</MC_SETTING>") when the
//   chart has stroke table rows, the import sub-block ("<MC_IMPORT>", x TAB y
//   per point, "</MC_IMPORT>") when it has imported points
//   </MC_FORM>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "camprofile.h"
#include "camsection.h"
#include "fpoint.h"
#include "language.h"

// Where the curves of a chart come from.
enum TCamImportKind : int32_t {
  CamFromSections = 0,
  CamImportedDisplacement = 1,
  CamImportedVelocity = 2,
};

// The texts of the chart window's edits and boxes that the block keeps.
struct TCamChartInfo {
  std::string Xmax = "360";
  std::string Ymax = "100";
  std::string Resolution = "2048";
  std::string SpeedMax = "100";
  std::string SpeedMin = "0";
  std::string AccMax = "100";
  std::string AccMin = "0";
  bool Round = false;
  bool ApplyBSpline = false;
  // The chart's initial stroke: where its first section starts (the stroke
  // table's header) and the first control point of the whole-chart B-spline.
  std::string InitStroke = "0";
  int32_t ImportKind = CamFromSections;
  bool operator==(const TCamChartInfo&) const = default;
};

// The axis ranges a drawn curve asks for: its values from -m to m with m
// the largest absolute value plus a tenth, its angles from the smallest to
// the largest with a twentieth of their distance on either side.
struct TCurveRange {
  double YMin = 0, YMax = 0;
  double XMin = 0, XMax = 0;
};
// Computed from the absolute values of the largest and smallest x, as the
// chart does (a curve is expected to start at angle 0 or above).
TCurveRange CurveRange(const std::vector<TFPoint>& points);

// English message texts an operation asks its caller to show (translated)
// in this order.
using TCamMessages = std::vector<std::string>;

// The messages of the chart.
inline constexpr const char* CamMsgNoData = TrNoop("No data");
inline constexpr const char* CamMsgDivideByZero = TrNoop("Error!! Divide by 0");
inline constexpr const char* CamMsgCorrupted = TrNoop("File may be corrupted!!");
inline constexpr const char* CamMsgTooManyPoints = TrNoop("Too many points to draw!!");
// A drawn chart with an angle 0 from its third point on: %1 the points the
// controller plays, %2 the chart's.
inline constexpr const char* CamMsgNotPlayableAsDrawn = TrNoop(
    "This chart cannot be played as drawn: QZ ends a CAM table at its first point from the third on whose "
    "angle is 0, so it plays only the first %1 of the chart's %2 points.");
// The curve files: where Import looked, what Export wrote.
inline constexpr const char* CamMsgCannotOpenImport = TrNoop("Can not open file Data_S.txt in %1");
inline constexpr const char* CamMsgNothingToExport = TrNoop("The chart has no curve to export");
inline constexpr const char* CamMsgExported = TrNoop("The CAM curves were exported to %1: %2, %3 and %4");
inline constexpr const char* CamMsgNoResolution = TrNoop("Please input the resolution");
inline constexpr const char* CamMsgResolutionRange = TrNoop("Please input the number between 10~2048");

class TCamChart {
public:
  static constexpr int MinResolution = 10;
  static constexpr int MaxResolution = CamMaxResolution;

  TCamSectionLists Sections;
  TCamCurves Curves;
  TCamChartInfo Info;
  // The setting sub-block with its tags, or nothing.
  std::vector<std::string> SettingLines;
  // The import sub-block with its tags, or nothing.
  std::vector<std::string> ImportLines;
  // The total resolution was accepted since the stroke table was last
  // opened for this chart: the table then empties its resolution cells.
  bool ResolutionChanged = false;

  bool IsBSplineApplied() const { return Info.ApplyBSpline; }
  // The curves come from the sections (or the whole-chart B-spline), not
  // from imported points: what the block's reading draws.
  bool DrawsFromSections() const { return ImportLines.empty(); }
  // The resolution edit's text as a number: a whole number up to 65535, 0
  // for anything else.
  int TotalResolution() const;
  // The initial stroke as a number (0 when it is not one).
  float InitialStroke() const;

  // ---- Drawing (the point lists; the window shows them) ----
  enum class TDrawResult : uint8_t {
    Drawn,      // the lists were filled (a section may have failed: see the messages)
    Empty,      // every list is empty: nothing to draw
    Abandoned,  // the drawing stopped without a message; the charts keep what they showed
    // A list would hold more points than a chart draws (see
    // CamMaxListPoints): every list is left empty.
    TooManyPoints,
  };
  // The three lists and the import lines emptied; the whole-chart B-spline
  // (Apply B-Spline) or the sections evaluated with the chart's Round flag.
  TDrawResult DrawFromSections(TCamMessages& messages);
  // "Apply B-Spline" ticked (on) or not. A chart drawn from its
  // displacement sections is drawn again, so that it holds the curve its
  // block draws and sends: the whole-chart B-spline when ticked, the
  // sections' own curve when not; the result of that drawing, or nothing
  // when the chart holds imported points or has no displacement section
  // (its curves stay).
  std::optional<TDrawResult> SetApplyBSpline(bool on, TCamMessages& messages);
  // Velocity and acceleration derived from the displacement points; false
  // when a quotient does not fit a float.
  bool DrawCurves();
  // Displacement integrated and acceleration derived from the velocity
  // points; false on an arithmetic failure.
  bool DrawFromVelocity();
  // The velocity and acceleration edit texts of the ranges of their curves
  // (curves without points keep theirs).
  void RangeEditTexts();

  // ---- Imported points ----
  // Import lines := the import sub-block of the displacement points, or of
  // the velocity points.
  void BuildImportBlock();
  void BuildSpeedImportBlock();
  // The points of the import lines into the displacement (or velocity)
  // points; false, with the points unchanged, when a line does not hold two
  // numbers.
  bool ParseImportBlock();
  bool ParseSpeedImportBlock();
  // Replaces the points by imported ones and draws them: import kind 1
  // (displacement) or 2 (velocity), the import lines rebuilt, the
  // resolution edit the number of points - 1 when drawn. False when the
  // curves could not be derived ("Error!! Divide by 0").
  bool ImportDisplacement(std::vector<TFPoint> points);
  bool ImportVelocity(std::vector<TFPoint> points);

  // ---- The project block ----
  // Lines 2 to 15 of the block: the three section lists and the info part.
  std::vector<std::string> SaveMotionChartText() const;
  // The whole block, every line ended by CR LF.
  std::string BlockText() const;
  // Reads the block in lines[first ... last] (the "<MC_FORM>" and
  // "</MC_FORM>" lines) into this chart, which is fresh, and draws it at
  // "</MC_FORM>". False when the block was corrupt or not closed (it is
  // then not drawn); the messages to show come in `messages`.
  //
  // Besides a malformed line, a block is corrupt when the resolutions of a
  // section list add up to more than CamMaxTotalResolution, or when its
  // sections cannot be drawn within CamMaxListPoints. Its parts read the
  // same in any order: the setting part's initial stroke stands over the
  // info part's, and imported points are taken by the import kind of the
  // whole block, as the chart writes them (info part, then sub-blocks).
  bool LoadMotionChartText(const std::vector<std::string>& lines, size_t first, size_t last, TCamMessages& messages);
  bool LoadMotionChartText(const std::vector<std::string>& lines, TCamMessages& messages) {
    return lines.empty() ? false : LoadMotionChartText(lines, 0, lines.size() - 1, messages);
  }

  // ---- The total resolution entered in the window ----
  enum class TResolutionCheck : uint8_t { Accepted, Empty, OutOfRange };
  // Empty: refused ("Please input the resolution"). A whole number from 10
  // to 2048: accepted, ResolutionChanged set. Anything else: refused ("Please
  // input the number between 10~2048") and the text set back to "2048".
  TResolutionCheck CheckResolution(const std::string& text);
};

// The points a stored chart block sends to the controller: the block read
// into a fresh chart and drawn as its window draws it (its imported points
// by their kind, the whole-chart B-spline when "ApplyBS=1", its own Round
// flag), the displacement points. Messages as the window would show them.
std::vector<TFPoint> BuildCamDownloadData(const std::vector<std::string>& blockLines, TCamMessages& messages);

// The total resolution a stored block keeps (its "DisplacementInfo=" line);
// 0 when it keeps none.
int BlockResolution(const std::vector<std::string>& blockLines);

// The lines of a text split at CR LF, CR and LF.
std::vector<std::string> CamTextLines(const std::string& text);
