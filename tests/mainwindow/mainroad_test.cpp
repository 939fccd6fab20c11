// The main road as a user walks it, in the real windows: a new project, an IL
// program typed into the IL window, a compile that lists its error at its
// line, the fix, save, close and reopen, then against the K7A simulator
// program (a process on a port of its own): download, run O100, live values
// on the ladder while monitoring, and an upload back into a new project.
#include <Qsci/qsciscintilla.h>
#include <QAction>
#include <QDockWidget>
#include <QImage>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <filesystem>

#include "../comm/peerprocess.h"
#include "../comm/roadutil.h"
#include "comminfo.h"
#include "deviceinfo.h"
#include "ladderform.h"
#include "livevalues.h"
#include "mainwindowtest.h"
#include "monitorthread.h"
#include "projectdialogs.h"
#include "projectinfo.h"
#include "syneditorform.h"
#include "transferform.h"

namespace {

class MainRoad : public mwtest::MainWindowTest {
protected:
  TEBarMDIDemoMainForm& Start() { return StartShown(jobMessages); }
  // File > New, its settings dialog filled by key strokes.
  static void NewProject(TEBarMDIDemoMainForm& w, const char* title) {
    QTimer::singleShot(0, [title] {
      ASSERT_TRUE(PrjSettingDialog());
      QTest::keyClicks(PrjSettingDialog()->cxTextEdit_ProgTitle, title);
      QTest::mouseClick(PrjSettingDialog()->cxButton_OK, Qt::LeftButton);
    });
    Act(w, "dxBarButtonNew")->trigger();
    QCoreApplication::processEvents();
  }
  // The IL window's editor, focused, its text replaced by typing.
  static QsciScintilla* TypeIL(TEBarMDIDemoMainForm& w, const QStringList& lines) {
    QsciScintilla* editor = mwtest::TypeILLines(w, lines);
    EXPECT_NE(editor, nullptr);
    return editor;
  }
  static std::vector<std::string> Entries(TEBarMDIDemoMainForm& w) {
    std::vector<std::string> texts;
    for (int i = 0; i < w.ErrorListControl()->topLevelItemCount(); ++i)
      texts.push_back(w.ErrorListControl()->topLevelItem(i)->text(0).toStdString());
    return texts;
  }
  static bool Idle(TEBarMDIDemoMainForm& w, int ms = 30000) {
    return QTest::qWaitFor([&w] { return !w.Thread().AnyJobFlag(); }, ms);
  }
  // NewArvane's link to the simulator program, and OK on the transfer options.
  void Connect(TEBarMDIDemoMainForm& w) {
    qputenv("QZ_SIMULATOR_PORT", QByteArray::number(sim.Port()));
    w.Comm().ComPort = TCommInfo::SimulatorPort;
    w.Comm().TimeOutSec = 5;
    w.Dialogs().ModalHook = [](QDialog& d) {
      if (auto* transfer = qobject_cast<TForm_Transfer*>(&d)) {
        transfer->cxButton_OkClick();
        return d.result();
      }
      return d.exec();
    };
  }
  std::vector<std::string> Ops(const QStringList& ops) { return PymodbusOps(sim.Port(), ops); }
  static QString A(const char* device) { return QString::number(TDeviceInfo::GetDevAddress(device).value_or(0)); }

  Peer sim{QStringLiteral(QZ_BIN_DIR "/Simulator/QZsimulator_K7A"), {}, QStringLiteral("Listening on 127.0.0.1:")};
  std::vector<std::string> jobMessages;

private:
  SimulatorPortKept port_;
};

}  // namespace

