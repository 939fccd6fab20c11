// Find, replace and replace all in the ladder programs of a project: the
// order of the programs, where a search starts and goes on, what a
// replacement writes and how Undo takes it back, "Not found" and the end of
// a pass.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <memory>

#include "ladder.h"
#include "laddereditfixture.h"

namespace {

// One network of one contact and one coil, with its comment.
std::vector<std::string> Network(const std::string& contact, const std::string& coil, const std::string& comment = "") {
  return {"LD " + contact, "OUT " + coil, "NETCMD ", comment, "NETEND"};
}

std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> lines;
  for (const auto& p : parts) lines.insert(lines.end(), p.begin(), p.end());
  return lines;
}

// A window on a program X10/Y1, X1/Y2 (comment "go"), X2/Y3 (comment "go").
class TFindFixture : public TEditFixture {
public:
  explicit TFindFixture(const std::vector<std::string>& lines = Join({Network("X10", "Y1"), Network("X1", "Y2", "go"),
                                                                      Network("X2", "Y3", "go")}))
      : TEditFixture(lines) {
    program.ResetView();
    program.AttachToForm(W());
    W().RestartSearch();
  }

  TLadderFindInfo& Info() { return W().findInfo; }
  void Options(const std::string& text, bool forward = true, bool entireScope = true, bool wholeWord = false) {
    Info().findText = text;
    Info().forward = forward;
    Info().entireScope = entireScope;
    Info().wholeWord = wholeWord;
    W().RestartSearch();
  }
  // The text the search shows: the operand editor's, or the comment memo's.
  std::string Shown() {
    if (W().commentEditor.visible) return "comment:" + W().commentEditor.text;
    if (W().operandEditor.visible) return W().operandEditor.text;
    return "";
  }
  int HitNetwork() { return Info().hitNetworkNumber; }
};

TLDNode& FirstContact(TLDFormInfo& program) {
  std::vector<TLDNode*> nodes;
  program.ladder.networkList.front().CollectNodes(nodes);
  for (TLDNode* e : nodes)
    if (!e->IsMacroBlock() && !e->IsLinkHeader() && !e->IsLineFiller()) return *e;
  return *nodes.front();
}

// Another program of the project, shown by no window.
std::unique_ptr<TLDFormInfo> Program(const std::string& title, const std::vector<std::string>& lines) {
  auto program = std::make_unique<TLDFormInfo>();
  program->title = title;
  EXPECT_TRUE(program->ladder.FromILText(lines, true));
  program->ResetView();
  return program;
}

TEST(LadderFind, ProgramLabelsOrderLettersThenNumbers) {
  struct Case {
    const char* a;
    const char* b;
    bool before;
  } cases[] = {{"O100", "OX0", true}, {"OX1", "OX2", true}, {"OX2", "OX10", true}, {"OX10", "P2", true},
               {"P2", "P10", true},   {"P10", "P2", false}, {"P1", "P1", false},   {"OX0", "O100", false}};
  for (const Case& c : cases) EXPECT_EQ(TForm_Ladder::CompareProgramLabels(c.a, c.b), c.before) << c.a << " " << c.b;
}

TEST(LadderFind, AllProgramsStartWithTheShownProgramAndWrapTheOthersBehind) {
  TFindFixture f;
  auto ox2 = Program("OX2", Network("X1", "Y0"));
  auto p1 = Program("P1", Network("X1", "Y0"));
  auto empty = std::make_unique<TLDFormInfo>();
  empty->title = "P0";
  empty->ladder.networkList.clear();
  f.host.programs = {&f.program, ox2.get(), p1.get(), empty.get()};
  ox2->AttachToForm(f.W());
  f.Info().allPrograms = true;

  auto titles = [&] {
    std::vector<std::string> out;
    for (TLDFormInfo* p : f.W().SearchDocuments) out.push_back(p->title);
    return out;
  };
  f.Info().forward = true;
  f.W().BuildSearchDocuments();
  EXPECT_EQ(titles(), (std::vector<std::string>{"OX2", "P1", "O100"}));
  f.Info().forward = false;
  f.W().BuildSearchDocuments();
  EXPECT_EQ(titles(), (std::vector<std::string>{"OX2", "O100", "P1"}));
  f.Info().allPrograms = false;
  f.W().BuildSearchDocuments();
  EXPECT_EQ(titles(), (std::vector<std::string>{"OX2"}));
}

