// The CAM chart record: its project block written and read, and the points
// a stored block sends to the controller.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstring>

#include "camchart.h"
#include "camnumbers.h"
#include "curvefiles.h"
#include "stroketable.h"

namespace {

// The chart a stroke table makes of rows (angle, stroke, curve, resolution).
TCamChart ChartOf(const std::vector<std::vector<std::string>>& rows, bool wholeChart = false) {
  // The rows go through the stroke table, so the chart gets its sections and its setting lines
  // from the same cells. The curves are still empty on return: a test that needs points calls
  // DrawFromSections itself.
  TStrokeTable table;
  for (size_t r = 0; r < rows.size(); ++r)
    for (size_t c = 0; c < rows[r].size(); ++c) table.SetCell(int(r), int(c) + TStrokeTable::ColAngle, rows[r][c]);
  TCamChart chart;
  chart.Info.ApplyBSpline = wholeChart;
  // A false result means that the table found no fault. This is EXPECT and not ASSERT because a
  // fatal GoogleTest assertion returns without a value, which does not compile in a function that
  // returns a chart.
  EXPECT_FALSE(table.Check(chart.TotalResolution(), wholeChart));
  chart.Sections = table.BuildSections(wholeChart).value();
  chart.SettingLines = table.BuildSettingBlock();
  return chart;
}

// The chart is returned even when loading fails, so that a test can look at what was read before
// the fault. The loader's own result goes to complete when the caller passes one.
TCamChart Read(const std::string& block, TCamMessages& messages, bool* complete = nullptr) {
  TCamChart chart;
  const bool ok = chart.LoadMotionChartText(CamTextLines(block), messages);
  if (complete) *complete = ok;
  return chart;
}

// Comparing the bits is stricter than ==, which takes 0 and -0 as equal.
bool SameBits(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }

}  // namespace

TEST(CamChartBlock, OneConstSpeedSectionIsWrittenByteForByte) {
  // One row becomes a line in each of the three lists, differing only in the law code: 0, 10 and
  // 20. The row's own resolution, 512, stands in the section lines, while the info part keeps the
  // chart's total of 2048.
  TCamChart chart = ChartOf({{"90", "100", "Const Speed", "512"}});
  EXPECT_EQ(chart.BlockText(),
            "<MC_FORM>\r\n"
            "<MC_STROKE=1>\r\n"
            "0 90 0 100 0 512\r\n"
            "</MC_STROKE>\r\n"
            "<MC_SPEED=1>\r\n"
            "0 90 0 100 10 512\r\n"
            "</MC_SPEED>\r\n"
            "<MC_ACC=1>\r\n"
            "0 90 0 100 20 512\r\n"
            "</MC_ACC>\r\n"
            "<MC_FORM_INFO>\r\n"
            "DisplacementInfo=360 100 2048\r\n"
            "VelocityInfo=100 0\r\n"
            "AccInfo=100 0\r\n"
            "Round=0\r\n"
            "ApplyBS=0\r\n"
            "InitStroke=0\r\n"
            "ImportData=0\r\n"
            "</MC_FORM_INFO>\r\n"
            "<MC_SETTING>\r\n"
            "InitStroke=0\r\n"
            "1;0;90;100;Const Speed;512;\r\n"
            "</MC_SETTING>\r\n"
            "</MC_FORM>\r\n");

  // Drawn, then read back: the same record, the same block.
  TCamMessages messages;
  // Drawing also updates the extremes in Info. The undrawn block above says AccInfo=100 0; a
  // constant speed has no acceleration, so both values become 0. The block compared below is
  // therefore written anew after the drawing.
  ASSERT_EQ(chart.DrawFromSections(messages), TCamChart::TDrawResult::Drawn);
  EXPECT_EQ(chart.Info.AccMax, "0");
  EXPECT_EQ(chart.Info.AccMin, "0");
  TCamChart back = Read(chart.BlockText(), messages);
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(back.Sections, chart.Sections);
  EXPECT_EQ(back.Info, chart.Info);
  EXPECT_EQ(back.SettingLines, chart.SettingLines);
  // The block holds sections and no curve points, so equal curves show that loading draws the
  // chart again.
  EXPECT_EQ(back.Curves.Displacement, chart.Curves.Displacement);
  EXPECT_EQ(back.BlockText(), chart.BlockText());
}

