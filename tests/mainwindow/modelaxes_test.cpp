// Each model's project, opened from its file through Open, names and offers
// its own axes and programs in every window and command that has them: the
// model shown in the status bar and in "QZ Type Setting", the parameter
// dialog's axes, and its generated block (every model checks that each
// instruction stands in a program block, so the block is subroutine P255,
// closed above the program) compiled with the program in the IL window by the
// model's compiler. The K7AC, which has no simulator of
// its own, is served by the K7A simulator, whose model code it shares. Every
// dialog is answered on screen through its exec().
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <filesystem>
#include <regex>

#include "../xychart/squareroad.h"
#include "answeredtest.h"
#include "mainparameter.h"
#include "paramviews.h"
#include "routingchart.h"
#include "statusbar.h"

namespace {

const char* const K7ASimulator = "QZsimulator_K7A";
const char* const K7BSimulator = "QZsimulator_K7B";

// A copy of a shipped example with its model line naming `tag`; its path.
std::string ProjectFileOf(TestDir& dir, const std::string& name, const std::string& tag) {
  std::ifstream in(std::filesystem::path(QZ_SOURCE_DIR) / "data/QZExamples/K7A IL Motion.pqz", std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), {});
  const size_t at = text.find("Model=VK7A");
  EXPECT_NE(at, std::string::npos);
  if (at != std::string::npos) text.replace(at, 10, "Model=" + tag);
  std::filesystem::create_directories(dir.path() / "Files");
  return dir.write("Files/" + name + ".pqz", text);
}

struct SimulatorTest : plugged::AnsweredTest {
  explicit SimulatorTest(const char* simulator)
      : sim(QStringLiteral(QZ_BIN_DIR "/Simulator/") + simulator, {}, QStringLiteral("Listening on 127.0.0.1:")) {}

  // The project file opened through Open, its file dialog answered.
  void Open(TEBarMDIDemoMainForm& w, const std::string& path) {
    answers.File(path);
    Run(w, "dxBarButtonOpen");
  }
  // A download or upload of the program alone, its options dialog answered
  // OK; the boxes shown.
  std::vector<std::string> Transfer(TEBarMDIDemoMainForm& w, const char* command, size_t boxes = 1) {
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
    return Run(w, command, boxes);
  }

  Peer sim;
};

// ---------------------------------------------------------------- the windows of each model

struct ModelRow {
  const char* model;                       // "K7A"
  const char* tag;                         // "VK7A"
  const char* simulator;                   // the simulator that serves it
  const char* qzType;                      // the text "QZ Type Setting" shows
  std::vector<std::string> selectButtons;  // the Units page's axis buttons
  bool subroutine;                         // the generated block is subroutine P255
  std::vector<std::string> planes;         // the XY chart's planes offered
  const char* secondLetter;                // the chart's vertical axis in its first plane
  const char* secondRange;                 // the range label of that axis
  bool thirdJog;                           // the chart's third jog pair
};

void PrintTo(const ModelRow& row, std::ostream* os) { *os << row.model; }

const ModelRow ModelRows[] = {
    {"K7A",
     "VK7A",
     K7ASimulator,
     "20QZK7A",
     {"Select X Axis", "Select Y Axis"},
     true,
     {"XY Plane", "ZX Plane", "YZ Plane"},
     "Y",
     "Y_max",
     true},
    {"K7B",
     "VK7B",
     K7BSimulator,
     "20QZK7B",
     {"Select X Axis", "Select Y Axis", "Select Z Axis"},
     true,
     {"XY Plane", "ZX Plane", "YZ Plane"},
     "Y",
     "Y_max",
     true},
    {"K7AC",
     "VK7AC",
     K7ASimulator,
     "20QZK7AC",
     {"Select X Axis", "Select Z Axis"},
     true,
     {"XZ Plane"},
     "Z",
     "Z_max",
     false},
};

