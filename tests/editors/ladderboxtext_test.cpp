// An instruction box's text typed over in place, as a search shows it: what
// the project file would read back as something else (a network marker, an
// inverter, a comparison box, a coil, a contact, a comment, a second row,
// the program's end) is refused at the edit and says so; whatever the box
// accepts comes back from the project's ladder block as written.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "arvaneencode.h"
#include "devicecomments.h"
#include "findfixture.h"
#include "projectinfo.h"
#include "typingfixture.h"

namespace {

std::string Upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::toupper(c)); });
  return text;
}

// The program after the project file's ladder block carried it: written by
// the project's writer, read back by its reader. What the reader reported
// goes to `warnings`, the IL text of programs it kept as IL to `keptAsIL`.
std::string ThroughLadderBlock(const TLDFormInfo& program, std::vector<std::string>& warnings, std::string& keptAsIL) {
  TDeviceCommentStore* comments = GetDeviceCommentStore();
  std::string block;
  {
    TProjectInfo writer;
    auto copy = std::make_unique<TLDFormInfo>();
    copy->title = program.title;
    copy->endLine = "M102";
    copy->ladder.networkList = program.ladder.networkList;
    writer.LadderPrograms.push_back(std::move(copy));
    block = writer.SaveLadderForm();
  }
  // The lines between the block's tags, as the reader hands them on.
  const std::string begin = "<LD_FORM>\r\n", end = "</LD_FORM>\r\n";
  EXPECT_EQ(block.substr(0, begin.size()), begin);
  EXPECT_EQ(block.substr(block.size() - end.size()), end);
  std::string text;
  {
    TProjectInfo reader;
    reader.ConvertILToLadder(block.substr(begin.size(), block.size() - begin.size() - end.size()), true, &warnings);
    keptAsIL = reader.ILText;
    if (!reader.LadderPrograms.empty()) reader.LadderPrograms.front()->ladder.ToILText(text, true);
  }
  SetDeviceCommentStore(comments);
  return text;
}

TEST(LadderBoxText, WhatTheProjectFileWouldReadOtherwiseIsRefusedAndTheRestReadsBack) {
  struct Case {
    const char* find;   // the box the search shows
    const char* shown;  // its text in the file form
    const char* typed;  // typed over the whole text
    bool refused;
  } cases[] = {
      // Output box MOV K1 D10.
      {"mov", "MOV K1 D10", "inv k1 d0", true},   // an inverter contact
      {"mov", "MOV K1 D10", "ldinv x0", true},    // ... in its LD place
      {"mov", "MOV K1 D10", "iapi k1 d0", true},  // a comparison box
      {"mov", "MOV K1 D10", "out y0", true},      // a coil
      {"mov", "MOV K1 D10", "ld x0", true},       // contact instructions
      {"mov", "MOV K1 D10", "orp x1", true},
      {"mov", "MOV K1 D10", "netend", true},  // a network marker
      {"mov", "MOV K1 D10", "\\", true},      // the row separator
      {"mov", "MOV K1 D10", "mov k1 d0 \\ k2 d1", true},
      {"mov", "MOV K1 D10", "mov k1 d0//set", true},  // a comment
      {"mov", "MOV K1 D10", "mov k;1 d0", true},      // the reader drops a ";"
      {"mov", "MOV K1 D10", "sret", true},            // the program's end
      {"mov", "MOV K1 D10", "m102", true},
      {"mov", "MOV K1 D10", "mov k2 d10", false},
      {"mov", "MOV K1 D10", "inc d0", false},
      {"mov", "MOV K1 D10", "inv", false},
      {"mov", "MOV K1 D10", "mov k1 d0 /x", false},
      // Input box AND> D0 K5.
      {"and>", "AND> D0 K5", "and> d0 k5//x", true},
      {"and>", "AND> D0 K5", "and> d;0 k5", true},
      {"and>", "AND> D0 K5", "and< d0 k6", false},
      {"and>", "AND> D0 K5", "ld= d1 k0", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    TFindDialogFixture f;
    const std::string before = f.Text();
    f.Enter(f.D().cmb_FindText, c.find);
    f.Click(f.D().btn_FindNext);
    QLineEdit* editor = f.W().DevNameEdit;
    ASSERT_TRUE(editor->isVisible());
    ASSERT_EQ(editor->text().toStdString(), c.shown);
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    f.Type(editor, c.typed);
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_FALSE(editor->isVisible());
    if (c.refused) {
      EXPECT_EQ(f.Text(), before);
      EXPECT_FALSE(f.W().IsModified());
      EXPECT_EQ(f.host.messages, std::vector<std::string>{"\"" + Upper(c.typed) +
                                                          "\" cannot stand in an instruction box: the project file "
                                                          "would read it back as something else"});
      continue;
    }
    EXPECT_TRUE(f.host.messages.empty()) << f.host.messages.front();
    const std::string after = f.Text();
    EXPECT_EQ(after, Replaced(before, std::string(c.shown) + " ", Upper(c.typed) + " "));
    std::vector<std::string> warnings;
    std::string keptAsIL;
    EXPECT_EQ(ThroughLadderBlock(f.program, warnings, keptAsIL), after);
    EXPECT_TRUE(warnings.empty()) << warnings.front();
    EXPECT_EQ(keptAsIL, "");
  }
}

// Replace and Replace All refuse to make such a box, each saying so.
TEST(LadderBoxText, ReplaceRefusesThemToo) {
  TFindDialogFixture f;
  const std::string before = f.Text();
  f.Enter(f.D().cmb_FindText, "mov");
  f.Enter(f.D().cmb_Replace, "inv");
  f.Click(f.D().btn_Replace);  // shows the box
  ASSERT_EQ(f.W().DevNameEdit->text(), "MOV K1 D10");
  f.Click(f.D().btn_Replace);
  const std::string refusal =
      "\"INV K1 D10\" cannot stand in an instruction box: the project file would read it back as something else";
  EXPECT_EQ(f.host.messages, (std::vector<std::string>{refusal, "Not found"}));
  f.host.messages.clear();
  f.Click(f.D().btn_ReplaceAll);
  EXPECT_EQ(f.host.messages, std::vector<std::string>{"No occurrence of mov was replaced, since the result would not "
                                                      "be valid: INV K1 D10"});
  EXPECT_EQ(f.Text(), before);
  EXPECT_FALSE(f.W().IsModified());
}

// The new-instruction dialog, opened by the first key typed on the ladder,
// refuses such a box too (the compiler takes these lines) and stays open.
TEST(LadderBoxText, TheNewInstructionDialogRefusesThemToo) {
  for (const char* typed : {"sret", "m102"}) {
    SCOPED_TRACE(typed);
    TTypingFixture f;
    TArvaneEncode encoder;
    f.host.encoder = &encoder;
    f.W().CursorNode() = f.Net(0).output.begin();  // the coil Y0
    const std::string before = f.Text();
    TForm_CmdInput* dialog = Form_CmdInput();
    QString held;
    bool open = false;
    f.PostTyping(typed, true);
    QMetaObject::invokeMethod(
        &f.W(),
        [&] {
          open = dialog->isVisible();
          held = dialog->cxTextEdit_Cmd->text();
          if (open) dialog->reject();
        },
        Qt::QueuedConnection);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !held.isEmpty(); }, 60000));
    EXPECT_TRUE(open);
    EXPECT_EQ(held.toStdString(), Upper(typed).substr(0, 1) + std::string(typed).substr(1));
    EXPECT_EQ(f.host.messages, std::vector<std::string>{"\"" + Upper(typed) +
                                                        "\" cannot stand in an instruction box: the project file "
                                                        "would read it back as something else"});
    EXPECT_EQ(f.Text(), before);
  }
}

