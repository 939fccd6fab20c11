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
// pages were drawn gets nothing either. Every wait for the scheduler leaves
// the windows answering, ends within its bound or with its Cancel (Escape),
// and sends nothing: a scheduler that stops answering, or a queue removed,
// after the queue said it takes the pages; the default printer asked with
// the scheduler stopped as the first preview opens (nothing goes to the
// first queue of the list, nor anywhere); the page setup opened, OKed and
// cancelled with the scheduler stopped (the paper stays as it was), and its
// Cancel after its print dialog chose a PDF file and the scheduler was
// stopped (the queue chosen before stays), and its Printer clicked with the
// scheduler frozen (Qt's print dialog, which would ask the scheduler on
// the windows' thread, does not open: that is said, and the queue chosen
// before stays) or frozen while that dialog is open, before its Print (the
// dialog closes and says so, and the queue chosen before stays). A failure
// shows the warning icon. Each window that prints (the IL window, the ladder, the XY chart)
// goes through the same print: a row for each window and each ending.
// Ctrl+P opens the print preview through its real exec(); the page setup,
// the printer dialog, the progress window and the message boxes are worked
// through theirs. Judged by the file's bytes and pages, by the scheduler's
// own job list and the job's pages, and by the time a timer of the windows
// was held and a wait for the scheduler stayed.
#include <sys/stat.h>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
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
  // Done once CancelAt pages are drawn: the scheduler frozen, the wait for
  // the hand-over run out or given up with Escape; the queue removed.
  WithTheSchedulerFrozenWhilePrinting,
  HandOverGivenUpWithEscape,
  OnAQueueRemovedWhilePrinting,
  // No printer chosen yet; the scheduler, whose default is not the first
  // queue of its list, frozen as the preview opens and let go on before
  // Print.
  DefaultPrinterWithTheSchedulerFrozen,
  // The page setup opened with the scheduler frozen, closed with OK, opened
  // again and cancelled; the scheduler let go on before Print.
  PageSetupWithTheSchedulerFrozen,
  // The page setup's print dialog chooses a PDF file, the scheduler is
  // stopped, the page setup is cancelled; the scheduler is started again
  // before Print.
  PageSetupCancelledAfterAPdfFileWithTheSchedulerStopped,
  // The page setup's Printer clicked with the scheduler frozen (the page
  // setup opened while it answered); let go on before the page setup's OK.
  PrintDialogWithTheSchedulerFrozen,
  // The print dialog opened while the scheduler answers, which is frozen
  // before its Print; let go on before the page setup's OK.
  PrintDialogPrintWithTheSchedulerFrozen,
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
    {"ILWithTheSchedulerFrozenWhilePrinting", Front::IL, End::WithTheSchedulerFrozenWhilePrinting},
    {"ILHandOverGivenUpWithEscape", Front::IL, End::HandOverGivenUpWithEscape},
    {"ILOnAQueueRemovedWhilePrinting", Front::IL, End::OnAQueueRemovedWhilePrinting},
    {"ILDefaultPrinterWithTheSchedulerFrozen", Front::IL, End::DefaultPrinterWithTheSchedulerFrozen},
    {"ILPageSetupWithTheSchedulerFrozen", Front::IL, End::PageSetupWithTheSchedulerFrozen},
    {"ILPageSetupCancelledAfterAPdfFileWithTheSchedulerStopped", Front::IL,
     End::PageSetupCancelledAfterAPdfFileWithTheSchedulerStopped},
    {"ILPrintDialogWithTheSchedulerFrozen", Front::IL, End::PrintDialogWithTheSchedulerFrozen},
    {"ILPrintDialogPrintWithTheSchedulerFrozen", Front::IL, End::PrintDialogPrintWithTheSchedulerFrozen},
};

// The rows whose scheduler stops answering, or whose queue goes, at a
// moment of their own.
bool SchedulerFault(End end) {
  return end == End::WithTheSchedulerFrozen || end > End::WithTheSchedulerStoppedWhilePrinting;
}

