// A program of 6,000 networks keeps the comments of what stays through the
// real windows: a Replace All in the ladder window, then a compile, keeps
// every block comment of the IL text and the comments of the statements it
// did not change; a Replace All in the IL window, then a compile, keeps the
// network comments of the networks it did not change. Each comment lost is
// a note of the error list at its own line. Judged by the comments in the
// file saved. (The sizes and kinds of edits are swept through the project
// model in tests/project.)
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <cstdio>

#include "compilewindowstest.h"
#include "dialoganswers.h"
#include "findform.h"
#include "ladderform.h"
#include "mainwindowtest.h"
#include "projectfiletext.h"
#include "searchdialogs.h"
#include "syneditorform.h"
#include "usertyping.h"

namespace {

constexpr int Networks = 6000, Every = 50, Period = 1200;

std::string Octal(int value) {
  char text[16];
  std::snprintf(text, sizeof text, "%o", value);
  return text;
}
std::string Ld(int i) { return "LD X" + Octal(i % 64); }
std::string And(int i) { return "AND M" + std::to_string(i % Period); }
std::string Out(int i) { return "OUT Y" + Octal(i % 32); }
bool HasBlock(int i) { return i % Every == 0; }
bool HasNote(int i) { return i % Every == 2; }
std::string Block(int i) { return "/* block " + std::to_string(i) + " */"; }
std::string Note(int i) { return "/* note " + std::to_string(i) + " */"; }
std::string NetworkComment(int i) { return "net " + std::to_string(i); }
// The networks a Replace All of M2 changes.
bool Replaced(int i) { return i % Period == 2; }
constexpr const char* Replacement = "M1535";

// The project's file: the IL text with its comments, the ladder with a
// comment on each network, the two sides agreed.
std::string ProjectText() {
  std::string il = "O100\r\n", ladder = "<LD_FORM>\r\nO100\r\nNETCMD\r\nNETEND\r\n";
  for (int i = 0; i < Networks; ++i) {
    if (HasBlock(i)) il += Block(i) + "\r\n";
    il += Ld(i) + "\r\n" + And(i) + (HasNote(i) ? " " + Note(i) : "") + "\r\n" + Out(i) + "\r\n";
    ladder += Ld(i) + "\r\n" + And(i) + "\r\n" + Out(i) + "\r\nNETCMD \r\n" + NetworkComment(i) + "\r\nNETEND\r\n";
  }
  il += "M102\r\n";
  ladder += "M102\r\nNETCMD\r\nNETEND\r\n</LD_FORM>\r\n";
  return mwtest::ProjectFileText("VK7A", il, ladder);
}

enum class Side { Ladder, IL };
struct TWindowRow {
  const char* name;
  Side side;
};
void PrintTo(const TWindowRow& row, std::ostream* os) { *os << row.name; }

class BigProgramWindows : public compilewindows::CompileWindows, public ::testing::WithParamInterface<TWindowRow> {
protected:
  void TearDown() override {
    EXPECT_TRUE(answers.Done()) << "dialogs expected but not seen";
    answers.Forget();
    MainWindowTest::TearDown();
  }
  bool Settled(int ms = 120000) {
    return QTest::qWaitFor([&] { return answers.Done() && !QApplication::activeModalWidget(); }, ms);
  }
  static void TypeInto(QComboBox* combo, const std::string& text) {
    QTest::mouseClick(combo->lineEdit(), Qt::LeftButton);
    usertyping::Press(combo, Qt::Key_A, Qt::ControlModifier);
    usertyping::Type(combo, QString::fromStdString(text));
    EXPECT_EQ(combo->currentText().toStdString(), text);
  }
  static void Check(QCheckBox* box, bool on) {
    if (box->isChecked() != on) QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
    EXPECT_EQ(box->isChecked(), on);
  }

  // Edit > Replace in the ladder window: M2 by M1535, whole words, every
  // program, Replace All.
  void ReplaceInLadder(TEBarMDIDemoMainForm& w) {
    auto* ladder = qobject_cast<TForm_Ladder*>(w.Children().GetLadderForm());
    ASSERT_NE(ladder, nullptr);
    w.Children().ShowChild(ladder);
    Act(w, "dxBarButtonReplace")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([] { return frmFind && frmFind->isVisible(); }, 30000));
    TfrmFind& find = *frmFind;
    if (!find.IsExpanded()) QTest::mouseClick(find.btn_Detail, Qt::LeftButton);
    QTest::mouseClick(find.rb_EntireScope, Qt::LeftButton);
    Check(find.ckbox_WW, true);
    TypeInto(find.cmb_FindText, "M2");
    TypeInto(find.cmb_Replace, Replacement);
    answers.Box(QMessageBox::Ok);  // how many it replaced
    QTest::mouseClick(find.btn_ReplaceAll, Qt::LeftButton);
    ASSERT_TRUE(Settled());
    QTest::mouseClick(find.btn_Cancel, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([] { return !frmFind; }, 30000));
  }

