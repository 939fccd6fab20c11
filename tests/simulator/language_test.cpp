// The simulator's language unit and its language dialog: the data file's
// tag, the listing, the setting, the texts applied by control class and
// Tag, the shipped files against every window's texts, and the switch to
// Traditional Chinese through the dialog, seen on the open window and at
// the next start; every window shown in each Chinese language.
#include <gtest/gtest.h>

#include <QApplication>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFontInfo>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRawFont>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include "apppaths.h"
#include "commsettings.h"
#include "controllerface.h"
#include "inifile.h"
#include "motionchartwindow.h"
#include "opgl3dchart.h"
#include "passworddialog.h"
#include "routingchartwindow.h"
#include "shippedlanguages.h"
#include "simformtexts.h"
#include "simlanguage.h"
#include "simtestutil.h"
#include "simulatorwindow.h"
#include "strokesettingdialog.h"
#include "toolsdialog.h"

namespace {

namespace fs = std::filesystem;
using sim::TLanguage;

// A folder of its own as the program's folder and writable root.
class Folders : public ::testing::Test {
protected:
  // Gives each test an empty folder tree and points both the program's folder and its writable
  // root at it. A simulator window built later in the test therefore finds no settings and no
  // language files except those the test puts there.
  void SetUp() override {
    App();
    // The folder lies in the writable root that was in force before the test and carries the
    // test's name, so the tests of this fixture do not share files.
    root =
        fs::path(previous) / ("lang_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // TearDown leaves the folder on disk, so an earlier run's files may still be here. A leftover
    // Sys/QZ.ini would choose the language of the next window, and leftover data files would make
    // CopyShipped throw.
    fs::remove_all(root);
    fs::create_directories(root / "Language");
    SetAppDir(root.string(), "QZsimulator_test");
    SetWritableDir(root.string());
  }
  // The folders and the default locale belong to the whole process, so both go back for the tests
  // that follow. The locale is reset after each test, although only the Simplified Chinese first
  // run changes it.
  void TearDown() override {
    SetAppDir(previousApp, "QZsimulator_test");
    SetWritableDir(previous);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  }
  // Creates the missing parent folders first, since an output stream makes none. An existing file
  // is replaced as a whole. The stream is a temporary, closed at the end of its statement, so the
  // text is on disk when Write returns; binary mode keeps each "\n" a single byte.
  void Write(const fs::path& relative, const std::string& text) {
    fs::create_directories((root / relative).parent_path());
    std::ofstream(root / relative, std::ios::binary) << text;
  }
  // Returns the bytes as they are on disk. A file that cannot be opened gives an empty string, so
  // a test looking for a setting in it fails at its expectation instead of throwing.
  std::string Read(const fs::path& relative) {
    std::ifstream f(root / relative, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }
  // Call it once in a test and before building the window: copy_file throws when the target is
  // already there, and the window picks its texts while it is constructed.
  void CopyShipped() {
    for (const char* name : ShippedFiles) fs::copy_file(ShippedLanguages / name, root / "Language" / name);
  }
  // Describes a start on a system with the given language id, English unless the test says
  // otherwise. It creates nothing: the settings file it names may be missing, which is itself one
  // of the cases tested.
  sim::LanguageSetup Setup(int systemId = 1033) {
    return {(root / "Language").string(), (root / "Sys" / "QZ.ini").string(), systemId};
  }

  // These two are initialized when the fixture is constructed, before SetUp redirects the folders.
  // Filling them after SetAppDir or SetWritableDir would make TearDown restore the test's own
  // folder.
  std::string previousApp = GetAppDir();
  std::string previous = GetWritableDir();
  fs::path root;
};

// ---- the unit --------------------------------------------------------------------

TEST(SimulatorLanguage, DataFileTagOfALanguage) {
  EXPECT_EQ(sim::LanguageFileTag("Traditional Chinese"), "Cht");
  EXPECT_EQ(sim::LanguageFileTag("Simplified Chinese"), "Chs");
  EXPECT_EQ(sim::LanguageFileTag("English"), "Eng");
  // The name is matched by its exact case. A name without a tag gives an empty one rather than an
  // error, which is how "Data_.txt" comes about in the listing test below.
  EXPECT_EQ(sim::LanguageFileTag("english"), "");
  EXPECT_EQ(sim::LanguageFileTag("Deutsch"), "");
  EXPECT_EQ(sim::SystemLanguage(1028), "Traditional Chinese");
  EXPECT_EQ(sim::SystemLanguage(2052), "Simplified Chinese");
  EXPECT_EQ(sim::SystemLanguage(1033), "English");
  // An id with no entry of its own falls back to English, as 1041 does in the listing test.
  EXPECT_EQ(sim::SystemLanguage(3076), "English");
}

TEST_F(Folders, ListsTheFilesLanguagesAndResolvesDefaultByTheSystemLanguage) {
  // The English file is written first but listed second: the list follows the file names, Data_Cht
  // before Data_Eng, and the automatic choice "Default Str" comes after the files.
  Write("Language/Data_Eng.txt", "[Native]\nLanguage=English\nShortName=ENG\n");
  Write("Language/Data_Cht.txt", "[Native]\nLanguage=Traditional Chinese\nShortName=CHT\nNativeName=繁體中文\n");
  Write("Language/notes.txt", "no ini file at all\n");
  Write("Language/Other.txt", "[Native]\nShortName=XX\n");  // no Language: not listed
  for (const auto& [id, file] : std::vector<std::pair<int, std::string>>{
           {1028, "Data_Cht.txt"}, {2052, "Data_Chs.txt"}, {1033, "Data_Eng.txt"}, {1041, "Data_Eng.txt"}}) {
    // Built anew for each id, because the system's language is handed over at construction. No
    // Sys/QZ.ini exists yet, so nothing but the id decides which file is expected.
    TLanguage lang(Setup(id));
    EXPECT_EQ(lang.LanguageNames(), (std::vector<std::string>{"Traditional Chinese", "English", "Default Str"}));
    EXPECT_EQ(lang.ShortNames(), (std::vector<std::string>{"CHT", "ENG", "Default Str"}));
    // A file without a name of its own goes by its Language; the automatic
    // choice has none.
    EXPECT_EQ(lang.NativeNames(), (std::vector<std::string>{"繁體中文", "English", ""}));
    // No settings file: the system's language, the choice left automatic.
    EXPECT_EQ(lang.CurrentLanguage(), "Default Str");
    // The automatic choice counts as listed although no file stands behind it.
    EXPECT_TRUE(lang.CurrentLanguageListed());
    EXPECT_EQ(lang.DataFileName(), file) << id;
    // Asked a second time because DataFileName has just resolved the automatic choice to a real
    // file. That must not turn the choice itself into a fixed language: with id 1028 the file is
    // Data_Cht.txt while the setting still reads "Default Str".
    EXPECT_EQ(lang.CurrentLanguage(), "Default Str");
    // 2052 has no file here: the lost-file message names its full path.
    const std::vector<std::string> messages = lang.TakeMessages();
    if (id == 2052)
      EXPECT_EQ(messages, std::vector<std::string>{"File " + (root / "Language" / file).string() + " was lost!!"});
    else
      EXPECT_TRUE(messages.empty()) << id;
  }

  // A language with neither a file nor a tag. The setting is kept as written and reported as not
  // listed, and the empty tag gives the file name "Data_" + "" + ".txt".
  Write("Sys/QZ.ini", "[MainForm]\nLanguage=Deutsch\n");
  TLanguage lang(Setup());
  EXPECT_TRUE(lang.ReadLanguageSetting());
  EXPECT_EQ(lang.CurrentLanguage(), "Deutsch");
  EXPECT_FALSE(lang.CurrentLanguageListed());
  EXPECT_EQ(lang.DataFileName(), "Data_.txt");
  // The result tells whether the settings file was there, not whether it held a language. Here it
  // is there, but Language stands under another section, so the call returns true and the
  // "Deutsch" read before gives way to the automatic choice.
  Write("Sys/QZ.ini", "[Other]\nLanguage=English\n");
  EXPECT_TRUE(lang.ReadLanguageSetting());
  EXPECT_EQ(lang.CurrentLanguage(), "Default Str");
  fs::remove(root / "Sys" / "QZ.ini");
  EXPECT_FALSE(lang.ReadLanguageSetting());
  EXPECT_EQ(lang.CurrentLanguage(), "Default Str");
}

TEST_F(Folders, DataFileTextsMatchExactlyAndALostFileKeepsThem) {
  // The keys are made to collide: one pair differs only in case and one key is written twice, so
  // the lookups below show that case counts and that the first entry wins.
  Write("Language/Data_Eng.txt",
        "[Native]\nLanguage=English\nFontName=Arial\nFontSize=12\n"
        "[Form_X]\nForm_X.Caption=Window\nForm_X.Items[10]=ten\nform_x.Caption=lower\nForm_X.Caption=second\n");
  // With the default id 1033 and no settings file this resolves to Data_Eng.txt. The lookups that
  // follow succeed before any LoadLanguageFile, so the constructor has already read the texts.
  TLanguage lang(Setup());
  std::string text;
  ASSERT_TRUE(lang.LookupText("Form_X", "Form_X.Caption", text));
  EXPECT_EQ(text, "Window");  // the first of a key written twice
  ASSERT_TRUE(lang.LookupText("Form_X", "form_x.Caption", text));
  EXPECT_EQ(text, "lower");
  EXPECT_FALSE(lang.LookupText("Form_X", "FORM_X.Caption", text));
  // The section's name is compared by case as well, not only the key.
  EXPECT_FALSE(lang.LookupText("form_X", "Form_X.Caption", text));
  EXPECT_TRUE(lang.LookupText("Form_X", "Form_X.Items[10]", text));
  // The constructor takes no font; the language file's load does.
  EXPECT_EQ(lang.FontName(), "Time New Roman");
  EXPECT_EQ(lang.FontSize(), 10);
  ASSERT_TRUE(lang.LoadLanguageFile("Data_Eng.txt"));
  EXPECT_EQ(lang.FontName(), "Arial");
  EXPECT_EQ(lang.FontSize(), 12);

  // Data_Cht.txt was not written, so the load fails and leaves one message. The texts loaded
  // before must survive it, or a lost file would blank the windows.
  EXPECT_FALSE(lang.LoadLanguageFile("Data_Cht.txt"));
  EXPECT_EQ(lang.TakeMessages().size(), 1u);
  EXPECT_TRUE(lang.LookupText("Form_X", "Form_X.Caption", text));

  // A font size that is no whole number keeps 10.
  for (const char* size : {"9.5", "", "big", "0", "-3", "12pt"}) {
    // Each pass rewrites the same file with another size and loads it again. "12pt" must not be
    // read as 12, and 0 and -3 are turned down although they are whole numbers.
    Write("Language/Data_Chs.txt", std::string("[Native]\nLanguage=Simplified Chinese\nFontSize=") + size + "\n");
    ASSERT_TRUE(lang.LoadLanguageFile("Data_Chs.txt"));
    // The English file loaded before had set 12, so 10 shows that a bad size returns to the
    // default instead of keeping the last one. The font name below behaves the other way and stays
    // at the last one given.
    EXPECT_EQ(lang.FontSize(), 10) << size;
    EXPECT_EQ(lang.FontName(), "Arial") << size;  // no FontName: the last one stays
  }
}

// A button of a class of its own: not in the class table.
class OwnButton : public QPushButton {
  Q_OBJECT
public:
  using QPushButton::QPushButton;
};

// The same small window is built under four tags and given the same file, so that each difference
// at the end comes from the window's Tag. The controls fare alike in all passes: the window's own
// Tag decides only about its own caption and font.
TEST_F(Folders, TextsGoToTheControlsByExactClassAndTag) {
  Write("Language/Data_Eng.txt",
        "[Native]\nLanguage=English\nFontName=Liberation Mono\nFontSize=13\n"
        "[W]\nW.Caption=Window\nW.B.Caption=Button\nW.b.Caption=lower\nW.Own.Caption=Own\nW.Kept.Caption=Kept\n"
        "W.L.Caption=Label\nW.C.Caption=Check\nW.Combo.Items[0]=zero\nW.Combo.Items[2]=two\n"
        "W.G.Caption=Group\nW.G.Items[1]=second\nW.Page.Caption=Tab\n");
  TLanguage lang(Setup());
  // The constructor has already read the texts but not the font, so the explicit load is what
  // brings in Liberation Mono at 13 points.
  lang.LoadLanguageFile("Data_Eng.txt");
  for (int tag : {0, -1, 1, 2}) {
    QWidget w;
    w.setObjectName("W");
    sim::SetTag(&w, tag);
    w.setWindowTitle("design");
    // Differs from the file's font in family and size, so that both taking over the file's font
    // and keeping one's own can be seen afterwards.
    w.setFont(QFont("Liberation Serif", 8));
    // The parent owns the controls made here: w is a local of the pass and deletes them with
    // itself, so no pass sees the controls of another.
    auto* b = new QPushButton("b", &w);
    b->setObjectName("B");
    // The file does hold W.Own.Caption, and an OwnButton would pass a cast to QPushButton. Only a
    // comparison of the exact class leaves it out.
    auto* own = new OwnButton("own", &w);
    own->setObjectName("Own");
    auto* kept = new QPushButton("kept", &w);
    kept->setObjectName("Kept");
    // On a control, -1 keeps both text and font. On the window, -1 keeps the caption but still
    // lets the font change.
    sim::SetTag(kept, -1);
    auto* label = new QLabel("l", &w);
    label->setObjectName("L");
    auto* check = new QCheckBox("c", &w);
    check->setObjectName("C");
    auto* combo = new QComboBox(&w);
    combo->setObjectName("Combo");
    // The file has texts for items 0 and 2 only, so item 1 has to stay "b". The chosen item is one
    // of those replaced, which shows that the selection survives the change of its text.
    combo->addItems({"a", "b", "c"});
    combo->setCurrentIndex(2);
    auto* group = new QGroupBox("g", &w);
    group->setObjectName("G");
    // The radio buttons get no object names: the file addresses them by their position in the
    // group, so Items[1] is the second button created.
    for (int i = 0; i < 2; ++i) new QRadioButton(QString::number(i), group);
    auto* tabs = new QTabWidget(&w);
    auto* page = new QWidget;
    page->setObjectName("Page");
    // A page's caption is not a property of the page widget but the text of its tab, so applying
    // it means finding the QTabWidget that holds the page.
    tabs->addTab(page, "p");
    sim::ApplyFormTexts(lang, &w);

    EXPECT_EQ(w.windowTitle(), tag == -1 ? "design" : "Window") << tag;
    // Tags 1 and 2 keep the window's own font, while 0 and -1 take the file's. Together with the
    // line above: 0 takes caption and font, -1 the font only, 1 and 2 the caption only.
    EXPECT_EQ(w.font().family(), tag == 1 || tag == 2 ? "Liberation Serif" : "Liberation Mono") << tag;
    EXPECT_EQ(b->text(), "Button");
    // Holds for tags 1 and 2 as well, where the window keeps its 8 points, so the button cannot
    // have got its size by inheriting it from the window.
    EXPECT_EQ(b->font().pointSize(), 13);
    EXPECT_EQ(own->text(), "own");
    EXPECT_EQ(kept->text(), "kept");
    // A Qt child without a font of its own follows its parent's. In the passes where the window
    // turns to Liberation Mono, this control must still stay at Liberation Serif.
    EXPECT_EQ(kept->font().family(), "Liberation Serif");
    EXPECT_EQ(label->text(), "Label");
    EXPECT_EQ(check->text(), "Check");
    EXPECT_EQ(combo->itemText(0), "zero");
    EXPECT_EQ(combo->itemText(1), "b");
    EXPECT_EQ(combo->itemText(2), "two");
    EXPECT_EQ(combo->currentIndex(), 2);
    EXPECT_EQ(group->title(), "Group");
    EXPECT_EQ(group->findChildren<QRadioButton*>()[1]->text(), "second");
    EXPECT_EQ(tabs->tabText(0), "Tab");
  }
}

// ---- the shipped files against the windows ------------------------------------------

TEST(SimulatorLanguageFiles, EveryWindowTextHasItsTranslationAndNoFileHoldsAnUnusedKey) {
  App();
  ExpectShippedFilesMatch(CollectWindowTexts());
}

// Every character of the Chinese files has a glyph in the font the files
// name, as the program resolves it (no boxes instead of characters).
TEST(SimulatorLanguageFiles, ChineseTextsHaveGlyphsInTheirFont) {
  App();
  for (const char* name : {"Data_Cht.txt", "Data_Chs.txt"}) {
    const TIniFile file((ShippedLanguages / name).string(), false);
    QFont font(QString::fromStdString(file.ReadString("Native", "FontName", "")));
    font.setPointSize(file.ReadInteger("Native", "FontSize", 0));
    // A QRawFont stands for one physical font, without the fallback fonts Qt may use when it draws
    // text. A character the font lacks is thus found here even if drawing would borrow it from
    // another font.
    const QRawFont raw = QRawFont::fromFont(font);
    ASSERT_TRUE(raw.isValid()) << name;
    EXPECT_NE(QFontInfo(font).family(), "") << name;
    ASSERT_TRUE(file.FileLoaded()) << name;
    // A set, so a character used in many texts is reported once.
    std::set<uint> lacking;
    size_t han = 0;  // the Chinese characters checked
    for (const std::string& section : file.ReadSections())
      for (const auto& [key, value] : file.ReadSectionEntries(section))
        for (const uint c : QString::fromStdString(value).toUcs4()) {
          // The range is Unicode's main block of CJK ideographs: 繁, U+7E41, counts, while Latin
          // letters, digits and spaces do not. Repeated characters are counted again. The text is
          // taken as UCS-4 so that a character beyond 16 bits is one value and not two surrogates.
          if (c >= 0x4E00 && c <= 0x9FFF) ++han;
          if (!raw.supportsCharacter(c)) lacking.insert(c);
        }
    // Without this floor, a file whose texts were all English would pass, as its few characters
    // have glyphs in nearly any font.
    EXPECT_GT(han, 100u) << name << ": the file's texts are not Chinese";
    EXPECT_TRUE(lacking.empty()) << name << ": " << lacking.size() << " characters without a glyph in "
                                 << QFontInfo(font).family().toStdString();
  }
}

// ---- the language dialog ------------------------------------------------------------

// The texts of a language file's section.
std::map<std::string, std::string> SectionOf(const char* file, const std::string& section) {
  // Reads the shipped file, not the test's copy, so the expectation does not depend on what a test
  // did to its folder.
  const TIniFile ini((ShippedLanguages / file).string(), false);
  std::map<std::string, std::string> texts;
  // emplace keeps the first of two equal keys, the same choice TLanguage makes for a key written
  // twice.
  for (const auto& [key, value] : ini.ReadSectionEntries(section)) texts.emplace(key, value);
  return texts;
}

// The control a key names ("<section>.<control>.<suffix>").
QWidget* ControlOf(QWidget* window, const std::string& key) {
  // For "W.B.Caption" the dots are at 1 and 3, so substr(2, 1) gives "B". The name is then
  // searched among all descendants of the window, not only its direct children.
  const size_t first = key.find('.'), second = key.find('.', first + 1);
  // A key with a single dot, such as "W.Caption", belongs to the window itself and names no
  // control. A key without a dot ends here too: npos + 1 wraps to 0 and the second search finds
  // nothing either.
  if (second == std::string::npos) return nullptr;
  return window->findChild<QWidget*>(QString::fromStdString(key.substr(first + 1, second - first - 1)));
}

TEST_F(Folders, TheDialogSwitchesTheOpenWindowToTraditionalChineseAndTheNextStartKeepsIt) {
  CopyShipped();
  const std::map<std::string, std::string> cht = SectionOf("Data_Cht.txt", "Form_Simulator");
  std::vector<sim::FormText> english;
  QImage before;
  {
    sim::SimulatorWindow window(0);
    window.show();
    EXPECT_EQ(window.LanguageName(), "Default Str");
    EXPECT_EQ(window.findChild<QPushButton*>("cxButtonSTO100")->text(), "Start O100");
    // The texts and the picture have to be taken before the switch: they are the state against
    // which each control is compared afterwards.
    english = sim::CollectFormTexts(&window);
    before = window.grab().toImage();

    // The dialog lists the files' languages by file name, each in its own
    // name, then the automatic choice, chosen at the first start, in the
    // user's words (never the internal "Default Str").
    bool shown = false;
    // Set up before the click that opens the dialog, because the dialog runs inside that click.
    // The handler has to close it by OK or Cancel for the click to return.
    OnModal<sim::TForm_Tools>([&](sim::TForm_Tools* dialog) {
      auto* combo = dialog->findChild<QComboBox*>("cxComboBox_Language");
      QStringList items;
      for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
      EXPECT_EQ(items.join(", ").toStdString(), "简体中文, 繁體中文, English, System Language");
      // Recorded here and checked after the click, so the test also fails when the dialog did not
      // appear and the handler had nothing to run on.
      shown = items == QStringList{QString::fromUtf8("简体中文"), QString::fromUtf8("繁體中文"), "English",
                                   "System Language"} &&
              combo->currentText() == "System Language" && dialog->windowTitle() == "Tools";
      SaveGrab(dialog->grab().toImage(), "simulator_tools.png");
      // Index 1 is 繁體中文 in the list checked above; the row depends on the order of the data files'
      // names.
      combo->setCurrentIndex(1);
      QTest::mouseClick(dialog->findChild<QPushButton*>("cxButton_OK"), Qt::LeftButton);
    });
    QTest::mouseClick(window.findChild<QPushButton*>("Button_Tool"), Qt::LeftButton);
    EXPECT_TRUE(shown);
    EXPECT_EQ(window.LanguageName(), "Traditional Chinese");

    // Every text of the window is the file's now; each visible one that
    // reads differently is drawn anew, in a font that has its glyphs.
    const QImage after = window.grab().toImage();
    SaveGrab(after, "simulator_cht.png");
    const double dpr = after.devicePixelRatio();
    int redrawn = 0;
    for (const sim::FormText& t : english) {
      ASSERT_TRUE(cht.count(t.key)) << t.key;
      // Collects the texts afresh and picks the one with the same key. A key that has vanished
      // gives an empty string, which then fails against the file's text.
      const std::string now = [&] {
        for (const sim::FormText& n : sim::CollectFormTexts(&window))
          if (n.key == t.key) return n.text;
        return std::string();
      }();
      EXPECT_EQ(now, cht.at(t.key)) << t.key;
      QWidget* control = ControlOf(&window, t.key);
      ASSERT_NE(control, nullptr) << t.key;
      // Only a control that can be seen and whose text has changed must look different. A hidden
      // or wholly covered one leaves no trace in the picture, and a text that reads the same in
      // both languages may well give the same pixels.
      if (!control->isVisible() || control->visibleRegion().isEmpty() || now == t.text) continue;
      // Widget positions are in logical pixels but QImage::copy takes device pixels. At a ratio of
      // 2, a control of 30x12 at (10, 20) is cut out as 60x24 at (20, 40).
      const QRect place(control->mapTo(&window, QPoint(0, 0)) * dpr, control->size() * dpr);
      EXPECT_NE(before.copy(place), after.copy(place)) << t.key;
      const QRawFont raw = QRawFont::fromFont(control->font());
      for (const uint c : QString::fromStdString(now).toUcs4())
        EXPECT_TRUE(c == ' ' || raw.supportsCharacter(c)) << t.key << " " << c;
      ++redrawn;
    }
    // Guards the skip above: if every control were skipped, the comparison of pictures would pass
    // without having compared anything.
    EXPECT_GE(redrawn, 6);  // RX, TX, the O100 buttons, XY Chart, tool ..
    EXPECT_EQ(QFontInfo(window.font()).pointSize(), 9);

    // A window shown later takes the language's texts.
    QTest::mouseClick(window.findChild<QPushButton*>("Button_ShowChart"), Qt::LeftButton);
    // This window was not yet shown when the language was switched, so its texts show that the new
    // language reaches more than the window open at the time.
    EXPECT_EQ(window.RoutingChart().windowTitle(), QString::fromUtf8("X/Y 圖"));
    EXPECT_EQ(window.RoutingChart().findChild<QPushButton*>("cxButton_ZoomIn")->text(), QString::fromUtf8("放大"));
    auto* chart = window.RoutingChart().findChild<QChartView*>("Chart_Routing");
    EXPECT_EQ(chart->chart()->axes(Qt::Horizontal).first()->titleText(), QString::fromUtf8("X 軸"));
    Spin(50);
    SaveGrab(window.RoutingChart().grab().toImage(), "xychart_cht.png");
    window.CommSetting().show();
    EXPECT_EQ(window.CommSetting().windowTitle(), QString::fromUtf8("通訊設定"));
    // The parity is a combo box's item, so this covers a translated list entry as well as
    // captions.
    EXPECT_EQ(window.CommSetting().findChild<QComboBox*>("ParityCB")->currentText(), QString::fromUtf8("偶同位"));
    SaveGrab(window.CommSetting().grab().toImage(), "commsetting_cht.png");
    window.CommSetting().close();
    window.close();
  }
  // Read after the window has been closed and destroyed, so it is what the next start will find on
  // disk. The search is for the language's own name, not its file tag.
  EXPECT_NE(Read("Sys/QZ.ini").find("Language=Traditional Chinese"), std::string::npos);

  // The next start is in Traditional Chinese.
  sim::SimulatorWindow next(0);
  EXPECT_EQ(next.LanguageName(), "Traditional Chinese");
  EXPECT_EQ(next.findChild<QPushButton*>("cxButtonSTO100")->text(), QString::fromUtf8("啟動 O100"));
  // A box of this name reports a lost data file, as the last test shows; its absence means the
  // chosen language's file was found.
  EXPECT_TRUE(next.findChildren<QMessageBox*>("LanguageMessage").isEmpty());

  // "Cancel" changes nothing. The languages keep their own names; the
  // automatic choice reads in Traditional Chinese.
  OnModal<sim::TForm_Tools>([&](sim::TForm_Tools* dialog) {
    EXPECT_EQ(dialog->windowTitle(), QString::fromUtf8("工具"));
    auto* combo = dialog->findChild<QComboBox*>("cxComboBox_Language");
    QStringList items;
    for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
    EXPECT_EQ(items.join(", ").toStdString(), "简体中文, 繁體中文, English, 系統語言");
    EXPECT_EQ(combo->currentIndex(), 1);
    // Another language is picked before Cancel, so that there is a choice to throw away.
    // Cancelling with the row untouched would prove nothing.
    dialog->findChild<QComboBox*>("cxComboBox_Language")->setCurrentIndex(2);
    QTest::mouseClick(dialog->findChild<QPushButton*>("cxButton_Cancel"), Qt::LeftButton);
  });
  QTest::mouseClick(next.findChild<QPushButton*>("Button_Tool"), Qt::LeftButton);
  EXPECT_EQ(next.LanguageName(), "Traditional Chinese");
}

// A window shows the texts of a language file's section: each text it
// takes is the file's, drawn in a font that has the glyphs of it.
void ExpectTextsOf(QWidget* window, const char* file, const std::string& grab) {
  // The ASSERTs below leave only this function, and the calling test goes on with its next window.
  // The trace adds the file and the section to each failure, since one test calls this for many
  // windows.
  SCOPED_TRACE(std::string(file) + " " + sim::FormSection(window).toStdString());
  ASSERT_TRUE(window->isVisible());
  const std::map<std::string, std::string> texts = SectionOf(file, sim::FormSection(window).toStdString());
  for (const sim::FormText& t : sim::CollectFormTexts(window)) {
    const auto found = texts.find(t.key);
    // A text the window shows but the file lacks ends the check here, before the iterator is used:
    // found->second on end() would be undefined.
    ASSERT_NE(found, texts.end()) << t.key;
    EXPECT_EQ(t.text, found->second) << t.key;
    QWidget* control = ControlOf(window, t.key);
    // ControlOf gives null for the window's own caption, and the window's font is checked instead.
    const QRawFont raw = QRawFont::fromFont((control ? control : window)->font());
    for (const uint c : QString::fromStdString(t.text).toUcs4())
      EXPECT_TRUE(c == ' ' || raw.supportsCharacter(c)) << t.key << " U+" << std::hex << c;
  }
  Spin(20);  // charts draw their new titles on the next round
  SaveGrab(window->grab().toImage(), grab.c_str());
}

// Every window of the simulator, opened as the user opens it, in each
// Chinese language chosen in the settings file.
TEST_F(Folders, EveryWindowShowsTheChosenChineseTexts) {
  CopyShipped();
  struct Chosen {
    const char* language;
    const char* file;
    const char* tag;
  };
  for (const Chosen& chosen :
       {Chosen{"Traditional Chinese", "Data_Cht.txt", "cht"}, Chosen{"Simplified Chinese", "Data_Chs.txt", "chs"}}) {
    const char* const language = chosen.language;
    const char* const file = chosen.file;
    // Written before the window is constructed, since that is when the language is read. It also
    // replaces what the window of the pass before may have left in the settings when it closed.
    Write("Sys/QZ.ini", std::string("[MainForm]\nLanguage=") + language + "\n");
    const auto grab = [&chosen](const char* window) { return std::string(window) + "_" + chosen.tag + ".png"; };
    sim::SimulatorWindow window(0);
    window.show();
    ASSERT_EQ(window.LanguageName().toStdString(), language);
    ExpectTextsOf(&window, file, grab("simulator"));

    bool tools = false;
    // The texts are checked inside the handler, while the dialog is open. The flag set here is
    // tested after the click, so a dialog that did not open cannot go unnoticed.
    OnModal<sim::TForm_Tools>([&](sim::TForm_Tools* dialog) {
      ExpectTextsOf(dialog, file, grab("tools"));
      tools = true;
      // Cancel keeps the language chosen in the settings file, on which the windows opened further
      // down depend.
      QTest::mouseClick(dialog->findChild<QPushButton*>("cxButton_Cancel"), Qt::LeftButton);
    });
    QTest::mouseClick(window.findChild<QPushButton*>("Button_Tool"), Qt::LeftButton);
    EXPECT_TRUE(tools);

    QTest::mouseClick(window.findChild<QPushButton*>("Button_ShowChart"), Qt::LeftButton);
    sim::TForm_RoutingChart& xy = window.RoutingChart();
    bool password = false;
    // The double-click further down opens this dialog and waits for it, so the handler is in place
    // first. It checks the texts before it types and confirms.
    OnModal<sim::TForm_Psw>([&](sim::TForm_Psw* dialog) {
      ExpectTextsOf(dialog, file, grab("password"));
      password = true;
      QTest::keyClicks(dialog->findChild<QLineEdit*>("cxTextEdit_Psw"), "kelswarfig");
      QTest::mouseClick(dialog->findChild<QPushButton*>("cxButton_OK"), Qt::LeftButton);
    });
    QTest::mouseDClick(xy.findChild<QWidget*>("Panel1"), Qt::LeftButton, {}, QPoint(40, 540));
    EXPECT_TRUE(password);
    xy.findChild<QTabWidget*>("cxPageControl1")->setCurrentIndex(1);
    ExpectTextsOf(&xy, file, grab("xychart"));
    QTest::mouseClick(xy.findChild<QPushButton*>("cxButton_Com"), Qt::LeftButton);
    ExpectTextsOf(&window.CommSetting(), file, grab("commsetting"));
    window.CommSetting().close();
    xy.close();

    // click() triggers the button without a mouse event, so it works whether or not the button can
    // be seen or reached by the mouse at this point.
    window.findChild<QPushButton*>("Button_ShowCAM")->click();
    ExpectTextsOf(&window.MotionChart(), file, grab("camchart"));
    bool stroke = false;
    OnModal<sim::TForm_StrokeSetting>([&](sim::TForm_StrokeSetting* dialog) {
      ExpectTextsOf(dialog, file, grab("strokesetting"));
      stroke = true;
      // Leaves the dialog without accepting it, which also lets the click on cxButton4 return.
      dialog->reject();
    });
    QTest::mouseClick(window.MotionChart().findChild<QPushButton*>("cxButton4"), Qt::LeftButton);
    EXPECT_TRUE(stroke);
    window.MotionChart().close();

    window.findChild<QPushButton*>("Button_3dChart")->click();
    ExpectTextsOf(&window.Chart3d(), file, grab("chart3d"));
    window.Chart3d().close();
    window.close();
  }
}

// The legends painted on the controller's picture ("INPUT", "X AXIS") are
// window texts: in each Chinese language the painter draws the file's text,
// and each legend's place reads differently from the English window's.
TEST_F(Folders, ThePaintedLegendsReadInTheChosenLanguage) {
  CopyShipped();
  // Keyed by the legend's name, which is the same in every language, so a translated legend can be
  // matched with its English counterpart. A window without the picture gives an empty map, caught
  // by the count below.
  const auto legends = [](sim::SimulatorWindow& window) {
    auto* face = window.findChild<sim::ControllerFace*>("cxImage1");
    std::map<std::string, std::pair<std::string, QRect>> found;
    for (int i = 0; face && i < face->LegendCount(); ++i)
      found[face->LegendName(i).toStdString()] = {face->LegendText(i).toStdString(), face->LegendBox(i)};
    return found;
  };
  // Waits until the window is exposed before grabbing, so that the picture is taken of a window
  // really laid out on the screen.
  const auto grabFace = [](sim::SimulatorWindow& window) {
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    return window.findChild<sim::ControllerFace*>("cxImage1")->grab().toImage();
  };
  Write("Sys/QZ.ini", "[MainForm]\nLanguage=English\n");
  std::map<std::string, std::pair<std::string, QRect>> english;
  QImage englishFace;
  {
    sim::SimulatorWindow window(0);
    // The legends are read before the window is shown, and their boxes later cut pieces from the
    // shown picture. The picture's layout therefore has to be settled at construction.
    english = legends(window);
    englishFace = grabFace(window);
    window.close();
  }
  // Z's legend too, which this two-axis model keeps unpainted (the models
  // share their texts).
  ASSERT_EQ(english.size(), 8u);
  // An empty box means the legend has its text but no place on the picture.
  EXPECT_TRUE(english["ZAxis"].second.isEmpty());
  EXPECT_EQ(english[""].first, "QZ-K7A");  // the model's name stays
  EXPECT_EQ(english["Input"].first, "INPUT");
  EXPECT_EQ(english["YAxis"].first, "Y AXIS");
  // Lists six of the eight legends. The model's name is checked separately because it reads the
  // same in every language, and Z's legend has no place here whose pixels could be compared.
  const std::map<std::string, std::map<std::string, std::string>> expected = {{"Traditional Chinese",
                                                                               {{"Controller", "運動控制器"},
                                                                                {"Input", "輸入"},
                                                                                {"Output", "輸出"},
                                                                                {"XAxis", "X 軸"},
                                                                                {"YAxis", "Y 軸"},
                                                                                {"HeldHint", "按鈕按住時有效"}}},
                                                                              {"Simplified Chinese",
                                                                               {{"Controller", "运动控制器"},
                                                                                {"Input", "输入"},
                                                                                {"Output", "输出"},
                                                                                {"XAxis", "X 轴"},
                                                                                {"YAxis", "Y 轴"},
                                                                                {"HeldHint", "按钮按住时有效"}}}};
  for (const auto& [language, texts] : expected) {
    SCOPED_TRACE(language);
    Write("Sys/QZ.ini", "[MainForm]\nLanguage=" + language + "\n");
    sim::SimulatorWindow window(0);
    const auto shown = legends(window);
    const QImage face = grabFace(window);
    SaveGrab(face, (std::string("simulator_face_") + (language[0] == 'T' ? "cht" : "chs") + ".png").c_str());
    // at() throws for a missing legend, where operator[] would quietly add an empty one to a map
    // that is meant to hold only what the window reported.
    EXPECT_EQ(shown.at("").first, "QZ-K7A");
    const QRawFont raw = QRawFont::fromFont(window.findChild<sim::ControllerFace*>("cxImage1")->font());
    const double dpr = face.devicePixelRatio();
    for (const auto& [name, text] : texts) {
      EXPECT_EQ(shown.at(name).first, text) << name;
      for (const uint c : QString::fromStdString(text).toUcs4())
        EXPECT_TRUE(c == ' ' || raw.supportsCharacter(c)) << name << " U+" << std::hex << c;
      // The box is in logical pixels and the grabbed image in device pixels, so position and size
      // are both scaled by the ratio.
      const QRect box(shown.at(name).second.topLeft() * dpr, shown.at(name).second.size() * dpr);
      // The same place is cut from both pictures. LegendText alone would not do: it could return
      // the Chinese text while the painter still drew the English one.
      EXPECT_NE(face.copy(box), englishFace.copy(box)) << name << " is painted as in English";
    }
    window.close();
  }
}

// Both simulators keep their language in one settings file: the language
// chosen in one is the one both start in next, whichever is closed last.
TEST_F(Folders, ALanguageChosenInOneSimulatorIsNotUndoneByClosingTheOther) {
  CopyShipped();
  {
    // Each simulator is a program of its own with its own controller; one
    // process holds one controller, so the other simulator here is a window
    // that read the settings before the choice and is closed after it,
    // without a controller running behind it.
    sim::SimulatorWindow first(0), second(0);
    // Only the second window is shown, since only it is operated; the first has nothing to do but
    // hold the language it read at its start.
    second.show();
    OnModal<sim::TForm_Tools>([&](sim::TForm_Tools* dialog) {
      dialog->findChild<QComboBox*>("cxComboBox_Language")->setCurrentIndex(1);  // 繁體中文
      QTest::mouseClick(dialog->findChild<QPushButton*>("cxButton_OK"), Qt::LeftButton);
    });
    QTest::mouseClick(second.findChild<QPushButton*>("Button_Tool"), Qt::LeftButton);
    EXPECT_EQ(second.LanguageName(), "Traditional Chinese");
    // The order matters: the window with the new choice closes first, and the one still holding
    // the old language closes last. If closing wrote the language it had read, the choice would be
    // lost at the second close.
    second.close();
    first.close();  // opened before the choice, closed after it
  }
  EXPECT_NE(Read("Sys/QZ.ini").find("Language=Traditional Chinese"), std::string::npos) << Read("Sys/QZ.ini");
  sim::SimulatorWindow next(0);
  EXPECT_EQ(next.LanguageName(), "Traditional Chinese");
  EXPECT_EQ(next.findChild<QPushButton*>("cxButtonSTO100")->text(), QString::fromUtf8("啟動 O100"));
}

// The simulators' messages in each language: every message a user can meet
// through the windows, one row each, raised as the user raises it; the box
// shows the language file's text with the message's data in it, and its
// button reads in the language too.
TEST_F(Folders, EveryMessageReadsInTheChosenLanguage) {
  CopyShipped();
  struct Row {
    const char* name;
    // The English wording doubles as the key in the data files' "Messages" section, so changing a
    // message in the program means changing the key in every file.
    const char* key;                // the message in English
    std::vector<std::string> data;  // its %1, %2 ...
    const char* box;                // the box's object name
    // Does what the user would do. It may not return until the box is answered, if the box runs
    // its own event loop.
    std::function<void(sim::SimulatorWindow&)> raise;
  };
  // Selects the old contents first, so that the typed text replaces them instead of being added.
  // The keys go through the widget's normal input handling. The ASSERT leaves only this lambda,
  // not the test.
  const auto typeInto = [](QWidget* window, const char* box, const char* text) {
    auto* edit = window->findChild<QLineEdit*>(box);
    ASSERT_NE(edit, nullptr) << box;
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
  };
  // Returns the action instead of performing it, as the row is run later. It therefore captures by
  // value; the pointers stay good because they point to string literals. The order is maximum
  // before minimum: ("1000", "-1000", "-5", "5") is a valid X range and a Y range whose maximum -5
  // lies below its minimum 5.
  const auto resetRange = [typeInto](const char* xMax, const char* xMin, const char* yMax, const char* yMin) {
    return [=](sim::SimulatorWindow& window) {
      QTest::mouseClick(window.findChild<QPushButton*>("Button_ShowChart"), Qt::LeftButton);
      QWidget* xy = &window.RoutingChart();
      typeInto(xy, "cxTextEdit_Xmax", xMax);
      typeInto(xy, "cxTextEdit_Xmin", xMin);
      typeInto(xy, "cxTextEdit_Ymax", yMax);
      typeInto(xy, "cxTextEdit_Ymin", yMin);
      QTest::mouseClick(xy->findChild<QPushButton*>("cxButton_ResetRange"), Qt::LeftButton);
    };
  };
  const std::vector<Row> rows = {
      {"Start O100 without a program",
       "QZ holds no program to run",
       {},
       "RunMessage",
       [](sim::SimulatorWindow& window) {
         QTest::mouseClick(window.findChild<QPushButton*>("cxButtonSTO100"), Qt::LeftButton);
       }},
      {"a Y range upside down",
       "Y_max is below Y_min: the range was not changed",
       {},
       "RoutingChartMessage",
       resetRange("1000", "-1000", "-5", "5")},
      {"an X range upside down",
       "X_max is below X_min: the range was not changed",
       {},
       "RoutingChartMessage",
       resetRange("-5", "5", "1000", "-1000")},
      {"a range box without a number",
       "'%1' is not a valid integer value",
       {"abc"},
       "RoutingChartMessage",
       resetRange("abc", "-1000", "1000", "-1000")},
      {"a CAM resolution out of its range",
       "Please input the number between 10~2048",
       {},
       "ResolutionMessage",
       [typeInto](sim::SimulatorWindow& window) {
         window.findChild<QPushButton*>("Button_ShowCAM")->click();
         // 5 lies below the lower limit of 10. The Return key on the next line is what submits the
         // value.
         typeInto(&window.MotionChart(), "cxMaskEdit_Resolut", "5");
         QTest::keyClick(window.MotionChart().findChild<QLineEdit*>("cxMaskEdit_Resolut"), Qt::Key_Return);
       }},
      {"the capture started without a port",
       "The serial port cannot be opened: %1",
       {"no serial port chosen (Comm.)"},
       "CaptureMessage",
       [](sim::SimulatorWindow& window) {
         QTest::mouseClick(window.findChild<QPushButton*>("Button_ShowChart"), Qt::LeftButton);
         sim::TForm_RoutingChart& xy = window.RoutingChart();
         // Opening the capture's controls asks for the password first. This handler answers that
         // dialog, so that the only box left to read is the one raised by the Start button.
         OnModal<sim::TForm_Psw>([](sim::TForm_Psw* dialog) {
           QTest::keyClicks(dialog->findChild<QLineEdit*>("cxTextEdit_Psw"), "kelswarfig");
           QTest::mouseClick(dialog->findChild<QPushButton*>("cxButton_OK"), Qt::LeftButton);
         });
         QTest::mouseDClick(xy.findChild<QWidget*>("Panel1"), Qt::LeftButton, {}, QPoint(40, 540));
         QTest::mouseClick(xy.findChild<QPushButton*>("cxButton_Start"), Qt::LeftButton);
       }},
  };
  struct Chosen {
    const char* language;
    const char* file;
  };
  for (const Chosen& chosen : {Chosen{"English", "Data_Eng.txt"}, Chosen{"Traditional Chinese", "Data_Cht.txt"},
                               Chosen{"Simplified Chinese", "Data_Chs.txt"}}) {
    const std::map<std::string, std::string> messages = SectionOf(chosen.file, "Messages");
    // A key the file lacks gives a marker with the key in it, so the failed comparison names the
    // missing message instead of showing an empty string.
    const auto text = [&](const std::string& key) {
      const auto found = messages.find(key);
      return found == messages.end() ? std::string("(no text for ") + key + ")" : found->second;
    };
    Write("Sys/QZ.ini", std::string("[MainForm]\nLanguage=") + chosen.language + "\n");
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(chosen.language) + ": " + row.name);
      // The expected words: the file's text, each %n replaced by its data
      // (itself a message when the file has it).
      std::string expected = text(row.key);
      // For k = 0 the mark is "%1": with "abc" as data, "'%1' is not a valid integer value"
      // becomes "'abc' is not a valid integer value".
      for (size_t k = 0; k < row.data.size(); ++k) {
        const std::string mark = "%" + std::to_string(k + 1);
        const auto data = messages.find(row.data[k]);
        // If the file's text lacks the mark, find gives npos and replace throws, so a translation
        // that lost its %1 fails here. The data is looked up as a message too, which is how the
        // reason for a port that cannot be opened comes out translated.
        expected.replace(expected.find(mark), mark.size(), data == messages.end() ? row.data[k] : data->second);
      }
      sim::SimulatorWindow window(0);
      window.show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
      // shown is also the sign that the box has been met: both ways of reading it fill the same
      // variables, and the wait below ends once it is no longer empty.
      QString shown, button;
      // A box shown through its exec() is read and answered as it comes.
      QTimer answerer;
      answerer.setInterval(10);
      // The timer keeps firing inside a box's exec(), while row.raise is still waiting for it;
      // code after the raise would come too late to answer. The lambda refers to this pass's
      // locals, and the timer, declared after them, is destroyed before them.
      QObject::connect(&answerer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // Only the box this row expects is answered. Another modal window, such as the password
        // dialog, is left to its own handler.
        if (!box || box->objectName() != QLatin1String(row.box) || !box->isVisible()) return;
        // Text and button are read before the click, which closes the box.
        shown = box->text();
        button = box->button(QMessageBox::Ok)->text();
        SaveGrab(box->grab().toImage(), "simulator_message.png");
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
      });
      answerer.start();
      row.raise(window);
      // A box that does not hold up the window is found among its children.
      ASSERT_TRUE(SpinUntil([&] {
        // The timer has already read and answered a box that ran through exec(), so there is
        // nothing more to look for.
        if (!shown.isEmpty()) return true;
        for (QMessageBox* box : window.findChildren<QMessageBox*>(QLatin1String(row.box)))
          if (box->isVisible()) {
            shown = box->text();
            button = box->button(QMessageBox::Ok)->text();
            box->close();
          }
        return !shown.isEmpty();
      }));
      EXPECT_EQ(shown.toStdString(), expected);
      // "OK" is itself a key of the "Messages" section, so the button's caption is held to the
      // same file as the text.
      EXPECT_EQ(button.toStdString(), text("OK"));
      // A row may have opened chart windows, which are top-level windows of their own. They are
      // closed before the row's main window, so that the next row starts with none of them on the
      // screen.
      for (QWidget* top : QApplication::topLevelWidgets())
        if (top != &window && top->isVisible()) top->close();
      window.close();
    }
  }
}

