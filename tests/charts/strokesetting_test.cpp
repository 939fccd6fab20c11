// The stroke table dialog, opened by a chart's "Data Setting..." through its
// real exec(): the checks of OK, the sections it hands the chart, the rows
// kept per chart, the clipboard rows, the table file and the cell editors.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "../project/projecttesthost.h"
#include "charttesthost.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;  // angle, stroke, curve, resolution

class StrokeTable : public ::testing::Test {
protected:
  StrokeTable() {
    host.area.show();
    chart = new TForm_MotionChart(host);
    host.AddChartWindow(chart);
  }

  // "Data Setting..." of the chart; `answer` runs in the shown dialog and
  // must close it.
  void DataSetting(TForm_MotionChart* c, std::function<void(TForm_StrokeSetting&)> answer) {
    WhenStrokeTableShown when(std::move(answer));
    QTest::mouseClick(c->findChild<QPushButton*>("cxButton4"), Qt::LeftButton);
    EXPECT_TRUE(when.ran);
    EXPECT_FALSE(host.StrokeSetting().isVisible());
  }
  static void Fill(TForm_StrokeSetting& d, const Rows& rows) {
    for (size_t r = 0; r < rows.size(); ++r)
      for (size_t c = 0; c < rows[r].size(); ++c)
        d.Table().SetCell(int(r), int(c) + TStrokeTable::ColAngle, rows[r][c]);
  }
  static void Click(QWidget* w, const char* name) {
    QTest::mouseClick(w->findChild<QPushButton*>(QLatin1String(name)), Qt::LeftButton);
  }
  // OK in the dialog; the message it gave ("" when it closed).
  std::string Ok(TForm_StrokeSetting& d) {
    const size_t before = host.messages.size();
    Click(&d, "cxButton_SettingCompleted");
    if (!d.isVisible()) return "";
    const std::string message = host.messages.size() > before ? host.messages.back() : "(none)";
    return message;
  }
  // Types into a cell through its editor and ends with Enter.
  static void Type(TForm_StrokeSetting& d, int row, int column, const QString& text) {
    QTreeView* view = d.TableView();
    const QModelIndex index = view->model()->index(row, column);
    view->setCurrentIndex(index);
    if (!view->indexWidget(index)) view->edit(index);  // Enter may have opened it
    QWidget* editor = view->indexWidget(index);
    ASSERT_NE(editor, nullptr);
    if (auto* box = qobject_cast<QComboBox*>(editor))
      box->setCurrentText(text);
    else
      QTest::keyClicks(editor, text);
    Enter(editor);
  }
  // Enter in a cell editor: the edit ends (at the next pass of the event
  // loop) and the next cell opens.
  static void Enter(QWidget* editor) {
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
  }

  WritableRoot root;
  ChartTestHost host;
  TForm_MotionChart* chart = nullptr;
};

}  // namespace

