// CAM tables in the controller, downloaded after one another (a row for each
// pair of Pairs()):
// projects of one CAM chart of 1, 2, 3, 50, 721, (Round on) 1441 and the
// most points, with Round off and on, and a program that fills the memory
// without a chart,
// each opened from its file and downloaded through the Download command to
// the K7A simulator program (and, Round off, to the K7B one) after the
// largest table and after the full program, and each before the chart of
// three points; then uploaded. Every
// download ends with "Transfer Complete", whatever went before it, and
// every upload brings back the chart the controller plays of its table: up
// to the table's end mark, a point from the third on at the angle 0, (0, 0)
// points too (Round on with four points a degree and more is cut to its
// first two, both (0, 0)). A chart drawn with such a point says so in its
// window when it is drawn, and its download asks before it sends it; so does
// the download of a chart of one point, which the controller plays with a
// (0, 0) point after it. The message boxes and dialogs are answered through
// their real exec().
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <algorithm>
#include <bit>
#include <fstream>
#include <sstream>

#include "../comm/peerprocess.h"
#include "../comm/roadutil.h"
#include "charttest.h"
#include "comminfo.h"
#include "deviceinfo.h"
#include "downloadjob.h"
#include "monitorthread.h"
#include "motionchartform.h"
#include "projectcamcharts.h"
#include "projectfiletext.h"
#include "strokesettingform.h"
#include "transferform.h"