// How long a wait for the scheduler may stay on the screen: its bound (5 s
// and the second and a half its ending may take) with room for a loaded
// machine; the waits it bounds took a minute and more.
constexpr qint64 LongestWaitMs = 10000;
// How long the windows may go without a turn of their event loop meanwhile:
// no wait for the scheduler holds them, but the preview lays out and draws
// its pages on their thread, which takes seconds on a machine loaded with
// the sanitizers; a wait for a stopped scheduler there held them a minute
// and more.
constexpr qint64 LongestHoldMs = 5000;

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

// Watches the waits for the scheduler as they are shown and hidden, also
// those that close within a turn of the event loop: their texts, and the
// longest time one stayed on the screen.
class WaitWatcher : public QObject {
public:
  std::vector<std::string> texts;
  qint64 longest = 0;

protected:
  bool eventFilter(QObject* object, QEvent* event) override {
    if (!object->isWidgetType() || object->objectName() != "PrinterWait") return false;
    if (event->type() == QEvent::Show && object != open_) {
      open_ = object;
      shown_.start();
      auto* text = object->findChild<QLabel*>("PrinterWaitText");
      texts.push_back(text ? text->text().toStdString() : std::string());
    } else if (event->type() == QEvent::Hide && object == open_) {
      open_ = nullptr;
      longest = std::max(longest, shown_.elapsed());
    }
    return false;
  }

private:
  QPointer<QObject> open_;
  QElapsedTimer shown_;
};

class PrintEndings : public mwtest::MainWindowTest, public ::testing::WithParamInterface<PrintEnding> {
protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    umask_ = ::umask(GetParam().umask);
    qApp->installEventFilter(&clicker_);
    qApp->installEventFilter(&waits_);
    answerer_.setInterval(5);
    QObject::connect(&answerer_, &QTimer::timeout, [this] { Answer(); });
    answerer_.start();
  }
  void TearDown() override {
    answerer_.stop();
    qApp->removeEventFilter(&waits_);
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
    icons_.clear();
    return w;
  }

  std::vector<std::string> boxes_;
  std::vector<int> icons_;  // of the boxes
  int copies_ = 1;
  int pages_ = 0;  // of the preview
  bool printed_ = false;
  CancelClicker clicker_;
  // The page setups the preview's Setup opens, each worked by its own.
  std::vector<std::function<void(TForm_PrinterSetup&)>> setups_;
  // Done in the preview once the page setups have closed, before Print.
  std::function<void()> beforePrint_;
  // The PDF file the print dialog chooses (none: the copies are typed).
  QString dialogPdf_;
  // The print dialogs shown.
  int printDialogs_ = 0;
  // Done in the print dialog before its Print.
  std::function<void()> beforeDialogPrint_;
  bool escapeHandOver_ = false;
  WaitWatcher waits_;
  // The windows go on while the print waits for the scheduler: a timer of
  // theirs keeps its pace (the longest time between two of its turns).
  QTimer ticker_;
  QElapsedTimer sinceTick_;
  qint64 longestPause_ = 0;
  // A call of the test's own on the windows' thread (to its scheduler, or
  // through Qt's print dialog, which asks the scheduler there itself): the
  // time it takes is not the program's.
  void Own(const std::function<void()>& call) {
    call();
    sinceTick_.restart();
  }
  size_t setupsSeen_ = 0;

