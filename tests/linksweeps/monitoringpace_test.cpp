// Monitoring is paced: a round starts at most every RoundIntervalMs, so a
// second of monitoring sends no more frames than that many rounds do,
// however fast QZ answers. Counted on the line (a relay before the
// simulator) for one second of monitoring a table; a busy machine only
// slows the rounds down, so the bound holds there too.
#include <QElapsedTimer>

#include "linksweep.h"
#include "monitorjob.h"

namespace {

using namespace linksweep;

class MonitoringPace : public LinkSweep {};

}  // namespace

TEST_F(MonitoringPace, ASecondOfMonitoringSendsNoMoreFramesThanItsPacedRounds) {
  ASSERT_NE(sim.Port(), 0) << sim.Errors();
  Start();
  AddTable("D0");
  ASSERT_FALSE(HasFatalFailure());
  LR& relay = *relays.back();

  // The frames each round sent, counted at its end.
  std::vector<size_t> roundEnds;
  const QMetaObject::Connection counted = QObject::connect(
      &W().Thread(), &TMonitorThread::MonitorRoundCompleted, [&] { roundEnds.push_back(relay.Requests().size()); });
  Act(W(), "dxBarLargeButton_STMonitoring")->trigger();
  ASSERT_TRUE(QTest::qWaitFor([&] { return roundEnds.size() >= 2 || !W().Thread().IsMonitoring(); }, 60000));
  ASSERT_TRUE(W().Thread().IsMonitoring());

  // One second of monitoring, from the end of a round.
  const size_t firstRound = roundEnds.size();
  const size_t from = roundEnds.back();
  QElapsedTimer second;
  second.start();
  QTest::qWait(1000);
  const qint64 elapsed = second.elapsed();
  const size_t frames = relay.Requests().size() - from;
  const size_t rounds = roundEnds.size() - firstRound;
  size_t framesOfARound = 0;
  for (size_t i = firstRound; i < roundEnds.size(); ++i)
    framesOfARound = std::max(framesOfARound, roundEnds[i] - roundEnds[i - 1]);
  Act(W(), "dxBarLargeButton_SPMonitoring")->trigger();
  EXPECT_TRUE(QTest::qWaitFor([&] { return Idle(); }, 60000));
  QObject::disconnect(counted);

  ASSERT_GT(rounds, 0u) << "no round in a second";
  ASSERT_GT(framesOfARound, 0u);
  // The rounds the pace allows in the time that passed (a round may be under
  // way at either end), each with the frames of the largest round.
  const size_t pacedRounds = size_t(elapsed / TMonitorJob::RoundIntervalMs) + 2;
  EXPECT_LE(rounds, pacedRounds) << elapsed << " ms";
  EXPECT_LE(frames, pacedRounds * framesOfARound)
      << rounds << " rounds of at most " << framesOfARound << " frames in " << elapsed << " ms";
  EXPECT_TRUE(messages.empty()) << messages.front();
}
