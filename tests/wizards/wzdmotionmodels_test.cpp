// The motion wizard's model configured for K7B (three axes, three centre
// vectors) and K7AC (the axes X and Z).
#include <gtest/gtest.h>

#include "inifile.h"
#include "motionwizardtestutil.h"

namespace {

TWzdMotionConfig K7B() { return WzdMotionConfigK7B(); }
TWzdMotionConfig K7AC() { return WzdMotionConfigK7AC(); }

// Every page with the form's defaults, entered from DRV.
TEST(WzdMotionModels, DefaultsOfEveryPage) {
  // The index of each text is the page number, as the loop below casts the page to an index. The
  // entries therefore have to stay in page order, and a new page needs an entry in all three
  // arrays.
  const std::array<const char*, MotionPageCount> k7a = {
      "DRV XK0 YK0",  "LIN XK0 YK0",       "CW XK0 YK0 IK0 JK0", "TIM K0", "DRVZ",        "SETR",
      "INTR XK0 YK0", "DINTR XK0 FK1 FK1", "MOVC XK0 YK0",       "ABST",   "SETT XK0 YK0"};
  const std::array<const char*, MotionPageCount> k7b = {
      "DRV XK0 YK0 ZK0",   "LIN XK0 YK0 ZK0", "",     "TIM K0",          "DRVZ", "SETR", "INTR XK0 YK0",
      "DINTR XK0 FK1 FK1", "MOVC XK0 YK0",    "ABST", "SETT XK0 YK0 ZK0"};
  // K7AC keeps its second axis and second vector in the rows named Y and J, but writes them as Z
  // and K. The circle's KK0 thus reads as vector K, kind K, number 0.
  const std::array<const char*, MotionPageCount> k7ac = {
      "DRV XK0 ZK0",  "LIN XK0 ZK0",       "CW XK0 ZK0 IK0 KK0", "TIM K0", "DRVZ",        "SETR",
      "INTR XK0 ZK0", "DINTR XK0 FK1 FK1", "MOVC XK0 ZK0",       "ABST",   "SETT XK0 ZK0"};
  const std::pair<TWzdMotionConfig, std::array<const char*, MotionPageCount>> models[] = {
      {WzdMotionConfigK7A(), k7a}, {K7B(), k7b}, {K7AC(), k7ac}};
  for (const auto& [config, lines] : models) {
    for (int page = 0; page < MotionPageCount; ++page) {
      // A fresh model for each page keeps the defaults untouched by whatever entering an earlier
      // page may have set.
      TMotionUnderTest w(config);
      w.model.SetActivePage(page);
      EXPECT_EQ(w.Build(), lines[static_cast<size_t>(page)]) << config.formName << " " << page;
    }
  }
}

// ---- K7B ----

TEST(WzdMotionK7B, DrvWithTheZAxis) {
  TMotionUnderTest w(K7B());
  EXPECT_TRUE(w.model.HasRow(DrvZ));
  w.model.SetChecked(ChkDrvX, false);
  w.model.SetChecked(ChkDrvY, false);
  w.SetRow(DrvZ, "K", "-200");
  w.model.SetChecked(ChkDrvZSp, true);
  w.SetRow(DrvZSp, "K", "300");
  // An operand is the axis letter, the kind and the number, so ZK-200 is Z, K, -200. The speed
  // puts an F before the axis letter, and the unchecked X and Y leave nothing behind.
  EXPECT_EQ(w.Build(), "DRV ZK-200 FZK300");
  // Clearing Z clears and disables its speed.
  w.model.SetChecked(ChkDrvZ, false);
  EXPECT_FALSE(w.Checked(ChkDrvZSp));
  EXPECT_FALSE(w.model.Check(ChkDrvZSp).enabled);

  TMotionUnderTest v(K7B());
  v.SetRow(DrvX, "K", "1000");
  // The fourth argument is a suffix written straight after the number, which gives YD20V1 below.
  v.SetRow(DrvY, "D", "20", "V1");
  v.SetRow(DrvZ, "K", "5");
  v.model.SetMcodeChecked(PageDrv, true);
  v.model.SetMcodeText(PageDrv, "12");
  const std::string line = v.Build();
  EXPECT_EQ(line, "DRV XK1000 YD20V1 ZK5 M12");
  TMotionUnderTest r(K7B());
  ASSERT_TRUE(r.Parse(line));
  EXPECT_TRUE(r.Checked(ChkDrvX) && r.Checked(ChkDrvY) && r.Checked(ChkDrvZ));
  EXPECT_TRUE(r.RowIs(DrvY, "D", "20", "V1"));
  EXPECT_TRUE(r.RowIs(DrvZ, "K", "5"));
  EXPECT_TRUE(r.model.Mcode(PageDrv).checked);
  EXPECT_EQ(r.model.Mcode(PageDrv).text, "12");

  TMotionUnderTest z(K7B());
  // X and Y are checked by default, so this shows that parsing clears the axes the line doesn't
  // name instead of only adding those it does.
  ASSERT_TRUE(z.Parse("DRV ZK5 M9"));
  EXPECT_FALSE(z.Checked(ChkDrvX) || z.Checked(ChkDrvY));
  EXPECT_TRUE(z.Checked(ChkDrvZ));
  EXPECT_EQ(z.model.Mcode(PageDrv).text, "9");
  // The same model is parsed again, now with FZ given twice. The first one counts: the row holds 4
  // and FZK5 is passed over without failing the parse.
  ASSERT_TRUE(z.Parse("DRV XK1 FXK2 ZK3 FZK4 FZK5"));
  EXPECT_TRUE(z.RowIs(DrvZSp, "K", "4"));
}

// LIN has one speed for the whole motion, written F without an axis letter, where DRV has a speed
// for each axis. Z alone is enough to keep its check box enabled.
TEST(WzdMotionK7B, LinSpeedFollowsAllThreeAxes) {
  TMotionUnderTest w(K7B());
  w.model.SetActivePage(PageLin);
  w.model.SetChecked(ChkLinX, false);
  w.model.SetChecked(ChkLinY, false);
  EXPECT_TRUE(w.model.Check(ChkLinSp).enabled);
  w.model.SetChecked(ChkLinSp, true);
  w.SetRow(LinZ, "K", "100");
  w.SetRow(LinSp, "K", "50");
  EXPECT_EQ(w.Build(), "LIN ZK100 FK50");
  TMotionUnderTest r(K7B());
  ASSERT_TRUE(r.Parse("LIN ZK100 FK50"));
  EXPECT_TRUE(r.Checked(ChkLinZ) && r.Checked(ChkLinSp));
  EXPECT_FALSE(r.Checked(ChkLinX));
  // INTR keeps X and Y only.
  ASSERT_TRUE(r.Parse("INTR XK0 ZK5"));
  // The parse succeeds although ZK5 has no place on this page. On K7B it must not slip into the Y
  // row, which is where K7AC keeps its Z.
  EXPECT_TRUE(r.RowIs(IntrX, "K", "0"));
  EXPECT_FALSE(r.Checked(ChkIntrY));
  EXPECT_EQ(r.Build(), "INTR XK0");
}

TEST(WzdMotionK7B, AtMostTwoCentreVectors) {
  TMotionUnderTest w(K7B());
  TWzdMotionModel& m = w.model;
  m.SetActivePage(PageCircle);
  // "Center Point": no vector checked, I, J and K disabled.
  for (TMotionCheck c : {ChkCircleI, ChkCircleJ, ChkCircleK}) EXPECT_FALSE(w.Checked(c));
  for (TMotionRow r : {CircleI, CircleJ, CircleK}) EXPECT_FALSE(m.Row(r).enabled);
  m.SetChecked(ChkCircleI, true);
  m.SetChecked(ChkCircleJ, true);
  EXPECT_TRUE(m.Row(CircleJ).enabled);
  m.SetChecked(ChkCircleK, true);
  EXPECT_FALSE(w.Checked(ChkCircleK));
  EXPECT_FALSE(m.Row(CircleK).enabled);
  m.SetChecked(ChkCircleJ, false);
  m.SetChecked(ChkCircleK, true);
  EXPECT_TRUE(m.Row(CircleK).enabled);

  // Y is dropped, while Z stays checked with its default and so appears as ZK0 in the line.
  m.SetChecked(ChkCircleY, false);
  w.SetRow(CircleX, "K", "100");
  w.SetRow(CircleI, "K", "10");
  w.SetRow(CircleK, "K", "20");
  EXPECT_EQ(w.Build(), "CW XK100 ZK0 IK10 KK20");
  TMotionUnderTest r(K7B());
  ASSERT_TRUE(r.Parse("CW XK100 ZK0 IK10 KK20"));
  EXPECT_TRUE(r.Checked(ChkCircleI) && r.Checked(ChkCircleK));
  EXPECT_FALSE(r.Checked(ChkCircleJ) || r.Checked(ChkCircleY));
  EXPECT_TRUE(r.RowIs(CircleK, "K", "20"));
  // Of kind KK the K vector is written KKK20.
  r.model.SetKind(CircleK, "KK");
  r.model.SetNumber(CircleK, "20");
  EXPECT_TRUE(r.RowIs(CircleI, "K", "10"));  // the other rows keep theirs
  // The vector letter comes before the kind, so KK20 is vector K of kind K and KKK20 is vector K
  // of kind KK. The parse that follows has to tell the two apart by the number of Ks.
  EXPECT_EQ(r.Build(), "CW XK100 ZK0 IK10 KKK20");
  ASSERT_TRUE(r.Parse("CW XK100 ZK0 IK10 KKK20"));
  EXPECT_TRUE(r.RowIs(CircleK, "KK", "20"));

  // A third vector, or a vector beside R, is refused.
  TMotionUnderTest v(K7B());
  ASSERT_TRUE(v.Parse("CW XK0 IK1 JK2 KK3"));
  EXPECT_TRUE(v.Checked(ChkCircleI) && v.Checked(ChkCircleJ));
  EXPECT_FALSE(v.Checked(ChkCircleK));
  EXPECT_TRUE(v.RowIs(CircleK, "K", "0"));
  TMotionUnderTest rr(K7B());
  ASSERT_TRUE(rr.Parse("CW XK0 RK5 IK1"));
  EXPECT_EQ(rr.model.Radio(RadioCircleMethod), 1);
  EXPECT_TRUE(rr.RowIs(CircleJ, "K", "5"));
  EXPECT_TRUE(rr.RowIs(CircleI, "K", "0"));
  EXPECT_FALSE(rr.Checked(ChkCircleI));
}

TEST(WzdMotionK7B, RadiusInTheJRow) {
  TMotionUnderTest w(K7B());
  TWzdMotionModel& m = w.model;
  m.SetActivePage(PageCircle);
  m.SetChecked(ChkCircleI, true);
  m.SetChecked(ChkCircleJ, true);
  // The three rows get kinds and numbers other than K 0, so that the reset made by the method
  // switch below can be seen.
  w.SetRow(CircleI, "D", "4", "V1");
  w.SetRow(CircleJ, "H", "5");
  w.SetRow(CircleK, "KK", "6");
  m.SetRadio(RadioCircleDirection, 1);
  // Changing the method clears the three vector checks and sets their rows back to K 0.
  m.SetRadio(RadioCircleMethod, 1);
  for (TMotionCheck c : {ChkCircleI, ChkCircleJ, ChkCircleK}) EXPECT_FALSE(w.Checked(c));
  for (TMotionRow r : {CircleI, CircleJ, CircleK}) EXPECT_TRUE(w.RowIs(r, "K", "0"));
  // The J row serves as the radius row, so it alone stays visible, with the R label in place of
  // its check box.
  EXPECT_FALSE(m.Row(CircleI).visible || m.Row(CircleK).visible || m.Check(ChkCircleJ).visible);
  EXPECT_TRUE(m.Row(CircleJ).visible);
  EXPECT_TRUE(m.Layout().circleRLabelVisible);
  // The radius row can take the radius, though "  J" was checked before.
  EXPECT_TRUE(m.Row(CircleJ).enabled);
  m.SetChecked(ChkCircleZ, false);
  w.SetRow(CircleX, "K", "100");
  w.SetRow(CircleY, "K", "100");
  // The radius has to be set after the method, because the switch resets the J row and would wipe
  // an earlier value.
  w.SetRow(CircleJ, "K", "50");
  EXPECT_EQ(w.Build(), "CCW XK100 YK100 RK50");
  TMotionUnderTest r(K7B());
  ASSERT_TRUE(r.Parse("CCW XK100 YK100 RK50"));
  EXPECT_EQ(r.model.Radio(RadioCircleMethod), 1);
  EXPECT_EQ(r.model.Radio(RadioCircleDirection), 1);
  EXPECT_TRUE(r.RowIs(CircleJ, "K", "50"));
  // Back to "Center Point": all three vectors cleared and reset.
  r.model.SetRadio(RadioCircleMethod, 0);
  EXPECT_TRUE(r.RowIs(CircleJ, "K", "0"));
  // With no vector checked after the switch, the J row is disabled again, unlike in the radius
  // method, where it needs no check.
  EXPECT_FALSE(r.model.Row(CircleJ).enabled);
  // A kind change of the K row leaves J alone.
  r.SetRow(CircleJ, "D", "7");
  r.model.SetKind(CircleK, "H");
  EXPECT_TRUE(r.RowIs(CircleJ, "D", "7"));
}

TEST(WzdMotionK7B, TimSettAndCorrect) {
  TMotionUnderTest w(K7B());
  // The three axes of SETT are checked at the start.
  w.model.SetActivePage(PageSett);
  EXPECT_EQ(w.Build(), "SETT XK0 YK0 ZK0");
  // Parse moves the model from SETT to the page of the line it reads.
  ASSERT_TRUE(w.Parse("TIM K100"));
  EXPECT_TRUE(w.RowIs(TimTime, "K", "100"));
  ASSERT_TRUE(w.Parse("TIM KK100"));
  EXPECT_TRUE(w.RowIs(TimTime, "KK", "100"));
  ASSERT_TRUE(w.Parse("SETT XK1 YK2 ZK3 M4"));
  EXPECT_TRUE(w.Checked(ChkSettX) && w.Checked(ChkSettY) && w.Checked(ChkSettZ));
  EXPECT_TRUE(w.RowIs(SettZ, "K", "3"));
  EXPECT_EQ(w.model.Mcode(PageSett).text, "4");

  // SETT with no axis: its message; the line stays.
  for (TMotionCheck c : {ChkSettX, ChkSettY, ChkSettZ}) w.model.SetChecked(c, false);
  // A failed SETT leaves the display as it was, whereas the K7B pages in the next test empty it.
  EXPECT_FALSE(w.model.Ok());
  EXPECT_EQ(w.messages.Last(), "No setting anything");
  EXPECT_EQ(w.messages.LastCaption(), "X-Axis,Y-Axis or Z-Axis Setting");
  EXPECT_EQ(w.model.Display(), "SETT XK1 YK2 ZK3 M4");

  w.model.SetActivePage(PageCorrect);
  w.model.SetRadio(RadioCorrectItem, 2);
  // The label is compared with its leading spaces, which differ between the models: seven here,
  // three on K7AC.
  EXPECT_EQ(w.model.Layout().correctFirstLabel, "       I");
  EXPECT_TRUE(w.Parse("CNTC IK1 JK2"));
  EXPECT_TRUE(w.RowIs(CorrectSecond, "K", "2"));
}

// Each case clears the checks a page needs, calls Ok and compares the text and caption pairs
// shown, in order. The circle gives two messages, centre before target: its first failure doesn't
// stop the second check, and K7B starts with no vector checked.
TEST(WzdMotionK7B, FailedChecksEmptyTheLine) {
  struct TCase {
    int page;
    std::vector<TMotionCheck> clear;
    std::vector<std::pair<std::string, std::string>> messages;
  };
  const TCase cases[] = {
      {PageDrv, {ChkDrvX, ChkDrvY, ChkDrvZ}, {{"Target position no setting", "X-Axis or Y-Axis Setting"}}},
      {PageLin, {ChkLinX, ChkLinY, ChkLinZ}, {{"Target position no setting", "X-Axis ,Y-Axisor Z-Axis Setting"}}},
      {PageIntr, {ChkIntrX, ChkIntrY}, {{"Target position no setting", "X-Axis or Y-Axis Setting"}}},
      {PageCircle,
       {ChkCircleX, ChkCircleY, ChkCircleZ},
       {{"Center point no setting", "I,J  or k Vector"},
        {"Target position no setting", "X-Axis ,Y-Axis or Z-Axis Setting"}}},
  };
  for (const TCase& c : cases) {
    TMotionUnderTest w(K7B());
    // The display and the two comments start with different texts, so that an emptied line, a kept
    // comment and a page comment copied by mistake can be told apart.
    w.model.SetDisplay("DRV XK1");
    w.model.SetComment("kept");
    w.model.SetActivePage(c.page);
    w.model.SetPageComment(c.page, "not copied");
    for (TMotionCheck check : c.clear) w.model.SetChecked(check, false);
    EXPECT_FALSE(w.model.Ok()) << c.page;
    EXPECT_EQ(w.model.Display(), "") << c.page;
    EXPECT_EQ(w.model.Comment(), "kept");
    EXPECT_EQ(w.messages.shown, c.messages) << c.page;
  }
}

// ---- K7AC ----

TEST(WzdMotionK7AC, SettAlwaysCarriesX) {
  TMotionUnderTest w(K7AC());
  // X has no check box on this page, so its row is always enabled and its operand always written.
  // ChkSettY stands for the Z axis here.
  EXPECT_FALSE(w.model.HasCheck(ChkSettX));
  EXPECT_FALSE(w.model.HasRow(DrvZ));
  w.model.SetActivePage(PageSett);
  w.model.SetChecked(ChkSettY, false);
  EXPECT_TRUE(w.model.Row(SettX).enabled);
  EXPECT_EQ(w.Build(), "SETT XK0");
  TMotionUnderTest r(K7AC());
  // A line without X is accepted. X falls back to K 0 and comes back on the next build, so SETT
  // ZK5 turns into SETT XK0 ZK5.
  ASSERT_TRUE(r.Parse("SETT ZK5"));
  EXPECT_TRUE(r.Checked(ChkSettY));
  EXPECT_TRUE(r.RowIs(SettY, "K", "5"));
  EXPECT_TRUE(r.RowIs(SettX, "K", "0"));
  EXPECT_EQ(r.Build(), "SETT XK0 ZK5");
  // The Z left from the parse before is cleared, so only X and the M code are built.
  ASSERT_TRUE(r.Parse("SETT XK1 M2"));
  EXPECT_EQ(r.Build(), "SETT XK1 M2");
}

TEST(WzdMotionK7AC, MessagesNameTheZAxisAndTheKVector) {
  TMotionUnderTest w(K7AC());
  w.model.SetDisplay("DRV XK1");
  w.model.SetChecked(ChkDrvX, false);
  w.model.SetChecked(ChkDrvY, false);
  EXPECT_FALSE(w.model.Ok());
  EXPECT_EQ(w.messages.shown.back(),
            std::make_pair(std::string("Target position no setting"), std::string("X-Axis or Z-Axis Setting")));
  // On K7AC a failed DRV keeps the line, where K7B empties it.
  EXPECT_EQ(w.model.Display(), "DRV XK1");
  // Dropping the earlier messages lets the size and the indexes below count the circle's alone.
  w.messages.shown.clear();
  w.model.SetActivePage(PageCircle);
  for (TMotionCheck c : {ChkCircleX, ChkCircleY, ChkCircleI, ChkCircleJ}) w.model.SetChecked(c, false);
  EXPECT_FALSE(w.model.Ok());
  ASSERT_EQ(w.messages.shown.size(), 2u);
  EXPECT_EQ(w.messages.shown[0].second, "I,K Vector");
  EXPECT_EQ(w.messages.shown[1].second, "X-Axis or Z-Axis Setting");
}

TEST(WzdMotionK7AC, LinesWithZAndK) {
  TMotionUnderTest w(K7AC());
  w.model.SetActivePage(PageCircle);
  w.SetRow(CircleX, "K", "100");
  w.SetRow(CircleY, "K", "200");
  w.SetRow(CircleI, "K", "10");
  w.SetRow(CircleJ, "K", "20");
  EXPECT_EQ(w.Build(), "CW XK100 ZK200 IK10 KK20");
  TMotionUnderTest r(K7AC());
  ASSERT_TRUE(r.Parse("CW XK100 ZK200 IK10 KKK20"));
  EXPECT_TRUE(r.Checked(ChkCircleJ));
  EXPECT_TRUE(r.RowIs(CircleJ, "KK", "20"));
  EXPECT_TRUE(r.RowIs(CircleY, "K", "200"));

  // On TIM a K is the time's kind.
  for (const auto& [line, kind] : {std::pair{"TIM K100", "K"}, {"TIM KK100", "KK"}, {"TIM 100", "KK"}}) {
    // A bare number is read as kind KK, the same as TIM KK100.
    ASSERT_TRUE(r.Parse(line));
    EXPECT_TRUE(r.RowIs(TimTime, kind, "100")) << line;
  }
  // A K7A line loses its Y operand.
  TMotionUnderTest k7a(K7AC());
  ASSERT_TRUE(k7a.Parse("DRV XK100 YK200"));
  EXPECT_TRUE(k7a.Checked(ChkDrvX));
  // The Y operand isn't taken for the second axis, although that axis lives in the Y row. Only a Z
  // fills it, as FZK4 does for the speed below.
  EXPECT_FALSE(k7a.Checked(ChkDrvY));
  EXPECT_EQ(k7a.Build(), "DRV XK100");
  ASSERT_TRUE(k7a.Parse("DRV XK1 FXK2 ZK3 FZK4"));
  EXPECT_TRUE(k7a.RowIs(DrvYSp, "K", "4"));
  // Z is the second choice of the axis radio, hence 1. The two F operands look alike and are told
  // apart by position alone, so the build has to keep their order.
  ASSERT_TRUE(k7a.Parse("DINTR ZD30 FK100 FK50"));
  EXPECT_EQ(k7a.model.Radio(RadioSelectAxis), 1);
  EXPECT_TRUE(k7a.RowIs(SdDistance, "D", "30"));
  EXPECT_EQ(k7a.Build(), "DINTR ZD30 FK100 FK50");
  ASSERT_TRUE(k7a.Parse("DRVZ M3"));
  // DRVZ has to be matched as an instruction of its own and not as DRV with a Z axis.
  EXPECT_EQ(k7a.model.ActivePage(), PageDrvz);
  EXPECT_EQ(k7a.Build(), "DRVZ M3");
  ASSERT_TRUE(k7a.Parse("CNTC IK1 KK2"));
  EXPECT_EQ(k7a.Build(), "CNTC IK1 KK2");
}

TEST(WzdMotionK7AC, CorrectionLabels) {
  TMotionUnderTest w(K7AC());
  w.model.SetActivePage(PageCorrect);
  w.model.SetRadio(RadioCorrectItem, 2);
  EXPECT_EQ(w.model.Layout().correctFirstLabel, "   I");
  // With item 2 the second operand has a plain label instead of a check box. Item 0 brings the
  // check box back.
  EXPECT_TRUE(w.model.Layout().correctSecondLabelVisible);
  EXPECT_FALSE(w.model.Check(ChkCorrectY).visible);
  w.model.SetRadio(RadioCorrectItem, 0);
  EXPECT_EQ(w.model.Layout().correctFirstLabel, "X-Axis");
  EXPECT_TRUE(w.model.Check(ChkCorrectY).visible);
  w.SetRow(CorrectSecond, "K", "3");
  EXPECT_EQ(w.Build(), "MOVC XK0 ZK3");
}

// The wizards' messages are keys of both message files, spelling and
// spacing as the wizards pass them.
TEST(WzdMotionModels, MessagesAreKeysOfTheLanguageFiles) {
  std::vector<std::string> texts = {TargetNoSettingText, CenterNoSettingText, NoSettingAnythingText,
                                    CenterPointSettingCaption, RadiusSettingCaption};
  for (const TWzdMotionConfig& c : {WzdMotionConfigK7A(), K7B(), K7AC()})
    for (const std::string& caption : {c.drvCaption, c.linCaption, c.circleCaption, c.vectorCaption, c.settCaption})
      if (!caption.empty()) texts.push_back(caption);
  for (const char* file : {"Message_Eng.txt", "Message_Cht.txt"}) {
    TIniFile messages(std::string(QZ_SOURCE_DIR "/data/Language/") + file, false);
    // The assertion ends the test here, since a file that didn't load would otherwise report each
    // text as a missing key.
    ASSERT_TRUE(messages.FileLoaded()) << file;
    // Only the presence of the key is tested, not the text stored under it.
    for (const std::string& text : texts) EXPECT_TRUE(messages.ValueExists("Message", text)) << file << ": " << text;
  }
}

}  // namespace
