/*
 * Draws the path of the axes in three dimensions and surrounds it with camera controls. Buttons,
 * mouse and wheel change the form's model. A paint of the scene then reads that model and the
 * form's offsets, renders into a frame buffer of a private context, copies the result to an image
 * and paints the axis labels on it. The scene widget keeps no camera values itself, so a change
 * shows only at its next paint, which the handlers request and a timer requests again.
 */
#include "opgl3dchart.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions_1_1>
#include <QOpenGLVersionFunctionsFactory>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cstdio>

#include "chartaxes.h"
#include "firmwarehost.h"
#include "formcontrols.h"

namespace sim {

namespace {

QString Number(double v) { return QString::fromStdString(FloatText(v)); }

}  // namespace

// Starts from the current default so that only the swap interval changes. PathGlView::Create
// builds a fresh format that does not take up this default, so it sets the interval again itself.
void UseImmediateSwaps() {
  QSurfaceFormat format = QSurfaceFormat::defaultFormat();
  format.setSwapInterval(0);
  QSurfaceFormat::setDefaultFormat(format);
}

// ---- the scene -------------------------------------------------------------------

PathGlView* PathGlView::Create(TFormOpgl3dChart& form) {
  QSurfaceFormat format;
  format.setRenderableType(QSurfaceFormat::OpenGL);
  // The compatibility profile keeps glBegin, the matrix stacks and client-side vertex arrays,
  // which DrawScene uses and a core profile leaves out.
  format.setProfile(QSurfaceFormat::CompatibilityProfile);
  format.setVersion(2, 1);
  format.setDepthBufferSize(16);
  format.setSwapInterval(0);
  auto context = std::make_unique<QOpenGLContext>();
  context->setFormat(format);
  if (!context->create()) return nullptr;
  auto surface = std::make_unique<QOffscreenSurface>();
  // The surface takes the format the context really got, which may differ from the one asked for,
  // so that the two match in makeCurrent.
  surface->setFormat(context->format());
  surface->create();
  if (!surface->isValid() || !context->makeCurrent(surface.get())) return nullptr;
  QOpenGLFunctions_1_1* gl = QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_1_1>(context.get());
  // Asked while the context is current, because the answer depends on that context. On a failure
  // the two unique_ptrs free what was made so far.
  const bool usable = gl && QOpenGLFramebufferObject::hasOpenGLFramebufferObjects();
  context->doneCurrent();
  if (!usable) return nullptr;
  // The form becomes the widget's Qt parent and so owns it; callers must not delete the returned
  // pointer.
  return new PathGlView(form, std::move(surface), std::move(context), gl);
}

PathGlView::PathGlView(TFormOpgl3dChart& form, std::unique_ptr<QOffscreenSurface> surface,
                       std::unique_ptr<QOpenGLContext> context, QOpenGLFunctions_1_1* gl)
    : QWidget(&form), form_(form), surface_(std::move(surface)), context_(std::move(context)), gl_(gl) {
  setObjectName(QStringLiteral("Scene"));
  // Render() yields a picture for the full widget, so Qt need not erase the background before a
  // paint.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::ClickFocus);
  // Without tracking, moves arrive only while a button is held, and the position boxes would stand
  // still in between.
  setMouseTracking(true);
  // Resolving the GL functions and reading the renderer's name both need a current context.
  context_->makeCurrent(surface_.get());
  gl_->initializeOpenGLFunctions();
  renderer_ = QString::fromLatin1(reinterpret_cast<const char*>(gl_->glGetString(GL_RENDERER)));
  context_->doneCurrent();
}

PathGlView::~PathGlView() {
  // The frame buffer is freed in its own context.
  if (fbo_ && context_->makeCurrent(surface_.get())) {
    fbo_.reset();
    context_->doneCurrent();
  }
  // Still holds a buffer here only if its context could not be made current; it must go before the
  // context and surface members do.
  fbo_.reset();
}

QMatrix4x4 PathGlView::Projection() const {
  QMatrix4x4 m;
  // The height counts as at least 1 so that the aspect ratio cannot divide by zero. At 443 by 400
  // the ratio is 1.1075.
  m.perspective(float(PathChart3dModel::FieldOfView), float(width()) / float(std::max(height(), 1)),
                float(PathChart3dModel::NearPlane), float(PathChart3dModel::FarPlane));
  return m;
}

QMatrix4x4 PathGlView::ViewMatrix() const {
  const PathChart3dModel& m = form_.model_;
  QMatrix4x4 v;
  // Each call multiplies on the right, so a point meets these steps from the last to the first:
  // offset, zoom, azimuth about Z, elevation about X, then the move away from the camera. Offsets
  // are therefore in scene units and grow with the zoom: an offset of 0.5 at zoom 2 shifts the
  // picture by 1.
  v.translate(0, 0, -float(PathChart3dModel::CameraDistance));
  v.rotate(-m.Elevation(), 1, 0, 0);
  v.rotate(m.Azimuth(), 0, 0, 1);
  v.scale(m.ZoomFactor());
  v.translate(float(form_.Offset(0)), float(form_.Offset(1)), float(form_.Offset(2)));
  return v;
}

void PathGlView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawImage(QPoint(0, 0), Render());
}

