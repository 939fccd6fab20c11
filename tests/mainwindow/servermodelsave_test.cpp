// The remote command server's model switch changes the open project: a
// command that names another model marks the project modified, so Close asks
// the save question (answered on the real message box), and Yes writes the
// new model into the project file; a command of the project's own model
// changes nothing and Close asks nothing. The commands come from a Python
// client over TCP; their programs do not compile, so no controller is
// needed.
#include <QTest>

#include "../server/serverclient.h"
#include "dialoganswers.h"
#include "mainwindowtest.h"
#include "projectinfo.h"
#include "servercommands.h"
#include "testserverform.h"

namespace {

const char* const ErrorAtLine3 =
    "Error at line (3), Code : C4FF Syntax error: unknown instruction \"FOO\", Action : Check the instruction and its "
    "operands on this line";

using mwtest::DialogAnswers;

const std::string QuestionHead = "Do you want to save the modified project to file ";

struct ModelCase {
  const char* name;
  const char* commandLine;  // command 1 with the model number
  const char* model;        // the project's model afterwards
  bool asks;
};

void PrintTo(const ModelCase& c, std::ostream* os) { *os << c.name; }

class ServerModelSave : public mwtest::MainWindowTest, public ::testing::WithParamInterface<ModelCase> {
protected:
  void TearDown() override {
    EXPECT_TRUE(answers.Done()) << "dialogs expected but not seen";
    MainWindowTest::TearDown();
  }
  // Close from the File menu; its dialogs are answered by `answers`.
  void Close(TEBarMDIDemoMainForm& w) {
    Act(w, "dxBarButtonClose")->trigger();
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  }

  ScopedVariable serverPort{"QZ_SERVER_PORT", "0"};
  DialogAnswers answers;
};

}  // namespace

TEST_P(ServerModelSave, ADifferentModelAsksTheSaveQuestionAndIsSaved) {
  const ModelCase c = GetParam();
  const std::string path = ShowStartStop();
  TEBarMDIDemoMainForm& w = *form;
  ASSERT_EQ(w.Project().Model, "VK7A");
  ASSERT_FALSE(w.ProjectCommands().IsProjectModified());

  auto* group = w.FindGroup<TServerCommands>();
  ASSERT_NE(group, nullptr);
  TForm_TestServer& server = group->ServerForm();
  w.HiddenButton1()->click();
  ASSERT_TRUE(server.Server().IsListening()) << server.Server().ErrorText().toStdString();
  EXPECT_EQ(
      AskServer(server.Server().Port(), ServerRequest(c.commandLine, "O100\\r\\nLD X0\\r\\nFOO Y0\\r\\nM102\\r\\n")),
      "\"<CMD_S> 0 </CMD_S>\"");
  {
    // The step failed, and the compiler's error says why.
    const std::vector<std::string>& log = server.Server().Model().LogLines();
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[log.size() - 2], "Encoding..........Failed");
    EXPECT_EQ(log.back(), ErrorAtLine3);
  }
  EXPECT_EQ(w.Project().Model, c.model);
  EXPECT_EQ(w.ProjectCommands().IsProjectModified(), c.asks);

  if (!c.asks) {
    Close(w);
    EXPECT_TRUE(answers.boxes.empty()) << answers.boxes.front();
    EXPECT_FALSE(w.ProjectCommands().HasProjectTree());
    EXPECT_TRUE(messages.empty()) << messages.front();
    return;
  }
  // Cancel keeps the project open with its new model; Yes writes it.
  answers.Box(QMessageBox::Cancel);
  Close(w);
  ASSERT_EQ(answers.boxes.size(), 1u);
  EXPECT_EQ(answers.boxes[0], QuestionHead + path + "?");
  EXPECT_TRUE(w.ProjectCommands().HasProjectTree());
  EXPECT_EQ(w.Project().Model, c.model);
  answers.Box(QMessageBox::Yes);
  Close(w);
  ASSERT_EQ(answers.boxes.size(), 2u);
  EXPECT_EQ(answers.boxes[1], answers.boxes[0]);
  EXPECT_FALSE(w.ProjectCommands().HasProjectTree());

  // Opened again: the model the server chose, nothing to save.
  ASSERT_TRUE(w.ProjectCommands().OpenProjectFile(path));
  EXPECT_EQ(w.Project().Model, c.model);
  EXPECT_EQ(w.Model().Models().ModelIndex(), 1);
  EXPECT_FALSE(w.ProjectCommands().IsProjectModified());
  Close(w);
  EXPECT_EQ(answers.boxes.size(), 2u);
  EXPECT_TRUE(messages.empty()) << messages.front();
}

INSTANTIATE_TEST_SUITE_P(Commands, ServerModelSave,
                         ::testing::Values(ModelCase{"K7B", "<CMD_C> 1 2 </CMD_C>", "VK7B", true},
                                           ModelCase{"K7A", "<CMD_C> 1 1 </CMD_C>", "VK7A", false}),
                         [](const ::testing::TestParamInfo<ModelCase>& info) { return info.param.name; });
