// QZ.ini and the layout file: what a start reads, what a close writes.
#include <QAction>
#include <QDockWidget>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QTest>
#include <QToolBar>
#include <filesystem>
#include <sstream>

#include "comminfo.h"
#include "inifile.h"
#include "mainwindowtest.h"
#include "projectinfo.h"

namespace {

// Writes or lets the form write the ini files in the test's own directory, then makes a form and
// checks what it took from them. A form has to be released with form.reset() before the next one
// stands for a restart.
class MainWindowSettings : public mwtest::MainWindowTest {
protected:
  // Splits a file into its lines without blank ones. A trailing carriage return is dropped, so
  // files with either kind of line end compare equal.
  std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (!line.empty()) lines.push_back(line);
    }
    return lines;
  }
  // Port 1, 9600 baud, 7 data bits, even parity, 1 stop bit, station 1,
  // 1 s time-out, no retries.
  static void ExpectDefaultLink(const TEBarMDIDemoMainForm& w, const std::string& why) {
    // The eight link values are compared as one list, so a failure prints them together, with the
    // reason given by the caller.
    const TCommInfo& c = w.Comm();
    EXPECT_EQ(
        std::vector<int>({c.ComPort, c.Baud, c.DataBits, c.Parity, c.StopBits, c.StationId, c.TimeOutSec, c.Retry}),
        std::vector<int>({1, 9600, 7, 2, 1, 1, 1, 0}))
        << why;
  }
  // The value a key got in the QZ.ini the close wrote; "absent" when none.
  std::string Written(const std::string& section, const std::string& key) {
    // Opens the file anew on each call, so it sees what is on disk and not what a form holds. The
    // "absent" default tells a missing key from one written with an empty value.
    TIniFile ini(dir.file("Sys/QZ.ini"), false);
    return ini.ReadString(section, key, "absent");
  }
};

}  // namespace

TEST_F(MainWindowSettings, NoSettingsFileGivesTheDefaultsAndTheCloseWritesExactlyTheListedKeys) {
  WriteEnglish();
  TEBarMDIDemoMainForm& w = MakeForm();
  EXPECT_TRUE(w.Settings().RecentFiles.empty());
  EXPECT_EQ(w.Settings().LoadDefaultLayout, 0);
  EXPECT_EQ(w.Settings().LoadPreviousProject, 0);
  EXPECT_EQ(w.Settings().ProjectFileName, "");
  ExpectDefaultLink(w, "no QZ.ini");
  EXPECT_EQ(w.TestCondition().SaveMonitorFormCount, 10000);
  EXPECT_EQ(w.TestCondition().LoadMonitorFormCount, 10000);
  w.show();
  // The settings are written by the close, so the file can be read only after this.
  ASSERT_TRUE(CloseForm());

  const std::vector<std::string> lines = Lines(dir.read("Sys/QZ.ini"));
  std::vector<std::string> keys;
  // A section line has no equals sign; find then gives npos and substr keeps the whole line, so
  // "[MainForm]" stands in the list among the keys.
  for (const std::string& line : lines) keys.push_back(line.substr(0, line.find('=')));
  // The order counts as well as the names: a key added, dropped or moved in the writing code has
  // to be changed here too.
  const std::vector<std::string> expected = {"[MainForm]",
                                             "MRUfile0",
                                             "MRUfile1",
                                             "MRUfile2",
                                             "MRUfile3",
                                             "WindowState",
                                             "Top",
                                             "Left",
                                             "Height",
                                             "Width",
                                             "FirstRun",
                                             "Language",
                                             "loadDefaultLayout",
                                             "loadPreviousPqz",
                                             "[Project]",
                                             "ProjectName",
                                             "[CommSetting]",
                                             "BaudRate",
                                             "ComPortNo",
                                             "DataBits",
                                             "ID",
                                             "Parity",
                                             "StopBits",
                                             "timeOut",
                                             "retry",
                                             "FQZCAddress",
                                             "[TestCondition]",
                                             "SaveMonitorFormCount",
                                             "LoadMonitorFormCount"};
  EXPECT_EQ(keys, expected);
  EXPECT_EQ(Written("MainForm", "FirstRun"), "0");
  EXPECT_EQ(Written("MainForm", "Language"), "English");
  // The recent file keys are written even when there are no recent files, with empty values;
  // "absent" here would mean the key was left out.
  EXPECT_EQ(Written("MainForm", "MRUfile0"), "");
  EXPECT_EQ(Written("CommSetting", "Parity"), "2");
  EXPECT_TRUE(messages.empty());
}

