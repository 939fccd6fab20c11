/*
 * Turns a jog button's press or release into a description of one register write, which the caller
 * must send itself.
 */
#include "jogrules.h"

namespace {

constexpr TJogButton Buttons[JogButtonCount] = {
    {"cxButton_XjogP", AxisX, true},  {"cxButton_XjogN", AxisX, false}, {"cxButton_YjogP", AxisY, true},
    {"cxButton_YjogN", AxisY, false}, {"cxButton_ZjogP", AxisZ, true},  {"cxButton_ZjogN", AxisZ, false},
};

constexpr const char* Registers[3] = {"D1846", "D1926", "D2006"};

}  // namespace

// An index outside 0 to 5 yields the first button, X plus.
const TJogButton& JogButton(int index) { return Buttons[index >= 0 && index < JogButtonCount ? index : 0]; }

// The axis value is the index, so Registers must keep the enum's order.
const char* JogRegister(TRoutingAxis axis) { return Registers[axis]; }

// With monitoring off the flag stays as it was, since no jog goes out.
TJogWrite TJogRules::Press(const TJogButton& button, bool monitoring) {
  if (!monitoring) return {};
  sent_[button.Axis] = true;
  return {TJogWrite::MonitorWrite, JogRegister(button.Axis), button.Plus ? JogPlusValue : JogMinusValue};
}

TJogWrite TJogRules::Release(const TJogButton& button, bool monitoring) const { return Stop(button.Axis, monitoring); }

// Leaves sent_ set, because a stop counts only once Stopped reports it confirmed.
TJogWrite TJogRules::Stop(TRoutingAxis axis, bool monitoring) const {
  return {monitoring ? TJogWrite::MonitorWrite : TJogWrite::ServiceWrite, JogRegister(axis), JogReleaseValue};
}
