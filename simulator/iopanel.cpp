#include "iopanel.h"

#include <QMouseEvent>

#include "axisparameterwords.h"
#include "firmware.h"
#include "firmwarehost.h"

namespace sim {

namespace {

// Connector bits of the axis inputs.
constexpr uint8_t InputLSN = axisword::InputMask(axisword::InputLsn);
constexpr uint8_t InputLSP = axisword::InputMask(axisword::InputLsp);
constexpr uint8_t InputDOG = axisword::InputMask(axisword::InputDog);
// Input event codes of the X axis (the Y axis adds 8, the Z axis 16).
constexpr uint16_t EventLSN = 3;
constexpr uint16_t EventLSP = 4;
constexpr uint16_t EventDOG = 5;
// Module registers of an axis: the zero return's zero-pulse countdown and
// the register whose bit 0 is the zero signal.
constexpr int RegZeroPulses = 12;
constexpr int RegZeroSignal = 16;
constexpr uint32_t DogSeen = 1u << 10;

// The DOG, limit and zero-pulse buttons of each axis.
struct AxisButtons {
  int dog, lsp, lsn, pg;
};
constexpr AxisButtons AxisButtonTags[3] = {{PanelDOG0, PanelLSP0, PanelLSN0, PanelPG0},
                                           {PanelDOG1, PanelLSP1, PanelLSN1, PanelPG1},
                                           {PanelDOG2, PanelLSP2, PanelLSN2, PanelPG2}};

int AxisOf(int tag) {
  for (int axis = 0; axis < 3; ++axis) {
    const AxisButtons& b = AxisButtonTags[axis];
    if (tag == b.dog || tag == b.lsp || tag == b.lsn || tag == b.pg) return axis;
  }
  return -1;
}

void RaiseInputEvent(int axis, uint16_t code) {
  fw::F.InputEventCode = uint16_t(8 * axis + code);
  fw::InputEventDispatch();
}

uint32_t& ZeroPulses(int axis) { return fw::ModuleRegister(fw::AxisContext(axis), RegZeroPulses); }
void SetZeroSignal(int axis) { fw::ModuleRegister(fw::AxisContext(axis), RegZeroSignal) |= 1; }

}  // namespace

void IoPanel::StoreAxisInputsLocked(uint32_t held) {
  for (int axis = 0; axis < fw::AxisCount && axis < 3; ++axis) {
    const AxisButtons& b = AxisButtonTags[axis];
    uint8_t& in = fw::F.AxisInputs[axis];
    in = uint8_t(in & ~(InputLSN | InputLSP | InputDOG));
    if ((held >> b.dog) & 1) in |= InputDOG;
    if ((held >> b.lsp) & 1) in |= InputLSP;
    if ((held >> b.lsn) & 1) in |= InputLSN;
  }
}

void IoPanel::Press(int tag) {
  if (tag < 0 || tag >= PanelButtonCount || AxisOf(tag) >= fw::AxisCount) return;
  const uint32_t held = held_.fetch_or(1u << tag) | (1u << tag);
  if (tag < 8) {
    host_.SetInputSwitches(uint8_t(held));
    return;
  }
  if (!host_.PoweredOn()) return;
  const int axis = AxisOf(tag);
  const AxisButtons& b = AxisButtonTags[axis];
  host_.Run([&] {
    StoreAxisInputsLocked(held);
    if (tag == b.dog) {
      RaiseInputEvent(axis, EventDOG);
      if (ZeroPulses(axis) == 0) SetZeroSignal(axis);
    } else if (tag == b.lsp) {
      RaiseInputEvent(axis, EventLSP);
    } else if (tag == b.lsn) {
      RaiseInputEvent(axis, EventLSN);
    } else if (fw::AxisContext(axis).AxisEvents & DogSeen) {  // the zero pulse
      if (ZeroPulses(axis) > 0)
        --ZeroPulses(axis);
      else
        SetZeroSignal(axis);
    }
  });
  host_.Nudge();
}

void IoPanel::Release(int tag) {
  if (tag < 0 || tag >= PanelButtonCount || AxisOf(tag) >= fw::AxisCount) return;
  const uint32_t held = held_.fetch_and(~(1u << tag)) & ~(1u << tag);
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
