// The K7B (X, Y and Z) and K7AC (X and Z) parameter dialogs through their
// real exec(): the Z buttons of the pages, the trees the jobs read and
// write, the K7AC's saved values brought back on show, and grabs of every
// page; and "Generate Code" of every model's dialog, compiled by the
// model's compiler and run on its simulator.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>

#include "../comm/jobtestutil.h"
#include "../comm/peerprocess.h"
#include "../comm/roadutil.h"
#include "arvaneencode.h"
#include "arvaneencode_k7ac.h"
#include "arvaneencode_k7b.h"
#include "compileinput.h"
#include "errorsink.h"
#include "paramdialogutil.h"
#include "paramtreemodel.h"
#include "paramviews.h"
#include "rulecheck.h"
#include "rulecheck_k7b.h"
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

namespace {

// One model's "Generate Code": its dialog, compiler and rule checker, its
// simulator program (none for the K7AC), and the block the table's values
// give (its length and lines of it, from P255 to SRET).
struct GeneratedCodeRow {
  const char* id;
  const char* model;
  std::function<std::unique_ptr<TForm_MainParameter>(TParameterDialogHost*)> makeDialog;
  std::function<std::unique_ptr<TEncodeBase>()> makeCompiler;
  std::function<std::unique_ptr<TRuleCheckBase>()> makeChecker;
  const char* simulator;
  size_t blockLines;
  std::vector<std::pair<size_t, std::string>> lines;
};

void PrintTo(const GeneratedCodeRow& row, std::ostream* os) { *os << row.id; }

template <class Dialog>
std::unique_ptr<TForm_MainParameter> MakeDialog(TParameterDialogHost* host) {
  return std::make_unique<Dialog>(host, nullptr, BuiltSysDir());
}

// Every model checks its programs as the K7A does: an instruction outside a
// program block fails, so the block is the subroutine P255, closed by SRET
// above the program.
const GeneratedCodeRow GeneratedCodeRows[] = {
    {"K7A",
     "VK7A",
     MakeDialog<TForm_MainParameter>,
     [] { return std::make_unique<TArvaneEncode>(); },
     [] { return std::make_unique<TArvaneRuleCheck>(); },
     "QZsimulator_K7A",
     48,
     {{0, "P255"}, {1, "LD M1002"}, {2, "MOV H0 D1799 /*  Limit and DOG Switch Logic */"}, {47, "SRET"}}},
    // Its sixty-nine lines of MOV, the Z axis's and both common words.
    {"K7B",
     "VK7B",
     MakeDialog<TForm_MainParameterK7B>,
     [] { return std::make_unique<TArvaneEncode_K7B>(); },
     [] { return std::make_unique<TArvaneRuleCheck_K7B>(); },
     "QZsimulator_K7B",
     71,
     {{0, "P255"},
      {1, "LD M1002"},
      {3, "MOV H0 D1804 /* Z Axis Limit and DOG Switch Logic */"},
      {69, "MOV H8 D2035 /* Z_Axis Manual Function */"},
      {70, "SRET"}}},
    {"K7AC",
     "VK7AC",
     MakeDialog<TForm_MainParameterK7AC>,
     [] { return std::make_unique<TArvaneEncode_K7AC>(); },
     [] { return std::make_unique<TArvaneRuleCheck_K7AC>(); },
     nullptr,
     48,
     {{0, "P255"}, {1, "LD M1002"}, {4, "MOV H0 D1896 /* Z_Axis Units Setting *//* Motor ,x1 ,U/D  */"}, {47, "SRET"}}},
};

// The program the block goes above: O100 calls the block, then turns Y0 on,
// so Y0 on says the block has run.
const std::vector<std::string> CallingProgram = {"O100", "LD M1000", "CALL P255", "LD M1000", "OUT Y0", "M102"};

// Values of every row for X, Y and Z, none of them a default; the MPG
// response of the second and third axes above 32767, as a 16-bit pattern
// may be.
const std::vector<std::vector<std::string>> AxisValues = {{"16", "41", "32"},
                                                          {"70000", "4096", "12345"},
                                                          {"5000", "2500", "777"},
                                                          {"400000", "300000", "250000"},
                                                          {"100", "0", "50"},
                                                          {"4000", "3000", "6000"},
                                                          {"30000", "20000", "40000"},
                                                          {"800", "700", "900"},
                                                          {"3", "2", "4"},
                                                          {"-5", "17", "-9"},
                                                          {"-1000", "654321", "-123456"},
                                                          {"300", "200", "150"},
                                                          {"400", "100", "160"},
                                                          {"2", "5", "9"},
                                                          {"3", "7", "11"},
                                                          {"6", "40000", "50000"},
                                                          {"1", "2", "0"},
                                                          {"123456", "-77", "-654321"},
                                                          {"16385", "49152", "100"},
                                                          {"300", "263", "264"},
                                                          {"264", "511", "265"},
                                                          {"2820", "3084", "2568"}};

// Records the errors of a compile or a check, by line.
struct ErrorLines : TErrorSink {
  void AddError(uint16_t code, int32_t line) override {
    lines.push_back("code " + std::to_string(code) + " at line " + std::to_string(line));
  }
  void AddErrorText(const std::string& text, const std::vector<std::string>&, int32_t line) override {
    lines.push_back(text + " at line " + std::to_string(line));
  }
  std::vector<std::string> lines;
};

class GeneratedCode : public DialogTest<TForm_MainParameter>, public ::testing::WithParamInterface<GeneratedCodeRow> {
protected:
  GeneratedCode() { dialog = GetParam().makeDialog(&host); }

