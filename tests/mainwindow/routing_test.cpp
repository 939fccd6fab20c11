// The edit commands reach the window the active child's kind says, and the
// status bar shows the active child.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QToolBar>

#include "comminfo.h"
#include "commsettingform.h"
#include "formtexts.h"
#include "illexer.h"
#include "ladderform.h"
#include "mainwindowtest.h"
#include "monitorthread.h"
#include "projectinfo.h"
#include "syneditorform.h"
#include "usertyping.h"

#include <Qsci/qsciscintilla.h>

namespace {

// Adds nothing to its base; it only gives the tests below a suite of their own.
class MainWindowRouting : public mwtest::MainWindowTest {};

using mwtest::RecordingChild;

// The tests count on the added child becoming the active one, since the commands they trigger next
// are expected to land in it.
RecordingChild* AddChild(TEBarMDIDemoMainForm& w, int kind) { return mwtest::AddRecordingChild(w, kind); }

}  // namespace

// For each kind one recording child is opened and every bar item is triggered on it. The whole
// record is compared, so a call that goes astray, comes twice or has the wrong name fails just as
// a missing one does.
TEST_F(MainWindowRouting, EachCommandReachesTheKindsItsTableNames) {
  TEBarMDIDemoMainForm& w = MakeForm();
  w.show();
  // Bar item, call it makes, and the kinds it reaches.
  const struct {
    const char* item;
    const char* call;
    // A kind not listed must record nothing. Kind 3, for example, appears only under Print, so the
    // other 22 items have to leave its child's record empty.
    std::vector<int> kinds;
  } table[] = {
      {"dxBarButtonUndo", "Undo", {1, 2, 5}},
      {"dxBarButtonRedo", "Redo", {1, 2, 5}},
      {"dxBarButtonCut", "Cut", {0, 1, 2, 5}},
      {"dxBarButtonCopy", "Copy", {0, 1, 2, 5}},
      {"dxBarButtonPaste", "Paste", {0, 1, 2, 5}},
      {"dxBarButtonDelete", "Delete", {0, 1, 2, 5}},
      {"dxBarButtonSelectAll", "SelectAll", {0, 1, 2, 5}},
      {"dxBarLargeButton_InsertRow", "InsertRow", {0}},
      {"dxBarButtonFind", "Find", {1, 2}},
      {"dxBarButtonReplace", "Replace", {1, 2}},
      {"dxBarLargeButtonFindNext", "FindNext", {1, 2}},
      {"dxBarLargeButtonFindPrevious", "FindPrevious", {1, 2}},
      {"dxBarLargeButton_PasteRight", "PasteRight", {2}},
      {"dxBarLargeButton_PasteDown", "PasteDown", {2}},
      {"dxBarLargeButton_ActNet", "ActNet", {2}},
      {"dxBarLargeButton_DeActNet", "DeActNet", {2}},
      {"dxBarLargeButton_SetON", "SetOn", {2}},
      {"dxBarLargeButton_SetOFF", "SetOff", {2}},
      {"dxBarLargeButton_InsertMultipleDevices", "InsertMultipleDevices", {0}},
      {"dxBarLargeButton_JumpTo", "JumpTo", {5}},
      {"dxBarLargeButton_Export", "Export", {5}},
      {"dxBarLargeButton_Import", "Import", {5}},
      {"dxBarButtonPrint", "Print", {1, 2, 3}},
  };
  // Kinds 4, 100 and 101 stand in no row of the table: for them every item must end with an empty
  // record.
  for (int kind : {0, 1, 2, 3, 4, 5, 100, 101}) {
    RecordingChild* child = AddChild(w, kind);
    for (const auto& row : table) {
      // Emptied before each item, so that the comparison below sees this item's call alone and not
      // those of the rows before it.
      child->calls.clear();
      QAction* item = Act(w, row.item);
      ASSERT_NE(item, nullptr) << row.item;
      item->setEnabled(true);  // the routing, not the groups, is under test
      item->trigger();
      const bool reaches = std::find(row.kinds.begin(), row.kinds.end(), kind) != row.kinds.end();
      EXPECT_EQ(child->calls, reaches ? std::vector<std::string>{row.call} : std::vector<std::string>{})
          << row.item << " on kind " << kind;
    }
    child->close();
  }
}

