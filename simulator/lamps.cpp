/*
 * Draws the lamps of the controller face and works out which of them are lit. LampStrip::Add makes
 * each Lamp a child of the strip and keeps its caption for the strip's own painting. SourcedLamps
 * lists the lamps that follow a source, and LampOn turns one row, a firmware snapshot and the
 * held-button bits into on or off. Rows carry a lamp's object name and touch no widget, so
 * colouring the lamp is left to the caller.
 */
#include "lamps.h"

#include <QPainter>
#include <QPainterPath>

#include "firmware.h"
#include "iopanel.h"

namespace sim {

Lamp::Lamp(const QString& name, QColor color, Shape shape, QWidget* parent)
    : QWidget(parent), color_(color), shape_(shape) {
  setObjectName(name);
  // Mouse events go to the widget under the lamp.
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Lamp::SetColor(const QColor& color) {
  if (color == color_) return;
  color_ = color;
  update();
}

void Lamp::paintEvent(QPaintEvent*) {
  ++paints_;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // The 1.2 wide pen straddles the edge, so this inset keeps the whole outline inside the widget.
  const QRectF r = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
  p.setPen(QPen(QColor(90, 90, 90), 1.2));
  p.setBrush(color_);
  if (shape_ == Shape::Round)
    p.drawEllipse(r);
  else
    p.drawRoundedRect(r, r.height() / 3, r.height() / 3);
  // A small highlight, so the light reads as a lens.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 255, 255, 110));
  p.drawEllipse(QRectF(r.left() + r.width() * 0.22, r.top() + r.height() * 0.18, r.width() * 0.28, r.height() * 0.24));
}

LampStrip::LampStrip(const QString& name, int pitch, QWidget* parent) : QWidget(parent), pitch_(pitch) {
  setObjectName(name);
  // Promises Qt that paintEvent covers the whole strip, which its black fill does; without the
  // fill old pixels could stay.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

Lamp* LampStrip::Add(const QString& lampName, const QString& caption, QColor color, Lamp::Shape shape) {
  // The caption count doubles as the number of lamps placed, so each Add must append exactly one
  // caption. With a pitch of 20 the third lamp has place 2 and x = 44.
  const int place = int(captions_.size());
  const int x = 4 + place * pitch_;
  const QSize size = shape == Lamp::Shape::Round ? QSize(14, 14) : QSize(18, 11);
  auto* lamp = new Lamp(lampName, color, shape, this);
  // Centres the lamp in its pitch and in a 14 pixel high row: a round lamp at x = 44 and pitch 20
  // starts at 47, a rounded one at 45 and one pixel lower.
  lamp->setGeometry(x + (pitch_ - size.width()) / 2, 6 + (14 - size.height()) / 2, size.width(), size.height());
  captions_.emplace_back(QRect(x, 22, pitch_, 14), caption);
  return lamp;
}

void LampStrip::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::black);
  QFont f = font();
  f.setPixelSize(9);
  p.setFont(f);
  p.setPen(Qt::white);
  for (const auto& [box, text] : captions_) p.drawText(box, Qt::AlignHCenter | Qt::AlignTop, text);
}

const std::vector<SourcedLamp>& SourcedLamps() {
  // Built once, on the first call; the reference stays valid for later callers.
  static const std::vector<SourcedLamp> lamps = [] {
    std::vector<SourcedLamp> v;
    static const char* const inputNames[8] = {"ShapeX0", "ShapeX1", "ShapeX2", "ShapeX3",
                                              "ShapeX4", "ShapeX5", "ShapeX6", "ShapeX7"};
    static const char* const outputNames[8] = {"ShapeY0", "ShapeY1", "ShapeY2", "ShapeY3",
                                               "ShapeY4", "ShapeY5", "ShapeY6", "ShapeY7"};
    v.push_back({"ShapeXLSP", LampSource::Held, PanelLSP0, 0});
    v.push_back({"ShapeXLSN", LampSource::Held, PanelLSN0, 0});
    v.push_back({"ShapeXDOG", LampSource::Held, PanelDOG0, 0});
    v.push_back({"ShapeXPG", LampSource::Held, PanelPG0, 0});
    v.push_back({"ShapeXFP", LampSource::AxisPulses, 0, 0});
    v.push_back({"ShapeXRP", LampSource::AxisPulses, 0, 1});
    for (int i = 0; i < 8; ++i) v.push_back({inputNames[i], LampSource::Input, 0, i});
    v.push_back({"ShapeYLSP", LampSource::Held, PanelLSP1, 0});
    v.push_back({"ShapeYLSN", LampSource::Held, PanelLSN1, 0});
    v.push_back({"ShapeYDOG", LampSource::Held, PanelDOG1, 0});
    v.push_back({"ShapeYPG", LampSource::Held, PanelPG1, 0});
    v.push_back({"ShapeYFP", LampSource::AxisPulses, 1, 0});
    v.push_back({"ShapeYRP", LampSource::AxisPulses, 1, 1});
    for (int i = 0; i < 8; ++i) v.push_back({outputNames[i], LampSource::Output, 0, i});
    // Z (a three-axis model): its axis status and its panel buttons; the
    // controller has no ready LED of its own for it.
    if (fw::AxisCount > 2) {
      v.push_back({"ShapeZLSP", LampSource::Held, PanelLSP2, 0});
      v.push_back({"ShapeZLSN", LampSource::Held, PanelLSN2, 0});
      v.push_back({"ShapeZDOG", LampSource::Held, PanelDOG2, 0});
      v.push_back({"ShapeZPG", LampSource::Held, PanelPG2, 0});
      v.push_back({"ShapeZFP", LampSource::AxisPulses, 2, 0});
      v.push_back({"ShapeZRP", LampSource::AxisPulses, 2, 1});
    }
    v.push_back({"ShapeXRDY", LampSource::StatusLed, 0, 3});
    v.push_back({"ShapeYRDY", LampSource::StatusLed, 0, 7});
    return v;
  }();
  return lamps;
}

bool LampOn(const SourcedLamp& lamp, const FirmwareSnapshot& s, uint32_t held) {
  switch (lamp.source) {
    case LampSource::Held:
      return (held >> lamp.index) & 1;
    case LampSource::AxisPulses:
      // The direction bit alone does not light the lamp: with status 2, bit 1 is set, but the
      // reverse lamp stays dark until the axis is pulsing.
      return s.axisPulsing[lamp.index] && ((s.axisStatus[lamp.index] >> lamp.bit) & 1);
    case LampSource::Input:
      return (s.inputs >> lamp.bit) & 1;
    case LampSource::Output:
      return (s.outputs >> lamp.bit) & 1;
    case LampSource::StatusLed:
      return (s.ledImage >> lamp.bit) & 1;
  }
  return false;
}

}  // namespace sim
