// The simulator's chart windows, offscreen, opened from the main window's
// buttons ("XY Chart", and the hidden "CAM") and driven through their
// controls: an axis program's square drawn on the XY chart, its jog
// buttons, and the CAM chart with its stroke table dialog.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>

#include "../mainwindow/usertyping.h"
#include "firmware.h"
#include "firmwarehost.h"
#include "motionchartwindow.h"
#include "routingchartwindow.h"
#include "segmentchartview.h"
#include "simtestutil.h"
#include "simulatorwindow.h"
#include "strokesettingdialog.h"

namespace {

using sim::RoutingChartModel;

bool IsBlue(const QColor& c) { return c.blue() > 200 && c.red() < 80 && c.green() < 80; }

// Blue pixels within r of a point of the image.
int BlueNear(const QImage& image, QPoint at, int r = 2) {
  int n = 0;
  for (int y = at.y() - r; y <= at.y() + r; ++y)
    for (int x = at.x() - r; x <= at.x() + r; ++x)
      if (image.rect().contains(x, y) && IsBlue(image.pixelColor(x, y))) ++n;
  return n;
}

class Charts : public ::testing::Test {
protected:
  void SetUp() override {
    App();
    window = std::make_unique<sim::SimulatorWindow>(0);
    window->show();
    ASSERT_TRUE(window->SimulationStarted());
  }
  void TearDown() override {
    if (window) window->close();
  }
  template <typename T = QWidget>
  T* Find(QWidget* in, const char* name) {
    T* w = in->findChild<T*>(QLatin1String(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  sim::TForm_RoutingChart& ShowXY() {
    auto* button = Find<QPushButton>(window.get(), "Button_ShowChart");
    EXPECT_TRUE(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
    sim::TForm_RoutingChart& xy = window->RoutingChart();
    EXPECT_TRUE(xy.isVisible());
    // The first sizing applies the range boxes and the equal scaling.
    auto* view = Find<sim::SegmentChartView>(&xy, "Chart_Routing");
    EXPECT_TRUE(SpinUntil([&] {
      return view->PlotSize().width() > 0 &&
             xy.Model().Ranges(RoutingChartModel::Tab::Routing).bottom != sim::AxisRange{-1000, 1000};
    }));
    return xy;
  }
  template <typename Fn>
  auto Firmware(Fn fn) {
    return window->Host().Run(fn);
  }

  std::unique_ptr<sim::SimulatorWindow> window;
};

TEST_F(Charts, AxisProgramDrawsItsSquareOnTheXYChart) {
  sim::TForm_RoutingChart& xy = ShowXY();
  QTemporaryDir dir;
  const QString program = dir.filePath(QStringLiteral("square.txt"));
  std::ofstream(program.toStdString()) << "O100\nLD M1002\nSET M1074\nM102\n"
                                          "OX0\nLIN X4000 Y0 F40000\nLIN X4000 Y4000\nLIN X0 Y4000\nLIN X0 Y0\nM2\n";
  window->EncodeFileDialog = [&] { return program; };
  QTest::mouseClick(Find<QPushButton>(window.get(), "Button_Encode"), Qt::LeftButton);
  QTest::mouseClick(Find<QPushButton>(window.get(), "cxButtonSTO100"), Qt::LeftButton);

  // Round the square and back to its start. The far corner is looked for in
  // the drawn path: a busy event loop may take several points at once and
  // never see it as the last one.
  const RoutingChartModel& model = xy.Model();
  auto farCorner = [&] {
    for (const sim::ChartSegment& s : model.Path().Segments())
      if (s.x1 == 4000 && s.y1 == 4000) return true;
    return false;
  };
  EXPECT_TRUE(SpinUntil([&] { return model.LastH() == 0 && model.LastV() == 0 && farCorner(); }, 60000));
  EXPECT_GT(model.SegmentCount(), 8u);
  for (const sim::ChartSegment& s : model.Path().Segments()) {
    // Every segment on a side of the square.
    for (auto [x, y] : {std::pair{s.x0, s.y0}, std::pair{s.x1, s.y1}})
      EXPECT_TRUE((x == 0 || x == 4000 || y == 0 || y == 4000) && x >= 0 && x <= 4000 && y >= 0 && y <= 4000)
          << x << ", " << y;
  }
  EXPECT_EQ(Find<QLineEdit>(&xy, "cxTextEdit_Xpos")->text(), "0");
  EXPECT_EQ(Find<QLineEdit>(&xy, "cxTextEdit_NoPt")->text(), QString::number(model.SegmentCount()));

  // Fitted, the square is drawn in blue on its four sides.
  QTest::mouseClick(Find<QPushButton>(&xy, "cxButton_ZoomFit"), Qt::LeftButton);
  const sim::ChartRanges& r = model.Ranges(RoutingChartModel::Tab::Routing);
  EXPECT_LT(r.bottom.min, 0);
  EXPECT_GT(r.bottom.max, 4000);
  EXPECT_LT(r.left.min, 0);
  EXPECT_GT(r.left.max, 4000);
  auto* view = Find<sim::SegmentChartView>(&xy, "Chart_Routing");
  const std::pair<int, int> sides[] = {{2000, 0}, {4000, 2000}, {2000, 4000}, {0, 2000}};
  QImage image;
  SpinUntil([&] {
    image = view->grab().toImage();
    return std::all_of(std::begin(sides), std::end(sides), [&](std::pair<int, int> side) {
      return BlueNear(image, view->ToPixel(side.first, side.second) * image.devicePixelRatio()) > 0;
    });
  });
  SaveGrab(xy.grab().toImage(), "xychart_square.png");
  const double dpr = image.devicePixelRatio();
  for (auto [x, y] : sides) {
    const QPoint at = view->ToPixel(x, y) * dpr;
    EXPECT_GT(BlueNear(image, at), 0) << x << ", " << y << " at " << at.x() << ", " << at.y();
  }
  EXPECT_EQ(BlueNear(image, view->ToPixel(2000, 2000) * dpr, 20), 0);  // nothing inside
  QTest::mouseClick(Find<QPushButton>(window.get(), "cxButtonSPO100"), Qt::LeftButton);
}

TEST_F(Charts, JogButtonsWriteTheOperationCommandThroughItsHook) {
  sim::TForm_RoutingChart& xy = ShowXY();
  auto d1846 = [&] { return Firmware([] { return fw::DReg(1846); }); };
  auto edge = [&] { return Firmware([] { return fw::F.PreviousSpecialRegisters[1846 - 1796]; }); };
  auto position = [&] { return Firmware([] { return int32_t(fw::DReg32(1852)); }); };
  const int32_t start = position();
  // Any mouse button holds a jog button.
  QTest::mousePress(Find(&xy, "cxButton_XjogN"), Qt::RightButton);
  EXPECT_EQ(d1846(), 8);
  EXPECT_EQ(edge(), 8);
  EXPECT_TRUE(SpinUntil([&] { return position() < start - 200; }));
  EXPECT_TRUE(SpinUntil([&] { return xy.Model().LastH() < start - 200; }));
  EXPECT_EQ(Find<QLineEdit>(&xy, "cxTextEdit_Xvel")->text(), QString::number(xy.Model().Readouts().vel0));
  QTest::mouseRelease(Find(&xy, "cxButton_XjogN"), Qt::RightButton);
  EXPECT_EQ(d1846(), 0);
  EXPECT_EQ(edge(), 0);
  EXPECT_TRUE(SpinUntil([&] { return Firmware([] { return fw::DReg(1856) & 4; }) == 0; }));
  const int32_t stopped = position();
  Spin(100);
  EXPECT_EQ(position(), stopped);
  EXPECT_TRUE(SpinUntil([&] { return xy.Model().LastH() == stopped; }));

  // The plane changes the rows; "Clear Points" the path.
  QTest::mouseClick(Find<QRadioButton>(&xy, "RadioGroup_Plane_1"), Qt::LeftButton);
  EXPECT_TRUE(SpinUntil([&] { return Find<QLabel>(&xy, "cxLabel_axis0")->text() == "Z"; }));
  EXPECT_EQ(Find<QLabel>(&xy, "cxLabel_axis1")->text(), "X");
  QTest::mouseClick(Find<QPushButton>(&xy, "cxButton_Clr"), Qt::LeftButton);
  EXPECT_EQ(Find<QLineEdit>(&xy, "cxTextEdit_NoPt")->text(), "0");
  // The speed tab and the capture controls wait for the access code.
  EXPECT_FALSE(Find(&xy, "cxButton_Start")->isVisible());
  xy.UnlockTools();
  EXPECT_TRUE(Find(&xy, "cxButton_Start")->isVisible());
  EXPECT_TRUE(Find(&xy, "CheckBox_SavePoint")->isVisible());
}

// A click on the stroke table's current cell opens its editor at once: the
// keys typed right after it, in a burst or at a user's pace, all reach the
// cell, the first one too.
TEST_F(Charts, KeysTypedRightAfterAClickOnTheCurrentStrokeCellAllReachIt) {
  Find<QPushButton>(window.get(), "Button_ShowCAM")->click();
  sim::TForm_MotionChart& cam = window->MotionChart();
  ASSERT_TRUE(cam.isVisible());
  bool shown = false;
  OnModal<sim::TForm_StrokeSetting>([&](sim::TForm_StrokeSetting* dialog) {
    shown = true;
    sim::StrokeTableView* table = dialog->Table();
    for (const bool burst : {true, false}) {
      const int row = burst ? 0 : 1;
      const QPoint at = table->visualRect(table->model()->index(row, 2)).center();
      QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, at);  // the current cell now
      QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, at);
      if (burst)
        usertyping::Type(table, "270");
      else
        usertyping::TypeAtPace(table, "270");
      usertyping::Press(table, Qt::Key_Return);
      table->CommitEditor();  // the editor Enter opened on the next cell
      EXPECT_EQ(table->item(row, 2)->text().toStdString(), "270") << (burst ? "in a burst" : "at a user's pace");
    }
    QTest::mouseClick(Find<QPushButton>(dialog, "cxButton_Cancel"), Qt::LeftButton);
  });
  QTest::mouseClick(Find<QPushButton>(&cam, "cxButton4"), Qt::LeftButton);
  EXPECT_TRUE(shown);
}

TEST_F(Charts, CamChartDrawsTheStrokeTablesSections) {
  auto* camButton = Find<QPushButton>(window.get(), "Button_ShowCAM");
  EXPECT_FALSE(camButton->isVisible());
  camButton->click();
  sim::TForm_MotionChart& cam = window->MotionChart();
  ASSERT_TRUE(cam.isVisible());
  sim::CamChartModel& model = cam.Model();

  // "OK" on an empty table: the message, the dialog stays; then two rows
  // and "OK" build and draw.
  bool filled = false;
  OnModal<sim::TForm_StrokeSetting>([&](sim::TForm_StrokeSetting* dialog) {
    OnModal<QMessageBox>([&](QMessageBox* box) {
      EXPECT_EQ(box->text(), "Incomplete Setting in section 1");
      box->accept();
    });
    QTest::mouseClick(Find<QPushButton>(dialog, "cxButton_SettingCompleted"), Qt::LeftButton);
    EXPECT_TRUE(dialog->isVisible());
    QTableWidget* table = dialog->Table();
    const char* rows[2][4] = {{"90", "100", "Cycloid", ""}, {"360", "0", "Cycloid", ""}};
    for (int r = 0; r < 2; ++r)
      for (int c = 0; c < 4; ++c) table->item(r, 2 + c)->setText(QLatin1String(rows[r][c]));
    filled = true;
    SaveGrab(dialog->grab().toImage(), "strokesetting.png");
    QTest::mouseClick(Find<QPushButton>(dialog, "cxButton_SettingCompleted"), Qt::LeftButton);
  });
  QTest::mouseClick(Find<QPushButton>(&cam, "cxButton4"), Qt::LeftButton);
  ASSERT_TRUE(filled);
  EXPECT_FALSE(cam.StrokeSetting().isVisible());
  EXPECT_EQ(model.settingBlock, (std::vector<std::string>{"<MC_SETTING>", "InitStroke=0", "1;0;90;100;Cycloid;1024;",
                                                          "2;90;360;0;Cycloid;1024;", "</MC_SETTING>"}));
  EXPECT_EQ(model.strokeTable.Cell(0, 2), "");  // the closed dialog's table is empty
  ASSERT_EQ(model.sections.Displacement.size(), 2u);
  EXPECT_EQ(model.displacement.size(), 2049u);
  EXPECT_EQ(model.Shown(sim::CamChartModel::Velocity).size(), model.velocity.size());
  const QImage image = Find(&cam, "Chart_Stroke")->grab().toImage();
  SaveGrab(cam.grab().toImage(), "camchart.png");
  SaveGrab(Find(&cam, "GroupBox_CamCurve")->grab().toImage(), "camchart_generator.png");
  int blue = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) blue += IsBlue(image.pixelColor(x, y)) ? 1 : 0;
  EXPECT_GT(blue, 200);

  // "Data Setting" shows the rows again; "Cancel" keeps them in the block.
  bool shown = false;
  OnModal<sim::TForm_StrokeSetting>([&](sim::TForm_StrokeSetting* dialog) {
    sim::StrokeTableView* table = dialog->Table();
    shown = table->item(1, 2)->text() == "360" && table->item(1, 5)->text() == "1024";
    // Enter walks to the next cell with its editor open; the keypad's minus
    // opens the editor with "-" typed.
    table->setCurrentCell(1, 2);
    QTest::keyClick(table, Qt::Key_Return);
    EXPECT_EQ(table->currentColumn(), 3);
    EXPECT_NE(table->Editor(), nullptr);
    table->CommitEditor();
    QTest::keyClick(table, Qt::Key_Minus, Qt::KeypadModifier);
    // (No assertion may leave the dialog open: the test would wait for ever.)
    if (auto* editor = qobject_cast<QLineEdit*>(table->Editor())) {
      EXPECT_EQ(editor->text(), "-");
      QTest::keyClicks(editor, "10");
    } else {
      ADD_FAILURE() << "no editor after the keypad's minus";
    }
    table->CommitEditor();
    QTest::mouseClick(Find<QPushButton>(dialog, "cxButton_Cancel"), Qt::LeftButton);
  });
  QTest::mouseClick(Find<QPushButton>(&cam, "cxButton4"), Qt::LeftButton);
  EXPECT_TRUE(shown);
  EXPECT_EQ(model.settingBlock[3], "2;90;360;-10;Cycloid;1024;");

  // A refused resolution is put back.
  auto* resolution = Find<QLineEdit>(&cam, "cxMaskEdit_Resolut");
  resolution->setText(QStringLiteral("9"));
  bool refused = false;
  OnModal<QMessageBox>([&](QMessageBox* box) {
    refused = box->text() == "Please input the number between 10~2048";
    box->accept();
  });
  emit resolution->editingFinished();
  EXPECT_TRUE(refused);
  EXPECT_EQ(resolution->text(), "2048");

  // Live CAM points while the window is shown; "Clear" empties the main
  // window's CAM point memo too.
  model.displacement.clear();
  emit window->CamPointLogged(10, 5);
  EXPECT_TRUE(SpinUntil([&] { return model.displacement.size() == 2; }));
  EXPECT_EQ(model.displacement.back(), (TFPoint{10, 5}));
  EXPECT_EQ(resolution->text(), "1");
  auto* memo = Find<QPlainTextEdit>(window.get(), "cxMemo_CAMpoint");
  memo->setPlainText(QStringLiteral("#0, 0, 0, 0, 0"));
  QTest::mouseClick(Find<QPushButton>(&cam, "cxButton2"), Qt::LeftButton);
  EXPECT_TRUE(memo->toPlainText().isEmpty());
  EXPECT_TRUE(model.displacement.empty());
  cam.close();
  emit window->CamPointLogged(10, 5);
  Spin(50);
  EXPECT_TRUE(model.displacement.empty());
}

}  // namespace

// The stroke table's Save says where it saved the rows, and refuses an
// empty table rather than put nothing in place of the rows saved before.
TEST_F(Charts, StrokeTableSaveSaysWhereAndRefusesAnEmptyTable) {
  Find<QPushButton>(window.get(), "Button_ShowCAM")->click();
  sim::TForm_MotionChart& cam = window->MotionChart();
  ASSERT_TRUE(cam.isVisible());
  std::vector<std::string> told;
  QTimer boxes;
  boxes.setInterval(10);
  QObject::connect(&boxes, &QTimer::timeout, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      told.push_back(box->text().toStdString());
      QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    }
  });
  boxes.start();
  bool ran = false;
  OnModal<sim::TForm_StrokeSetting>([&](sim::TForm_StrokeSetting* dialog) {
    auto* save = Find<QPushButton>(dialog, "cxButton_Save");
    QTest::mouseClick(save, Qt::LeftButton);
    const char* row[4] = {"360", "100", "Cycloid", ""};
    for (int c = 0; c < 4; ++c) dialog->Table()->item(0, 2 + c)->setText(QLatin1String(row[c]));
    QTest::mouseClick(save, Qt::LeftButton);
    ran = true;
    QTest::mouseClick(Find<QPushButton>(dialog, "cxButton_Cancel"), Qt::LeftButton);
  });
  QTest::mouseClick(Find<QPushButton>(&cam, "cxButton4"), Qt::LeftButton);
  ASSERT_TRUE(ran);
  const std::string file = WritablePath("Temp/StrokeTable.txt");
  EXPECT_EQ(told, (std::vector<std::string>{"The stroke table has no rows to save", "Stroke table saved to " + file}));
  std::ifstream in(file, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), {});
  EXPECT_NE(text.find("360\t100\tCycloid"), std::string::npos) << text;
}

