#include "language.h"

#include <gtest/gtest.h>

#include "testdir.h"

namespace {

// A Language folder with English and both Chinese languages.
class LanguageTest : public ::testing::Test {
protected:
  void SetUp() override {
    dir.write("Language/Data_Eng.txt",
              "[Native]\r\nLanguage=English\r\nShortName=ENG\r\nFontName=Liberation Sans\r\nFontSize=9\r\n"
              "[Form_Tools]\r\nForm_Tools.Caption=Tools\r\nForm_Tools.Caption=second\r\n");
    dir.write("Language/Message_Eng.txt",
              "[Native]\r\nLanguage=English\r\nShortName=ENG\r\n"
              "[Message]\r\nFile=File\r\nC4FF=Syntax error\r\nC4FFAction=Check the line\r\n"
              "C401=Stack error\r\nUnknow Error Code=Unknown error code\r\n");
    dir.write("Language/Data_Cht.txt",
              "\xEF\xBB\xBF[Native]\nLanguage=Traditional Chinese\nShortName=CHT\nFontName=WenQuanYi Micro Hei\n"
              "FontSize=x\n[Form_Tools]\nForm_Tools.Caption=\xE5\xB7\xA5\xE5\x85\xB7\n");
    dir.write("Language/Message_Cht.txt",
              "[Native]\nLanguage=Traditional Chinese\nShortName=CHT\n[Message]\nFile=\xE6\xAA\x94\xE6\xA1\x88\n");
    dir.write("Language/Data_Chs.txt", "[Native]\nLanguage=Simplified Chinese\nShortName=CHS\n");
    dir.write("Language/Message_Chs.txt", "[Message]\nFile=F\n");
    dir.write("Language/DataBase_Eng.txt", "Instruction help\nD1\n<Comment>\nC1\n<END>\n");
  }
  TLanguageSetup Setup(int id = 1033) const {
    TLanguageSetup s;
    s.languageDir = dir.file("Language");
    s.settingsFile = dir.file("Sys/QZ.ini");
    s.systemLanguageId = id;
    return s;
  }
  TestDir dir;
};

}  // namespace

TEST_F(LanguageTest, ListsEachLanguageOnce) {
  TLanguage lang(Setup());
  EXPECT_EQ(lang.LanguageNames(), (std::vector<std::string>{"Simplified Chinese", "Traditional Chinese", "English"}));
  EXPECT_EQ(lang.ShortNames(), (std::vector<std::string>{"CHS", "CHT", "ENG"}));
}

TEST_F(LanguageTest, FirstRunFollowsSystemLanguage) {
  struct Case {
    int id;
    const char* language;
    const char* file;  // a text of that language's Message file
  } cases[] = {
      {1028, "Traditional Chinese", "\xE6\xAA\x94\xE6\xA1\x88"},
      {2052, "Simplified Chinese", "F"},
      {1033, "English", "File"},
      {3076, "English", "File"},
      {1041, "English", "File"},
  };
  for (const Case& c : cases) {
    TLanguage lang(Setup(c.id));
    EXPECT_EQ(lang.currentLanguage, c.language) << c.id;
    EXPECT_EQ(lang.Translate("File"), c.file) << c.id;
    EXPECT_TRUE(lang.HasDataTexts()) << c.id;
  }
}

TEST_F(LanguageTest, StoredLanguageIsLoadedByTheMainWindowStep) {
  dir.write("Sys/QZ.ini", "[MainForm]\nFirstRun=0\nLanguage=Traditional Chinese\n");
  TLanguage lang(Setup(2052));
  EXPECT_EQ(lang.currentLanguage, "Traditional Chinese");
  EXPECT_FALSE(lang.HasDataTexts());  // the constructor loads only English
  EXPECT_EQ(lang.Translate("File"), "File");
  EXPECT_TRUE(lang.LoadCurrentLanguageFiles());
  EXPECT_EQ(lang.Translate("File"), "\xE6\xAA\x94\xE6\xA1\x88");
  EXPECT_EQ(lang.FontName(), "WenQuanYi Micro Hei");
  EXPECT_EQ(lang.FontSize(), 10);  // "x" is no size
  EXPECT_EQ(lang.CommandDataBaseFile(), "DataBase_Cht.txt");

  ASSERT_TRUE(lang.SelectLanguage("English"));
  EXPECT_EQ(lang.FontName(), "Liberation Sans");
  EXPECT_EQ(lang.FontSize(), 9);
  EXPECT_EQ(lang.Translate("File"), "File");
  EXPECT_FALSE(lang.SelectLanguage("Klingon"));
  EXPECT_EQ(lang.currentLanguage, "English");
}

