// The K7A main parameter dialog through its real exec(): pages, axis
// selection, "Show ALL" editing, "Generate Code", "Default", "OK" and
// "Cancel", the jobs' parameter source, and grabs of every page.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>
#include <functional>
#include <memory>

#include "language.h"
#include "mainparameter.h"
#include "paramdialogutil.h"
#include "paramtestutil.h"
#include "paramtreemodel.h"
#include "paramviews.h"

namespace {

class ParameterDialog : public DialogTest<TForm_MainParameter> {};

}  // namespace

TEST_F(ParameterDialog, MadeFromTheTableAndShownOnTheUnitsPage) {
  EXPECT_TRUE(dialog->LoadErrors().empty());
  EXPECT_TRUE(host.errors.empty());
  EXPECT_EQ(dialog->windowTitle(), "Main Parameter");
  EXPECT_GE(dialog->width(), 512);
  EXPECT_GE(dialog->height(), 431);
  QTabWidget* pages = dialog->GetParameterPages();
  ASSERT_EQ(pages->count(), 6);
  QStringList tabs;
  for (int i = 0; i < pages->count(); ++i) tabs << pages->tabText(i);
  EXPECT_EQ(tabs, QStringList({"Units", "Speed", "MacZero", "Motion", "Others", "Show ALL"}));
  ASSERT_TRUE(dialog->GetAxis1Units() && dialog->GetAxis2UnitKind());
  EXPECT_EQ(*dialog->GetAxis1Units(), 0);
  EXPECT_EQ(dialog->AxisNodeCount(), 23);
  EXPECT_EQ(dialog->CommonCell(0, 5), "D1799");

  Exec([&] {
    EXPECT_EQ(pages->currentIndex(), PageUnits);
    EXPECT_EQ(dialog->focusWidget(), dialog->UnitsPage->SelectButton(0));
    EXPECT_EQ(dialog->UnitsPage->AxisLabel()->text(), "X Axis");
    EXPECT_FALSE(dialog->cxButton_GenCode->isEnabled());
    EXPECT_FALSE(dialog->UnitsPage->cxMaskEdit_Pulse->isEnabled());  // motor units
    // Unused in motor units, they still name what they count.
    EXPECT_TRUE(dialog->UnitsPage->cxLabel_PulseUnit->isVisible());
    EXPECT_EQ(dialog->UnitsPage->cxLabel_PulseUnit->text(), "P/R");
    EXPECT_TRUE(dialog->UnitsPage->cxLabel_FeedUnit->isVisible());
    EXPECT_EQ(dialog->UnitsPage->cxLabel_FeedUnit->text(), "micro m/rev");
    EXPECT_EQ(dialog->UnitsPage->cxComboBox_Scale->currentText(), "1");
  });
}

