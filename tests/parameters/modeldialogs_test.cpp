// The K7B (X, Y and Z) and K7AC (X and Z) parameter dialogs through their
// real exec(): the Z buttons of the pages, the trees the jobs read and
// write, "Generate Code", the K7AC's saved values brought back on show, and
// grabs of every page.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>

#include "paramdialogutil.h"
#include "paramtreemodel.h"
#include "paramviews.h"
#include "uploadjob.h"

namespace {

class K7BDialog : public DialogTest<TForm_MainParameterK7B> {
protected:
  std::string Z(int row) const { return Value(row, 2); }
};

class K7ACDialog : public DialogTest<TForm_MainParameterK7AC> {
protected:
  std::string Z(int row) const { return Value(row, 1); }
};

// The cells of a tree, row by row.
std::vector<std::vector<std::string>> Cells(const TParamTree& tree) {
  std::vector<std::vector<std::string>> cells;
  for (int row = 0; row < tree.RowCount(); ++row) {
    cells.emplace_back();
    for (int column = 0; column < tree.ColumnCount(); ++column) cells.back().push_back(tree.Cell(row, column));
  }
  return cells;
}

QStringList VisibleCaptions(QTreeView* view) {
  QStringList captions;
  for (int column = 0; column < view->model()->columnCount(); ++column)
    if (!view->isColumnHidden(column))
      captions << view->model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
  return captions;
}

}  // namespace

TEST_F(K7BDialog, MadeWithThreeAxesAndTwoCommonRows) {
  EXPECT_TRUE(host.errors.empty());
  EXPECT_EQ(dialog->objectName(), "Form_MainParameterK7B");
  EXPECT_EQ(dialog->windowTitle(), "Main Parameter");
  EXPECT_GE(dialog->width(), 527);
  EXPECT_GE(dialog->height(), 441);
  EXPECT_EQ(dialog->AxisNodeCount(), 23);
  EXPECT_EQ(dialog->CommonNodeCount(), 2);
  EXPECT_EQ(dialog->CommonCell(0, 1), "X-Y Axis Limit and DOG Switch Logic");
  EXPECT_EQ(dialog->CommonCell(1, 1), "Z Axis Limit and DOG Switch Logic");
  EXPECT_EQ(dialog->CommonCell(1, 2), "0");
  EXPECT_EQ(dialog->CommonCell(1, 4), "D1804");
  EXPECT_EQ(dialog->AxisCell(RowPulseRate, 11), "D1978");
  EXPECT_EQ(dialog->AxisCell(RowPulseRate, 12), "1");
  EXPECT_NE(dialog->CommonCell(1, 3), "");  // the common rows' descriptions
  EXPECT_NE(dialog->AxisCell(RowPulseRate, 8), "");
  // The base's second axis is Y; Z is not reachable through it.
  EXPECT_EQ(dialog->GetAxis2Units(), dialog->Model().UnitsByte(1));
  EXPECT_EQ(dialog->GetAxis2UnitKind(), dialog->Model().UnitKindByte(1));

  Exec([&] {
    ClickTab(PageShowAll);
    EXPECT_EQ(VisibleCaptions(dialog->ShowAllPage->cxTreeList1),
              QStringList({"NO.", "Item", "X-Axis", "Unit", "Y-Axis", "Unit", "Z-Axis", "Unit", "Description"}));
    EXPECT_EQ(VisibleCaptions(dialog->ShowAllPage->cxTreeList2),
              QStringList({"NO.", "Item", "Parameter Setting", "Description"}));
    // The description column keeps its caption; the tree scrolls sideways to it.
    QHeaderView* header = dialog->ShowAllPage->cxTreeList1->header();
    EXPECT_GE(header->sectionSize(8), header->sectionSizeHint(8));
    // Both common rows in view.
    QTreeView* common = dialog->ShowAllPage->cxTreeList2;
    EXPECT_LE(common->visualRect(common->model()->index(1, 1)).bottom(), common->viewport()->height());
    QAbstractItemModel* axis = dialog->ShowAllPage->cxTreeList1->model();
    EXPECT_TRUE(axis->setData(axis->index(RowAccTime, 6), "250"));
    EXPECT_EQ(Z(RowAccTime), "250");
    // "Default": the table's values, both common words "0".
    dialog->Model().CommonTree().SetCell(1, 2, "5");
    Click(QStringLiteral("cxButton_Default"));
    EXPECT_EQ(Z(RowAccTime), "500");
    EXPECT_EQ(dialog->CommonCell(1, 2), "0");
  });
}