TEST(LadderFind, WholeWordAndCaseDecideWhichOperandsMatch) {
  TFindFixture f;
  f.Options("X1", true, true, true);
  f.W().FindInLadder();
  EXPECT_EQ(f.Shown(), "X1");
  EXPECT_EQ(f.HitNetwork(), 2);
  EXPECT_EQ(f.W().CursorNetwork(), f.L().NetworkAt(1));
  f.W().FindInLadder();
  EXPECT_EQ(f.host.messages, std::vector<std::string>{"Not found"});

  // Without whole word, any case: X10 first, the matched part selected.
  f.Options("x1");
  f.W().FindInLadder();
  EXPECT_EQ(f.Shown(), "X10");
  EXPECT_EQ(f.W().operandEditor.selStart, 0);
  EXPECT_EQ(f.W().operandEditor.selLength, 2);
  f.W().FindInLadder();
  EXPECT_EQ(f.Shown(), "X1");
}

TEST(LadderFind, CurrentNetworkScopeStartsAtTheCursor) {
  TFindFixture f;
  f.W().SetCursorNetwork(f.L().NetworkAt(2));
  f.Options("X", true, false);
  f.W().FindInLadder();
  EXPECT_EQ(f.Shown(), "X2");
  f.W().FindInLadder();
  EXPECT_EQ(f.host.messages.size(), 1u);
}

TEST(LadderFind, BackwardCommentHitGoesOnInTheNetworkAbove) {
  TFindFixture f;
  f.Options("go", false);
  f.W().FindInLadder();
  EXPECT_EQ(f.Shown(), "comment:go");
  EXPECT_EQ(f.HitNetwork(), 3);
  f.W().FindInLadder();
  EXPECT_EQ(f.Shown(), "comment:go");
  EXPECT_EQ(f.HitNetwork(), 2);
  f.W().FindInLadder();
  EXPECT_EQ(f.host.messages, std::vector<std::string>{"Not found"});

  // Backward over elements: the coil before the contact, the networks upward.
  f.Options("1", false);
  std::vector<std::string> shown;
  for (int i = 0; i < 4; ++i) {
    f.W().FindInLadder();
    shown.push_back(f.Shown());
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"X1", "X10", "Y1", "Y1"}));
  EXPECT_EQ(f.host.messages.size(), 2u);
}

TEST(LadderFind, AfterNotFoundTheNextSearchStartsANewPass) {
  TFindFixture f;
  f.Options("X1", true, true, true);
  f.W().FindInLadder();
  f.W().FindInLadder();
  ASSERT_EQ(f.host.messages.size(), 1u);
  // The editor shows the last hit again, the cursor on its network.
  EXPECT_EQ(f.Shown(), "X1");
  EXPECT_EQ(f.W().CursorNetwork(), f.L().NetworkAt(1));
  EXPECT_TRUE(f.Info().notFoundShown);

  // The editor still showing, the next search is a new pass from the first
  // network, and it finds a new match below.
  f.In(2, 0).operand = "X1";
  f.W().FindInLadder();
  EXPECT_EQ(f.host.messages.size(), 1u);
  EXPECT_EQ(f.Shown(), "X1");
  EXPECT_EQ(f.HitNetwork(), 2);
  f.W().FindInLadder();
  EXPECT_EQ(f.HitNetwork(), 3);
  f.W().FindInLadder();
  EXPECT_EQ(f.host.messages.size(), 2u);

  // So does it after the editor was closed, and backward from the last
  // network.
  f.W().HideEditors();
  f.Info().forward = false;
  f.W().FindInLadder();
  EXPECT_EQ(f.host.messages.size(), 2u);
  EXPECT_EQ(f.HitNetwork(), 3);
  // Leaving the editor as the search filled it changed nothing.
  EXPECT_FALSE(f.W().IsModified());
}