TEST_F(StrokeTable, TheChecksOfOk) {
  struct Case {
    const char* what;
    Rows rows;
    std::string message;                   // "" when OK closes the dialog
    std::vector<std::string> resolutions;  // the resolution cells after OK
  };
  const std::vector<Case> cases = {
      {"a cleared table", {}, "Incomplete setting in section 1", {""}},
      {"row 1 at angle 0", {{"0", "10", "Const Speed", "10"}}, "Invalid Angle in section 1", {"10"}},
      {"row 2 emptied",
       {{"90", "10", "Cycloid", "5"}, {"", "", "", ""}, {"270", "10", "Cycloid", "5"}},
       "Incomplete setting in section 2",
       {"5", "", "5"}},
      {"blank resolutions share the rest",
       {{"90", "10", "Cycloid", "1000"},
        {"180", "50", "Cycloid", ""},
        {"270", "20", "Const Acc.", ""},
        {"360", "0", "Single Hypot.", ""}},
       "",
       {"1000", "349", "349", "350"}},
      {"nothing left for a blank",
       {{"90", "10", "Cycloid", "2048"}, {"180", "50", "Cycloid", ""}},
       "Invalid Resolution in section 2",
       {"2048", "0"}},
      {"more than the total",
       {{"90", "10", "Cycloid", "1500"}, {"180", "50", "Cycloid", "1000"}},
       "Total resolution exceeds max resolution 2048",
       {"1500", "1000"}},
      {"falling angles",
       {{"90", "10", "Cycloid", "5"}, {"80", "50", "Cycloid", "5"}},
       "Invalid Angle in section 2",
       {"5", "5"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string message;
    std::vector<std::string> resolutions;
    DataSetting(chart, [&](TForm_StrokeSetting& d) {
      Click(&d, "cxButton_Clear");
      Fill(d, c.rows);
      message = Ok(d);
      for (size_t r = 0; r < c.resolutions.size(); ++r)
        resolutions.push_back(
            (d.isVisible() ? d.Table().Cell(int(r), TStrokeTable::ColResolution) : std::string("closed")));
      if (d.isVisible()) {
        Click(&d, "cxButton_Cancel");
      } else {
        // Closed: the rows went to the chart, which drew its sections.
        resolutions.clear();
        TStrokeTable kept;
        kept.LoadSettingBlock(chart->Chart().SettingLines);
        for (size_t r = 0; r < c.resolutions.size(); ++r)
          resolutions.push_back(kept.Cell(int(r), TStrokeTable::ColResolution));
      }
    });
    EXPECT_EQ(message, c.message);
    EXPECT_EQ(resolutions, c.resolutions);
    // Every closing empties the table for the next chart.
    EXPECT_EQ(host.StrokeSetting().Table().UsedRowCount(), 1);
  }
  // The one case that passed: four sections, drawn; the step count follows.
  EXPECT_EQ(chart->Chart().Sections.Displacement.size(), 4u);
  EXPECT_EQ(chart->SeriesPointCount(0), 2049);
  EXPECT_EQ(host.stepRefreshes, 1);
}

TEST_F(StrokeTable, BSplineRowsAndTheWholeChartMode) {
  DataSetting(chart, [&](TForm_StrokeSetting& d) {
    Fill(d, {{"60", "20", "BSpline", "30"},
             {"120", "80", "BSpline", "30"},
             {"200", "100", "BSpline", "40"},
             {"360", "0", "Const Speed", "100"}});
    EXPECT_EQ(Ok(d), "");
  });
  const TCamSectionLists& s = chart->Chart().Sections;
  ASSERT_EQ(s.Displacement.size(), 2u);
  EXPECT_EQ(s.Displacement[0].LawCode, 4);
  EXPECT_EQ(s.Velocity[0].LawCode, 14);
  EXPECT_EQ(s.Acceleration[0].LawCode, 24);
  EXPECT_EQ(s.Displacement[0].SubSections().size(), 3u);
  EXPECT_EQ(s.Displacement[1].LawCode, 0);
  EXPECT_EQ(s.Velocity[1].LawCode, 10);

  // Whole-chart B-spline: the curve may stay blank (law 5) and cannot be
  // edited; the chart draws the one B-spline over its total resolution.
  chart->findChild<QCheckBox*>("cxCheckBox_ApplyBSpline")->setChecked(true);
  DataSetting(chart, [&](TForm_StrokeSetting& d) {
    const QModelIndex curve = d.TableView()->model()->index(0, TStrokeTable::ColCurve);
    EXPECT_FALSE(curve.flags() & Qt::ItemIsEditable);
    d.Table().Clear();
    Fill(d, {{"180", "100", "", "10"}, {"360", "0", "", "10"}});
    EXPECT_EQ(Ok(d), "");
  });
  ASSERT_EQ(s.Displacement.size(), 2u);
  EXPECT_EQ(s.Displacement[0].LawCode, 5);
  EXPECT_EQ(s.Velocity[0].LawCode, 15);
  EXPECT_EQ(s.Acceleration[1].LawCode, 25);
  EXPECT_EQ(chart->SeriesPointCount(0), 2049);
}

TEST_F(StrokeTable, RowsBelongToTheirChart) {
  auto* other = new TForm_MotionChart(host);
  host.AddChartWindow(other);
  DataSetting(chart, [&](TForm_StrokeSetting& d) {
    Fill(d, {{"90", "10", "Cycloid", "5"}, {"180", "0", "Cycloid", "5"}});
    d.findChild<QLineEdit*>("cxMaskEdit_InitStroke")->setText("-5");
    Click(&d, "cxButton_Draw");  // the chart takes the rows it draws
    Click(&d, "cxButton_Cancel");
  });
  EXPECT_EQ(chart->Chart().Sections.Displacement.size(), 2u);
  EXPECT_EQ(chart->Chart().SettingLines,
            (std::vector<std::string>{"<MC_SETTING>", "InitStroke=-5", "1;0;90;10;Cycloid;5;", "2;90;180;0;Cycloid;5;",
                                      "</MC_SETTING>"}));
  EXPECT_EQ(chart->Chart().Info.InitStroke, "-5");

  // The other chart's table holds none of these rows.
  DataSetting(other, [&](TForm_StrokeSetting& d) {
    EXPECT_EQ(d.Table().UsedRowCount(), 1);
    EXPECT_EQ(d.Table().InitialStroke(), "0");
    EXPECT_EQ(d.TableView()->model()->headerData(TStrokeTable::ColStroke, Qt::Horizontal).toString(), "0");
    Click(&d, "cxButton_Cancel");
  });
  // A changed total resolution empties the chart's resolutions when it opens again.
  QLineEdit* resolution = chart->findChild<QLineEdit*>("cxMaskEdit_Resolut");
  resolution->setText("100");
  resolution->setModified(true);
  ASSERT_TRUE(chart->ValidateResolution());
  DataSetting(chart, [&](TForm_StrokeSetting& d) {
    EXPECT_EQ(d.Table().InitialStroke(), "-5");
    EXPECT_EQ(d.TableView()->model()->headerData(TStrokeTable::ColStroke, Qt::Horizontal).toString(), "-5");
    EXPECT_EQ(d.Table().Cell(1, TStrokeTable::ColAngle), "180");
    EXPECT_EQ(d.Table().Cell(0, TStrokeTable::ColResolution), "");
    EXPECT_EQ(d.Table().Cell(1, TStrokeTable::ColResolution), "");
    EXPECT_EQ(Ok(d), "");  // the blanks share the 100
  });
  ASSERT_EQ(chart->Chart().Sections.Displacement.size(), 2u);
  EXPECT_EQ(chart->Chart().Sections.Displacement[0].StartStroke, -5.0f);
  EXPECT_EQ(chart->Chart().Sections.Displacement[1].Resolution, 50);
}

// Cancel, Escape and the close box drop every edit the chart has not taken:
// its rows stay those of the curve it shows, whatever was deleted or typed
// (a half-typed initial stroke too). Draw gives the chart the rows it draws;
// a Cancel after it keeps those.
TEST_F(StrokeTable, CancelDropsTheEditsTheChartHasNotTaken) {
  DataSetting(chart, [&](TForm_StrokeSetting& d) {
    Fill(d, {{"90", "30", "Cycloid", "512"},
             {"180", "100", "Cycloid", "512"},
             {"270", "60", "Const Speed", "512"},
             {"360", "0", "Single Hypot.", "512"}});
    EXPECT_EQ(Ok(d), "");
  });
  const std::vector<std::string> fourRows = chart->Chart().SettingLines;
  ASSERT_EQ(chart->Chart().Sections.Displacement.size(), 4u);
  // What the table holds when the chart's rows are opened: used rows and
  // the angle of row 2.
  const auto opened = [&] {
    std::pair<int, std::string> seen;
    DataSetting(chart, [&](TForm_StrokeSetting& d) {
      seen = {d.Table().UsedRowCount(), d.Table().Cell(1, TStrokeTable::ColAngle)};
      if (qEnvironmentVariableIsSet("QZ_KEEP_GRABS"))
        d.grab().save(qEnvironmentVariable("QZ_KEEP_GRABS") + "/stroke_setting_reopened.png");
      Click(&d, "cxButton_Cancel");
    });
    return seen;
  };
  // Row 2 clicked and deleted with Del, as a user does.
  const auto deleteRow2 = [](TForm_StrokeSetting& d) {
    QTreeView* view = d.TableView();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      view->visualRect(view->model()->index(1, TStrokeTable::ColStroke)).center());
    QTest::keyClick(view, Qt::Key_Delete);
  };

  const std::pair<const char*, std::function<void(TForm_StrokeSetting&)>> closers[] = {
      {"Cancel", [](TForm_StrokeSetting& d) { Click(&d, "cxButton_Cancel"); }},
      {"Escape", [](TForm_StrokeSetting& d) { QTest::keyClick(&d, Qt::Key_Escape); }},
      {"the close box", [](TForm_StrokeSetting& d) { d.close(); }},
  };
  for (const auto& closer : closers) {
    SCOPED_TRACE(closer.first);
    const auto& close = closer.second;
    DataSetting(chart, [&](TForm_StrokeSetting& d) {
      deleteRow2(d);
      EXPECT_EQ(d.Table().UsedRowCount(), 3);
      auto* stroke = d.findChild<QLineEdit*>("cxMaskEdit_InitStroke");
      stroke->setFocus();
      stroke->selectAll();
      QTest::keyClicks(stroke, "-");
      close(d);
      if (d.isVisible()) {
        ADD_FAILURE() << "the dialog stayed open";
        stroke->setText("0");
        close(d);
      }
    });
    EXPECT_TRUE(host.messages.empty()) << host.LastMessage();
    EXPECT_EQ(chart->Chart().SettingLines, fourRows);
    EXPECT_EQ(chart->Chart().Info.InitStroke, "0");
    EXPECT_EQ(opened(), std::pair(4, std::string("180")));
  }

  // Draw hands the chart the three rows; a row deleted after it is dropped.
  DataSetting(chart, [&](TForm_StrokeSetting& d) {
    deleteRow2(d);
    Click(&d, "cxButton_Draw");
    EXPECT_EQ(chart->Chart().Sections.Displacement.size(), 3u);
    deleteRow2(d);
    Click(&d, "cxButton_Cancel");
  });
  EXPECT_EQ(chart->Chart().Sections.Displacement.size(), 3u);
  EXPECT_EQ(opened(), std::pair(3, std::string("270")));

  // A changed total resolution empties the resolutions at every opening
  // until the chart takes the rows.
  QLineEdit* resolution = chart->findChild<QLineEdit*>("cxMaskEdit_Resolut");
  resolution->setText("999");
  resolution->setModified(true);
  ASSERT_TRUE(chart->ValidateResolution());
  for (int opening = 0; opening < 2; ++opening)
    DataSetting(chart, [&](TForm_StrokeSetting& d) {
      EXPECT_EQ(d.Table().Cell(0, TStrokeTable::ColResolution), "") << opening;
      if (opening == 0)
        Click(&d, "cxButton_Cancel");
      else
        EXPECT_EQ(Ok(d), "");
    });
  EXPECT_EQ(chart->Chart().Sections.Displacement[2].Resolution, 333);
}

// A paste takes what the clipboard holds now: text another program put
// there is pasted when it reads as copied rows, else the table says it holds
// nothing to paste and keeps its rows (never the clipboard file of an older
// copy).
TEST_F(StrokeTable, TextOnTheClipboardIsPastedWhenItReadsAsRows) {
  const struct {
    const char* text;
    std::vector<std::string> angles;  // of the table's rows after the paste
    const char* told;
  } rows[] = {
      {"<MC_SETTING>\r\n;15;1.5;Cycloid;2;\r\n</MC_SETTING>\r\n", {"15"}, ""},
      {"<MC_SETTING>\n;15;1.5;Cycloid;2;\n;25;2;Cycloid;2;\n</MC_SETTING>", {"15", "25"}, ""},
      {"LD X1\r\nOUT Y1\r\n", {}, "The clipboard holds nothing the stroke table can paste."},
      {"<MC_SETTING>\r\n;15;1.5;Cycloid;2;\r\n", {}, "The clipboard holds nothing the stroke table can paste."},
      {"   ", {}, "The clipboard holds nothing the stroke table can paste."},
  };
  root.Write("Temp/DSTClipboard.txt", "<MC_SETTING>\r\n;90;9;Cycloid;1;\r\n</MC_SETTING>\r\n");
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    QApplication::clipboard()->setText(QString::fromLatin1(row.text));
    DataSetting(chart, [&](TForm_StrokeSetting& d) {
      const size_t before = host.messages.size();
      d.Paste();
      std::vector<std::string> angles;
      for (int r = 0; r < d.Table().RowCount(); ++r)
        if (!d.Table().Cell(r, TStrokeTable::ColAngle).empty())
          angles.push_back(d.Table().Cell(r, TStrokeTable::ColAngle));
      EXPECT_EQ(angles, row.angles);
      EXPECT_EQ(host.messages.size() > before ? host.messages.back() : std::string(), row.told);
      Click(&d, "cxButton_Cancel");
    });
  }
}

