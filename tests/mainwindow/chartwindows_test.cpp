// The chart windows in the main window: CAM charts added by their command,
// drawn through the stroke table (the main window's edit items in its pop-up
// menu and reaching its rows), counted in the step count, deleted, saved and
// reopened; the XY chart of a new project, shown by its command and its
// tree node, printed, refreshed by the parameter command and read by the
// monitoring rounds.
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QValueAxis>
#include <filesystem>

#include "charttest.h"
#include "dialoganswers.h"
#include "formtexts.h"
#include "monitoredview.h"
#include "motionchartform.h"
#include "pathchartview.h"
#include "printpreview.h"
#include "projectcamcharts.h"
#include "projecttree.h"
#include "routingchart.h"
#include "strokesettingform.h"

namespace {

using charttest::WhenModal;

class ChartWindows : public charttest::ChartWindowTest {
protected:
  // The tree control's item of a node.
  static QTreeWidgetItem* Item(TEBarMDIDemoMainForm& w, const TTreeNode* node) {
    w.TreeView().Refresh();
    return w.TreeView().ItemOf(node);
  }
  static TForm_MotionChart* Chart(TEBarMDIDemoMainForm& w, int chart) {
    const TMCFormInfo* record = w.Project().CamChartAt(chart);
    return record ? TProjectCamCharts::Window(*record) : nullptr;
  }
  // A chart's total resolution typed and entered.
  static void TypeResolution(TForm_MotionChart& chart, const char* text) {
    auto* edit = chart.findChild<QLineEdit*>("cxMaskEdit_Resolut");
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
  }
  // The step count the status bar shows for the compiled code and the
  // charts.
  static QString Steps(const TEBarMDIDemoMainForm& w, int charts, int largest) {
    const int code = int(w.CompileCommands().CodeText.size() / 4);
    return QString::number(charts * (10 * largest + 10) + code) + " Steps";
  }
  static std::vector<std::string> EnabledEditItems(const TEBarMDIDemoMainForm& w) {
    std::vector<std::string> on;
    for (const char* name :
         {"dxBarButtonUndo", "dxBarButtonCut", "dxBarButtonCopy", "dxBarButtonPaste", "dxBarButtonDelete",
          "dxBarButtonFind", "dxBarLargeButton_InsertRow", "dxBarLargeButton_sltLD"})
      if (Act(w, name)->isEnabled()) on.push_back(name);
    return on;
  }
};

// The object names of the items of the pop-up menu that `open` shows; the
// menu is closed again.
std::vector<std::string> PopupItems(const std::function<void()>& open) {
  std::vector<std::string> names;
  QTimer poll;
  poll.setInterval(10);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return;
    poll.stop();
    for (QAction* a : menu->actions())
      if (!a->isSeparator()) names.push_back(a->objectName().toStdString() + (a->isEnabled() ? "" : " (off)"));
    menu->close();
  });
  poll.start();
  open();
  return names;
}

}  // namespace

