// The bit and register memory windows and their transfer dialog, shown
// offscreen and driven by mouse, keys and menu commands; the dialog's OK
// starts the real service job over a scripted controller, which moves the
// blocks between the controller and the window.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "../editors/modalanswers.h"
#include "apppaths.h"
#include "atomicfile.h"
#include "formtexts.h"
#include "memoryhost.h"
#include "memoryviewgrid.h"
#include "projectblocks.h"
#include "projectinfo.h"
#include "routededitcommands.h"
#include "tablehost.h"

namespace {

// A monitor thread over a scripted controller whose answers the memory
// views receive through the jobs' main window.
class ViewFixture : public BasicThreadFixture<ViewJobMainWindow, JobWindows> {
public:
  // Joins the thread, the windows, the main window and the controller. Each frame the thread
  // writes is answered by the controller, given the step of the job that sent it.
  ViewFixture() {
    windows.thread = thread.get();
    main.thread = thread.get();
    line->onWrite = [this](const std::string& frame) {
      const int job = thread->ActiveJob;
      // ActiveJob may lie outside the job numbers when no job is running, so the step is read
      // after a range check and is -1 otherwise.
      const int step = job >= 0 && job < JobCount ? thread->Record(job).Step : -1;
      const std::string answer = controller.Answer(frame, step, static_cast<uint8_t>(info.StationId));
      // The answer is delivered from a zero timer, so the write returns to its caller before the
      // answer comes in. An empty answer means that the controller stays silent. The line and the
      // text are captured by value because this lambda outlives the call.
      if (!answer.empty()) QTimer::singleShot(0, thread.get(), [l = line, answer] { l->Deliver(answer); });
    };
    controller.serve = [this](const FakeRequest& q) { return lists.Serve(q); };
    controller.StopAll();
    controller.regs[Addr("D1024")] = 1;
    controller.regs[0xBA11] = 0x16;
    main.buffer.emplace(gen);
  }
  // This body runs before the members and the base are destroyed, so the main window has let go of
  // the thread pointer by the time the base takes things down.
  ~ViewFixture() { main.thread = nullptr; }

  // The service job runs on the event loop, so its results can be checked once its flag has
  // fallen. The return value is false if that takes too long.
  bool ServiceEnds() {
    return WaitFor([this] { return !thread->JobFlag(ServiceJobNo); }, 60000);
  }
  // Counts the logged requests with this function code. The log grows through the whole test, so a
  // test that wants the requests of one transfer clears it first.
  size_t Requests(int fc) const {
    return size_t(
        std::count_if(controller.log.begin(), controller.log.end(), [fc](const FakeRequest& q) { return q.fc == fc; }));
  }

  FakeController controller;
  // Has to stand after the controller, since it is initialised with a reference to it and members
  // are built in the order of declaration.
  MonitorLists lists{controller};
};

class MemoryViews : public ::testing::Test {
protected:
  // Points the writable directory at the temporary one before a window exists, so the files of an
  // export or a transfer land there. The host hands the fixture's thread to the windows.
  MemoryViews() {
    SetWritableDir(temp.path().toStdString());
    host.thread = f.thread.get();
  }
  // The jobs are cleared while the thread and the host still exist. The members go after this body
  // in reverse order: host, fixture, temporary directory.
  ~MemoryViews() override {
    f.thread->ClearAllJobs();
    SetWritableDir("");
  }

  // The centre of a data cell in the grid's viewport, scrolled into view.
  static QPoint CellCentre(QTableWidget& grid, int row, int column) {
    grid.scrollTo(grid.model()->index(row, column));
    return grid.visualRect(grid.model()->index(row, column)).center();
  }
  static TCellRange Selection(const TColorStringGrid& grid) {
    // Starts at -1 throughout, so if the grid fills in nothing the result cannot pass for cell 0,
    // 0.
    TCellRange r{-1, -1, -1, -1};
    MemoryGridSelection(grid, r);
    return r;
  }
  // A double click as the window system sends it: a click, then the
  // double-click press.
  static void DoubleClick(QTableWidget& grid, int row, int column) {
    const QPoint at = CellCentre(grid, row, column);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, at);
  }
  // Runs the event loop for 20 ms, so queued refreshes and repaints are done before the next
  // check.
  void ProcessEvents() { QTest::qWait(20); }

  QTemporaryDir temp;
  ViewFixture f;
  TestMemoryHost host;
};

bool SameRange(const TCellRange& a, const TCellRange& b) {
  return a.Top == b.Top && a.Left == b.Left && a.Bottom == b.Bottom && a.Right == b.Right;
}

// ================================================================ bit memory window

