// The monitor table window offscreen, driven through its grid with keys:
// device, radix and value entries, its dialogs through their real modal
// loops, the clipboard file, the project record and the monitoring view.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include "../editors/modalanswers.h"
#include "apppaths.h"
#include "atomicfile.h"
#include "deviceinfo.h"
#include "monitortabledialogs.h"
#include "monitortableform.h"
#include "monitortableview.h"
#include "projecttypes.h"
#include "tablehost.h"

namespace {

// Each test gets its own window, host and temporary directory. The tests act on the window as a
// user would, then check three places: the table's stored cells, the host's recorded messages and
// counts, and the writes waiting in the host's queue.
class TableWindow : public ::testing::Test {
protected:
  TableWindow() {
    // The clipboard file lives under the writable directory, so pointing it at the temporary
    // directory means a test starts without such a file and leaves none behind.
    SetWritableDir(tempDir.path().toStdString());
    // Both callbacks read the fixture's flags at the moment they are called, so a test can switch
    // monitoring or the X permission halfway by assigning the bool.
    host.monitoring = [this] { return monitoring; };
    host.xAllowed = [this] { return xAllowed; };
    form = std::make_unique<TForm1>(host);
    form->resize(700, 330);
    form->show();
    form->activateWindow();
    // Editors are found through QApplication::focusWidget(), which needs an active window; keys
    // sent before activation would have no editor to go to.
    EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
    grid()->setFocus();
  }
  ~TableWindow() override {
    // The window goes first, while the host it was built on and the writable directory are still
    // in place.
    form.reset();
    SetWritableDir({});
  }

  QTableView* grid() { return form->cxTreeList1; }
  QModelIndex Cell(int row, int column) { return grid()->model()->index(row, column); }