TEST_F(LanguageTest, StoredLanguageThatIsNotInstalledStartsInEnglish) {
  // None stored: English, as on a first run, without a word.
  dir.write("Sys/QZ.ini", "[MainForm]\nFirstRun=0\n");
  TLanguage none(Setup(1028));
  EXPECT_EQ(none.currentLanguage, "English");
  EXPECT_EQ(none.Translate("C4FF"), "Syntax error");
  EXPECT_TRUE(none.LoadCurrentLanguageFiles());
  EXPECT_TRUE(none.Messages().empty());

  // A language without files: English, and one message naming it.
  dir.write("Sys/QZ.ini", "[MainForm]\nFirstRun=0\nLanguage=Klingon\n");
  TLanguage unknown(Setup());
  EXPECT_EQ(unknown.currentLanguage, "English");
  EXPECT_TRUE(unknown.HasDataTexts());
  EXPECT_TRUE(unknown.LoadCurrentLanguageFiles());
  EXPECT_EQ(unknown.Translate("Unknow Error Code"), "Unknown error code");
  ASSERT_EQ(unknown.Messages().size(), 1u);
  EXPECT_NE(unknown.Messages()[0].find("Klingon"), std::string::npos);

  dir.write("Sys/QZ.ini", "[MainForm]\nFirstRun=1\nLanguage=English\n");
  TLanguage again(Setup(2052));
  EXPECT_EQ(again.currentLanguage, "Simplified Chinese");
}

TEST_F(LanguageTest, EachFileIsReadOnceAtStartUp) {
  struct Host : TLanguageHost {
    int changes = 0;
    void ShowLanguageMessage(const std::string&) override {}
    void LanguageDataChanged(TLanguage&) override { ++changes; }
  };
  for (const char* stored : {"Traditional Chinese", "English"}) {
    SCOPED_TRACE(stored);
    SetUp();  // the language files again
    dir.write("Sys/QZ.ini", std::string("[MainForm]\nFirstRun=0\nLanguage=") + stored + "\n");
    Host host;
    TLanguageSetup s = Setup();
    s.host = &host;
    TLanguage lang(s);
    // The main window's load after the listing reads no file again: the
    // files may be gone by then.
    std::filesystem::remove_all(dir.path() / "Language");
    EXPECT_TRUE(lang.LoadCurrentLanguageFiles());
    EXPECT_EQ(lang.Translate("File"), std::string(stored) == "English" ? "File" : "\xE6\xAA\x94\xE6\xA1\x88");
    EXPECT_EQ(host.changes, 1);  // texts and font applied once
    EXPECT_TRUE(lang.Messages().empty());
    // Start-up is over: a later choice reads its files, and says when they are lost.
    EXPECT_FALSE(lang.SelectLanguage(std::string(stored) == "English" ? "Traditional Chinese" : "English"));
    EXPECT_EQ(lang.Messages().size(), 2u);
  }
}

TEST_F(LanguageTest, OversizedFileIsRefusedByNameAndTheProgramStartsInEnglish) {
  const std::string head = "[Native]\nLanguage=Traditional Chinese\nShortName=CHT\n;";
  const std::string tail = "\n[Message]\nFile=C\n";
  const size_t limit = MaxLanguageFileSize;
  // A file of exactly the limit is read.
  dir.write("Language/Message_Cht.txt", head + std::string(limit - head.size() - tail.size(), 'x') + tail);
  // One byte more is refused unread.
  const std::string big = dir.write("Language/Data_Cht.txt", head + std::string(limit + 1 - head.size(), 'x'));
  dir.write("Sys/QZ.ini", "[MainForm]\nFirstRun=0\nLanguage=Traditional Chinese\n");
  TLanguage lang(Setup());
  EXPECT_GE(lang.IndexOfLanguage("Traditional Chinese"), 0);  // listed through its Message file
  EXPECT_FALSE(lang.LoadCurrentLanguageFiles());
  EXPECT_EQ(lang.currentLanguage, "English");
  EXPECT_EQ(lang.Translate("C4FF"), "Syntax error");
  EXPECT_EQ(lang.FontName(), "Liberation Sans");
  ASSERT_EQ(lang.Messages().size(), 1u);
  EXPECT_EQ(lang.Messages()[0], "File " + big + " " + LanguageFileTooLargeText);

  std::filesystem::remove(dir.path() / "Sys" / "QZ.ini");
  TLanguage first(Setup(1028));  // a first run reads the Message file of the limit
  EXPECT_EQ(first.currentLanguage, "Traditional Chinese");
  EXPECT_EQ(first.Translate("File"), "C");
}