TEST_F(StrokeTable, ClipboardRowsInTableOrderAndPastedAboveTheFocusedRow) {
  DataSetting(chart, [&](TForm_StrokeSetting& d) {
    Rows rows;
    for (int i = 1; i <= 12; ++i) rows.push_back({std::to_string(10 * i), std::to_string(i), "Cycloid", "1"});
    Fill(d, rows);
    // Selected from the bottom up, across the step from 9 to 10.
    QItemSelectionModel* sel = d.TableView()->selectionModel();
    EXPECT_FALSE(sel->hasSelection());
    for (int r : {11, 8, 9})
      sel->select(d.TableView()->model()->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    d.Copy();
    EXPECT_EQ(root.Read("Temp/DSTClipboard.txt"),
              "<MC_SETTING>\r\n;90;9;Cycloid;1;\r\n;100;10;Cycloid;1;\r\n;120;12;Cycloid;1;\r\n</MC_SETTING>\r\n");

    d.TableView()->setCurrentIndex(d.TableView()->model()->index(4, TStrokeTable::ColAngle));
    d.Paste();
    EXPECT_EQ(d.Table().RowCount(), 353);
    EXPECT_EQ(d.Table().Cell(4, TStrokeTable::ColAngle), "90");
    EXPECT_EQ(d.Table().Cell(6, TStrokeTable::ColAngle), "120");
    EXPECT_EQ(d.Table().Cell(7, TStrokeTable::ColAngle), "50");  // the former row 5
    EXPECT_EQ(d.Table().Cell(7, TStrokeTable::ColNumber), "8");

    // Cut takes rows out; Insert a Row puts an empty one above the focus.
    sel->clearSelection();
    sel->select(d.TableView()->model()->index(4, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    d.Cut();
    EXPECT_EQ(d.Table().Cell(4, TStrokeTable::ColAngle), "100");
    d.TableView()->setCurrentIndex(d.TableView()->model()->index(1, TStrokeTable::ColAngle));
    d.InsertRow();
    EXPECT_TRUE(d.Table().IsRowEmpty(1));
    EXPECT_EQ(d.Table().Cell(2, TStrokeTable::ColAngle), "20");
    EXPECT_EQ(d.Table().Cell(351, TStrokeTable::ColNumber), "352");
    Click(&d, "cxButton_Cancel");
  });
}

TEST_F(StrokeTable, SaveAndLoadTheTableFile) {
  DataSetting(chart, [&](TForm_StrokeSetting& d) {
    Fill(d, {{"90", "10", "Cycloid", "5"}, {"180", "0", "Const Acc.", ""}});
    d.Table().SetCell(2, TStrokeTable::ColAngle, "a\tb\\c");
    Click(&d, "cxButton_Save");
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_NE(host.LastMessage().find("Temp/StrokeTable.txt"), std::string::npos) << host.LastMessage();
    host.messages.clear();
    // Rows typed after the save go when it is loaded: the table is the file's.
    Fill(d, {{"1", "1", "BSpline", "1"},
             {"2", "2", "BSpline", "2"},
             {"3", "3", "BSpline", "3"},
             {"4", "4", "BSpline", "4"}});
    Click(&d, "cxButton_Load");
    EXPECT_EQ(d.Table().Cell(0, TStrokeTable::ColCurve), "Cycloid");
    EXPECT_EQ(d.Table().Cell(1, TStrokeTable::ColResolution), "");
    EXPECT_EQ(d.Table().Cell(2, TStrokeTable::ColAngle), "a\tb\\c");
    EXPECT_TRUE(d.Table().IsRowEmpty(3));
    EXPECT_EQ(d.Table().RowCount(), 350);
    EXPECT_TRUE(host.messages.empty());

    // A damaged file leaves the table as it was and says where and why.
    root.Write("Temp/StrokeTable.txt", "QZStrokeTable\t1\r\n1\t2\r\n");
    Click(&d, "cxButton_Load");
    const std::string told = host.LastMessage();
    EXPECT_EQ(told.rfind("Load data fail!! ", 0), 0u) << told;
    const std::string why =
        "StrokeTable.txt\nLine 2: \"1\t2\"\nThe row holds 2 cells where a row has 5\nNothing was changed.";
    EXPECT_EQ(told.size() >= why.size() ? told.substr(told.size() - why.size()) : told, why);
    EXPECT_EQ(d.Table().Cell(0, TStrokeTable::ColCurve), "Cycloid");
    Click(&d, "cxButton_Cancel");
  });
}

TEST_F(StrokeTable, CellsTypedThroughTheirEditors) {
  QImage grab;
  DataSetting(chart, [&](TForm_StrokeSetting& d) {
    const int cleared = host.shortcutsCleared;
    Type(d, 0, TStrokeTable::ColAngle, "400");  // beyond X_Max 360
    EXPECT_EQ(host.LastMessage(), "Out of range");
    EXPECT_EQ(d.Table().Cell(0, TStrokeTable::ColAngle), "");
    Type(d, 0, TStrokeTable::ColAngle, "90");
    // Enter went on to the stroke, open for editing.
    EXPECT_EQ(d.TableView()->currentIndex().column(), int(TStrokeTable::ColStroke));
    QWidget* open = d.TableView()->indexWidget(d.TableView()->currentIndex());
    ASSERT_NE(open, nullptr);
    QTest::keyClicks(open, "x-12.5");  // the mask lets only the number in
    Enter(open);
    Type(d, 0, TStrokeTable::ColCurve, "Single Hypot.");
    Type(d, 0, TStrokeTable::ColResolution, "1.5");  // whole numbers only
    EXPECT_EQ(d.Table().Cell(0, TStrokeTable::ColAngle), "90");
    EXPECT_EQ(d.Table().Cell(0, TStrokeTable::ColStroke), "-12.5");
    EXPECT_EQ(d.Table().Cell(0, TStrokeTable::ColCurve), "Single Hypot.");
    EXPECT_EQ(d.Table().Cell(0, TStrokeTable::ColResolution), "15");
    EXPECT_GT(host.shortcutsCleared, cleared);
    d.findChild<QLineEdit*>("cxMaskEdit_InitStroke")->setText("12");
    grab = d.grab().toImage();
    EXPECT_EQ(Ok(d), "");
  });
  // Every cell edit gave the main window its shortcuts back.
  EXPECT_EQ(host.shortcutsSet, host.shortcutsCleared);
  if (qEnvironmentVariableIsSet("QZ_KEEP_GRABS"))
    grab.save(qEnvironmentVariable("QZ_KEEP_GRABS") + "/stroke_setting.png");
  ASSERT_EQ(chart->Chart().Sections.Displacement.size(), 1u);
  const TSectionMT& s = chart->Chart().Sections.Displacement[0];
  EXPECT_EQ(s.LawCode, 2);
  EXPECT_EQ(s.StartStroke, 12.0f);
  EXPECT_EQ(s.EndStroke, -12.5f);
  EXPECT_EQ(s.Resolution, 15);
}

// The initial stroke edit lets "-" stand while it is typed; the dialog keeps
// it from the chart: OK and Draw refuse it with a message and leave the
// dialog open (Cancel drops it: see CancelDropsTheEditsTheChartHasNotTaken).
// The number typed then is saved with the project and read back.
TEST_F(StrokeTable, TheInitialStrokeTakesOnlyANumber) {
  TestDir dir;
  std::string bytes;
  {
    ChartProject p(host);
    OpenNewProject(p.project);
    p.project.AddCamChart();
    TForm_MotionChart* camChart = host.added.back();
    std::vector<std::string> refusals;
    DataSetting(camChart, [&](TForm_StrokeSetting& d) {
      Fill(d, {{"90", "100", "Const Speed", "12"}});
      auto* stroke = d.findChild<QLineEdit*>("cxMaskEdit_InitStroke");
      stroke->setFocus();
      stroke->selectAll();
      QTest::keyClick(stroke, Qt::Key_Backspace);
      QTest::keyClicks(stroke, "-");
      EXPECT_EQ(stroke->text(), "-");
      const auto refused = [&](const char* how, const std::function<void()>& act) {
        const size_t before = host.messages.size();
        act();
        QApplication::processEvents();
        EXPECT_TRUE(d.isVisible()) << how;
        refusals.push_back(host.messages.size() > before ? host.messages.back() : std::string("(none)"));
      };
      refused("OK", [&] { Click(&d, "cxButton_SettingCompleted"); });
      refused("Draw", [&] { Click(&d, "cxButton_Draw"); });
      stroke->clear();
      refused("an empty edit", [&] { Click(&d, "cxButton_SettingCompleted"); });
      EXPECT_EQ(QApplication::focusWidget(), stroke);
      QTest::keyClicks(stroke, "-5");
      EXPECT_EQ(Ok(d), "");
    });
    EXPECT_EQ(refusals, std::vector<std::string>(3, "Please input the initial stroke"));
    ASSERT_EQ(camChart->Chart().Sections.Displacement.size(), 1u);
    EXPECT_EQ(camChart->Chart().Info.InitStroke, "-5");
    EXPECT_EQ(camChart->Chart().Sections.Displacement[0].StartStroke, -5.0f);
    bytes = SaveBytes(p.project, dir, "cam.pqz");
    camChart->parentWidget()->close();
  }
  ASSERT_TRUE(SpinUntil([&] { return host.area.subWindowList().size() == 1; }));
  EXPECT_NE(bytes.find("InitStroke=-5\r\nImportData=0\r\n"), std::string::npos);

  // Opened again: the chart, its rows and its initial stroke are all there.
  host.messages.clear();
  ChartProject p(host);
  p.project.DataDir = SourceDataDir();
  const TProjectReadResult read = p.project.OpenProjectFile(dir.file("cam.pqz"));
  ASSERT_TRUE(read.ok()) << read.reason;
  EXPECT_TRUE(host.messages.empty()) << host.LastMessage();
  TForm_MotionChart* reopened = host.added.back();
  EXPECT_EQ(reopened->Chart().Info.InitStroke, "-5");
  EXPECT_EQ(reopened->SeriesPointCount(0), 13);
  DataSetting(reopened, [&](TForm_StrokeSetting& d) {
    EXPECT_EQ(d.findChild<QLineEdit*>("cxMaskEdit_InitStroke")->text(), "-5");
    EXPECT_EQ(d.Table().Cell(0, TStrokeTable::ColCurve), "Const Speed");
    Click(&d, "cxButton_Cancel");
  });
  p.project.FullVersionText = "Version: 1.03.5 (Build August 17 2009)";  // as OpenNewProject saves it
  EXPECT_EQ(SaveBytes(p.project, dir, "again.pqz"), bytes);
}

// Tab goes along the row as Enter does (angle, stroke, curve, resolution,
// then the next row's angle), Shift+Tab back; with a cell editor open the
// next cell's opens, and the main window's shortcuts stay with whichever
// has the keys. Read-only cells are passed over.
TEST_F(StrokeTable, TabMovesAlongTheRowAsEnterDoes) {
  const auto at = [](TForm_StrokeSetting& d) {
    const QModelIndex i = d.TableView()->currentIndex();
    return std::pair{i.row(), i.column()};
  };
  const auto editor = [](TForm_StrokeSetting& d) { return d.TableView()->indexWidget(d.TableView()->currentIndex()); };
  const auto key = [](QWidget* w, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QTest::keyClick(w, k, m);
    QApplication::processEvents();
  };
  DataSetting(chart, [&](TForm_StrokeSetting& d) {
    QTreeView* view = d.TableView();
    const QModelIndex angle = view->model()->index(0, TStrokeTable::ColAngle);
    view->setFocus();
    view->setCurrentIndex(angle);
    view->edit(angle);
    QTest::keyClicks(editor(d), "90");
    key(editor(d), Qt::Key_Tab);
    EXPECT_EQ(at(d), std::pair(0, int(TStrokeTable::ColStroke)));
    ASSERT_NE(editor(d), nullptr);
    QTest::keyClicks(editor(d), "50");
    key(editor(d), Qt::Key_Tab);
    EXPECT_EQ(at(d), std::pair(0, int(TStrokeTable::ColCurve)));
    auto* curve = qobject_cast<QComboBox*>(editor(d));
    ASSERT_NE(curve, nullptr);
    curve->setCurrentText("Cycloid");
    key(curve, Qt::Key_Tab);
    EXPECT_EQ(at(d), std::pair(0, int(TStrokeTable::ColResolution)));
    QTest::keyClicks(editor(d), "7");
    key(editor(d), Qt::Key_Tab);
    EXPECT_EQ(at(d), std::pair(1, int(TStrokeTable::ColAngle)));
    ASSERT_NE(editor(d), nullptr);
    EXPECT_EQ(host.shortcutsCleared, host.shortcutsSet + 1);  // the open editor has the keys
    key(editor(d), Qt::Key_Backtab, Qt::ShiftModifier);       // a blank cell is left as it is
    EXPECT_EQ(at(d), std::pair(0, int(TStrokeTable::ColResolution)));
    key(editor(d), Qt::Key_Backtab, Qt::ShiftModifier);
    key(editor(d), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(at(d), std::pair(0, int(TStrokeTable::ColStroke)));
    qobject_cast<QLineEdit*>(editor(d))->clear();
    QTest::keyClicks(editor(d), "-");
    key(editor(d), Qt::Key_Tab);  // an incomplete number stays in its cell
    EXPECT_EQ(at(d), std::pair(0, int(TStrokeTable::ColStroke)));
    key(editor(d), Qt::Key_Escape);
    EXPECT_EQ(editor(d), nullptr);
    view->setCurrentIndex(view->model()->index(0, TStrokeTable::ColResolution));
    EXPECT_EQ(editor(d), nullptr);
    EXPECT_EQ(host.shortcutsCleared, host.shortcutsSet);
    EXPECT_TRUE(d.isVisible());

    // No editor open: Tab moves the focus along the row all the same.
    key(view, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(at(d), std::pair(0, int(TStrokeTable::ColCurve)));
    key(view, Qt::Key_Tab);
    key(view, Qt::Key_Tab);
    EXPECT_EQ(at(d), std::pair(1, int(TStrokeTable::ColAngle)));
    EXPECT_EQ(QApplication::focusWidget(), view);
    EXPECT_EQ(d.Table().Cell(0, TStrokeTable::ColAngle), "90");
    EXPECT_EQ(d.Table().Cell(0, TStrokeTable::ColStroke), "50");
    EXPECT_EQ(d.Table().Cell(0, TStrokeTable::ColCurve), "Cycloid");
    EXPECT_EQ(d.Table().Cell(0, TStrokeTable::ColResolution), "7");
    Click(&d, "cxButton_Cancel");
  });

  // In whole-chart B-spline mode the curve cell is read-only: Tab passes it.
  chart->findChild<QCheckBox*>("cxCheckBox_ApplyBSpline")->setChecked(true);
  DataSetting(chart, [&](TForm_StrokeSetting& d) {
    QTreeView* view = d.TableView();
    view->setFocus();
    view->setCurrentIndex(view->model()->index(0, TStrokeTable::ColStroke));
    key(view, Qt::Key_Tab);
    EXPECT_EQ(at(d), std::pair(0, int(TStrokeTable::ColResolution)));
    key(view, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(at(d), std::pair(0, int(TStrokeTable::ColStroke)));
    Click(&d, "cxButton_Cancel");
  });
}
