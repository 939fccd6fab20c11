#pragma once
// The lamps of the simulator's controller face: a lamp widget painting a
// round (or rounded) light, a black strip holding a row of them with their
// captions, and the table of the lamps that follow a firmware source, in the
// order of the window's refresh.
#include <QColor>
#include <QWidget>

#include <array>
#include <cstdint>
#include <vector>

#include "firmwarehost.h"

namespace sim {

class Lamp : public QWidget {
  Q_OBJECT
public:
  enum class Shape { Round, Rounded };
  static QColor OnColor() { return QColor(Qt::red); }
  static QColor OffColor() { return QColor(Qt::white); }
  static QColor PowerColor() { return QColor(0, 255, 0); }         // lime
  static QColor ResourceColor() { return QColor(192, 192, 192); }  // silver

  Lamp(const QString& name, QColor color, Shape shape, QWidget* parent = nullptr);
  QColor Color() const { return color_; }
  // Repaints only when the colour changes.
  void SetColor(const QColor& color);
  void SetOn(bool on) { SetColor(on ? OnColor() : OffColor()); }
  // Repaints so far (tests).
  int Paints() const { return paints_; }

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  QColor color_;
  Shape shape_;
  int paints_ = 0;
};

// A black strip of lamps, each with its caption in white below it.
class LampStrip : public QWidget {
  Q_OBJECT
public:
  static constexpr int Height = 38;

  // pitch: horizontal distance of two lamps.
  LampStrip(const QString& name, int pitch, QWidget* parent);
  // The width that `count` lamps take.
  static int Width(int count, int pitch) { return 8 + count * pitch; }
  // Adds a lamp in the next place along the strip.
  Lamp* Add(const QString& lampName, const QString& caption, QColor color, Lamp::Shape shape);

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  int pitch_;
  std::vector<std::pair<QRect, QString>> captions_;
};

// Where a lamp takes its state from.
enum class LampSource {
  Held,        // a panel button held down (index = the button's tag)
  AxisPulses,  // the axis's pulse output in the direction of a bit of its
               // word 40 (index = axis; bit 0 forward, 1 reverse): lit
               // while the axis puts out pulses that way
  Input,       // an input X0-X7 of the firmware's device memory
  Output,      // an output Y0-Y7
  StatusLed,   // a bit of the status LED image
};

struct SourcedLamp {
  const char* name;  // object name of the lamp
  LampSource source;
  int index;
  int bit;
};

// The lamps that have a source, in the order in which the refresh colours them.
const std::vector<SourcedLamp>& SourcedLamps();
// Whether a lamp is on for a firmware snapshot and the panel's held buttons
// (bit n = the button with tag n).
bool LampOn(const SourcedLamp& lamp, const FirmwareSnapshot& s, uint32_t held);

}  // namespace sim
