// Every window of the simulator opened as the user opens it while the
// simulation runs and an axis moves: shown, painted through the platform,
// resized, painted again and closed; then the chart windows open together
// and the main window closed and destroyed under them.
//
// The kind: a window painted on a platform that puts no OpenGL into a
// window. The offscreen platform with an X server at hand makes OpenGL
// contexts, yet cannot show an OpenGL widget (its flush of the 3D chart
// crashed); without an X server it makes none (the chart shows its controls
// over a black area). The case runs in test_simulator (no context at hand)
// and in the OpenGL executables, on the X platform and on the offscreen
// platform with the X server's OpenGL (QZ_SIM_GL_TESTS: the scene must be
// drawn and shown).
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <memory>
#include <string>

#include "commsettings.h"
#include "motionchartwindow.h"
#include "opgl3dchart.h"
#include "routingchart.h"
#include "routingchartwindow.h"
#include "simtestutil.h"
#include "simulatorwindow.h"

namespace {

using sim::SimulatorWindow;

constexpr int Bound = 60000;

// The blue of the unit axes in a picture of the 3D chart.
int BluePixels(const QImage& image) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      n += c.blue() > 200 && c.red() < 80 && c.green() < 80 ? 1 : 0;
    }
  return n;
}

void Click(QWidget* parent, const char* name) {
  auto* button = parent->findChild<QPushButton*>(QLatin1String(name));
  ASSERT_NE(button, nullptr) << name;
  button->click();
}

// Shown, painted, resized, painted again: each paint goes through the
// platform's backing store at once (repaint), as an expose does.
void Exercise(SimulatorWindow& window, QWidget* w) {
  ASSERT_TRUE(SpinUntil([&] { return w->isVisible(); }, Bound));
  EXPECT_TRUE(QTest::qWaitForWindowExposed(w, Bound));
  w->repaint();
  EXPECT_FALSE(w->grab().toImage().isNull());
  const QSize before = w->size();
  w->resize(before + QSize(40, 30));
  QCoreApplication::processEvents();
  w->repaint();
  const QImage after = w->grab().toImage();
  EXPECT_FALSE(after.isNull());
  if (w != &window.Chart3d()) return;
  // The scene is drawn while the window is shown, and the window shows it.
  sim::PathGlView* scene = window.Chart3d().View();
#ifdef QZ_SIM_GL_TESTS
  ASSERT_NE(scene, nullptr);
#endif
  if (!scene) return;
  const int frames = scene->Frames();
  EXPECT_TRUE(SpinUntil([&] { return scene->Frames() > frames; }, Bound));
  EXPECT_GT(BluePixels(w->grab().toImage()), 20);
  EXPECT_GT(BluePixels(scene->grabFramebuffer()), 20);
}

struct WindowRow {
  const char* name;
  // Opens the window as the user does; a dialog's exec returns when the
  // dialog is answered.
  std::function<void(SimulatorWindow&)> open;
  // The window opened (null for a dialog, met by its exec).
  std::function<QWidget*(SimulatorWindow&)> shown;
};

// Each executable's cases have names of their own.
#if defined(QZ_SIM_GL_OFFSCREEN)
#define WINDOWS_SUITE SimulatorWindowsOffscreenWithOpenGl
#elif defined(QZ_SIM_GL_TESTS) && defined(QZ_FW_MODEL_K7B)
#define WINDOWS_SUITE SimulatorWindowsOnXK7B
#elif defined(QZ_SIM_GL_TESTS)
#define WINDOWS_SUITE SimulatorWindowsOnX
#else
#define WINDOWS_SUITE SimulatorWindows
#endif

TEST(WINDOWS_SUITE, EachOpensPaintsResizesAndClosesWhileTheSimulationRuns) {
  App();
  auto window = std::make_unique<SimulatorWindow>(0);
  window->show();
  ASSERT_TRUE(SpinUntil([&] { return window->SimulationStarted(); }, Bound));
  // The X axis jogs: the path charts take its samples as they are shown.
  sim::WriteMonitoringData(window->Host(), "D1846", 4);

  const auto xy = [](SimulatorWindow& w) { Click(&w, "Button_ShowChart"); };
  const auto cam = [](SimulatorWindow& w) { Click(&w, "Button_ShowCAM"); };
  const std::vector<WindowRow> rows = {
      {"simulator", [](SimulatorWindow&) {}, [](SimulatorWindow& w) -> QWidget* { return &w; }},
      {"tools", [](SimulatorWindow& w) { QTest::mouseClick(w.findChild<QPushButton*>("Button_Tool"), Qt::LeftButton); },
       nullptr},
      {"XY chart", xy, [](SimulatorWindow& w) -> QWidget* { return &w.RoutingChart(); }},
      {"password",
       [&](SimulatorWindow& w) {
         xy(w);
         QTest::mouseDClick(w.RoutingChart().findChild<QWidget*>("Panel1"), Qt::LeftButton, {}, QPoint(40, 540));
       },
       nullptr},
      {"serial settings",
       [&](SimulatorWindow& w) {
         xy(w);
         Click(&w.RoutingChart(), "cxButton_Com");
       },
       [](SimulatorWindow& w) -> QWidget* { return &w.CommSetting(); }},
      {"CAM chart", cam, [](SimulatorWindow& w) -> QWidget* { return &w.MotionChart(); }},
      {"stroke setting",
       [&](SimulatorWindow& w) {
         cam(w);
         QTest::mouseClick(w.MotionChart().findChild<QPushButton*>("cxButton4"), Qt::LeftButton);
       },
       nullptr},
      {"3D chart", [](SimulatorWindow& w) { Click(&w, "Button_3dChart"); },
       [](SimulatorWindow& w) -> QWidget* { return &w.Chart3d(); }},
  };
  for (const WindowRow& row : rows) {
    SCOPED_TRACE(row.name);
    if (!row.shown) {
      bool met = false;
      OnModal<QDialog>([&](QDialog* dialog) {
        met = true;
        Exercise(*window, dialog);
        dialog->reject();
      });
      row.open(*window);
      EXPECT_TRUE(met);
    } else {
      row.open(*window);
      QWidget* w = row.shown(*window);
      Exercise(*window, w);
      if (w != window.get()) {
        w->close();
        EXPECT_FALSE(w->isVisible());
      }
    }
    for (QWidget* w : {static_cast<QWidget*>(&window->RoutingChart()), static_cast<QWidget*>(&window->CommSetting()),
                       static_cast<QWidget*>(&window->MotionChart()), static_cast<QWidget*>(&window->Chart3d())})
      w->close();
    ASSERT_TRUE(window->isVisible());
  }

  // The charts open together, painted, and the main window closed and
  // destroyed under them while the simulation runs.
  xy(*window);
  Click(&window->RoutingChart(), "cxButton_Com");
  cam(*window);
  Click(window.get(), "Button_3dChart");
  for (QWidget* w : {static_cast<QWidget*>(&window->RoutingChart()), static_cast<QWidget*>(&window->CommSetting()),
                     static_cast<QWidget*>(&window->MotionChart()), static_cast<QWidget*>(&window->Chart3d())}) {
    EXPECT_TRUE(QTest::qWaitForWindowExposed(w, Bound));
    w->repaint();
  }
  if (sim::PathGlView* scene = window->Chart3d().View()) {
    const int frames = scene->Frames();
    EXPECT_TRUE(SpinUntil([&] { return scene->Frames() > frames; }, Bound));
  }
  window->close();
  window.reset();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
}

}  // namespace
