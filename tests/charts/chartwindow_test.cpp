// The CAM chart window shown in an MDI area: imports and exports, the
// ranges of its charts, the total resolution entry, drawing, and the
// project's charts with their windows as the jobs' CAM source.
#include <gtest/gtest.h>

#include <QChartView>
#include <QCheckBox>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QValueAxis>
#include <algorithm>
#include <filesystem>

#include "../project/projecttesthost.h"
#include "camnumbers.h"
#include "charttesthost.h"
#include "language.h"
#include "projecttree.h"

namespace {

class ChartWindow : public ::testing::Test {
protected:
  ChartWindow() {
    host.area.show();
    chart = new TForm_MotionChart(host);
    chart->setWindowTitle("CAM Chart - 0");
    host.AddChartWindow(chart);
  }
  void Click(const char* name) {
    QTest::mouseClick(chart->findChild<QPushButton*>(QLatin1String(name)), Qt::LeftButton);
  }
  QLineEdit* Edit(const char* name) { return chart->findChild<QLineEdit*>(QLatin1String(name)); }
  // One section drawn: 0 to 360 degrees, 0 to 100 percent.
  void DrawOneSection(int law = 0, int resolution = 12) {
    TCamSectionLists lists;
    for (int k = 0; k < 3; ++k) {
      TSectionMT s(law + 10 * k, uint16_t(resolution), 0, 360, 0, 100);
      (k == 0 ? lists.Displacement : k == 1 ? lists.Velocity : lists.Acceleration).push_back(s);
    }
    chart->SetSections(lists);
    chart->cxButton_DrawClick();
  }
  // Types a total resolution and leaves the edit with Enter.
  void EnterResolution(const QString& text) {
    QLineEdit* edit = Edit("cxMaskEdit_Resolut");
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
  }

  WritableRoot root;
  ChartTestHost host;
  TForm_MotionChart* chart = nullptr;
};

}  // namespace

TEST_F(ChartWindow, ImportsReadDataSAndExportsWriteTheCurves) {
  root.Write("CAMData/Data_S.txt", "0 0\r\n  90\t0.1 extra\r\n180 50\r\n270 99.5\r\n360 100\r\n");
  Click("cxButton5");
  EXPECT_TRUE(host.messages.empty());
  EXPECT_EQ(Edit("cxMaskEdit_Resolut")->text(), "4");
  EXPECT_EQ(host.stepRefreshes, 0);  // shown, not validated
  EXPECT_EQ(chart->Chart().Info.ImportKind, CamImportedDisplacement);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(chart->SeriesPointCount(k), 5) << k;
  EXPECT_EQ(chart->Chart().Curves.Displacement[1].Y, 0.1f);
  EXPECT_EQ(chart->Chart().ImportLines.front(), "<MC_IMPORT>");
  EXPECT_EQ(chart->Chart().ImportLines[2], "90\t0.100000001490116");

  Click("cxButton3");
  EXPECT_EQ(root.Read("CAMData/Data_S.txt"), "0\t0\r\n90\t0.100000001490116\r\n180\t50\r\n270\t99.5\r\n360\t100\r\n");
  for (const char* file : {"CAMData/Data_V.txt", "CAMData/Data_A.txt"}) {
    const std::string text = root.Read(file);
    EXPECT_EQ(text.substr(0, 8), "0\t0\r\n90\t") << file;
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 5) << file;
  }

  // "Import Speed Data" takes the same file as speed points.
  Click("cxButton_ImportSpeed");
  EXPECT_EQ(chart->Chart().Info.ImportKind, CamImportedVelocity);
  EXPECT_EQ(chart->Chart().Curves.Velocity,
            (std::vector<TFPoint>{{0, 0}, {90, 0.1f}, {180, 50}, {270, 99.5f}, {360, 100}}));
  EXPECT_EQ(chart->Chart().Curves.Displacement.size(), 5u);
  EXPECT_EQ(Edit("cxMaskEdit_Resolut")->text(), "4");

  // A damaged file changes nothing; the message names its line and why.
  const std::vector<TFPoint> before = chart->Chart().Curves.Velocity;
  root.Write("CAMData/Data_S.txt", "0 0\r\n1 2\r\n3\r\n");
  Click("cxButton5");
  EXPECT_EQ(host.LastMessage(), "Import fail! " + root.Path("CAMData") +
                                    "/Data_S.txt\nLine 3: \"3\"\n"
                                    "The line holds no point: an angle and a value, a TAB between\n"
                                    "Nothing was changed.");
  EXPECT_EQ(chart->Chart().Curves.Velocity, before);
  EXPECT_EQ(chart->Chart().Info.ImportKind, CamImportedVelocity);
  EXPECT_EQ(chart->SeriesPointCount(1), 5);
}

