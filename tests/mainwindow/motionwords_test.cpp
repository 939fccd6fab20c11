// The words of a motion statement that name no device (positions, centres,
// radii, feeds, times and M-codes), as the user meets them in every window:
// a motion program typed in the IL window and built into the ladder, Find
// showing such a word, Replace and Replace All leaving it and saying so,
// Find in device comments passing it by, no used mark in the device comment
// window and no device comment under its cell, while its registers stay
// devices; compiled, the motion program is as it was typed.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>
#include <filesystem>

#include "devcomform.h"
#include "deviceinfo.h"
#include "dialoganswers.h"
#include "findform.h"
#include "laddercanvas.h"
#include "ladderform.h"
#include "mainwindowtest.h"
#include "textutils.h"
#include "usertyping.h"

namespace {

constexpr const char* K7A = "K7A Ladder Start Stop.pqz";
constexpr const char* K7B = "K7B Program.pqz";

struct TWordRow {
  const char* name;
  const char* example;    // the example project the programs are typed into
  const char* before;     // a statement of OX0 before the one under test, or ""
  const char* statement;  // the statement under test, as the ladder writes it
  const char* word;       // a part of it that names no device
  const char* relay;      // an O100 line using `word` as a device, or ""
  const char* reg;        // a register of the statement, which stays a device, or ""
  bool inLadder = true;   // the ladder shows the statement (M2 ends the program instead)
  bool zMove = false;     // a K7A Z move, which calls the subroutine P255
};

void PrintTo(const TWordRow& row, std::ostream* os) { *os << row.statement << " / " << row.word; }

const TWordRow kRows[] = {
    {"StandAloneMCode", K7A, "", "M10", "M10", "LD M10", ""},
    {"MCodeOfAGCodeLine", K7A, "", "G00 X100 Y200 M10", "M10", "LD M10", ""},
    {"PositionOfAGCodeLine", K7A, "", "G00 X100 Y200 M10", "X100", "LD X100", ""},
    {"FeedOfAGCodeLine", K7A, "", "G01 X1.5 Y2 F100", "F100", "", ""},
    {"CentreArcPosition", K7A, "", "G02 X10 Y5 I5 J5 F100", "Y5", "LD Y5", ""},
    {"RadiusArc", K7A, "", "G03 X10 Y5 R5 F1", "R5", "", ""},
    {"ContinuationLine", K7A, "G01 X0 Y0 F100", "X30 Y40", "Y40", "LD Y40", ""},
    {"ImportedGCodeLineMCode", K7A, "", "G01X10Y20F100M3", "M3", "LD M3", ""},
    {"ImportedGCodeLinePosition", K7A, "", "G01X10Y20F100M3", "Y20", "LD Y20", ""},
    {"ImportedContinuationLine", K7A, "G01 X0 Y0 F100", "X10Y20", "Y20", "LD Y20", ""},
    {"DwellMCode", K7A, "", "G04 X1.5 M12", "M12", "LD M12", ""},
    {"DwellInMilliseconds", K7A, "", "G04 P120", "P120", "", ""},
    {"TimerMCode", K7A, "", "TIM K100 M5", "M5", "LD M5", ""},
    {"TimerRegister", K7A, "", "TIM D10 M5", "M5", "LD M5", "D10"},
    {"DrvMCode", K7A, "", "DRV XD100 FX500 Y0 FY500 M20", "M20", "LD M20", "D100"},
    {"DrvPosition", K7A, "", "DRV XD100 FX500 Y0 FY500 M20", "Y0", "LD Y0", "D100"},
    {"DrvIndexedRegister", K7A, "", "DRV XD10V2 FX5 M21", "M21", "LD M21", "D10"},
    {"LinMCode", K7A, "", "LIN XD10 Y20 F100 M30", "M30", "LD M30", "D10"},
    {"CircleMCode", K7A, "", "CW X10 Y10 I5 J5 F100 M4", "M4", "LD M4", ""},
    {"DrvzMCode", K7A, "", "DRVZ M7", "M7", "LD M7", ""},
    {"AbsoluteModeMCode", K7A, "", "G90 M14", "M14", "LD M14", ""},
    {"InterruptMoveMCode", K7A, "", "INTR X10 F5 M15", "M15", "LD M15", ""},
    {"ZMoveFeed", K7A, "", "G01 Z5 F500", "F500", "", "", true, true},
    {"ZMovePosition", K7A, "", "G01 Z5 F500", "Z5", "", "", true, true},
    {"EndOfTheMotionProgram", K7A, "", "G00 X100 Y200", "M2", "LD M2", "", false},
    {"K7BGCodeLineZ", K7B, "", "G17 G01 X1 Y1 Z5 F100 M8", "Z5", "", ""},
    {"K7BGCodeLineMCode", K7B, "", "G17 G01 X1 Y1 Z5 F100 M8", "M8", "LD M8", ""},
    {"K7BDrvMCode", K7B, "", "DRV X10 FX5 Y10 FY5 Z10 FZ5 M7", "M7", "LD M7", ""},
    {"K7BContinuationZ", K7B, "G01 X0 Y0 Z0 F100", "Z7", "Z7", "", ""},
    {"K7BDwell", K7B, "", "G04 X1.5", "X1.5", "", ""},
    {"K7BStandAloneMCode", K7B, "", "M10", "M10", "LD M10", ""},
    {"K7BDrvRegisterMCode", K7B, "", "DRV XD100 FX500 ZD104 FZ500 M9", "M9", "LD M9", "D100"},
};

bool IsMCode(const std::string& word) {
  return word.size() > 1 && word[0] == 'M' && word.find_first_not_of("0123456789", 1) == std::string::npos;
}

// What Replace says of the word it leaves.
std::string NoDevice(const TWordRow& row) {
  return std::string(row.word) + " in \"" + row.statement + "\"" +
         (IsMCode(row.word) ? " is an M-code and names no device" : " names no device") + ": it is not replaced";
}

// The replacement: the word with its last number one up (M9 gives M10).
std::string Replacement(std::string word) {
  size_t at = word.size();
  while (at > 0 && word[at - 1] == '9') word[--at] = '0';
  if (at > 0 && word[at - 1] >= '0' && word[at - 1] <= '8')
    ++word[at - 1];
  else
    word.insert(at, "1");
  return word;
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

int OlivePixels(const QImage& image, const QRect& area) {
  int n = 0;
  const QRect r = area.intersected(image.rect());
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) n += image.pixelColor(x, y) == LadderColor::Olive;
  return n;
}

class MotionStatementWords : public mwtest::MainWindowTest, public ::testing::WithParamInterface<TWordRow> {
protected:
  // The example open in a shown main window whose message boxes are real.
  TEBarMDIDemoMainForm& Open(const char* example) {
    CopyShippedEnglish();
    CopyExamples();
    TEBarMDIDemoMainForm& w = MakeForm();
    w.Dialogs().MessageHook = nullptr;
    w.resize(1600, 900);  // the longest statement in view
    w.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_TRUE(w.ProjectCommands().OpenProjectFile(dir.file(std::string("QZExamples/") + example)));
    return w;
  }
  // The boxes that came up since `from`.
  std::vector<std::string> BoxesSince(size_t from) const {
    return std::vector<std::string>(answers.boxes.begin() + long(std::min(from, answers.boxes.size())),
                                    answers.boxes.end());
  }
  static void Click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(8, widget->height() / 2)); }
  static void SetOption(QCheckBox* box, bool on) {
    if (box->isChecked() != on) Click(box);
    EXPECT_EQ(box->isChecked(), on);
  }
  // A combo's text typed over as the user does: a click, Ctrl+A, the text.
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