QImage PathGlView::Render() {
  const qreal dpr = devicePixelRatioF();
  // The buffer is sized in device pixels, at least 1 by 1. A widget of 443 by 400 at a ratio of
  // 1.5 gives 665 by 600.
  const QSize deviceSize = (QSizeF(size()) * dpr).toSize().expandedTo(QSize(1, 1));
  const QMatrix4x4 projection = Projection(), view = ViewMatrix();
  QImage frame;
  if (context_->makeCurrent(surface_.get())) {
    // The buffer is kept from frame to frame and remade only when the device size changes, for
    // example on a move to a screen with another pixel ratio.
    if (!fbo_ || fbo_->size() != deviceSize)
      fbo_ = std::make_unique<QOpenGLFramebufferObject>(deviceSize, QOpenGLFramebufferObject::CombinedDepthStencil);
    if (fbo_->isValid() && fbo_->bind()) {
      DrawScene(projection, view, deviceSize);
      // The pixels must be read back before the context is released.
      frame = fbo_->toImage();
      fbo_->release();
    }
    context_->doneCurrent();
  }
  // Covers a context that cannot be made current as well as an unusable buffer. The message comes
  // once, but each later frame tries again, and only rendered frames are counted.
  if (frame.isNull()) {
    if (!failed_) std::fprintf(stderr, "3dChart: no frame buffer could be had; the scene is not drawn\n");
    failed_ = true;
    frame = QImage(deviceSize, QImage::Format_RGB32);
    frame.fill(Qt::black);
  } else {
    ++frames_;
  }
  // Must come before PaintLabels: with the ratio set, a painter on the image works in the widget's
  // logical coordinates, which the label positions use.
  frame.setDevicePixelRatio(dpr);
  PaintLabels(frame, projection * view);
  return frame;
}

void PathGlView::DrawScene(const QMatrix4x4& projection, const QMatrix4x4& view, const QSize& deviceSize) {
  gl_->glViewport(0, 0, GLsizei(deviceSize.width()), GLsizei(deviceSize.height()));
  gl_->glClearColor(0, 0, 0, 1);
  gl_->glClearDepth(1.0);
  gl_->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  gl_->glEnable(GL_DEPTH_TEST);
  gl_->glMatrixMode(GL_PROJECTION);
  // QMatrix4x4 stores its values column by column, the order glLoadMatrixf expects, so no
  // transpose is needed.
  gl_->glLoadMatrixf(projection.constData());
  gl_->glMatrixMode(GL_MODELVIEW);
  gl_->glLoadMatrixf(view.constData());

  // The unit axes in blue, the path in white.
  gl_->glColor3f(0, 0, 1);
  gl_->glBegin(GL_LINES);
  for (int k = 0; k < 3; ++k) {
    gl_->glVertex3f(0, 0, 0);
    // The comparisons become 0 or 1, so k = 1 gives the tip (0, 1, 0).
    gl_->glVertex3f(k == 0, k == 1, k == 2);
  }
  gl_->glEnd();
  const std::vector<ScenePoint>& path = form_.model_.Path();
  if (path.size() > 1) {
    gl_->glColor3f(1, 1, 1);
    gl_->glEnableClientState(GL_VERTEX_ARRAY);
    // GL reads the points straight from the vector, so ScenePoint must begin with three doubles in
    // the order x, y, z, and the path must not change until glDrawArrays returns.
    gl_->glVertexPointer(3, GL_DOUBLE, sizeof(ScenePoint), path.data());
    gl_->glDrawArrays(GL_LINE_STRIP, 0, GLsizei(path.size()));
    gl_->glDisableClientState(GL_VERTEX_ARRAY);
  }
  gl_->glDisable(GL_DEPTH_TEST);
}

