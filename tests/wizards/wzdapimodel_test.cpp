// The application-instruction wizard's model over the built catalogue (and a
// small one where the list rules need their own rows): pages and lists, the
// choice by number and mnemonic, the layout, the operand rows, OK and the
// reading of a line back.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <algorithm>
#include <set>

#include "language.h"
#include "wizardtestutil.h"
#include "wzdapimodel.h"

namespace {

// Gives each test a fresh model over the built catalogue, with a recorder in place of message
// windows. messages must stay declared before model: members are built in that order, and the
// model's constructor is handed the recorder. FormCreate runs before each test body, so the tests
// start on the All API page with no instruction chosen.
class WzdApiModel : public ::testing::Test {
protected:
  void SetUp() override { model.FormCreate(); }
  std::vector<std::string> Kinds(int row) const { return model.Row(row).kindItems; }

  TRecordedMessages messages;
  TWzdApiModel model{BuiltCatalogue(), messages};
};

// Makes a catalogue row for the list tests. Every entry of kinds is "N", as these tests look only
// at class, name, number and type and choose no operand kind.
TCmdRow Row(const char* cls, const char* cmd, int num, const char* type, int opNum) {
  TCmdRow r;
  r.cmdClass = cls;
  r.cmd = cmd;
  r.cmdNum = num;
  r.cmdType = type;
  r.opNum = opNum;
  r.kinds.fill("N");
  return r;
}

TEST(WzdApiLists, ConsecutiveRepeatsDroppedSortedAndClassFiltered) {
  // The row order is the point: the two MUL rows side by side count once, while the one after add
  // and LD counts again. Page 4 therefore collects 57, 55, 57 and sorts them to 55, 57, 57.
  // Dropping repeats after the sort instead would leave a single 57.
  TApiCatalog c;
  c.rows = {Row("API", "zeta", 0, "Math", 1),   Row("API", "MUL", 57, "Math", 2),  Row("API", "MUL", 57, "Math", 2),
            Row("API", "add", 55, "Math", 1),   Row("BASIC", "LD", 29, "Math", 1), Row("API", "MUL", 57, "Math", 1),
            Row("API", "Cmp", 48, "Compare", 1)};
  // Number 0 at the head adds nothing; only consecutive repeats are dropped.
  EXPECT_EQ(c.PageNumbers(4), (std::vector<int>{55, 57, 57}));
  // Names sort without regard to case: in plain character order MUL would stand before add. zeta
  // is listed although its number 0 is not.
  EXPECT_EQ(c.PageMnemonics(4), (std::vector<std::string>{"add", "MUL", "MUL", "zeta"}));
  EXPECT_EQ(c.PageNumbers(0), (std::vector<int>{48, 55, 57, 57}));
  EXPECT_EQ(c.PageMnemonics(0), (std::vector<std::string>{"add", "Cmp", "MUL", "MUL", "zeta"}));
  // A page without rows gives empty lists.
  EXPECT_TRUE(c.PageNumbers(2).empty());
  EXPECT_TRUE(c.PageMnemonics(2).empty());
  EXPECT_EQ(c.FindApiNumber(29), -1);  // another class is never chosen
  EXPECT_EQ(c.FindAnyMnemonic("LD"), 4);
}

TEST_F(WzdApiModel, CreatedOnAllApiWithEveryInstructionOnce) {
  EXPECT_EQ(model.Page(), AllApiPage);
  EXPECT_EQ(model.MnemonicText(), "");
  EXPECT_EQ(model.OpCount(), 0);
  EXPECT_EQ(model.Layout().formHeight, 140);
  EXPECT_FALSE(model.Layout().panelOpVisible);
  std::vector<int> numbers;
  for (const std::string& n : model.NumberItems()) numbers.push_back(std::stoi(n));
  EXPECT_TRUE(std::is_sorted(numbers.begin(), numbers.end()));
  // A set drops repeats, so equal sizes mean that no number is listed twice. The built catalogue
  // has to keep the rows of one number together for this, as only consecutive repeats are dropped.
  EXPECT_EQ(std::set<int>(numbers.begin(), numbers.end()).size(), numbers.size());
  const std::vector<std::string>& mnemonics = model.MnemonicItems();
  EXPECT_TRUE(std::is_sorted(mnemonics.begin(), mnemonics.end(), LessIgnoringCase));
  std::set<std::string> all;
  for (const TCmdRow& r : BuiltCatalogue().rows) all.insert(r.cmd);
  EXPECT_EQ(std::set<std::string>(mnemonics.begin(), mnemonics.end()), all);
  EXPECT_EQ(mnemonics.size(), all.size());
}

TEST_F(WzdApiModel, ExtIoPageListsSetShow) {
  model.SetPage(5);
  std::set<std::string> setShow;
  for (const TCmdRow& r : BuiltCatalogue().rows)
    if (r.cmdType == "Set-Show") setShow.insert(r.cmd);
  EXPECT_FALSE(setShow.empty());
  const std::vector<std::string>& listed = model.MnemonicItems();
  EXPECT_EQ(std::set<std::string>(listed.begin(), listed.end()), setShow);
  EXPECT_TRUE(std::count(listed.begin(), listed.end(), "MODRD"));
}

TEST_F(WzdApiModel, NumberChoosesTheFirstMnemonicWithoutASecondLookup) {
  // Number 48 is shared by several mnemonics, CMP and DCMPP among them; the number alone picks the
  // first, CMP, and sets up its operand rows and function text.
  model.SetNumberText("48");
  EXPECT_EQ(model.MnemonicText(), "CMP");
  EXPECT_EQ(model.NumberText(), "48");
  EXPECT_EQ(model.OpCount(), 3);
  EXPECT_EQ(model.Row(1).label, "S1");
  EXPECT_EQ(model.FunctionText(), "Compare: D if S1 > S2, D+1 if S1 = S2, D+2 if S1 < S2");
  // Choosing by name writes the number back. If that write looked the number up again, it would
  // find CMP and throw DCMPP away; the "(32-bit, pulse)" ending of the function text shows that
  // DCMPP is still the choice.
  model.SetMnemonicText("DCMPP");
  EXPECT_EQ(model.NumberText(), "48");
  EXPECT_EQ(model.FunctionText(), "Compare: D if S1 > S2, D+1 if S1 = S2, D+2 if S1 < S2 (32-bit, pulse)");
  EXPECT_TRUE(messages.shown.empty());

  model.SetNumberText("4x");
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.Last(), "Inputing error");
  EXPECT_EQ(messages.LastCaption(), "Select Api Number");
  EXPECT_EQ(model.MnemonicText(), "");
  EXPECT_EQ(model.OpCount(), 0);
  model.SetNumberText("7");  // no instruction of that number
  EXPECT_EQ(model.MnemonicText(), "");
}

