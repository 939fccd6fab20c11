#pragma once
// The arithmetic of the stroke table: each row ends one section (the angle
// where it ends, the stroke reached there, the cam law, the number of
// points); the first section starts at angle 0 with the initial stroke.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "camsection.h"

// One complete row of the table, its cells read as numbers.
struct TStrokeRow {
  float EndAngle = 0;
  float EndStroke = 0;
  int32_t Law = CamLawConstSpeed;  // law index 0-5 (5: the blank choice)
  uint16_t Resolution = 0;
};

// The three section lists of the rows, in order (the table's checks come
// first: every row given is complete). Each section starts where the row
// before it ends (the first at angle 0 and the initial stroke) and goes to
// the lists with the codes law, law + 10 and law + 20. Outside the
// whole-chart B-spline mode a run of "BSpline" rows becomes one B-spline
// section: the first row's values with the codes 4, 14 and 24, and every row
// of the run, the first included, as a sub-section with law code 0.
TCamSectionLists BuildStrokeSections(const std::vector<TStrokeRow>& rows, float initialStroke, bool wholeChartBSpline);

// The resolution cells with the blank ones (nullopt) filled: what the chart's
// total resolution leaves over the filled cells (0 when they exceed it) is
// shared out evenly, the last blank cell taking the remainder
// (2048 over 1000, -, -, -: 349, 349, 350).
std::vector<int64_t> SpreadResolution(const std::vector<std::optional<int64_t>>& cells, int64_t totalResolution);

// 0 when the end angles rise strictly from 0; otherwise the number, from 1,
// of the first row whose end angle is not above the one before it (the
// first row's is compared with 0). Compared as the floats the sections hold,
// so every section passed has a positive span.
size_t FirstInvalidAngle(const std::vector<float>& endAngles);
