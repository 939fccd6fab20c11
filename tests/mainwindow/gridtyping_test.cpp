// Typing straight into a cell of every grid that is edited by typing: a
// click on the cell, then the text as a keyboard sends it (the first key with
// Shift where it needs it), then Enter. The cell is a new one, or the current
// one clicked again (which opens its editor on the click), and the keys come
// in one burst or at a user's pace. Every key, the first one too, is in the
// cell and in what the window keeps, and Enter ends the edit, with no line
// break in what is kept.
#include <QAbstractItemView>
#include <QGroupBox>
#include <QHeaderView>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeView>
#include <functional>

#include "devcomform.h"
#include "mainparameter.h"
#include "monitorforms.h"
#include "monitortableform.h"
#include "motionchartform.h"
#include "parametercommands.h"
#include "paramviews.h"
#include "pluggedwindows.h"
#include "strokesettingform.h"
#include "usertyping.h"
#include "wordviewform.h"

namespace {

using plugged::WhenModal;
using W = TEBarMDIDemoMainForm;

// How the cell is chosen and the text typed.
enum class Typing {
  NewCellBurst,       // a click on a cell that is not the current one, then a burst
  CurrentCellBurst,   // a click on the current cell, then a burst at once
  CurrentCellAtPace,  // a click on the current cell, then the keys at a user's pace
};

class GridTyping : public plugged::PluggedTest {
public:
  Typing typing = Typing::NewCellBurst;
  QObject& Timers() { return timers; }
  static void Settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  }
  // A click on a cell, as a user selects it.
  static void ClickCell(QAbstractItemView* view, const QModelIndex& index) {
    ASSERT_TRUE(index.isValid());
    // The window active, as the click makes it on a desktop.
    view->window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view->window()));
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
    Settle();
    ASSERT_EQ(view->currentIndex(), index);
    ASSERT_EQ(QApplication::focusWidget(), view) << "the click opened an editor already";
  }
  // The text typed into the clicked cell as `typing` says, then Enter.
  void TypeIntoCell(QAbstractItemView* view, const QModelIndex& index, const QString& text) {
    ClickCell(view, index);
    if (::testing::Test::HasFatalFailure()) return;
    if (typing != Typing::NewCellBurst) {
      // The cell is the current one now: clicked again, as a user clicks
      // the cell the selection is on.
      QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
      ASSERT_EQ(view->currentIndex(), index);
    }
    if (typing == Typing::CurrentCellAtPace)
      usertyping::TypeAtPace(view, text);
    else
      usertyping::Type(view, text);
    usertyping::Press(view, Qt::Key_Return);
    Settle();
    // A look at the window when QZ_GRAB_DIR is set.
    if (!qEnvironmentVariableIsEmpty("QZ_GRAB_DIR"))
      view->window()->grab().save(qEnvironmentVariable("QZ_GRAB_DIR") + "/typed-" + view->objectName() + ".png");
  }
  template <class T>
  static T* Active(W& w) {
    return qobject_cast<T*>(w.Children().ActiveChild());
  }
  TForm1* NewTable(W& w) { return NewMonitorTable(w, "Typed"); }
};

struct GridCase {
  const char* name;
  std::function<void(GridTyping&, W&)> run;
};

void PrintTo(const GridCase& c, std::ostream* os) { *os << c.name; }

std::string TypingName(Typing typing) {
  switch (typing) {
    case Typing::NewCellBurst:
      return "_NewCellBurst";
    case Typing::CurrentCellBurst:
      return "_CurrentCellBurst";
    default:
      return "_CurrentCellAtPace";
  }
}

class GridTypingCases : public GridTyping, public ::testing::WithParamInterface<std::tuple<GridCase, Typing>> {};

