// Upload Program from a controller that holds no program (a K7A simulator
// program just started): the user is told so and the open project stays as
// it was, its windows, its name, its file and its model; the save question
// before the upload is asked as before. The transfer dialog, the save
// question and the job's message are answered through their real exec().
#include <QAction>
#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <set>

#include "../comm/peerprocess.h"
#include "../comm/roadutil.h"
#include "../editors/modalanswers.h"
#include "comminfo.h"
#include "faultproxy.h"
#include "ldforminfo.h"
#include "mainwindowtest.h"
#include "monitorthread.h"
#include "projectinfo.h"
#include "transferform.h"

namespace {

struct EmptyCase {
  const char* name;
  const char* model;  // the open project's model
  int modelIndex;
};

void PrintTo(const EmptyCase& c, std::ostream* os) { *os << c.name; }

class EmptyUpload : public mwtest::MainWindowTest, public ::testing::WithParamInterface<EmptyCase> {
protected:
  Peer sim{QStringLiteral(QZ_BIN_DIR "/Simulator/QZsimulator_K7A"), {}, QStringLiteral("Listening on 127.0.0.1:")};
  SimulatorPortKept port_;
};

// What the user sees of the project: the title, the project's name and
// file, its windows, its model, the status bar's step count and the
// commands on.
struct ProjectLook {
  std::string title, name, file;
  std::vector<std::string> windows;
  size_t ladders = 0;
  int modelIndex = -1;
  std::string steps;
  std::set<std::string> commandsOn;
  bool operator==(const ProjectLook&) const = default;
};

void PrintTo(const ProjectLook& p, std::ostream* os) {
  *os << "{" << p.title << ", " << p.name << ", " << p.file << ", " << ::testing::PrintToString(p.windows) << ", "
      << p.ladders << " ladders, model " << p.modelIndex << ", steps \"" << p.steps << "\", on "
      << ::testing::PrintToString(p.commandsOn) << "}";
}

ProjectLook LookOf(TEBarMDIDemoMainForm& w) {
  ProjectLook look;
  look.title = w.windowTitle().toStdString();
  look.name = w.Project().ProjectName;
  look.file = w.Settings().ProjectFileName;
  for (QWidget* child : w.Children().ChildWindows()) look.windows.push_back(child->windowTitle().toStdString());
  look.ladders = w.Project().LadderPrograms.size();
  look.modelIndex = w.Model().Models().ModelIndex();
  look.steps = w.Status().Text(10).toStdString();
  for (QAction* a : w.Bars().AllActions())
    if (a->isEnabled()) look.commandsOn.insert(a->objectName().toStdString());
  return look;
}

}  // namespace

TEST_P(EmptyUpload, SaysSoAndKeepsTheOpenProject) {
  const EmptyCase c = GetParam();
  ASSERT_NE(sim.Port(), 0) << sim.Errors();
  // A simulator just started holds no program: its code size is 0.
  EXPECT_EQ(OpValues(PymodbusOps(sim.Port(), {"r:" + QString::number(0xBA0B) + ":1"}).at(0)), std::vector<int>{0});
  qputenv("QZ_SIMULATOR_PORT", QByteArray::number(sim.Port()));

  ShowStartStop();
  TEBarMDIDemoMainForm& w = *form;
  if (w.Project().Model != c.model) w.Project().ApplyModel(c.model);
  ASSERT_EQ(w.Model().Models().ModelIndex(), c.modelIndex);
  w.Comm().ComPort = TCommInfo::SimulatorPort;
  w.Comm().TimeOutSec = 5;
  // An edit not saved yet: the upload asks first.
  w.Project().LadderPrograms.front()->windowFlags[WindowFlag::Modified] = 1;
  const ProjectLook before = LookOf(w);
  ASSERT_TRUE(before.commandsOn.count("dxBarButtonSave"));

  std::vector<std::string> asked, told;
  TModalAnswers answers([&](QWidget* modal, int) {
    if (auto* transfer = qobject_cast<TForm_Transfer*>(modal)) {
      EXPECT_TRUE(transfer->cxCheckBox_Program->isChecked());
      QTest::mouseClick(transfer->cxButton_Ok, Qt::LeftButton);
    } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      GrabScreenFor(QStringLiteral("empty upload %1 box %2").arg(c.name).arg(asked.size() + told.size() + 1));
      if (QAbstractButton* no = box->button(QMessageBox::No)) {
        asked.push_back(box->text().toStdString());
        QTest::mouseClick(no, Qt::LeftButton);
      } else {
        told.push_back(box->text().toStdString());
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
      }
    }
  });
  Act(w, "dxBarLargeButton_Upload")->trigger();
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return !told.empty() && !w.Thread().AnyJobFlag() && !QApplication::activeModalWidget(); }, 60000));

  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].rfind("Do you want to save the modified project to file", 0), 0u) << asked[0];
  EXPECT_EQ(told, std::vector<std::string>{"The controller holds no program. The open project is kept."});
  EXPECT_EQ(LookOf(w), before);
  EXPECT_EQ(w.Project().Model, c.model);
  EXPECT_TRUE(messages.empty()) << messages.front();
}

INSTANTIATE_TEST_SUITE_P(Projects, EmptyUpload,
                         ::testing::Values(EmptyCase{"K7A_project", "VK7A", 0}, EmptyCase{"K7B_project", "VK7B", 1}),
                         [](const ::testing::TestParamInfo<EmptyCase>& info) { return info.param.name; });
