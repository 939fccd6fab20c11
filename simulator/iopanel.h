#pragma once
// The I/O panel of the simulator: momentary buttons standing for the
// controller's inputs X0-X7 and the DOG, limit and zero-pulse inputs of the
// X and Y axes, and of the Z axis on a three-axis model.
//
// A button is held while any mouse button is down on it. X0-X7 reach the
// firmware through its input register at the next 10 ms tick. DOG, LSP and
// LSN raise their input event at once and keep the axis connector's level
// (LSN bit 3, LSP bit 4, DOG bit 5 of the axis inputs) while held. A
// zero-pulse press counts the zero return's zero pulses down once the axis
// has seen its DOG, and sets the zero signal when none are left to count.
#include <QPushButton>

#include <atomic>
#include <cstdint>

namespace sim {

class FirmwareHost;

// Button tags, as the panel's buttons carry them.
enum PanelTag : int {
  PanelX0 = 0,  // X0-X7: 0-7
  PanelDOG0 = 8,
  PanelLSP0 = 9,
  PanelLSN0 = 10,
  PanelDOG1 = 11,
  PanelLSP1 = 12,
  PanelLSN1 = 13,
  PanelPG0 = 14,
  PanelPG1 = 15,
  PanelDOG2 = 16,
  PanelLSP2 = 17,
  PanelLSN2 = 18,
  PanelPG2 = 19,
  PanelButtonCount = 20,
};

class IoPanel {
public:
  explicit IoPanel(FirmwareHost& host) : host_(host) {}

  // Other tags, and those of an axis the model lacks, are ignored. Before
  // the firmware is powered on a press only marks the button held.
  void Press(int tag);
  void Release(int tag);
  // Bit n: the button with tag n is held.
  uint32_t Held() const { return held_.load(); }

private:
  // Firmware lock held: the axis connector levels from the held buttons.
  void StoreAxisInputsLocked(uint32_t held);

  FirmwareHost& host_;
  std::atomic<uint32_t> held_{0};
};

// A panel button: held while any mouse button is down on it (no click, no
// toggle); reports the changes.
class PanelButton : public QPushButton {
  Q_OBJECT
public:
  PanelButton(const QString& name, const QString& caption, int tag, QWidget* parent);
  int Tag() const { return tag_; }
  bool Held() const { return held_; }

signals:
  void HeldChanged(int tag, bool held);

protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

private:
  void SetHeld(bool held);

  int tag_;
  bool held_ = false;
};

}  // namespace sim