TEST(CamChartBlock, FloatsRoundTripThroughTheirFifteenDigitText) {
  TCamChart chart;
  chart.Sections.Displacement.push_back(TSectionMT(0, 7, 0.0f, 33.3f, 0.1f, 1e-7f));
  chart.Sections.Displacement.push_back(TSectionMT(3, 7, 33.3f, 360.0f, 1e-7f, -12.625f));
  const std::vector<std::string> lines = chart.SaveMotionChartText();
  // The text shows the float's real value, so 33.3f appears as 33.2999992370605. Nine significant
  // digits are enough to get any float back, so fifteen leave room to spare. Index 1 is the first
  // section, after the list's opening line.
  EXPECT_EQ(lines[1], "0 33.2999992370605 0.100000001490116 1.0000000116861e-07 0 7");
  TCamMessages messages;
  const TCamChart back = Read(chart.BlockText(), messages);
  ASSERT_EQ(back.Sections.Displacement.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    const TSectionMT &a = chart.Sections.Displacement[i], &b = back.Sections.Displacement[i];
    EXPECT_TRUE(SameBits(a.StartAngle, b.StartAngle) && SameBits(a.EndAngle, b.EndAngle) &&
                SameBits(a.StartStroke, b.StartStroke) && SameBits(a.EndStroke, b.EndStroke))
        << i;
  }
  // A comma locale's file reads the same.
  double v = 0;
  EXPECT_TRUE(ParseCamNumber("0,100000001490116", v));
  // The text is parsed as a double and then narrowed; the nearest float to it is 0.1f again, bit
  // for bit.
  EXPECT_TRUE(SameBits(float(v), 0.1f));
  EXPECT_EQ(CurveFileText({{0.1f, -2.5f}}), "0.100000001490116\t-2.5\r\n");
}

TEST(CamChartBlock, ABSplineGroupOfThreeIsOneEntryOfFiveLinesAndDownloadsAsTheWindowDraws) {
  // The three B-spline rows are neighbours and form one group, while the cycloid row stays a
  // section of its own. The list's opening line therefore counts 2 entries, although four section
  // lines follow it.
  TCamChart chart = ChartOf({{"60", "20", "BSpline", "30"},
                             {"120", "80", "BSpline", "30"},
                             {"200", "100", "BSpline", "40"},
                             {"360", "0", "Cycloid", "100"}});
  TCamMessages messages;
  ASSERT_EQ(chart.DrawFromSections(messages), TCamChart::TDrawResult::Drawn);
  const std::vector<std::string> lines = chart.SaveMotionChartText();
  const std::vector<std::string> head(lines.begin(), lines.begin() + 8);
  EXPECT_EQ(head,
            (std::vector<std::string>{"<MC_STROKE=2>", "<MC_BS_SECT>", "0 60 0 20 0 30", "60 120 20 80 0 30",
                                      "120 200 80 100 0 40", "</MC_BS_SECT>", "200 360 100 0 3 100", "</MC_STROKE>"}));

  const TCamChart back = Read(chart.BlockText(), messages);
  EXPECT_TRUE(messages.empty());
  ASSERT_EQ(back.Sections.Displacement.size(), 2u);
  const TSectionMT& group = back.Sections.Displacement[0];
  // The lines inside the group carry law 0, so the group's code is not in the text. The reader
  // sets it by the list the group stands in: 4, 14 or 24.
  EXPECT_EQ(group.LawCode, 4);
  EXPECT_EQ(group.SubSections().size(), 3u);
  EXPECT_EQ(back.Sections.Velocity[0].LawCode, 14);
  EXPECT_EQ(back.Sections.Acceleration[0].LawCode, 24);
  EXPECT_EQ(back.Sections, chart.Sections);
  // The download is built from the block's text alone and must match the drawn curve point for
  // point. The sub-sections and the cycloid give 30 + 30 + 40 + 100 points, and the end point
  // makes 201.
  EXPECT_EQ(BuildCamDownloadData(CamTextLines(chart.BlockText()), messages), chart.Curves.Displacement);
  EXPECT_EQ(chart.Curves.Displacement.size(), 201u);
}