TEST_F(MemoryViews, BitWindowShowsTheRelaysAndChangesThemByMouseMenuAndClearAll) {
  TForm_BitView form(host);
  form.resize(760, 420);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  TColorStringGrid& grid = *form.BitGrid;
  EXPECT_EQ(form.windowTitle(), "Edit Bit Memory");
  EXPECT_EQ(ObjectTag(&form), KindBitView);
  EXPECT_FALSE(form.BitPgCtrl->isTabVisible(1));

  // 410 data rows under the heading: the last is M4090 with four "Unused".
  ASSERT_EQ(grid.rowCount(), 410);
  // Ten relays to a row: 4096 / 10 rounded up gives the 410 rows, and the last row has six relays
  // and four cells without one.
  ASSERT_EQ(grid.columnCount(), 10);
  EXPECT_EQ(grid.horizontalHeaderItem(0)->text(), "+0");
  EXPECT_EQ(grid.horizontalHeaderItem(9)->text(), "+9");
  EXPECT_EQ(grid.verticalHeaderItem(409)->text(), "M4090");
  // Cell takes the column first and then the row, the other way round from setCurrentCell,
  // visualRect and the selection ranges.
  EXPECT_EQ(grid.Cell(5, 409), "OFF");
  for (int c = 6; c < 10; ++c) EXPECT_EQ(grid.Cell(c, 409), "Unused");

  // A double click toggles a relay; on an "Unused" cell it changes nothing.
  DoubleClick(grid, 1, 2);
  // Row 1, column 2 is relay 1 * 10 + 2 = M12.
  EXPECT_TRUE(form.Memory().Bit(TBitMemory::MPage, 12));
  EXPECT_EQ(grid.Cell(2, 1), "ON");
  const TBitViewData before = form.Memory().M;
  DoubleClick(grid, 409, 8);
  EXPECT_EQ(form.Memory().M.Bytes, before.Bytes);
  EXPECT_EQ(grid.Cell(8, 409), "Unused");

  // "Set on" over a selection reaching into the "Unused" cells.
  grid.clearSelection();
  // Rows 408 and 409 with columns 5 to 9 are M4085 to M4089, M4095 and the four cells past the
  // last relay.
  grid.setRangeSelected(QTableWidgetSelectionRange(408, 5, 409, 9), true);
  form.PopSetOn->trigger();
  for (int n : {4085, 4089, 4095}) EXPECT_TRUE(form.Memory().Bit(TBitMemory::MPage, n)) << n;
  // Byte 511 holds M4088 to M4095. M4088 and M4089 are bits 0 and 1 and M4095 is bit 7, which
  // gives 0x83; M4090 to M4094 lie left of the selection and stay off.
  EXPECT_EQ(form.Memory().M.Bytes[511], 0x83);  // M4088, M4089, M4095
  EXPECT_EQ(grid.Cell(5, 409), "ON");
  form.PopSetOff->trigger();
  EXPECT_FALSE(form.Memory().Bit(TBitMemory::MPage, 4095));

  // The right button keeps a selection it lies in, else selects its cell.
  grid.scrollToTop();
  grid.clearSelection();
  grid.setRangeSelected(QTableWidgetSelectionRange(0, 0, 2, 3), true);
  QTest::mouseClick(grid.viewport(), Qt::RightButton, {}, CellCentre(grid, 1, 2));
  EXPECT_TRUE(SameRange(Selection(grid), {0, 0, 2, 3}));
  // The right click opened the popup menu. It is hidden so that it is not still up when the next
  // click is sent.
  form.PopupMenu->hide();
  QTest::mouseClick(grid.viewport(), Qt::RightButton, {}, CellCentre(grid, 5, 6));
  EXPECT_TRUE(SameRange(Selection(grid), {5, 6, 5, 6}));
  form.PopupMenu->hide();

  // An "ON" cell is painted on lime.
  grid.clearSelection();
  // With neither a selection nor a current cell, no highlight can cover the cell's own colour in
  // the grabbed picture.
  grid.setCurrentCell(-1, -1);
  const QRect on = grid.visualRect(grid.model()->index(1, 2));
  QImage image;
  (void)QTest::qWaitFor(
      [&] {
        // The picture is grabbed again until the colour shows, as the repaint may lag behind. The
        // sample point is 3 pixels in from the corner, clear of the text. The wait's result is
        // dropped because the check after it states the expected colour.
        image = grid.viewport()->grab().toImage();
        return image.pixelColor(on.topLeft() + QPoint(3, 3)) == QColor(0, 255, 0);
      },
      60000);
  EXPECT_EQ(image.pixelColor(on.topLeft() + QPoint(3, 3)), QColor(0, 255, 0));
  EXPECT_NE(image.pixelColor(grid.visualRect(grid.model()->index(1, 3)).topLeft() + QPoint(3, 3)), QColor(0, 255, 0));
  GrabForLook(&form, "bit_view");

  // "Clear All": No keeps everything and says nothing; Yes clears.
  host.answerYes = false;
  // In this window btn_Read is the button that clears the page, and btn_Write opens the transfer
  // dialog.
  QTest::mouseClick(form.btn_Read, Qt::LeftButton);
  EXPECT_TRUE(form.Memory().Bit(TBitMemory::MPage, 12));
  EXPECT_TRUE(host.messages.empty());
  host.answerYes = true;
  QTest::mouseClick(form.btn_Read, Qt::LeftButton);
  EXPECT_EQ(form.Memory().M.Bytes, TBitViewData{}.Bytes);
  EXPECT_EQ(grid.Cell(2, 1), "OFF");
  // Both clicks asked the question, but the list of messages below holds one entry, from the click
  // answered with Yes.
  EXPECT_EQ(host.questions,
            (std::vector<std::string>{"Are you sure to clear all? | Confirm", "Are you sure to clear all? | Confirm"}));
  EXPECT_EQ(host.messages, std::vector<std::string>{"Clearing completed!!"});
}