void PathGlView::PaintLabels(QImage& frame, const QMatrix4x4& toClip) const {
  // The labels in green, centred on the tips of the axes, filled as glyph
  // outlines.
  QPainter painter(&frame);
  painter.setRenderHint(QPainter::Antialiasing);
  QFont font(QStringLiteral("Comic Sans MS"));
  font.setPixelSize(12);
  const QFontMetricsF metrics(font);
  static const char* const names[3] = {"X", "Y", "Z"};
  for (int k = 0; k < 3; ++k) {
    const QVector4D clip = toClip * QVector4D(k == 0, k == 1, k == 2, 1);
    // A tip with w of 0 or less is not in front of the camera; dividing by w would fail or mirror
    // the label into view.
    if (clip.w() <= 0) continue;
    // Maps -1..1 to widget pixels and flips y, which points up in GL and down in Qt. At 443 by
    // 400, x = 0 and y = 0.5 land on (221.5, 100).
    const QPointF at((clip.x() / clip.w() + 1) / 2 * width(), (1 - clip.y() / clip.w()) / 2 * height());
    const QString name = QLatin1String(names[k]);
    QPainterPath outline;
    // addText places the baseline's left end, hence half the width to the left and half the
    // capital height down.
    outline.addText(at + QPointF(-metrics.horizontalAdvance(name) / 2, metrics.capHeight() / 2), font, name);
    painter.fillPath(outline, QColor(0, 255, 0));
  }
}

void PathGlView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  setCursor(Qt::PointingHandCursor);
  const QPoint p = event->position().toPoint();
  form_.model_.Press(p.x(), p.y());
}

void PathGlView::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  form_.mouseX_->setText(QString::number(p.x()));
  form_.mouseY_->setText(QString::number(p.y()));
  // The position boxes follow every move, but the camera turns only while the left button is down.
  // Qt keeps sending moves to the pressed widget, so a drag may go on outside it with coordinates
  // below 0 or past its size.
  if (!(event->buttons() & Qt::LeftButton)) return;
  form_.model_.Drag(p.x(), p.y());
  form_.ShowCamera();
  update();
}

void PathGlView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) unsetCursor();
}

// A purely horizontal turn has a y of 0 and leaves the zoom as it is.
void PathGlView::wheelEvent(QWheelEvent* event) {
  // The wheel turned down (toward the user) zooms in, up zooms out.
  if (event->angleDelta().y() < 0)
    form_.model_.ZoomIn();
  else if (event->angleDelta().y() > 0)
    form_.model_.ZoomOut();
  form_.ShowCamera();
  update();
}

void PathGlView::keyPressEvent(QKeyEvent* event) {
  // A key pressed on the scene itself closes the window.
  event->accept();
  form_.close();
}

// ---- the window ------------------------------------------------------------------