// The stroke window is no MDI child, so routing by the active child's kind alone would never reach
// it. With a cam chart as the active child, the table commands go to the stroke window while that
// is the active window; the test then changes one condition at a time.
TEST_F(MainWindowRouting, TheStrokeTableGetsTheTableCommandsWhileItIsTheActiveWindow) {
  TEBarMDIDemoMainForm& w = MakeForm();
  w.show();
  // Made without a parent and not through AddChild, so it is a top-level window beside the main
  // one.
  RecordingChild stroke;
  w.EditCommands().SetStrokeWindow(&stroke);
  RecordingChild* chart = AddChild(w, KindCamChart);
  stroke.show();
  stroke.activateWindow();
  // The window system activates a window some time after the request. Without this wait the first
  // commands could be triggered while the main window is still the active one.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&stroke));
  for (const char* item : {"dxBarButtonCut", "dxBarButtonCopy", "dxBarButtonPaste", "dxBarButtonDelete",
                           "dxBarLargeButton_InsertRow", "dxBarButtonUndo", "dxBarButtonSelectAll"}) {
    Act(w, item)->setEnabled(true);
    Act(w, item)->trigger();
  }
  // Seven items are triggered and five arrive: Undo and Select All are not passed to the stroke
  // window, and the next check shows that they do not fall through to the chart either.
  EXPECT_EQ(stroke.calls, (std::vector<std::string>{"Cut", "Copy", "Paste", "Delete", "InsertRow"}));
  EXPECT_TRUE(chart->calls.empty());

  // A monitor table keeps its own; the stroke table gets nothing while not active.
  RecordingChild* table = AddChild(w, KindMonitorTable);
  // The five calls from above are dropped, so that the empty checks below speak only of what
  // follows. The stroke window is still shown when Cut goes to the monitor table.
  stroke.calls.clear();
  Act(w, "dxBarButtonCut")->trigger();
  EXPECT_EQ(table->calls, std::vector<std::string>{"Cut"});
  EXPECT_TRUE(stroke.calls.empty());
  stroke.hide();
  // The chart is the active child again, as in the first round; the one difference is that the
  // stroke window is hidden, and so Cut no longer reaches it.
  w.Children().Area().setActiveSubWindow(w.Children().SubWindowOf(chart));
  Act(w, "dxBarButtonCut")->trigger();
  EXPECT_TRUE(stroke.calls.empty());

  // Without an active child no edit command acts, not even on the stroke table.
  w.Children().CloseAllChildren();
  stroke.show();
  stroke.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&stroke));
  // Switched on by hand, so that the empty record below is not owed to a disabled item.
  Act(w, "dxBarButtonCut")->setEnabled(true);
  Act(w, "dxBarButtonCut")->trigger();
  EXPECT_TRUE(stroke.calls.empty());
}

TEST_F(MainWindowRouting, LadderInsertsAndZoomMakeALadderWindowWhenNoneIsOpen) {
  TEBarMDIDemoMainForm& w = MakeForm();
  w.show();
  ASSERT_EQ(w.Children().FindLadderForm(), nullptr);
  for (QAction* a : BarGroupOf(w, "dxBarGroup_All")) a->setEnabled(true);  // the routing is under test
  Act(w, "dxBarLargeButton_LD")->trigger();
  // The same search gave null before the trigger, so the window found here was made by the LD
  // command itself.
  auto* ladder = qobject_cast<TForm_Ladder*>(w.Children().FindLadderForm());
  ASSERT_NE(ladder, nullptr);
  EXPECT_EQ(ObjectTag(ladder), KindLadderEditor);

  // An open ladder-kind window gets the insert commands.
  ladder->close();
  RecordingChild* fake = AddChild(w, KindLadderEditor);
  const struct {
    const char* item;
    TLadderInsertCommand command;
  } inserts[] = {{"dxBarLargeButton_LD", TLadderInsertCommand::LD},
                 {"dxBarLargeButtonLDI", TLadderInsertCommand::LDI},
                 {"dxBarLargeButton_LDEOR", TLadderInsertCommand::LDEOR},
                 {"dxBarLargeButton_NEWNETafter", TLadderInsertCommand::NetworkAfter}};
  fake->close();
  // A recorder registered under the ladder kind takes the place of a real ladder window, so the
  // commands can be read back as enum values.
  auto* recorder = new RecordingChild;
  w.Children().Area().setActiveSubWindow(w.Children().AddChildWindow(recorder, KindLadderEditor));
  for (const auto& i : inserts) Act(w, i.item)->trigger();
  // An assertion, not an expectation: the loop below indexes four entries and would read past the
  // end of a shorter record.
  ASSERT_EQ(recorder->inserts.size(), 4u);
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(recorder->inserts[i], inserts[i].command);
  recorder->close();
  // Lets the close take effect first: the zoom below is to find no ladder window and make a new
  // one.
  QApplication::processEvents();

  // "200%" is zoom step 6 of the ladder window (made again).
  w.EditCommands().dxBarCombo_ViewRatio->setCurrentIndex(5);
  auto* zoomed = qobject_cast<TForm_Ladder*>(w.Children().FindLadderForm());
  ASSERT_NE(zoomed, nullptr);
  // The window takes step 6 (counted from 1) and keeps its index from 0.
  EXPECT_EQ(zoomed->zoomIndex, 5);
  // CellWidth is static, shared by all ladder windows, so choosing a zoom step changes it for the
  // class and not just for this window.
  EXPECT_EQ(TForm_Ladder::CellWidth, zoomed->zoomSteps[5].cellWidth);
}

