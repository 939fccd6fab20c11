// The CAM chart record: drawing, imported points and the project block.
#include "camchart.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>
#include <string_view>

#include "camnumbers.h"
#include "projectblocks.h"
#include "projecttext.h"

namespace {

// Except for the list heads, the loader compares a tag with the whole line, so a tag with a blank
// before or after it is not recognised.
constexpr const char* TagForm = "<MC_FORM>";
constexpr const char* TagFormEnd = "</MC_FORM>";
constexpr const char* TagInfo = "<MC_FORM_INFO>";
constexpr const char* TagInfoEnd = "</MC_FORM_INFO>";
constexpr const char* TagGroup = "<MC_BS_SECT>";
constexpr const char* TagGroupEnd = "</MC_BS_SECT>";
constexpr const char* TagSetting = "<MC_SETTING>";
constexpr const char* TagSettingEnd = "</MC_SETTING>";
constexpr const char* TagImport = "<MC_IMPORT>";
constexpr const char* TagImportEnd = "</MC_IMPORT>";
constexpr const char* KeyInitStroke = "InitStroke=";

// The three lists of the block: head word, its end tag.
struct TListTags {
  const char* Head;  // "MC_STROKE": the line "<MC_STROKE=" N ">"
  const char* End;
};
// The order is that of TCamCurve and ListOf: one index picks the tags, the section list and the
// curve of the law code, so the three must change together.
constexpr TListTags ListTags[3] = {{"MC_STROKE", "</MC_STROKE>"}, {"MC_SPEED", "</MC_SPEED>"}, {"MC_ACC", "</MC_ACC>"}};

std::vector<TSectionMT>& ListOf(TCamSectionLists& lists, int k) {
  return k == 0 ? lists.Displacement : k == 1 ? lists.Velocity : lists.Acceleration;
}
const std::vector<TSectionMT>& ListOf(const TCamSectionLists& lists, int k) {
  return k == 0 ? lists.Displacement : k == 1 ? lists.Velocity : lists.Acceleration;
}

// Writes the six fields in the order ParseSection reads them. Sub-sections are left out here;
// SaveMotionChartText writes them as lines of their own.
std::string SectionLine(const TSectionMT& s) {
  return FormatCamFloat(s.StartAngle) + " " + FormatCamFloat(s.EndAngle) + " " + FormatCamFloat(s.StartStroke) + " " +
         FormatCamFloat(s.EndStroke) + " " + std::to_string(s.LawCode) + " " + std::to_string(s.Resolution);
}

// A section from the six fields of a section line; false when a field is
// not a number (or the resolution does not fit its 16 bits).
bool ParseSection(const std::vector<std::string>& f, TSectionMT& s) {
  // The caller must pass at least six fields, since they are indexed without a check here. The
  // section is assigned after the last test, so a refused line leaves it as it was.
  double v[4];
  for (int i = 0; i < 4; ++i)
    if (!ParseCamNumber(f[size_t(i)], v[i]) || !FitsFloat(v[i])) return false;
  int64_t law = 0;
  double resolution = 0;
  // The range is tested on 64 bits before the cast, so a law code too large for 32 bits is refused
  // instead of wrapping to another code.
  if (!ParseCamWhole(f[4], law) || law < INT32_MIN || law > INT32_MAX) return false;
  if (!ParseCamNumber(f[5], resolution)) return false;
  // The fraction is cut before the range test: 12.7 gives 12 and 65535.9 still passes as 65535,
  // while 65536 is refused.
  resolution = std::trunc(resolution);
  if (resolution < 0 || resolution > 65535) return false;
  s = TSectionMT(int32_t(law), uint16_t(resolution), float(v[0]), float(v[1]), float(v[2]), float(v[3]));
  return true;
}

// An edit text as the block writes it: an empty text would leave its info
// line a value short, which reads back as a corrupt block.
std::string InfoText(const std::string& text) {
  // Just the first field is kept, because a blank inside the text would shift the values after it
  // on the info line: "12 5" is written as "12".
  const std::vector<std::string> fields = SplitWhitespace(text);
  return fields.empty() ? "0" : fields.front();
}

// The value of a "key=value" line whose key is `key` itself (a line
// "xxInitStroke=0" is not the key "InitStroke="): the fields after it.
std::optional<std::vector<std::string>> KeyFields(std::string_view line, std::string_view key) {
  if (!line.starts_with(key)) return std::nullopt;
  return SplitWhitespace(line.substr(key.size()));
}

// The total resolution of a whole-chart B-spline as a chart keeps it: a
// whole number up to CamMaxTotalResolution (typed up to 2048, an imported
// curve's count beyond). It is the B-spline's point count, so a file's "1e9"
// is refused before it is drawn.
bool IsWholeChartResolution(const std::string& text) {
  int64_t v = 0;
  return ParseCamWhole(text, v) && v >= 0 && v <= CamMaxTotalResolution;
}

// Reads into a local list and hands it over at the end, so a bad line leaves the caller's points
// untouched. Tag lines and blank lines are skipped, and fields after the second are ignored.
bool ParsePoints(const std::vector<std::string>& lines, std::vector<TFPoint>& points) {
  std::vector<TFPoint> read;
  for (const std::string& line : lines) {
    if (line == TagImport || line == TagImportEnd) continue;
    const std::vector<std::string> f = SplitWhitespace(line);
    if (f.empty()) continue;
    double x = 0, y = 0;
    if (f.size() < 2 || !ParseCamNumber(f[0], x) || !ParseCamNumber(f[1], y) || !FitsFloat(x) || !FitsFloat(y))
      return false;
    read.push_back({float(x), float(y)});
  }
  points = std::move(read);
  return true;
}

// Even without points the two tag lines are written, so the result is never empty. That matters
// because the loader takes an empty ImportLines to mean that the chart is drawn from its sections.
std::vector<std::string> ImportBlock(const std::vector<TFPoint>& points) {
  std::vector<std::string> lines;
  lines.reserve(points.size() + 2);
  lines.emplace_back(TagImport);
  for (const TFPoint& p : points) lines.push_back(FormatCamFloat(p.X) + "\t" + FormatCamFloat(p.Y));
  lines.emplace_back(TagImportEnd);
  return lines;
}

}  // namespace

