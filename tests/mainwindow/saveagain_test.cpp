// Projects made through the windows as a user makes them, one kind of part
// to a row, saved, opened and saved again with no edit between: the second
// file holds the bytes of the first (the application's version line aside)
// and the window that was in front is in front again. Every dialog is the
// real one, answered on screen.
#include <Qsci/qsciscintilla.h>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTreeView>
#include <QTreeWidget>
#include <filesystem>
#include <functional>

#include "cmdinputform.h"
#include "devcomform.h"
#include "dialoganswers.h"
#include "formtexts.h"
#include "ladder.h"
#include "ladderform.h"
#include "laddertyping.h"
#include "monitorforms.h"
#include "monitortableform.h"
#include "motionchartform.h"
#include "pluggedwindows.h"
#include "servoforms.h"
#include "strokesettingform.h"
#include "usertyping.h"
#include "wzdapiform.h"

namespace {

using plugged::WhenModal;
using W = TEBarMDIDemoMainForm;

// The window in front: its kind and caption.
struct TFront {
  // Stays at -1, with an empty caption, when no child window is active, so that two states without
  // a front window compare equal.
  int kind = -1;
  std::string caption;
  bool operator==(const TFront&) const = default;
};

// GoogleTest finds this by the argument's type and uses it in the messages of failed comparisons
// and in PrintToString, so a wrong front window is reported by kind and quoted caption.
void PrintTo(const TFront& f, std::ostream* os) { *os << f.kind << " \"" << f.caption << "\""; }

TFront FrontOf(const W& w) {
  QWidget* child = w.Children().ActiveChild();
  return child ? TFront{ObjectTag(child), child->windowTitle().toStdString()} : TFront{};
}

// Cuts from the first "FullVersion=" up to its line break but keeps the break:
// "A=1\r\nFullVersion=9\r\nB=2" becomes "A=1\r\n\r\nB=2". The line must end in \r\n, as substr
// throws when the search for it finds nothing. A text without the key comes back unchanged.
std::string WithoutFullVersion(const std::string& text) {
  const size_t at = text.find("FullVersion=");
  return at == std::string::npos ? text : text.substr(0, at) + text.substr(text.find("\r\n", at));
}

// The helpers are public, many of them static, and the using declarations bring base members out
// with them, because the table rows below are lambdas outside the class and reach everything
// through SaveAgain or the fixture passed to them.
class SaveAgain : public plugged::PluggedTest {
public:
  using plugged::PluggedTest::dir;
  using plugged::PluggedTest::NewProject;
  using plugged::PluggedTest::timers;
  // Handling one event can post others, so the queue is worked through several times. This does
  // not wait for time to pass: what may take longer is awaited with qWaitFor.
  static void Settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  }
  // Null when no window is in front or when the one in front is of another type, so a command that
  // opened the wrong window shows up as a null pointer at the caller.
  template <class T>
  static T* Active(W& w) {
    return qobject_cast<T*>(w.Children().ActiveChild());
  }
  // The IL window in front, its text replaced by typing.
  static void TypeIL(W& w, const QStringList& lines) { ASSERT_NE(mwtest::TypeILLines(w, lines), nullptr); }
  static bool TypeIntoLadder(W& w, const QString& typed, const std::string& placed) {
    return mwtest::TypeIntoLadder(w, typed, placed);
  }
  // A click on a cell, then the text typed and `end`.
  static void TypeIntoCell(QAbstractItemView* view, const QModelIndex& index, const QString& text,
                           Qt::Key end = Qt::Key_Return) {
    view->window()->activateWindow();
    // A fatal assertion in a helper leaves only the helper, not the row that called it. The test
    // looks at HasFatalFailure after the row has been built and stops there.
    ASSERT_TRUE(QTest::qWaitForWindowActive(view->window()));
    // visualRect gives viewport coordinates, and for a row scrolled out of view these lie outside
    // the viewport. The scroll has to come before the click position is worked out.
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
    Settle();
    usertyping::Type(view, text);
    usertyping::Press(view, end);
    Settle();
  }
  // Compile Program, its message answered.
  void Compile(W& w) {
    Act(w, "dxBarButton_Compile")->trigger();
    Settle();
    EXPECT_FALSE(w.CompileCommands().CompileFailed);
  }
  // A new monitor table named `name`, its first row typed.
  TForm1* NewTable(W& w, const char* name, const QString& device) {
    // Set up before the command is triggered: a modal dialog holds trigger() until it closes, so
    // whatever answers it must already be waiting. The same order holds wherever WhenModal is used
    // here.
    WhenModal<TForm_NewMonTable>(timers, [name](TForm_NewMonTable* d) {
      d->cxTextEdit_MonTableName->setText(name);
      QTest::mouseClick(d->cxButton_OK, Qt::LeftButton);
    });
    Act(w, "dxBarLargeButton_addMon")->trigger();
    Settle();
    TForm1* table = Active<TForm1>(w);
    EXPECT_NE(table, nullptr);
    // The EXPECT above records a failure but lets the helper go on, hence the second test of the
    // pointer. The caller then gets null and decides whether to stop.
    if (table) TypeIntoCell(table->cxTreeList1, table->cxTreeList1->model()->index(0, DeviceColumn), device);
    return table;
  }
  // A new CAM chart drawn from the stroke table's rows.
  TForm_MotionChart* NewChart(W& w, const std::vector<std::vector<std::string>>& rows) {
    Act(w, "dxBarLargeButton_AddCAMChart")->trigger();
    Settle();
    auto* chart = Active<TForm_MotionChart>(w);
    EXPECT_NE(chart, nullptr);
    if (!chart) return nullptr;
    WhenModal<TForm_StrokeSetting>(timers, [rows](TForm_StrokeSetting* d) {
      // Each inner list is one table row, entered from ColAngle rightwards: {"180", "100",
      // "Cycloid", "20"} puts "180" in ColAngle, "100" one column further and "20" three columns
      // further. A shorter list leaves the remaining columns as they are.
      for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < rows[r].size(); ++c)
          d->Table().SetCell(int(r), int(c) + TStrokeTable::ColAngle, rows[r][c]);
      QTest::mouseClick(d->findChild<QPushButton*>("cxButton_SettingCompleted"), Qt::LeftButton);
    });
    // This click opens the stroke table. It comes back once the handler above has filled the table
    // and pressed the completing button, so the chart is returned with its rows set.
    QTest::mouseClick(chart->findChild<QPushButton*>("cxButton4"), Qt::LeftButton);
    return chart;
  }
  // A tree node's item double-clicked.
  static void DoubleClick(W& w, QTreeWidgetItem* item) {
    mwtest::DoubleClickTreeItem(w, item);
    Settle();
  }
  // A child window sits inside a QMdiSubWindow, and it is this frame that is maximised in the MDI
  // area. Calling showMaximized on the inner window would not do the same.
  static QMdiSubWindow* Frame(W& w, QWidget* window) { return w.Children().SubWindowOf(window); }
  // The ladder window in front, laid out.
  static TForm_Ladder* Ladder(W& w) {
    auto* ladder = qobject_cast<TForm_Ladder*>(w.Children().GetLadderForm());
    if (!ladder) return nullptr;
    w.Children().ShowChild(ladder);
    ladder->setFocus();
    // repaint() paints at once, where update() would only queue it. Callers read the positions of
    // elements straight afterwards and turn them into click points.
    ladder->viewport()->repaint();
    return ladder;
  }
  // The middle of the first element of network `n` (from 0), and a point
  // of the network's comment, in the window.
  static QPoint FirstElement(TForm_Ladder& ladder, int n) {
    ladder.viewport()->repaint();
    const TLDNetwork& network = *std::next(ladder.ladder->networkList.begin(), n);
    // The node at the start of the input list is passed over and the second one taken, so the
    // network needs at least two input nodes. Neither this step nor the one to network n checks
    // for the end of its list.
    const TLDNode& e = *std::next(network.input.begin());
    // Positions in the ladder count from the start of the drawing, clicks from the visible corner,
    // so the scroll offsets are subtracted. With x from 100 to 180 and a horizontal scroll of 40
    // the click goes to 140 - 40 = 100. Vertically it aims at half a cell below the top, which
    // stays in the first cell row even of an element several cells high.
    return {(e.topLeft.x + e.bottomRight.x) / 2 - ladder.GetHorzScrollPos(),
            e.topLeft.y + TForm_Ladder::CellHeight / 2 - ladder.GetVertScrollPos()};
  }
  // Finds the comment by trial: x is taken from the first element, with the scroll added back to
  // get a drawing coordinate, and y runs down the network until InCommentArea accepts the point.
  // The result lies 2 pixels below the first hit, off the area's edge: a hit at y = 204 with a
  // vertical scroll of 50 gives 204 + 2 - 50 = 156. If nothing is hit, a failure is recorded and
  // the point is (0, 0).
  static QPoint NetworkComment(TForm_Ladder& ladder, int n) {
    const int x = FirstElement(ladder, n).x() + ladder.GetHorzScrollPos();
    TLDNetwork& network = *std::next(ladder.ladder->networkList.begin(), n);
    for (int y = network.position.y; y < network.position.y + network.height; ++y)
      if (network.InCommentArea({x, y})) return {x - ladder.GetHorzScrollPos(), y + 2 - ladder.GetVertScrollPos()};
    ADD_FAILURE() << "no comment area in network " << n;
    return {};
  }
  static void Click(TForm_Ladder& ladder, QPoint at) {
    QTest::mouseClick(ladder.viewport(), Qt::LeftButton, {}, at);
    Settle();
  }

  // Answers are queued with File or Box before the command that asks for them. At the end the
  // tests check with Done that all were used, and that the list of boxes has stayed empty since
  // the first save.
  mwtest::DialogAnswers answers;
};

