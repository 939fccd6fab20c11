#include <gtest/gtest.h>

#include "modbusframe.h"

using namespace ModbusAscii;

TEST(ModbusFrame, RequestFramesOfTheKnownVectors) {
  // Read 2 registers at 0x1000, write ON to coil 0x0500, station 1.
  EXPECT_EQ(BuildRequestFrame(1, 3, 0x1000, 2), ":010310000002EA\r\n");
  EXPECT_EQ(BuildRequestFrame(1, 5, 0x0500, 0xFF00), ":01050500FF00F6\r\n");
  // Broadcast station 0; only the low byte of the station is sent.
  EXPECT_EQ(BuildRequestFrame(0, 3, 0x1000, 2).substr(0, 3), ":00");
  EXPECT_EQ(BuildRequestFrame(static_cast<uint8_t>(0x0102), 3, 0x1000, 2).substr(0, 3), ":02");
}

TEST(ModbusFrame, PayloadFramesCarryByteCountAndLrcOverBinaryBytes) {
  // Write 2 registers 0x000A 0x0102 at 0x0001: the standard example frame.
  const std::string frame = BuildRequestFrame(1, 16, 0x0001, 2, {0x00, 0x0A, 0x01, 0x02});
  EXPECT_EQ(frame, ":01100001000204000A0102DB\r\n");
  // Ten coils, two payload bytes.
  EXPECT_EQ(BuildRequestFrame(1, 15, 0x0013, 10, {0xCD, 0x01}), ":010F0013000A02CD0103\r\n");
  // Other functions carry no payload even when one is given.
  EXPECT_EQ(BuildRequestFrame(1, 6, 0x0001, 3, {0xAA}), ":010600010003F5\r\n");
  const std::vector<uint8_t> bytes = {0x01, 0x03, 0x10, 0x00, 0x00, 0x02};
  EXPECT_EQ(Lrc(bytes), 0xEA);
}

TEST(ModbusFrame, AssemblerJoinsSplitReadsAndDropsNoiseBeforeColon) {
  TAnswerAssembler rx;
  const std::string part1 = "xx\r\n#:0103";
  const std::string part2 = "04001E0001D9\r";
  const std::string part3 = "\n:01";          // the start of a further frame is not consumed
  EXPECT_EQ(rx.FeedUntilLineEnd(part1), 4u);  // stops after the noise line's LF
  EXPECT_FALSE(rx.HasCompleteFrame());
  EXPECT_EQ(rx.FeedUntilLineEnd(part1, 4), part1.size() - 4);
  EXPECT_EQ(rx.FeedUntilLineEnd(part2), part2.size());
  EXPECT_FALSE(rx.HasCompleteFrame());
  EXPECT_EQ(rx.FeedUntilLineEnd(part3), 1u);
  ASSERT_TRUE(rx.HasCompleteFrame());
  EXPECT_EQ(rx.Buffer(), ":010304001E0001D9\r\n");
  EXPECT_EQ(CheckAnswer(rx.Buffer()).result, TAnswerResult::Good);
}

TEST(ModbusFrame, AssemblerDropsOverlongFramesAndResynchronises) {
  TAnswerAssembler rx;
  rx.Feed(':');
  for (size_t i = 0; i < 2 * MaxFrameChars; ++i) rx.Feed('A');
  EXPECT_LE(rx.Buffer().size(), MaxFrameChars);
  rx.FeedUntilLineEnd("\r\n");
  EXPECT_FALSE(rx.HasCompleteFrame());
  rx.FeedUntilLineEnd(":01050500FF00F6\r\n");
  EXPECT_TRUE(rx.HasCompleteFrame());
}

TEST(ModbusFrame, AnswerCheck) {
  const TExpectedAnswer read3{1, 3};
  const TExpectedAnswer broadcast3{0, 3};
  struct Case {
    const char* frame;
    const TExpectedAnswer* expected;
    TAnswerResult result;
  } cases[] = {
      {":010304001E0001D9\r\n", &read3, TAnswerResult::Good},
      {":010304001E0001D8\r\n", &read3, TAnswerResult::Bad},        // LRC
      {":010304001E0001D9\n", &read3, TAnswerResult::Bad},          // no CR
      {":010304001e0001D9\r\n", &read3, TAnswerResult::Bad},        // lower case
      {":010304001E0001D\r\n", &read3, TAnswerResult::Bad},         // odd length
      {":01\r\n", &read3, TAnswerResult::Bad},                      // one byte
      {":018302\x37\x41\r\n", &read3, TAnswerResult::Exception},    // 01 83 02 LRC 7A
      {":020304001E0001D8\r\n", &read3, TAnswerResult::Bad},        // other station
      {":020304001E0001D8\r\n", &broadcast3, TAnswerResult::Good},  // broadcast: any station
      {":010104001E0001DB\r\n", &read3, TAnswerResult::Bad},        // other function
      {":010104001E0001DB\r\n", nullptr, TAnswerResult::Good},
      {"", &read3, TAnswerResult::Bad},
  };
  for (const Case& c : cases) EXPECT_EQ(CheckAnswer(c.frame, c.expected).result, c.result) << c.frame;

  const TAnswerCheck ok = CheckAnswer(":010304001E0001D9\r\n", &read3);
  EXPECT_EQ(ok.station, 1);
  EXPECT_EQ(ok.bytes, (std::vector<uint8_t>{0x03, 0x04, 0x00, 0x1E, 0x00, 0x01, 0xD9}));
}
