// The print preview and page setup: pages on the screen, PDF files printed
// through the printer (read back with poppler's pdfinfo and pdftotext), the
// print order of copies, and what the page setup changes when.
#include <gtest/gtest.h>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cmath>

#include "ilfixture.h"
#include "ladderfixture.h"
#include "modalanswers.h"
#include "pdfpages.h"
#include "printersetup.h"
#include "printpreview.h"
#include "printsource.h"

namespace {

// The page number of a page's text: drawn last, it is the text's last word.
QString PageNumberOf(const QString& pageText) {
  // Any run of whitespace separates words and empty parts are dropped, so a line break or form
  // feed at the end of the text does not become an empty last word. A page without text gives an
  // empty string, which matches no page number.
  const QStringList words = pageText.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
  return words.isEmpty() ? QString() : words.last();
}

// Each line carries its own number twice, so it can be found again in the printed text: i = 7
// gives "MOV K7 D1007".
std::string ILProgram(int lines) {
  std::string text;
  for (int i = 0; i < lines; ++i) text += "MOV K" + std::to_string(i) + " D" + std::to_string(1000 + i) + "\r\n";
  return text;
}

// Network i (from 0) uses X, M and Y with that same number, while the printed numbers start at 1:
// i = 39 puts X39, M39 and Y39 into network 00040. The tests below rely on this offset of one.
std::vector<std::string> LadderProgram(int networks) {
  std::vector<std::string> lines;
  for (int i = 0; i < networks; ++i) {
    const std::string n = std::to_string(i);
    for (const std::string& l :
         {"LD X" + n, "AND M" + n, "OUT Y" + n, std::string("NETCMD "), std::string(""), std::string("NETEND")})
      lines.push_back(l);
  }
  return lines;
}

// An ASSERT in a helper leaves only the helper: if the window is never exposed the failure is
// recorded, but the calling test goes on.
void ShowPreview(TForm_PrintPreview& preview) {
  preview.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
}

TEST(PrintPreview, ILProgramPrintsEveryLineWithTitleAndPageNumbers) {
  TPdfPrinter pdf;
  TILFixture f(ILProgram(300));
  TForm_PrintPreview preview(nullptr, f.window.get());
  ShowPreview(preview);
  preview.CheckBox_Title->setChecked(true);
  preview.Edit_Title->setText("Pump station");
  preview.CheckBox_PageNo->setChecked(true);
  // The count is read after title and page number are switched on and before printing, so the PDF
  // is compared with the layout the preview had at that moment.
  const int pages = preview.Layout.PageCount;
  ASSERT_GT(pages, 3);
  EXPECT_EQ(preview.Layout.PageColumns, 1);
  ASSERT_TRUE(preview.ToolButtonPrintClick());
  EXPECT_EQ(PdfPages(pdf.path), pages);

  const QString text = PdfText(pdf.path);
  // The D numbers all have four digits and a space follows the K number, so no line's text is
  // contained in another's: "MOV K1 D1001" is not found in "MOV K10 D1010".
  for (int i = 0; i < 300; ++i) EXPECT_TRUE(text.contains(QString("MOV K%1 D%2").arg(i).arg(1000 + i))) << i;
  EXPECT_EQ(text.count("Pump station"), pages);
  for (int p = 1; p <= pages; ++p) EXPECT_EQ(PageNumberOf(PdfText(pdf.path, p)), QString::number(p));
}

TEST(PrintPreview, LadderPrintsNetworkNumbersAndOperands) {
  TPdfPrinter pdf;
  TLadderFixture ladder(LadderProgram(40));
  // The source is built on the ladder window and the preview gets a pointer to the source.
  // Declared in this order, the preview is destroyed first and the ladder window last.
  TLadderPrintSource source(*ladder.window);
  TForm_PrintPreview preview(nullptr, &source);
  ShowPreview(preview);
  preview.CheckBox_Title->setChecked(true);
  preview.Edit_Title->setText("Conveyor");
  preview.CheckBox_PageNo->setChecked(true);
  const int pages = preview.Layout.PageCount;
  ASSERT_GT(pages, 1);
  ASSERT_TRUE(preview.ToolButtonPrintClick());
  EXPECT_EQ(PdfPages(pdf.path), pages);
  const QString text = PdfText(pdf.path);
  // Samples from the start, the middle and the end: X0 belongs to network 1, M17 to network 18 and
  // Y39 to network 40.
  for (const char* word : {"00001", "00020", "00040", "X0", "M17", "Y39", "Conveyor"})
    EXPECT_TRUE(text.contains(word)) << word;
  EXPECT_EQ(text.count("Conveyor"), pages);
  // Pages run row by row: the last row's first page holds the last network.
  ASSERT_EQ(preview.Layout.PageColumns, 2);  // the outputs stand at the window's right edge
  // PDF pages count from 1 and run through a row's columns before the next row. With 3 rows of 2
  // columns the last row begins at page (3 - 1) * 2 + 1 = 5.
  const QString lastRow = PdfText(pdf.path, (preview.Layout.PageRows - 1) * preview.Layout.PageColumns + 1);
  EXPECT_TRUE(lastRow.contains("00040"));
  EXPECT_FALSE(lastRow.contains("00001"));
  // Page 2 is the right half of the first row, so the first network's output coil must be there.
  EXPECT_TRUE(PdfText(pdf.path, 2).contains("Y0"));
  // The window lays its own networks out again afterwards.
  EXPECT_EQ(ladder.window->Printing(), 0);
}

// Page breaks fall between two lines of the IL text, also where a page's
// height is no whole number of lines: every line is printed whole, on one
// page, and no ink touches the top or the foot of a page's text area.
TEST(PrintedPages, EndBetweenTwoILLines) {
  TPdfPrinter pdf;
  TILFixture f(ILProgram(300));
  TForm_PrintPreview preview(nullptr, f.window.get());
  ShowPreview(preview);
  const int lineHeight = QFontMetrics(TSynEditorForm::PrintFont()).height();
  // If the page height were a whole number of lines, breaks would fall between lines by themselves
  // and the test would prove nothing. The bottom margin is therefore raised a step at a time, from
  // 5 to 14 at most, until a remainder is left; if there is one already, the loop does not run.
  // The ASSERT after it catches the case that no margin helped.
  for (int mm = 5; preview.Layout.PageHeightUnits(true) % lineHeight == 0 && mm < 15; ++mm)
    preview.Edit_Bottom->setText(QString::number(mm));
  ASSERT_NE(preview.Layout.PageHeightUnits(true) % lineHeight, 0);
  QTest::mouseClick(preview.cxButton_Print, Qt::LeftButton);
  const int pages = PdfPages(pdf.path);
  ASSERT_EQ(pages, preview.Layout.PageCount);
  ASSERT_GT(pages, 5);

  // 0 stands for "not found yet", which works because pages count from 1.
  std::vector<int> pageOfLine(300, 0);
  const TPageLayout& layout = preview.Layout;
  constexpr int Dpi = 150;
  // Scale / 600 is the size of a page unit in inches, and Dpi turns it into pixels of the rendered
  // page: a Scale of 6 would give 6 / 600 * 150 = 1.5 pixels.
  const double px = double(layout.Scale) / 600 * Dpi;  // pixels of a page unit
  for (int p = 1; p <= pages; ++p) {
    const QString text = PdfText(pdf.path, p);
    for (int i = 0; i < 300; ++i)
      if (text.contains(QRegularExpression(QString("\\bMOV K%1 D%2\\b").arg(i).arg(1000 + i)))) {
        // An entry that is already set means the line was found on an earlier page too, as happens
        // when a break cuts through it and both halves carry its text.
        EXPECT_EQ(pageOfLine[size_t(i)], 0) << "line " << i << " on pages " << pageOfLine[size_t(i)] << " and " << p;
        pageOfLine[size_t(i)] = p;
      }
    // The first and last rows of pixels of the text area stay white.
    const QImage image = PdfPageImage(pdf.path, p, Dpi);
    // The first two pages are saved as pictures for looking at when QZ_GRAB_DIR is set; the result
    // of the test does not depend on it.
    if (p <= 2 && !qEnvironmentVariableIsEmpty("QZ_GRAB_DIR"))
      image.save(qEnvironmentVariable("QZ_GRAB_DIR") + QString("/printed-il-page%1.png").arg(p));
    const int left = int(layout.MarginLeft * px), right = int((layout.PageWidthUnits(false) - layout.MarginRight) * px);
    // The top is rounded up here and the foot is rounded down below, so the pixel rows probed lie
    // wholly inside the text area and not half in the margin.
    const int top = int(std::ceil(layout.MarginTop * px));
    const int foot = int((layout.MarginTop + layout.PageHeightUnits(true)) * px);
    // The two uppermost and the two lowest rows are probed over the whole width between the
    // margins. Grey runs from 0 for black to 255 for white; the limit of 160 lets faint edge
    // smoothing pass but not the stroke of a cut letter.
    for (int y : {top, top + 1, foot - 2, foot - 1})
      for (int x = left; x < right; ++x)
        ASSERT_GT(qGray(image.pixel(x, y)), 160) << "page " << p << " at " << x << "," << y;
  }
  for (int i = 0; i < 300; ++i) EXPECT_NE(pageOfLine[size_t(i)], 0) << "line " << i << " printed whole nowhere";
  // With every line found on just one page, rising page numbers show that the lines also keep
  // their order across the breaks.
  EXPECT_TRUE(std::is_sorted(pageOfLine.begin(), pageOfLine.end()));
}

// Page breaks fall between two networks: every page of the first column
// begins with a network's number band, and a network's contacts are printed
// on the page of its number.
TEST(PrintedPages, EndBetweenTwoLadderNetworks) {
  TPdfPrinter pdf;
  TLadderFixture ladder(LadderProgram(60));
  TLadderPrintSource source(*ladder.window);
  TForm_PrintPreview preview(nullptr, &source);
  ShowPreview(preview);
  QTest::mouseClick(preview.cxButton_Print, Qt::LeftButton);
  const TPageLayout& layout = preview.Layout;
  ASSERT_EQ(PdfPages(pdf.path), layout.PageCount);
  ASSERT_GT(layout.PageRows, 2);

  // The same conversion as for pixels above, with 72 points to the inch, because the word
  // positions read from the PDF are in points.
  const double pt = double(layout.Scale) / 600 * 72;  // points of a page unit
  const double top = layout.MarginTop * pt;
  static const QRegularExpression number("^[0-9]{5}$");
  // There are 61 entries so that the printed number, 1 to 60, is the index itself; entry 0 stays
  // unused.
  std::vector<int> pageOfNetwork(61, 0);
  for (int row = 0; row < layout.PageRows; ++row) {
    // Only the first column is read, since the network numbers and contacts stand there: with 2
    // columns these are pages 1, 3, 5 and so on.
    const int page = row * layout.PageColumns + 1;
    SCOPED_TRACE(page);
    std::vector<TPdfWord> words = PdfWords(pdf.path, page);
    if (row == 1 && !qEnvironmentVariableIsEmpty("QZ_GRAB_DIR"))
      PdfPageImage(pdf.path, page, 100).save(qEnvironmentVariable("QZ_GRAB_DIR") + "/printed-ladder-page.png");
    ASSERT_FALSE(words.empty());
    // y grows downwards from the top of the page, so the smallest yMin belongs to the topmost
    // word. The order in which the words are listed need not follow their position.
    const auto first = std::min_element(words.begin(), words.end(),
                                        [](const TPdfWord& a, const TPdfWord& b) { return a.yMin < b.yMin; });
    EXPECT_TRUE(number.match(first->text).hasMatch()) << first->text.toStdString();
    // Being a number is not enough: it must also begin less than 6 points below the top margin, so
    // that no rest of the previous network and no gap comes before it.
    EXPECT_LT(first->yMin - top, 6) << first->text.toStdString() << " " << first->yMin << " " << top;
    QStringList texts;
    // All texts of the page are gathered first, because a network's contacts may come before or
    // after its number in the list.
    for (const TPdfWord& w : words) texts << w.text;
    for (const TPdfWord& w : words) {
      if (!number.match(w.text).hasMatch()) continue;
      const int n = w.text.toInt();
      ASSERT_TRUE(n >= 1 && n <= 60) << n;
      EXPECT_EQ(pageOfNetwork[size_t(n)], 0) << "network " << n << " on two pages";
      pageOfNetwork[size_t(n)] = page;
      // Network n was written with operands n - 1: number 00017 needs X16 and M16 on the same
      // page.
      EXPECT_TRUE(texts.contains(QString("X%1").arg(n - 1))) << n;
      EXPECT_TRUE(texts.contains(QString("M%1").arg(n - 1))) << n;
    }
  }
  for (int n = 1; n <= 60; ++n) EXPECT_NE(pageOfNetwork[size_t(n)], 0) << n;
}

TEST(PrintPreview, CopiesRepeatPagesCollatedOrNot) {
  struct TCase {
    bool collate;
    QStringList order;
  };
  // Two copies of pages 2 to 3: collated, the whole range is repeated (2, 3, 2, 3); not collated,
  // each page is repeated before the next one (2, 2, 3, 3).
  for (const TCase& c : {TCase{true, {"2", "3", "2", "3"}}, TCase{false, {"2", "2", "3", "3"}}}) {
    SCOPED_TRACE(c.collate);
    TPdfPrinter pdf;
    TILFixture f(ILProgram(200));
    TForm_PrintPreview preview(nullptr, f.window.get());
    ShowPreview(preview);
    preview.CheckBox_PageNo->setChecked(true);
    ASSERT_GE(preview.Layout.PageCount, 3);
    // The range and copies are put straight into the preview's print settings, where the print
    // dialog would leave them. PageNumbers makes FromPage and ToPage count; both are included and
    // start at 1.
    preview.PrintDialog1.PageNumbers = true;
    preview.PrintDialog1.FromPage = 2;
    preview.PrintDialog1.ToPage = 3;
    preview.PrintDialog1.Copies = 2;
    preview.PrintDialog1.Collate = c.collate;
    // Moving to the second page first lets the check after printing tell a restored page from a
    // reset to index 0.
    preview.NextCmdExecute();
    ASSERT_TRUE(preview.ToolButtonPrintClick());
    EXPECT_EQ(preview.PageIndex, 1);  // the page shown before printing
    ASSERT_EQ(PdfPages(pdf.path), 4);
    QStringList order;
    // The number printed is the page's number in the document, not its place in the PDF, so it
    // shows which page each sheet repeats.
    for (int p = 1; p <= 4; ++p) order << PageNumberOf(PdfText(pdf.path, p));
    EXPECT_EQ(order, c.order);
  }
}

TEST(PrintPreview, PagesStatusAndZoomOnTheScreen) {
  TPdfPrinter pdf;
  TILFixture f(ILProgram(200));
  TForm_PrintPreview preview(nullptr, f.window.get());
  ShowPreview(preview);
  const int pages = preview.Layout.PageCount;
  // The status text counts pages from 1, PageIndex from 0.
  EXPECT_EQ(preview.StatusPanel1->text(), QString("Page1 / %1").arg(pages));
  EXPECT_EQ(preview.StatusPanel0->text(), "Zoom : Page Width");
  preview.NextCmdExecute();
  EXPECT_EQ(preview.StatusPanel1->text(), QString("Page2 / %1").arg(pages));
  preview.LastCmdExecute();
  // Going on from the last page stays there, as going back from the first does below; neither
  // wraps round nor leaves the range.
  preview.NextCmdExecute();
  EXPECT_EQ(preview.PageIndex, pages - 1);
  preview.FirstCmdExecute();
  preview.PrevCmdExecute();
  EXPECT_EQ(preview.PageIndex, 0);

  // The zoom button and Alt+Z: 100 %, then doubling up to 400 %; a right
  // click on the page halves.
  preview.ToolButton3Click();
  EXPECT_EQ(preview.Zoom, 100);
  // At 100 % a page unit is one pixel on the screen, so the panel's width is the page's width in
  // units.
  EXPECT_EQ(preview.Panel_Front->width(), preview.Layout.PageWidthUnits(false));
  QTest::keyClick(&preview, Qt::Key_Z, Qt::AltModifier);
  EXPECT_EQ(preview.Zoom, 200);
  EXPECT_EQ(preview.StatusPanel0->text(), "Zoom : 200 %");
  QTest::mouseClick(preview.TreeView1, Qt::RightButton);
  EXPECT_EQ(preview.Zoom, 100);

  // The page shows the IL lines in black on white, the margins empty.
  preview.Fitto1Click(ZoomWholePage);
  preview.repaint();
  const QImage page = preview.TreeView1->grab().toImage();
  int dark = 0;
  for (int y = 0; y < page.height(); ++y)
    for (int x = 0; x < page.width(); ++x) dark += qGray(page.pixel(x, y)) < 100;
  EXPECT_GT(dark, 500);
  // 18 page units, the left margin a new preview starts with, converted to pixels of the grabbed
  // picture and less one for rounding. A picture 600 pixels wide of a page of 800 units gives 600
  // * 18 / 800 - 1 = 12.
  const int marginPixels = page.width() * 18 / preview.Layout.PageWidthUnits(false) - 1;
  for (int y = 0; y < page.height(); ++y)
    for (int x = 0; x < marginPixels; ++x) ASSERT_GT(qGray(page.pixel(x, y)), 200) << x << "," << y;
}

TEST(PrintPreview, WithoutASourceOnePageWithTitleAndPageNumberOnly) {
  TPdfPrinter pdf;
  TFakeEditorHost host;
  TForm_PrintPreview preview(nullptr, nullptr);
  ShowPreview(preview);
  EXPECT_EQ(preview.Layout.PageCount, 1);
  preview.CheckBox_Title->setChecked(true);
  preview.Edit_Title->setText("XY path");
  preview.CheckBox_PageNo->setChecked(true);
  ASSERT_TRUE(preview.ToolButtonPrintClick());
  EXPECT_EQ(PdfPages(pdf.path), 1);
  const QString text = PdfText(pdf.path);
  EXPECT_TRUE(text.contains("XY path"));
  // Comparing the complete list of words, not just looking for the title, shows that nothing else
  // is drawn on the page.
  EXPECT_EQ(text.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts), QStringList({"XY", "path", "1"}));
}

