// The device comment window offscreen through its real show(): its pages,
// comments typed into its grids, the go-to dialog and the message boxes
// through their modal loops, the clipboard, export and import, undo and
// redo with the view they bring back.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include "../editors/modalanswers.h"
#include "apppaths.h"
#include "atomicfile.h"
#include "devcmtpages.h"
#include "devcomfixture.h"
#include "devcomform.h"
#include "devnamegoto.h"
#include "tablehost.h"

namespace {

class CommentWindow : public ::testing::Test {
protected:
  CommentWindow() {
    SetWritableDir(tempDir.path().toStdString());
    host.AddProgram({{"LD X10", "AND M10", "AND M2", "OUT Y0"}, {"LD C5", "MOV K1 D7"}});
    host.project.CollectUsedDevices();
    host.project.DefaultDevComments["M5"] = "default lamp";
    form = std::make_unique<TForm_DevCom>(host);
    form->resize(420, 400);
    form->show();
    form->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
    form->FormActivate();
  }
  ~CommentWindow() override {
    form.reset();
    SetWritableDir({});
  }

  TDevCmtGrid* grid() { return form->CommentGrid; }
  TDevCmtGrid* used() { return form->CommentUsedGrid; }
  std::string Comment(const std::string& device) {
    std::string c;
    return host.project.GetDevComment(device, c) ? c : "<none>";
  }
  std::string Cell(TDevCmtGrid* g, int row) { return g->CommentAt(row).toStdString(); }
  void ShowKind(int kind) { form->DevPg->setCurrentIndex(kind); }
  // Opens the editor on a row's comment, types a text over it and ends with
  // Enter.
  void Type(TDevCmtGrid* g, int row, const QString& text) {
    g->SelectCommentCell(row);
    g->SetEditMode(true);
    QLineEdit* editor = g->Editor();
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    if (text.isEmpty())
      QTest::keyClick(editor, Qt::Key_Delete);
    else
      QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
  }
  void Click(TDevCmtGrid* g, int row, Qt::MouseButton button = Qt::LeftButton) {
    const QRect cell = g->visualRect(g->model()->index(row, g->CommentColumn));
    QTest::mouseClick(g->viewport(), button, {}, cell.center());
  }
  void SelectRows(TDevCmtGrid* g, int first, int last) {
    g->SetSelectionMode();
    g->setCurrentCell(first, g->CommentColumn, QItemSelectionModel::NoUpdate);
    g->clearSelection();
    g->setRangeSelected(QTableWidgetSelectionRange(first, g->CommentColumn, last, g->CommentColumn), true);
  }