TEST_F(ParameterDialog, PagesSaveWhenLeftAndOKKeepsTheValues) {
  const int result = Exec([&] {
    // Y to mechanical units on the Units page.
    Click("cxButton_UnitYaxis");
    EXPECT_EQ(dialog->UnitsPage->AxisLabel()->text(), "Y Axis");
    EXPECT_TRUE(dialog->UnitsPage->SelectButton(1)->isDefault());
    Click("cxRadioGroup_UnitSystemItem1");
    EXPECT_TRUE(dialog->UnitsPage->cxMaskEdit_Feed->isEnabled());
    EXPECT_EQ(dialog->UnitsPage->cxComboBox_Scale->currentText(), "0.001");
    EXPECT_EQ(dialog->UnitsPage->cxLabel_FeedUnit->text(), "micro m/rev");
    Type(dialog->UnitsPage->cxMaskEdit_Feed, "4000");

    // Leaving the page saves and converts it; the next page shows X.
    ClickTab(PageMacZero);
    EXPECT_EQ(Y(RowUnitsWord), "1");
    EXPECT_EQ(Y(RowFeedRate), "4000");
    EXPECT_EQ(Y(RowMaxSpeed), "6000");  // 500000 x 4000 / 2000 x 0.006
    EXPECT_EQ(dialog->ZeroPage->AxisLabel()->text(), "X Axis");
    EXPECT_EQ(dialog->ZeroPage->cxImage_Zero->property("picture").toString(), "zero1.bmp");
    EXPECT_FALSE(dialog->ZeroPage->cxImage_Zero->pixmap().isNull());
    Click("cxRadioGroup_GoZeroModeItem1");
    EXPECT_EQ(dialog->ZeroPage->cxImage_Zero->property("picture").toString(), "zero3.bmp");
    Click("cxButton_MzYaxis");
    EXPECT_EQ(dialog->ZeroPage->cxLabel_ZeroReturnSpUnit->text(), "cm/min");
    Click("cxRadioGroup_DogOptionItem1");
    EXPECT_EQ(dialog->ZeroPage->cxImage_Zero->property("picture").toString(), "zero2.bmp");
    Click("cxRadioGroup_pLimitItem1");
    Click("cxButton_OK");
  });
  EXPECT_EQ(result, QDialog::Accepted);
  EXPECT_EQ(X(RowUnitsWord), std::to_string(0x200));
  EXPECT_EQ(Y(RowUnitsWord), std::to_string(1 | 0x400));
  EXPECT_EQ(dialog->Model().CommonTree().Cell(0, 2), std::to_string(1 << 12));
  // "OK" kept these values as the user's.
  dialog->Model().AxisTree().SetCell(RowFeedRate, 4, "1");
  dialog->loadUsrData();
  EXPECT_EQ(Y(RowFeedRate), "4000");
}

TEST_F(ParameterDialog, CancelDropsThePageEdits) {
  Exec([&] {
    ClickTab(PageSpeed);
    Type(dialog->SpeedPage->cxMaskEdit_JogSp, "7000");
    Click("cxButton_Cancel");
  });
  EXPECT_EQ(X(RowJogSpeed), "5000");
  Exec([&] {
    EXPECT_EQ(dialog->GetParameterPages()->currentIndex(), PageSpeed);
    EXPECT_EQ(dialog->SpeedPage->cxMaskEdit_JogSp->text(), "5000");
    ClickTab(PageMotion);
    EXPECT_EQ(X(RowJogSpeed), "5000");
  });
}

TEST_F(ParameterDialog, ShowAllCellsAreCheckedAsTheyChange) {
  MessageBoxes boxes;
  Exec([&] {
    ClickTab(PageShowAll);
    QTreeView* view = dialog->ShowAllPage->cxTreeList1;
    const QModelIndex cell = view->model()->index(RowDecTime, 2);
    view->setCurrentIndex(cell);
    view->edit(cell);
    auto* editor = view->findChild<QLineEdit*>();
    ASSERT_TRUE(editor);
    Type(editor, "5");
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_TRUE(WaitFor([&] { return boxes.shown.size() == 2; }));
    EXPECT_EQ(X(RowDecTime), "10");
    EXPECT_EQ(view->model()->data(cell).toString(), "10");

    // The units word of Y: the unit column follows it.
    const QModelIndex units = view->model()->index(RowUnitsWord, 4);
    view->model()->setData(units, "2");
    EXPECT_EQ(dialog->Model().AxisTree().Cell(RowMaxSpeed, 5), "Hz");
    EXPECT_EQ(dialog->Model().AxisTree().Cell(RowElecZeroAddress, 5), "micro m");
    EXPECT_EQ(dialog->Model().AxisTree().Cell(RowHomePosition, 5), "pls");
    // Item, unit and row 22 take no edits; the common value is not checked.
    EXPECT_FALSE(view->model()->flags(view->model()->index(RowDecTime, 1)) & Qt::ItemIsEditable);
    EXPECT_FALSE(view->model()->flags(view->model()->index(22, 2)) & Qt::ItemIsEditable);
    QAbstractItemModel* common = dialog->ShowAllPage->cxTreeList2->model();
    EXPECT_TRUE(common->setData(common->index(0, 2), "99999"));
    EXPECT_EQ(dialog->Model().CommonTree().Cell(0, 2), "99999");
  });
  EXPECT_EQ(boxes.shown,
            (std::vector<TParamMessage>{{"D", "Inputing error"}, {"D", "Inputing data range 10 ~ 32767"}}));
}

