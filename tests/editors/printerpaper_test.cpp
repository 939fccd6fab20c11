// The paper sizes and sources of the page setup: the dialog's lists, the
// selection of the printer's current ones, the "Printer Initial Error!" of a
// printer whose names and codes do not pair up, and what OK applies, against
// a printer of the test's own; then once against a CUPS queue with two paper
// trays on a scheduler the test starts, up to the job the scheduler queues.
#include <gtest/gtest.h>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>

#include "cupspaper.h"
#include "cupsscheduler.h"
#include "editorfakes.h"
#include "language.h"
#include "modalanswers.h"
#include "pdfpages.h"
#include "printerpaper.h"
#include "printersetup.h"
#include "printpreview.h"

namespace {

// A printer that reports the lists and settings it is given (one state after
// another on each read, the last one from then on) and records what it is
// told to apply.
class TFakePrinterPaper : public TPrinterPaper {
public:
  std::vector<TPrinterPaperState> states;
  std::vector<TPrinterPaperChoice> applied;
  int reads = 0;

  explicit TFakePrinterPaper(std::vector<TPrinterPaperState> s) : states(std::move(s)) { SetPrinterPaper(this); }
  ~TFakePrinterPaper() override { SetPrinterPaper(nullptr); }

  TPrinterPaperState Read() override { return states[std::min<size_t>(reads++, states.size() - 1)]; }
  void Apply(const TPrinterPaperChoice& choice) override { applied.push_back(choice); }
};

TPrinterPaperState ThreeTrays() {
  TPrinterPaperState s;
  s.PaperNames = {"A4", "US Letter", "B5 (JIS)"};
  s.PaperCodes = {"A4", "Letter", "B5"};
  s.BinNames = {"Upper Tray", "Lower Tray", "Manual Feed"};
  s.BinCodes = {"Upper", "Lower", "Manual"};
  s.Current = {"Letter", "Lower", false};
  return s;
}

QStringList Items(const QComboBox* combo) {
  QStringList items;
  for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
  return items;
}

// The preview's Setup button: the page setup runs modally (its own exec())
// while `use` works it; a dialog `use` leaves open is cancelled.
void RunSetup(TForm_PrintPreview& preview, const std::function<void(TForm_PrinterSetup&)>& use) {
  int seen = 0;
  TModalAnswers answers([&](QWidget* modal, int) {
    auto* setup = qobject_cast<TForm_PrinterSetup*>(modal);
    if (!setup) {
      ADD_FAILURE() << "unexpected modal window " << modal->metaObject()->className();
      modal->close();
      return;
    }
    ++seen;
    use(*setup);
    if (setup->isVisible()) setup->cxButton_Cancel->click();
  });
  preview.ToolButton_PrnSetClick();
  EXPECT_EQ(seen, 1);
}

struct TPreview {
  TFakeEditorHost host;
  TForm_PrintPreview preview{nullptr, nullptr};
  TPreview() {
    preview.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&preview));
  }
};

