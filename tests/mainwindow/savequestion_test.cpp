// Every change a user makes to what the project file keeps asks the save
// question before the project goes: in each window that keeps content (the
// servo drives, monitor tables and their rows, device comments typed,
// pasted and imported, CAM charts and their stroke table, initial stroke,
// B-spline and resolution, the memory views, protection, model and title),
// through every command that asks it. Yes writes the change, No leaves the
// file as it was, Save clears the question; a project just opened, a window
// moved, a language switched and monitoring values ask nothing.
//
// Every dialog is the real one, run by its own exec() and answered on
// screen (the save question's QMessageBox too).
#include <Qsci/qsciscintilla.h>
#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>
#include <QTreeWidget>
#include <cctype>
#include <filesystem>
#include <functional>

#include "../comm/peerprocess.h"
#include "bitviewform.h"
#include "colorstringgrid.h"
#include "comminfo.h"
#include "devcomform.h"
#include "devnamegoto.h"
#include "dialoganswers.h"
#include "mainwindowtest.h"
#include "monitorforms.h"
#include "monitortabledialogs.h"
#include "monitortableform.h"
#include "monitorthread.h"
#include "motionchartform.h"
#include "projectinfo.h"
#include "projecttree.h"
#include "servoforms.h"
#include "strokesettingform.h"
#include "syneditorform.h"
#include "toolsform.h"
#include "transferform.h"
#include "wordviewform.h"

namespace {

using mwtest::DialogAnswers;

const std::string QuestionHead = "Do you want to save the modified project to file ";

size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

// Only the save questions among the boxes' texts.
std::vector<std::string> Questions(const std::vector<std::string>& boxes) {
  std::vector<std::string> questions;
  for (const std::string& box : boxes)
    if (box.rfind(QuestionHead, 0) == 0) questions.push_back(box);
  return questions;
}

class SaveQuestion : public mwtest::MainWindowTest {
protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    // Every shipped language (English first, as the tests' texts are).
    std::filesystem::create_directories(dir.path() / "Language");
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(QZ_SOURCE_DIR) / "data" / "Language"))
      std::filesystem::copy(entry.path(), dir.path() / "Language" / entry.path().filename(),
                            std::filesystem::copy_options::overwrite_existing);
    dir.write("Sys/QZ.ini", "[MainForm]\nFirstRun=0\nLanguage=English\n");
    CopyExamples();
    base = dir.file("Project/Base.pqz");
    work = dir.file("Project/Work.pqz");
  }
  void TearDown() override {
    EXPECT_TRUE(answers.Done()) << "dialogs expected but not seen";
    MainWindowTest::TearDown();
  }
  TEBarMDIDemoMainForm& Start() {
    form = std::make_unique<TEBarMDIDemoMainForm>();
    form->show();
    form->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
    return *form;
  }
  static void Settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  }
  // The window of a widget made the active one, as a click on it makes it
  // (a modal dialog that closed leaves none active here).
  static void Activate(QWidget* widget) {
    QApplication::setActiveWindow(widget->window());
    Settle();
  }
  // A menu command; its dialogs are answered by `answers`, and the command
  // has ended when this returns.
  void Run(TEBarMDIDemoMainForm& w, const char* item) {
    QAction* action = Act(w, item);
    ASSERT_NE(action, nullptr);
    ASSERT_TRUE(action->isEnabled()) << item;
    action->trigger();
    Settle();
  }
  void NewProject(TEBarMDIDemoMainForm& w) {
    answers.Dialog(
        [](QDialog& d) { QTest::mouseClick(qobject_cast<TForm_PrjSetting*>(&d)->cxButton_OK, Qt::LeftButton); });
    Run(w, "dxBarButtonNew");
  }
  void Open(TEBarMDIDemoMainForm& w, const std::string& path) {
    answers.File(path);
    Run(w, "dxBarButtonOpen");
    ASSERT_EQ(w.Project().ProjectName, std::filesystem::path(path).stem().string());
  }
  // The working copy of the base project, opened.
  void OpenWork(TEBarMDIDemoMainForm& w) {
    std::filesystem::copy_file(base, work, std::filesystem::copy_options::overwrite_existing);
    Open(w, work);
  }

  // ---- The tree ----
  static QTreeWidgetItem* ItemOf(TEBarMDIDemoMainForm& w, TTreeRole role) { return mwtest::TreeItemOf(w, role); }
  static void DoubleClick(TEBarMDIDemoMainForm& w, QTreeWidgetItem* item) {
    mwtest::DoubleClickTreeItem(w, item);
    Settle();
  }
  // The item of the node's pop-up menu clicked, as a right click shows it.
  static void TreeMenu(TEBarMDIDemoMainForm& w, QTreeWidgetItem* item, const char* name) {
    mwtest::ChooseTreeMenuItem(w, item, name);
  }

  // ---- The windows ----
  template <class T>
  static T* Active(TEBarMDIDemoMainForm& w) {
    return qobject_cast<T*>(w.Children().ActiveChild());
  }
  static TForm1* Table(TEBarMDIDemoMainForm& w) {
    DoubleClick(w, ItemOf(w, TTreeRole::MonitorTable));
    return Active<TForm1>(w);
  }
  static TForm_MotionChart* Chart(TEBarMDIDemoMainForm& w) {
    DoubleClick(w, ItemOf(w, TTreeRole::CamChart));
    return Active<TForm_MotionChart>(w);
  }
  // A cell of the table typed over: F2 opens its editor, its text is
  // selected and typed over in one burst, Enter (Tab in the comment memo,
  // where Enter starts a line) ends the edit.
  static void TypeIntoCell(QAbstractItemView* view, const QModelIndex& index, const QString& text) {
    Activate(view);
    view->setFocus();
    view->setCurrentIndex(index);
    QTest::keyClick(view, Qt::Key_F2);
    QWidget* editor = QApplication::focusWidget();
    ASSERT_TRUE(editor && editor != view) << "no cell editor opened";
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, qobject_cast<QPlainTextEdit*>(editor) ? Qt::Key_Tab : Qt::Key_Return);
    Settle();
  }
  // The stroke table of the chart, worked by `act` and closed by it.
  void DataSetting(TForm_MotionChart* chart, std::function<void(TForm_StrokeSetting&)> act) {
    ASSERT_NE(chart, nullptr);
    answers.Dialog([act](QDialog& d) { act(*qobject_cast<TForm_StrokeSetting*>(&d)); });
    QTest::mouseClick(chart->findChild<QPushButton*>("cxButton4"), Qt::LeftButton);
    Settle();
  }

  // The base project: a servo drive, a monitor table of D100 (commented
  // "Speed") and X1, a CAM chart, saved as Base.pqz and closed.
  void MakeBase(TEBarMDIDemoMainForm& w) {
    NewProject(w);
    answers.Dialog(
        [](QDialog& d) { QTest::mouseClick(qobject_cast<TForm_NewServoDrive*>(&d)->cxButton_OK, Qt::LeftButton); });
    TreeMenu(w, ItemOf(w, TTreeRole::ServoRoot), "dxBarLargeButton_AddServoDrive");
    answers.Dialog([](QDialog& d) {
      auto& dialog = *qobject_cast<TForm_NewMonTable*>(&d);
      dialog.cxTextEdit_MonTableName->setText("Axes");
      QTest::mouseClick(dialog.cxButton_OK, Qt::LeftButton);
    });
    TreeMenu(w, ItemOf(w, TTreeRole::ProgramRoot), "dxBarLargeButton_addMon");
    TForm1* table = Active<TForm1>(w);
    ASSERT_NE(table, nullptr);
    TypeIntoCell(table->cxTreeList1, table->cxTreeList1->model()->index(0, DeviceColumn), "D100");
    TypeIntoCell(table->cxTreeList1, table->cxTreeList1->model()->index(1, DeviceColumn), "X1");
    ASSERT_EQ(table->GetCellText(1, CommentColumn), "Input X1");
    TypeIntoCell(table->cxTreeList1, table->cxTreeList1->model()->index(0, CommentColumn), "Speed");
    ASSERT_EQ(w.Project().DevComments.at("D100"), "Speed");
    TreeMenu(w, ItemOf(w, TTreeRole::CamRoot), "dxBarLargeButton_AddCAMChart");
    ASSERT_EQ(w.Project().GetCamChartCount(), 1);
    answers.File(base);
    Run(w, "dxBarButtonSaveAs");
    ASSERT_TRUE(std::filesystem::exists(base));
    Run(w, "dxBarButtonClose");
    ASSERT_FALSE(w.ProjectCommands().HasProjectTree());
    ASSERT_TRUE(answers.boxes.empty()) << answers.boxes.front();
    baseBytes = dir.read("Project/Base.pqz");
  }

