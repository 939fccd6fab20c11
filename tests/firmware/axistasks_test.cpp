// Axis operation modes driven as a host drives them: register writes over
// Modbus, input events and the shell's passes (10 ms tick with the status
// update of every axis, 1 ms interrupt, one task step).
#include <algorithm>
#include <cmath>

#include "axistasks.h"
#include "fwtest.h"
#include "specialregs.h"

using namespace fw;
using namespace fwtest;

namespace {

class Axes : public ::testing::Test {
protected:
  void SetUp() override { PowerOn(); }
  // As in the simulator: channel 0 carries nothing but replies.
  static void PowerOn() {
    FirmwarePowerOn();
    F.HostLinkOnChannel0 = true;
  }
  static int D(int axis, int k) { return 1816 + 80 * axis + k; }

  // One millisecond of the shell.
  static void Pass() { ShellMillisecond(); }
  static void RunMs(int ms) {
    for (int i = 0; i < ms; ++i) Pass();
  }
  // Runs until the condition holds (checked every millisecond); the
  // milliseconds it took, or -1 after the limit.
  template <typename Condition>
  static int RunUntil(Condition done, int limit = 30000) {
    for (int ms = 0; ms < limit; ++ms) {
      if (done()) return ms;
      Pass();
    }
    return -1;
  }

  static void Write(int d, uint16_t value) { ASSERT_EQ(WriteSingle(0x1000 + d, value).substr(3, 2), "06") << d; }
  static void Write32(int d, int32_t value) {
    const uint32_t v = uint32_t(value);
    ASSERT_EQ(WriteMultiple(0x1000 + d, {v & 0xFFFF, v >> 16}).substr(3, 2), "10") << d;
  }
  static int32_t Read32(int d) { return int32_t(DReg32(d)); }
  static int32_t Position(int axis) { return Read32(D(axis, 32)); }
  static int32_t Speed(int axis) { return Read32(D(axis, 34)); }
  static uint16_t Status(int axis) { return DReg(D(axis, 40)); }
  static uint16_t Error(int axis) { return DReg(D(axis, 41)); }
  static bool Busy(int axis) { return Status(axis) & 4; }
  static void Event(int axis, int code) {
    F.InputEventCode = uint16_t(8 * axis + code);
    InputEventDispatch();
  }

