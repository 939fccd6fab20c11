/*
 * Pins the build date texts and the fixed name tables. The date functions are first run on given
 * dates with known results, then on this build's own date, where only agreement between the texts
 * can be checked. The tables are sampled at chosen indexes.
 */
#include "qzconst.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(QzConst, BuildDateTexts) {
  struct Case {
    const char* date;
    int year;
    const char* longDate;
  } cases[] = {
      {"Aug 17 2009", 2009, "August 17 2009"},
      {"Aug  7 2009", 2009, "August 7 2009"},  // the blank before a one-digit day is dropped
      {"Jan  1 2024", 2024, "January 1 2024"},
      {"Dec 31 1999", 1999, "December 31 1999"},
      {"Sep 30 2025", 2025, "September 30 2025"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BuildYearOf(c.date), c.year) << c.date;
    EXPECT_EQ(BuildLongDateOf(c.date), c.longDate) << c.date;
  }
  // The version number is fixed text; only the part in brackets follows the date passed in.
  EXPECT_EQ(VersionTextOf("Aug 17 2009"), "Version: 1.03.5 (Build August 17 2009)");
}

TEST(QzConst, ThisBuildsDateTextsAgree) {
  // Eleven characters is the form of __DATE__, \"Aug 17 2009\", with a one-digit day padded by a
  // blank.
  ASSERT_EQ(std::strlen(BuildDate), 11u);
  EXPECT_GE(BuildYear(), 2024);
  EXPECT_EQ(BuildYearText(), std::to_string(BuildYear()));
  EXPECT_EQ(VersionText(), "Version: 1.03.5 (Build " + BuildDateText() + ")");
  // The long date varies in length with the month and day, so the year is taken from its last four
  // characters.
  EXPECT_EQ(BuildDateText().substr(BuildDateText().size() - 4), BuildYearText());
}

TEST(QzConst, TablesKeepTheirOrder) {
  // The tables are read by position: an entry added or removed in front of a sampled index shifts
  // the names there and fails the test, even where the size still matches.
  EXPECT_EQ(JobStepNames.size(), 155u);
  EXPECT_STREQ(JobStepNames[0], "Entry_St");
  EXPECT_STREQ(JobStepNames[119], "ReadCANopenNodeId_St");
  EXPECT_STREQ(JobStepNames[146], "Compile_St");
  EXPECT_STREQ(JobStepNames[150], "GetQZFirmwareVer_St");
  EXPECT_STREQ(JobStepNames[153], "GetAxis3Status_St");
  EXPECT_STREQ(DisplayFormatNames[LastBitFormat], "bit8k");
  EXPECT_STREQ(DisplayFormatNames[FirstWordFormat], "b16");
  EXPECT_STREQ(DisplayFormatNames[LastDWordFormat], "float");
  EXPECT_EQ(DisplayFormatNames.size(), 18u);
  EXPECT_STREQ(FixedMonitorDevices[10], "D1702");
  EXPECT_STREQ(ModelTexts[2], "VK7AC");
  EXPECT_EQ(std::string(ProjectVersionLine), std::string("Version=") + ProjectFileVersion);
  // The escaped pair is a single backslash in the folder text.
  EXPECT_EQ(std::string(DevCmtFolder), std::string(SysFolder) + "\\DevCmtData");
}