// A comparison box has a cell for its comparison and two operands: a word
// more is refused at every entry point, not joined onto the last operand
// (where "K1/" and "/X" would make the "//" of a comment). The program and
// its changed mark stay.
TEST(LadderBoxText, AWordTheComparisonBoxHasNoCellForIsRefusedAtEveryEntry) {
  enum class Entry { BoxText, Cell, Replace, Dialog };
  const struct {
    Entry entry;
    const char* typed;  // the box text, the cell D0, the replacement of K5, the dialog's line
    const char* words;  // the words refused; none: the dialog's compiler refuses the line first
  } cases[] = {
      {Entry::BoxText, "and> d0 k1/ /x", "AND> D0 K1/ /X"},
      {Entry::BoxText, "and> d0 k1 k2", "AND> D0 K1 K2"},
      {Entry::Cell, "d0 k1/", "AND> D0 K1/ K5"},
      {Entry::Replace, "k1/ /x", "AND> D0 K1/ /X"},
      {Entry::Replace, "k5 k6", "AND> D0 K5 K6"},
      {Entry::Dialog, "ld> d0 k1/ /x", nullptr},
      {Entry::Dialog, "ld> d0 k1 k2", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    const std::vector<std::string> refusal{
        c.words ? "\"" + std::string(c.words) +
                      "\" cannot stand in a comparison box: it holds a comparison and two operands"
                : std::string("Input Error!!")};
    if (c.entry == Entry::Dialog) {
      TTypingFixture f;
      TArvaneEncode encoder;
      f.host.encoder = &encoder;
      const std::string before = f.Text();
      TForm_CmdInput* dialog = Form_CmdInput();
      bool open = false;
      bool looked = false;
      f.PostTyping(c.typed, true);
      QMetaObject::invokeMethod(
          &f.W(),
          [&] {
            open = dialog->isVisible();
            looked = true;
            if (open) dialog->reject();
          },
          Qt::QueuedConnection);
      ASSERT_TRUE(QTest::qWaitFor([&] { return looked; }, 60000));
      EXPECT_TRUE(open);
      EXPECT_EQ(f.host.messages, refusal);
      EXPECT_EQ(f.Text(), before);
      continue;
    }
    TFindDialogFixture f;
    const std::string before = f.Text();
    QLineEdit* editor = f.W().DevNameEdit;
    if (c.entry == Entry::Replace) {
      f.Enter(f.D().cmb_FindText, "k5");
      f.Enter(f.D().cmb_Replace, c.typed);
      f.Click(f.D().btn_Replace);  // shows the box
      ASSERT_EQ(editor->text(), "AND> D0 K5");
      f.Click(f.D().btn_Replace);
      ASSERT_FALSE(f.host.messages.empty());
      EXPECT_EQ(f.host.messages.front(), refusal.front());
    } else {
      if (c.entry == Entry::BoxText) {
        f.Enter(f.D().cmb_FindText, "and>");
        f.Click(f.D().btn_FindNext);
        ASSERT_EQ(editor->text(), "AND> D0 K5");
      } else {
        f.D().close();
        f.TEditFixture::Click(TEditFixture::CellUpper(f.In(1, 0), 1));
        ASSERT_EQ(editor->text(), "D0");
      }
      ASSERT_TRUE(editor->isVisible());
      QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
      f.Type(editor, c.typed);
      QTest::keyClick(editor, Qt::Key_Return);
      EXPECT_EQ(f.host.messages, refusal);
    }
    EXPECT_EQ(f.Text(), before);
    EXPECT_FALSE(f.W().IsModified());
  }
}

}  // namespace