class ModelWindows : public SimulatorTest, public ::testing::WithParamInterface<ModelRow> {
protected:
  ModelWindows() : SimulatorTest(GetParam().simulator) {}
};

std::vector<std::string> VisibleTexts(const std::vector<QAbstractButton*>& buttons) {
  std::vector<std::string> texts;
  for (QAbstractButton* b : buttons)
    if (b->isVisible()) texts.push_back(b->text().toStdString());
  return texts;
}

}  // namespace

TEST_P(ModelWindows, NameAndOfferTheModelsOwnAxes) {
  const ModelRow& row = GetParam();
  ASSERT_NE(sim.Port(), 0) << sim.Errors();
  TEBarMDIDemoMainForm& w = StartOnScreen();
  Connect(w, sim.Port());
  Open(w, ProjectFileOf(dir, row.model, row.tag));
  ASSERT_EQ(w.Project().Model, row.tag);

  // The model shown: in the status bar, and in "QZ Type Setting".
  EXPECT_EQ(w.Status().Text(TProjectCommands::ModelPanel).toStdString(), std::string("QZ ") + row.model);
  std::string shownType;
  answers.Dialog([&](QDialog& d) {
    auto* setting = qobject_cast<TForm_PrjSetting*>(&d);
    ASSERT_NE(setting, nullptr);
    shownType = setting->cxComboBox_QZtype->currentText().toStdString();
    plugged::SaveGrab(setting, (std::string("qztype_") + row.model).c_str());
    QTest::mouseClick(setting->cxButton_Cancel, Qt::LeftButton);
  });
  Run(w, "dxBarLargeButton_ChangeQZType");
  EXPECT_EQ(shownType, row.qzType);
  EXPECT_EQ(w.Project().Model, row.tag);

  // The parameter dialog's axes, and its block generated into the IL window.
  QsciScintilla* editor = mwtest::TypeILLines(w, {"O100", "LD X0", "OUT Y0", "M102"});
  ASSERT_NE(editor, nullptr);
  std::vector<std::string> selects;
  answers.Dialog([&](QDialog& d) {
    auto* dialog = qobject_cast<TForm_MainParameter*>(&d);
    ASSERT_NE(dialog, nullptr);
    for (int axis = 0; axis < dialog->Model().AxisCount(); ++axis)
      selects.push_back(dialog->UnitsPage->SelectButton(axis)->text().toStdString());
    QTabBar* bar = dialog->cxPageControl_Parameter->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(PageShowAll).center());
    QTest::mouseClick(dialog->cxButton_GenCode, Qt::LeftButton);
    QTest::mouseClick(dialog->cxButton_OK, Qt::LeftButton);
  });
  Run(w, "dxBarLargeButton_Para");
  EXPECT_EQ(selects, row.selectButtons);
  const std::vector<std::string> il = ILLines(editor);
  ASSERT_GT(il.size(), 6u);
  EXPECT_EQ(il.front(), row.subroutine ? "P255" : "LD M1002");
  // The subroutine closed above the program it stands before.
  const auto program = std::find(il.begin(), il.end(), "O100");
  ASSERT_NE(program, il.end());
  if (row.subroutine) EXPECT_EQ(*std::prev(program), "SRET");
  EXPECT_EQ(il.back(), "M102");

  // The IL window's program and block, as they stand, compiled by the
  // model's compiler.
  w.Dialogs().MessageHook = nullptr;  // the compile's closing words on screen
  EXPECT_EQ(Run(w, "dxBarButton_Compile", 1), std::vector<std::string>{"Compiling is completed!!"});
  EXPECT_FALSE(w.CompileCommands().CompileFailed);
  EXPECT_FALSE(w.CompileCommands().CodeText.empty());
  EXPECT_EQ(ILLines(editor), il);
}

INSTANTIATE_TEST_SUITE_P(EachModel, ModelWindows, ::testing::ValuesIn(ModelRows),
                         [](const auto& info) { return std::string(info.param.model); });