// Gives the axis limits with a margin: y is symmetric about 0 with a tenth added, x gets a
// twentieth of its span at each end. For y from -20 to 50 and x from 0 to 360 this is -55 to 55
// and -18 to 378. No points give the default range.
TCurveRange CurveRange(const std::vector<TFPoint>& points) {
  TCurveRange r;
  if (points.empty()) return r;
  auto [lowY, highY] =
      std::minmax_element(points.begin(), points.end(), [](const TFPoint& a, const TFPoint& b) { return a.Y < b.Y; });
  auto [lowX, highX] =
      std::minmax_element(points.begin(), points.end(), [](const TFPoint& a, const TFPoint& b) { return a.X < b.X; });
  double m = std::max(std::fabs(double(highY->Y)), std::fabs(double(lowY->Y)));
  m += m / 10;
  r.YMin = -m;
  r.YMax = m;
  const double xa = std::fabs(double(highX->X)), xb = std::fabs(double(lowX->X)), d = xa - xb;
  r.XMin = xb - d / 20;
  r.XMax = xa + d / 20;
  return r;
}

// Each line is copied into its own string, so the result does not depend on the text staying
// alive.
std::vector<std::string> CamTextLines(const std::string& text) {
  std::vector<std::string> lines;
  ForEachTextLine(text, [&](std::string_view line) { lines.emplace_back(line); });
  return lines;
}

// ---------------------------------------------------------------- values

int TCamChart::TotalResolution() const {
  // The resolution is kept as text, so it is read anew at each call; a text that is no whole
  // number from 0 to 65535 counts as 0.
  int64_t v = 0;
  return ParseCamWhole(Info.Resolution, v) && v >= 0 && v <= 65535 ? int(v) : 0;
}

float TCamChart::InitialStroke() const {
  double v = 0;
  return ParseCamNumber(Info.InitStroke, v) && FitsFloat(v) ? float(v) : 0.0f;
}

