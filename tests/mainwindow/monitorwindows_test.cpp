// The monitor table, the bit and register memory views and the device
// comment window inside NewArvane's main window: made by its commands,
// driven by its edit commands and pop-up menus, their dialogs through their
// real exec(), and kept by the project across save, close and reopen.
#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>
#include <functional>

#include "../editors/modalanswers.h"
#include "bitviewform.h"
#include "colorstringgrid.h"
#include "devcomform.h"
#include "devnamegoto.h"
#include "devnumcomm.h"
#include "dialoganswers.h"
#include "formtexts.h"
#include "laddercanvas.h"
#include "ladderform.h"
#include "mainwindowtest.h"
#include "memoryviewcommands.h"
#include "monitorforms.h"
#include "monitortablecommands.h"
#include "monitortabledialogs.h"
#include "monitortableform.h"
#include "projectinfo.h"
#include "wordviewform.h"

namespace {

// Saves a grab of a window for a look when QZ_GRAB_DIR is set.
void GrabForLook(QWidget* w, const char* name) {
  const QByteArray folder = qgetenv("QZ_GRAB_DIR");
  if (!folder.isEmpty()) w->grab().save(QDir(QString::fromLocal8Bit(folder)).filePath(QLatin1String(name) + ".png"));
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> ItemNames(const QMenu* menu) {
  std::vector<std::string> names;
  for (const QAction* a : menu->actions()) names.push_back(a->isSeparator() ? "-" : a->objectName().toStdString());
  return names;
}

// Right-clicks a view; the pop-up menu that opened (null: none).
QMenu* RightClick(QAbstractItemView* view, const QPoint& at) {
  QContextMenuEvent event(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
  QApplication::sendEvent(view->viewport(), &event);
  return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

class MonitorWindows : public mwtest::MainWindowTest {
protected:
  // The example "Start Stop" open with its ladder window, the window shown.
  TEBarMDIDemoMainForm& Open() {
    CopyShippedEnglish();
    path = WriteStartStopExample();
    TEBarMDIDemoMainForm& w = MakeForm();
    w.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_TRUE(w.ProjectCommands().OpenProjectFile(path));
    return w;
  }
  // Saves the project under its name, closes it and opens it again.
  void SaveCloseReopen(TEBarMDIDemoMainForm& w) {
    ASSERT_TRUE(w.ProjectCommands().SaveProject(false));
    w.ProjectCommands().CloseProject();
    ASSERT_TRUE(w.ProjectCommands().OpenProjectFile(path));
  }
  template <class T>
  static T* Active(TEBarMDIDemoMainForm& w) {
    return qobject_cast<T*>(w.Children().ActiveChild());
  }
  // The project tree's item of a text, double-clicked.
  static void DoubleClickNode(TEBarMDIDemoMainForm& w, const QString& text) {
    w.TreeView().Refresh();
    const auto found = w.ProjectTreeControl()->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(found.size(), 1) << text.toStdString();
    w.ProjectTreeControl()->scrollToItem(found[0]);
    const QRect rect = w.ProjectTreeControl()->visualItemRect(found[0]);
    QTest::mouseClick(w.ProjectTreeControl()->viewport(), Qt::LeftButton, {}, rect.center());
    QTest::mouseDClick(w.ProjectTreeControl()->viewport(), Qt::LeftButton, {}, rect.center());
  }
  static void Settle() {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
  }

  std::string path;
};

// A table's rows as "device radix comment", without the empty rows at its
// end.
std::vector<std::string> Rows(const TForm1& table) {
  std::vector<std::string> rows;
  for (int r = 0; r < table.GetRowCount(); ++r)
    rows.push_back(table.GetRowDevice(r) + " " + table.GetRowRadix(r) + " " + table.GetCellText(r, CommentColumn));
  while (!rows.empty() && rows.back() == "  ") rows.pop_back();
  return rows;
}

// The contact of an operand in a ladder link or the blocks below it.
const TLDNode* FindContact(const TLDLink& link, const std::string& operand) {
  for (const TLDNode& node : link) {
    if (node.type == CellType::Contact && node.operand == operand) return &node;
    if (node.links)
      for (const TLDLink& inner : *node.links)
        if (const TLDNode* found = FindContact(inner, operand)) return found;
  }
  return nullptr;
}

// The monitor table's dialogs answered as the user does: the new table
// named `table`, `count` devices from `first` in d16s, the radix h16;
// anything else closed by Esc. Each dialog's class goes to `dialogs`.
std::function<void(QWidget*, int)> TableDialogs(std::vector<std::string>& dialogs, QString table, QString first,
                                                QString count) {
  return [&dialogs, table, first, count](QWidget* modal, int) {
    dialogs.push_back(modal->metaObject()->className());
    if (auto* name = qobject_cast<TForm_NewMonTable*>(modal)) {
      name->cxTextEdit_MonTableName->setText(table);
      QTest::mouseClick(name->cxButton_OK, Qt::LeftButton);
    } else if (auto* insert = qobject_cast<TInsertDevForm*>(modal)) {
      insert->cxDevNoME->setText(first);
      insert->cxDevCountME->setText(count);
      insert->cxRadixCB->setCurrentText("d16s");
      QTest::mouseClick(insert->cxOkBtn, Qt::LeftButton);
    } else if (auto* radix = qobject_cast<TForm_ChangeRadix*>(modal)) {
      radix->cxComboBox_Radix->setCurrentText("h16");
      QTest::mouseClick(radix->cxButton_OK, Qt::LeftButton);
    } else {
      QTest::keyClick(modal, Qt::Key_Escape);
    }
  };
}

}  // namespace

TEST_F(MonitorWindows, AddMonitorTableOpensAWorkingTableThatTheProjectKeeps) {
  TEBarMDIDemoMainForm& w = Open();
  std::vector<std::string> dialogs;
  TModalAnswers answers(TableDialogs(dialogs, "Axes", "D100", "3"));
  ASSERT_TRUE(Act(w, "dxBarLargeButton_addMon")->isEnabled());
  Act(w, "dxBarLargeButton_addMon")->trigger();
  TForm1* table = Active<TForm1>(w);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->windowTitle(), "Axes0");
  ASSERT_EQ(w.Project().MonitorTables.size(), 1u);
  TmonInfo& record = *w.Project().MonitorTables.front();
  EXPECT_EQ(table->MonInfo(), &record);
  // The table's commands are on (Cut once a row is selected); the ladder's
  // tools are not.
  QTableView* grid = table->cxTreeList1;
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                    grid->visualRect(grid->model()->index(0, DeviceColumn)).center());
  for (const char* name : {"dxBarButtonCut", "dxBarButtonSelectAll", "dxBarLargeButton_InsertRow",
                           "dxBarLargeButton_InsertMultipleDevices", "dxBarLargeButton_ChageRadix"})
    EXPECT_TRUE(Act(w, name)->isEnabled()) << name;
  EXPECT_FALSE(Act(w, "dxBarLargeButton_sltLD")->isEnabled());

  // Insert Multiple Devices and Change Radix through their dialogs.
  Act(w, "dxBarLargeButton_InsertMultipleDevices")->trigger();
  EXPECT_EQ(Rows(*table), (std::vector<std::string>{"D100 d16s ", "D101 d16s ", "D102 d16s "}));
  table->cxTreeList1->selectionModel()->select(
      QItemSelection(table->cxTreeList1->model()->index(0, 0), table->cxTreeList1->model()->index(2, 0)),
      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  Act(w, "dxBarLargeButton_ChageRadix")->trigger();
  EXPECT_EQ(Rows(*table), (std::vector<std::string>{"D100 h16 ", "D101 h16 ", "D102 h16 "}));
  EXPECT_EQ(dialogs, (std::vector<std::string>{"TForm_NewMonTable", "TInsertDevForm", "TForm_ChangeRadix"}));

  // A comment typed into the table is the project's comment of the device.
  ASSERT_TRUE(table->CellEdited(0, CommentColumn, "Speed"));
  std::string comment;
  EXPECT_TRUE(w.Project().GetDevComment("D100", comment));
  EXPECT_EQ(comment, "Speed");

  // The pop-up menu holds the main window's items; Insert a Row from it
  // puts an empty row before the focused one.
  table->cxTreeList1->setCurrentIndex(table->cxTreeList1->model()->index(1, DeviceColumn));
  const QRect cell = table->cxTreeList1->visualRect(table->cxTreeList1->currentIndex());
  QMenu* popup = RightClick(table->cxTreeList1, cell.center());
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(ItemNames(popup),
            (std::vector<std::string>{"dxBarButtonCut", "dxBarButtonCopy", "dxBarButtonPaste", "dxBarButtonDelete",
                                      "dxBarButtonSelectAll", "-", "dxBarLargeButton_InsertRow",
                                      "dxBarLargeButton_InsertMultipleDevices", "dxBarLargeButton_ChageRadix"}));
  for (QAction* a : popup->actions())
    if (a->objectName() == "dxBarLargeButton_InsertRow")
      QTest::mouseClick(popup, Qt::LeftButton, {}, popup->actionGeometry(a).center());
  EXPECT_FALSE(popup->isVisible());
  EXPECT_EQ(Rows(*table), (std::vector<std::string>{"D100 h16 Speed", "  ", "D101 h16 ", "D102 h16 "}));
  // Copy and Paste of the main window go through the table's clipboard file.
  QApplication::setActiveWindow(&w);
  table->cxTreeList1->setCurrentIndex(table->cxTreeList1->model()->index(3, DeviceColumn));
  table->cxTreeList1->selectRow(3);
  Act(w, "dxBarButtonCopy")->trigger();
  table->cxTreeList1->setCurrentIndex(table->cxTreeList1->model()->index(1, DeviceColumn));
  Act(w, "dxBarButtonPaste")->trigger();
  EXPECT_EQ(Rows(*table), (std::vector<std::string>{"D100 h16 Speed", "D102 h16 ", "  ", "D101 h16 ", "D102 h16 "}));
  Act(w, "dxBarButtonSelectAll")->trigger();
  table->cxTreeList1->selectRow(2);
  Act(w, "dxBarButtonCut")->trigger();
  EXPECT_EQ(Rows(*table), (std::vector<std::string>{"D100 h16 Speed", "D102 h16 ", "D101 h16 ", "D102 h16 "}));
  EXPECT_TRUE(messages.empty()) << messages.front();
  Settle();
  GrabForLook(&w, "mainwindow_monitor_table");

  // Closed, the project keeps its rows; the tree's node opens it again.
  w.Children().SubWindowOf(table)->close();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(w.Children().FindChildOfKind(KindMonitorTable), nullptr);
  EXPECT_NE(record.BlockText.find("D100\th16"), std::string::npos) << record.BlockText;
  DoubleClickNode(w, "Axes0");
  table = Active<TForm1>(w);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(Rows(*table), (std::vector<std::string>{"D100 h16 Speed", "D102 h16 ", "D101 h16 ", "D102 h16 "}));

  // Saved while open, the reopened project shows it in the same place.
  w.Children().SubWindowOf(table)->setGeometry(30, 20, 500, 260);
  SaveCloseReopen(w);
  ASSERT_EQ(w.Project().MonitorTables.size(), 1u);
  table = qobject_cast<TForm1*>(w.Children().FindChildOfKind(KindMonitorTable));
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->windowTitle(), "Axes0");
  EXPECT_EQ(table->MonInfo(), w.Project().MonitorTables.front().get());
  EXPECT_EQ(w.Children().SubWindowOf(table)->geometry(), QRect(30, 20, 500, 260));
  EXPECT_EQ(Rows(*table), (std::vector<std::string>{"D100 h16 Speed", "D102 h16 ", "D101 h16 ", "D102 h16 "}));
  EXPECT_TRUE(messages.empty()) << messages.front();
}

// Del Monitor Table, chosen in the tree's pop-up, first says on screen which
// table it deletes with its rows: Enter (No is the default) keeps the table,
// its rows and its window; Yes deletes them.
TEST_F(MonitorWindows, DelMonitorTableAsksFirstWithNoTheDefault) {
  TEBarMDIDemoMainForm& w = Open();
  std::vector<std::string> dialogs;
  {
    TModalAnswers answers(TableDialogs(dialogs, "Axes", "D100", "3"));
    Act(w, "dxBarLargeButton_addMon")->trigger();
    Act(w, "dxBarLargeButton_InsertMultipleDevices")->trigger();
  }
  TForm1* table = Active<TForm1>(w);
  ASSERT_NE(table, nullptr);
  const std::vector<std::string> rows{"D100 d16s ", "D101 d16s ", "D102 d16s "};
  ASSERT_EQ(Rows(*table), rows);
  auto deleteFromTree = [&w] {
    w.TreeView().Refresh();
    const auto found = w.ProjectTreeControl()->findItems("Axes0", Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(found.size(), 1);
    QTreeWidget* tree = w.ProjectTreeControl();
    const QPoint at = tree->visualItemRect(found[0]).center();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, tree->viewport()->mapToGlobal(at));
    QApplication::sendEvent(tree->viewport(), &event);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    for (QAction* a : menu->actions())
      if (a->objectName() == "dxBarLargeButton_delMon") {
        ASSERT_TRUE(a->isEnabled());
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
      }
    Settle();
  };
  mwtest::DialogAnswers boxes;
  boxes.BoxKey(Qt::Key_Return);
  deleteFromTree();
  ASSERT_EQ(w.Project().MonitorTables.size(), 1u);
  ASSERT_EQ(w.Children().FindChildOfKind(KindMonitorTable), table);
  EXPECT_EQ(Rows(*table), rows);
  GrabForLook(&w, "mainwindow_monitor_table_kept");

  boxes.Box(QMessageBox::Yes);
  deleteFromTree();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(w.Project().MonitorTables.empty());
  EXPECT_EQ(w.Children().FindChildOfKind(KindMonitorTable), nullptr);
  const std::string question = "Delete monitor table Axes0 and all its rows?";
  EXPECT_EQ(boxes.boxes, (std::vector<std::string>{question, question}));
  EXPECT_TRUE(boxes.Done());
  EXPECT_TRUE(messages.empty()) << messages.front();
}

// The keys the table's pop-up menu shows work from the focused table:
// Ctrl+M opens Insert Multiple Devices, Ctrl+R Change Radix. They reach a
// cell editor as keys, and do nothing from another window.
TEST_F(MonitorWindows, TheTableMenusKeysWorkWhenTheTableHasTheFocus) {
  TEBarMDIDemoMainForm& w = Open();
  std::vector<std::string> dialogs;
  TModalAnswers answers(TableDialogs(dialogs, "Keys", "D10", "2"));
  Act(w, "dxBarLargeButton_addMon")->trigger();
  TForm1* table = Active<TForm1>(w);
  ASSERT_NE(table, nullptr);
  QApplication::setActiveWindow(&w);
  QTableView* grid = table->cxTreeList1;
  grid->setFocus();
  grid->setCurrentIndex(grid->model()->index(0, DeviceColumn));
  ASSERT_EQ(QApplication::focusWidget(), grid);
  ASSERT_EQ(Act(w, "dxBarLargeButton_InsertMultipleDevices")->shortcut(), QKeySequence("Ctrl+M"));

  QTest::keyClick(grid, Qt::Key_M, Qt::ControlModifier);
  EXPECT_EQ(dialogs, (std::vector<std::string>{"TForm_NewMonTable", "TInsertDevForm"}));
  EXPECT_EQ(Rows(*table), (std::vector<std::string>{"D10 d16s ", "D11 d16s "}));

  grid->setFocus();
  grid->selectionModel()->select(grid->model()->index(0, DeviceColumn),
                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  QTest::keyClick(grid, Qt::Key_R, Qt::ControlModifier);
  EXPECT_EQ(dialogs, (std::vector<std::string>{"TForm_NewMonTable", "TInsertDevForm", "TForm_ChangeRadix"}));
  EXPECT_EQ(Rows(*table), (std::vector<std::string>{"D10 h16 ", "D11 d16s "}));

  // While a cell is edited the keys go to its editor.
  grid->setFocus();
  grid->setCurrentIndex(grid->model()->index(1, ValueColumn));
  QTest::keyClick(grid, Qt::Key_1);
  auto* editor = grid->findChild<QLineEdit*>("ValueEditor");
  ASSERT_NE(editor, nullptr);
  QTest::keyClick(editor, Qt::Key_M, Qt::ControlModifier);
  EXPECT_EQ(dialogs.size(), 3u);
  EXPECT_TRUE(table->IsEditing());
  QTest::keyClick(editor, Qt::Key_Escape);

  // With the ladder window active, Ctrl+M opens nothing.
  w.Children().ShowChild(w.Children().FindLadderForm());
  Settle();
  QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &w, Qt::Key_M, Qt::ControlModifier);
  EXPECT_EQ(dialogs.size(), 3u);
  EXPECT_TRUE(messages.empty()) << messages.front();
}

TEST_F(MonitorWindows, MemoryViewsTakeTheirValuesThroughSaveAndReopen) {
  TEBarMDIDemoMainForm& w = Open();
  std::vector<std::string> dialogs;
  bool answerYes = false;
  TModalAnswers answers([&](QWidget* modal, int) {
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      dialogs.push_back("question: " + box->text().toStdString());
      QTest::mouseClick(box->button(answerYes ? QMessageBox::Yes : QMessageBox::No), Qt::LeftButton);
      return;
    }
    if (auto* transfer = qobject_cast<TForm_DevNumComm*>(modal)) {
      dialogs.push_back(std::string("transfer, D ranges ") +
                        (transfer->GroupBox_WordRange->isVisible() ? "shown" : "hidden"));
      QTest::keyClick(modal, Qt::Key_Escape);
      return;
    }
    dialogs.push_back(modal->metaObject()->className());
    QTest::keyClick(modal, Qt::Key_Escape);
  });