TEST_F(MemoryViews, BitTransferReadsAllRelaysAndWritesTheRangesChosen) {
  TForm_BitView form(host);
  // The main window passes the job's bytes to the view through this pointer. While it is null the
  // byte count is 0 and the stores are dropped, so it has to be set before the transfer starts.
  f.main.bitForm = &form;
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  // M16 to M19 are the low four bits of byte 2 and lie in the first block. M4000 lies past M1536,
  // so it proves the second block.
  for (const char* d : {"M16", "M17", "M18", "M19", "M4000"}) f.controller.coils[Addr(d)] = true;

  // Read: no range box; a write shows the M boxes; nothing checked refuses
  // OK and the dialog stays; back to read, OK reads every relay.
  {
    // This handler runs inside the dialog's modal loop, which the click on btn_Write below enters.
    // That click therefore returns after the dialog has closed, and the checks after it see the
    // finished choice.
    TModalAnswers answers([&](QWidget* modal, int) {
      auto* d = qobject_cast<TForm_DevNumComm*>(modal);
      ASSERT_NE(d, nullptr);
      EXPECT_EQ(d->windowTitle(), "Transfer Setup");
      EXPECT_TRUE(d->ReadPlcReg_Rdo->isChecked());
      EXPECT_FALSE(d->GroupBox_BitRange->isVisible());
      EXPECT_FALSE(d->GroupBox_WordRange->isVisible());
      QTest::mouseClick(d->WritePlcReg_Rdo, Qt::LeftButton);
      EXPECT_TRUE(d->GroupBox_BitRange->isVisible());
      EXPECT_FALSE(d->GroupBox_WordRange->isVisible());
      GrabForLook(d, "transfer_dialog_bits");
      // With the three M boxes off a write has nothing to move, so OK gives the message, leaves
      // the dialog open and starts no job.
      for (QCheckBox* box : {d->CheckBox_M0, d->CheckBox_M1000, d->CheckBox_M3001}) box->setChecked(false);
      QTest::mouseClick(d->btn_OK, Qt::LeftButton);
      EXPECT_TRUE(d->isVisible());
      EXPECT_FALSE(f.thread->JobFlag(ServiceJobNo));
      QTest::mouseClick(d->ReadPlcReg_Rdo, Qt::LeftButton);
      EXPECT_FALSE(d->GroupBox_BitRange->isVisible());
      // A read takes the whole page whatever the boxes say, so this OK is accepted although they
      // are still unchecked.
      QTest::mouseClick(d->btn_OK, Qt::LeftButton);
    });
    QTest::mouseClick(form.btn_Write, Qt::LeftButton);
    EXPECT_EQ(answers.count, 1);
  }
  EXPECT_EQ(host.messages, std::vector<std::string>{"Please choose a range to transfer!"});
  EXPECT_EQ(f.thread->JobOperation, TServiceJob::ReadBitBlocks);
  // Two requests, because the M relays lie in two address runs: 1536 relays from 0x0800 and 2560
  // from 0xB000, together 4096.
  ASSERT_EQ(f.thread->DevDataRequests.size(), 2u);
  EXPECT_EQ(f.thread->DevDataRequests[0].StartAddress, 0x0800);
  EXPECT_EQ(f.thread->DevDataRequests[0].DeviceCount, 1536);
  EXPECT_EQ(f.thread->DevDataRequests[1].StartAddress, 0xB000);
  EXPECT_EQ(f.thread->DevDataRequests[1].DeviceCount, 2560);
  ASSERT_TRUE(f.ServiceEnds());
  EXPECT_EQ(f.windows.messages, std::vector<std::string>{"Reading complete!"});
  // A relay's cell is column n % 10, row n / 10: M4000 is column 0 of row 400.
  for (int n : {16, 17, 18, 19, 4000}) EXPECT_EQ(form.BitGrid->Cell(n % 10, n / 10), "ON") << n;
  EXPECT_EQ(form.BitGrid->Cell(5, 1), "OFF");
  EXPECT_EQ(form.Memory().M.Bytes[2], 0x0F);

  // The dialog opens afresh with its default marks: a write of M0-M999 and
  // M3000-M4095.
  f.controller.log.clear();
  // The coils are emptied after the read, so a coil found on later must have come from the write.
  f.controller.coils.clear();
  // M1200 belongs to M1000-M2999, which is not marked by default. It is on in the window and must
  // still be off in the controller afterwards.
  form.Memory().SetBit(TBitMemory::MPage, 1200, true, 4096);  // a range not chosen
  TModalAnswers again([&](QWidget* modal, int) {
    auto* d = qobject_cast<TForm_DevNumComm*>(modal);
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->ReadPlcReg_Rdo->isChecked());
    QTest::mouseClick(d->WritePlcReg_Rdo, Qt::LeftButton);
    EXPECT_TRUE(d->CheckBox_M0->isChecked());
    EXPECT_FALSE(d->CheckBox_M1000->isChecked());
    EXPECT_TRUE(d->CheckBox_M3001->isChecked());
    QTest::mouseClick(d->btn_OK, Qt::LeftButton);
  });
  QTest::mouseClick(form.btn_Write, Qt::LeftButton);
  EXPECT_EQ(f.thread->JobOperation, TServiceJob::WriteBitBlocks);
  ASSERT_TRUE(f.ServiceEnds());
  // One request carries 16 relays: 1000 relays need 63 requests and 1096 need 69, the last of each
  // being partly filled. The log was cleared before, so these belong to the write alone.
  EXPECT_EQ(f.Requests(15), 63u + 69u);
  for (const char* d : {"M16", "M19", "M4000"}) EXPECT_TRUE(f.controller.Coil(Addr(d))) << d;
  EXPECT_FALSE(f.controller.Coil(Addr("M1200")));
  EXPECT_FALSE(f.controller.Coil(Addr("M20")));
}

