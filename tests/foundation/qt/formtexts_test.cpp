#include "formtexts.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDockWidget>
#include <QGroupBox>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTabWidget>
#include <QTreeView>
#include <QTreeWidget>

#include "language.h"
#include "testdir.h"

// A monitor-table window: its section is "Form1" whatever its object name.
class TForm1 : public QWidget {
  Q_OBJECT
public:
  using QWidget::QWidget;
};

namespace {

const char* kData =
    "[Native]\nLanguage=Testish\nShortName=TST\nFontName=Liberation Mono\nFontSize=13\n"
    "[Form_Tools]\n"
    "Form_Tools.Caption=Werkzeuge\n"
    "Form_Tools.cxButton_OK.Caption=Gut\n"
    "Form_Tools.Label1.Caption=Etikett\n"
    "Form_Tools.cxCheckBox_LoadDefaultLayout.Caption=Standard\n"
    "Form_Tools.cxCheckBox_Locked.Caption=never\n"
    "Form_Tools.cxComboBox_Language.Items[0]=Englisch\n"
    "Form_Tools.cxComboBox_Language.Items[1]=Chinesisch\n"
    "Form_Tools.RadioGroup1.Caption=Gruppe\n"
    "Form_Tools.RadioGroup1.Items[1]=Zwei\n"
    "Form_Tools.Pages.Items[0]=Seite A\n"
    "Form_Tools.PageB.Caption=Seite B\n"
    "Form_Tools.Tree.Items[1].Caption=Wert\n"
    "Form_Tools.Tree.Text=Wurzel\n"
    "Form_Tools.ColumnName.Caption=Bezeichnung\n"
    "Form_Tools.ActOpen.Caption=Oeffnen\n"
    "Form_Tools.ActOpen.Hint=Oeffnet\n"
    "Form_Tools.MenuFile.Caption=Datei\n"
    "Form_Tools.StatusBar.Items[1]=Bereit\n"
    "Form_Tools.Dock.Caption=Fehler\n"
    "[Form1]\nForm1.Caption=Monitor\nForm1.Btn.Caption=Los\n"
    "[Form_Child]\nForm_Child.Caption=Kind\nForm_Child.Btn.Caption=Kindknopf\n";

class FormTextsTest : public ::testing::Test {
protected:
  void SetUp() override {
    dir.write("Language/Data_Tst.txt", kData);
    dir.write("Language/Message_Tst.txt", "[Message]\n");
    TLanguageSetup s;
    s.languageDir = dir.file("Language");
    lang = std::make_unique<TLanguage>(s);  // first run picks English: no files, no texts
    ASSERT_TRUE(lang->ChangeLanguage("Data_Tst.txt"));
  }
  TestDir dir;
  std::unique_ptr<TLanguage> lang;
};

}  // namespace

TEST_F(FormTextsTest, AppliesTextsByObjectNameAndClass) {
  QMainWindow w;
  w.setObjectName("Form_Tools");
  auto* central = new QWidget(&w);
  w.setCentralWidget(central);
  auto make = [&](auto* widget, const char* name) {
    widget->setObjectName(name);
    return widget;
  };
  auto* ok = make(new QPushButton("OK", central), "cxButton_OK");
  auto* label = make(new QLabel("Label", central), "Label1");
  auto* check = make(new QCheckBox("Load default", central), "cxCheckBox_LoadDefaultLayout");
  auto* locked = make(new QCheckBox("Locked", central), "cxCheckBox_Locked");
  SetObjectTag(locked, -1);
  const QFont lockedFont = locked->font();
  auto* combo = make(new QComboBox(central), "cxComboBox_Language");
  combo->addItems({"English", "Chinese", "Other"});
  combo->setCurrentIndex(1);
  auto* group = make(new QGroupBox("Group", central), "RadioGroup1");
  new QRadioButton("one", group);
  auto* two = new QRadioButton("two", group);
  auto* tabs = make(new QTabWidget(central), "Pages");
  tabs->addTab(new QWidget, "A");
  auto* pageB = make(new QWidget, "PageB");
  tabs->addTab(pageB, "B");
  auto* tree = make(new QTreeWidget(central), "Tree");
  tree->setHeaderLabels({"Name", "Value"});
  tree->setProperty("columnNames", QStringList{"ColumnName", "ColumnValue"});
  tree->addTopLevelItem(new QTreeWidgetItem(QStringList{"root"}));
  auto* act = make(new QAction("Open", &w), "ActOpen");
  auto* menu = make(new QMenu("File", &w), "MenuFile");
  menu->addAction(act);
  auto* status = make(new QStatusBar(&w), "StatusBar");
  w.setStatusBar(status);
  status->addWidget(new QLabel("p0"));
  auto* panel1 = new QLabel("p1");
  status->addWidget(panel1);
  auto* dock = make(new QDockWidget("Errors", &w), "Dock");
  w.addDockWidget(Qt::BottomDockWidgetArea, dock);

  ApplyFormTexts(*lang, &w);

  EXPECT_EQ(w.windowTitle(), "Werkzeuge");
  EXPECT_EQ(w.font().family(), "Liberation Mono");
  EXPECT_EQ(w.font().pointSize(), 13);
  EXPECT_EQ(ok->text(), "Gut");
  EXPECT_EQ(ok->font().pointSize(), 13);
  EXPECT_EQ(label->text(), "Etikett");
  EXPECT_EQ(check->text(), "Standard");
  EXPECT_EQ(locked->text(), "Locked");  // tag -1: untouched
  EXPECT_EQ(locked->font(), lockedFont);
  EXPECT_EQ(combo->itemText(0), "Englisch");
  EXPECT_EQ(combo->itemText(1), "Chinesisch");
  EXPECT_EQ(combo->itemText(2), "Other");
  EXPECT_EQ(combo->currentIndex(), 1);
  EXPECT_EQ(group->title(), "Gruppe");
  EXPECT_EQ(two->text(), "Zwei");
  EXPECT_EQ(tabs->tabText(0), "Seite A");
  EXPECT_EQ(tabs->tabText(1), "Seite B");
  EXPECT_EQ(tree->headerItem()->text(0), "Bezeichnung");
  EXPECT_EQ(tree->headerItem()->text(1), "Wert");
  EXPECT_EQ(tree->topLevelItem(0)->text(0), "Wurzel");
  EXPECT_EQ(act->text(), "Oeffnen");
  EXPECT_EQ(act->toolTip(), "Oeffnet");
  EXPECT_EQ(menu->title(), "Datei");
  EXPECT_EQ(panel1->text(), "Bereit");
  EXPECT_EQ(dock->windowTitle(), "Fehler");
}