  // Edit Bit Memory: M5 set from the view's pop-up menu.
  Act(w, "dxBarLargeButton_EditBitMem")->trigger();
  auto* bits = Active<TForm_BitView>(w);
  ASSERT_NE(bits, nullptr);
  EXPECT_EQ(ObjectTag(bits), KindBitView);
  bits->BitGrid->setCurrentCell(0, 5);
  bits->PopSetOnClick();
  EXPECT_TRUE(bits->Memory().Bit(TBitMemory::MPage, 5));
  // Clear All asked and answered No keeps the relays.
  bits->btn_ReadClick();
  EXPECT_TRUE(bits->Memory().Bit(TBitMemory::MPage, 5));

  // Edit Register Memory: D5 typed in hexadecimal; its transfer dialog.
  Act(w, "dxBarLargeButton_EditRegMem")->trigger();
  auto* words = Active<TForm_WordView>(w);
  ASSERT_NE(words, nullptr);
  words->SetDataFormat(1);
  ASSERT_TRUE(words->CellEdited(0, 5, "1A2B"));
  EXPECT_EQ(words->Memory().Data.Registers[5], 0x1A2B);
  QTest::mouseClick(words->btn_Transfer, Qt::LeftButton);
  EXPECT_EQ(dialogs, (std::vector<std::string>{"question: Are you sure to clear all?", "transfer, D ranges shown"}));
  Settle();
  GrabForLook(&w, "mainwindow_memory_views");

