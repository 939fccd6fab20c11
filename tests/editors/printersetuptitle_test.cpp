// The title box of the page setup: while it holds the preset text, taking
// the focus (a click, Tab) selects it whole, so that what the user types
// replaces it; a title of the user's own is edited where the click puts the
// caret.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "modalanswers.h"
#include "printersetup.h"
#include "printpreview.h"

namespace {

// Opens the page setup of a preview without a document, ticks "Title",
// gives the title box the focus with a click in its middle or with Tab,
// types `typed` and clicks OK; the preview's title after it.
QString TypeTitle(TForm_PrintPreview& preview, bool click, const QString& typed) {
  TModalAnswers answers([&](QWidget* modal, int) {
    auto* setup = qobject_cast<TForm_PrinterSetup*>(modal);
    if (!setup) return;
    EXPECT_TRUE(QTest::qWaitFor([setup] { return QApplication::activeWindow() == setup; }, 30000));
    if (!setup->cxCheckBox_Title->isChecked()) QTest::mouseClick(setup->cxCheckBox_Title, Qt::LeftButton);
    QLineEdit* title = setup->cxTextEdit_Title;
    EXPECT_TRUE(title->isEnabled());
    if (click) {
      QTest::mouseClick(title, Qt::LeftButton, {}, title->rect().center());
    } else {
      setup->cxCheckBox_Title->setFocus(Qt::MouseFocusReason);
      QTest::keyClick(setup->cxCheckBox_Title, Qt::Key_Tab);
    }
    EXPECT_TRUE(title->hasFocus());
    QTest::keyClicks(title, typed);
    setup->cxButton_OK->click();
  });
  preview.ToolButton_PrnSetClick();
  return preview.Edit_Title->text();
}

TEST(PrinterSetupTitle, ThePresetIsReplacedByWhatIsTyped) {
  QTemporaryDir dir;
  QPrinter& printer = CurrentPrinter();
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(dir.filePath("title.pdf"));
  for (const bool click : {true, false}) {
    SCOPED_TRACE(click ? "click" : "Tab");
    TForm_PrintPreview preview(nullptr, nullptr);
    preview.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
    ASSERT_EQ(preview.Edit_Title->text(), TForm_PrintPreview::PresetTitle);
    EXPECT_EQ(TypeTitle(preview, click, "Line 3"), "Line 3");
    // The user's own title is kept: a click puts the caret into it.
    const QString again = TypeTitle(preview, click, "A");
    if (click) {
      QString rest = again;
      EXPECT_EQ(rest.remove('A'), "Line 3") << again.toStdString();
      EXPECT_EQ(again.size(), 7) << again.toStdString();
    } else {
      EXPECT_EQ(again, "A");  // Tab selects the whole text, as everywhere
    }
  }
}

}  // namespace