  // "Generate Code" on "Show ALL" of the shown dialog, above the calling
  // program in the IL editor; the IL lines after it.
  std::vector<std::string> Generate() {
    host.il = CallingProgram;
    return GenerateCode();
  }
  // The IL lines compiled and checked with the model's compiler and rule
  // checker as the main window does it; the code words ("FFFF" last) and
  // start tags, or the errors.
  bool Compile(const std::vector<std::string>& il, std::string& code, std::vector<TProgStartTagInfo>& tags,
               std::vector<std::string>& errors) {
    const std::unique_ptr<TEncodeBase> encoder = GetParam().makeCompiler();
    const std::unique_ptr<TRuleCheckBase> checker = GetParam().makeChecker();
    ErrorLines sink;
    encoder->SetErrorSink(&sink);
    checker->SetErrorSink(&sink);
    checker->SetLineNoTable(&encoder->GetLineNoTable());
    std::string text;
    for (const std::string& line : il) text += line + "\n";
    const bool compiled = encoder->Encode(BuildCompilerInput(text)) == 0;
    if (compiled) {
      code = encoder->GetCode() + "FFFF";
      tags = encoder->GetProgStartTags();
      checker->Check(code);
    }
    errors = sink.lines;
    return compiled && !checker->HasError();
  }
};

}  // namespace