  QApplication& app = TestApp();
  QTemporaryDir tempDir;
  TestDevComHost host;
  std::unique_ptr<TForm_DevCom> form;
};

TEST_F(CommentWindow, OpensOnTheXPageEditingTheFirstComment) {
  GrabForLook(form.get(), "devcom_window");
  EXPECT_EQ(form->windowTitle(), "Device Comments");
  EXPECT_EQ(form->DevCmtPgCtrl->tabText(0), "View/Edit");
  EXPECT_EQ(form->DevCmtPgCtrl->tabText(1), "Used Device Comment");
  ASSERT_EQ(form->DevPg->count(), 9);
  EXPECT_EQ(form->DevPg->tabText(6), "D");
  EXPECT_EQ(grid()->horizontalHeaderItem(1)->text(), "Device Name");
  EXPECT_EQ(grid()->horizontalHeaderItem(2)->text(), "Comment");
  EXPECT_EQ(used()->horizontalHeaderItem(0)->text(), "Device Name");
  // X0 to X377 with the used mark; the comment column takes the rest.
  ASSERT_EQ(grid()->rowCount(), 256);
  EXPECT_EQ(grid()->Text(1, 0), "X0");
  EXPECT_EQ(grid()->Text(1, 8), "X10");
  EXPECT_EQ(grid()->Text(0, 8), "*");
  EXPECT_EQ(grid()->Text(0, 9), "");
  EXPECT_EQ(grid()->Text(1, 255), "X377");
  EXPECT_EQ(grid()->rowHeight(0), 24);
  EXPECT_EQ(grid()->columnWidth(0) + grid()->columnWidth(1) + grid()->columnWidth(2), grid()->viewport()->width());
  ASSERT_NE(grid()->Editor(), nullptr);
  EXPECT_EQ(grid()->currentRow(), 0);
  EXPECT_EQ(grid()->currentColumn(), 2);
  EXPECT_EQ(host.activations, 1);

  ShowKind(6);
  EXPECT_EQ(grid()->rowCount(), 10000);
  EXPECT_EQ(grid()->Text(1, 9999), "D9999");
  EXPECT_EQ(grid()->Editor(), nullptr);
  EXPECT_FALSE(grid()->Editing());  // selection mode after a change of kind
  EXPECT_EQ(grid()->currentRow(), 0);

  // The used page: C before D, M2 before M10; its own heading.
  form->DevCmtPgCtrl->setCurrentIndex(1);
  std::vector<std::string> names = used()->Names();
  EXPECT_EQ(names, (std::vector<std::string>{"C5", "D7", "M2", "M10", "X10", "Y0"}));
  GrabForLook(form.get(), "devcom_used");
}

TEST_F(CommentWindow, TypedCommentsGoToTheProjectAndEnterMovesOn) {
  ShowKind(2);
  Type(grid(), 5, "lamp on");
  EXPECT_EQ(host.project.DevComments.at("M5"), "lamp on");
  // Enter went on to the next row, still editing.
  EXPECT_EQ(grid()->currentRow(), 6);
  ASSERT_NE(grid()->Editor(), nullptr);
  // An empty text on the kind page deletes the project's comment only: the
  // default shows again after the next refill.
  Type(grid(), 5, "");
  EXPECT_EQ(host.project.DevComments.count("M5"), 0u);
  form->RefillActivePage();
  EXPECT_EQ(Cell(grid(), 5), "default lamp");
  // A cell closed unchanged does not make the default a project comment.
  grid()->SelectCommentCell(5);
  grid()->SetEditMode(true);
  QTest::keyClick(grid()->Editor(), Qt::Key_Return);
  EXPECT_EQ(host.project.DevComments.count("M5"), 0u);
  // Up ends the edit: selection mode, one row up.
  grid()->SelectCommentCell(7);
  grid()->SetEditMode(true);
  QTest::keyClick(grid()->Editor(), Qt::Key_Up);
  EXPECT_FALSE(grid()->Editing());
  EXPECT_EQ(grid()->currentRow(), 6);
  // A letter in selection mode opens the editor, which gets it.
  QTest::keyClick(grid(), Qt::Key_Q);
  ASSERT_NE(grid()->Editor(), nullptr);
  EXPECT_EQ(grid()->Editor()->text(), "q");
  QTest::keyClick(grid()->Editor(), Qt::Key_Return);
  EXPECT_EQ(Comment("M6"), "q");

  // On the used page an empty text deletes the default too.
  host.project.DefaultDevComments["M2"] = "default two";
  form->DevCmtPgCtrl->setCurrentIndex(1);
  EXPECT_EQ(Cell(used(), 2), "default two");
  Type(used(), 2, "");
  EXPECT_EQ(Comment("M2"), "<none>");

  // A comment still being typed when the window goes is kept.
  used()->SelectCommentCell(0);
  used()->SetEditMode(true);
  QTest::keyClicks(used()->Editor(), "kept");
  form.reset();
  EXPECT_EQ(Comment("C5"), "kept");
}

TEST_F(CommentWindow, JumpToThroughTheDialogAndItsMessage) {
  ShowKind(6);
  std::vector<std::string> messages;
  TModalAnswers answers([&](QWidget* modal, int answered) {
    if (auto* dialog = qobject_cast<TForm_DevNameGoto*>(modal)) {
      QTest::keyClicks(dialog->cxTextEdit_DevName, answered == 0 ? "d0010" : "X8");
      QTest::keyClick(dialog->cxTextEdit_DevName, Qt::Key_Return);
    } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      messages.push_back(box->windowTitle().toStdString() + ": " + box->text().toStdString());
      EXPECT_EQ(box->icon(), QMessageBox::Warning);
      box->accept();
    }
  });
  form->JumpToDevice();
  EXPECT_TRUE(form->GotoAccepted);
  EXPECT_EQ(form->GotoDevName, "d0010");
  EXPECT_EQ(grid()->currentRow(), 10);
  EXPECT_EQ(grid()->TopRow(), 10);
  EXPECT_TRUE(messages.empty());
  // The last rows cannot come to the top: the grid shows its end.
  EXPECT_TRUE(form->JumpToName("D9999"));
  EXPECT_EQ(grid()->currentRow(), 9999);
  EXPECT_EQ(grid()->verticalScrollBar()->value(), grid()->verticalScrollBar()->maximum());

  ShowKind(0);
  form->JumpToDevice();
  EXPECT_EQ(form->GotoDevName, "X8");
  EXPECT_EQ(messages, (std::vector<std::string>{"Confirm: There is no device that you want to edit"}));
  EXPECT_EQ(grid()->currentRow(), 0);
}