// A closed chart sends what its window would show: imported points by
// their kind, the whole-chart B-spline, its own Round flag.
TEST(CamChartBlock, AStoredBlockSendsThePointsItsWindowDraws) {
  std::vector<TFPoint> file;
  for (int i = 0; i <= 8; ++i) file.push_back({45.0f * float(i), float(i * i) * 1.5f});

  TCamChart imported;
  ASSERT_TRUE(imported.ImportDisplacement(file));
  TCamChart speed;
  ASSERT_TRUE(speed.ImportVelocity(file));
  TCamChart whole = ChartOf({{"90", "30", "", ""}, {"270", "70", "", ""}, {"360", "10", "", ""}}, true);
  // The total resolution counts here because the whole chart is one B-spline: 200 steps and the
  // end point make the 201 points expected below.
  whole.Info.Resolution = "200";
  // A stroke of 33.3 over 7 steps gives fractional values, so the check on the second point below
  // can tell whether the Round flag took effect.
  TCamChart rounded = ChartOf({{"100", "33.3", "Cycloid", "7"}, {"360", "0", "Const Acc.", "9"}});
  rounded.Info.Round = true;

  TCamMessages messages;
  // The two imported charts are left out because importing has already filled their curves.
  for (TCamChart* chart : {&whole, &rounded})
    ASSERT_EQ(chart->DrawFromSections(messages), TCamChart::TDrawResult::Drawn);
  EXPECT_EQ(imported.Curves.Displacement, file);
  EXPECT_EQ(speed.Curves.Velocity, file);
  EXPECT_EQ(whole.Curves.Displacement.size(), 201u);
  EXPECT_EQ(rounded.Curves.Displacement[1].Y, std::nearbyint(rounded.Curves.Displacement[1].Y));

  for (TCamChart* chart : {&imported, &speed, &whole, &rounded}) {
    // What is sent is the displacement curve in all four cases. For the velocity import that is
    // not the file's points, which stand in the velocity curve.
    const std::vector<TFPoint> sent = BuildCamDownloadData(CamTextLines(chart->BlockText()), messages);
    EXPECT_EQ(sent, chart->Curves.Displacement) << chart->BlockText();
    EXPECT_FALSE(sent.empty());
  }
  EXPECT_TRUE(messages.empty());

  // Nothing imported, no sections: no points of its own.
  EXPECT_TRUE(BuildCamDownloadData(CamTextLines(TCamChart().BlockText()), messages).empty());
  EXPECT_EQ(TCamChart().SaveMotionChartText().front(), "<MC_STROKE=0>");
  EXPECT_TRUE(messages.empty());
}