  // Types a text into a cell through its editor and ends the edit with Enter.
  void Type(int row, int column, const QString& text) {
    grid()->setCurrentIndex(Cell(row, column));
    // A true result only says that the slot was found and called. Whether an editor really opened
    // is checked through the focus widget below. A failed ASSERT here leaves this helper, not the
    // test that called it.
    ASSERT_TRUE(QMetaObject::invokeMethod(grid(), "edit", Q_ARG(QModelIndex, Cell(row, column))));
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    // With everything selected, the first key replaces the old text instead of adding to it.
    editor->selectAll();
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    Settle();
  }
  // The commit and the messages that follow the closed editor.
  static void Settle() {
    // Handling one event can post another, so a single pass might stop before the commit and its
    // follow-up messages are done.
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
  }
  std::string Text(int row, int column) { return form->Table().GetCellText(row, column); }
  // Empties the queue, so a second call returns only what was written since. The codes still
  // belong to the host's generator, and the caller hands them back with Release.
  std::vector<TCodeFormat*> Queued() {
    std::vector<TCodeFormat*> out;
    while (TCodeFormat* c = host.ownQueue.PopMonitorWrite()) out.push_back(c);
    return out;
  }
  void Release(const std::vector<TCodeFormat*>& codes) {
    for (TCodeFormat* c : codes) host.ownGenerator.ReleaseCodeFormat(c);
  }
  // Selects whole rows, since the Rows flag widens column 0 to the full row. The current cell is
  // not moved, so a test that depends on it sets it separately.
  void SelectRows(std::initializer_list<int> rows) {
    grid()->clearSelection();
    for (int row : rows)
      grid()->selectionModel()->select(Cell(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }

  QApplication& app = TestApp();
  QTemporaryDir tempDir;
  TestTableHost host;
  bool monitoring = false;
  bool xAllowed = false;
  // Declared after the host because the window is built on it; members are destroyed in reverse
  // order.
  std::unique_ptr<TForm1> form;
};

TEST_F(TableWindow, TypedDevicesTakeTheirRadixCommentAndAnEmptyRowBelow) {
  EXPECT_EQ(form->objectName().left(5), "Form1");
  EXPECT_EQ(form->GetRowCount(), 10);
  EXPECT_EQ(form->GridStyle(), 2);
  host.comments.MergeDeviceComment("D100", "Speed");

  // Row 9 is the last of the ten starting rows, so filling it is what makes the table grow to 11.
  // The lower-case name also shows that the stored device is upper case.
  Type(9, DeviceColumn, "d100");
  EXPECT_EQ(Text(9, DeviceColumn), "D100");
  EXPECT_EQ(Text(9, RadixColumn), "d16s");
  EXPECT_EQ(Text(9, CommentColumn), "Speed");
  EXPECT_EQ(form->GetRowCount(), 11);
  EXPECT_EQ(form->GetFocusedRow(), 10);  // Enter moved on to the new row
  EXPECT_EQ(host.shortcutClears, 1);     // the main window's keys are off while editing
  EXPECT_EQ(host.shortcutSets, 1);
  EXPECT_TRUE(host.messages.empty());

  // A refused name: the message, the cell as it was.
  Type(10, DeviceColumn, "P5");
  EXPECT_EQ(host.messages, std::vector<std::string>{"Invalid Input"});
  EXPECT_EQ(Text(10, DeviceColumn), "");
  EXPECT_EQ(form->GetRowCount(), 11);

  // The radix list corrects by the device.
  Type(0, DeviceColumn, "X0");
  grid()->setCurrentIndex(Cell(0, RadixColumn));
  // The radix cell opens a combo box, not a line edit, so Type() cannot be used here.
  ASSERT_TRUE(QMetaObject::invokeMethod(grid(), "edit", Q_ARG(QModelIndex, Cell(0, RadixColumn))));
  auto* box = qobject_cast<QComboBox*>(QApplication::focusWidget());
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->count(), 18);  // the 18 formats, no empty item
  // The list accepts h16 for any row; the correction comes with the commit, where X0, a bit
  // device, turns it back into "bit".
  box->setCurrentText("h16");
  QTest::keyClick(box, Qt::Key_Return);
  Settle();
  EXPECT_EQ(Text(0, RadixColumn), "bit");
  GrabForLook(form.get(), "monitor_table");
}

TEST_F(TableWindow, EnterMovesOnAndCommentsSpanLines) {
  form->Table().Assign({{"D0", "d16s"}, {"D1", "d16s"}, {}});
  // Enter: the next row; its cell opens for editing unless it is the device.
  grid()->setCurrentIndex(Cell(0, ValueColumn));
  // The key goes to the grid itself, with no editor open, so this is the moving Enter and not the
  // one that ends an edit.
  QTest::keyClick(grid(), Qt::Key_Return);
  EXPECT_EQ(form->GetFocusedRow(), 1);
  EXPECT_TRUE(form->IsEditing());
  // The opened editor now has the focus, so Escape must go there and not to the grid.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  Settle();
  EXPECT_FALSE(form->IsEditing());
  grid()->setCurrentIndex(Cell(0, DeviceColumn));
  QTest::keyClick(grid(), Qt::Key_Return);
  EXPECT_EQ(form->GetFocusedRow(), 1);
  EXPECT_FALSE(form->IsEditing());

  // The comment memo takes several lines (Shift+Enter, Ctrl+Enter start
  // one); the comment is the device's.
  grid()->setCurrentIndex(Cell(0, CommentColumn));
  ASSERT_TRUE(QMetaObject::invokeMethod(grid(), "edit", Q_ARG(QModelIndex, Cell(0, CommentColumn))));
  QWidget* memo = QApplication::focusWidget();
  ASSERT_EQ(memo->objectName(), "CommentEditor");
  QTest::keyClicks(memo, "a");
  QTest::keyClick(memo, Qt::Key_Return, Qt::ShiftModifier);
  QTest::keyClicks(memo, "b");
  QTest::keyClick(memo, Qt::Key_Return, Qt::ControlModifier);
  QTest::keyClicks(memo, "c");
  // Tab ends the edit here, because the modified Enter keys used above only start new lines. The
  // lines are stored with CRLF between them.
  QTest::keyClick(memo, Qt::Key_Tab);
  Settle();
  EXPECT_EQ(Text(0, CommentColumn), "a\r\nb\r\nc");
  std::string comment;
  ASSERT_TRUE(host.comments.GetDeviceComment("D0", comment));
  EXPECT_EQ(comment, "a\r\nb\r\nc");
}

TEST_F(TableWindow, TypedValuesAreWrittenOnlyWhileMonitoring) {
  form->Table().Assign({{"D100", "h16"}, {"X0", "bit"}, {}});
  // With monitoring off the text stays in the cell as typed, but no write is queued.
  Type(0, ValueColumn, "1A2B");
  EXPECT_EQ(Text(0, ValueColumn), "1A2B");
  EXPECT_TRUE(Queued().empty());

  monitoring = true;
  Type(0, ValueColumn, "7");
  std::vector<TCodeFormat*> sent = Queued();
  ASSERT_EQ(sent.size(), 1u);
  // A word device goes out with function code 6 and the typed number as its value; the X bit
  // further down uses code 5, with 0xFF00 for a typed 1.
  EXPECT_EQ(sent[0]->FunctionCode, 6);
  EXPECT_EQ(sent[0]->Address, TDeviceInfo::GetDevAddress("D100"));
  EXPECT_EQ(sent[0]->CountOrValue, 7);
  Release(sent);

  // Not a valid text: the untranslated message, the old value, nothing sent.
  Type(0, ValueColumn, "xyz");
  EXPECT_EQ(host.messages, std::vector<std::string>{"Invalid Input"});
  // The 7 from the accepted entry is still there, so the refused text never replaced it.
  EXPECT_EQ(Text(0, ValueColumn), "7");
  EXPECT_TRUE(Queued().empty());

  // X inputs are written only while M1304 is ON; the message says so.
  host.messages.clear();
  Type(1, ValueColumn, "1");
  EXPECT_EQ(host.messages, std::vector<std::string>{"X inputs can be set ON or OFF only while M1304 is ON."});
  EXPECT_TRUE(Queued().empty());
  // The same entry on the same row now passes, so the flag alone decided the refusal.
  xAllowed = true;
  Type(1, ValueColumn, "1");
  sent = Queued();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0]->FunctionCode, 5);
  EXPECT_EQ(sent[0]->CountOrValue, 0xFF00);
  Release(sent);
}

