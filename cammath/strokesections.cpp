// Stroke table rows into section lists; resolution sharing; angle check.
#include "strokesections.h"

#include <algorithm>

namespace {

// Taken by value because the law code is rewritten before each copy goes to its list; sub-sections
// travel along and keep their own code 0.
void AppendToLists(TCamSectionLists& lists, TSectionMT section, int32_t law) {
  section.LawCode = CamLawCode(law, TCamCurve::Displacement);
  lists.Displacement.push_back(section);
  section.LawCode = CamLawCode(law, TCamCurve::Velocity);
  lists.Velocity.push_back(section);
  section.LawCode = CamLawCode(law, TCamCurve::Acceleration);
  lists.Acceleration.push_back(std::move(section));
}

}  // namespace

TCamSectionLists BuildStrokeSections(const std::vector<TStrokeRow>& rows, float initialStroke, bool wholeChartBSpline) {
  TCamSectionLists lists;
  float angle = 0.0f, stroke = initialStroke;
  // The section of the row, moving the running angle and stroke on.
  const auto next = [&](const TStrokeRow& row, int32_t law) {
    // The start values are the running ones, so the section must be built before the next two
    // lines move them on.
    TSectionMT s(law, row.Resolution, angle, row.EndAngle, stroke, row.EndStroke);
    angle = row.EndAngle;
    stroke = row.EndStroke;
    return s;
  };
  for (size_t i = 0; i < rows.size();) {
    const TStrokeRow& row = rows[i++];
    if (row.Law != CamLawBSpline || wholeChartBSpline) {
      AppendToLists(lists, next(row, row.Law), row.Law);
      continue;
    }
    // Calling next moves the running angle and stroke, so it runs once for a row; the result is
    // kept because it serves as both the group's head and its first sub-section.
    const TSectionMT first = next(row, CamLawConstSpeed);
    TSectionMT group = first;
    group.CreateSubSections();
    group.AddSubSection(first);
    while (i < rows.size() && rows[i].Law == CamLawBSpline) group.AddSubSection(next(rows[i++], CamLawConstSpeed));
    AppendToLists(lists, std::move(group), CamLawBSpline);
  }
  return lists;
}

std::vector<int64_t> SpreadResolution(const std::vector<std::optional<int64_t>>& cells, int64_t totalResolution) {
  std::vector<int64_t> out;
  out.reserve(cells.size());
  std::vector<size_t> blanks;
  int64_t sum = 0;
  for (size_t i = 0; i < cells.size(); ++i) {
    out.push_back(cells[i].value_or(0));
    if (cells[i])
      sum += *cells[i];
    else
      blanks.push_back(i);
  }
  if (blanks.empty()) return out;
  // With a total of 10 over the cells 3, blank, blank, rest is 7 and k is 2: the blanks get 3 and
  // 3, then the last gains the remainder 1 and becomes 4.
  const int64_t rest = std::max<int64_t>(0, totalResolution - sum), k = int64_t(blanks.size());
  for (size_t b : blanks) out[b] = rest / k;
  out[blanks.back()] += rest % k;
  return out;
}

size_t FirstInvalidAngle(const std::vector<float>& endAngles) {
  float before = 0.0f;
  for (size_t i = 0; i < endAngles.size(); ++i) {
    // The negated test also refuses a NaN, which no comparison finds greater. End angles 90, 180,
    // 180 give 3.
    if (!(endAngles[i] > before)) return i + 1;
    before = endAngles[i];
  }
  return 0;
}
