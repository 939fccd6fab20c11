// The messages of the ladder's find dialog, which stays on top of the main
// window: "Not found", the Replace All message and the question before
// Replace All erases open above the dialog and take the keyboard, offscreen
// and on an X server under a window manager, which stacks a box of the main
// window below a window that stays on top of it.
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

#include "../editors/wmxserver.h"
#include "findform.h"
#include "ladderform.h"
#include "mainwindowtest.h"

namespace {

// What a box showed and how it stood when it opened.
struct TBoxSeen {
  std::string text;
  bool overTheDialog = false;  // its parent is the find dialog
  bool active = false;         // it has the keyboard
  bool stackedAbove = true;    // the window manager stacks it above the dialog (X only)
  bool closedByEnter = false;  // Enter typed on the keyboard closed it
};

// The X windows of the window manager's clients, bottom to top.
std::vector<WId> StackingOrder() {
  std::vector<WId> order;
  const QString out = wmx::RunTool("xprop", {"-root", "_NET_CLIENT_LIST_STACKING"});
  for (const QString& word : out.section('#', 1).split(',', Qt::SkipEmptyParts)) {
    bool ok = false;
    const WId id = word.trimmed().toULongLong(&ok, 0);
    if (ok) order.push_back(id);
  }
  return order;
}

class LadderFindMessages : public mwtest::MainWindowTest {
protected:
  // The example "Start Stop" open in a shown, active main window whose
  // message boxes are real, the find dialog open on `tab`, and the boxes
  // that open read and answered with Enter on the keyboard.
  void Open(int tab) {
    ShowStartStop();
    TEBarMDIDemoMainForm& w = *form;
    w.Dialogs().MessageHook = nullptr;
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&w] { return QApplication::activeWindow() == &w; }, 60000));
    ladder = qobject_cast<TForm_Ladder*>(w.Children().GetLadderForm());
    ASSERT_NE(ladder, nullptr);
    w.Children().Area().setActiveSubWindow(w.Children().SubWindowOf(ladder));
    tab == 0 ? ladder->Find() : ladder->Replace();
    ASSERT_TRUE(QTest::qWaitFor([] { return frmFind && QApplication::activeWindow() == frmFind; }, 60000));
    QObject::connect(&watch, &QTimer::timeout, [this] { AnswerBox(); });
    watch.start(20);
  }

  void AnswerBox() {
    const std::vector<QMessageBox*> boxes = mwtest::VisibleBoxes();
    if (boxes.empty() || answering) return;
    answering = true;
    QPointer<QMessageBox> box = boxes.front();
    TBoxSeen s;
    s.text = box->text().toStdString();
    s.overTheDialog = frmFind && box->parentWidget() == frmFind.data();
    s.active = QTest::qWaitFor([&box] { return !box || QApplication::activeWindow() == box; }, 30000) && box;
    const bool x = QGuiApplication::platformName() == "xcb";
    if (box && x && frmFind) {
      // The window manager's stacking: the box after (above) the dialog.
      const WId boxId = box->winId(), dialogId = frmFind->winId();
      const std::vector<WId> order = StackingOrder();
      const auto boxAt = std::find(order.begin(), order.end(), boxId);
      const auto dialogAt = std::find(order.begin(), order.end(), dialogId);
      s.stackedAbove = boxAt != order.end() && dialogAt != order.end() && boxAt > dialogAt;
    }
    // Enter on the keyboard: the box closes when it has the keys.
    if (box) {
      if (x)
        wmx::RunTool("xdotool", {"key", "Return"});
      else
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }
    s.closedByEnter = QTest::qWaitFor([&box] { return !box || !box->isVisible(); }, 30000);
    if (box && box->isVisible()) box->done(QMessageBox::No);
    seen.push_back(s);
    answering = false;
  }

  void Click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
  static void Enter(QComboBox* combo, const QString& text) {
    combo->lineEdit()->selectAll();
    QTest::keyClicks(combo->lineEdit(), text);
  }

  void ExpectAboveAndTakingTheKeys(const char* text) {
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].text, text);
    EXPECT_TRUE(seen[0].overTheDialog);
    EXPECT_TRUE(seen[0].active);
    EXPECT_TRUE(seen[0].stackedAbove);
    EXPECT_TRUE(seen[0].closedByEnter);
    seen.clear();
  }

  void NotFoundAndReplaceAll() {
    Open(1);
    TfrmFind& find = *frmFind;
    Enter(find.cmb_FindText, "Q9");
    Click(find.btn_FindNext);
    ExpectAboveAndTakingTheKeys("Not found");

    Enter(find.cmb_FindText, "Y1");
    Enter(find.cmb_Replace, "Y5");
    Click(find.btn_ReplaceAll);
    ExpectAboveAndTakingTheKeys("Replace All of Y1: 1 replaced, in O100 (1)");
    EXPECT_TRUE(ladder->IsModified());

    // An empty replacement: the question, whose Enter answers No.
    const std::string before = [this] {
      std::string text;
      ladder->ladder->ToILText(text, true);
      return text;
    }();
    Enter(find.cmb_FindText, "Y5");
    find.cmb_Replace->lineEdit()->clear();
    Click(find.btn_ReplaceAll);
    ExpectAboveAndTakingTheKeys(
        "Replace With is empty: Replace All deletes every occurrence of the find text. Continue?");
    std::string after;
    ladder->ladder->ToILText(after, true);
    EXPECT_EQ(after, before);
  }

  TForm_Ladder* ladder = nullptr;
  QTimer watch;
  bool answering = false;
  std::vector<TBoxSeen> seen;
};

}  // namespace

