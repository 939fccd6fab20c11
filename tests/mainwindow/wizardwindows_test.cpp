// The instruction wizards in the main window: "Instruction Wizard" on the
// IL window's selected line and on the ladder window's element under the
// cursor opens the project model's wizards through their real exec(); OK
// puts the edited line in place. On a K7B project a motion line made by the
// wizard is compiled, downloaded to the K7B simulator program and moves the
// three axes.
#include <QComboBox>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>

#include "compilecommands.h"
#include "ladderform.h"
#include "pluggedwindows.h"
#include "wizardbase.h"
#include "wizardcommands.h"
#include "wzdapiform.h"
#include "wzdmotionform.h"

namespace {

using plugged::WhenModal;

// Types over an operand field of the shown wizard.
void Type(QLineEdit* edit, const char* text) {
  edit->setFocus();
  edit->selectAll();
  QTest::keyClicks(edit, text);
}

TForm_WzdMotion* Motion() { return qobject_cast<TForm_WzdMotion*>(Form_MotionBase.data()); }

class WizardWindows : public plugged::PluggedTest {
protected:
  // The middle of the ladder element whose IL text begins with `start`.
  static QPoint ElementPoint(TForm_Ladder& ladder, const std::string& start) {
    ladder.viewport()->repaint();  // lays the networks out
    for (auto network = ladder.ladder->networkList.begin(); network != ladder.ladder->networkList.end(); ++network)
      for (auto* list : {&network->input, &network->output})
        for (auto node = list->begin(); node != list->end(); ++node)
          if (ladder.NodeILText(node).rfind(start, 0) == 0)
            return QPoint(node->topLeft.x + ladder.CellWidth / 2 - ladder.GetHorzScrollPos(),
                          node->topLeft.y + ladder.CellHeight / 2 - ladder.GetVertScrollPos());
    ADD_FAILURE() << "no element " << start;
    return {};
  }
  // The wizard's first operand changed to K20, then OK.
  void ChangeFirstOperandOnOk(bool* seen) {
    WhenModal<TForm_WzdApi>(timers, [this, seen](TForm_WzdApi* d) {
      *seen = d->parentWidget() == form.get() && d->cxComboBox_SelectApiCmd->currentText() == "CMP" &&
              d->Rows[0].dev->text() == "10";
      Type(d->Rows[0].dev, "20");
      QTest::mouseClick(d->cxButton_ok, Qt::LeftButton);
    });
  }
};

}  // namespace

// The selected IL line read by the wizard, changed, put back; Cancel and a
// selection of two lines change nothing.
TEST_F(WizardWindows, TheSelectedILLineIsReplaced) {
  TEBarMDIDemoMainForm& w = Start();
  NewProject(w, 0);
  QsciScintilla* editor = IL(w, "O100\r\nLD M0\r\nCMP K10 D0 M0\r\nM102");
  w.CompileCommands().SetCodeCurrent(true);
  editor->setSelection(2, 0, 2, 13);
  bool seen = false;
  WhenModal<TForm_WzdApi>(timers, [&](TForm_WzdApi* d) {
    seen = d->cxComboBox_SelectApiCmd->currentText() == "CMP" && d->Rows[1].dev->text() == "0";
    plugged::SaveGrab(&w, "wizard_il");
    plugged::SaveGrab(d, "wizard_dialog");
    Type(d->Rows[0].dev, "20");
    QTest::mouseClick(d->cxButton_ok, Qt::LeftButton);
  });
  Act(w, "dxBarLargeButton_InstWzd")->trigger();
  EXPECT_TRUE(seen);
  EXPECT_EQ(ILLines(editor), (std::vector<std::string>{"O100", "LD M0", "CMP K20 D0 M0", "M102"}));
  // The code no longer matches the program.
  EXPECT_FALSE(w.CompileCommands().IsCodeCurrent());

  // Cancel leaves the line.
  editor->setSelection(2, 0, 2, 13);
  WhenModal<TForm_WzdApi>(timers, [](TForm_WzdApi* d) {
    Type(d->Rows[0].dev, "30");
    QTest::mouseClick(d->cxButton_cancel, Qt::LeftButton);
  });
  Act(w, "dxBarLargeButton_InstWzd")->trigger();
  EXPECT_EQ(editor->text(2).trimmed(), "CMP K20 D0 M0");
  // Two lines are refused before a wizard opens.
  editor->setSelection(1, 0, 2, 3);
  Act(w, "dxBarLargeButton_InstWzd")->trigger();
  EXPECT_EQ(messages, std::vector<std::string>{"Please select single row!"});
  EXPECT_EQ(Form_WizardBase, nullptr);
}

