// The Z axis of the three-axis model as the XY chart's jog buttons and a
// program see it: its operation command D2006, its position D2012 and speed
// D2014, and its input image in D1805.
#include "../fwtest.h"
#include "axistasks.h"

using namespace fw;
using namespace fwtest;

namespace {

class ZAxis : public Firmware {
protected:
  void SetUp() override {
    Firmware::SetUp();
    F.HostLinkOnChannel0 = true;
  }
  static void RunMs(int ms) {
    for (int i = 0; i < ms; ++i) {
      if (F.MillisecondCounter % 10 == 9) {
        FirmwareTick10ms();
        for (int a = 0; a < AxisCount; ++a) {
          SelectAxis(a);
          AxisStatusUpdate();
        }
        F.CurrentContext = &MainContext();
      }
      FirmwareTimerIsr1ms();
      FirmwareStep();
    }
  }
  static int32_t D32(int d) { return int32_t(DReg32(d)); }
};

TEST_F(ZAxis, JogThroughD2006) {
  EXPECT_EQ(WriteSingle(0x1000 + 2006, 4).substr(3, 2), "06");
  RunMs(500);
  const int32_t moved = D32(2012);
  EXPECT_GT(moved, 1000);
  EXPECT_EQ(D32(2014), 5000);  // the default jog speed
  EXPECT_EQ(DReg(2016), 4 | 1);
  EXPECT_EQ(D32(1852), 0);  // X and Y stay
  EXPECT_EQ(D32(1932), 0);
  WriteSingle(0x1000 + 2006, 0);
  RunMs(500);
  EXPECT_EQ(D32(2014), 0);
  EXPECT_EQ(DReg(2016), 0);
  const int32_t stopped = D32(2012);
  EXPECT_GE(stopped, moved);
  RunMs(100);
  EXPECT_EQ(D32(2012), stopped);
}

TEST_F(ZAxis, InputImageInD1805StopsAJog) {
  WriteSingle(0x1000 + 2006, 4);
  RunMs(200);
  ASSERT_EQ(DReg(2016) & 4, 4);
  // STOP in the image stops the axis; the image is refreshed from the
  // axis's inputs, six bits of them.
  WriteSingle(0x1000 + 1805, 0x40 | 0x08);
  RunMs(60);
  EXPECT_EQ(DReg(1805), 0);
  RunMs(500);
  EXPECT_EQ(DReg(2016), 0);
  F.AxisInputs[2] = 0xFF;
  RunMs(20);
  EXPECT_EQ(DReg(1805), 0x3F);
  EXPECT_EQ(DReg(1800), 0);
}

}  // namespace
