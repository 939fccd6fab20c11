// What a Chinese user reads: every window of the catalog shown in each
// Chinese language, and every message the program translates, hold no
// English beyond the names kept in every language (showntexts.h) and the
// data delivered with the program (the parameter table).
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <filesystem>
#include <set>

#include "../foundation/testdir.h"
#include "formtexts.h"
#include "language.h"
#include "showntexts.h"
#include "sourcetexts.h"
#include "windowcatalog.h"

namespace fs = std::filesystem;

namespace {

const fs::path Source = QZ_SOURCE_DIR;

struct TChinese {
  const char* name;
  const char* suffix;
};
const TChinese Chinese[] = {{"Traditional Chinese", "Cht"}, {"Simplified Chinese", "Chs"}};

// Windows never shown in a language: the splash comes before any is loaded.
bool NeverTranslated(const std::string& section) { return section == "Form_Slash"; }

}  // namespace

TEST(ChineseInterface, EveryCatalogWindowShowsNoEnglish) {
  TestDir dir;
  fs::copy(Source / "data" / "Sys", dir.path() / "Sys", fs::copy_options::recursive);
  fs::copy(Source / "data" / "Language", dir.path() / "Language", fs::copy_options::recursive);
  const TCatalogList catalog = AllWindows(dir.path().string());
  TLanguage* language = CurrentLanguage();
  ASSERT_NE(language, nullptr);
  for (const TChinese& chinese : Chinese) {
    ASSERT_TRUE(language->SelectLanguage(chinese.name)) << chinese.name;
    for (const TCatalogWindow& entry : catalog) {
      const TWindowPtr w = entry.make();
      const std::string section = FormSection(w.get()).toStdString();
      if (NeverTranslated(section)) continue;
      w->show();
      QCoreApplication::sendPostedEvents();
      for (const TShownText& shown : ShownTexts(w.get())) {
        if (IsDataText(section, shown)) continue;
        const std::string english = EnglishLeft(shown.text);
        if (!english.empty())
          ADD_FAILURE() << chinese.name << ": " << DescribeShown(entry.name + " [" + section + "]", shown)
                        << " still reads in English (" << english << ")";
      }
      w->hide();
    }
  }
  ASSERT_TRUE(language->SelectLanguage("English"));
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Every text the program translates, as a message box, a panel or a tree
// node shows it in each Chinese language.
TEST(ChineseInterface, EveryTranslatedTextReadsInChinese) {
  std::set<std::string> skip = {"simulator", "firmware", "tests", "bench"};
  for (const auto& e : fs::directory_iterator(Source))
    if (e.is_directory() && !fs::exists(e.path() / "CMakeLists.txt")) skip.insert(e.path().filename().string());
  const TSourceTexts sources = ScanSources(Source, skip);
  for (const TChinese& chinese : Chinese) {
    TLanguageSetup setup;
    setup.languageDir = (Source / "data" / "Language").string();
    TLanguage language(setup);
    ASSERT_TRUE(language.SelectLanguage(chinese.name));
    auto check = [&](const std::string& key, const std::string& place) {
      const QString shown = QString::fromStdString(language.Translate(key)).trimmed();
      const std::string english = EnglishLeft(shown);
      if (!english.empty())
        ADD_FAILURE() << chinese.name << ": the message \"" << key << "\" (" << place << ") reads \""
                      << shown.toStdString() << "\" in Message_" << chinese.suffix << ".txt (English: " << english
                      << ")";
    };
    for (const auto& [key, places] : sources.messages) check(key, places.front());
    for (uint16_t code : sources.codes) {
      // A code without a text shows "Unknow Error Code", itself a message.
      if (language.Translate(ErrorCodeText(code)) != ErrorCodeText(code)) check(ErrorCodeText(code), "error code");
      const std::string action = ErrorCodeText(code) + "Action";
      if (language.Translate(action) != action) check(action, "error code action");
    }
  }
}
