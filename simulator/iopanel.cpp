#include "iopanel.h"

#include <QMouseEvent>

#include "firmware.h"
#include "firmwarehost.h"

namespace sim {

namespace {

// Connector bits of the axis inputs.
constexpr uint8_t InputLSN = 0x08;
constexpr uint8_t InputLSP = 0x10;
constexpr uint8_t InputDOG = 0x20;
// Input event codes of the X axis (the Y axis adds 8).
constexpr uint16_t EventLSN = 3;
constexpr uint16_t EventLSP = 4;
constexpr uint16_t EventDOG = 5;
// Module registers of an axis: the zero return's zero-pulse countdown and
// the register whose bit 0 is the zero signal.
constexpr int RegZeroPulses = 12;
constexpr int RegZeroSignal = 16;
constexpr uint32_t DogSeen = 1u << 10;

int AxisOf(int tag) {
  switch (tag) {
    case PanelDOG1:
    case PanelLSP1:
    case PanelLSN1:
    case PanelPG1:
      return 1;
    default:
      return 0;
  }
}

void RaiseInputEvent(int axis, uint16_t code) {
  fw::F.InputEventCode = uint16_t(8 * axis + code);
  fw::InputEventDispatch();
}

uint32_t& ZeroPulses(int axis) { return fw::ModuleRegister(fw::AxisContext(axis), RegZeroPulses); }
void SetZeroSignal(int axis) { fw::ModuleRegister(fw::AxisContext(axis), RegZeroSignal) |= 1; }

}  // namespace

void IoPanel::StoreAxisInputsLocked(uint16_t held) {
  struct Levels {
    int dog, lsp, lsn;
  };
  static const Levels axes[2] = {{PanelDOG0, PanelLSP0, PanelLSN0}, {PanelDOG1, PanelLSP1, PanelLSN1}};
  for (int axis = 0; axis < 2 && axis < fw::AxisCount; ++axis) {
    uint8_t& in = fw::F.AxisInputs[axis];
    in = uint8_t(in & ~(InputLSN | InputLSP | InputDOG));
    if ((held >> axes[axis].dog) & 1) in |= InputDOG;
    if ((held >> axes[axis].lsp) & 1) in |= InputLSP;
    if ((held >> axes[axis].lsn) & 1) in |= InputLSN;
  }
}

void IoPanel::Press(int tag) {
  if (tag < 0 || tag >= PanelButtonCount) return;
  const uint16_t held = uint16_t(held_.fetch_or(uint16_t(1u << tag)) | (1u << tag));
  if (tag < 8) {
    host_.SetInputSwitches(uint8_t(held));
    return;
  }
  if (!host_.PoweredOn()) return;
  const int axis = AxisOf(tag);
  host_.Run([&] {
    StoreAxisInputsLocked(held);
    switch (tag) {
      case PanelDOG0:
      case PanelDOG1:
        RaiseInputEvent(axis, EventDOG);
        if (ZeroPulses(axis) == 0) SetZeroSignal(axis);
        break;
      case PanelLSP0:
      case PanelLSP1:
        RaiseInputEvent(axis, EventLSP);
        break;
      case PanelLSN0:
      case PanelLSN1:
        RaiseInputEvent(axis, EventLSN);
        break;
      case PanelPG0:
      case PanelPG1:
        if (fw::AxisContext(axis).AxisEvents & DogSeen) {
          if (ZeroPulses(axis) > 0)
            --ZeroPulses(axis);
          else
            SetZeroSignal(axis);
        }
        break;
      default:
        break;
    }
  });
  host_.Nudge();
}

void IoPanel::Release(int tag) {
  if (tag < 0 || tag >= PanelButtonCount) return;
  const uint16_t held = uint16_t(held_.fetch_and(uint16_t(~(1u << tag))) & ~(1u << tag));
  if (tag < 8) {
    host_.SetInputSwitches(uint8_t(held));
    return;
  }
  if (!host_.PoweredOn()) return;
  host_.Run([&] { StoreAxisInputsLocked(held); });
}

PanelButton::PanelButton(const QString& name, const QString& caption, int tag, QWidget* parent)
    : QPushButton(caption, parent), tag_(tag) {
  setObjectName(name);
  // A key would click the button, not hold it: the panel is worked with the mouse.
  setFocusPolicy(Qt::NoFocus);
}

void PanelButton::SetHeld(bool held) {
  if (held == held_) return;
  held_ = held;
  setDown(held);
  emit HeldChanged(tag_, held);
}

void PanelButton::mousePressEvent(QMouseEvent* event) {
  event->accept();
  SetHeld(true);
}

void PanelButton::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
  // Held while any mouse button is still down.
  if (event->buttons() == Qt::NoButton) SetHeld(false);
}

void PanelButton::mouseMoveEvent(QMouseEvent* event) { event->accept(); }

}  // namespace sim