TEST_F(TableWindow, InsertMultipleDevicesThroughItsDialog) {
  form->Table().Assign({{"M0", "bit"}, {"M1", "bit"}});
  // New rows go in above the current row: M1 starts at row 1 and ends at row 3 once two devices
  // are inserted.
  grid()->setCurrentIndex(Cell(1, 0));
  std::vector<bool> stayedOpen;
  // InsertMultipleDevices() blocks in the dialog's modal loop, so the answering object must exist
  // before the call. It is held by pointer so that it can be dropped before the second one,
  // cancel, is set up.
  auto answers = std::make_unique<TModalAnswers>([&](QWidget* modal, int n) {
    auto* dialog = qobject_cast<TInsertDevForm*>(modal);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->focusWidget(), dialog->cxDevNoME);
    // Three devices from D9998 would run to D10000 and are refused; two end at D9999 and are
    // accepted.
    QTest::keyClicks(dialog->cxDevNoME, "D9998");
    dialog->cxDevCountME->setText("3");
    dialog->cxRadixCB->setCurrentText("d16s");
    QTest::mouseClick(dialog->cxOkBtn, Qt::LeftButton);
    // Refused: the message, the count box focused, the dialog open.
    stayedOpen.push_back(dialog->isVisible());
    EXPECT_EQ(dialog->focusWidget(), dialog->cxDevCountME);
    dialog->cxDevCountME->setText("2");
    QTest::keyClick(dialog->cxDevCountME, Qt::Key_Return);  // Enter acts as OK
  });
  form->InsertMultipleDevices();
  // One answer means one modal window: the refusal went to the host's message list and opened no
  // box of its own.
  EXPECT_EQ(answers->count, 1);
  answers.reset();
  EXPECT_EQ(stayedOpen, std::vector<bool>{true});
  EXPECT_EQ(host.messages, std::vector<std::string>{"Invalid Device Count"});
  ASSERT_EQ(form->GetRowCount(), 4);
  EXPECT_EQ(form->Table().Row(1), (TMonitorTableCells{"D9998", "d16s"}));
  EXPECT_EQ(form->Table().Row(2), (TMonitorTableCells{"D9999", "d16s"}));
  EXPECT_EQ(Text(3, DeviceColumn), "M1");

  // Cancel inserts nothing; a refused radix names its box.
  host.messages.clear();
  TModalAnswers cancel([](QWidget* modal, int) {
    auto* dialog = qobject_cast<TInsertDevForm*>(modal);
    // Z1 does not take h16, so OK is refused and the focus lands on the radix box; the dialog is
    // still open for Cancel to close.
    dialog->cxDevNoME->setText("Z1");
    dialog->cxRadixCB->setCurrentText("h16");
    dialog->cxOkBtnClick();
    EXPECT_EQ(dialog->focusWidget(), dialog->cxRadixCB);
    QTest::mouseClick(dialog->cxCancelBtn, Qt::LeftButton);
  });
  form->InsertMultipleDevices();
  // The single message comes from the refused OK; Cancel adds none.
  EXPECT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(form->GetRowCount(), 4);
}

