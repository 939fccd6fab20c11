#pragma once
// The simulator's "3dChart" window: the path of the axes as a polyline in
// three dimensions with the unit axes X, Y and Z, through a perspective
// camera turned by buttons or a left-button drag, zoomed by buttons or the
// wheel and shifted by offsets. OpenGL 1.1 renders the scene into a frame
// buffer of its own, off the screen; the axis labels are painted over the
// picture, which the window shows as any widget paints (no platform has to
// put OpenGL content into a window: one that cannot, such as the offscreen
// platform with an X server at hand, shows the same picture). A view over
// PathChart3dModel; the main window feeds it the axes' positions while it is
// visible.
#include <QImage>
#include <QMatrix4x4>
#include <QWidget>

#include <memory>
#include <vector>

#include "pathchart3d.h"

class QLineEdit;
class QOffscreenSurface;
class QOpenGLContext;
class QOpenGLFramebufferObject;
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

class PathGlView : public QWidget {
  Q_OBJECT
public:
  // The scene on the form, with an OpenGL context, a surface and frame
  // buffers of its own; null where these cannot be made.
  static PathGlView* Create(TFormOpgl3dChart& form);
  ~PathGlView() override;
  // The camera's view transform and the perspective for the widget's size.
  QMatrix4x4 ViewMatrix() const;
  QMatrix4x4 Projection() const;
  // Frames rendered so far, and the GL renderer's name.
  int Frames() const { return frames_; }
  QString Renderer() const { return renderer_; }
  // A frame rendered now, with its labels: the picture the scene shows.
  QImage grabFramebuffer() { return Render(); }

protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

private:
  PathGlView(TFormOpgl3dChart& form, std::unique_ptr<QOffscreenSurface> surface,
             std::unique_ptr<QOpenGLContext> context, QOpenGLFunctions_1_1* gl);
  // The scene rendered at the widget's size (black where the frame buffer
  // cannot be had), the labels painted over it.
  QImage Render();
  void DrawScene(const QMatrix4x4& projection, const QMatrix4x4& view, const QSize& deviceSize);
  void PaintLabels(QImage& frame, const QMatrix4x4& toClip) const;

  TFormOpgl3dChart& form_;
  // The context goes before its surface; the frame buffer, before both.
  std::unique_ptr<QOffscreenSurface> surface_;
  std::unique_ptr<QOpenGLContext> context_;
  std::unique_ptr<QOpenGLFramebufferObject> fbo_;
  QOpenGLFunctions_1_1* gl_ = nullptr;
  int frames_ = 0;
  QString renderer_;
  bool failed_ = false;  // a frame buffer could not be had (told once)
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