private:
  mode_t umask_ = 022;
  void Answer() {
    for (QMessageBox* box : mwtest::VisibleBoxes()) {
      if (box == answered_) continue;
      answered_ = box;
      boxes_.push_back(box->text().toStdString());
      icons_.push_back(box->icon());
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
    if (!modal || !modal->isVisible() || std::find(handled_.begin(), handled_.end(), modal) != handled_.end()) return;
    if (modal->objectName() == "PrinterWait") {
      // The wait for the scheduler's answer: nothing to answer, unless the
      // row gives the hand-over up with Escape.
      if (modal != waitSeen_) {
        waitSeen_ = modal;
        if (!qEnvironmentVariableIsEmpty("QZ_GRAB_DIR"))
          modal->grab().save(qEnvironmentVariable("QZ_GRAB_DIR") + "/print-" + GetParam().name + "-wait" +
                             QString::number(waits_.texts.size()) + ".png");
        auto* text = modal->findChild<QLabel*>("PrinterWaitText");
        if (escapeHandOver_ && text && text->text().startsWith("Handing")) QTest::keyClick(modal, Qt::Key_Escape);
      }
      return;
    }
    handled_.push_back(modal);
    if (auto* preview = qobject_cast<TForm_PrintPreview*>(modal)) {
      // Its buttons each open a window of their own: clicked from a turn of
      // their own, so that this answerer goes on answering those.
      QTimer::singleShot(0, preview, [this, preview] {
        pages_ = preview->Layout.PageCount;
        for (size_t i = 0; i < setups_.size(); ++i) QTest::mouseClick(preview->cxButton_Setup, Qt::LeftButton);
        if (beforePrint_) std::exchange(beforePrint_, nullptr)();
        QTest::mouseClick(preview->cxButton_Print, Qt::LeftButton);
        printed_ = true;
        QTest::mouseClick(preview->cxButton_Close, Qt::LeftButton);
      });
    } else if (auto* setup = qobject_cast<TForm_PrinterSetup*>(modal)) {
      if (!qEnvironmentVariableIsEmpty("QZ_GRAB_DIR"))
        setup->grab().save(qEnvironmentVariable("QZ_GRAB_DIR") + "/print-" + GetParam().name + "-setup" +
                           QString::number(setupsSeen_ + 1) + ".png");
      ASSERT_LT(setupsSeen_, setups_.size());
      const std::function<void(TForm_PrinterSetup&)> act = setups_[setupsSeen_++];
      QTimer::singleShot(0, setup, [setup, act] { act(*setup); });
    } else if (auto* dialog = qobject_cast<QPrintDialog*>(modal)) {
      ++printDialogs_;
      if (!dialogPdf_.isEmpty()) {
        // A PDF file chosen in place of the queue.
        auto* printers = dialog->findChild<QComboBox*>("printers");
        auto* file = dialog->findChild<QLineEdit*>("filename");
        ASSERT_TRUE(printers && file);
        const int pdf = printers->findText("Print to File (PDF)");
        ASSERT_GE(pdf, 0);
        printers->setCurrentIndex(pdf);
        file->selectAll();
        QTest::keyClicks(file, dialogPdf_);
      } else {
        auto* copies = dialog->findChild<QSpinBox*>("copies");
        ASSERT_NE(copies, nullptr);
        copies->setFocus();
        copies->selectAll();
        QTest::keyClicks(copies, QString::number(copies_));
        EXPECT_EQ(copies->value(), copies_);
      }
      auto* buttons = dialog->findChild<QDialogButtonBox*>();
      ASSERT_NE(buttons, nullptr);
      QAbstractButton* ok = buttons->button(QDialogButtonBox::Ok);
      ASSERT_NE(ok, nullptr);
      // OK may ask whether to write over the file that is there: clicked
      // from a turn of its own, so that this answerer answers that too.
      if (beforeDialogPrint_) Own(std::exchange(beforeDialogPrint_, nullptr));
      QTimer::singleShot(0, ok, [ok] { QTest::mouseClick(ok, Qt::LeftButton); });
    }
  }

  QPointer<QMessageBox> answered_;
  // The windows answered (each once: a window under one that closes is on
  // top again).
  std::vector<QPointer<QWidget>> handled_;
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
  // No printer chosen: the program's printer as it is made (there is no
  // scheduler yet to name a default).
  const bool defaultPrinter = row.end == End::DefaultPrinterWithTheSchedulerFrozen;
  if (defaultPrinter) {
    CurrentPrinter().setOutputFileName(QString());
    ASSERT_FALSE(PrinterHasDestination(CurrentPrinter()));
  }
  // A queue the user chose earlier, which then took jobs, was paused, was
  // made to refuse them or was removed, or whose scheduler stopped; or the
  // default queue, which is not the first of the list.
  std::unique_ptr<TCupsScheduler> cups;
  if (OnAQueue(row.end)) {
    std::vector<std::pair<QString, QString>> queues{{"Shop", QZ_TEST_FIXTURES "/cups/onetray.ppd"}};
    if (defaultPrinter) queues.emplace_back("Alpha", QZ_TEST_FIXTURES "/cups/onetray.ppd");
    cups = std::make_unique<TCupsScheduler>(queues);
    ASSERT_TRUE(cups->Started()) << cups->Error().toStdString();
    QPrinter& printer = CurrentPrinter();
    if (!defaultPrinter) {
      printer.setOutputFileName(QString());
      printer.setOutputFormat(QPrinter::NativeFormat);
      printer.setPrinterName("Shop");
      ASSERT_EQ(printer.printerName(), "Shop");
    }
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
      clicker_.act = [this, &cups] { Own([&] { ASSERT_TRUE(cups->Change("Shop", C::Pause)); }); };
    }
    if (row.end == End::WithTheSchedulerStoppedWhilePrinting)
      clicker_.act = [this, &cups] { Own([&] { cups->Stop(); }); };
    // Queues that print what they get: a job that got through would be
    // seen printed.
    if (SchedulerFault(row.end) && row.end != End::WithTheSchedulerFrozen) {
      ASSERT_TRUE(cups->Change("Shop", C::Resume));
      if (defaultPrinter) ASSERT_TRUE(cups->Change("Alpha", C::Resume));
    }
    if (row.end == End::WithTheSchedulerFrozenWhilePrinting || row.end == End::HandOverGivenUpWithEscape)
      clicker_.act = [this, &cups] { Own([&] { cups->Freeze(); }); };
    escapeHandOver_ = row.end == End::HandOverGivenUpWithEscape;
    if (row.end == End::OnAQueueRemovedWhilePrinting)
      clicker_.act = [this, &cups] { Own([&] { ASSERT_TRUE(cups->Change("Shop", C::Remove)); }); };
    if (defaultPrinter || row.end == End::PageSetupWithTheSchedulerFrozen) {
      cups->Freeze();
      beforePrint_ = [this, &cups] { Own([&] { cups->Thaw(); }); };
    }
    if (row.end == End::PageSetupWithTheSchedulerFrozen)
      setups_ = {[](TForm_PrinterSetup& setup) { QTest::mouseClick(setup.cxButton_OK, Qt::LeftButton); },
                 [](TForm_PrinterSetup& setup) { QTest::mouseClick(setup.cxButton_Cancel, Qt::LeftButton); }};
    if (row.end == End::PrintDialogWithTheSchedulerFrozen || row.end == End::PrintDialogPrintWithTheSchedulerFrozen) {
      const bool openFrozen = row.end == End::PrintDialogWithTheSchedulerFrozen;
      if (!openFrozen) beforeDialogPrint_ = [&cups] { cups->Freeze(); };
      setups_ = {[this, &cups, openFrozen](TForm_PrinterSetup& setup) {
        if (openFrozen) Own([&] { cups->Freeze(); });
        QTest::mouseClick(setup.cxButton_Printer, Qt::LeftButton);
        Own([&] { cups->Thaw(); });
        QTest::mouseClick(setup.cxButton_OK, Qt::LeftButton);
      }};
    }
    if (row.end == End::PageSetupCancelledAfterAPdfFileWithTheSchedulerStopped) {
      dialogPdf_ = path;
      setups_ = {[this, &cups](TForm_PrinterSetup& setup) {
        Own([&] {
          QTest::mouseClick(setup.cxButton_Printer, Qt::LeftButton);
          cups->Stop();
        });
        QTest::mouseClick(setup.cxButton_Cancel, Qt::LeftButton);
      }};
      beforePrint_ = [this, &cups] {
        Own([&] {
          ASSERT_TRUE(cups->StartAgain()) << cups->Error().toStdString();
          ASSERT_TRUE(cups->Change("Shop", C::Resume));
        });
      };
    }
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
  // The chart's copies are chosen in the print dialog of the page setup.
  if (copies_ > 1)
    setups_ = {[](TForm_PrinterSetup& setup) {
      QTest::mouseClick(setup.cxButton_Printer, Qt::LeftButton);
      QTest::mouseClick(setup.cxButton_OK, Qt::LeftButton);
    }};

  ticker_.setInterval(20);
  QObject::connect(&ticker_, &QTimer::timeout,
                   [this] { longestPause_ = std::max(longestPause_, sinceTick_.restart()); });
  sinceTick_.start();
  ticker_.start();

  // File > Print (Ctrl+P).
  QAction* print = Act(w, "dxBarButtonPrint");
  ASSERT_TRUE(print->isEnabled());
  print->trigger();
  const bool ended = QTest::qWaitFor([&] { return printed_ && !QApplication::activeModalWidget(); }, 60000);
  ticker_.stop();
  if (SchedulerFault(row.end)) {
    EXPECT_LT(longestPause_, LongestHoldMs);
    EXPECT_LE(waits_.longest, LongestWaitMs) << ::testing::PrintToString(waits_.texts);
  }
  ASSERT_TRUE(ended) << (QApplication::activeModalWidget()
                             ? QApplication::activeModalWidget()->metaObject()->className()
                             : "none")
                     << " printed " << printed_ << " " << ::testing::PrintToString(boxes_);
  EXPECT_EQ(setupsSeen_, setups_.size());
  // The printer keeps the file or queue the user chose (none, when the
  // default could not be read).
  if (defaultPrinter) {
    EXPECT_FALSE(PrinterHasDestination(CurrentPrinter())) << CurrentPrinter().printerName().toStdString();
  } else if (OnAQueue(row.end)) {
    EXPECT_EQ(CurrentPrinter().printerName(), "Shop");
  } else if (row.end != End::WithoutAPrinter) {
    EXPECT_EQ(CurrentPrinter().outputFileName(), path);
  }
  // The print's own ending: a failure with the warning icon, the rest with
  // the information one.
  if (!icons_.empty()) {
    const bool failed = row.end == End::FileNotOpened || row.end == End::WithoutAPrinter ||
                        row.end == End::OnAQueueRefusingJobs || row.end == End::OnAQueueRemoved ||
                        row.end == End::WithTheSchedulerStopped || row.end == End::WithTheSchedulerFrozen ||
                        row.end == End::WithTheSchedulerStoppedWhilePrinting ||
                        row.end == End::WithTheSchedulerFrozenWhilePrinting ||
                        row.end == End::OnAQueueRemovedWhilePrinting || defaultPrinter;
    EXPECT_EQ(icons_.back(), failed ? QMessageBox::Warning : QMessageBox::Information);
  }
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
    case End::OnAQueueHoldingJobs:
    case End::PageSetupWithTheSchedulerFrozen:
    case End::PageSetupCancelledAfterAPdfFileWithTheSchedulerStopped:
    case End::PrintDialogWithTheSchedulerFrozen:
    case End::PrintDialogPrintWithTheSchedulerFrozen: {
      const std::string sent = "Pages sent to the printer Shop: " + std::to_string(total) + ".";
      const bool printing = row.end == End::OnAQueue || row.end >= End::PageSetupWithTheSchedulerFrozen;
      std::vector<std::string> said;
      // The page setup opened twice with the scheduler frozen says so each
      // time, and shows the paper the printer has.
      if (row.end == End::PageSetupWithTheSchedulerFrozen)
        said.assign(2,
                    "The printer Shop did not answer (no print service answers): its paper sizes and sources cannot "
                    "be listed, and stay as they are.");
      // The print dialog is not opened with the scheduler frozen: that is
      // said once its wait has run out, and the printer stays.
      // Nor does it take a printer for which the scheduler does not answer
      // (frozen while it was open): it closes.
      if (row.end == End::PrintDialogWithTheSchedulerFrozen || row.end == End::PrintDialogPrintWithTheSchedulerFrozen) {
        const bool openFrozen = row.end == End::PrintDialogWithTheSchedulerFrozen;
        said.push_back(
            openFrozen
                ? "The printers could not be listed (no print service answers): the printer chosen stays as it is."
                : "The printer Shop could not be chosen (no print service answers): the printer chosen stays as it "
                  "is.");
        EXPECT_EQ(printDialogs_, openFrozen ? 0 : 1);
        const std::string wait =
            openFrozen ? "Asking the print service for its printers ..." : "Asking the print service for the printer Shop ...";
        EXPECT_NE(std::find(waits_.texts.begin(), waits_.texts.end(), wait), waits_.texts.end())
            << ::testing::PrintToString(waits_.texts);
      }
      said.push_back(printing ? sent
                     : row.end == End::OnAQueueHoldingJobs
                         ? sent + " The printer holds them in its queue until they are released there."
                         : sent + " The printer is paused: they wait in its queue until it is resumed.");
      EXPECT_EQ(boxes_, said);
      if (row.end == End::PageSetupWithTheSchedulerFrozen)
        EXPECT_EQ(icons_, std::vector<int>({QMessageBox::Warning, QMessageBox::Warning, QMessageBox::Information}));
      if (row.end == End::PrintDialogWithTheSchedulerFrozen || row.end == End::PrintDialogPrintWithTheSchedulerFrozen)
        EXPECT_EQ(icons_, std::vector<int>({QMessageBox::Warning, QMessageBox::Information}));
      const std::vector<int> jobs = cups->Jobs("Shop");
      ASSERT_EQ(jobs.size(), 1u);
      // Printed, held in the paused queue, or held as the queue holds jobs.
      const QString state = printing ? "completed" : row.end == End::OnAQueueHoldingJobs ? "pending-held" : "pending";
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
    case End::WithTheSchedulerFrozenWhilePrinting:
    case End::HandOverGivenUpWithEscape:
    case End::OnAQueueRemovedWhilePrinting:
    case End::DefaultPrinterWithTheSchedulerFrozen:
      EXPECT_EQ(
          boxes_,
          std::vector<std::string>{
              row.end == End::OnAQueueRefusingJobs ? "The printer Shop is not accepting jobs: nothing was printed."
              : row.end == End::OnAQueueRemoved || row.end == End::OnAQueueRemovedWhilePrinting
                  ? "The printer Shop was not found: nothing was printed."
              : row.end == End::HandOverGivenUpWithEscape ? "Printing cancelled: nothing was sent to the printer Shop."
              : defaultPrinter
                  ? "The default printer could not be read (no print service answers): nothing was "
                    "printed. Choose a printer with Setup > Printer."
                  : "The printer Shop cannot be reached (no print service answers): nothing was printed."});
      // The waits shown: the default printer's (the preview laid out for no
      // printer), or the hand-over's once the queue said it takes the pages.
      if (defaultPrinter)
        EXPECT_EQ(waits_.texts, std::vector<std::string>{"Asking the print service for the default printer ..."});
      if (row.end > End::WithTheSchedulerStoppedWhilePrinting && !defaultPrinter)
        EXPECT_EQ(waits_.texts, std::vector<std::string>({"Asking the printer Shop whether it takes the pages ...",
                                                          "Handing the pages to the printer Shop ..."}));
      // No page was printed (or none handed over), and the scheduler
      // (started again where it stopped, or let go on) holds no job.
      EXPECT_EQ(clicker_.shown, row.end == End::WithTheSchedulerStoppedWhilePrinting ||
                                        (row.end > End::WithTheSchedulerStoppedWhilePrinting && !defaultPrinter)
                                    ? 1
                                    : 0);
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
