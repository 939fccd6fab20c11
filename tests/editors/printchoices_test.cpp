// The pages printed are the pages chosen in the print dialog (Setup >
// Printer), on a queue and into a PDF file: a range, a list, odd or even
// pages, last page first, with copies, whatever the queue's own defaults; a
// choice stays until the user changes it, through other page settings and
// when the dialog opens again, and the dialog's Cancel, or the page setup's
// Cancel after the dialog's Print, leaves the printer, the file, its paper
// and every choice as they were. Each row works the page setup and Qt's print dialog through
// their real exec(), then prints; it is judged by what reached the
// scheduler the test starts (the job's document and options) or the PDF
// file, page by page by the page numbers printed on them.
#include <gtest/gtest.h>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

#include "cupsscheduler.h"
#include "ilfixture.h"
#include "modalanswers.h"
#include "pdfpages.h"
#include "printersetup.h"
#include "printpreview.h"

namespace {

// A page's number: drawn last, it is the text's last word.
QString PageNumberOf(const QString& pageText) {
  const QStringList words = pageText.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
  return words.isEmpty() ? QString() : words.last();
}

// The page numbers printed on a PDF file's pages, in order.
QStringList PrintedPages(const QString& pdf) {
  QStringList numbers;
  const int pages = PdfPages(pdf);
  for (int p = 1; p <= pages; ++p) numbers << PageNumberOf(PdfText(pdf, p));
  return numbers;
}

// "1", "2", ... "n".
QStringList Numbers(int first, int last, int step = 1) {
  QStringList numbers;
  for (int n = first; n <= last; n += step) numbers << QString::number(n);
  return numbers;
}

// ---------------------------------------------------------------- Qt's print dialog, by its controls' names

template <class T>
T* Control(QPrintDialog& d, const char* name) {
  T* control = d.findChild<T*>(name);
  EXPECT_NE(control, nullptr) << name;
  return control;
}

void PickRange(QPrintDialog& d, int from, int to) {
  Control<QRadioButton>(d, "printRange")->click();
  Control<QSpinBox>(d, "from")->setValue(from);
  Control<QSpinBox>(d, "to")->setValue(to);
}

void ListPages(QPrintDialog& d, const QString& pages) {
  Control<QRadioButton>(d, "pagesRadioButton")->click();
  auto* list = Control<QLineEdit>(d, "pagesLineEdit");
  list->selectAll();
  QTest::keyClicks(list, pages);
}

// 0 all, 1 odd, 2 even pages.
void PickPageSet(QPrintDialog& d, int set) { Control<QComboBox>(d, "pageSetCombo")->setCurrentIndex(set); }

void TypeCopies(QPrintDialog& d, int copies) {
  auto* box = Control<QSpinBox>(d, "copies");
  box->setFocus();
  box->selectAll();
  QTest::keyClicks(box, QString::number(copies));
}

void PickPrinter(QPrintDialog& d, const QString& name) {
  auto* printers = Control<QComboBox>(d, "printers");
  const int index = printers->findText(name);
  ASSERT_GE(index, 0) << name.toStdString();
  printers->setCurrentIndex(index);
}

void PickPdfFile(QPrintDialog& d, const QString& path) {
  PickPrinter(d, "Print to File (PDF)");
  auto* file = Control<QLineEdit>(d, "filename");
  file->selectAll();
  QTest::keyClicks(file, path);
}

void Press(QPrintDialog& d, QDialogButtonBox::StandardButton which) {
  QAbstractButton* button = Control<QDialogButtonBox>(d, "")->button(which);
  ASSERT_NE(button, nullptr);
  QTest::mouseClick(button, Qt::LeftButton);
}

// ---------------------------------------------------------------- the rows

// One opening of the page setup: what is done in it before and after its
// Printer button, in the print dialog, and how it closes.
struct TSession {
  std::function<void(TForm_PrinterSetup&)> before;
  std::function<void(QPrintDialog&)> dialog;  // ends with Print or Cancel
  std::function<void(TForm_PrinterSetup&)> after;
  bool ok = true;
};

struct TChoiceRow {
  const char* name;
  bool startOnPdf;  // the PDF file is the destination at first, else the queue "Twin"
  std::vector<TSession> sessions;
  // Where the pages go: "" the PDF file, else a queue.
  QString printedOn;
  // The page numbers printed, in order, for a document of so many pages.
  std::function<QStringList(int pages)> expected;
  // The print dialog as it opens once more (then cancelled).
  std::function<void(QPrintDialog&)> reopened;
  bool landscape = false;
  // The paper the pages are printed on, as pdfinfo names it ("A4",
  // "letter"); any when empty.
  const char* paper = "";
  // Defaults of the queue "Twin" for the jobs that do not say.
  std::vector<std::pair<QString, QString>> queueDefaults = {};
};

void PrintTo(const TChoiceRow& r, std::ostream* os) { *os << r.name; }

// The PDF file chosen in the rows that choose one (each its own folder).
QString ChosenPdf() {
  static QTemporaryDir dir;
  static int n = 0;
  return dir.filePath(QString("chosen%1.pdf").arg(++n));
}

const TChoiceRow Rows[] = {
    {"ARangeAndCopiesStayWhenOtherPageSettingsChange",
     false,
     {{nullptr,
       [](QPrintDialog& d) {
         PickRange(d, 2, 4);
         TypeCopies(d, 2);
         Press(d, QDialogButtonBox::Ok);
       },
       [](TForm_PrinterSetup& s) {
         s.cxCheckBox_Title->click();
         s.cxCheckBox_FitPage->click();
         s.cxCheckBox_FitPage->click();
         s.cxTextEdit_Left->setText("6");
       }}},
     "Twin",
     [](int) { return QStringList{"2", "2", "3", "3", "4", "4"}; },
     [](QPrintDialog& d) {
       EXPECT_TRUE(Control<QRadioButton>(d, "printRange")->isChecked());
       EXPECT_EQ(Control<QSpinBox>(d, "from")->value(), 2);
       EXPECT_EQ(Control<QSpinBox>(d, "to")->value(), 4);
       EXPECT_EQ(Control<QSpinBox>(d, "copies")->value(), 2);
     }},
    {"AListOfPagesPrintsThosePagesOnceOnAQueue",
     false,
     {{nullptr,
       [](QPrintDialog& d) {
         ListPages(d, "2,4");
         Press(d, QDialogButtonBox::Ok);
       },
       nullptr}},
     "Twin",
     [](int) {
       return QStringList{"2", "4"};
     },
     [](QPrintDialog& d) {
       EXPECT_TRUE(Control<QRadioButton>(d, "pagesRadioButton")->isChecked());
       EXPECT_EQ(Control<QLineEdit>(d, "pagesLineEdit")->text(), "2,4");
     }},
    {"AListOfPagesPrintsThosePagesOnceIntoAPdfFile",
     false,
     {{nullptr,
       [](QPrintDialog& d) {
         ListPages(d, "1,3-4");
         PickPdfFile(d, ChosenPdf());
         Press(d, QDialogButtonBox::Ok);
       },
       nullptr}},
     "",
     [](int) {
       return QStringList{"1", "3", "4"};
     },
     nullptr},
    {"EvenPagesOfARangeOnAQueue",
     false,
     {{nullptr,
       [](QPrintDialog& d) {
         PickRange(d, 2, 5);
         PickPageSet(d, 2);
         Press(d, QDialogButtonBox::Ok);
       },
       nullptr}},
     "Twin",
     [](int) {
       return QStringList{"2", "4"};
     },
     [](QPrintDialog& d) { EXPECT_EQ(Control<QComboBox>(d, "pageSetCombo")->currentIndex(), 2); }},
    {"OddPagesOfTheWholeDocumentOnAQueue",
     false,
     {{nullptr,
       [](QPrintDialog& d) {
         PickPageSet(d, 1);
         Press(d, QDialogButtonBox::Ok);
       },
       nullptr}},
     "Twin",
     [](int pages) { return Numbers(1, pages, 2); },
     nullptr},
    {"LastPageFirstWithCopies",
     false,
     {{nullptr,
       [](QPrintDialog& d) {
         PickRange(d, 1, 3);
         TypeCopies(d, 2);
         Control<QCheckBox>(d, "collate")->click();
         Control<QCheckBox>(d, "reverse")->click();
         Press(d, QDialogButtonBox::Ok);
       },
       nullptr}},
     "Twin",
     [](int) { return QStringList{"3", "2", "1", "3", "2", "1"}; },
     [](QPrintDialog& d) {
       EXPECT_TRUE(Control<QCheckBox>(d, "reverse")->isChecked());
       EXPECT_TRUE(Control<QCheckBox>(d, "collate")->isChecked());
     }},
    {"CancelLeavesThePdfFileAndEveryChoice",
     true,
     {{nullptr,
       [](QPrintDialog& d) {
         PickRange(d, 2, 3);
         TypeCopies(d, 2);
         Press(d, QDialogButtonBox::Ok);
       },
       nullptr},
      {nullptr,
       [](QPrintDialog& d) {
         PickPrinter(d, "One");
         PickRange(d, 1, 5);
         TypeCopies(d, 4);
         Press(d, QDialogButtonBox::Cancel);
       },
       nullptr, false}},
     "",
     [](int) {
       return QStringList{"2", "2", "3", "3"};
     },
     [](QPrintDialog& d) {
       EXPECT_EQ(Control<QComboBox>(d, "printers")->currentText(), "Print to File (PDF)");
       EXPECT_TRUE(Control<QLineEdit>(d, "filename")->text().endsWith("/out.pdf"));
       EXPECT_EQ(Control<QSpinBox>(d, "from")->value(), 2);
       EXPECT_EQ(Control<QSpinBox>(d, "to")->value(), 3);
       EXPECT_EQ(Control<QSpinBox>(d, "copies")->value(), 2);
     }},
    {"APdfFileChosenStaysChosen",
     true,
     {{nullptr, [](QPrintDialog& d) { Press(d, QDialogButtonBox::Ok); }, nullptr}},
     "",
     [](int pages) { return Numbers(1, pages); },
     nullptr},
    {"SetupCancelAfterThePrintDialogsPrintLeavesThePdfFileItsPaperAndEveryChoice",
     true,
     {{nullptr,
       [](QPrintDialog& d) {
         PickRange(d, 2, 3);
         Press(d, QDialogButtonBox::Ok);
       },
       nullptr},
      {nullptr,
       [](QPrintDialog& d) {
         PickPrinter(d, "Letter");
         PickRange(d, 1, 5);
         TypeCopies(d, 4);
         Press(d, QDialogButtonBox::Ok);
       },
       nullptr, false}},
     "",
     [](int) {
       return QStringList{"2", "3"};
     },
     [](QPrintDialog& d) {
       EXPECT_EQ(Control<QComboBox>(d, "printers")->currentText(), "Print to File (PDF)");
       EXPECT_TRUE(Control<QLineEdit>(d, "filename")->text().endsWith("/out.pdf"));
       EXPECT_EQ(Control<QSpinBox>(d, "from")->value(), 2);
       EXPECT_EQ(Control<QSpinBox>(d, "to")->value(), 3);
       EXPECT_EQ(Control<QSpinBox>(d, "copies")->value(), 1);
     },
     false,
     "A4"},
    {"TheQueuesOwnDefaultsChooseAndRepeatNoPage",
     false,
     {{nullptr,
       [](QPrintDialog& d) {
         PickRange(d, 1, 2);
         Press(d, QDialogButtonBox::Ok);
       },
       nullptr}},
     "Twin",
     [](int) {
       return QStringList{"1", "2"};
     },
     nullptr,
     false,
     "A4",
     {{"copies-default", "2"}, {"page-set-default", "odd"}, {"outputorder-default", "reverse"}}},
    {"TheOrientationStaysWhenAnotherPrinterIsPicked",
     false,
     {{[](TForm_PrinterSetup& s) { s.cxRadioButton_L->click(); },
       [](QPrintDialog& d) {
         PickPrinter(d, "One");
         Press(d, QDialogButtonBox::Ok);
       },
       [](TForm_PrinterSetup& s) { EXPECT_TRUE(s.cxRadioButton_L->isChecked()); }}},
     "One",
     [](int pages) { return Numbers(1, pages); },
     nullptr,
     true},
};

class PrintChoices : public ::testing::TestWithParam<TChoiceRow> {};

// The page setup opened from the preview's Setup button, its Printer button
// clicked between the session's steps; the print dialog answered by the
// session.
void RunSession(TForm_PrintPreview& preview, const TSession& session) {
  int dialogs = 0;
  TModalAnswers answers([&](QWidget* modal, int) {
    if (auto* setup = qobject_cast<TForm_PrinterSetup*>(modal)) {
      QTimer::singleShot(0, setup, [setup, &session] {
        if (session.before) session.before(*setup);
        QTest::mouseClick(setup->cxButton_Printer, Qt::LeftButton);
        if (session.after) session.after(*setup);
        QTest::mouseClick(session.ok ? setup->cxButton_OK : setup->cxButton_Cancel, Qt::LeftButton);
      });
    } else if (auto* dialog = qobject_cast<QPrintDialog*>(modal)) {
      ++dialogs;
      session.dialog(*dialog);
      if (dialog->isVisible()) {
        ADD_FAILURE() << "the print dialog was left open";
        dialog->reject();
      }
    } else {
      ADD_FAILURE() << "unexpected window " << modal->metaObject()->className();
      modal->close();
    }
  });
  QTest::mouseClick(preview.cxButton_Setup, Qt::LeftButton);
  EXPECT_EQ(dialogs, 1);
}

TEST_P(PrintChoices, ThePagesPrintedAreThePagesChosen) {
  const TChoiceRow& row = GetParam();
  const QString fixtures = QZ_TEST_FIXTURES "/cups/";
  // "Twin", the scheduler's default queue, "One", and "Letter", whose paper
  // is US Letter; jobs stay queued.
  TCupsScheduler cups({{"Twin", fixtures + "twintray.ppd"},
                       {"One", fixtures + "onetray.ppd"},
                       {"Letter", fixtures + "lettertray.ppd"}});
  ASSERT_TRUE(cups.Started()) << cups.Error().toStdString();
  if (!row.queueDefaults.empty()) ASSERT_TRUE(cups.SetDefaults("Twin", row.queueDefaults));
  TPdfPrinter pdf;
  QPrinter& printer = CurrentPrinter();
  if (!row.startOnPdf) {
    printer.setOutputFileName(QString());
    printer.setOutputFormat(QPrinter::NativeFormat);
    printer.setPrinterName("Twin");
  }
  std::string il;
  for (int i = 0; i < 300; ++i) il += "MOV K" + std::to_string(i) + " D" + std::to_string(1000 + i) + "\r\n";
  TILFixture f(il);
  TForm_PrintPreview preview(nullptr, f.window.get());
  preview.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
  preview.CheckBox_PageNo->setChecked(true);
  ASSERT_GE(preview.Layout.PageCount, 5);

  for (const TSession& session : row.sessions) RunSession(preview, session);
  // (The print dialog's Print makes the printer it chose the program's.)
  const QString file =
      CurrentPrinter().outputFormat() == QPrinter::PdfFormat ? CurrentPrinter().outputFileName() : QString();
  f.host.messages.clear();
  QTest::mouseClick(preview.cxButton_Print, Qt::LeftButton);
  const QStringList expected = row.expected(preview.Layout.PageCount);
  ASSERT_EQ(f.host.messages.size(), 1u);

  if (row.printedOn.isEmpty()) {
    ASSERT_FALSE(file.isEmpty());
    EXPECT_EQ(f.host.messages[0],
              "Pages printed into the PDF file " + file.toStdString() + ": " + std::to_string(expected.size()) + ".");
    EXPECT_EQ(PrintedPages(file).join(","), expected.join(","));
    EXPECT_TRUE(cups.Jobs("").empty());
    if (*row.paper) EXPECT_TRUE(RunPoppler("pdfinfo", {file}).contains(QString("(%1)").arg(row.paper)));
  } else {
    EXPECT_EQ(f.host.messages[0], "Pages sent to the printer " + row.printedOn.toStdString() + ": " +
                                      std::to_string(expected.size()) +
                                      ". The printer is paused: they wait in its queue until it is resumed.");
    const std::vector<int> jobs = cups.Jobs(row.printedOn);
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(cups.Jobs("").size(), 1u);
    // The scheduler prints the document as it is: it is asked to choose,
    // order or repeat no page, whatever the queue's own defaults.
    EXPECT_EQ(cups.JobAttribute(jobs[0], "page-ranges"), "");
    EXPECT_EQ(cups.JobAttribute(jobs[0], "page-set"), "all");
    EXPECT_EQ(cups.JobAttribute(jobs[0], "outputorder"), "normal");
    EXPECT_EQ(cups.JobAttribute(jobs[0], "copies"), "1");
    const QString document = cups.JobDocument(jobs[0]);
    EXPECT_EQ(PrintedPages(document).join(","), expected.join(","));
    const QString info = RunPoppler("pdfinfo", {document});
    const QRegularExpressionMatch size = QRegularExpression("Page size:\\s+([0-9.]+) x ([0-9.]+)").match(info);
    ASSERT_TRUE(size.hasMatch()) << info.toStdString();
    EXPECT_EQ(size.captured(1).toDouble() > size.captured(2).toDouble(), row.landscape) << info.toStdString();
    if (*row.paper) EXPECT_TRUE(info.contains(QString("(%1)").arg(row.paper))) << info.toStdString();
  }

  if (row.reopened) {
    TSession look{nullptr,
                  [&row](QPrintDialog& d) {
                    if (!qEnvironmentVariableIsEmpty("QZ_GRAB_DIR"))
                      d.grab().save(qEnvironmentVariable("QZ_GRAB_DIR") + "/printdialog-" + row.name + ".png");
                    row.reopened(d);
                    Press(d, QDialogButtonBox::Cancel);
                  },
                  nullptr, false};
    RunSession(preview, look);
  }
}

INSTANTIATE_TEST_SUITE_P(PrintDialog, PrintChoices, ::testing::ValuesIn(Rows),
                         [](const ::testing::TestParamInfo<TChoiceRow>& info) { return std::string(info.param.name); });

}  // namespace
