// The server's window: hidden and not listening until activated, the log and
// the program lines shown as the server writes them, Clear, and the hidden
// buttons that run a download from the window.
#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "../link/fakelink.h"
#include "serverfakes.h"
#include "testserverform.h"

namespace {

class ServerForm : public ::testing::Test {
protected:
  ServerForm() { TestApp(); }

  ScopedVariable anyPort{"QZ_SERVER_PORT", "0"};
  FakeHost host;
};

}  // namespace

TEST_F(ServerForm, ShowsTheLogAndTheProgramOnceActivated) {
  TForm_TestServer form(host, TServerSettings{});
  EXPECT_EQ(form.windowTitle(), "Arvane Server");
  EXPECT_FALSE(form.isVisible());
  EXPECT_FALSE(form.Server().IsListening());
  form.Activate();
  EXPECT_TRUE(form.isVisible());
  ASSERT_TRUE(form.Server().IsListening());
  EXPECT_TRUE(form.findChild<QPushButton*>("Button1")->isVisible());
  EXPECT_FALSE(form.findChild<QPushButton*>("Button_WriteToQZ")->isVisible());
  EXPECT_FALSE(form.findChild<QPushButton*>("Button_Test")->isVisible());

  TCommandServerModel& model = form.Server().Model();
  model.Connected(1);
  ASSERT_TRUE(model.Received(1, "<CMD_C> 1 2 </CMD_C>\n<Data_C>\nO100\nM102\n</Data_C>\n"));
  EXPECT_EQ(form.cxMemo_Server->toPlainText(), "O100\nM102");
  EXPECT_EQ(form.cxMemo_Log->toPlainText(),
            "Connected\nCmd: <CMD_C> 1 2 </CMD_C>\nEncoding..........Done\nRule Checking..........Done\nChecking QZ");
  host.CompleteAll();
  EXPECT_TRUE(form.cxMemo_Log->toPlainText().endsWith("Run Program..........Done\nProcess Complete"));

  QTest::mouseClick(form.Button1, Qt::LeftButton);
  EXPECT_TRUE(form.cxMemo_Server->toPlainText().isEmpty());
  EXPECT_FALSE(form.cxMemo_Log->toPlainText().isEmpty());

  // The hidden buttons: the IL editor's text, then the program lines, with
  // the model of the last download command.
  host.calls.clear();
  host.editorText = "O100\r\nLD X0\r\nOUT Y0\r\nM102";
  form.Button_Test->click();
  EXPECT_EQ(form.cxMemo_Server->toPlainText(), "O100\nLD X0\nOUT Y0\nM102");
  host.CompleteAll();
  EXPECT_EQ(host.compiled, "O100\nLD X0\nOUT Y0\nM102");
  EXPECT_EQ(host.calls.front(), "model VK7B");
  host.calls.clear();
  form.Button_WriteToQZ->click();
  host.CompleteAll();
  EXPECT_EQ(host.calls,
            (std::vector<std::string>{"model VK7B", "encode", "check", "target", "stop", "download", "run"}));
}