TEST_F(CommentWindow, CopyPutsTheExactBlockBesidePlainTextAndPastePrefersIt) {
  ShowKind(6);
  host.project.SetDevComment("D0", "AB");
  host.project.SetDevComment("D2", "CDE");
  form->RefillActivePage();
  SelectRows(grid(), 0, 2);
  form->CopySelection();
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->data(TForm_DevCom::ClipboardMimeType), QByteArray("AB\0\0\0\0CDE\0"
                                                                    "3 3\xFF\xFF\0",
                                                                    16));
  EXPECT_EQ(data->text(), "AB\n\nCDE");

  // On another kind from its first selected row: the empty comment is kept
  // as an empty project comment, which hides M6's default.
  host.project.DefaultDevComments["M6"] = "default six";
  ShowKind(2);
  SelectRows(grid(), 5, 5);
  form->PasteFromClipboard();
  EXPECT_EQ(Comment("M5"), "AB");
  EXPECT_EQ(host.project.DevComments.at("M6"), "");
  EXPECT_EQ(Comment("M6"), "");
  EXPECT_EQ(Comment("M7"), "CDE");
  EXPECT_EQ(Cell(grid(), 7), "CDE");
  EXPECT_TRUE(host.undo);

  // Text from another program: one line per row.
  auto* text = new QMimeData;
  text->setText("one\r\ntwo");
  QGuiApplication::clipboard()->setMimeData(text);
  ShowKind(8);
  SelectRows(grid(), 14, 14);
  form->PasteFromClipboard();
  EXPECT_EQ(Comment("Z14"), "one");
  EXPECT_EQ(Comment("Z15"), "two");  // the last row; nothing goes below it

  // Pasting into the editor: the line at the caret, in place of the
  // editor's selection.
  auto* block = new QMimeData;
  block->setData(TForm_DevCom::ClipboardMimeType, QByteArray("xy\0"
                                                             "2 1\xFF\xFF\0",
                                                             8));
  QGuiApplication::clipboard()->setMimeData(block);
  grid()->SelectCommentCell(14);
  grid()->SetEditMode(true);
  grid()->Editor()->setSelection(1, 1);  // the "n" of "one"
  form->PasteFromClipboard();
  EXPECT_EQ(grid()->Editor()->text(), "oxye");
  EXPECT_EQ(Comment("Z14"), "oxye");

  // Cut on the used page removes the devices from both tables.
  host.project.DefaultDevComments["M10"] = "default ten";
  form->DevCmtPgCtrl->setCurrentIndex(1);
  SelectRows(used(), 2, 3);  // M2, M10
  form->CutSelection();
  EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->text(), "\ndefault ten");
  EXPECT_EQ(Comment("M10"), "<none>");
  EXPECT_EQ(Cell(used(), 3), "");
}

