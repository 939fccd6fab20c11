/*
 * Keeps a cam profile as three point lists and turns them into what the charts show. Points come
 * from section lists, an imported file, generator runs or live steps; the source list is then
 * differentiated or integrated to get the others, and Plot copies each list and its ranges to the
 * chart side. Draw is the exception: it gets all three lists from the sections directly. Point
 * lists and shown curves are separate state, so a changed list reaches the chart only through
 * Plot. Generator runs and live steps continue from the last displacement point, which makes their
 * order matter.
 */
#include "camchart.h"

#include <cctype>
#include <cmath>

#include "apppaths.h"
#include "atomicfile.h"
#include "simmessages.h"

namespace sim {

namespace {

constexpr const char* DataFolder = "CAMData/";
constexpr const char* ImportFile = "CAMData/Data_S.txt";

// A distance box of the generator: its number's integer part, 0 to 2^32 - 1.
std::optional<uint32_t> Distance(const std::string& text, std::string* error) {
  const std::optional<double> v = ParseFloat(text, error);
  // The range is tested before the cast because converting a double outside the target's range is
  // undefined. "12.9" gives 12; "-1" is a number but fails the test and gets the message below.
  if (v && *v >= 0 && *v < 4294967296.0) return uint32_t(*v);
  if (v) *error = SimArgs(SimMsg("'%1' is not a valid integer value"), {text});
  return std::nullopt;
}

// The generator's lengths that make the chained curve's total.
double Lengths(const fw::CamCurveGenerator& g) {
  return double(g.LeadMaster) + double(g.RampMaster) + double(g.SyncMaster) / 2 + double(g.RestMaster);
}

}  // namespace

CamChartModel::CamChartModel() {
  for (ChartRanges& r : ranges_) r = {{0, 100}, {0, 360}};
  for (auto& l : limits_) l = {"0", "100"};
}

void CamChartModel::SetLimit(Curve c, bool max, std::string_view text) {
  // The text is stored even when it is no number, so LimitText returns what was typed while the
  // axis keeps its range.
  limits_[c][max ? 1 : 0] = std::string(text);
  const std::optional<double> v = ParseFloat(text);
  if (!v) return;
  ApplyAxisSteps(ranges_[c].left, {{max ? AxisStep::SetMax : AxisStep::SetMin, *v}});
}

void CamChartModel::SetAllBottomMax(std::string_view text) {
  const std::optional<double> v = ParseFloat(text);
  // Written as a negated comparison so that a NaN is refused along with zero and negative values.
  if (!v || !(*v > 0)) return;
  for (ChartRanges& r : ranges_) r.bottom = {0, *v};
}

void CamChartModel::SetAllLeftMax(std::string_view text) {
  const std::optional<double> v = ParseFloat(text);
  if (!v || !(*v > 0)) return;
  for (ChartRanges& r : ranges_) r.left = {0, *v};
}

void CamChartModel::ClearCurves() {
  for (auto& s : shown_) s.clear();
}

std::string CamChartModel::ValidateResolution(std::string_view text) {
  // The flag drops before any check, so a refused text leaves it false and resolutionText
  // unchanged.
  strokeTable.resolutionChanged = false;
  if (text.find_first_not_of(" \t") == std::string_view::npos) return SimMsg("Please input the resolution");
  const std::optional<int64_t> v = ParseInteger(text);
  if (!v || *v < MinResolution || *v > MaxResolution) return SimMsg("Please input the number between 10~2048");
  resolutionText = std::string(text);
  strokeTable.resolutionChanged = true;
  return {};
}

void CamChartModel::Plot(Curve c, const std::vector<TFPoint>& points) {
  shown_[c] = points;
  const std::optional<ChartRanges> r = CurvePlotRanges(points);
  // Without ranges for these points the chart keeps its former axes, although the curve itself has
  // already been replaced.
  if (!r) return;
  ranges_[c] = *r;
  if (c != Displacement) limits_[c] = {FloatText(r->left.min), FloatText(r->left.max)};
}

bool CamChartModel::DrawCurves() {
  velocity.clear();
  acceleration.clear();
  Plot(Displacement, displacement);
  // The second difference works on the velocity just computed, so this order is fixed. A failure
  // in the first does not stop the second, and all three curves are plotted before the result is
  // reported.
  const bool v = Differentiate(displacement, velocity, TDifferenceRule::ZeroWhenEqualX);
  Plot(Velocity, velocity);
  const bool a = Differentiate(velocity, acceleration, TDifferenceRule::ZeroWhenEqualX);
  Plot(Acceleration, acceleration);
  return v && a;
}

bool CamChartModel::DrawFromVelocity() {
  displacement.clear();
  acceleration.clear();
  // Here velocity is the source and must not be cleared; displacement is its integral and
  // acceleration its derivative.
  const bool s = Integrate(velocity, displacement);
  const bool a = Differentiate(velocity, acceleration, TDifferenceRule::ZeroWhenEqualX);
  Plot(Displacement, displacement);
  Plot(Velocity, velocity);
  Plot(Acceleration, acceleration);
  return s && a;
}

// The resolution counts the intervals between points, one fewer than the points: 2049 points give
// "2048".
void CamChartModel::SetResolutionFromCount(size_t count) {
  // With no point the text stays as it was.
  if (count > 0) resolutionText = std::to_string(uint32_t(count - 1));
}

std::string CamChartModel::Draw() {
  if (sections.Displacement.empty()) return NoData;
  displacement.clear();
  velocity.clear();
  acceleration.clear();
  std::string message;
  if (applyBSpline) {
    std::string error;
    const auto initial = ParseFloat(strokeTable.InitialStrokeText(), &error);
    // The resolution is parsed only after the initial stroke succeeded, so error holds the message
    // of the first text that failed.
    const auto resolution = initial ? ParseFloat(resolutionText, &error) : std::nullopt;
    if (!resolution) return error;
    TCamCurves curves;
    EvaluateWholeBSpline(sections.Displacement, float(*initial), *resolution, curves);
    displacement = std::move(curves.Displacement);
    velocity = std::move(curves.Velocity);
    acceleration = std::move(curves.Acceleration);
  } else {
    const TCamEvalOptions options = SimulatorEvalOptions(round);
    const TCamEvalResult results[3] = {
        EvaluateSections(sections.Displacement, TCamCurve::Displacement, displacement, options),
        EvaluateSections(sections.Velocity, TCamCurve::Velocity, velocity, options),
        EvaluateSections(sections.Acceleration, TCamCurve::Acceleration, acceleration, options)};
    // TooManyPoints outranks DivideByZero whatever the order: it replaces an earlier DivideByZero
    // and is itself never replaced. The message is returned only after plotting, so the curves
    // that did succeed are still shown.
    for (TCamEvalResult r : results)
      if (r != TCamEvalResult::Ok && message != TooManyPoints)
        message = r == TCamEvalResult::TooManyPoints ? TooManyPoints : DivideByZero;
  }
  ClearCurves();
  Plot(Displacement, displacement);
  Plot(Velocity, velocity);
  Plot(Acceleration, acceleration);
  return message;
}

std::string CamChartModel::DrawImported() {
  if (displacement.empty()) return NoData;
  ClearCurves();
  return DrawCurves() ? std::string() : DivideByZero;
}

std::string CamChartModel::ImportPoints(std::vector<TFPoint>& into) {
  std::string text;
  // The file is read before the list is emptied, so an unreadable file leaves the old points in
  // place.
  if (!ReadWholeFile(ReadablePath(ImportFile), text)) return ImportFailed;
  into.clear();
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + start, end - start);
    start = end + 1;
    std::vector<std::string_view> fields;
    for (size_t i = 0; i < line.size();) {
      while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
      const size_t from = i;
      while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) ++i;
      if (i > from) fields.push_back(line.substr(from, i - from));
    }
    // Fields after the second are ignored, but a blank line has none and fails the import. A CR
    // before the LF counts as white space and drops out.
    if (fields.size() < 2) return ImportFailed;
    const auto x = ParseFloat(fields[0]);
    const auto y = ParseFloat(fields[1]);
    if (!x || !y) return ImportFailed;
    into.push_back({float(*x), float(*y)});
  }
  return {};
}

