// Damaged CAM chart blocks: sections that ask for more points than a chart
// keeps, or that cannot be drawn at all, are refused as the block is read;
// what a chart writes reads back whatever the order of its parts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "camchart.h"
#include "stroketable.h"

namespace {

// A block of the three lists (section lines each), the info part and an
// optional tail of sub-blocks; the info part and the tail may trade places.
struct Block {
  std::vector<std::string> displacement, velocity, acceleration;
  std::string resolution = "2048";
  int applyBS = 0;
  std::string initStroke = "0";
  int importKind = 0;
  std::string tail;
  bool tailFirst = false;

  std::string Text() const {
    const auto list = [](const char* head, const std::vector<std::string>& lines) {
      std::string t = "<" + std::string(head) + "=" + std::to_string(lines.size()) + ">\r\n";
      for (const std::string& l : lines) t += l + "\r\n";
      return t + "</" + head + ">\r\n";
    };
    const std::string info =
        "<MC_FORM_INFO>\r\nDisplacementInfo=360 100 " + resolution +
        "\r\nVelocityInfo=100 0\r\nAccInfo=100 0\r\nRound=0\r\nApplyBS=" + std::to_string(applyBS) +
        "\r\nInitStroke=" + initStroke + "\r\nImportData=" + std::to_string(importKind) + "\r\n</MC_FORM_INFO>\r\n";
    return "<MC_FORM>\r\n" + list("MC_STROKE", displacement) + list("MC_SPEED", velocity) +
           list("MC_ACC", acceleration) + (tailFirst ? tail + info : info + tail) + "</MC_FORM>\r\n";
  }
};

struct Reading {
  TCamChart chart;
  TCamMessages messages;
  bool complete = false;
};

Reading Read(const std::string& text) {
  Reading r;
  r.complete = r.chart.LoadMotionChartText(CamTextLines(text), r.messages);
  return r;
}

// n section lines "a0 a1 0 100 law resolution" over consecutive spans.
std::vector<std::string> Sections(int law, int n, int resolution, int span = 1) {
  std::vector<std::string> lines;
  for (int i = 0; i < n; ++i)
    lines.push_back(std::to_string(i * span) + " " + std::to_string((i + 1) * span) + " 0 100 " + std::to_string(law) +
                    " " + std::to_string(resolution));
  return lines;
}

}  // namespace

// A velocity or acceleration section after one from 0 to 1e17 sampled for
// ever, and 200 sections of resolution 65535 drew 13 million points: such
// blocks, which no chart writes, are damaged.
TEST(CamChartDamage, BlocksWhoseSectionsNoChartDrawsAreRefused) {
  const std::vector<std::string> ordinary = {"0 90 0 100 0 512"};
  struct Case {
    const char* what;
    Block block;
  };
  const std::vector<Case> cases = {
      {"a velocity section after a huge span",
       {ordinary, {"0 100000000000000000 0 100 10 1000", "0 90 0 100 10 512"}, {}}},
      {"an acceleration section after a huge span",
       {ordinary, {}, {"0 100000000000000000 0 100 20 1000", "0 90 0 100 20 512"}}},
      {"a velocity section after a span its steps cross in millions of points",
       {ordinary, {"0 3000000 0 100 10 7", "0 90 0 100 10 512"}, {}}},
      {"two displacement sections beyond the largest total resolution", {Sections(0, 2, 65535), {}, {}}},
      {"200 displacement sections of 65535", {Sections(0, 200, 65535), {}, {}}},
      {"velocity sections beyond it", {ordinary, Sections(10, 3, 30000), {}}},
      {"a B-spline group beyond it",
       {{"<MC_BS_SECT>", "0 30 0 10 4 40000", "30 60 10 20 4 40000", "</MC_BS_SECT>"}, {}, {}}},
  };
  for (const Case& c : cases) {
    const std::string text = c.block.Text();
    Reading r = Read(text);
    EXPECT_FALSE(r.complete) << c.what;
    EXPECT_EQ(r.messages, TCamMessages{CamMsgCorrupted}) << c.what;
    EXPECT_TRUE(r.chart.Curves.Displacement.empty() && r.chart.Curves.Velocity.empty()) << c.what;
    // A closed chart's download reads it the same way.
    TCamMessages messages;
    EXPECT_TRUE(BuildCamDownloadData(CamTextLines(text), messages).empty()) << c.what;
    EXPECT_EQ(messages, TCamMessages{CamMsgCorrupted}) << c.what;
  }
}

// The largest total resolution a chart keeps is 65535: sections that add
// up to it read and draw.
TEST(CamChartDamage, SectionsUpToTheLargestTotalResolutionRead) {
  Block block{Sections(0, 2, 0), Sections(10, 2, 0), Sections(20, 2, 0)};
  for (auto* list : {&block.displacement, &block.velocity, &block.acceleration}) {
    const std::string law = list == &block.displacement ? "0" : list == &block.velocity ? "10" : "20";
    *list = {"0 180 0 100 " + law + " 32768", "180 360 100 0 " + law + " 32767"};
  }
  const Reading r = Read(block.Text());
  EXPECT_TRUE(r.complete);
  EXPECT_TRUE(r.messages.empty());
  EXPECT_EQ(r.chart.Curves.Displacement.size(), 65536u);
  EXPECT_EQ(r.chart.Curves.Velocity.size(), 65536u);
}