TEST_F(MainRoad, NewProjectCompileSaveReopenDownloadRunMonitorUpload) {
  ASSERT_NE(sim.Port(), 0) << sim.Errors();
  TEBarMDIDemoMainForm& w = Start();
  NewProject(w, "Road");
  EXPECT_EQ(w.windowTitle(), "Untitled0 - Norvik Arvane");
  EXPECT_EQ(w.Project().Model, "VK7A");

  // A mistyped instruction on line 3: listed at its line, the caret there.
  QsciScintilla* editor = TypeIL(w, {"O100", "LD M1000", "OUTT Y0", "LD M1000", "TMR T0 K30000", "M102"});
  {
    mwtest::BoxCloser boxes;
    Act(w, "dxBarButton_Compile")->trigger();
    ASSERT_EQ(Entries(w).size(), 1u);
    EXPECT_EQ(Entries(w)[0].rfind("Error at line (3), Code : C4FF", 0), 0u) << Entries(w)[0];
    EXPECT_TRUE(w.ErrorListDock()->isVisible());
    int line = -1, column = -1;
    editor->getCursorPosition(&line, &column);
    EXPECT_EQ(line, 2);
    EXPECT_TRUE(boxes.texts.empty());
  }
  // Fixed where the caret stands: the line selected and typed over.
  editor->setFocus();
  QTest::keyClick(editor, Qt::Key_Home);
  QTest::keyClick(editor, Qt::Key_End, Qt::ShiftModifier);
  QTest::keyClicks(editor, "OUT Y0");
  {
    mwtest::BoxCloser boxes;
    Act(w, "dxBarButton_Compile")->trigger();
    EXPECT_TRUE(Entries(w).empty()) << Entries(w)[0];
    boxes.texts.insert(boxes.texts.end(), jobMessages.begin(), jobMessages.end());
    EXPECT_EQ(boxes.texts, std::vector<std::string>{"Compiling is completed!!"});
    jobMessages.clear();
  }
  const std::string code = w.CompileCommands().CodeText;
  ASSERT_FALSE(code.empty());
  {
    std::string expected;
    std::vector<TProgStartTagInfo> tags;
    ASSERT_TRUE(CompileK7A("O100\nLD M1000\nOUT Y0\nLD M1000\nTMR T0 K30000\nM102", expected, tags));
    EXPECT_EQ(code, expected);
  }

  // Saved under a name, closed, reopened from the recent files.
  std::filesystem::create_directories(dir.path() / "Project");
  const std::string path = dir.file("Project/Road.pqz");
  w.ProjectCommands().SaveDialogHook = [&](const std::string&, const std::string&) { return path; };
  Act(w, "dxBarButtonSave")->trigger();
  EXPECT_EQ(w.windowTitle(), "Road - Norvik Arvane");
  ASSERT_TRUE(std::filesystem::exists(path));
  Act(w, "dxBarButtonClose")->trigger();
  EXPECT_FALSE(w.ProjectCommands().HasProjectTree());
  QAction* recent = w.ProjectCommands().dxBarMRUFiles->findChild<QAction*>("dxBarMRUFiles_0");
  ASSERT_NE(recent, nullptr);
  recent->trigger();
  QCoreApplication::processEvents();
  EXPECT_TRUE(messages.empty()) << messages.front();
  EXPECT_EQ(w.windowTitle(), "Road - Norvik Arvane");
  EXPECT_EQ(w.Project().ProgTitle, "Road");
  w.Children().GetILEditor();
  ASSERT_NE(w.Children().ILEditorForm(), nullptr);
  QString reopened = w.Children().ILEditorForm()->Text().remove('\r');
  while (reopened.endsWith('\n')) reopened.chop(1);
  EXPECT_EQ(reopened.toStdString(), "O100\nLD M1000\nOUT Y0\nLD M1000\nTMR T0 K30000\nM102");

  // Download to the simulator from the IL window (the XY chart, made after
  // the file was read, is the active one): compiled first, then sent and
  // checked.
  w.Children().ShowChild(w.Children().ILEditorForm());
  Connect(w);
  Act(w, "dxBarLargeButton_Download")->trigger();
  EXPECT_EQ(jobMessages,
            std::vector<std::string>{"Transfer Complete\nSent to QZ: the program, its checksum confirmed"});
  ASSERT_TRUE(Idle(w));
  EXPECT_EQ(w.CompileCommands().CodeText, code);

  // Run O100: the controller's run bit goes on.
  Act(w, "dxBarLargeButton_O100Run")->trigger();
  ASSERT_TRUE(Idle(w));
  const auto run = Ops({"rc:" + A("M1072") + ":1", "wait:" + A("M1000") + ":1:5000"});
  ASSERT_EQ(run.size(), 2u);
  EXPECT_EQ(run[0], "rc " + A("M1072").toStdString() + " 1");

  // Monitoring with the ladder window up: Y0 drawn on, T0 counting.
  auto* ladder = qobject_cast<TForm_Ladder*>(w.Children().GetLadderForm());
  ASSERT_NE(ladder, nullptr);
  w.Children().Area().setActiveSubWindow(w.Children().SubWindowOf(ladder));
  QCoreApplication::processEvents();
  const QImage still = ladder->grab().toImage();
  Act(w, "dxBarLargeButton_STMonitoring")->trigger();
  ASSERT_TRUE(Act(w, "dxBarLargeButton_STMonitoring")->isChecked());
  ASSERT_TRUE(QTest::qWaitFor([] { return IsDeviceOn("Y0") == 1; }, 60000));
  std::string first;
  ASSERT_TRUE(QTest::qWaitFor([&] { return !(first = GetOperandValueText("T0", nullptr)).empty(); }, 60000));
  std::string later;
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        later = GetOperandValueText("T0", nullptr);
        return !later.empty() && std::stol(later) > std::stol(first);
      },
      60000))
      << first << " " << later;
  // The contacts and the coil that are on are drawn in green.
  const auto greenPixels = [](const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        const QColor c = image.pixelColor(x, y);
        n += c.green() > 200 && c.red() < 100 && c.blue() < 100;
      }
    return n;
  };
  QImage live;
  (void)QTest::qWaitFor([&] { return greenPixels(live = ladder->grab().toImage()) > 100; }, 60000);
  EXPECT_EQ(greenPixels(still), 0);
  EXPECT_GT(greenPixels(live), 100) << "no live marks drawn";
  if (!qEnvironmentVariableIsEmpty("QZ_GRAB_DIR")) {
    live.save(qEnvironmentVariable("QZ_GRAB_DIR") + "/mainroad-live.png");
    w.grab().save(qEnvironmentVariable("QZ_GRAB_DIR") + "/mainroad-window.png");
  }
  Act(w, "dxBarLargeButton_STMonitoring")->trigger();
  ASSERT_TRUE(Idle(w));
  EXPECT_FALSE(w.Thread().IsMonitoring());

  // Upload into a new project: the same program comes back.
  jobMessages.clear();
  Act(w, "dxBarLargeButton_Upload")->trigger();
  EXPECT_EQ(jobMessages, std::vector<std::string>{UploadComplete});
  ASSERT_TRUE(Idle(w));
  w.Children().FindILEditor();
  ASSERT_NE(w.Children().ILEditorForm(), nullptr);
  std::string back;
  std::vector<TProgStartTagInfo> tags;
  const std::string text = w.Children().ILEditorForm()->Text().remove('\r').toStdString();
  ASSERT_TRUE(CompileK7A(text, back, tags)) << text;
  EXPECT_EQ(back, code);
  EXPECT_EQ(w.windowTitle(), "Untitled0 - Norvik Arvane");
  // The saved project is as it was.
  TProjectInfo saved;
  ASSERT_TRUE(saved.LoadFile(path));
  EXPECT_TRUE(TProjectInfo::VerifyCheckSum(saved.LoadLines));
}
