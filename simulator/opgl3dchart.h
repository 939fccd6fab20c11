#pragma once
// The simulator's "3dChart" window: the path of the axes as a polyline in
// three dimensions with the unit axes X, Y and Z, through a perspective
// camera turned by buttons or a left-button drag, zoomed by buttons or the
// wheel and shifted by offsets. OpenGL 1.1 renders the scene; the axis
// labels are painted over it. A view over PathChart3dModel; the main window
// feeds it the axes' positions while it is visible.
#include <QMatrix4x4>
#include <QOpenGLWidget>
#include <QWidget>

#include <vector>

#include "pathchart3d.h"

class QLineEdit;
class QOpenGLFunctions_1_1;
class QPushButton;
class QTimer;

namespace sim {

struct AxisSample;

// The program's OpenGL surfaces swap without waiting for the display's
// retrace: the 3D chart draws ten frames a second on the GUI thread, which
// must not block for a retrace. Called before the application object is made.
void UseImmediateSwaps();
class TFormOpgl3dChart;

class PathGlView : public QOpenGLWidget {
  Q_OBJECT
public:
  explicit PathGlView(TFormOpgl3dChart& form);
  // The camera's view transform and the perspective for the widget's size.
  QMatrix4x4 ViewMatrix() const;
  QMatrix4x4 Projection() const;
  // Frames painted so far, and the GL renderer's name ("" before the first).
  int Frames() const { return frames_; }
  QString Renderer() const { return renderer_; }

protected:
  void initializeGL() override;
  void paintGL() override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

private:
  TFormOpgl3dChart& form_;
  QOpenGLFunctions_1_1* gl_ = nullptr;
  int frames_ = 0;
  QString renderer_;
};

class TFormOpgl3dChart : public QWidget {
  Q_OBJECT
public:
  static constexpr int ClientWidth = 443;
  static constexpr int ClientHeight = 400;
  static constexpr int FrameMs = 100;

  explicit TFormOpgl3dChart(QWidget* parent = nullptr);

  PathChart3dModel& Model() { return model_; }
  // The scene, made at the first showing (null before, and where no OpenGL
  // context can be made).
  PathGlView* View() const { return view_; }
  // A point of the axes' registers (the ratio box divides them).
  void AddPathPoint(double x, double y, double z);
  void Feed(const std::vector<AxisSample>& samples);
  // The offsets the scene is shifted by (the offset boxes; a box that holds
  // no number keeps its last value).
  double Offset(int axis) const { return offsets_[axis]; }
  // Writes the camera's values into their boxes.
  void ShowCamera();

protected:
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;

private:
  friend class PathGlView;
  void Redraw();
  void StepOffset(int axis, double delta);
  void ShowMessage(const std::string& text);

  PathChart3dModel model_;
  PathGlView* view_ = nullptr;
  QLineEdit *elevation_ = nullptr, *azimuth_ = nullptr, *zoom_ = nullptr;
  QLineEdit *mouseX_ = nullptr, *mouseY_ = nullptr;
  QLineEdit *ratio_ = nullptr, *points_ = nullptr;
  QLineEdit* offsetBoxes_[3] = {nullptr, nullptr, nullptr};
  double offsets_[3] = {0, 0, 0};
  QTimer* timer_ = nullptr;
  bool noOpenGl_ = false;
};

}  // namespace sim