TEST_F(ChartWindow, RangesOfTheChartsAndTheDerivedCurves) {
  DrawOneSection();
  EXPECT_EQ(chart->AxisRanges(0), (std::array<double, 4>{-110, 110, -18, 378}));
  EXPECT_EQ(chart->SeriesPointCount(0), 13);
  // The velocity range shows in its edits (its significant digits; the
  // block keeps the whole value), and the edits move the axis.
  const double v = double(100.0f / 360.0f) * 1.1;
  EXPECT_EQ(Edit("cxMaskEdit_SpeedMax")->text(), QString::number(chart->AxisRanges(1)[1], 'g', 6));
  EXPECT_EQ(chart->Chart().Info.SpeedMax, FormatCamDouble(chart->AxisRanges(1)[1]));
  EXPECT_NEAR(chart->AxisRanges(1)[1], v, 1e-6);
  Edit("cxMaskEdit_SpeedMin")->setText("-3");
  EXPECT_EQ(chart->AxisRanges(1)[0], -3);

  // Differences of the displacement: a repeated x gives 0.
  chart->Chart().Curves.Displacement = {{0, 0}, {10, 5}, {10, 7}, {20, 27}};
  chart->cxButton6Click();
  EXPECT_EQ(chart->Chart().Curves.Velocity, (std::vector<TFPoint>{{0, 0}, {10, 0.5f}, {10, 0}, {20, 2}}));
  EXPECT_EQ(chart->SeriesPointCount(1), 4);

  // Checking "Apply B-Spline" draws the whole-chart B-spline over the total
  // resolution at once; unchecking it draws the section's own curve again.
  QCheckBox* bspline = chart->findChild<QCheckBox*>("cxCheckBox_ApplyBSpline");
  bspline->setChecked(true);
  EXPECT_EQ(chart->SeriesPointCount(0), 2049);
  bspline->setChecked(false);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(chart->SeriesPointCount(k), 13);
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(ChartWindow, DrawingWithoutDataAndAFailingSection) {
  chart->cxButton_DrawClick();
  chart->cxButton6Click();
  EXPECT_EQ(host.messages, (std::vector<std::string>{"No data", "No data"}));
  host.messages.clear();
  DrawOneSection(0, 0);  // a resolution of 0 divides by zero
  EXPECT_EQ(host.messages,
            (std::vector<std::string>{"Error!! Divide by 0", "Error!! Divide by 0", "Error!! Divide by 0"}));
}

TEST_F(ChartWindow, TheTotalResolutionEntry) {
  QLineEdit* edit = Edit("cxMaskEdit_Resolut");
  EnterResolution("");
  EXPECT_EQ(host.LastMessage(), "Please input the resolution");
  EXPECT_EQ(edit->text(), "");
  EnterResolution("5");
  EXPECT_EQ(host.LastMessage(), "Please input the number between 10~2048");
  EXPECT_EQ(edit->text(), "2048");
  EXPECT_EQ(host.stepRefreshes, 0);
  EnterResolution("100");
  EXPECT_EQ(host.messages.size(), 2u);
  EXPECT_EQ(host.stepRefreshes, 1);
  EXPECT_EQ(chart->TotalResolution(), 100);
  EXPECT_TRUE(chart->Chart().ResolutionChanged);
  // Leaving it unchanged checks nothing.
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_EQ(host.stepRefreshes, 1);
}

TEST_F(ChartWindow, TheThreeCurvesInTheirColours) {
  chart->parentWidget()->resize(560, 820);
  // Cycloid from 0 to 100 and back: every curve has values of both signs.
  TCamSectionLists lists;
  for (int k = 0; k < 3; ++k) {
    auto& list = k == 0 ? lists.Displacement : k == 1 ? lists.Velocity : lists.Acceleration;
    list.push_back(TSectionMT(3 + 10 * k, 180, 0, 180, 0, 100));
    list.push_back(TSectionMT(3 + 10 * k, 180, 180, 360, 100, 0));
  }
  chart->SetSections(lists);
  chart->cxButton_DrawClick();
  ASSERT_TRUE(host.messages.empty());
  QApplication::processEvents();
  const QImage image = chart->grab().toImage();
  if (qEnvironmentVariableIsSet("QZ_KEEP_GRABS")) image.save(qEnvironmentVariable("QZ_KEEP_GRABS") + "/cam_chart.png");
  const char* views[3] = {"Chart_Stroke", "Chart_Speed", "Chart_Acc"};
  const auto curvePixels = [&](int k, auto is) {
    const QWidget* v = chart->findChild<QChartView*>(QLatin1String(views[k]));
    const QRect r =
        QRect(v->mapTo(chart, QPoint(0, 0)) * image.devicePixelRatio(), v->size() * image.devicePixelRatio()) &
        image.rect();
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x) n += is(image.pixelColor(x, y)) ? 1 : 0;
    return n;
  };
  const auto blue = [](const QColor& c) { return c.blue() > 180 && c.red() < 90 && c.green() < 90; };
  const auto red = [](const QColor& c) { return c.red() > 180 && c.green() < 90 && c.blue() < 90; };
  const auto green = [](const QColor& c) { return c.green() > 90 && c.red() < 60 && c.blue() < 60; };
  EXPECT_GT(curvePixels(0, blue), 150);
  EXPECT_EQ(curvePixels(0, red), 0);
  EXPECT_GT(curvePixels(1, red), 150);
  EXPECT_GT(curvePixels(2, green), 150);
  EXPECT_EQ(curvePixels(2, blue), 0);
}

