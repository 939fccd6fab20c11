// What a Chinese user reads: every window of the catalog shown in each
// Chinese language, and every message the program translates, hold no
// English beyond the names kept in every language (showntexts.h) and the
// data delivered with the program (the parameter table).
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>
#include <filesystem>
#include <set>

#include "../editors/modalanswers.h"
#include "../foundation/testdir.h"
#include "formtexts.h"
#include "language.h"
#include "languageprogram.h"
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

// An edit box shows the text it comes with and its placeholder; a hidden
// box, a password box and the edit line of a combo or spin box (read with
// it) show none of their own.
TEST(ShownTexts, EditBoxesShowTheTextTheyComeWith) {
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* preset = new QLineEdit("Key in a title");
  auto* hint = new QLineEdit;
  hint->setPlaceholderText("Name of the table");
  auto* hidden = new QLineEdit("Hidden text");
  auto* password = new QLineEdit("secret");
  password->setEchoMode(QLineEdit::Password);
  auto* combo = new QComboBox;
  combo->setEditable(true);
  combo->addItem("Item");
  auto* spin = new QSpinBox;
  for (QWidget* w : std::initializer_list<QWidget*>{preset, hint, hidden, password, combo, spin}) layout->addWidget(w);
  hidden->hide();
  window.show();
  std::vector<std::string> shown;
  for (const TShownText& t : ShownTexts(&window)) shown.push_back(t.what + ": " + t.text.toStdString());
  EXPECT_EQ(shown, (std::vector<std::string>{"text: Key in a title", "text: ", "placeholder: Name of the table",
                                             "item 0: Item", "text: Item"}));
}

// Each window shown, then used where its catalog entry says how: the texts
// it writes as it is used (a prompt, a table's cells, an open list) and the
// message boxes it raises, read as they are shown and answered.
TEST(ChineseInterface, EveryCatalogWindowShowsNoEnglish) {
  TestDir dir;
  fs::copy(Source / "data" / "Sys", dir.path() / "Sys", fs::copy_options::recursive);
  fs::copy(Source / "data" / "Language", dir.path() / "Language", fs::copy_options::recursive);
  // The simulator the communication setting offers among the ports.
  dir.write("Simulator/QZsimulator_K7A", "");
  const TCatalogList catalog = AllWindows(dir.path().string());
  TLanguage* language = CurrentLanguage();
  ASSERT_NE(language, nullptr);
  for (const TChinese& chinese : Chinese) {
    ASSERT_TRUE(language->SelectLanguage(chinese.name)) << chinese.name;
    for (const TCatalogWindow& entry : catalog) {
      const TWindowPtr w = entry.make();
      if (NeverTranslated(FormSection(w.get()).toStdString())) continue;
      std::set<std::string> reported;
      auto expectChinese = [&](QWidget* shown, const std::string& where) {
        const std::string section = FormSection(shown).toStdString();
        for (const TShownText& text : ShownTexts(shown)) {
          if (IsDataText(section, text)) continue;
          const std::string english = EnglishLeft(text.text);
          const std::string described = DescribeShown(where + " [" + section + "]", text);
          if (!english.empty() && reported.insert(described).second)
            ADD_FAILURE() << chinese.name << ": " << described << " still reads in English (" << english << ")";
        }
      };
      w->show();
      QCoreApplication::sendPostedEvents();
      expectChinese(w.get(), entry.name);
      if (entry.use) {
        int boxes = 0;
        TModalAnswers answers([&](QWidget* modal, int) {
          expectChinese(modal, entry.name + ", a box it raised");
          languagetest::Grab(modal, "catalog_box_" + entry.name + "_" + chinese.suffix);
          auto* box = qobject_cast<QMessageBox*>(modal);
          ASSERT_NE(box, nullptr) << entry.name << " raised a " << modal->metaObject()->className();
          ++boxes;
          QTest::mouseClick(box->button(QMessageBox::Ok) ? box->button(QMessageBox::Ok) : box->escapeButton(),
                            Qt::LeftButton);
        });
        entry.use(*w);
        // A box of the use may come a round of the loop after it.
        (void)QTest::qWaitFor([&] { return boxes >= entry.boxes; }, 60000);
        QCoreApplication::sendPostedEvents();
        expectChinese(w.get(), entry.name + " in use");
        EXPECT_EQ(boxes, entry.boxes) << chinese.name << ": the message boxes " << entry.name << " raised";
      }
      languagetest::Grab(w.get(), "catalog_" + entry.name + "_" + chinese.suffix);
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
