// A host for the XY chart window in tests: records the messages and the
// activations, answers the model tag it is given and the monitor thread it
// is handed.
#pragma once

#include <QDir>
#include <QWidget>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "routingcharthost.h"

class TestChartHost : public TRoutingChartHost {
public:
  explicit TestChartHost(TMonitorThread& thread) : thread_(thread) {}
  void ShowMessage(const std::string& text) override { messages.push_back(text); }
  std::string ModelTag() const override { return model; }
  TMonitorThread& MonitorThread() override { return thread_; }
  const TDeviceValueSource* DeviceValues() override { return values; }
  uint8_t AxisUnitKind(int axis) override { return axis >= 0 && axis < 3 ? unitKinds[size_t(axis)] : 0; }
  void RoutingChartActivated() override { ++activations; }
  void ShowPrintPreview() override { ++previews; }

  std::vector<std::string> messages;
  std::string model = "VK7A";
  const TDeviceValueSource* values = nullptr;
  std::array<uint8_t, 3> unitKinds{};
  int activations = 0;
  int previews = 0;

private:
  TMonitorThread& thread_;
};

// Saves a grab of a widget for a look when QZ_GRAB_DIR is set.
inline void GrabForLook(QWidget* w, const char* name) {
  const QByteArray dir = qgetenv("QZ_GRAB_DIR");
  if (!dir.isEmpty()) w->grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(QLatin1String(name) + ".png"));
}
