// Find and replace inside instruction boxes through the find dialog: Whole
// Word takes whole operands of a box; a replacement leaves the positions and
// speeds of a motion statement, which name no device, and is refused where
// it would make a device the controller does not have, each refusal saying
// why.
#include <gtest/gtest.h>

#include "findfixture.h"

namespace {

// Two networks: a timer box and a move box.
const std::vector<std::string> TimerAndMove = {"LD X0", "TMR T0 K30",  "NETCMD ", "", "NETEND",
                                               "LD X1", "MOV K300 D0", "NETCMD ", "", "NETEND"};

// A contact and two motion statements, one with a register as its position.
const std::vector<std::string> Motion = {"LD X0", "G00 X0 Y0", "G01 XD0 Y0 F500", "NETCMD ", "", "NETEND"};

// Find Next until "Not found": the texts shown and what was selected in them.
std::vector<std::pair<std::string, std::string>> FindAll(TFindDialogFixture& f) {
  std::vector<std::pair<std::string, std::string>> shown;
  for (int i = 0; i < 10 && f.host.messages.empty(); ++i) {
    f.Click(f.D().btn_FindNext);
    if (!f.host.messages.empty()) break;
    shown.emplace_back(f.W().DevNameEdit->text().toStdString(), f.W().DevNameEdit->selectedText().toStdString());
  }
  EXPECT_EQ(f.host.messages, std::vector<std::string>{"Not found"});
  return shown;
}

TEST(LadderBoxFind, WholeWordMatchesWholeOperandsInBoxes) {
  struct Case {
    const char* find;
    bool wholeWord, matchCase;
    std::vector<std::pair<std::string, std::string>> shown;
  } cases[] = {
      {"K30", true, false, {{"TMR T0 K30", "K30"}}},
      {"k30", true, false, {{"TMR T0 K30", "K30"}}},
      {"k30", true, true, {}},
      {"K3", true, false, {}},
      {"T0 K30", true, false, {{"TMR T0 K30", "T0 K30"}}},  // a run of whole operands
      {"TMR T0 K30", true, false, {{"TMR T0 K30", "TMR T0 K30"}}},
      {"K30", false, false, {{"TMR T0 K30", "K30"}, {"MOV K300 D0", "K30"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.find) + (c.wholeWord ? ", whole word" : "") + (c.matchCase ? ", match case" : ""));
    TFindDialogFixture f(TimerAndMove);
    f.Option(f.D().rb_EntireScope, true);
    f.Option(f.D().ckbox_WW, c.wholeWord);
    f.Option(f.D().ckbox_MC, c.matchCase);
    f.Enter(f.D().cmb_FindText, c.find);
    EXPECT_EQ(FindAll(f), c.shown);
  }

  // Replace All replaces the whole operand only.
  TFindDialogFixture f(TimerAndMove);
  f.Option(f.D().rb_EntireScope, true);
  f.Option(f.D().ckbox_WW, true);
  f.Enter(f.D().cmb_FindText, "K30");
  f.Enter(f.D().cmb_Replace, "K60");
  const std::string before = f.Text();
  f.Click(f.D().btn_ReplaceAll);
  EXPECT_EQ(f.Text(), Replaced(before, "TMR T0 K30 ", "TMR T0 K60 "));
  EXPECT_EQ(f.host.messages, std::vector<std::string>{"Replace All of K30: 1 replaced, in O100 (1)"});
}

// Replace, one hit at a time: a position Find showed is left, an invalid
// device refused, each saying why, and the search goes on.
TEST(LadderBoxFind, ReplaceLeavesPositionsAndRefusesInvalidDevices) {
  TFindDialogFixture f(Motion);
  const std::string before = f.Text();
  f.Option(f.D().rb_EntireScope, true);
  f.Enter(f.D().cmb_FindText, "X0");
  f.Enter(f.D().cmb_Replace, "X9");
  f.Click(f.D().btn_FindNext);
  ASSERT_EQ(f.W().DevNameEdit->text(), "G00 X0 Y0");
  EXPECT_EQ(f.W().DevNameEdit->selectedText(), "X0");
  f.Click(f.D().btn_Replace);
  EXPECT_EQ(f.host.messages, std::vector<std::string>{"X0 in \"G00 X0 Y0\" names no device: it is not replaced"});
  EXPECT_EQ(f.W().DevNameEdit->text(), "X0");  // the contact
  // X9 is no input of the controller (inputs are numbered in octal).
  f.Click(f.D().btn_Replace);
  EXPECT_EQ(f.host.messages,
            (std::vector<std::string>{"X0 in \"G00 X0 Y0\" names no device: it is not replaced",
                                      "\"X9\" is not a valid device: the occurrence was not replaced", "Not found"}));
  EXPECT_EQ(f.Text(), before);
  EXPECT_FALSE(f.W().IsModified());
}

// Replace All: the positions stay and are said to name no device, a
// register as a position is a device, and what would not be valid is counted
// and named.
TEST(LadderBoxFind, ReplaceAllSaysWhatItReplacedAndWhatItLeft) {
  struct Case {
    const char* find;
    const char* with;
    std::vector<std::pair<std::string, std::string>> changes;  // in the file form
    const char* message;
  } cases[] = {
      {"X0",
       "X7",
       {{"LD X0", "LD X7"}},
       "Replace All of X0: 1 replaced, in O100 (1); X0 in \"G00 X0 Y0\" names no device: it is not replaced"},
      {"X0",
       "X9",
       {},
       "No occurrence of X0 was replaced, since the result would not be valid: X9; X0 in \"G00 X0 Y0\" names no "
       "device: it is not replaced"},
      {"D0", "D7", {{"XD0", "XD7"}}, "Replace All of D0: 1 replaced, in O100 (1)"},
      {"D0", "D10000", {}, "No occurrence of D0 was replaced, since the result would not be valid: XD10000"},
      // The instructions' first 0 (one per box) is replaced; X8 is no input.
      {"0",
       "8",
       {{"G00 ", "G80 "}, {"G01 ", "G81 "}},
       "Replace All of 0: 2 replaced, in O100 (2); 1 left unchanged, since the result would not be valid: X8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.find) + " by " + c.with);
    TFindDialogFixture f(Motion);
    std::string expected = f.Text();
    for (const auto& [from, to] : c.changes) expected = Replaced(expected, from, to);
    f.Option(f.D().rb_EntireScope, true);
    f.Enter(f.D().cmb_FindText, c.find);
    f.Enter(f.D().cmb_Replace, c.with);
    f.Click(f.D().btn_ReplaceAll);
    EXPECT_EQ(f.Text(), expected);
    EXPECT_EQ(f.host.messages, std::vector<std::string>{c.message});
    EXPECT_EQ(f.W().IsModified(), !c.changes.empty());
  }
}

}  // namespace
