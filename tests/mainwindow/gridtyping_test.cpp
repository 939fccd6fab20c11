// Typing straight into a selected cell of every grid that is edited by
// typing: a click on the cell, then the text in one burst as a keyboard sends
// it (the first key with Shift where it needs it), then Enter. Every key,
// the first one too, is in the cell and in what the window keeps.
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

class GridTyping : public plugged::PluggedTest {
public:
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
  // The text typed into the clicked cell in one burst, then `end` (Enter).
  static void TypeIntoCell(QAbstractItemView* view, const QModelIndex& index, const QString& text,
                           Qt::Key end = Qt::Key_Return) {
    ClickCell(view, index);
    if (::testing::Test::HasFatalFailure()) return;
    usertyping::Type(view, text);
    usertyping::Press(view, end);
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

class GridTypingCases : public GridTyping, public ::testing::WithParamInterface<GridCase> {};

const GridCase Grids[] = {
    {"device comments",
     [](GridTyping&, W& w) {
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
         GridTyping::TypeIntoCell(grid, grid->model()->index(rowOf(device), grid->CommentColumn), text);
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
       GridTyping::TypeIntoCell(grid, grid->model()->index(0, DeviceColumn), "D100");
       EXPECT_EQ(table->GetRowDevice(0), "D100");
       // The comment is a memo, where Enter starts a line: Tab ends it.
       GridTyping::TypeIntoCell(grid, grid->model()->index(0, CommentColumn), "Feed rate", Qt::Key_Tab);
       EXPECT_EQ(table->GetCellText(0, CommentColumn), "Feed rate");
       EXPECT_EQ(w.Project().DevComments["D100"], "Feed rate");
     }},
    {"register memory in hexadecimal",
     [](GridTyping&, W& w) {
       Act(w, "dxBarLargeButton_EditRegMem")->trigger();
       GridTyping::Settle();
       auto* words = qobject_cast<TForm_WordView*>(w.Children().ActiveChild());
       ASSERT_NE(words, nullptr);
       ASSERT_TRUE(ClickRadio(words->DigTypeGp, "Hexadecimal"));
       GridTyping::TypeIntoCell(words->RegGrid, words->RegGrid->model()->index(0, 5), "ABC");
       EXPECT_EQ(words->RegGrid->Cell(5, 0).toStdString(), "ABC");
     }},
    {"stroke table",
     [](GridTyping& t, W& w) {
       Act(w, "dxBarLargeButton_AddCAMChart")->trigger();
       GridTyping::Settle();
       auto* chart = qobject_cast<TForm_MotionChart*>(w.Children().ActiveChild());
       ASSERT_NE(chart, nullptr);
       bool shown = false;
       WhenModal<TForm_StrokeSetting>(t.Timers(), [&shown](TForm_StrokeSetting* d) {
         const auto close = qScopeGuard([d] {
           if (d->isVisible()) d->reject();
         });
         shown = true;
         QTreeView* view = d->TableView();
         GridTyping::TypeIntoCell(view, view->model()->index(0, TStrokeTable::ColAngle), "270");
         EXPECT_EQ(view->model()->index(0, TStrokeTable::ColAngle).data().toString().toStdString(), "270");
         QTest::mouseClick(d->findChild<QPushButton*>("cxButton_SettingCompleted"), Qt::LeftButton);
       });
       QTest::mouseClick(chart->findChild<QPushButton*>("cxButton4"), Qt::LeftButton);
       EXPECT_TRUE(shown);
     }},
    {"parameters, Show ALL",
     [](GridTyping& t, W& w) {
       bool shown = false;
       WhenModal<TForm_MainParameter>(t.Timers(), [&shown](TForm_MainParameter* d) {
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
         GridTyping::TypeIntoCell(view, view->model()->index(20, column), "777");
         EXPECT_EQ(d->Model().AxisTree().Cell(20, column), "777");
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
  GetParam().run(*this, w);
}

INSTANTIATE_TEST_SUITE_P(Grids, GridTypingCases, ::testing::ValuesIn(Grids), [](const auto& info) {
  std::string name;
  for (const char* c = info.param.name; *c; ++c)
    if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
  return name;
});