TEST_F(LanguageTest, FirstRunInALanguageThatIsNotInstalledStartsInEnglish) {
  std::filesystem::remove(dir.path() / "Language" / "Data_Chs.txt");
  TLanguage lang(Setup(2052));
  EXPECT_EQ(lang.currentLanguage, "English");
  EXPECT_EQ(lang.Translate("C4FF"), "Syntax error");
  EXPECT_TRUE(lang.Messages().empty());
}

TEST_F(LanguageTest, TranslateFallsBackToTheKeyAndIsCaseSensitive) {
  TLanguage lang(Setup());
  EXPECT_EQ(lang.Translate("C4FF"), "Syntax error");
  EXPECT_EQ(lang.Translate("c4ff"), "c4ff");
  EXPECT_EQ(lang.Translate("Not in the file"), "Not in the file");
  std::string text = "unchanged";
  EXPECT_TRUE(lang.LookupText("Form_Tools", "Form_Tools.Caption", text));
  EXPECT_EQ(text, "Tools");  // the first of two values wins
  EXPECT_FALSE(lang.LookupText("Form_Tools", "Missing", text));
  EXPECT_FALSE(lang.LookupText("Missing", "Form_Tools.Caption", text));
  EXPECT_EQ(text, "Tools");
}

TEST_F(LanguageTest, MissingFilesKeepTheTextsAndSayWhichFile) {
  struct Host : TLanguageHost {
    std::vector<std::string> shown;
    int changes = 0;
    void ShowLanguageMessage(const std::string& t) override { shown.push_back(t); }
    void LanguageDataChanged(TLanguage&) override { ++changes; }
  } host;
  TLanguageSetup s = Setup();
  s.host = &host;
  TLanguage lang(s);
  ASSERT_TRUE(host.shown.empty());
  EXPECT_FALSE(lang.ChangeLanguage("Data_Xyz.txt"));
  EXPECT_FALSE(lang.LoadMessageFile("Message_Xyz.txt"));
  ASSERT_EQ(host.shown.size(), 2u);
  EXPECT_EQ(host.shown[0], "File " + dir.file("Language/Data_Xyz.txt") + " was lost!!");
  EXPECT_EQ(host.changes, 0);
  EXPECT_EQ(lang.Translate("C4FF"), "Syntax error");
  std::string t;
  EXPECT_TRUE(lang.LookupText("Form_Tools", "Form_Tools.Caption", t));
  EXPECT_TRUE(lang.ChangeLanguage("Data_Eng.txt"));
  EXPECT_EQ(host.changes, 1);
}

TEST_F(LanguageTest, MalformedFilesAreReadAsFarAsTheyGo) {
  dir.write("Language/Data_Bad.txt",
            std::string(
                "garbage\0\x01\xff line\n[Native\nFontSize=12\n=novalue\n[Native]\nFontName=Mono\nFontSize=-3\n", 70));
  dir.write("Language/Message_Bad.txt", "no sections at all\nFile=lost\n");
  TLanguage lang(Setup());
  EXPECT_TRUE(lang.ChangeLanguage("Data_Bad.txt"));
  EXPECT_EQ(lang.FontName(), "Mono");
  EXPECT_EQ(lang.FontSize(), 10);
  EXPECT_TRUE(lang.LoadMessageFile("Message_Bad.txt"));
  EXPECT_EQ(lang.Translate("File"), "File");
}

