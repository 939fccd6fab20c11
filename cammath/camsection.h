#pragma once
// One section of a CAM curve: the stroke moves from a start stroke to an end
// stroke while the master angle runs from a start angle to an end angle,
// along one cam law, in a number of points (the resolution). A B-spline
// section instead carries the rows of its group as sub-sections and is drawn
// as one B-spline through their end points.
//
// Law codes: the law index (0 "Const Speed", 1 "Const Acc.", 2 "Single
// Hypot.", 3 "Cycloid", 4 "BSpline", 5 no law: the blank choice of the
// whole-chart B-spline mode) plus 10 x the curve (0 displacement, 1
// velocity, 2 acceleration). A profile is three lists of equal geometry:
// displacement sections (codes 0-5), velocity sections (10-15) and
// acceleration sections (20-25).
#include <cstdint>
#include <vector>

enum class TCamCurve : uint8_t { Displacement = 0, Velocity = 1, Acceleration = 2 };

inline constexpr int32_t CamLawConstSpeed = 0;
inline constexpr int32_t CamLawConstAcc = 1;
inline constexpr int32_t CamLawSingleHypot = 2;
inline constexpr int32_t CamLawCycloid = 3;
inline constexpr int32_t CamLawBSpline = 4;
inline constexpr int32_t CamLawNone = 5;

// The law code of a law index on a curve: index + 10 x curve.
constexpr int32_t CamLawCode(int32_t lawIndex, TCamCurve curve) { return lawIndex + 10 * int32_t(curve); }

class TSectionMT {
public:
  // Law code 0, resolution 1, angles and strokes 0, no sub-section list.
  TSectionMT() = default;
  TSectionMT(int32_t lawCode, uint16_t resolution, float startAngle, float endAngle, float startStroke, float endStroke)
      : StartAngle(startAngle),
        EndAngle(endAngle),
        StartStroke(startStroke),
        EndStroke(endStroke),
        LawCode(lawCode),
        Resolution(resolution) {}

  float StartAngle = 0;
  float EndAngle = 0;
  float StartStroke = 0;
  float EndStroke = 0;
  int32_t LawCode = 0;
  uint16_t Resolution = 1;

  // Copying a section copies its sub-sections (value semantics); Assign is
  // the same as assignment.
  void Assign(const TSectionMT& source) { *this = source; }

  // Gives the section a new, empty sub-section list (dropping any old one).
  void CreateSubSections();
  // Appends a copy to the sub-section list, creating the list when missing.
  void AddSubSection(const TSectionMT& section);
  bool HasSubSections() const { return hasSubSections_; }
  const std::vector<TSectionMT>& SubSections() const { return subSections_; }

  // A sub-section list and the law code 4, 14 or 24 respectively.
  bool HasBSplineDisplacement() const { return hasSubSections_ && LawCode == CamLawBSpline; }
  bool HasBSplineVelocity() const {
    return hasSubSections_ && LawCode == CamLawCode(CamLawBSpline, TCamCurve::Velocity);
  }
  bool HasBSplineAcceleration() const {
    return hasSubSections_ && LawCode == CamLawCode(CamLawBSpline, TCamCurve::Acceleration);
  }
  // Any of the three.
  bool IsBSplineSection() const { return HasBSplineDisplacement() || HasBSplineVelocity() || HasBSplineAcceleration(); }

  bool operator==(const TSectionMT&) const = default;

private:
  bool hasSubSections_ = false;
  std::vector<TSectionMT> subSections_;
};

// The three section lists of one profile.
struct TCamSectionLists {
  std::vector<TSectionMT> Displacement;
  std::vector<TSectionMT> Velocity;
  std::vector<TSectionMT> Acceleration;
  bool operator==(const TCamSectionLists&) const = default;
};
