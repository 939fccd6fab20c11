// The remote command server never changes the open project's model: a
// command that names another model is refused, the project is left as it was
// (not modified, so Close asks nothing and the file keeps its model); a
// command of the project's own model changes nothing either. The commands
// come from a Python client over TCP; their programs do not compile, so no
// controller is needed.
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

struct ModelCase {
  const char* name;
  const char* commandLine;  // command 1 with the model number
  // The log's last lines: why the command failed.
  std::vector<std::string> why;
};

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

TEST_P(ServerModelSave, TheProjectKeepsItsModelAndCloseAsksNothing) {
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
    // Why the command failed.
    const std::vector<std::string>& log = server.Server().Model().LogLines();
    ASSERT_GE(log.size(), c.why.size());
    EXPECT_EQ(std::vector<std::string>(log.end() - static_cast<ptrdiff_t>(c.why.size()), log.end()), c.why);
  }
  EXPECT_EQ(w.Project().Model, "VK7A");
  EXPECT_EQ(w.Model().Models().ModelIndex(), 0);
  EXPECT_FALSE(w.ProjectCommands().IsProjectModified());

  Close(w);
  EXPECT_TRUE(answers.boxes.empty()) << answers.boxes.front();
  EXPECT_FALSE(w.ProjectCommands().HasProjectTree());
  // Opened again: the model it had.
  ASSERT_TRUE(w.ProjectCommands().OpenProjectFile(path));
  EXPECT_EQ(w.Project().Model, "VK7A");
  EXPECT_TRUE(messages.empty()) << messages.front();
}

INSTANTIATE_TEST_SUITE_P(
    Commands, ServerModelSave,
    ::testing::Values(ModelCase{"K7B",
                                "<CMD_C> 1 2 </CMD_C>",
                                {"Cmd: <CMD_C> 1 2 </CMD_C>",
                                 "Model Error: the open project is for the K7A, the program for the K7B; the project "
                                 "is left as it is and nothing was sent to QZ"}},
                      ModelCase{"K7A", "<CMD_C> 1 1 </CMD_C>", {"Encoding..........Failed", ErrorAtLine3}}),
    [](const ::testing::TestParamInfo<ModelCase>& info) { return info.param.name; });