TFormOpgl3dChart::TFormOpgl3dChart(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("FormOpgl3dChart"));
  setWindowTitle(QStringLiteral("3dChart"));
  resize(ClientWidth, ClientHeight);
  setStyleSheet(QStringLiteral("TFormOpgl3dChart { background: black; }"));

  const auto button = [this](const char* name, const QString& caption, int x, int y, int w) {
    QPushButton* b = AddButton(this, name, caption, QRect(x, y, w, 22));
    // A click on a button leaves the keyboard focus where it was, for example in a box being
    // edited.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
  };
  const auto box = [this](const char* name, const QString& text, int x, int y, int w) {
    return AddLineEdit(this, name, text, QRect(x, y, w, 22));
  };
  const auto label = [this](const char* name, const QString& text, int x, int y) {
    AddLabel(this, name, text, QRect(x, y, 12, 22))->setStyleSheet(QStringLiteral("color: white;"));
  };

  auto* up = button("Button_Up", QStringLiteral("\u2191"), 2, 2, 24);
  auto* down = button("Button_Down", QStringLiteral("\u2193"), 28, 2, 24);
  auto* left = button("Button_Left", QStringLiteral("\u2190"), 54, 2, 24);
  auto* right = button("Button_Right", QStringLiteral("\u2192"), 80, 2, 24);
  elevation_ = box("Edit1", QStringLiteral("45"), 108, 2, 40);
  azimuth_ = box("Edit2", QStringLiteral("-45"), 150, 2, 40);
  auto* reset = button("Button_Reset", QStringLiteral("Reset"), 192, 2, 44);
  zoom_ = box("Edit3", QStringLiteral("1"), 240, 2, 36);
  auto* zoomIn = button("Button_ZoomIn", QStringLiteral("Zoom+"), 278, 2, 48);
  auto* zoomOut = button("Button_ZoomOut", QStringLiteral("Zoom-"), 328, 2, 48);
  label("Label1", QStringLiteral("X"), 4, 28);
  mouseX_ = box("Edit_MouseX", QStringLiteral("45"), 16, 28, 40);
  label("Label2", QStringLiteral("Y"), 60, 28);
  mouseY_ = box("Edit_MouseY", QStringLiteral("-45"), 72, 28, 40);
  auto* clear = button("Button_Clear", QStringLiteral("Clear"), 116, 28, 44);
  ratio_ = box("Edit_Ratio", QStringLiteral("10000"), 164, 28, 56);
  points_ = box("Edit_Points", QStringLiteral("10000"), 222, 28, 56);
  points_->setReadOnly(true);
  const char* const offsetNames[3][3] = {{"Button_Xup", "Button_XDn", "Edit_Xoffset"},
                                         {"Button_Yup", "Button_YDn", "Edit_Yoffset"},
                                         {"Button_Zup", "Button_ZDn", "Edit_Zoffset"}};
  const char* const axisNames[3] = {"X", "Y", "Z"};
  for (int k = 0; k < 3; ++k) {
    const int y = 60 + 26 * k;
    const QString axis = QLatin1String(axisNames[k]);
    auto* plus = button(offsetNames[k][0], axis + QLatin1Char('+'), 2, y, 28);
    auto* minus = button(offsetNames[k][1], axis + QLatin1Char('-'), 32, y, 28);
    offsetBoxes_[k] = box(offsetNames[k][2], QStringLiteral("0"), 62, y, 36);
    connect(plus, &QPushButton::clicked, this, [this, k] { StepOffset(k, 0.5); });
    connect(minus, &QPushButton::clicked, this, [this, k] { StepOffset(k, -0.5); });
    // setText emits textChanged too, so typing and StepOffset both reach offsets_ through this one
    // handler.
    connect(offsetBoxes_[k], &QLineEdit::textChanged, this, [this, k](const QString& text) {
      if (const auto v = ParseFloat(text.toStdString())) offsets_[k] = *v;
    });
  }

  // Makes a click handler from a model step: run it, write the camera boxes, redraw. The step is
  // captured by value because the handler outlives this call.
  const auto turn = [this](void (PathChart3dModel::*step)()) {
    return [this, step] {
      (model_.*step)();
      ShowCamera();
      Redraw();
    };
  };
  connect(up, &QPushButton::clicked, this, turn(&PathChart3dModel::Up));
  connect(down, &QPushButton::clicked, this, turn(&PathChart3dModel::Down));
  connect(left, &QPushButton::clicked, this, turn(&PathChart3dModel::Left));
  connect(right, &QPushButton::clicked, this, turn(&PathChart3dModel::Right));
  connect(zoomIn, &QPushButton::clicked, this, turn(&PathChart3dModel::ZoomIn));
  connect(zoomOut, &QPushButton::clicked, this, turn(&PathChart3dModel::ZoomOut));
  // Here the data runs the other way: the model takes its angles from the boxes, so text typed
  // there counts only once Reset is pressed.
  connect(reset, &QPushButton::clicked, this, [this] {
    ShowMessage(model_.Reset(elevation_->text().toStdString(), azimuth_->text().toStdString()));
    Redraw();
  });
  connect(clear, &QPushButton::clicked, this, [this] {
    model_.Clear();
    Redraw();
  });

  // The scene is redrawn every 100 ms while the window is shown.
  timer_ = new QTimer(this);
  timer_->setObjectName(QStringLiteral("Timer1"));
  timer_->setInterval(FrameMs);
  connect(timer_, &QTimer::timeout, this, [this] {
    // The timer keeps running while the window is hidden; its ticks then do nothing.
    if (isVisible()) Redraw();
  });
  timer_->start();
}

