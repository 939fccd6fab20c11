// NewArvane's open chart windows follow a change of the project's model
// (an upload of another model's program, Change QZ Type) and of the language
// (Options > Tools) at once, each alone and both together: the XY chart
// offers the planes, range labels and jog buttons of the model now open and
// titles its axes with the model's axes in the language now chosen; the CAM
// chart titles its three plots in that language, also for a chart with data
// whose acceleration is zero everywhere, also once closed and opened again.
// Each row is its own main window; what the charts draw is read from their
// scenes (the titles drawn) and their shown controls, and grabbed for a
// look. Every dialog is answered on screen through its exec().
#include <QComboBox>
#include <QGraphicsTextItem>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeView>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include "answeredtest.h"
#include "charttest.h"
#include "motionchartform.h"
#include "pathchartview.h"
#include "projectcamcharts.h"
#include "routingchart.h"
#include "strokesettingform.h"
#include "stroketable.h"
#include "toolsform.h"

namespace {

using W = TEBarMDIDemoMainForm;

// How the model changes, if it does.
enum class ModelChange { None, ChangeQZType, Upload };

struct FollowRow {
  const char* name;
  bool camChart;         // the CAM chart's plots; else the XY chart
  const char* model;     // the project's model tag to start with
  const char* language;  // the language chosen (its entry in the Tools dialog); "" keeps English
  bool languageFirst;    // the language chosen before the model changes
  ModelChange change;
  const char* toModel;  // the model tag after the change
};

void PrintTo(const FollowRow& row, std::ostream* os) { *os << row.name; }

// The texts drawn in a chart view's scene.
QStringList Drawn(QGraphicsView* view) {
  QStringList shown;
  for (QGraphicsItem* item : view->scene()->items())
    if (auto* text = dynamic_cast<QGraphicsTextItem*>(item); text && text->isVisible()) shown << text->toPlainText();
  return shown;
}

std::string Tr(const char* text) { return ::Translate(text); }

// The K7B program the upload rows take from the simulator.
const char* const K7BProgram = "O100\nLD X0\nOUT Y0\nM102\n";

class ChartsFollow : public plugged::AnsweredTest, public ::testing::WithParamInterface<FollowRow> {
protected:
  void SetUp() override {
    plugged::AnsweredTest::SetUp();
    // Every shipped language.
    std::filesystem::create_directories(dir.path() / "Language");
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(QZ_SOURCE_DIR) / "data/Language"))
      std::filesystem::copy(entry.path(), dir.path() / "Language" / entry.path().filename(),
                            std::filesystem::copy_options::overwrite_existing);
  }

  // The example "Start Stop" of the model opened through File > Open.
  void OpenProject(W& w, const std::string& model) {
    std::ifstream in(std::filesystem::path(QZ_SOURCE_DIR) / "data/QZExamples/K7A Ladder Start Stop.pqz",
                     std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    const size_t at = text.find("Model=VK7A");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, 10, "Model=" + model);
    std::filesystem::create_directories(dir.path() / "Files");
    answers.File(dir.write("Files/" + model + ".pqz", text));
    Run(w, "dxBarButtonOpen");
    ASSERT_EQ(w.Project().Model, model);
  }

  // Options > Tools, the language chosen in its list, OK.
  void ChooseLanguage(W& w, const char* entry) {
    answers.Dialog([entry](QDialog& d) {
      auto* tools = qobject_cast<TForm_Tools*>(&d);
      ASSERT_NE(tools, nullptr);
      const int index = tools->cxComboBox_Language->findText(QString::fromUtf8(entry));
      ASSERT_GE(index, 0) << entry;
      tools->cxComboBox_Language->setCurrentIndex(index);
      QTest::mouseClick(tools->cxButton_OK, Qt::LeftButton);
    });
    Run(w, "dxBarLargeButton_Tools");
  }

  // Change QZ Type: the model chosen in "QZ Type Setting", OK.
  void ChangeQZType(W& w, const std::string& model) {
    answers.Dialog([model](QDialog& d) {
      auto* setting = qobject_cast<TForm_PrjSetting*>(&d);
      ASSERT_NE(setting, nullptr);
      const int index = setting->cxComboBox_QZtype->findText(QString::fromStdString("20QZ" + model.substr(1)));
      ASSERT_GE(index, 0) << model;
      setting->cxComboBox_QZtype->setCurrentIndex(index);
      // Clicked from a turn of its own: a K7AC project's change asks first,
      // and the question is answered OK meanwhile.
      QTimer::singleShot(0, setting->cxButton_OK,
                         [ok = setting->cxButton_OK] { QTest::mouseClick(ok, Qt::LeftButton); });
    });
    Run(w, "dxBarLargeButton_ChangeQZType");
  }

  // The K7B simulator holds K7BProgram, downloaded from a K7B project of
  // another main window (the row's own starts on a project of its model).
  void LoadSimulator() {
    sim.emplace(QStringLiteral(QZ_BIN_DIR "/Simulator/QZsimulator_K7B"), QStringList{},
                QStringLiteral("Listening on 127.0.0.1:"));
    ASSERT_NE(sim->Port(), 0) << sim->Errors();
  }
  // A download or upload of the program alone, its options answered OK.
  std::vector<std::string> Transfer(W& w, const char* command) {
    answers.Dialog([](QDialog& d) {
      auto* transfer = qobject_cast<TForm_Transfer*>(&d);
      ASSERT_NE(transfer, nullptr);
      if (!transfer->cxCheckBox_Program->isChecked())
        QTest::mouseClick(transfer->cxCheckBox_Program, Qt::LeftButton, {},
                          QPoint(8, transfer->cxCheckBox_Program->height() / 2));
      if (transfer->cxCheckBox_Parameter->isChecked())
        QTest::mouseClick(transfer->cxCheckBox_Parameter, Qt::LeftButton, {},
                          QPoint(8, transfer->cxCheckBox_Parameter->height() / 2));
      QTest::mouseClick(transfer->cxButton_Ok, Qt::LeftButton);
    });
    return Run(w, command, 1);
  }

  void ChangeModel(W& w, const FollowRow& row) {
    switch (row.change) {
      case ModelChange::None:
        break;
      case ModelChange::ChangeQZType:
        ChangeQZType(w, row.toModel);
        break;
      case ModelChange::Upload: {
        const std::vector<std::string> told = Transfer(w, "dxBarLargeButton_Upload");
        ASSERT_FALSE(told.empty());
        break;
      }
    }
    ASSERT_EQ(w.Project().Model, row.change == ModelChange::None ? row.model : row.toModel);
  }

  // ---- The XY chart

  TForm_RoutingChart* XYChart(W& w) {
    if (!w.Children().FindXYChartForm()) Run(w, "dxBarLargeButton_ViewXYChart");
    return qobject_cast<TForm_RoutingChart*>(w.Children().FindXYChartForm());
  }

  // The XY chart offers and names the axes of the model, in the language
  // now chosen.
  static void ExpectXYChartOf(TForm_RoutingChart& chart, const std::string& model) {
    const bool k7ac = model == "VK7AC";
    std::vector<int> planes;
    for (int i = 0; i < PlaneCount; ++i)
      if (chart.PlaneItems[size_t(i)]->isVisible()) planes.push_back(i);
    EXPECT_EQ(planes, k7ac ? std::vector<int>{K7ACPlane} : (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(chart.cxLabel_Ymax->isVisible(), !k7ac);
    EXPECT_EQ(chart.cxLabel_Zmax->isVisible(), k7ac);
    EXPECT_EQ(chart.cxLabel_Zmin->isVisible(), k7ac);
    // The third axis, Z, the K7B's alone (the chart shows its first plane).
    EXPECT_EQ(chart.cxLabel_Z->isVisible(), model == "VK7B");
    EXPECT_EQ(chart.JogButtons[size_t(JogButtonCount - 1)]->isVisible(), model == "VK7B");
    // The titles drawn: X across; up Y, or the K7AC's Z.
    const QString bottom = QString::fromStdString(Tr("AxisX"));
    const QString left = QString::fromStdString(Tr(k7ac ? "AxisZ" : "AxisY"));
    const QString wrong = QString::fromStdString(Tr(k7ac ? "AxisY" : "AxisZ"));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
          const QStringList drawn = Drawn(chart.Chart_Routing);
          return drawn.contains(bottom) && drawn.contains(left) && !drawn.contains(wrong);
        },
        30000))
        << Drawn(chart.Chart_Routing).join('|').toStdString() << " wanted " << bottom.toStdString() << ", "
        << left.toStdString();
    // The units, before any monitoring round: pulses and Hz, in the language.
    EXPECT_EQ(chart.cxLabel_XPosition->text().toStdString(), Tr("Pulse"));
    EXPECT_EQ(chart.cxLabel_YPosition->text().toStdString(), Tr("Pulse"));
  }

  // ---- The CAM chart

  static TForm_MotionChart* CamChart(W& w) {
    const TMCFormInfo* record = w.Project().CamChartAt(0);
    return record ? TProjectCamCharts::Window(*record) : nullptr;
  }

  // A chart whose acceleration is zero everywhere: two Const Speed
  // sections, 0-180 degrees 0 to 100 %, 180-360 degrees 100 to 0 %, typed
  // into the stroke table of "Data Setting...".
  void AddZeroAccelerationChart(W& w) {
    Run(w, "dxBarLargeButton_AddCAMChart");
    TForm_MotionChart* chart = CamChart(w);
    ASSERT_NE(chart, nullptr);
    answers.Dialog([](QDialog& d) {
      auto* table = qobject_cast<TForm_StrokeSetting*>(&d);
      ASSERT_NE(table, nullptr);
      const std::vector<std::vector<QString>> rows = {{"180", "100", "Const Speed", "10"},
                                                      {"360", "0", "Const Speed", "10"}};
      for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < rows[r].size(); ++c)
          TypeCell(*table, int(r), int(c) + TStrokeTable::ColAngle, rows[r][c]);
      QTest::mouseClick(table->findChild<QPushButton*>("cxButton_SettingCompleted"), Qt::LeftButton);
    });
    QTest::mouseClick(chart->findChild<QPushButton*>("cxButton4"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers.Done() && !QApplication::activeModalWidget(); }, 30000));
    const std::vector<TFPoint>& acc = chart->Chart().Curves.Acceleration;
    ASSERT_FALSE(acc.empty());
    for (const TFPoint& p : acc) ASSERT_EQ(p.Y, 0.0f) << p.X;
  }
  // Types into a cell of the stroke table through its editor, then Enter.
  static void TypeCell(TForm_StrokeSetting& d, int row, int column, const QString& text) {
    QTreeView* view = d.TableView();
    const QModelIndex index = view->model()->index(row, column);
    view->setCurrentIndex(index);
    if (!view->indexWidget(index)) view->edit(index);
    QWidget* editor = view->indexWidget(index);
    ASSERT_NE(editor, nullptr);
    if (auto* box = qobject_cast<QComboBox*>(editor))
      box->setCurrentText(text);
    else
      QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
  }

  // The three plots drawn with their titles in the language now chosen.
  static void ExpectCamTitles(TForm_MotionChart& chart, const char* when) {
    const struct {
      const char* view;
      const char* left;
    } plots[] = {{"Chart_Stroke", "Displacement"}, {"Chart_Speed", "Velocity"}, {"Chart_Acc", "Acc"}};
    const TLanguage* language = CurrentLanguage();
    ASSERT_NE(language, nullptr);
    for (const auto& plot : plots) {
      auto* view = chart.findChild<QGraphicsView*>(plot.view);
      ASSERT_NE(view, nullptr);
      std::string left = plot.left, bottom = "Degree";
      language->LookupText("Form_MotionChart", std::string("Form_MotionChart.") + plot.view + ".LeftAxis.Caption",
                           left);
      language->LookupText("Form_MotionChart", std::string("Form_MotionChart.") + plot.view + ".BottomAxis.Caption",
                           bottom);
      EXPECT_TRUE(QTest::qWaitFor(
          [&] {
            const QStringList drawn = Drawn(view);
            return drawn.contains(QString::fromStdString(left)) && drawn.contains(QString::fromStdString(bottom));
          },
          30000))
          << when << ": " << plot.view << " draws " << Drawn(view).join('|').toStdString() << ", not " << left;
    }
  }

  std::optional<Peer> sim;
};

}  // namespace