// ================================================================ register memory window

TEST_F(MemoryViews, RegisterWindowEditsCellsByKeysInEveryLengthAndFormat) {
  TForm_WordView form(host);
  form.resize(900, 500);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  TWordViewGrid& grid = *form.RegGrid;
  EXPECT_EQ(ObjectTag(&form), KindWordView);
  ASSERT_EQ(grid.rowCount(), 1000);
  EXPECT_EQ(grid.verticalHeaderItem(999)->text(), "D9990");
  EXPECT_EQ(grid.columnWidth(0), 64);
  EXPECT_FALSE(form.btn_FunTitle->isVisible());
  // Picks a radio button by its position among the group's children: 0 and 1 are 16 and 32 bits in
  // DigLenGp; 0, 1 and 2 are decimal, hexadecimal and binary in DigTypeGp.
  auto radio = [](QGroupBox* box, int i) { return box->findChildren<QRadioButton*>().at(i); };
  // Types a text into a cell as a user would. The text needs at least one character, since that
  // key goes to the grid and the rest to the editor. The result is true once the editor has
  // closed, which also happens when the text is refused, so the caller has to check the register.
  auto type = [&](int row, int column, const char* text) {
    grid.setCurrentCell(row, column);
    QTest::keyClicks(&grid, std::string(text, 1).c_str());  // the first key opens the editor with it
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    if (!editor) return false;
    QTest::keyClicks(editor, text + 1);
    QTest::keyClick(editor, Qt::Key_Return);
    return WaitFor([&grid] { return !grid.IsEditorOpen(); }, 30000);
  };

  // 32 bits: 65536 typed into D5 gives D5 = 0, D6 = 1 and moves down.
  QTest::mouseClick(radio(form.DigLenGp, 1), Qt::LeftButton);
  EXPECT_EQ(form.Memory().Data.DataLength, TWordMemory::Bits32);
  EXPECT_EQ(grid.columnWidth(3), 100);
  ASSERT_TRUE(type(0, 5, "65536"));
  // 65536 is 1 * 65536 + 0, so the low half 0 goes to D5 and the high half 1 to D6.
  EXPECT_EQ(form.Memory().Register(5), 0);
  EXPECT_EQ(form.Memory().Register(6), 1);
  EXPECT_EQ(grid.Cell(5, 0), "65536");
  EXPECT_EQ(grid.Cell(6, 0), "1");
  EXPECT_EQ(grid.currentRow(), 1);
  // The editing mode outlasts the editor: Enter closed the editor and moved down, and the mode
  // stays on for the next cell.
  EXPECT_TRUE(grid.IsEditingMode());
  // Enter without an editor moves on as well.
  QTest::keyClick(&grid, Qt::Key_Return);
  EXPECT_EQ(grid.currentRow(), 2);

  // 16 bits: 32768 is refused, the stored value comes back.
  QTest::mouseClick(radio(form.DigLenGp, 0), Qt::LeftButton);
  ASSERT_TRUE(type(0, 0, "32768"));
  // The message may come after the editor has closed, so it is waited for separately.
  ASSERT_TRUE(WaitFor([this] { return !host.messages.empty(); }, 60000));
  EXPECT_EQ(host.messages, std::vector<std::string>{"Input Error!!"});
  EXPECT_EQ(form.Memory().Register(0), 0);
  EXPECT_EQ(grid.Cell(0, 0), "0");
  ASSERT_TRUE(type(0, 0, "-32768"));
  EXPECT_EQ(form.Memory().Register(0), -32768);

  // Hexadecimal and binary, with their widths.
  QTest::mouseClick(radio(form.DigTypeGp, 1), Qt::LeftButton);
  EXPECT_EQ(grid.columnWidth(0), 64);
  // The register did not change with the format: -32768 has the bits 0x8000, now shown as
  // hexadecimal digits.
  EXPECT_EQ(grid.Cell(0, 0), "8000");
  ASSERT_TRUE(type(0, 1, "ff"));
  EXPECT_EQ(form.Memory().Register(1), 255);
  QTest::mouseClick(radio(form.DigTypeGp, 2), Qt::LeftButton);
  EXPECT_EQ(grid.columnWidth(0), 150);
  EXPECT_EQ(grid.Cell(1, 0), " 00000000 11111111");
  // The blank between the groups is accepted on input, so a text grouped like the display can be
  // typed: eight ones are 255.
  ASSERT_TRUE(type(0, 2, "1111 1111"));
  EXPECT_EQ(form.Memory().Register(2), 255);
  QTest::mouseClick(radio(form.DigLenGp, 1), Qt::LeftButton);
  EXPECT_EQ(grid.columnWidth(0), 300);
  GrabForLook(&form, "register_view_binary32");

  // A left click or a double click ends the editing mode.
  QTest::mouseClick(radio(form.DigTypeGp, 0), Qt::LeftButton);
  QTest::mouseClick(radio(form.DigLenGp, 0), Qt::LeftButton);
  // A digit typed on the grid opens an editor and turns the editing mode on, which the double
  // click on another cell then has to end along with the editor.
  QTest::keyClick(&grid, Qt::Key_7);
  ASSERT_TRUE(grid.IsEditingMode());
  DoubleClick(grid, 3, 3);
  EXPECT_FALSE(grid.IsEditingMode());
  EXPECT_FALSE(grid.IsEditorOpen());

  // "Select All", then "Reset to 0" of a smaller selection.
  form.PopSelAll->trigger();
  EXPECT_TRUE(SameRange(Selection(grid), {0, 0, 999, 9}));
  grid.clearSelection();
  grid.setRangeSelected(QTableWidgetSelectionRange(0, 0, 0, 1), true);
  // The view is back at 16 bits, so the reset touches D0 and D1 and leaves the 255 in D2. In 32
  // bits the cell of D1 would take D2 with it.
  form.PopSetToZero->trigger();
  EXPECT_EQ(form.Memory().Register(0), 0);
  EXPECT_EQ(form.Memory().Register(1), 0);
  EXPECT_EQ(form.Memory().Register(2), 255);
  GrabForLook(&form, "register_view");

  host.answerYes = true;
  QTest::mouseClick(form.btn_ClearAll, Qt::LeftButton);
  EXPECT_EQ(form.Memory().Data.Registers, TWordViewData{}.Registers);
  EXPECT_EQ(host.messages.back(), "Clearing completed!!");
}