TEST(PrinterSetupPaper, ThePrintersSourcesAreListedItsOwnSelectedAndOkAppliesTheChoice) {
  struct TCase {
    const char* what;
    QStringList binNames, binCodes;
    QString currentBin;
    QStringList shown;   // the source list
    QString selected;    // its current entry ("" none)
    int pick;            // the entry the user then picks (-1: none)
    QString appliedBin;  // what OK writes ("" the printer keeps its own)
  };
  const TCase cases[] = {
      {"three trays",
       {"Upper Tray", "Lower Tray", "Manual Feed"},
       {"Upper", "Lower", "Manual"},
       "Lower",
       {"Upper Tray", "Lower Tray", "Manual Feed"},
       "Lower Tray",
       2,
       "Manual"},
      {"default kept",
       {"Upper Tray", "Lower Tray"},
       {"Upper", "Lower"},
       "Upper",
       {"Upper Tray", "Lower Tray"},
       "Upper Tray",
       -1,
       "Upper"},
      {"a default the list does not hold",
       {"Upper Tray", "Lower Tray"},
       {"Upper", "Lower"},
       "Envelope",
       {"Upper Tray", "Lower Tray"},
       "",
       -1,
       ""},
      {"no sources", {}, {}, "", {"Automatic"}, "Automatic", -1, ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    TPrinterPaperState state = ThreeTrays();
    state.BinNames = c.binNames;
    state.BinCodes = c.binCodes;
    state.Current.Bin = c.currentBin;
    TFakePrinterPaper printer({state});
    TPreview p;
    RunSetup(p.preview, [&](TForm_PrinterSetup& setup) {
      EXPECT_EQ(Items(setup.cxComboBox_Source), c.shown);
      EXPECT_EQ(setup.cxComboBox_Source->currentText(), c.selected);
      EXPECT_EQ(Items(setup.cxComboBox_Size), state.PaperNames);
      EXPECT_EQ(setup.cxComboBox_Size->currentText(), "US Letter");
      EXPECT_TRUE(setup.cxRadioButton_L->isChecked());
      if (c.pick >= 0) setup.cxComboBox_Source->setCurrentIndex(c.pick);
      setup.cxComboBox_Size->setCurrentIndex(2);
      setup.cxRadioButton_P->setChecked(true);
      // Nothing reaches the printer before OK.
      EXPECT_TRUE(printer.applied.empty());
      setup.cxButton_OK->click();
    });
    EXPECT_TRUE(p.host.messages.empty());
    ASSERT_EQ(printer.applied.size(), 1u);
    EXPECT_EQ(printer.applied[0].Paper, "B5");
    EXPECT_EQ(printer.applied[0].Bin, c.appliedBin);
    EXPECT_TRUE(printer.applied[0].Portrait);

    // Cancel applies nothing.
    RunSetup(p.preview, [&](TForm_PrinterSetup& setup) {
      setup.cxComboBox_Source->setCurrentIndex(0);
      setup.cxRadioButton_L->setChecked(true);
      setup.cxButton_Cancel->click();
    });
    EXPECT_EQ(printer.applied.size(), 1u);
  }
}

TEST(PrinterSetupPaper, NamesAndCodesThatDoNotPairUpGiveTheMessageAndChangeNothing) {
  TPrinterPaperState oneBinCodeMissing = ThreeTrays();
  oneBinCodeMissing.BinCodes.removeLast();
  TPrinterPaperState onePaperNameTooMany = ThreeTrays();
  onePaperNameTooMany.PaperNames << "A3";
  struct TCase {
    const char* what;
    std::vector<TPrinterPaperState> reads;  // at opening, at OK
    bool listsFilled;
    size_t messagesAtOpening;
  };
  const TCase cases[] = {
      {"sources", {oneBinCodeMissing}, false, 1},
      {"sizes", {onePaperNameTooMany}, false, 1},
      {"sources at OK only", {ThreeTrays(), oneBinCodeMissing}, true, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    TFakePrinterPaper printer(c.reads);
    TPreview p;
    size_t messagesSeen = 99;
    RunSetup(p.preview, [&](TForm_PrinterSetup& setup) {
      messagesSeen = p.host.messages.size();
      EXPECT_EQ(setup.cxComboBox_Source->count(), c.listsFilled ? 3 : 0);
      EXPECT_EQ(setup.cxComboBox_Size->count(), c.listsFilled ? 3 : 0);
      setup.cxRadioButton_P->setChecked(true);
      setup.cxButton_OK->click();
    });
    EXPECT_EQ(messagesSeen, c.messagesAtOpening);
    EXPECT_EQ(p.host.messages, std::vector<std::string>(c.messagesAtOpening + 1, "Printer Initial Error!"));
    EXPECT_TRUE(printer.applied.empty());
  }
}

// Traditional Chinese, the program's own language files, while it lives.
struct TChineseLanguage {
  QTemporaryDir dir;
  std::unique_ptr<TLanguage> language;
  TChineseLanguage() {
    TLanguageSetup setup;
    setup.languageDir = QZ_SOURCE_DIR "/data/Language";
    setup.settingsFile = dir.filePath("QZ.ini").toStdString();
    setup.systemLanguageId = 1028;
    language = std::make_unique<TLanguage>(setup);
    EXPECT_TRUE(language->LoadCurrentLanguageFiles());
    SetCurrentLanguage(language.get());
  }
  ~TChineseLanguage() { SetCurrentLanguage(nullptr); }
};

TEST(PrinterSetupPaper, TheLanguageNamesAutomaticButNotThePrintersOwnSources) {
  TChineseLanguage cht;
  for (const bool withSources : {false, true}) {
    SCOPED_TRACE(withSources);
    TPrinterPaperState state = ThreeTrays();
    if (!withSources) state.BinNames = state.BinCodes = {};
    TFakePrinterPaper printer({state});
    TPreview p;
    RunSetup(p.preview, [&](TForm_PrinterSetup& setup) {
      EXPECT_EQ(setup.cxLabel3->text(), QString::fromUtf8("來源 :"));
      EXPECT_EQ(Items(setup.cxComboBox_Source), withSources ? state.BinNames : QStringList{QString::fromUtf8("自動")});
      setup.cxButton_OK->click();
    });
    ASSERT_EQ(printer.applied.size(), 1u);
    EXPECT_EQ(printer.applied[0].Bin, withSources ? "Lower" : "");
  }
}

// In Chinese the title the page setup proposes reads in Chinese, and a page
// printed with it shows it so.
TEST(PrinterSetupTitle, ThePresetTitleReadsInTheUsersLanguage) {
  TChineseLanguage cht;
  TPdfPrinter pdf;
  TPreview p;
  const std::string preset = "請在此輸入標題。";
  EXPECT_EQ(p.preview.Edit_Title->text().toStdString(), preset);
  RunSetup(p.preview, [&](TForm_PrinterSetup& setup) {
    EXPECT_EQ(setup.cxTextEdit_Title->text().toStdString(), preset);
    QTest::mouseClick(setup.cxCheckBox_Title, Qt::LeftButton);
    EXPECT_TRUE(setup.cxTextEdit_Title->isEnabled());
    if (!qEnvironmentVariableIsEmpty("QZ_GRAB_DIR"))
      setup.grab().save(qEnvironmentVariable("QZ_GRAB_DIR") + "/printersetup-title-cht.png");
    setup.cxButton_OK->click();
  });
  QTest::mouseClick(p.preview.cxButton_Print, Qt::LeftButton);
  // The one message says where the file went.
  ASSERT_EQ(p.host.messages.size(), 1u);
  EXPECT_NE(QString::fromStdString(p.host.messages[0]).indexOf(pdf.path), -1) << p.host.messages[0];
  EXPECT_EQ(PdfText(pdf.path).trimmed().toStdString(), preset);
}

// ---------------------------------------------------------------- a CUPS queue

// The program's printer on a queue of the scheduler; a PDF file again after.
struct TQueuePrinter {
  explicit TQueuePrinter(const QString& queue) {
    QPrinter& printer = CurrentPrinter();
    // A file name left from a PDF file would take the queue's job.
    printer.setOutputFileName(QString());
    printer.setOutputFormat(QPrinter::NativeFormat);
    printer.setPrinterName(queue);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
  }
  ~TQueuePrinter() {
    CurrentPrinter().setOutputFormat(QPrinter::PdfFormat);
    CurrentPrinter().setOutputFileName(dir.filePath("out.pdf"));
  }
  QTemporaryDir dir;
};

TEST(PrinterSetupCups, AQueuesTraysAreOfferedItsDefaultSelectedAndTheChosenOneReachesTheJob) {
  const QString fixtures = QZ_TEST_FIXTURES "/cups/";
  TCupsScheduler cups({{"Twin", fixtures + "twintray.ppd"}, {"One", fixtures + "onetray.ppd"}});
  ASSERT_TRUE(cups.Started()) << cups.Error().toStdString();
  TQueuePrinter queue("Twin");
  ASSERT_EQ(CurrentPrinter().outputFormat(), QPrinter::NativeFormat);
  ASSERT_EQ(CurrentPrinter().printerName(), "Twin");

  TChineseLanguage cht;
  TPreview p;
  // The queue's trays in its own words, its default (the lower one)
  // selected; the upper one chosen.
  RunSetup(p.preview, [&](TForm_PrinterSetup& setup) {
    EXPECT_EQ(Items(setup.cxComboBox_Source), QStringList({"Upper Tray", "Lower Tray"}));
    EXPECT_EQ(setup.cxComboBox_Source->currentText(), "Lower Tray");
    EXPECT_EQ(setup.cxComboBox_Size->currentData().toString(), "A4");
    EXPECT_TRUE(Items(setup.cxComboBox_Size).contains("US Letter"));
    if (!qEnvironmentVariableIsEmpty("QZ_GRAB_DIR")) {
      const QString grabs = qEnvironmentVariable("QZ_GRAB_DIR");
      setup.grab().save(grabs + "/printersetup-twintray.png");
      setup.cxComboBox_Source->showPopup();
      setup.cxComboBox_Source->view()->window()->grab().save(grabs + "/printersetup-twintray-sources.png");
      setup.cxComboBox_Source->hidePopup();
    }
    setup.cxComboBox_Source->setCurrentIndex(0);
    setup.cxButton_OK->click();
  });
  EXPECT_TRUE(p.host.messages.empty());
  EXPECT_EQ(CupsJobSource(CurrentPrinter()), "Upper");

  // The job asks the scheduler for the upper tray.
  ASSERT_TRUE(p.preview.ToolButtonPrintClick());
  const std::vector<int> jobs = cups.Jobs("Twin");
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(cups.JobAttribute(jobs[0], "InputSlot"), "Upper");
  EXPECT_EQ(cups.JobAttribute(jobs[0], "job-state"), "pending");

  // Opened again, the tray chosen is the one selected. The print dialog
  // changes to a queue without trays: the lists become that queue's, and the
  // tray chosen for the other one is dropped.
  QStringList sourcesAfterChange;
  {
    TModalAnswers answers([&](QWidget* modal, int n) {
      if (auto* setup = qobject_cast<TForm_PrinterSetup*>(modal)) {
        EXPECT_EQ(n, 0);
        EXPECT_EQ(setup->cxComboBox_Source->currentText(), "Upper Tray");
        QTimer::singleShot(0, setup, [setup, &sourcesAfterChange] {
          setup->cxButton_PrinterClick();
          sourcesAfterChange = Items(setup->cxComboBox_Source);
          setup->cxButton_OK->click();
        });
        return;
      }
      auto* dialog = qobject_cast<QPrintDialog*>(modal);
      ASSERT_NE(dialog, nullptr);
      auto* printers = dialog->findChild<QComboBox*>("printers");
      ASSERT_NE(printers, nullptr);
      const int one = printers->findText("One");
      ASSERT_GE(one, 0) << Items(printers).join(", ").toStdString();
      printers->setCurrentIndex(one);
      dialog->accept();
    });
    p.preview.ToolButton_PrnSetClick();
    EXPECT_EQ(answers.count, 2);
  }
  EXPECT_EQ(sourcesAfterChange, QStringList({QString::fromUtf8("自動")}));
  EXPECT_EQ(CurrentPrinter().printerName(), "One");
  EXPECT_EQ(CupsJobSource(CurrentPrinter()), "");
  ASSERT_TRUE(p.preview.ToolButtonPrintClick());
  const std::vector<int> oneJobs = cups.Jobs("One");
  ASSERT_EQ(oneJobs.size(), 1u);
  EXPECT_EQ(cups.JobAttribute(oneJobs[0], "InputSlot"), "");

  // The printer's own paper: a tray chosen for one queue and kept through a
  // change of queue is dropped when the other queue, which has no trays, is
  // set up; the tray of a queue that has them is kept.
  struct TCase {
    const char* queue;
    QString kept;
  };
  for (const TCase& c : {TCase{"One", ""}, TCase{"Twin", "Upper"}}) {
    SCOPED_TRACE(c.queue);
    CurrentPrinter().setPrinterName("Twin");
    SetCupsJobSource(CurrentPrinter(), "Upper");
    CurrentPrinter().setPrinterName(c.queue);
    ASSERT_EQ(CupsJobSource(CurrentPrinter()), "Upper");
    EXPECT_EQ(PrinterPaper().Read().Current.Bin, c.kept.isEmpty() ? "" : "Upper");
    PrinterPaper().Apply({"A4", "", true});
    EXPECT_EQ(CupsJobSource(CurrentPrinter()), c.kept);
  }
}

// On a computer without a print queue, Print says that no printer is
// installed; the print dialog of Setup > Printer offers a PDF file, and the
// pages go into the file named there. A PDF file that cannot be written is
// named in the message.
TEST(PrinterSetupCups, WithoutAPrinterPrintSaysSoAndThePrintDialogOffersAPdfFile) {
  TCupsScheduler cups({});
  ASSERT_TRUE(cups.Started()) << cups.Error().toStdString();
  ASSERT_TRUE(QPrinterInfo::availablePrinterNames().isEmpty());
  QTemporaryDir dir;
  // The program's printer as Qt makes it there.
  QPrinter& printer = CurrentPrinter();
  printer.setOutputFileName(QString());
  printer.setOutputFormat(QPrinter::NativeFormat);
  TPreview p;
  QTest::mouseClick(p.preview.cxButton_Print, Qt::LeftButton);
  EXPECT_EQ(p.host.messages, std::vector<std::string>{
                                 "No printer is installed. To print into a PDF file, choose it with Setup > Printer."});

  const QString path = dir.filePath("pages.pdf");
  QStringList offered;
  {
    TModalAnswers answers([&](QWidget* modal, int) {
      if (auto* setup = qobject_cast<TForm_PrinterSetup*>(modal)) {
        QTimer::singleShot(0, setup, [setup] {
          QTest::mouseClick(setup->cxButton_Printer, Qt::LeftButton);
          setup->cxButton_OK->click();
        });
        return;
      }
      auto* dialog = qobject_cast<QPrintDialog*>(modal);
      ASSERT_NE(dialog, nullptr);
      auto* printers = dialog->findChild<QComboBox*>("printers");
      auto* file = dialog->findChild<QLineEdit*>("filename");
      ASSERT_TRUE(printers && file);
      offered = Items(printers);
      if (!qEnvironmentVariableIsEmpty("QZ_GRAB_DIR"))
        dialog->grab().save(qEnvironmentVariable("QZ_GRAB_DIR") + "/printdialog-no-printer.png");
      const int pdf = printers->findText("Print to File (PDF)");
      if (pdf < 0) {
        dialog->reject();
        return;
      }
      printers->setCurrentIndex(pdf);
      file->setText(path);
      dialog->accept();
    });
    QTest::mouseClick(p.preview.cxButton_Setup, Qt::LeftButton);
    EXPECT_EQ(answers.count, 2);
  }
  EXPECT_EQ(offered.join(", ").toStdString(), "Print to File (PDF)");
  p.host.messages.clear();
  QTest::mouseClick(p.preview.cxButton_Print, Qt::LeftButton);
  EXPECT_EQ(p.host.messages,
            std::vector<std::string>{"Pages printed into the PDF file " + path.toStdString() + ": 1."});
  EXPECT_EQ(PdfPages(path), 1);

  // (The print dialog's Print made the printer it chose the program's.)
  const QString nowhere = dir.filePath("no folder/pages.pdf");
  CurrentPrinter().setOutputFileName(nowhere);
  p.host.messages.clear();
  QTest::mouseClick(p.preview.cxButton_Print, Qt::LeftButton);
  EXPECT_EQ(p.host.messages, std::vector<std::string>{"The PDF file " + nowhere.toStdString() +
                                                      " could not be written: " + std::strerror(ENOENT) + "."});
  CurrentPrinter().setOutputFileName(path);
}

}  // namespace

namespace {

// A print on a queue cancelled in its progress window after its first page
// sends nothing to the queue, and says so. (Qt's CUPS engine hands the pages
// printed so far to the queue when the painter ends.)
TEST(PrinterSetupCups, APrintCancelledOnAQueueSendsItNothing) {
  const QString fixtures = QZ_TEST_FIXTURES "/cups/";
  TCupsScheduler cups({{"Twin", fixtures + "twintray.ppd"}});
  ASSERT_TRUE(cups.Started()) << cups.Error().toStdString();
  TQueuePrinter queue("Twin");
  TPreview p;
  p.preview.PrintDialog1.Copies = 4;
  bool clicked = false;
  QTimer canceller;
  canceller.setInterval(0);
  QObject::connect(&canceller, &QTimer::timeout, [&] {
    auto* progress = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
    if (!progress || clicked || progress->value() < 1 || progress->value() >= 4) return;
    clicked = true;
    QTest::mouseClick(progress->findChild<QPushButton*>(), Qt::LeftButton);
  });
  canceller.start();
  EXPECT_FALSE(p.preview.ToolButtonPrintClick());
  canceller.stop();
  ASSERT_TRUE(clicked);
  EXPECT_TRUE(cups.Jobs("Twin").empty());
  ASSERT_EQ(p.host.messages.size(), 1u);
  EXPECT_TRUE(QString::fromStdString(p.host.messages[0])
                  .contains(QRegularExpression(
                      "^Printing cancelled with [1-3] of 4 pages printed: nothing was sent to the printer Twin\\.$")))
      << p.host.messages[0];
  // The next print is a job of its own, whole, not held.
  ASSERT_TRUE(p.preview.ToolButtonPrintClick());
  const std::vector<int> jobs = cups.Jobs("Twin");
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(cups.JobAttribute(jobs[0], "job-state"), "pending");
}

}  // namespace
