// Paste in the ladder window where the copied elements have no place: a
// contact on an output, an output on a contact, nothing copied. The window
// says why in a message box (answered through its real exec()) and the
// program stays as it was, in the ladder and in the IL window.
#include <QTest>

#include "dialoganswers.h"
#include "ladderform.h"
#include "ladderview.h"
#include "ldnetwork.h"
#include "mainwindowtest.h"
#include "projectinfo.h"
#include "usertyping.h"

namespace {

struct PasteCase {
  const char* name;
  Qt::Key copyAt;   // Home: the first contact, End: the last output; 0: nothing copied
  Qt::Key pasteAt;  // as copyAt
  const char* told;
};

void PrintTo(const PasteCase& c, std::ostream* os) { *os << c.name; }

class LadderPaste : public mwtest::MainWindowTest, public ::testing::WithParamInterface<PasteCase> {};

}  // namespace

TEST_P(LadderPaste, WithoutAPlaceForTheCopiedElementsSaysWhy) {
  const PasteCase c = GetParam();
  CopyShippedEnglish();
  const std::string path = WriteStartStopExample();
  form = std::make_unique<TEBarMDIDemoMainForm>();  // real message boxes
  TEBarMDIDemoMainForm& w = *form;
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  ASSERT_TRUE(w.ProjectCommands().OpenProjectFile(path));
  auto* ladder = qobject_cast<TForm_Ladder*>(w.Children().GetLadderForm());
  ASSERT_NE(ladder, nullptr);
  w.Children().ShowChild(ladder);
  ladder->setFocus();
  // Down to the first network with an output (the motor's).
  for (int i = 0; i < 5 && ladder->CursorNetwork()->output.empty(); ++i) usertyping::Press(ladder, Qt::Key_Down);
  ASSERT_FALSE(ladder->CursorNetwork()->output.empty());
  std::string before;
  w.Project().GetLadderProgramText(before, true);
  const std::string il = w.Project().ILText;

  mwtest::DialogAnswers answers;
  if (c.copyAt != Qt::Key_unknown) {
    usertyping::Press(ladder, c.copyAt);
    usertyping::Press(ladder, Qt::Key_C, Qt::ControlModifier);
  }
  usertyping::Press(ladder, c.pasteAt);
  usertyping::Press(ladder, Qt::Key_V, Qt::ControlModifier);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !answers.boxes.empty(); }, 60000));
  EXPECT_EQ(answers.boxes, std::vector<std::string>{c.told});

  std::string after;
  w.Project().GetLadderProgramText(after, true);
  EXPECT_EQ(after, before);
  EXPECT_EQ(w.Project().ILText, il);
}

INSTANTIATE_TEST_SUITE_P(
    MainWindow, LadderPaste,
    ::testing::Values(PasteCase{"ContactOnAnOutput", Qt::Key_Home, Qt::Key_End, InputsOnOutputMessage},
                      PasteCase{"OutputOnAContact", Qt::Key_End, Qt::Key_Home, OutputsOnInputMessage},
                      PasteCase{"NothingCopied", Qt::Key_unknown, Qt::Key_Home, NothingToPasteMessage}),
    [](const auto& info) { return std::string(info.param.name); });