// With nothing selected the wizard's instruction goes in as a line of its
// own, in insert and in overwrite mode: above the caret's line with the caret
// at its start, below it with the caret further on, in place of a blank line;
// one undo step takes it back. The ladder stays as it was until a compile.
TEST_F(WizardWindows, WithoutASelectionTheInstructionIsALineOfItsOwn) {
  TEBarMDIDemoMainForm& w = Start();
  NewProject(w, 0);
  const std::string program = "O100\r\nLD M0\r\nOUT Y0\r\nM102\r\nOX0\r\n\r\nCCW XK1000 YK0 IK500 JK0\r\nM2";
  const struct {
    const char* what;
    int line, index;  // the caret (-1: the line's end)
    bool overwrite;
    int at;  // the line the instruction becomes
    bool replacesBlank;
  } cases[] = {
      {"caret at the line's start", 6, 0, false, 6, false},
      {"caret at the line's start, overwrite mode", 6, 0, true, 6, false},
      {"caret inside the line", 6, 4, false, 7, false},
      {"caret at the line's end, overwrite mode", 6, -1, true, 7, false},
      {"caret on a blank line", 5, 0, false, 5, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QsciScintilla* editor = IL(w, program);
    const std::vector<std::string> before = ILLines(editor);
    std::string ladderBefore;
    w.Project().GetLadderProgramText(ladderBefore, true);
    w.CompileCommands().SetCodeCurrent(true);
    editor->setFocus();
    if (editor->overwriteMode() != c.overwrite) QTest::keyClick(editor, Qt::Key_Insert);
    ASSERT_EQ(editor->overwriteMode(), c.overwrite);
    editor->setCursorPosition(c.line, c.index < 0 ? int(before[size_t(c.line)].size()) : c.index);
    ASSERT_FALSE(editor->hasSelectedText());
    WhenModal<TForm_WzdApi>(timers, [](TForm_WzdApi* d) {
      QTabBar* tabs = d->cxPageControl_Api_Form->tabBar();
      QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(MotionPage).center());
      QTest::mouseClick(d->cxButton_ok, Qt::LeftButton);
    });
    Act(w, "dxBarLargeButton_InstWzd")->trigger();

    const std::vector<std::string> lines = ILLines(editor);
    ASSERT_GT(lines.size(), size_t(c.at));
    const std::string made = lines[size_t(c.at)];
    EXPECT_EQ(made.rfind("DRV ", 0), 0u) << made;
    EXPECT_EQ(made.find("CCW"), std::string::npos) << made;
    std::vector<std::string> expected = before;
    if (c.replacesBlank)
      expected[size_t(c.at)] = made;
    else
      expected.insert(expected.begin() + c.at, made);
    EXPECT_EQ(lines, expected);
    int line = 0, index = 0;
    editor->getCursorPosition(&line, &index);
    EXPECT_EQ(line, c.at);
    EXPECT_EQ(index, int(made.size()));
    EXPECT_FALSE(w.CompileCommands().IsCodeCurrent());
    std::string ladderAfter;
    w.Project().GetLadderProgramText(ladderAfter, true);
    EXPECT_EQ(ladderAfter, ladderBefore);
    if (c.at == 6 && !c.overwrite) plugged::SaveGrab(&w, "wizard_il_new_line");
    editor->undo();
    EXPECT_EQ(ILLines(editor), before);
  }
}

// The element under the ladder cursor: refused in insert mode, edited by the
// wizard in overwrite mode.
TEST_F(WizardWindows, TheLadderElementUnderTheCursorIsReplaced) {
  TEBarMDIDemoMainForm& w = Start();
  NewProject(w, 0);
  IL(w, "O100\r\nLD M0\r\nCMP K10 D0 M0\r\nM102");
  {
    mwtest::BoxCloser boxes;
    Act(w, "dxBarButton_IL2LD")->trigger();
  }
  auto* ladder = qobject_cast<TForm_Ladder*>(w.Children().GetLadderForm());
  ASSERT_NE(ladder, nullptr);
  w.Children().Area().setActiveSubWindow(w.Children().SubWindowOf(ladder));
  QTest::mouseClick(ladder->viewport(), Qt::LeftButton, {}, ElementPoint(*ladder, "CMP"));
  ASSERT_EQ(ladder->NodeILText(ladder->CursorNode()), "CMP K10 D0 M0");

  ASSERT_TRUE(ladder->InsertMode);
  Act(w, "dxBarLargeButton_InstWzd")->trigger();
  EXPECT_EQ(messages, std::vector<std::string>{"Illegal operation!!\n\nPlease press Insert key to enter OVR Mode!!"});

  QTest::keyClick(ladder, Qt::Key_Insert);
  ASSERT_FALSE(ladder->InsertMode);
  bool seen = false;
  ChangeFirstOperandOnOk(&seen);
  Act(w, "dxBarLargeButton_InstWzd")->trigger();
  EXPECT_TRUE(seen);
  std::string text;
  w.Project().GetLadderProgramText(text, false);
  EXPECT_NE(text.find("CMP K20 D0 M0"), std::string::npos) << text;
  EXPECT_EQ(text.find("K10"), std::string::npos) << text;
  plugged::SaveGrab(&w, "wizard_ladder");
}

