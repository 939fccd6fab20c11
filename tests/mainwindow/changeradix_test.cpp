// Change Radix on a monitor table in the main window: the dialog proposes
// the radix of the row in focus, so that OK alone leaves that row as it is.
// The table is made by Add Monitor Table, its rows typed into the grid, and
// the dialogs answered through their real exec().
#include <QAction>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "../editors/modalanswers.h"
#include "mainwindowtest.h"
#include "monitorforms.h"
#include "monitortabledialogs.h"
#include "monitortableform.h"

namespace {

struct ProposalCase {
  const char* name;
  std::vector<int> selected;  // rows selected, in the order clicked
  int focused;                // the row in focus
  const char* proposed;       // what the dialog shows
};

void PrintTo(const ProposalCase& c, std::ostream* os) { *os << c.name; }

class ChangeRadix : public mwtest::MainWindowTest, public ::testing::WithParamInterface<ProposalCase> {
protected:
  // A new monitor table of the example project with rows of several
  // radixes; the table is the active window.
  TForm1* OpenTable() {
    ShowStartStop();
    TEBarMDIDemoMainForm& w = *form;
    TModalAnswers name([](QWidget* modal, int) {
      auto* dialog = qobject_cast<TForm_NewMonTable*>(modal);
      if (!dialog) return;
      dialog->cxTextEdit_MonTableName->setText("Radixes");
      QTest::mouseClick(dialog->cxButton_OK, Qt::LeftButton);
    });
    Act(w, "dxBarLargeButton_addMon")->trigger();
    auto* table = qobject_cast<TForm1*>(w.Children().ActiveChild());
    if (!table) return nullptr;
    table->Table().Assign({{"D100", "d16s"}, {"D101", "h16"}, {"M0", "bit"}, {"D102", "d32s"}, {"D104", "float"}});
    return table;
  }

  static void Select(TForm1& table, const std::vector<int>& rows, int focused) {
    QTableView* grid = table.cxTreeList1;
    QItemSelectionModel* selection = grid->selectionModel();
    selection->clearSelection();
    selection->setCurrentIndex(grid->model()->index(focused, 0), QItemSelectionModel::NoUpdate);
    for (int row : rows)
      selection->select(grid->model()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }

  static std::vector<std::string> Radixes(const TForm1& table) {
    std::vector<std::string> radixes;
    for (int row = 0; row < table.GetRowCount(); ++row) radixes.push_back(table.GetRowRadix(row));
    return radixes;
  }
};

// Ctrl+R on the table opens the dialog; OK as it comes changes nothing of
// the row in focus.
TEST_P(ChangeRadix, TheDialogProposesTheRadixOfTheRowInFocus) {
  const ProposalCase c = GetParam();
  TForm1* table = OpenTable();
  ASSERT_NE(table, nullptr);
  const std::vector<std::string> before = Radixes(*table);
  Select(*table, c.selected, c.focused);
  table->cxTreeList1->setFocus();

  std::string proposed;
  int dialogs = 0;
  TModalAnswers answers([&](QWidget* modal, int) {
    auto* dialog = qobject_cast<TForm_ChangeRadix*>(modal);
    if (!dialog) {
      QTest::keyClick(modal, Qt::Key_Escape);
      return;
    }
    ++dialogs;
    if (const QString folder = qEnvironmentVariable("QZ_GRAB_DIR"); !folder.isEmpty())
      dialog->grab().save(QStringLiteral("%1/change radix %2.png").arg(folder, c.name));
    proposed = dialog->cxComboBox_Radix->currentText().toStdString();
    QTest::mouseClick(dialog->cxButton_OK, Qt::LeftButton);
  });
  QTest::keyClick(table->cxTreeList1, Qt::Key_R, Qt::ControlModifier);
  ASSERT_TRUE(QTest::qWaitFor([&] { return dialogs == 1 && !QApplication::activeModalWidget(); }, 30000));

  EXPECT_EQ(proposed, c.proposed);
  EXPECT_EQ(table->GetRowRadix(c.focused), before[size_t(c.focused)]);
  EXPECT_TRUE(messages.empty()) << messages.front();
}

INSTANTIATE_TEST_SUITE_P(Rows, ChangeRadix,
                         ::testing::Values(ProposalCase{"d16s_row", {0}, 0, "d16s"},
                                           ProposalCase{"h16_row_focused_in_a_run", {0, 1}, 1, "h16"},
                                           ProposalCase{"bit_row", {2}, 2, "bit"},
                                           ProposalCase{"float_row", {4}, 4, "float"},
                                           ProposalCase{"focus_outside_the_selection", {3, 1}, 4, "h16"}),
                         [](const ::testing::TestParamInfo<ProposalCase>& info) { return info.param.name; });

// A run of rows of one radix keeps it all through OK.
TEST_F(ChangeRadix, OkOnARunOfOneRadixKeepsItWhole) {
  TForm1* table = OpenTable();
  TEBarMDIDemoMainForm& w = *form;
  ASSERT_NE(table, nullptr);
  table->Table().Assign({{"D10", "d16s"}, {"D11", "d16s"}, {"D12", "d16s"}});
  Select(*table, {0, 1, 2}, 0);
  TModalAnswers answers([](QWidget* modal, int) {
    if (auto* dialog = qobject_cast<TForm_ChangeRadix*>(modal))
      QTest::mouseClick(dialog->cxButton_OK, Qt::LeftButton);
    else
      QTest::keyClick(modal, Qt::Key_Escape);
  });
  Act(w, "dxBarLargeButton_ChageRadix")->trigger();
  EXPECT_EQ(Radixes(*table), (std::vector<std::string>{"d16s", "d16s", "d16s"}));
}

}  // namespace