// The register view refreshed (as the service job's read does) while a
// cell editor is open: the editor keeps the digits typed so far, Enter
// stores them, Esc shows the stored value as it is then.
TEST_F(MemoryViews, ARefreshLeavesTheDigitsBeingTypedInTheRegisterView) {
  TForm_WordView form(host);
  f.main.wordForm = &form;
  form.show();
  form.activateWindow();
  // The editor is found through the application's focus widget, which exists while a window is
  // active, so being exposed is not enough here.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  TWordViewGrid& grid = *form.RegGrid;
  grid.setFocus();
  grid.setCurrentCell(0, 3);
  QTest::keyClick(&grid, Qt::Key_1);  // opens the editor with the digit
  ASSERT_TRUE(grid.IsEditorOpen());
  auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  ASSERT_NE(editor, nullptr);
  // The same two calls the service job makes: the store changes the register and the refresh
  // redraws the cells. The cell's text becomes 77 under the open editor, whose own text must stay
  // "1".
  f.main.StoreWordViewValue(3, 77);
  f.main.RefreshWordView();
  ProcessEvents();
  EXPECT_EQ(editor->text(), "1");
  EXPECT_EQ(grid.Cell(3, 0), "77");
  QTest::keyClick(editor, Qt::Key_2);
  // Refreshed once more after another digit, so the editor must keep what was typed after it
  // opened and not just its first key.
  f.main.RefreshWordView();
  ProcessEvents();
  EXPECT_EQ(editor->text(), "12");
  QTest::keyClick(editor, Qt::Key_Return);
  ASSERT_TRUE(WaitFor([&grid] { return !grid.IsEditorOpen(); }, 30000));
  // Enter stores the typed 12 over the 77 that arrived in the meantime: the later commit wins.
  EXPECT_EQ(form.Memory().Register(3), 12);
  EXPECT_EQ(grid.Cell(3, 0), "12");

  // Esc drops the digits: the cell shows what the refresh stored.
  grid.setCurrentCell(0, 4);
  QTest::keyClick(&grid, Qt::Key_5);
  editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  ASSERT_NE(editor, nullptr);
  f.main.StoreWordViewValue(4, 88);
  f.main.RefreshWordView();
  ProcessEvents();
  EXPECT_EQ(editor->text(), "5");
  QTest::keyClick(editor, Qt::Key_Escape);
  ASSERT_TRUE(WaitFor([&grid] { return !grid.IsEditorOpen(); }, 30000));
  // Esc must not bring back the value from before the editor opened. The 88 came in while it was
  // open and is what the register holds.
  EXPECT_EQ(form.Memory().Register(4), 88);
  EXPECT_EQ(grid.Cell(4, 0), "88");
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(MemoryViews, RegisterTransferMovesTheCheckedRangesBothWays) {
  TForm_WordView form(host);
  f.main.wordForm = &form;
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  // Gives neighbouring registers different values and both signs: D0 is -9000, D243 is -9 and D244
  // is 28. A shifted block or a lost sign would then show in the controller.
  for (int n = 0; n < 1000; ++n) form.Memory().Data.Registers[size_t(n)] = uint16_t(n * 37 - 9000);
  form.RefreshGrid();

  // The D boxes stay for both choices; a write of D0-D999 only.
  auto run = [&](bool write, std::initializer_list<bool> marks) {
    // Runs one transfer through the dialog. The marks are for D0, D1000, D3000 and D4096 in that
    // order, and there must be four of them, as the iterator below is moved on without a check of
    // the end. The box checks come first and show that the defaults are back on each opening.
    TModalAnswers answers([&](QWidget* modal, int) {
      auto* d = qobject_cast<TForm_DevNumComm*>(modal);
      ASSERT_NE(d, nullptr);
      EXPECT_FALSE(d->GroupBox_BitRange->isVisible());
      EXPECT_TRUE(d->GroupBox_WordRange->isVisible());
      EXPECT_TRUE(d->CheckBox_D0->isChecked());
      EXPECT_FALSE(d->CheckBox_D1000->isChecked());
      EXPECT_TRUE(d->CheckBox_D3000->isChecked());
      EXPECT_TRUE(d->CheckBox_D4096->isChecked());
      QTest::mouseClick(write ? d->WritePlcReg_Rdo : d->ReadPlcReg_Rdo, Qt::LeftButton);
      EXPECT_TRUE(d->GroupBox_WordRange->isVisible());
      GrabForLook(d, "transfer_dialog_registers");
      auto mark = marks.begin();
      for (QCheckBox* box : {d->CheckBox_D0, d->CheckBox_D1000, d->CheckBox_D3000, d->CheckBox_D4096})
        box->setChecked(*mark++);
      QTest::mouseClick(d->btn_OK, Qt::LeftButton);
    });
    QTest::mouseClick(form.btn_Transfer, Qt::LeftButton);
    // The job is waited for once the dialog has been answered exactly one time; otherwise the
    // result is false without a wait.
    return answers.count == 1 && f.ServiceEnds();
  };
  ASSERT_TRUE(run(true, {true, false, false, false}));
  EXPECT_EQ(f.windows.messages, std::vector<std::string>{"Writing complete!"});
  // A write request carries 16 registers, so 1000 registers take 62 full requests and one of 8.
  EXPECT_EQ(f.Requests(16), 63u);
  for (int n : {0, 1, 500, 999}) EXPECT_EQ(f.controller.Reg(uint16_t(0x1000 + n)), uint16_t(n * 37 - 9000)) << n;
  // D1000 is the first register past the marked range, so the controller must not have received
  // it.
  EXPECT_EQ(f.controller.Reg(0x1000 + 1000), 0);

  // A read of D4096-D9999 into the window.
  f.controller.regs[0x9000] = 0xFFFE;
  // D4096 is at 0x9000, so D9999 is at 0x9000 + 5903. With the value set at 0x9000 this marks both
  // ends of the block.
  f.controller.regs[0x9000 + 5903] = 42;
  f.windows.messages.clear();
  ASSERT_TRUE(run(false, {false, false, false, true}));
  EXPECT_EQ(f.thread->JobOperation, TServiceJob::ReadWordBlocks);
  EXPECT_EQ(f.windows.messages, std::vector<std::string>{"Reading complete!"});
  // 0xFFFE read as a signed 16-bit number is -2. Its cell is column 6 of row 409, as 409 * 10 + 6
  // = 4096.
  EXPECT_EQ(form.Memory().Register(4096), -2);
  EXPECT_EQ(form.Memory().Register(9999), 42);
  EXPECT_EQ(form.RegGrid->Cell(6, 409), "-2");
  EXPECT_EQ(form.RegGrid->Cell(9, 999), "42");
  std::string values;
  ASSERT_TRUE(ReadWholeFile(WritablePath("\\Temp\\ReadWordValue.txt"), values));
  // A register read also leaves its values in a text file under the writable directory, one line
  // to a register: 10000 - 4096 = 5904 lines.
  EXPECT_EQ(std::count(values.begin(), values.end(), '\n'), 5904);

  // A transfer while monitoring runs: the job stops the monitoring first
  // and starts it again when it ends.
  f.thread->PrepareMonitoring();
  f.thread->SetMonitoring(true);
  ASSERT_TRUE(WaitFor([&] { return f.Requests(1) > 0; }));  // a monitoring round reads
  f.windows.messages.clear();
  f.controller.regs[0x1000] = 11;
  ASSERT_TRUE(run(false, {true, false, false, false}));
  EXPECT_GE(f.main.stopMonitoringCalls, 1);
  // Exactly one restart: the job puts the monitoring back after the transfer, so it is running
  // again in the next check.
  EXPECT_EQ(f.main.monitoringRestarts, 1);
  EXPECT_TRUE(f.thread->IsMonitoring());
  EXPECT_EQ(form.Memory().Register(0), 11);
  f.main.StopMonitoring();
  // The monitoring is stopped and the jobs have run out before the last part, so none of them is
  // active while the refused transfer is tried.
  ASSERT_TRUE(WaitFor([&] { return !f.thread->AnyJobFlag(); }));

  // A cell that fails its check stops the transfer before the dialog.
  form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  form.RegGrid->setCurrentCell(0, 0);
  QTest::keyClick(form.RegGrid, Qt::Key_1);
  ASSERT_TRUE(form.RegGrid->IsEditorOpen());
  // The editor now holds a digit and a letter, which is no decimal number. The transfer button has
  // to commit the open cell first, and that check fails.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_X);
  // Should the dialog open after all, this handler closes it, so the test fails on the count
  // instead of hanging in the modal loop.
  TModalAnswers none([](QWidget* modal, int) { modal->close(); });
  QTest::mouseClick(form.btn_Transfer, Qt::LeftButton);
  ProcessEvents();
  EXPECT_EQ(none.count, 0);
  EXPECT_EQ(host.messages, std::vector<std::string>{"Input Error!!"});
}

// Every range box of the transfer dialog names the first and the last device
// of what it moves, for the registers and for the relays.
TEST_F(MemoryViews, EachRangeBoxNamesTheFirstAndLastDeviceItMoves) {
  TForm_WordView words(host);
  TForm_BitView bits(host);
  // The same window seen three ways: as a widget to show, as the source of the transfer blocks,
  // and by the button that opens its dialog.
  struct Source {
    QWidget* form;
    TMemoryTransferSource* source;
    QPushButton* button;
  };
  for (const Source& s : {Source{&words, &words, words.btn_Transfer}, Source{&bits, &bits, bits.btn_Write}}) {
    s.form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(s.form));
    std::vector<std::string> captions;
    TModalAnswers answers([&](QWidget* modal, int) {
      auto* d = qobject_cast<TForm_DevNumComm*>(modal);
      ASSERT_NE(d, nullptr);
      // The M boxes are hidden while a read is chosen, so the write is picked before looking which
      // group is visible.
      QTest::mouseClick(d->WritePlcReg_Rdo, Qt::LeftButton);
      QGroupBox* box = d->GroupBox_WordRange->isVisible() ? d->GroupBox_WordRange : d->GroupBox_BitRange;
      // The position of a caption in this list is used below as the index of its mark, so the
      // boxes have to be found in the order in which the source counts its ranges.
      for (QCheckBox* range : box->findChildren<QCheckBox*>()) captions.push_back(range->text().toStdString());
      QTest::mouseClick(d->btn_Cancel, Qt::LeftButton);
    });
    QTest::mouseClick(s.button, Qt::LeftButton);
    ASSERT_EQ(answers.count, 1);
    ASSERT_FALSE(captions.empty());
    for (size_t i = 0; i < captions.size(); ++i) {
      SCOPED_TRACE(captions[i]);
      const QRegularExpressionMatch m =
          QRegularExpression(R"(^Range \((\w+) ~ (\w+)\)$)").match(QString::fromStdString(captions[i]));
      ASSERT_TRUE(m.hasMatch());
      // Marks one range at a time, so the blocks that come back belong to this caption alone.
      std::vector<bool> only(captions.size(), false);
      only[i] = true;
      const std::vector<TMemoryBlock> blocks = s.source->TransferBlocks(true, only);
      ASSERT_FALSE(blocks.empty());
      EXPECT_EQ(Addr(m.captured(1).toStdString()), blocks.front().StartAddress);
      // The last device is the last block's start plus its count less 1: for D4096 to D9999 that
      // is 0x9000 + 5904 - 1 = 0xA70F. First and last block are taken separately because M1000 to
      // M2999 comes as two blocks in different address runs.
      EXPECT_EQ(Addr(m.captured(2).toStdString()), blocks.back().StartAddress + blocks.back().Count - 1);
    }
  }
}