// Takes over a typed resolution. A blank text leaves the stored one alone, a good one replaces it,
// and a bad one resets it to 2048; ResolutionChanged is set for the good one alone.
TCamChart::TResolutionCheck TCamChart::CheckResolution(const std::string& text) {
  ResolutionChanged = false;
  if (SplitWhitespace(text).empty()) return TResolutionCheck::Empty;
  int64_t v = 0;
  // Requiring bare digits refuses signs, decimal points and blanks before the number is parsed, so
  // " 360" counts as out of range.
  const bool digits = std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
  if (digits && ParseCamWhole(text, v) && v >= MinResolution && v <= MaxResolution) {
    Info.Resolution = text;
    ResolutionChanged = true;
    return TResolutionCheck::Accepted;
  }
  Info.Resolution = "2048";
  return TResolutionCheck::OutOfRange;
}

// ---------------------------------------------------------------- drawing

TCamChart::TDrawResult TCamChart::DrawFromSections(TCamMessages& messages) {
  // Old curves go first, so that a draw that stops early cannot leave them on show. Clearing the
  // import lines makes the sections the chart's source again.
  Curves = {};
  ImportLines.clear();
  // A whole-chart B-spline is made from the displacement sections alone, and that one call fills
  // all three curves; otherwise each curve is evaluated from its own list.
  if (Info.ApplyBSpline) {
    double resolution = 0;
    ParseCamNumber(Info.Resolution, resolution);
    if (!EvaluateWholeBSpline(Sections.Displacement, InitialStroke(), resolution, Curves))
      return TDrawResult::Abandoned;
  } else {
    const TCamEvalOptions options = ChartEvalOptions(Info.Round);
    // The pairs must stand in the order of TCamCurve, since the loop index is cast to the curve.
    const std::pair<const std::vector<TSectionMT>*, std::vector<TFPoint>*> lists[3] = {
        {&Sections.Displacement, &Curves.Displacement},
        {&Sections.Velocity, &Curves.Velocity},
        {&Sections.Acceleration, &Curves.Acceleration}};
    for (int k = 0; k < 3; ++k) {
      const TCamEvalResult r = EvaluateSections(*lists[k].first, TCamCurve(k), *lists[k].second, options);
      if (r == TCamEvalResult::Abandoned) return TDrawResult::Abandoned;
      // Too many points in one list discards the curves already evaluated, while a division by
      // zero just adds a message and the loop goes on, so one draw can report it up to three
      // times.
      if (r == TCamEvalResult::TooManyPoints) {
        Curves = {};
        return TDrawResult::TooManyPoints;
      }
      if (r == TCamEvalResult::DivideByZero) messages.emplace_back(CamMsgDivideByZero);
    }
  }
  // Returning before the range texts are set leaves the old limits in place when nothing was
  // drawn.
  if (Curves.Displacement.empty() && Curves.Velocity.empty() && Curves.Acceleration.empty()) return TDrawResult::Empty;
  RangeEditTexts();
  return TDrawResult::Drawn;
}

// Stores the mode and redraws if there is something to redraw. An empty result means that just the
// flag changed and no draw was tried, which differs from a draw that returned Empty.
std::optional<TCamChart::TDrawResult> TCamChart::SetApplyBSpline(bool on, TCamMessages& messages) {
  Info.ApplyBSpline = on;
  if (!DrawsFromSections() || Sections.Displacement.empty()) return std::nullopt;
  return DrawFromSections(messages);
}

// Derives velocity from displacement, then acceleration from that velocity, so the order is fixed.
// If the first step fails, the second is skipped and acceleration stays empty; the range texts are
// updated either way.
bool TCamChart::DrawCurves() {
  Curves.Velocity.clear();
  Curves.Acceleration.clear();
  const bool ok = Differentiate(Curves.Displacement, Curves.Velocity, TDifferenceRule::ZeroWhenXNotIncreasing) &&
                  Differentiate(Curves.Velocity, Curves.Acceleration, TDifferenceRule::ZeroWhenXNotIncreasing);
  RangeEditTexts();
  return ok;
}