TEST_F(MainWindowSettings, ARestartReadsBackWhatTheCloseWrote) {
  WriteEnglish();
  // Declared outside the block because it is compared with the second form's position after the
  // first form is gone.
  QPoint placedAt;
  {
    TEBarMDIDemoMainForm& w = MakeForm();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.setGeometry(40, 60, 700, 500);
    // setGeometry places the area inside the frame, while pos() is the corner of the frame. The
    // position is therefore read back rather than taken as 40, 60.
    placedAt = w.pos();
    w.ProjectCommands().AddRecentFile("/p/a.pqz");
    w.ProjectCommands().AddRecentFile("/p/b.pqz");
    w.ProjectCommands().AddRecentFile("/p/c.pqz");
    w.Settings().LoadPreviousProject = 1;
    w.Settings().ProjectFileName = "/p/c.pqz";
    // The link values set from here on all differ from the defaults, for example 115200 baud
    // against 9600, so a value that is not read back cannot pass by chance.
    w.Comm().ComPort = -1;
    w.Comm().Baud = 115200;
    w.Comm().DataBits = 8;
    w.Comm().Parity = 0;
    w.Comm().StopBits = 2;
    w.Comm().StationId = 12;
    w.Comm().TimeOutSec = 3;
    w.Comm().Retry = 2;
    w.TestCondition().SaveMonitorFormCount = 25;
    w.TestCondition().LoadMonitorFormCount = 0;  // not written
    ASSERT_TRUE(CloseForm());
  }
  EXPECT_EQ(Written("TestCondition", "LoadMonitorFormCount"), "absent");
  // Destroys the first form; the reference from the block above must not be used after this.
  form.reset();

  TEBarMDIDemoMainForm& w = MakeForm();
  // Newest first, as they were added.
  EXPECT_EQ(w.Settings().RecentFiles, (std::vector<std::string>{"/p/c.pqz", "/p/b.pqz", "/p/a.pqz"}));
  // Fatal, because the next line takes the first action of the menu.
  ASSERT_EQ(w.ProjectCommands().dxBarMRUFiles->actions().size(), 3);
  EXPECT_EQ(w.ProjectCommands().dxBarMRUFiles->actions()[0]->data().toString(), "/p/c.pqz");
  EXPECT_EQ(w.Settings().LoadPreviousProject, 1);
  EXPECT_EQ(w.Settings().ProjectFileName, "/p/c.pqz");
  EXPECT_EQ(w.Comm().ComPort, -1);
  EXPECT_EQ(w.Comm().Baud, 115200);
  EXPECT_EQ(w.Comm().DataBits, 8);
  EXPECT_EQ(w.Comm().Parity, 0);
  EXPECT_EQ(w.Comm().StopBits, 2);
  EXPECT_EQ(w.Comm().StationId, 12);
  EXPECT_EQ(w.Comm().TimeOutSec, 3);
  EXPECT_EQ(w.Comm().Retry, 2);
  EXPECT_EQ(w.TestCondition().SaveMonitorFormCount, 25);
  // The limit read from the file also reaches the project, which holds its own copy.
  EXPECT_EQ(w.Project().SaveMonitorFormCount, 25);
  // The limit of 0 left no key in the file, so the restart falls back to 10000 and the 0 is lost.
  EXPECT_EQ(w.TestCondition().LoadMonitorFormCount, 10000);
  // The placement comes back on the first activation.
  w.show();
  w.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  EXPECT_EQ(w.pos(), placedAt);
  EXPECT_EQ(w.size(), QSize(700, 500));
}

