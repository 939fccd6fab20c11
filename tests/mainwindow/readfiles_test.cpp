// Every file the program reads, through the window that reads it, as a user
// reads it (the comment window's and the memory windows' Import from their
// right-click menus, Paste into a monitor table from its copy file, the CAM
// chart's Import buttons; a project file by each way one is opened: File >
// Open and Open Examples with their file dialog, the list of recently used
// files, the command line at start), damaged, of another kind or of another
// model: it is refused whole, its line and why named, and what the window
// and the project held stays as it was; or it is read whole. Never a
// success that dropped something. Each row starts from a main window of its
// own that first read a sound file of the kind (a project file replaces a
// modified open project with its windows, or none at start), and every
// message box, the save question too, is answered on screen through its
// exec().
#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "bitviewform.h"
#include "devcomform.h"
#include "dialoganswers.h"
#include "faultproxy.h"
#include "mainwindowtest.h"
#include "monitortableform.h"
#include "motionchartform.h"
#include "projectcamcharts.h"
#include "strokesettingform.h"
#include "stroketable.h"
#include "wordviewform.h"

namespace {

using W = TEBarMDIDemoMainForm;

// The files, and the command that reads each.
// A project file is opened by File > Open (Project), File > Open Examples,
// the list of recently used files and the command line at start.
enum class Kind {
  Comments,
  Bits,
  Registers,
  TableCopy,
  Curve,
  SpeedCurve,
  StrokeTable,
  Project,
  ExampleProject,
  RecentProject,
  StartUpProject
};

bool IsProject(Kind kind) { return kind >= Kind::Project; }

const char* FileOf(Kind kind) {
  switch (kind) {
    case Kind::Comments:
      return "DevCmtData/DevCmtData.txt";
    case Kind::Bits:
      return "EditDevData/BitDevData.txt";
    case Kind::Registers:
      return "EditDevData/WordDevData.txt";
    case Kind::TableCopy:
      return "Temp/MTClipboard.txt";
    case Kind::Curve:
    case Kind::SpeedCurve:
      return "CAMData/Data_S.txt";
    case Kind::StrokeTable:
      return "Temp/StrokeTable.txt";
    case Kind::Project:
    case Kind::ExampleProject:
    case Kind::RecentProject:
    case Kind::StartUpProject:
      return "Files/Other.pqz";
  }
  return "";
}

// The first words of the message of a refused file of the kind.
const char* FailureOf(Kind kind) {
  switch (kind) {
    case Kind::TableCopy:
      return "Paste fail!";
    case Kind::StrokeTable:
      return "Load data fail!!";
    case Kind::Project:
    case Kind::ExampleProject:
    case Kind::RecentProject:
    case Kind::StartUpProject:
      return "Unknown File Format!!";
    default:
      return "Import fail!";
  }
}

// A sound file of the kind, which each row reads first.
const char* SoundFileOf(Kind kind) {
  switch (kind) {
    case Kind::Comments:
      return "[ExportDevCmt]\r\nM5=Lamp\r\nX0=Start\r\n";
    case Kind::Bits:
      return "<BV_IMPORT>\r\n\t0\t1\t\t\r\nM0\t1\t0\t\r\nM10\t0\t1\t\r\n</BV_IMPORT>\r\n";
    case Kind::Registers:
      return "<WV_IMPORT>\r\n\t0\t1\t\t\r\nD0\t5\t-7\t\r\n</WV_IMPORT>\r\n";
    case Kind::TableCopy:
      return "<MON_FORM>\r\nD100\td16s\r\n/*\r\nSpeed\r\n*/\r\n</MON_FORM>\r\n";
    case Kind::Curve:
    case Kind::SpeedCurve:
      return "0\t0\r\n90\t50\r\n180\t100\r\n270\t50\r\n360\t0\r\n";
    case Kind::StrokeTable:
      return "QZStrokeTable\t1\r\n\t180\t100\tConst Speed\t10\r\n\t360\t0\tCycloid\t10\r\n";
    default:
      return "";
  }
}

struct FileRow {
  std::string name;
  Kind kind;
  const char* model;  // the open project's model tag
  std::string text;   // the file read
  // Refused: the line the message names (0: the file as a whole) and words
  // of the reason. Read whole: line -1, and what the window then holds.
  int line;
  const char* why;
  std::function<void(W&)> whole = {};
  const char* failure = nullptr;  // the message's first words, when not the kind's
  // A project file read whole: the answer to the save question of the
  // modified open project (Cancel: the open project stays as it was).
  QMessageBox::StandardButton save = QMessageBox::NoButton;
};

void PrintTo(const FileRow& row, std::ostream* os) { *os << row.name; }

// ---------------------------------------------------------------- the windows

TForm_DevCom* Comments(W& w) { return qobject_cast<TForm_DevCom*>(w.Children().FindChildOfKind(KindDeviceComments)); }
TForm_BitView* Bits(W& w) { return qobject_cast<TForm_BitView*>(w.Children().FindChildOfKind(KindBitView)); }
TForm_WordView* Registers(W& w) { return qobject_cast<TForm_WordView*>(w.Children().FindChildOfKind(KindWordView)); }
TForm1* Table(W& w) { return qobject_cast<TForm1*>(w.Children().FindChildOfKind(KindMonitorTable)); }
TForm_MotionChart* Chart(W& w) {
  const TMCFormInfo* record = w.Project().CamChartAt(0);
  return record ? TProjectCamCharts::Window(*record) : nullptr;
}

// An item of a pop-up menu the grid's right button opens at `at`, clicked.
void PickFromMenu(QAbstractItemView* grid, const QPoint& at, const char* item, QMenu* menu = nullptr) {
  if (!menu) {
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, grid->viewport()->mapToGlobal(at));
    QApplication::sendEvent(grid->viewport(), &event);
    menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  } else {
    QTest::mouseClick(grid->viewport(), Qt::RightButton, {}, at);
  }
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(menu->isVisible()) << item;
  QAction* action = nullptr;
  for (QAction* a : menu->actions())
    if (a->objectName() == item) action = a;
  ASSERT_NE(action, nullptr) << item;
  ASSERT_TRUE(action->isEnabled()) << item;
  QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
}

