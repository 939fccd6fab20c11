// Print (Ctrl+P) with the XY chart in front: the print preview's page shows
// the chart's plot, not a blank page. The preview is shown through its real
// exec() and closed by its Close button.
#include <QDialog>
#include <QImage>
#include <QPushButton>
#include <QTest>

#include "dialoganswers.h"
#include "mainwindowtest.h"
#include "printpreview.h"
#include "usertyping.h"

namespace {

// The share of the page's pixels that are not paper.
double InkOn(QWidget* page) {
  const QImage image = page->grab().toImage();
  const QColor paper = image.pixelColor(2, 2);
  int ink = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) ink += image.pixelColor(x, y) != paper;
  return double(ink) / std::max(1, image.width() * image.height());
}

class XYChartPrint : public mwtest::MainWindowTest {};

}  // namespace

TEST_F(XYChartPrint, ThePreviewShowsTheChart) {
  CopyShippedEnglish();
  const std::string path = WriteStartStopExample();
  form = std::make_unique<TEBarMDIDemoMainForm>();
  TEBarMDIDemoMainForm& w = *form;
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  ASSERT_TRUE(w.ProjectCommands().OpenProjectFile(path));
  Act(w, "dxBarLargeButton_ViewXYChart")->trigger();
  ASSERT_EQ(w.Children().ActiveChildKind(), KindXYChart);

  double ink = -1;
  mwtest::DialogAnswers answers;
  answers.Dialog([&](QDialog& d) {
    auto* preview = qobject_cast<TForm_PrintPreview*>(&d);
    ASSERT_NE(preview, nullptr);
    QTest::qWaitForWindowExposed(preview);
    ink = InkOn(preview->TreeView1);
    if (!qEnvironmentVariableIsEmpty("QZ_GRAB_DIR"))
      preview->grab().save(qEnvironmentVariable("QZ_GRAB_DIR") + "/xychart_print_preview.png");
    QTest::mouseClick(preview->cxButton_Close, Qt::LeftButton);
  });
  usertyping::Press(&w, Qt::Key_P, Qt::ControlModifier);
  ASSERT_TRUE(QTest::qWaitFor([&] { return answers.Done() && !QApplication::activeModalWidget(); }, 60000));
  // The plot's frame, axes, grid and labels; a blank page holds only the
  // title and the page number.
  EXPECT_GT(ink, 0.05);
}
