// The language files against the program: each Chinese file gives a text for
// every text the program translates, no file holds a key nothing uses, and
// every window takes the current language's texts when it is shown.
//
// The texts come from the program itself: the window texts from every
// window of the catalog, walked as ApplyFormTexts walks it; the messages
// from the sources (sourcetexts.h). English may rely on the windows' design
// texts and on the message keys themselves, as Translate does.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QToolButton>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "../foundation/testdir.h"
#include "formtexts.h"
#include "inifile.h"
#include "language.h"
#include "sourcetexts.h"
#include "windowcatalog.h"

namespace fs = std::filesystem;

namespace {

const fs::path Source = QZ_SOURCE_DIR;
const fs::path LanguageDir = Source / "data" / "Language";
const char* const ChineseSuffixes[] = {"Cht", "Chs"};
const char* const AllSuffixes[] = {"Eng", "Cht", "Chs"};

// Windows that take their texts otherwise than when they are shown.
const std::map<std::string, std::string> TakesTextsOtherwise = {
    {"EBarMDIDemoMainForm", "the main window takes them when a language is loaded"},
    {"Form_Ladder", "a ladder window takes them as a child of the main window when the language changes"},
    {"SynEditorForm",
     "the IL window applies them when shown, but holds no window text: it keeps its font and its title is a "
     "message in the language"},
};
// Windows shown before any language is loaded: their texts are never translated.
const std::set<std::string> Untranslated = {"Form_Slash"};

// A text a translator has to give: it holds a word (a letter next to a
// lower-case letter). Device names, mnemonics and units in capitals ("D",
// "KK", "LDI", "O100", "PC => QZ") stay as they are in every language.
bool NeedsTranslation(const std::string& text) {
  static const std::regex word("[A-Za-z][a-z]|[a-z][A-Za-z]");
  return std::regex_search(text, word);
}

std::string Trimmed(const std::string& s) {
  const size_t b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return std::string();
  return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

// The program folder the main window starts in: the shipped Sys and
// Language folders.
const TestDir& ProgramFolder() {
  static TestDir* dir = [] {
    auto* d = new TestDir;
    fs::copy(Source / "data" / "Sys", d->path() / "Sys", fs::copy_options::recursive);
    fs::copy(LanguageDir, d->path() / "Language", fs::copy_options::recursive);
    return d;
  }();
  return *dir;
}

struct TWindowTexts {
  std::string window;  // catalog name
  std::string section;
  bool applies = false;  // took the probe language's texts when shown
  std::vector<TFormTextKey> keys;
  std::vector<std::string> unnamed;  // controls showing a word the Data file cannot reach
};

// The controls of a window that show a text with a word but have no object
// name, so that no Data file key can name them. Left out: controls whose
// text follows another's (a tool bar's button shows its action, a dock's
// menu entry its title), radio buttons of a group (its ".Items[i]"), and
// controls marked as keeping their texts (tag -1).
std::vector<std::string> UnnamedControls(QWidget* window) {
  std::vector<std::string> out;
  for (QObject* o : window->findChildren<QObject*>()) {
    if (!o->objectName().isEmpty() || ObjectTag(o) == -1) continue;
    QString text;
    if (auto* a = qobject_cast<QAction*>(o)) {
      if (!qobject_cast<QDockWidget*>(a->parent())) text = a->text();
    } else if (auto* t = qobject_cast<QToolButton*>(o); t && t->defaultAction()) {
      continue;
    } else if (auto* r = qobject_cast<QRadioButton*>(o); r && qobject_cast<QGroupBox*>(r->parentWidget())) {
      continue;
    } else if (auto* b = qobject_cast<QAbstractButton*>(o)) {
      text = b->text();
    } else if (auto* l = qobject_cast<QLabel*>(o)) {
      text = l->text();
    } else if (auto* g = qobject_cast<QGroupBox*>(o)) {
      text = g->title();
    } else if (auto* m = qobject_cast<QMenu*>(o)) {
      text = m->title();
    }
    if (NeedsTranslation(text.toStdString()))
      out.push_back(std::string(o->metaObject()->className()) + " \"" + text.toStdString() + "\" in " +
                    (o->parent() ? o->parent()->objectName().toStdString() : std::string()));
  }
  return out;
}

// Every catalog window: its keys (design texts) and whether showing it
// applies the current language's texts (seen on a probe language whose
// font and captions no window has of its own).
const std::vector<TWindowTexts>& Windows() {
  static std::vector<TWindowTexts>* all = [] {
    auto* out = new std::vector<TWindowTexts>;
    TestDir probeDir;
    std::string data = "[Native]\nLanguage=Probe\nShortName=PRB\nFontName=QZ Probe Face\nFontSize=17\n";
    const TCatalogList catalog = AllWindows(ProgramFolder().path().string());
    for (const TCatalogWindow& entry : catalog) {
      const TWindowPtr w = entry.make();
      out->push_back(
          {entry.name, FormSection(w.get()).toStdString(), false, FormTextKeys(w.get()), UnnamedControls(w.get())});
      data += "[" + out->back().section + "]\n" + out->back().section + ".Caption=Probe " + entry.name + "\n";
    }
    probeDir.write("Data_Prb.txt", data);
    probeDir.write("Message_Prb.txt", "[Message]\n");
    TLanguageSetup setup;
    setup.languageDir = probeDir.path().string();
    TLanguage probe(setup);
    EXPECT_TRUE(probe.ChangeLanguage("Data_Prb.txt"));
    TLanguage* before = CurrentLanguage();
    // Each window once more, made and shown with the probe language current.
    SetCurrentLanguage(&probe);
    for (size_t i = 0; i < catalog.size(); ++i) {
      TWindowTexts& texts = (*out)[i];
      if (TakesTextsOtherwise.count(texts.section) || Untranslated.count(texts.section)) continue;
      const TWindowPtr w = catalog[i].make();
      w->show();
      texts.applies = w->font().family() == "QZ Probe Face" || w->windowTitle().startsWith("Probe ");
      w->hide();
    }
    SetCurrentLanguage(before);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return out;
  }();
  return *all;
}

// The Data file keys the program looks up, and those a translation must give.
struct TFormKeys {
  std::set<std::string> used;
  std::map<std::string, std::string> needed;  // key -> design text
};

const TFormKeys& FormKeys() {
  static TFormKeys* keys = [] {
    auto* k = new TFormKeys;
    for (const TWindowTexts& w : Windows()) {
      if (Untranslated.count(w.section)) continue;
      for (const TFormTextKey& key : w.keys) {
        k->used.insert(key.key);
        if (NeedsTranslation(key.shown)) k->needed.emplace(key.key, key.shown);
      }
    }
    return k;
  }();
  return *keys;
}

const TSourceTexts& Sources() {
  static TSourceTexts* texts = [] {
    // The program's libraries: the folders with a CMakeLists.txt, less the
    // simulators' (they have language files of their own) and the tests.
    std::set<std::string> skip = {"simulator", "firmware", "tests", "bench"};
    for (const auto& e : fs::directory_iterator(Source))
      if (e.is_directory() && !fs::exists(e.path() / "CMakeLists.txt")) skip.insert(e.path().filename().string());
    return new TSourceTexts(ScanSources(Source, skip));
  }();
  return *texts;
}

// Message keys as the Message file holds them (outer blanks gone).
std::map<std::string, std::string> MessageKeys() {
  std::map<std::string, std::string> keys;
  for (const auto& [text, places] : Sources().messages)
    if (!Trimmed(text).empty()) keys.emplace(Trimmed(text), places.front());
  return keys;
}

std::string CodeKey(uint16_t code) { return ErrorCodeText(code); }

std::map<std::string, std::string> Entries(const std::string& file, const std::string& section) {
  TIniFile ini((LanguageDir / file).string(), false);
  std::map<std::string, std::string> out;
  for (const auto& [key, value] : ini.ReadSectionEntries(section)) out.emplace(key, value);
  return out;
}

}  // namespace

// The walks the checks below loop over find what they look for: a walk that
// found nothing would let every check pass.
TEST(LanguageKeys, TheWalksFindTheWindowsAndTheTextsOfTheProgram) {
  EXPECT_GE(Windows().size(), 40u) << "windows of the catalog";
  EXPECT_GE(FormKeys().needed.size(), 500u) << "window texts a translation must give";
  EXPECT_GE(Sources().messages.size(), 200u) << "message texts found in the sources";
  EXPECT_GE(Sources().codes.size(), 10u) << "error codes found in the sources";
  EXPECT_GE(Sources().selfNames.size(), 20u) << "windows named in the sources";
  EXPECT_GE(Entries("Message_Eng.txt", "Message").size(), 200u) << "texts of Message_Eng.txt";
}

TEST(LanguageKeys, EveryWindowNamedInTheSourcesIsInTheCatalog) {
  std::set<std::string> walked;
  for (const TWindowTexts& w : Windows()) {
    walked.insert(w.section);
    for (const TFormTextKey& k : w.keys)
      walked.insert(k.key.substr(k.key.find('.') + 1, k.key.rfind('.') - k.key.find('.') - 1));
  }
  for (const auto& [name, place] : Sources().selfNames)
    EXPECT_TRUE(walked.count(name) || walked.count(name.substr(0, name.find('.'))))
        << place << ": the window " << name
        << " is not in the window catalog of tests/languages: add it there so its texts are checked";
}

TEST(LanguageKeys, EveryWindowTakesTheLanguagesTextsWhenShown) {
  for (const TWindowTexts& w : Windows())
    if (!TakesTextsOtherwise.count(w.section) && !Untranslated.count(w.section))
      EXPECT_TRUE(w.applies) << w.window << " (" << w.section
                             << ") keeps its design texts when shown: its show handler must apply the form texts";
}

TEST(LanguageKeys, EveryControlShowingAWordHasAName) {
  for (const TWindowTexts& w : Windows())
    for (const std::string& control : w.unnamed)
      ADD_FAILURE() << w.window << ": " << control
                    << " has no object name, so no language file can translate it: name it (or mark it with tag -1 "
                       "when its text is data)";
}

TEST(LanguageKeys, NoMessageKeyIsBuiltFromPieces) {
  for (const std::string& built : Sources().builtKeys)
    ADD_FAILURE() << built << "\n  a key built from pieces has no entry: translate each text on its own";
}

TEST(LanguageKeys, NoMessageIsShownUntranslated) {
  for (const std::string& text : Sources().untranslated)
    ADD_FAILURE() << text << "\n  a message shown as written: pass it through Translate or TranslateArgs";
}

TEST(LanguageKeys, NoTextIsDrawnOrPresetUntranslated) {
  for (const std::string& text : Sources().untranslatedShown)
    ADD_FAILURE() << text
                  << "\n  words drawn in a picture or preset in a field as written: pass them through Translate";
}

TEST(LanguageKeys, EachChineseFileGivesEveryWindowText) {
  for (const char* suffix : ChineseSuffixes) {
    const std::string file = std::string("Data_") + suffix + ".txt";
    TIniFile ini((LanguageDir / file).string(), false);
    ASSERT_TRUE(ini.FileLoaded()) << file;
    for (const auto& [key, design] : FormKeys().needed) {
      const std::string section = key.substr(0, key.find('.'));
      const std::string text = ini.ReadString(section, key, "");
      EXPECT_FALSE(text.empty()) << file << " has no text for " << key << " (\"" << design << "\")";
    }
  }
}

TEST(LanguageKeys, EachChineseFileGivesEveryMessage) {
  const auto english = Entries("Message_Eng.txt", "Message");
  for (const char* suffix : ChineseSuffixes) {
    const std::string file = std::string("Message_") + suffix + ".txt";
    const auto entries = Entries(file, "Message");
    for (const auto& [key, place] : MessageKeys()) {
      // A text with a word, or one English gives a text of its own for.
      const auto eng = english.find(key);
      if (NeedsTranslation(key) || (eng != english.end() && eng->second != key)) {
        auto it = entries.find(key);
        EXPECT_TRUE(it != entries.end() && !it->second.empty())
            << file << " has no text for \"" << key << "\" (" << place << ")";
      }
    }
    for (uint16_t code : Sources().codes)
      for (const std::string& key : {CodeKey(code), CodeKey(code) + "Action"})
        if (english.count(key)) {
          auto it = entries.find(key);
          EXPECT_TRUE(it != entries.end() && !it->second.empty()) << file << " has no text for error code " << key;
        }
  }
}

TEST(LanguageKeys, EnglishGivesATextForEveryErrorCode) {
  const auto english = Entries("Message_Eng.txt", "Message");
  for (uint16_t code : Sources().codes) EXPECT_TRUE(english.count(CodeKey(code))) << "error code " << CodeKey(code);
}

TEST(LanguageKeys, NoLanguageFileHoldsAKeyNothingUses) {
  const auto messages = MessageKeys();
  std::set<std::string> codes;
  for (uint16_t code : Sources().codes) codes.insert({CodeKey(code), CodeKey(code) + "Action"});
  for (const char* suffix : AllSuffixes) {
    const std::string data = std::string("Data_") + suffix + ".txt";
    TIniFile ini((LanguageDir / data).string(), false);
    ASSERT_TRUE(ini.FileLoaded()) << data;
    for (const std::string& section : ini.ReadSections()) {
      if (section == "Native") continue;
      for (const auto& [key, value] : ini.ReadSectionEntries(section)) {
        EXPECT_TRUE(FormKeys().used.count(key)) << data << ": nothing looks up " << key;
        EXPECT_EQ(key.substr(0, key.find('.')), section) << data << ": " << key << " stands in [" << section << "]";
      }
    }
    const std::string message = std::string("Message_") + suffix + ".txt";
    for (const auto& [key, value] : Entries(message, "Message"))
      EXPECT_TRUE(messages.count(key) || codes.count(key)) << message << ": nothing translates \"" << key << "\"";
  }
}
