// The Replace tab of the ladder's find dialog as the keyboard and the mouse
// use it: Tab from "Find What" to "Replace With", and Replace All with an
// empty "Replace With", which erases what it finds and so asks first.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabBar>

#include "findfixture.h"
#include "ladder.h"
#include "modalanswers.h"

namespace {

// The dialog on its Replace tab over a window on the fixture program, Find
// What holding "X" and the keyboard.
class TReplaceTabFixture : public TFindDialogFixture {
public:
  TReplaceTabFixture() { QTest::keyClicks(frmFind->cmb_FindText->lineEdit(), "X"); }
};

TEST(FindDialogReplaceTab, TabGoesFromFindWhatToReplaceWith) {
  TReplaceTabFixture f;
  ASSERT_EQ(f.D().TabControl->currentIndex(), 1);
  ASSERT_TRUE(f.D().cmb_FindText->hasFocus());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_TRUE(f.D().cmb_Replace->hasFocus()) << QApplication::focusWidget()->objectName().toStdString();
  QTest::keyClicks(QApplication::focusWidget(), "Y");
  EXPECT_EQ(f.D().cmb_Replace->currentText(), "Y");
  // Then the buttons, and back with Shift+Tab.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), f.D().btn_FindNext);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_TRUE(f.D().cmb_Replace->hasFocus());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_TRUE(f.D().cmb_FindText->hasFocus());
  // On the Find tab "Replace With" is hidden: Tab goes to Find Next.
  f.D().TabControl->setCurrentIndex(0);
  f.D().cmb_FindText->setFocus();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), f.D().btn_FindNext);
}

// Replace All with "Replace With" empty asks, above the dialog and No by
// default; No changes nothing, Yes erases. A replacement text asks nothing.
TEST(FindDialogReplaceTab, ReplaceAllWithNothingToReplaceByAsksFirst) {
  // An operand cannot lose its device letter ("LD 0" names no device): the
  // erasing cases erase a word of a network comment.
  struct Case {
    const char* find;
    const char* replaceWith;
    QMessageBox::StandardButton answer;  // NoButton: no question expected
    bool erased;
  } cases[] = {{"pump", "", QMessageBox::No, false},
               {"pump", "", QMessageBox::Yes, true},
               {"X", "M", QMessageBox::NoButton, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.replaceWith + "\" " + std::to_string(int(c.answer)));
    TReplaceTabFixture f;
    const std::string before = f.Text();
    f.Enter(f.D().cmb_FindText, c.find);
    QTest::keyClicks(f.D().cmb_Replace->lineEdit(), c.replaceWith);
    struct Asked {
      QString text;
      QWidget* parent = nullptr;
      bool defaultNo = false;
    };
    std::vector<Asked> asked;
    TModalAnswers answers([&](QWidget* modal, int) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      if (!box) return;
      asked.push_back({box->text(), box->parentWidget(), box->defaultButton() == box->button(QMessageBox::No)});
      box->button(c.answer == QMessageBox::NoButton ? QMessageBox::No : c.answer)->click();
    });
    QTest::mouseClick(f.D().btn_ReplaceAll, Qt::LeftButton);
    // Every X of the program is in an operand (X0 to X6), "pump" in the
    // comment of network 1.
    std::string replaced = before;
    const std::string find = c.find, with = c.replaceWith;
    for (size_t at = replaced.find(find); at != std::string::npos; at = replaced.find(find, at + with.size()))
      replaced.replace(at, find.size(), with);
    if (c.answer == QMessageBox::NoButton) {
      EXPECT_TRUE(asked.empty());
      EXPECT_EQ(f.Text(), replaced);
      continue;
    }
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].text.toStdString(),
              "Replace With is empty: Replace All deletes every occurrence of the find text. Continue?");
    EXPECT_EQ(asked[0].parent, frmFind.data());
    EXPECT_TRUE(asked[0].defaultNo);
    if (c.erased) {
      EXPECT_EQ(f.Text(), replaced);
      EXPECT_TRUE(f.W().IsModified());
      EXPECT_EQ(f.host.messages, std::vector<std::string>{"Replace All of pump: 1 replaced, in O100 (1)"});
    } else {
      EXPECT_EQ(f.Text(), before);
      EXPECT_FALSE(f.W().IsModified());
      EXPECT_TRUE(f.host.messages.empty());
    }
  }
}

}  // namespace