TEST_F(MainWindowSettings, ValuesThatAreNoNumbersInRangeKeepTheDefaultsWithoutAMessage) {
  WriteEnglish();
  // An empty value, plain letters, a digit followed by a letter, a number beyond the 32-bit range
  // and a fraction. A value has to be a whole number from end to end; "9x" is not read as 9.
  for (const char* bad : {"", "abc", "9x", "99999999999", "1.5"}) {
    std::string ini = "[MainForm]\n";
    for (const char* key : {"WindowState", "Top", "Left", "Height", "Width", "loadDefaultLayout", "loadPreviousPqz"})
      ini += std::string(key) + "=" + bad + "\n";
    ini += "[CommSetting]\n";
    for (const char* key : {"BaudRate", "ComPortNo", "DataBits", "ID", "Parity", "StopBits", "timeOut", "retry"})
      ini += std::string(key) + "=" + bad + "\n";
    dir.write("Sys/QZ.ini", ini);
    TEBarMDIDemoMainForm& w = MakeForm();
    // A size set before the window is shown. If one of the bad Height or Width values were applied
    // on activation, the window would no longer be 640 by 480.
    w.resize(640, 480);
    w.show();
    w.activateWindow();
    // The stored placement is applied on the first activation, so checking the size before this
    // would prove nothing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w)) << bad;
    EXPECT_EQ(w.Settings().LoadDefaultLayout, 0) << bad;
    EXPECT_EQ(w.Settings().LoadPreviousProject, 0) << bad;
    ExpectDefaultLink(w, bad);
    EXPECT_EQ(w.size(), QSize(640, 480)) << bad;  // no placement key applied
    EXPECT_FALSE(w.isMaximized()) << bad;
    EXPECT_TRUE(messages.empty()) << bad;
    EXPECT_TRUE(mwtest::VisibleBoxes().empty()) << bad;
    form.reset();
  }
}

TEST_F(MainWindowSettings, TestConditionLimitsTakeTheirLeadingDigits) {
  // Unlike the link settings, a limit is read from the digits it starts with: "25abc" gives 25 and
  // "007" gives 7. With no leading digit, as in "abc" or "-5", and with the too large 40000, the
  // default of 10000 stands. A plain "0" is accepted as 0.
  const struct {
    const char* text;
    int limit;
  } cases[] = {{"25abc", 25}, {"abc", 10000}, {"", 10000}, {"0", 0}, {"007", 7}, {"40000", 10000}, {"-5", 10000}};
  for (const auto& c : cases) {
    dir.write("Sys/QZ.ini", std::string("[TestCondition]\nSaveMonitorFormCount=") + c.text + "\n");
    TEBarMDIDemoMainForm& w = MakeForm();
    EXPECT_EQ(w.TestCondition().SaveMonitorFormCount, c.limit) << c.text;
    // The text is kept as it stood in the file, beside the number made from it.
    EXPECT_EQ(w.TestCondition().SaveMonitorFormCountText, c.text) << c.text;
    ASSERT_TRUE(CloseForm());
    // The close writes the number and not the text, so "25abc" becomes 25 in the file. A limit of
    // 0 leaves the key out.
    EXPECT_EQ(Written("TestCondition", "SaveMonitorFormCount"), c.limit ? std::to_string(c.limit) : "absent") << c.text;
    form.reset();
  }
  EXPECT_EQ(TTestCondition::LeadingDigits("12ab"), "12");
  EXPECT_EQ(TTestCondition::LeadingDigits("ab"), "");
  // An empty text counts as all digits, since it has no character that fails the test. A caller
  // that needs a number has to check for empty itself.
  EXPECT_TRUE(TTestCondition::IsAllDigits(""));
  EXPECT_TRUE(TTestCondition::IsAllDigits("0123"));
  EXPECT_FALSE(TTestCondition::IsAllDigits("12a"));
}