// ---------------------------------------------------------------- K7B against its simulator

namespace {

class WizardRoad : public WizardWindows {
protected:
  // The signed 32-bit positions of X, Y and Z (D1848, D1928, D2008).
  std::vector<int> Positions() {
    const std::vector<std::string> lines =
        PymodbusOps(sim.Port(), {"r:" + A("D1848") + ":2", "r:" + A("D1928") + ":2", "r:" + A("D2008") + ":2"});
    std::vector<int> at;
    for (const std::string& line : lines) {
      const std::vector<int> words = OpValues(line);
      if (words.size() != 2) return {};
      at.push_back(int32_t(uint32_t(words[0]) | uint32_t(words[1]) << 16));
    }
    return at;
  }

  Peer sim{QStringLiteral(QZ_BIN_DIR "/Simulator/QZsimulator_K7B"), {}, QStringLiteral("Listening on 127.0.0.1:")};
};

}  // namespace

TEST_F(WizardRoad, AK7BMotionLineMadeByTheWizardMovesTheAxes) {
  ASSERT_NE(sim.Port(), 0) << sim.Errors();
  TEBarMDIDemoMainForm& w = Start();
  NewProject(w, 1);
  ASSERT_EQ(w.Project().Model, "VK7B");
  Connect(w, sim.Port());
  QsciScintilla* editor = IL(w, "O100\r\nLD X0\r\nOUT Y0\r\nM102\r\nOX0\r\nDRV XK100 YK200 ZK300\r\nM2");

  // The motion line opens on the wizard's Motion page; Z changed.
  editor->setSelection(5, 0, 5, 21);
  bool onMotionPage = false;
  WhenModal<TForm_WzdApi>(timers, [&](TForm_WzdApi* d) {
    TForm_WzdMotion* m = Motion();
    ASSERT_NE(m, nullptr);
    onMotionPage = d->cxPageControl_Api_Form->currentIndex() == MotionPage && m->objectName() == "Form_WzdMotionK7B" &&
                   m->isVisible();
    EXPECT_EQ(m->Rows[DrvZ].number->text(), "300");
    // The row caption whole beside its edit in the language's font.
    const QLabel* caption = m->Rows[DrvZ].devLabel;
    EXPECT_LE(caption->fontMetrics().horizontalAdvance(caption->text()), caption->width());
    EXPECT_LE(caption->geometry().right(), m->Rows[DrvZ].number->x());
    Type(m->Rows[DrvZ].number, "350");
    plugged::SaveGrab(&w, "wizard_motion_k7b");
    plugged::SaveGrab(d, "wizard_motion_dialog_k7b");
    QTest::mouseClick(d->cxButton_ok, Qt::LeftButton);
  });
  Act(w, "dxBarLargeButton_InstWzd")->trigger();
  EXPECT_TRUE(onMotionPage);
  ASSERT_EQ(editor->text(5).trimmed(), "DRV XK100 YK200 ZK350");

  // Compiled and sent by the download, O100 run, then OX0 started: the axes
  // drive to the line's target.
  Transfer(w, "dxBarLargeButton_Download", true, false);
  ASSERT_EQ(jobMessages,
            std::vector<std::string>{"Transfer Complete\nSent to QZ: the program, its checksum confirmed"});
  EXPECT_TRUE(w.CompileCommands().IsCodeCurrent());
  Act(w, "dxBarLargeButton_O100Run")->trigger();
  ASSERT_TRUE(Idle(w));
  EXPECT_TRUE(PymodbusOps(sim.Port(), {"w:" + A("D1846") + ":4096"}).empty());  // OX0 starts
  std::vector<int> at;
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        return (at = Positions()) == std::vector<int>{100, 200, 350};
      },
      60000))
      << ::testing::PrintToString(at);
  EXPECT_EQ(Read(sim.Port(), "D1802", 1), std::vector<int>{0});  // no program error
  EXPECT_TRUE(messages.empty()) << messages.front();
}