TEST_F(K7BDialog, EveryPageSelectsZWithItsOwnButton) {
  // Z's values apart from X's and Y's on every page.
  TParamTree& tree = dialog->Model().AxisTree();
  tree.SetCell(RowPulseRate, 6, "3333");
  tree.SetCell(RowJogSpeed, 6, "4444");
  tree.SetCell(RowZeroReturnSpeed, 6, "5555");
  tree.SetCell(RowGearNumerator, 6, "66");
  tree.SetCell(RowMpgResponse, 6, "77");
  dialog->LoadParameterPage(PageUnits);  // the page on screen shows the trees again
  struct Case {
    int page;
    const char *part, *label;
    std::function<QString()> shown;
  };
  const std::vector<Case> cases = {
      {PageUnits, "Unit", "cxLabel_UnitsAxis", [&] { return dialog->UnitsPage->cxMaskEdit_Pulse->text(); }},
      {PageSpeed, "Sp", "cxLabel_SpeedAxis", [&] { return dialog->SpeedPage->cxMaskEdit_JogSp->text(); }},
      {PageMacZero, "Mz", "cxLabel_ZeroAxis", [&] { return dialog->ZeroPage->cxMaskEdit_ZeroReturnSp->text(); }},
      {PageMotion, "Motion", "cxLabel_MotionAxis", [&] { return dialog->MotionPage->cxMaskEdit_ElerGear_Num->text(); }},
      {PageOthers, "Others", "cxLabel_OthersAxis", [&] { return dialog->OthersPage->cxMaskEdit_respon->text(); }},
  };
  const std::vector<QString> zValues = {"3333", "4444", "5555", "66", "77"};
  Exec([&] {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.part);
      ClickTab(c.page);
      auto button = [&](const char* letter) {
        return Find<QPushButton>(QStringLiteral("cxButton_%1%2axis").arg(QLatin1String(c.part), QLatin1String(letter)));
      };
      QPushButton *x = button("X"), *y = button("Y"), *z = button("Z");
      ASSERT_TRUE(x && y && z);
      EXPECT_EQ(z->text(), "Select Z Axis");
      // To the right of the stacked X and Y buttons, level with X.
      EXPECT_GT(z->x(), x->geometry().right());
      EXPECT_GT(y->y(), x->geometry().bottom() - 1);
      EXPECT_LT(std::abs(z->y() - x->y()), 3);
      EXPECT_NE(c.shown(), zValues[size_t(c.page)]);

      Click(QStringLiteral("cxButton_%1Zaxis").arg(QLatin1String(c.part)));
      EXPECT_EQ(dialog->Model().SelectedAxis(), 2);
      EXPECT_EQ(Find<QLabel>(QLatin1String(c.label))->text(), "Z Axis");
      EXPECT_TRUE(z->isDefault());
      EXPECT_FALSE(x->isDefault() || y->isDefault());
      EXPECT_EQ(c.shown(), zValues[size_t(c.page)]);

      Click(QStringLiteral("cxButton_%1Yaxis").arg(QLatin1String(c.part)));
      EXPECT_FALSE(z->isDefault());
      EXPECT_TRUE(y->isDefault());
    }
    // Mechanical units for Z: the second scale of the list, Z's rows converted
    // when the page is left.
    ClickTab(PageUnits);
    Click(QStringLiteral("cxButton_UnitZaxis"));
    Click(QStringLiteral("cxRadioGroup_UnitSystemItem1"));
    EXPECT_EQ(dialog->UnitsPage->cxComboBox_Scale->currentText(), "0.01");
    Click(QStringLiteral("cxRadioGroup_UnitKindItem2"));
    EXPECT_EQ(dialog->UnitsPage->cxComboBox_Scale->currentText(), "0.001");
    ClickTab(PageShowAll);
    Click(QStringLiteral("cxButton_OK"));
  });
  EXPECT_EQ(Z(RowUnitsWord), "5");
  EXPECT_EQ(dialog->Model().AxisTree().Cell(RowMaxSpeed, 7), "inch/min");
  EXPECT_EQ(Y(RowUnitsWord), "0");
  EXPECT_EQ(dialog->Model().AxisTree().Cell(RowMaxSpeed, 5), "Hz");
}

