// Every way a print ends says so, and leaves what was asked for or nothing.
// Into a PDF file: a print that completes names the file it wrote; one
// cancelled in its progress window leaves no file (a file that stood there
// before stays as it was) and says how far it got; one whose file cannot be
// opened says so and why, and leaves nothing. A completed file gets the permissions a
// new file gets under the user's umask, or keeps those of the file it
// replaces. On a queue of a CUPS scheduler the test starts: a queue that
// takes jobs gets the pages, and the print says so; a paused one holds
// them, and the print says they wait, also when it was paused while the
// pages were drawn, and one that holds its jobs until they are released
// says so; a queue that refuses jobs or is gone, or a scheduler
// that does not answer (stopped, or frozen so that it takes the connection
// and never answers), gets nothing, no page is printed, and the print says
// why, without holding the windows meanwhile; a scheduler stopped while the
// pages were drawn gets nothing either. Each window that prints (the IL
// window, the ladder, the XY chart) goes through the same print: a row for
// each window and each ending. Ctrl+P opens the print preview through its
// real exec(); the page setup, the printer dialog, the progress window and
// the message boxes are worked through theirs. Judged by the file's bytes
// and pages, and by the scheduler's own job list and the job's pages.
#include <sys/stat.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QPrintDialog>
#include <QProcess>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <utility>

#include "../editors/cupsscheduler.h"
#include "../editors/pdfpages.h"
#include "dialoganswers.h"
#include "mainwindowtest.h"
#include "printersetup.h"
#include "printpreview.h"
#include "projectfiletext.h"
#include "usertyping.h"

