// The ladder window's jump to the element of an IL line, counted over the
// compile-form IL of several programs.
#include <gtest/gtest.h>

#include <QScrollBar>

#include "ladder.h"
#include "ladderfixture.h"

namespace {

// A program built from plain IL whose IL-line map is that of its last
// conversion to IL (name line, body lines, end line).
std::unique_ptr<TLDFormInfo> Program(const std::string& title, const std::vector<std::string>& body) {
  auto program = std::make_unique<TLDFormInfo>();
  program->title = title;
  program->endLine = "M102";
  EXPECT_TRUE(program->ladder.FromILText(body, false));
  std::string text;
  program->ladder.ToILText(text, false);
  program->ResetView();
  return program;
}

TEST(LadderGoto, LineCountedOverThePrograms) {
  TLadderFixture f(std::vector<std::string>{});
  std::deque<std::unique_ptr<TLDFormInfo>> programs;
  programs.push_back(Program("O100", {"LD X0", "AND X1", "OUT Y0"}));  // 5 lines
  // 7 lines; many networks below so that the last one lies out of view.
  std::vector<std::string> body = {"LD X2", "OUT Y1", "LD X3", "OUT Y2", "OUT Y3"};
  for (int i = 0; i < 40; ++i) body.insert(body.begin() + 2, {"LD M" + std::to_string(i), "OUT Y4"});
  programs.push_back(Program("P1", body));
  ASSERT_EQ(programs[0]->ladder.ilLineMap.size(), 5u);
  TForm_Ladder& w = *f.window;
  programs[0]->AttachToForm(w);

  // Line 6 is line 1 of the second program: its first contact.
  EXPECT_EQ(w.GotoLadderLine(6, programs), programs[1].get());
  EXPECT_EQ(w.formInfo, programs[1].get());
  EXPECT_EQ(w.windowTitle(), "Ladder - P1");
  EXPECT_EQ(w.CursorNode()->operand, "X2");
  EXPECT_EQ(w.CursorNetwork(), programs[1]->ladder.networkList.begin());
  // The view starts at the element's top.
  EXPECT_EQ(w.verticalScrollBar()->value(), w.CursorNode()->topLeft.y);

  // The coil of the last network: the window scrolls down to it.
  const int last = int(programs[1]->ladder.ilLineMap.size()) - 2;  // before the end line
  EXPECT_EQ(w.GotoLadderLine(5 + last, programs), programs[1].get());
  EXPECT_EQ(w.CursorNode()->operand, "Y3");
  EXPECT_EQ(w.CursorNetwork(), std::prev(programs[1]->ladder.networkList.end()));
  EXPECT_GT(w.verticalScrollBar()->value(), 0);
  EXPECT_EQ(w.selectedNetworks.size(), 1u);

  // Back to the first program; then a line past every program changes
  // nothing but the saved view.
  EXPECT_EQ(w.GotoLadderLine(2, programs), programs[0].get());
  EXPECT_EQ(w.CursorNode()->operand, "X1");
  const int total = int(programs[0]->ladder.ilLineMap.size() + programs[1]->ladder.ilLineMap.size());
  EXPECT_EQ(w.GotoLadderLine(total, programs), nullptr);
  EXPECT_EQ(w.GotoLadderLine(-1, programs), nullptr);
  EXPECT_EQ(w.formInfo, programs[0].get());
  EXPECT_EQ(w.CursorNode()->operand, "X1");
}

}  // namespace