public:
  // One change in a window and what its file then holds.
  struct TEdit {
    const char* what;
    std::function<void(SaveQuestion&, TEBarMDIDemoMainForm&)> edit;
    std::function<bool(const std::string& file)> written;
  };
  static std::vector<TEdit> Edits();

protected:
  DialogAnswers answers;
  std::string base, work, baseBytes;
};

// Each change is a case of its own (on a base project of its own).
class SaveQuestionOfAChange : public SaveQuestion, public ::testing::WithParamInterface<SaveQuestion::TEdit> {};

void PrintTo(const SaveQuestion::TEdit& e, std::ostream* os) { *os << e.what; }

// "servo drives: one added" -> "ServoDrivesOneAdded".
std::string CaseName(const std::string& what) {
  std::string name;
  bool upper = true;
  for (const char c : what) {
    if (c == '\'') continue;
    if (std::isalnum(static_cast<unsigned char>(c))) {
      name += upper ? char(std::toupper(static_cast<unsigned char>(c))) : c;
      upper = false;
    } else {
      upper = true;
    }
  }
  return name;
}

std::vector<SaveQuestion::TEdit> SaveQuestion::Edits() {
  using S = SaveQuestion;
  using W = TEBarMDIDemoMainForm;
  const auto has = [](std::string text) { return [text](const std::string& file) { return Count(file, text) > 0; }; };
  return {
      {"IL window: a line typed",
       [](S&, W& w) {
         Act(w, "dxBarLargeButton_ViewIL")->trigger();
         TSynEditorForm* il = w.Children().ILEditorForm();
         ASSERT_NE(il, nullptr);
         Activate(il);
         il->Editor->setFocus();
         QTest::keyClick(il->Editor, Qt::Key_End, Qt::ControlModifier);
         QTest::keyClicks(il->Editor, "/* changed */");
       },
       has("/* changed */")},
      {"servo drives: one added",
       [](S& s, W& w) {
         s.answers.Dialog([](QDialog& d) {
           QTest::mouseClick(qobject_cast<TForm_NewServoDrive*>(&d)->cxButton_OK, Qt::LeftButton);
         });
         TreeMenu(w, ItemOf(w, TTreeRole::ServoRoot), "dxBarLargeButton_AddServoDrive");
       },
       [](const std::string& file) { return Count(file, "NodeId=") == 2; }},
      {"servo drives: one deleted",
       [](S& s, W& w) {
         s.answers.Box(QMessageBox::Yes);  // the question before the deletion
         TreeMenu(w, ItemOf(w, TTreeRole::ServoDrive), "dxBarLargeButton_DelServoDrive");
       },
       [](const std::string& file) { return Count(file, "NodeId=") == 0; }},
      {"monitor tables: one added",
       [](S& s, W& w) {
         s.answers.Dialog([](QDialog& d) {
           auto& dialog = *qobject_cast<TForm_NewMonTable*>(&d);
           dialog.cxTextEdit_MonTableName->setText("Speeds");
           QTest::mouseClick(dialog.cxButton_OK, Qt::LeftButton);
         });
         TreeMenu(w, ItemOf(w, TTreeRole::ProgramRoot), "dxBarLargeButton_addMon");
       },
       has("FormTitle=Speeds0")},
      {"monitor tables: one deleted",
       [](S& s, W& w) {
         s.answers.Box(QMessageBox::Yes);  // the question before the deletion
         TreeMenu(w, ItemOf(w, TTreeRole::MonitorTable), "dxBarLargeButton_delMon");
       },
       [](const std::string& file) { return Count(file, "FormTitle=Axes0") == 0; }},
      {"monitor tables: one renamed",
       [](S& s, W& w) {
         s.answers.Dialog([](QDialog& d) {
           auto& dialog = *qobject_cast<TForm_NewMonTable*>(&d);
           dialog.cxTextEdit_MonTableName->setText("Feeds");
           QTest::mouseClick(dialog.cxButton_OK, Qt::LeftButton);
         });
         TreeMenu(w, ItemOf(w, TTreeRole::MonitorTable), "dxBarLargeButton_renameMon");
       },
       has("FormTitle=Feeds")},
      {"monitor table: a device typed into a row",
       [](S&, W& w) {
         TForm1* table = Table(w);
         ASSERT_NE(table, nullptr);
         TypeIntoCell(table->cxTreeList1, table->cxTreeList1->model()->index(2, DeviceColumn), "D200");
       },
       has("D200\t")},
      {"monitor table: a comment typed into a row",
       [](S&, W& w) {
         TForm1* table = Table(w);
         ASSERT_NE(table, nullptr);
         TypeIntoCell(table->cxTreeList1, table->cxTreeList1->model()->index(0, CommentColumn), "Feed rate");
       },
       has("Feed rate")},
      {"monitor table: a row's radix changed",
       [](S& s, W& w) {
         TForm1* table = Table(w);
         ASSERT_NE(table, nullptr);
         table->cxTreeList1->selectRow(0);
         s.answers.Dialog([](QDialog& d) {
           auto& dialog = *qobject_cast<TForm_ChangeRadix*>(&d);
           dialog.cxComboBox_Radix->setCurrentText("h16");
           QTest::mouseClick(dialog.cxButton_OK, Qt::LeftButton);
         });
         s.Run(w, "dxBarLargeButton_ChageRadix");
       },
       has("D100\th16")},
      {"monitor table: a row deleted",
       [](S& s, W& w) {
         TForm1* table = Table(w);
         ASSERT_NE(table, nullptr);
         table->cxTreeList1->setFocus();
         table->cxTreeList1->selectRow(0);
         s.Run(w, "dxBarButtonCut");
       },
       [](const std::string& file) { return Count(file, "D100\t") == 0; }},
      {"device comments: one typed",
       [](S& s, W& w) {
         s.Run(w, "dxBarLargeButton_DevCmtTable");
         auto* comments = Active<TForm_DevCom>(w);
         ASSERT_NE(comments, nullptr);
         QLineEdit* editor = comments->CommentGrid->Editor();
         ASSERT_NE(editor, nullptr);
         ASSERT_EQ(comments->CommentGrid->NameAt(comments->CommentGrid->currentRow()), "X0");
         Activate(editor);
         editor->setFocus();
         editor->selectAll();
         QTest::keyClicks(editor, "Motor on");
         QTest::keyClick(editor, Qt::Key_Return);
       },
       has("X0\r\n/*\r\nMotor on\r\n*/")},
      {"device comments: one pasted",
       [](S& s, W& w) {
         s.Run(w, "dxBarLargeButton_DevCmtTable");
         auto* comments = Active<TForm_DevCom>(w);
         ASSERT_NE(comments, nullptr);
         QGuiApplication::clipboard()->setText("Pump");
         comments->CommentGrid->setFocus();
         s.Run(w, "dxBarButtonPaste");
       },
       has("Pump")},
      {"device comments: imported",
       [](S& s, W& w) {
         s.dir.write("DevCmtData/DevCmtData.txt", "[ExportDevCmt]\r\nM5=Lamp\r\n");
         s.Run(w, "dxBarLargeButton_DevCmtTable");
         ASSERT_NE(Active<TForm_DevCom>(w), nullptr);
         s.Run(w, "dxBarLargeButton_Import");
       },
       has("M5\r\n/*\r\nLamp\r\n*/")},
      {"device comments: one deleted",
       [](S& s, W& w) {
         s.Run(w, "dxBarLargeButton_DevCmtTable");
         auto* comments = Active<TForm_DevCom>(w);
         ASSERT_NE(comments, nullptr);
         // The D page, then D100 through Jump to.
         int page = 0;
         while (page < comments->DevPg->count() && comments->DevPg->tabText(page) != "D") ++page;
         ASSERT_LT(page, comments->DevPg->count());
         QTest::mouseClick(comments->DevPg, Qt::LeftButton, {}, comments->DevPg->tabRect(page).center());
         Settle();
         s.answers.Dialog([](QDialog& d) {
           auto& go = *qobject_cast<TForm_DevNameGoto*>(&d);
           go.cxTextEdit_DevName->setText("D100");
           QTest::mouseClick(go.cxButton_OK, Qt::LeftButton);
         });
         s.Run(w, "dxBarLargeButton_JumpTo");
         ASSERT_EQ(comments->CommentGrid->NameAt(comments->CommentGrid->currentRow()), "D100");
         comments->CommentGrid->setFocus();
         s.Run(w, "dxBarButtonDelete");
       },
       [](const std::string& file) { return Count(file, "D100\r\n/*\r\nSpeed") == 0; }},
      {"CAM charts: one added",
       [](S&, W& w) { TreeMenu(w, ItemOf(w, TTreeRole::CamRoot), "dxBarLargeButton_AddCAMChart"); },
       [](const std::string& file) { return Count(file, "<MC_FORM>") == 2; }},
      {"CAM charts: one deleted",
       [](S& s, W& w) {
         s.answers.Box(QMessageBox::Yes);  // the question before the deletion
         TreeMenu(w, ItemOf(w, TTreeRole::CamChart), "dxBarLargeButton_DelCAMChart");
       },
       [](const std::string& file) { return Count(file, "<MC_FORM>") == 0; }},
      {"CAM chart: a row of its stroke table",
       [](S& s, W& w) {
         s.DataSetting(Chart(w), [](TForm_StrokeSetting& d) {
           QTreeView* view = d.TableView();
           view->setFocus();
           const QModelIndex angle = view->model()->index(0, TStrokeTable::ColAngle);
           view->setCurrentIndex(angle);
           view->edit(angle);
           QWidget* editor = view->indexWidget(angle);
           ASSERT_NE(editor, nullptr);
           QTest::keyClicks(editor, "270");
           QTest::keyClick(editor, Qt::Key_Return);
           Settle();
           QWidget* stroke = view->indexWidget(view->currentIndex());
           ASSERT_NE(stroke, nullptr);
           QTest::keyClicks(stroke, "45.5");
           QTest::keyClick(stroke, Qt::Key_Return);
           Settle();
           auto* curve = qobject_cast<QComboBox*>(view->indexWidget(view->currentIndex()));
           ASSERT_NE(curve, nullptr);
           curve->setCurrentText("Cycloid");
           QTest::keyClick(curve, Qt::Key_Return);
           Settle();
           // OK: the chart takes the row (Cancel would drop it).
           QTest::mouseClick(d.findChild<QPushButton*>("cxButton_SettingCompleted"), Qt::LeftButton);
         });
       },
       has("45.5")},
      {"CAM chart: its initial stroke",
       [](S& s, W& w) {
         s.DataSetting(Chart(w), [](TForm_StrokeSetting& d) {
           auto* stroke = d.findChild<QLineEdit*>("cxMaskEdit_InitStroke");
           ASSERT_NE(stroke, nullptr);
           stroke->setFocus();
           stroke->selectAll();
           QTest::keyClicks(stroke, "10");
           for (int c = 0; c < 3; ++c)
             d.Table().SetCell(0, TStrokeTable::ColAngle + c,
                               std::vector<std::string>{"360", "0", "Cycloid"}[size_t(c)]);
           QTest::mouseClick(d.findChild<QPushButton*>("cxButton_SettingCompleted"), Qt::LeftButton);
         });
       },
       has("InitStroke=10")},
      {"CAM chart: Apply B-Spline",
       [](S&, W& w) {
         TForm_MotionChart* chart = Chart(w);
         ASSERT_NE(chart, nullptr);
         auto* box = chart->findChild<QCheckBox*>("cxCheckBox_ApplyBSpline");
         ASSERT_NE(box, nullptr);
         QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
       },
       has("ApplyBS=1")},
      {"CAM chart: its resolution",
       [](S&, W& w) {
         TForm_MotionChart* chart = Chart(w);
         ASSERT_NE(chart, nullptr);
         auto* edit = chart->findChild<QLineEdit*>("cxMaskEdit_Resolut");
         ASSERT_NE(edit, nullptr);
         Activate(edit);
         edit->setFocus();
         edit->selectAll();
         QTest::keyClicks(edit, "512");
         QTest::keyClick(edit, Qt::Key_Return);
       },
       has("DisplacementInfo=360 100 512")},
      {"register memory: a value typed",
       [](S& s, W& w) {
         s.Run(w, "dxBarLargeButton_EditRegMem");
         auto* words = Active<TForm_WordView>(w);
         ASSERT_NE(words, nullptr);
         Activate(words);
         words->RegGrid->setFocus();
         words->RegGrid->setCurrentCell(0, 5);
         QTest::keyClick(words->RegGrid, Qt::Key_1);
         ASSERT_TRUE(words->RegGrid->IsEditorOpen());
         QTest::keyClicks(QApplication::focusWidget(), "23");
         QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
       },
       has("\r\n5\t123\r\n")},
      {"register memory: shown in hexadecimal",
       [](S& s, W& w) {
         s.Run(w, "dxBarLargeButton_EditRegMem");
         auto* words = Active<TForm_WordView>(w);
         ASSERT_NE(words, nullptr);
         ASSERT_TRUE(ClickRadio(words->DigTypeGp, "Hexadecimal"));
       },
       has("DataFormat=1")},
      {"bit memory: a relay set",
       [](S& s, W& w) {
         s.Run(w, "dxBarLargeButton_EditBitMem");
         auto* bits = Active<TForm_BitView>(w);
         ASSERT_NE(bits, nullptr);
         const QRect cell = bits->BitGrid->visualItemRect(bits->BitGrid->item(0, 3));
         QTest::mouseClick(bits->BitGrid->viewport(), Qt::LeftButton, {}, cell.center());
         QTest::mouseDClick(bits->BitGrid->viewport(), Qt::LeftButton, {}, cell.center());
       },
       has("<MREG_DATA>\r\n8\t0\t0\t")},
      {"protection: a program protected",
       [](S&, W& w) { TreeMenu(w, ItemOf(w, TTreeRole::PepOx), "dxBarLargeButton_EnableProtection"); },
       has("OxTagInfo=1")},
      {"ladder: program O100 deleted",
       [](S& s, W& w) {
         s.answers.Box(QMessageBox::Ok);
         TreeMenu(w, ItemOf(w, TTreeRole::LadderO100), "dxBarLargeButton_DelProg");
       },
       [](const std::string& file) { return Count(file, "\r\nO100\r\nNETCMD") == 0; }},
      {"QZ type: another model",
       [](S& s, W& w) {
         s.answers.Dialog([](QDialog& d) {
           auto& dialog = *qobject_cast<TForm_PrjSetting*>(&d);
           dialog.cxComboBox_QZtype->setCurrentIndex(1);
           QTest::mouseClick(dialog.cxButton_OK, Qt::LeftButton);
         });
         s.Run(w, "dxBarLargeButton_ChangeQZType");
       },
       has("Model=VK7B")},
      {"QZ type: the program title",
       [](S& s, W& w) {
         s.answers.Dialog([](QDialog& d) {
           auto& dialog = *qobject_cast<TForm_PrjSetting*>(&d);
           dialog.cxTextEdit_ProgTitle->setFocus();
           QTest::keyClicks(dialog.cxTextEdit_ProgTitle, "Press");
           QTest::mouseClick(dialog.cxButton_OK, Qt::LeftButton);
         });
         s.Run(w, "dxBarLargeButton_ChangeQZType");
       },
       has("ProgTitle=Press")},
  };
}

}  // namespace