namespace {

using charttest::WhenModal;

// One kind of project: a chart of `points` points (none: the full program
// without a chart), drawn with Round on or off, of a model.
struct Kind {
  int points;
  bool round;
  const char* model = "VK7A";
};

void PrintTo(const Kind& k, std::ostream* os);
std::string PrintToString(const Kind& k) {
  std::ostringstream os;
  PrintTo(k, &os);
  return os.str();
}

void PrintTo(const Kind& k, std::ostream* os) {
  *os << (std::string(k.model) == "VK7B" ? "K7B " : "");
  if (k.points == 0)
    *os << "full program";
  else
    *os << k.points << (k.points == 1 ? " point" : " points") << (k.round ? ", Round" : "");
}

constexpr int MostPoints = 2049;  // the largest total resolution, 2048, and its end point

// 721 points (a resolution of 720) over 360 degrees are two a degree: with
// Round on the second point is (0, 0) too, and the controller plays it. 1441
// points are four a degree: with Round on the third point is at 0 as well,
// and the controller plays the first two.
const std::vector<Kind> Kinds = {{1, false},
                                 {1, true},
                                 {2, false},
                                 {2, true},
                                 {3, false},
                                 {3, true},
                                 {50, false},
                                 {50, true},
                                 {721, false},
                                 {721, true},
                                 {1441, true},
                                 {MostPoints, false},
                                 {MostPoints, true},
                                 {0, false},
                                 // The K7B simulator keeps its tables as the K7A one does; Round is
                                 // NewArvane's own and needs no second look there.
                                 {1, false, "VK7B"},
                                 {2, false, "VK7B"},
                                 {3, false, "VK7B"},
                                 {50, false, "VK7B"},
                                 {721, false, "VK7B"},
                                 {MostPoints, false, "VK7B"},
                                 {0, false, "VK7B"}};

// The kinds of one model, in their order.
std::vector<Kind> KindsOf(const char* model) {
  std::vector<Kind> kinds;
  for (const Kind& k : Kinds)
    if (std::string(k.model) == model) kinds.push_back(k);
  return kinds;
}

const char* const SmallProgram = "O100\r\nLD X0\r\nOUT Y0\r\nM102\r\n";

// A program of 65,527 words, a few words short of the whole memory.
std::string FullProgram() {
  std::string il = "O100\r\n";
  for (int i = 0; i < 10920; ++i) il += "LD X0\r\nOUT Y0\r\n";
  return il + "M102\r\n";
}

// The chart block: one Const Speed section from 0 to 360 degrees, 0 to 100
// percent, of points - 1 steps, with its stroke table row; a chart of one
// point is an imported one.
std::string ChartBlock(const Kind& k) {
  const std::string r = std::to_string(k.points - 1);
  std::string b = "<MC_FORM>\r\n";
  if (k.points > 1) {
    b += "<MC_STROKE=1>\r\n0 360 0 100 0 " + r + "\r\n</MC_STROKE>\r\n";
    b += "<MC_SPEED=1>\r\n0 360 0 100 10 " + r + "\r\n</MC_SPEED>\r\n";
    b += "<MC_ACC=1>\r\n0 360 0 100 20 " + r + "\r\n</MC_ACC>\r\n";
  } else {
    b += "<MC_STROKE=0>\r\n</MC_STROKE>\r\n<MC_SPEED=0>\r\n</MC_SPEED>\r\n<MC_ACC=0>\r\n</MC_ACC>\r\n";
  }
  b += "<MC_FORM_INFO>\r\nDisplacementInfo=360 100 " + r + "\r\nVelocityInfo=100 0\r\nAccInfo=100 0\r\n";
  b += std::string("Round=") + (k.round ? "1" : "0") + "\r\nApplyBS=0\r\nInitStroke=0\r\n";
  b += std::string("ImportData=") + (k.points > 1 ? "0" : "1") + "\r\n</MC_FORM_INFO>\r\n";
  if (k.points > 1)
    b += "<MC_SETTING>\r\nInitStroke=0\r\n1;0;360;100;Const Speed;" + r + ";\r\n</MC_SETTING>\r\n";
  else
    b += "<MC_IMPORT>\r\n90\t50\r\n</MC_IMPORT>\r\n";
  return b + "</MC_FORM>\r\n";
}

// The project file of the kind, as another program wrote it: a project of
// its model with its IL window and its chart.
std::string ProjectText(const Kind& k) {
  return mwtest::ProjectFileText(k.model, k.points == 0 ? FullProgram() : std::string(SmallProgram),
                                 k.points > 0 ? ChartBlock(k) : std::string());
}

// How many points of a table the controller plays: those before the first
// point from the third on whose angle is +0.
size_t PlayedCount(const std::vector<TFPoint>& table) {
  for (size_t i = 2; i < table.size(); ++i)
    if (std::bit_cast<uint32_t>(table[i].X) == 0) return i;
  return table.size();
}

// The chart the controller plays of a table, (0, 0) points too: a table of
// (0, 0) points alone holds no curve.
std::vector<TFPoint> Played(const std::vector<TFPoint>& table) {
  for (const TFPoint& p : table)
    if (std::bit_cast<uint32_t>(p.X) != 0 || std::bit_cast<uint32_t>(p.Y) != 0)
      return std::vector<TFPoint>(table.begin(), table.begin() + std::ptrdiff_t(PlayedCount(table)));
  return {};
}

// The program lines of an IL text, without blanks and empty lines.
std::vector<std::string> ProgramLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (char c : text + "\n") {
    if (c == '\r' || c == '\n') {
      const size_t a = line.find_first_not_of(" \t"), b = line.find_last_not_of(" \t");
      if (a != std::string::npos) lines.push_back(line.substr(a, b - a + 1));
      line.clear();
    } else {
      line += c;
    }
  }
  return lines;
}

const char* const NotAsDrawn = "cannot be played as drawn";

// A row of the sweep: the kind downloaded and uploaded after the one
// downloaded before it (a kind after itself too).
struct Pair {
  Kind kind;
  Kind before;
};

void PrintTo(const Pair& p, std::ostream* os) {
  PrintTo(p.kind, os);
  *os << " after ";
  PrintTo(p.before, os);
}

