// The ladder window's Find/Replace dialog in the main window, as the user
// works with it: Ctrl+F or Ctrl+H in the ladder of an example project, the
// keyboard in "Find What", Find Next until nothing more is found and on. The
// keyboard cases run offscreen and again on a bare X server, where no window
// manager hands the focus to a window the program shows.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "barex.h"
#include "findform.h"
#include "ladderform.h"
#include "mainwindowtest.h"

namespace {

class LadderFindWindow : public mwtest::MainWindowTest {
protected:
  // The example "Start Stop" open in a shown, active main window whose
  // message boxes are real, its ladder window active and holding the
  // keyboard.
  TForm_Ladder& Open() {
    CopyShippedEnglish();
    const std::string path = WriteStartStopExample();
    TEBarMDIDemoMainForm& w = MakeForm();
    w.Dialogs().MessageHook = nullptr;
    w.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
    // The user clicks the main window (on a bare X server nothing else
    // makes it the active window).
    w.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
    EXPECT_TRUE(w.ProjectCommands().OpenProjectFile(path));
    auto* ladder = qobject_cast<TForm_Ladder*>(w.Children().GetLadderForm());
    EXPECT_NE(ladder, nullptr);
    w.Children().Area().setActiveSubWindow(w.Children().SubWindowOf(ladder));
    ladder->setFocus(Qt::MouseFocusReason);
    EXPECT_TRUE(QTest::qWaitFor([ladder] { return ladder->hasFocus(); }, 30000));
    return *ladder;
  }
  // A key typed where the keyboard is, as the user types it.
  static void Type(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
    QTest::keyClick(static_cast<QWidget*>(nullptr), key, modifiers);
  }
  // The find dialog that a shortcut opened, once it is shown; the user
  // looks at it before typing.
  static TfrmFind* OpenedDialog() {
    if (!QTest::qWaitFor([] { return frmFind && frmFind->isVisible(); }, 30000)) return nullptr;
    (void)QTest::qWaitFor([] { return frmFind && frmFind->isActiveWindow(); }, 30000);
    return frmFind;
  }
  // Ctrl+F (Ctrl+H), a text typed, Esc: the text the dialog's "Find What"
  // got, while every modal dialog that opened meanwhile is recorded and
  // closed.
  QString TypeIntoFindWhat(Qt::Key shortcut, const QString& text) {
    Type(shortcut, Qt::ControlModifier);
    TfrmFind* find = OpenedDialog();
    if (!find) {
      ADD_FAILURE() << "no find dialog";
      return {};
    }
    EXPECT_EQ(find->TabControl->currentIndex(), shortcut == Qt::Key_H ? 1 : 0);
    QTest::keyClicks(static_cast<QWidget*>(nullptr), text);
    const QString got = find->cmb_FindText->currentText();
    EXPECT_TRUE(find->cmb_FindText->hasFocus());
    return got;
  }

  // Modal dialogs other than message boxes that opened, closed as they come.
  std::vector<std::string> modals;
  QTimer modalCloser;
  void CloseModals() {
    QObject::connect(&modalCloser, &QTimer::timeout, [this] {
      QWidget* modal = QApplication::activeModalWidget();
      if (!modal || qobject_cast<QMessageBox*>(modal)) return;
      modals.push_back(modal->objectName().toStdString());
      if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
    });
    modalCloser.start(5);
  }

  void TheKeyboardIsInFindWhat() {
    TForm_Ladder& ladder = Open();
    CloseModals();
    EXPECT_EQ(TypeIntoFindWhat(Qt::Key_F, "X1"), "X1");
    EXPECT_TRUE(modals.empty()) << ::testing::PrintToString(modals);

    // Esc closes the dialog; Ctrl+H in the ladder opens it on the Replace tab.
    Type(Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([] { return !frmFind; }, 30000));
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    ladder.setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([&ladder] { return ladder.hasFocus(); }, 30000));
    EXPECT_EQ(TypeIntoFindWhat(Qt::Key_H, "M1"), "M1");
    EXPECT_TRUE(modals.empty()) << ::testing::PrintToString(modals);
  }
};

}  // namespace

TEST_F(LadderFindWindow, CtrlFAndCtrlHPutTheKeyboardInFindWhat) { TheKeyboardIsInFindWhat(); }

TEST_F(LadderFindWindow, CtrlFAndCtrlHPutTheKeyboardInFindWhatOnABareXServer) {
  if (mwtest::InBareXChild()) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    TheKeyboardIsInFindWhat();
    return;
  }
  mwtest::RunThisCaseOnBareX();
}