TEST_F(Folders, FirstRunOnASimplifiedChineseSystemStaysAutomatic) {
  CopyShipped();
  // The default locale stands in for the system's language and has to be set before the window is
  // constructed. TearDown puts it back for the tests that follow.
  QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
  {
    sim::SimulatorWindow window(0);
    EXPECT_EQ(window.LanguageName(), "Default Str");
    // The texts are Simplified Chinese while the setting, checked just above, is still automatic:
    // the language is resolved for display only.
    EXPECT_EQ(window.findChild<QPushButton*>("cxButtonSTO100")->text(), QString::fromUtf8("启动 O100"));
    window.show();
    SaveGrab(window.grab().toImage(), "simulator_chs.png");
    // The dialog offers the automatic choice, chosen, in Simplified Chinese;
    // OK keeps it automatic.
    QString chosen;
    OnModal<sim::TForm_Tools>([&](sim::TForm_Tools* dialog) {
      chosen = dialog->findChild<QComboBox*>("cxComboBox_Language")->currentText();
      SaveGrab(dialog->grab().toImage(), "simulator_tools_first_chs.png");
      QTest::mouseClick(dialog->findChild<QPushButton*>("cxButton_OK"), Qt::LeftButton);
    });
    QTest::mouseClick(window.findChild<QPushButton*>("Button_Tool"), Qt::LeftButton);
    // chosen starts empty, so this also fails if the dialog did not open.
    EXPECT_EQ(chosen.toStdString(), "系统语言");
    EXPECT_EQ(window.LanguageName(), "Default Str");
    window.close();
  }
  // The whole file is compared, after the window is gone. The automatic choice is stored as such
  // and not as "Simplified Chinese", so a later start on a system with another language can
  // resolve it anew.
  EXPECT_EQ(Read("Sys/QZ.ini"), "[MainForm]\nFirstRun=0\nLanguage=Default Str\n");
}

TEST_F(Folders, ALostDataFileIsReportedWithItsPathAndTheWindowKeepsItsTexts) {
  // This file has no section for the window, and the language set on the next line has no file at
  // all. The "Start O100" found at the end is therefore the window's built-in text and not one
  // read from a file.
  Write("Language/Data_Eng.txt", "[Native]\nLanguage=English\n");
  Write("Sys/QZ.ini", "[MainForm]\nLanguage=Traditional Chinese\n");
  sim::SimulatorWindow window(0);
  const auto boxes = window.findChildren<QMessageBox*>("LanguageMessage");
  // The box must exist as soon as the window is constructed, without the window being shown, and
  // the loss must be reported once only. The ASSERT also guards the use of boxes[0] below.
  ASSERT_EQ(boxes.size(), 1);
  EXPECT_EQ(boxes[0]->text().toStdString(), "File " + (root / "Language" / "Data_Cht.txt").string() + " was lost!!");
  // A modal box would block the window, although the simulator remains usable with its built-in
  // texts.
  EXPECT_FALSE(boxes[0]->isModal());
  EXPECT_EQ(window.findChild<QPushButton*>("cxButtonSTO100")->text(), "Start O100");
  boxes[0]->close();
}

}  // namespace

#include "language_test.moc"
