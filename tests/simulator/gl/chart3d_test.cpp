// The 3D path chart rendered with OpenGL (Mesa's software renderer on a
// virtual X server), opened through the main window's hidden "3D Chart"
// button: the path of the jogged axes drawn in white over the blue unit
// axes and their green labels, the camera turned by a drag, a key closing
// the window, and points taken only while it is shown. The three-axis build
// draws a Z move along z.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

#include "../simtestutil.h"
#include "chartaxes.h"
#include "firmware.h"
#include "firmwarehost.h"
#include "opgl3dchart.h"
#include "routingchart.h"
#include "simulatorwindow.h"

namespace {

using sim::PathChart3dModel;
using sim::ScenePoint;
using sim::TFormOpgl3dChart;

class Chart3d : public ::testing::Test {
protected:
  void SetUp() override {
    window = std::make_unique<sim::SimulatorWindow>(0);
    window->show();
    auto* button = window->findChild<QPushButton*>(QStringLiteral("Button_3dChart"));
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->isVisible());
    button->click();
    chart = &window->Chart3d();
    ASSERT_TRUE(chart->isVisible());
    ASSERT_NE(chart->View(), nullptr);
    ASSERT_TRUE(SpinUntil([&] { return chart->View()->Frames() > 0; }));
    // Mesa's software renderer.
    EXPECT_TRUE(chart->View()->Renderer().contains(QStringLiteral("llvmpipe")) ||
                chart->View()->Renderer().contains(QStringLiteral("softpipe")))
        << chart->View()->Renderer().toStdString();
    Box("Edit_Ratio")->setText(QStringLiteral("2000"));
  }
  void TearDown() override {
    if (window) window->close();
  }
  QLineEdit* Box(const char* name) { return chart->findChild<QLineEdit*>(QLatin1String(name)); }
  void Jog(const char* device, int command) { sim::WriteMonitoringData(window->Host(), device, command); }
  const std::vector<ScenePoint>& Path() { return chart->Model().Path(); }

  // Pixels of the rendered scene near (within r of) a scene point, and all over.
  QImage Frame() {
    const QImage image = chart->View()->grabFramebuffer();
    if (const QByteArray dir = qgetenv("QZ_GRAB_DIR"); !dir.isEmpty())
      image.save(QDir(QString::fromLocal8Bit(dir)).filePath(QStringLiteral("chart3d_%1.png").arg(fw::AxisCount)));
    return image;
  }
  QPoint Pixel(const ScenePoint& p) {
    const QVector4D clip =
        chart->View()->Projection() * chart->View()->ViewMatrix() * QVector4D(float(p.x), float(p.y), float(p.z), 1);
    const QSize size = chart->View()->size();
    return QPoint(int((clip.x() / clip.w() + 1) / 2 * size.width()),
                  int((1 - clip.y() / clip.w()) / 2 * size.height()));
  }
  // Zooms out until the point is drawn inside the scene (an axis that ran on
  // longer takes the path out of the view) and waits for the next frame.
  void ShowInView(const ScenePoint& p) {
    const QRect inside = QRect(QPoint(0, 0), chart->View()->size()).adjusted(8, 8, -8, -8);
    for (int i = 0; i < 10 && !inside.contains(Pixel(p)); ++i)
      QTest::mouseClick(chart->findChild<QPushButton*>(QStringLiteral("Button_ZoomOut")), Qt::LeftButton);
    EXPECT_TRUE(inside.contains(Pixel(p)));
    const int frames = chart->View()->Frames();
    EXPECT_TRUE(SpinUntil([&] { return chart->View()->Frames() > frames; }));
  }
  template <typename Pred>
  static int Count(const QImage& image, Pred pred, QRect area = {}) {
    if (area.isNull()) area = image.rect();
    area &= image.rect();
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x) n += pred(image.pixelColor(x, y)) ? 1 : 0;
    return n;
  }
  static bool White(const QColor& c) { return c.red() > 200 && c.green() > 200 && c.blue() > 200; }
  static bool Blue(const QColor& c) { return c.blue() > 200 && c.red() < 80 && c.green() < 80; }
  static bool Green(const QColor& c) { return c.green() > 200 && c.red() < 80 && c.blue() < 80; }

  std::unique_ptr<sim::SimulatorWindow> window;
  TFormOpgl3dChart* chart = nullptr;
};

// The offscreen platform's cases have names of their own.
#if defined(QZ_SIM_GL_OFFSCREEN)
using Chart3dOffscreen = Chart3d;
#define CHART3D_SUITE Chart3dOffscreen
#else
#define CHART3D_SUITE Chart3d
#endif

#if !defined(QZ_FW_MODEL_K7B)