TEST_F(ChartWindows, CamChartsAddedDrawnThroughTheStrokeTableDeletedSavedAndReopened) {
  TEBarMDIDemoMainForm& w = Start();
  NewProject(w);
  TProjectInfo& p = w.Project();
  // Compiled code, so that the step count shows the charts' share.
  ShowIL(w, "O100\nLD X0\nOUT Y0\nM102");
  {
    mwtest::BoxCloser boxes;
    Act(w, "dxBarButton_Compile")->trigger();
  }
  ASSERT_TRUE(w.CompileCommands().IsCodeCurrent());
  const std::vector<std::string> ilItems = EnabledEditItems(w);
  // (Cut waits for a selection there.)
  EXPECT_NE(std::find(ilItems.begin(), ilItems.end(), "dxBarButtonFind"), ilItems.end());

  // Two charts, each with its window, its node and its share of steps.
  Act(w, "dxBarLargeButton_AddCAMChart")->trigger();
  Act(w, "dxBarLargeButton_AddCAMChart")->trigger();
  ASSERT_EQ(p.GetCamChartCount(), 2);
  EXPECT_EQ(p.Tree.FindRole(TTreeRole::CamRoot)->ChildCount(), 2);
  TForm_MotionChart* chart0 = Chart(w, 0);
  TForm_MotionChart* chart1 = Chart(w, 1);
  ASSERT_TRUE(chart0 && chart1);
  EXPECT_EQ(chart0->windowTitle(), "CAM Chart - 0");
  EXPECT_EQ(chart1->windowTitle(), "CAM Chart - 1");
  EXPECT_EQ(ObjectTag(chart1), KindCamChart);
  EXPECT_EQ(w.Status().Text(10), Steps(w, 2, 2048));

  // A chart active: no edit item acts on it.
  w.Children().ShowChild(chart0);
  EXPECT_EQ(w.Children().ActiveChild(), chart0);
  EXPECT_TRUE(EnabledEditItems(w).empty());
  charttest::GrabForLook(&w, "camchart_in_main_window");

  // Total resolutions typed: the step count follows the largest.
  TypeResolution(*chart0, "12");
  EXPECT_EQ(w.Status().Text(10), Steps(w, 2, 2048));
  TypeResolution(*chart1, "10");
  EXPECT_EQ(w.Status().Text(10), Steps(w, 2, 12));

  // "Data Setting..." opens the stroke table over chart 0.
  WhenModal<TForm_StrokeSetting> table([&](TForm_StrokeSetting& d) {
    // The dialog active, as the window system leaves it.
    d.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    (void)QTest::qWaitFor([&w] { return Act(w, "dxBarButtonCopy")->isEnabled(); }, 30000);
    EXPECT_EQ(&d, &CamCharts(w).StrokeSetting());
    // Its items on; the ladder tools, Undo, Redo and Find, which do not
    // reach it, off.
    EXPECT_EQ(EnabledEditItems(w), (std::vector<std::string>{"dxBarButtonCut", "dxBarButtonCopy", "dxBarButtonPaste",
                                                             "dxBarButtonDelete", "dxBarLargeButton_InsertRow"}));
    const std::vector<std::vector<std::string>> rows = {
        {"100", "100", "Cycloid", "4"}, {"200", "100", "Const Speed", "2"}, {"360", "0", "Single Hypot.", "4"}};
    for (size_t r = 0; r < rows.size(); ++r)
      for (size_t c = 0; c < 4; ++c) d.Table().SetCell(int(r), int(c) + TStrokeTable::ColAngle, rows[r][c]);
    charttest::GrabForLook(&d, "stroketable_over_main_window");
    TStrokeTableView* view = d.TableView();
    QAbstractItemModel* model = view->model();

    // A cell being edited takes Ctrl+X, Ctrl+C, Ctrl+V and Del from the
    // main window's items until its edit ends.
    view->setCurrentIndex(model->index(9, TStrokeTable::ColAngle));
    view->edit(view->currentIndex());
    (void)QTest::qWaitFor([] { return QApplication::focusWidget() != nullptr; }, 30000);
    EXPECT_TRUE(Act(w, "dxBarButtonCut")->shortcut().isEmpty());
    EXPECT_TRUE(Act(w, "dxBarButtonDelete")->shortcut().isEmpty());
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(Act(w, "dxBarButtonCut")->shortcut(), QKeySequence("Ctrl+X"));
    EXPECT_EQ(Act(w, "dxBarButtonDelete")->shortcut(), QKeySequence("Del"));
    EXPECT_TRUE(d.isVisible());

    // The pop-up menu holds the main window's items, in order.
    const auto popup = PopupItems([view] {
      QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(20, 20), view->viewport()->mapToGlobal(QPoint(20, 20)));
      QApplication::sendEvent(view->viewport(), &event);
    });
    EXPECT_EQ(popup, (std::vector<std::string>{"dxBarButtonCut", "dxBarButtonCopy", "dxBarButtonPaste",
                                               "dxBarButtonDelete", "dxBarLargeButton_InsertRow"}));
    // The menu gone, the dialog is the active window again, as the window
    // system leaves it.
    d.activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&d] { return QApplication::activeWindow() == &d; }, 30000));

    // The main window's items reach the rows: rows 1 and 2 copied, pasted
    // above row 5, a row inserted above row 1, and what was added deleted.
    const auto select = [view, model](int first, int last) {
      view->selectionModel()->select(
          QItemSelection(model->index(first, 0), model->index(last, TStrokeTable::ColumnCount - 1)),
          QItemSelectionModel::ClearAndSelect);
    };
    select(0, 1);
    Act(w, "dxBarButtonCopy")->trigger();
    const std::string copied = dir.read("Temp/DSTClipboard.txt");
    EXPECT_NE(copied.find("100;100;Cycloid;4;\r\n"), std::string::npos) << copied;
    EXPECT_NE(copied.find("\r\n;200;100;Const Speed;2;\r\n"), std::string::npos) << copied;
    view->setCurrentIndex(model->index(4, TStrokeTable::ColAngle));
    Act(w, "dxBarButtonPaste")->trigger();
    EXPECT_EQ(d.Table().Cell(4, TStrokeTable::ColCurve), "Cycloid");
    EXPECT_EQ(d.Table().Cell(5, TStrokeTable::ColCurve), "Const Speed");
    view->setCurrentIndex(model->index(0, TStrokeTable::ColAngle));
    Act(w, "dxBarLargeButton_InsertRow")->trigger();
    EXPECT_EQ(d.Table().Cell(0, TStrokeTable::ColAngle), "");
    EXPECT_EQ(d.Table().Cell(1, TStrokeTable::ColAngle), "100");
    select(5, 6);
    Act(w, "dxBarButtonDelete")->trigger();
    select(0, 0);
    Act(w, "dxBarButtonDelete")->trigger();
    for (size_t r = 0; r < rows.size(); ++r) EXPECT_EQ(d.Table().Cell(int(r), TStrokeTable::ColCurve), rows[r][2]);
    EXPECT_EQ(d.Table().UsedRowCount(), 3);
    QTest::mouseClick(d.findChild<QPushButton*>("cxButton_SettingCompleted"), Qt::LeftButton);
  });
  QTest::mouseClick(chart0->findChild<QPushButton*>("cxButton4"), Qt::LeftButton);
  ASSERT_TRUE(table.ran);
  EXPECT_FALSE(CamCharts(w).StrokeSetting().isVisible());
  EXPECT_TRUE(messages.empty()) << messages.front();
  const std::vector<TFPoint> points = chart0->Chart().Curves.Displacement;
  ASSERT_EQ(points.size(), 11u);
  EXPECT_EQ(chart0->SeriesPointCount(0), 11);
  // The main window active again: the edit items are off with the chart.
  w.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  (void)QTest::qWaitFor([&] { return w.Children().ActiveChild() == chart0 && EnabledEditItems(w).empty(); }, 60000);
  EXPECT_EQ(w.Children().ActiveChild(), chart0);
  EXPECT_TRUE(EnabledEditItems(w).empty());

  // Chart 1 deleted from its node's pop-up: its window goes.
  const TTreeNode* node1 = p.Tree.FindRole(TTreeRole::CamRoot)->Child(1);
  ASSERT_TRUE(w.TreeCommands().cxTreeView_sysInfoMouseDown(Item(w, node1), QPoint(10, 10)));
  w.Bars().Menu(TBarMenu::TreePopup)->hide();
  QPointer<QWidget> gone = chart1;
  {
    mwtest::DialogAnswers answers;
    answers.Box(QMessageBox::Yes);  // the question before the deletion
    Act(w, "dxBarLargeButton_DelCAMChart")->trigger();
    EXPECT_TRUE(answers.Done());
  }
  EXPECT_TRUE(gone.isNull());
  ASSERT_EQ(p.GetCamChartCount(), 1);
  const auto camWindows = [&w] {
    int n = 0;
    for (QWidget* child : w.Children().ChildWindows()) n += ObjectTag(child) == KindCamChart;
    return n;
  };
  EXPECT_TRUE(QTest::qWaitFor([&] { return camWindows() == 1; }, 30000));

  // Saved, closed and reopened: the chart's window is made again from its
  // block.
  std::filesystem::create_directories(dir.path() / "Project");
  const std::string path = dir.file("Project/Cams.pqz");
  w.ProjectCommands().SaveDialogHook = [&](const std::string&, const std::string&) { return path; };
  Act(w, "dxBarButtonSave")->trigger();
  Act(w, "dxBarButtonClose")->trigger();
  EXPECT_EQ(p.GetCamChartCount(), 0);
  EXPECT_TRUE(w.Children().ChildWindows().isEmpty());
  w.ProjectCommands().dxBarMRUFiles->findChild<QAction*>("dxBarMRUFiles_0")->trigger();
  ASSERT_EQ(p.GetCamChartCount(), 1);
  TForm_MotionChart* reopened = Chart(w, 0);
  ASSERT_NE(reopened, nullptr);
  EXPECT_EQ(reopened->windowTitle(), "CAM Chart - 0");
  EXPECT_EQ(reopened->Chart().Curves.Displacement, points);
  EXPECT_EQ(reopened->TotalResolution(), 12);
  EXPECT_TRUE(messages.empty()) << messages.front();
}