struct TPartRow {
  const char* name;
  // Runs on a new project already open in the window and leaves there what is to be saved. It may
  // replace that project with one of another model, as the K7B and K7AC rows do.
  std::function<void(SaveAgain&, W&)> build;
};

void PrintTo(const TPartRow& row, std::ostream* os) { *os << row.name; }

// The row type mentions SaveAgain, so the parameter can only be added in a class derived from it.
// This also lets the second test below use the same helpers with a row type of its own.
class SavedTwice : public SaveAgain, public ::testing::WithParamInterface<TPartRow> {};

// A device typed into a monitor table gives the project a comment equal to
// the device's shipped one ("Input X0"), which the first file keeps and the
// reopened project drops.
const TPartRow Parts[] = {
    {"a program typed in the IL window",
     [](SaveAgain&, W& w) {
       SaveAgain::TypeIL(w, {"O100", "LD X0", "OUT Y0", "M102", "P1", "LD X1", "SRET"});
     }},
    {"a program typed in the ladder window",
     [](SaveAgain&, W& w) {
       ASSERT_TRUE(SaveAgain::TypeIntoLadder(w, "LD X0\n", "LD X0"));
       ASSERT_TRUE(SaveAgain::TypeIntoLadder(w, "OUT Y0\n", "OUT Y0"));
     }},
    {"an instruction from the wizard, compiled into the ladder",
     [](SaveAgain& t, W& w) {
       SaveAgain::TypeIL(w, {"O100", "LD M0", "CMP K10 D0 M0", "M102"});
       QsciScintilla* editor = w.Children().ILEditorForm()->Editor;
       editor->setCursorPosition(2, 0);
       usertyping::Press(editor, Qt::Key_End, Qt::ShiftModifier);
       // The steps inside the handler run only if the dialog appears. Without this flag a command
       // that opened nothing would pass unnoticed.
       bool shown = false;
       WhenModal<TForm_WzdApi>(t.timers, [&shown](TForm_WzdApi* d) {
         shown = true;
         d->Rows[0].dev->setFocus();
         // With the old operand selected, the typed 20 replaces it instead of being added to it.
         d->Rows[0].dev->selectAll();
         QTest::keyClicks(d->Rows[0].dev, "20");
         QTest::mouseClick(d->cxButton_ok, Qt::LeftButton);
       });
       Act(w, "dxBarLargeButton_InstWzd")->trigger();
       EXPECT_TRUE(shown);
       t.Compile(w);
       Act(w, "dxBarLargeButton_ViewLadder")->trigger();
     }},
    {"an imported G-code program, compiled into the ladder",
     [](SaveAgain& t, W& w) {
       // The path is queued as the answer to the import's file dialog, so the file must be written
       // and queued before the command is triggered.
       const std::string file = t.dir.write("GCode/cut.nc", "G00 X0 Y0\r\nG01 X100 Y0 F500\r\nG00 X0 Y0\r\n");
       t.answers.File(file);
       Act(w, "dxBarLargeButton__GcodeImport")->trigger();
       t.Compile(w);
       SaveAgain::DoubleClick(w, mwtest::TreeItemOf(w, TTreeRole::LadderOx));
       auto* ladder = qobject_cast<TForm_Ladder*>(w.Children().ActiveChild());
       ASSERT_NE(ladder, nullptr);
       EXPECT_EQ(ladder->formInfo->title, "OX0");
     }},
    {"comments: the program's, a device's and a network's",
     [](SaveAgain& t, W& w) {
       WhenModal<TForm_PrjSetting>(t.timers, [](TForm_PrjSetting* d) {
         d->cxMemo_ProgCmt->setFocus();
         usertyping::Type(d->cxMemo_ProgCmt, "Two lines");
         // Return in the memo starts a second line, so the saved comment contains a line break,
         // which has to survive being written, read and written again.
         usertyping::Press(d->cxMemo_ProgCmt, Qt::Key_Return);
         usertyping::Type(d->cxMemo_ProgCmt, "of comment");
         QTest::mouseClick(d->cxButton_OK, Qt::LeftButton);
       });
       Act(w, "dxBarLargeButton_ChangeQZType")->trigger();
       SaveAgain::TypeIL(w, {"O100", "LD X0", "OUT Y0", "M102"});
       t.Compile(w);
       Act(w, "dxBarLargeButton_DevCmtTable")->trigger();
       SaveAgain::Settle();
       auto* comments = SaveAgain::Active<TForm_DevCom>(w);
       ASSERT_NE(comments, nullptr);
       TDevCmtGrid* grid = comments->CommentGrid;
       int row = 0;
       while (row < grid->rowCount() && grid->NameAt(row) != "X0") ++row;
       // The row is looked up by device name, not assumed, so the test does not depend on the
       // order in which the grid lists its devices.
       SaveAgain::TypeIntoCell(grid, grid->model()->index(row, grid->CommentColumn), "Start button");
       EXPECT_EQ(w.Project().DevComments["X0"], "Start button");
     }},
    {"a monitor table",
     [](SaveAgain& t, W& w) {
       TForm1* table = t.NewTable(w, "Axes", "D100");
       ASSERT_NE(table, nullptr);
       EXPECT_EQ(table->GetRowDevice(0), "D100");
     }},
    {"CAM charts: one of sections, one of a one-point import",
     [](SaveAgain& t, W& w) {
       t.NewChart(w, {{"180", "100", "Cycloid", "20"}, {"360", "0", "Cycloid", "20"}});
       // No answer for a file dialog is queued for this import: the button finds the data under
       // this fixed path in the test's folder. The file holds a single line, hence the single
       // displacement point checked below.
       t.dir.write("CAMData/Data_S.txt", "90\t50\r\n");
       Act(w, "dxBarLargeButton_AddCAMChart")->trigger();
       SaveAgain::Settle();
       auto* imported = SaveAgain::Active<TForm_MotionChart>(w);
       ASSERT_NE(imported, nullptr);
       QTest::mouseClick(imported->findChild<QPushButton*>("cxButton5"), Qt::LeftButton);
       EXPECT_EQ(imported->Chart().Curves.Displacement.size(), 1u);
     }},
    {"servo drives",
     [](SaveAgain& t, W& w) {
       // Node 2 is added before node 1, so the drives are not created in the order of their
       // numbers. A reopened project that saved them in another order would differ in its bytes.
       for (const char* id : {"2", "1"}) {
         WhenModal<TForm_NewServoDrive>(t.timers, [id](TForm_NewServoDrive* d) {
           d->cxComboBox_NodeId->lineEdit()->selectAll();
           QTest::keyClicks(d->cxComboBox_NodeId->lineEdit(), id);
           QTest::keyClick(d->cxComboBox_NodeId->lineEdit(), Qt::Key_Return);
         });
         Act(w, "dxBarLargeButton_AddServoDrive")->trigger();
       }
       EXPECT_EQ(w.Project().ServoDrives.size(), 2u);
     }},
    {"a network comment",
     [](SaveAgain&, W& w) {
       ASSERT_TRUE(SaveAgain::TypeIntoLadder(w, "LD X0\n", "LD X0"));
       ASSERT_TRUE(SaveAgain::TypeIntoLadder(w, "OUT Y0\n", "OUT Y0"));
       TForm_Ladder* ladder = SaveAgain::Ladder(w);
       ASSERT_NE(ladder, nullptr);
       // The click on the comment area brings up the memo. Ctrl+A selects what it holds, so the
       // typing replaces it, and the click on an element afterwards leaves the memo, after which
       // the network holds the new text.
       SaveAgain::Click(*ladder, SaveAgain::NetworkComment(*ladder, 0));
       ASSERT_TRUE(ladder->cxMemo_Comment->isVisible());
       usertyping::Press(ladder->cxMemo_Comment, Qt::Key_A, Qt::ControlModifier);
       usertyping::Type(ladder->cxMemo_Comment, "Pump start");
       SaveAgain::Click(*ladder, SaveAgain::FirstElement(*ladder, 0));
       EXPECT_EQ(ladder->ladder->networkList.front().comment, "Pump start");
     }},
    {"a box comment",
     [](SaveAgain& t, W& w) {
       ASSERT_TRUE(SaveAgain::TypeIntoLadder(w, "LD X0\n", "LD X0"));
       bool shown = false;
       WhenModal<TForm_CmdInput>(t.timers, [&shown](TForm_CmdInput* d) {
         // The dialog appears while the instruction is still being typed, so the handler waits for
         // the full text before it touches the comment field. Going there earlier could send the
         // remaining keys to the wrong place.
         EXPECT_TRUE(QTest::qWaitFor([d] { return d->cxTextEdit_Cmd->text().toUpper() == "MOV K1 D0"; }, 60000));
         shown = true;
         // Clicked only when unchecked, since a click on a checked box would clear it. The point 8
         // pixels from the left aims at the box itself, as the middle of the widget may lie beyond
         // its label.
         if (!d->cxCheckBox_ApplyCmt->isChecked())
           QTest::mouseClick(d->cxCheckBox_ApplyCmt, Qt::LeftButton, {},
                             QPoint(8, d->cxCheckBox_ApplyCmt->height() / 2));
         EXPECT_TRUE(d->cxTextEdit_Cmt->isEnabled());
         QTest::mouseClick(d->cxTextEdit_Cmt, Qt::LeftButton);
         usertyping::Type(d->cxTextEdit_Cmt, "Load");
         usertyping::Press(d->cxTextEdit_Cmt, Qt::Key_Return);
       });
       // No newline is typed here, unlike in the other ladder rows: Return would close the dialog
       // before the comment was entered. The Return in the comment field ends the input instead.
       ASSERT_TRUE(SaveAgain::TypeIntoLadder(w, "MOV K1 D0", "MOV K1 D0"));
       EXPECT_TRUE(shown);
       std::string il;
       w.Project().GetLadderProgramText(il, true);
       EXPECT_NE(il.find("MOV K1 D0 //Load"), std::string::npos) << il;
     }},
    {"a deactivated network",
     [](SaveAgain& t, W& w) {
       SaveAgain::TypeIL(w, {"O100", "LD X0", "OUT Y0", "LD X1", "OUT Y1", "M102"});
       t.Compile(w);
       TForm_Ladder* ladder = SaveAgain::Ladder(w);
       ASSERT_NE(ladder, nullptr);
       SaveAgain::Click(*ladder, SaveAgain::FirstElement(*ladder, 1));
       QTest::mouseClick(ladder->viewport(), Qt::RightButton, {}, SaveAgain::FirstElement(*ladder, 1));
       // The context menu is a popup and not a modal dialog, so it is open as soon as the right
       // click returns and can be clicked directly. The command is chosen by its place in the
       // menu, as a user would, and not triggered.
       auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
       ASSERT_NE(menu, nullptr);
       QAction* item = Act(w, "dxBarLargeButton_DeActNet");
       ASSERT_TRUE(item->isEnabled());
       QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
       SaveAgain::Settle();
       // The network after the first is meant, the one with X1 and Y1: index 1 for FirstElement,
       // and one step from begin() here.
       EXPECT_FALSE(std::next(ladder->ladder->networkList.begin())->active);
     }},
    {"a K7B project",
     [](SaveAgain& t, W& w) {
       t.NewProject(w, 1);
       // The number passed to NewProject chooses the model. The check makes the row fail if 1 ever
       // comes to mean another one, instead of quietly testing the wrong project.
       ASSERT_EQ(w.Project().Model, "VK7B");
       SaveAgain::TypeIL(w, {"O100", "LD X0", "OUT Y0", "M102"});
       t.Compile(w);
       Act(w, "dxBarLargeButton_ViewLadder")->trigger();
     }},
    {"a K7AC project",
     [](SaveAgain& t, W& w) {
       // The example "Start Stop" as a K7AC project, its ladder compiled.
       t.NewProject(w, 2);
       ASSERT_EQ(w.Project().Model, "VK7AC");
       Act(w, "dxBarLargeButton_ViewLadder")->trigger();
       t.Compile(w);
     }},
    {"a deletion not compiled yet",
     [](SaveAgain& t, W& w) {
       SaveAgain::TypeIL(w, {"O100", "LD X0", "OUT Y0", "M102", "P1", "LD X1", "OUT Y1", "SRET"});
       t.Compile(w);
       QTreeWidgetItem* p1 = nullptr;
       // The tree view is brought up to date first, so that the node of the newly compiled P1 has
       // an item to be found. Nodes with the same role but no Data are passed over.
       w.TreeView().Refresh();
       for (TTreeNode* node : w.Project().Tree.Flat())
         if (node->Role == TTreeRole::LadderP && node->Data) p1 = w.TreeView().ItemOf(node);
       ASSERT_NE(p1, nullptr);
       t.answers.Box(QMessageBox::Ok);
       mwtest::ChooseTreeMenuItem(w, p1, "dxBarLargeButton_DelProg");
       EXPECT_TRUE(t.answers.Done());
       // One of the two compiled programs is left. Compile is not called again after the deletion,
       // so the project is saved in just this state.
       EXPECT_EQ(w.Project().LadderPrograms.size(), 1u);
     }},
    {"a protected program",
     [](SaveAgain&, W& w) {
       mwtest::ChooseTreeMenuItem(w, mwtest::TreeItemOf(w, TTreeRole::PepO100), "dxBarLargeButton_EnableProtection");
       EXPECT_TRUE(w.Project().ProgramTags[0].Protected);
     }},
    {"the memory views",
     [](SaveAgain&, W& w) {
       Act(w, "dxBarLargeButton_EditBitMem")->trigger();
       Act(w, "dxBarLargeButton_EditRegMem")->trigger();
       SaveAgain::Settle();
     }},
    {"several windows, the ladder maximised",
     [](SaveAgain& t, W& w) {
       SaveAgain::TypeIL(w, {"O100", "LD X0", "OUT Y0", "M102"});
       t.Compile(w);
       t.NewTable(w, "Inputs", "X0");
       t.NewChart(w, {{"360", "100", "Const Speed", "10"}});
       Act(w, "dxBarLargeButton_ViewXYChart")->trigger();
       Act(w, "dxBarLargeButton_ViewLadder")->trigger();
       SaveAgain::Frame(w, w.Children().FindLadderForm())->showMaximized();
       SaveAgain::Settle();
       EXPECT_EQ(ObjectTag(w.Children().ActiveChild()), KindLadderEditor);
     }},
    {"several windows, the IL window in front",
     [](SaveAgain& t, W& w) {
       SaveAgain::TypeIL(w, {"O100", "LD X0", "OUT Y0", "M102"});
       t.Compile(w);
       Act(w, "dxBarLargeButton_ViewLadder")->trigger();
       t.NewTable(w, "Outputs", "Y0");
       Act(w, "dxBarLargeButton_ViewXYChart")->trigger();
       Act(w, "dxBarLargeButton_ViewIL")->trigger();
       SaveAgain::Settle();
     }},
};

}  // namespace