TEST_P(MotionStatementWords, NameNoDeviceInAnyWindow) {
  const TWordRow& row = GetParam();
  const std::string word = row.word, with = Replacement(row.word), statement = row.statement;
  const bool device = TDeviceInfo::CheckDevName(word);
  TEBarMDIDemoMainForm& w = Open(row.example);
  // The device the word spells has a comment, and so has the register.
  if (device) w.Project().AddDevComment(word, "Word note");
  if (*row.reg) w.Project().AddDevComment(row.reg, "Register note");

  // The programs typed in the IL window and built into the ladder.
  QStringList lines{"O100", *row.relay ? row.relay : "LD X0", "OUT Y17", "M102", "OX0"};
  if (*row.before) lines << row.before;
  lines << row.statement << "M2";
  if (row.zMove)
    lines << "P255"
          << "LD X0"
          << "OUT Y16"
          << "SRET";
  ASSERT_NE(mwtest::TypeILLines(w, lines), nullptr);
  const std::string typed = lines.join("\r\n").toStdString();
  answers.Box(QMessageBox::Ok);  // the ladder programs replaced
  Act(w, "dxBarButton_IL2LD")->trigger();
  auto errors = [&w] {
    std::string out;
    for (int i = 0; i < w.ErrorListControl()->topLevelItemCount(); ++i)
      out += w.ErrorListControl()->topLevelItem(i)->text(0).toStdString() + "\n";
    return out;
  };
  ASSERT_TRUE(QTest::qWaitFor([&] { return !LadderText(w, "OX0").empty() || !errors().empty(); }, 60000));
  ASSERT_FALSE(LadderText(w, "OX0").empty()) << errors() << ::testing::PrintToString(answers.boxes);
  const std::string motion = LadderText(w, "OX0");
  ASSERT_NE(motion.find(statement + " "), std::string::npos) << motion;

  // OX0 in the ladder window, as a double click in the project tree shows it.
  auto* ladder = qobject_cast<TForm_Ladder*>(w.Children().GetLadderForm());
  ASSERT_NE(ladder, nullptr);
  mwtest::DoubleClickTreeItem(w, w.TreeView().ItemOf(w.Project().FindProgramNode("OX0")));
  ASSERT_TRUE(QTest::qWaitFor([ladder] { return ladder->formInfo && ladder->formInfo->title == "OX0"; }, 30000));
  w.Children().Area().setActiveSubWindow(w.Children().SubWindowOf(ladder));
  w.Children().SubWindowOf(ladder)->showMaximized();

  // Edit > Replace: the word found in OX0, from its first network.
  Act(w, "dxBarButtonReplace")->trigger();
  ASSERT_TRUE(QTest::qWaitFor([] { return frmFind && frmFind->isVisible(); }, 30000));
  TfrmFind& find = *frmFind;
  ASSERT_EQ(find.TabControl->currentIndex(), 1);
  if (!find.IsExpanded()) QTest::mouseClick(find.btn_Detail, Qt::LeftButton);
  QTest::mouseClick(find.rb_EntireScope, Qt::LeftButton);
  SetOption(find.ckbox_WW, false);
  SetOption(find.ckbox_PC, false);
  TypeInto(find.cmb_FindText, word);
  TypeInto(find.cmb_Replace, with);
  size_t seen = answers.boxes.size();
  QTest::mouseClick(find.btn_FindNext, Qt::LeftButton);
  if (row.inLadder) {
    EXPECT_TRUE(BoxesSince(seen).empty()) << BoxesSince(seen).front();
    EXPECT_TRUE(QTest::qWaitFor([&] { return ladder->DevNameEdit->isVisible(); }, 30000));
    EXPECT_EQ(ladder->DevNameEdit->text().trimmed().toStdString(), statement);
    EXPECT_EQ(ladder->DevNameEdit->selectedText().toStdString(), word);
  } else {
    EXPECT_EQ(BoxesSince(seen), std::vector<std::string>{"Not found"});
  }
  EXPECT_EQ(ladder->formInfo->title, "OX0");

  // Replace leaves it and says why.
  seen = answers.boxes.size();
  QTest::mouseClick(find.btn_Replace, Qt::LeftButton);
  EXPECT_EQ(BoxesSince(seen), std::vector<std::string>{row.inLadder ? NoDevice(row) : "Not found"});
  EXPECT_EQ(LadderText(w, "OX0"), motion);

  // Replace All over all programs: the device in O100 replaced, the word left
  // and said so in the count.
  SetOption(find.ckbox_PC, true);
  const std::string main = LadderText(w, "O100");
  seen = answers.boxes.size();
  QTest::mouseClick(find.btn_ReplaceAll, Qt::LeftButton);
  std::string said = *row.relay ? "Replace All of " + word + ": 1 replaced, in O100 (1)" : "";
  if (row.inLadder) said += (said.empty() ? "" : "; ") + NoDevice(row);
  EXPECT_EQ(BoxesSince(seen), std::vector<std::string>{said});
  EXPECT_EQ(LadderText(w, "OX0"), motion);
  EXPECT_EQ(LadderText(w, "O100"), *row.relay ? Replaced(main, row.relay, Replaced(row.relay, word, with)) : main);

  // The ladder: no comment under the cell that holds the word, the
  // register's under its cell.
  ASSERT_EQ(ladder->formInfo->title, "OX0");
  ladder->Invalidate();
  const QImage image = ladder->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  if (!qEnvironmentVariableIsEmpty("QZ_GRAB_DIR"))
    image.save(qEnvironmentVariable("QZ_GRAB_DIR") + QStringLiteral("/motion words %1.png").arg(row.name));
  const int h = TForm_Ladder::CellHeight;
  auto under = [&](const TLDNode& cell) {
    const QRect r(cell.topLeft.x - ladder->GetHorzScrollPos(), cell.topLeft.y - ladder->GetVertScrollPos(),
                  cell.bottomRight.x - cell.topLeft.x, cell.bottomRight.y - cell.topLeft.y);
    EXPECT_TRUE(image.rect().contains(r)) << cell.operand << " is out of view";
    return OlivePixels(image, QRect(r.left(), r.top() + (h / 16) * 11 + 1, r.width(), r.height() - (h / 16) * 11 - 1));
  };
  int wordCells = 0, registerCells = 0;
  QPoint underWord, underRegister;  // in the lower band of the cells, where a click edits the comment
  auto lowerBand = [ladder](const TLDNode& cell) {
    return QPoint(cell.topLeft.x + 5 - ladder->GetHorzScrollPos(), cell.bottomRight.y - 6 - ladder->GetVertScrollPos());
  };
  for (const TLDNetwork& network : ladder->ladder->networkList)
    for (const TLDNode& box : network.output) {
      std::string text;
      if (!box.IsOutputApi() || !box.GetApiText(text) || TrimBlanks(text) != statement) continue;
      const auto first = std::next(box.links->front().begin());
      for (auto cell = first; cell != box.links->front().end(); ++cell) {
        if (cell->operand.find(word) != std::string::npos) {
          ++wordCells;
          EXPECT_EQ(under(*cell), 0) << cell->operand;
          // The first cell's band holds the box's own comment.
          if (cell != first) underWord = lowerBand(*cell);
        }
        if (*row.reg && cell->operand.find(row.reg) != std::string::npos) {
          ++registerCells;
          EXPECT_GT(under(*cell), 5) << cell->operand;
          underRegister = lowerBand(*cell);
        }
      }
    }
  EXPECT_EQ(wordCells, row.inLadder ? 1 : 0);
  EXPECT_EQ(registerCells, *row.reg ? 1 : 0);
  // A click under the word opens no comment; under the register its comment.
  if (!underWord.isNull()) {
    QTest::mouseClick(ladder->viewport(), Qt::LeftButton, {}, underWord);
    EXPECT_FALSE(ladder->DevNameEdit->isVisible()) << ladder->DevNameEdit->text().toStdString();
    if (ladder->DevNameEdit->isVisible()) QTest::keyClick(ladder->DevNameEdit, Qt::Key_Escape);
  }
  if (!underRegister.isNull()) {
    QTest::mouseClick(ladder->viewport(), Qt::LeftButton, {}, underRegister);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ladder->DevNameEdit->isVisible(); }, 30000));
    EXPECT_EQ(ladder->DevNameEdit->text().toStdString(), "Register note");
    QTest::keyClick(ladder->DevNameEdit, Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !ladder->DevNameEdit->isVisible(); }, 30000));
  }

  // Find in device comments, in OX0 alone: the word's device is none of the
  // statement's; the register's is.
  QTest::mouseClick(find.TabControl, Qt::LeftButton, {}, find.TabControl->tabRect(0).center());
  ASSERT_EQ(find.TabControl->currentIndex(), 0);
  SetOption(find.ckbox_PC, false);
  SetOption(find.ckbox_DevComment, true);
  if (device) {
    TypeInto(find.cmb_FindText, "Word note");
    seen = answers.boxes.size();
    QTest::mouseClick(find.btn_FindNext, Qt::LeftButton);
    EXPECT_EQ(BoxesSince(seen), std::vector<std::string>{"Not found"}) << ladder->DevNameEdit->text().toStdString();
  }
  if (*row.reg) {
    TypeInto(find.cmb_FindText, "Register note");
    seen = answers.boxes.size();
    QTest::mouseClick(find.btn_FindNext, Qt::LeftButton);
    EXPECT_TRUE(BoxesSince(seen).empty()) << BoxesSince(seen).front();
    EXPECT_TRUE(QTest::qWaitFor([&] { return ladder->DevNameEdit->isVisible(); }, 30000));
    EXPECT_EQ(ladder->DevNameEdit->text().toStdString(), "Register note");
  }
  QTest::mouseClick(find.btn_Cancel, Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([] { return !frmFind; }, 30000));

  // The device comment window: no used mark for the word's device, one for
  // the register.
  Act(w, "dxBarLargeButton_DevCmtTable")->trigger();
  auto* comments = qobject_cast<TForm_DevCom*>(w.Children().ActiveChild());
  ASSERT_NE(comments, nullptr);
  auto mark = [comments](const std::string& name) {
    const int page = int(std::string("XYMSTCDVZ").find(name[0]));
    QTest::mouseClick(comments->DevPg, Qt::LeftButton, {}, comments->DevPg->tabRect(page).center());
    EXPECT_TRUE(QTest::qWaitFor([&] { return comments->DevPg->currentIndex() == page; }, 30000));
    const std::vector<std::string> names = comments->CommentGrid->Names();
    const auto at = std::find(names.begin(), names.end(), name);
    if (at == names.end()) return std::string("no row of ") + name;
    return comments->CommentGrid->Text(0, int(at - names.begin())).toStdString();
  };
  if (device) {
    EXPECT_EQ(mark(word), "");
  }
  if (*row.reg) {
    EXPECT_EQ(mark(row.reg), "*");
  }

  // Compiled: the IL window holds the motion program as it was typed, O100
  // with its device replaced.
  seen = answers.boxes.size();
  Act(w, "dxBarButton_Compile")->trigger();
  EXPECT_TRUE(QTest::qWaitFor([&] { return !BoxesSince(seen).empty(); }, 60000));
  EXPECT_EQ(BoxesSince(seen), std::vector<std::string>{"Compiling is completed!!"});
  const std::string il = w.Children().ILEditorForm()->GetILText();
  EXPECT_EQ(il, *row.relay ? Replaced(typed, row.relay, Replaced(row.relay, word, with)) : typed);
}

INSTANTIATE_TEST_SUITE_P(EveryForm, MotionStatementWords, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<TWordRow>& info) { return std::string(info.param.name); });

}  // namespace