TEST_F(ParameterDialog, DescriptionsPopUpInAMemo) {
  Exec([&] {
    ClickTab(PageShowAll);
    QTreeView* view = dialog->ShowAllPage->cxTreeList1;
    EXPECT_EQ(view->model()->data(view->model()->index(RowPulseRate, 6)).toString(),
              "Pulse rate: the pulses the motor needs for one revolution.");
    view->edit(view->model()->index(RowPulseRate, 6));
    auto* memo = view->findChild<QPlainTextEdit*>(QStringLiteral("DescriptionMemo"));
    ASSERT_TRUE(memo);
    EXPECT_TRUE(memo->isVisible());
    EXPECT_TRUE(memo->isReadOnly());
    EXPECT_EQ(memo->size(), QSize(370, 320));
    EXPECT_TRUE(memo->toPlainText().contains("feed rate"));
    memo->close();
  });
  EXPECT_NE(X(RowPulseRate), "");
}

TEST_F(ParameterDialog, GenerateCodeInsertsTheBlockIntoTheILEditor) {
  Exec([&] {
    EXPECT_FALSE(dialog->cxButton_GenCode->isEnabled());
    dialog->cxButton_GenCodeClick();  // not on "Show ALL": nothing
    EXPECT_EQ(host.il.size(), 4u);
    ClickTab(PageShowAll);
    ASSERT_TRUE(dialog->cxButton_GenCode->isEnabled());
    Click("cxButton_GenCode");
    Click("cxButton_GenCode");
  });
  // Twice: the second block above the first, each closed by its SRET.
  ASSERT_EQ(host.il.size(), 4u + 2 * 48u);
  EXPECT_EQ(host.il[0], "P255");
  EXPECT_EQ(host.il[47], "SRET");
  EXPECT_EQ(host.il[48], "P255");
  EXPECT_EQ(host.il[95], "SRET");
  EXPECT_EQ(host.il[96], "O100");
  EXPECT_EQ(host.il[99], "M102");
  EXPECT_EQ(host.il[2], "MOV H0 D1799 /*  Limit and DOG Switch Logic */");

  // With the IL editor in front no note is shown; a ladder editor or another
  // window in front: the button is disabled and the note says why.
  Exec([&] { EXPECT_FALSE(dialog->cxLabel_GenCodeNote->isVisible()); });
  for (int child : {2, 5}) {
    host.child = child;
    Exec([&] {
      EXPECT_FALSE(dialog->cxButton_GenCode->isEnabled());
      EXPECT_TRUE(dialog->cxLabel_GenCodeNote->isVisible());
      EXPECT_EQ(dialog->cxLabel_GenCodeNote->text(),
                "Generate Code writes into the IL window: bring the IL window to the front to use it.");
      Click("cxButton_GenCode");
      // On another page the button's tip says where it is offered.
      ClickTab(PageUnits);
      EXPECT_FALSE(dialog->cxLabel_GenCodeNote->isVisible());
      EXPECT_EQ(dialog->cxButton_GenCode->toolTip().toStdString(),
                "Generate Code writes every parameter: it is offered on the Show ALL page.");
      ClickTab(PageShowAll);
    });
    EXPECT_EQ(host.il.size(), 100u);
  }
}