// The K7B checks its programs as the K7A does: its sixty-nine lines are
// subroutine P255, closed by SRET above the program.
TEST_F(K7BDialog, GenerateCodeWritesSixtyNineLinesAsTheSubroutineP255) {
  const std::vector<std::string>& il = GenerateCode();
  ASSERT_EQ(il.size(), 4u + 71u);
  EXPECT_EQ(il[0], "P255");
  EXPECT_EQ(il[1], "LD M1002");
  EXPECT_EQ(il[3], "MOV H0 D1804 /* Z Axis Limit and DOG Switch Logic */");
  EXPECT_EQ(il[69], "MOV H8 D2035 /* Z_Axis Manual Function */");
  EXPECT_EQ(il[70], "SRET");
  EXPECT_EQ(il[71], "O100");
  EXPECT_EQ(il.back(), "M102");
}

TEST_F(K7BDialog, TheUploadReadsThreeRegistersARowAndBothCommonWords) {
  const std::deque<TParaData> list = TUploadJob::CollectParaData("VK7B", *dialog);
  ASSERT_EQ(list.size(), 3u * ParameterRows + 2u);
  for (int row = 0; row < ParameterRows; ++row)
    for (int k = 0; k < 3; ++k)
      EXPECT_EQ(list[size_t(3 * row + k)], (TParaData{dialog->AxisCell(row, 9 + k), dialog->Model().IsBit32Row(row)}));
  EXPECT_EQ(list[66], (TParaData{"D1799", false}));
  EXPECT_EQ(list[67], (TParaData{"D1804", false}));

  // Value 3r + k into row r of axis k; the page on screen shows them again.
  dialog->GetParameterPages()->setCurrentIndex(PageSpeed);
  for (uint32_t i = 0; i < list.size(); ++i)
    TUploadJob::StoreParaValue("VK7B", *dialog, i, list.size(), i == 3 * RowHomePosition + 2 ? 4294967196u : 1000 + i);
  EXPECT_EQ(X(RowJogSpeed), std::to_string(1000 + 3 * RowJogSpeed));
  EXPECT_EQ(Y(RowJogSpeed), std::to_string(1000 + 3 * RowJogSpeed + 1));
  EXPECT_EQ(Z(RowManualFunction), std::to_string(1000 + 3 * RowManualFunction + 2));
  EXPECT_EQ(Z(RowHomePosition), "-100");  // a signed 32-bit row
  EXPECT_EQ(dialog->CommonCell(0, 2), "1066");
  EXPECT_EQ(dialog->CommonCell(1, 2), "1067");
  EXPECT_EQ(dialog->SpeedPage->cxMaskEdit_JogSp->text(), QString::number(1000 + 3 * RowJogSpeed));
}

TEST_F(K7BDialog, EveryPageShowsItsTextsWhole) {
  Exec([&] { CheckEveryPageWhole(QStringLiteral("parameters-k7b")); });
}

