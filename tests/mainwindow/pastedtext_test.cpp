// Text another program put on the system clipboard is pasted into a table
// only when it reads whole, as the table's own file must: a line the table
// would refuse when typed, a comment not closed, a text cut short pastes
// nothing and the message names the line. A row per table that pastes such
// text (the monitor table, the stroke table) × kind of bad line, and a row
// of good text for each; judged by what the table holds after Edit > Paste
// (in the modal stroke table, by its key) and by the words shown. (The
// device comment window takes any line of text as a comment, as typing
// does: it has no bad line.)
#include <QClipboard>
#include <QGuiApplication>
#include <QPushButton>
#include <QTest>

#include "dialoganswers.h"
#include "monitortable.h"
#include "monitortableform.h"
#include "motionchartform.h"
#include "pluggedwindows.h"
#include "projectcamcharts.h"
#include "strokesettingform.h"
#include "usertyping.h"

namespace {

using W = TEBarMDIDemoMainForm;

enum class Into { MonitorTable, StrokeTable };

struct TTextRow {
  const char* name;
  Into into;
  const char* text;  // on the clipboard, from another program
  // The message ("" for none): its failure, line and reason, or nothing.
  const char* told;
  // The devices of the table, or the angles of the stroke table, after.
  std::vector<std::string> after;
};

void PrintTo(const TTextRow& row, std::ostream* os) { *os << row.name; }

const char* const NotMonitorRows = "Paste fail! The text on the clipboard does not read as monitor table rows.\n";
const char* const NotStrokeRows = "Paste fail! The text on the clipboard does not read as stroke table rows.\n";
const char* const Unchanged = "\nNothing was changed.";

const TTextRow Rows[] = {
    {"MonitorTableGoodText",
     Into::MonitorTable,
     "<MON_FORM>\r\nX1\tBin\r\n/*\r\nin\r\n*/\r\nD7\r\n</MON_FORM>\r\n",
     "",
     {"X1", "D7", "X5"}},
    {"MonitorTableLineOfNoDevice",
     Into::MonitorTable,
     "<MON_FORM>\nX1\nQQ77\nD7\n</MON_FORM>\n",
     "Line 3: \"QQ77\"\nQQ77 is no device",
     {"X5"}},
    {"MonitorTableCommentNotClosed",
     Into::MonitorTable,
     "<MON_FORM>\nX1\n/*\nstart\nD7\n</MON_FORM>\n",
     "Line 3: \"/*\"\nThe comment begun on this line is not closed by */: the text was cut short",
     {"X5"}},
    {"MonitorTableTextCutShort",
     Into::MonitorTable,
     "<MON_FORM>\nX1\nD7\n",
     "The text ends before its last line </MON_FORM>: it was cut short",
     {"X5"}},
    {"StrokeTableGoodText",
     Into::StrokeTable,
     "<MC_SETTING>\n;180;100;Cycloid;2;\n;270;0;Const Speed;;\n</MC_SETTING>\n",
     "",
     {"180", "270"}},
    {"StrokeTableCellTypingRefuses",
     Into::StrokeTable,
     "<MC_SETTING>\n;180;100;Cycloid;2;\n;2x0;0;Cycloid;2;\n</MC_SETTING>\n",
     "Line 3: \";2x0;0;Cycloid;2;\"\n2x0 is no value of the column Angle[deg]",
     {}},
    {"StrokeTableCurveOfNoName",
     Into::StrokeTable,
     "<MC_SETTING>\n;180;100;Wavy;2;\n</MC_SETTING>\n",
     "Line 2: \";180;100;Wavy;2;\"\nWavy is no value of the column CAM Curve",
     {}},
    {"StrokeTableRowOfTooManyCells",
     Into::StrokeTable,
     "<MC_SETTING>\n;180;100;Cycloid;2;9;\n</MC_SETTING>\n",
     "Line 2: \";180;100;Cycloid;2;9;\"\nThe row holds 6 cells where a row has 5",
     {}},
};

class PastedText : public plugged::PluggedTest, public ::testing::WithParamInterface<TTextRow> {
public:
  static void Settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  }
  void InCell(QAbstractItemView* view, int row, int column) {
    const QModelIndex index = view->model()->index(row, column);
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
    Settle();
  }
  static std::vector<std::string> TableDevices(TForm1& table) {
    std::vector<std::string> devices;
    for (int row = 0; row < table.GetRowCount(); ++row)
      if (!table.GetRowDevice(row).empty()) devices.push_back(table.GetRowDevice(row));
    return devices;
  }
  static std::vector<std::string> StrokeAngles(TForm_StrokeSetting& d) {
    std::vector<std::string> angles;
    for (int r = 0; r < d.Table().RowCount(); ++r)
      if (!d.Table().Cell(r, TStrokeTable::ColAngle).empty())
        angles.push_back(d.Table().Cell(r, TStrokeTable::ColAngle));
    return angles;
  }
  mwtest::DialogAnswers answers;
};

}  // namespace