// Every kind after the two that leave the most behind in QZ: the largest
// table (its points past a smaller table's end) and the program that fills
// the memory (it has taken the tables' room); and every other kind once
// before the chart of three points, the first whose end QZ reads from its
// points. What a download leaves for the next is its tables' extent and the
// program's, so a kind after each of these is proven once.
std::vector<Pair> Pairs() {
  std::vector<Pair> pairs;
  const auto add = [&](const Kind& k, const Kind& before) {
    for (const Pair& p : pairs)
      if (PrintToString(p.kind) == PrintToString(k) && PrintToString(p.before) == PrintToString(before)) return;
    pairs.push_back({k, before});
  };
  for (const char* model : {"VK7A", "VK7B"}) {
    const std::vector<Kind> kinds = KindsOf(model);
    const auto find = [&](int points, bool round) {
      return *std::find_if(kinds.begin(), kinds.end(),
                           [&](const Kind& k) { return k.points == points && k.round == round; });
    };
    const Kind largest = find(MostPoints, false), full = find(0, false), three = find(3, false);
    for (const Kind& k : kinds) {
      add(k, largest);
      add(k, full);
    }
    for (const Kind& before : kinds) add(three, before);
  }
  return pairs;
}

std::string RowName(const Kind& k) {
  const std::string model = std::string(k.model) == "VK7B" ? "K7B" : "";
  if (k.points == 0) return model + "FullProgram";
  return model + "Chart" + std::to_string(k.points) + (k.round ? "Round" : "");
}

class CamTableWindows : public charttest::ChartWindowTest {
protected:
  // The project files of every kind, and the simulator program of the
  // model.
  void StartWith(const char* model) {
    for (size_t i = 0; i < Kinds.size(); ++i) dir.write(FileName(Kinds[i]), ProjectText(Kinds[i]));
    const bool k7b = std::string(model) == "VK7B";
    sim_ = std::make_unique<Peer>(
        QStringLiteral(QZ_BIN_DIR) + (k7b ? "/Simulator/QZsimulator_K7B" : "/Simulator/QZsimulator_K7A"), QStringList{},
        QStringLiteral("Listening on 127.0.0.1:"));
    answerer_.setInterval(5);
    QObject::connect(&answerer_, &QTimer::timeout, [this] { Answer(); });
    answerer_.start();
  }

  static std::string FileName(const Kind& k) {
    return std::string("Project/") + k.model + "_" + std::to_string(k.points) + (k.round ? "r" : "") + ".pqz";
  }

  // The window with its messages in their boxes.
  TEBarMDIDemoMainForm& Open() {
    CopyShippedEnglish();
    TEBarMDIDemoMainForm& w = MakeForm();
    w.Dialogs().MessageHook = nullptr;
    w.resize(1200, 900);
    w.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
    qputenv("QZ_SIMULATOR_PORT", QByteArray::number(sim_->Port()));
    w.Comm().ComPort = TCommInfo::SimulatorPort;
    w.Comm().TimeOutSec = 5;
    // The controller's pause after the code size is its own: not waited for.
    static_cast<TDownloadJob*>(w.Thread().Job(DownloadJobNo))->SetCodeSizePause(0);
    return w;
  }

  // The kind's project opened from its file (a project modified before is
  // not saved).
  void OpenKind(TEBarMDIDemoMainForm& w, const Kind& k) {
    ASSERT_TRUE(w.ProjectCommands().OpenProjectFile((dir.path() / FileName(k)).string()))
        << ::testing::PrintToString(k);
    TSynEditorForm* il = w.Children().GetILEditorForm();
    ASSERT_NE(il, nullptr);
    w.Children().ShowChild(il);
  }

  // A transfer command with its options dialog's OK; the boxes it showed
  // once it has ended.
  std::vector<std::string> Transfer(TEBarMDIDemoMainForm& w, const char* item) {
    const size_t before = boxes_.size();
    Act(w, item)->trigger();
    const bool ended = QTest::qWaitFor(
        [&] {
          return !w.Thread().AnyJobFlag() && !QApplication::activeModalWidget() && boxes_.size() > before &&
                 boxes_.back().find(NotAsDrawn) == std::string::npos;
        },
        120000);
    EXPECT_TRUE(ended) << item;
    return std::vector<std::string>(boxes_.begin() + std::ptrdiff_t(before), boxes_.end());
  }

