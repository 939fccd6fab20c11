// A NewArvane killed while it saves a project or prints a PDF file leaves
// its partial file beside the target; the next save or print into that
// folder, by any NewArvane, removes it. A partial file whose writer is
// alive (another NewArvane in the midst of its save or print) is never
// removed. The other NewArvane is a real process (this test program started
// again, anothernewarvane.h) that meets a file-size limit in the midst of
// its write: it dies there as a crash kills it, or stops there, alive. A row
// per write killed or alive × the next write in the folder (a save, a print
// of this window), judged by the names and bytes in the folder.
#include <Qsci/qsciscintilla.h>
#include <QPrinter>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "../editors/pdffile.h"
#include "anothernewarvane.h"
#include "dialoganswers.h"
#include "mainwindowtest.h"
#include "printersetup.h"
#include "printpreview.h"
#include "syneditorform.h"

namespace {

using mwtest::AnotherNewArvane;
using mwtest::DialogAnswers;

enum class Write { Save, Print };

struct TPartialRow {
  const char* name;
  Write theirs;  // the write of the other NewArvane
  bool alive;    // it stops in the midst of it (else it is killed there)
  Write next;    // this window's write into the folder
};

void PrintTo(const TPartialRow& row, std::ostream* os) { *os << row.name; }

const TPartialRow Rows[] = {
    {"SaveKilledThenASaveRemovesItsPartialFile", Write::Save, false, Write::Save},
    {"SaveKilledThenAPrintRemovesItsPartialFile", Write::Save, false, Write::Print},
    {"PrintKilledThenAPrintRemovesItsPartialFile", Write::Print, false, Write::Print},
    {"PrintKilledThenASaveRemovesItsPartialFile", Write::Print, false, Write::Save},
    {"SaveAliveThenASaveKeepsItsPartialFile", Write::Save, true, Write::Save},
    {"PrintAliveThenAPrintKeepsItsPartialFile", Write::Print, true, Write::Print},
};

class PartialFiles : public mwtest::MainWindowTest, public ::testing::WithParamInterface<TPartialRow> {
protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    CopyShippedEnglish();
    dir.write("Sys/QZ.ini", "[MainForm]\nFirstRun=0\nLanguage=English\n");
    work = WriteStartStopExample();
    other = dir.write("Project/Other.pqz", dir.read("Project/Start Stop.pqz"));
  }
  void TearDown() override {
    EXPECT_TRUE(answers.Done()) << "dialogs expected but not seen";
    answers.Forget();
    MainWindowTest::TearDown();
  }
  bool Settled() {
    return QTest::qWaitFor([&] { return answers.Done() && !QApplication::activeModalWidget(); }, 60000);
  }
  // The partial files in the project folder: hidden names ending ".part".
  std::vector<std::string> Partials() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path() / "Project")) {
      const std::string name = entry.path().filename().string();
      if (name.front() == '.' && name.size() > 5 && name.substr(name.size() - 5) == ".part") names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  // This window's save (a line typed into the IL window) or print (the IL
  // into Project/Mine.pdf through the preview's Print).
  void WriteHere(TEBarMDIDemoMainForm& w, Write write, int round) {
    if (write == Write::Save) {
      Act(w, "dxBarLargeButton_ViewIL")->trigger();
      TSynEditorForm* il = w.Children().ILEditorForm();
      ASSERT_NE(il, nullptr);
      w.Children().ShowChild(il);
      il->Editor->setFocus();
      QTest::keyClick(il->Editor, Qt::Key_End, Qt::ControlModifier);
      QTest::keyClick(il->Editor, Qt::Key_Return);
      QTest::keyClicks(il->Editor, QStringLiteral("/* saved here %1 */").arg(round));
      Act(w, "dxBarButtonSave")->trigger();
      ASSERT_TRUE(Settled());
      EXPECT_NE(dir.read("Project/Start Stop.pqz").find("/* saved here " + std::to_string(round) + " */"),
                std::string::npos);
      return;
    }
    Act(w, "dxBarLargeButton_ViewIL")->trigger();
    const std::string pdf = (dir.path() / "Project/Mine.pdf").string();
    std::filesystem::remove(pdf);
    CurrentPrinter().setOutputFileName(QString::fromStdString(pdf));
    answers.Dialog([](QDialog& d) {
      auto* preview = qobject_cast<TForm_PrintPreview*>(&d);
      ASSERT_NE(preview, nullptr);
      QTimer::singleShot(0, preview, [preview] {
        QTest::mouseClick(preview->cxButton_Print, Qt::LeftButton);
        QTest::mouseClick(preview->cxButton_Close, Qt::LeftButton);
      });
    });
    Act(w, "dxBarButtonPrint")->trigger();
    ASSERT_TRUE(Settled());
    EXPECT_TRUE(PdfFileIsWhole(dir.read("Project/Mine.pdf")));
  }

  std::string work, other;
  DialogAnswers answers;
};

}  // namespace

TEST_P(PartialFiles, AreRemovedOnceTheirWriterIsGoneAndNeverWhileItLives) {
  const TPartialRow row = GetParam();
  const std::string otherBefore = dir.read("Project/Other.pqz");
  ASSERT_GT(otherBefore.size(), 512u);

  // The other NewArvane, in the midst of its write into the folder.
  AnotherNewArvane them(dir.path().string());
  ASSERT_TRUE(them.Started());
  const long long pid = them.Pid();
  them.Do("answer yes");
  them.Do("open " + other);
  them.Do("comment X0 written by the other");
  them.Do(std::string("limit 512 ") + (row.alive ? "stop" : "die"));
  const std::string theirPdf = (dir.path() / "Project/Theirs.pdf").string();
  them.Send(row.theirs == Write::Save ? std::string("save") : "print " + theirPdf);
  ASSERT_TRUE(row.alive ? them.WaitStopped() : them.WaitEnded());
  const std::vector<std::string> left = Partials();
  ASSERT_EQ(left.size(), 1u) << ::testing::PrintToString(left);
  const std::string prefix = row.theirs == Write::Save ? ".Other.pqz." : ".Theirs.pdf.";
  EXPECT_EQ(left[0].rfind(prefix + std::to_string(pid) + ".", 0), 0u) << left[0];

  // This NewArvane writes into the same folder.
  TEBarMDIDemoMainForm& w = MakeForm();
  w.Dialogs().MessageHook = nullptr;
  w.ProjectCommands().SaveQuestionHook = nullptr;
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  answers.File(work);
  Act(w, "dxBarButtonOpen")->trigger();
  ASSERT_TRUE(Settled());
  WriteHere(w, row.next, 1);
  ASSERT_FALSE(HasFatalFailure());
  if (row.alive) {
    // Kept while its writer lives; gone with the next write once it is not.
    EXPECT_EQ(Partials(), left);
    them.Crash();
    ASSERT_TRUE(them.WaitEnded());
    WriteHere(w, row.next, 2);
  }
  EXPECT_TRUE(Partials().empty()) << ::testing::PrintToString(Partials());
  // What the other one wrote never took the target's place.
  EXPECT_EQ(dir.read("Project/Other.pqz"), otherBefore);
  EXPECT_FALSE(std::filesystem::exists(theirPdf));
}

INSTANTIATE_TEST_SUITE_P(MainWindow, PartialFiles, ::testing::ValuesIn(Rows),
                         [](const ::testing::TestParamInfo<TPartialRow>& info) { return info.param.name; });