TEST_F(WzdApiModel, LayoutFollowsTheOperandCount) {
  model.SetMnemonicText("ZCP");
  ASSERT_EQ(model.OpCount(), 4);
  const TWzdApiLayout four = model.Layout();
  // The expected heights work out at 34 an operand: 38 for one, 38 + 3 * 34 = 140 for four. The
  // grids below move by the same 3 * 34 = 102, from 247 to 145.
  EXPECT_EQ(four.panelOpHeight, 140);
  EXPECT_TRUE(four.panelOpVisible);
  EXPECT_TRUE(four.gridsVisible);
  EXPECT_EQ(four.gridTopTop, 247);
  model.SetGridTextHeight(13);
  model.SetMnemonicText("INC");
  ASSERT_EQ(model.OpCount(), 1);
  const TWzdApiLayout one = model.Layout();
  EXPECT_EQ(one.panelOpHeight, 38);
  EXPECT_EQ(one.gridTopTop, four.gridTopTop - 102);
  // Grid heights from the text height and the instruction's rows.
  EXPECT_EQ(one.gridTopHeight, 13 * 2 + 30);
  EXPECT_EQ(one.gridOpTop, one.gridTopTop + one.gridTopHeight + 5);
  EXPECT_EQ(one.formHeight, one.gridOpTop + one.gridOpHeight + 40);
  model.SetMnemonicText("ANB");
  EXPECT_EQ(model.Layout().formHeight, 140);
  EXPECT_FALSE(model.Layout().gridsVisible);
  EXPECT_FALSE(model.Layout().panelOpVisible);
}