// Builds the part, saves it under a new name, opens that file and saves it once more over itself.
// The first file's text is therefore read into memory before the second save, and the comparison
// is between the two texts.
TEST_P(SavedTwice, OpenedAndSavedWithNoEditTheFileKeepsItsBytesAndItsFrontWindow) {
  const TPartRow& row = GetParam();
  W& w = Start();
  w.ProjectCommands().SaveQuestionHook = nullptr;
  NewProject(w, 0);
  row.build(*this, w);
  ASSERT_FALSE(HasFatalFailure());
  Settle();
  std::filesystem::create_directories(dir.path() / "Project");
  const std::string file = dir.file("Project/Saved.pqz");
  // Boxes and messages that came up while the part was built are forgotten here, so the empty
  // lists expected at the end speak only of saving, opening and saving again.
  answers.boxes.clear();
  messages.clear();
  answers.File(file);
  Act(w, "dxBarButtonSaveAs")->trigger();
  const std::string first = dir.read("Project/Saved.pqz");
  // Without this check a save that wrote nothing could compare an empty text with an empty text
  // and pass.
  ASSERT_FALSE(first.empty());
  const TFront front = FrontOf(w);
  if (!qEnvironmentVariableIsEmpty("QZ_GRAB_DIR"))
    w.grab().save(qEnvironmentVariable("QZ_GRAB_DIR") + "/saved-" + row.name + ".png");

  answers.File(file);
  Act(w, "dxBarButtonOpen")->trigger();
  Settle();
  // (The project file makes again its monitor tables, editors, XY chart
  // and CAM charts; of any other window it knows nothing.)
  if (front.kind >= KindMonitorTable && front.kind <= KindCamChart) {
    EXPECT_EQ(FrontOf(w), front);
  }
  // The title names the project, whatever window is in front.
  EXPECT_TRUE(w.windowTitle().startsWith("Saved - Norvik Arvane")) << w.windowTitle().toStdString();
  if (!qEnvironmentVariableIsEmpty("QZ_GRAB_DIR"))
    w.grab().save(qEnvironmentVariable("QZ_GRAB_DIR") + "/reopened-" + row.name + ".png");
  Act(w, "dxBarButtonSave")->trigger();
  const std::string second = dir.read("Project/Saved.pqz");
  EXPECT_EQ(WithoutFullVersion(second), WithoutFullVersion(first));
  EXPECT_TRUE(answers.Done());
  EXPECT_EQ(answers.boxes, std::vector<std::string>{});
  EXPECT_EQ(messages, std::vector<std::string>{});
}

