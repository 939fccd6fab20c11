#pragma once
// The jog buttons of the XY path chart: which register each writes, what a
// press and a release write, and which way a write goes to the controller.
//
// A press (any mouse button) writes 4 (Jog+) or 8 (Jog-) into the axis's
// operation command register, a release writes 0. While monitoring runs a
// write joins the monitor-write queue, which the monitoring job sends after
// the reads of its round. With monitoring off a press sends nothing; a
// release then still writes the axis's stop, through the service job: a jog
// may run that this NewArvane cannot know of (its release lost with the
// link, or a NewArvane that ended before QZ confirmed it), and the stop of
// an axis that stands changes nothing.
//
// Plain C++.
#include <cstdint>
#include <string>

#include "routingchartmodel.h"

// One jog button: its object name, its axis and its direction.
struct TJogButton {
  const char* Name;
  TRoutingAxis Axis;
  bool Plus;
};

inline constexpr int JogButtonCount = 6;
// cxButton_XjogP, cxButton_XjogN, cxButton_YjogP, cxButton_YjogN,
// cxButton_ZjogP, cxButton_ZjogN, in this order.
const TJogButton& JogButton(int index);

// The operation command register of an axis: "D1846", "D1926", "D2006".
const char* JogRegister(TRoutingAxis axis);
inline constexpr int32_t JogPlusValue = 4;
inline constexpr int32_t JogMinusValue = 8;
inline constexpr int32_t JogReleaseValue = 0;
// The display format of the written value.
inline constexpr const char* JogWriteFormat = "dec16s";

// One write a jog button makes, and its way.
struct TJogWrite {
  enum TRoute {
    None,          // nothing is sent
    MonitorWrite,  // the monitor-write queue
    ServiceWrite,  // once through the service job (monitoring is off)
  };
  TRoute Route = None;
  std::string Device;
  int32_t Value = 0;
  bool operator==(const TJogWrite&) const = default;
};

// What presses sent, per axis, so that a release knows whether a jog may be
// running.
class TJogRules {
public:
  TJogWrite Press(const TJogButton& button, bool monitoring);
  TJogWrite Release(const TJogButton& button, bool monitoring) const;
  // The release of an axis, as a button of the axis released.
  TJogWrite Stop(TRoutingAxis axis, bool monitoring) const;
  // A press of the axis has been sent and QZ has not confirmed a stop since.
  bool MayJog(TRoutingAxis axis) const { return sent_[axis]; }
  // QZ has confirmed a release of the axis: no jog of it runs.
  void Stopped(TRoutingAxis axis) { sent_[axis] = false; }

private:
  bool sent_[3] = {false, false, false};
};