// The total resolution edit takes 10 to 2048 when typed, but an imported
// curve's point count stands in it unchecked, and the stroke table shares
// that out: a chart may keep more points than 2048, and its block reads.
TEST(CamChartDamage, AChartWhoseTotalCameFromAnImportReadsBack) {
  std::vector<TFPoint> file;
  for (int i = 0; i <= 5000; ++i) file.push_back({float(i) * 0.072f, float(i % 100)});
  TCamChart chart;
  ASSERT_TRUE(chart.ImportDisplacement(file));
  ASSERT_EQ(chart.TotalResolution(), 5000);

  TStrokeTable table;
  const std::vector<std::vector<std::string>> rows = {
      {"120", "100", "Cycloid", "2000"}, {"240", "50", "Const Speed", "2000"}, {"360", "0", "Single Hypot.", "1000"}};
  for (size_t r = 0; r < rows.size(); ++r)
    for (size_t c = 0; c < rows[r].size(); ++c) table.SetCell(int(r), int(c) + TStrokeTable::ColAngle, rows[r][c]);
  ASSERT_FALSE(table.Check(chart.TotalResolution(), false));
  chart.Sections = table.BuildSections(false).value();
  chart.SettingLines = table.BuildSettingBlock();
  TCamMessages messages;
  ASSERT_EQ(chart.DrawFromSections(messages), TCamChart::TDrawResult::Drawn);
  ASSERT_EQ(chart.Curves.Displacement.size(), 5001u);

  const Reading back = Read(chart.BlockText());
  EXPECT_TRUE(back.complete);
  EXPECT_TRUE(back.messages.empty());
  EXPECT_EQ(back.chart.Curves.Displacement, chart.Curves.Displacement);
  EXPECT_EQ(back.chart.BlockText(), chart.BlockText());
}

// The chart writes its info part before its sub-blocks. A block whose
// setting or import part comes first reads as the same block in the
// writer's order would, at the first opening as after a saving.
TEST(CamChartDamage, ThePartsOfABlockReadTheSameInEitherOrder) {
  Block setting{{"0 90 40 100 5 100", "90 360 100 0 5 100"}, {}, {}};
  setting.applyBS = 1;
  setting.resolution = "200";
  setting.initStroke = "10";
  setting.tail = "<MC_SETTING>\r\nInitStroke=40\r\n1;0;90;100;;100;\r\n2;90;360;0;;100;\r\n</MC_SETTING>\r\n";

  Block imported{{}, {}, {}};
  imported.resolution = "3";
  imported.importKind = CamImportedVelocity;
  imported.tail = "<MC_IMPORT>\r\n0\t0\r\n90\t1.5\r\n180\t-2\r\n360\t0\r\n</MC_IMPORT>\r\n";

  for (Block* b : {&setting, &imported}) {
    const Reading writerOrder = Read(b->Text());
    ASSERT_TRUE(writerOrder.complete);
    b->tailFirst = true;
    const Reading first = Read(b->Text());
    EXPECT_TRUE(first.complete);
    EXPECT_TRUE(first.messages.empty());
    EXPECT_EQ(first.chart.Info, writerOrder.chart.Info);
    EXPECT_EQ(first.chart.Curves.Displacement, writerOrder.chart.Curves.Displacement);
    EXPECT_EQ(first.chart.Curves.Velocity, writerOrder.chart.Curves.Velocity);
    const Reading saved = Read(first.chart.BlockText());
    EXPECT_EQ(saved.chart.Curves.Displacement, first.chart.Curves.Displacement);
    EXPECT_EQ(saved.chart.BlockText(), writerOrder.chart.BlockText());
  }
  // The whole-chart B-spline is drawn from the setting part's initial
  // stroke; the imported points are the velocity curve.
  const Reading s = Read(setting.Text());
  EXPECT_EQ(s.chart.Info.InitStroke, "40");
  Block alone = setting;
  alone.tail.clear();
  for (const char* stroke : {"40", "10"}) {
    alone.initStroke = stroke;
    const Reading a = Read(alone.Text());
    ASSERT_FALSE(a.chart.Curves.Displacement.empty());
    EXPECT_EQ(a.chart.Curves.Displacement == s.chart.Curves.Displacement, std::string(stroke) == "40") << stroke;
  }
  const Reading i = Read(imported.Text());
  EXPECT_EQ(i.chart.Curves.Velocity, (std::vector<TFPoint>{{0, 0}, {90, 1.5f}, {180, -2}, {360, 0}}));
  EXPECT_EQ(i.chart.Curves.Displacement.size(), 4u);
}
