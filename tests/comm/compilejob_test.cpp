// The background compile job: each operation's call-back in three driver
// calls, the completion message only after a clean compile, no call-back for
// an operation it does not know.
#include <gtest/gtest.h>

#include "commtestutil.h"

TEST(CompileJob, EachOperationRunsItsCallBackInThreeDriverCalls) {
  struct Case {
    int operation;
    bool fails;
    std::vector<std::string> calls;
    std::vector<std::string> events;  // wait window and messages, in order
    int waitPosition;
  } cases[] = {
      {28, false, {"DoCompile"}, {"close wait", "close wait"}, 20},
      {29, false, {"DoCompile"}, {"close wait", "message:Compiling is completed!!", "close wait"}, 20},
      {30, false, {"CompileLadder"}, {"close wait", "message:Compiling is completed!!", "close wait"}, 7},
      {31, false, {"ConvertILToLadder"}, {"close wait", "message:Compiling is completed!!", "close wait"}, 7},
      // A failed compile has reported itself: only Exit_St closes the wait window.
      {28, true, {"DoCompile"}, {"close wait"}, -1},
      {29, true, {"DoCompile"}, {"close wait"}, -1},
      {30, true, {"CompileLadder"}, {"close wait"}, -1},
      {31, true, {"ConvertILToLadder"}, {"close wait"}, -1},
      // An operation the job does not know ends it without a call-back.
      {32, false, {}, {"close wait"}, -1},
  };
  for (const Case& c : cases) {
    ThreadFixture f;
    f.main.ilLines = 10;
    f.main.progressMax = 7;
    f.main.compileFails = c.fails;
    f.thread->ResetCompileJob();
    f.thread->SetJobOperation(c.operation);
    f.thread->SetJobFlag(CompileJobNo, true);

    // The entry, the work, Exit_St; an unknown operation skips the work.
    const int calls = c.operation == 32 ? 2 : 3;
    for (int i = 1; i < calls; ++i) f.thread->RunPass();
    EXPECT_TRUE(f.thread->JobFlag(CompileJobNo)) << c.operation;
    f.thread->RunPass();
    EXPECT_FALSE(f.thread->JobFlag(CompileJobNo)) << c.operation;
    EXPECT_EQ(f.thread->Record(CompileJobNo).State, Entry_St);

    EXPECT_EQ(f.main.calls, c.calls) << c.operation;
    EXPECT_EQ(f.windows.events, c.events) << c.operation << (c.fails ? " failing" : "");
    EXPECT_EQ(f.windows.waitPosition, c.waitPosition) << c.operation;
    EXPECT_EQ(f.main.ladderCountMarks, c.operation >= 29 && c.operation <= 31 ? 1 : 0) << c.operation;
    EXPECT_TRUE(f.line->writes.empty());  // the compile job sends nothing
  }
}