TEST(PrintPreview, MarginEditsAreTakenOrRefused) {
  TPdfPrinter pdf;
  TILFixture f(ILProgram(20));
  TForm_PrintPreview preview(nullptr, f.window.get());
  ShowPreview(preview);
  EXPECT_EQ(preview.Layout.MarginLeft, 18);
  // The fraction is cut off, not rounded: 20.9 gives the same margin as 20.
  preview.Edit_Left->setText("20.9");
  EXPECT_EQ(preview.Layout.MarginLeft, MarginUnitsTyped(20, preview.logicalDpiY()));
  // Both refused texts are covered by the one check that follows: had "wide" been taken as 0 or
  // anything else, the margin of 20 would be lost by then.
  preview.Edit_Left->setText("wide");
  preview.Edit_Left->setText("500");  // wider than the page
  EXPECT_EQ(preview.Layout.MarginLeft, MarginUnitsTyped(20, preview.logicalDpiY()));
}

TEST(PrinterSetup, MarginsShowBeforeOkOrientationOnlyAfterOkCancelTakesBackWhatWasPushed) {
  TPdfPrinter pdf;
  TILFixture f(ILProgram(100));
  TForm_PrintPreview preview(nullptr, f.window.get());
  ShowPreview(preview);
  const int portraitWidth = preview.Layout.PrinterWidth;
  ASSERT_LT(portraitWidth, preview.Layout.PrinterHeight);

  const int leftBefore = preview.Layout.MarginLeft;
  const QString leftText = preview.Edit_Left->text();
  // -1 shows that the answer below never ran: neither value can then match the expected one.
  int leftSeen = -1, widthSeen = -1;
  {
    // The callback runs while the page setup is open, so it can watch the preview before OK or
    // Cancel is clicked. The block ends this answerer's life before the next one is created.
    TModalAnswers answers([&](QWidget* modal, int) {
      auto* setup = qobject_cast<TForm_PrinterSetup*>(modal);
      ASSERT_NE(setup, nullptr);
      setup->cxTextEdit_Left->setText("30");
      leftSeen = preview.Layout.MarginLeft;
      setup->cxRadioButton_L->setChecked(true);
      widthSeen = preview.Layout.PrinterWidth;
      setup->cxButton_Cancel->click();
    });
    preview.ToolButton_PrnSetClick();
  }
  EXPECT_EQ(leftSeen, MarginUnitsTyped(30, preview.logicalDpiY()));
  EXPECT_EQ(widthSeen, portraitWidth);               // the paper turns only with OK
  EXPECT_EQ(preview.Layout.MarginLeft, leftBefore);  // Cancel takes the margin back
  EXPECT_EQ(preview.Edit_Left->text(), leftText);
  EXPECT_EQ(preview.Layout.PrinterWidth, portraitWidth);

  {
    TModalAnswers answers([&](QWidget* modal, int) {
      auto* setup = qobject_cast<TForm_PrinterSetup*>(modal);
      // The dialog opened again must start from the old margin, so Cancel left nothing behind in
      // the dialog's fields either.
      EXPECT_EQ(setup->cxTextEdit_Left->text(), leftText);
      setup->cxTextEdit_Left->setText("30");
      setup->cxRadioButton_L->setChecked(true);
      setup->cxCheckBox_PageNo->setChecked(true);
      setup->cxButton_OK->click();
    });
    preview.ToolButton_PrnSetClick();
  }
  EXPECT_GT(preview.Layout.PrinterWidth, preview.Layout.PrinterHeight);
  // The layout must follow the printer itself, not merely swap its own width and height.
  EXPECT_EQ(preview.Layout.PrinterWidth, PrinterPageSize(CurrentPrinter()).width());
  EXPECT_TRUE(preview.CheckBox_PageNo->isChecked());
  EXPECT_EQ(preview.Edit_Left->text(), "30");  // OK keeps the margin
  EXPECT_EQ(preview.Layout.PageHeightUnits(false), preview.Layout.PrinterHeight / preview.Layout.Scale);
}