// ================================================================ files and the project

TEST_F(MemoryViews, ExportAndImportGoThroughTheViewsFiles) {
  TForm_BitView bits(host);
  TForm_WordView words(host);
  bits.show();
  words.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&words));
  bits.Memory().SetBit(TBitMemory::MPage, 23, true, 4096);
  // The memory was changed directly, which does not redraw the cells, so the view is refreshed by
  // hand.
  bits.RefreshGrid();
  bits.BitGrid->clearSelection();
  bits.BitGrid->setRangeSelected(QTableWidgetSelectionRange(2, 3, 3, 5), true);
  bits.PopExport->trigger();
  std::string text;
  ASSERT_TRUE(ReadWholeFile(temp.filePath("EditDevData/BitDevData.txt").toStdString(), text));
  EXPECT_EQ(text, "<BV_IMPORT>\r\n\t3\t4\t5\t\t\r\nM20\t1\t0\t0\t\r\nM30\t0\t0\t0\t\r\n</BV_IMPORT>\r\n");
  // The page is emptied between export and import, so M23 can come back from the file alone.
  bits.Memory().ClearPage(TBitMemory::MPage);
  bits.PopImport->trigger();
  EXPECT_TRUE(bits.Memory().Bit(TBitMemory::MPage, 23));
  EXPECT_EQ(bits.BitGrid->Cell(3, 2), "ON");

  words.Memory().Data.Registers[12] = uint16_t(-7);
  words.RefreshGrid();
  words.RegGrid->clearSelection();
  // Row 1 with its ten columns is D10 to D19; the -7 in D12 stands in column 2.
  words.RegGrid->setRangeSelected(QTableWidgetSelectionRange(1, 0, 1, 9), true);
  words.PopExport->trigger();
  words.Memory().ClearAll();
  words.PopImport->trigger();
  EXPECT_EQ(words.Memory().Register(12), -7);
  EXPECT_EQ(words.RegGrid->Cell(2, 1), "-7");
  // Each export names the file it wrote.
  EXPECT_EQ(
      host.messages,
      (std::vector<std::string>{
          "The selected devices were exported to " + temp.filePath("EditDevData/BitDevData.txt").toStdString(),
          "The selected devices were exported to " + temp.filePath("EditDevData/WordDevData.txt").toStdString()}));
  host.messages.clear();

  // A bad file: "Import fail!" with the file, its line and why, and
  // nothing changes.
  ASSERT_TRUE(WriteFileAtomic(temp.filePath("EditDevData/WordDevData.txt").toStdString(),
                              "<WV_IMPORT>\r\n\t0\t1\t\t\r\nD10\t5\t\r\n</WV_IMPORT>\r\n"));
  words.PopImport->trigger();
  EXPECT_EQ(host.messages, std::vector<std::string>{"Import fail! " + ReadablePath(TWordMemory::ExportFile) +
                                                    "\nLine 3: \"D10\t5\t\"\n"
                                                    "The row holds 1 values where the second line names 2 columns\n"
                                                    "Nothing was changed."});
  EXPECT_EQ(words.Memory().Register(10), 0);
}