TEST_F(MainWindowRouting, TheStatusBarShowsTheActiveChild) {
  dir.write("Language/Data_Eng.txt", "[Native]\nLanguage=English\nShortName=ENG\n");
  // German words under an English language name prove that the panels take their text from this
  // file. The blanks count: "Zeile: " and " Spalte: " around the numbers give "Zeile: 1 Spalte:
  // 1".
  dir.write("Language/Message_Eng.txt",
            "[Native]\nLanguage=English\nShortName=ENG\n[Message]\nRow: =Zeile: \n Col: = Spalte: \n"
            "Modified=Geaendert\nNet Id: =Netz: \n");
  TEBarMDIDemoMainForm& w = MakeForm();
  w.show();
  // Reads the first three panels anew at each call, so every check sees the state of that moment;
  // images does the same for their pictures.
  auto panels = [&w] {
    return std::vector<std::string>{w.Status().Text(0).toStdString(), w.Status().Text(1).toStdString(),
                                    w.Status().Text(2).toStdString()};
  };
  auto images = [&w] { return std::vector<int>{w.Status().Image(0), w.Status().Image(1), w.Status().Image(2)}; };

  // At start: emptied, images 5, 3, 4 and 7.
  EXPECT_EQ(panels(), (std::vector<std::string>{"", "", ""}));
  EXPECT_EQ(images(), (std::vector<int>{5, 3, 4}));
  EXPECT_EQ(w.Status().Image(3), 7);

  RecordingChild* il = AddChild(w, KindILEditor);
  // The caret's line and column counted from 1.
  EXPECT_EQ(panels(), (std::vector<std::string>{"Zeile: 1 Spalte: 1", "INS", ""}));
  EXPECT_EQ(images(), (std::vector<int>{2, 0, 4}));
  // Counted from 0 in the child, so 11 and 3 must appear as 12 and 4.
  il->line = 11;
  il->column = 3;
  il->modified = true;
  w.Status().SetInsertMode(false);
  // Writing the recorder's fields tells the status bar nothing; Refresh makes it read the active
  // child again.
  w.Status().Refresh();
  EXPECT_EQ(panels(), (std::vector<std::string>{"Zeile: 12 Spalte: 4", "OVR", "Geaendert"}));
  EXPECT_EQ(images(), (std::vector<int>{2, 0, 1}));

  // Other kinds change nothing.
  w.Status().UpdateStatusBar(3, true);
  w.Status().UpdateStatusBar(3, false);
  EXPECT_EQ(panels()[0], "Zeile: 12 Spalte: 4");

  // The ladder: its network and "Modified", in the language too.
  w.Status().SetInsertMode(true);
  auto* ladder = qobject_cast<TForm_Ladder*>(w.Children().GetLadderForm());
  ASSERT_NE(ladder, nullptr);
  w.Children().Area().setActiveSubWindow(w.Children().SubWindowOf(ladder));
  // Unlike the IL line and column, the network number is shown as it is, from 0.
  EXPECT_EQ(panels(), (std::vector<std::string>{"Netz: 0", "INS", ""}));
  ladder->Modified() = 1;
  w.Status().Refresh();
  EXPECT_EQ(panels()[2], "Geaendert");
  EXPECT_EQ(images(), (std::vector<int>{2, 0, 1}));
  // A picture is saved only when the variable names a directory; no check depends on it.
  if (!qEnvironmentVariableIsEmpty("QZ_GRAB_DIR"))
    w.grab().save(qEnvironmentVariable("QZ_GRAB_DIR") + "/mainwindow_ladder.png");

  // A monitor table empties the panels: images 5, 3, 4.
  AddChild(w, KindMonitorTable);
  EXPECT_EQ(panels(), (std::vector<std::string>{"", "", ""}));
  EXPECT_EQ(images(), (std::vector<int>{5, 3, 4}));

  // The step count of the code words, "FFFF" included, while the code is
  // current.
  w.CompileCommands().CodeText = "0063000180000066FFFF";
  w.CompileCommands().Compiled = true;
  w.CompileCommands().ShowStepCount();
  EXPECT_EQ(w.Status().Text(10), "5 Steps");
  // The code text stays as it was, so the empty panel comes from the flag alone.
  w.CompileCommands().Compiled = false;
  w.CompileCommands().ShowStepCount();
  EXPECT_EQ(w.Status().Text(10), "");
}