TEST_F(ChartWindows, TheXYChartOfANewProjectItsCommandNodePrintParameterAndMonitoring) {
  TEBarMDIDemoMainForm& w = Start();
  NewProject(w);
  // A new project has its XY chart.
  auto* chart = qobject_cast<TForm_RoutingChart*>(w.Children().FindXYChartForm());
  ASSERT_NE(chart, nullptr);
  EXPECT_EQ(chart->windowTitle(), "X/Y Chart");

  // Closed, the command makes it again; once there, it shows the same one.
  ASSERT_TRUE(w.Children().CloseChild(chart));
  ASSERT_TRUE(QTest::qWaitFor([&w] { return !w.Children().FindXYChartForm(); }, 30000));
  Act(w, "dxBarLargeButton_ViewXYChart")->trigger();
  chart = qobject_cast<TForm_RoutingChart*>(w.Children().FindXYChartForm());
  ASSERT_NE(chart, nullptr);
  EXPECT_EQ(w.Children().ActiveChild(), chart);
  Act(w, "dxBarLargeButton_ViewXYChart")->trigger();
  EXPECT_EQ(w.Children().FindXYChartForm(), chart);
  // The tree's node shows it too.
  w.Children().ShowChild(w.Children().GetILEditor());
  w.TreeCommands().cxTreeView_sysInfoDblClick(Item(w, w.Project().Tree.FindRole(TTreeRole::XYChart)));
  EXPECT_EQ(w.Children().ActiveChild(), chart);
  // No edit item acts on the chart; Print does.
  EXPECT_TRUE(EnabledEditItems(w).empty());
  EXPECT_TRUE(Act(w, "dxBarButtonPrint")->isEnabled());
  w.Children().SubWindowOf(chart)->resize(760, 520);
  charttest::GrabForLook(&w, "xychart_in_main_window");

  // Print: the preview of a page with its title and number only.
  WhenModal<TForm_PrintPreview> preview([](TForm_PrintPreview& d) {
    charttest::GrabForLook(&d, "xychart_print_preview");
    QTest::mouseClick(d.cxButton_Close, Qt::LeftButton);
  });
  Act(w, "dxBarButtonPrint")->trigger();
  EXPECT_TRUE(preview.ran);
  for (QWidget* top : QApplication::topLevelWidgets()) EXPECT_EQ(qobject_cast<TForm_PrintPreview*>(top), nullptr);

  // The parameter command puts the unit labels back.
  int parameterDialogs = 0;
  w.MonitorCommands().SetParameterDialog([&] { ++parameterDialogs; });
  chart->cxLabel_XPosition->setText("mm");
  chart->cxLabel_YVelocity->setText("mm/s");
  Act(w, "dxBarLargeButton_Para")->trigger();
  EXPECT_EQ(parameterDialogs, 1);
  EXPECT_EQ(chart->cxLabel_XPosition->text(), "Pulse");
  EXPECT_EQ(chart->cxLabel_YVelocity->text(), "Hz");

  // A monitoring round reads the chart as a view of its own; a K7B project
  // titles the axes of the plane.
  const std::vector<TMonitoredView*> views = w.CommCommands().MonitoredViews();
  const auto it = std::find_if(views.begin(), views.end(),
                               [](TMonitoredView* v) { return v->ViewKind() == TMonitoredView::RoutingChart; });
  ASSERT_NE(it, views.end());
  w.Project().Model = "VK7B";
  chart->PlaneItems[1]->click();  // ZX plane
  (*it)->UpdatePoint(0, 400, 50, 0, 0, -30, 7);
  EXPECT_EQ(chart->cxTextEdit_Xpos->text(), "-30");  // Z across
  EXPECT_EQ(chart->cxTextEdit_Ypos->text(), "400");  // X up
  EXPECT_EQ(chart->cxTextEdit_Xvel->text(), "7");
  EXPECT_EQ(chart->Chart_Routing->BottomAxis()->titleText(), "AxisZ");
  EXPECT_EQ(chart->Chart_Routing->LeftAxis()->titleText(), "AxisX");
  EXPECT_TRUE(messages.empty()) << messages.front();
}

