// The simulator's XY chart in every language, for the model of the build,
// with the axes in each system of units, as a user sees it after a program
// has run a path out to 100,000 pulses (as the simulator recorded the axes
// at every tick: the chart's own samples may miss the turn on a busy
// machine): the chart's path lies where the axes went, the range drawn
// covers it, the X_max ... Y_min boxes show the range drawn (also after
// ZoomFit and after a range typed by the user, which the path then leaves),
// the readouts' units read in the language with the words NewArvane's XY
// chart uses, and every control the two charts share reads as NewArvane's
// does. Built for both models.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "apppaths.h"
#include "axisparameterwords.h"
#include "firmware.h"
#include "firmwarehost.h"
#include "inifile.h"
#include "routingchartwindow.h"
#include "segmentchartview.h"
#include "simtestutil.h"
#include "simulatorwindow.h"

namespace {

namespace fs = std::filesystem;

struct Language {
  const char* name;  // as the settings file names it
  const char* tag;   // the data files' ending
};
const Language Languages[] = {{"English", "Eng"}, {"Traditional Chinese", "Cht"}, {"Simplified Chinese", "Chs"}};

struct Units {
  const char* name;
  unsigned system;       // the units word's system of units
  const char* position;  // the readouts' units (English)
  const char* speed;
};
const Units UnitSystems[] = {{"Motor", axisword::UnitsMotor, "Pulse", "Hz"},
                             {"Mechanical", axisword::UnitsMechanical, "micro m", "cm/min"},
                             {"Compound", axisword::UnitsCompound, "micro m", "Hz"}};

struct Row {
  Language language;
  Units units;
};

std::vector<Row> Rows() {
  std::vector<Row> rows;
  for (const Language& l : Languages)
    for (const Units& u : UnitSystems) rows.push_back({l, u});
  return rows;
}

void PrintTo(const Row& row, std::ostream* os) { *os << row.language.tag << row.units.name; }

// A text of one of NewArvane's language files.
std::string NewArvaneText(const std::string& file, const std::string& section, const std::string& key) {
  const TIniFile ini((fs::path(QZ_SOURCE_DIR "/data/Language") / file).string(), false);
  return ini.ReadString(section, key, "");
}

// The text a control of the chart shows for a key of a language file
// ("Form_RoutingChart.<control>.Caption", "....Items[i]"); nullopt for a
// control the window lacks.
std::optional<QString> Shown(sim::TForm_RoutingChart& xy, const std::string& key) {
  const size_t first = key.find('.'), last = key.rfind('.');
  if (first == last) return xy.windowTitle();
  const QString path = QString::fromStdString(key.substr(first + 1, last - first - 1));
  const QString suffix = QString::fromStdString(key.substr(last + 1));
  const QStringList parts = path.split(QLatin1Char('.'));
  if (suffix.startsWith(QLatin1String("Items["))) {
    const int i = suffix.mid(6).chopped(1).toInt();
    if (auto* b = xy.findChild<QAbstractButton*>(path + QStringLiteral("_%1").arg(i))) return b->text();
    return std::nullopt;
  }
  if (parts.size() == 2) {  // an axis of a chart
    auto* view = xy.findChild<sim::SegmentChartView*>(parts[0]);
    if (!view) return std::nullopt;
    return parts[1] == QLatin1String("LeftAxis") ? view->LeftAxis()->titleText() : view->BottomAxis()->titleText();
  }
  QWidget* w = xy.findChild<QWidget*>(path);
  if (!w) return std::nullopt;
  if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text();
  if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
  if (auto* g = qobject_cast<QGroupBox*>(w)) return g->title();
  if (auto* tabs = xy.findChild<QTabWidget*>("cxPageControl1"); tabs && tabs->indexOf(w) >= 0)
    return tabs->tabText(tabs->indexOf(w));
  return std::nullopt;
}

class XyChartWords : public ::testing::TestWithParam<Row> {
protected:
  void SetUp() override {
    App();
    previousApp = GetAppDir();
    previousWritable = GetWritableDir();
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(name.begin(), name.end(), '/', '_');
    root = fs::path(previousWritable) / ("xywords_" + name);
    fs::remove_all(root);
    fs::create_directories(root / "Sys");
    fs::copy(QZ_SOURCE_DIR "/data/Simulator/Language", root / "Language");
    std::ofstream(root / "Sys" / "QZ.ini") << "[MainForm]\nLanguage=" << GetParam().language.name << "\n";
    SetAppDir(root.string(), "QZsimulator_test");
    SetWritableDir(root.string());
  }
  void TearDown() override {
    SetAppDir(previousApp, "QZsimulator_test");
    SetWritableDir(previousWritable);
  }
  std::string previousApp, previousWritable;
  fs::path root;
};

// The range the path chart draws, and whether the boxes show it.
struct Drawn {
  double xMin, xMax, yMin, yMax;
};
Drawn DrawnRange(sim::TForm_RoutingChart& xy) {
  auto* view = xy.findChild<sim::SegmentChartView*>("Chart_Routing");
  auto* bottom = qobject_cast<QValueAxis*>(view->BottomAxis());
  auto* left = qobject_cast<QValueAxis*>(view->LeftAxis());
  return {bottom->min(), bottom->max(), left->min(), left->max()};
}
bool BoxesShow(sim::TForm_RoutingChart& xy, const Drawn& d) {
  const auto box = [&](const char* name) { return xy.findChild<QLineEdit*>(name)->text(); };
  return box("cxTextEdit_Xmax") == QString::number(std::ceil(d.xMax), 'f', 0) &&
         box("cxTextEdit_Xmin") == QString::number(std::floor(d.xMin), 'f', 0) &&
         box("cxTextEdit_Ymax") == QString::number(std::ceil(d.yMax), 'f', 0) &&
         box("cxTextEdit_Ymin") == QString::number(std::floor(d.yMin), 'f', 0);
}
std::string Describe(sim::TForm_RoutingChart& xy) {
  const Drawn d = DrawnRange(xy);
  const auto box = [&](const char* name) { return xy.findChild<QLineEdit*>(name)->text().toStdString(); };
  const sim::RoutingChartModel& m = xy.Model();
  return "drawn X " + std::to_string(d.xMin) + " .. " + std::to_string(d.xMax) + ", Y " + std::to_string(d.yMin) +
         " .. " + std::to_string(d.yMax) + "; boxes X " + box("cxTextEdit_Xmin") + " .. " + box("cxTextEdit_Xmax") +
         ", Y " + box("cxTextEdit_Ymin") + " .. " + box("cxTextEdit_Ymax") + "; path at " + std::to_string(m.LastH()) +
         ", " + std::to_string(m.LastV());
}
// The positions the X and Y axes reached, as the simulator recorded them at
// every tick (under its lock), and where they are now.
struct Reached {
  int32_t xMin = 0, xMax = 0, yMin = 0, yMax = 0;
  int32_t x = 0, y = 0;
};
std::string Describe(const Reached& r) {
  return "reached X " + std::to_string(r.xMin) + " .. " + std::to_string(r.xMax) + ", Y " + std::to_string(r.yMin) +
         " .. " + std::to_string(r.yMax) + ", now at " + std::to_string(r.x) + ", " + std::to_string(r.y);
}

// Every point of the chart's path lies inside `d`.
bool PathWithin(sim::TForm_RoutingChart& xy, const Drawn& d) {
  for (const sim::ChartSegment& s : xy.Model().Path().Segments())
    for (const auto [x, y] : {std::pair{s.x0, s.y0}, std::pair{s.x1, s.y1}})
      if (x < d.xMin || x > d.xMax || y < d.yMin || y > d.yMax) return false;
  return true;
}

bool PathInside(sim::TForm_RoutingChart& xy) { return PathWithin(xy, DrawnRange(xy)); }

TEST_P(XyChartWords, TheChartFollowsThePathShowsItsRangeAndSpeaksAsNewArvanesChart) {
  const Row& row = GetParam();
  Reached reached;  // under the simulator's lock; outlives the simulation
  sim::SimulatorWindow window(0);
  window.Host().SetTickHook([&reached](uint64_t) {
    reached.x = int32_t(fw::DReg32(1852));
    reached.y = int32_t(fw::DReg32(1932));
    reached.xMin = std::min(reached.xMin, reached.x);
    reached.xMax = std::max(reached.xMax, reached.x);
    reached.yMin = std::min(reached.yMin, reached.y);
    reached.yMax = std::max(reached.yMax, reached.y);
  });
  const auto reachedNow = [&] { return window.Host().Run([&reached] { return reached; }); };
  window.show();
  ASSERT_EQ(window.LanguageName().toStdString(), row.language.name);
  QTest::mouseClick(window.findChild<QPushButton*>("Button_ShowChart"), Qt::LeftButton);
  sim::TForm_RoutingChart& xy = window.RoutingChart();
  ASSERT_TRUE(xy.isVisible());
  auto* view = xy.findChild<sim::SegmentChartView*>("Chart_Routing");
  // Drawn, and taking the simulator's samples (from the window's next
  // refresh on): the path run from now on reaches the chart.
  ASSERT_TRUE(SpinUntil(
      [&] { return view->PlotSize().width() > 0 && BoxesShow(xy, DrawnRange(xy)) && window.Host().AxisSampling(); }));

  // A path out to X 100,000, Y 50,000 pulses and back to 0, run by the
  // simulator's own program loader.
  const std::string program = (root / "path.txt").string();
  std::ofstream(program) << "O100\nLD M1002\nSET M1074\nM102\n"
                            "OX0\nLIN X100000 Y50000 F200000\nLIN X0 Y0\nM2\n";
  window.EncodeFileDialog = [&] { return QString::fromStdString(program); };
  QTest::mouseClick(window.findChild<QPushButton*>("Button_Encode"), Qt::LeftButton);
  QTest::mouseClick(window.findChild<QPushButton*>("cxButtonSTO100"), Qt::LeftButton);
  const sim::RoutingChartModel& model = xy.Model();
  bool inside = true, shown = true;
  std::string seen;
  ASSERT_TRUE(SpinUntil(
      [&] {
        // Every refresh: the path inside the range drawn, the boxes showing it.
        if (inside && !PathInside(xy)) {
          inside = false;
          seen = Describe(xy);
        }
        if (shown && !BoxesShow(xy, DrawnRange(xy))) {
          shown = false;
          seen = Describe(xy);
        }
        // The axes went out to X 100,000 and are back at the start, as the
        // simulator recorded them, and the chart shows them back there.
        const Reached r = reachedNow();
        return r.xMax == 100000 && r.x == 0 && r.y == 0 && model.LastH() == 0 && model.LastV() == 0;
      },
      60000))
      << Describe(xy) << "; " << Describe(reachedNow());
  EXPECT_TRUE(inside) << "the path left the range drawn: " << seen;
  EXPECT_TRUE(shown) << "the boxes did not show the range drawn: " << seen;
  // The chart drew the path where the axes went, and nowhere else.
  const Reached r = reachedNow();
  EXPECT_TRUE(PathWithin(xy, {double(r.xMin), double(r.xMax), double(r.yMin), double(r.yMax)}))
      << Describe(xy) << "; " << Describe(r);
  SaveGrab(xy.grab().toImage(),
           (std::string("xychart_") + fw::model::ModelName + "_" + row.language.tag + "_" + row.units.name + ".png")
               .c_str());

  // ZoomFit shows the range it drew in the boxes.
  QTest::mouseClick(xy.findChild<QPushButton*>("cxButton_ZoomFit"), Qt::LeftButton);
  EXPECT_TRUE(BoxesShow(xy, DrawnRange(xy))) << Describe(xy);
  EXPECT_TRUE(PathInside(xy)) << Describe(xy);

  // A range the user types stays, and the boxes show it as drawn (with the
  // equal scaling of the plot's size).
  const auto type = [&](const char* name, const char* text) {
    auto* box = xy.findChild<QLineEdit*>(name);
    box->selectAll();
    QTest::keyClicks(box, text);
  };
  type("cxTextEdit_Xmax", "1000");
  type("cxTextEdit_Xmin", "-1000");
  type("cxTextEdit_Ymax", "1000");
  type("cxTextEdit_Ymin", "-1000");
  QTest::mouseClick(xy.findChild<QPushButton*>("cxButton_ResetRange"), Qt::LeftButton);
  EXPECT_TRUE(BoxesShow(xy, DrawnRange(xy))) << Describe(xy);
  EXPECT_LE(DrawnRange(xy).xMax, 1500.0) << Describe(xy);
  EXPECT_FALSE(PathInside(xy));

  // The axes in the row's system of units: the readouts' units in the
  // language, with NewArvane's words.
  window.Host().Run([&] {
    for (int axis = 0; axis < fw::AxisCount; ++axis)
      fw::AxisWord(axis, 0) = uint16_t(axisword::UnitSystem.Set(fw::AxisWord(axis, 0), row.units.system));
  });
  const std::string messages = std::string("Message_") + row.language.tag + ".txt";
  const QString position = QString::fromStdString(NewArvaneText(messages, "Message", row.units.position));
  ASSERT_FALSE(position.isEmpty()) << row.units.position;
  const auto label = [&](const char* name) { return xy.findChild<QLabel*>(name)->text(); };
  EXPECT_TRUE(SpinUntil([&] {
    return label("cxLabel_XPosition") == position && label("cxLabel_YPosition") == position &&
           label("cxLabel_XVelocity") == QLatin1String(row.units.speed) &&
           label("cxLabel_YVelocity") == QLatin1String(row.units.speed);
  })) << label("cxLabel_XPosition").toStdString()
      << " " << label("cxLabel_XVelocity").toStdString() << ", expected " << position.toStdString() << " "
      << row.units.speed;

  // Every control both XY charts have reads as NewArvane's, and the title
  // names the chart alike.
  const std::string data = std::string("Data_") + row.language.tag + ".txt";
  const TIniFile newArvane((fs::path(QZ_SOURCE_DIR "/data/Language") / data).string(), false);
  int compared = 0;
  for (const auto& [key, text] : newArvane.ReadSectionEntries("Form_RoutingChart")) {
    // The readouts' units, which follow the axes, are checked above.
    if (key.find("Position.") != std::string::npos || key.find("Velocity.") != std::string::npos) continue;
    const std::optional<QString> shown = Shown(xy, key);
    if (!shown) continue;
    EXPECT_EQ(shown->toStdString(), text) << key;
    ++compared;
  }
  EXPECT_GE(compared, 20);
  EXPECT_EQ(xy.windowTitle().toStdString(), NewArvaneText(messages, "Message", "X/Y Chart"));
  window.close();
}

INSTANTIATE_TEST_SUITE_P(Every, XyChartWords, ::testing::ValuesIn(Rows()),
                         [](const ::testing::TestParamInfo<Row>& info) {
                           return std::string(fw::model::ModelName) + info.param.language.tag + info.param.units.name;
                         });

}  // namespace