// The counterpart of DrawCurves for a chart whose source is velocity: displacement is integrated
// from it and acceleration differentiated from it, so Curves.Velocity itself must not be cleared
// here.
bool TCamChart::DrawFromVelocity() {
  Curves.Displacement.clear();
  Curves.Acceleration.clear();
  const bool ok = Integrate(Curves.Velocity, Curves.Displacement) &&
                  Differentiate(Curves.Velocity, Curves.Acceleration, TDifferenceRule::ZeroWhenXNotIncreasing);
  RangeEditTexts();
  return ok;
}

// A curve without points keeps its previous limits, so a failed derivation does not blank the
// texts. The displacement limits are not touched here.
void TCamChart::RangeEditTexts() {
  if (!Curves.Velocity.empty()) {
    const TCurveRange r = CurveRange(Curves.Velocity);
    Info.SpeedMax = FormatCamDouble(r.YMax);
    Info.SpeedMin = FormatCamDouble(r.YMin);
  }
  if (!Curves.Acceleration.empty()) {
    const TCurveRange r = CurveRange(Curves.Acceleration);
    Info.AccMax = FormatCamDouble(r.YMax);
    Info.AccMin = FormatCamDouble(r.YMin);
  }
}

// ---------------------------------------------------------------- imported points

void TCamChart::BuildImportBlock() { ImportLines = ImportBlock(Curves.Displacement); }
// ImportLines holds one block for either kind of curve, and nothing in its lines tells which;
// Info.ImportKind has to be set to match.
void TCamChart::BuildSpeedImportBlock() { ImportLines = ImportBlock(Curves.Velocity); }
// When a line is bad this returns false and the curve stays as it was.
bool TCamChart::ParseImportBlock() { return ParsePoints(ImportLines, Curves.Displacement); }
bool TCamChart::ParseSpeedImportBlock() { return ParsePoints(ImportLines, Curves.Velocity); }

// The curve is stored first because the import block is written from it. When DrawCurves fails,
// the new points, kind and block stay, but the resolution text keeps its old value. On success it
// is the number of intervals: 361 points give "360".
bool TCamChart::ImportDisplacement(std::vector<TFPoint> points) {
  Curves.Displacement = std::move(points);
  Info.ImportKind = CamImportedDisplacement;
  BuildImportBlock();
  if (!DrawCurves()) return false;
  Info.Resolution = std::to_string(Curves.Displacement.empty() ? 0 : Curves.Displacement.size() - 1);
  return true;
}

// Same steps as ImportDisplacement with velocity as the source; the resolution counts the
// intervals of the velocity points, not those of the integrated displacement.
bool TCamChart::ImportVelocity(std::vector<TFPoint> points) {
  Curves.Velocity = std::move(points);
  Info.ImportKind = CamImportedVelocity;
  BuildSpeedImportBlock();
  if (!DrawFromVelocity()) return false;
  Info.Resolution = std::to_string(Curves.Velocity.empty() ? 0 : Curves.Velocity.size() - 1);
  return true;
}

// ---------------------------------------------------------------- writing

std::vector<std::string> TCamChart::SaveMotionChartText() const {
  std::vector<std::string> lines;
  for (int k = 0; k < 3; ++k) {
    const std::vector<TSectionMT>& list = ListOf(Sections, k);
    // The count is of list entries, with a group counting as one: two plain sections and a group
    // of three rows give 3 above five section lines. The loader does not use the number; it reads
    // up to the end tag.
    lines.push_back(std::string("<") + ListTags[k].Head + "=" + std::to_string(list.size()) + ">");
    for (const TSectionMT& s : list) {
      if (!s.HasSubSections()) {
        lines.push_back(SectionLine(s));
        continue;
      }
      // The group's own values and law code are not written. The loader rebuilds them from the
      // first sub-section and the list the group stands in, so a group must begin with its head's
      // values.
      lines.emplace_back(TagGroup);
      for (const TSectionMT& sub : s.SubSections()) lines.push_back(SectionLine(sub));
      lines.emplace_back(TagGroupEnd);
    }
    lines.emplace_back(ListTags[k].End);
  }
  lines.emplace_back(TagInfo);
  // The loader refuses an info line with too few values, so the number and order of the values
  // here must agree with infoLine.
  lines.push_back("DisplacementInfo=" + InfoText(Info.Xmax) + " " + InfoText(Info.Ymax) + " " +
                  InfoText(Info.Resolution));
  lines.push_back("VelocityInfo=" + InfoText(Info.SpeedMax) + " " + InfoText(Info.SpeedMin));
  lines.push_back("AccInfo=" + InfoText(Info.AccMax) + " " + InfoText(Info.AccMin));
  lines.push_back(std::string("Round=") + (Info.Round ? "1" : "0"));
  lines.push_back(std::string("ApplyBS=") + (Info.ApplyBSpline ? "1" : "0"));
  lines.push_back(KeyInitStroke + InfoText(Info.InitStroke));
  lines.push_back("ImportData=" + std::to_string(Info.ImportKind));
  lines.emplace_back(TagInfoEnd);
  return lines;
}

