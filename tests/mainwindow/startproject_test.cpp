// The start-up project (command line, last project), saving, and the close
// question.
#include <QAction>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <filesystem>

#include "inifile.h"
#include "ladderform.h"
#include "mainwindowtest.h"
#include "projectinfo.h"
#include "projecttree.h"

namespace {

class MainWindowProject : public mwtest::MainWindowTest {
protected:
  // A project file written by the main window's own save.
  std::string WriteProject(const std::string& name) {
    TEBarMDIDemoMainForm& w = MakeForm();
    BuildProjectTree(w.Project().Tree);
    w.Project().InitProgramTags();
    w.Project().BuildPepTree();
    w.Project().ProjectName = "draft";
    w.Project().Model = "VK7B";
    const std::string path = dir.file("Project/" + name + ".pqz");
    std::filesystem::create_directories(dir.path() / "Project");
    w.ProjectCommands().SaveDialogHook = [path](const std::string&, const std::string&) { return path; };
    EXPECT_TRUE(w.ProjectCommands().SaveProject(true));
    form.reset();
    return path;
  }
  // Shows the window, activates it and waits until the one-shot timer has
  // run (started by the showing or the activation, when it is started).
  void StartUp(TEBarMDIDemoMainForm& w) {
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    ASSERT_TRUE(QTest::qWaitFor([&w] { return !w.StartUpTimer()->isActive(); }, 60000));
  }
};

}  // namespace

TEST_F(MainWindowProject, TheCommandLineProjectOpensAndNamesTheWindow) {
  const std::string path = WriteProject("Mixer Line");
  const std::string other = WriteProject("Other");
  dir.write("Sys/QZ.ini", "[MainForm]\nloadPreviousPqz=1\n[Project]\nProjectName=" + other + "\n");
  TEBarMDIDemoMainForm& w = MakeForm();
  w.SetCommandLine(QString::fromStdString(path));
  StartUp(w);
  EXPECT_EQ(w.StartupProjectFile(), path);  // the command line wins over the last project
  EXPECT_EQ(w.windowTitle(), "Mixer Line - Norvik Arvane");
  EXPECT_EQ(w.Project().ProjectName, "Mixer Line");
  EXPECT_EQ(w.Project().Model, "VK7B");
  EXPECT_EQ(w.Model().Models().ModelIndex(), 1);
  EXPECT_TRUE(w.ProjectCommands().HasProjectTree());
  EXPECT_GT(w.ProjectTreeControl()->topLevelItemCount(), 1);
  EXPECT_EQ(w.Settings().RecentFiles.front(), path);
  EXPECT_TRUE(Act(w, "dxBarButtonSave")->isEnabled());
  EXPECT_TRUE(messages.empty()) << messages.front();
  EXPECT_FALSE(w.StartUpTimer()->isActive());
}

TEST_F(MainWindowProject, TheLastProjectOpensWhenTheSettingsAskForIt) {
  const std::string path = WriteProject("Last");
  dir.write("Sys/QZ.ini", "[MainForm]\nloadPreviousPqz=1\n[Project]\nProjectName=" + path + "\n");
  TEBarMDIDemoMainForm& w = MakeForm();
  w.SetCommandLine(QString());
  StartUp(w);
  EXPECT_EQ(w.windowTitle(), "Last - Norvik Arvane");
  EXPECT_TRUE(w.ProjectCommands().HasProjectTree());

  // Without the option nothing opens.
  form.reset();
  dir.write("Sys/QZ.ini", "[MainForm]\nloadPreviousPqz=0\n[Project]\nProjectName=" + path + "\n");
  TEBarMDIDemoMainForm& again = MakeForm();
  again.SetCommandLine(QString());
  StartUp(again);
  EXPECT_EQ(again.windowTitle(), "Norvik Arvane");
  EXPECT_FALSE(again.ProjectCommands().HasProjectTree());
}

TEST_F(MainWindowProject, AStartUpProjectThatCannotBeOpenedIsToldAndLeavesNoProject) {
  const std::string good = WriteProject("Damaged");
  std::string text = dir.read("Project/Damaged.pqz");
  text.replace(text.find("O100TagInfo=0"), 13, "O100TagInfo=1");  // the checksum no longer matches
  dir.write("Project/Damaged.pqz", text);
  const struct {
    std::string path;
    const char* message;
  } cases[] = {{dir.file("Project/Missing.pqz"), "File not exist!!"}, {good, "File content corrupt!!"}};
  for (const auto& c : cases) {
    TEBarMDIDemoMainForm& w = MakeForm();
    w.SetCommandLine(QString::fromStdString(c.path));
    StartUp(w);
    ASSERT_FALSE(messages.empty()) << c.path;
    EXPECT_EQ(messages.front().substr(0, std::string(c.message).size()), c.message);
    EXPECT_EQ(w.windowTitle().toStdString(), "Norvik Arvane");
    EXPECT_FALSE(w.ProjectCommands().HasProjectTree());
    EXPECT_TRUE(w.ProjectCommands().Ready);
    messages.clear();
    form.reset();
  }
}