  // Quick ramps: bias 100 pps, maximum 20000 pps, 100 ms ramps.
  static void Parameters(int axis) {
    Write32(D(axis, 6), 20000);
    Write32(D(axis, 8), 100);
    Write(D(axis, 20), 100);
    Write(D(axis, 21), 100);
  }
  // A positioning or jog from the idle axis, run to its end.
  static void Command(int axis, uint16_t command) {
    Write(D(axis, 30), 0);
    Write(D(axis, 30), command);
  }
  static void MoveTo(int axis, int32_t target, int32_t speed = 10000) {
    Write32(D(axis, 22), target);
    Write32(D(axis, 24), speed);
    Command(axis, 0x0100);
    RunMs(5);
    ASSERT_GE(RunUntil([&] { return !Busy(axis); }), 0);
    RunMs(20);
  }
};

TEST_F(Axes, PositioningMovesExactlyToTheTarget) {
  for (int axis = 0; axis < AxisCount; ++axis) {
    SCOPED_TRACE(axis);
    PowerOn();
    Parameters(axis);
    const uint16_t clock = DReg(1013);
    Write32(D(axis, 22), 30000);
    Write32(D(axis, 24), 10000);
    Write(D(axis, 30), 0x0100);
    RunMs(300);
    EXPECT_EQ(uint16_t(DReg(1013) - clock), 300);
    EXPECT_EQ(Status(axis), 4 | 1);  // busy, forward
    EXPECT_EQ(Speed(axis), 10000);
    EXPECT_FALSE(StatusWord(F.Contexts[axis], 3) & 1);  // not ready
    ASSERT_GE(RunUntil([&] { return !Busy(axis); }), 0);
    RunMs(20);
    EXPECT_EQ(Position(axis), 30000);
    EXPECT_EQ(Read32(D(axis, 36)), 30000);
    EXPECT_EQ(Speed(axis), 0);
    EXPECT_EQ(Status(axis), 0);
    EXPECT_EQ(Error(axis), 0);
    EXPECT_TRUE(StatusWord(F.Contexts[axis], 3) & 1);
    // The output's pulse flag drops once no pulses go out.
    EXPECT_EQ(F.ModuleRegisterTable[AxisRegisterBase(axis) + 9], 0u);

    // Absolute coordinates: back to a target below the position.
    Write32(D(axis, 22), -500);
    Command(axis, 0x0100);
    RunMs(100);
    EXPECT_EQ(Status(axis), 4 | 2);  // busy, reverse
    ASSERT_GE(RunUntil([&] { return !Busy(axis); }), 0);
    RunMs(20);
    EXPECT_EQ(Position(axis), -500);
    for (int other = 0; other < AxisCount; ++other) {
      if (other != axis) {
        EXPECT_EQ(Position(other), 0) << other;
      }
    }
  }
}

TEST_F(Axes, RefusedStartsAndMovesOfLengthZero) {
  const int axis = AxisCount - 1;
  Parameters(axis);
  // A positioning to where the axis stands is done, not an error.
  MoveTo(axis, 0);
  EXPECT_EQ(Error(axis), 0);
  EXPECT_FALSE(StatusWord(F.Contexts[axis], 3) & 2);
  // A speed equal to the bias is refused; the maximum is accepted.
  MoveTo(axis, 1000, 100);
  EXPECT_EQ(Error(axis), 0x21);
  EXPECT_EQ(Status(axis), 8);
  EXPECT_TRUE(StatusWord(F.Contexts[axis], 3) & 2);
  EXPECT_EQ(Position(axis), 0);
  Write(D(axis, 31), 1);  // clear the error
  MoveTo(axis, 1000, 20000);
  EXPECT_EQ(Error(axis), 0);
  EXPECT_EQ(Position(axis), 1000);
}

TEST_F(Axes, AbsoluteTwoSpeedPositioning) {
  const int axis = 0;
  Parameters(axis);
  MoveTo(axis, 100);
  // From 100: to 50, then on to 20 (-50, then -30).
  Write32(D(axis, 22), 50);
  Write32(D(axis, 26), 20);
  Write32(D(axis, 24), 5000);
  Write32(D(axis, 28), 2000);
  Command(axis, 0x0400);
  RunMs(5);
  ASSERT_GE(RunUntil([&] { return !Busy(axis); }), 0);
  RunMs(20);
  EXPECT_EQ(Position(axis), 20);
  EXPECT_EQ(Error(axis), 0);
  // From 100 to 50 and 80: the second part goes nowhere, which is refused.
  MoveTo(axis, 100);
  Write32(D(axis, 22), 50);
  Write32(D(axis, 26), 80);
  Command(axis, 0x0400);
  RunMs(50);
  EXPECT_EQ(Error(axis), 0x12);
  EXPECT_EQ(Position(axis), 100);
}

TEST_F(Axes, JogRunsUntilItsBitFallsAndTakesSpeedChanges) {
  for (int axis = 0; axis < AxisCount; ++axis) {
    SCOPED_TRACE(axis);
    PowerOn();
    Parameters(axis);
    for (uint16_t jog : {uint16_t(0x0004), uint16_t(0x0008)}) {
      SCOPED_TRACE(jog);
      Write32(D(axis, 10), 10000);
      Command(axis, jog);
      RunMs(400);
      EXPECT_EQ(Speed(axis), 10000);
      Write32(D(axis, 10), 4000);  // the jog speed, taken while jogging
      RunMs(200);
      EXPECT_EQ(Speed(axis), 4000);
      // The falling bit decelerates to a stop.
      const int32_t before = Position(axis);
      Write(D(axis, 30), 0);
      int32_t last = Speed(axis);
      int ticks = 0;
      for (int ms = 0; ms < 2000 && Busy(axis); ms += 10, ++ticks) {
        RunMs(10);
        EXPECT_LE(Speed(axis), last);
        last = Speed(axis);
      }
      EXPECT_FALSE(Busy(axis));
      EXPECT_GT(ticks, 2);
      EXPECT_GT(std::abs(Position(axis) - before), 20);
      EXPECT_EQ(F.Contexts[axis].StateFunction, &AxisIdle);
    }
  }
}

TEST_F(Axes, LimitEventsStopARunningMove) {
  for (bool atOnce : {false, true}) {
    SCOPED_TRACE(atOnce);
    PowerOn();
    const int axis = AxisCount - 1;
    Parameters(axis);
    Write(D(axis, 31), atOnce ? 0x80 : 0);
    Write32(D(axis, 10), 20000);
    Command(axis, 0x0004);
    RunMs(300);
    ASSERT_EQ(Speed(axis), 20000);
    Event(axis, 4);  // LSP
    RunMs(20);
    if (atOnce) {
      EXPECT_EQ(Speed(axis), 0);
    } else {
      EXPECT_GT(Speed(axis), 0);
      EXPECT_LT(Speed(axis), 20000);
    }
    EXPECT_GE(RunUntil([&] { return !Busy(axis); }, 1000), 0);
    EXPECT_EQ(Error(axis), 0);  // a limit during a move is no error
  }
}

TEST_F(Axes, LimitInputsAndPendingErrorsRefuseStarts) {
  const int axis = 0;
  Parameters(axis);
  Write32(D(axis, 10), 5000);
  F.AxisInputs[axis] = 0x10;  // LSP on
  Command(axis, 0x0004);
  RunMs(50);
  EXPECT_EQ(Error(axis), 0x31);
  EXPECT_EQ(Position(axis), 0);
  F.AxisInputs[axis] = 0x08;  // LSN on
  Command(axis, 0x0008);
  RunMs(50);
  EXPECT_EQ(Error(axis), 0x32);
  // A limit error clears itself at the next start that the inputs allow.
  Command(axis, 0x0004);
  RunMs(100);
  EXPECT_EQ(Error(axis), 0);
  EXPECT_TRUE(Busy(axis));
  Write(D(axis, 30), 0);
  ASSERT_GE(RunUntil([&] { return !Busy(axis); }), 0);
  F.AxisInputs[axis] = 0;

  // Any other error refuses every start until the control word clears it.
  Write32(D(axis, 10), 100);  // the bias speed: refused
  Command(axis, 0x0004);
  RunMs(20);
  ASSERT_EQ(Error(axis), 0x21);
  Write32(D(axis, 10), 5000);
  Write32(D(axis, 22), 5000);
  Write32(D(axis, 24), 5000);
  Write32(D(axis, 26), 6000);
  Write32(D(axis, 28), 3000);
  const int32_t start = Position(axis);
  for (uint16_t command : {0x0100, 0x0200, 0x0400, 0x0800, 0x0010, 0x0004, 0x0008}) {
    SCOPED_TRACE(command);
    Command(axis, command);
    RunMs(100);
    EXPECT_EQ(Position(axis), start);
    EXPECT_EQ(Error(axis), 0x21);
    Write(D(axis, 30), 0);
    RunMs(20);
  }
  Write(D(axis, 31), 1);
  Command(axis, 0x0004);
  RunMs(100);
  EXPECT_GT(Position(axis), start);
}

TEST_F(Axes, InterruptPositioningTravelsItsDistanceAfterTheDog) {
  struct Case {
    uint16_t command;
    int32_t distance1, distance2, speed2;  // the distance travelled after the DOG
  } cases[] = {{0x0200, 4000, 0, 0}, {0x0800, 0, 3000, 2000}, {0x0800, 0, -3000, 2000}};
  for (const Case& c : cases) {
    for (int axis = 0; axis < AxisCount; ++axis) {
      SCOPED_TRACE(testing::Message() << c.command << " " << c.distance2 << " axis " << axis);
      PowerOn();
      Parameters(axis);
      Write32(D(axis, 22), c.distance1);
      Write32(D(axis, 24), 10000);
      Write32(D(axis, 26), c.distance2);
      Write32(D(axis, 28), c.speed2);
      Command(axis, c.command);
      RunMs(300);
      ASSERT_EQ(Speed(axis), 10000);
      Event(axis, 5);  // DOG
      const int32_t atDog = Position(axis);
      if (c.speed2) {
        RunMs(200);
        EXPECT_EQ(Speed(axis), c.speed2);
      }
      ASSERT_GE(RunUntil([&] { return !Busy(axis); }), 0);
      RunMs(20);
      const int32_t expected = c.distance1 ? c.distance1 : c.distance2;
      // One planned tick at full speed goes out after the event.
      EXPECT_NEAR(Position(axis) - atDog, expected, 150);
    }
  }
}

TEST_F(Axes, ZeroReturnEndsAtTheHomePosition) {
  struct Case {
    int16_t offset;   // word 17: a negative offset is a move of its own, backwards
    bool startOnDog;  // standing on the DOG: the search backs off first
  } cases[] = {{0, false}, {-50, false}, {0, true}};
  for (const Case& c : cases) {
    for (int axis = 0; axis < AxisCount; ++axis) {
      SCOPED_TRACE(testing::Message() << c.offset << " " << c.startOnDog << " axis " << axis);
      PowerOn();
      Parameters(axis);
      uint32_t* reg = &F.ModuleRegisterTable[AxisRegisterBase(axis)];
      Write(D(axis, 0), 0x0100);  // search forward
      Write32(D(axis, 12), 10000);
      Write32(D(axis, 14), 1000);
      Write(D(axis, 17), uint16_t(c.offset));
      Write32(D(axis, 18), 777);
      F.AxisInputs[axis] = c.startOnDog ? 0x20 : 0;
      Command(axis, 0x0040);
      RunMs(300);
      // The shell's DOG button with no zero pulses to count stops the output.
      auto dog = [&] {
        Event(axis, 5);
        reg[16] |= 1;
      };
      if (c.startOnDog) {
        EXPECT_LT(Position(axis), 0);  // backing off the DOG
        F.AxisInputs[axis] = 0;
        dog();
        RunMs(300);
        EXPECT_GT(Speed(axis), 0);  // searching forward again
      }
      const int32_t atDog = Position(axis);
      dog();
      ASSERT_GE(RunUntil([&] { return !(F.Contexts[axis].Profile.ProfileFlags & ProfileRunning); }, 50), 0);
      const int32_t stopped = int32_t(reg[10]);
      EXPECT_LE(stopped - atDog, 200);
      if (c.offset < 0) {
        RunMs(20);
        EXPECT_TRUE(reg[8] & 0x10);                                                          // driven backwards ...
        ASSERT_GE(RunUntil([&] { return Position(axis) == stopped + c.offset; }, 2000), 0);  // ... and counted so
      }
      EXPECT_TRUE(Busy(axis));
      const int settle = RunUntil([&] { return Position(axis) == 777; }, 2000);
      EXPECT_GE(settle, 230);
      EXPECT_LE(settle, 300);
      RunMs(20);
      EXPECT_FALSE(Busy(axis));
      EXPECT_EQ(Error(axis), 0);
    }
  }
}

TEST_F(Axes, HandwheelFollowsTheCounterImage) {
  for (int axis = 0; axis < AxisCount; ++axis) {
    SCOPED_TRACE(axis);
    PowerOn();
    Parameters(axis);
    Write(D(axis, 48), 5);  // sampled every 32 ms
    Command(axis, 0x0020);
    RunMs(50);
    EXPECT_TRUE(Busy(axis));
    Write32(D(axis, 46), 500);
    ASSERT_GE(RunUntil([&] { return Position(axis) == 500; }, 2000), 0);
    Write(D(axis, 42), 3);  // three pulses per count
    Write32(D(axis, 46), 400);
    ASSERT_GE(RunUntil([&] { return Position(axis) == 200; }, 2000), 0);
    RunMs(200);
    EXPECT_EQ(Position(axis), 200);
    Write(D(axis, 30), 0);
    RunMs(50);
    EXPECT_FALSE(Busy(axis));
    EXPECT_EQ(F.Contexts[axis].StateFunction, &AxisIdle);
  }
}

TEST_F(Axes, VariableSpeedReversesOnASpeedOfTheOtherSign) {
  for (int axis = 0; axis < AxisCount; ++axis) {
    SCOPED_TRACE(axis);
    PowerOn();
    Parameters(axis);
    Write32(D(axis, 24), 5000);
    Command(axis, 0x0010);
    RunMs(300);
    EXPECT_EQ(Speed(axis), 5000);
    EXPECT_EQ(Status(axis), 4 | 1);
    Write32(D(axis, 24), 8000);
    RunMs(200);
    EXPECT_EQ(Speed(axis), 8000);
    Write32(D(axis, 24), -3000);
    ASSERT_GE(RunUntil([&] { return Status(axis) == (4 | 2); }, 1000), 0);
    RunMs(300);
    EXPECT_EQ(Speed(axis), 3000);
    const int32_t reversing = Position(axis);
    RunMs(100);
    EXPECT_LT(Position(axis), reversing);
    // Speed 0 stops the axis; the mode waits for a speed.
    Write32(D(axis, 24), 0);
    ASSERT_GE(RunUntil([&] { return Speed(axis) == 0; }, 1000), 0);
    RunMs(100);
    EXPECT_TRUE(Busy(axis));
    Write(D(axis, 30), 0);
    RunMs(30);
    EXPECT_FALSE(Busy(axis));
    // Started without a speed, the falling bit still ends the mode.
    Command(axis, 0x0010);
    RunMs(30);
    Write(D(axis, 30), 0);
    RunMs(30);
    Write32(D(axis, 24), 5000);
    RunMs(100);
    EXPECT_FALSE(Busy(axis));
    EXPECT_EQ(F.Contexts[axis].StateFunction, &AxisIdle);
  }
}

TEST_F(Axes, ManualInputsJogTheAxis) {
  const int axis = AxisCount - 1;
  Parameters(axis);
  Write(D(axis, 59), 0x0F00 | 2);  // X2-X5 enabled
  F.InputRegister = 1 << (8 + 2);  // X2: jog forward
  const int started = RunUntil([&] { return Busy(axis); }, 500);
  EXPECT_GE(started, 0);
  EXPECT_LE(started, 80);  // sampled every 50 ms, after the input filter
  EXPECT_EQ(DReg(D(axis, 30)), 0x0004);
  RunMs(200);
  EXPECT_GT(Position(axis), 0);
  F.InputRegister = 0;
  ASSERT_GE(RunUntil([&] { return !Busy(axis); }, 1000), 0);
  F.InputRegister = 1 << (8 + 3);  // X3: jog reverse
  RunMs(500);
  EXPECT_EQ(Status(axis), 4 | 2);
  F.InputRegister = 0;
  ASSERT_GE(RunUntil([&] { return !Busy(axis); }, 1000), 0);
  EXPECT_EQ(DReg(D(axis, 30)), 0);
}

TEST_F(Axes, MechanicalUnitsConvertWithTheFactor167) {
  const int axis = 0;
  Write(D(axis, 0), 1);  // mechanical: 2000 pulses per 1000 um
  Write32(D(axis, 6), 1000);
  Write32(D(axis, 8), 0);
  Write32(D(axis, 22), 100000);
  Write32(D(axis, 24), 100);  // cm/min: 100 x 2 x 167 pps
  Command(axis, 0x0100);
  RunMs(1000);
  EXPECT_EQ(Speed(axis), 33400);
  EXPECT_EQ(Read32(D(axis, 38)), 100);
  EXPECT_EQ(Read32(D(axis, 36)), Position(axis) / 2);
  ASSERT_GE(RunUntil([&] { return !Busy(axis); }), 0);
  RunMs(20);
  EXPECT_EQ(Position(axis), 200000);
  EXPECT_EQ(Read32(D(axis, 36)), 100000);
  EXPECT_EQ(Read32(D(axis, 38)), 0);
}

TEST_F(Axes, IncrementalMovesCarryTheFractionOfAPulse) {
  const int axis = AxisCount - 1;
  Write(D(axis, 0), 0x1002);  // incremental, compound units (speeds in pps)
  Write32(D(axis, 2), 3);     // 3 pulses per 7 units
  Write32(D(axis, 4), 7);
  Write32(D(axis, 22), 1);
  Write32(D(axis, 24), 5000);
  for (int i = 0; i < 1000; ++i) {
    Write(D(axis, 30), 0x0100);
    RunMs(3);
    ASSERT_GE(RunUntil([&] { return F.Contexts[axis].StateFunction == &AxisIdle && !Busy(axis); }, 200), 0) << i;
    Write(D(axis, 30), 0);
  }
  RunMs(20);
  EXPECT_NEAR(Position(axis), 1000.0 * 3 / 7, 1.0);
  EXPECT_EQ(Error(axis), 0);
}

TEST_F(Axes, ControlWordBit15RestoresEveryAxisParameters) {
  for (int a = 0; a < AxisCount; ++a) {
    Write32(D(a, 2), 7);
    Write32(D(a, 10), 123);
  }
  Write(D(0, 31), 0x8000);
  EXPECT_EQ(DReg(D(0, 31)), 0x8000);
  RunMs(10);
  EXPECT_EQ(ReadRegister(0x1000 + D(0, 31)), 0u);
  for (int a = 0; a < AxisCount; ++a) {
    EXPECT_EQ(Read32(D(a, 2)), 2000) << a;
    EXPECT_EQ(Read32(D(a, 10)), 5000) << a;
  }
}

}  // namespace