// Puts the three parts into one block: the text made from the sections and info, and the setting
// and import lines as the chart holds them.
std::string TCamChart::BlockText() const {
  return SaveMotionChartForm(SaveMotionChartText(), SettingLines, ImportLines);
}

// ---------------------------------------------------------------- reading

bool TCamChart::LoadMotionChartText(const std::vector<std::string>& lines, size_t first, size_t last,
                                    TCamMessages& messages) {
  // One state per part of the block. Start wants the opening tag, Between picks the next part by
  // its tag, and the end tag of a part leads back to Between, so parts may come in varying order.
  // A bad line sets Corrupt, which the next pass reports. Done passes over lines after the closing
  // tag.
  enum class State { Start, Between, Sections, Group, Info, Setting, Import, Corrupt, Done };
  State state = State::Start;
  int list = 0;
  TSectionMT group;
  bool groupEmpty = true;
  std::vector<std::string> setting;
  // Set by the closing tag alone, so a block that ends before it makes the load return false.
  bool complete = false;
  // A setting part's initial stroke was read: an info line read after it
  // does not replace it.
  bool settingStrokeRead = false;

  // Appends the group's B-spline section to the list and starts a new one.
  const auto closeGroup = [&] {
    // A group without lines still adds a default section, which has no sub-section list and the
    // law code 0.
    if (groupEmpty) {
      ListOf(Sections, list).emplace_back();
    } else {
      // The code comes from the list being read, not from the file: the head was copied from a
      // sub-section line. In the velocity list it becomes 14.
      group.LawCode = CamLawCode(CamLawBSpline, TCamCurve(list));
      ListOf(Sections, list).push_back(group);
    }
    group = TSectionMT();
    groupEmpty = true;
  };
  // A section line of the list or the group; false marks the block corrupt
  // (a section is still made of the first six fields of a longer line).
  const auto sectionLine = [&](const std::string& line, bool inGroup) {
    const std::vector<std::string> f = SplitWhitespace(line);
    if (f.size() < 6) return false;
    TSectionMT s;
    if (!ParseSection(f, s)) return false;
    if (!inGroup) {
      ListOf(Sections, list).push_back(s);
    } else {
      // The group's first line is used twice, as the head that gives the group its values and as
      // its first sub-section, the same shape BuildStrokeSections makes.
      if (groupEmpty) {
        TSectionMT head = s;
        head.CreateSubSections();
        group = head;
        groupEmpty = false;
      }
      group.AddSubSection(s);
    }
    return f.size() == 6;
  };
  // An info line; false marks the block corrupt. A line whose key is none
  // of these is passed over.
  const auto infoLine = [&](const std::string& line) {
    // Shared by the two helpers below: is() stores the fields of the matching key here and
    // enough() reads them, so enough() may be called just after a successful is().
    std::optional<std::vector<std::string>> f;
    const auto is = [&](const char* key) {
      f = KeyFields(line, key);
      return f.has_value();
    };
    const auto enough = [&](size_t needed) { return f->size() >= needed; };
    int64_t n = 0;
    double d = 0;
    if (is("DisplacementInfo=")) {
      // These values are kept as text without a number check. The resolution is tested later in
      // draw, and there just for a whole-chart B-spline, where it sets the point count.
      if (!enough(3)) return false;
      Info.Xmax = (*f)[0];
      Info.Ymax = (*f)[1];
      Info.Resolution = (*f)[2];
    } else if (is("VelocityInfo=")) {
      if (!enough(2)) return false;
      Info.SpeedMax = (*f)[0];
      Info.SpeedMin = (*f)[1];
    } else if (is("AccInfo=")) {
      if (!enough(2)) return false;
      Info.AccMax = (*f)[0];
      Info.AccMin = (*f)[1];
    } else if (is("Round=")) {
      if (!enough(1) || !ParseCamWhole((*f)[0], n)) return false;
      Info.Round = n != 0;
    } else if (is("ApplyBS=")) {
      if (!enough(1) || !ParseCamWhole((*f)[0], n)) return false;
      Info.ApplyBSpline = n != 0;
    } else if (is(KeyInitStroke)) {
      if (!enough(1) || !ParseCamNumber((*f)[0], d)) return false;
      // The value must be a number even when the setting part's stroke takes precedence and it is
      // not stored.
      if (!settingStrokeRead) Info.InitStroke = FormatCamDouble(d);
    } else if (is("ImportData=")) {
      if (!enough(1) || !ParseCamWhole((*f)[0], n) || n < INT32_MIN || n > INT32_MAX) return false;
      Info.ImportKind = int32_t(n);
    }
    return true;
  };
  // The setting sub-block's first line may give the initial stroke: a value
  // that is not a number is a bad field (an empty one gives nothing).
  const auto settingStroke = [&](const std::string& line, std::string& stroke) {
    const std::optional<std::vector<std::string>> f = KeyFields(line, KeyInitStroke);
    // Leaves the stroke text as it was, which the caller has emptied, so an info line's value
    // stays in force.
    if (!f || f->empty()) return true;
    double d = 0;
    if (!ParseCamNumber(f->front(), d)) return false;
    stroke = f->front();
    return true;
  };
  // False when the block cannot be drawn from: it is then corrupt.
  const auto draw = [&] {
    // Without imported points the sections are the source; with them the sections are kept but not
    // drawn.
    if (ImportLines.empty()) {
      if (Info.ApplyBSpline && !IsWholeChartResolution(Info.Resolution)) {
        messages.emplace_back(CamMsgCorrupted);
        return false;
      }
      // Other results, an empty or abandoned draw among them, still count as a block that was
      // read.
      if (DrawFromSections(messages) == TDrawResult::TooManyPoints) {
        messages.emplace_back(CamMsgCorrupted);
        return false;
      }
      return true;
    }
    // The points as the block's import kind takes them, wherever its info
    // part stood (they were checked as they were read).
    const bool velocity = Info.ImportKind == CamImportedVelocity;
    // Parsed a second time because an ImportData line after the points can change the kind. The
    // first parse may then have filled the wrong curve; the draw that follows clears it. A
    // division by zero is reported, but the block still counts as read.
    if (velocity ? ParseSpeedImportBlock() : ParseImportBlock())
      if (!(velocity ? DrawFromVelocity() : DrawCurves())) messages.emplace_back(CamMsgDivideByZero);
    return true;
  };
  std::string settingInitStroke;

  // The last index is included, and a range running past the end stops at the final line.
  for (size_t i = first; i <= last && i < lines.size(); ++i) {
    const std::string& line = lines[i];
    switch (state) {
      case State::Start:
        state = line == TagForm ? State::Between : State::Corrupt;
        break;
      case State::Between:
        if (line == TagInfo) {
          // The head is searched for within the line rather than compared, since the count follows
          // it, as in "<MC_STROKE=5>". A line that matches no tag is passed over.
          state = State::Info;
        } else if (auto k = std::find_if(
                       std::begin(ListTags), std::end(ListTags),
                       [&](const TListTags& t) { return line.find(std::string("<") + t.Head) != std::string::npos; });
                   k != std::end(ListTags)) {
          // From here on this index selects the target list, the end tag to wait for and the curve
          // of a group's law code.
          list = int(k - std::begin(ListTags));
          // A list that appears again replaces the earlier one instead of adding to it.
          ListOf(Sections, list).clear();
          group = TSectionMT();
          groupEmpty = true;
          state = State::Sections;
        } else if (line == TagSetting) {
          setting.clear();
          settingInitStroke.clear();
          state = State::Setting;
        } else if (line == TagImport) {
          // The tag line is stored as well, so that ImportLines has the same form as the block
          // ImportBlock writes.
          ImportLines.assign(1, line);
          state = State::Import;
        } else if (line == TagFormEnd) {
          // Drawing waits for the closing tag because it needs the round and B-spline flags, the
          // initial stroke and the import kind, whichever part came first.
          complete = draw();
          state = State::Done;
        }
        break;
      case State::Sections:
        if (line == ListTags[list].End)
          // More points than a chart keeps: no chart wrote these sections.
          state = SectionPointCount(ListOf(Sections, list)) > uint64_t(CamMaxTotalResolution) ? State::Corrupt
                                                                                              : State::Between;
        else if (line == TagGroup)
          state = State::Group;
        else if (!sectionLine(line, false))
          state = State::Corrupt;
        break;
      case State::Group:
        if (line == TagGroupEnd) {
          closeGroup();
          state = State::Sections;
        } else if (!sectionLine(line, true)) {
          state = State::Corrupt;
        }
        break;
      case State::Info:
        if (line == TagInfoEnd)
          state = State::Between;
        else if (!infoLine(line))
          state = State::Corrupt;
        break;
      case State::Setting:
        if (line == TagSettingEnd) {
          // The chart keeps the whole sub-block; its "InitStroke=" line is
          // the initial stroke the rows start from.
          if (!settingInitStroke.empty()) {
            // The setting part wins in either order: it overwrites a stroke read earlier, and the
            // flag keeps a later info line from replacing it.
            Info.InitStroke = settingInitStroke;
            settingStrokeRead = true;
          }
          SettingLines.assign(1, TagSetting);
          SettingLines.insert(SettingLines.end(), setting.begin(), setting.end());
          SettingLines.emplace_back(TagSettingEnd);
          state = State::Between;
        } else {
          // Just the first line is searched for the stroke, so this test must come before the line
          // is added; afterwards the list is no longer empty.
          if (setting.empty() && !settingStroke(line, settingInitStroke)) state = State::Corrupt;
          setting.push_back(line);
        }
        break;
      case State::Import:
        // Added before the test so that the end tag is kept too; ParsePoints skips it.
        ImportLines.push_back(line);
        if (line == TagImportEnd) {
          // Parsing here marks bad points as corrupt at once, using the import kind known so far.
          const bool ok = Info.ImportKind == CamImportedVelocity ? ParseSpeedImportBlock() : ParseImportBlock();
          state = ok ? State::Between : State::Corrupt;
        }
        break;
      case State::Corrupt:
        messages.emplace_back(CamMsgCorrupted);
        return false;
      case State::Done:
        break;
    }
  }
  return complete;
}

int BlockResolution(const std::vector<std::string>& blockLines) {
  for (const std::string& line : blockLines) {
    // The key is found anywhere in the line, unlike in the loader, and 17 is its length. The first
    // line holding it decides: "DisplacementInfo=360 100 2048" gives 2048, and a missing or bad
    // third field gives 0 without looking further.
    const size_t at = line.find("DisplacementInfo=");
    if (at == std::string::npos) continue;
    const std::vector<std::string> f = SplitWhitespace(std::string_view(line).substr(at + 17));
    int64_t v = 0;
    return f.size() >= 3 && ParseCamWhole(f[2], v) && v >= 0 && v <= 65535 ? int(v) : 0;
  }
  return 0;
}

// Loading also draws, so one path serves the different sources: the displacement comes from the
// sections, from imported points or, for imported velocity, from its integral. Trouble on the way
// shows in the messages.
std::vector<TFPoint> BuildCamDownloadData(const std::vector<std::string>& blockLines, TCamMessages& messages) {
  TCamChart chart;
  chart.LoadMotionChartText(blockLines, messages);
  return std::move(chart.Curves.Displacement);
}