TEST_F(LanguageTest, ShortNamesMustBeLetters) {
  dir.write("Language/Data_Evil.txt", "[Native]\nLanguage=Evil\nShortName=../x\n");
  dir.write("Language/Data_Long.txt", "[Native]\nLanguage=Longish\nShortName=deutsch\n");
  TLanguage lang(Setup());
  EXPECT_EQ(lang.IndexOfLanguage("Evil"), -1);
  ASSERT_GE(lang.IndexOfLanguage("Longish"), 0);
  EXPECT_EQ(TLanguage::FileSuffix("deutsch"), "Deu");
  EXPECT_EQ(TLanguage::FileSuffix("ENG"), "Eng");
  EXPECT_EQ(TLanguage::FileSuffix("cHt"), "Cht");
  EXPECT_EQ(TLanguage::FileSuffix("E1"), "");
  EXPECT_EQ(TLanguage::FileSuffix(""), "");
}

TEST_F(LanguageTest, ErrorLookforWithAndWithoutActionText) {
  TLanguage lang(Setup());
  EXPECT_EQ(ErrorLookfor(0xC4FF, 12), "Unknow Error Code");  // no language: no code has a text
  SetCurrentLanguage(&lang);
  EXPECT_EQ(ErrorLookfor(0xC4FF, 12), "Error at line (12), Code : C4FF Syntax error, Action : Check the line");
  EXPECT_EQ(ErrorLookfor(0xC401, 3), "Error at line (3), Code : C401 Stack error");
  EXPECT_EQ(ErrorLookfor(0x0002, 5), "Unknown error code");
  // The line is an unsigned 16-bit number; an entry reading "Default Str"
  // is no text.
  lang.AddMessageText("1008", "Watchdog");
  lang.AddMessageText("1009", "Default Str");
  lang.AddMessageText("1008Action", "Default Str");
  EXPECT_EQ(ErrorLookfor(0x1008, -1), "Error at line (65535), Code : 1008 Watchdog");
  EXPECT_EQ(ErrorLookfor(0x1008, 65536 + 7), "Error at line (7), Code : 1008 Watchdog");
  EXPECT_EQ(ErrorLookfor(0x1009, 4), "Unknown error code");
  EXPECT_EQ(ErrorCodeText(0x000A), "000A");
  EXPECT_EQ(Translate("C401"), "Stack error");
  SetCurrentLanguage(nullptr);
  EXPECT_EQ(Translate("C401"), "C401");
}

TEST(LanguageId, FromLocaleNames) {
  struct Case {
    const char* name;
    int id;
  } cases[] = {{"zh_TW", 1028}, {"zh-Hant-TW", 1028}, {"zh_Hant", 1028}, {"zh_CN.UTF-8", 2052},
               {"zh_SG", 2052}, {"zh-Hans", 2052},    {"zh_HK", 3076},   {"en_US", 1033},
               {"ja_JP", 1033}, {"C", 1033},          {"", 1033}};
  for (const Case& c : cases) EXPECT_EQ(LanguageIdFromLocaleName(c.name), c.id) << c.name;
}

TEST_F(LanguageTest, OuterBlanksSurviveTranslation) {
  dir.write("Language/Message_Eng.txt", "[Message]\nCode : = Kode : \n, Action : =, Tat :\n");
  TLanguage lang(Setup());
  EXPECT_EQ(lang.Translate("Code : "), "Kode : ");
  EXPECT_EQ(lang.Translate(", Action : "), ", Tat : ");
  EXPECT_EQ(lang.Translate("  "), "  ");
  EXPECT_EQ(lang.Translate(" Other "), " Other ");
}

TEST_F(LanguageTest, TranslateArgsFillsThePlacesTheTranslationPutsThem) {
  dir.write("Language/Message_Eng.txt",
            "[Message]\nProgram %1 cannot be shown (line %2)=Line %2: program %1 stays IL\n");
  TLanguage lang(Setup());
  SetCurrentLanguage(&lang);
  const struct {
    const char* text;
    std::vector<std::string> args;
    const char* expected;
  } cases[] = {
      {"Program %1 cannot be shown (line %2)", {"O100", "12"}, "Line 12: program O100 stays IL"},
      {"Not in the file: %1", {"x"}, "Not in the file: x"},
      {"An argument holding %2 stays: %1", {"%2", "y"}, "An argument holding y stays: %2"},
      {"100% done, %3 not given", {"a"}, "100% done, %3 not given"},
  };
  for (const auto& c : cases) EXPECT_EQ(TranslateArgs(c.text, c.args), c.expected) << c.text;
  SetCurrentLanguage(nullptr);
  EXPECT_EQ(TranslateArgs("Program %1", {"P1"}), "Program P1");  // no language: the English text
}