const GridCase Grids[] = {
    {"device comments",
     [](GridTyping& t, W& w) {
       Act(w, "dxBarLargeButton_DevCmtTable")->trigger();
       GridTyping::Settle();
       auto* comments = qobject_cast<TForm_DevCom*>(w.Children().ActiveChild());
       ASSERT_NE(comments, nullptr);
       TDevCmtGrid* grid = comments->CommentGrid;
       const auto rowOf = [grid](const std::string& name) {
         for (int row = 0; row < grid->rowCount(); ++row)
           if (grid->NameAt(row) == name) return row;
         return -1;
       };
       for (const auto& [device, text] : {std::pair{"X10", "Door open"}, {"X12", "#tag"}, {"X14", "motor on"}}) {
         SCOPED_TRACE(device);
         t.TypeIntoCell(grid, grid->model()->index(rowOf(device), grid->CommentColumn), text);
         EXPECT_EQ(grid->Text(grid->CommentColumn, rowOf(device)).toStdString(), text);
         EXPECT_EQ(w.Project().DevComments[device], text);
         // Up ends the edit Enter moved on to the next row.
         usertyping::Press(grid, Qt::Key_Up);
         GridTyping::Settle();
       }
     }},
    {"monitor table",
     [](GridTyping& t, W& w) {
       TForm1* table = t.NewTable(w);
       ASSERT_NE(table, nullptr);
       QTableView* grid = table->cxTreeList1;
       t.TypeIntoCell(grid, grid->model()->index(0, DeviceColumn), "D100");
       EXPECT_EQ(table->GetRowDevice(0), "D100");
       // The comment's memo ends its edit by Enter too.
       t.TypeIntoCell(grid, grid->model()->index(0, CommentColumn), "Feed rate");
       EXPECT_EQ(table->GetCellText(0, CommentColumn), "Feed rate");
       EXPECT_EQ(w.Project().DevComments["D100"], "Feed rate");
     }},
    {"register memory in hexadecimal",
     [](GridTyping& t, W& w) {
       Act(w, "dxBarLargeButton_EditRegMem")->trigger();
       GridTyping::Settle();
       auto* words = qobject_cast<TForm_WordView*>(w.Children().ActiveChild());
       ASSERT_NE(words, nullptr);
       ASSERT_TRUE(ClickRadio(words->DigTypeGp, "Hexadecimal"));
       t.TypeIntoCell(words->RegGrid, words->RegGrid->model()->index(0, 5), "ABC");
       EXPECT_EQ(words->RegGrid->Cell(5, 0).toStdString(), "ABC");
     }},
    {"stroke table",
     [](GridTyping& t, W& w) {
       Act(w, "dxBarLargeButton_AddCAMChart")->trigger();
       GridTyping::Settle();
       auto* chart = qobject_cast<TForm_MotionChart*>(w.Children().ActiveChild());
       ASSERT_NE(chart, nullptr);
       bool shown = false;
       WhenModal<TForm_StrokeSetting>(t.Timers(), [&t, &shown](TForm_StrokeSetting* d) {
         const auto close = qScopeGuard([d] {
           if (d->isVisible()) d->reject();
         });
         shown = true;
         QTreeView* view = d->TableView();
         t.TypeIntoCell(view, view->model()->index(0, TStrokeTable::ColAngle), "270");
         EXPECT_EQ(view->model()->index(0, TStrokeTable::ColAngle).data().toString().toStdString(), "270");
         QTest::mouseClick(d->findChild<QPushButton*>("cxButton_SettingCompleted"), Qt::LeftButton);
       });
       QTest::mouseClick(chart->findChild<QPushButton*>("cxButton4"), Qt::LeftButton);
       EXPECT_TRUE(shown);
     }},
    {"parameters, Show ALL, both trees",
     [](GridTyping& t, W& w) {
       bool shown = false;
       WhenModal<TForm_MainParameter>(t.Timers(), [&t, &shown](TForm_MainParameter* d) {
         const auto close = qScopeGuard([d] {
           if (d->isVisible()) d->reject();
         });
         shown = true;
         QTabBar* bar = d->cxPageControl_Parameter->tabBar();
         QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(PageShowAll).center());
         GridTyping::Settle();
         auto* view = d->findChild<QTreeView*>("cxTreeList1");
         ASSERT_NE(view, nullptr);
         const int column = d->Model().Layout().axisColumns[0].value;
         t.TypeIntoCell(view, view->model()->index(20, column), "777");
         EXPECT_EQ(d->Model().AxisTree().Cell(20, column), "777");
         // The common settings' tree below it.
         auto* common = d->findChild<QTreeView*>("cxTreeList2");
         ASSERT_NE(common, nullptr);
         const int value = d->Model().Layout().commonValueColumn;
         t.TypeIntoCell(common, common->model()->index(0, value), "45");
         EXPECT_EQ(d->Model().CommonTree().Cell(0, value), "45");
         QTest::mouseClick(d->cxButton_Cancel, Qt::LeftButton);
       });
       Act(w, "dxBarLargeButton_Para")->trigger();
       EXPECT_TRUE(shown);
     }},
};

}  // namespace

TEST_P(GridTypingCases, EveryKeyTypedIntoASelectedCellIsKeptTheFirstOneToo) {
  W& w = Start();
  w.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  NewProject(w, 0);
  ASSERT_TRUE(w.ProjectCommands().HasProjectTree());
  typing = std::get<Typing>(GetParam());
  std::get<GridCase>(GetParam()).run(*this, w);
}

INSTANTIATE_TEST_SUITE_P(Grids, GridTypingCases,
                         ::testing::Combine(::testing::ValuesIn(Grids),
                                            ::testing::Values(Typing::NewCellBurst, Typing::CurrentCellBurst,
                                                              Typing::CurrentCellAtPace)),
                         [](const auto& info) {
                           std::string name;
                           for (const char* c = std::get<GridCase>(info.param).name; *c; ++c)
                             if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                           return name + TypingName(std::get<Typing>(info.param));
                         });
