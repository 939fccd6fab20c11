// The manuals of the Help menu opened through the desktop's opener program:
// an opener that starts but fails (no browser found) is no success, and the
// user is told the manual's path; one that succeeds says nothing. The opener
// is a script of the test's own, first on the PATH; the message box is
// answered through its real exec().
#include <QAction>
#include <QFile>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "faultproxy.h"
#include "mainwindowtest.h"

namespace {

struct OpenerCase {
  const char* name;
  int exitCode;  // of the opener
  bool told;     // the user gets the manual's path
};

void PrintTo(const OpenerCase& c, std::ostream* os) { *os << c.name; }

class ManualOpener : public mwtest::MainWindowTest, public ::testing::WithParamInterface<OpenerCase> {
protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    oldPath_ = qgetenv("PATH");
  }
  void TearDown() override {
    qputenv("PATH", oldPath_);
    MainWindowTest::TearDown();
  }
  // An xdg-open that writes its argument and its process id to
  // `opened.txt` and ends with `exitCode`, first on the PATH.
  void PutOpener(int exitCode) {
    const std::filesystem::path folder = dir.path() / "opener";
    std::filesystem::create_directories(folder);
    const std::filesystem::path script = folder / "xdg-open";
    std::ofstream(script) << "#!/bin/sh\n"
                          << "printf '%s\\n%s\\n' \"$1\" \"$$\" > '" << dir.file("opened.tmp") << "'\n"
                          << "mv '" << dir.file("opened.tmp") << "' '" << dir.file("opened.txt") << "'\n"
                          << "exit " << exitCode << "\n";
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    qputenv("PATH", QByteArray::fromStdString(folder.string()) + ":" + oldPath_);
  }
  // What the opener wrote: its argument and its process id.
  bool Opened(std::string& argument, std::string& pid) {
    std::ifstream in(dir.file("opened.txt"));
    return bool(std::getline(in, argument)) && bool(std::getline(in, pid));
  }

  QByteArray oldPath_;
};

TEST_P(ManualOpener, TheOpenersExitStatusDecides) {
  const OpenerCase c = GetParam();
  CopyShippedEnglish();
  const std::string manual = dir.write("UserManual/Arvane User Manual-ENG.html", "<html></html>");
  PutOpener(c.exitCode);
  TEBarMDIDemoMainForm& w = MakeForm();
  w.Dialogs().MessageHook = nullptr;  // the real message box
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));

  BoxAnswerer boxes;
  Act(w, "dxBarLargeButton_UserManual")->trigger();
  std::string argument, pid;
  ASSERT_TRUE(QTest::qWaitFor([&] { return Opened(argument, pid); }, 30000));
  EXPECT_EQ(argument, manual);
  // The opener has ended and its end has been heard (the process is gone
  // once the program has collected its status, which it reports then).
  ASSERT_TRUE(QTest::qWaitFor([&] { return !std::filesystem::exists("/proc/" + pid); }, 30000));
  if (c.told) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return boxes.texts.size() == 1 && !QApplication::activeModalWidget(); }, 30000));
    EXPECT_EQ(boxes.texts[0], "The manual could not be opened. Please open it by hand: " + manual);
    EXPECT_EQ(boxes.owners[0].data(), &w);
  } else {
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(boxes.texts.empty()) << boxes.texts.front();
  }
}

INSTANTIATE_TEST_SUITE_P(Openers, ManualOpener,
                         ::testing::Values(OpenerCase{"no_browser_found", 3, true},
                                           OpenerCase{"failed_action", 4, true}, OpenerCase{"opened", 0, false}),
                         [](const ::testing::TestParamInfo<OpenerCase>& info) { return info.param.name; });

// The window closed while its opener still runs: nothing is told, nothing
// is left waiting.
TEST_F(ManualOpener, AWindowClosedWhileItsOpenerRunsHearsNothing) {
  CopyShippedEnglish();
  dir.write("UserManual/Arvane User Manual-ENG.html", "<html></html>");
  const std::filesystem::path folder = dir.path() / "opener";
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "xdg-open") << "#!/bin/sh\ntouch '" << dir.file("started") << "'\nexec sleep 600\n";
  std::filesystem::permissions(folder / "xdg-open", std::filesystem::perms::owner_all);
  qputenv("PATH", QByteArray::fromStdString(folder.string()) + ":" + oldPath_);
  TEBarMDIDemoMainForm& w = MakeForm();
  w.Dialogs().MessageHook = nullptr;
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  BoxAnswerer boxes;
  Act(w, "dxBarLargeButton_UserManual")->trigger();
  ASSERT_TRUE(QTest::qWaitFor([&] { return std::filesystem::exists(dir.file("started")); }, 30000));
  form.reset();
  QCoreApplication::processEvents();
  EXPECT_TRUE(boxes.texts.empty()) << boxes.texts.front();
}

}  // namespace