namespace {

// A point of a path round a circle of radius 40000, k of 600 a turn.
sim::AxisSample CirclePoint(int k) {
  sim::AxisSample s;
  const double a = 2 * M_PI * k / 600;
  s.time = 10 * k;
  s.position[0] = int32_t(40000 * std::cos(a)) + k % 7;
  s.position[1] = int32_t(40000 * std::sin(a));
  return s;
}

// The path chart of an XY chart window, as grabbed
// once its picture holds every segment.
QImage PathPicture(sim::TForm_RoutingChart& chart) {
  auto* view = chart.findChild<sim::SegmentChartView*>("Chart_Routing");
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  EXPECT_TRUE(QTest::qWaitFor([&] { return view->Layer()->Backlog() == 0; }, 600000));
  return view->grab().toImage();
}

}  // namespace

// The XY chart keeps what it drew and adds the new segments at each refresh:
// whatever way the points came, the picture is the one a chart given them
// all at once draws. One row per way.
TEST(XyChartPicture, ARefreshedChartShowsWhatAChartDrawnAtOnceShows) {
  App();
  struct Row {
    const char* name;
    std::function<void(sim::TForm_RoutingChart&)> after;  // done to both charts after the feed
    size_t points = 1800;                                 // three turns at 600
    size_t perRefresh = 60;
  };
  constexpr size_t part = sim::SegmentLayer::SegmentsPerPaint;
  const std::vector<Row> rows = {
      {"fed over many refreshes", [](sim::TForm_RoutingChart&) {}},
      {"zoomed in",
       [](sim::TForm_RoutingChart& c) {
         QTest::mouseClick(c.findChild<QPushButton*>("cxButton_ZoomIn"), Qt::LeftButton);
       }},
      {"zoomed to fit",
       [](sim::TForm_RoutingChart& c) {
         QTest::mouseClick(c.findChild<QPushButton*>("cxButton_ZoomFit"), Qt::LeftButton);
       }},
      {"points cleared, then more",
       [](sim::TForm_RoutingChart& c) {
         QTest::mouseClick(c.findChild<QPushButton*>("cxButton_Clr"), Qt::LeftButton);
         std::vector<sim::AxisSample> more;
         for (int k = 0; k < 300; ++k) more.push_back(CirclePoint(k * 2 + 1));
         c.Feed(more);
       }},
      // More than one paint draws: the chart given them at once draws its
      // picture a part in each paint, taking its events between the parts.
      {"more points than a paint draws", [](sim::TForm_RoutingChart&) {}, 3 * part + 1000, part / 2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    sim::FirmwareHost hostA, hostB;
    sim::TForm_RoutingChart refreshed(hostA), whole(hostB);
    for (sim::TForm_RoutingChart* c : {&refreshed, &whole}) {
      c->show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(c));
      c->findChild<QLineEdit*>("cxTextEdit_Xmax")->setText("50000");
      c->findChild<QLineEdit*>("cxTextEdit_Xmin")->setText("-50000");
      c->findChild<QLineEdit*>("cxTextEdit_Ymax")->setText("50000");
      c->findChild<QLineEdit*>("cxTextEdit_Ymin")->setText("-50000");
      QTest::mouseClick(c->findChild<QPushButton*>("cxButton_ResetRange"), Qt::LeftButton);
    }
    // Turns of a circle: a path gone over again, as a machine's cycle is.
    std::vector<sim::AxisSample> all;
    for (int k = 0; k < int(row.points); ++k) all.push_back(CirclePoint(k));
    for (size_t at = 0; at < all.size(); at += row.perRefresh) {
      refreshed.Feed({all.begin() + long(at), all.begin() + long(std::min(all.size(), at + row.perRefresh))});
      PathPicture(refreshed);
    }
    whole.Feed(all);
    if (row.points > part) {
      // The first part is in the picture and the rest waits for the next
      // paints; an event posted meanwhile is taken before they come.
      sim::SegmentLayer* layer = whole.findChild<sim::SegmentChartView*>("Chart_Routing")->Layer();
      ASSERT_TRUE(QTest::qWaitFor([&] { return layer->Backlog() < all.size() - 1; }, 600000));
      EXPECT_GT(layer->Backlog(), 0u);
      std::optional<size_t> waitingWhenTaken;
      QTimer::singleShot(0, &whole, [&] { waitingWhenTaken = layer->Backlog(); });
      ASSERT_TRUE(QTest::qWaitFor([&] { return waitingWhenTaken.has_value(); }, 600000));
      EXPECT_GT(*waitingWhenTaken, 0u);
    }
    row.after(refreshed);
    row.after(whole);
    const QImage a = PathPicture(refreshed), b = PathPicture(whole);
    int blue = 0;
    for (int y = 0; y < a.height(); ++y)
      for (int x = 0; x < a.width(); ++x) blue += IsBlue(a.pixelColor(x, y));
    EXPECT_GT(blue, 200);
    EXPECT_EQ(a, b);
    SaveGrab(a, "xychart_refreshed.png");
  }
}
