// The language files shipped in data/Language, end to end.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QWidget>

#include "fontsetup.h"
#include "formtexts.h"
#include "inifile.h"
#include "language.h"
#include "testdir.h"

namespace {

TLanguageSetup Shipped(const std::string& settings, int id = 1033) {
  TLanguageSetup s;
  s.languageDir = QZ_SOURCE_DIR "/data/Language";
  s.settingsFile = settings;
  s.systemLanguageId = id;
  return s;
}

}  // namespace

TEST(LanguageFiles, TheThreeLanguagesEndToEnd) {
  TestDir dir;
  dir.write("QZ.ini", "[MainForm]\nFirstRun=0\nLanguage=Traditional Chinese\n");
  TLanguage lang(Shipped(dir.file("QZ.ini")));
  // In file-name order: Data_Chs.txt, Data_Cht.txt, Data_Eng.txt.
  EXPECT_EQ(lang.IndexOfLanguage("Simplified Chinese"), 0);
  EXPECT_EQ(lang.IndexOfLanguage("Traditional Chinese"), 1);
  EXPECT_EQ(lang.IndexOfLanguage("English"), 2);
  EXPECT_EQ(lang.LanguageNames().size(), 3u);
  ASSERT_TRUE(lang.LoadCurrentLanguageFiles());
  EXPECT_TRUE(lang.Messages().empty());
  SetCurrentLanguage(&lang);
  EXPECT_EQ(ErrorLookfor(0xC4FF, 7), "錯誤行 (7), 錯誤碼 : C4FF 語法錯誤，處理方式 : 請檢查此行的指令與運算元");
  EXPECT_EQ(ErrorLookfor(0x1234, 7), "未知的錯誤碼");
  EXPECT_EQ(Translate("Time out!!"), "通訊逾時!!");

  QWidget tools;
  tools.setObjectName("Form_Tools");
  auto* check = new QCheckBox("Load default layout", &tools);
  check->setObjectName("cxCheckBox_LoadDefaultLayout");
  // The language list: each language by its own name, which no file
  // translates.
  auto* combo = new QComboBox(&tools);
  combo->setObjectName("cxComboBox_Language");
  combo->addItems({"English", "繁體中文", "简体中文"});
  combo->setCurrentIndex(2);
  ApplyFormTexts(lang, &tools);
  EXPECT_EQ(tools.windowTitle(), "工具");
  EXPECT_EQ(check->text(), "載入預設版面");
  EXPECT_EQ(lang.NativeNames(), (std::vector<std::string>{"简体中文", "繁體中文", "English"}));
  EXPECT_EQ(combo->itemText(2), "简体中文");
  EXPECT_EQ(combo->currentIndex(), 2);
  EXPECT_EQ(tools.font().family(), "PMingLiU");

  ASSERT_TRUE(lang.SelectLanguage("Simplified Chinese"));
  ApplyFormTexts(lang, &tools);
  EXPECT_EQ(check->text(), "加载默认布局");
  EXPECT_EQ(Translate("Time out!!"), "通信超时!!");
  EXPECT_EQ(ErrorLookfor(0xC4FF, 7), "错误行 (7), 错误代码 : C4FF 语法错误，处理方法 : 请检查此行的指令和操作数");
  EXPECT_EQ(tools.font().family(), "SimSun");

  ASSERT_TRUE(lang.SelectLanguage("English"));
  ApplyFormTexts(lang, &tools);
  EXPECT_EQ(check->text(), "Load Default Layout");
  EXPECT_EQ(
      ErrorLookfor(0xC4FF, 7),
      "Error at line (7), Code : C4FF Syntax error, Action : Check the instruction and its operands on this line");
  EXPECT_EQ(ErrorLookfor(0xC402, 1), "Error at line (1), Code : C402 Too many contacts pending without ANB or ORB");
  SetCurrentLanguage(nullptr);
}

TEST(LanguageFiles, EveryEnglishMessageKeyHasAnEnglishText) {
  TIniFile eng(QZ_SOURCE_DIR "/data/Language/Message_Eng.txt", false);
  ASSERT_TRUE(eng.FileLoaded());
  const auto engKeys = eng.ReadSectionEntries("Message");
  EXPECT_GT(engKeys.size(), 20u);
  for (const auto& [key, value] : engKeys) EXPECT_FALSE(value.empty()) << key;
  // A translation must not name a key English lacks.
  for (const char* file : {"Message_Cht.txt", "Message_Chs.txt"}) {
    TIniFile other(std::string(QZ_SOURCE_DIR "/data/Language/") + file, false);
    ASSERT_TRUE(other.FileLoaded()) << file;
    for (const auto& [key, value] : other.ReadSectionEntries("Message"))
      EXPECT_TRUE(eng.ValueExists("Message", key)) << file << ": " << key;
  }
}

TEST(LanguageFiles, WindowsFontNamesMapToInstalledFonts) {
  InstallFontSubstitutions();
  EXPECT_EQ(QFont::substitute("Times New Roman").toLower(), "liberation serif");
  EXPECT_EQ(QFont::substitute("Time New Roman").toLower(), "liberation serif");
  EXPECT_EQ(QFont::substitute("MS Sans Serif").toLower(), "liberation sans");
  EXPECT_EQ(QFont::substitute("Courier New").toLower(), "liberation mono");
  EXPECT_EQ(QFont::substitute("PMingLiU").toLower(), "wenquanyi micro hei");
  EXPECT_EQ(QFont::substitute("SimSun").toLower(), "wenquanyi micro hei");
}