// Another program's bytes under the block's type that claim more empty
// comments than any page has: Ctrl+V pastes nothing and changes nothing
// (the bytes read as plain text end at their first byte).
TEST_F(CommentWindow, ABlockClaimingCountlessEmptyCommentsPastesNothing) {
  ShowKind(2);
  host.project.SetDevComment("M5", "kept");
  form->RefillActivePage();
  const auto comments = host.project.DevComments;
  SelectRows(grid(), 5, 6);
  auto* data = new QMimeData;
  data->setData(TForm_DevCom::ClipboardMimeType, QByteArray("\0"
                                                            "0 99999999999999999\xFF\xFF\0",
                                                            23));
  QGuiApplication::clipboard()->setMimeData(data);
  grid()->setFocus();
  QTest::keyClick(grid(), Qt::Key_V, Qt::ControlModifier);
  EXPECT_TRUE(form->ClipLines.empty());
  EXPECT_EQ(host.project.DevComments, comments);
  EXPECT_EQ(Cell(grid(), 5), "kept");
  // A block the window copied still pastes after it.
  SelectRows(grid(), 5, 6);
  form->CopySelection();
  SelectRows(grid(), 8, 9);
  QTest::keyClick(grid(), Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(Comment("M8"), "kept");
  // M9 showed no comment: the empty one pasted leaves it without one.
  EXPECT_EQ(Comment("M9"), "<none>");
}

TEST_F(CommentWindow, UndoAndRedoBringBackTheCommentsPageRowAndScroll) {
  ShowKind(6);
  Type(grid(), 100, "first");
  grid()->ScrollRowToTop(500);
  Type(grid(), 505, "second");
  EXPECT_TRUE(host.undo);
  EXPECT_FALSE(host.redo);
  ShowKind(2);  // another kind: a step of its own
  Type(grid(), 3, "third");

  form->Undo();  // back to the kind change
  EXPECT_EQ(Comment("M3"), "<none>");
  form->Undo();  // back to "second" on the D page, where it was typed
  EXPECT_EQ(form->DevPg->currentIndex(), 6);
  EXPECT_EQ(grid()->rowCount(), 10000);
  EXPECT_EQ(Comment("D505"), "second");
  EXPECT_EQ(grid()->currentRow(), 505);
  EXPECT_EQ(grid()->TopRow(), 500);
  form->Undo();
  EXPECT_EQ(Comment("D505"), "<none>");
  EXPECT_EQ(Cell(grid(), 505), "");
  EXPECT_EQ(Comment("D100"), "first");
  EXPECT_EQ(grid()->currentRow(), 100);
  form->Undo();  // the D page before anything was typed
  EXPECT_EQ(Comment("D100"), "<none>");
  form->Undo();  // the X page the window opened with
  EXPECT_EQ(form->DevPg->currentIndex(), 0);
  EXPECT_FALSE(host.undo);
  EXPECT_TRUE(host.redo);
  for (int i = 0; i < 3; ++i) form->Redo();
  EXPECT_EQ(Comment("D505"), "second");
  EXPECT_EQ(Cell(grid(), 505), "second");
  EXPECT_EQ(grid()->TopRow(), 500);
  EXPECT_TRUE(host.redo);

  // What is being typed when Undo comes is a step, and is undone.
  grid()->SelectCommentCell(507);
  grid()->SetEditMode(true);
  QTest::keyClicks(grid()->Editor(), "typing");
  form->Undo();
  EXPECT_EQ(Comment("D507"), "<none>");
  EXPECT_EQ(Comment("D505"), "second");
  form->Redo();
  EXPECT_EQ(Comment("D507"), "typing");
  EXPECT_FALSE(host.redo);  // the steps undone before it are gone
}

TEST_F(CommentWindow, ExportAndImportThroughTheFileWithAnUndoableImport) {
  std::vector<std::string> messages;
  TModalAnswers answers([&](QWidget* modal, int) {
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      messages.push_back(box->text().toStdString());
      box->accept();
    }
  });
  const std::string file = WritablePath(DevCmtExportFile);
  // Nothing to import yet: the file "was lost".
  EXPECT_FALSE(form->ImportFromFile());
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "File " + file + " was lost!!");
  // An empty table exports its heading only.
  ASSERT_TRUE(form->ExportToFile());
  std::string text;
  ASSERT_TRUE(ReadWholeFile(file, text));
  EXPECT_EQ(text, "[ExportDevCmt]\r\n");

  host.project.SetDevComment("X0", "keep me");
  ASSERT_TRUE(WriteFileAtomic(file, "[ExportDevCmt]\r\nm5=abc\r\nD0=two\\nlines\r\n"));
  ShowKind(2);
  ASSERT_TRUE(form->ImportFromFile());
  EXPECT_EQ(host.project.DevComments, (TDeviceCommentTables::TCommentMap{{"M5", "abc"}, {"D0", "two\r\nlines"}}));
  EXPECT_EQ(Cell(grid(), 5), "abc");
  EXPECT_FALSE(grid()->Editing());
  // An import is a step: undo brings the comments before it back.
  form->Undo();
  EXPECT_EQ(host.project.DevComments, (TDeviceCommentTables::TCommentMap{{"X0", "keep me"}}));
  // A file that is no export loses nothing.
  ASSERT_TRUE(WriteFileAtomic(file, "M5=abc\r\n"));
  EXPECT_FALSE(form->ImportFromFile());
  EXPECT_EQ(messages.back(), "Import fail! " + file +
                                 "\nLine 1: \"M5=abc\"\n"
                                 "The file is no export of device comments: it does not begin with [ExportDevCmt]\n"
                                 "Nothing was changed.");
  EXPECT_EQ(host.project.DevComments, (TDeviceCommentTables::TCommentMap{{"X0", "keep me"}}));
  // A multi-line comment survives the round trip.
  host.project.SetDevComment("D1", "a\r\nb \\n c");
  ASSERT_TRUE(form->ExportToFile());
  const auto before = host.project.DevComments;
  host.project.DevComments.clear();
  ASSERT_TRUE(form->ImportFromFile());
  EXPECT_EQ(host.project.DevComments, before);
}

