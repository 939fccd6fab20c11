// The K7A motion wizard's model: the number checks and steps, the enable
// and layout cascades, the lines OK builds and the reading of lines back.
#include <gtest/gtest.h>

#include "motionwizardtestutil.h"

namespace {

// ---- ranges and steps ----

TEST(MotionOperand, RangeChecks) {
  // kind is an index, not the letters the wizard shows; going by the captions, 0 is K, 1 KK, 2 H,
  // 3 HH and 5 DD. The message is the expected text, and an empty one means that the number
  // passes.
  struct TCase {
    int kind;
    const char* text;
    const char* message;  // empty: passes
    const char* caption;
  };
  // Values at the edge of a range stand beside values just past one: 32768 is one too many for K,
  // -32768 still fits. Empty text and 12x get the range message too, hexadecimal digits count in
  // either case, and a minus sign is refused for H.
  const TCase cases[] = {
      {0, "32768", "Inputing data range -32768 ~ 32767", "K Device"},
      {0, "-32768", "", ""},
      {0, "", "Inputing data range -32768 ~ 32767", "K Device"},
      {1, "-2147483648", "", ""},
      {1, "2147483648", "Inputing data range -2147483648 ~ 2147483647", "KK Device"},
      {2, "ffff", "", ""},
      {2, "10000", "Inputing data range 0 ~ FFFF", "H Device"},
      {2, "-1", "Inputing data range 0 ~ FFFF", "H Device"},
      {3, "FFFFFFFF", "", ""},
      {3, "123456789", "Inputing data range 0 ~ FFFFFFFF", "HH Device"},
      {4, "9999", "", ""},
      {5, "9999", "Inputing data range 0 ~ 9998", "DD Device"},
      {5, "12x", "Inputing data range 0 ~ 9998", "DD Device"},
      {McodeKindIndex, "0", "Inputing data range 1 ~ 65535", "M code Device"},
      {McodeKindIndex, "65535", "", ""},
  };
  for (const TCase& c : cases) {
    TRecordedMessages messages;
    // The result is true on failure, the opposite of the model's ExitNumber, which returns false
    // when it refuses.
    const bool failed = CheckOperandRange(c.kind, c.text, messages);
    EXPECT_EQ(failed, *c.message != 0) << c.kind << " " << c.text;
    // For passing rows this relies on the recorder giving empty text when nothing was shown.
    EXPECT_EQ(messages.Last(), c.message) << c.text;
    EXPECT_EQ(messages.LastCaption(), c.caption) << c.text;
  }
}

TEST(MotionOperand, ArrowsWrapAndWriteHexInLowerCase) {
  struct TCase {
    int kind;
    const char* text;
    bool up;
    const char* result;
  };
  // Steps run in a ring: one past the top gives the bottom and the other way round, so K goes from
  // 32767 to -32768 and H from ffff to 0. Hexadecimal results are lower case even when the text
  // was not, A giving b.
  const TCase cases[] = {
      {0, "32767", true, "-32768"},
      {0, "-32768", false, "32767"},
      {4, "0", false, "9999"},
      {2, "9", true, "a"},
      {2, "ffff", true, "0"},
      {2, "0", false, "ffff"},
      {2, "A", true, "b"},
      {3, "ffffffff", true, "0"},
      {5, "0", false, "9998"},
      // Out of range: steps from where it stands.
      {0, "40000", false, "39999"},
      {0, "40000", true, "-32768"},
      {McodeKindIndex, "1", false, "65535"},
  };
  for (const TCase& c : cases) {
    TRecordedMessages messages;
    EXPECT_EQ(StepOperandText(c.kind, c.text, c.up, messages), c.result) << c.kind << " " << c.text;
    EXPECT_TRUE(messages.shown.empty());
  }
  // Text that cannot be read brings a message but still steps, as if from 0: up gives 1, down on H
  // wraps to ffff.
  TRecordedMessages messages;
  EXPECT_EQ(StepOperandText(0, "", true, messages), "1");
  EXPECT_EQ(messages.Last(), "Inputing error");
  EXPECT_EQ(messages.LastCaption(), "K Device");
  EXPECT_EQ(StepOperandText(2, "xyz", false, messages), "ffff");
  EXPECT_EQ(messages.LastCaption(), "H Device");
}

TEST(MotionOperand, OperandText) {
  std::string line = "DRV";
  // An index follows a constant after "@" and a device directly, as V1 in K1000@V1 and Z3 in
  // D20Z3. With the bare blank as prefix the kind follows at once, the form TIM uses for its time.
  AppendOperand(line, " X", "K", "1000", "");
  AppendOperand(line, " FX", "K", "1000", "V1");
  AppendOperand(line, " Y", "D", "20", "Z3");
  AppendOperand(line, " ", "HH", "a", "Z0");
  EXPECT_EQ(line, "DRV XK1000 FXK1000@V1 YD20Z3 HHa@Z0");
}

// ---- the rows and boxes of a page ----

TEST(WzdMotionModel, RowsThroughTheModel) {
  TMotionUnderTest w(WzdMotionConfigK7A());
  w.SetRow(DrvX, "K", "32768");
  EXPECT_FALSE(w.model.ExitNumber(DrvX));
  EXPECT_EQ(w.messages.LastCaption(), "K Device");
  EXPECT_EQ(w.model.Row(DrvX).number, "32768");  // stays as typed
  // One down from the refused 32768 is 32767, so the arrows lead back into range.
  w.model.StepNumber(DrvX, false);
  EXPECT_EQ(w.model.Row(DrvX).number, "32767");
  // A kind change empties the index and sets the number to 0.
  w.SetRow(DrvY, "D", "20", "V1");
  w.model.SetKind(DrvY, "KK");
  EXPECT_TRUE(w.RowIs(DrvY, "KK", "0"));
  // The M code.
  w.model.SetMcodeChecked(PageDrv, true);
  EXPECT_TRUE(w.model.Mcode(PageDrv).enabled);
  w.model.SetMcodeText(PageDrv, "0");
  EXPECT_FALSE(w.model.ExitMcode(PageDrv));
  EXPECT_EQ(w.messages.Last(), "Inputing data range 1 ~ 65535");
  w.model.StepMcode(PageDrv, true);
  EXPECT_EQ(w.model.Mcode(PageDrv).text, "1");
}

TEST(WzdMotionModel, DrvAndLinEnableRules) {
  TMotionUnderTest w(WzdMotionConfigK7A());
  TWzdMotionModel& m = w.model;
  // Created on DRV, prepared: speeds cleared and disabled, M disabled.
  EXPECT_EQ(m.ActivePage(), PageDrv);
  // The box may be used because X is checked; its row waits until the box is checked too.
  EXPECT_TRUE(m.Check(ChkDrvXSp).enabled);
  EXPECT_FALSE(m.Row(DrvXSp).enabled);
  EXPECT_FALSE(m.Mcode(PageDrv).enabled);
  m.SetChecked(ChkDrvXSp, true);
  EXPECT_TRUE(m.Row(DrvXSp).enabled);
  // Clearing an axis takes its speed down with it: box unchecked and disabled, row disabled.
  // Checking the axis again only gives the box back; the speed has to be chosen anew.
  m.SetChecked(ChkDrvX, false);
  EXPECT_FALSE(m.Row(DrvX).enabled);
  EXPECT_FALSE(m.Check(ChkDrvXSp).checked);
  EXPECT_FALSE(m.Check(ChkDrvXSp).enabled);
  EXPECT_FALSE(m.Row(DrvXSp).enabled);
  m.SetChecked(ChkDrvX, true);
  EXPECT_TRUE(m.Check(ChkDrvXSp).enabled);
  EXPECT_FALSE(m.Check(ChkDrvXSp).checked);

  // LIN: "Speed" follows the axes; it keeps its state across pages while
  // its row is disabled on entering the page.
  m.SetActivePage(PageLin);
  m.SetChecked(ChkLinSp, true);
  EXPECT_TRUE(m.Row(LinSp).enabled);
  // One speed serves both axes here, so it stays while Y is left and goes only with the last axis.
  m.SetChecked(ChkLinX, false);
  EXPECT_TRUE(m.Check(ChkLinSp).checked);
  m.SetChecked(ChkLinY, false);
  EXPECT_FALSE(m.Check(ChkLinSp).checked);
  EXPECT_FALSE(m.Check(ChkLinSp).enabled);
  EXPECT_FALSE(m.Row(LinSp).enabled);
  m.SetChecked(ChkLinY, true);
  EXPECT_TRUE(m.Check(ChkLinSp).enabled);
  // Speed and M are checked, the page left and entered again: the boxes keep their state but the
  // fields come back disabled. A line built then still has both, FK0 and M1, because building does
  // not look at whether a field is enabled.
  m.SetChecked(ChkLinSp, true);
  m.SetMcodeChecked(PageLin, true);
  m.SetActivePage(PageDrv);
  m.SetActivePage(PageLin);
  EXPECT_TRUE(m.Check(ChkLinSp).checked);
  EXPECT_FALSE(m.Row(LinSp).enabled);
  EXPECT_TRUE(m.Mcode(PageLin).checked);
  EXPECT_FALSE(m.Mcode(PageLin).enabled);
  // The build reads the boxes.
  EXPECT_EQ(w.Build(), "LIN YK0 FK0 M1");

  // SINTR/DINTR: the second speed follows the drive method.
  m.SetActivePage(PageSintrDintr);
  EXPECT_TRUE(m.Row(SdSp2).enabled);
  m.SetRadio(RadioDriveMethod, 0);
  EXPECT_FALSE(m.Row(SdSp2).enabled);
}

TEST(WzdMotionModel, CircleCentreMethodLayout) {
  TMotionUnderTest w(WzdMotionConfigK7A());
  TWzdMotionModel& m = w.model;
  m.SetActivePage(PageCircle);
  // "Center Point": both vectors checked and shown.
  EXPECT_TRUE(w.Checked(ChkCircleI));
  EXPECT_TRUE(w.Checked(ChkCircleJ));
  EXPECT_TRUE(m.Row(CircleJ).visible && m.Row(CircleJ).enabled);
  EXPECT_FALSE(m.Layout().circleRLabelVisible);
  EXPECT_EQ(m.Layout().circleGroupCaption, "Center point Setting");
  EXPECT_EQ(m.Layout().circleFirstTop, 16);
  // Values other than K and 0, so that the reset made by switching the method shows.
  w.SetRow(CircleI, "D", "5", "V1");
  w.SetRow(CircleJ, "H", "a");
  // The radius uses the CircleI row alone: the J vector is unchecked and hidden, both rows go back
  // to K 0, and the remaining row moves from 16 to 28.
  m.SetRadio(RadioCircleMethod, 1);
  EXPECT_FALSE(w.Checked(ChkCircleJ));
  EXPECT_FALSE(m.Row(CircleJ).visible);
  EXPECT_FALSE(m.Check(ChkCircleJ).visible);
  EXPECT_FALSE(m.Check(ChkCircleI).visible);
  EXPECT_TRUE(w.Checked(ChkCircleI));  // hidden, keeps its state
  EXPECT_TRUE(m.Layout().circleRLabelVisible);
  EXPECT_EQ(m.Layout().circleGroupCaption, "Radius Setting");
  EXPECT_EQ(m.Layout().circleFirstTop, 28);
  EXPECT_TRUE(m.Row(CircleI).enabled);
  EXPECT_TRUE(w.RowIs(CircleI, "K", "0"));
  EXPECT_TRUE(w.RowIs(CircleJ, "K", "0"));
  // The radius goes in with R whatever the hidden "  i" holds.
  m.SetChecked(ChkCircleI, false);
  w.SetRow(CircleI, "K", "50");
  EXPECT_EQ(w.Build(), "CW XK0 YK0 RK50");
}

TEST(WzdMotionModel, CorrectionItems) {
  TMotionUnderTest w(WzdMotionConfigK7A());
  TWzdMotionModel& m = w.model;
  EXPECT_EQ(m.CorrectWord(), "");  // not before the page is entered
  m.SetActivePage(PageCorrect);
  // The word follows the item: 0 MOVC, 1 RADC, 2 CNTC, 3 CANC. It is set on entering the page, so
  // it is empty before.
  EXPECT_EQ(m.CorrectWord(), "MOVC");
  EXPECT_TRUE(w.Checked(ChkCorrectY));
  EXPECT_TRUE(m.Row(CorrectSecond).enabled);
  EXPECT_EQ(m.Layout().correctFirstTop, 32);

  w.SetRow(CorrectFirst, "K", "5");
  m.SetRadio(RadioCorrectItem, 2);
  EXPECT_EQ(m.CorrectWord(), "CNTC");
  EXPECT_FALSE(m.Check(ChkCorrectY).visible);
  // Hidden but still checked, and the second value goes into the line as JK6. The radius item
  // below clears the box, leaving one value.
  EXPECT_TRUE(w.Checked(ChkCorrectY));
  EXPECT_TRUE(m.Layout().correctSecondLabelVisible);
  EXPECT_EQ(m.Layout().correctFirstLabel, "  I");
  EXPECT_EQ(m.Layout().correctGroupCaption, "Center Point Correction");
  EXPECT_TRUE(w.RowIs(CorrectFirst, "K", "0"));
  w.SetRow(CorrectFirst, "K", "5");
  w.SetRow(CorrectSecond, "K", "6");
  EXPECT_EQ(w.Build(), "CNTC IK5 JK6");

  m.SetRadio(RadioCorrectItem, 1);
  EXPECT_EQ(m.Layout().correctFirstLabel, "  R");
  EXPECT_EQ(m.Layout().correctFirstTop, 50);
  EXPECT_FALSE(w.Checked(ChkCorrectY));
  EXPECT_FALSE(m.Row(CorrectSecond).visible);
  // Leaving the page and coming back keeps the item and its word.
  m.SetActivePage(PageDrv);
  m.SetActivePage(PageCorrect);
  EXPECT_EQ(m.Radio(RadioCorrectItem), 1);
  EXPECT_EQ(m.CorrectWord(), "RADC");

  // Cancelling takes no values, so the fields are disabled but not laid out afresh: the label
  // keeps the text of the item before, while the group caption is emptied. Item 0 then has to make
  // the Y box both usable and visible again.
  m.SetRadio(RadioCorrectItem, 3);
  EXPECT_FALSE(m.Row(CorrectFirst).enabled);
  EXPECT_FALSE(m.Row(CorrectSecond).enabled);
  EXPECT_FALSE(m.Check(ChkCorrectY).enabled);
  EXPECT_EQ(m.Layout().correctFirstLabel, "  R");  // unchanged
  EXPECT_EQ(m.Layout().correctGroupCaption, "");
  m.SetRadio(RadioCorrectItem, 0);
  EXPECT_TRUE(m.Check(ChkCorrectY).enabled && m.Check(ChkCorrectY).visible);
  EXPECT_EQ(m.Layout().correctFirstLabel, "X-Axis");
}

// ---- building ----

TEST(WzdMotionModel, WorkedLines) {
  {
    TMotionUnderTest w(WzdMotionConfigK7A());
    w.SetRow(DrvX, "K", "1000");
    w.model.SetChecked(ChkDrvXSp, true);
    w.SetRow(DrvXSp, "K", "500");
    w.SetRow(DrvY, "D", "20", "V1");
    w.model.SetMcodeChecked(PageDrv, true);
    w.model.SetMcodeText(PageDrv, "12");
    // Each speed follows its own axis with the axis letter repeated, FX after X, and M closes the
    // line.
    EXPECT_EQ(w.Build(), "DRV XK1000 FXK500 YD20V1 M12");
  }
  {
    TMotionUnderTest w(WzdMotionConfigK7A());
    w.model.SetActivePage(PageLin);
    w.model.SetChecked(ChkLinX, false);
    w.SetRow(LinY, "KK", "-50000");
    w.model.SetChecked(ChkLinSp, true);
    w.SetRow(LinSp, "D", "100");
    // LIN has one speed for both axes, so F carries no axis letter, and the cleared X leaves no
    // trace.
    EXPECT_EQ(w.Build(), "LIN YKK-50000 FD100");
  }
  {
    TMotionUnderTest w(WzdMotionConfigK7A());
    w.model.SetActivePage(PageCircle);
    w.model.SetRadio(RadioCircleDirection, 1);
    w.model.SetRadio(RadioCircleMethod, 1);
    w.SetRow(CircleX, "K", "100");
    w.SetRow(CircleY, "K", "100");
    w.SetRow(CircleI, "K", "50");
    EXPECT_EQ(w.Build(), "CCW XK100 YK100 RK50");
  }
  {
    TMotionUnderTest w(WzdMotionConfigK7A());
    w.model.SetActivePage(PageCircle);
    w.SetRow(CircleI, "K", "10", "V2");
    w.SetRow(CircleJ, "H", "1F");
    EXPECT_EQ(w.Build(), "CW XK0 YK0 IK10@V2 JH1F");
  }
  {
    TMotionUnderTest w(WzdMotionConfigK7A());
    w.model.SetActivePage(PageTim);
    EXPECT_EQ(w.Build(), "TIM K0");
    w.model.SetActivePage(PageSintrDintr);
    // Axis 1 is Y. The drive method is not touched, so DINTR here shows that the page starts on
    // method 1.
    w.model.SetRadio(RadioSelectAxis, 1);
    w.SetRow(SdDistance, "D", "30");
    w.SetRow(SdSp1, "K", "100");
    w.SetRow(SdSp2, "K", "50");
    EXPECT_EQ(w.Build(), "DINTR YD30 FK100 FK50");
    // SINTR never carries the second speed.
    w.model.SetRadio(RadioDriveMethod, 0);
    EXPECT_EQ(w.Build(), "SINTR YD30 FK100");
    w.model.SetActivePage(PageCorrect);
    w.model.SetRadio(RadioCorrectItem, 3);
    w.model.SetMcodeChecked(PageCorrect, true);
    w.model.SetMcodeText(PageCorrect, "7");
    EXPECT_EQ(w.Build(), "CANC M7");
  }
  {
    // A stepped hexadecimal number stays lower case.
    TMotionUnderTest w(WzdMotionConfigK7A());
    w.model.SetChecked(ChkDrvY, false);
    w.model.SetKind(DrvX, "H");
    w.model.SetNumber(DrvX, "9");
    w.model.StepNumber(DrvX, true);
    EXPECT_EQ(w.Build(), "DRV XHa");
    // SETT with both boxes cleared: the bare word.
    w.model.SetActivePage(PageSett);
    // K7A accepts SETT without an axis, and no message may appear. The K7B wizard refuses the same
    // with "No setting anything".
    w.model.SetChecked(ChkSettX, false);
    w.model.SetChecked(ChkSettY, false);
    EXPECT_EQ(w.Build(), "SETT");
    EXPECT_TRUE(w.messages.shown.empty());
  }
}

TEST(WzdMotionModel, PagesWithoutOperands) {
  TMotionUnderTest w(WzdMotionConfigK7A());
  TWzdMotionModel& m = w.model;
  const struct {
    int page;
    TMotionRadio radio;
    const char* first;
    const char* second;
  } pages[] = {{PageSetrDrvr, RadioSetrDrvr, "SETR", "DRVR"}, {PageAbstInct, RadioAbstInct, "ABST", "INCT"}};
  for (const auto& p : pages) {
    m.SetActivePage(p.page);
    m.SetPageComment(p.page, "note");
    EXPECT_EQ(w.Build(), p.first);
    // Building a line successfully also copies the page's comment to the model's.
    EXPECT_EQ(m.Comment(), "note");
    m.SetRadio(p.radio, 1);
    EXPECT_EQ(w.Build(), p.second);
  }
  // DRVZ copies no comment.
  m.SetActivePage(PageDrvz);
  m.SetPageComment(PageDrvz, "other");
  m.SetMcodeChecked(PageDrvz, true);
  EXPECT_EQ(w.Build(), "DRVZ M1");
  EXPECT_EQ(m.Comment(), "note");
}

TEST(WzdMotionModel, FailedChecksKeepTheLine) {
  TMotionUnderTest w(WzdMotionConfigK7A());
  TWzdMotionModel& m = w.model;
  m.SetDisplay("DRV XK100");
  m.SetChecked(ChkDrvX, false);
  m.SetChecked(ChkDrvY, false);
  EXPECT_FALSE(m.Ok());
  EXPECT_EQ(m.Display(), "DRV XK100");
  ASSERT_EQ(w.messages.shown.size(), 1u);
  EXPECT_EQ(w.messages.Last(), "Target position no setting");
  EXPECT_EQ(w.messages.LastCaption(), "X-Axis or Y-Axis Setting");

  // CIRCLE: the centre's message first, then the target's.
  w.messages.shown.clear();
  m.SetActivePage(PageCircle);
  m.SetChecked(ChkCircleX, false);
  m.SetChecked(ChkCircleY, false);
  m.SetChecked(ChkCircleI, false);
  m.SetChecked(ChkCircleJ, false);
  // Both checks run even though the first has failed, so the user sees the two messages in one go.
  EXPECT_FALSE(m.Ok());
  ASSERT_EQ(w.messages.shown.size(), 2u);
  EXPECT_EQ(w.messages.shown[0], std::make_pair(std::string("Center point no setting"), std::string("I,J Vector")));
  EXPECT_EQ(w.messages.shown[1].second, "X-Axis or Y-Axis Setting");
  EXPECT_EQ(m.Display(), "DRV XK100");
  // INTR has DRV's check.
  m.SetActivePage(PageIntr);
  m.SetChecked(ChkIntrX, false);
  m.SetChecked(ChkIntrY, false);
  EXPECT_FALSE(m.Ok());
  EXPECT_EQ(w.messages.LastCaption(), "X-Axis or Y-Axis Setting");
}

// ---- reading back ----

TEST(WzdMotionModel, ReadBackDrv) {
  TMotionUnderTest w(WzdMotionConfigK7A());
  // Reading back looks command words up in this table, so a short table stops the test here rather
  // than in a puzzling later check.
  ASSERT_EQ(BuiltMotionTable().size(), 18u);
  EXPECT_FALSE(w.Parse(""));
  EXPECT_EQ(w.model.ActivePage(), PageDrv);
  // A line that is no motion command is refused without touching the page's boxes.
  EXPECT_FALSE(w.Parse("MOV K1 D0"));
  EXPECT_TRUE(w.Checked(ChkDrvX));

  // Reading ignores case and stores kinds and indexes in capitals, while the shown line keeps its
  // own spelling. Only words present in the line check their boxes: there is no FY, so the Y speed
  // stays clear. M's field ends up enabled, which entering the page alone would not do.
  ASSERT_TRUE(w.Parse("drv xk1000 fxk500 yd20v1 m12"));
  EXPECT_EQ(w.model.ActivePage(), PageDrv);
  EXPECT_TRUE(w.Checked(ChkDrvX) && w.Checked(ChkDrvXSp) && w.Checked(ChkDrvY));
  EXPECT_FALSE(w.Checked(ChkDrvYSp));
  EXPECT_TRUE(w.RowIs(DrvX, "K", "1000"));
  EXPECT_TRUE(w.RowIs(DrvXSp, "K", "500"));
  EXPECT_TRUE(w.RowIs(DrvY, "D", "20", "V1"));
  EXPECT_TRUE(w.model.Mcode(PageDrv).checked);
  EXPECT_TRUE(w.model.Mcode(PageDrv).enabled);
  EXPECT_EQ(w.model.Mcode(PageDrv).text, "12");
  EXPECT_EQ(w.model.Display(), "drv xk1000 fxk500 yd20v1 m12");  // never changed
  EXPECT_TRUE(w.messages.shown.empty());
}

TEST(WzdMotionModel, ReadBackSkipsWordsOutOfPlace) {
  {
    // Y first: the X word comes after it and is dropped.
    TMotionUnderTest w(WzdMotionConfigK7A());
    // Words are matched against the command's places in order, without going back. After Y the X
    // place is past, so X200 is dropped and X ends unchecked. A number without a kind, like 100,
    // is taken as KK.
    ASSERT_TRUE(w.Parse("DRV Y100 X200"));
    EXPECT_FALSE(w.Checked(ChkDrvX));
    EXPECT_TRUE(w.Checked(ChkDrvY));
    EXPECT_TRUE(w.RowIs(DrvY, "KK", "100"));
    EXPECT_EQ(w.Build(), "DRV YKK100");
  }
  {
    TMotionUnderTest w(WzdMotionConfigK7A());
    // The X speed's place is filled by the first FX; the second finds none left and does not
    // overwrite it.
    ASSERT_TRUE(w.Parse("DRV XK1 FXK2 FXK3"));
    EXPECT_TRUE(w.RowIs(DrvXSp, "K", "2"));
  }
  {
    // Six words on DRV: the sixth (M) is not read.
    TMotionUnderTest w(WzdMotionConfigK7A());
    ASSERT_TRUE(w.Parse("DRV XK1 FXK2 YK3 FYK4 ZK5 M6"));
    EXPECT_TRUE(w.RowIs(DrvYSp, "K", "4"));
    EXPECT_FALSE(w.model.Mcode(PageDrv).checked);
  }
  {
    TMotionUnderTest w(WzdMotionConfigK7A());
    ASSERT_TRUE(w.Parse("RADC RK5 YK6"));
    EXPECT_EQ(w.model.Radio(RadioCorrectItem), 1);
    EXPECT_TRUE(w.RowIs(CorrectFirst, "K", "5"));
    EXPECT_TRUE(w.RowIs(CorrectSecond, "K", "0"));
    EXPECT_EQ(w.Build(), "RADC RK5");
  }
  {
    // SETT's M word needs an axis before it.
    TMotionUnderTest w(WzdMotionConfigK7A());
    ASSERT_TRUE(w.Parse("SETT M5"));
    EXPECT_EQ(w.model.ActivePage(), PageSett);
    EXPECT_FALSE(w.model.Mcode(PageSett).checked);
    EXPECT_EQ(w.Build(), "SETT");
  }
}

TEST(WzdMotionModel, ReadBackNumbersOutOfRange) {
  TMotionUnderTest w(WzdMotionConfigK7A());
  // The reading still succeeds: the bad number gives its message and is replaced by 0, while the
  // kind K stands.
  ASSERT_TRUE(w.Parse("DRV XK40000"));
  EXPECT_EQ(w.messages.Last(), "Inputing data range -32768 ~ 32767");
  EXPECT_EQ(w.messages.LastCaption(), "K Device");
  EXPECT_TRUE(w.RowIs(DrvX, "K", "0"));
  // A word ending right after its letters.
  for (const char* line : {"DRV XK", "DRV XK YK5"}) {
    // With a kind but no digits the word counts as an operand, so the empty number is reported and
    // becomes 0.
    TMotionUnderTest v(WzdMotionConfigK7A());
    ASSERT_TRUE(v.Parse(line));
    EXPECT_EQ(v.messages.LastCaption(), "K Device") << line;
    EXPECT_TRUE(v.Checked(ChkDrvX));
    EXPECT_TRUE(v.RowIs(DrvX, "K", "0"));
  }
  // Here not even a kind follows the letters, so the word is passed over silently and the speed
  // and M boxes stay clear.
  for (const char* line : {"DRV X", "DRV FX", "DRV XK1 M"}) {
    TMotionUnderTest v(WzdMotionConfigK7A());
    ASSERT_TRUE(v.Parse(line));
    EXPECT_TRUE(v.messages.shown.empty()) << line;
    EXPECT_FALSE(v.Checked(ChkDrvXSp));
    EXPECT_FALSE(v.model.Mcode(PageDrv).checked);
  }
  // An index letter without an octal digit leaves no index.
  TMotionUnderTest v(WzdMotionConfigK7A());
  ASSERT_TRUE(v.Parse("DRV XD5V8"));
  EXPECT_TRUE(v.RowIs(DrvX, "D", "5"));
}

TEST(WzdMotionModel, ReadBackCirclesAndTheOtherPages) {
  {
    TMotionUnderTest w(WzdMotionConfigK7A());
    ASSERT_TRUE(w.Parse("CCW XK100 YK100 RK50"));
    EXPECT_EQ(w.model.ActivePage(), PageCircle);
    EXPECT_EQ(w.model.Radio(RadioCircleDirection), 1);
    EXPECT_EQ(w.model.Radio(RadioCircleMethod), 1);
    EXPECT_TRUE(w.RowIs(CircleI, "K", "50"));
    EXPECT_FALSE(w.Checked(ChkCircleJ));
  }
  {
    TMotionUnderTest w(WzdMotionConfigK7A());
    ASSERT_TRUE(w.Parse("CW XK0 YK0 IK10@V2 JH1F"));
    EXPECT_EQ(w.model.Radio(RadioCircleMethod), 0);
    EXPECT_TRUE(w.Checked(ChkCircleI) && w.Checked(ChkCircleJ));
    EXPECT_TRUE(w.RowIs(CircleI, "K", "10", "V2"));
    EXPECT_TRUE(w.RowIs(CircleJ, "H", "1F"));
  }
  {
    TMotionUnderTest w(WzdMotionConfigK7A());
    ASSERT_TRUE(w.Parse("TIM 100"));
    EXPECT_TRUE(w.RowIs(TimTime, "KK", "100"));
    // Read into the same model, this line replaces what the one before had set: kind KK becomes H.
    ASSERT_TRUE(w.Parse("TIM H5 M3"));
    EXPECT_TRUE(w.RowIs(TimTime, "H", "5"));
    EXPECT_EQ(w.model.Mcode(PageTim).text, "3");
  }
  {
    TMotionUnderTest w(WzdMotionConfigK7A());
    ASSERT_TRUE(w.Parse("DINTR YD30 FK100 FK50"));
    EXPECT_EQ(w.model.Radio(RadioDriveMethod), 1);
    EXPECT_EQ(w.model.Radio(RadioSelectAxis), 1);
    EXPECT_TRUE(w.RowIs(SdDistance, "D", "30"));
    EXPECT_TRUE(w.RowIs(SdSp1, "K", "100"));
    EXPECT_TRUE(w.RowIs(SdSp2, "K", "50"));
  }
  {
    TMotionUnderTest w(WzdMotionConfigK7A());
    ASSERT_TRUE(w.Parse("SINTR XK1 FK2 FK3"));
    EXPECT_EQ(w.model.Radio(RadioDriveMethod), 0);
    EXPECT_FALSE(w.model.Row(SdSp2).enabled);
    EXPECT_TRUE(w.RowIs(SdSp1, "K", "2"));
    // Neither 2 nor 3: SINTR's second speed is out of use, so FK3 was not read into it.
    EXPECT_TRUE(w.RowIs(SdSp2, "K", "1"));
  }
  {
    TMotionUnderTest w(WzdMotionConfigK7A());
    ASSERT_TRUE(w.Parse("CNTC IK5 JK6"));
    EXPECT_EQ(w.model.Radio(RadioCorrectItem), 2);
    EXPECT_EQ(w.model.CorrectWord(), "CNTC");
    EXPECT_TRUE(w.RowIs(CorrectFirst, "K", "5"));
    EXPECT_TRUE(w.RowIs(CorrectSecond, "K", "6"));
    EXPECT_TRUE(w.Checked(ChkCorrectY));
  }
  {
    TMotionUnderTest w(WzdMotionConfigK7A());
    ASSERT_TRUE(w.Parse("INCT M4"));
    EXPECT_EQ(w.model.Radio(RadioAbstInct), 1);
    EXPECT_EQ(w.Build(), "INCT M4");
    ASSERT_TRUE(w.Parse("DRVR"));
    EXPECT_EQ(w.model.Radio(RadioSetrDrvr), 1);
    EXPECT_EQ(w.model.CommandPage(), PageSetrDrvr);
  }
}

TEST(WzdMotionModel, ReadBackSplitsOnBlanksOnly) {
  TMotionUnderTest w(WzdMotionConfigK7A());
  // Reading passes the comment the other way from OK: from the model into the page that the line
  // opens.
  w.model.SetComment("the comment");
  ASSERT_TRUE(w.Parse("  LIN   XK1    FK2  "));
  EXPECT_TRUE(w.RowIs(LinX, "K", "1"));
  EXPECT_TRUE(w.Checked(ChkLinSp));
  EXPECT_FALSE(w.Checked(ChkLinY));
  EXPECT_EQ(w.model.PageComment(PageLin), "the comment");
  // A tab is no separator: "LIN\tXK1" is not a command word of the table.
  TMotionUnderTest v(WzdMotionConfigK7A());
  EXPECT_FALSE(v.Parse("LIN\tXK1"));
  // Operand words past 255 characters are read as any others.
  std::string line = "TIM K" + std::string(300, '1');
  ASSERT_TRUE(v.Parse(line + " M2"));
  EXPECT_EQ(v.model.Mcode(PageTim).text, "2");
}

}  // namespace