// Each change, then Close: the question is asked; No leaves the file as it
// was, Yes writes the change; the project written opens without changes;
// after Save, Close asks nothing.
TEST_P(SaveQuestionOfAChange, EveryChangeOfTheProjectAsksOnCloseAndYesWritesItNoDropsIt) {
  const TEdit& e = GetParam();
  TEBarMDIDemoMainForm& w = Start();
  MakeBase(w);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_FALSE(e.written(baseBytes)) << "the base project holds the change already";

  // No: the file stays as it was.
  OpenWork(w);
  ASSERT_FALSE(w.ProjectCommands().IsProjectModified());
  answers.boxes.clear();
  e.edit(*this, w);
  Settle();
  ASSERT_TRUE(answers.Done());
  answers.boxes.clear();
  answers.Box(QMessageBox::No);
  Run(w, "dxBarButtonClose");
  EXPECT_EQ(Questions(answers.boxes), std::vector<std::string>{QuestionHead + work + "?"});
  EXPECT_FALSE(w.ProjectCommands().HasProjectTree());
  EXPECT_EQ(dir.read("Project/Work.pqz"), baseBytes);
  if (!answers.Done()) {  // no question: nothing more of this change
    answers.Forget();
    return;
  }

  // Yes: the change is in the file.
  OpenWork(w);
  e.edit(*this, w);
  Settle();
  answers.boxes.clear();
  answers.Box(QMessageBox::Yes);
  Run(w, "dxBarButtonClose");
  EXPECT_EQ(Questions(answers.boxes).size(), 1u);
  const std::string written = dir.read("Project/Work.pqz");
  EXPECT_TRUE(e.written(written));
  EXPECT_FALSE(w.ProjectCommands().HasProjectTree());

  // The file written opens unchanged and closes without a question.
  Open(w, work);
  EXPECT_FALSE(w.ProjectCommands().IsProjectModified());
  answers.boxes.clear();
  Run(w, "dxBarButtonClose");
  EXPECT_TRUE(Questions(answers.boxes).empty());

  // Saved: no question.
  OpenWork(w);
  e.edit(*this, w);
  Settle();
  ASSERT_TRUE(w.ProjectCommands().IsProjectModified());
  Run(w, "dxBarButtonSave");
  EXPECT_TRUE(e.written(dir.read("Project/Work.pqz")));
  EXPECT_FALSE(w.ProjectCommands().IsProjectModified());
  answers.boxes.clear();
  Run(w, "dxBarButtonClose");
  EXPECT_TRUE(Questions(answers.boxes).empty());
  ASSERT_TRUE(answers.Done());
}

