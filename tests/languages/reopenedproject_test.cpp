// What a Chinese user reads after the steps that once left English behind:
// a language chosen while a compiled project is open (the step count, the
// error list, the windows open), the parameter dialog's OK (the XY chart's
// units), the project file dialogs (their file types, their list's sizes, types
// and dates), and a project saved in English, closed and opened again (the
// stored window titles).
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>
#include <string>
#include <vector>

#include "../editors/modalanswers.h"
#include "childwindows.h"
#include "compilecommands.h"
#include "errorlist.h"
#include "languageprogram.h"
#include "monitorforms.h"
#include "statusbar.h"
#include "syneditorform.h"

using namespace languagetest;

namespace {

// The project file dialog the command opens, through its real exec(): its
// file types as the combo lists them, `path` typed as the file name and
// the dialog's Open or Save button clicked. A message box before the
// dialog (a modified project) is answered No and kept; one the dialog
// itself asks (a file to replace) fails the run.
struct TFileDialogRun {
  std::vector<std::string> fileTypes;
  // The Size, Type and Date Modified cells of the file list in its detail
  // view (each file and folder of the dialog's folder).
  std::vector<std::string> listCells;
  std::vector<std::string> boxes;
  bool shown = false;
};

TFileDialogRun RunFileDialog(QAction* command, const std::string& path, const std::string& grabName) {
  TFileDialogRun run;
  QPointer<QFileDialog> answered;
  TModalAnswers answers([&](QWidget* modal, int) {
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      run.boxes.push_back(box->text().toStdString());
      QAbstractButton* no = box->button(QMessageBox::No);
      QTest::mouseClick(no ? no : box->escapeButton(), Qt::LeftButton);
      if (answered && answered->isVisible()) {
        ADD_FAILURE() << "the file dialog asked \"" << run.boxes.back() << "\" for " << path;
        answered->reject();
      }
      return;
    }
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    if (dialog && dialog == answered) return;  // its button is about to be clicked
    if (!dialog) {
      ADD_FAILURE() << "an unexpected dialog " << modal->metaObject()->className();
      modal->close();
      return;
    }
    answered = dialog;
    run.shown = true;
    auto* types = dialog->findChild<QComboBox*>("fileTypeCombo");
    auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
    auto* buttons = dialog->findChild<QDialogButtonBox*>("buttonBox");
    if (!types || !name || !buttons) {
      ADD_FAILURE() << "the file dialog lacks its file types, name or buttons";
      dialog->reject();
      return;
    }
    for (int i = 0; i < types->count(); ++i) run.fileTypes.push_back(types->itemText(i).toStdString());
    // The list shown in detail, as its button shows it; its cells once the
    // folder is read.
    auto* detail = dialog->findChild<QToolButton*>("detailModeButton");
    auto* list = dialog->findChild<QTreeView*>("treeView");
    if (detail && list) {
      QTest::mouseClick(detail, Qt::LeftButton);
      QTest::qWaitFor([list] { return list->isVisible() && list->model()->rowCount(list->rootIndex()) > 0; }, 30000);
      for (int r = 0; r < list->model()->rowCount(list->rootIndex()); ++r)
        for (int c : {1, 2, 3})
          if (!list->isColumnHidden(c))
            run.listCells.push_back(list->model()->index(r, c, list->rootIndex()).data().toString().toStdString());
    } else {
      ADD_FAILURE() << "the file dialog lacks its detail view";
    }
    Grab(dialog, grabName);
    QTest::qWaitForWindowExposed(dialog);
    dialog->activateWindow();
    QTest::qWaitForWindowActive(dialog);
    // Typed as a user types it, into the focused name field: the file list
    // follows the name.
    name->setFocus();
    name->selectAll();
    QTest::keyClicks(name, QString::fromStdString(path));
    QPushButton* accept = buttons->button(QDialogButtonBox::Open) ? buttons->button(QDialogButtonBox::Open)
                                                                  : buttons->button(QDialogButtonBox::Save);
    // Clicked once this answer is over, so that a question the dialog asks
    // is answered too.
    QTimer::singleShot(0, accept, [accept] { QTest::mouseClick(accept, Qt::LeftButton); });
  });
  command->trigger();
  return run;
}

