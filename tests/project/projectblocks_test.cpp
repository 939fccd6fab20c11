// The window blocks of the project file: monitor tables and CAM charts.
#include <gtest/gtest.h>

#include "projectblocks.h"

namespace {

TEST(ProjectBlocks, MonitorTableRoundTrip) {
  const std::vector<TMonitorRow> rows = {{"D0", "d16s", "Speed"},
                                         {"X0", "bit", "two\r\nlines"},
                                         {"M5", "", ""},
                                         {"D2", "h16", "*/"},
                                         {"D4", "h16", "FormTitle=x"}};
  std::vector<std::string> notes;
  const std::string block = SaveMonitorForm("Axes, X", rows, &notes);
  // The 34 characters are the tag line (12 with its line break), the caption line (19) and D0 with
  // its tab (3).
  EXPECT_EQ(block.substr(0, 34), "<MON_FORM>\r\nFormTitle=Axes, X\r\nD0\t");
  EXPECT_EQ(notes.size(), 2u);
  std::string caption;
  std::vector<TMonitorRow> read;
  ASSERT_TRUE(ReadMonitorBlock(block, caption, read));
  EXPECT_EQ(caption, "Axes, X");
  ASSERT_EQ(read.size(), rows.size());
  EXPECT_EQ(read[1], rows[1]);
  EXPECT_EQ(read[2], rows[2]);
  EXPECT_EQ(read[3].Comment, " */");
  EXPECT_EQ(read[4].Comment, " FormTitle=x");

  // In order: no text, no FormTitle line, a row with no comment part, and a comment opened but not
  // closed before the end tag.
  for (const char* bad : {"", "<MON_FORM>\r\n</MON_FORM>\r\n", "<MON_FORM>\r\nFormTitle=\r\nD0\tbit\r\n</MON_FORM>\r\n",
                          "<MON_FORM>\r\nFormTitle=\r\nD0\tbit\r\n/*\r\nc\r\n</MON_FORM>\r\n"})
    EXPECT_FALSE(ReadMonitorBlock(bad, caption, read)) << bad;
}

TEST(ProjectBlocks, CamChartBlockAndGuard) {
  // The empty middle list adds no line, not even a blank one.
  EXPECT_EQ(SaveMotionChartForm({"a"}, {}, {"c"}), "<MC_FORM>\r\na\r\nc\r\n</MC_FORM>\r\n");
  std::vector<std::string> notes;
  EXPECT_EQ(GuardBlock("x\n</MC_FORM>\ny", "<MC_FORM>", "</MC_FORM>", "chart", &notes),
            "<MC_FORM>\r\nx\r\n </MC_FORM>\r\ny\r\n</MC_FORM>\r\n");
  EXPECT_EQ(notes.size(), 3u);
  notes.clear();
  // A block that already has its frame passes through unchanged and without a note, so guarding
  // twice does not wrap twice.
  EXPECT_EQ(GuardBlock("<MC_FORM>\r\n</MC_FORM>\r\n", "<MC_FORM>", "</MC_FORM>", "chart", &notes),
            "<MC_FORM>\r\n</MC_FORM>\r\n");
  EXPECT_TRUE(notes.empty());
}

}  // namespace
