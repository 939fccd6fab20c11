// The start on a bare X server (Xvfb without a window manager): nothing
// activates the new main window, and the project named on the command line
// opens all the same. The test starts Xvfb on a display it chooses and runs
// its own case again in a child process on that display.
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>
#include <filesystem>

#include "../comm/peerprocess.h"
#include "mainwindowtest.h"
#include "projectinfo.h"

namespace {

const char* const ChildVariable = "QZ_BARE_X_CHILD";

// Xvfb on a free display, which it picks itself and prints.
class BareXServer {
public:
  BareXServer() {
    EndWithParent(x_);
    x_.start("Xvfb", {"-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
    if (!x_.waitForStarted(10000)) return;
    QElapsedTimer t;
    t.start();
    while (!x_.canReadLine() && t.elapsed() < 60000 && x_.state() == QProcess::Running) x_.waitForReadyRead(100);
    bool ok = false;
    const int number = QString::fromLocal8Bit(x_.readLine()).trimmed().toInt(&ok);
    if (ok) display_ = ":" + QString::number(number);
  }
  ~BareXServer() {
    x_.kill();
    x_.waitForFinished(5000);
  }
  const QString& Display() const { return display_; }
  std::string Errors() { return QString::fromLocal8Bit(x_.readAllStandardError()).toStdString(); }

private:
  QProcess x_;
  QString display_;
};

class BareX : public mwtest::MainWindowTest {
protected:
  // In the child, on the X server: the window is shown the way the program
  // shows it, with a project on its command line.
  void OpenOnTheServer() {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    CopyShippedEnglish();
    const std::string path = dir.write("Project/Start Stop.pqz", ReadAll(std::filesystem::path(QZ_SOURCE_DIR) /
                                                                         "data/QZExamples/K7A Ladder Start Stop.pqz"));
    TEBarMDIDemoMainForm& w = MakeForm();
    w.SetCommandLine(QString::fromStdString(path));
    w.show();
    // Nothing will ever activate the window: the project opens without it
    // (the bound only ends a run that waits for an activation).
    ASSERT_TRUE(QTest::qWaitFor([&w] { return w.ProjectCommands().HasProjectTree(); }, 60000));
    EXPECT_EQ(w.windowTitle().toStdString(), "Start Stop - Norvik Arvane");
    EXPECT_FALSE(w.isActiveWindow());  // no window manager activated it
    EXPECT_TRUE(messages.empty()) << messages.front();
  }
  static std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

}  // namespace

TEST_F(BareX, TheCommandLineProjectOpensThoughNothingActivatesTheWindow) {
  if (qEnvironmentVariableIsSet(ChildVariable)) {
    OpenOnTheServer();
    return;
  }
  BareXServer x;
  ASSERT_FALSE(x.Display().isEmpty()) << "Xvfb did not start: " << x.Errors();
  QProcess child;
  EndWithParent(child);
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "xcb");
  env.insert("DISPLAY", x.Display());
  env.insert(ChildVariable, "1");
  // Under AddressSanitizer: xkbcommon copies the X server's atom names with
  // strndup, which need no terminating zero, and which the strict string
  // check would report.
  if (env.contains("ASAN_OPTIONS")) env.insert("ASAN_OPTIONS", env.value("ASAN_OPTIONS") + ":strict_string_checks=0");
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::MergedChannels);
  const QString filter = QString("--gtest_filter=%1.%2")
                             .arg(::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name(),
                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
  child.start(QCoreApplication::applicationFilePath(), {filter});
  ASSERT_TRUE(child.waitForFinished(60000));
  const std::string out = QString::fromLocal8Bit(child.readAll()).toStdString();
  EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << out;
  EXPECT_EQ(child.exitCode(), 0) << out;
  EXPECT_NE(out.find("[  PASSED  ] 1 test"), std::string::npos) << out;
}