namespace {

// The chart's path pixels (blue) of a grab of its chart control.
std::vector<QPoint> PathPixels(TForm_RoutingChart& chart) {
  QCoreApplication::processEvents();
  const QImage image = chart.Chart_Routing->grab().toImage();
  std::vector<QPoint> blue;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb rgb = image.pixel(x, y);
      if (qBlue(rgb) > 200 && qRed(rgb) < 80 && qGreen(rgb) < 80) blue.emplace_back(x, y);
    }
  return blue;
}

}  // namespace

// X runs from 0 to 600 while Y and Z stand: the XY plane shows it across,
// the ZX plane up its vertical axis, and the YZ plane, where nothing moved,
// shows nothing; back on XY the trace across is there again.
TEST_F(ChartWindows, TheXYChartShowsTheTraceOfTheChosenPlane) {
  TEBarMDIDemoMainForm& w = Start();
  NewProject(w);
  w.Project().Model = "VK7B";
  Act(w, "dxBarLargeButton_ViewXYChart")->trigger();
  auto* chart = qobject_cast<TForm_RoutingChart*>(w.Children().FindXYChartForm());
  ASSERT_NE(chart, nullptr);
  w.Children().SubWindowOf(chart)->resize(760, 560);
  const std::vector<TMonitoredView*> views = w.CommCommands().MonitoredViews();
  const auto it = std::find_if(views.begin(), views.end(),
                               [](TMonitoredView* v) { return v->ViewKind() == TMonitoredView::RoutingChart; });
  ASSERT_NE(it, views.end());
  for (int x = 150; x <= 600; x += 150) (*it)->UpdatePoint(0, x, 90, 0, 0, 0, 0);

  const struct {
    const char* plane;
    double toH, toV;  // the trace runs from (0, 0) to there; none when both are 0
    const char* bottom;
    const char* left;
  } cases[] = {
      {"XY Plane", 600, 0, "AxisX", "AxisY"},
      {"ZX Plane", 0, 600, "AxisZ", "AxisX"},
      {"YZ Plane", 0, 0, "AxisY", "AxisZ"},
      {"XY Plane", 600, 0, "AxisX", "AxisY"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.plane);
    ASSERT_TRUE(ClickRadio(chart->RadioGroup_Plane, c.plane));
    EXPECT_EQ(chart->Chart_Routing->BottomAxis()->titleText(), c.bottom);
    EXPECT_EQ(chart->Chart_Routing->LeftAxis()->titleText(), c.left);
    const std::vector<QPoint> blue = PathPixels(*chart);
    charttest::GrabForLook(chart, (std::string("xychart_plane_") + c.plane).c_str());
    if (c.toH == 0 && c.toV == 0) {
      EXPECT_TRUE(blue.empty()) << blue.size();
      continue;
    }
    const QPointF from = chart->Chart_Routing->ToPixel(0, 0), to = chart->Chart_Routing->ToPixel(c.toH, c.toV);
    ASSERT_GT(blue.size(), size_t(std::abs(to.x() - from.x()) + std::abs(to.y() - from.y())) / 2);
    for (const QPoint& p : blue) {
      ASSERT_GE(p.x(), std::min(from.x(), to.x()) - 1.5) << p.x() << "," << p.y();
      ASSERT_LE(p.x(), std::max(from.x(), to.x()) + 1.5) << p.x() << "," << p.y();
      ASSERT_GE(p.y(), std::min(from.y(), to.y()) - 1.5) << p.x() << "," << p.y();
      ASSERT_LE(p.y(), std::max(from.y(), to.y()) + 1.5) << p.x() << "," << p.y();
    }
  }
  EXPECT_TRUE(messages.empty()) << messages.front();
}