TEST(ProjectCharts, WindowsParkTheirChartsAndTheSourceGivesTheSamePoints) {
  WritableRoot root;
  ChartTestHost host;
  host.area.show();
  ChartProject p(host);
  OpenNewProject(p.project);
  p.project.AddCamChart();
  p.project.AddCamChart();
  p.project.BuildCamTree();
  ASSERT_EQ(host.added.size(), 2u);
  EXPECT_EQ(host.added[1]->windowTitle(), "CAM Chart - 1");
  const TTreeNode* camRoot = p.project.Tree.FindRole(TTreeRole::CamRoot);
  ASSERT_NE(camRoot, nullptr);
  EXPECT_EQ(camRoot->Children().size(), 2u);

  // Chart 1 imported points, then its total resolution set to 10.
  root.Write("CAMData/Data_S.txt",
             "0 0\n30 10\n60 20\n90 40\n120 45\n150 50\n180 60\n210 70\n240 75\n270 80\n"
             "300 90\n330 95\n360 100\n");
  TForm_MotionChart* second = host.added[1];
  second->cxButton5Click();
  second->Chart().Info.Resolution = "10";
  second->ShowChart();
  const std::vector<TFPoint> points = second->Chart().Curves.Displacement;
  ASSERT_EQ(points.size(), 13u);
  EXPECT_EQ(p.charts.ChartCount(), 2);
  EXPECT_EQ(p.charts.RoundCount(1), 10);
  EXPECT_EQ(p.charts.Points(1), points);
  EXPECT_EQ(p.charts.RoundCount(0), 2048);
  EXPECT_TRUE(p.charts.Points(0).empty());

  // Closed, it is parked in its record and gives the same.
  second->parentWidget()->close();
  ASSERT_TRUE(SpinUntil([&] { return host.area.subWindowList().size() == 1; }));
  const TMCFormInfo* record = p.project.CamChartAt(1);
  EXPECT_EQ(record->ChartForm, nullptr);
  EXPECT_EQ(record->Resolution, 10);
  EXPECT_NE(record->BlockText.find("<MC_IMPORT>"), std::string::npos);
  EXPECT_EQ(p.charts.RoundCount(1), 10);
  EXPECT_EQ(p.charts.Points(1), points);

  // Deleting chart 0 frees its window and renames chart 1.
  p.project.DeleteCamChart(0);
  ASSERT_TRUE(SpinUntil([&] { return host.area.subWindowList().isEmpty(); }));
  EXPECT_EQ(p.project.CamChartAt(0)->Name, "CAM Chart - 0");
  EXPECT_EQ(p.charts.Points(0), points);

  // An upload replaces the charts by windows showing its points.
  const std::vector<TFPoint> up = {{0, 0}, {90, 25}, {180, 50}, {270, 75}, {360, 100}};
  p.charts.ReplaceCharts({{"CAM Chart - 0", up}, {"CAM Chart - 1", {{0, 5}, {360, 5}}}});
  ASSERT_EQ(p.project.GetCamChartCount(), 2);
  TForm_MotionChart* first = TProjectCamCharts::Window(*p.project.CamChartAt(0));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->windowTitle(), "CAM Chart - 0");
  EXPECT_EQ(first->findChild<QLineEdit*>("cxMaskEdit_Resolut")->text(), "4");
  EXPECT_EQ(first->SeriesPointCount(0), 5);
  EXPECT_EQ(first->Chart().Info.ImportKind, CamFromSections);
  EXPECT_EQ(first->Chart().ImportLines.size(), 7u);
  EXPECT_EQ(p.charts.Points(0), up);
  EXPECT_EQ(p.charts.RoundCount(1), 1);
  EXPECT_EQ(camRoot->Children().size(), 2u);
  EXPECT_TRUE(host.messages.empty());
}