// What the window of the kind (and the project) holds, as text.
std::string Held(W& w, Kind kind) {
  std::ostringstream out;
  switch (kind) {
    case Kind::Comments:
      for (const auto& [device, comment] : w.Project().CommentTables.userComments)
        out << device << '=' << comment << '\n';
      break;
    case Kind::Bits:
      if (TForm_BitView* bits = Bits(w)) {
        for (const uint8_t b : bits->Memory().M.Bytes) out << int(b) << ',';
        out << '\n';
        for (int c = 0; c < 10; ++c) out << bits->BitGrid->Cell(c, 1).toStdString() << ' ';
      }
      break;
    case Kind::Registers:
      if (TForm_WordView* words = Registers(w)) {
        const auto& r = words->Memory().Data.Registers;
        for (size_t n = 0; n < r.size(); ++n)
          if (r[n]) out << 'D' << n << '=' << int16_t(r[n]) << '\n';
        for (int c = 0; c < 10; ++c) out << words->RegGrid->Cell(c, 0).toStdString() << ' ';
      }
      break;
    case Kind::TableCopy:
      if (TForm1* table = Table(w))
        for (const TMonitorTableCells& r : table->Table().Rows())
          out << r.Device << '|' << r.Radix << '|' << r.Comment << '\n';
      break;
    case Kind::Curve:
    case Kind::SpeedCurve:
      if (TForm_MotionChart* chart = Chart(w)) {
        const TCamCurves& c = chart->Chart().Curves;
        for (const auto* points : {&c.Displacement, &c.Velocity, &c.Acceleration}) {
          for (const TFPoint& p : *points) out << p.X << ':' << p.Y << ' ';
          out << '\n';
        }
        out << chart->SeriesPointCount(0) << ' ' << chart->SeriesPointCount(1) << ' '
            << int(chart->Chart().Info.ImportKind);
      }
      break;
    case Kind::StrokeTable:
      break;  // held by its dialog while it is open: ReadStrokeTable
    case Kind::Project:
    case Kind::ExampleProject:
    case Kind::RecentProject:
    case Kind::StartUpProject: {
      TProjectCommands& project = w.ProjectCommands();
      out << project.HasProjectTree() << ' ' << w.Project().Model << '\n'
          << w.windowTitle().toStdString() << '\n'
          << "modified " << project.IsProjectModified() << ", bound to " << w.Settings().ProjectFileName << '\n';
      for (const std::string& recent : w.Settings().RecentFiles) out << "recent " << recent << '\n';
      // The windows, the one in front first.
      if (QMdiSubWindow* front = w.Children().Area().activeSubWindow())
        out << "in front " << front->windowTitle().toStdString() << '\n';
      for (QMdiSubWindow* window : w.Children().Area().subWindowList())
        out << "window " << window->windowTitle().toStdString() << '\n';
      out << project.CurrentILText();
      break;
    }
  }
  return out.str();
}

// The example "Start Stop" with the model of the row.
std::string StartStop(const char* model) {
  std::ifstream in(std::filesystem::path(QZ_SOURCE_DIR) / "data/QZExamples/K7A Ladder Start Stop.pqz",
                   std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), {});
  const size_t at = text.find("Model=VK7A");
  EXPECT_NE(at, std::string::npos);
  text.replace(at, 10, std::string("Model=") + model);
  return text;
}