TEST_P(ChartsFollow, TheOpenChartsFollowTheModelAndTheLanguageAtOnce) {
  const FollowRow& row = GetParam();
  if (row.change == ModelChange::Upload) ASSERT_NO_FATAL_FAILURE(LoadSimulator());
  W& w = StartOnScreen();
  w.Dialogs().MessageHook = nullptr;
  if (sim) {
    Connect(w, sim->Port());
    // The controller holds a program of its own model.
    NewProject(w, 1);
    IL(w, K7BProgram);
    ASSERT_EQ(Transfer(w, "dxBarLargeButton_Download"),
              std::vector<std::string>{"Transfer Complete\nSent to QZ: the program, its checksum confirmed"});
    Run(w, "dxBarButtonClose");
  }
  ASSERT_NO_FATAL_FAILURE(OpenProject(w, row.model));
  if (row.camChart) ASSERT_NO_FATAL_FAILURE(AddZeroAccelerationChart(w));
  TForm_RoutingChart* xy = row.camChart ? nullptr : XYChart(w);
  if (!row.camChart) {
    ASSERT_NE(xy, nullptr);
    w.Children().ShowChild(xy);
    ExpectXYChartOf(*xy, row.model);
  }

  const bool language = *row.language != '\0';
  if (language && row.languageFirst) ChooseLanguage(w, row.language);
  ASSERT_NO_FATAL_FAILURE(ChangeModel(w, row));
  if (language && !row.languageFirst) ChooseLanguage(w, row.language);
  const std::string model = w.Project().Model;

  if (!row.camChart) {
    // The same window, now of the model and the language.
    xy = qobject_cast<TForm_RoutingChart*>(w.Children().FindXYChartForm());
    ASSERT_NE(xy, nullptr);
    w.Children().ShowChild(xy);
    ExpectXYChartOf(*xy, model);
    charttest::GrabForLook(xy, row.name);
    return;
  }
  TForm_MotionChart* chart = CamChart(w);
  ASSERT_NE(chart, nullptr);
  w.Children().ShowChild(chart);
  ExpectCamTitles(*chart, "open");
  charttest::GrabForLook(chart, row.name);
  // Closed and opened again from its node in the project tree.
  QPointer<TForm_MotionChart> closing = chart;
  w.Children().SubWindowOf(chart)->close();
  ASSERT_TRUE(QTest::qWaitFor([&] { return closing.isNull(); }, 30000));
  const TTreeNode* node = w.Project().Tree.FindRole(TTreeRole::CamRoot)->Child(0);
  w.TreeView().Refresh();
  mwtest::DoubleClickTreeItem(w, w.TreeView().ItemOf(node));
  ASSERT_TRUE(QTest::qWaitFor([&] { return CamChart(w) != nullptr; }, 30000));
  chart = CamChart(w);
  ASSERT_EQ(chart->Chart().Curves.Acceleration.empty(), false);
  ExpectCamTitles(*chart, "opened again");
}