// A project whose chart block asks the whole-chart B-spline for a billion
// points ("DisplacementInfo=360 100 1e9" with "ApplyBS=1") opens at once: the
// chart window says the file may be corrupted and draws nothing, and the
// chart, closed, sends no points of its own either.
TEST(ProjectCharts, ABlockAskingForABillionPointsIsRefusedAsItIsRead) {
  WritableRoot root;
  ChartTestHost host;
  host.area.show();
  TestDir dir;
  std::string bytes;
  {
    ChartProject p(host);
    OpenNewProject(p.project);
    p.project.AddCamChart();
    bytes = SaveBytes(p.project, dir, "made.pqz");
    host.added.back()->parentWidget()->close();
  }
  ASSERT_TRUE(SpinUntil([&] { return host.area.subWindowList().isEmpty(); }));
  const size_t from = bytes.find("<MC_FORM>\r\n"), to = bytes.find("</MC_FORM>\r\n") + 12;
  ASSERT_NE(from, std::string::npos);
  bytes.replace(from, to - from,
                "<MC_FORM>\r\n<MC_STROKE=1>\r\n0 90 0 100 0 512\r\n</MC_STROKE>\r\n<MC_SPEED=0>\r\n</MC_SPEED>\r\n"
                "<MC_ACC=0>\r\n</MC_ACC>\r\n<MC_FORM_INFO>\r\nDisplacementInfo=360 100 1e9\r\nVelocityInfo=100 0\r\n"
                "AccInfo=100 0\r\nRound=0\r\nApplyBS=1\r\nInitStroke=0\r\nImportData=0\r\n</MC_FORM_INFO>\r\n"
                "</MC_FORM>\r\n");
  const size_t sum = bytes.find("PrjCheckSum=");
  bytes.erase(sum, bytes.find("\r\n", sum) + 2 - sum);  // a file without a checksum is read as it is
  dir.write("huge.pqz", bytes);

  ChartProject p(host);
  p.project.DataDir = SourceDataDir();
  const TProjectReadResult read = p.project.OpenProjectFile(dir.file("huge.pqz"));
  ASSERT_TRUE(read.ok()) << read.reason;
  ASSERT_EQ(p.project.GetCamChartCount(), 1);
  TForm_MotionChart* window = TProjectCamCharts::Window(*p.project.CamChartAt(0));
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(host.messages, std::vector<std::string>{"File may be corrupted!!"});
  for (int k = 0; k < 3; ++k) EXPECT_EQ(window->SeriesPointCount(k), 0) << k;
  EXPECT_TRUE(p.charts.Points(0).empty());

  window->parentWidget()->close();
  ASSERT_TRUE(SpinUntil([&] { return host.area.subWindowList().isEmpty(); }));
  host.messages.clear();
  EXPECT_TRUE(p.charts.Points(0).empty());
  EXPECT_EQ(host.messages, std::vector<std::string>{"File may be corrupted!!"});
}