TEST_F(TableWindow, ChangeRadixThroughItsDialog) {
  form->Table().Assign({{"X0", "bit"}, {"D5", "d16s"}, {"Z2", "d32s"}, {"D6", "d16s"}});
  // Row 3 stays unselected to show that the change reaches the selected rows only.
  SelectRows({0, 1, 2});
  TModalAnswers answers([](QWidget* modal, int n) {
    auto* dialog = qobject_cast<TForm_ChangeRadix*>(modal);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->cxComboBox_Radix->count(), 18);
    dialog->cxComboBox_Radix->setCurrentText(n == 0 ? "hex" : "b16");
    QTest::mouseClick(dialog->cxButton_OK, Qt::LeftButton);
    if (n == 0) {
      EXPECT_TRUE(dialog->isVisible());  // no display format: stays open
      // The second try happens within the same handler call, because the refused OK did not end
      // the modal loop.
      dialog->cxComboBox_Radix->setCurrentText("b16");
      QTest::mouseClick(dialog->cxButton_OK, Qt::LeftButton);
    }
  });
  TForm_ChangeRadix dialog(*form);
  EXPECT_EQ(dialog.exec(), QDialog::Accepted);
  EXPECT_EQ(host.messages, std::vector<std::string>{"Invalid Input"});
  // One choice, b16, ends differently by device: X0 keeps bit, D5 takes b16, and Z2 gets d32u. The
  // unselected D6 keeps d16s.
  EXPECT_EQ(Text(0, RadixColumn), "bit");
  EXPECT_EQ(Text(1, RadixColumn), "b16");
  EXPECT_EQ(Text(2, RadixColumn), "d32u");
  EXPECT_EQ(Text(3, RadixColumn), "d16s");
}

