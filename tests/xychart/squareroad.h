// What the XY chart's runs against the K7A simulator program share: the
// program that drives the square, the controller's registers read by
// pymodbus while the event loop runs on, and the checks of the drawn path.
#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>
#include <QTest>
#include <cmath>

#include "../comm/roadutil.h"
#include "deviceinfo.h"
#include "pathchartview.h"
#include "routingchart.h"

namespace squareroad {

// The O100 starts OX0 once M10 is set; OX0 goes round the square 0..800
// and ends at (400, 0), held at each corner: after each G01 it gives the
// M-code 10 and waits until the X task's M-code relay M1794 is cleared.
// ReleaseAtCorners clears it once the chart shows the corner, so every
// corner is drawn however long a monitoring round takes.
constexpr const char* HeldSquareProgram =
    "O100\nLD M10\nSET M1074\nRST M10\nM102\n"
    "OX0\nG90\n"
    "G01 X800 Y0 F20000\nM10\n"
    "G01 X800 Y800 F20000\nM10\n"
    "G01 X0 Y800 F20000\nM10\n"
    "G01 X0 Y0 F20000\nM10\n"
    "G01 X400 Y0 F20000\nM2\n";

// The corners in the order the square is run.
constexpr int32_t SquareCorners[4][2] = {{800, 0}, {800, 800}, {0, 800}, {0, 0}};

inline QString Address(const char* device) { return QString::number(TDeviceInfo::GetDevAddress(device).value_or(0)); }

// Lets HeldSquareProgram go on from each corner once shows(h, v) holds and
// the program waits there (M1794 read by pymodbus while the event loop, and
// so the monitoring, runs on); false when a corner is not reached within
// the bound, which only ends a hung run.
template <typename Shows>
bool ReleaseAtCorners(uint16_t port, Shows shows, int boundMs = 60000) {
  const QString relay = Address("M1794");
  const auto waiting = [&] {
    const std::vector<std::string> lines = PymodbusOpsWhileRunning(port, {"rc:" + relay + ":1"});
    return !lines.empty() && OpValues(lines.front()) == std::vector<int>{1};
  };
  for (const auto& corner : SquareCorners) {
    if (!QTest::qWaitFor([&] { return shows(corner[0], corner[1]) && waiting(); }, boundMs)) {
      ADD_FAILURE() << "not held at " << corner[0] << "," << corner[1];
      return false;
    }
    PymodbusOpsWhileRunning(port, {"c:" + relay + ":0"});
  }
  return true;
}

// Every point of a path lies on the square's edges.
template <typename Point>
void ExpectPointsOnTheSquare(const std::vector<Point>& points) {
  for (const Point& p : points) {
    const bool onVertical = (p.H == 0 || p.H == 800) && p.V >= 0 && p.V <= 800;
    const bool onHorizontal = (p.V == 0 || p.V == 800) && p.H >= 0 && p.H <= 800;
    EXPECT_TRUE(onVertical || onHorizontal) << p.H << "," << p.V;
  }
}

// A signed 32-bit register pair (low word first) read by pymodbus while the
// event loop, and so the monitoring, runs on.
inline int32_t ReadDWord(uint16_t port, const char* device) {
  QProcess p;
  p.start(
      qEnvironmentVariable("QZ_PYTHON", "/usr/bin/python3"),
      {QStringLiteral(QZ_TEST_FIXTURES "/comm/modbus_ops.py"), QString::number(port), "r:" + Address(device) + ":2"});
  EXPECT_TRUE(QTest::qWaitFor([&p] { return p.state() == QProcess::NotRunning; }, 60000));
  const std::vector<int> v = OpValues(QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed().toStdString());
  EXPECT_EQ(v.size(), 2u);
  return v.size() == 2 ? int32_t(uint32_t(v[0]) | uint32_t(v[1]) << 16) : 0;
}

inline bool IsPathBlue(QRgb rgb) { return qBlue(rgb) > 200 && qRed(rgb) < 80 && qGreen(rgb) < 80; }

// The chart's path pixels (blue) lie on the square's edges, and the edges
// are drawn (waited for: the chart draws the points it was given).
inline void ExpectThePathOnTheSquare(TForm_RoutingChart& chart) {
  const QPointF a = chart.Chart_Routing->ToPixel(0, 0), c = chart.Chart_Routing->ToPixel(800, 800);
  const int edges = int((c.x() - a.x()) * 3);
  QImage image;
  const auto drawn = [&] {
    image = chart.Chart_Routing->grab().toImage();
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) n += IsPathBlue(image.pixel(x, y));
    return n > edges;
  };
  (void)QTest::qWaitFor(drawn, 60000);
  int blue = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb rgb = image.pixel(x, y);
      if (!IsPathBlue(rgb)) continue;
      ++blue;
      // On one of the square's edges (an edge is vertical or horizontal).
      const bool onVertical =
          (std::abs(x - a.x()) <= 1.5 || std::abs(x - c.x()) <= 1.5) && y >= c.y() - 1.5 && y <= a.y() + 1.5;
      const bool onHorizontal =
          (std::abs(y - a.y()) <= 1.5 || std::abs(y - c.y()) <= 1.5) && x >= a.x() - 1.5 && x <= c.x() + 1.5;
      ASSERT_TRUE(onVertical || onHorizontal) << x << "," << y;
    }
  EXPECT_GT(blue, edges);
}

}  // namespace squareroad