TEST_F(MainWindowRouting, EditShortcutsGoAndComeBack) {
  TEBarMDIDemoMainForm& w = MakeForm();
  const char* items[] = {"dxBarButtonCut", "dxBarButtonCopy", "dxBarButtonPaste", "dxBarButtonDelete",
                         "dxBarLargeButton_slt"};
  // Paired with items by index; a new item needs its key at the same place, and the loop bound of
  // 5 raised.
  const char* keys[] = {"Ctrl+X", "Ctrl+C", "Ctrl+V", "Del", "Esc"};
  w.EditCommands().ClearEditShortcuts();
  for (const char* item : items) EXPECT_TRUE(Act(w, item)->shortcut().isEmpty()) << item;
  w.EditCommands().SetEditShortcuts();
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Act(w, items[i])->shortcut(), QKeySequence(keys[i])) << items[i];
}

TEST_F(MainWindowRouting, TheBaudRateButtonsStoreTheirRateUnlessTheSettingsDialogIsOpen) {
  TEBarMDIDemoMainForm& w = MakeForm();
  // A value to recognise: the button may change the rate but must leave the rest of the settings
  // alone.
  w.Comm().StationId = 7;
  Act(w, "dxBarButton_BaudRateHigh")->trigger();
  EXPECT_EQ(w.Comm().Baud, 115200);
  EXPECT_EQ(w.Comm().StationId, 7);
  EXPECT_TRUE(w.Thread().IsBaudRateJobRunning());
  EXPECT_EQ(CommForm, nullptr);
  // Drops the job the first button started, so that the check at the end can tell whether the
  // second one started another.
  w.Thread().ClearAllJobs();

  // The dialog is only constructed, never shown; its existence is enough to make the button below
  // do nothing, so the rate stays at 115200.
  TCommForm open(w.Comm(), nullptr, "VK7A");
  Act(w, "dxBarButton_BaudRateLow")->trigger();
  EXPECT_EQ(w.Comm().Baud, 115200);
  EXPECT_FALSE(w.Thread().IsBaudRateJobRunning());
}

TEST_F(MainWindowRouting, TheFontCommandsActOnTheILEditor) {
  TEBarMDIDemoMainForm& w = MakeForm();
  w.show();
  auto* il = qobject_cast<TSynEditorForm*>(w.Children().GetILEditor());
  ASSERT_NE(il, nullptr);
  QsciLexer* lexer = il->Editor->lexer();
  ASSERT_NE(lexer, nullptr);
  const int before = lexer->font(TILLexer::DefaultStyle).pointSize();

  // Setting the text from code does not make a combo box emit activated, which Qt keeps for the
  // user's choice, so the signal is emitted by hand.
  auto chooseSize = [&w](const QString& text) {
    w.FontCommands().dxBarComboFontSize->setEditText(text);
    emit w.FontCommands().dxBarComboFontSize->activated(w.FontCommands().dxBarComboFontSize->currentIndex());
  };
  chooseSize("abc");  // not a size
  EXPECT_EQ(lexer->font(TILLexer::DefaultStyle).pointSize(), before);
  // While this flag is set a choice in the combo box is ignored. The same "20" is sent again after
  // it is cleared, and then it takes effect.
  w.FontCommands().FontUpdating = true;
  chooseSize("20");
  EXPECT_EQ(lexer->font(TILLexer::DefaultStyle).pointSize(), before);
  w.FontCommands().FontUpdating = false;
  chooseSize("20");
  EXPECT_EQ(lexer->font(TILLexer::DefaultStyle).pointSize(), 20);
  EXPECT_EQ(lexer->font(TILLexer::Group1Style).pointSize(), 20);
  EXPECT_TRUE(lexer->font(TILLexer::Group1Style).bold());  // the styles keep their weight

  w.FontCommands().dxBarComboFontColor->setCurrentText("Red");
  emit w.FontCommands().dxBarComboFontColor->activated(w.FontCommands().dxBarComboFontColor->currentIndex());
  EXPECT_EQ(lexer->color(TILLexer::DefaultStyle), QColor(Qt::red));

  EXPECT_FALSE(il->Editor->isReadOnly());
  Act(w, "dxBarButtonProtected")->trigger();
  EXPECT_TRUE(il->Editor->isReadOnly());
  Act(w, "dxBarButtonProtected")->trigger();
  EXPECT_FALSE(il->Editor->isReadOnly());
}