std::string K7BProject();

class ReadFiles : public mwtest::MainWindowTest, public ::testing::WithParamInterface<FileRow> {
protected:
  // A shown main window with the shipped English texts, its messages and
  // its save question on screen, the example "Start Stop" opened through
  // File > Open with the model of the row. For the project files: a line
  // typed into its IL window, so that the open project is modified and has
  // its windows; for the recent list, the project file of the row opened
  // (sound) before it. At start nothing is open: the window is shown by
  // the command that reads the file.
  W& Start(const char* model, Kind kind) {
    CopyShippedEnglish();
    std::filesystem::create_directories(dir.path() / "Files");
    const std::string path = dir.write("Files/Start Stop.pqz", StartStop(model));
    W& w = MakeForm();
    w.Dialogs().MessageHook = nullptr;
    w.ProjectCommands().SaveQuestionHook = nullptr;
    if (!IsProject(kind)) w.ProjectCommands().SaveQuestionHook = [](const QString&) { return int(QMessageBox::No); };
    w.resize(1200, 900);
    if (kind == Kind::StartUpProject) return w;
    w.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
    if (kind == Kind::RecentProject) OpenByFileOpen(w, dir.write(FileOf(kind), K7BProject()));
    OpenByFileOpen(w, path);
    EXPECT_EQ(w.Project().Model, model);
    if (IsProject(kind)) {
      Act(w, "dxBarLargeButton_ViewIL")->trigger();
      TSynEditorForm* il = w.Children().ILEditorForm();
      EXPECT_NE(il, nullptr);
      if (!il) return w;
      w.Children().ShowChild(il);
      il->Editor->setFocus();
      QTest::keyClick(il->Editor, Qt::Key_End, Qt::ControlModifier);
      QTest::keyClick(il->Editor, Qt::Key_Return);
      QTest::keyClicks(il->Editor, "/* typed here */");
      EXPECT_TRUE(w.ProjectCommands().IsProjectModified());
    }
    return w;
  }
  void OpenByFileOpen(W& w, const std::string& path) {
    answers.File(path);
    Act(w, "dxBarButtonOpen")->trigger();
    EXPECT_TRUE(QTest::qWaitFor([&] { return answers.Done() && !QApplication::activeModalWidget(); }, 30000));
  }

  // The window that reads the kind, open and in front.
  void OpenWindow(W& w, Kind kind) {
    switch (kind) {
      case Kind::Comments:
        Act(w, "dxBarLargeButton_DevCmtTable")->trigger();
        ASSERT_NE(Comments(w), nullptr);
        break;
      case Kind::Bits:
        Act(w, "dxBarLargeButton_EditBitMem")->trigger();
        ASSERT_NE(Bits(w), nullptr);
        break;
      case Kind::Registers:
        Act(w, "dxBarLargeButton_EditRegMem")->trigger();
        ASSERT_NE(Registers(w), nullptr);
        break;
      case Kind::TableCopy: {
        mwtest::DialogAnswers name;
        name.Dialog([](QDialog& d) {
          QTest::keyClicks(d.findChild<QLineEdit*>("cxTextEdit_MonTableName"), "Rows");
          QTest::mouseClick(d.findChild<QPushButton*>("cxButton_OK"), Qt::LeftButton);
        });
        Act(w, "dxBarLargeButton_addMon")->trigger();
        ASSERT_TRUE(name.Done());
        ASSERT_NE(Table(w), nullptr);
        break;
      }
      case Kind::Curve:
      case Kind::SpeedCurve:
      case Kind::StrokeTable:
        Act(w, "dxBarLargeButton_AddCAMChart")->trigger();
        ASSERT_NE(Chart(w), nullptr);
        break;
      case Kind::Project:
      case Kind::ExampleProject:
      case Kind::RecentProject:
      case Kind::StartUpProject:
        break;
    }
  }

