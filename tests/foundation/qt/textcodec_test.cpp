// Project texts shown in windows and saved back.
#include "textcodec.h"

#include <gtest/gtest.h>

TEST(TextCodec, TextsComeBackByteForByteThroughTheirCodePage) {
  const struct {
    std::string bytes;
    const char* page;
    QString text;
    const char* used;
  } cases[] = {
      {"Motor \xC3\xBC"
       "ber",
       "UTF-8",
       QString::fromUtf8("Motor \xC3\xBC"
                         "ber"),
       "UTF-8"},
      {"Temp \xB0"
       "C",
       "windows-1252",
       QString::fromUtf8("Temp \xC2\xB0"
                         "C"),
       "windows-1252"},
      {"\xA6\x77\xB8\xCB", "Big5", QString::fromUtf8("\xE5\xAE\x89\xE8\xA3\x9D"), "Big5"},  // two CJK signs
      {"\xB0\xB2\xD7\xB0", "GBK", QString::fromUtf8("\xE5\xAE\x89\xE8\xA3\x85"), "GBK"},
      // Bytes that are no text of the page: shown as Latin-1, every byte kept.
      {"bad \xFF\xFE", "UTF-8", QString::fromLatin1("bad \xFF\xFE"), "ISO-8859-1"},
      {"\x81", "Big5", QString::fromLatin1("\x81"), "ISO-8859-1"},
      {"plain", "no-such-page", "plain", "ISO-8859-1"},
      // A byte-order mark stays a character of the text.
      {"\xEF\xBB\xBFLD X0", "UTF-8", QString(QChar(0xFEFF)) + "LD X0", "UTF-8"},
  };
  for (const auto& c : cases) {
    std::string used;
    const QString text = ProjectTextToQString(c.bytes, c.page, &used);
    EXPECT_EQ(text, c.text) << c.page;
    EXPECT_EQ(used, c.used) << c.page;
    std::string back;
    EXPECT_TRUE(QStringToProjectText(text, used, back)) << c.page;
    EXPECT_EQ(back, c.bytes) << c.page;
  }
}

TEST(TextCodec, ACharacterThePageLacksIsReported) {
  std::string bytes;
  EXPECT_FALSE(QStringToProjectText(QString::fromUtf8("\xE5\xAE\x89"), "windows-1252", bytes));
  EXPECT_FALSE(QStringToProjectText(QString::fromUtf8("\xE5\xAE\x89"), "ISO-8859-1", bytes));
  EXPECT_EQ(bytes, "?");
  EXPECT_TRUE(QStringToProjectText(QString::fromUtf8("\xE5\xAE\x89"), "UTF-8", bytes));
  EXPECT_EQ(bytes, "\xE5\xAE\x89");
}
