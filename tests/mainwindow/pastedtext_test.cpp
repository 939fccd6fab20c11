// Text on the clipboard is pasted into a table only when it reads whole,
// each cell as typing would take it: a line the table would refuse when
// typed (a device, a display format or a cell value that is none), a
// comment not closed, a text cut short pastes nothing and the message names
// the line; a display format that does not suit its device is corrected as
// typing corrects it. The stroke table pastes what the clipboard holds
// (its own rows, or text), not the clipboard file of an earlier copy, and
// checks its own rows and that file as it checks text. A row per table
// (the monitor table, the stroke table) × kind of bad line or of what the
// clipboard holds, and a row of good text for each; judged by what the
// table holds after Edit > Paste (in the modal stroke table, by its key),
// by the words shown, and, for a corrected format, by what QZ holds after
// a value is typed into the pasted row while monitoring. (The device
// comment window takes any line of text as a comment, as typing does: it
// has no bad line.)
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPushButton>
#include <QTest>

#include "dialoganswers.h"
#include "monitortable.h"
#include "monitortableform.h"
#include "motionchartform.h"
#include "pluggedwindows.h"
#include "projectcamcharts.h"
#include "quemanager.h"
#include "strokesettingform.h"
#include "usertyping.h"

namespace {

using W = TEBarMDIDemoMainForm;

enum class Into { MonitorTable, StrokeTable };
// Where the text comes from: another program's text on the clipboard; rows
// the stroke table copied itself (the text pasted first, then copied, the
// clipboard file written over afterwards); rows of its own kind on the
// clipboard; the clipboard file alone (the clipboard empty).
enum class From { OtherProgram, OwnCopy, OwnKind, FileAlone };

struct TTextRow {
  const char* name;
  Into into;
  From from;
  const char* text;
  // The message ("" for none): its failure, line and reason, or nothing.
  const char* told;
  // The devices and formats of the table, or the angles of the stroke
  // table, after.
  std::vector<std::string> after;
  // A value typed into the first row while monitoring: what QZ then holds
  // of its device (a bit).
  bool typedWhileMonitoring = false;
};

void PrintTo(const TTextRow& row, std::ostream* os) { *os << row.name; }

const char* const NotMonitorRows = "Paste fail! The text on the clipboard does not read as monitor table rows.\n";
const char* const NotStrokeRows = "Paste fail! The text on the clipboard does not read as stroke table rows.\n";
const char* const Unchanged = "\nNothing was changed.";

// Two stroke rows, and the same rows with cells typing refuses.
const char* const StrokeRows = "<MC_SETTING>\n;180;100;Cycloid;2;\n;270;0;Const Speed;;\n</MC_SETTING>\n";
const char* const BadStrokeRows = "<MC_SETTING>\r\n;abc;xyz;Cycloid;2;\r\n</MC_SETTING>\r\n";
const char* const BadStrokeRowsTold = "Line 2: \";abc;xyz;Cycloid;2;\"\nabc is no value of the column Angle[deg]";

const TTextRow Rows[] = {
    // A row without a format gets its device's, as typing the device gives.
    {"MonitorTableGoodText",
     Into::MonitorTable,
     From::OtherProgram,
     "<MON_FORM>\r\nX1\tbit\r\n/*\r\nin\r\n*/\r\nD7\r\n</MON_FORM>\r\n",
     "",
     {"X1 bit", "D7 d16s", "X5 bit"}},
    {"MonitorTableLineOfNoDevice",
     Into::MonitorTable,
     From::OtherProgram,
     "<MON_FORM>\nX1\nQQ77\nD7\n</MON_FORM>\n",
     "Line 3: \"QQ77\"\nQQ77 is no device",
     {"X5 bit"}},
    {"MonitorTableLineOfNoDisplayFormat",
     Into::MonitorTable,
     From::OtherProgram,
     "<MON_FORM>\nX1\tbit\nD3\tBOGUS\n</MON_FORM>\n",
     "Line 3: \"D3\tBOGUS\"\nBOGUS is no display format",
     {"X5 bit"}},
    {"MonitorTableFormatCorrectedAsTyping",
     Into::MonitorTable,
     From::OtherProgram,
     "<MON_FORM>\nM0\td32s\n</MON_FORM>\n",
     "",
     {"M0 bit", "X5 bit"},
     true},
    {"MonitorTableCommentNotClosed",
     Into::MonitorTable,
     From::OtherProgram,
     "<MON_FORM>\nX1\n/*\nstart\nD7\n</MON_FORM>\n",
     "Line 3: \"/*\"\nThe comment begun on this line is not closed by */: the text was cut short",
     {"X5 bit"}},
    {"MonitorTableTextCutShort",
     Into::MonitorTable,
     From::OtherProgram,
     "<MON_FORM>\nX1\nD7\n",
     "The text ends before its last line </MON_FORM>: it was cut short",
     {"X5 bit"}},
    {"StrokeTableGoodText", Into::StrokeTable, From::OtherProgram, StrokeRows, "", {"180", "270"}},
    {"StrokeTableCellTypingRefuses",
     Into::StrokeTable,
     From::OtherProgram,
     "<MC_SETTING>\n;180;100;Cycloid;2;\n;2x0;0;Cycloid;2;\n</MC_SETTING>\n",
     "Line 3: \";2x0;0;Cycloid;2;\"\n2x0 is no value of the column Angle[deg]",
     {}},
    {"StrokeTableCurveOfNoName",
     Into::StrokeTable,
     From::OtherProgram,
     "<MC_SETTING>\n;180;100;Wavy;2;\n</MC_SETTING>\n",
     "Line 2: \";180;100;Wavy;2;\"\nWavy is no value of the column CAM Curve",
     {}},
    {"StrokeTableRowOfTooManyCells",
     Into::StrokeTable,
     From::OtherProgram,
     "<MC_SETTING>\n;180;100;Cycloid;2;9;\n</MC_SETTING>\n",
     "Line 2: \";180;100;Cycloid;2;9;\"\nThe row holds 6 cells where a row has 5",
     {}},
    // The copied rows, pasted above the first: not the clipboard file.
    {"StrokeTableOwnCopyNotTheFile", Into::StrokeTable, From::OwnCopy, StrokeRows, "", {"180", "270", "180", "270"}},
    {"StrokeTableOwnKindCheckedWhole", Into::StrokeTable, From::OwnKind, BadStrokeRows, BadStrokeRowsTold, {}},
    {"StrokeTableFileCheckedWhole", Into::StrokeTable, From::FileAlone, BadStrokeRows, BadStrokeRowsTold, {}},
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
      if (!table.GetRowDevice(row).empty()) devices.push_back(table.GetRowDevice(row) + " " + table.GetRowRadix(row));
    return devices;
  }
  // The value typed into the first row of the table while monitoring the
  // simulator; the bit QZ then holds of its device.
  int TypedWhileMonitoring(W& w, TForm1& table, const std::string& device) {
    Peer sim{QStringLiteral(QZ_BIN_DIR "/Simulator/QZsimulator_K7A"), {}, QStringLiteral("Listening on 127.0.0.1:")};
    EXPECT_NE(sim.Port(), 0) << sim.Errors();
    Connect(w, sim.Port());
    int rounds = 0;
    const QMetaObject::Connection counted =
        QObject::connect(&w.Thread(), &TMonitorThread::MonitorRoundCompleted, [&rounds] { ++rounds; });
    Act(w, "dxBarLargeButton_STMonitoring")->trigger();
    // The row shows the device's value as the others do.
    EXPECT_TRUE(QTest::qWaitFor([&] { return rounds >= 1 && table.GetCellText(0, ValueColumn) == "0"; }, 60000))
        << table.GetCellText(0, ValueColumn);
    InCell(table.cxTreeList1, 0, ValueColumn);
    usertyping::Type(table.cxTreeList1, "1");
    usertyping::Press(table.cxTreeList1, Qt::Key_Return);
    const int typed = rounds;
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.Queue().IsMonitorWriteEmpty() && rounds >= typed + 2; }, 60000));
    const std::vector<std::string> read = PymodbusOpsWhileRunning(sim.Port(), {"rc:" + A(device) + ":1"});
    Act(w, "dxBarLargeButton_STMonitoring")->trigger();
    EXPECT_TRUE(Idle(w));
    QObject::disconnect(counted);
    const std::vector<int> bits = read.empty() ? std::vector<int>{} : OpValues(read.front());
    return bits.size() == 1 ? bits.front() : -1;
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
  const std::string file = dir.file("Temp/DSTClipboard.txt");
  const std::string told = !*row.told                       ? std::string()
                           : row.into == Into::MonitorTable ? NotMonitorRows + std::string(row.told) + Unchanged
                           : row.from == From::FileAlone
                               ? "Paste fail! " + file + "\n" + std::string(row.told) + Unchanged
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
      ASSERT_EQ(TableDevices(*table), std::vector<std::string>{"X5 bit"});
      QGuiApplication::clipboard()->setText(QString::fromUtf8(row.text));
      InCell(table->cxTreeList1, 0, DeviceColumn);
      Act(w, "dxBarButtonPaste")->trigger();
      Settle();
      if (!told.empty()) EXPECT_TRUE(QTest::qWaitFor([&] { return !answers.boxes.empty(); }, 30000));
      EXPECT_EQ(TableDevices(*table), row.after);
      if (row.typedWhileMonitoring) {
        const std::string device = table->GetRowDevice(0);
        EXPECT_EQ(TypedWhileMonitoring(w, *table, device), 1);
        EXPECT_EQ(table->GetCellText(0, ValueColumn), "");  // monitoring off
      }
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
      switch (row.from) {
        case From::OtherProgram:
        case From::OwnCopy:
          QGuiApplication::clipboard()->setText(QString::fromUtf8(row.text));
          break;
        case From::OwnKind: {
          // Rows of a stroke table of another NewArvane.
          auto* data = new QMimeData;
          data->setData("application/x-qz-stroke-rows", row.text);
          QGuiApplication::clipboard()->setMimeData(data);
          break;
        }
        case From::FileAlone:
          dir.write("Temp/DSTClipboard.txt", row.text);
          QGuiApplication::clipboard()->clear();
          break;
      }
      bool ran = false;
      plugged::WhenModal<TForm_StrokeSetting>(timers, [&](TForm_StrokeSetting* d) {
        ran = true;
        d->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(d));
        TStrokeTableView* view = d->TableView();
        auto click = [view](int r, Qt::KeyboardModifiers modifiers = {}) {
          QTest::mouseClick(view->viewport(), Qt::LeftButton, modifiers,
                            view->visualRect(view->model()->index(r, TStrokeTable::ColNumber)).center());
        };
        click(0);
        if (row.from == From::OwnCopy) {
          // Pasted, both rows copied by the table, then the clipboard file
          // of an earlier copy in its place.
          usertyping::Press(view, Qt::Key_V, Qt::ControlModifier);
          EXPECT_EQ(StrokeAngles(*d), (std::vector<std::string>{"180", "270"}));
          click(0);
          click(1, Qt::ShiftModifier);
          usertyping::Press(view, Qt::Key_C, Qt::ControlModifier);
          dir.write("Temp/DSTClipboard.txt", BadStrokeRows);
          click(0);
        }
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