  // The stroke table reads its file with "Load" inside its modal dialog,
  // opened by the chart's "Data Setting...": a sound file, then the row's,
  // the rows it held after each and the messages of the second taken while
  // it is open; then Cancel.
  void ReadStrokeTable(W& w, const std::string& text, std::string& before, std::string& after,
                       std::vector<std::string>& boxes) {
    answers.Dialog([&](QDialog& d) {
      // Out of the answer, so that the boxes of Load are answered too.
      QTimer::singleShot(0, &d, [&, dialog = &d] {
        auto* table = qobject_cast<TForm_StrokeSetting*>(dialog);
        ASSERT_NE(table, nullptr);
        auto* load = table->findChild<QPushButton*>("cxButton_Load");
        dir.write(FileOf(Kind::StrokeTable), SoundFileOf(Kind::StrokeTable));
        QTest::mouseClick(load, Qt::LeftButton);
        before = table->Table().SaveText();
        dir.write(FileOf(Kind::StrokeTable), text);
        const size_t seen = answers.boxes.size();
        QTest::mouseClick(load, Qt::LeftButton);
        boxes.assign(answers.boxes.begin() + std::ptrdiff_t(seen), answers.boxes.end());
        after = table->Table().SaveText();
        QTest::mouseClick(table->findChild<QPushButton*>("cxButton_Cancel"), Qt::LeftButton);
      });
    });
    w.Children().ShowChild(Chart(w));
    QTest::mouseClick(Chart(w)->findChild<QPushButton*>("cxButton4"), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return answers.Done() && !QApplication::activeModalWidget(); }, 30000));
  }

  // The command that reads the file of the kind, run as a user runs it;
  // the message boxes it showed.
  std::vector<std::string> Read(W& w, Kind kind, const std::string& project = {},
                                QMessageBox::StandardButton save = QMessageBox::NoButton) {
    const size_t seen = answers.boxes.size();
    switch (kind) {
      case Kind::Comments: {
        TForm_DevCom* comments = Comments(w);
        w.Children().ShowChild(comments);
        comments->CommentGrid->SetSelectionMode();
        const QPoint row = comments->CommentGrid->visualRect(comments->CommentGrid->model()->index(1, 1)).center();
        PickFromMenu(comments->CommentGrid, row, "dxBarLargeButton_Import", comments->dxBarPopupMenu1);
        break;
      }
      case Kind::Bits:
      case Kind::Registers: {
        QWidget* view = kind == Kind::Bits ? static_cast<QWidget*>(Bits(w)) : static_cast<QWidget*>(Registers(w));
        QTableWidget* grid = kind == Kind::Bits ? static_cast<QTableWidget*>(Bits(w)->BitGrid)
                                                : static_cast<QTableWidget*>(Registers(w)->RegGrid);
        w.Children().ShowChild(view);
        const QPoint cell = grid->visualRect(grid->model()->index(1, 2)).center();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell);
        PickFromMenu(grid, cell, "PopImport");
        break;
      }
      case Kind::TableCopy:
        // Nothing on the system clipboard: the copy file is what Paste reads.
        QGuiApplication::clipboard()->clear();
        w.Children().ShowChild(Table(w));
        Act(w, "dxBarButtonPaste")->trigger();
        break;
      case Kind::Curve:
      case Kind::SpeedCurve:
        w.Children().ShowChild(Chart(w));
        QTest::mouseClick(Chart(w)->findChild<QPushButton*>(kind == Kind::Curve ? "cxButton5" : "cxButton_ImportSpeed"),
                          Qt::LeftButton);
        break;
      case Kind::StrokeTable:
        break;  // ReadStrokeTable
      case Kind::Project:
      case Kind::ExampleProject:
        answers.File(project);
        if (save != QMessageBox::NoButton) answers.Box(save);
        Act(w, kind == Kind::Project ? "dxBarButtonOpen" : "dxBarLargeButton_OpenExamples")->trigger();
        break;
      case Kind::RecentProject: {
        // File > List of Recently Used Files, the file's entry clicked.
        if (save != QMessageBox::NoButton) answers.Box(save);
        QMenu* recent = w.ProjectCommands().dxBarMRUFiles;
        recent->popup(w.mapToGlobal(QPoint(40, 40)));
        EXPECT_TRUE(QTest::qWaitForWindowExposed(recent));
        QAction* entry = nullptr;
        for (QAction* a : recent->actions())
          if (a->data().toString().toStdString() == project) entry = a;
        EXPECT_NE(entry, nullptr) << project;
        if (!entry) break;
        EXPECT_TRUE(entry->isEnabled());
        QTest::mouseClick(recent, Qt::LeftButton, {}, recent->actionGeometry(entry).center());
        break;
      }
      case Kind::StartUpProject:
        // NewArvane started with the file on its command line.
        w.SetCommandLine(QString::fromStdString(project));
        w.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !w.StartUpTimer()->isActive(); }, 30000));
        break;
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return answers.Done() && !QApplication::activeModalWidget(); }, 30000));
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    return {answers.boxes.begin() + std::ptrdiff_t(seen), answers.boxes.end()};
  }

  mwtest::DialogAnswers answers;
};