std::string CamChartModel::Import() { return ImportAndDraw(displacement, &CamChartModel::DrawCurves); }

std::string CamChartModel::ImportSpeed() { return ImportAndDraw(velocity, &CamChartModel::DrawFromVelocity); }

// The list and the draw function must belong together: DrawCurves clears velocity and
// DrawFromVelocity clears displacement, so a wrong pair would wipe the points just imported.
std::string CamChartModel::ImportAndDraw(std::vector<TFPoint>& into, bool (CamChartModel::*draw)()) {
  if (std::string error = ImportPoints(into); !error.empty()) return error;
  ClearCurves();
  if (!(this->*draw)()) return DivideByZero;
  SetResolutionFromCount(into.size());
  return {};
}

std::string CamChartModel::PointLine(const TFPoint& p) {
  return FloatText(double(p.X)) + '\t' + FloatText(double(p.Y)) + "\r\n";
}

std::string CamChartModel::Export(bool speedData) {
  const std::string prefix = std::string(DataFolder) + (speedData ? "ExData_" : "Data_");
  const std::pair<const char*, const std::vector<TFPoint>*> files[3] = {
      {"S.txt", &displacement}, {"V.txt", &velocity}, {"A.txt", &acceleration}};
  // The three files are one set: all written or none.
  std::vector<std::pair<std::string, std::string>> set;
  for (const auto& [suffix, points] : files) {
    std::string text;
    for (const TFPoint& p : *points) text += PointLine(p);
    set.emplace_back(WritablePath(prefix + suffix), std::move(text));
  }
  std::string error;
  const std::string name = speedData ? "ExData_" : "Data_";
  const std::string names = name + "S.txt, " + name + "V.txt and " + name + "A.txt";
  // Each outcome but Written returns the write error followed by the state the three files are in,
  // so the user knows whether the old set is still whole.
  switch (WriteFileSet(set, &error)) {
    case TFileSetWrite::Written:
      return {};
    case TFileSetWrite::Unchanged:
      return error + "\n" + names + " are those of the export before.";
    case TFileSetWrite::Mixed:
      break;
  }
  return error + "\n" + names + " are partly of this export and partly of the one before: export again.";
}