  // Both open while the project is saved: the reopened project has them
  // parked; the views made again show them.
  SaveCloseReopen(w);
  const std::string saved = ReadFile(path);
  EXPECT_EQ(w.Children().FindChildOfKind(KindBitView), nullptr);
  EXPECT_FALSE(w.Project().BitViewText.empty());
  EXPECT_FALSE(w.Project().WordViewText.empty());
  Act(w, "dxBarLargeButton_EditBitMem")->trigger();
  bits = Active<TForm_BitView>(w);
  ASSERT_NE(bits, nullptr);
  EXPECT_TRUE(bits->Memory().Bit(TBitMemory::MPage, 5));
  EXPECT_EQ(bits->BitGrid->item(0, 5)->text(), "ON");
  EXPECT_TRUE(w.Project().BitViewText.empty());
  Act(w, "dxBarLargeButton_EditRegMem")->trigger();
  words = Active<TForm_WordView>(w);
  ASSERT_NE(words, nullptr);
  EXPECT_EQ(words->DataFormat(), 1);
  EXPECT_EQ(words->Memory().Data.Registers[5], 0x1A2B);
  EXPECT_EQ(words->RegGrid->item(0, 5)->text(), "1A2B");

  // A view closed hands its block to the project; saved again, the file
  // holds the same bytes.
  w.Children().SubWindowOf(bits)->close();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(w.Project().BitViewText.empty());
  ASSERT_TRUE(w.ProjectCommands().SaveProject(false));
  EXPECT_EQ(ReadFile(path), saved);