TEST_P(ReadFiles, IsRefusedWithItsLineNamedAndNothingChangedOrReadWhole) {
  const FileRow& row = GetParam();
  W& w = Start(row.model, row.kind);
  ASSERT_FALSE(HasFailure());
  ASSERT_NO_FATAL_FAILURE(OpenWindow(w, row.kind));
  const std::string file = dir.path() / FileOf(row.kind);
  std::filesystem::create_directories(std::filesystem::path(file).parent_path());

  // A sound file read first: the window holds what it gave.
  if (!IsProject(row.kind) && row.kind != Kind::StrokeTable) {
    dir.write(FileOf(row.kind), SoundFileOf(row.kind));
    const std::vector<std::string> sound = Read(w, row.kind);
    for (const std::string& box : sound) EXPECT_EQ(box.find("fail"), std::string::npos) << box;
  }
  std::string before = Held(w, row.kind), after;
  std::vector<std::string> boxes;
  if (row.kind == Kind::StrokeTable) {
    ReadStrokeTable(w, row.text, before, after, boxes);
    EXPECT_NE(before.find("Const Speed"), std::string::npos) << before;
  } else {
    dir.write(FileOf(row.kind), row.text);
    boxes = Read(w, row.kind, file, row.save);
    after = Held(w, row.kind);
  }
  GrabScreenFor(QString::fromStdString(row.name));
  // The file itself is left as it was.
  EXPECT_EQ(dir.read(FileOf(row.kind)), row.text);

  if (row.line < 0) {
    for (const std::string& box : boxes) EXPECT_EQ(box.find("fail"), std::string::npos) << box;
    if (row.save != QMessageBox::NoButton) {
      // The save question, and nothing else, came before the file
      // replaced the open project; after a Cancel it is as it was.
      ASSERT_EQ(boxes.size(), 1u) << ::testing::PrintToString(boxes);
      EXPECT_EQ(boxes[0].rfind("Do you want to save the modified project to file", 0), 0u) << boxes[0];
      if (row.save == QMessageBox::Cancel) {
        EXPECT_EQ(after, before);
        return;
      }
    }
    if (row.whole)
      row.whole(w);
    else  // the stroke table's rows as the file gives them
      EXPECT_EQ(after.substr(0, row.text.size()), row.text);
    return;
  }
  ASSERT_EQ(boxes.size(), 1u) << (boxes.empty() ? "no message" : boxes.back());
  const std::string& box = boxes.front();
  EXPECT_EQ(box.rfind(row.failure ? row.failure : FailureOf(row.kind), 0), 0u) << box;
  EXPECT_NE(box.find(row.why), std::string::npos) << box;
  if (IsProject(row.kind)) {
    // Asked nothing (the file was refused before the save question), and
    // the open project stays with its windows and its changes; the reason
    // names the line where one is at fault.
    if (row.line > 0) EXPECT_NE(box.find("Line " + std::to_string(row.line)), std::string::npos) << box;
    EXPECT_EQ(after, before);
  } else {
    EXPECT_NE(box.find(std::filesystem::path(file).filename().string()), std::string::npos) << box;
    const std::string lineWords = "Line " + std::to_string(row.line) + ":";
    if (row.line > 0)
      EXPECT_NE(box.find(lineWords), std::string::npos) << box;
    else
      EXPECT_EQ(box.find("Line "), std::string::npos) << box;
    EXPECT_NE(box.find("\nNothing was changed."), std::string::npos) << box;
    EXPECT_EQ(after, before);
  }
}

// ---------------------------------------------------------------- the rows

const char* const DevicesOfK7AC = "[ExportDevCmt]\r\nX20=changed one\r\nM200=first line\\nsecond line\r\nZ15=last\r\n";

// A K7B project file as another program wrote it.
std::string K7BProject() {
  const std::string body = "<IL_FORM>\r\nO100\r\nLD X0\r\nOUT Y0\r\nM102\r\n</IL_FORM>\r\n";
  return "<PROJECT>\r\nVersion=V1.00\r\nModel=VK7B\r\nMDIChildInfo=1,,-1,0,0,0,0\r\nPrjCheckSum=" +
         std::to_string(TProjectInfo::CalcCheckSum(body)) + "\r\n</PROJECT>\r\n" + body;
}

std::string ProjectOfVersion(const char* version) {
  std::string text = K7BProject();
  text.replace(text.find("Version=V1.00"), 13, std::string("Version=") + version);
  return text;
}

// The K7B project with a byte changed after it was written.
std::string ProjectChangedByHand() {
  std::string text = K7BProject();
  text.replace(text.find("OUT Y0"), 6, "OUT Y1");
  return text;
}

// The K7B project with a header line whose number does not read (on its
// fifth line).
std::string ProjectWithABadNumber() {
  std::string text = K7BProject();
  text.insert(text.find("PrjCheckSum="), "XYChartCount=many\r\n");
  return text;
}