const FollowRow Rows[] = {
    // The XY chart.
    {"XYChart_K7AC_Language", false, "VK7AC", "繁體中文", true, ModelChange::None, ""},
    {"XYChart_K7AC_ChangeQZTypeToK7A", false, "VK7AC", "", true, ModelChange::ChangeQZType, "VK7A"},
    {"XYChart_K7A_ChangeQZTypeToK7B", false, "VK7A", "", true, ModelChange::ChangeQZType, "VK7B"},
    {"XYChart_K7AC_LanguageThenChangeQZTypeToK7B", false, "VK7AC", "简体中文", true, ModelChange::ChangeQZType, "VK7B"},
    {"XYChart_K7AC_ChangeQZTypeToK7AThenLanguage", false, "VK7AC", "繁體中文", false, ModelChange::ChangeQZType,
     "VK7A"},
    {"XYChart_K7AC_UploadOfAK7BProgram", false, "VK7AC", "", true, ModelChange::Upload, "VK7B"},
    {"XYChart_K7AC_LanguageThenUploadOfAK7BProgram", false, "VK7AC", "繁體中文", true, ModelChange::Upload, "VK7B"},
    // The CAM chart's plots.
    {"CamChart_ZeroAcceleration_TraditionalChinese", true, "VK7A", "繁體中文", true, ModelChange::None, ""},
    {"CamChart_ZeroAcceleration_SimplifiedChinese", true, "VK7A", "简体中文", true, ModelChange::None, ""},
    {"CamChart_ZeroAcceleration_ChangeQZTypeThenLanguage", true, "VK7A", "繁體中文", false, ModelChange::ChangeQZType,
     "VK7B"},
};

INSTANTIATE_TEST_SUITE_P(ChartsModelsAndLanguages, ChartsFollow, ::testing::ValuesIn(Rows),
                         [](const ::testing::TestParamInfo<FollowRow>& info) { return std::string(info.param.name); });