TEST(WzdApiModelPages, MotionPageKeepsTheListsPerModel) {
  // The expected form height is 24 + panel + a margin: 429 for K7A and K7AC, 449 for K7B, whose
  // panel is higher but whose margin is 35 instead of 40.
  struct TCase {
    TWzdApiConfig config;
    int panel, form;
  };
  for (const TCase& c : {TCase{WzdApiConfigK7A(), 365, 24 + 365 + 40}, TCase{WzdApiConfigK7B(), 390, 24 + 390 + 35},
                         TCase{WzdApiConfigK7AC(), 365, 24 + 365 + 40}}) {
    TRecordedMessages m;
    TWzdApiModel model(BuiltCatalogue(), m, c.config);
    model.FormCreate();
    model.SetPage(9);
    const std::vector<std::string> compare = model.MnemonicItems();
    model.SetMnemonicText("CMP");
    model.ChooseKind(1, "K");
    model.SetPage(MotionPage);
    EXPECT_TRUE(model.Layout().panel1Visible);
    EXPECT_EQ(model.Layout().panel1Height, c.panel);
    EXPECT_EQ(model.Layout().formHeight, c.form);
    EXPECT_EQ(model.MnemonicItems(), compare);
    EXPECT_EQ(model.Row(1).kind, "");  // the operand rows are gone
    // A result of its own, neither Stay nor Close: on this page the line comes from the motion
    // wizard and not from the operand rows.
    EXPECT_EQ(model.Ok(), TWzdApiModel::TOkResult::Motion);
    model.SetPage(2);
    EXPECT_FALSE(model.Layout().panel1Visible);
    EXPECT_EQ(model.MnemonicText(), "");
    EXPECT_NE(model.MnemonicItems(), compare);
  }
}

TEST_F(WzdApiModel, OkBuildsTheLineOrNamesTheMissingOperand) {
  model.SetMnemonicText("CMP");
  model.ChooseKind(1, "K");
  model.SetNumber(1, "10");
  model.ChooseKind(3, "M");
  // OK goes through the operands in order and stops at the first without a kind. OP3 is set, yet
  // the text ends at "CMP K10", so after Stay InstructionText holds a half-built line and not a
  // result.
  EXPECT_EQ(model.Ok(), TWzdApiModel::TOkResult::Stay);
  EXPECT_EQ(messages.Last(), "OP2 is not chosen");
  EXPECT_EQ(messages.LastCaption(), "Selecting OP");
  EXPECT_EQ(model.InstructionText, "CMP K10");
  model.ChooseKind(2, "D");
  EXPECT_EQ(model.Ok(), TWzdApiModel::TOkResult::Close);
  EXPECT_EQ(model.InstructionText, "CMP K10 D0 M0");

  model.SetMnemonicText("ANB");
  EXPECT_EQ(model.Ok(), TWzdApiModel::TOkResult::Close);
  EXPECT_EQ(model.InstructionText, "ANB");
  // A name the table has no application instruction of, or none: the
  // wizard says so and stays.
  model.SetMnemonicText("CMPX");
  EXPECT_EQ(model.Ok(), TWzdApiModel::TOkResult::Stay);
  EXPECT_EQ(messages.Last(), "CMPX is not an application instruction: choose one from the list.");
  EXPECT_EQ(messages.LastCaption(), "Select Api Number");
  model.SetMnemonicText("");
  EXPECT_EQ(model.Ok(), TWzdApiModel::TOkResult::Stay);
  EXPECT_EQ(messages.Last(), "Choose an application instruction first.");
}