TEST_F(MainWindowProject, SavingWritesTheFileWholeAndAFailedSaveKeepsTheOldOne) {
  const std::string path = WriteProject("Kept");
  const std::string before = dir.read("Project/Kept.pqz");
  ASSERT_NE(before.find("Model=VK7B"), std::string::npos);

  TEBarMDIDemoMainForm& w = MakeForm();
  w.SetCommandLine(QString::fromStdString(path));
  StartUp(w);
  ASSERT_TRUE(w.ProjectCommands().HasProjectTree());
  // A plain save writes the project's folder and name without a dialog.
  int dialogs = 0;
  w.ProjectCommands().SaveDialogHook = [&dialogs](const std::string&, const std::string&) {
    ++dialogs;
    return std::string();
  };
  w.Project().Model = "VK7AC";
  ASSERT_TRUE(w.ProjectCommands().SaveProject(false));
  EXPECT_EQ(dialogs, 0);
  EXPECT_NE(dir.read("Project/Kept.pqz").find("Model=VK7AC"), std::string::npos);
  // Save As asks; a cancelled dialog saves nothing.
  EXPECT_FALSE(w.ProjectCommands().SaveProject(true));
  EXPECT_EQ(dialogs, 1);
  EXPECT_FALSE(w.ProjectCommands().SaveConfirmed);
  // A file that cannot be written is told and left as it was.
  const std::string written = dir.read("Project/Kept.pqz");
  std::filesystem::rename(dir.path() / "Project", dir.path() / "Moved");
  std::filesystem::create_directories(dir.path() / "Project" / "Kept.pqz");  // a folder in the way
  EXPECT_FALSE(w.ProjectCommands().SaveProject(false));
  ASSERT_EQ(messages.size(), 1u) << messages[0] << "|" << messages[1];
  EXPECT_EQ(messages[0].substr(0, 12), "Save failed!");
  EXPECT_EQ(dir.read("Moved/Kept.pqz"), written);
}

TEST_F(MainWindowProject, CloseAsksOnlyForAModifiedProjectAndNeverWhileOneIsOpening) {
  const std::string path = WriteProject("Asked");
  TEBarMDIDemoMainForm& w = MakeForm();
  int questions = 0;
  int answer = QMessageBox::Cancel;
  w.ProjectCommands().SaveQuestionHook = [&](const QString& text) {
    ++questions;
    EXPECT_TRUE(text.startsWith("Do you want to save the modified project to file"));
    return answer;
  };
  // No project: closes at once.
  w.show();
  EXPECT_TRUE(w.close());
  EXPECT_EQ(questions, 0);

  w.SetCommandLine(QString::fromStdString(path));
  w.SetCommandLinePending(true);
  StartUp(w);
  ASSERT_TRUE(w.ProjectCommands().HasProjectTree());
  // A project being opened refuses the close.
  w.ProjectCommands().Ready = false;
  EXPECT_FALSE(w.close());
  w.ProjectCommands().Ready = true;
  // Not modified: no question.
  EXPECT_TRUE(w.close());
  EXPECT_EQ(questions, 0);

  // Modified: Cancel keeps the window, No closes without saving, Yes saves.
  w.show();
  auto* ladder = qobject_cast<TForm_Ladder*>(w.Children().GetLadderForm());
  ASSERT_NE(ladder, nullptr);
  ladder->Modified() = 1;
  answer = QMessageBox::Cancel;
  EXPECT_FALSE(w.close());
  answer = QMessageBox::No;
  EXPECT_TRUE(w.close());
  w.show();
  w.Project().Model = "VK7AC";
  answer = QMessageBox::Yes;
  EXPECT_TRUE(w.close());
  EXPECT_EQ(questions, 3);
  EXPECT_NE(dir.read("Project/Asked.pqz").find("Model=VK7AC"), std::string::npos);
  EXPECT_FALSE(ladder->IsModified());
}