TEST_F(MainWindowSettings, RecentFilesStopAtTheFirstEmptyKeyAndADefaultLayoutSkipsThem) {
  dir.write("Sys/QZ.ini",
            "[MainForm]\nMRUfile0=/a.pqz\nMRUfile1=\nMRUfile2=/c.pqz\n[Project]\nProjectName=/x.pqz\n"
            "[CommSetting]\nBaudRate=19200\n");
  // MRUfile1 is empty, so reading stops there and /c.pqz in MRUfile2 is not taken, although its
  // key has a value.
  EXPECT_EQ(MakeForm().Settings().RecentFiles, std::vector<std::string>{"/a.pqz"});
  form.reset();

  // With loadDefaultLayout=1 the recent files and the placement are passed over, while the project
  // name, the link and the test limits are still read.
  dir.write("Sys/QZ.ini",
            "[MainForm]\nMRUfile0=/a.pqz\nMRUfile1=/b.pqz\nMRUfile2=/c.pqz\nMRUfile3=\nTop=5\nWidth=300\n"
            "loadDefaultLayout=1\n[Project]\nProjectName=/x.pqz\n[CommSetting]\nBaudRate=19200\n"
            "[TestCondition]\nLoadMonitorFormCount=33\n");
  TEBarMDIDemoMainForm& w = MakeForm();
  EXPECT_TRUE(w.Settings().RecentFiles.empty());
  EXPECT_EQ(w.Settings().ProjectFileName, "/x.pqz");
  EXPECT_EQ(w.Comm().Baud, 19200);
  EXPECT_EQ(w.TestCondition().LoadMonitorFormCount, 33);
  // Differs from the stored Width of 300, so a restored placement would show in the width.
  w.resize(640, 480);
  w.show();
  w.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  EXPECT_EQ(w.width(), 640);  // the placement is not restored either
}