namespace {

enum class Front { IL, Ladder, XYChart };
enum class End {
  Completed,
  CompletedOverAFile,
  Cancelled,
  CancelledOverAFile,
  FileNotOpened,
  // No printer chosen, none installed: Qt's printer as it is made there.
  WithoutAPrinter,
  // On the queue "Shop", chosen before it became so.
  OnAQueue,
  OnAPausedQueue,
  OnAQueueRefusingJobs,
  OnAQueueRemoved,
  WithTheSchedulerStopped,
  WithTheSchedulerFrozen,
  // Jobs held until they are released (the queue's own default).
  OnAQueueHoldingJobs,
  // Done once CancelAt pages are drawn, after the queue said it takes them.
  OnAQueuePausedWhilePrinting,
  WithTheSchedulerStoppedWhilePrinting,
};

bool OnAQueue(End end) { return end >= End::OnAQueue; }

struct PrintEnding {
  const char* name;
  Front front;
  End end;
  mode_t umask = 022;
};

void PrintTo(const PrintEnding& e, std::ostream* os) { *os << e.name; }

const PrintEnding Endings[] = {
    {"ILCompleted", Front::IL, End::Completed},
    {"ILCompletedUnderUmask002", Front::IL, End::Completed, 002},
    {"ILCompletedOverAFile", Front::IL, End::CompletedOverAFile},
    {"ILCancelled", Front::IL, End::Cancelled},
    {"ILCancelledOverAFile", Front::IL, End::CancelledOverAFile},
    {"ILFileNotOpened", Front::IL, End::FileNotOpened},
    {"ILWithoutAPrinter", Front::IL, End::WithoutAPrinter},
    {"LadderCompleted", Front::Ladder, End::Completed},
    {"LadderCompletedUnderUmask077", Front::Ladder, End::Completed, 077},
    {"LadderCompletedOverAFile", Front::Ladder, End::CompletedOverAFile, 077},
    {"LadderCancelled", Front::Ladder, End::Cancelled},
    {"LadderFileNotOpened", Front::Ladder, End::FileNotOpened},
    {"LadderWithoutAPrinter", Front::Ladder, End::WithoutAPrinter},
    {"XYChartCompleted", Front::XYChart, End::Completed},
    {"XYChartCompletedOverAFile", Front::XYChart, End::CompletedOverAFile},
    {"XYChartCancelled", Front::XYChart, End::Cancelled},
    {"XYChartFileNotOpened", Front::XYChart, End::FileNotOpened},
    {"XYChartWithoutAPrinter", Front::XYChart, End::WithoutAPrinter},
    {"ILOnAQueue", Front::IL, End::OnAQueue},
    {"ILOnAPausedQueue", Front::IL, End::OnAPausedQueue},
    {"ILOnAQueueRefusingJobs", Front::IL, End::OnAQueueRefusingJobs},
    {"ILOnAQueueRemoved", Front::IL, End::OnAQueueRemoved},
    {"ILWithTheSchedulerStopped", Front::IL, End::WithTheSchedulerStopped},
    {"LadderOnAQueue", Front::Ladder, End::OnAQueue},
    {"LadderOnAPausedQueue", Front::Ladder, End::OnAPausedQueue},
    {"LadderOnAQueueRefusingJobs", Front::Ladder, End::OnAQueueRefusingJobs},
    {"LadderOnAQueueRemoved", Front::Ladder, End::OnAQueueRemoved},
    {"LadderWithTheSchedulerStopped", Front::Ladder, End::WithTheSchedulerStopped},
    {"XYChartOnAQueue", Front::XYChart, End::OnAQueue},
    {"XYChartOnAPausedQueue", Front::XYChart, End::OnAPausedQueue},
    {"XYChartOnAQueueRefusingJobs", Front::XYChart, End::OnAQueueRefusingJobs},
    {"XYChartOnAQueueRemoved", Front::XYChart, End::OnAQueueRemoved},
    {"XYChartWithTheSchedulerStopped", Front::XYChart, End::WithTheSchedulerStopped},
    {"ILWithTheSchedulerFrozen", Front::IL, End::WithTheSchedulerFrozen},
    {"ILOnAQueueHoldingJobs", Front::IL, End::OnAQueueHoldingJobs},
    {"ILOnAQueuePausedWhilePrinting", Front::IL, End::OnAQueuePausedWhilePrinting},
    {"ILWithTheSchedulerStoppedWhilePrinting", Front::IL, End::WithTheSchedulerStoppedWhilePrinting},
};

// The pages after which Cancel is clicked in the progress window.
constexpr int CancelAt = 2;
// The copies the chart's one page is printed in (through the printer
// dialog), so that there is a print to cancel.
constexpr int ChartCopies = 4;

// Clicks Cancel in the print's progress window once `CancelAt` pages are
// printed (the window is caught as it is shown, before its first page), or
// does `act` there. Counts the progress windows shown: one for each print
// that starts.
class CancelClicker : public QObject {
public:
  bool armed = false;
  bool clicked = false;
  int shown = 0;
  std::function<void()> act;

protected:
  bool eventFilter(QObject* object, QEvent* event) override {
    if (event->type() == QEvent::Show && object->objectName() == "PrintProgress" && object != seen_) {
      ++shown;
      seen_ = object;
      auto* dialog = qobject_cast<QProgressDialog*>(object);
      if (dialog && (armed || act)) {
        auto* bar = dialog->findChild<QProgressBar*>();
        auto* cancel = dialog->findChild<QPushButton*>();
        if (bar && cancel)
          QObject::connect(bar, &QProgressBar::valueChanged, dialog, [this, cancel](int value) {
            if (value != CancelAt) return;
            if (act) std::exchange(act, nullptr)();
            if (!armed || clicked) return;
            clicked = true;
            QTest::mouseClick(cancel, Qt::LeftButton);
          });
      }
    }
    return QObject::eventFilter(object, event);
  }

private:
  QPointer<QObject> seen_;
};

class PrintEndings : public mwtest::MainWindowTest, public ::testing::WithParamInterface<PrintEnding> {
protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    umask_ = ::umask(GetParam().umask);
    qApp->installEventFilter(&clicker_);
    answerer_.setInterval(5);
    QObject::connect(&answerer_, &QTimer::timeout, [this] { Answer(); });
    answerer_.start();
  }
  void TearDown() override {
    answerer_.stop();
    qApp->removeEventFilter(&clicker_);
    ::umask(umask_);
    MainWindowTest::TearDown();
  }

  // A K7A project of 150 networks opened from its file and compiled: the IL
  // window and the ladder of many pages, the XY chart of one.
  TEBarMDIDemoMainForm& OpenProject() {
    CopyShippedEnglish();
    TEBarMDIDemoMainForm& w = MakeForm();
    w.Dialogs().MessageHook = nullptr;
    w.resize(1200, 900);
    w.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
    std::string il = "O100\r\n";
    for (int i = 0; i < 150; ++i) il += "LD X" + std::to_string(i % 8) + "\r\nOUT Y" + std::to_string(i % 8) + "\r\n";
    il += "M102\r\n";
    const std::string path = dir.write("Project/print.pqz", mwtest::ProjectFileText("VK7A", il));
    EXPECT_TRUE(w.ProjectCommands().OpenProjectFile(path));
    Act(w, "dxBarButton_Compile")->trigger();
    EXPECT_TRUE(QTest::qWaitFor([&] { return boxes_.size() == 1 && !QApplication::activeModalWidget(); }, 60000));
    EXPECT_EQ(boxes_, std::vector<std::string>{"Compiling is completed!!"});
    boxes_.clear();
    return w;
  }