TEST_F(ParameterDialog, DefaultBringsTheTableBack) {
  dialog->Model().AxisTree().SetCell(RowPulseRate, 2, "1234");
  dialog->Model().AxisTree().SetCell(RowMaxSpeed, 3, "cm/min");
  dialog->Model().CommonTree().SetCell(0, 2, "5");
  Exec([&] {
    Click("cxButton_Default");
    EXPECT_EQ(dialog->UnitsPage->cxMaskEdit_Pulse->text(), "2000");
  });
  EXPECT_EQ(X(RowPulseRate), "2000");
  EXPECT_EQ(dialog->Model().AxisTree().Cell(RowMaxSpeed, 3), "Hz");
  EXPECT_EQ(dialog->Model().CommonTree().Cell(0, 2), "0");
}

TEST_F(ParameterDialog, LeavingAnEditChecksIt) {
  MessageBoxes boxes;
  Exec([&] {
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    ClickTab(PageSpeed);
    QLineEdit* acc = dialog->SpeedPage->cxMaskEdit_Acctime;
    acc->setFocus(Qt::TabFocusReason);
    Type(acc, "5");
    dialog->SpeedPage->cxMaskEdit_Dectime->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(WaitFor([&] { return boxes.shown.size() == 1; }));
    // The focus goes back to the edit (the dialog's focus as it is active again).
    EXPECT_TRUE(WaitFor([&] { return dialog->focusWidget() == acc; }));
    EXPECT_EQ(dialog->Model().Pages(0).speed.accTime, "5");
  });
  EXPECT_EQ(boxes.shown, (std::vector<TParamMessage>{{"Acc time", "Inputing data range 10 ~ 32767"}}));
}