TEST(CamChartBlock, FaultsOfABlock) {
  const std::string good = ChartOf({{"90", "100", "Const Speed", "12"}}).BlockText();
  const auto replaced = [&](const std::string& from, const std::string& to) {
    // Only the first match is replaced, which for a section line is the one in the displacement
    // list. If the text is not found, replace throws std::out_of_range, so a mistyped pattern
    // cannot pass unnoticed as an unchanged block.
    std::string b = good;
    b.replace(b.find(from), from.size(), to);
    return b;
  };
  struct Case {
    const char* what;
    std::string block;
    bool complete;
    std::vector<std::string> messages;
    size_t sections;  // displacement sections read
  };
  // Sections read before a fault stay in the record. Five fields are too few to make a section, so
  // none is kept; with seven, the first six make one and the surplus field is the fault. A bad
  // info value comes after the lists, so their section is still there.
  const std::vector<Case> cases = {
      {"unknown line between sub-blocks", replaced("<MC_FORM_INFO>", "hello\r\n<MC_FORM_INFO>"), true, {}, 1},
      {"no ApplyBS line", replaced("ApplyBS=0\r\n", ""), true, {}, 1},
      {"not opened by <MC_FORM>", "<MC_FORMS>\r\n" + good.substr(good.find("\r\n") + 2), false, {CamMsgCorrupted}, 0},
      {"five fields", replaced("0 90 0 100 0 12", "0 90 0 100 0"), false, {CamMsgCorrupted}, 0},
      {"seven fields", replaced("0 90 0 100 0 12", "0 90 0 100 0 12 9"), false, {CamMsgCorrupted}, 1},
      {"a field not a number", replaced("0 90 0 100 0 12", "0 9x 0 100 0 12"), false, {CamMsgCorrupted}, 0},
      {"info short of a value", replaced("VelocityInfo=", "VelocityInfo=7\r\nX"), false, {CamMsgCorrupted}, 1},
      {"Round not a number", replaced("Round=0", "Round=yes"), false, {CamMsgCorrupted}, 1},
      // Read silently: the displacement list runs into the block's end.
      {"unclosed list", "<MC_FORM>\r\n<MC_STROKE=1>\r\n0 90 0 100 0 12\r\n</MC_FORM>\r\n", false, {}, 1},
  };
  for (const Case& c : cases) {
    TCamMessages messages;
    bool complete = false;
    const TCamChart chart = Read(c.block, messages, &complete);
    EXPECT_EQ(complete, c.complete) << c.what;
    EXPECT_EQ(messages, c.messages) << c.what;
    EXPECT_EQ(chart.Sections.Displacement.size(), c.sections) << c.what;
    // Only a block read to its end is drawn.
    EXPECT_EQ(!chart.Curves.Displacement.empty(), c.complete) << c.what;
  }
}

TEST(CamChartBlock, AnEmptyEditTextIsWrittenSoThatTheBlockReadsBack) {
  TCamChart chart = ChartOf({{"90", "100", "Const Speed", "12"}});
  // Written as they are, the empty texts would leave DisplacementInfo and VelocityInfo one value
  // short, which the reader refuses as damage. The writer puts 0 in their place, so the resolution
  // comes back as "0" and not as an empty text.
  chart.Info.SpeedMin = "";
  chart.Info.Resolution = "";
  const std::vector<std::string> lines = chart.SaveMotionChartText();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "DisplacementInfo=360 100 0"), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "VelocityInfo=100 0"), lines.end());
  TCamMessages messages;
  bool complete = false;
  const TCamChart back = Read(chart.BlockText(), messages, &complete);
  EXPECT_TRUE(complete);
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(back.Info.Resolution, "0");
  // A total resolution of 0 does no harm here: without the whole-chart B-spline the section's own
  // 12 steps are drawn, and the end point makes 13.
  EXPECT_EQ(back.Curves.Displacement.size(), 13u);
}

TEST(CamChartResolution, TheTotalResolutionEntry) {
  struct Case {
    std::string text;
    TCamChart::TResolutionCheck result;
    std::string kept;
  };
  // Both limits, 10 and 2048, are accepted. A number outside them is replaced by 2048 and not by
  // the nearer limit, so "9" does not become "10". The twenty-digit number is too large for 64
  // bits and must still count as out of range. An empty text is left empty.
  for (const Case& c : std::vector<Case>{{"", TCamChart::TResolutionCheck::Empty, ""},
                                         {"9", TCamChart::TResolutionCheck::OutOfRange, "2048"},
                                         {"2049", TCamChart::TResolutionCheck::OutOfRange, "2048"},
                                         {"99999999999999999999", TCamChart::TResolutionCheck::OutOfRange, "2048"},
                                         {"10", TCamChart::TResolutionCheck::Accepted, "10"},
                                         {"2048", TCamChart::TResolutionCheck::Accepted, "2048"}}) {
    TCamChart chart;
    // The typed text is stored first, as the check may replace it; the kept text shows whether it
    // did.
    chart.Info.Resolution = c.text;
    EXPECT_EQ(chart.CheckResolution(c.text), c.result) << c.text;
    EXPECT_EQ(chart.Info.Resolution, c.kept) << c.text;
    // Only an accepted entry sets the flag, and it does so even for "2048", the value a new chart
    // already has.
    EXPECT_EQ(chart.ResolutionChanged, c.result == TCamChart::TResolutionCheck::Accepted) << c.text;
  }
}