// Replace after "Not found" starts a new pass too, and replaces nothing that
// the last pass had shown.
TEST(LadderFind, ReplaceAfterNotFoundStartsANewPass) {
  TFindFixture f;
  f.Options("go");
  f.Info().replaceText = "went";
  f.W().ReplaceInLadder();  // shows the comment of network 2
  f.W().ReplaceInLadder();  // replaces it, shows network 3's
  f.W().ReplaceInLadder();  // replaces it, nothing more
  ASSERT_EQ(f.host.messages, std::vector<std::string>{"Not found"});
  EXPECT_EQ(f.Net(1).comment, "went");
  EXPECT_EQ(f.Net(2).comment, "went");
  const std::string after = f.Text();
  f.W().ReplaceInLadder();
  EXPECT_EQ(f.Text(), after);
  EXPECT_EQ(f.host.messages.size(), 2u);
  // A new match is found from the first network.
  f.Net(0).comment = "go";
  f.W().ReplaceInLadder();
  EXPECT_EQ(f.Shown(), "comment:go");
  EXPECT_EQ(f.HitNetwork(), 1);
  EXPECT_EQ(f.host.messages.size(), 2u);
}

TEST(LadderFind, ReplaceUpperCasesOperandsAndUndoTakesItBack) {
  TFindFixture f;
  const std::string before = f.Text();
  f.Options("x1");
  f.Info().replaceText = "y2";
  f.W().FindInLadder();
  ASSERT_EQ(f.Shown(), "X10");
  f.W().ReplaceInLadder();
  EXPECT_EQ(f.In(0, 0).operand, "Y20");
  // The next hit is shown at once.
  EXPECT_EQ(f.Shown(), "X1");
  EXPECT_TRUE(f.Info().replaceFound);
  EXPECT_TRUE(f.W().IsModified());
  EXPECT_FALSE(f.host.codeIsCurrent);
  f.W().Undo1Click();
  EXPECT_EQ(f.Text(), before);
}

TEST(LadderFind, ReplaceWritesDeviceCommentsBoxTextsAndNetworkComments) {
  TFindFixture f(Join({{"LD X0", "MOV K1 D10", "NETCMD ", "Start here", "NETEND"}}));
  const std::string before = f.Text();

  // A device comment (only with the option): the project's comment changes,
  // and Undo brings it back.
  f.Options("start");
  f.Info().deviceComment = true;
  f.Info().replaceText = "Stop";
  f.W().FindInLadder();
  ASSERT_EQ(f.Shown(), "comment:Start here");
  f.W().ReplaceInLadder();
  EXPECT_EQ(f.Net(0).comment, "Stop here");
  ASSERT_EQ(f.Shown(), "Start button");
  f.W().ReplaceInLadder();
  EXPECT_EQ(f.comments.userComments["X0"], "Stop button");
  f.W().Undo1Click();
  EXPECT_EQ(f.comments.userComments["X0"], "Start button");
  f.W().Undo1Click();
  EXPECT_EQ(f.Text(), before);

  // An output box's text: one occurrence per replacement, upper-cased.
  f.Options("k1");
  f.Info().replaceText = "k2";
  f.W().FindInLadder();
  f.W().ReplaceInLadder();
  std::string text;
  f.Out(0, 0).GetApiText(text);
  EXPECT_EQ(text, "MOV K2 D10");
}

TEST(LadderFind, ReplaceAllOverAllProgramsEndsWhereItBegan) {
  TFindFixture f;
  auto ox2 = Program("OX2", Join({Network("X1", "Y0"), Network("X3", "X1")}));
  auto p1 = Program("P1", Network("X1", "Y0"));
  f.host.programs = {&f.program, ox2.get(), p1.get()};
  ox2->AttachToForm(f.W());
  f.host.currentLadder = ox2.get();
  f.Options("X1", true, true, true);
  f.Info().allPrograms = true;
  f.Info().replaceText = "M7";
  f.W().ReplaceAllInLadder();

  EXPECT_EQ(f.host.messages, std::vector<std::string>{"Replace All of X1: 4 replaced, in OX2 (2), P1 (1), O100 (1)"});
  EXPECT_EQ(f.W().formInfo, ox2.get());
  EXPECT_EQ(f.host.currentLadder, ox2.get());
  EXPECT_EQ(f.W().caption, "Ladder - OX2");
  auto operands = [](TLDFormInfo& p) {
    std::string text;
    p.ladder.ToILText(text, true);
    return text;
  };
  EXPECT_EQ(operands(*ox2).find("X1"), std::string::npos);
  EXPECT_NE(operands(*ox2).find("OUT M7"), std::string::npos);
  EXPECT_NE(operands(*p1).find("LD M7"), std::string::npos);
  EXPECT_NE(operands(f.program).find("LD M7"), std::string::npos);
  EXPECT_NE(operands(f.program).find("LD X10"), std::string::npos);
  // The programs that were left keep their changed mark.
  EXPECT_EQ(p1->windowFlags[WindowFlag::Modified], 1);
  EXPECT_EQ(f.program.windowFlags[WindowFlag::Modified], 1);
  EXPECT_TRUE(f.W().IsModified());

  // The pass is finished: a second Replace All replaces nothing and says so.
  FirstContact(*p1).operand = "X1";
  f.W().ReplaceAllInLadder();
  ASSERT_EQ(f.host.messages.size(), 2u);
  EXPECT_EQ(f.host.messages[1], "Not found");
  EXPECT_EQ(f.W().formInfo, ox2.get());
  // Find afterwards starts a new pass in the program shown and goes on.
  f.W().FindInLadder();
  EXPECT_EQ(f.W().formInfo, p1.get());
  EXPECT_EQ(f.Shown(), "X1");
}