// The speeds the controller checks against each other before it moves an
// axis (a JOG, the zero return's VRT and VCR above the bias speed and up to
// the maximum speed, VCR up to VRT, the bias speed below the maximum speed):
// each speed field, typed so that a rule breaks, says so as it is left, names
// what the controller would stop with an error, and keeps the value and lets
// the focus go on (the user may be about to change the other speed); a speed
// that breaks no rule says nothing. One row per field and rule, on X of the
// K7A's table (max 500000, bias 0, JOG 5000, VRT 50000, VCR 1000).
TEST_F(ParameterDialog, ASpeedTheControllerRefusesAgainstAnotherIsSaidAtEntry) {
  const auto zero = [](const char* speed, const char* value, const char* bias, const char* max) {
    return std::string(speed) + " " + value + " is not above the Bias Speed " + bias + " and up to the Max Speed " +
           max + ": the controller stops the zero return at once with an error";
  };
  const auto jog = [](const char* value, const char* bias, const char* max) {
    return std::string("JOG Speed ") + value + " is not above the Bias Speed " + bias + " and up to the Max Speed " +
           max + ": the controller stops a JOG of the axis at once with an error";
  };
  const auto creepAbove = [](const char* vcr, const char* vrt) {
    return std::string("VCR ") + vcr + " is above VRT " + vrt +
           ": the controller stops the zero return at once with an error";
  };
  struct Row {
    const char* name;
    int page;                          // PageSpeed, PageMacZero or PageShowAll
    std::function<QLineEdit*()> edit;  // the field (none: the Show ALL cell of `treeRow`)
    int treeRow;
    const char* typed;
    std::vector<TParamMessage> said;
  };
  auto* speed = dialog->SpeedPage;
  auto* zeroPage = dialog->ZeroPage;
  const auto vrtEdit = [&] { return zeroPage->cxMaskEdit_ZeroReturnSp; };
  const auto vcrEdit = [&] { return zeroPage->cxMaskEdit_CreepSp; };
  const auto jogEdit = [&] { return speed->cxMaskEdit_JogSp; };
  const auto maxEdit = [&] { return speed->cxMaskEdit_MaxSp; };
  const auto biasEdit = [&] { return speed->cxMaskEdit_BiasSp; };
  const std::vector<Row> rows = {
      // Above 500000 Hz the controller runs a speed at 500000 Hz, its
      // ceiling and the table's max speed: nothing to say.
      {"VRT above the ceiling", PageMacZero, vrtEdit, RowZeroReturnSpeed, "600000", {}},
      {"VRT at the bias speed",
       PageMacZero,
       vrtEdit,
       RowZeroReturnSpeed,
       "0",
       {{"VRT", zero("VRT", "0", "0", "500000")}, {"VRT", creepAbove("1000", "0")}}},
      {"VRT below VCR", PageMacZero, vrtEdit, RowZeroReturnSpeed, "900", {{"VRT", creepAbove("1000", "900")}}},
      {"VRT within", PageMacZero, vrtEdit, RowZeroReturnSpeed, "500000", {}},
      {"VCR above VRT", PageMacZero, vcrEdit, RowCreepSpeed, "60000", {{"VCR", creepAbove("60000", "50000")}}},
      {"VCR above VRT and the ceiling",
       PageMacZero,
       vcrEdit,
       RowCreepSpeed,
       "600000",
       {{"VCR", creepAbove("600000", "50000")}}},
      {"VCR within", PageMacZero, vcrEdit, RowCreepSpeed, "50000", {}},
      {"JOG above the ceiling", PageSpeed, jogEdit, RowJogSpeed, "600000", {}},
      {"JOG at the bias speed", PageSpeed, jogEdit, RowJogSpeed, "0", {{"JOG Speed", jog("0", "0", "500000")}}},
      {"max speed below JOG and VRT",
       PageSpeed,
       maxEdit,
       RowMaxSpeed,
       "4000",
       {{"Max Speed", jog("5000", "0", "4000")}, {"Max Speed", zero("VRT", "50000", "0", "4000")}}},
      {"max speed within", PageSpeed, maxEdit, RowMaxSpeed, "50000", {}},
      {"bias speed at the max speed",
       PageSpeed,
       biasEdit,
       RowBiasSpeed,
       "500000",
       {{"Bias Speed",
         "The Bias Speed 500000 is not below the Max Speed 500000: the controller stops every move of "
         "the axis at once with an error"}}},
      {"bias speed at VCR",
       PageSpeed,
       biasEdit,
       RowBiasSpeed,
       "1000",
       {{"Bias Speed", zero("VCR", "1000", "1000", "500000")}}},
      {"Show ALL: VRT below VCR",
       PageShowAll,
       nullptr,
       RowZeroReturnSpeed,
       "900",
       {{"VRT", creepAbove("1000", "900")}}},
      {"Show ALL: max speed below VRT",
       PageShowAll,
       nullptr,
       RowMaxSpeed,
       "40000",
       {{"Max Speed", zero("VRT", "50000", "0", "40000")}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    dialog = std::make_unique<TForm_MainParameter>(&host, nullptr, BuiltSysDir());
    speed = dialog->SpeedPage;
    zeroPage = dialog->ZeroPage;
    MessageBoxes boxes;
    std::vector<TParamMessage> saidAtEntry;
    Exec([&] {
      dialog->activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
      ClickTab(row.page);
      if (row.page == PageShowAll) {
        QTreeView* view = dialog->ShowAllPage->cxTreeList1;
        const QModelIndex cell = view->model()->index(row.treeRow, 2);
        view->setCurrentIndex(cell);
        view->edit(cell);
        auto* editor = view->findChild<QLineEdit*>();
        ASSERT_TRUE(editor);
        Type(editor, row.typed);
        QTest::keyClick(editor, Qt::Key_Return);
      } else {
        QLineEdit* edit = row.edit();
        edit->setFocus(Qt::TabFocusReason);
        Type(edit, row.typed);
        // Left for the next field, as Tab leaves it.
        QLineEdit* next = row.page == PageSpeed ? speed->cxMaskEdit_Acctime : zeroPage->cxMaskEdit_Count;
        next->setFocus(Qt::TabFocusReason);
        if (!row.said.empty()) EXPECT_TRUE(WaitFor([&] { return boxes.shown.size() == row.said.size(); }));
        // The value stays, and the focus goes on.
        EXPECT_TRUE(WaitFor(
            [&] { return !QApplication::activeModalWidget() || QApplication::activeModalWidget() == dialog.get(); }));
        QApplication::processEvents();
        EXPECT_EQ(dialog->focusWidget(), next);
        EXPECT_EQ(edit->text().toStdString(), row.typed);
      }
      if (!row.said.empty()) EXPECT_TRUE(WaitFor([&] { return boxes.shown.size() == row.said.size(); }));
      if (std::string(row.name) == "max speed below JOG and VRT")
        dialog->grab().save(QStringLiteral(QZ_BIN_DIR "/../tests/parameters_speed_order.png"));
      saidAtEntry = boxes.shown;
      Click("cxButton_OK");
    });
    EXPECT_EQ(saidAtEntry, row.said);
    // OK names what the values still break once more, in one box, before it
    // takes them (the box answered OK).
    EXPECT_EQ(boxes.shown.size(), row.said.size() + (row.said.empty() ? 0 : 1));
    EXPECT_EQ(X(row.treeRow), row.typed);
  }
}

TEST_F(ParameterDialog, TheSpeedProfileIsDrawn) {
  Exec([&] {
    ClickTab(PageSpeed);
    const QImage image = dialog->SpeedPage->Image1->pixmap().toImage();
    const qreal r = image.devicePixelRatio();
    auto at = [&](int x, int y) { return image.pixelColor(QPoint(int(x * r), int(y * r))); };
    EXPECT_EQ(at(5, 145), QColor(0xC0, 0xDC, 0xC0));
    EXPECT_EQ(at(40, 70), QColor(Qt::blue));
    EXPECT_EQ(at(150, 35), QColor(Qt::red));  // the top: 500 ms ramps end at 60 and 260
    EXPECT_EQ(at(60, 35), QColor(Qt::red));
    EXPECT_NE(at(50, 35), QColor(Qt::red));
  });
}

TEST_F(ParameterDialog, AsTheJobsParameterSource) {
  host.buffer.ExclusiveDevices = {"M0"};
  const std::vector<TCodeFormat*> writes = dialog->BuildWriteRequests(host.gen);
  EXPECT_EQ(writes.size(), 45u);
  EXPECT_TRUE(dialog->GetCodeRecords().empty());
  EXPECT_EQ(host.buffer.ExclusiveDevices, (std::vector<std::string>{"M0", "D1000"}));
  for (TCodeFormat* w : writes) host.gen.ReleaseCodeFormat(w);

  // The upload writes values as read; the page on screen shows them again.
  dialog->GetParameterPages()->setCurrentIndex(PageSpeed);
  dialog->SetAxisCell(RowHomePosition, 4, "4294967196");
  dialog->SetAxisCell(RowJogSpeed, 2, "1234");
  EXPECT_EQ(Y(RowHomePosition), "-100");
  EXPECT_EQ(dialog->Model().Pages(0).speed.jog, "5000");
  dialog->SetCommonCell(0, 2, "8");
  dialog->ReloadPage();
  EXPECT_EQ(dialog->Model().Pages(0).speed.jog, "1234");
  EXPECT_EQ(dialog->SpeedPage->cxMaskEdit_JogSp->text(), "1234");
}

TEST_F(ParameterDialog, MissingFilesAreReportedAndTheDialogGoesOn) {
  SysFolder sys;
  sys.Remove("QZParameterData.db");
  sys.Write("explain.txt", "<Axis settings>\n1\nok\n<end>\nnot a row\n<end>\n");
  host.errors.clear();
  TForm_MainParameter bare(&host, nullptr, sys.Path());
  ASSERT_EQ(host.errors.size(), 2u);
  EXPECT_EQ(host.errors[0], "File " + sys.File("QZParameterData.db") + " was lost!!");
  EXPECT_EQ(host.errors[1], sys.File("explain.txt") + " (5): Invalid row number");
  EXPECT_EQ(bare.Model().AxisTree().Cell(1, 6), "ok\r\n");
  EXPECT_EQ(bare.Model().AxisTree().Cell(21, 0), "22");
  EXPECT_EQ(bare.Model().CommonTree().Cell(0, 5), "D1799");
  {
    // Only the common row has a register; it has no value to send.
    MessageBoxes boxes;
    EXPECT_TRUE(bare.BuildWriteRequests(host.gen).empty());
    EXPECT_EQ(boxes.shown, (std::vector<TParamMessage>{{"D1799", "Invalid Input"}}));
  }
  // OK names the values the table did not give, and keeps them when told to.
  MessageBoxes atOk;
  QTimer::singleShot(0, &bare, [&] {
    QTabBar* bar = bare.cxPageControl_Parameter->tabBar();
    for (int page = 1; page < 6; ++page) QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(page).center());
    bare.cxButton_OKClick();
  });
  EXPECT_EQ(bare.exec(), QDialog::Accepted);
}

// Every page as a user sees it: no text cut off (the test also runs at 150 %
// scale), and a grab of each page in $QZ_GRAB_DIR when it is set.
TEST_F(ParameterDialog, EveryPageShowsItsTextsWhole) {
  Exec([&] { CheckEveryPageWhole(QStringLiteral("parameters")); });
}

TEST(ParameterDialogLanguage, TheCurrentLanguagesTexts) {
  OpenQzdb();
  QTemporaryDir dir;
  auto write = [&](const char* name, const std::string& text) {
    QFile f(dir.filePath(QLatin1String(name)));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.data(), static_cast<qint64>(text.size()));
  };
  QDir(dir.path()).mkpath(QStringLiteral("Language"));
  write("Language/Data_Cht.txt",
        "[Native]\nLanguage=Traditional Chinese\nShortName=CHT\n[Form_MainParameter]\n"
        "Form_MainParameter.Caption=Main Parameter (CHT)\n"
        "Form_MainParameter.cxPageControl_Parameter.Items[5]=All (CHT)\n"
        "Form_MainParameter.cxButton_UnitXaxis.Caption=X (CHT)\n"
        "Form_MainParameter.cxTreeList1.Items[1].Caption=Item (CHT)\n");
  write("Language/Message_Cht.txt", "[Message]\n%1 Axis=%1 axis (CHT)\nTime(ms)=ms (CHT)\n");
  TLanguageSetup setup;
  setup.languageDir = dir.filePath(QStringLiteral("Language")).toStdString();
  setup.settingsFile = dir.filePath(QStringLiteral("QZ.ini")).toStdString();
  setup.systemLanguageId = 1028;
  TLanguage language(setup);
  ASSERT_TRUE(language.LoadCurrentLanguageFiles());
  SetCurrentLanguage(&language);

  FakeParameterHost host;
  TForm_MainParameter dialog(&host, nullptr, BuiltSysDir());
  QTimer::singleShot(0, &dialog, [&] {
    EXPECT_EQ(dialog.windowTitle(), "Main Parameter (CHT)");
    EXPECT_EQ(dialog.GetParameterPages()->tabText(5), "All (CHT)");
    EXPECT_EQ(dialog.UnitsPage->SelectButton(0)->text(), "X (CHT)");
    EXPECT_EQ(dialog.UnitsPage->AxisLabel()->text(), "X axis (CHT)");
    EXPECT_EQ(dialog.ShowAllPage->AxisModel->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), "Item (CHT)");
    EXPECT_EQ(dialog.ShowAllPage->AxisModel->headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), "X-Axis");
    dialog.reject();
  });
  dialog.exec();
  SetCurrentLanguage(nullptr);
}
