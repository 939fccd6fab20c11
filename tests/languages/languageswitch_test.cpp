// The shipped languages in the running program: the Tools dialog offers all
// three, the main window, the transfer dialog and a message box take each
// language and its font (grabs in $QZ_GRAB_DIR when it is set), a change back
// to English restores every text, and every character of the Chinese files
// is in the font the language names.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QFileInfo>
#include <QFont>
#include <QLibraryInfo>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRawFont>
#include <QRegularExpression>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "../foundation/testdir.h"
#include "apppaths.h"
#include "catalogthread.h"
#include "formtexts.h"
#include "language.h"
#include "mainform.h"
#include "qttranslation.h"
#include "qzconst.h"
#include "toolscommands.h"
#include "toolsform.h"
#include "transferform.h"
#include "userdialogs.h"

namespace fs = std::filesystem;

namespace {

const fs::path LanguageDir = fs::path(QZ_SOURCE_DIR) / "data" / "Language";

struct TShipped {
  const char* name;
  const char* suffix;
};
const TShipped Languages[] = {{"English", "Eng"}, {"Traditional Chinese", "Cht"}, {"Simplified Chinese", "Chs"}};

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void Grab(QWidget* w, const std::string& name) {
  QCoreApplication::sendPostedEvents();  // the layouts the new texts asked for
  const QByteArray dir = qgetenv("QZ_GRAB_DIR");
  if (!dir.isEmpty()) w->grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(QString::fromStdString(name) + ".png"));
}

// The texts a window shows where the Data file has keys.
std::map<std::string, std::string> ShownTexts(QWidget* w) {
  std::map<std::string, std::string> texts;
  for (const TFormTextKey& k : FormTextKeys(w)) texts[k.key] = k.shown;
  return texts;
}

// The menu entries, tool tips and panel titles of the main window that still
// read in English: a word of letters with a lower-case one among them and no
// Chinese character ("O100", "QZ", "LD" and units stay as they are in every
// language, names as "Flash" stand among Chinese words).
std::vector<std::string> EnglishLeftIn(QWidget* main) {
  static const QRegularExpression word("[A-Za-z][a-z]|[a-z][A-Za-z]");
  static const QRegularExpression chinese("[\\x{3400}-\\x{9FFF}]");
  std::vector<std::string> left;
  auto check = [&](QObject* o, const QString& what, const QString& text) {
    if (ObjectTag(o) != -1 && text.contains(word) && !text.contains(chinese))
      left.push_back(o->objectName().toStdString() + " " + what.toStdString() + ": " + text.toStdString());
  };
  for (QAction* a : main->findChildren<QAction*>()) {
    if (a->isSeparator() || a->menu()) continue;
    check(a, "text", a->text());
    check(a, "tool tip", a->toolTip());
  }
  for (QMenu* m : main->findChildren<QMenu*>()) check(m, "title", m->title());
  for (QDockWidget* d : main->findChildren<QDockWidget*>()) check(d, "title", d->windowTitle());
  return left;
}

// The shipped language files in a folder of their own, with the Data file of
// `suffix` ("Cht") loaded when one is named.
struct TShippedLanguage {
  explicit TShippedLanguage(const std::string& suffix = {}) {
    fs::copy(LanguageDir, dir.path() / "Language", fs::copy_options::recursive);
    TLanguageSetup setup;
    setup.languageDir = (dir.path() / "Language").string();
    language = std::make_unique<TLanguage>(setup);
    loaded = suffix.empty() || language->ChangeLanguage("Data_" + suffix + ".txt");
  }
  TestDir dir;
  std::unique_ptr<TLanguage> language;
  bool loaded = false;
};

// A program folder with the shipped Sys and Language folders that starts
// in English.
class LanguageSwitch : public ::testing::Test {
protected:
  void SetUp() override {
    fs::copy(fs::path(QZ_SOURCE_DIR) / "data" / "Sys", dir.path() / "Sys", fs::copy_options::recursive);
    fs::copy(LanguageDir, dir.path() / "Language", fs::copy_options::recursive);
    dir.write("Sys/QZ.ini", "[MainForm]\nFirstRun=0\nLanguage=English\n");
    SetAppDir(dir.path().string());
    SetWritableDir(dir.path().string());
  }
  void TearDown() override { SetCurrentLanguage(nullptr); }
  TestDir dir;
};

}  // namespace