TEST_F(CommentWindow, DeleteAndTheRightClickMenu) {
  ShowKind(2);
  host.project.SetDevComment("M1", "one");
  host.project.SetDevComment("M2", "two");
  host.project.SetDevComment("M3", "three");
  form->RefillActivePage();
  // A click leaves edit mode; Del deletes the selected comments.
  Click(grid(), 1);
  EXPECT_FALSE(grid()->Editing());
  SelectRows(grid(), 1, 2);
  QTest::keyClick(grid(), Qt::Key_Delete);
  EXPECT_EQ(Comment("M1"), "<none>");
  EXPECT_EQ(Comment("M2"), "<none>");
  EXPECT_EQ(Comment("M3"), "three");
  EXPECT_EQ(Cell(grid(), 1), "");
  form->Undo();
  EXPECT_EQ(Comment("M1"), "one");
  EXPECT_EQ(Comment("M2"), "two");
  // In the editor Del takes the character after the caret.
  grid()->SelectCommentCell(3);
  grid()->SetEditMode(true);
  grid()->Editor()->setCursorPosition(0);
  form->DeleteSelection();
  EXPECT_EQ(Comment("M3"), "hree");
  EXPECT_EQ(grid()->Editor()->text(), "hree");

  // The right button selects the clicked row's comment and opens the menu of
  // the main window's commands.
  grid()->SetSelectionMode();
  Click(grid(), 6, Qt::RightButton);
  EXPECT_EQ(grid()->SelectedRows(), std::vector<int>{6});
  ASSERT_TRUE(form->dxBarPopupMenu1->isVisible());
  EXPECT_EQ(form->dxBarPopupMenu1->actions().size(), host.actions.size());
  form->dxBarPopupMenu1->hide();

  // Select All: the whole comment column.
  form->SelectAll();
  EXPECT_EQ(grid()->SelectedRows().size(), 4096u);
}

// The used marks count the devices of motion statements, not their
// positions and speeds: G00 X0 Y0 marks neither X0 nor Y0, while a register
// after an axis letter (XD100) or as a timer operand (TIM D30) is used.
TEST(CommentWindowUsedDevices, MotionStatementsMarkOnlyTheirRegisters) {
  QApplication& app = TestApp();
  (void)app;
  QTemporaryDir temp;
  SetWritableDir(temp.path().toStdString());
  TestDevComHost host;
  host.project.DataDir = std::string(QZ_SOURCE_DIR) + "/data";
  ASSERT_TRUE(host.project.LoadCodeTables());
  host.AddProgram({{"LD X1", "OUT Y1"},
                   {"LD M1", "G00 X0 Y0"},
                   {"LD M2", "G01 X100 Y0 F500"},
                   {"LD M3", "G1 XD100 Y-7 FD20"},
                   {"LD M4", "X5 Y6"},
                   {"LD M5", "DRV XDD40 FX500 Y-DD42@V1 FY500"},
                   {"LD M6", "TIM D30"},
                   {"LD M7", "SETR M9"},
                   {"LD M8", "MOV K5 D7"}});
  TForm_DevCom form(host);
  form.resize(420, 400);
  form.show();
  form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  form.FormActivate();  // collects the used devices

  TDevCmtGrid* grid = form.CommentGrid;
  auto marked = [grid](int row) { return grid->Text(0, row) == "*"; };
  for (int x : {0, 5, 6}) EXPECT_FALSE(marked(x)) << "X" << x;
  EXPECT_TRUE(marked(1));
  form.DevPg->setCurrentIndex(1);  // Y
  for (int y : {0, 6}) EXPECT_FALSE(marked(y)) << "Y" << y;
  EXPECT_TRUE(marked(1));
  form.DevPg->setCurrentIndex(2);  // M: M9 is the M-code of SETR
  EXPECT_FALSE(marked(9));
  EXPECT_TRUE(marked(8));
  form.DevPg->setCurrentIndex(6);  // D
  for (int d : {7, 20, 30, 40, 42, 100}) EXPECT_TRUE(marked(d)) << "D" << d;
  EXPECT_FALSE(marked(0));
  GrabForLook(&form, "devcom_used_marks");

  form.DevCmtPgCtrl->setCurrentIndex(1);
  EXPECT_EQ(form.CommentUsedGrid->Names(),
            (std::vector<std::string>{"D7", "D20", "D30", "D40", "D42", "D100", "M1", "M2", "M3", "M4", "M5", "M6",
                                      "M7", "M8", "X1", "Y1"}));
  SetWritableDir({});
}

}  // namespace