INSTANTIATE_TEST_SUITE_P(Changes, SaveQuestionOfAChange, ::testing::ValuesIn(SaveQuestion::Edits()),
                         [](const ::testing::TestParamInfo<SaveQuestion::TEdit>& info) {
                           return CaseName(info.param.what);
                         });

// The status bar's panel shows "Modified" in an editor while the project
// holds a change made in another window; Save clears it.
TEST_F(SaveQuestion, TheStatusBarShowsModifiedForAChangeInAnyWindow) {
  TEBarMDIDemoMainForm& w = Start();
  MakeBase(w);
  OpenWork(w);
  Run(w, "dxBarLargeButton_ViewIL");
  ASSERT_EQ(w.Children().ActiveChildKind(), KindILEditor);
  EXPECT_EQ(w.Status().Text(2), "");
  Run(w, "dxBarLargeButton_EditRegMem");
  auto* words = Active<TForm_WordView>(w);
  ASSERT_NE(words, nullptr);
  Activate(words);
  words->RegGrid->setFocus();
  words->RegGrid->setCurrentCell(0, 1);
  QTest::keyClicks(words->RegGrid, "7");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  Settle();
  Run(w, "dxBarLargeButton_ViewIL");
  ASSERT_EQ(w.Children().ActiveChildKind(), KindILEditor);
  EXPECT_EQ(w.Status().Text(2), "Modified");
  Run(w, "dxBarButtonSave");
  EXPECT_EQ(w.Status().Text(2), "");
  if (!qEnvironmentVariableIsEmpty("QZ_GRAB_DIR")) w.grab().save(qEnvironmentVariable("QZ_GRAB_DIR") + "/saved.png");
}

