// Replace All over motion M-codes: the M-codes of motion statements name no
// device, so Replace All leaves each of them, and its message says how many
// it left and which, in the motion programs where they stand; a relay of the
// same name in O100 is replaced. One row per arrangement of the M-codes left
// (one, several in one program, in two programs, the same statement twice,
// with and without a device replaced); the programs typed in the IL window,
// built into the ladder, Replace All run from the find dialog over all
// programs, and the ladder and IL windows looked at after it.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <cctype>

#include "dialoganswers.h"
#include "findform.h"
#include "ladderform.h"
#include "mainwindowtest.h"
#include "syneditorform.h"
#include "usertyping.h"

namespace {

struct TMCodeRow {
  const char* name;
  bool relay;                         // O100 holds LD M10, which is replaced
  std::vector<QStringList> programs;  // the motion programs, their name first
  std::vector<std::string> left;      // what the message names, in order
};

void PrintTo(const TMCodeRow& row, std::ostream* os) { *os << row.name; }

const QString G00 = "G00 X100 Y200 M10", Drv = "DRV X100 FX500 M10", Tim = "TIM K100 M10", Alone = "M10";

const TMCodeRow kRows[] = {
    {"OneLeft", true, {{"OX0", G00}}, {}},
    {"FourInOneProgram",
     true,
     {{"OX0", G00, Drv, Tim, Alone}},
     {"M10 in \"G00 X100 Y200 M10\" (OX0)", "M10 in \"DRV X100 FX500 M10\" (OX0)", "M10 in \"TIM K100 M10\" (OX0)",
      "M10 in \"M10\" (OX0)"}},
    {"FourAndNothingReplaced",
     false,
     {{"OX0", G00, Drv, Tim, Alone}},
     {"M10 in \"G00 X100 Y200 M10\" (OX0)", "M10 in \"DRV X100 FX500 M10\" (OX0)", "M10 in \"TIM K100 M10\" (OX0)",
      "M10 in \"M10\" (OX0)"}},
    {"InTwoPrograms",
     true,
     {{"OX0", G00, Tim}, {"OX1", Drv, Alone}},
     {"M10 in \"G00 X100 Y200 M10\" (OX0)", "M10 in \"TIM K100 M10\" (OX0)", "M10 in \"DRV X100 FX500 M10\" (OX1)",
      "M10 in \"M10\" (OX1)"}},
    {"TheSameStatementTwice",
     true,
     {{"OX0", G00, G00}},
     {"M10 in \"G00 X100 Y200 M10\" (OX0)", "M10 in \"G00 X100 Y200 M10\" (OX0)"}},
};

class ReplaceAllMCodes : public mwtest::MainWindowTest, public ::testing::WithParamInterface<TMCodeRow> {
protected:
  TEBarMDIDemoMainForm& Open() {
    CopyShippedEnglish();
    CopyExamples();
    TEBarMDIDemoMainForm& w = MakeForm();
    w.Dialogs().MessageHook = nullptr;
    w.resize(1600, 900);
    w.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_TRUE(w.ProjectCommands().OpenProjectFile(dir.file("QZExamples/K7A Ladder Start Stop.pqz")));
    return w;
  }
  std::vector<std::string> BoxesSince(size_t from) const {
    return std::vector<std::string>(answers.boxes.begin() + long(std::min(from, answers.boxes.size())),
                                    answers.boxes.end());
  }
  static void SetOption(QCheckBox* box, bool on) {
    if (box->isChecked() != on) QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
    EXPECT_EQ(box->isChecked(), on);
  }
  static void TypeInto(QComboBox* combo, const std::string& text) {
    QTest::mouseClick(combo->lineEdit(), Qt::LeftButton);
    usertyping::Press(combo, Qt::Key_A, Qt::ControlModifier);
    usertyping::Type(combo, QString::fromStdString(text));
    EXPECT_EQ(combo->currentText().toStdString(), text);
  }
  static std::string LadderText(const TEBarMDIDemoMainForm& w, const std::string& title) {
    std::string text;
    for (const auto& program : w.Project().LadderPrograms)
      if (program->title == title) program->ladder.ToILText(text, true);
    return text;
  }

  mwtest::DialogAnswers answers;
};

}  // namespace