  // The chart drawn again through its stroke table (Data Setting..., then
  // Setting Completed); the boxes the drawing showed.
  std::vector<std::string> DrawThroughStrokeTable(TForm_MotionChart& chart) {
    const size_t before = boxes_.size();
    WhenModal<TForm_StrokeSetting> table([](TForm_StrokeSetting& d) {
      QTest::mouseClick(d.findChild<QPushButton*>("cxButton_SettingCompleted"), Qt::LeftButton);
    });
    QTest::mouseClick(chart.findChild<QPushButton*>("cxButton4"), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return table.ran && !QApplication::activeModalWidget(); }, 30000));
    return std::vector<std::string>(boxes_.begin() + std::ptrdiff_t(before), boxes_.end());
  }

  // Run O100 from the tool bar: whether QZ then runs it (M1952 is set
  // while O100 stands still), and what was said; O100 is stopped again.
  std::pair<bool, std::vector<std::string>> RunsO100(TEBarMDIDemoMainForm& w) {
    const size_t before = boxes_.size();
    Act(w, "dxBarLargeButton_O100Run")->trigger();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w.Thread().AnyJobFlag() && !QApplication::activeModalWidget(); }, 60000));
    const QString m1952 = QString::number(TDeviceInfo::GetDevAddress("M1952").value_or(0));
    const std::vector<std::string> lines = PymodbusOps(sim_->Port(), {"rc:" + m1952 + ":1"});
    const bool runs = lines.size() == 1 && OpValues(lines[0]) == std::vector<int>{0};
    std::vector<std::string> said(boxes_.begin() + std::ptrdiff_t(before), boxes_.end());
    Act(w, "dxBarLargeButton_O100Stop")->trigger();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w.Thread().AnyJobFlag() && !QApplication::activeModalWidget(); }, 60000));
    return {runs, said};
  }

  // The simulator program of the row's model.
  std::unique_ptr<Peer> sim_;

private:
  // The boxes as they come: a save question is answered No, anything else
  // OK; the transfer options with OK.
  void Answer() {
    for (QMessageBox* box : mwtest::VisibleBoxes()) {
      if (box == answered_) continue;
      answered_ = box;
      const std::string text = box->text().toStdString();
      boxes_.push_back(text);
      if (text.find(NotAsDrawn) != std::string::npos)
        charttest::GrabForLook(
            box, text.find("anyway") != std::string::npos ? "camtables_download_question" : "camtables_draw_message");
      QAbstractButton* button = text.rfind("Do you want to save", 0) == 0 ? box->button(QMessageBox::No) : nullptr;
      if (!button) button = box->button(QMessageBox::Ok) ? box->button(QMessageBox::Ok) : box->buttons().value(0);
      if (button) button->click();
    }
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal->objectName() == "Form_Transfer")
      if (auto* ok = modal->findChild<QPushButton*>("cxButton_Ok")) ok->click();
  }

  std::vector<std::string> boxes_;
  QPointer<QMessageBox> answered_;
  QTimer answerer_;
  SimulatorPortKept port_;
};

// Each row downloads the kind before it, then its own kind, and uploads it.
class CamTablesInTurn : public CamTableWindows, public ::testing::WithParamInterface<Pair> {
protected:
  void SetUp() override {
    CamTableWindows::SetUp();
    StartWith(GetParam().kind.model);
  }
};

// Each row downloads its kind, uploads it and downloads it again.
class CamTables : public CamTableWindows, public ::testing::WithParamInterface<Kind> {
protected:
  void SetUp() override {
    CamTableWindows::SetUp();
    StartWith(GetParam().model);
  }
};

}  // namespace