TEST_F(WzdApiModel, KindChoiceSetsTheRowUp) {
  model.SetMnemonicText("DCNT");
  model.ChooseKind(1, "C");
  EXPECT_EQ(model.Row(1).numberText, "200");
  EXPECT_EQ(model.Row(1).bounds, (TOperandBounds{200, 255}));

  // KnY 370 holds with n 1 (255 - 3 = octal 374); n 4 makes it 360.
  model.SetMnemonicText("MOV");
  model.ChooseKind(2, "KnY");
  EXPECT_TRUE(model.Row(2).nVisible);
  // The points that n 1 takes beyond the first: a group of 4 starting at 370 needs 371 to 373 as
  // well. Octal 370 is 248, within 255 - 3 = 252.
  EXPECT_EQ(model.Row(2).knExtra, 3);
  model.SetNumber(2, "370");
  EXPECT_TRUE(model.ExitNumber(2));
  model.SetKnText(2, "4");
  // n 4 takes 16 points, so the start may be at most 255 - 15 = 240, octal 360; the number is
  // pulled down at once, without waiting for the edit to be left.
  EXPECT_EQ(model.Row(2).numberText, "360");
  // n runs 1 to 4 on a 16-bit operand.
  model.StepKn(2, true);
  EXPECT_EQ(model.Row(2).nText, "1");
  model.SetKnText(2, "5");
  EXPECT_FALSE(model.ExitKn(2));
  EXPECT_EQ(messages.Last(), "Inputing data range 1 ~ 4");
  EXPECT_EQ(messages.LastCaption(), "Kn");

  // The arrows wrap; the check refuses what the range table does not hold.
  model.ChooseKind(2, "D");
  model.StepNumber(2, false);
  EXPECT_EQ(model.Row(2).numberText, "9999");
  model.SetMnemonicText("LD");
  model.ChooseKind(1, "X");
  // 8 is no octal digit, which gets a message of its own; 1000 below is good octal but means 512,
  // past the bound of 255 that the range message gives in decimal.
  model.SetNumber(1, "8");
  EXPECT_FALSE(model.ExitNumber(1));
  EXPECT_EQ(messages.Last(), "Data Number is Octal");
  model.SetNumber(1, "1000");
  EXPECT_FALSE(model.ExitNumber(1));
  EXPECT_EQ(messages.Last(), "Inputing data range 0 ~ 255");

  // A floating-point constant gets its point when the edit is left.
  model.SetMnemonicText("DEADD");
  model.ChooseKind(1, "F");
  EXPECT_EQ(model.Row(1).numberText, "0.0");
  model.SetNumber(1, "5");
  EXPECT_TRUE(model.ExitNumber(1));
  model.ChooseKind(2, "D");
  model.ChooseKind(3, "D");
  model.SetNumber(3, "10");
  model.Ok();
  EXPECT_EQ(model.InstructionText, "DEADD F5.0 D0 D10");

  // A 32-bit hexadecimal operand takes eight digits.
  model.SetMnemonicText("DMOV");
  model.ChooseKind(1, "H");
  model.SetNumber(1, "123456789");
  EXPECT_FALSE(model.ExitNumber(1));
  EXPECT_EQ(messages.Last(), "Inputing data range 0 ~ FFFFFFFF");
}

TEST_F(WzdApiModel, IndexOfferedWhereTheTableMarksIt) {
  model.SetMnemonicText("MOV");
  model.ChooseKind(1, "D");
  EXPECT_TRUE(model.Row(1).indexVisible);
  // V serves as an index itself, as in K10@V0, and is offered none.
  model.ChooseKind(1, "V");
  EXPECT_FALSE(model.Row(1).indexVisible);
  model.SetMnemonicText("LD");
  model.ChooseKind(1, "X");
  EXPECT_FALSE(model.Row(1).indexVisible);  // the compilers take no index there
  model.SetMnemonicText("CJ");
  model.ChooseKind(1, "P");
  EXPECT_FALSE(model.Row(1).indexVisible);
  // Instructions 89 to 99 take no index on their first two operands.
  model.SetMnemonicText("DSINH");
  model.ChooseKind(1, "D");
  EXPECT_FALSE(model.Row(1).indexVisible);
  model.SetMnemonicText("DATAN");
  model.ChooseKind(1, "D");
  EXPECT_TRUE(model.Row(1).indexVisible);
}

TEST_F(WzdApiModel, GridClickChoosesTheKind) {
  model.SetMnemonicText("MOV");
  model.GridCellClick(2, KindColumn("D") + 1);
  EXPECT_EQ(model.Row(2).kind, "D");
  EXPECT_TRUE(model.Row(2).indexVisible);
  model.GridCellClick(2, KindColumn("K") + 1);  // not a destination: nothing chosen
  EXPECT_EQ(model.Row(2).kind, "D");
  model.GridCellClick(1, 0);
  EXPECT_EQ(model.Row(1).kind, "");
}