void CamChartModel::Clear() {
  // With the displacement list empty, the next generator run or live step starts from the origin
  // again.
  ClearCurves();
  displacement.clear();
  resultLines.clear();
}

std::string CamChartModel::CalCamCurve() {
  const GeneratorFields& f = generator;
  std::string error;
  // Each box is parsed only when the one before it succeeded, so error keeps the first failure and
  // testing sync alone covers all five.
  const auto master = Distance(f.masterDistance, &error);
  const auto slave = master ? Distance(f.slaveDistance, &error) : std::nullopt;
  const auto ratio = slave ? ParseFloat(f.syncRatio, &error) : std::nullopt;
  const auto rampMax = ratio ? ParseFloat(f.rampRatioMax, &error) : std::nullopt;
  const auto sync = rampMax ? Distance(f.syncDistance, &error) : std::nullopt;
  if (!sync) return error;

  // Taken before CamCurveSetup receives generator_, while it still holds the previous run's
  // lengths. If lead, ramp, sync and rest were 100, 200, 300 and 400, before is 850; a new run
  // with the same lengths then gives a total of 100 + 200 + 150 + 850 = 1300.
  const double before = std::trunc(Lengths(generator_));
  const int32_t result = fw::CamCurveSetup(generator_, *master, *slave, float(*ratio), float(*rampMax), *sync,
                                           f.curveType, uint8_t(f.camPosition));
  generatorResult = std::to_string(uint32_t(result));
  const fw::CamCurveGenerator& g = generator_;
  const double total = std::trunc(double(g.LeadMaster) + double(g.RampMaster) + double(g.SyncMaster) / 2 + before);
  resultLines.push_back(FloatText(g.MasterTotal) + '\t' + std::to_string(int64_t(total)) + '\t' +
                        FloatText(g.LeadMaster) + '\t' + FloatText(g.RampMaster) + '\t' + FloatText(g.SyncMaster) +
                        '\t' + FloatText(g.RampMaster) + '\t' + FloatText(g.LeadMaster) + '\t' +
                        FloatText(g.RestMaster));

  // A copy, because the loop appends to the same list: a reference could dangle, and the offset
  // must stay that of the run's start.
  const TFPoint start = displacement.empty() ? TFPoint{} : displacement.back();
  for (;;) {
    float p[2];
    fw::CamCurveNext(generator_, uint16_t(f.camPosition), p);
    // A master position of -1 marks the end of the run and is not a point.
    if (p[0] == -1.0f) break;
    // A chained run's point at 0 would repeat the point it starts from, so it is skipped. From
    // (1000, 600), a generated (10, 2) becomes (1010, 602).
    if (start.X != 0 && p[0] == 0) continue;
    displacement.push_back({start.X + p[0], start.Y + p[1]});
  }
  if (!DrawCurves()) return DivideByZero;
  SetResolutionFromCount(displacement.size());
  return {};
}

std::string CamChartModel::AddCamPoints(const std::vector<std::pair<int32_t, int32_t>>& steps) {
  for (const auto& [master, slave] : steps) {
    const TFPoint last = displacement.empty() ? TFPoint{} : displacement.back();
    // A step from the origin first adds the origin itself, so the curve has a starting point: on
    // an empty list the steps (10, 5) and (10, 5) give (0, 0), (10, 5) and (20, 10).
    if (last == TFPoint{}) displacement.push_back({});
    displacement.push_back({last.X + float(master), last.Y + float(slave)});
  }
  if (!DrawCurves()) return DivideByZero;
  SetResolutionFromCount(displacement.size());
  return {};
}

void CamChartModel::LoadStrokeSetting() {
  strokeTable.LoadSettingBlock(settingBlock);
  // The rows are cleared after the load so that the loaded ones are affected, and the flag is then
  // used up: one accepted resolution clears them once.
  if (strokeTable.resolutionChanged) {
    strokeTable.ClearUsedResolutions();
    strokeTable.resolutionChanged = false;
  }
}

}  // namespace sim