// The stroke table's Save says where it saved the rows, and refuses an
// empty table rather than put nothing in place of the rows saved before.
// The message boxes are answered through their real exec().
TEST_F(ChartWindows, StrokeTableSaveSaysWhereAndRefusesAnEmptyTable) {
  CopyShippedEnglish();
  form = std::make_unique<TEBarMDIDemoMainForm>();  // real message boxes
  TEBarMDIDemoMainForm& w = *form;
  w.resize(1200, 900);
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  NewProject(w);
  Act(w, "dxBarLargeButton_AddCAMChart")->trigger();
  TForm_MotionChart* chart = Chart(w, 0);
  ASSERT_NE(chart, nullptr);
  w.Children().ShowChild(chart);

  mwtest::DialogAnswers boxes;
  WhenModal<TForm_StrokeSetting> table([&](TForm_StrokeSetting& d) {
    auto* save = d.findChild<QPushButton*>("cxButton_Save");
    ASSERT_NE(save, nullptr);
    QTest::mouseClick(d.findChild<QPushButton*>("cxButton_Clear"), Qt::LeftButton);
    QTest::mouseClick(save, Qt::LeftButton);
    d.Table().SetCell(0, TStrokeTable::ColAngle, "360");
    d.Table().SetCell(0, TStrokeTable::ColStroke, "100");
    d.Table().SetCell(0, TStrokeTable::ColCurve, "Cycloid");
    QTest::mouseClick(save, Qt::LeftButton);
    QTest::mouseClick(d.findChild<QPushButton*>("cxButton_Cancel"), Qt::LeftButton);
  });
  QTest::mouseClick(chart->findChild<QPushButton*>("cxButton4"), Qt::LeftButton);
  ASSERT_TRUE(table.ran);
  const std::string file = WritablePath("Temp/StrokeTable.txt");
  EXPECT_EQ(boxes.boxes,
            (std::vector<std::string>{"The stroke table has no rows to save", "Stroke table saved to " + file}));
  EXPECT_NE(dir.read("Temp/StrokeTable.txt").find("360\t100\tCycloid"), std::string::npos);
}