// GoogleTest accepts only letters, digits and underscores in these names, so everything else is
// dropped: "a K7B project" becomes "aK7Bproject". Two rows must still differ after that, as names
// have to be unique within the suite.
INSTANTIATE_TEST_SUITE_P(EveryKindOfPart, SavedTwice, ::testing::ValuesIn(Parts),
                         [](const ::testing::TestParamInfo<TPartRow>& info) {
                           std::string name;
                           for (const char* c = info.param.name; *c; ++c)
                             if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                           return name;
                         });

// ---------------------------------------------------------------- windows as they stood

namespace {

// A window maximised in front of the maximised ladder, of a kind the file
// makes again or of one it knows nothing of.
struct TFrontRow {
  const char* name;
  // Returns the window it opened, which the test then maximises, or null if it could not be
  // opened.
  std::function<QWidget*(SaveAgain&, W&)> open;
  bool madeByFile;  // the file makes the window again
};

void PrintTo(const TFrontRow& row, std::ostream* os) { *os << row.name; }

class InFrontOfAMaximisedLadder : public SaveAgain, public ::testing::WithParamInterface<TFrontRow> {};

// Takes whatever child is active once the command has settled as the window it opened.
QWidget* OpenByCommand(W& w, const char* command) {
  Act(w, command)->trigger();
  SaveAgain::Settle();
  return w.Children().ActiveChild();
}

const TFrontRow FrontRows[] = {
    {"device comments", [](SaveAgain&, W& w) { return OpenByCommand(w, "dxBarLargeButton_DevCmtTable"); }, false},
    {"bit memory", [](SaveAgain&, W& w) { return OpenByCommand(w, "dxBarLargeButton_EditBitMem"); }, false},
    {"register memory", [](SaveAgain&, W& w) { return OpenByCommand(w, "dxBarLargeButton_EditRegMem"); }, false},
    {"the IL window", [](SaveAgain&, W& w) { return OpenByCommand(w, "dxBarLargeButton_ViewIL"); }, true},
    {"the XY chart", [](SaveAgain&, W& w) { return OpenByCommand(w, "dxBarLargeButton_ViewXYChart"); }, true},
    {"a monitor table", [](SaveAgain& t, W& w) -> QWidget* { return t.NewTable(w, "Inputs", "X0"); }, true},
    {"a CAM chart",
     [](SaveAgain& t, W& w) -> QWidget* {
       return t.NewChart(w, {{"360", "100", "Const Speed", "10"}});
     },
     true},
};

}  // namespace