TEST_P(CamTablesInTurn, EveryProjectDownloadsAfterEachOtherAndComesBackAsTheControllerPlaysIt) {
  ASSERT_NE(sim_->Port(), 0) << sim_->Errors();
  const Kind k = GetParam().kind;
  const Kind before = GetParam().before;
  TEBarMDIDemoMainForm& w = Open();
  const auto completeOf = [](const Kind& kind) -> std::string {
    return kind.points > 0 ? "Transfer Complete\nSent to QZ: the program and its CAM tables, their checksum confirmed"
                           : "Transfer Complete\nSent to QZ: the program, its checksum confirmed";
  };
  const std::string complete = completeOf(k);
  const std::string uploaded =
      "Transfer Complete\nQZ holds the programs and CAM points only: comments, titles, monitor tables and CAM sections "
      "were not uploaded";

  // The chart is drawn once for its kind, in the row after the model's
  // largest table.
  bool drawn = before.points != MostPoints || before.round;
  {
    OpenKind(w, before);
    const std::vector<std::string> first = Transfer(w, "dxBarLargeButton_Download");
    ASSERT_FALSE(first.empty());
    ASSERT_EQ(first.back(), completeOf(before)) << ::testing::PrintToString(first);

    OpenKind(w, k);
    std::vector<TFPoint> points;
    if (k.points > 0) {
      ASSERT_EQ(w.Project().GetCamChartCount(), 1);
      TForm_MotionChart* chart = TProjectCamCharts::Window(*w.Project().CamChartAt(0));
      ASSERT_NE(chart, nullptr);
      points = chart->Chart().Curves.Displacement;
      ASSERT_EQ(int(points.size()), k.points);
      const size_t playedCount = PlayedCount(points);
      // A single point is played with a (0, 0) point after it.
      const bool asDrawn = playedCount == points.size() && points.size() > 1;
      // Drawn once: the chart says whether the controller plays it as drawn.
      if (!drawn && k.points > 1) {
        drawn = true;
        const std::vector<std::string> said = DrawThroughStrokeTable(*chart);
        EXPECT_EQ(chart->Chart().Curves.Displacement, points);
        if (asDrawn)
          EXPECT_TRUE(said.empty()) << ::testing::PrintToString(said);
        else
          EXPECT_EQ(said, (std::vector<std::string>{
                              "This chart cannot be played as drawn: QZ ends a CAM table at its first point from the "
                              "third on whose angle is 0, so it plays only the first " +
                              std::to_string(playedCount) + " of the chart's " + std::to_string(points.size()) +
                              " points."}));
      }
      const std::vector<std::string> sent = Transfer(w, "dxBarLargeButton_Download");
      const std::string line = points.size() == 1 ? "QZ plays its one point with a (0, 0) point after it"
                                                  : "QZ plays only its first " + std::to_string(playedCount) + " of " +
                                                        std::to_string(points.size()) + " points";
      if (asDrawn)
        EXPECT_EQ(sent, std::vector<std::string>{complete});
      else
        EXPECT_EQ(sent,
                  (std::vector<std::string>{"These CAM charts cannot be played as drawn: QZ ends a CAM table at "
                                            "its first point from the third on whose angle is 0.\nCAM Chart - 0: " +
                                                line + "\n\nDownload them anyway?",
                                            complete}));
    } else {
      EXPECT_EQ(Transfer(w, "dxBarLargeButton_Download"), std::vector<std::string>{complete});
    }

    // Points the table holds after what QZ plays, other than its (0, 0)
    // filler, are named: they do not come back.
    std::string said = uploaded;
    const size_t playedNow = points.size() == 1 ? 1 : PlayedCount(points);
    size_t kept = 0;
    for (size_t i = playedNow; i < points.size(); ++i)
      if (std::bit_cast<uint32_t>(points[i].X) != 0 || std::bit_cast<uint32_t>(points[i].Y) != 0) ++kept;
    if (kept > 0)
      said += "\nCAM Chart - 0: QZ keeps " + std::to_string(kept) +
              " points after the end of the table it plays; they were not uploaded, and a download sends (0, 0) "
              "points in their place";
    EXPECT_EQ(Transfer(w, "dxBarLargeButton_Upload"), std::vector<std::string>{said});
    // The chart as the controller plays it; a program that fills the memory
    // has taken the room of the charts downloaded before it.
    if (k.points > 0) {
      ASSERT_EQ(w.Project().GetCamChartCount(), 1);
      TForm_MotionChart* back = TProjectCamCharts::Window(*w.Project().CamChartAt(0));
      ASSERT_NE(back, nullptr);
      EXPECT_EQ(back->Chart().Curves.Displacement, Played(points));
    } else {
      EXPECT_EQ(w.Project().GetCamChartCount(), 0);
    }
    TSynEditorForm* il = w.Children().GetILEditorForm();
    ASSERT_NE(il, nullptr);
    EXPECT_EQ(ProgramLines(il->Text().toStdString()),
              ProgramLines(k.points == 0 ? FullProgram() : std::string(SmallProgram)));
  }
}