TEST(PrinterSetup, OkWithNoPaperSizeChosenKeepsThePrintersSize) {
  TPdfPrinter pdf;
  TILFixture f(ILProgram(100));
  TForm_PrintPreview preview(nullptr, f.window.get());
  ShowPreview(preview);
  // The size is changed on the shared printer after the preview is open, so any size written by OK
  // from the preview's or dialog's own data would show up as something other than Legal.
  CurrentPrinter().setPageSize(QPageSize(QPageSize::Legal));
  {
    TModalAnswers answers([&](QWidget* modal, int) {
      auto* setup = qobject_cast<TForm_PrinterSetup*>(modal);
      ASSERT_NE(setup, nullptr);
      // Index -1 is a combo box without a selection; OK must not look up a paper size with it.
      setup->cxComboBox_Size->setCurrentIndex(-1);
      setup->cxButton_OK->click();
    });
    preview.ToolButton_PrnSetClick();
  }
  EXPECT_EQ(CurrentPrinter().pageLayout().pageSize().id(), QPageSize::Legal);
}

}  // namespace

namespace {

TEST(PrinterSetup, PrintDialogRangeAndCopiesReachThePreviewOnOk) {
  TPdfPrinter pdf;
  TILFixture f(ILProgram(200));
  TForm_PrintPreview preview(nullptr, f.window.get());
  ShowPreview(preview);
  {
    TModalAnswers answers([&](QWidget* modal, int n) {
      if (auto* setup = qobject_cast<TForm_PrinterSetup*>(modal)) {
        if (n == 0) {
          // Clicking the printer button opens a second modal dialog and returns only when that is
          // closed. Posted to the event loop, the click runs after this callback has returned, so
          // the callback is free to answer the print dialog; OK follows once that dialog is gone.
          // With setup as the context, the call is dropped if the dialog is destroyed first.
          QTimer::singleShot(0, setup, [setup] {
            setup->cxButton_PrinterClick();
            setup->cxButton_OK->click();
          });
        }
        return;
      }
      auto* dialog = qobject_cast<QPrintDialog*>(modal);
      ASSERT_NE(dialog, nullptr);
      // The platform dialog's own controls.
      auto* range = dialog->findChild<QRadioButton*>("printRange");
      // findChild gives null when no child has that name and type, so all the controls are checked
      // together before the first is used.
      auto* from = dialog->findChild<QSpinBox*>("from");
      auto* to = dialog->findChild<QSpinBox*>("to");
      auto* copies = dialog->findChild<QSpinBox*>("copies");
      auto* collate = dialog->findChild<QCheckBox*>("collate");
      ASSERT_TRUE(range && from && to && copies && collate);
      range->setChecked(true);
      from->setValue(2);
      to->setValue(3);
      copies->setValue(2);
      collate->setChecked(false);
      dialog->accept();
    });
    preview.ToolButton_PrnSetClick();
  }
  EXPECT_EQ(preview.PrintDialog1.MaxPage, preview.Layout.PageCount);
  EXPECT_TRUE(preview.PrintDialog1.PageNumbers);
  EXPECT_EQ(preview.PrintDialog1.FromPage, 2);
  EXPECT_EQ(preview.PrintDialog1.ToPage, 3);
  EXPECT_EQ(preview.PrintDialog1.Copies, 2);
  EXPECT_FALSE(preview.PrintDialog1.Collate);
  // Were the count left in the printer as well, two copies repeated by the preview would come out
  // as four.
  EXPECT_EQ(CurrentPrinter().copyCount(), 1);  // pages are repeated by the preview
}

}  // namespace