// A row's device changed, in each way a user changes it, shows the comment
// of the device it holds now, or none: never the comment of the device it
// held before. One row per way, each on a row of D100 ("Speed") and judged
// by what the grid shows.
TEST_F(TableWindow, ARowWhoseDeviceChangesShowsTheNewDevicesComment) {
  // The devices after the change and the comments the grid then shows.
  using Shown = std::vector<std::pair<std::string, std::string>>;
  // One case of the table below. The name labels a failure and picks the case to be grabbed; only
  // as many rows are compared as expected lists.
  struct Way {
    const char* name;
    std::function<void()> change;
    Shown expected;  // from row 0 down
  };
  // Works like Type(), but the caller decides what happens between opening the editor and Enter.
  // The whole name is selected first, so Delete empties the cell and Ctrl+V replaces its text.
  const auto typeInEditor = [this](int row, const std::function<void(QLineEdit*)>& keys) {
    grid()->setCurrentIndex(Cell(row, DeviceColumn));
    ASSERT_TRUE(QMetaObject::invokeMethod(grid(), "edit", Q_ARG(QModelIndex, Cell(row, DeviceColumn))));
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    keys(editor);
    QTest::keyClick(editor, Qt::Key_Return);
    Settle();
  };
  // Inserts above row 0, so the D100 row is pushed down by the number of devices. The answering
  // object is local and must live until InsertMultipleDevices() returns.
  const auto insertDevices = [this](const char* first, const char* count) {
    TModalAnswers answers([&](QWidget* modal, int) {
      auto* dialog = qobject_cast<TInsertDevForm*>(modal);
      ASSERT_NE(dialog, nullptr);
      QTest::keyClicks(dialog->cxDevNoME, first);
      dialog->cxDevCountME->setText(count);
      dialog->cxRadixCB->setCurrentText("d16s");
      QTest::mouseClick(dialog->cxOkBtn, Qt::LeftButton);
    });
    grid()->setCurrentIndex(Cell(0, DeviceColumn));
    form->InsertMultipleDevices();
    EXPECT_EQ(answers.count, 1);
  };
  const std::vector<Way> ways = {
      {"typed over, a device with a comment", [&] { Type(0, DeviceColumn, "D200"); }, {{"D200", "Feed"}}},
      {"typed over, a device without one", [&] { Type(0, DeviceColumn, "D300"); }, {{"D300", ""}}},
      {"typed over, a bit device without one", [&] { Type(0, DeviceColumn, "m7"); }, {{"M7", ""}}},
      {"the cell emptied",
       [&] { typeInEditor(0, [](QLineEdit* editor) { QTest::keyClick(editor, Qt::Key_Delete); }); },
       {{"", ""}}},
      {"pasted into the cell's editor (Ctrl+V), a device without one",
       [&] {
         QGuiApplication::clipboard()->setText("D300");
         typeInEditor(0, [](QLineEdit* editor) { QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier); });
       },
       {{"D300", ""}}},
      {"pasted into the cell's editor (Ctrl+V), a device with one",
       [&] {
         QGuiApplication::clipboard()->setText("D200");
         typeInEditor(0, [](QLineEdit* editor) { QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier); });
       },
       {{"D200", "Feed"}}},
      {"part of the name replaced in the editor",
       [&] {
         typeInEditor(0, [](QLineEdit* editor) {
           editor->setCursorPosition(1);
           // Selects one character after the D, so typing 2 turns D100 into D200 without retyping
           // the name.
           editor->setSelection(1, 1);
           QTest::keyClicks(editor, "2");
         });
       },
       {{"D200", "Feed"}}},
      {"rows pasted from the clipboard file, a device the project comments",
       [&] {
         grid()->setCurrentIndex(Cell(0, DeviceColumn));
         // Row 2 holds D200. The paste adds it as a new row above row 0, which moves D100 to row 1
         // with its own comment.
         SelectRows({2});
         form->Copy();
         grid()->setCurrentIndex(Cell(0, DeviceColumn));
         form->Paste();
       },
       {{"D200", "Feed"}, {"D100", "Speed"}}},
      {"Insert Multiple Devices",
       [&] { insertDevices("D199", "3"); },
       {{"D199", ""}, {"D200", "Feed"}, {"D201", "Table"}, {"D100", "Speed"}}},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    // The project comments outlive a case, so they are set again each time; what one case did to
    // them must not decide the next.
    host.comments.MergeDeviceComment("D100", "Speed");
    host.comments.MergeDeviceComment("D200", "Feed");
    host.comments.MergeDeviceComment("D201", "Table");
    form->Table().Assign({{"D100", "d16s"}, {}, {"D200", "d16s"}, {}});
    // The assigned rows carry devices and radixes but no comments, so these are filled in from the
    // project before the change.
    form->Table().RefillComments(0, form->GetRowCount() - 1, &host.comments);
    // Without the old comment on show first, a case expecting none would pass even if nothing had
    // been cleared.
    ASSERT_EQ(grid()->model()->index(0, CommentColumn).data().toString(), "Speed");
    host.messages.clear();
    way.change();
    EXPECT_TRUE(host.messages.empty()) << (host.messages.empty() ? "" : host.messages[0]);
    Shown shown;
    // The device is read from the table, but the comment through the grid's model, which is what
    // the user sees.
    for (size_t row = 0; row < way.expected.size(); ++row)
      shown.emplace_back(Text(int(row), DeviceColumn),
                         grid()->model()->index(int(row), CommentColumn).data().toString().toStdString());
    EXPECT_EQ(shown, way.expected);
    if (std::string(way.name) == "typed over, a device without one") GrabForLook(form.get(), "monitor_table_changed");
  }
}