TEST_F(K7ACDialog, MadeWithXAndZ) {
  EXPECT_TRUE(host.errors.empty());
  EXPECT_EQ(dialog->objectName(), "Form_MainParameterK7AC");
  EXPECT_EQ(dialog->windowTitle(), "");  // the language's texts name it
  EXPECT_EQ(dialog->AxisCell(RowPulseRate, 9), "D1898");
  EXPECT_EQ(dialog->ShowAllPage->AxisModel->headerData(9, Qt::Horizontal, Qt::DisplayRole).toString(), "Z -Dum");
  EXPECT_EQ(dialog->findChild<QPushButton*>(QStringLiteral("cxButton_UnitYaxis")), nullptr);
  Exec([&] {
    EXPECT_EQ(VisibleCaptions(dialog->ShowAllPage->cxTreeList1),
              QStringList({"NO.", "Item", "X-Axis", "Unit", "Z-Axis", "Unit", "Description"}));
    ClickTab(PageOthers);
    Click(QStringLiteral("cxButton_OthersZaxis"));
    EXPECT_EQ(dialog->OthersPage->AxisLabel()->text(), "Z Axis");
    EXPECT_EQ(dialog->OthersPage->cxMaskEdit_XinNum->text(), "4");
  });
}

TEST_F(K7ACDialog, CancelUndoesTreeEditsAndOkKeepsThem) {
  QAbstractItemModel* axis = dialog->ShowAllPage->cxTreeList1->model();
  const QModelIndex pulse = axis->index(RowPulseRate, 4);
  Exec([&] {
    ClickTab(PageShowAll);
    EXPECT_TRUE(axis->setData(pulse, "4000"));
    Click(QStringLiteral("cxButton_Cancel"));
  });
  EXPECT_EQ(Z(RowPulseRate), "2000");
  Exec([&] {
    EXPECT_EQ(Z(RowPulseRate), "2000");
    EXPECT_EQ(axis->data(pulse).toString(), "2000");
    EXPECT_TRUE(axis->setData(pulse, "4000"));
    Click(QStringLiteral("cxButton_OK"));
  });
  Exec([&] { EXPECT_EQ(Z(RowPulseRate), "4000"); });

  // A page's own edits go with Cancel too.
  Exec([&] {
    ClickTab(PageSpeed);
    Click(QStringLiteral("cxButton_SpZaxis"));
    Type(dialog->SpeedPage->cxMaskEdit_JogSp, "7000");
    Click(QStringLiteral("cxButton_Cancel"));
  });
  Exec([&] {
    Click(QStringLiteral("cxButton_SpZaxis"));
    EXPECT_EQ(dialog->SpeedPage->cxMaskEdit_JogSp->text(), "5000");
  });
}

// The K7AC checks its programs as the K7A does: the block is subroutine
// P255, closed by SRET above the program.
TEST_F(K7ACDialog, GenerateCodeWritesTheSubroutineP255) {
  const std::vector<std::string>& il = GenerateCode();
  ASSERT_EQ(il.size(), 4u + 48u);
  EXPECT_EQ(il[0], "P255");
  EXPECT_EQ(il[1], "LD M1002");
  EXPECT_EQ(il[4], "MOV H0 D1896 /* Z_Axis Units Setting *//* Motor ,x1 ,U/D  */");
  EXPECT_EQ(il[47], "SRET");
  EXPECT_EQ(il[48], "O100");
  EXPECT_EQ(il.back(), "M102");
}

TEST_F(K7ACDialog, AnUploadLeavesItUnchanged) {
  EXPECT_TRUE(TUploadJob::CollectParaData("VK7AC", *dialog).empty());
  const auto axis = Cells(dialog->Model().AxisTree());
  const auto common = Cells(dialog->Model().CommonTree());
  for (uint32_t i = 0; i < 45; ++i) TUploadJob::StoreParaValue("VK7AC", *dialog, i, 45, 7);
  EXPECT_EQ(Cells(dialog->Model().AxisTree()), axis);
  EXPECT_EQ(Cells(dialog->Model().CommonTree()), common);
}

TEST_F(K7ACDialog, EveryPageShowsItsTextsWhole) {
  Exec([&] { CheckEveryPageWhole(QStringLiteral("parameters-k7ac")); });
}