// In front of the IL editor Cut, Copy and Delete are on with a selection,
// Paste with a text on the clipboard, Select All with a text; Insert a Row,
// which the IL editor does not take, stays off. Protected keeps the text
// from typing until it is switched off again.
TEST_F(MainWindowRouting, TheILEditorsItemsFollowItsSelectionTextAndTheClipboard) {
  TEBarMDIDemoMainForm& w = MakeForm();
  w.show();
  w.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  // The clipboard is shared with whatever ran before, and a text left on it would switch Paste on
  // in the first check.
  QApplication::clipboard()->clear();
  auto* il = qobject_cast<TSynEditorForm*>(w.Children().GetILEditor());
  ASSERT_NE(il, nullptr);
  w.Children().ShowChild(il);
  il->Editor->setFocus();
  // Joins the names of the enabled items, each with a blank after it, in the order of this list.
  // One comparison thus covers the items that must be on and those that must be off.
  auto enabled = [&w] {
    std::string on;
    for (const char* name : {"dxBarButtonCut", "dxBarButtonCopy", "dxBarButtonPaste", "dxBarButtonDelete",
                             "dxBarButtonSelectAll", "dxBarLargeButton_InsertRow"})
      if (Act(w, name)->isEnabled()) on += std::string(name) + " ";
    return on;
  };
  EXPECT_EQ(enabled(), "");
  usertyping::Type(il->Editor, "LD X0");
  EXPECT_EQ(enabled(), "dxBarButtonSelectAll ");
  // The caret stands at the end after typing, so Shift+Home selects the whole line, "LD X0".
  usertyping::Press(il->Editor, Qt::Key_Home, Qt::ShiftModifier);
  EXPECT_EQ(enabled(), "dxBarButtonCut dxBarButtonCopy dxBarButtonDelete dxBarButtonSelectAll ");
  QToolBar* standard = w.Bars().FindToolBar("Standard");
  // Clicked on the tool bar like a user would, which needs the item to be really enabled.
  QTest::mouseClick(standard->widgetForAction(Act(w, "dxBarButtonCopy")), Qt::LeftButton);
  EXPECT_EQ(QApplication::clipboard()->text(), "LD X0");
  EXPECT_EQ(enabled(), "dxBarButtonCut dxBarButtonCopy dxBarButtonPaste dxBarButtonDelete dxBarButtonSelectAll ");
  // End drops the selection, and Cut, Copy and Delete go off with it; Paste stays on because the
  // copied text is still on the clipboard.
  usertyping::Press(il->Editor, Qt::Key_End);
  EXPECT_EQ(enabled(), "dxBarButtonPaste dxBarButtonSelectAll ");
  Act(w, "dxBarButtonSelectAll")->trigger();
  EXPECT_EQ(il->Editor->selectedText(), "LD X0");

  // Protected.
  usertyping::Press(il->Editor, Qt::Key_End);
  Act(w, "dxBarButtonProtected")->trigger();
  EXPECT_TRUE(Act(w, "dxBarButtonProtected")->isChecked());
  usertyping::Type(il->Editor, " Y1");
  EXPECT_EQ(il->Editor->text(), "LD X0");
  Act(w, "dxBarButtonProtected")->trigger();
  usertyping::Type(il->Editor, "1");
  EXPECT_EQ(il->Editor->text(), "LD X01");
  // A new IL window starts unprotected, and the button says so.
  Act(w, "dxBarButtonProtected")->trigger();
  w.Children().SubWindowOf(il)->close();
  QCoreApplication::processEvents();
  il = qobject_cast<TSynEditorForm*>(w.Children().GetILEditor());
  ASSERT_NE(il, nullptr);
  w.Children().ShowChild(il);
  EXPECT_FALSE(il->IsProtected());
  EXPECT_FALSE(Act(w, "dxBarButtonProtected")->isChecked());
  Act(w, "dxBarButtonProtected")->trigger();
  EXPECT_TRUE(il->IsProtected() && Act(w, "dxBarButtonProtected")->isChecked());
}