// The window at the size it opens with, drawing curves whose ranges are no
// round numbers: the three plots start at one x (on the grabbed pixels as in
// the charts' geometry), no label or title is cut, the range edits show the
// digits that matter (the block keeps the whole values) and the ticks fall
// on round numbers.
TEST_F(ChartWindow, ThePlotsShareTheirXAxisAndEveryTextShowsWhole) {
  QMdiSubWindow* sub = qobject_cast<QMdiSubWindow*>(chart->parentWidget());
  ASSERT_NE(sub, nullptr);
  EXPECT_GE(chart->width(), 444);
  EXPECT_EQ(chart->height(), 635);
  TCamSectionLists lists;
  for (int k = 0; k < 3; ++k) {
    auto& list = k == 0 ? lists.Displacement : k == 1 ? lists.Velocity : lists.Acceleration;
    list.push_back(TSectionMT(3 + 10 * k, 180, 0, 180, 0, 100));
    list.push_back(TSectionMT(3 + 10 * k, 180, 180, 360, 100, 0));
  }
  chart->SetSections(lists);
  chart->cxButton_DrawClick();
  ASSERT_TRUE(host.messages.empty());

  const char* names[3] = {"Chart_Stroke", "Chart_Speed", "Chart_Acc"};
  std::array<QChartView*, 3> views{};
  for (int k = 0; k < 3; ++k) views[size_t(k)] = chart->findChild<QChartView*>(QLatin1String(names[k]));
  // A plot area's left edge in the window.
  const auto plotLeft = [&](int k) {
    QChartView* v = views[size_t(k)];
    const QPointF inView = v->mapFromScene(v->chart()->mapToScene(v->chart()->plotArea().topLeft()));
    return v->mapTo(chart, QPoint(0, 0)).x() + inView.x();
  };
  const auto aligned = [&] {
    const auto width = [&](int k) { return views[size_t(k)]->chart()->plotArea().width(); };
    return plotLeft(0) == plotLeft(1) && plotLeft(1) == plotLeft(2) && width(0) == width(1) && width(1) == width(2);
  };
  EXPECT_TRUE(QTest::qWaitFor(aligned, 60000)) << plotLeft(0) << " " << plotLeft(1) << " " << plotLeft(2);

  // The significant digits of a number's text ("-0.0213318": 6).
  const auto digits = [](QString t) {
    static const QRegularExpression leadingZeros("^0+");
    return t.remove('-').remove('.').remove(leadingZeros).size();
  };
  // Every text of the three charts as drawn: titles and tick labels whole,
  // the labels round numbers.
  const auto textsNow = [&] {
    QStringList shown;
    for (QChartView* v : views)
      for (QGraphicsItem* item : v->scene()->items())
        if (auto* text = dynamic_cast<QGraphicsTextItem*>(item); text && text->isVisible())
          shown << text->toPlainText();
    return shown;
  };
  // Any further layout pass of the charts, waited for until no text is cut.
  (void)QTest::qWaitFor(
      [&] {
        const QStringList shown = textsNow();
        return shown.contains("Degree") && std::none_of(shown.begin(), shown.end(), [](const QString& t) {
                 return t.contains("...") || t.contains(QChar(0x2026));
               });
      },
      60000);
  const QStringList texts = textsNow();
  for (const char* title : {"Displacement", "Velocity", "Acc", "Degree"}) EXPECT_TRUE(texts.contains(title)) << title;
  for (const QString& t : texts) {
    EXPECT_FALSE(t.contains("...") || t.contains(QChar(0x2026))) << t.toStdString();
    // A tick label is a round number here (0.02, -0.5, 330).
    static const QRegularExpression number("^-?[0-9.]+$");
    if (number.match(t).hasMatch()) {
      EXPECT_LE(digits(t), 3) << t.toStdString();
    }
  }

  // The range edits: the significant digits of the values the block keeps.
  for (const char* name : {"cxMaskEdit_SpeedMax", "cxMaskEdit_SpeedMin", "cxMaskEdit_AccMax", "cxMaskEdit_AccMin"}) {
    const QString text = Edit(name)->text();
    EXPECT_LE(digits(text), 6) << name;
    EXPECT_GT(Edit(name)->width(), Edit(name)->fontMetrics().horizontalAdvance(text)) << name;
  }
  EXPECT_EQ(Edit("cxMaskEdit_SpeedMax")->text(), "1.22222");
  EXPECT_EQ(chart->Chart().Info.SpeedMax, "1.22222228050232");
  EXPECT_NE(chart->BlockText().find("VelocityInfo=1.22222228050232 -1.22222228050232\r\n"), std::string::npos);

  // On the grab: a quarter down each plot, the first white pixel (the plot's
  // background after the cream of the chart's) lies in one column.
  const QImage image = chart->grab().toImage();
  if (qEnvironmentVariableIsSet("QZ_KEEP_GRABS"))
    image.save(qEnvironmentVariable("QZ_KEEP_GRABS") + "/cam_chart_default.png");
  std::vector<int> firstWhite;
  for (QChartView* v : views) {
    const QRectF plot = v->chart()->plotArea();
    const int y = int((v->mapTo(chart, QPoint(0, 0)).y() + plot.top() + plot.height() / 4) * image.devicePixelRatio());
    int x = 0;
    while (x < image.width() && image.pixel(x, y) != qRgb(255, 255, 255)) ++x;
    firstWhite.push_back(x);
  }
  EXPECT_EQ(firstWhite[0], firstWhite[1]);
  EXPECT_EQ(firstWhite[1], firstWhite[2]);
  EXPECT_LT(firstWhite[0], image.width() / 3);
}