  // Edit > Replace in the IL window: M2 by M1535, whole words, and Replace
  // All at its first prompt.
  void ReplaceInIL(TEBarMDIDemoMainForm& w) {
    Act(w, "dxBarLargeButton_ViewIL")->trigger();
    TSynEditorForm* il = w.Children().ILEditorForm();
    ASSERT_NE(il, nullptr);
    w.Children().ShowChild(il);
    il->Editor->setFocus();
    QTest::keyClick(il->Editor, Qt::Key_Home, Qt::ControlModifier);
    answers.Dialog([](QDialog& d) {
      auto* search = qobject_cast<TTextSearchDialog*>(&d);
      ASSERT_NE(search, nullptr);
      TypeInto(search->cbSearchText, "M2");
      TypeInto(search->cbReplaceText, Replacement);
      Check(search->cbSearchWholeWords, true);
      QTest::mouseClick(search->btnOK, Qt::LeftButton);
    });
    answers.Dialog([](QDialog& d) {
      auto* prompt = qobject_cast<TConfirmReplaceDialog*>(&d);
      ASSERT_NE(prompt, nullptr);
      QTest::mouseClick(prompt->btnReplaceAll, Qt::LeftButton);
    });
    Act(w, "dxBarButtonReplace")->trigger();
    ASSERT_TRUE(Settled());
    ASSERT_NE(il->GetILText().find(std::string("AND ") + Replacement), std::string::npos);
  }

  mwtest::DialogAnswers answers;
};

}  // namespace

TEST_P(BigProgramWindows, AReplaceAllAndACompileKeepTheCommentsOfWhatStays) {
  const TWindowRow& row = GetParam();
  CopyShippedEnglish();
  TEBarMDIDemoMainForm& w = MakeForm();
  w.Dialogs().MessageHook = nullptr;
  w.resize(1400, 900);
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  const std::string path = dir.write("Project/big.pqz", ProjectText());
  ASSERT_TRUE(w.ProjectCommands().OpenProjectFile(path));

  if (row.side == Side::Ladder)
    ReplaceInLadder(w);
  else
    ReplaceInIL(w);
  ASSERT_FALSE(HasFatalFailure());
  answers.Box(QMessageBox::Ok);  // Compiling is completed!!
  Act(w, "dxBarButton_Compile")->trigger();
  ASSERT_TRUE(Settled());
  EXPECT_EQ(answers.boxes.back(), "Compiling is completed!!");
  Act(w, "dxBarButtonSave")->trigger();
  ASSERT_TRUE(Settled());
  const std::string saved = dir.read("Project/big.pqz");
  const size_t ladderAt = saved.find("<LD_FORM>");
  ASSERT_NE(ladderAt, std::string::npos);
  const std::string il = saved.substr(0, ladderAt), ladder = saved.substr(ladderAt);
  auto has = [](const std::string& text, const std::string& line) {
    return text.find("\r\n" + line + "\r\n") != std::string::npos;
  };

  // The notes, one for each comment lost, each at the line of its network's
  // contact replaced.
  const std::vector<std::string> entries = Entries(w);
  std::vector<std::string> expected;
  for (int i = 0; i < Networks; ++i) {
    if (!Replaced(i)) continue;
    // The IL text's lines: O100, then four for each network with a block
    // comment before it, three for the others.
    const int ld = 2 + 3 * i + (i + Every - 1) / Every;
    if (row.side == Side::Ladder)
      expected.push_back("Note at line (" + std::to_string(ld + 1) + "), O100: the statement " + And(i) +
                         " was changed in the ladder or is gone, so its comment is not kept: \"note " +
                         std::to_string(i) + "\"");
    else
      expected.push_back("Note at line (" + std::to_string(ld) + "), O100 network " + std::to_string(i + 1) +
                         ": the network was changed in the IL window or is gone, so its comment is not kept: \"" +
                         NetworkComment(i) + "\"");
  }
  EXPECT_EQ(entries, expected);

  int kept = 0;
  for (int i = 0; i < Networks; ++i) {
    const std::string contact = Replaced(i) ? std::string("AND ") + Replacement : And(i);
    if (row.side == Side::Ladder) {
      if (HasBlock(i)) EXPECT_TRUE(has(il, Block(i))) << i;
      if (HasNote(i)) EXPECT_EQ(has(il, contact + " " + Note(i)), !Replaced(i)) << i;
      kept += HasBlock(i) + (HasNote(i) && !Replaced(i));
    } else {
      EXPECT_EQ(has(ladder, NetworkComment(i)), !Replaced(i)) << i;
      kept += !Replaced(i);
    }
  }
  EXPECT_EQ(kept, row.side == Side::Ladder ? 2 * Networks / Every - 5 : Networks - 5);
  if (!qEnvironmentVariableIsEmpty("QZ_GRAB_DIR"))
    w.grab().save(qEnvironmentVariable("QZ_GRAB_DIR") + QString("/big program %1.png").arg(row.name));
}

INSTANTIATE_TEST_SUITE_P(MainWindow, BigProgramWindows,
                         ::testing::Values(TWindowRow{"ReplaceAllInTheLadder", Side::Ladder},
                                           TWindowRow{"ReplaceAllInTheIL", Side::IL}),
                         [](const auto& info) { return std::string(info.param.name); });