  // Clear All answered Yes clears them.
  Act(w, "dxBarLargeButton_EditBitMem")->trigger();
  bits = Active<TForm_BitView>(w);
  ASSERT_NE(bits, nullptr);
  answerYes = true;
  bits->btn_ReadClick();
  EXPECT_FALSE(bits->Memory().Bit(TBitMemory::MPage, 5));
  EXPECT_EQ(messages, std::vector<std::string>{"Clearing completed!!"});
}

TEST_F(MonitorWindows, ACommentTypedInTheCommentWindowShowsOnTheLadderAndInATableAndUndoTakesItBack) {
  TEBarMDIDemoMainForm& w = Open();
  auto* ladder = qobject_cast<TForm_Ladder*>(w.Children().FindLadderForm());
  ASSERT_NE(ladder, nullptr);
  w.Children().SubWindowOf(ladder)->setGeometry(0, 0, 450, 300);
  // A monitor table with a row of X0.
  TModalAnswers answers([](QWidget* modal, int) {
    if (auto* name = qobject_cast<TForm_NewMonTable*>(modal)) {
      name->cxTextEdit_MonTableName->setText("Inputs");
      QTest::mouseClick(name->cxButton_OK, Qt::LeftButton);
    } else if (auto* go = qobject_cast<TForm_DevNameGoto*>(modal)) {
      go->cxTextEdit_DevName->setText("X7");
      QTest::mouseClick(go->cxButton_OK, Qt::LeftButton);
    } else {
      QTest::keyClick(modal, Qt::Key_Escape);
    }
  });
  Act(w, "dxBarLargeButton_addMon")->trigger();
  TForm1* table = Active<TForm1>(w);
  ASSERT_NE(table, nullptr);
  ASSERT_TRUE(table->CellEdited(0, DeviceColumn, "X0"));
  w.Children().SubWindowOf(table)->setGeometry(0, 305, 450, 200);

  // The X0 contact on the ladder window, its comment drawn under it.
  ladder->viewport()->repaint();
  const TLDNode* x0 = FindContact(ladder->ladder->networkList.front().input, "X0");
  ASSERT_NE(x0, nullptr);
  const QRect contact(x0->topLeft.x - ladder->GetHorzScrollPos(), x0->topLeft.y - ladder->GetVertScrollPos(),
                      x0->bottomRight.x - x0->topLeft.x, x0->bottomRight.y - x0->topLeft.y);
  const QRect under = contact.adjusted(0, contact.height() * 2 / 3, 0, 0);
  auto underX0 = [ladder, under] {
    return ladder->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32).copy(under);
  };
  const QImage before = underX0();
  auto olive = [](const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) n += image.pixelColor(x, y) == LadderColor::Olive;
    return n;
  };
  ASSERT_GT(olive(before), 5);  // the project's comment "Start button"
  EXPECT_EQ(table->GetCellText(0, CommentColumn), "Start button");

  // Edit Device Comments: the window opens on X0's comment, editing.
  Act(w, "dxBarLargeButton_DevCmtTable")->trigger();
  auto* comments = Active<TForm_DevCom>(w);
  ASSERT_NE(comments, nullptr);
  w.Children().SubWindowOf(comments)->setGeometry(455, 0, 360, 505);
  EXPECT_FALSE(Act(w, "dxBarButtonUndo")->isEnabled());
  QLineEdit* editor = comments->CommentGrid->Editor();
  ASSERT_NE(editor, nullptr);
  ASSERT_EQ(comments->CommentGrid->NameAt(comments->CommentGrid->currentRow()), "X0");
  EXPECT_EQ(editor->text(), "Start button");
  editor->selectAll();
  QTest::keyClicks(editor, "Motor on");
  QTest::keyClick(editor, Qt::Key_Return);
  std::string comment;
  EXPECT_TRUE(w.Project().GetDevComment("X0", comment));
  EXPECT_EQ(comment, "Motor on");
  EXPECT_EQ(table->GetCellText(0, CommentColumn), "Motor on");
  Settle();
  EXPECT_NE(underX0(), before);
  EXPECT_GT(olive(underX0()), 5);
  EXPECT_TRUE(Act(w, "dxBarButtonUndo")->isEnabled());
  EXPECT_FALSE(Act(w, "dxBarButtonRedo")->isEnabled());
  GrabForLook(&w, "mainwindow_device_comments");

  // The right-click menu holds the main window's items.
  const QRect row2 = comments->CommentGrid->visualRect(comments->CommentGrid->model()->index(2, 1));
  QTest::mouseClick(comments->CommentGrid->viewport(), Qt::RightButton, {}, row2.center());
  QMenu* popup = comments->dxBarPopupMenu1;
  ASSERT_TRUE(popup->isVisible());
  EXPECT_EQ(ItemNames(popup), (std::vector<std::string>{"dxBarButtonUndo", "dxBarButtonRedo", "-", "dxBarButtonCut",
                                                        "dxBarButtonCopy", "dxBarButtonPaste", "dxBarButtonDelete",
                                                        "dxBarButtonSelectAll", "-", "dxBarLargeButton_JumpTo",
                                                        "dxBarLargeButton_Export", "dxBarLargeButton_Import"}));
  popup->close();
  QApplication::setActiveWindow(&w);

  // Undo and Redo of the main window act on the comment window's history.
  Act(w, "dxBarButtonUndo")->trigger();
  EXPECT_TRUE(w.Project().GetDevComment("X0", comment));
  EXPECT_EQ(comment, "Start button");
  EXPECT_EQ(table->GetCellText(0, CommentColumn), "Start button");
  Settle();
  EXPECT_EQ(underX0(), before);
  EXPECT_TRUE(Act(w, "dxBarButtonRedo")->isEnabled());
  Act(w, "dxBarButtonRedo")->trigger();
  EXPECT_TRUE(w.Project().GetDevComment("X0", comment));
  EXPECT_EQ(table->GetCellText(0, CommentColumn), "Motor on");

  // Jump to through its dialog; Export then Import (a step of the history).
  Act(w, "dxBarLargeButton_JumpTo")->trigger();
  EXPECT_EQ(comments->CommentGrid->NameAt(comments->CommentGrid->currentRow()), "X7");
  Act(w, "dxBarLargeButton_Export")->trigger();
  const std::string exported = ReadFile(dir.path() / "DevCmtData/DevCmtData.txt");
  EXPECT_NE(exported.find("X0=Motor on"), std::string::npos) << exported;
  dir.write("DevCmtData/DevCmtData.txt", "[ExportDevCmt]\r\nX0=Motor on\r\nM5=Lamp\r\n");
  Act(w, "dxBarLargeButton_Import")->trigger();
  EXPECT_TRUE(w.Project().GetDevComment("M5", comment));
  Act(w, "dxBarButtonUndo")->trigger();
  EXPECT_FALSE(w.Project().GetDevComment("M5", comment));

  // A change of language writes the headings again.
  comments->CommentGrid->horizontalHeaderItem(2)->setText("?");
  emit w.ToolsCommands().LanguageSwitched();
  EXPECT_EQ(comments->CommentGrid->horizontalHeaderItem(2)->text(), "Comment");

  // Saved, closed and reopened: the comment is still X0's and the tree's
  // node opens the comment window on it.
  SaveCloseReopen(w);
  EXPECT_TRUE(w.Project().GetDevComment("X0", comment));
  EXPECT_EQ(comment, "Motor on");
  table = qobject_cast<TForm1*>(w.Children().FindChildOfKind(KindMonitorTable));
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->GetCellText(0, CommentColumn), "Motor on");
  DoubleClickNode(w, QString::fromStdString(::Translate("Device Comments")));
  comments = Active<TForm_DevCom>(w);
  ASSERT_NE(comments, nullptr);
  EXPECT_EQ(comments->CommentGrid->CommentAt(0), "Motor on");
  EXPECT_TRUE(messages.empty()) << messages.front();
}

