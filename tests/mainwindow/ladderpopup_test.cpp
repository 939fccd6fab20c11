// The ladder window's pop-up menu in the main window: the right button on the
// real ladder window opens the main window's edit commands, enabled as the
// bars have them; while monitoring the simulator, Set ON and Set OFF force a
// bit from the pop-up, the Ladder tool bar and the keypad.
#include <QAction>
#include <QMenu>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <filesystem>

#include "../comm/peerprocess.h"
#include "../comm/roadutil.h"
#include "comminfo.h"
#include "deviceinfo.h"
#include "ladderform.h"
#include "mainwindowtest.h"
#include "monitorthread.h"
#include "projectinfo.h"

namespace {

const std::vector<std::string> PopupItems = {"dxBarButtonUndo",
                                             "dxBarButtonRedo",
                                             "dxBarButtonCut",
                                             "dxBarButtonCopy",
                                             "dxBarButtonPaste",
                                             "dxBarLargeButton_PasteRight",
                                             "dxBarLargeButton_PasteDown",
                                             "dxBarButtonDelete",
                                             "dxBarButtonSelectAll",
                                             "dxBarButtonFind",
                                             "dxBarLargeButtonFindNext",
                                             "dxBarLargeButtonFindPrevious",
                                             "dxBarButtonReplace",
                                             "dxBarLargeButton_ActNet",
                                             "dxBarLargeButton_DeActNet",
                                             "dxBarLargeButton_SetON",
                                             "dxBarLargeButton_SetOFF"};

class LadderPopup : public mwtest::MainWindowTest {
protected:
  // The example "Start Stop" open, its ladder window active.
  TForm_Ladder& Open() {
    CopyShippedEnglish();
    const std::string path = dir.write("Project/Start Stop.pqz", ReadAll(std::filesystem::path(QZ_SOURCE_DIR) /
                                                                         "data/QZExamples/K7A Ladder Start Stop.pqz"));
    TEBarMDIDemoMainForm& w = MakeForm();
    w.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_TRUE(w.OpenProjectFile(path));
    auto* ladder = qobject_cast<TForm_Ladder*>(w.GetLadderForm());
    w.MDIClient->setActiveSubWindow(w.SubWindowOf(ladder));
    return *ladder;
  }
  static std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // The middle of the ladder element of network `n` (from 0) at input `i`.
  static QPoint ElementPoint(TForm_Ladder& ladder, int n, int i) {
    ladder.viewport()->repaint();  // lays the networks out
    auto network = std::next(ladder.ladder->networkList.begin(), n);
    const TLDNode& node = *std::next(network->input.begin(), i + 1);  // after the start node
    return QPoint(node.topLeft.x + ladder.CellWidth / 2 - ladder.GetHorzScrollPos(),
                  node.topLeft.y + ladder.CellHeight / 2 - ladder.GetVertScrollPos());
  }
  // Right-clicks the ladder; the pop-up that opened (null: none).
  static QMenu* RightClick(TForm_Ladder& ladder, QPoint at) {
    QTest::mouseClick(ladder.viewport(), Qt::RightButton, {}, at);
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
  }
  static std::vector<std::string> Items(const QMenu* menu) {
    std::vector<std::string> names;
    for (const QAction* a : menu->actions())
      if (!a->isSeparator()) names.push_back(a->objectName().toStdString());
    return names;
  }
  // Chooses an item of the open pop-up with the mouse.
  static void Choose(QMenu* menu, const char* name) {
    for (QAction* a : menu->actions())
      if (a->objectName() == name) QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
  }
};

}  // namespace

TEST_F(LadderPopup, TheRightButtonOpensTheMainWindowsEditCommandsEnabledAsTheBarsHaveThem) {
  TForm_Ladder& ladder = Open();
  TEBarMDIDemoMainForm& w = *form;
  QMenu* popup = RightClick(ladder, ElementPoint(ladder, 0, 0));
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->objectName(), "PopupMenu1");
  EXPECT_EQ(Items(popup), PopupItems);
  // The bar items themselves: a freshly opened program has nothing to undo.
  for (const QAction* a : popup->actions()) {
    if (a->isSeparator()) continue;
    EXPECT_EQ(a, w.Action(a->objectName())) << a->objectName().toStdString();
  }
  auto enabled = [&w](const char* name) { return w.Action(name)->isEnabled(); };
  EXPECT_FALSE(enabled("dxBarButtonUndo"));
  for (const char* name :
       {"dxBarButtonCut", "dxBarButtonCopy", "dxBarButtonPaste", "dxBarButtonSelectAll", "dxBarButtonFind",
        "dxBarLargeButton_ActNet", "dxBarLargeButton_SetON", "dxBarLargeButton_SetOFF"})
    EXPECT_TRUE(enabled(name)) << name;

  // An item runs its command on the ladder window and the pop-up closes.
  Choose(popup, "dxBarLargeButton_DeActNet");
  EXPECT_FALSE(popup->isVisible());
  EXPECT_FALSE(ladder.ladder->networkList.front().active);
  popup = RightClick(ladder, ElementPoint(ladder, 0, 0));
  ASSERT_NE(popup, nullptr);
  Choose(popup, "dxBarLargeButton_ActNet");
  EXPECT_TRUE(ladder.ladder->networkList.front().active);
}