  std::vector<std::string> boxes_;
  int copies_ = 1;
  int pages_ = 0;  // of the preview
  bool printed_ = false;
  CancelClicker clicker_;

private:
  mode_t umask_ = 022;
  void Answer() {
    for (QMessageBox* box : mwtest::VisibleBoxes()) {
      if (box == answered_) continue;
      answered_ = box;
      boxes_.push_back(box->text().toStdString());
      if (!qEnvironmentVariableIsEmpty("QZ_GRAB_DIR"))
        box->grab().save(qEnvironmentVariable("QZ_GRAB_DIR") + "/print-" + GetParam().name + "-" +
                         QString::number(boxes_.size()) + ".png");
      // The printer dialog's own question about a file that is there (the
      // rows over a file) is answered Yes.
      QAbstractButton* ok = box->button(QMessageBox::Ok)    ? box->button(QMessageBox::Ok)
                            : box->button(QMessageBox::Yes) ? box->button(QMessageBox::Yes)
                                                            : box->buttons().value(0);
      if (ok) QTest::mouseClick(ok, Qt::LeftButton);
    }
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible() || modal == handled_) return;
    if (modal->objectName() == "PrinterWait") {
      // The wait for the scheduler's answer: nothing to answer.
      if (modal != waitSeen_ && !qEnvironmentVariableIsEmpty("QZ_GRAB_DIR"))
        modal->grab().save(qEnvironmentVariable("QZ_GRAB_DIR") + "/print-" + GetParam().name + "-wait.png");
      waitSeen_ = modal;
      return;
    }
    if (auto* preview = qobject_cast<TForm_PrintPreview*>(modal)) {
      handled_ = modal;
      // Its buttons each open a window of their own: clicked from a turn of
      // their own, so that this answerer goes on answering those.
      QTimer::singleShot(0, preview, [this, preview] {
        pages_ = preview->Layout.PageCount;
        if (copies_ > 1) QTest::mouseClick(preview->cxButton_Setup, Qt::LeftButton);
        QTest::mouseClick(preview->cxButton_Print, Qt::LeftButton);
        printed_ = true;
        QTest::mouseClick(preview->cxButton_Close, Qt::LeftButton);
      });
    } else if (auto* setup = qobject_cast<TForm_PrinterSetup*>(modal)) {
      handled_ = modal;
      QTimer::singleShot(0, setup, [setup] {
        QTest::mouseClick(setup->cxButton_Printer, Qt::LeftButton);
        QTest::mouseClick(setup->cxButton_OK, Qt::LeftButton);
      });
    } else if (auto* dialog = qobject_cast<QPrintDialog*>(modal)) {
      handled_ = modal;
      auto* copies = dialog->findChild<QSpinBox*>("copies");
      ASSERT_NE(copies, nullptr);
      copies->setFocus();
      copies->selectAll();
      QTest::keyClicks(copies, QString::number(copies_));
      EXPECT_EQ(copies->value(), copies_);
      auto* buttons = dialog->findChild<QDialogButtonBox*>();
      ASSERT_NE(buttons, nullptr);
      QAbstractButton* ok = buttons->button(QDialogButtonBox::Ok);
      ASSERT_NE(ok, nullptr);
      // OK may ask whether to write over the file that is there: clicked
      // from a turn of its own, so that this answerer answers that too.
      QTimer::singleShot(0, ok, [ok] { QTest::mouseClick(ok, Qt::LeftButton); });
    }
  }

  QPointer<QMessageBox> answered_;
  QPointer<QWidget> handled_;
  QPointer<QWidget> waitSeen_;
  QTimer answerer_;
};