// The initial stroke a block keeps is a number: "InitStroke=-" (which the
// stroke table once let through) is a bad field like any other, and a key is
// the key itself, not a line that holds it further on.
TEST(CamChartBlock, AnInitialStrokeIsANumberAndKeysAreComparedWhole) {
  const std::string good = ChartOf({{"90", "100", "Const Speed", "12"}}).BlockText();
  const auto replaced = [&](const std::string& from, const std::string& to) {
    std::string b = good;
    b.replace(b.find(from), from.size(), to);
    return b;
  };
  struct Case {
    const char* what;
    std::string block;
    bool complete;
    std::vector<std::string> messages;
    std::string initStroke;
  };
  // The initial stroke stands in both the info part and the setting part, so the patterns include
  // a neighbouring line to pick the right one. A number in the setting part wins: -7.5 replaces
  // the info part's 0. An empty value there changes nothing. Were a key matched anywhere in its
  // line, xxInitStroke=4 would give 4 and not 0.
  const std::vector<Case> cases = {
      {"a setting sub-block holding '-'",
       "<MC_FORM>\r\n<MC_SETTING>\r\nInitStroke=-\r\n</MC_SETTING>\r\n</MC_FORM>\r\n",
       false,
       {CamMsgCorrupted},
       "0"},
      {"the info line holding '-'",
       replaced("InitStroke=0\r\nImportData", "InitStroke=-\r\nImportData"),
       false,
       {CamMsgCorrupted},
       "0"},
      {"the setting line's number",
       replaced("<MC_SETTING>\r\nInitStroke=0", "<MC_SETTING>\r\nInitStroke=-7.5"),
       true,
       {},
       "-7.5"},
      {"an empty setting value gives nothing",
       replaced("<MC_SETTING>\r\nInitStroke=0", "<MC_SETTING>\r\nInitStroke="),
       true,
       {},
       "0"},
      {"a key further on in an info line",
       replaced("InitStroke=0\r\nImportData", "xxInitStroke=0\r\nImportData"),
       true,
       {},
       "0"},
      {"a key further on in the setting line",
       replaced("<MC_SETTING>\r\nInitStroke=0", "<MC_SETTING>\r\nxxInitStroke=4"),
       true,
       {},
       "0"},
  };
  for (const Case& c : cases) {
    TCamMessages messages;
    bool complete = false;
    const TCamChart chart = Read(c.block, messages, &complete);
    EXPECT_EQ(complete, c.complete) << c.what;
    EXPECT_EQ(messages, c.messages) << c.what;
    EXPECT_EQ(chart.Info.InitStroke, c.initStroke) << c.what;
  }
}

// Whatever block the reader takes, the chart writes a block that reads back
// the same: nothing it keeps is lost at the next opening.
TEST(CamChartBlock, EveryBlockTheReaderTakesReadsBackAfterSaving) {
  TCamChart imported;
  ASSERT_TRUE(imported.ImportVelocity({{0, 0}, {90, 1.5f}, {180, -2}, {360, 0}}));
  TCamChart whole = ChartOf({{"90", "30", "", ""}, {"360", "10", "", ""}}, true);
  whole.Info.Resolution = "300";
  const std::vector<std::string> blocks = {
      "<MC_FORM>\r\n<MC_SETTING>\r\nInitStroke=-\r\n</MC_SETTING>\r\n</MC_FORM>\r\n",
      "<MC_FORM>\r\n<MC_SETTING>\r\nInitStroke=12\r\n1;0;90;100;Cycloid;5;\r\n</MC_SETTING>\r\n</MC_FORM>\r\n",
      ChartOf({{"60", "20", "BSpline", "30"}, {"120", "80", "BSpline", "30"}, {"360", "0", "Cycloid", "100"}})
          .BlockText(),
      imported.BlockText(),
      whole.BlockText(),
  };
  for (const std::string& block : blocks) {
    TCamMessages messages;
    bool complete = false;
    const TCamChart first = Read(block, messages, &complete);
    // The block with InitStroke=- is refused, so there is nothing to save and compare. The others
    // must pass every check below.
    if (!complete) continue;
    const std::string saved = first.BlockText();
    const TCamChart second = Read(saved, messages, &complete);
    EXPECT_TRUE(complete) << saved;
    EXPECT_TRUE(messages.empty()) << saved;
    // The comparison is with the first saved text, not with the block read at the start, which may
    // lack parts that the writer adds. From the first saving on, the text must no longer change.
    EXPECT_EQ(second.BlockText(), saved);
    EXPECT_EQ(second.Curves.Displacement, first.Curves.Displacement) << saved;
  }
}

