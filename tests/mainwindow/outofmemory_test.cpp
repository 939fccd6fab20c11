// A download that does not fit the controller says what does not fit: the
// steps of a program longer than the memory (in the error list, at the line
// where it runs out), the points of CAM charts beside the program, the
// number of charts, each against the controller's room. The projects are
// opened from their files and downloaded through the Download command; the
// message boxes are answered through their real exec(). The K7A simulator
// program answers the download's first read; nothing is written to it.
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>

#include "../comm/peerprocess.h"
#include "charttest.h"
#include "comminfo.h"
#include "monitorthread.h"
#include "projectfiletext.h"

namespace {

struct TooLarge {
  const char* name;
  std::string il;
  std::string blocks;
  std::vector<std::string> boxes;  // the download's message boxes
  std::string error;               // the error list's entry, if any
};

void PrintTo(const TooLarge& t, std::ostream* os) { *os << t.name; }

const char* const SmallProgram = "O100\r\nLD X0\r\nOUT Y0\r\nM102\r\n";

// A chart of `points` imported points.
std::string ImportedChart(int points) {
  std::string b =
      "<MC_FORM>\r\n<MC_STROKE=0>\r\n</MC_STROKE>\r\n<MC_SPEED=0>\r\n</MC_SPEED>\r\n<MC_ACC=0>\r\n</MC_ACC>\r\n";
  b += "<MC_FORM_INFO>\r\nDisplacementInfo=360 100 " + std::to_string(points - 1) +
       "\r\nVelocityInfo=100 0\r\nAccInfo=100 0\r\nRound=0\r\nApplyBS=0\r\nInitStroke=0\r\nImportData=1\r\n"
       "</MC_FORM_INFO>\r\n<MC_IMPORT>\r\n";
  for (int i = 0; i < points; ++i) b += std::to_string(i) + "\t" + std::to_string(i % 100) + "\r\n";
  return b + "</MC_IMPORT>\r\n</MC_FORM>\r\n";
}

// 21,846 contacts after O100: O100's 3 words and 21,843 contacts of 3 words
// take 65,532 of the 65,533 words before the end word; the next contact does
// not fit.
std::string LongProgram() {
  std::string il = "O100\r\n";
  for (int i = 0; i < 21846; ++i) il += "LD X0\r\n";
  return il + "M102\r\n";
}

std::vector<TooLarge> Rows() {
  return {
      {"ProgramSteps",
       LongProgram(),
       {},
       {},
       "Code size is out of memory!! With this line the program takes 65536 steps; QZ has room for 65534."},
      {"CamPoints",
       SmallProgram,
       ImportedChart(7000),
       {"Transfer data size is out of memory!! The CAM charts take 7000 points (7000 a chart); beside the program's "
        "13 steps QZ has room for 6549."},
       {}},
      {"CamCharts",
       SmallProgram,
       ImportedChart(3) + ImportedChart(3) + ImportedChart(3) + ImportedChart(3),
       {"Transfer data size is out of memory!! The project has 4 CAM charts; QZ holds 3."},
       {}},
  };
}

class OutOfMemory : public charttest::ChartWindowTest, public ::testing::WithParamInterface<TooLarge> {
protected:
  void SetUp() override {
    ChartWindowTest::SetUp();
    answerer_.setInterval(5);
    QObject::connect(&answerer_, &QTimer::timeout, [this] { Answer(); });
    answerer_.start();
  }

  std::vector<std::string> boxes_;
  Peer sim_{QStringLiteral(QZ_BIN_DIR "/Simulator/QZsimulator_K7A"), {}, QStringLiteral("Listening on 127.0.0.1:")};

private:
  void Answer() {
    for (QMessageBox* box : mwtest::VisibleBoxes()) {
      if (box == answered_) continue;
      answered_ = box;
      boxes_.push_back(box->text().toStdString());
      charttest::GrabForLook(box, (std::string("outofmemory_") + GetParam().name).c_str());
      QAbstractButton* button = box->button(QMessageBox::Ok) ? box->button(QMessageBox::Ok) : box->buttons().value(0);
      if (button) button->click();
    }
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal->objectName() == "Form_Transfer")
      if (auto* ok = modal->findChild<QPushButton*>("cxButton_Ok")) ok->click();
  }

  QPointer<QMessageBox> answered_;
  QTimer answerer_;
  SimulatorPortKept port_;
};

}  // namespace

TEST_P(OutOfMemory, TheDownloadSaysWhatDoesNotFitAgainstTheControllersRoom) {
  const TooLarge& row = GetParam();
  CopyShippedEnglish();
  TEBarMDIDemoMainForm& w = MakeForm();
  w.Dialogs().MessageHook = nullptr;
  w.resize(1200, 900);
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  const std::string path = dir.write("Project/large.pqz", mwtest::ProjectFileText("VK7A", row.il, row.blocks));
  ASSERT_TRUE(w.ProjectCommands().OpenProjectFile(path));
  ASSERT_NE(w.Children().GetILEditorForm(), nullptr);
  w.Children().ShowChild(w.Children().GetILEditorForm());
  ASSERT_NE(sim_.Port(), 0) << sim_.Errors();
  qputenv("QZ_SIMULATOR_PORT", QByteArray::number(sim_.Port()));
  w.Comm().ComPort = TCommInfo::SimulatorPort;
  w.Comm().TimeOutSec = 5;

  Act(w, "dxBarLargeButton_Download")->trigger();
  QTreeWidget* errors = w.ErrorListControl();
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return !w.Thread().AnyJobFlag() && !QApplication::activeModalWidget() && boxes_.size() >= row.boxes.size() &&
               errors->topLevelItemCount() >= (row.error.empty() ? 0 : 1);
      },
      60000))
      << ::testing::PrintToString(boxes_);
  EXPECT_EQ(boxes_, row.boxes);
  if (row.error.empty()) {
    EXPECT_EQ(errors->topLevelItemCount(), 0);
  } else {
    ASSERT_EQ(errors->topLevelItemCount(), 1);
    EXPECT_EQ(errors->topLevelItem(0)->text(0).toStdString(), row.error);
    charttest::GrabForLook(&w, "outofmemory_errorlist");
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, OutOfMemory, ::testing::ValuesIn(Rows()),
                         [](const ::testing::TestParamInfo<TooLarge>& info) { return std::string(info.param.name); });
