// An upload from a controller of another model than the open project's:
// the project built from it carries the controller's model (its model tag,
// the model objects, the parameter dialog), so that what is saved opens
// again as it was uploaded and compiles as that model to the code the
// controller holds. An upload from the same controller while it holds no
// program keeps the open project and its own model. Against the K7B
// simulator program; every dialog (transfer options, save question, file
// dialog, the jobs' messages) is answered on screen through its exec().
#include <Qsci/qsciscintilla.h>

#include <filesystem>

#include "answeredtest.h"
#include "arvaneencode.h"
#include "arvaneencode_k7b.h"

namespace {

// Three axes: O100 lets Y0 follow X0, OX0 moves X, Y and Z together (which a
// K7A compiles differently, if at all).
const char* const ThreeAxisProgram =
    "O100\nLD X0\nOUT Y0\nM102\n"
    "OX0\nG04 X1.5\nDRV X100 FX20 Y200 Z300\nG01 X10 Y20 Z30 F40\nM2\n";

class UploadModel : public plugged::AnsweredTest {
protected:
  // The transfer dialog of a download or upload answered OK (Program ticked
  // only); the job has ended when this returns. The boxes shown meanwhile.
  std::vector<std::string> RunTransfer(TEBarMDIDemoMainForm& w, const char* command) {
    answers.Dialog([](QDialog& d) {
      auto* transfer = qobject_cast<TForm_Transfer*>(&d);
      ASSERT_NE(transfer, nullptr);
      EXPECT_TRUE(transfer->cxCheckBox_Program->isChecked());
      if (transfer->cxCheckBox_Parameter->isChecked())
        QTest::mouseClick(transfer->cxCheckBox_Parameter, Qt::LeftButton, {},
                          QPoint(8, transfer->cxCheckBox_Parameter->height() / 2));
      QTest::mouseClick(transfer->cxButton_Ok, Qt::LeftButton);
    });
    return Run(w, command);
  }

  Peer sim{QStringLiteral(QZ_BIN_DIR "/Simulator/QZsimulator_K7B"), {}, QStringLiteral("Listening on 127.0.0.1:")};
};

}  // namespace

TEST_F(UploadModel, AK7BProgramUploadedIntoAK7AProjectIsSavedAndReopenedAsK7B) {
  ASSERT_NE(sim.Port(), 0) << sim.Errors();
  TEBarMDIDemoMainForm& w = StartOnScreen();
  Connect(w, sim.Port());

  // A K7A project, and the K7B controller just started, holding nothing:
  // the open project is kept with its own model.
  NewProject(w, 0);
  ASSERT_EQ(w.Project().Model, "VK7A");
  // The new project holds no change: no save question.
  const std::vector<std::string> kept = RunTransfer(w, "dxBarLargeButton_Upload");
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0], "The controller holds no program. The open project is kept.");
  EXPECT_EQ(w.Project().Model, "VK7A");
  EXPECT_EQ(w.Model().Models().ModelIndex(), 0);

  // A K7B project downloads the three-axis program.
  Run(w, "dxBarButtonClose");
  NewProject(w, 1);
  ASSERT_EQ(w.Project().Model, "VK7B");
  IL(w, ThreeAxisProgram);
  ASSERT_EQ(RunTransfer(w, "dxBarLargeButton_Download"),
            std::vector<std::string>{"Transfer Complete\nSent to QZ: the program, its checksum confirmed"});
  const std::string code = w.CompileCommands().CodeText;
  ASSERT_FALSE(code.empty());
  {
    TArvaneEncode k7a;
    EXPECT_TRUE(k7a.Encode(ThreeAxisProgram) || k7a.GetCode() + "FFFF" != code);
  }

  // Uploaded into a K7A project: the project is the controller's K7B one.
  Run(w, "dxBarButtonClose");
  NewProject(w, 0);
  ASSERT_EQ(w.Project().Model, "VK7A");
  ASSERT_EQ(w.Model().Models().ModelIndex(), 0);
  const std::vector<std::string> told = RunTransfer(w, "dxBarLargeButton_Upload");
  ASSERT_FALSE(told.empty());
  EXPECT_EQ(told.back(), UploadComplete + "\nThe project's model changed from K7A to K7B, the model of the QZ.");
  EXPECT_EQ(w.Project().Model, "VK7B");
  EXPECT_EQ(w.Model().Models().ModelIndex(), 1);
  EXPECT_TRUE(w.ProjectCommands().IsProjectModified());

  // Saved, closed and opened again: K7B, compiling to the controller's code.
  const std::string path = dir.file("Uploads/Uploaded.pqz");
  std::filesystem::create_directories(dir.path() / "Uploads");
  answers.File(path);
  Run(w, "dxBarButtonSaveAs");
  ASSERT_TRUE(std::filesystem::exists(path));
  EXPECT_NE(dir.read("Uploads/Uploaded.pqz").find("VK7B"), std::string::npos);
  EXPECT_EQ(dir.read("Uploads/Uploaded.pqz").find("VK7A"), std::string::npos);
  Run(w, "dxBarButtonClose");
  ASSERT_FALSE(w.ProjectCommands().HasProjectTree());
  ASSERT_TRUE(w.ProjectCommands().OpenProjectFile(path));
  EXPECT_EQ(w.Project().Model, "VK7B");
  EXPECT_EQ(w.Model().Models().ModelIndex(), 1);
  EXPECT_FALSE(w.ProjectCommands().IsProjectModified());
  Run(w, "dxBarButton_Compile");
  EXPECT_EQ(answers.boxes.back(), "Compiling is completed!!");
  EXPECT_EQ(w.CompileCommands().CodeText, code);
  EXPECT_TRUE(messages.empty()) << messages.front();
}