// Against the K7B simulator: the K7B example (a ladder, an empty IL
// program) downloaded from its ladder window. The download's compile fills
// the IL window from the unchanged ladder, which changes nothing of the
// project: no window shows "Modified" and opening another file asks
// nothing. A comment typed in the IL window is a change: "Modified" in every
// window, and the save question asks.
TEST_F(SaveQuestion, TheStatusBarShowsModifiedExactlyWhenTheQuestionWouldAsk) {
  SimulatorPortKept port;
  Peer sim{QStringLiteral(QZ_BIN_DIR "/Simulator/QZsimulator_K7B"), {}, QStringLiteral("Listening on 127.0.0.1:")};
  ASSERT_NE(sim.Port(), 0) << sim.Errors();
  TEBarMDIDemoMainForm& w = Start();
  qputenv("QZ_SIMULATOR_PORT", QByteArray::number(sim.Port()));
  w.Comm().ComPort = TCommInfo::SimulatorPort;
  w.Comm().TimeOutSec = 5;
  const std::string example = dir.file("QZExamples/K7B Program.pqz");
  const std::string other = dir.file("QZExamples/K7A IL Motion.pqz");
  answers.File(example);
  Run(w, "dxBarLargeButton_OpenExamples");
  ASSERT_EQ(w.Children().ActiveChildKind(), KindLadderEditor);
  EXPECT_EQ(w.Status().Text(2), "");

  answers.Dialog([](QDialog& d) { QTest::mouseClick(qobject_cast<TForm_Transfer*>(&d)->cxButton_Ok, Qt::LeftButton); });
  Run(w, "dxBarLargeButton_Download");
  ASSERT_TRUE(QTest::qWaitFor([&w] { return !w.Thread().AnyJobFlag() && !QApplication::activeModalWidget(); }, 30000));
  Settle();
  ASSERT_TRUE(answers.Done());
  EXPECT_EQ(answers.boxes,
            std::vector<std::string>{"Transfer Complete\nSent to QZ: the program, its checksum confirmed"});
  Run(w, "dxBarLargeButton_ViewXYChart");
  TSynEditorForm* il = w.Children().ILEditorForm();
  ASSERT_NE(il, nullptr);
  ASSERT_NE(il->GetILText().find("LD X1"), std::string::npos) << il->GetILText();
  // What the status bar shows with each window in front.
  const auto shown = [&w] {
    std::vector<std::string> texts;
    for (QWidget* child : w.Children().ChildWindows()) {
      w.Children().ShowChild(child);
      Settle();
      texts.push_back(child->windowTitle().toStdString() + ": " + w.Status().Text(2).toStdString());
    }
    return texts;
  };
  const std::vector<std::string> windows = shown();
  ASSERT_EQ(windows.size(), 3u);  // the ladder, the XY chart, the IL window
  for (const std::string& window : windows) EXPECT_EQ(window.substr(window.find(": ")), ": ") << window;
  if (!qEnvironmentVariableIsEmpty("QZ_GRAB_DIR"))
    w.grab().save(qEnvironmentVariable("QZ_GRAB_DIR") + "/downloaded.png");
  answers.boxes.clear();
  answers.File(other);
  Run(w, "dxBarLargeButton_OpenExamples");
  ASSERT_TRUE(answers.Done());
  EXPECT_TRUE(answers.boxes.empty()) << answers.boxes.front();
  ASSERT_EQ(w.Project().Model, "VK7A");

  // Again, with a comment typed at the IL window's start.
  answers.File(example);
  Run(w, "dxBarLargeButton_OpenExamples");
  answers.Dialog([](QDialog& d) { QTest::mouseClick(qobject_cast<TForm_Transfer*>(&d)->cxButton_Ok, Qt::LeftButton); });
  Run(w, "dxBarLargeButton_Download");
  ASSERT_TRUE(QTest::qWaitFor([&w] { return !w.Thread().AnyJobFlag() && !QApplication::activeModalWidget(); }, 30000));
  Settle();
  Run(w, "dxBarLargeButton_ViewXYChart");
  il = w.Children().ILEditorForm();
  ASSERT_NE(il, nullptr);
  w.Children().ShowChild(il);
  Activate(il);
  il->Editor->setFocus();
  il->Editor->setCursorPosition(0, 0);
  QTest::keyClicks(il->Editor, "/* Motor */");
  Settle();
  for (const std::string& window : shown()) EXPECT_EQ(window.substr(window.find(": ")), ": Modified") << window;
  if (!qEnvironmentVariableIsEmpty("QZ_GRAB_DIR")) {
    w.Children().ShowChild(w.Children().FindLadderForm());
    Settle();
    w.grab().save(qEnvironmentVariable("QZ_GRAB_DIR") + "/modified.png");
  }
  answers.boxes.clear();
  answers.File(other);
  answers.Box(QMessageBox::No);
  Run(w, "dxBarLargeButton_OpenExamples");
  ASSERT_TRUE(answers.Done());
  EXPECT_EQ(Questions(answers.boxes).size(), 1u);
  if (!qEnvironmentVariableIsEmpty("QZ_GRAB_DIR")) w.grab().save(qEnvironmentVariable("QZ_GRAB_DIR") + "/asked.png");
}