TEST_F(WzdApiModel, ReadBack) {
  model.InstructionText = "cmp k10 d0 m0";
  EXPECT_TRUE(model.ParseInstruction());
  EXPECT_EQ(model.Page(), 9);
  EXPECT_EQ(model.MnemonicText(), "CMP");
  EXPECT_EQ(model.Row(1).kind, "K");
  EXPECT_EQ(model.Row(1).numberText, "10");
  EXPECT_EQ(model.Row(2).kind, "D");
  EXPECT_EQ(model.Row(2).numberText, "0");
  EXPECT_EQ(model.Row(3).kind, "M");
  EXPECT_EQ(model.Ok(), TWzdApiModel::TOkResult::Close);
  EXPECT_EQ(model.InstructionText, "CMP K10 D0 M0");

  struct TCase {
    const char *line, *built;
  };
  // A constant takes its index after "@", a device right after its number. F2 comes back without a
  // point because the point is added when the edit is left, which does not happen here.
  const TCase cases[] = {
      {"MOV K4M0 D0", "MOV K4M0 D0"},
      {"MOV K4M07 D1", "MOV K4M0 D1"},  // a number with a leading 0 is not read
      {"MOV K10@V0 D0Z1", "MOV K10@V0 D0Z1"},
      {"ZCP K1 K2 D0 M0 M100", "ZCP K1 K2 D0 M0"},  // the sixth word is dropped
      {"DMOV Hff D10", "DMOV HFF D10"},
      {"LD X0V1", "LD X0"},  // no index is offered there
      {"DEADD 1.5 F2 D0", "DEADD F1.5 F2 D0"},
      {"MOV K1 Y0", "MOV K1"},  // Y is no destination of MOV: OP2 has no kind
  };
  // One model reads all the lines, so each reading has to replace every operand left by the line
  // before. OK's result is not looked at because the last case stays open for lack of OP2.
  for (const TCase& c : cases) {
    model.InstructionText = c.line;
    EXPECT_TRUE(model.ParseInstruction()) << c.line;
    model.Ok();
    EXPECT_EQ(model.InstructionText, c.built) << c.line;
  }
  model.InstructionText = "MOV K4M07 D1";
  model.ParseInstruction();
  EXPECT_EQ(model.Row(1).kind, "KnM");
  EXPECT_EQ(model.Row(1).nText, "4");
  EXPECT_EQ(model.Row(1).numberText, "0");
}

TEST_F(WzdApiModel, ReadBackOfUnknownOrEmptyLines) {
  // Page 3 differs from the page of a new model, so a failed reading can be told from a reset: an
  // unknown word keeps the page, an empty line counts as read and goes back to All API.
  model.SetPage(3);
  model.InstructionText = "FOO K1";
  EXPECT_FALSE(model.ParseInstruction());
  EXPECT_EQ(model.Page(), 3);
  EXPECT_EQ(model.MnemonicText(), "");
  model.InstructionText = "";
  EXPECT_TRUE(model.ParseInstruction());
  EXPECT_EQ(model.Page(), AllApiPage);
  EXPECT_EQ(model.OpCount(), 0);
}

// The fixed texts are translated; numbers, "FFFF" and a kind caption are not.
TEST(WzdApiMessages, TranslatedTextsWithKindCaptions) {
  QTemporaryDir dir;
  TLanguageSetup setup;
  setup.languageDir = QZ_SOURCE_DIR "/data/Language";
  setup.settingsFile = dir.filePath("QZ.ini").toStdString();
  TLanguage language(setup);
  ASSERT_TRUE(language.SelectLanguage("Traditional Chinese"));
  // The current language is shared by the whole program and points at a local object, so it is set
  // to nullptr before the test ends; a later test would otherwise use a dead language.
  SetCurrentLanguage(&language);
  TRecordedMessages m;
  TWzdApiModel model(BuiltCatalogue(), m);
  model.FormCreate();
  model.SetMnemonicText("MOV");
  EXPECT_EQ(model.Ok(), TWzdApiModel::TOkResult::Stay);
  EXPECT_EQ(m.Last(), "OP1 \xE6\x9C\xAA\xE9\x81\xB8\xE6\x93\x87");  // "OP1 is not chosen"
  model.ChooseKind(1, "K");
  model.SetNumber(1, "40000");
  EXPECT_FALSE(model.ExitNumber(1));
  EXPECT_EQ(m.Last(), "\xE8\xBC\xB8\xE5\x85\xA5\xE8\xB3\x87\xE6\x96\x99\xE7\xAF\x84\xE5\x9C\x8D -32768 ~ 32767");
  EXPECT_EQ(m.LastCaption(), "K");
  model.ChooseKind(1, "H");
  model.SetNumber(1, "10000");
  EXPECT_FALSE(model.ExitNumber(1));
  EXPECT_EQ(m.Last(), "\xE8\xBC\xB8\xE5\x85\xA5\xE8\xB3\x87\xE6\x96\x99\xE7\xAF\x84\xE5\x9C\x8D 0 ~ FFFF");
  SetCurrentLanguage(nullptr);
}

}  // namespace