// The window's place from QZ.ini: one a screen shows is kept; one that
// leaves the window off every screen (a damaged file, a screen since taken
// away) gives way to the window whole on the screen, at its size.
TEST_F(MainWindowSettings, AStoredPlaceOffEveryScreenGivesWayToOneOnTheScreen) {
  WriteEnglish();
  // Places are taken relative to the real screen, without panels and the like, so the cases hold
  // for any screen size.
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  // For a window 640 wide, a left of screen.left() - 921 puts its right edge 281 pixels beyond the
  // screen's left side. The sliver case leaves 21 pixel columns visible, and the one above the
  // screen hides the title bar though the window's lower part would still show. Both count as off
  // the screen.
  const struct {
    const char* what;
    int left, top;
    bool kept;
  } cases[] = {
      {"inside the screen", screen.left() + 40, screen.top() + 30, true},
      {"left of and below the screen", screen.left() - 921, screen.bottom() + 361, false},
      {"right of the screen", screen.right() + 50, screen.top() + 10, false},
      {"its top above the screen", screen.left() + 10, screen.top() - 400, false},
      {"a sliver at the right edge", screen.right() - 20, screen.top() + 10, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    dir.write("Sys/QZ.ini", "[MainForm]\nWindowState=0\nTop=" + std::to_string(c.top) +
                                "\nLeft=" + std::to_string(c.left) + "\nHeight=480\nWidth=640\n");
    TEBarMDIDemoMainForm& w = MakeForm();
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    EXPECT_EQ(w.size(), QSize(640, 480));
    // A kept place has to match exactly: Left and Top are the corner of the frame. For a replaced
    // one the test asks only that the whole frame, title bar included, lies on the screen.
    if (c.kept)
      EXPECT_EQ(w.pos(), QPoint(c.left, c.top));
    else
      EXPECT_TRUE(screen.contains(w.frameGeometry())) << w.frameGeometry().x() << "," << w.frameGeometry().y();
    // With QZ_GRAB_DIR set, saves a picture for viewing by hand. As c refers to an element of the
    // array, the subtraction gives the case's index for the file name.
    if (!qEnvironmentVariableIsEmpty("QZ_GRAB_DIR"))
      w.grab().save(qEnvironmentVariable("QZ_GRAB_DIR") + "/placed-" + QString::number(&c - cases) + ".png");
    form.reset();
  }
}

TEST_F(MainWindowSettings, AMovedDockAndAHiddenToolBarComeBackAfterARestart) {
  WriteEnglish();
  {
    TEBarMDIDemoMainForm& w = MakeForm();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // Docks the tree on the right; the last part of the test shows that its designed place is on
    // the left.
    w.addDockWidget(Qt::RightDockWidgetArea, w.ProjectTreeDock());
    w.Bars().FindToolBar("Comm")->hide();
    ASSERT_TRUE(CloseForm());
    form.reset();
  }
  EXPECT_NE(dir.read("Sys/QZdock.ini").find("Version=1"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "Sys" / "QZbar.ini"));
  {
    TEBarMDIDemoMainForm& w = MakeForm();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_EQ(w.dockWidgetArea(w.ProjectTreeDock()), Qt::RightDockWidgetArea);
    EXPECT_FALSE(w.Bars().FindToolBar("Comm")->isVisible());
    EXPECT_TRUE(w.Bars().FindToolBar("Standard")->isVisible());
    form.reset();
  }
  // With "loadDefaultLayout" set the designed layout stays.
  TIniFile ini(dir.file("Sys/QZ.ini"));
  // Changes this one key in the file the close wrote. The layout file still holds the moved dock
  // and the hidden bar, so finding the designed layout below proves that it was passed over.
  ini.WriteString("MainForm", "loadDefaultLayout", "1");
  TEBarMDIDemoMainForm& w = MakeForm();
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  EXPECT_EQ(w.dockWidgetArea(w.ProjectTreeDock()), Qt::LeftDockWidgetArea);
  EXPECT_TRUE(w.Bars().FindToolBar("Comm")->isVisible());
}

TEST_F(MainWindowSettings, ADamagedLayoutFileLeavesTheDesignedLayout) {
  // Four kinds of damage: a state that is not base64, one that is base64 but no window state, an
  // unknown version and a file without any section. The form has to come up with its designed
  // layout in each case.
  for (const char* layout : {"[Layout]\nVersion=1\nState=%%%not base64%%%\n", "[Layout]\nVersion=1\nState=AAAA\n",
                             "[Layout]\nVersion=99\nState=AAAA\n", "garbage"}) {
    dir.write("Sys/QZdock.ini", layout);
    TEBarMDIDemoMainForm& w = MakeForm();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_EQ(w.dockWidgetArea(w.ErrorListDock()), Qt::BottomDockWidgetArea) << layout;
    EXPECT_TRUE(w.Bars().FindToolBar("Comm")->isVisible()) << layout;
    form.reset();
  }
}

TEST_F(MainWindowSettings, AFailedLayoutWriteIsToldAndTheSettingsStillWritten) {
  WriteEnglish();
  // A directory under the layout file's name makes the write fail whatever the user's rights, even
  // for root.
  std::filesystem::create_directories(dir.path() / "Sys" / "QZdock.ini");  // never writable as a file
  TEBarMDIDemoMainForm& w = MakeForm();
  w.show();
  ASSERT_TRUE(CloseForm());
  const auto boxes = mwtest::VisibleBoxes();
  // Fatal, because boxes[0] is used next. Exactly one box also means that the failure is told
  // once.
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(boxes[0]->text().contains("QZdock.ini")) << boxes[0]->text().toStdString();
  // The settings file is checked last: a failed layout write must not keep the close from writing
  // QZ.ini.
  EXPECT_NE(dir.read("Sys/QZ.ini").find("FirstRun=0"), std::string::npos);
}