// One change (a register typed), then each command that asks: Cancel keeps
// the project and its change, No lets the command go on and leaves the
// file as it was.
TEST_F(SaveQuestion, EveryCommandThatClosesTheProjectAsksAndCancelKeepsTheChange) {
  TEBarMDIDemoMainForm& w = Start();
  MakeBase(w);
  const std::string gcode = dir.write("GCode/cut.nc", "G00 X100 Y100\r\nG01 X0 Y0 F500\r\n");
  const std::string example = dir.file("QZExamples/K7A IL Motion.pqz");
  const std::string other = dir.file("Project/Other.pqz");
  std::filesystem::copy_file(base, other);
  const auto typeRegister = [this](TEBarMDIDemoMainForm& w) {
    Run(w, "dxBarLargeButton_EditRegMem");
    auto* words = Active<TForm_WordView>(w);
    ASSERT_NE(words, nullptr);
    Activate(words);
    words->RegGrid->setFocus();
    words->RegGrid->setCurrentCell(0, 2);
    QTest::keyClicks(words->RegGrid, "9");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    Settle();
    ASSERT_TRUE(w.ProjectCommands().IsProjectModified());
  };
  const struct {
    const char* item;
    // The dialogs before the question, and those after a No.
    std::function<void(DialogAnswers&)> before, afterNo;
    const char* titleAfterNo;
  } commands[] = {
      {"dxBarButtonClose", {}, {}, "Norvik Arvane"},
      {"dxBarButtonOpen", [&](DialogAnswers& a) { a.File(other); }, {}, "Other - Norvik Arvane"},
      {"dxBarLargeButton_OpenExamples",
       [&](DialogAnswers& a) { a.File(example); },
       {},
       "K7A IL Motion - Norvik Arvane"},
      {"dxBarButtonNew",
       {},
       [](DialogAnswers& a) {
         a.Dialog(
             [](QDialog& d) { QTest::mouseClick(qobject_cast<TForm_PrjSetting*>(&d)->cxButton_OK, Qt::LeftButton); });
       },
       "Untitled0 - Norvik Arvane"},
      {"dxBarLargeButton__GcodeImport", [&](DialogAnswers& a) { a.File(gcode); }, {}, "Untitled0 - Norvik Arvane"},
      {"dxBarMRUFiles_0", {}, {}, "Work - Norvik Arvane"},
  };
  for (const auto& c : commands) {
    SCOPED_TRACE(c.item);
    // Cancel: the command stops, the project stays open with its change.
    OpenWork(w);
    typeRegister(w);
    if (c.before) c.before(answers);
    answers.boxes.clear();
    answers.Box(QMessageBox::Cancel);
    const auto run = [&] {
      if (std::string(c.item) == "dxBarMRUFiles_0") {
        QAction* recent = w.ProjectCommands().dxBarMRUFiles->findChild<QAction*>("dxBarMRUFiles_0");
        ASSERT_NE(recent, nullptr);
        ASSERT_EQ(recent->data().toString().toStdString(), work);
        recent->trigger();
        Settle();
      } else {
        Run(w, c.item);
      }
    };
    run();
    ASSERT_TRUE(answers.Done());
    EXPECT_EQ(Questions(answers.boxes), std::vector<std::string>{QuestionHead + work + "?"});
    EXPECT_EQ(w.windowTitle(), "Work - Norvik Arvane");
    EXPECT_TRUE(w.ProjectCommands().IsProjectModified());
    auto* words = qobject_cast<TForm_WordView*>(w.Children().FindChildOfKind(KindWordView));
    ASSERT_NE(words, nullptr);
    EXPECT_EQ(words->Memory().Data.Registers[2], 9);

    // No: the command goes on; the file is as it was.
    if (c.before) c.before(answers);
    answers.boxes.clear();
    answers.Box(QMessageBox::No);
    if (c.afterNo) c.afterNo(answers);
    run();
    ASSERT_TRUE(answers.Done());
    EXPECT_EQ(Questions(answers.boxes), std::vector<std::string>{QuestionHead + work + "?"});
    EXPECT_EQ(w.windowTitle(), c.titleAfterNo);
    EXPECT_EQ(dir.read("Project/Work.pqz"), baseBytes);
    // Whatever the command left is closed (an imported program, in no
    // file, asks).
    if (w.ProjectCommands().HasProjectTree()) {
      if (w.ProjectCommands().IsProjectModified()) answers.Box(QMessageBox::No);
      Run(w, "dxBarButtonClose");
    }
    ASSERT_TRUE(answers.Done());
  }

  // Exit: Cancel keeps the window, No closes it.
  OpenWork(w);
  typeRegister(w);
  answers.boxes.clear();
  answers.Box(QMessageBox::Cancel);
  Run(w, "dxBarButtonExit");
  ASSERT_TRUE(answers.Done());
  EXPECT_EQ(Questions(answers.boxes), std::vector<std::string>{QuestionHead + work + "?"});
  EXPECT_TRUE(w.isVisible());
  answers.boxes.clear();
  answers.Box(QMessageBox::No);
  Run(w, "dxBarButtonExit");
  ASSERT_TRUE(answers.Done());
  EXPECT_EQ(Questions(answers.boxes), std::vector<std::string>{QuestionHead + work + "?"});
  EXPECT_FALSE(w.isVisible());
  EXPECT_EQ(dir.read("Project/Work.pqz"), baseBytes);
}

