// Every menu path README and the manuals of the Help menu name ("File >
// New", "<b>檔案 &gt; 新增</b>"), the user manuals and the instruction manuals
// the build writes alike, leads to a command of the main window's menu bar
// under those words, in the language the text is written in; and every
// window word a manual names (a dialog, a page, a field: "<i>QZ 机型</i>") is
// a text of the program's windows in that language: a newcomer who follows
// them finds each command and field where they say it is, under its name.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QSet>
#include <filesystem>
#include <fstream>

#include "../mainwindow/mainwindowtest.h"

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A menu's or an item's words as a reader names them: without the "&" of its
// key and the "(&F)" after it.
QString Words(QString text) {
  text.remove(QRegularExpression("\\(&.\\)$"));
  text.remove('&');
  return text.simplified();
}

struct TPath {
  QString menu, item;
};

// README's paths: a menu of the bar's English names, ">", the item's words
// (each starting with a capital or a digit).
std::vector<TPath> ReadmePaths() {
  QString text = QString::fromStdString(ReadFile(fs::path(QZ_SOURCE_DIR) / "README.md")).simplified();
  std::vector<TPath> paths;
  QRegularExpression path(
      "\\b(File|Edit|View|Compile|Communication|Options|Format|Window|Help) > ([A-Z0-9][\\w]*(?: [A-Z0-9][\\w]*)*)");
  for (auto m = path.globalMatch(text); m.hasNext();) {
    const QRegularExpressionMatch one = m.next();
    paths.push_back({one.captured(1), one.captured(2)});
  }
  return paths;
}

std::string ManualText(const std::string& manual) {
  return ReadFile(fs::path(QZ_SOURCE_DIR) / "data" / "UserManual" / ("Arvane User Manual-" + manual + ".html"));
}

// A manual page's paths: "<b>Menu &gt; Item</b>".
std::vector<TPath> ManualPaths(const std::string& page) {
  const QString text = QString::fromStdString(page);
  std::vector<TPath> paths;
  QRegularExpression path("<b>([^<>]+?) &gt; ([^<>]+?)</b>");
  for (auto m = path.globalMatch(text); m.hasNext();) {
    const QRegularExpressionMatch one = m.next();
    paths.push_back({one.captured(1).simplified(), one.captured(2).simplified()});
  }
  return paths;
}

// A manual page's window words: "<i>Word</i>".
QStringList WindowWords(const std::string& page) {
  QStringList words;
  QRegularExpression word("<i>([^<>]+?)</i>");
  for (auto m = word.globalMatch(QString::fromStdString(page)); m.hasNext();)
    words << m.next().captured(1).simplified();
  return words;
}

// Every text a language file gives the windows, as a reader names it.
QSet<QString> WindowTexts(const std::string& dataFile) {
  QSet<QString> texts;
  const QString file =
      QString::fromStdString(ReadFile(fs::path(QZ_SOURCE_DIR) / "data" / "Language" / ("Data_" + dataFile + ".txt")));
  for (const QString& line : file.split('\n')) {
    const qsizetype at = line.indexOf('=');
    if (at > 0 && !line.startsWith(';')) texts << Words(line.mid(at + 1).trimmed()).remove(QRegularExpression(":$"));
  }
  return texts;
}

struct TDocRow {
  const char* name;
  const char* language;           // as Options > Tools offers it
  const char* dataFile;           // its window texts
  const char* manual;             // the user manual of that language
  const char* instructionManual;  // the instruction manual the build writes
  bool readme;                    // README's paths too
};

void PrintTo(const TDocRow& row, std::ostream* os) { *os << row.name; }

const TDocRow DocRows[] = {
    {"English", "English", "Eng", "ENG", "Arvane APP ENG_V1.0.1.html", true},
    {"TraditionalChinese", "Traditional Chinese", "Cht", "TC", "Arvane APP TC_V1.0.1.html", false},
    {"SimplifiedChinese", "Simplified Chinese", "Chs", "SC", "Arvane APP SC.html", false},
};

class MenuPaths : public mwtest::MainWindowTest, public ::testing::WithParamInterface<TDocRow> {};

}  // namespace

TEST_P(MenuPaths, EachPathTheTextsNameIsAMenuCommand) {
  const TDocRow& row = GetParam();
  fs::create_directories(dir.path() / "Language");
  for (const char* kind : {"Data_", "Message_", "DataBase_"})
    for (const char* suffix : {"Eng", row.dataFile}) {
      const std::string file = std::string(kind) + suffix + ".txt";
      fs::copy(fs::path(QZ_SOURCE_DIR) / "data" / "Language" / file, dir.path() / "Language" / file,
               fs::copy_options::overwrite_existing);
    }
  fs::create_directories(dir.path() / "Sys");
  dir.write("Sys/QZ.ini", std::string("[MainForm]\nFirstRun=0\nLanguage=") + row.language + "\n");
  TEBarMDIDemoMainForm& w = MakeForm();
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));

  // The menu bar as the reader sees it: each menu's items by their words.
  std::map<QString, QStringList> menus;
  for (QAction* top : w.menuBar()->actions()) {
    if (!top->menu() || !top->isVisible()) continue;
    QStringList& items = menus[Words(top->text())];
    for (QAction* a : top->menu()->actions())
      if (!a->isSeparator() && a->isVisible()) items << Words(a->text());
  }
  ASSERT_FALSE(menus.empty());

  const std::string manual = ManualText(row.manual);
  const std::string instructions = ReadFile(fs::path(QZ_BIN_DIR) / "UserManual" / row.instructionManual);
  ASSERT_FALSE(instructions.empty()) << row.instructionManual;
  std::vector<TPath> paths = ManualPaths(manual);
  const std::vector<TPath> instructionPaths = ManualPaths(instructions);
  EXPECT_FALSE(instructionPaths.empty());
  paths.insert(paths.end(), instructionPaths.begin(), instructionPaths.end());
  if (row.readme) {
    const std::vector<TPath> readme = ReadmePaths();
    EXPECT_GE(readme.size(), 10u);
    paths.insert(paths.end(), readme.begin(), readme.end());
  }
  EXPECT_GE(paths.size(), 8u);
  std::vector<std::string> missing;
  for (const TPath& p : paths) {
    const auto menu = menus.find(p.menu);
    if (menu == menus.end() || !menu->second.contains(p.item))
      missing.push_back((p.menu + " > " + p.item).toStdString());
  }
  std::string shown;
  for (const auto& [menu, items] : menus) shown += (menu + ": " + items.join(", ") + "\n").toStdString();
  EXPECT_TRUE(missing.empty()) << ::testing::PrintToString(missing) << "\nthe menus:\n" << shown;

  // The window words the user manual names.
  const QSet<QString> texts = WindowTexts(row.dataFile);
  const QStringList words = WindowWords(manual);
  EXPECT_GE(words.size(), 4);
  std::vector<std::string> unknown;
  for (const QString& word : words)
    if (!texts.contains(word)) unknown.push_back(word.toStdString());
  EXPECT_TRUE(unknown.empty()) << ::testing::PrintToString(unknown);
}

INSTANTIATE_TEST_SUITE_P(Texts, MenuPaths, ::testing::ValuesIn(DocRows),
                         [](const auto& info) { return std::string(info.param.name); });
