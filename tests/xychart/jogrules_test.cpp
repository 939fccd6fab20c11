// The jog buttons: each button's register and values, and which way a
// press and a release go with monitoring on and off (a release always
// writes the stop); a jog may run from its press until QZ has confirmed a
// stop of the axis.
#include <gtest/gtest.h>

#include "jogrules.h"

TEST(JogRules, EachButtonWritesFourOrEightAndZeroToItsAxisRegister) {
  struct Case {
    const char* name;
    const char* device;
    int32_t press;
  } cases[] = {
      {"cxButton_XjogP", "D1846", 4}, {"cxButton_XjogN", "D1846", 8}, {"cxButton_YjogP", "D1926", 4},
      {"cxButton_YjogN", "D1926", 8}, {"cxButton_ZjogP", "D2006", 4}, {"cxButton_ZjogN", "D2006", 8},
  };
  for (int i = 0; i < JogButtonCount; ++i) {
    const Case& c = cases[i];
    const TJogButton& button = JogButton(i);
    EXPECT_STREQ(button.Name, c.name);
    TJogRules rules;
    EXPECT_EQ(rules.Press(button, true), (TJogWrite{TJogWrite::MonitorWrite, c.device, c.press})) << c.name;
    EXPECT_TRUE(rules.MayJog(button.Axis));
    EXPECT_EQ(rules.Release(button, true), (TJogWrite{TJogWrite::MonitorWrite, c.device, 0})) << c.name;
    EXPECT_TRUE(rules.MayJog(button.Axis));  // until QZ has confirmed the release
    rules.Stopped(button.Axis);
    EXPECT_FALSE(rules.MayJog(button.Axis));
  }
}

TEST(JogRules, WithMonitoringOffAPressSendsNothingAndAReleaseWritesTheStop) {
  const TJogButton& xPlus = JogButton(0);
  const TJogButton& yMinus = JogButton(3);
  TJogRules rules;
  // Pressed with monitoring off: nothing, and no jog may run; released: the
  // stop all the same (a jog may run that these rules never saw).
  EXPECT_EQ(rules.Press(xPlus, false), TJogWrite{});
  EXPECT_FALSE(rules.MayJog(AxisX));
  EXPECT_EQ(rules.Release(xPlus, false), (TJogWrite{TJogWrite::ServiceWrite, "D1846", 0}));
  // Pressed while monitoring ran, released after it stopped: the 0 goes
  // through the service job, and the jog may run until QZ has confirmed it.
  rules.Press(yMinus, true);
  EXPECT_EQ(rules.Release(yMinus, false), (TJogWrite{TJogWrite::ServiceWrite, "D1926", 0}));
  EXPECT_EQ(rules.Press(yMinus, false), TJogWrite{});
  EXPECT_EQ(rules.Stop(AxisY, false), (TJogWrite{TJogWrite::ServiceWrite, "D1926", 0}));
  EXPECT_TRUE(rules.MayJog(AxisY));
  rules.Stopped(AxisY);
  EXPECT_FALSE(rules.MayJog(AxisY));
  // A release while monitoring runs joins its queue.
  EXPECT_EQ(rules.Release(xPlus, true), (TJogWrite{TJogWrite::MonitorWrite, "D1846", 0}));
}