TEST_P(PastedText, IsPastedOnlyWhenItReadsWholeAndTheBadLineIsNamed) {
  const TTextRow& row = GetParam();
  W& w = Start();
  w.Dialogs().MessageHook = nullptr;  // real message boxes
  w.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  ASSERT_TRUE(w.ProjectCommands().OpenProjectFile(WriteStartStopExample()));
  Settle();
  answers.boxes.clear();
  const std::string told = !*row.told                       ? std::string()
                           : row.into == Into::MonitorTable ? NotMonitorRows + std::string(row.told) + Unchanged
                                                            : NotStrokeRows + std::string(row.told) + Unchanged;

  switch (row.into) {
    case Into::MonitorTable: {
      // A table holding X5; the text pasted above it.
      TForm1* table = NewMonitorTable(w, "Inputs");
      ASSERT_NE(table, nullptr);
      InCell(table->cxTreeList1, 0, DeviceColumn);
      usertyping::Type(table->cxTreeList1, "X5");
      usertyping::Press(table->cxTreeList1, Qt::Key_Return);
      Settle();
      ASSERT_EQ(TableDevices(*table), std::vector<std::string>{"X5"});
      QGuiApplication::clipboard()->setText(QString::fromUtf8(row.text));
      InCell(table->cxTreeList1, 0, DeviceColumn);
      Act(w, "dxBarButtonPaste")->trigger();
      Settle();
      if (!told.empty()) EXPECT_TRUE(QTest::qWaitFor([&] { return !answers.boxes.empty(); }, 30000));
      EXPECT_EQ(TableDevices(*table), row.after);
      break;
    }
    case Into::StrokeTable: {
      Act(w, "dxBarLargeButton_AddCAMChart")->trigger();
      Settle();
      const TMCFormInfo* record = w.Project().CamChartAt(0);
      ASSERT_NE(record, nullptr);
      TForm_MotionChart* chart = TProjectCamCharts::Window(*record);
      ASSERT_NE(chart, nullptr);
      w.Children().ShowChild(chart);
      QGuiApplication::clipboard()->setText(QString::fromUtf8(row.text));
      bool ran = false;
      plugged::WhenModal<TForm_StrokeSetting>(timers, [&](TForm_StrokeSetting* d) {
        ran = true;
        d->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(d));
        TStrokeTableView* view = d->TableView();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          view->visualRect(view->model()->index(0, TStrokeTable::ColNumber)).center());
        usertyping::Press(view, Qt::Key_V, Qt::ControlModifier);
        if (!told.empty()) EXPECT_TRUE(QTest::qWaitFor([&] { return !answers.boxes.empty(); }, 30000));
        EXPECT_EQ(StrokeAngles(*d), row.after);
        QTest::mouseClick(d->findChild<QPushButton*>("cxButton_Cancel"), Qt::LeftButton);
      });
      QTest::mouseClick(chart->findChild<QPushButton*>("cxButton4"), Qt::LeftButton);
      EXPECT_TRUE(ran);
      break;
    }
  }
  EXPECT_EQ(answers.boxes, told.empty() ? std::vector<std::string>{} : std::vector<std::string>{told});
}

INSTANTIATE_TEST_SUITE_P(MainWindow, PastedText, ::testing::ValuesIn(Rows),
                         [](const ::testing::TestParamInfo<TTextRow>& info) { return info.param.name; });
