// The baud-rate, password and restore jobs on a scripted controller.
#include <gtest/gtest.h>

#include "jobtestutil.h"
#include "settingjobs.h"

namespace {

constexpr uint16_t Port1Config = 0xBA0C;

std::vector<uint16_t> Regs(const FakeController& c, uint16_t first, int count) {
  std::vector<uint16_t> v;
  for (int i = 0; i < count; ++i) v.push_back(c.Reg(uint16_t(first + i)));
  return v;
}

TEST(BaudRateJob, TheWordIsWrittenThenReadBackAtTheNewSettings) {
  JobFixture f;
  f.controller.regs[Port1Config] = 0x0086;  // 9600 7E1, as the new settings too
  f.info.NewBaud = 38400;
  f.info.NewDataBits = 8;
  f.info.NewParity = 0;
  f.info.NewStopBits = 2;
  ASSERT_TRUE(f.RunJob(BaudRateJobNo));
  EXPECT_EQ(f.windows.messages, (std::vector<std::string>{"Baud rate setting finished!!"}));
  EXPECT_EQ(f.controller.Reg(Port1Config), 0x00A9);
  EXPECT_EQ(f.controller.Requests(GetPLCBaudRate_St).size(), 2u);
  EXPECT_EQ(f.controller.Requests(ChangePLCBaudRate_St).size(), 1u);
  // The PC's port and the settings follow; the thread keeps its copy.
  EXPECT_EQ(f.thread->TransData()->LineSettings(), (TLineSettings{38400, 8, 0, 2}));
  EXPECT_EQ(f.info.Baud, 38400);
  EXPECT_EQ(f.thread->LinkSettings.Baud, 38400);
  EXPECT_FALSE(f.thread->TransData()->SerialLine().IsOpen());

  // The second port's word when D1024 names it; a word already as chosen
  // is still written once, because the first comparison is with 0.
  JobFixture g;
  g.controller.regs[Addr("D1024")] = 2;
  g.controller.regs[0xBA0D] = 0x0086;
  ASSERT_TRUE(g.RunJob(BaudRateJobNo));
  EXPECT_EQ(g.windows.messages, (std::vector<std::string>{"Baud rate setting finished!!"}));
  ASSERT_EQ(g.controller.Requests(ChangePLCBaudRate_St).size(), 1u);
  EXPECT_EQ(g.controller.Requests(ChangePLCBaudRate_St)[0]->address, 0xBA0D);
}

TEST(BaudRateJob, AControllerThatKeepsItsWordFailsAfterThreeWrites) {
  JobFixture f;
  f.controller.serve = [](const FakeRequest& q) -> std::optional<std::vector<uint8_t>> {
    if (q.fc == 6 && q.address == Port1Config)  // acknowledged, not taken
      return std::vector<uint8_t>{6, 0xBA, 0x0C, uint8_t(q.count >> 8), uint8_t(q.count)};
    return std::nullopt;
  };
  f.controller.regs[Port1Config] = 0x0086;
  f.info.NewBaud = 19200;
  ASSERT_TRUE(f.RunJob(BaudRateJobNo));
  EXPECT_EQ(f.windows.messages, (std::vector<std::string>{"Baud rate setting failed!!"}));
  EXPECT_EQ(f.controller.Requests(ChangePLCBaudRate_St).size(), 3u);
  EXPECT_EQ(f.thread->ActiveJob, NoActiveJob);
}

TEST(PasswordJob, ASetPasswordIsLockedAndAWrongOneDoesNotRemoveIt) {
  JobFixture f;
  // No password: the release opens the lock; the user types a new one.
  f.windows.setups = {"ab12CD"};
  ASSERT_TRUE(f.RunJob(PasswordJobNo, TPasswordJob::PasswordCommand));
  EXPECT_EQ(f.windows.events.front(), "setup unlocked");
  EXPECT_EQ(f.windows.messages, (std::vector<std::string>{"Password protection is enabled"}));
  const TPasswordWords stored = PackPassword("ab12CD");
  EXPECT_EQ(Regs(f.controller, 0xBA01, 4), std::vector<uint16_t>(stored.begin(), stored.end()));
  EXPECT_EQ(Regs(f.controller, 0xBA05, 4), std::vector<uint16_t>(4, 0xFFFF));  // locked again
  EXPECT_EQ(f.thread->PasswordWords, (TPasswordWords{}));                      // forgotten

  // Locked now: the dialog asks for the password that unlocks; a wrong one
  // fails, and the lock stays.
  f.windows.events.clear();
  f.windows.messages.clear();
  f.windows.setups = {"wrong1"};
  ASSERT_TRUE(f.RunJob(PasswordJobNo, TPasswordJob::PasswordCommand));
  EXPECT_EQ(f.windows.events.front(), "setup locked");
  EXPECT_EQ(f.windows.messages, (std::vector<std::string>{"Input Wrong Password!!", "Fail to remove password!!"}));
  EXPECT_EQ(Regs(f.controller, 0xBA01, 4), std::vector<uint16_t>(stored.begin(), stored.end()));
  EXPECT_EQ(Regs(f.controller, 0xBA05, 4), std::vector<uint16_t>(4, 0xFFFF));

  // The right one removes it.
  f.windows.messages.clear();
  f.windows.setups = {"ab12CD"};
  ASSERT_TRUE(f.RunJob(PasswordJobNo, TPasswordJob::PasswordCommand));
  EXPECT_EQ(f.windows.messages, (std::vector<std::string>{"Remove password successfully"}));
  EXPECT_EQ(Regs(f.controller, 0xBA01, 4), std::vector<uint16_t>(4, 0));
  EXPECT_EQ(Regs(f.controller, 0xBA05, 4), std::vector<uint16_t>(4, 0xFFFF));

  // Cancel in the dialog ends quietly, the lock closed again.
  f.windows.messages.clear();
  f.windows.setups = {""};
  ASSERT_TRUE(f.RunJob(PasswordJobNo, TPasswordJob::PasswordCommand));
  EXPECT_TRUE(f.windows.messages.empty());
  EXPECT_EQ(Regs(f.controller, 0xBA05, 4), std::vector<uint16_t>(4, 0xFFFF));
}

TEST(RestoreJob, DefaultStatusAndClearingTheCodeArea) {
  JobFixture f;
  f.info.Baud = 38400;
  f.info.Parity = 0;
  f.info.DataBits = 8;
  f.info.StopBits = 2;
  ASSERT_TRUE(f.RunJob(RestoreJobNo, TRestoreJob::RestoreDefault));
  EXPECT_EQ(f.windows.messages, (std::vector<std::string>{"Restore QZ default status successfully"}));
  EXPECT_EQ(f.info.LineSettings(), (TLineSettings{9600, 7, 2, 1}));
  EXPECT_EQ(f.controller.Reg(0xBA09), 1);

  // Clearing with a program-protection password whose entry is cancelled:
  // nothing is cleared, both passwords end locked, no success message.
  f.windows.messages.clear();
  f.controller.regs.erase(0xBA09);
  f.controller.SetPassword(0xBA17, "pep123");
  f.windows.passwords = {""};
  ASSERT_TRUE(f.RunJob(RestoreJobNo, TRestoreJob::ClearCodeArea));
  EXPECT_TRUE(f.windows.messages.empty());
  EXPECT_EQ(f.windows.events.back(), "pep password");
  EXPECT_EQ(f.controller.Reg(0xBA09), 0);
  EXPECT_EQ(Regs(f.controller, 0xBA05, 4), std::vector<uint16_t>(4, 0xFFFF));
  EXPECT_EQ(Regs(f.controller, 0xBA1B, 4), std::vector<uint16_t>(4, 0xFFFF));

  // With the right password the area is cleared and both are locked again.
  f.windows.passwords = {"pep123"};
  ASSERT_TRUE(f.RunJob(RestoreJobNo, TRestoreJob::ClearCodeArea));
  EXPECT_EQ(f.windows.messages, (std::vector<std::string>{"Clear QZ code area successfully"}));
  EXPECT_EQ(f.controller.Reg(0xBA09), 2);
  EXPECT_EQ(Regs(f.controller, 0xBA05, 4), std::vector<uint16_t>(4, 0xFFFF));
  EXPECT_EQ(Regs(f.controller, 0xBA1B, 4), std::vector<uint16_t>(4, 0xFFFF));
  EXPECT_EQ(f.thread->UnlockPepPasswordWords, (TPasswordWords{}));
}

}  // namespace
