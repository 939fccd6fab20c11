/*
 * Keeps the 3D path as scaled points and turns the camera from buttons, typed angles and mouse
 * drags. Numbers typed as text go through ParseFloat, and a text it refuses leaves the stored
 * state as it was. Drag measures from the position that Press or the previous Drag stored.
 */
#include "pathchart3d.h"

#include <algorithm>

#include "chartaxes.h"

namespace sim {

bool PathChart3dModel::AddPathPoint(double x, double y, double z, std::string_view ratioText) {
  const std::optional<double> ratio = ParseFloat(ratioText);
  if (!ratio || *ratio == 0.0) return false;
  const ScenePoint p{x / *ratio, y / *ratio, z / *ratio};
  if (path_.empty() || !(path_.back() == p)) path_.push_back(p);
  return true;
}

std::string PathChart3dModel::Reset(std::string_view elevationText, std::string_view azimuthText) {
  std::string error;
  const auto elevation = ParseFloat(elevationText, &error);
  const auto azimuth = elevation ? ParseFloat(azimuthText, &error) : std::nullopt;
  if (!azimuth) return error;
  elevation_ = float(*elevation);
  azimuth_ = float(*azimuth);
  return {};
}

void PathChart3dModel::ZoomIn() { zoom_ += zoom_ < 1.0f ? 0.1f : 0.5f; }

// From exactly 1.0 the step is still 0.5, so the zoom drops to 0.5, and ZoomIn climbs back from
// there by 0.1.
void PathChart3dModel::ZoomOut() { zoom_ = std::max(zoom_ - (zoom_ < 1.0f ? 0.1f : 0.5f), MinZoom); }

void PathChart3dModel::Press(int x, int y) {
  lastX_ = x;
  lastY_ = y;
}

void PathChart3dModel::Drag(int x, int y) {
  azimuth_ += float(x - lastX_);
  elevation_ -= float(y - lastY_);
  lastX_ = x;
  lastY_ = y;
}

std::optional<std::string> PathChart3dModel::StepOffset(std::string_view text, double delta, std::string* error) {
  const auto value = ParseFloat(text, error);
  if (!value) return std::nullopt;
  return FloatText(*value + delta);
}

}  // namespace sim
