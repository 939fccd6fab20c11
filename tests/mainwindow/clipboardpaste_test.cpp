// A paste takes what the clipboard holds now, whichever window copied it, or
// the window says it cannot paste it: never a copy made before. A row copies
// in one window (IL statements, an IL line that holds no statement, a ladder
// network, monitor table rows, device comments, rows of a CAM chart's stroke
// table) after older copies in the monitor table, the stroke table and the
// ladder, then pastes in another (the ladder, the IL window, the monitor
// table, the device comment window, the stroke table) through Edit > Copy and
// Edit > Paste (in the modal stroke table, by their keys); judged by what that
// window then holds and by the message it shows. A window that pastes only
// text (the IL window, the device comments) offers no Paste while the
// clipboard holds none.
#include <Qsci/qsciscintilla.h>
#include <QAction>
#include <QItemSelectionModel>
#include <QMdiArea>
#include <QPushButton>
#include <QTest>
#include <functional>

#include "devcomform.h"
#include "dialoganswers.h"
#include "ladderform.h"
#include "monitortable.h"
#include "monitortableform.h"
#include "motionchartform.h"
#include "pluggedwindows.h"
#include "projectcamcharts.h"
#include "strokesettingform.h"
#include "syneditorform.h"
#include "usertyping.h"

namespace {

using W = TEBarMDIDemoMainForm;

enum class From { ILStatements, ILNameLine, LadderNetwork, MonitorRows, DeviceComments, StrokeRows };
enum class Into { Ladder, IL, MonitorTable, DeviceComments, StrokeTable };

struct TPasteRow {
  const char* name;
  From from;
  Into into;
  // What the window shows after the paste: the message ("" for none); how
  // often `counted` stands in the ladder or the IL window; the devices of
  // the monitor table, the comments of X4 and X5 in the device comment
  // window, or the angles of the stroke table's rows.
  const char* told;
  int count = 0;
  std::vector<std::string> rows = {};
  const char* counted = "LD X1";
  // The window offers no Paste: Edit > Paste is off.
  bool greyed = false;
};

void PrintTo(const TPasteRow& row, std::ostream* os) { *os << row.name; }

const char* const NothingForLadder = "The clipboard holds nothing the ladder can paste.";
const char* const NothingForTable = "The clipboard holds nothing the monitor table can paste.";
const char* const NothingForStrokes = "The clipboard holds nothing the stroke table can paste.";
const char* const NoStatement = "The text on the clipboard holds no IL statement: the ladder has nothing to paste.";
const char* const CommentNoStatement =
    "Line 1 of the text on the clipboard, \"Start button\", is no IL statement of a network: the ladder cannot paste "
    "the text.";

// The comments X4 and X5 show before a paste (their default comments), and
// the stroke table's rows as the chart keeps them (its older copy is not
// pasted).
const std::vector<std::string> UntouchedComments = {"Input X4", "Input X5"};
const std::vector<std::string> NoStrokeRows = {};

const TPasteRow Rows[] = {
    {"ILStatementsIntoLadder", From::ILStatements, Into::Ladder, "", 2},
    {"ILStatementsIntoIL", From::ILStatements, Into::IL, "", 2},
    {"ILStatementsIntoMonitorTable", From::ILStatements, Into::MonitorTable, NothingForTable, 0, {"X5"}},
    {"ILStatementsIntoDeviceComments", From::ILStatements, Into::DeviceComments, "", 0, {"LD X1", "OUT M1"}},
    {"ILStatementsIntoStrokeTable", From::ILStatements, Into::StrokeTable, NothingForStrokes, 0, NoStrokeRows},
    {"ILNameLineIntoLadder", From::ILNameLine, Into::Ladder, NoStatement, 1},
    {"ILNameLineIntoMonitorTable", From::ILNameLine, Into::MonitorTable, NothingForTable, 0, {"X5"}},
    {"ILNameLineIntoDeviceComments", From::ILNameLine, Into::DeviceComments, "", 0, {"O100", "Input X5"}},
    {"ILNameLineIntoStrokeTable", From::ILNameLine, Into::StrokeTable, NothingForStrokes, 0, NoStrokeRows},
    {"LadderNetworkIntoLadder", From::LadderNetwork, Into::Ladder, "", 2},
    {"LadderNetworkIntoIL", From::LadderNetwork, Into::IL, "", 2},
    {"LadderNetworkIntoMonitorTable", From::LadderNetwork, Into::MonitorTable, NothingForTable, 0, {"X5"}},
    {"LadderNetworkIntoDeviceComments", From::LadderNetwork, Into::DeviceComments, "", 0, {"LD X1", "OUT M1"}},
    {"LadderNetworkIntoStrokeTable", From::LadderNetwork, Into::StrokeTable, NothingForStrokes, 0, NoStrokeRows},
    {"MonitorRowsIntoLadder", From::MonitorRows, Into::Ladder, NothingForLadder, 1},
    {"MonitorRowsIntoIL", From::MonitorRows, Into::IL, "", 1, {}, "LD X1", true},
    {"MonitorRowsIntoMonitorTable", From::MonitorRows, Into::MonitorTable, "", 0, {"X0", "X5", "X0"}},
    {"MonitorRowsIntoDeviceComments", From::MonitorRows, Into::DeviceComments, "", 0, UntouchedComments, "", true},
    {"MonitorRowsIntoStrokeTable", From::MonitorRows, Into::StrokeTable, NothingForStrokes, 0, NoStrokeRows},
    {"DeviceCommentsIntoLadder", From::DeviceComments, Into::Ladder, CommentNoStatement, 0, {}, "Start button"},
    {"DeviceCommentsIntoIL", From::DeviceComments, Into::IL, "", 1, {}, "Start button"},
    {"DeviceCommentsIntoMonitorTable", From::DeviceComments, Into::MonitorTable, NothingForTable, 0, {"X5"}},
    {"DeviceCommentsIntoDeviceComments",
     From::DeviceComments,
     Into::DeviceComments,
     "",
     0,
     {"Start button", "Input X5"}},
    {"DeviceCommentsIntoStrokeTable", From::DeviceComments, Into::StrokeTable, NothingForStrokes, 0, NoStrokeRows},
    {"StrokeRowsIntoLadder", From::StrokeRows, Into::Ladder, NothingForLadder, 1},
    {"StrokeRowsIntoIL", From::StrokeRows, Into::IL, "", 1, {}, "LD X1", true},
    {"StrokeRowsIntoMonitorTable", From::StrokeRows, Into::MonitorTable, NothingForTable, 0, {"X5"}},
    {"StrokeRowsIntoDeviceComments", From::StrokeRows, Into::DeviceComments, "", 0, UntouchedComments, "", true},
    {"StrokeRowsIntoStrokeTable", From::StrokeRows, Into::StrokeTable, "", 0, {"180", "270"}},
};

int Occurrences(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

class ClipboardPaste : public plugged::PluggedTest, public ::testing::WithParamInterface<TPasteRow> {
public:
  static void Settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  }
  static TForm_Ladder& Ladder(W& w) {
    auto* ladder = qobject_cast<TForm_Ladder*>(w.Children().GetLadderForm());
    EXPECT_NE(ladder, nullptr);
    w.Children().ShowChild(ladder);
    ladder->setFocus(Qt::MouseFocusReason);
    ladder->viewport()->repaint();  // lays the networks out
    Settle();
    return *ladder;
  }
  static TSynEditorForm& ILWindow(W& w) {
    Act(w, "dxBarLargeButton_ViewIL")->trigger();
    Settle();
    TSynEditorForm* il = w.Children().ILEditorForm();
    il->Editor->setFocus();
    return *il;
  }
  static void Front(W& w, QWidget* window) {
    w.Children().ShowChild(window);
    Settle();
  }
  // A click on the start node of network n (from 0): the network chosen.
  static void ChooseNetwork(TForm_Ladder& ladder, int n) {
    ASSERT_LT(n, ladder.ladder->NetworkCount());
    TLDNetwork& network = *std::next(ladder.ladder->networkList.begin(), n);
    QTest::mouseClick(ladder.viewport(), Qt::LeftButton, {},
                      QPoint(3 - ladder.GetHorzScrollPos(),
                             network.position.y + TForm_Ladder::CellHeight / 2 - ladder.GetVertScrollPos()));
    Settle();
    ASSERT_TRUE(ladder.CursorNode()->IsStartNode());
    ASSERT_EQ(&*ladder.CursorNetwork(), &network);
  }
  static std::string LadderText(TForm_Ladder& ladder) {
    std::string text;
    ladder.ladder->ToILText(text, true);
    return text;
  }
  // The IL window's lines `first` to `last` (from 0) selected by the keys a
  // user presses.
  static void SelectILLines(TSynEditorForm& il, int first, int last) {
    QTest::keyClick(il.Editor, Qt::Key_Home, Qt::ControlModifier);
    for (int i = 0; i < first; ++i) QTest::keyClick(il.Editor, Qt::Key_Down);
    for (int i = first; i <= last; ++i) QTest::keyClick(il.Editor, Qt::Key_Down, Qt::ShiftModifier);
    Settle();
  }
  static int ILLineOf(TSynEditorForm& il, const QString& statement) {
    for (int i = 0; i < il.Editor->lines(); ++i)
      if (il.Editor->text(i).trimmed() == statement) return i;
    return -1;
  }
  TForm1* Table(W& w) {
    if (!table_) {
      table_ = NewMonitorTable(w, "Inputs");
      EXPECT_NE(table_, nullptr);
    }
    Front(w, table_);
    return table_;
  }
  void InCell(QAbstractItemView* view, int row, int column) {
    const QModelIndex index = view->model()->index(row, column);
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
    Settle();
  }
  std::vector<std::string> TableDevices() {
    std::vector<std::string> devices;
    for (int row = 0; row < table_->GetRowCount(); ++row)
      if (!table_->GetRowDevice(row).empty()) devices.push_back(table_->GetRowDevice(row));
    return devices;
  }

  // The device comment window in front, showing the X devices.
  TForm_DevCom* Comments(W& w) {
    Act(w, "dxBarLargeButton_DevCmtTable")->trigger();
    Settle();
    auto* comments = qobject_cast<TForm_DevCom*>(w.Children().ActiveChild());
    EXPECT_NE(comments, nullptr);
    return comments;
  }
  // A click on the comment cell of the device `name`.
  static void ChooseComment(TForm_DevCom& comments, const std::string& name) {
    TDevCmtGrid* grid = comments.CommentGrid;
    const std::vector<std::string> names = grid->Names();
    const auto at = std::find(names.begin(), names.end(), name);
    ASSERT_NE(at, names.end()) << name;
    const QModelIndex cell = grid->model()->index(int(at - names.begin()), grid->CommentColumn);
    grid->scrollTo(cell);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
    Settle();
  }
  static std::string CommentOf(TForm_DevCom& comments, const std::string& name) {
    TDevCmtGrid* grid = comments.CommentGrid;
    const std::vector<std::string> names = grid->Names();
    const auto at = std::find(names.begin(), names.end(), name);
    return at == names.end() ? "(no " + name + ")" : grid->CommentAt(int(at - names.begin())).toStdString();
  }
  // The project's CAM chart (made by its command the first time) in front.
  TForm_MotionChart* Chart(W& w) {
    if (!chart_) {
      Act(w, "dxBarLargeButton_AddCAMChart")->trigger();
      Settle();
      EXPECT_EQ(w.Project().GetCamChartCount(), 1);
      const TMCFormInfo* record = w.Project().CamChartAt(0);
      chart_ = record ? TProjectCamCharts::Window(*record) : nullptr;
      EXPECT_NE(chart_, nullptr);
    }
    Front(w, chart_);
    return chart_;
  }
  // The chart's "Data Setting..." clicked: `work` runs in the stroke table
  // shown, active, which is then closed by its Cancel.
  void InStrokeTable(W& w, const std::function<void(TForm_StrokeSetting&)>& work) {
    TForm_MotionChart* chart = Chart(w);
    ASSERT_NE(chart, nullptr);
    bool ran = false;
    plugged::WhenModal<TForm_StrokeSetting>(timers, [&](TForm_StrokeSetting* d) {
      ran = true;
      d->activateWindow();
      EXPECT_TRUE(QTest::qWaitForWindowActive(d));
      work(*d);
      QTest::mouseClick(d->findChild<QPushButton*>("cxButton_Cancel"), Qt::LeftButton);
    });
    QTest::mouseClick(chart->findChild<QPushButton*>("cxButton4"), Qt::LeftButton);
    EXPECT_TRUE(ran);
  }
  // Rows typed into the stroke table from its first row (angle, stroke, cam
  // law, resolution), selected with the mouse and copied by Ctrl+C.
  static void CopyStrokeRows(TForm_StrokeSetting& d, const std::vector<std::vector<std::string>>& rows) {
    for (size_t r = 0; r < rows.size(); ++r)
      for (size_t c = 0; c < rows[r].size(); ++c)
        d.Table().SetCell(int(r), int(c) + TStrokeTable::ColAngle, rows[r][c]);
    TStrokeTableView* view = d.TableView();
    const auto cell = [view](int row) {
      return view->visualRect(view->model()->index(row, TStrokeTable::ColNumber)).center();
    };
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell(0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ShiftModifier, cell(int(rows.size()) - 1));
    ASSERT_EQ(d.SelectedRows().size(), rows.size());
    usertyping::Press(view, Qt::Key_C, Qt::ControlModifier);
  }
  // The angles the table's rows hold, from the top.
  static std::vector<std::string> StrokeAngles(TForm_StrokeSetting& d) {
    std::vector<std::string> angles;
    for (int r = 0; r < d.Table().RowCount(); ++r)
      if (!d.Table().Cell(r, TStrokeTable::ColAngle).empty())
        angles.push_back(d.Table().Cell(r, TStrokeTable::ColAngle));
    return angles;
  }

  mwtest::DialogAnswers answers;
  TForm1* table_ = nullptr;
  TForm_MotionChart* chart_ = nullptr;
};

}  // namespace

