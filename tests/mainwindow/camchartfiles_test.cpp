// Export and Import of a CAM chart's curve files in the main window, in the
// user's language: an empty chart has nothing to export and leaves the files
// of the last export alone, an export names the files it wrote with their
// folder, and an import that finds no Data_S.txt names the folder it looked
// in. The message boxes are answered through their real exec().
#include <QChartView>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QLineEdit>
#include <QPushButton>
#include <filesystem>

#include "charttest.h"
#include "curvefiles.h"
#include "faultproxy.h"
#include "motionchartform.h"
#include "projectcamcharts.h"
#include "strokesettingform.h"

namespace {

struct LanguageCase {
  const char* suffix;   // of the shipped language files
  const char* nothing;  // the messages, %1 the folder
  const char* exported;
  const char* cannotOpen;
};

void PrintTo(const LanguageCase& c, std::ostream* os) { *os << c.suffix; }

std::string WithFolder(const char* text, const std::string& folder) {
  return QString::fromUtf8(text).arg(QString::fromStdString(folder)).toStdString();
}

class CamChartFiles : public charttest::ChartWindowTest, public ::testing::WithParamInterface<LanguageCase> {
protected:
  // A new project in the language with one CAM chart, its window active;
  // the main window's messages shown in their boxes.
  TForm_MotionChart* OpenChart(const std::string& suffix) {
    std::filesystem::create_directories(dir.path() / "Language");
    for (const std::string kind : {"Data_", "Message_", "DataBase_"})
      std::filesystem::copy(std::filesystem::path(QZ_SOURCE_DIR) / "data" / "Language" / (kind + suffix + ".txt"),
                            dir.path() / "Language" / (kind + suffix + ".txt"),
                            std::filesystem::copy_options::overwrite_existing);
    TEBarMDIDemoMainForm& w = Start();
    EXPECT_TRUE(w.Language().ChangeLanguage("Data_" + suffix + ".txt"));
    EXPECT_TRUE(w.Language().LoadMessageFile("Message_" + suffix + ".txt"));
    NewProject(w);
    w.Dialogs().MessageHook = nullptr;
    Act(w, "dxBarLargeButton_AddCAMChart")->trigger();
    const TMCFormInfo* record = w.Project().CamChartAt(0);
    return record ? TProjectCamCharts::Window(*record) : nullptr;
  }
  // A button of the chart clicked; true once its one box was answered.
  static bool Click(TForm_MotionChart& chart, const char* button, BoxAnswerer& boxes) {
    const size_t before = boxes.texts.size();
    QTest::mouseClick(chart.findChild<QPushButton*>(QLatin1String(button)), Qt::LeftButton);
    return QTest::qWaitFor([&] { return boxes.texts.size() == before + 1 && !QApplication::activeModalWidget(); },
                           30000);
  }
  std::map<std::string, std::string> CurveFiles() {
    std::map<std::string, std::string> files;
    for (const char* name : {"Data_S.txt", "Data_V.txt", "Data_A.txt"})
      if (std::filesystem::exists(dir.path() / "CAMData" / name))
        files[name] = dir.read(std::string("CAMData/") + name);
    return files;
  }
};

TEST_P(CamChartFiles, ExportNamesItsFilesAndAnEmptyChartWritesNone) {
  const LanguageCase c = GetParam();
  TForm_MotionChart* chart = OpenChart(c.suffix);
  ASSERT_NE(chart, nullptr);
  const std::string folder = (dir.path() / "CAMData").string();
  BoxAnswerer boxes;

  // The files of the last export, Data_S.txt the one Import reads.
  const std::map<std::string, std::string> last = {
      {"Data_S.txt", "0\t0\r\n360\t100\r\n"}, {"Data_V.txt", "0\t0\r\n360\t0.3\r\n"}, {"Data_A.txt", "0\t0\r\n"}};
  for (const auto& [name, text] : last) dir.write("CAMData/" + name, text);
  ASSERT_TRUE(Click(*chart, "cxButton3", boxes));
  EXPECT_EQ(boxes.texts.back(), c.nothing);
  EXPECT_EQ(CurveFiles(), last);

  // No Data_S.txt to import: the box says where it was looked for.
  std::filesystem::remove(dir.path() / "CAMData" / "Data_S.txt");
  ASSERT_TRUE(Click(*chart, "cxButton5", boxes));
  EXPECT_EQ(boxes.texts.back(), WithFolder(c.cannotOpen, folder));

  // A chart drawn through the stroke table exports its three curves.
  charttest::WhenModal<TForm_StrokeSetting> table([](TForm_StrokeSetting& d) {
    const std::vector<std::vector<std::string>> rows = {{"180", "100", "Cycloid", "8"}, {"360", "0", "Cycloid", "8"}};
    for (size_t r = 0; r < rows.size(); ++r)
      for (size_t k = 0; k < 4; ++k) d.Table().SetCell(int(r), int(k) + TStrokeTable::ColAngle, rows[r][k]);
    QTest::mouseClick(d.findChild<QPushButton*>("cxButton_SettingCompleted"), Qt::LeftButton);
  });
  QTest::mouseClick(chart->findChild<QPushButton*>("cxButton4"), Qt::LeftButton);
  ASSERT_TRUE(table.ran);
  ASSERT_EQ(chart->Chart().Curves.Displacement.size(), 17u);
  ASSERT_TRUE(Click(*chart, "cxButton3", boxes));
  EXPECT_EQ(boxes.texts.back(), WithFolder(c.exported, folder));
  const TCamCurves& curves = chart->Chart().Curves;
  EXPECT_EQ(CurveFiles(), (std::map<std::string, std::string>{{"Data_S.txt", CurveFileText(curves.Displacement)},
                                                              {"Data_V.txt", CurveFileText(curves.Velocity)},
                                                              {"Data_A.txt", CurveFileText(curves.Acceleration)}}));
  EXPECT_EQ(boxes.texts.size(), 3u);
  for (const QPointer<QWidget>& owner : boxes.owners) EXPECT_EQ(owner.data(), form.get());
  EXPECT_TRUE(messages.empty()) << messages.front();
}

// A new chart, empty, draws each plot's titles in the language (the Data
// file's texts), none in the English it is built with.
TEST_P(CamChartFiles, AnEmptyChartTitlesItsPlotsInTheLanguage) {
  const LanguageCase c = GetParam();
  TForm_MotionChart* chart = OpenChart(c.suffix);
  ASSERT_NE(chart, nullptr);
  const struct {
    const char* view;
    const char* left;  // as built
  } plots[] = {{"Chart_Stroke", "Displacement"}, {"Chart_Speed", "Velocity"}, {"Chart_Acc", "Acc"}};
  for (const auto& plot : plots) {
    SCOPED_TRACE(plot.view);
    auto* view = chart->findChild<QChartView*>(QLatin1String(plot.view));
    ASSERT_NE(view, nullptr);
    std::string left, bottom;
    const std::string key = std::string("Form_MotionChart.") + plot.view;
    ASSERT_TRUE(form->Language().LookupText("Form_MotionChart", key + ".LeftAxis.Caption", left));
    ASSERT_TRUE(form->Language().LookupText("Form_MotionChart", key + ".BottomAxis.Caption", bottom));
    const auto drawn = [view] {
      QStringList shown;
      for (QGraphicsItem* item : view->scene()->items())
        if (auto* text = dynamic_cast<QGraphicsTextItem*>(item); text && text->isVisible())
          shown << text->toPlainText();
      return shown;
    };
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
          return drawn().contains(QString::fromStdString(left)) && drawn().contains(QString::fromStdString(bottom));
        },
        30000))
        << drawn().join('|').toStdString();
    if (std::string(c.suffix) != "Eng") {
      EXPECT_FALSE(drawn().contains(QLatin1String(plot.left)));
    }
  }
  charttest::GrabForLook(chart, (std::string("camchart_empty_") + c.suffix).c_str());
}

INSTANTIATE_TEST_SUITE_P(
    Languages, CamChartFiles,
    ::testing::Values(LanguageCase{"Eng", "The chart has no curve to export",
                                   "The CAM curves were exported to %1: Data_S.txt, Data_V.txt and Data_A.txt",
                                   "Can not open file Data_S.txt in %1"},
                      LanguageCase{"Cht", "圖表沒有可匯出的曲線",
                                   "CAM 曲線已匯出到 %1: Data_S.txt、Data_V.txt 和 Data_A.txt",
                                   "無法開啟 %1 中的檔案 Data_S.txt"},
                      LanguageCase{"Chs", "图表没有可导出的曲线",
                                   "CAM 曲线已导出到 %1: Data_S.txt、Data_V.txt 和 Data_A.txt",
                                   "无法打开 %1 中的文件 Data_S.txt"}),
    [](const ::testing::TestParamInfo<LanguageCase>& info) { return std::string(info.param.suffix); });

}  // namespace