void ExpectChineseFileTypes(const TFileDialogRun& run, const std::string& dialog, const std::string& language) {
  EXPECT_TRUE(run.shown) << dialog;
  EXPECT_EQ(run.fileTypes.size(), 2u) << dialog;
  for (const std::string& type : run.fileTypes) {
    const std::string english = EnglishLeft(QString::fromStdString(type));
    EXPECT_TRUE(english.empty()) << language << ": the " << dialog << " dialog lists the file type \"" << type << "\" ("
                                 << english << ")";
  }
  // Its list's sizes, types and dates, the project files' and the folders'.
  EXPECT_FALSE(run.listCells.empty()) << dialog;
  for (const std::string& cell : run.listCells) {
    const std::string english = EnglishLeft(QString::fromStdString(cell));
    EXPECT_TRUE(english.empty()) << language << ": the " << dialog << " dialog's list shows \"" << cell << "\" ("
                                 << english << ")";
  }
}

// Compile, its closing message answered on screen.
void Compile(TProgram& p) {
  TModalAnswers answers([](QWidget* modal, int) {
    if (auto* box = qobject_cast<QMessageBox*>(modal); box && box->button(QMessageBox::Ok))
      QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
  });
  p.Act("dxBarButton_Compile")->trigger();
}

// A program written into the IL window, compiled there.
void CompileInTheILWindow(TProgram& p, const char* il) {
  auto* editor = p.W().Children().GetILEditorForm();
  ASSERT_NE(editor, nullptr);
  editor->SetILText(il);
  p.W().Children().Area().setActiveSubWindow(p.W().Children().SubWindowOf(editor));
  Compile(p);
}

void ExpectNoEnglish(TProgram& p, const std::string& when, const std::string& language) {
  QCoreApplication::sendPostedEvents();
  for (const std::string& left : EnglishOn(&p.W(), language)) ADD_FAILURE() << when << ": " << left;
}

}  // namespace