// Cut, Copy and Delete are offered while the front window has something
// selected for them, Paste while it has something to paste, and the
// command that shows a window while another one is in front: they follow
// the selection, the clipboard and the front window as they change.
TEST_F(MonitorWindows, TheEditItemsFollowTheSelectionTheClipboardAndTheFrontWindow) {
  TEBarMDIDemoMainForm& w = Open();
  auto offered = [&w](std::initializer_list<const char*> names) {
    std::string out;
    for (const char* name : names) out += std::string(Act(w, name)->isEnabled() ? "+" : "-") + name + " ";
    return out;
  };
  w.MonitorCommands().dxBarLargeButton_addMonClick(false);
  TForm1* table = Active<TForm1>(w);
  ASSERT_NE(table, nullptr);
  ASSERT_TRUE(table->CellEdited(0, DeviceColumn, "D10"));
  QTableView* grid = table->cxTreeList1;
  grid->clearSelection();
  EXPECT_EQ(offered({"dxBarButtonCut", "dxBarButtonCopy", "dxBarButtonDelete", "dxBarButtonFind"}),
            "-dxBarButtonCut -dxBarButtonCopy -dxBarButtonDelete -dxBarButtonFind ");
  const QPoint row0 = grid->visualRect(grid->model()->index(0, DeviceColumn)).center();
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, row0);
  EXPECT_EQ(offered({"dxBarButtonCut", "dxBarButtonCopy", "dxBarButtonDelete"}),
            "+dxBarButtonCut +dxBarButtonCopy +dxBarButtonDelete ");
  grid->clearSelection();
  EXPECT_EQ(offered({"dxBarButtonCut", "dxBarButtonCopy", "dxBarButtonDelete"}),
            "-dxBarButtonCut -dxBarButtonCopy -dxBarButtonDelete ");

  // The comment window: Paste with text on the clipboard only; it is in
  // front, so Edit Device Comments is not offered until another one is.
  QApplication::clipboard()->clear();
  Act(w, "dxBarLargeButton_DevCmtTable")->trigger();
  auto* comments = Active<TForm_DevCom>(w);
  ASSERT_NE(comments, nullptr);
  EXPECT_EQ(offered({"dxBarButtonPaste", "dxBarLargeButton_DevCmtTable", "dxBarLargeButton_InsertRow"}),
            "-dxBarButtonPaste -dxBarLargeButton_DevCmtTable -dxBarLargeButton_InsertRow ");
  QApplication::clipboard()->setText("Door open");
  EXPECT_EQ(offered({"dxBarButtonPaste"}), "+dxBarButtonPaste ");
  w.Children().ShowChild(table);
  EXPECT_EQ(offered({"dxBarLargeButton_DevCmtTable"}), "+dxBarLargeButton_DevCmtTable ");
  EXPECT_TRUE(messages.empty()) << messages.front();
}
