/*
 * Reduces relay readings to one run state and shows it as text and colour on the O100 panel.
 * Unknown never results from readings, so a caller has to pass it itself.
 */
#include "runstate.h"

#include "jobmainwindow.h"
#include "language.h"

namespace {
constexpr uint32_t Black = 0x000000;
constexpr uint32_t Grey = 0x808080;
}  // namespace

TRunState RunStateOf(bool o100Stopped, bool o100Error, bool watchdog, bool lowVoltage) {
  // Faults come before the stop flag: stopped with an error gives Error, and low voltage while
  // O100 runs gives LowVoltage, not Run.
  if (o100Error) return TRunState::Error;
  if (watchdog) return TRunState::Watchdog;
  if (lowVoltage) return TRunState::LowVoltage;
  return o100Stopped ? TRunState::Stop : TRunState::Run;
}

void ShowRunState(TJobFrame& frame, TRunState state) {
  constexpr int panel = TJobFrame::O100Panel;
  switch (state) {
    case TRunState::Run:
      frame.SetStatusPanel(panel, TrNoop("O100:Run"), TJobFrame::RunningColor);
      return;
    case TRunState::Stop:
      frame.SetStatusPanel(panel, TrNoop("O100:Stop"), TJobFrame::StoppedColor);
      return;
    case TRunState::Error:
      frame.SetStatusPanel(panel, TrNoop("O100:Error"), Black);
      return;
    case TRunState::Watchdog:
      frame.SetStatusPanel(panel, TrNoop("O100:WDT"), Black);
      return;
    case TRunState::LowVoltage:
      frame.SetStatusPanel(panel, TrNoop("O100:LV"), Black);
      return;
    case TRunState::Unknown:
      frame.SetStatusPanel(panel, TrNoop("O100:?"), Grey);
      return;
  }
}