TEST_F(MemoryViews, TheViewsTakeTheProjectsParkedBlocksAndHandThemBackOnClose) {
  TProjectInfo project;
  TBitViewData bits;
  bits.Bytes[2] = 0x0F;  // M16-M19
  project.BitViewText = SaveBitViewForm(bits);
  auto words = std::make_unique<TWordViewData>();
  // Length 1 is 32 bits and format 1 is hexadecimal, as the column width of 100 and the text
  // "FFFE" show further down.
  words->DataLength = 1;
  words->DataFormat = 1;
  words->Registers[7] = 0xFFFE;
  project.WordViewText = SaveWordViewForm(*words);

  TForm_BitView bitForm(host);
  // Restoring takes the parked text out of the project: the field is empty afterwards, and from
  // then on the window holds the data.
  bitForm.RestoreFromProject(project);
  bitForm.show();
  TForm_WordView wordForm(host);
  wordForm.RestoreFromProject(project);
  wordForm.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&wordForm));
  EXPECT_TRUE(project.BitViewText.empty());
  EXPECT_TRUE(project.WordViewText.empty());
  EXPECT_EQ(bitForm.BitGrid->Cell(9, 1), "ON");
  EXPECT_EQ(wordForm.DataLength(), 1);
  EXPECT_EQ(wordForm.DataFormat(), 1);
  // In 32 bits D7 pairs with D8, which is 0, so the value is 0x0000FFFE and shows without leading
  // zeros.
  EXPECT_EQ(wordForm.RegGrid->Cell(7, 0), "FFFE");
  EXPECT_EQ(wordForm.RegGrid->columnWidth(0), 100);

  bitForm.Memory().SetBit(TBitMemory::MPage, 0, true, 4096);
  wordForm.SetDataFormat(2);
  // Closing a window hands its block to the host, stored under the window's kind. The changes made
  // since the restore have to be in it.
  bitForm.close();
  wordForm.close();
  // The expected blocks are built from the same edits: bit 0 of byte 0 is M0, and format 2 is
  // binary. Running them through the same save functions compares the whole text, length and
  // registers included.
  bits.Bytes[0] = 1;
  words->DataFormat = 2;
  EXPECT_EQ(host.kept[KindBitView], SaveBitViewForm(bits));
  EXPECT_EQ(host.kept[KindWordView], SaveWordViewForm(*words));
}

TEST_F(MemoryViews, K7BAndK7ACProjectsHaveEveryRow) {
  for (const char* model : {"VK7B", "VK7AC"}) {
    // The tag has to be set before the windows are built, because their row counts are checked
    // straight after construction, without showing them.
    host.model = model;
    TForm_BitView bitForm(host);
    TForm_WordView wordForm(host);
    EXPECT_EQ(bitForm.BitGrid->rowCount(), 410) << model;
    EXPECT_EQ(wordForm.RegGrid->rowCount(), 1000) << model;
    bitForm.BitGrid->setCurrentCell(0, 3);
    // Calls the double-click handler directly on the current cell, row 0, column 3, so the toggle
    // of M3 needs no visible window or mouse event.
    bitForm.BitGridDblClick();
    EXPECT_TRUE(bitForm.Memory().Bit(TBitMemory::MPage, 3)) << model;
  }
}

}  // namespace