// The block "Generate Code" writes is a program the model's compiler and
// rule checker take: with the table's values, and with a value of its own
// in every row. On a model's simulator the program that calls it, once
// downloaded and run, leaves every axis parameter word and common word with
// the dialog's value (read back with pymodbus).
TEST_P(GeneratedCode, CompilesWithTheModelsCompilerAndSetsTheWordsQZHolds) {
  const GeneratedCodeRow& row = GetParam();
  ASSERT_TRUE(host.errors.empty()) << host.errors.front();
  TParameterModel& model = dialog->Model();
  EXPECT_EQ(model.Layout().modelTag, row.model);

  // The table's values.
  std::vector<std::string> il = Generate();
  ASSERT_EQ(il.size(), row.blockLines + CallingProgram.size());
  for (const auto& [index, text] : row.lines) EXPECT_EQ(il[index], text) << index;
  EXPECT_EQ(il[row.blockLines], "O100");
  EXPECT_EQ(il.back(), "M102");
  std::string code;
  std::vector<TProgStartTagInfo> tags;
  std::vector<std::string> errors;
  EXPECT_TRUE(Compile(il, code, tags, errors)) << ::testing::PrintToString(errors);

  // A value of its own in every row and common word (the dialog's Cancel
  // takes them back from its trees once the block is written).
  const int axes = model.AxisCount();
  auto valueOf = [&](int r, int a) {
    return AxisValues[size_t(r)][model.Layout().axisLetters[size_t(a)] == "Z" ? 2 : size_t(a)];
  };
  for (int r = 0; r < ParameterRows; ++r)
    for (int a = 0; a < axes; ++a)
      model.AxisTree().SetCell(r, model.Layout().axisColumns[size_t(a)].value, valueOf(r, a));
  for (int c = 0; c < model.Layout().CommonRowCount(); ++c)
    model.CommonTree().SetCell(c, 2, std::to_string(0x1810 + 8 * c));
  il = Generate();
  ASSERT_EQ(il.size(), row.blockLines + CallingProgram.size());
  ASSERT_TRUE(Compile(il, code, tags, errors)) << ::testing::PrintToString(errors);
  if (!row.simulator) return;

  // Downloaded through the download job, then run.
  Peer sim{QStringLiteral(QZ_BIN_DIR "/Simulator/") + QLatin1String(row.simulator),
           {},
           QStringLiteral("Listening on 127.0.0.1:")};
  ASSERT_NE(sim.Port(), 0) << sim.Errors();
  CommTestApp();
  TCommInfo info;
  info.ComPort = TCommInfo::SimulatorPort;
  info.TimeOutSec = 5;
  TQueManager queue;
  TCodeGenerator gen;
  JobMainWindow main;
  main.model = row.model;
  main.buffer.emplace(gen);
  main.code = code;
  main.startTags = tags;
  JobWindows windows;
  TMonitorThread thread(main, windows, info, queue, gen);
  thread.TransData()->SetSocketPort(sim.Port());
  windows.thread = &thread;
  main.thread = &thread;
  thread.TransferOptions = {.Program = true};
  thread.SetJobFlag(DownloadJobNo, true);
  ASSERT_TRUE(WaitFor([&] { return !thread.JobFlag(DownloadJobNo); }, 60000));
  EXPECT_EQ(windows.messages,
            std::vector<std::string>{"Transfer Complete\nSent to QZ: the program, its checksum confirmed"});
  const QString y0 = QString::number(RegAddr("Y0"));
  const std::vector<std::string> ran =
      PymodbusOps(sim.Port(), {"c:" + QString::number(RegAddr("M1072")) + ":1", "wait:" + y0 + ":1:10000"});
  ASSERT_EQ(ran.size(), 1u);
  ASSERT_EQ(ran[0].rfind("wait ", 0), 0u) << ran[0];
  main.thread = nullptr;
  windows.thread = nullptr;

  // Every row of every axis at its register: 16-bit rows one word, 32-bit
  // rows two, low word first; and the common words.
  QStringList reads;
  std::vector<std::pair<std::string, uint32_t>> expected;  // what, value
  for (int r = 0; r < ParameterRows; ++r)
    for (int a = 0; a < axes; ++a) {
      const TAxisColumns& columns = model.Layout().axisColumns[size_t(a)];
      const std::string reg = model.AxisTree().Cell(r, columns.reg);
      const bool wide = model.IsBit32Row(r);
      reads << QStringLiteral("r:%1:%2").arg(RegAddr(reg)).arg(wide ? 2 : 1);
      expected.push_back({reg, static_cast<uint32_t>(std::stoll(valueOf(r, a)))});
    }
  for (int c = 0; c < model.Layout().CommonRowCount(); ++c) {
    const std::string reg = model.Layout().commonRows[size_t(c)].reg;
    reads << QStringLiteral("r:%1:1").arg(RegAddr(reg));
    expected.push_back({reg, static_cast<uint32_t>(0x1810 + 8 * c)});
  }
  const std::vector<std::string> held = PymodbusOps(sim.Port(), reads);
  ASSERT_EQ(held.size(), expected.size());
  for (size_t i = 0; i < held.size(); ++i) {
    const std::vector<int> words = OpValues(held[i]);
    const uint32_t value = words.size() == 2 ? uint32_t(words[0]) | uint32_t(words[1]) << 16 : uint32_t(words.at(0));
    const uint32_t want = words.size() == 2 ? expected[i].second : expected[i].second & 0xFFFF;
    EXPECT_EQ(value, want) << expected[i].first;
  }
}

INSTANTIATE_TEST_SUITE_P(Models, GeneratedCode, ::testing::ValuesIn(GeneratedCodeRows),
                         [](const ::testing::TestParamInfo<GeneratedCodeRow>& info) { return info.param.id; });
