// A device block transfer asked for while monitoring runs (the memory
// views' transfer dialog starts the service job without stopping it): the
// job stops monitoring for its exchange and starts it again when it ends,
// also after an error answer; a transfer that found no monitoring starts
// none, and one ended from outside starts nothing again.
#include <gtest/gtest.h>

#include "jobtestutil.h"

namespace {

using Op = TServiceJob::Operation;

struct ResumeCase {
  const char* name;
  bool monitoring;   // running when the transfer starts
  bool errorAnswer;  // the controller refuses the read
  const char* message;
  int restarts;
};

void PrintTo(const ResumeCase& c, std::ostream* os) { *os << c.name; }

class MonitoringAroundATransfer : public ::testing::TestWithParam<ResumeCase> {
protected:
  int rounds = 0;
  JobFixture f;
};

TEST_P(MonitoringAroundATransfer, MonitoringStoppedForTheTransferGoesOn) {
  const ResumeCase c = GetParam();
  QObject::connect(f.thread.get(), &TMonitorThread::MonitorRoundCompleted, [this] { ++rounds; });
  if (c.errorAnswer)
    f.controller.onRequest = [](const FakeRequest& q) -> std::optional<uint8_t> {
      return q.fc == 3 && q.address == Addr("D100") ? std::optional<uint8_t>(2) : std::nullopt;
    };
  for (int i = 0; i < 4; ++i) f.controller.regs[uint16_t(Addr("D100") + i)] = uint16_t(500 + i);
  if (c.monitoring) {
    f.StartMonitoring();
    ASSERT_TRUE(WaitFor([&] { return rounds >= 2; }));
  }
  f.thread->DevDataRequests = {TDevDataInfo{Addr("D100"), 4, {}, 0}};
  f.thread->SetJobOperation(Op::ReadWordBlocks);
  f.thread->SetServiceJob(true);
  ASSERT_TRUE(WaitFor([&] { return !f.thread->JobFlag(ServiceJobNo); }));

  ASSERT_EQ(f.windows.messages.size(), 1u);
  EXPECT_EQ(f.windows.messages[0].rfind(c.message, 0), 0u) << f.windows.messages[0];
  EXPECT_EQ(f.main.monitoringRestarts, c.restarts);
  EXPECT_EQ(f.thread->IsMonitoring(), c.restarts > 0);
  if (!c.errorAnswer) {
    EXPECT_EQ(f.main.wordView[100], 500u);
  }
  if (c.restarts > 0) {
    const int after = rounds;
    EXPECT_TRUE(WaitFor([&] { return rounds >= after + 2; })) << rounds;
  }
}

INSTANTIATE_TEST_SUITE_P(Transfers, MonitoringAroundATransfer,
                         ::testing::Values(ResumeCase{"read_while_monitoring", true, false, "Reading complete!", 1},
                                           ResumeCase{"error_answer_while_monitoring", true, true,
                                                      "Communication Error during ", 1},
                                           ResumeCase{"read_without_monitoring", false, false, "Reading complete!", 0}),
                         [](const ::testing::TestParamInfo<ResumeCase>& info) { return info.param.name; });

// All jobs cleared while the transfer runs (the link given up): monitoring
// does not start again behind the user's back.
TEST(MonitoringAroundATransfer, ATransferEndedFromOutsideStartsNothingAgain) {
  JobFixture f;
  int rounds = 0;
  QObject::connect(f.thread.get(), &TMonitorThread::MonitorRoundCompleted, [&rounds] { ++rounds; });
  f.StartMonitoring();
  ASSERT_TRUE(WaitFor([&] { return rounds >= 1; }));
  // The first block read is the last thing the controller answers.
  bool cleared = false;
  f.controller.onRequest = [&f, &cleared](const FakeRequest& q) -> std::optional<uint8_t> {
    if (q.fc == 3 && q.address == Addr("D100") && !cleared) {
      cleared = true;
      QTimer::singleShot(0, f.thread.get(), [&f] { f.thread->ClearAllJobs(); });
    }
    return std::nullopt;
  };
  f.thread->DevDataRequests = {TDevDataInfo{Addr("D100"), 64, {}, 0}};
  f.thread->SetJobOperation(Op::ReadWordBlocks);
  f.thread->SetServiceJob(true);
  ASSERT_TRUE(WaitFor([&] { return cleared && !f.thread->AnyJobFlag(); }));
  EXPECT_TRUE(f.windows.messages.empty());
  EXPECT_EQ(f.main.monitoringRestarts, 0);
  f.controller.onRequest = nullptr;

  // The next transfer, with monitoring off, starts none either.
  f.windows.messages.clear();
  f.thread->DevDataRequests = {TDevDataInfo{Addr("D100"), 4, {}, 0}};
  f.thread->SetServiceJob(true);
  ASSERT_TRUE(WaitFor([&] { return !f.thread->JobFlag(ServiceJobNo); }));
  EXPECT_EQ(f.windows.messages, std::vector<std::string>{"Reading complete!"});
  EXPECT_EQ(f.main.monitoringRestarts, 0);
  EXPECT_FALSE(f.thread->IsMonitoring());
}

}  // namespace