TEST_F(FormTextsTest, ChildWindowsAndEditorFonts) {
  QMainWindow main;
  main.setObjectName("Form_Tools");
  auto* mdi = new QMdiArea(&main);
  main.setCentralWidget(mdi);
  auto* child = new TForm1;
  child->setObjectName("Form1_3");
  auto* btn = new QPushButton("Go", child);
  btn->setObjectName("Btn");
  SetObjectTag(child, 2);  // a ladder editor keeps its window font
  child->setFont(QFont("DejaVu Sans Mono", 11));
  const QFont childFont = child->font();
  mdi->addSubWindow(child);

  ApplyFormTexts(*lang, &main);
  EXPECT_EQ(btn->text(), "Go");  // the main window does not enter its MDI children

  ApplyFormTexts(*lang, child);
  EXPECT_EQ(child->windowTitle(), "Monitor");
  EXPECT_EQ(btn->text(), "Los");
  EXPECT_EQ(child->font().family(), childFont.family());
  EXPECT_EQ(child->font().pointSize(), 11);
  EXPECT_EQ(btn->font().family(), "Liberation Mono");
}

TEST_F(FormTextsTest, ListsTheKeysItLooksUpAndKeptCaptionsAndHeaderViews) {
  QWidget w;
  w.setObjectName("Form_Tools");
  w.setWindowTitle("Tools");
  auto* ok = new QPushButton("OK", &w);
  ok->setObjectName("cxButton_OK");
  auto* locked = new QLabel("Locked", &w);
  locked->setObjectName("cxLabel_Locked");
  SetObjectTag(locked, -1);
  auto* open = new QAction("&Open", &w);
  open->setObjectName("ActOpen");
  auto* tipped = new QAction("Save", &w);
  tipped->setObjectName("ActSave");
  tipped->setToolTip("Saves the file");
  auto* view = new QTreeView(&w);
  view->setObjectName("Tree");
  auto* model = new QStandardItemModel(0, 2, view);
  model->setHorizontalHeaderLabels({"Name", "Value"});
  view->setModel(model);
  TakeHeaderTexts(view);
  const QFont font = w.font();

  std::vector<std::pair<std::string, std::string>> keys;
  for (const TFormTextKey& k : FormTextKeys(&w)) {
    EXPECT_EQ(k.section, "Form_Tools");
    keys.push_back({k.key, k.shown});
  }
  EXPECT_EQ(keys, (std::vector<std::pair<std::string, std::string>>{
                      {"Form_Tools.Caption", "Tools"},
                      {"Form_Tools.cxButton_OK.Caption", "OK"},
                      {"Form_Tools.ActOpen.Caption", "&Open"},
                      {"Form_Tools.ActOpen.Hint", ""},  // no tool tip of its own
                      {"Form_Tools.ActSave.Caption", "Save"},
                      {"Form_Tools.ActSave.Hint", "Saves the file"},
                      {"Form_Tools.Tree.Items[0].Caption", "Name"},
                      {"Form_Tools.Tree.Items[1].Caption", "Value"}}));
  EXPECT_EQ(w.font(), font);  // listing changes nothing

  // A kept caption is not looked up; a header view takes its texts.
  KeepCaption(&w);
  EXPECT_EQ(FormTextKeys(&w).front().key, "Form_Tools.cxButton_OK.Caption");
  ApplyFormTexts(*lang, &w);
  EXPECT_EQ(w.windowTitle(), "Tools");
  EXPECT_EQ(ok->text(), "Gut");
  EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), "Name");
  EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), "Wert");
}

TEST(FormTexts, NoDataFileKeepsTextsAndFont) {
  TestDir dir;
  TLanguageSetup s;
  s.languageDir = dir.file("Language");  // empty folder
  TLanguage lang(s);
  ASSERT_FALSE(lang.HasDataTexts());
  QWidget w;
  w.setObjectName("Form_Tools");
  w.setWindowTitle("Tools");
  const QFont font = w.font();
  ApplyFormTexts(lang, &w);
  EXPECT_EQ(w.windowTitle(), "Tools");
  EXPECT_EQ(w.font(), font);
}

#include "formtexts_test.moc"