TEST_F(LadderFindMessages, BoxesOpenAboveTheFindDialogAndTakeTheKeyboard) { NotFoundAndReplaceAll(); }

TEST_F(LadderFindMessages, BoxesOpenAboveTheFindDialogAndTakeTheKeyboardUnderAWindowManager) {
  if (!wmx::RunsUnderAWindowManager()) return;
  NotFoundAndReplaceAll();
}

// Replace and Replace All on a position that Find has just shown in a motion
// statement: the message says that the position names no device and is not
// replaced, never "Not found", whether the replacement was typed before the
// Find or after it.
TEST_F(LadderFindMessages, APositionFindShowedIsSaidToNameNoDevice) {
  Open(1);
  TEBarMDIDemoMainForm& w = *form;
  w.Project().ConvertILToLadder("O100\r\nLD X0\r\nOUT Y0\r\nM102\r\nOX0\r\nLD M0\r\nG00 X100\r\nM2\r\n", false);
  TLDFormInfo* motion = nullptr;
  for (const auto& program : w.Project().LadderPrograms)
    if (program->title == "OX0") motion = program.get();
  ASSERT_NE(motion, nullptr);
  motion->AttachToForm(*ladder);
  const auto text = [this] {
    std::string t;
    ladder->ladder->ToILText(t, true);
    return t;
  };
  const std::string before = text();
  ASSERT_NE(before.find("G00 X100"), std::string::npos) << before;
  TfrmFind& find = *frmFind;
  const struct {
    const char* name;
    bool all;
    bool typedFirst;  // the replacement typed before Find Next
  } cases[] = {{"Replace, typed first", false, true},
               {"Replace, typed after the Find", false, false},
               {"Replace All, typed first", true, true},
               {"Replace All, typed after the Find", true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Enter(find.cmb_Replace, c.typedFirst ? "X200" : "X300");
    Enter(find.cmb_FindText, "X100");
    Click(find.btn_FindNext);
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(ladder->DevNameEdit->selectedText(), "X100");
    if (!c.typedFirst) Enter(find.cmb_Replace, "X200");
    Click(c.all ? find.btn_ReplaceAll : find.btn_Replace);
    std::vector<std::string> texts;
    for (const TBoxSeen& s : seen) texts.push_back(s.text);
    EXPECT_EQ(texts, std::vector<std::string>{"X100 in \"G00 X100\" names no device: it is not replaced"});
    EXPECT_EQ(text(), before);
    seen.clear();
  }
}