TEST_P(ClipboardPaste, TakesWhatTheClipboardHoldsNowOrSaysItCannot) {
  const TPasteRow& row = GetParam();
  W& w = Start();
  w.Dialogs().MessageHook = nullptr;  // real message boxes
  w.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  ASSERT_TRUE(w.ProjectCommands().OpenProjectFile(WriteStartStopExample()));
  Act(w, "dxBarButton_Compile")->trigger();
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return w.Children().ILEditorForm() &&
               w.Children().ILEditorForm()->GetILText().find("LD X1") != std::string::npos;
      },
      60000));
  Settle();
  answers.boxes.clear();

  // Older copies: a row X5 of a monitor table, a row of the stroke table,
  // then the ladder's network of Y0.
  TForm1* table = Table(w);
  ASSERT_NE(table, nullptr);
  InCell(table->cxTreeList1, 0, DeviceColumn);
  usertyping::Type(table->cxTreeList1, "X5");
  usertyping::Press(table->cxTreeList1, Qt::Key_Return);
  Settle();
  ASSERT_EQ(TableDevices(), std::vector<std::string>{"X5"});
  InCell(table->cxTreeList1, 0, DeviceColumn);
  Act(w, "dxBarButtonCopy")->trigger();
  Settle();
  // Rows of the stroke table.
  InStrokeTable(w, [](TForm_StrokeSetting& d) { CopyStrokeRows(d, {{"90", "50", "Cycloid", "1"}}); });
  ASSERT_FALSE(HasFatalFailure());
  ChooseNetwork(Ladder(w), 2);  // LD Y0, OUT Y1
  Act(w, "dxBarButtonCopy")->trigger();
  Settle();

  // The copy of the row.
  switch (row.from) {
    case From::ILStatements: {
      TSynEditorForm& il = ILWindow(w);
      const int line = ILLineOf(il, "LD X1");
      ASSERT_GE(line, 0) << il.GetILText();
      SelectILLines(il, line, line + 1);
      ASSERT_EQ(il.Editor->selectedText().toStdString(), "LD X1\r\nOUT M1\r\n");
      Act(w, "dxBarButtonCopy")->trigger();
      break;
    }
    case From::ILNameLine: {
      TSynEditorForm& il = ILWindow(w);
      SelectILLines(il, 0, 0);
      ASSERT_EQ(il.Editor->selectedText().toStdString(), "O100\r\n");
      Act(w, "dxBarButtonCopy")->trigger();
      break;
    }
    case From::LadderNetwork:
      ChooseNetwork(Ladder(w), 1);  // LD X1, OUT M1
      Act(w, "dxBarButtonCopy")->trigger();
      break;
    case From::MonitorRows: {
      Table(w);
      InCell(table->cxTreeList1, 1, DeviceColumn);
      usertyping::Type(table->cxTreeList1, "X0");
      usertyping::Press(table->cxTreeList1, Qt::Key_Return);
      Settle();
      ASSERT_EQ(TableDevices(), (std::vector<std::string>{"X5", "X0"}));
      InCell(table->cxTreeList1, 1, DeviceColumn);
      Act(w, "dxBarButtonCopy")->trigger();
      break;
    }
    case From::DeviceComments: {
      TForm_DevCom* comments = Comments(w);
      ASSERT_NE(comments, nullptr);
      ChooseComment(*comments, "X0");
      ASSERT_EQ(CommentOf(*comments, "X0"), "Start button");
      Act(w, "dxBarButtonCopy")->trigger();
      break;
    }
    case From::StrokeRows:
      InStrokeTable(w, [](TForm_StrokeSetting& d) {
        CopyStrokeRows(d, {{"180", "100", "Const Speed", "2"}, {"270", "0", "Cycloid", "2"}});
      });
      break;
  }
  Settle();
  ASSERT_FALSE(HasFatalFailure());

  // The paste.
  answers.boxes.clear();
  QAction* paste = Act(w, "dxBarButtonPaste");
  // Edit > Paste, offered or not as the window in front can paste what the
  // clipboard holds.
  auto pasteItem = [&] {
    EXPECT_TRUE(QTest::qWaitFor([&] { return paste->isEnabled() == !row.greyed; }, 30000))
        << "Paste is " << (paste->isEnabled() ? "on" : "off");
    paste->trigger();
    Settle();
  };
  switch (row.into) {
    case Into::Ladder: {
      TForm_Ladder& ladder = Ladder(w);
      ChooseNetwork(ladder, 0);
      pasteItem();
      EXPECT_EQ(Occurrences(LadderText(ladder), row.counted), row.count) << LadderText(ladder);
      // The older copy of the network of Y0 is not pasted.
      EXPECT_EQ(Occurrences(LadderText(ladder), "LD Y0"), 1) << LadderText(ladder);
      break;
    }
    case Into::IL: {
      TSynEditorForm& il = ILWindow(w);
      QTest::keyClick(il.Editor, Qt::Key_End, Qt::ControlModifier);
      pasteItem();
      EXPECT_EQ(Occurrences(il.GetILText(), row.counted), row.count) << il.GetILText();
      EXPECT_EQ(Occurrences(il.GetILText(), "LD Y0"), 1) << il.GetILText();
      break;
    }
    case Into::MonitorTable:
      Table(w);
      InCell(table->cxTreeList1, 0, DeviceColumn);
      pasteItem();
      EXPECT_EQ(TableDevices(), row.rows);
      break;
    case Into::DeviceComments: {
      TForm_DevCom* comments = Comments(w);
      ASSERT_NE(comments, nullptr);
      ChooseComment(*comments, "X4");
      pasteItem();
      EXPECT_EQ((std::vector<std::string>{CommentOf(*comments, "X4"), CommentOf(*comments, "X5")}), row.rows);
      break;
    }
    case Into::StrokeTable:
      // The dialog is modal: the paste by its key in the table, the first
      // row focused.
      InStrokeTable(w, [&](TForm_StrokeSetting& d) {
        TStrokeTableView* view = d.TableView();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          view->visualRect(view->model()->index(0, TStrokeTable::ColNumber)).center());
        usertyping::Press(view, Qt::Key_V, Qt::ControlModifier);
        if (*row.told) EXPECT_TRUE(QTest::qWaitFor([&] { return !answers.boxes.empty(); }, 30000));
        EXPECT_EQ(StrokeAngles(d), row.rows);
      });
      break;
  }
  if (*row.told) {
    EXPECT_TRUE(QTest::qWaitFor([&] { return !answers.boxes.empty(); }, 30000));
  }
  EXPECT_EQ(answers.boxes, *row.told ? std::vector<std::string>{row.told} : std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(MainWindow, ClipboardPaste, ::testing::ValuesIn(Rows),
                         [](const ::testing::TestParamInfo<TPasteRow>& info) { return std::string(info.param.name); });
