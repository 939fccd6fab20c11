// The monitoring job on a scripted controller: rounds and their groups,
// the values the windows and the status bar show, the writes users queue,
// stopping, the one-shot exchange and the error registers.
#include <gtest/gtest.h>

#include "jobtestutil.h"

namespace {

std::vector<std::string> Names(const std::string& letter, int first, int count) {
  std::vector<std::string> v;
  for (int i = 0; i < count; ++i) v.push_back(letter + std::to_string(first + i));
  return v;
}

// The reads of the value areas, as "b<count>" and "w<count>", with "|" where
// the windows were refreshed.
struct ReadLog {
  explicit ReadLog(JobFixture& f) {
    f.controller.onRequest = [this](const FakeRequest& q) -> std::optional<uint8_t> {
      if (q.fc == 1 && q.address == 0x40C8) text += "b" + std::to_string(q.count) + " ";
      if (q.fc == 3 && q.address >= 0x4190 && q.address < 0x41F4) text += "w" + std::to_string(q.count) + " ";
      return std::nullopt;
    };
  }
  std::string text;
};

TEST(MonitorJob, AnExchangeReadsItsDevicesInGroupsThenRefreshesAndEnds) {
  struct Case {
    int bits, words;
    const char* reads;
  } cases[] = {
      {96, 0, "b96 |"},
      {97, 0, "b96 b1 |"},
      {100, 10, "b96 w10 b4 |"},
      {0, 120, "w16 w16 w16 w2 w16 w16 w16 w2 w16 w4 |"},
  };
  for (const Case& c : cases) {
    JobFixture f;
    ReadLog log(f);
    TableView table({{0, "D5", "d16s"}});
    table.onRefresh = [&] { log.text += "|"; };
    f.main.views = {&table};
    f.thread->PrepareMonitoring();
    for (const std::string& n : Names("M", 0, c.bits)) f.main.buffer->ExclusiveDevices.push_back(n);
    for (const std::string& n : Names("d", 0, c.words)) f.main.buffer->ExclusiveDevices.push_back(n);
    ASSERT_TRUE(f.RunJob(MonitorJobNo)) << c.bits;
    EXPECT_EQ(log.text, c.reads) << c.bits << " " << c.words;
    // One round only; the list, the buffer and the link are left clean.
    EXPECT_TRUE(f.main.buffer->ExclusiveDevices.empty());
    EXPECT_FALSE(f.main.buffer->HasDisplayedBits() || f.main.buffer->HasDisplayedWords());
    EXPECT_FALSE(f.main.buffer->IsMonitoring());
    EXPECT_EQ(f.thread->ActiveJob, NoActiveJob);
    EXPECT_EQ(f.gen.PoolSize(), size_t(TCodeGenerator::InitialPoolSize));
  }
}

TEST(MonitorJob, RoundsShowTheValuesAndTheRunState) {
  JobFixture f;
  FakeController& c = f.controller;
  // X10 and X12 on; D100 = -5; D200-D201 = 1.5f; C210 (two raw words,
  // high word first) = 100000; M1952 clear: O100 runs; scan time 7 ms.
  c.coils[Addr("X10")] = c.coils[Addr("X12")] = true;
  c.coils[Addr("M1952")] = false;
  c.regs[Addr("D100")] = 0xFFFB;
  c.regs[Addr("D200")] = 0;
  c.regs[Addr("D201")] = 0x3FC0;
  c.regs[Addr("C210")] = 0x0001;
  c.regs[uint16_t(Addr("C210") + 1)] = 0x86A0;
  c.regs[Addr("D1010")] = 7;
  c.regs[Addr("D1702")] = 40;
  c.regs[Addr("D1852")] = 100;  // X position 100, speed -1
  c.regs[Addr("D1854")] = 0xFFFF;
  c.regs[Addr("D1855")] = 0xFFFF;
  TableView table({{0, "X10", "bit2k"},
                   {1, "d100", "d16s"},
                   {2, "D200", "float"},
                   {3, "C210", "d32u"},
                   {4, "X10", "bit"},
                   {5, "", "bit"},
                   {6, "D100", "bit"}});
  EditorView editor;
  ChartView chart;
  f.main.views = {&table, &editor, &chart};
  f.main.trace = true;
  f.main.lines = {{40, 12}};

  f.StartMonitoring();
  ASSERT_TRUE(WaitFor([&] { return f.Monitor().RoundCompleted; }));
  EXPECT_EQ(table.values,
            (std::map<int, std::string>{{0, "0000_0000_0000_0101"}, {1, "-5"}, {2, "1.5"}, {3, "100000"}, {4, "1"}}));
  EXPECT_EQ(editor.lines.front(), 12);
  ASSERT_FALSE(chart.points.empty());
  EXPECT_EQ(chart.points.front(), (std::array<int32_t, 7>{0, 100, -1, 0, 0, 0, 0}));
  EXPECT_EQ(f.main.panels[6], "O100:Run");
  EXPECT_EQ(f.main.colours[6], 0x008000u);
  EXPECT_EQ(f.main.panels[4], "OX:Stop");
  EXPECT_EQ(f.main.colours[4], 0xFF0000u);
  EXPECT_EQ(f.main.panels[9], "Scan Time:7 ms");
  // The displayed values stay between rounds; the round's maps do not.
  uint8_t bytes[4];
  EXPECT_TRUE(f.main.buffer->GetWordBytes2("D100", bytes));
  EXPECT_TRUE(f.main.buffer->IsMonitoring());

  // A position that maps to no IL line leaves the editor where it is.
  c.regs[Addr("D1702")] = 41;
  // A round under way may have read the old position: it ends first.
  f.Monitor().RoundCompleted = false;
  ASSERT_TRUE(WaitFor([&] { return f.Monitor().RoundCompleted; }));
  const size_t shown = editor.lines.size();
  f.Monitor().RoundCompleted = false;
  ASSERT_TRUE(WaitFor([&] { return f.Monitor().RoundCompleted; }));
  EXPECT_EQ(editor.lines.size(), shown);

  f.main.StopMonitoring();
  ASSERT_TRUE(WaitFor([&] { return !f.thread->IsMonitoring(); }));
  EXPECT_TRUE(f.main.panels.empty());
  EXPECT_GE(f.main.liveValueClears, 1);
  EXPECT_FALSE(f.main.buffer->HasDisplayedWords());
  EXPECT_FALSE(f.main.buffer->IsMonitoring());
  EXPECT_EQ(f.thread->ControlRequest, NoControlRequest);
  EXPECT_EQ(f.gen.PoolSize(), size_t(TCodeGenerator::InitialPoolSize));
}

TEST(MonitorJob, QueuedWritesGoOutAfterTheRoundAndBeforeTheStop) {
  JobFixture f;
  // A write queued while the round reads, and a stop asked for with a
  // write queued at the same moment.
  bool queued = false;
  std::vector<std::string> order;
  f.controller.onRequest = [&](const FakeRequest& q) -> std::optional<uint8_t> {
    if (q.fc == 1 && q.address == 0x40C8) order.push_back("read");
    if (q.fc == 6 && q.address == Addr("D0")) order.push_back("write " + std::to_string(q.count));
    if (q.fc == 1 && !queued) {
      queued = true;
      f.queue.PushMonitorWrite(f.gen.GenWriteDevCode("D0", 1234, "d16s"));
    }
    return std::nullopt;
  };
  f.StartMonitoring();
  ASSERT_TRUE(WaitFor([&] { return f.Monitor().RoundCompleted; }));
  ASSERT_GE(order.size(), 2u);
  EXPECT_EQ(order[0], "read");
  EXPECT_EQ(order[1], "write 1234");
  EXPECT_EQ(f.controller.Reg(Addr("D0")), 1234);

  f.main.StopMonitoring();
  ASSERT_TRUE(WaitFor([&] { return !f.thread->IsMonitoring(); }));

  // Stopped before its first round, the job still sends what was queued.
  order.clear();
  f.queue.PushMonitorWrite(f.gen.GenWriteDevCode("D0", 99, "d16s"));
  f.StartMonitoring();
  f.queue.PushMonitorWrite(f.gen.GenWriteDevCode("D0", 98, "d16s"));
  f.main.StopMonitoring();
  ASSERT_TRUE(WaitFor([&] { return !f.thread->IsMonitoring(); }));
  EXPECT_EQ(order, (std::vector<std::string>{"write 98"}));  // the one queued after the start
  EXPECT_TRUE(f.queue.IsMonitorWriteEmpty());
  EXPECT_EQ(f.gen.PoolSize(), size_t(TCodeGenerator::InitialPoolSize));
}

TEST(MonitorJob, AControllerErrorAddsTheErrorRegistersUntilItClears) {
  JobFixture f;
  f.controller.coils[Addr("M1953")] = true;  // O100 error
  f.controller.regs[Addr("D1802")] = 0x0C01;
  f.StartMonitoring();
  ASSERT_TRUE(WaitFor([&] { return f.Monitor().RoundCompleted; }));
  EXPECT_EQ(f.main.panels[6], "O100:Error");
  EXPECT_EQ(f.main.buffer->ExtraDevices.size(), 5u);
  f.Monitor().RoundCompleted = false;
  ASSERT_TRUE(WaitFor([&] { return f.Monitor().RoundCompleted; }));
  EXPECT_NE(std::find(f.lists.words.begin(), f.lists.words.end(), Addr("D1802")), f.lists.words.end());
  uint8_t bytes[4];
  ASSERT_TRUE(f.main.buffer->GetWordBytes2("D1802", bytes));
  EXPECT_EQ(bytes[0] << 8 | bytes[1], 0x0C01);

  f.controller.coils[Addr("M1953")] = false;
  for (int round = 0; round < 2; ++round) {
    f.Monitor().RoundCompleted = false;
    ASSERT_TRUE(WaitFor([&] { return f.Monitor().RoundCompleted; }));
  }
  EXPECT_TRUE(f.main.buffer->ExtraDevices.empty());
  EXPECT_EQ(f.lists.words.size(), 2u);  // D1010 and D1702 again
  f.main.StopMonitoring();
  ASSERT_TRUE(WaitFor([&] { return !f.thread->IsMonitoring(); }));
}

TEST(MonitorJob, AnErrorAnswerEndsMonitoringWithTheStepName) {
  JobFixture f;
  f.controller.onRequest = [](const FakeRequest& q) -> std::optional<uint8_t> {
    if (q.fc == 1 && q.address == 0x40C8) return 2;
    return std::nullopt;
  };
  f.queue.PushMonitorWrite(f.gen.GenWriteDevCode("D0", 1, "d16s"));
  f.thread->SetMonitoring(true);
  ASSERT_TRUE(WaitFor([&] { return !f.thread->IsMonitoring(); }));
  ASSERT_EQ(f.windows.messages.size(), 1u);
  EXPECT_EQ(f.windows.messages[0].rfind(
                "Communication Error during Monitoring (PopReadCodeBuf_St)\n\nQZ refused to read the address ", 0),
            0u)
      << f.windows.messages[0];
  EXPECT_GE(f.main.monitoringDisplayStops, 1);
  EXPECT_TRUE(f.queue.IsMonitorWriteEmpty());
  EXPECT_EQ(f.gen.PoolSize(), size_t(TCodeGenerator::InitialPoolSize));  // the write's record back too
}

}  // namespace