// A project file of each fault, opened by a way (File > Open, Open Examples,
// the recent list, the command line at start), named "{way}_{fault}".
std::vector<FileRow> ProjectRows(Kind kind, const char* way) {
  const bool asks = kind != Kind::StartUpProject;  // a project is open
  const char* corrupt = kind == Kind::Project ? "Corrupted File Content!!" : "File content corrupt!!";
  const auto name = [way](const char* fault) { return std::string(way) + "_" + fault; };
  std::vector<FileRow> rows = {
      {name("AnotherKind"), kind, "VK7A", SoundFileOf(Kind::Comments), 1,
       "Line 1 is \"[ExportDevCmt]\", where a project file begins with <PROJECT>"},
      {name("AnotherVersion"), kind, "VK7A", ProjectOfVersion("V2.00"), 0,
       "The project file has the unknown version \"V2.00\""},
      {name("Damaged"),
       kind,
       "VK7A",
       ProjectChangedByHand(),
       0,
       "The checksum does not match the file's content",
       {},
       corrupt},
      {name("ReadWhole_AnotherModel"), kind, "VK7A", K7BProject(), -1, "",
       [](W& w) {
         EXPECT_EQ(w.Project().Model, "VK7B");
         EXPECT_EQ(w.Project().ILText, "O100\r\nLD X0\r\nOUT Y0\r\nM102\r\n");
         EXPECT_TRUE(w.ProjectCommands().HasProjectTree());
         EXPECT_EQ(w.windowTitle().toStdString(), "Other - Norvik Arvane");
         EXPECT_FALSE(w.ProjectCommands().IsProjectModified());
       },
       nullptr, asks ? QMessageBox::No : QMessageBox::NoButton},
  };
  if (asks) {
    // A file read only in part takes the place of no open project (with
    // none open, at start, it opens as far as it reads: the project
    // commands' own test).
    rows.push_back({name("ReadOnlyInPart"),
                    kind,
                    "VK7A",
                    ProjectWithABadNumber(),
                    5,
                    "A number does not convert: \"many\"",
                    {},
                    corrupt});
    rows.push_back(
        {name("ReadWhole_SaveCancelled"), kind, "VK7A", K7BProject(), -1, "", {}, nullptr, QMessageBox::Cancel});
  }
  return rows;
}