TEST_F(TableWindow, CopyCutAndPasteGoThroughTheClipboardFile) {
  form->Table().Assign({{"M0", "bit"}, {"D100", "d16s", "5", "Speed"}, {"X0", "bit"}, {"D7", "h16"}});
  // Without a file, and with nothing on the clipboard (whatever a test
  // before left there), nothing is pasted, and the user is told.
  QApplication::clipboard()->clear();
  form->Paste();
  EXPECT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(form->GetRowCount(), 4);

  SelectRows({1});
  form->Copy();
  std::string file;
  ASSERT_TRUE(ReadWholeFile(WritablePath(TForm1::ClipboardFile), file));
  // The row's value, 5, is not written: a record holds the device and radix parted by a tab, then
  // the comment between its own marker lines.
  EXPECT_EQ(file, "<MON_FORM>\r\nD100\td16s\r\n/*\r\nSpeed\r\n*/\r\n</MON_FORM>\r\n");
  EXPECT_EQ(form->GetClipboardLine(1), "D100\td16s");
  EXPECT_EQ(form->GetClipboardLine(6), "");

  // The rows are selected in reverse, yet X0 from row 2 is pasted before D7 from row 3: table
  // order counts, not selection order.
  SelectRows({3, 2});
  form->Cut();
  ASSERT_EQ(form->GetRowCount(), 2);
  // The paste goes in above the current row, so M0 moves from row 0 to row 2.
  grid()->setCurrentIndex(Cell(0, 0));
  form->Paste();
  ASSERT_EQ(form->GetRowCount(), 4);
  EXPECT_EQ(Text(0, DeviceColumn), "X0");
  EXPECT_EQ(Text(1, DeviceColumn), "D7");
  EXPECT_EQ(Text(2, DeviceColumn), "M0");

  // Delete empties the selected rows and keeps them.
  SelectRows({0});
  form->Delete();
  EXPECT_EQ(form->GetRowCount(), 4);
  EXPECT_EQ(form->Table().Row(0), TMonitorTableCells{});
}

TEST_F(TableWindow, CellAccessorsAndTheContextMenu) {
  form->Table().Assign({{"D0", "d16s"}});
  // The columns run from 0 to 3 and the table has one row. Reading outside them gives an empty
  // text and no message, while the writes below are reported.
  EXPECT_EQ(form->GetCellText(0, 4), "");
  EXPECT_EQ(form->GetCellText(5, 0), "");
  form->SetCellText(0, 7, "x");
  form->SetCellText(3, 0, "x");
  // A bad column and a bad row have different messages, recorded in the order of the two calls.
  EXPECT_EQ(host.messages, (std::vector<std::string>{"colIndex out of bound!!", "SetCellText Index out of bound!!"}));
  // The radix is set by its index in the format list but read back as its name.
  form->SetRowRadix(0, 16);
  EXPECT_EQ(form->GetRowRadix(0), "d32s");
  form->SetGridStyle(3);
  EXPECT_EQ(form->GridStyle(), 3);
  // A style that is not accepted leaves the current one, 3, in place.
  form->SetGridStyle(7);
  EXPECT_EQ(form->GridStyle(), 3);

  // The pop-up menu holds the main window's commands.
  QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), grid()->viewport()->mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(grid()->viewport(), &event);
  EXPECT_TRUE(form->PopupMenu1->isVisible());
  // The separator at index 5 counts as one of the seven actions.
  EXPECT_EQ(form->PopupMenu1->actions().size(), 7);
  EXPECT_EQ(form->PopupMenu1->actions()[0]->objectName(), "Cut");
  EXPECT_TRUE(form->PopupMenu1->actions()[5]->isSeparator());
  form->PopupMenu1->close();

  form->FormActivate();
  EXPECT_EQ(host.activations, 1);
}