// Saved with a window maximised in front of the maximised ladder, the file
// opened again: the windows it makes come back as they stood, the front one
// of them maximised in front (the ladder, when the window in front is one the
// file knows nothing of), and the file saves again as it was.
TEST_P(InFrontOfAMaximisedLadder, TheWindowsTheFileMakesComeBackAsTheyStood) {
  const TFrontRow& row = GetParam();
  W& w = Start();
  w.ProjectCommands().SaveQuestionHook = nullptr;
  NewProject(w, 0);
  TypeIL(w, {"O100", "LD X0", "OUT Y0", "M102"});
  Compile(w);
  // The chart is opened before the ladder, so at least one more window stands behind the two
  // maximised ones when the project is saved.
  Act(w, "dxBarLargeButton_ViewXYChart")->trigger();
  Act(w, "dxBarLargeButton_ViewLadder")->trigger();
  Frame(w, w.Children().FindLadderForm())->showMaximized();
  Settle();
  ASSERT_EQ(ObjectTag(w.Children().ActiveChild()), KindLadderEditor);
  QWidget* front = row.open(*this, w);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_NE(front, nullptr);
  Frame(w, front)->showMaximized();
  Settle();
  // Makes sure the starting point is right: had the ladder stayed in front, the comparison after
  // reopening would say nothing about this row's window.
  ASSERT_EQ(w.Children().ActiveChild(), front);
  // Worked out before the file is opened again, as opening replaces the windows. For "bit memory",
  // which the file does not make again, the ladder behind it is expected; for "the XY chart" it is
  // the chart itself.
  const TFront expected = row.madeByFile
                              ? FrontOf(w)
                              : TFront{KindLadderEditor, w.Children().FindLadderForm()->windowTitle().toStdString()};

  std::filesystem::create_directories(dir.path() / "Project");
  const std::string file = dir.file("Project/Saved.pqz");
  answers.boxes.clear();
  messages.clear();
  answers.File(file);
  Act(w, "dxBarButtonSaveAs")->trigger();
  const std::string first = dir.read("Project/Saved.pqz");
  ASSERT_FALSE(first.empty());
  if (!qEnvironmentVariableIsEmpty("QZ_GRAB_DIR"))
    w.grab().save(qEnvironmentVariable("QZ_GRAB_DIR") + "/asstood-saved-" + row.name + ".png");

  answers.File(file);
  Act(w, "dxBarButtonOpen")->trigger();
  // Waits for the front window instead of comparing once, since windows may still be changing
  // places when the command returns. It is fatal because the checks of the frame and title below
  // rest on it.
  ASSERT_TRUE(QTest::qWaitFor([&] { return FrontOf(w) == expected; }, 60000)) << ::testing::PrintToString(FrontOf(w));
  QMdiSubWindow* sub = Frame(w, w.Children().ActiveChild());
  ASSERT_NE(sub, nullptr);
  EXPECT_TRUE(QTest::qWaitFor([&] { return sub->isMaximized(); }, 60000));
  // The title names the project, and the window maximised in front.
  EXPECT_EQ(w.windowTitle().toStdString(),
            "Saved - Norvik Arvane - [" + sub->widget()->windowTitle().toStdString() + "]");
  if (!qEnvironmentVariableIsEmpty("QZ_GRAB_DIR"))
    w.grab().save(qEnvironmentVariable("QZ_GRAB_DIR") + "/asstood-reopened-" + row.name + ".png");
  Act(w, "dxBarButtonSave")->trigger();
  EXPECT_EQ(WithoutFullVersion(dir.read("Project/Saved.pqz")), WithoutFullVersion(first));
  EXPECT_TRUE(answers.Done());
  EXPECT_EQ(answers.boxes, std::vector<std::string>{});
  EXPECT_EQ(messages, std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(EveryKindOfWindow, InFrontOfAMaximisedLadder, ::testing::ValuesIn(FrontRows),
                         [](const ::testing::TestParamInfo<TFrontRow>& info) {
                           std::string name;
                           for (const char* c = info.param.name; *c; ++c)
                             if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                           return name;
                         });
