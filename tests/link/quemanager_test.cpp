/*
 * Checks that TQueManager keeps requests and monitor writes in two separate first-in, first-out
 * queues of raw pointers. A request is read by index and then popped, while a monitor write is
 * returned by the pop itself; either way the caller must delete the popped record.
 */
#include <gtest/gtest.h>

#include <thread>

#include "codegenerator.h"
#include "quemanager.h"

TEST(QueManager, RequestQueueOrderAndBounds) {
  TQueManager q;
  EXPECT_TRUE(q.IsEmpty());
  EXPECT_EQ(q.GetItem(0), nullptr);
  q.Pop();  // nothing happens
  auto* a = new TCodeFormat;
  auto* b = new TCodeFormat;
  q.Push(a);
  q.Push(b);
  EXPECT_EQ(q.GetCount(), 2);
  // With two records the valid indexes are 0 and 1, so -1 and 2 fall just outside.
  EXPECT_EQ(q.GetItem(-1), nullptr);
  EXPECT_EQ(q.GetItem(2), nullptr);
  EXPECT_EQ(q.GetItem(0), a);
  EXPECT_EQ(q.GetItem(1), b);
  q.Pop();
  EXPECT_EQ(q.GetItem(0), b);
  a->Address = 0x1234;  // still a live record, now owned by the caller
  delete a;
  EXPECT_EQ(q.GetCount(), 1);
}

TEST(QueManager, ClearingOneQueueLeavesTheOther) {
  TQueManager q;
  auto* w = new TCodeFormat;
  q.Push(new TCodeFormat);
  q.PushMonitorWrite(w);
  q.Clear();
  EXPECT_TRUE(q.IsEmpty());
  EXPECT_FALSE(q.IsMonitorWriteEmpty());
  q.Push(new TCodeFormat);
  q.ClearMonitorWrite();
  EXPECT_TRUE(q.IsMonitorWriteEmpty());
  EXPECT_EQ(q.GetCount(), 1);
  EXPECT_EQ(q.PopMonitorWrite(), nullptr);
  // Left for the destructor, which deletes what either queue still holds.
  q.PushMonitorWrite(new TCodeFormat);
}

TEST(QueManager, MonitorWritesComeOutFirstInFirstOut) {
  TQueManager q;
  auto* a = new TCodeFormat;
  auto* b = new TCodeFormat;
  q.PushMonitorWrite(a);
  q.PushMonitorWrite(b);
  EXPECT_EQ(q.PopMonitorWrite(), a);
  EXPECT_EQ(q.PopMonitorWrite(), b);
  EXPECT_TRUE(q.IsMonitorWriteEmpty());
  delete a;
  delete b;
}

TEST(QueManager, ProducerOnAnotherThread) {
  TQueManager q;
  // Keep this within 65536: Address gets the counter cast to 16 bits, and a wrapped value would
  // not equal next.
  constexpr int N = 2000;
  std::thread producer([&] {
    for (int i = 0; i < N; ++i) {
      auto* c = new TCodeFormat;
      c->Address = static_cast<uint16_t>(i);
      q.PushMonitorWrite(c);
    }
  });
  int next = 0;
  while (next < N) {
    // Null means nothing is queued yet, so the loop polls again without advancing next.
    if (TCodeFormat* c = q.PopMonitorWrite()) {
      ASSERT_EQ(c->Address, next);
      ++next;
      delete c;
    }
  }
  producer.join();
}
