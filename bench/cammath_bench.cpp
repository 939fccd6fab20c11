// Speed of the CAM chart maths: a profile of 350 sections with a total
// resolution of 2048 points evaluated into its displacement, velocity and
// acceleration points, as the charts draw it; with law sections, with
// B-spline groups of ten rows, and as one whole-profile B-spline.
//
// usage: bench_cammath [seconds per measurement, default 1]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "camprofile.h"
#include "strokesections.h"

namespace {

using Clock = std::chrono::steady_clock;

// 350 rows over 0 ... 360 degrees, resolutions 6 and 5 adding up to 2048,
// strokes rising and falling, laws in turn (or "BSpline" everywhere).
std::vector<TStrokeRow> Rows(bool bspline) {
  std::vector<TStrokeRow> rows;
  for (int i = 0; i < 350; ++i) {
    const float angle = 360.0f * float(i + 1) / 350.0f;
    const float stroke = float((i * 37) % 101);
    rows.push_back({angle, stroke, bspline ? CamLawBSpline : i % 4, uint16_t(i < 298 ? 6 : 5)});
  }
  return rows;
}

template <typename Work>
void Measure(const char* what, double seconds, Work&& work) {
  long count = 0;
  const Clock::time_point start = Clock::now();
  double elapsed = 0;
  do {
    for (int i = 0; i < 20; ++i) work();
    count += 20;
    elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  } while (elapsed < seconds);
  std::printf("%-52s %9.1f us each  (target: <= 1000 us)\n", what, 1e6 * elapsed / double(count));
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 1.0;
  TCamCurves curves;
  const auto evaluate = [&](const TCamSectionLists& lists) {
    curves.Displacement.clear();
    curves.Velocity.clear();
    curves.Acceleration.clear();
    const TCamEvalOptions options = ChartEvalOptions(false);
    EvaluateSections(lists.Displacement, TCamCurve::Displacement, curves.Displacement, options);
    EvaluateSections(lists.Velocity, TCamCurve::Velocity, curves.Velocity, options);
    EvaluateSections(lists.Acceleration, TCamCurve::Acceleration, curves.Acceleration, options);
  };

  const TCamSectionLists laws = BuildStrokeSections(Rows(false), 0, false);
  evaluate(laws);
  std::printf("law profile: %zu sections, %zu / %zu / %zu points\n", laws.Displacement.size(),
              curves.Displacement.size(), curves.Velocity.size(), curves.Acceleration.size());
  Measure("S, V, A of 350 law sections, 2048 points", seconds, [&] { evaluate(laws); });

  // Groups of ten "BSpline" rows, each group cut by one law row.
  std::vector<TStrokeRow> rows = Rows(true);
  for (size_t i = 10; i < rows.size(); i += 11) rows[i].Law = CamLawCycloid;
  const TCamSectionLists groups = BuildStrokeSections(rows, 0, false);
  evaluate(groups);
  std::printf("B-spline profile: %zu sections, %zu points\n", groups.Displacement.size(), curves.Displacement.size());
  Measure("S, V, A of 350 rows in B-spline groups, 2048 points", seconds, [&] { evaluate(groups); });

  const TCamSectionLists plain = BuildStrokeSections(Rows(false), 0, true);
  Measure("S, V, A as one B-spline of 350 sections, 2049 points", seconds, [&] {
    curves.Displacement.clear();
    curves.Velocity.clear();
    curves.Acceleration.clear();
    EvaluateWholeBSpline(plain.Displacement, 0, 2048, curves);
  });
  return 0;
}