TEST(LanguageWindows, AChineseUserReadsNoEnglishAfterASwitchTheParameterDialogAndAReopenedProject) {
  for (const TShipped& language : Shipped) {
    if (!language.chinese) continue;
    SCOPED_TRACE(language.name);
    // An English user's project: a program in the IL window, compiled,
    // saved through the save dialog.
    TProgram p("English");
    p.NewProject();
    CompileInTheILWindow(p, "O100\r\nLD X0\r\nOUT Y0\r\nM102\r\n");
    const QString steps = p.W().Status().Text(10);
    ASSERT_TRUE(steps.endsWith(" Steps")) << steps.toStdString();
    const std::string project = (p.dir.path() / "Work.pqz").string();
    ASSERT_TRUE(RunFileDialog(p.Act("dxBarButtonSave"), project, "savedialog_Eng").shown);
    ASSERT_TRUE(std::filesystem::exists(project));
    ASSERT_NE(p.dir.read("Work.pqz").find("MDIChildInfo=1,Instruction,"), std::string::npos);

    // The language chosen with the project open: the step count shown
    // before reads in it.
    SwitchTo(p, language.name);
    const QString count = steps.left(steps.indexOf(' '));
    EXPECT_EQ(p.W().Status().Text(10).toStdString(), count.toStdString() + " " + Translate("Steps"));
    ExpectNoEnglish(p, "after the switch", language.name);
    Grab(&p.W(), std::string("main_switched_") + language.suffix);

    // Options > Parameter, OK: the XY chart shows its units anew.
    ASSERT_NE(p.W().Children().FindXYChartForm(), nullptr);
    WhenShown<QDialog>([](QDialog& d) {
      auto* ok = d.findChild<QPushButton*>("cxButton_OK");
      ASSERT_NE(ok, nullptr);
      QTest::mouseClick(ok, Qt::LeftButton);
    });
    p.Act("dxBarLargeButton_Para")->trigger();
    ExpectNoEnglish(p, "after the parameter dialog", language.name);
    Grab(p.W().Children().FindXYChartForm(), std::string("xychart_after_parameters_") + language.suffix);

    // Closed and opened again through the open dialog: the window titles
    // the file stores, the tree and the panels in the language.
    p.Act("dxBarButtonClose")->trigger();
    ASSERT_FALSE(p.W().Children().FindILEditor());
    const TFileDialogRun open =
        RunFileDialog(p.Act("dxBarButtonOpen"), project, std::string("opendialog_") + language.suffix);
    ExpectChineseFileTypes(open, "Open", language.name);
    QWidget* reopened = p.W().Children().FindILEditor();
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->windowTitle().toStdString(), Translate("Instruction"));
    p.W().ProjectTreeControl()->expandAll();
    ExpectNoEnglish(p, "after reopening", language.name);
    Grab(&p.W(), std::string("main_reopened_") + language.suffix);

    // Saved under another name: the file keeps the titles in English.
    const std::string copy = (p.dir.path() / "Copy.pqz").string();
    const TFileDialogRun save =
        RunFileDialog(p.Act("dxBarButtonSaveAs"), copy, std::string("savedialog_") + language.suffix);
    ExpectChineseFileTypes(save, "Save As", language.name);
    const std::string saved = p.dir.read("Copy.pqz");
    EXPECT_NE(saved.find("MDIChildInfo=1,Instruction,"), std::string::npos);

    // Compiled in the language, then back in English: the count and the
    // titles read as they were made.
    p.W().Children().Area().setActiveSubWindow(p.W().Children().SubWindowOf(reopened));
    Compile(p);
    EXPECT_EQ(p.W().Status().Text(10).toStdString(), count.toStdString() + " " + Translate("Steps"));
    SwitchTo(p, "English");
    EXPECT_EQ(p.W().Status().Text(10), steps);
    EXPECT_EQ(reopened->windowTitle().toStdString(), "Instruction");
  }
}

// A new IL window made in a Chinese language is written as the project
// stores it, in English: the file opens with its title in any language.
TEST(LanguageWindows, TheILWindowOfAChineseUsersNewProjectIsSavedWithItsEnglishTitle) {
  for (const TShipped& language : Shipped) {
    if (!language.chinese) continue;
    SCOPED_TRACE(language.name);
    TProgram p(language.name);
    p.NewProject();
    QWidget* il = p.W().Children().FindILEditor();
    ASSERT_NE(il, nullptr);
    EXPECT_EQ(il->windowTitle().toStdString(), Translate("Instruction"));
    const std::string project = (p.dir.path() / "New.pqz").string();
    const TFileDialogRun save =
        RunFileDialog(p.Act("dxBarButtonSave"), project, std::string("newsave_") + language.suffix);
    ExpectChineseFileTypes(save, "Save", language.name);
    EXPECT_NE(p.dir.read("New.pqz").find("MDIChildInfo=1,Instruction,"), std::string::npos);
    SwitchTo(p, "English");
    EXPECT_EQ(il->windowTitle().toStdString(), "Instruction");
  }
}