std::vector<std::string> FolderFiles(const QString& folder) {
  std::vector<std::string> names;
  if (!std::filesystem::exists(folder.toStdString())) return names;
  for (const auto& entry : std::filesystem::directory_iterator(folder.toStdString()))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

mode_t FileMode(const QString& path) {
  struct stat st {};
  if (::stat(path.toStdString().c_str(), &st) != 0) return 0;
  return st.st_mode & 07777;
}

std::string FileBytes(const QString& path) {
  std::ifstream in(path.toStdString(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

TEST_P(PrintEndings, SayHowThePrintEndedAndLeaveTheWholeFileOrNone) {
  const PrintEnding& row = GetParam();
  TEBarMDIDemoMainForm& w = OpenProject();
  const char* view = row.front == Front::IL       ? "dxBarLargeButton_ViewIL"
                     : row.front == Front::Ladder ? "dxBarLargeButton_ViewLadder"
                                                  : "dxBarLargeButton_ViewXYChart";
  Act(w, view)->trigger();
  ASSERT_EQ(w.Children().ActiveChildKind(), row.front == Front::IL       ? KindILEditor
                                            : row.front == Front::Ladder ? KindLadderEditor
                                                                         : KindXYChart);

  TPdfPrinter pdf;
  QString path = pdf.path;
  // A queue the user chose earlier, which then took jobs, was paused, was
  // made to refuse them or was removed, or whose scheduler stopped.
  std::unique_ptr<TCupsScheduler> cups;
  if (OnAQueue(row.end)) {
    cups = std::make_unique<TCupsScheduler>(
        std::vector<std::pair<QString, QString>>{{"Shop", QZ_TEST_FIXTURES "/cups/onetray.ppd"}});
    ASSERT_TRUE(cups->Started()) << cups->Error().toStdString();
    QPrinter& printer = CurrentPrinter();
    printer.setOutputFileName(QString());
    printer.setOutputFormat(QPrinter::NativeFormat);
    printer.setPrinterName("Shop");
    ASSERT_EQ(printer.printerName(), "Shop");
    using C = TCupsScheduler::TChange;
    if (row.end == End::OnAQueue) ASSERT_TRUE(cups->Change("Shop", C::Resume));
    if (row.end == End::OnAQueueRefusingJobs) ASSERT_TRUE(cups->Change("Shop", C::RefuseJobs));
    if (row.end == End::OnAQueueRemoved) ASSERT_TRUE(cups->Change("Shop", C::Remove));
    if (row.end == End::WithTheSchedulerStopped) cups->Stop();
    if (row.end == End::WithTheSchedulerFrozen) cups->Freeze();
    if (row.end == End::OnAQueueHoldingJobs) {
      ASSERT_TRUE(cups->Change("Shop", C::Resume));
      ASSERT_TRUE(cups->SetDefaults("Shop", {{"job-hold-until-default", "indefinite"}}));
    }
    if (row.end == End::OnAQueuePausedWhilePrinting) {
      ASSERT_TRUE(cups->Change("Shop", C::Resume));
      clicker_.act = [&cups] { ASSERT_TRUE(cups->Change("Shop", C::Pause)); };
    }
    if (row.end == End::WithTheSchedulerStoppedWhilePrinting) clicker_.act = [&cups] { cups->Stop(); };
  }
  const std::string old = "%PDF-1.4 a file written before\n";
  // A file that stood there before, readable by its group as well.
  constexpr mode_t OldMode = 0640;
  if (row.end == End::CancelledOverAFile || row.end == End::CompletedOverAFile) {
    std::ofstream(path.toStdString(), std::ios::binary) << old;
    std::filesystem::permissions(path.toStdString(), std::filesystem::perms(OldMode));
  } else if (row.end == End::FileNotOpened) {
    path = pdf.dir.filePath("no such folder/out.pdf");
    CurrentPrinter().setOutputFileName(path);
  } else if (row.end == End::WithoutAPrinter) {
    CurrentPrinter().setOutputFileName(QString());
    CurrentPrinter().setOutputFormat(QPrinter::NativeFormat);
  }
  const bool cancel = row.end == End::Cancelled || row.end == End::CancelledOverAFile;
  clicker_.armed = cancel;
  // (A file that cannot be opened is refused by the printer dialog itself:
  // that row keeps one copy, as the rows that follow it do.)
  copies_ = row.front == Front::XYChart && row.end < End::FileNotOpened ? ChartCopies : 1;

  // The windows go on while the print waits for the scheduler: a timer of
  // theirs keeps its pace.
  QTimer ticker;
  QElapsedTimer sinceTick;
  qint64 longestPause = 0;
  ticker.setInterval(20);
  QObject::connect(&ticker, &QTimer::timeout, [&] { longestPause = std::max(longestPause, sinceTick.restart()); });
  sinceTick.start();
  ticker.start();

  // File > Print (Ctrl+P).
  QAction* print = Act(w, "dxBarButtonPrint");
  ASSERT_TRUE(print->isEnabled());
  print->trigger();
  const bool ended = QTest::qWaitFor([&] { return printed_ && !QApplication::activeModalWidget(); }, 20000);
  ticker.stop();
  if (row.end == End::WithTheSchedulerFrozen) EXPECT_LT(longestPause, 2000);
  ASSERT_TRUE(ended) << (QApplication::activeModalWidget()
                             ? QApplication::activeModalWidget()->metaObject()->className()
                             : "none")
                     << " printed " << printed_ << " " << ::testing::PrintToString(boxes_);
  // The printer keeps the file or queue the user chose.
  if (OnAQueue(row.end))
    EXPECT_EQ(CurrentPrinter().printerName(), "Shop");
  else if (row.end != End::WithoutAPrinter)
    EXPECT_EQ(CurrentPrinter().outputFileName(), path);
  const int total = pages_ * copies_;
  if (cancel) ASSERT_GT(total, CancelAt);
  EXPECT_EQ(clicker_.clicked, cancel);

  const std::string file = path.toStdString();
  switch (row.end) {
    case End::Completed:
    case End::CompletedOverAFile: {
      std::vector<std::string> said;
      // The printer dialog (the chart's copies are chosen there) asks first.
      if (copies_ > 1 && row.end == End::CompletedOverAFile)
        said.push_back(file + " already exists.\nDo you want to overwrite it?");
      said.push_back("Pages printed into the PDF file " + file + ": " + std::to_string(total) + ".");
      EXPECT_EQ(boxes_, said);
      EXPECT_EQ(FolderFiles(pdf.dir.path()), std::vector<std::string>{"out.pdf"});
      EXPECT_EQ(PdfPages(path), total);
      EXPECT_EQ(FileMode(path), row.end == End::Completed ? 0666 & ~row.umask : OldMode);
      break;
    }
    case End::Cancelled:
    case End::CancelledOverAFile:
      EXPECT_EQ(boxes_, std::vector<std::string>{"Printing cancelled with " + std::to_string(CancelAt) + " of " +
                                                 std::to_string(total) + " pages printed: the PDF file " + file +
                                                 " was not written."});
      if (row.end == End::Cancelled) {
        EXPECT_TRUE(FolderFiles(pdf.dir.path()).empty()) << ::testing::PrintToString(FolderFiles(pdf.dir.path()));
      } else {
        EXPECT_EQ(FolderFiles(pdf.dir.path()), std::vector<std::string>{"out.pdf"});
        EXPECT_EQ(FileBytes(path), old);
      }
      break;
    case End::FileNotOpened:
      EXPECT_EQ(boxes_, std::vector<std::string>{"The PDF file " + file +
                                                 " could not be written: " + std::strerror(ENOENT) + "."});
      EXPECT_TRUE(FolderFiles(pdf.dir.path()).empty()) << ::testing::PrintToString(FolderFiles(pdf.dir.path()));
      break;
    case End::WithoutAPrinter:
      EXPECT_EQ(boxes_, std::vector<std::string>{
                            "No printer is installed. To print into a PDF file, choose it with Setup > Printer."});
      EXPECT_EQ(clicker_.shown, 0);
      EXPECT_TRUE(FolderFiles(pdf.dir.path()).empty()) << ::testing::PrintToString(FolderFiles(pdf.dir.path()));
      break;
    case End::OnAQueue:
    case End::OnAPausedQueue:
    case End::OnAQueuePausedWhilePrinting:
    case End::OnAQueueHoldingJobs: {
      const std::string sent = "Pages sent to the printer Shop: " + std::to_string(total) + ".";
      EXPECT_EQ(boxes_, std::vector<std::string>{
                            row.end == End::OnAQueue ? sent
                            : row.end == End::OnAQueueHoldingJobs
                                ? sent + " The printer holds them in its queue until they are released there."
                                : sent + " The printer is paused: they wait in its queue until it is resumed."});
      const std::vector<int> jobs = cups->Jobs("Shop");
      ASSERT_EQ(jobs.size(), 1u);
      // Printed, held in the paused queue, or held as the queue holds jobs.
      const QString state = row.end == End::OnAQueue              ? "completed"
                            : row.end == End::OnAQueueHoldingJobs ? "pending-held"
                                                                  : "pending";
      EXPECT_TRUE(QTest::qWaitFor([&] { return cups->JobAttribute(jobs[0], "job-state") == state; }, 60000))
          << cups->JobAttribute(jobs[0], "job-state").toStdString();
      EXPECT_EQ(PdfPages(cups->JobDocument(jobs[0])), total);
      EXPECT_TRUE(FolderFiles(pdf.dir.path()).empty()) << ::testing::PrintToString(FolderFiles(pdf.dir.path()));
      break;
    }
    case End::OnAQueueRefusingJobs:
    case End::OnAQueueRemoved:
    case End::WithTheSchedulerStopped:
    case End::WithTheSchedulerFrozen:
    case End::WithTheSchedulerStoppedWhilePrinting:
      EXPECT_EQ(
          boxes_,
          std::vector<std::string>{
              row.end == End::OnAQueueRefusingJobs ? "The printer Shop is not accepting jobs: nothing was printed."
              : row.end == End::OnAQueueRemoved
                  ? "The printer Shop was not found: nothing was printed."
                  : "The printer Shop cannot be reached (no print service answers): nothing was printed."});
      // No page was printed (or none handed over), and the scheduler
      // (started again where it stopped, or let go on) holds no job.
      EXPECT_EQ(clicker_.shown, row.end == End::WithTheSchedulerStoppedWhilePrinting ? 1 : 0);
      if (row.end == End::WithTheSchedulerStopped || row.end == End::WithTheSchedulerStoppedWhilePrinting)
        ASSERT_TRUE(cups->StartAgain()) << cups->Error().toStdString();
      cups->Thaw();
      EXPECT_TRUE(cups->Jobs("").empty());
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(MainWindow, PrintEndings, ::testing::ValuesIn(Endings),
                         [](const ::testing::TestParamInfo<PrintEnding>& info) {
                           return std::string(info.param.name);
                         });

// A machine whose CUPS has a default printer changes nothing: a scheduler of
// the test's own poses as the machine's, with a default queue that prints,
// named in every way a machine or a user names one (the client's server,
// LPDEST, PRINTER, the lpoptions of the machine's CUPS folder). Three rows
// of the table above, one that prints into a PDF file chosen in the print
// dialog, one that chooses no printer and one on a queue of its own, run in
// a test process started there: they pass as anywhere else, and the
// machine's printer receives nothing.
TEST(PrintOnTheMachine, TheMachinesDefaultPrinterReceivesNothing) {
  TCupsScheduler machine(std::vector<std::pair<QString, QString>>{{"Machine", QZ_TEST_FIXTURES "/cups/onetray.ppd"}});
  ASSERT_TRUE(machine.Started()) << machine.Error().toStdString();
  ASSERT_TRUE(machine.Change("Machine", TCupsScheduler::TChange::Resume));
  QTemporaryDir etc;
  for (const auto& [name, text] : {std::pair<QString, QByteArray>{"lpoptions", "Default Machine\n"},
                                   {"client.conf", "ServerName " + machine.Socket().toUtf8() + "\n"}}) {
    QFile f(etc.filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(text) == text.size());
  }
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("CUPS_SERVER", machine.Socket());
  env.insert("CUPS_SERVERROOT", etc.path());
  env.insert("LPDEST", "Machine");
  env.insert("PRINTER", "Machine");
  QStringList rows;
  for (const char* row : {"XYChartCompleted", "ILWithoutAPrinter", "ILOnAQueue"})
    rows << QString("MainWindow/PrintEndings.SayHowThePrintEndedAndLeaveTheWholeFileOrNone/") + row;
  QProcess child;
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=" + rows.join(':')});
  ASSERT_TRUE(child.waitForStarted(60000));
  const bool finished = child.waitForFinished(480000);
  const QString output = QString::fromUtf8(child.readAll());
  ASSERT_TRUE(finished) << output.toStdString();
  EXPECT_TRUE(child.exitCode() == 0 && output.contains(QString("[  PASSED  ] %1 tests").arg(rows.size())))
      << output.toStdString();
  EXPECT_TRUE(machine.Jobs("").empty());
}