TEST_P(ReplaceAllMCodes, TheMessageSaysHowManyMCodesItLeftAndWhich) {
  const TMCodeRow& row = GetParam();
  TEBarMDIDemoMainForm& w = Open();
  QStringList lines{"O100", row.relay ? "LD M10" : "LD X0", "OUT Y17", "M102"};
  for (const QStringList& program : row.programs) lines << program << "M2";
  ASSERT_NE(mwtest::TypeILLines(w, lines), nullptr);
  answers.Box(QMessageBox::Ok);  // the ladder programs replaced
  Act(w, "dxBarButton_IL2LD")->trigger();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !LadderText(w, "OX0").empty(); }, 60000))
      << ::testing::PrintToString(answers.boxes);
  std::map<std::string, std::string> motion;
  for (const QStringList& program : row.programs)
    motion[program[0].toStdString()] = LadderText(w, program[0].toStdString());

  auto* ladder = qobject_cast<TForm_Ladder*>(w.Children().GetLadderForm());
  ASSERT_NE(ladder, nullptr);
  mwtest::DoubleClickTreeItem(w, w.TreeView().ItemOf(w.Project().FindProgramNode("OX0")));
  ASSERT_TRUE(QTest::qWaitFor([ladder] { return ladder->formInfo && ladder->formInfo->title == "OX0"; }, 30000));
  w.Children().Area().setActiveSubWindow(w.Children().SubWindowOf(ladder));
  w.Children().SubWindowOf(ladder)->showMaximized();

  // Edit > Replace, every program, M10 by M11.
  Act(w, "dxBarButtonReplace")->trigger();
  ASSERT_TRUE(QTest::qWaitFor([] { return frmFind && frmFind->isVisible(); }, 30000));
  TfrmFind& find = *frmFind;
  if (!find.IsExpanded()) QTest::mouseClick(find.btn_Detail, Qt::LeftButton);
  QTest::mouseClick(find.rb_EntireScope, Qt::LeftButton);
  SetOption(find.ckbox_WW, false);
  SetOption(find.ckbox_PC, true);
  TypeInto(find.cmb_FindText, "M10");
  TypeInto(find.cmb_Replace, "M11");
  const std::string main = LadderText(w, "O100");
  const size_t seen = answers.boxes.size();
  QTest::mouseClick(find.btn_ReplaceAll, Qt::LeftButton);

  std::string left;
  if (row.left.empty()) {
    left = "M10 in \"" + row.programs[0][1].toStdString() + "\" is an M-code and names no device: it is not replaced";
  } else {
    left = std::to_string(row.left.size()) +
           " parts of motion statements name no device (M-codes, positions) and are not replaced: ";
    for (size_t i = 0; i < row.left.size(); ++i) left += (i ? ", " : "") + row.left[i];
  }
  const std::string said = row.relay ? "Replace All of M10: 1 replaced, in O100 (1); " + left : left;
  EXPECT_EQ(BoxesSince(seen), std::vector<std::string>{said});

  // The ladder: the motion programs as they were, O100's relay replaced.
  for (const auto& [title, text] : motion) EXPECT_EQ(LadderText(w, title), text) << title;
  std::string expectedMain = main;
  if (row.relay) expectedMain.replace(expectedMain.find("LD M10"), 6, "LD M11");
  EXPECT_EQ(LadderText(w, "O100"), expectedMain);
  if (!qEnvironmentVariableIsEmpty("QZ_GRAB_DIR"))
    ladder->grab().save(qEnvironmentVariable("QZ_GRAB_DIR") +
                        QStringLiteral("/replace all mcodes %1.png").arg(row.name));
  QTest::mouseClick(find.btn_Cancel, Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([] { return !frmFind; }, 30000));

  // The IL window after a compile: every M10 of the motion programs stands.
  TSynEditorForm* il = w.Children().GetILEditorForm();
  ASSERT_NE(il, nullptr);
  Act(w, "dxBarButton_Compile")->trigger();
  const auto ilText = [il] { return il->Editor->text().toStdString(); };
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return ilText().find(row.relay ? "LD M11" : "LD X0") != std::string::npos; }, 60000))
      << ilText();
  size_t mCodes = 0;
  const std::string compiled = ilText();
  for (size_t at = compiled.find("M10"); at != std::string::npos; at = compiled.find("M10", at + 1))
    mCodes += at + 3 == compiled.size() || !std::isdigit(static_cast<unsigned char>(compiled[at + 3]));  // not M102
  size_t typed = 0;
  for (const QStringList& program : row.programs) typed += size_t(program.size() - 1);
  EXPECT_EQ(mCodes, typed) << ilText();
}

INSTANTIATE_TEST_SUITE_P(Rows, ReplaceAllMCodes, ::testing::ValuesIn(kRows),
                         [](const auto& info) { return std::string(info.param.name); });