// A chart made in a Chinese language shows every plot's titles in it, empty
// as drawn: the titles on the grabbed scene are the language's, none is the
// English one the window is built with.
TEST(ChartWindowLanguage, EveryPlotTitleIsTheLanguagesWhileTheChartIsEmpty) {
  const struct {
    const char* file;  // the shipped Data file
    int systemLanguageId;
  } languages[] = {{"Data_Cht.txt", 1028}, {"Data_Chs.txt", 2052}};
  const struct {
    const char* view;
    const char* left;  // the English titles
    const char* bottom;
  } plots[] = {{"Chart_Stroke", "Displacement", "Degree"},
               {"Chart_Speed", "Velocity", "Degree"},
               {"Chart_Acc", "Acc", "Degree"}};
  for (const auto& language : languages) {
    SCOPED_TRACE(language.file);
    WritableRoot root;
    TestDir dir;
    std::filesystem::create_directories(dir.path() / "Language");
    std::filesystem::copy_file(std::filesystem::path(QZ_SOURCE_DIR) / "data/Language" / language.file,
                               dir.path() / "Language" / language.file);
    TLanguageSetup setup;
    setup.languageDir = (dir.path() / "Language").string();
    setup.settingsFile = (dir.path() / "QZ.ini").string();
    setup.systemLanguageId = language.systemLanguageId;
    TLanguage lang(setup);
    lang.LoadCurrentLanguageFiles();
    ASSERT_TRUE(lang.HasDataTexts());
    SetCurrentLanguage(&lang);
    {
      ChartTestHost host;
      host.area.show();
      auto* chart = new TForm_MotionChart(host);
      chart->setWindowTitle("CAM Chart - 0");
      host.AddChartWindow(chart);
      for (const auto& plot : plots) {
        SCOPED_TRACE(plot.view);
        auto* view = chart->findChild<QChartView*>(QLatin1String(plot.view));
        ASSERT_NE(view, nullptr);
        std::string left, bottom;
        ASSERT_TRUE(lang.LookupText("Form_MotionChart",
                                    std::string("Form_MotionChart.") + plot.view + ".LeftAxis.Caption", left));
        ASSERT_TRUE(lang.LookupText("Form_MotionChart",
                                    std::string("Form_MotionChart.") + plot.view + ".BottomAxis.Caption", bottom));
        // The texts the plot draws.
        const auto drawn = [view] {
          QStringList shown;
          for (QGraphicsItem* item : view->scene()->items())
            if (auto* text = dynamic_cast<QGraphicsTextItem*>(item); text && text->isVisible())
              shown << text->toPlainText();
          return shown;
        };
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
              const QStringList shown = drawn();
              return shown.contains(QString::fromStdString(left)) && shown.contains(QString::fromStdString(bottom));
            },
            60000))
            << drawn().join('|').toStdString();
        EXPECT_FALSE(drawn().contains(QLatin1String(plot.left)));
        EXPECT_FALSE(drawn().contains(QLatin1String(plot.bottom)));
      }
      chart->grab().save(QString(QZ_BIN_DIR "/../tests/charts_empty_%1.png").arg(language.file));
    }
    SetCurrentLanguage(nullptr);
  }
}