// What is no change of the project asks nothing: every example opened and
// closed, its windows moved and sized, tiled, the language switched (the
// comments the tables show follow it), a window opened and closed, the
// device comment window paged through.
TEST_F(SaveQuestion, OpeningLookingMovingAndASwitchOfLanguageAskNothing) {
  TEBarMDIDemoMainForm& w = Start();
  for (const auto& entry : std::filesystem::directory_iterator(dir.path() / "QZExamples")) {
    SCOPED_TRACE(entry.path().filename().string());
    answers.boxes.clear();
    answers.File(entry.path().string());
    Run(w, "dxBarLargeButton_OpenExamples");
    ASSERT_TRUE(w.ProjectCommands().HasProjectTree());
    for (QWidget* child : w.Children().ChildWindows()) w.Children().ShowChild(child);
    Settle();
    EXPECT_FALSE(w.ProjectCommands().IsProjectModified());
    Run(w, "dxBarButtonClose");
    EXPECT_TRUE(answers.boxes.empty()) << answers.boxes.front();
  }

  MakeBase(w);
  OpenWork(w);
  TForm1* table = Table(w);
  ASSERT_NE(table, nullptr);
  w.Children().SubWindowOf(table)->setGeometry(20, 30, 420, 180);
  Run(w, "dxBarHorizontalButton");
  TForm_MotionChart* chart = Chart(w);
  ASSERT_NE(chart, nullptr);
  w.Children().SubWindowOf(chart)->showMaximized();
  Settle();
  w.Children().SubWindowOf(chart)->showNormal();
  Run(w, "dxBarLargeButton_EditRegMem");
  Run(w, "dxBarLargeButton_EditBitMem");
  Run(w, "dxBarLargeButton_DevCmtTable");
  auto* comments = Active<TForm_DevCom>(w);
  ASSERT_NE(comments, nullptr);
  comments->DevPg->setCurrentIndex(2);
  Settle();
  comments->DevCmtPgCtrl->setCurrentIndex(1);
  Settle();
  w.Children().CloseChild(w.Children().FindChildOfKind(KindBitView));
  Settle();
  EXPECT_FALSE(w.ProjectCommands().IsProjectModified());

  // A row of X2 typed and saved: the table shows X2's default comment.
  table = Table(w);
  ASSERT_NE(table, nullptr);
  TypeIntoCell(table->cxTreeList1, table->cxTreeList1->model()->index(2, DeviceColumn), "X2");
  ASSERT_EQ(table->GetCellText(2, CommentColumn), "Input X2");
  Run(w, "dxBarButtonSave");
  ASSERT_FALSE(w.ProjectCommands().IsProjectModified());

  // The language switched: the default comment in the table follows.
  answers.Dialog([](QDialog& d) {
    auto& tools = *qobject_cast<TForm_Tools*>(&d);
    tools.cxComboBox_Language->setCurrentIndex(tools.cxComboBox_Language->findText(QString::fromUtf8("繁體中文")));
    QTest::mouseClick(tools.cxButton_OK, Qt::LeftButton);
  });
  Run(w, "dxBarLargeButton_Tools");
  ASSERT_EQ(w.Language().currentLanguage, "Traditional Chinese");
  table = Table(w);
  ASSERT_NE(table, nullptr);
  EXPECT_NE(table->GetCellText(2, CommentColumn), "Input X2");
  EXPECT_FALSE(table->GetCellText(2, CommentColumn).empty());
  EXPECT_FALSE(w.ProjectCommands().IsProjectModified());
  answers.boxes.clear();
  Run(w, "dxBarButtonClose");
  EXPECT_TRUE(answers.boxes.empty()) << answers.boxes.front();

  // In that language a change asks, in its words, and No drops it.
  const std::string before = dir.read("Project/Work.pqz");
  Open(w, work);
  table = Table(w);
  ASSERT_NE(table, nullptr);
  TypeIntoCell(table->cxTreeList1, table->cxTreeList1->model()->index(3, DeviceColumn), "M7");
  answers.boxes.clear();
  answers.Box(QMessageBox::No);
  Run(w, "dxBarButtonClose");
  ASSERT_TRUE(answers.Done());
  ASSERT_EQ(answers.boxes.size(), 1u);
  EXPECT_EQ(answers.boxes[0], ::Translate("Do you want to save the modified project to file") + " " + work + "?");
  EXPECT_NE(answers.boxes[0].rfind(QuestionHead, 0), 0u) << "not in the language chosen";
  EXPECT_EQ(dir.read("Project/Work.pqz"), before);
}