// Find Next until "Not found" and once more: the next search is a new pass
// from the first network ("Entire Scope"), not "Not found" again.
TEST_F(LadderFindWindow, FindNextAfterNotFoundStartsANewPass) {
  TForm_Ladder& ladder = Open();
  mwtest::BoxCloser boxes;
  Type(Qt::Key_F, Qt::ControlModifier);
  TfrmFind* find = OpenedDialog();
  ASSERT_NE(find, nullptr);
  if (!find->IsExpanded()) QTest::mouseClick(find->btn_Detail, Qt::LeftButton);
  QTest::mouseClick(find->rb_EntireScope, Qt::LeftButton);
  ASSERT_TRUE(find->rb_EntireScope->isChecked());
  QTest::keyClicks(find->cmb_FindText->lineEdit(), "Y0");

  struct Shown {
    std::string text;
    int network;
    QRect where;
    size_t messages;
  };
  auto findNext = [&] {
    QTest::mouseClick(find->btn_FindNext, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([] { return mwtest::VisibleBoxes().empty(); }, 30000));
    return Shown{ladder.DevNameEdit->isVisible() ? ladder.DevNameEdit->text().toStdString() : std::string(),
                 ladder.findInfo.hitNetworkNumber, ladder.DevNameEdit->geometry(), boxes.texts.size()};
  };
  // Y0 is the coil and the contact of network 1 and the contact of network 3.
  const Shown first = findNext();
  EXPECT_EQ(first.text, "Y0");
  EXPECT_EQ(first.network, 1);
  EXPECT_EQ(findNext().network, 1);
  EXPECT_EQ(findNext().network, 3);
  EXPECT_TRUE(boxes.texts.empty());
  findNext();
  EXPECT_EQ(boxes.texts, std::vector<std::string>{"Not found"});

  // The next Find Next starts over: the first hit again, no message.
  const Shown again = findNext();
  EXPECT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(again.text, "Y0");
  EXPECT_EQ(again.network, 1);
  EXPECT_EQ(again.where, first.where);
  // And goes on as the first pass did, nothing changed by the search.
  EXPECT_EQ(findNext().network, 1);
  EXPECT_EQ(findNext().network, 3);
  findNext();
  EXPECT_EQ(boxes.texts.size(), 2u);
  EXPECT_FALSE(ladder.IsModified());
}

// Find Next brings the hit into view whole and out from under the find
// dialog, for each scope of the search: the operands, the device comments,
// and another program of the project. The ladder is long, the hit in its
// last network, and the dialog stands where the hit comes into view.
TEST_F(LadderFindWindow, TheHitIsInViewAndNotUnderTheDialog) {
  TForm_Ladder& ladder = Open();
  TEBarMDIDemoMainForm& w = *form;
  mwtest::BoxCloser boxes;
  std::string networks;
  for (int i = 0; i < 40; ++i) networks += "LD X0\r\nOUT Y0\r\n";
  const std::string last = "LD X7\r\nOUT M77\r\n";
  w.Project().ConvertILToLadder(
      "O100\r\n" + networks + last + "M102\r\nP1\r\n" + networks + "LD X6\r\nOUT Y6\r\nSRET\r\n", false);
  w.Project().AddDevComment("M77", "Far lamp");
  const struct {
    const char* scope;
    const char* find;
    bool deviceComment, allPrograms;
    const char* program;  // where the hit is
    const char* shown;    // what the editor shows
  } cases[] = {{"operands", "X7", false, false, "O100", "X7"},
               {"device comments", "Far lamp", true, false, "O100", "Far lamp"},
               {"all programs", "X6", false, true, "P1", "X6"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scope);
    w.Project().LadderPrograms[0]->AttachToForm(ladder);
    ladder.SetVertScrollPos(0);
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    ladder.setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([&ladder] { return ladder.hasFocus(); }, 30000));
    Type(Qt::Key_F, Qt::ControlModifier);
    TfrmFind* find = OpenedDialog();
    ASSERT_NE(find, nullptr);
    if (!find->IsExpanded()) QTest::mouseClick(find->btn_Detail, Qt::LeftButton);
    QTest::mouseClick(find->rb_EntireScope, Qt::LeftButton);
    for (QCheckBox* option : {find->ckbox_DevComment, find->ckbox_PC}) {
      const bool on = option == find->ckbox_DevComment ? c.deviceComment : c.allPrograms;
      if (option->isChecked() != on) QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(8, option->height() / 2));
    }
    QTest::keyClicks(find->cmb_FindText->lineEdit(), c.find);
    // The dialog over the bottom of the ladder, where a hit below comes in.
    const QRect view(ladder.viewport()->mapToGlobal(QPoint(0, 0)), ladder.viewport()->size());
    find->move(view.left(), view.bottom() - find->frameGeometry().height() / 2);
    QTest::mouseClick(find->btn_FindNext, Qt::LeftButton);
    EXPECT_TRUE(boxes.texts.empty()) << boxes.texts.front();
    ASSERT_TRUE(ladder.DevNameEdit->isVisible());
    EXPECT_EQ(ladder.DevNameEdit->text().toStdString(), c.shown);
    EXPECT_EQ(ladder.formInfo->title, c.program);
    const QRect hit(ladder.DevNameEdit->mapToGlobal(QPoint(0, 0)), ladder.DevNameEdit->size());
    EXPECT_TRUE(view.contains(hit)) << "the hit is out of view";
    EXPECT_FALSE(find->frameGeometry().intersects(hit)) << "the dialog covers the hit";
    // The status bar names the hit's network, where the cursor went.
    auto& networks = ladder.formInfo->ladder.networkList;
    const long at = std::distance(networks.begin(), ladder.CursorNetwork()) + 1;
    EXPECT_GT(at, 1);
    EXPECT_EQ(w.Status().Text(0).toStdString(), "Net Id: " + std::to_string(at));
    if (!qEnvironmentVariableIsEmpty("QZ_GRAB_DIR"))
      w.grab().save(qEnvironmentVariable("QZ_GRAB_DIR") + QStringLiteral("/find %1.png").arg(c.scope));
    find->close();
    ASSERT_TRUE(QTest::qWaitFor([] { return !frmFind; }, 30000));
  }
}