TEST(LadderFind, NothingMoreFoundGoesBackToTheProgramOfTheLastHit) {
  TFindFixture f;
  auto ox2 = Program("OX2", Join({Network("X7", "Y0"), Network("X7", "Y1")}));
  auto p1 = Program("P1", Network("X5", "Y0"));
  f.host.programs = {&f.program, ox2.get(), p1.get()};
  ox2->AttachToForm(f.W());
  f.Options("X7", true, true, true);
  f.Info().allPrograms = true;

  f.W().FindInLadder();
  f.W().FindInLadder();
  EXPECT_EQ(f.HitNetwork(), 2);
  f.W().HideEditors();
  f.W().FindInLadder();  // P1 and O100 hold nothing
  EXPECT_EQ(f.host.messages, std::vector<std::string>{"Not found"});
  TLadder& shown = ox2->ladder;
  EXPECT_EQ(f.W().formInfo, ox2.get());
  EXPECT_EQ(f.W().ladder, &shown);
  EXPECT_EQ(f.host.currentLadder, ox2.get());
  EXPECT_EQ(f.W().caption, "Ladder - OX2");
  EXPECT_EQ(f.W().CursorNetwork(), shown.NetworkAt(1));
  EXPECT_TRUE(f.W().CursorNode()->IsStartNode());
  EXPECT_EQ(f.W().searchNetwork, shown.networkList.begin());
  EXPECT_EQ(shown.unReDo.ladderForm, &f.W());
  EXPECT_EQ(p1->ladder.unReDo.ladderForm, nullptr);

  // The project's programs change: the pass holds none of the old ones.
  f.host.programs = {&f.program, ox2.get()};
  p1.reset();
  f.W().FindInLadder();
  EXPECT_EQ(f.W().formInfo, ox2.get());
  EXPECT_EQ(f.HitNetwork(), 1);
  ASSERT_EQ(f.W().SearchDocuments.size(), 2u);
  EXPECT_EQ(f.W().SearchDocuments[1], &f.program);
}

TEST(LadderFind, NothingReplacedWhileEditingIsOff) {
  TFindFixture f;
  const std::string before = f.Text();
  f.Options("X1");
  f.Info().replaceText = "Y7";
  f.W().FindInLadder();
  f.W().EditEnabled() = 0;
  f.W().ReplaceInLadder();
  f.W().ReplaceAllInLadder();
  EXPECT_EQ(f.Text(), before);
}

TEST(LadderFind, F3AndCtrlF3SearchForwardAndBackward) {
  TFindFixture f;
  f.Options("Y", true, true);
  f.W().setFocus();
  f.Key(Qt::Key_F3);
  EXPECT_EQ(f.Shown(), "Y1");
  // In the operand editor F3 goes on.
  QTest::keyClick(f.W().DevNameEdit, Qt::Key_F3);
  EXPECT_EQ(f.Shown(), "Y2");
  f.W().HideEditors();
  f.W().setFocus();
  f.Key(Qt::Key_F3, Qt::ControlModifier);
  EXPECT_FALSE(f.Info().forward);
  EXPECT_EQ(f.Shown(), "Y1");
}

}  // namespace