// "DisplacementInfo=360 100 1e9" with "ApplyBS=1" asked the whole-chart
// B-spline for a billion points: such a resolution is refused as the block
// is read, and the chart is not drawn from it.
TEST(CamChartBlock, AWholeChartResolutionBeyondTheChartIsRefused) {
  // Only the total resolution and the B-spline flag vary; the single section keeps its resolution
  // of 512.
  const auto block = [](const std::string& resolution, int applyBS) {
    return "<MC_FORM>\r\n<MC_STROKE=1>\r\n0 90 0 100 0 512\r\n</MC_STROKE>\r\n<MC_SPEED=0>\r\n</MC_SPEED>\r\n"
           "<MC_ACC=0>\r\n</MC_ACC>\r\n<MC_FORM_INFO>\r\nDisplacementInfo=360 100 " +
           resolution + "\r\nVelocityInfo=100 0\r\nAccInfo=100 0\r\nRound=0\r\nApplyBS=" + std::to_string(applyBS) +
           "\r\nInitStroke=0\r\nImportData=0\r\n</MC_FORM_INFO>\r\n</MC_FORM>\r\n";
  };
  struct Case {
    std::string resolution;
    int applyBS;
    bool complete;
    size_t points;
  };
  // With ApplyBS=1 the resolution must be a whole number from 0 up to 65535, and drawing gives one
  // point more than it: 2048 gives 2049. With ApplyBS=0 it is not used for drawing, so even 1e9 is
  // read and the section gives 512 + 1 = 513 points.
  const std::vector<Case> cases = {
      {"1e9", 1, false, 0},
      {"65536", 1, false, 0},
      {"99999999999999999999", 1, false, 0},
      {"12.5", 1, false, 0},
      {"-5", 1, false, 0},
      {"2048", 1, true, 2049},
      {"10", 1, true, 11},
      {"1e9", 0, true, 513},  // the sections' own resolution is drawn
      // An imported curve's count stands in the resolution edit unchecked:
      // a chart keeps up to 65535.
      {"5000", 1, true, 5001},
  };
  for (const Case& c : cases) {
    const std::string text = block(c.resolution, c.applyBS);
    TCamMessages messages;
    bool complete = false;
    const TCamChart chart = Read(text, messages, &complete);
    EXPECT_EQ(complete, c.complete) << text;
    EXPECT_EQ(messages, c.complete ? TCamMessages{} : TCamMessages{CamMsgCorrupted}) << text;
    EXPECT_EQ(chart.Curves.Displacement.size(), c.points) << text;
    // A closed chart's download reads the block the same way.
    messages.clear();
    EXPECT_EQ(BuildCamDownloadData(CamTextLines(text), messages).size(), c.points) << text;
    EXPECT_EQ(messages.size(), c.complete ? 0u : 1u) << text;
  }

  // A chart whose resolution was never checked (typed, not yet left) draws
  // no more than the chart's maximum either.
  TCamChart typed = ChartOf({{"90", "30", "", ""}, {"360", "10", "", ""}}, true);
  // The text is set directly, without CheckResolution, so the drawing has to apply the limit
  // itself. It gives up instead of cutting the number down to the maximum, and leaves no part of a
  // curve behind.
  typed.Info.Resolution = "1000000000";
  TCamMessages messages;
  EXPECT_EQ(typed.DrawFromSections(messages), TCamChart::TDrawResult::Abandoned);
  EXPECT_TRUE(typed.Curves.Displacement.empty());
}