// Against the K7A simulator: the values monitoring writes into a table ask
// nothing; a change, then Upload asks before the uploaded project replaces
// it (Cancel keeps it, No lets the upload go on).
TEST_F(SaveQuestion, MonitoringAsksNothingAndUploadAsksForAChange) {
  SimulatorPortKept port;
  Peer sim{QStringLiteral(QZ_BIN_DIR "/Simulator/QZsimulator_K7A"), {}, QStringLiteral("Listening on 127.0.0.1:")};
  ASSERT_NE(sim.Port(), 0) << sim.Errors();
  TEBarMDIDemoMainForm& w = Start();
  MakeBase(w);
  qputenv("QZ_SIMULATOR_PORT", QByteArray::number(sim.Port()));
  w.Comm().ComPort = TCommInfo::SimulatorPort;
  w.Comm().TimeOutSec = 5;
  OpenWork(w);
  TForm1* table = Table(w);
  ASSERT_NE(table, nullptr);
  Run(w, "dxBarLargeButton_STMonitoring");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !table->GetCellText(0, ValueColumn).empty(); }, 30000));
  Run(w, "dxBarLargeButton_STMonitoring");
  ASSERT_TRUE(QTest::qWaitFor([&w] { return !w.Thread().AnyJobFlag(); }, 30000));
  Settle();
  EXPECT_FALSE(w.ProjectCommands().IsProjectModified());

  // A comment typed while the values were shown, then Upload.
  TypeIntoCell(table->cxTreeList1, table->cxTreeList1->model()->index(0, CommentColumn), "Feed");
  const auto transferOk = [](QDialog& d) {
    QTest::mouseClick(qobject_cast<TForm_Transfer*>(&d)->cxButton_Ok, Qt::LeftButton);
  };
  answers.boxes.clear();
  answers.Dialog(transferOk);
  answers.Box(QMessageBox::Cancel);
  Run(w, "dxBarLargeButton_Upload");
  ASSERT_TRUE(QTest::qWaitFor([&w] { return !w.Thread().AnyJobFlag(); }, 30000));
  Settle();
  ASSERT_TRUE(answers.Done());
  EXPECT_EQ(Questions(answers.boxes), std::vector<std::string>{QuestionHead + work + "?"});
  EXPECT_EQ(w.windowTitle(), "Work - Norvik Arvane");
  EXPECT_TRUE(w.ProjectCommands().IsProjectModified());

  answers.boxes.clear();
  answers.Dialog(transferOk);
  answers.Box(QMessageBox::No);
  Run(w, "dxBarLargeButton_Upload");
  ASSERT_TRUE(QTest::qWaitFor([&w] { return !w.Thread().AnyJobFlag(); }, 30000));
  Settle();
  ASSERT_TRUE(answers.Done());
  EXPECT_EQ(Questions(answers.boxes), std::vector<std::string>{QuestionHead + work + "?"});
  // The simulator holds no program: the upload goes on after No and keeps
  // the open project, still unsaved.
  EXPECT_EQ(answers.boxes.back(), "The controller holds no program. The open project is kept.");
  EXPECT_EQ(w.windowTitle(), "Work - Norvik Arvane");
  EXPECT_TRUE(w.ProjectCommands().IsProjectModified());
  EXPECT_EQ(dir.read("Project/Work.pqz"), baseBytes);
  answers.boxes.clear();
  answers.Box(QMessageBox::No);
  Run(w, "dxBarButtonClose");
  ASSERT_TRUE(answers.Done());
  EXPECT_EQ(Questions(answers.boxes), std::vector<std::string>{QuestionHead + work + "?"});
}
