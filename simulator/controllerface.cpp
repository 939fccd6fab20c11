/*
 * Paints the controller's face from stored rectangles and texts, back to front: housing, recess,
 * plate, terminal rows, then legends, so that later parts lie over earlier ones. The setters and
 * Add functions only record what to draw and ask for no repaint. SetLegendText is the one change
 * that requests a repaint itself, limited to the legend's box. Each paint event draws the whole
 * face again from that state.
 */
#include "controllerface.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace sim {

namespace {

// The gradient's centre sits a third of the radius up and to the left, as if lit from there. The
// far rim is then about 1.47 radii away, just past the gradient's 1.4, so it gets the full dark
// colour.
void DrawScrew(QPainter& p, const QPointF& centre, qreal radius) {
  QRadialGradient g(centre - QPointF(radius / 3, radius / 3), radius * 1.4);
  g.setColorAt(0, QColor(235, 235, 235));
  g.setColorAt(1, QColor(130, 130, 130));
  p.setPen(QPen(QColor(70, 70, 70), 1));
  p.setBrush(g);
  p.drawEllipse(centre, radius, radius);
  p.setPen(QPen(QColor(60, 60, 60), 1.3));
  p.drawLine(centre + QPointF(-radius * 0.6, radius * 0.6), centre + QPointF(radius * 0.6, -radius * 0.6));
}

}  // namespace

// With this attribute Qt does not clear the background before painting, so paintEvent has to cover
// the whole widget; the housing fill does that.
ControllerFace::ControllerFace(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }

void ControllerFace::AddTerminalRow(const QRect& row, int count) { terminals_.push_back({row, count}); }

void ControllerFace::AddLegend(const QRect& box, const QString& text, int pixelSize, bool bold, const QColor& color,
                               const QString& name) {
  legends_.push_back({box, text, pixelSize, bold, color, name});
}

// The index is not checked: it must lie between 0 and LegendCount() - 1. An unchanged text returns
// early and costs no repaint.
void ControllerFace::SetLegendText(int i, const QString& text) {
  if (legends_[size_t(i)].text == text) return;
  legends_[size_t(i)].text = text;
  update(legends_[size_t(i)].box);
}

void ControllerFace::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);

  // Housing.
  QLinearGradient housing(0, 0, 0, height());
  housing.setColorAt(0, QColor(70, 78, 88));
  housing.setColorAt(1, QColor(38, 42, 48));
  p.fillRect(rect(), housing);

  // Recess of the link logs.
  if (!recess_.isNull()) {
    p.setPen(QPen(QColor(20, 22, 26), 2));
    p.setBrush(QColor(52, 58, 66));
    // The inset of 1 keeps the 2 pixel outline, which is centred on the path, inside the given
    // rectangle.
    p.drawRoundedRect(QRectF(recess_).adjusted(1, 1, -1, -1), 4, 4);
  }

  // Front plate.
  if (!plate_.isNull()) {
    const QRectF plate = QRectF(plate_).adjusted(1, 1, -1, -1);
    QLinearGradient g(plate.topLeft(), plate.bottomLeft());
    g.setColorAt(0, QColor(236, 233, 222));
    g.setColorAt(1, QColor(200, 196, 182));
    p.setPen(QPen(QColor(110, 106, 96), 2));
    p.setBrush(g);
    p.drawRoundedRect(plate, 8, 8);
    // Brand band.
    QPainterPath band;
    band.addRoundedRect(QRectF(plate.left() + 8, plate.top() + 8, 106, 40), 5, 5);
    p.fillPath(band, QColor(32, 74, 128));
    DrawScrew(p, plate.bottomRight() - QPointF(12, 12), 6);
  }

  // Screw terminals.
  for (const Terminals& t : terminals_) {
    p.setPen(QPen(QColor(25, 25, 25), 1));
    p.setBrush(QColor(40, 90, 60));
    p.drawRoundedRect(QRectF(t.row), 3, 3);
    // A row 200 wide and 30 high with 10 terminals has a pitch of 20; the clamp squares are
    // min(16, 24) = 16 wide and their screws have a radius of 6.
    const qreal pitch = qreal(t.row.width()) / t.count;
    const qreal size = std::min<qreal>(pitch - 4, t.row.height() - 6);
    for (int i = 0; i < t.count; ++i) {
      const QPointF c(t.row.left() + pitch * (i + 0.5), t.row.center().y() + 0.5);
      p.setPen(QPen(QColor(20, 20, 20), 1));
      p.setBrush(QColor(170, 170, 160));
      p.drawRect(QRectF(c.x() - size / 2, c.y() - size / 2, size, size));
      DrawScrew(p, c, size / 2 - 2);
    }
  }

  // Legends.
  for (const Legend& l : legends_) {
    if (l.box.isEmpty()) continue;  // a legend the model does not show
    QFont f = font();
    f.setPixelSize(l.pixelSize);
    f.setBold(l.bold);
    p.setFont(f);
    p.setPen(l.color);
    p.drawText(l.box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, l.text);
  }
}

}  // namespace sim