TEST_F(TableWindow, TheProjectRecordGoesInAndComesBackWhenTheWindowCloses) {
  // The window writes its text back into this record when it closes, so the record must still
  // exist at that point; hence the explicit close() inside the test.
  TmonInfo info;
  info.Title = "Axes";
  info.BlockText =
      "<MON_FORM>\r\nFormTitle=Axes\r\nD0\td16s\r\n/*\r\nSpeed\r\n*/\r\nM0\tbit\r\n/*\r\n*/\r\n</MON_FORM>\r\n";
  form->LoadFromText(info);
  EXPECT_EQ(form->windowTitle(), "Axes");
  ASSERT_EQ(form->GetRowCount(), 2);
  std::string comment;
  // Loading also passes the comment from the text on to the project's comments, under its device.
  EXPECT_TRUE(host.comments.GetDeviceComment("D0", comment));
  form->Table().SetCellText(1, RadixColumn, "bit2k");
  form->close();
  EXPECT_NE(info.BlockText.find("M0\tbit2k\r\n"), std::string::npos);
  // The first 28 characters are the opening tag with its line end, 12, and the title line with its
  // own, 16. They must come back unchanged.
  EXPECT_EQ(info.BlockText.substr(0, 28), "<MON_FORM>\r\nFormTitle=Axes\r\n");
}

TEST_F(TableWindow, TheMonitoringViewReadsTheVisibleRowsAndRefreshesTheirValues) {
  std::vector<TMonitorTableCells> rows;
  for (int i = 0; i < 500; ++i) rows.push_back({"D" + std::to_string(i), "d16s"});
  form->Table().Assign(rows);
  QApplication::processEvents();  // the scroll range follows the rows
  TMonitorTableView view(form.get());
  EXPECT_EQ(view.ViewKind(), TMonitoredView::MonitorTable);
  std::vector<TMonitorTableRow> visible = view.VisibleRows();
  ASSERT_GE(visible.size(), 5u);
  // The bound shows that the view reports what fits in the 330-pixel window and not all 500 rows.
  EXPECT_LT(visible.size(), 30u);
  EXPECT_EQ(visible.front().Row, 0);
  EXPECT_EQ(visible.front().Device, "D0");

  // The scroll bar counts in rows here, so the value 100 puts row 100 at the top.
  grid()->verticalScrollBar()->setValue(100);
  visible = view.VisibleRows();
  EXPECT_EQ(visible.front().Row, 100);
  // Row is the index in the whole table, not the position in the visible list, and SetValueText()
  // below takes the same index.
  EXPECT_EQ(visible.back().Device, "D" + std::to_string(visible.back().Row));
  view.SetValueText(100, "42");
  view.RefreshView();
  EXPECT_EQ(grid()->model()->index(100, ValueColumn).data().toString(), "42");

  form->ClearValues();
  EXPECT_EQ(Text(100, ValueColumn), "");
  // The view outlives its window here and must then report no rows. The fixture's destructor
  // resets the pointer again, which does nothing on an empty one.
  form.reset();
  EXPECT_TRUE(view.VisibleRows().empty());
  view.SetValueText(0, "x");  // a closed window takes nothing
}

}  // namespace
