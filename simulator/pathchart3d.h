#pragma once
// The 3D path chart's model: the path of the axes in scene units (register
// values divided by the ratio box), and the camera: elevation, azimuth,
// zoom, the mouse drag and the offsets of the scene. The window renders it.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

struct ScenePoint {
  double x, y, z;
  bool operator==(const ScenePoint&) const = default;
};

class PathChart3dModel {
public:
  static constexpr float ElevationStep = 6.0f;
  static constexpr float AzimuthStep = 2.5f;
  // The zoom never goes below this (a zoom of 0 or less would flatten or
  // mirror the scene).
  static constexpr float MinZoom = 0.1f;
  static constexpr double NearPlane = 3.0;
  static constexpr double FarPlane = 7.0;
  static constexpr double CameraDistance = NearPlane + 3.0 / 2;
  static constexpr double FieldOfView = 45.0;

  // A point of the axes' registers, divided by the ratio text: stored when
  // the path is empty or it differs from the last stored point. A ratio of
  // 0 or no number skips the point (false).
  bool AddPathPoint(double x, double y, double z, std::string_view ratioText);
  const std::vector<ScenePoint>& Path() const { return path_; }
  void Clear() { path_.clear(); }

  float Elevation() const { return elevation_; }
  float Azimuth() const { return azimuth_; }
  float ZoomFactor() const { return zoom_; }

  void Up() { elevation_ += ElevationStep; }
  void Down() { elevation_ -= ElevationStep; }
  void Left() { azimuth_ += AzimuthStep; }
  void Right() { azimuth_ -= AzimuthStep; }
  // "Reset": elevation and azimuth from their boxes; "" or the conversion
  // message (nothing changes then).
  std::string Reset(std::string_view elevationText, std::string_view azimuthText);
  // "Zoom+" steps 0.1 below 1.0 and 0.5 from 1.0 on; "Zoom-" likewise
  // down, never below MinZoom.
  void ZoomIn();
  void ZoomOut();

  // The left button pressed at (x, y); a move with it held turns the
  // azimuth by the horizontal and the elevation against the vertical
  // distance moved.
  void Press(int x, int y);
  void Drag(int x, int y);

  // An offset box's text moved by delta (+0.5 or -0.5): the new text, or
  // nullopt with the conversion message.
  static std::optional<std::string> StepOffset(std::string_view text, double delta, std::string* error);

private:
  std::vector<ScenePoint> path_;
  float elevation_ = 45.0f;
  float azimuth_ = -45.0f;
  float zoom_ = 1.0f;
  int lastX_ = 0, lastY_ = 0;
};

}  // namespace sim