// Replace All started from the Replace tab searches the device comments
// exactly when that tab shows Device Comment ticked: ticked on the Find tab,
// the Replace tab shows the tick and takes it away by a click.
TEST_F(LadderFindWindow, ReplaceAllChangesDeviceCommentsOnlyAsTheReplaceTabShows) {
  for (const bool untickOnReplace : {false, true}) {
    SCOPED_TRACE(untickOnReplace ? "unticked on Replace" : "ticked on Find");
    Open();
    TEBarMDIDemoMainForm& w = *form;
    mwtest::BoxCloser boxes;
    ASSERT_EQ(w.Project().DevComments.count("X0"), 1u);
    const std::string comment = w.Project().DevComments.at("X0");
    ASSERT_EQ(comment, "Start button");
    Type(Qt::Key_F, Qt::ControlModifier);
    TfrmFind* find = OpenedDialog();
    ASSERT_NE(find, nullptr);
    if (!find->IsExpanded()) QTest::mouseClick(find->btn_Detail, Qt::LeftButton);
    QTest::keyClicks(find->cmb_FindText->lineEdit(), "button");
    QCheckBox* scope = find->ckbox_DevComment;
    auto click = [scope] { QTest::mouseClick(scope, Qt::LeftButton, {}, QPoint(8, scope->height() / 2)); };
    if (!scope->isChecked()) click();
    ASSERT_TRUE(scope->isChecked());
    QTest::mouseClick(find->TabControl, Qt::LeftButton, {}, find->TabControl->tabRect(1).center());
    ASSERT_EQ(find->TabControl->currentIndex(), 1);
    EXPECT_TRUE(scope->isChecked());
    EXPECT_TRUE(scope->isEnabled());
    if (untickOnReplace) click();
    const bool shown = scope->isChecked();
    EXPECT_EQ(shown, !untickOnReplace);
    if (!qEnvironmentVariableIsEmpty("QZ_GRAB_DIR"))
      find->grab().save(qEnvironmentVariable("QZ_GRAB_DIR") + QStringLiteral("/replace tab %1.png").arg(shown));
    QTest::mouseClick(find->cmb_Replace->lineEdit(), Qt::LeftButton);
    QTest::keyClicks(find->cmb_Replace->lineEdit(), "key");
    QTest::mouseClick(find->btn_ReplaceAll, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(w.Project().DevComments.at("X0"), shown ? "Start key" : comment);
    find->close();
    ASSERT_TRUE(QTest::qWaitFor([] { return !frmFind; }, 30000));
    form.reset();
  }
}
