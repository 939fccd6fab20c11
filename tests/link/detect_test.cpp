/*
 * Checks the order in which line settings are tried while a controller stays silent. Each test
 * starts with a fresh state and calls NextDetectSetting repeatedly; every call stands for one
 * unanswered send and updates both the state and the port settings. The tests cover the full
 * sequence, the retries that precede it and the different start used by the baud rate job.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "detect.h"

namespace {

std::string Form(const TLineSettings& s) {
  // Parity codes are 0 for none and 1 for odd; other values print as even.
  const char parity = s.Parity == 0 ? 'N' : s.Parity == 1 ? 'O' : 'E';
  return std::to_string(s.Baud) + " " + std::to_string(s.DataBits) + parity + std::to_string(s.StopBits);
}

// Runs the sequence from the configured settings until it is exhausted and
// lists every setting tried after the first send.
std::vector<std::string> Trials(int retry, bool baudJob, const TLineSettings& configured, const TLineSettings& previous,
                                TDetectState& state) {
  TLineSettings port = configured;
  std::vector<std::string> trials;
  // The limit is far above the longest expected run of 74, so a sequence that never ends fails the
  // size check instead of hanging.
  while (!state.DetectExhausted && trials.size() < 200) {
    NextDetectSetting(state, port, retry, baudJob, previous);
    trials.push_back(Form(port));
  }
  return trials;
}

}  // namespace

TEST(DetectSequence, SeventyTwoCombinationsThenOnceMore9600_7E1) {
  TDetectState state;
  const std::vector<std::string> t = Trials(0, false, {115200, 8, 0, 2}, {}, state);
  // Six rates times twelve forms make 72 trials, and 9600 7E1 is repeated at the end.
  ASSERT_EQ(t.size(), 73u);
  EXPECT_EQ(t[0], "4800 7E1");
  EXPECT_EQ(t[5], "115200 7E1");
  EXPECT_EQ(t[6], "4800 7E2");
  EXPECT_EQ(t[12], "4800 7O1");
  EXPECT_EQ(t[24], "4800 7N1");
  EXPECT_EQ(t[36], "4800 8E1");
  // The rate changes fastest: 50 = 8 * 6 + 2, so this is the ninth form, 8O1, with the third rate,
  // 19200.
  EXPECT_EQ(t[50], "19200 8O1");  // combination 51
  EXPECT_EQ(t[71], "115200 8N2");
  EXPECT_EQ(t[72], "9600 7E1");
  EXPECT_TRUE(state.DetectExhausted);
  EXPECT_TRUE(state.DetectUsed);
  EXPECT_EQ(state.TimeoutResends, 73);
  // Every combination of the six rates and twelve forms is tried once.
  EXPECT_EQ(std::set<std::string>(t.begin(), t.begin() + 72).size(), 72u);
}

TEST(DetectSequence, RetriesWithTheConfiguredSettingsFirst) {
  TDetectState state;
  TLineSettings port{38400, 8, 1, 1};
  NextDetectSetting(state, port, 2, false, {});
  EXPECT_EQ(state.RetryCount, 1);
  EXPECT_EQ(Form(port), "38400 8O1");
  NextDetectSetting(state, port, 2, false, {});
  EXPECT_EQ(state.RetryCount, 2);
  EXPECT_EQ(state.TimeoutResends, 0);
  // Both retries are used up, so the third call moves to the first combination and resets the
  // retry count.
  NextDetectSetting(state, port, 2, false, {});
  EXPECT_EQ(Form(port), "4800 7E1");
  EXPECT_EQ(state.RetryCount, 0);
  EXPECT_EQ(state.TimeoutResends, 1);
}

TEST(DetectSequence, BaudRateJobStartsFromThePreviousSettingsWithoutRetries) {
  TDetectState state;
  const std::vector<std::string> t = Trials(3, true, {115200, 7, 2, 1}, {57600, 8, 0, 1}, state);
  ASSERT_GE(t.size(), 4u);
  EXPECT_EQ(t[0], "57600 8N1");
  EXPECT_EQ(t[1], "4800 7E1");
  EXPECT_EQ(t[2], "9600 7E1");
  EXPECT_EQ(t[3], "19200 7E1");
  // The previous settings come first and the usual 73 trials follow. The retry count of 3 adds
  // nothing in this mode.
  EXPECT_EQ(t.size(), 74u);
}