std::vector<FileRow> Rows() {
  std::vector<FileRow> rows = {
      // ---- device comments
      {"Comments_ACommentOfTwoLines", Kind::Comments, "VK7A",
       "[ExportDevCmt]\r\nX20=changed one\r\nM200=first line\r\nsecond line\r\nQ99=bad device\r\n", 4,
       "no comment of a device"},
      {"Comments_NoDevice", Kind::Comments, "VK7A", "[ExportDevCmt]\r\nX20=changed one\r\nQ99=bad device\r\n", 3,
       "Q99 is no device of the QZ K7A"},
      {"Comments_XInOctal", Kind::Comments, "VK7A", "[ExportDevCmt]\r\nX8=eight\r\n", 2,
       "X8 is no device of the QZ K7A"},
      {"Comments_BeyondTheModel", Kind::Comments, "VK7AC", "[ExportDevCmt]\r\nD9999=last\r\nD10000=past\r\n", 3,
       "D10000 is no device of the QZ K7AC"},
      {"Comments_NoName", Kind::Comments, "VK7A", "[ExportDevCmt]\r\n=nobody\r\n", 2, "names no device"},
      {"Comments_SecondComment", Kind::Comments, "VK7A", "[ExportDevCmt]\r\nm5=first\r\nM5=second\r\n", 3,
       "M5 is given a second comment (the first is on line 2)"},
      {"Comments_AnotherSection", Kind::Comments, "VK7A", "[ExportDevCmt]\r\nM5=a\r\n[Other]\r\nY0=b\r\n", 3,
       "no comment of a device"},
      {"Comments_AnotherKind", Kind::Comments, "VK7A", SoundFileOf(Kind::Bits), 1, "no export of device comments"},
      {"Comments_Empty", Kind::Comments, "VK7A", "", 0, "no export of device comments"},
      {"Comments_ReadWhole", Kind::Comments, "VK7AC", DevicesOfK7AC, -1, "",
       [](W& w) {
         EXPECT_EQ(w.Project().CommentTables.userComments,
                   (TDeviceCommentTables::TCommentMap{
                       {"X20", "changed one"}, {"M200", "first line\r\nsecond line"}, {"Z15", "last"}}));
         // Shown on the page of the X devices.
         TDevCmtGrid* grid = Comments(w)->CommentGrid;
         int row = 0;
         while (row < grid->rowCount() && grid->NameAt(row) != "X20") ++row;
         ASSERT_LT(row, grid->rowCount());
         EXPECT_EQ(grid->CommentAt(row).toStdString(), "changed one");
       }},
      // ---- bit memory
      {"Bits_AnotherKind", Kind::Bits, "VK7A", SoundFileOf(Kind::Registers), 1, "no export of this window"},
      {"Bits_NotANumber", Kind::Bits, "VK7A",
       "<BV_IMPORT>\r\n\t0\t1\t\t\r\nM0\t0\t1\t\r\nM10\t1\tx\t\r\n</BV_IMPORT>\r\n", 4, "x is no decimal number"},
      {"Bits_ShortRow", Kind::Bits, "VK7A", "<BV_IMPORT>\r\n\t0\t1\t\t\r\nM20\t1\t\r\n</BV_IMPORT>\r\n", 3,
       "holds 1 values where the second line names 2 columns"},
      {"Bits_CutShort", Kind::Bits, "VK7A", "<BV_IMPORT>\r\n\t0\t1\t\t\r\nM0\t0\t1\t\r\n", 0, "cut short"},
      {"Bits_RowOfAnotherKind", Kind::Bits, "VK7A",
       "<BV_IMPORT>\r\n\t0\t1\t\t\r\nM0\t0\t1\t\r\nD30\t1\t1\t\r\n</BV_IMPORT>\r\n", 4, "D30 names no M device"},
      {"Bits_BeyondTheModel", Kind::Bits, "VK7AC",
       "<BV_IMPORT>\r\n\t0\t1\t\t\r\nM0\t0\t1\t\r\nM4100\t1\t1\t\r\n</BV_IMPORT>\r\n", 4,
       "M4100 is no device of the QZ K7AC"},
      {"Bits_PastTheLastDevice", Kind::Bits, "VK7A", "<BV_IMPORT>\r\n\t5\t6\t\t\r\nM4090\t1\t1\t\r\n</BV_IMPORT>\r\n",
       3, "M4096 is no device of the QZ K7A"},
      {"Bits_ReadWhole", Kind::Bits, "VK7AC",
       "<BV_IMPORT>\r\n\t0\t1\t2\t3\t4\t5\t6\t7\t8\t9\t\t\r\nM4090\t1\t1\t1\t1\t1\t1\t0\t0\t0\t0\t\r\n</BV_IMPORT>\r\n",
       -1, "",
       [](W& w) {
         EXPECT_EQ(Bits(w)->Memory().M.Bytes[511], 0xFC);
         EXPECT_TRUE(Bits(w)->Memory().Bit(TBitMemory::MPage, 0));  // the sound file's, beside it
         EXPECT_EQ(Bits(w)->BitGrid->Cell(5, 409).toStdString(), "ON");
       }},
      // ---- register memory
      {"Registers_AnotherKind", Kind::Registers, "VK7A", SoundFileOf(Kind::Bits), 1, "no export of this window"},
      {"Registers_RowsOfAnotherKind", Kind::Registers, "VK7A",
       "<WV_IMPORT>\r\n\t0\t1\t\t\r\nM0\t5\t6\t\r\n</WV_IMPORT>\r\n", 3, "M0 names no D device"},
      {"Registers_Hexadecimal", Kind::Registers, "VK7A", "<WV_IMPORT>\r\n\t0\t\t\r\nD0\t1A\t\r\n</WV_IMPORT>\r\n", 3,
       "1A is no decimal number"},
      {"Registers_BeyondTheModel", Kind::Registers, "VK7AC",
       "<WV_IMPORT>\r\n\t0\t\t\r\nD9990\t1\t\r\nD10000\t2\t\r\n</WV_IMPORT>\r\n", 4,
       "D10000 is no device of the QZ K7AC"},
      {"Registers_Empty", Kind::Registers, "VK7A", "", 0, "The file is empty"},
      {"Registers_ReadWhole", Kind::Registers, "VK7AC",
       "<WV_IMPORT>\r\n\t8\t9\t\t\r\nD9990\t-1\t32767\t\r\n</WV_IMPORT>\r\n", -1, "",
       [](W& w) {
         EXPECT_EQ(Registers(w)->Memory().Register(9998), -1);
         EXPECT_EQ(Registers(w)->Memory().Register(9999), 32767);
         EXPECT_EQ(Registers(w)->Memory().Register(0), 5);  // the sound file's, beside them
       }},
      // ---- the monitor table's copy file
      {"TableCopy_AnotherKind", Kind::TableCopy, "VK7A", SoundFileOf(Kind::Comments), 1,
       "no copy of monitor table rows"},
      {"TableCopy_NoDevice", Kind::TableCopy, "VK7A", "<MON_FORM>\r\nD7\td16s\r\nQ99\td16s\r\n</MON_FORM>\r\n", 3,
       "Q99 is no device"},
      {"TableCopy_CommentCutShort", Kind::TableCopy, "VK7A", "<MON_FORM>\r\nD7\td16s\r\n/*\r\nSpeed of\r\n", 3,
       "not closed"},
      {"TableCopy_CutShort", Kind::TableCopy, "VK7A", "<MON_FORM>\r\nD7\td16s\r\n/*\r\nSpeed\r\n*/\r\n", 0,
       "cut short"},
      {"TableCopy_ReadWhole", Kind::TableCopy, "VK7AC",
       "<MON_FORM>\r\nD7\td16s\r\n/*\r\nfirst\r\nsecond\r\n*/\r\nM5\tbit\r\n</MON_FORM>\r\n", -1, "",
       [](W& w) {
         const std::vector<TMonitorTableCells> rows = Table(w)->Table().Rows();
         const auto d7 = std::find_if(rows.begin(), rows.end(), [](const auto& r) { return r.Device == "D7"; });
         ASSERT_NE(d7, rows.end());
         EXPECT_EQ(d7->Comment, "first\r\nsecond");
         EXPECT_EQ((d7 + 1)->Device, "M5");
         std::string comment;
         EXPECT_TRUE(w.Project().GetDevComment("D7", comment));
         EXPECT_EQ(comment, "first\r\nsecond");
       }},
      // ---- the CAM chart's curve file
      {"Curve_NotANumber", Kind::Curve, "VK7A", "0\t0\r\n90\tfifty\r\n360\t0\r\n", 2, "fifty is no number"},
      {"Curve_OneNumber", Kind::Curve, "VK7A", "0\t0\r\n\r\n90\r\n", 3, "holds no point"},
      {"Curve_AnotherKind", Kind::Curve, "VK7A", SoundFileOf(Kind::Comments), 1, "holds no point"},
      {"Curve_Empty", Kind::Curve, "VK7A", "\r\n", 0, "holds no point"},
      {"SpeedCurve_TooLarge", Kind::SpeedCurve, "VK7A", "0\t0\r\n1e39\t5\r\n", 2, "1e39 is too large a number"},
      {"SpeedCurve_NotANumber", Kind::SpeedCurve, "VK7A", "0\t0\r\n90\t5\r\nend\r\n", 3, "holds no point"},
      {"Curve_ReadWhole", Kind::Curve, "VK7A", "0\t0\r\n120\t30\r\n240\t60\r\n360\t100\r\n", -1, "",
       [](W& w) {
         const std::vector<TFPoint> points = Chart(w)->Chart().Curves.Displacement;
         EXPECT_EQ(points, (std::vector<TFPoint>{{0, 0}, {120, 30}, {240, 60}, {360, 100}}));
         EXPECT_EQ(Chart(w)->SeriesPointCount(0), 4);
       }},
      // ---- the CAM chart's stroke table file, Load in "Data Setting..."
      {"StrokeTable_AnotherKind", Kind::StrokeTable, "VK7A", SoundFileOf(Kind::Curve), 1, "no stroke table"},
      {"StrokeTable_ShortRow", Kind::StrokeTable, "VK7A", "QZStrokeTable\t1\r\n\t90\t50\tCycloid\t10\r\n\t180\r\n", 3,
       "The row holds 2 cells where a row has 5"},
      {"StrokeTable_BadBackslash", Kind::StrokeTable, "VK7A", "QZStrokeTable\t1\r\n\t90\t50\tCyc\\loid\t10\r\n", 2,
       "backslash"},
      {"StrokeTable_Empty", Kind::StrokeTable, "VK7A", "", 0, "no stroke table"},
      {"StrokeTable_ReadWhole", Kind::StrokeTable, "VK7AC", "QZStrokeTable\t1\r\n\t90\t50\ta\\tb\t10\r\n", -1, ""},
  };
  // ---- project files, each way one is opened
  for (const auto& [kind, way] :
       {std::pair{Kind::Project, "Project"}, std::pair{Kind::ExampleProject, "ExampleProject"},
        std::pair{Kind::RecentProject, "RecentProject"}, std::pair{Kind::StartUpProject, "StartUpProject"}})
    for (FileRow& row : ProjectRows(kind, way)) rows.push_back(std::move(row));
  return rows;
}

INSTANTIATE_TEST_SUITE_P(FileKindsAndFaults, ReadFiles, ::testing::ValuesIn(Rows()),
                         [](const ::testing::TestParamInfo<FileRow>& info) { return info.param.name; });

}  // namespace