TEST_F(LanguageSwitch, EachLanguageReachesTheWindowsAndEnglishComesBackWhole) {
  TEBarMDIDemoMainForm main;
  main.Dialogs().MessageHook = [](const QString&) {};
  main.resize(1024, 700);
  main.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
  TLanguage* language = CurrentLanguage();
  ASSERT_NE(language, nullptr);
  EXPECT_EQ(language->currentLanguage, "English");
  const auto english = ShownTexts(&main);

  // The Tools dialog offers the three languages, each under its own name.
  TForm_Tools tools;
  tools.SetLanguages(language->LanguageNames(), language->currentLanguage);
  std::set<std::string> offered;
  for (int i = 0; i < tools.cxComboBox_Language->count(); ++i)
    offered.insert(tools.cxComboBox_Language->itemData(i).toString().toStdString());
  EXPECT_EQ(offered, (std::set<std::string>{"English", "Traditional Chinese", "Simplified Chinese"}));

  TCatalogThread& jobs = CatalogThread();
  for (const TShipped& shipped : Languages) {
    SCOPED_TRACE(shipped.name);
    ASSERT_TRUE(language->SelectLanguage(shipped.name));
    EXPECT_TRUE(language->Messages().empty());
    const std::string suffix = shipped.suffix;
    const bool chinese = suffix != "Eng";
    // The main window took the language's texts and font.
    EXPECT_EQ(main.font().family().toStdString(), language->FontName());
    EXPECT_EQ(chinese, ShownTexts(&main) != english);
    if (chinese)
      for (const std::string& left : EnglishLeftIn(&main)) ADD_FAILURE() << left;
    Grab(&main, "language_main_" + suffix);
    for (const char* menuName : {"dxBarSubItemFile", "dxBarSubItemComm", "dxBarSubItemOptions"}) {
      auto* menu = main.findChild<QMenu*>(QLatin1String(menuName));
      ASSERT_NE(menu, nullptr) << menuName;
      menu->popup(main.mapToGlobal(QPoint(0, 0)));
      Grab(menu, std::string("language_") + menuName + "_" + suffix);
      menu->hide();
    }

    TForm_Transfer& transfer = jobs.dialogs.TransferForm();
    transfer.SetDownloadLayout(true);
    transfer.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&transfer));
    EXPECT_EQ(transfer.font().family().toStdString(), language->FontName());
    Grab(&transfer, "language_transfer_" + suffix);
    transfer.hide();

    QMessageBox box(QMessageBox::Information, QString::fromStdString(GetApplicationTitle()),
                    QString::fromStdString(Translate("Transfer Complete")), QMessageBox::Ok, &main);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    EXPECT_EQ(chinese, box.text() != "Transfer Complete");
    // Qt's own button texts follow when its translation is installed.
    EXPECT_EQ(chinese, box.button(QMessageBox::Ok)->text() != "OK")
        << box.button(QMessageBox::Ok)->text().toStdString();
    Grab(&box, "language_message_" + suffix);
    box.hide();
  }
  // Back in English, every window text is as the window was designed.
  ASSERT_TRUE(language->SelectLanguage("English"));
  EXPECT_EQ(ShownTexts(&main), english);
}

TEST(LanguageFonts, EveryCharacterOfAChineseFileIsInTheLanguagesFont) {
  for (const char* suffix : {"Cht", "Chs"}) {
    SCOPED_TRACE(suffix);
    TShippedLanguage shipped(suffix);
    ASSERT_TRUE(shipped.loaded);
    QFont font(QString::fromStdString(shipped.language->FontName()));
    const QRawFont raw = QRawFont::fromFont(font);
    ASSERT_TRUE(raw.isValid());
    std::set<char32_t> missing;
    for (const char* kind : {"Data_", "Message_", "DataBase_"}) {
      const QString text = QString::fromStdString(ReadFile(LanguageDir / (std::string(kind) + suffix + ".txt")));
      for (char32_t c : text.toUcs4())
        if (c > 0x7F && !raw.supportsCharacter(c)) missing.insert(c);
    }
    std::u32string chars(missing.begin(), missing.end());
    EXPECT_TRUE(missing.empty()) << raw.familyName().toStdString() << " lacks "
                                 << QString::fromUcs4(chars.data(), qsizetype(chars.size())).toStdString();
  }
}

TEST(LanguageFonts, TheChineseLanguagesNameQtsTranslation) {
  for (const char* suffix : {"Cht", "Chs"}) {
    TShippedLanguage shipped(suffix);
    ASSERT_TRUE(shipped.loaded) << suffix;
    const std::string locale = QtTranslationLocale(*shipped.language);
    EXPECT_TRUE(QFileInfo::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/qtbase_" +
                                  QString::fromStdString(locale) + ".qm"))
        << suffix << ": " << locale;
  }
}

TEST(LanguageHelp, EveryInstructionHelpFileHasTheEnglishLines) {
  auto lines = [](const fs::path& path) {
    std::vector<std::string> out;
    std::istringstream in(ReadFile(path));
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
  };
  const auto english = lines(LanguageDir / "DataBase_Eng.txt");
  ASSERT_GT(english.size(), 100u) << "DataBase_Eng.txt is missing or short";
  for (const char* suffix : {"Cht", "Chs"}) {
    const auto other = lines(LanguageDir / (std::string("DataBase_") + suffix + ".txt"));
    ASSERT_EQ(other.size(), english.size()) << suffix;
    for (size_t i = 1; i < english.size(); ++i) {
      const bool marker = english[i] == "<Comment>" || english[i] == "<END>";
      if (marker || english[i].empty())
        EXPECT_EQ(other[i], english[i]) << suffix << " line " << i + 1;
      else
        EXPECT_FALSE(other[i].empty() || other[i] == english[i]) << suffix << " line " << i + 1 << ": " << english[i];
    }
  }
}

TEST(LanguageManuals, EveryOfferedLanguageHasAUserManualThatNamesItsMenus) {
  TShippedLanguage shipped;
  TLanguage& language = *shipped.language;
  ASSERT_EQ(language.LanguageNames().size(), 3u);
  SetAppDir((fs::path(QZ_SOURCE_DIR) / "data").string());
  for (const std::string& name : language.LanguageNames()) {
    SCOPED_TRACE(name);
    const std::string manual = ReadFile(TToolsCommands::UserManualFile(name));
    ASSERT_FALSE(manual.empty());
    ASSERT_TRUE(language.SelectLanguage(name));
    // The menus it refers to, as the program shows them.
    for (const char* menu : {"dxBarSubItemFile", "dxBarSubItemComm", "dxBarSubItemOptions"}) {
      std::string title;
      ASSERT_TRUE(
          language.LookupText("EBarMDIDemoMainForm", std::string("EBarMDIDemoMainForm.") + menu + ".Caption", title));
      title = title.substr(0, title.find("(&"));
      EXPECT_NE(manual.find("<b>" + title + " &gt; "), std::string::npos) << title;
    }
  }
}
