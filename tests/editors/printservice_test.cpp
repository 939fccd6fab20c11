// A question to the print service is asked on a thread of its own, and
// libcups keeps its server per thread: the question talks to the scheduler
// the windows' thread was pointed at (cupsSetServer() there), not to the one
// the environment names.
#include <cups/cups.h>
#include <gtest/gtest.h>
#include <QByteArray>
#include <QtGlobal>
#include <utility>
#include <vector>

#include "cupsqueue.h"
#include "cupsscheduler.h"
#include "printerwait.h"

namespace {

TEST(PrintServiceQuestion, TalksToTheSchedulerTheWindowsThreadWasPointedAt) {
  TCupsScheduler cups(std::vector<std::pair<QString, QString>>{{"Shop", QZ_TEST_FIXTURES "/cups/onetray.ppd"}});
  ASSERT_TRUE(cups.Started()) << cups.Error().toStdString();
  // The scheduler points this thread at itself; the environment now names
  // a scheduler that is not there.
  ASSERT_EQ(QString::fromUtf8(cupsServer()), cups.Socket());
  const QByteArray environment = qgetenv("CUPS_SERVER");
  qputenv("CUPS_SERVER", "/dev/null/no-scheduler");
  const TPrintServiceAnswer<TCupsQueueAnswer> asked =
      AskThePrintService<TCupsQueueAnswer>(nullptr, "Asking the printer Shop whether it takes the pages ...",
                                           [](const TCupsBudget& budget) { return CupsQueueState("Shop", budget); });
  qputenv("CUPS_SERVER", environment);
  EXPECT_EQ(asked.wait, TPrintServiceWait::Answered);
  ASSERT_TRUE(asked.answer);
  // The test's scheduler holds its queues paused.
  EXPECT_EQ(asked.answer->State, TCupsQueueState::Paused);
}

}  // namespace
