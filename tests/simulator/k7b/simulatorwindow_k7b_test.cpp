// The three-axis simulator's window: its caption, and the status of the Z
// axis refreshed with the other axes.
#include <gtest/gtest.h>

#include <set>

#include "../simtestutil.h"
#include "firmware.h"
#include "simulatorwindow.h"

namespace {

TEST(SimulatorWindowK7B, CaptionAndZStatus) {
  App();
  sim::SimulatorWindow window(0);
  EXPECT_EQ(window.windowTitle(), "QZsimulator_K7B, Feb 27 2009");
  window.show();
  // Jog Z forward as the XY chart's buttons do.
  window.Host().Run([] {
    fw::DReg(2006) = 4;
    fw::SpecialRegisterWritten(2006 - 1796);
  });
  window.Host().Nudge();
  std::set<int32_t> positions;
  EXPECT_TRUE(SpinUntil([&] {
    positions.insert(window.Host().Run([] { return int32_t(fw::DReg32(2012)); }));
    return positions.size() >= 5;
  }));
  EXPECT_EQ(window.Host().Snapshot().axisStatus[2] & 5, 5);  // busy, forward
  // Its speed reaches the jog speed (D1986).
  EXPECT_TRUE(SpinUntil([&] { return window.Host().Run([] { return fw::DReg32(2014) == fw::DReg32(1986); }); }));
  window.close();
}

}  // namespace