void TFormOpgl3dChart::showEvent(QShowEvent* event) {
  // The scene is made at the first showing, where OpenGL is at hand: a
  // platform without it shows the window's controls over a black area.
  if (!view_ && !noOpenGl_) {
    view_ = PathGlView::Create(*this);
    if (view_) {
      view_->setGeometry(0, 0, ClientWidth, ClientHeight);
      // The scene fills the client area and is made after the controls, so without this it would
      // lie on top of them and take their clicks.
      view_->lower();
      view_->show();
    } else {
      noOpenGl_ = true;
      std::fprintf(stderr, "3dChart: no OpenGL context could be made; the scene is not drawn\n");
    }
  }
  QWidget::showEvent(event);
}

void TFormOpgl3dChart::Redraw() {
  // Does nothing without a scene. update() only schedules a paint, so several requests in one turn
  // of the event loop merge into one frame.
  if (view_) view_->update();
}

// Overwrites whatever was typed into the three boxes, so a half-entered angle is lost at the next
// turn or zoom.
void TFormOpgl3dChart::ShowCamera() {
  elevation_->setText(Number(model_.Elevation()));
  azimuth_->setText(Number(model_.Azimuth()));
  zoom_->setText(Number(model_.ZoomFactor()));
}

void TFormOpgl3dChart::AddPathPoint(double x, double y, double z) {
  // The ratio box is read anew for each point, so an edit applies from the next point on. No
  // redraw is requested here; the timer's next tick shows the point.
  model_.AddPathPoint(x, y, z, ratio_->text().toStdString());
  points_->setText(QString::number(model_.Path().size()));
}

void TFormOpgl3dChart::Feed(const std::vector<AxisSample>& samples) {
  for (const AxisSample& s : samples) AddPathPoint(s.position[0], s.position[1], s.position[2]);
}

void TFormOpgl3dChart::StepOffset(int axis, double delta) {
  std::string error;
  const auto text = PathChart3dModel::StepOffset(offsetBoxes_[axis]->text().toStdString(), delta, &error);
  // Text that cannot be stepped is reported, and both the box and the stored offset stay as they
  // were.
  if (!text) {
    ShowMessage(error);
    return;
  }
  // The box's textChanged handler stores the new offset during this call, so the redraw after it
  // already uses it.
  offsetBoxes_[axis]->setText(QString::fromStdString(*text));
  Redraw();
}

// Closes on a key that reaches the form, including one a focused child has ignored and passed up.
void TFormOpgl3dChart::keyPressEvent(QKeyEvent* event) {
  event->accept();
  close();
}

void TFormOpgl3dChart::ShowMessage(const std::string& text) { ShowWarning(this, text, "ChartMessage"); }

}  // namespace sim
