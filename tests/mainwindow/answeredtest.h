#pragma once
// A plugged main window whose questions and messages come on screen, every
// dialog answered through its real exec() by `answers`; a test that expected
// a dialog it never saw fails.
#include <string>
#include <vector>

#include "dialoganswers.h"
#include "pluggedwindows.h"

namespace plugged {

class AnsweredTest : public PluggedTest {
protected:
  void TearDown() override {
    EXPECT_TRUE(answers.Done()) << "dialogs expected but not seen";
    PluggedTest::TearDown();
  }
  // A shown main window whose questions and messages come on screen.
  TEBarMDIDemoMainForm& StartOnScreen() {
    TEBarMDIDemoMainForm& w = Start();
    w.ProjectCommands().SaveQuestionHook = nullptr;
    w.JobDialogs().JobMessageHook = nullptr;
    w.JobDialogs().JobQuestionHook = nullptr;
    return w;
  }
  // A command run until its jobs have ended and no window is modal; its
  // dialogs answered by `answers`; the boxes it showed (at least `boxes` of
  // them, waited for).
  std::vector<std::string> Run(TEBarMDIDemoMainForm& w, const char* item, size_t boxes = 0) {
    const size_t seen = answers.boxes.size();
    Act(w, item)->trigger();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
          return answers.boxes.size() >= seen + boxes && !w.Thread().AnyJobFlag() && !QApplication::activeModalWidget();
        },
        60000))
        << item;
    return {answers.boxes.begin() + std::ptrdiff_t(seen), answers.boxes.end()};
  }

  mwtest::DialogAnswers answers;
};

}  // namespace plugged