// The windows and the error list open when the language changes follow it:
// an English user's compile errors, a ladder, a CAM chart, a monitor table,
// the memory views and the device comments; then the parameter dialog,
// left on its Speed page in English, opened in the new language.
TEST(LanguageWindows, TheWindowsAndTheErrorListOpenWhenTheLanguageChangesFollowIt) {
  for (const TShipped& language : Shipped) {
    if (!language.chinese) continue;
    SCOPED_TRACE(language.name);
    TProgram p("English");
    p.NewProject();
    CompileInTheILWindow(p, "O100\r\nLD X0\r\nOUT Y0\r\nFOO Y1\r\nM102\r\n");
    ASSERT_GT(p.W().CompileCommands().ErrorList->Count(), 0);
    WhenShown<TForm_NewMonTable>([](TForm_NewMonTable& d) {
      d.cxTextEdit_MonTableName->setText(QString::fromUtf8("表"));
      QTest::mouseClick(d.cxButton_OK, Qt::LeftButton);
    });
    p.Act("dxBarLargeButton_addMon")->trigger();
    // The parameter dialog left on its Speed page.
    WhenShown<QDialog>([](QDialog& d) {
      auto* pages = d.findChild<QTabWidget*>("cxPageControl_Parameter");
      ASSERT_NE(pages, nullptr);
      QTest::mouseClick(pages->tabBar(), Qt::LeftButton, {}, pages->tabBar()->tabRect(1).center());
      ASSERT_EQ(pages->currentWidget()->objectName(), "cxTabSheet_Speed");
      d.reject();
    });
    p.Act("dxBarLargeButton_Para")->trigger();
    for (const char* command :
         {"dxBarLargeButton_ViewLadder", "dxBarLargeButton_AddCAMChart", "dxBarLargeButton_EditBitMem",
          "dxBarLargeButton_EditRegMem", "dxBarLargeButton_DevCmtTable"})
      p.Act(command)->trigger();

    SwitchTo(p, language.name);
    p.Act("dxBarLargeButton_ErrMsg")->trigger();
    ExpectNoEnglish(p, "after the switch", language.name);
    Grab(&p.W(), std::string("main_errors_switched_") + language.suffix);
    WhenShown<QDialog>([&](QDialog& d) {
      for (const std::string& left : EnglishOn(&d, language.name)) ADD_FAILURE() << "the parameter dialog: " << left;
      Grab(&d, std::string("parameters_switched_") + language.suffix);
      d.reject();
    });
    p.Act("dxBarLargeButton_Para")->trigger();
  }
}

// The XY chart's title reads in the language and the project stores it in
// English, as it stores the other windows' titles; a project an earlier
// version stored with the title in Chinese opens with the title of the
// language and saves it in English.
TEST(LanguageWindows, TheXYChartsTitleIsStoredInEnglishAndReadInEitherForm) {
  const std::string english = "MDIChildInfo=3,X/Y Chart,";
  for (const TShipped& language : Shipped) {
    if (!language.chinese) continue;
    SCOPED_TRACE(language.name);
    TProgram p(language.name);
    p.NewProject();
    QWidget* chart = p.W().Children().FindXYChartForm();
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->windowTitle().toStdString(), Translate("X/Y Chart"));
    ASSERT_TRUE(RunFileDialog(p.Act("dxBarButtonSave"), (p.dir.path() / "New.pqz").string(), "xysave").shown);
    const std::string saved = p.dir.read("New.pqz");
    ASSERT_NE(saved.find(english), std::string::npos);
    for (const char* stored : {"X/Y 圖", "X/Y 图"}) {
      std::string older = saved;
      older.replace(older.find(english), english.size(), std::string("MDIChildInfo=3,") + stored + ",");
      p.dir.write("New.pqz", older);
      ASSERT_TRUE(p.W().ProjectCommands().OpenProjectFile((p.dir.path() / "New.pqz").string())) << stored;
      chart = p.W().Children().FindXYChartForm();
      ASSERT_NE(chart, nullptr);
      EXPECT_EQ(chart->windowTitle().toStdString(), Translate("X/Y Chart")) << stored;
      ASSERT_TRUE(p.W().ProjectCommands().SaveProject(false));
      EXPECT_NE(p.dir.read("New.pqz").find(english), std::string::npos) << stored;
    }
  }
}