// An upload followed by a download leaves QZ's tables as they were: the
// chart keeps the size of QZ's table, so its tables are as large again and
// play the same points. Points QZ keeps after the end of what it plays
// cannot come back: the upload says so, and a download sends (0, 0) there.
TEST_P(CamTables, AnUploadAndADownloadAgainLeaveTheTablesAsTheyWere) {
  ASSERT_NE(sim_->Port(), 0) << sim_->Errors();
  const Kind k = GetParam();
  if (k.points == 0) return;  // no chart
  TEBarMDIDemoMainForm& w = Open();
  OpenKind(w, k);
  TForm_MotionChart* chart = TProjectCamCharts::Window(*w.Project().CamChartAt(0));
  ASSERT_NE(chart, nullptr);
  const std::vector<TFPoint> points = chart->Chart().Curves.Displacement;
  const QString d1004 = QString::number(TDeviceInfo::GetDevAddress("D1004").value_or(0));
  const auto held = [&] {
    const std::vector<std::string> lines = PymodbusOps(sim_->Port(), {"r:0xBA14:1", "r:" + d1004 + ":1"});
    return lines.size() == 2 ? std::pair{OpValues(lines[0]), OpValues(lines[1])}
                             : std::pair<std::vector<int>, std::vector<int>>{};
  };
  ASSERT_EQ(Transfer(w, "dxBarLargeButton_Download").back(),
            "Transfer Complete\nSent to QZ: the program and its CAM tables, their checksum confirmed");
  const auto first = held();
  // QZ runs what it was given.
  EXPECT_EQ(RunsO100(w), std::make_pair(true, std::vector<std::string>{}));

  // The points of the table after what QZ plays, other than its (0, 0) filler.
  const size_t played = points.size() == 1 ? 1 : PlayedCount(points);
  size_t kept = 0;
  for (size_t i = played; i < points.size(); ++i)
    if (std::bit_cast<uint32_t>(points[i].X) != 0 || std::bit_cast<uint32_t>(points[i].Y) != 0) ++kept;
  std::string uploaded =
      "Transfer Complete\nQZ holds the programs and CAM points only: comments, titles, monitor tables and CAM sections "
      "were not uploaded";
  if (kept > 0)
    uploaded += "\nCAM Chart - 0: QZ keeps " + std::to_string(kept) +
                " points after the end of the table it plays; they were not uploaded, and a download sends (0, 0) "
                "points in their place";
  EXPECT_EQ(Transfer(w, "dxBarLargeButton_Upload"), std::vector<std::string>{uploaded});
  ASSERT_EQ(Transfer(w, "dxBarLargeButton_Download").back(),
            "Transfer Complete\nSent to QZ: the program and its CAM tables, their checksum confirmed");
  const auto again = held();
  EXPECT_EQ(RunsO100(w), std::make_pair(true, std::vector<std::string>{}));
  // The same tables, as large as before: the same CAM steps in QZ Information.
  EXPECT_EQ(again.first, first.first);
  if (kept == 0) EXPECT_EQ(again.second, first.second);
}

INSTANTIATE_TEST_SUITE_P(Kinds, CamTablesInTurn, ::testing::ValuesIn(Pairs()),
                         [](const ::testing::TestParamInfo<Pair>& info) {
                           return RowName(info.param.kind) + "_After" + RowName(info.param.before);
                         });
INSTANTIATE_TEST_SUITE_P(Kinds, CamTables, ::testing::ValuesIn(Kinds),
                         [](const ::testing::TestParamInfo<Kind>& info) { return RowName(info.param); });
