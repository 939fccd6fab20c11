// The ladder window's find dialog and the keys and clicks that open the
// new-instruction dialog.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QToolButton>

#include "cmdinputform.h"
#include "findform.h"
#include "ladder.h"
#include "laddereditfixture.h"
#include "modalanswers.h"

namespace {

class TDialogFixture : public TEditFixture {
public:
  TDialogFixture() {
    W().findInfo = TLadderFindInfo{};
    W().Find();
  }
  ~TDialogFixture() {
    if (frmFind) delete frmFind.data();
  }
  TfrmFind& D() { return *frmFind; }
  // Types a text into a combo and clicks a button, as the user does.
  void Enter(QComboBox* combo, const QString& text) {
    combo->lineEdit()->selectAll();
    QTest::keyClicks(combo->lineEdit(), text);
  }
  void Click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
  QStringList Items(QComboBox* combo) {
    QStringList out;
    for (int i = 0; i < combo->count(); ++i) out << combo->itemText(i);
    return out;
  }
};

TEST(FindDialog, OpensOnceWithTheWindowsOptionsAndSearches) {
  TDialogFixture f;
  ASSERT_TRUE(frmFind);
  TfrmFind* first = frmFind;
  f.W().Find();
  f.W().Replace();
  EXPECT_EQ(frmFind.data(), first);
  EXPECT_EQ(f.D().TabControl->count(), 2);
  EXPECT_TRUE(f.D().windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_FALSE(f.D().isModal());
  EXPECT_TRUE(f.D().rb_CurrentNetwork->isChecked());
  EXPECT_TRUE(f.D().rb_Forward->isChecked());
  EXPECT_FALSE(f.D().btn_Replace->isVisible());

  // A new text is searched for at once: a new pass from the first network.
  f.D().rb_EntireScope->setChecked(true);
  f.Enter(f.D().cmb_FindText, "y0");
  f.Click(f.D().btn_FindNext);
  EXPECT_EQ(f.W().findInfo.findText, "y0");
  EXPECT_TRUE(f.W().findInfo.entireScope);
  EXPECT_TRUE(f.W().operandEditor.visible);
  EXPECT_EQ(f.W().operandEditor.text, "Y0");
  EXPECT_EQ(f.W().findInfo.hitNetworkNumber, 1);

  // Closing stores the options and deletes the dialog; so does the window.
  f.D().ckbox_WW->setChecked(true);
  f.D().close();
  QApplication::processEvents();
  EXPECT_FALSE(frmFind);
  EXPECT_TRUE(f.W().findInfo.wholeWord);
  f.W().Replace();
  ASSERT_TRUE(frmFind);
  EXPECT_EQ(f.D().TabControl->currentIndex(), 1);
  EXPECT_TRUE(f.D().btn_Replace->isVisible());
  EXPECT_TRUE(f.D().ckbox_DevComment->isEnabled());  // the options the Replace tab uses
  EXPECT_TRUE(f.D().ckbox_WW->isChecked());
  QPointer<TfrmFind> dialog = frmFind;
  f.window.reset();
  EXPECT_FALSE(dialog);
}

TEST(FindDialog, HistoriesKeepTenItems) {
  TDialogFixture f;
  f.W().Replace();
  for (const char* text : {"X0", "X1", "X0"}) {
    f.Enter(f.D().cmb_FindText, text);
    f.Enter(f.D().cmb_Replace, text);
    f.Click(f.D().btn_Replace);
  }
  // Search texts once each, replacement texts as entered.
  EXPECT_EQ(f.Items(f.D().cmb_FindText), (QStringList{"X1", "X0"}));
  EXPECT_EQ(f.Items(f.D().cmb_Replace), (QStringList{"X0", "X1", "X0"}));
  for (int i = 0; i < 11; ++i) {
    f.Enter(f.D().cmb_FindText, QString("M%1").arg(i));
    f.Click(f.D().btn_FindNext);
  }
  EXPECT_EQ(f.D().cmb_FindText->count(), 10);
  EXPECT_EQ(f.D().cmb_FindText->itemText(0), "M10");
  EXPECT_EQ(f.D().cmb_FindText->itemText(9), "M1");
  EXPECT_EQ(f.D().SearchTextHistory().substr(0, 8), "M10\r\nM9\r");
  f.D().SetReplaceTextHistory("A\r\nB\r\n");
  EXPECT_EQ(f.Items(f.D().cmb_Replace), (QStringList{"A", "B"}));
}

TEST(FindDialog, BlankTextEnterAndOptions) {
  TDialogFixture f;
  f.Click(f.D().btn_FindNext);
  EXPECT_EQ(f.host.messages, std::vector<std::string>{"The search string cannot be blank"});
  EXPECT_FALSE(f.W().operandEditor.visible);

  // Enter in the find text: Find Next on the Find tab, nothing on Replace.
  f.Enter(f.D().cmb_FindText, "X1");
  QTest::keyClick(f.D().cmb_FindText->lineEdit(), Qt::Key_Return);
  EXPECT_EQ(f.W().operandEditor.text, "X1");
  f.W().HideEditors();
  f.D().TabControl->setCurrentIndex(1);
  f.Enter(f.D().cmb_FindText, "X2");
  QTest::keyClick(f.D().cmb_FindText->lineEdit(), Qt::Key_Return);
  EXPECT_FALSE(f.W().operandEditor.visible);
  EXPECT_EQ(f.W().findInfo.findText, "X1");

  // Any option restarts the search: a new pass, no hits kept.
  f.W().SearchNextDocument() = 0;
  f.W().findInfo.notFoundShown = true;
  f.D().ckbox_MC->setChecked(true);
  EXPECT_EQ(f.W().SearchNextDocument(), 1);
  EXPECT_EQ(f.W().SearchRestart(), 1);
  EXPECT_FALSE(f.W().findInfo.notFoundShown);
  EXPECT_TRUE(f.W().findHits.empty());
}

TEST(FindDialog, DetailCollapsesAndExpands) {
  TEditFixture f;
  f.W().findInfo.detailCollapsed = true;
  f.W().Find();
  ASSERT_TRUE(frmFind);
  EXPECT_EQ(frmFind->height(), TfrmFind::CollapsedHeight);
  EXPECT_EQ(frmFind->btn_Detail->text(), "Expand Detail");
  EXPECT_FALSE(frmFind->pnl_Detail->isVisible());
  QTest::mouseClick(frmFind->btn_Detail, Qt::LeftButton);
  EXPECT_EQ(frmFind->height(), TfrmFind::ExpandedHeight);
  EXPECT_EQ(frmFind->btn_Detail->text(), "Collapse Detail");
  EXPECT_TRUE(frmFind->pnl_Detail->isVisible());
  frmFind->grab().save("/tmp/ladfind_finddialog.png");
  frmFind->close();
  QApplication::processEvents();
  EXPECT_FALSE(f.W().findInfo.detailCollapsed);
  f.W().Find();
  EXPECT_EQ(frmFind->height(), TfrmFind::ExpandedHeight);
  delete frmFind.data();
}

// ---------------------------------------------------------------- opening the new-instruction dialog

// A window whose keys and double clicks open the real dialog; each opening
// is read and cancelled.
class TOpenFixture : public TEditFixture {
public:
  struct TSeen {
    QString command, comment;
    int cursor = 0;
    bool selected = false;
    bool insertAfterEnabled = false;
    uint8_t editCurrent = 0;
  };
  std::vector<TSeen> seen;
  TModalAnswers answers{[this](QWidget* modal, int) {
    auto* d = qobject_cast<TForm_CmdInput*>(modal);
    if (!d) return;
    seen.push_back({d->cxTextEdit_Cmd->text(), d->cxTextEdit_Cmt->text(), d->cxTextEdit_Cmd->cursorPosition(),
                    d->cxTextEdit_Cmd->hasSelectedText(), d->cxCheckBox_Direction->isEnabled(), d->EditCurrent});
    d->grab().save("/tmp/ladfind_cmdinput.png");
    d->reject();
  }};
  TOpenFixture() {
    W().ShowCmdInput = [this](const TCmdInputRequest& r) { ShowCmdInputDialog(W(), r); };
    W().setFocus();
  }
};

TEST(CmdInputOpening, EnterLetterAndDoubleClick) {
  TOpenFixture f;
  f.Key(Qt::Key_Return);  // on the start node
  ASSERT_EQ(f.seen.size(), 1u);
  EXPECT_EQ(f.seen[0].command, "");
  EXPECT_EQ(f.seen[0].comment, "");
  EXPECT_EQ(f.seen[0].editCurrent, 1);
  EXPECT_FALSE(f.seen[0].insertAfterEnabled);

  f.Key(Qt::Key_M);
  ASSERT_EQ(f.seen.size(), 2u);
  EXPECT_EQ(f.seen[1].command, "M");
  EXPECT_EQ(f.seen[1].cursor, 1);
  EXPECT_FALSE(f.seen[1].selected);
  EXPECT_EQ(f.seen[1].editCurrent, 0);
  EXPECT_TRUE(f.seen[1].insertAfterEnabled);

  // Function and keypad operator keys open nothing.
  f.Key(Qt::Key_F2);
  f.Key(Qt::Key_Asterisk, Qt::KeypadModifier);
  EXPECT_EQ(f.seen.size(), 2u);

  // A double click with the select tool on the first contact: once, on it,
  // with its device comment.
  TLDNode* x0 = &f.In(0, 0);
  for (int k = 0; x0->operand != "X0"; ++k) x0 = &f.In(0, k);
  const TLDPoint p = TEditFixture::Symbol(*x0);
  f.Move(p);
  f.Click(p);
  QTest::mouseDClick(f.W().viewport(), Qt::LeftButton, {}, f.At(p));
  QTest::mouseRelease(f.W().viewport(), Qt::LeftButton, {}, f.At(p));
  ASSERT_EQ(f.seen.size(), 3u);
  EXPECT_EQ(f.seen[2].command, "LD X0");
  EXPECT_EQ(f.seen[2].comment, "Start button");
  EXPECT_TRUE(f.seen[2].selected);
  EXPECT_EQ(f.seen[2].editCurrent, 1);
}

TEST(CmdInputOpening, WizardButtonReplacesTheLine) {
  TEditFixture f;
  TForm_CmdInput* d = Form_CmdInput();
  d->show();
  d->cxTextEdit_Cmd->setText("LD X0");
  f.host.wizardResult = "LDP X3";
  QTest::mouseClick(d->SpeedButton1, Qt::LeftButton);
  EXPECT_EQ(f.host.wizardInputs, std::vector<std::string>{"LD X0"});
  EXPECT_EQ(d->cxTextEdit_Cmd->text(), "LDP X3");
  f.host.wizardResult.clear();
  QTest::mouseClick(d->SpeedButton1, Qt::LeftButton);
  EXPECT_EQ(d->cxTextEdit_Cmd->text(), "LDP X3");
  d->hide();
}

}  // namespace