TEST_F(CHART3D_SUITE, JoggedAxesAreDrawnAndTheCameraTurns) {
  Jog("D1846", 4);
  Jog("D1926", 4);
  EXPECT_TRUE(SpinUntil([&] { return !Path().empty() && Path().back().x >= 1.0 && Path().back().y >= 1.0; }, 60000));
  Jog("D1846", 0);
  Jog("D1926", 0);
  ASSERT_GT(Path().size(), 20u);
  EXPECT_EQ(Box("Edit_Points")->text(), QString::number(Path().size()));
  for (const ScenePoint& p : Path()) EXPECT_EQ(p.z, 0);

  // The path in white along its points, the axes in blue, the labels in green.
  const ScenePoint middle = Path()[Path().size() / 2];
  ShowInView(middle);
  const QImage image = Frame();
  const QPoint at = Pixel(middle);
  EXPECT_GT(Count(image, White, QRect(at - QPoint(3, 3), QSize(7, 7))), 0) << at.x() << "," << at.y();
  EXPECT_GT(Count(image, White), 20);
  EXPECT_GT(Count(image, Blue), 20);
  EXPECT_GT(Count(image, Green), 5);
  const QPoint xTip = Pixel({1, 0, 0});
  EXPECT_GT(Count(image, Green, QRect(xTip - QPoint(12, 12), QSize(25, 25))), 0);

  // A left drag of 10 right and 5 down: azimuth +10, elevation -5.
  QWidget* scene = chart->View();
  QTest::mousePress(scene, Qt::LeftButton, {}, QPoint(100, 100));
  EXPECT_EQ(scene->cursor().shape(), Qt::PointingHandCursor);
  QTest::mouseMove(scene, QPoint(110, 105));
  QTest::mouseRelease(scene, Qt::LeftButton, {}, QPoint(110, 105));
  EXPECT_EQ(Box("Edit1")->text(), "40");
  EXPECT_EQ(Box("Edit2")->text(), "-35");
  EXPECT_EQ(Box("Edit_MouseX")->text(), "110");
  EXPECT_NE(scene->cursor().shape(), Qt::PointingHandCursor);
  QTest::mouseClick(chart->findChild<QPushButton*>(QStringLiteral("Button_ZoomIn")), Qt::LeftButton);
  EXPECT_EQ(Box("Edit3")->text().toStdString(), sim::FloatText(chart->Model().ZoomFactor()));
  QTest::mouseClick(chart->findChild<QPushButton*>(QStringLiteral("Button_Xup")), Qt::LeftButton);
  EXPECT_EQ(Box("Edit_Xoffset")->text(), "0.5");
  EXPECT_EQ(chart->Offset(0), 0.5);

  // Typing into a box keeps the window; a key on the scene closes it, and
  // a closed window takes no more points.
  QTest::keyClick(Box("Edit_Ratio"), Qt::Key_0);
  EXPECT_TRUE(chart->isVisible());
  Box("Edit_Ratio")->setText(QStringLiteral("2000"));
  QTest::keyClick(scene, Qt::Key_A);
  EXPECT_FALSE(chart->isVisible());
  const size_t points = Path().size();
  Jog("D1846", 4);
  Spin(300);
  Jog("D1846", 0);
  EXPECT_EQ(Path().size(), points);
}

#else

TEST_F(CHART3D_SUITE, AZMoveIsDrawnAlongZ) {
  // Away from the Z axis first, so that the path does not lie on it.
  Jog("D1846", 4);
  EXPECT_TRUE(SpinUntil([&] { return !Path().empty() && Path().back().x >= 0.5; }, 60000));
  Jog("D1846", 0);
  const auto stopped = [&] { return window->Host().Run([] { return fw::DReg(1856) & 4; }) == 0; };
  ASSERT_TRUE(SpinUntil(stopped));
  // The path has taken the point where X stopped.
  const double x = window->Host().Run([] { return int32_t(fw::DReg32(1852)); }) / 2000.0;
  ASSERT_TRUE(SpinUntil([&] { return Path().back().x == x; }));
  const size_t before = Path().size();
  const ScenePoint corner = Path().back();
  Jog("D2006", 4);
  EXPECT_TRUE(SpinUntil([&] { return Path().back().z >= 1.0; }, 60000));
  Jog("D2006", 0);
  ASSERT_GT(Path().size(), before + 20);
  for (size_t i = before; i < Path().size(); ++i) {
    EXPECT_EQ(Path()[i].x, corner.x);
    EXPECT_EQ(Path()[i].y, corner.y);
    EXPECT_GT(Path()[i].z, Path()[i - 1].z);
  }
  const ScenePoint middle = Path()[(before + Path().size()) / 2];
  ShowInView(middle);
  const QImage image = Frame();
  const QPoint at = Pixel(middle);
  EXPECT_GT(Count(image, White, QRect(at - QPoint(3, 3), QSize(7, 7))), 0) << at.x() << "," << at.y();
}

#endif

}  // namespace
