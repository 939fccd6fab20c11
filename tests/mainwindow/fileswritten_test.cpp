// Every file NewArvane writes (the project by Save and Save As, an uploaded
// project, the exports of device comments, memory and CAM curves, the
// stroke table, a PDF print, the settings, the values a memory view read
// from QZ) against each fault of its disk:
// a full disk, a read-only disk, a file another program changed since.
// A fault gives a clear message that says why, the old file stays whole
// beside no half-written one, and nothing is called done that is not; a
// file changed by another program is written over only when the user asked
// for it (a Save asks, the Save As dialog asks before replacing a file) or
// when writing the file anew is the command (an export, a print, the
// settings, which keep what the other program added, a read of values).
//
// The disk is real: a small tmpfs mounted over the folder when the test runs
// as root, else a file-size limit and permissions (faultydisk.h); the log
// says which. Every command runs through the main window's menus and its
// windows' buttons, every dialog through its real exec().
#include <Qsci/qsciscintilla.h>
#include <QCheckBox>
#include <QMenu>
#include <QPrinter>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "../comm/peerprocess.h"
#include "../editors/pdffile.h"
#include "../editors/pdfpages.h"
#include "bitviewform.h"
#include "devcmtpages.h"
#include "devcomform.h"
#include "devnumcomm.h"
#include "dialoganswers.h"
#include "faultydisk.h"
#include "motionchartform.h"
#include "pluggedwindows.h"
#include "printersetup.h"
#include "printpreview.h"
#include "projectcamcharts.h"
#include "projectfiletext.h"
#include "qzconst.h"
#include "strokesettingform.h"
#include "wordviewform.h"

namespace {

using mwtest::DialogAnswers;
using mwtest::FaultyDisk;

enum class File {
  ProjectSave,
  ProjectSaveAs,
  UploadedProject,
  DeviceComments,
  BitMemory,
  CamCurves,
  StrokeTable,
  Pdf,
  Settings,
  BitValues,
  RegisterValues
};
enum class Fault { DiskFull, ReadOnly, ChangedOnDisk };

struct Row {
  File file;
  Fault fault;
};

const char* FileName(File f) {
  switch (f) {
    case File::ProjectSave:
      return "ProjectSave";
    case File::ProjectSaveAs:
      return "ProjectSaveAs";
    case File::UploadedProject:
      return "UploadedProjectSaved";
    case File::DeviceComments:
      return "DeviceCommentExport";
    case File::BitMemory:
      return "BitMemoryExport";
    case File::CamCurves:
      return "CamCurveExport";
    case File::StrokeTable:
      return "StrokeTableSave";
    case File::Pdf:
      return "PdfPrint";
    case File::Settings:
      return "Settings";
    case File::BitValues:
      return "BitValuesRead";
    case File::RegisterValues:
      return "RegisterValuesRead";
  }
  return "";
}

const char* FaultName(Fault f) {
  switch (f) {
    case Fault::DiskFull:
      return "OnAFullDisk";
    case Fault::ReadOnly:
      return "OnAReadOnlyDisk";
    case Fault::ChangedOnDisk:
      return "OverAFileChangedByAnotherProgram";
  }
  return "";
}

std::string RowName(const Row& r) { return std::string(FileName(r.file)) + FaultName(r.fault); }
void PrintTo(const Row& r, std::ostream* os) { *os << RowName(r); }

std::vector<Row> Rows() {
  std::vector<Row> rows;
  for (File f : {File::ProjectSave, File::ProjectSaveAs, File::UploadedProject, File::DeviceComments, File::BitMemory,
                 File::CamCurves, File::StrokeTable, File::Pdf, File::Settings, File::BitValues, File::RegisterValues})
    for (Fault fault : {Fault::DiskFull, Fault::ReadOnly, Fault::ChangedOnDisk}) rows.push_back({f, fault});
  return rows;
}

// The folder of the file (below the program's folder) on the faulty disk,
// and the files of the command in it.
struct Place {
  std::string folder;
  std::vector<std::string> files;
};

Place PlaceOf(File f) {
  switch (f) {
    case File::ProjectSave:
    case File::ProjectSaveAs:
      return {"Project", {"Work.pqz"}};
    case File::UploadedProject:
      return {"Project", {"Other.pqz"}};
    case File::DeviceComments:
      return {"DevCmtData", {"DevCmtData.txt"}};
    case File::BitMemory:
      return {"EditDevData", {"BitDevData.txt"}};
    case File::CamCurves:
      return {"CAMData", {"Data_S.txt", "Data_V.txt", "Data_A.txt"}};
    case File::StrokeTable:
      return {"Temp", {"StrokeTable.txt"}};
    case File::Pdf:
      return {"Prints", {"out.pdf"}};
    case File::Settings:
      // The writable root of its own, so that the shipped Sys tables stay
      // beside the program.
      return {"Own/Sys", {"QZ.ini"}};
    case File::BitValues:
      return {"Temp", {"ReadBitValue.txt"}};
    case File::RegisterValues:
      return {"Temp", {"ReadWordValue.txt"}};
  }
  return {};
}

// What a typed change of the project looks like in its file.
const char* const Typed = "/* typed here */";
const char* const OtherMark = "OtherProgram";

class FilesWritten : public plugged::PluggedTest, public ::testing::WithParamInterface<Row> {
protected:
  void SetUp() override {
    PluggedTest::SetUp();
    CopyShippedEnglish();
    const Place place = PlaceOf(GetParam().file);
    if (GetParam().file == File::Settings) SetWritableDir((dir.path() / "Own").string());
    disk = std::make_unique<FaultyDisk>(dir.path() / place.folder);
    std::cout << "[ disk     ] " << disk->How() << "\n";
    if (!disk->CanMake(Disk(GetParam().fault))) GTEST_SKIP() << "a read-only folder needs a mount when run as root";
    for (const std::string& name : place.files) targets.push_back((disk->Folder() / name).string());
  }
  void TearDown() override {
    if (disk) disk->Lift();
    EXPECT_TRUE(answers.Done()) << "dialogs expected but not seen";
    answers.Forget();
    PluggedTest::TearDown();
    disk.reset();
  }
  static FaultyDisk::Fault Disk(Fault f) {
    return f == Fault::DiskFull   ? FaultyDisk::Fault::Full
           : f == Fault::ReadOnly ? FaultyDisk::Fault::ReadOnly
                                  : FaultyDisk::Fault::None;
  }
  std::string Read(const std::string& path) const {
    return dir.read(std::filesystem::relative(path, dir.path()).string());
  }
  void WriteFile(const std::string& path, const std::string& bytes) const {
    dir.write(std::filesystem::relative(path, dir.path()).string(), bytes);
  }
  // A shown main window with the shipped English texts; its messages are
  // real message boxes, answered by `answers`.
  TEBarMDIDemoMainForm& Shown() {
    TEBarMDIDemoMainForm& w = Start();
    w.Dialogs().MessageHook = nullptr;
    w.ProjectCommands().SaveQuestionHook = nullptr;
    w.resize(1200, 900);
    return w;
  }
  // The example "Start Stop" as Project/Work.pqz, opened by File > Open.
  void OpenWork(TEBarMDIDemoMainForm& w) {
    const std::string work = (dir.path() / "Project/Work.pqz").string();
    if (!std::filesystem::exists(work)) {
      std::ifstream in(std::filesystem::path(QZ_SOURCE_DIR) / "data/QZExamples/K7A Ladder Start Stop.pqz",
                       std::ios::binary);
      WriteFile(work, std::string(std::istreambuf_iterator<char>(in), {}));
    }
    answers.File(work);
    Act(w, "dxBarButtonOpen")->trigger();
    QCoreApplication::processEvents();
    ASSERT_TRUE(answers.Done());
    ASSERT_EQ(w.windowTitle(), "Work - Norvik Arvane");
  }
  // A comment typed at the end of the IL window's text.
  static void TypeIntoIL(TEBarMDIDemoMainForm& w) {
    Act(w, "dxBarLargeButton_ViewIL")->trigger();
    TSynEditorForm* il = w.Children().ILEditorForm();
    ASSERT_NE(il, nullptr);
    w.Children().ShowChild(il);
    il->Editor->setFocus();
    QTest::keyClick(il->Editor, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(il->Editor, Qt::Key_Return);
    QTest::keyClicks(il->Editor, Typed);
    ASSERT_TRUE(w.ProjectCommands().IsProjectModified());
  }
  void Run(TEBarMDIDemoMainForm& w, const char* item) {
    QAction* action = Act(w, item);
    ASSERT_NE(action, nullptr);
    ASSERT_TRUE(action->isEnabled()) << item;
    action->trigger();
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  }
  // Waits until no dialog is open and the answers are all given.
  bool Settled() {
    return QTest::qWaitFor([&] { return answers.Done() && !QApplication::activeModalWidget(); }, 30000);
  }

  std::unique_ptr<FaultyDisk> disk;
  std::vector<std::string> targets;  // the files of the command, on the disk
  DialogAnswers answers;
};

// A project whose title marks it as another program's: the bytes another
// NewArvane (or anything else) wrote into the file.
std::string OtherProjectText() {
  std::ifstream in(std::filesystem::path(QZ_SOURCE_DIR) / "data/QZExamples/K7A IL Motion.pqz", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

TEST_P(FilesWritten, AFaultSaysWhyKeepsTheOldFileAndNothingIsCalledDoneThatIsNot) {
  const Row row = GetParam();
  const File file = row.file;
  const Fault fault = row.fault;
  const std::string& target = targets.front();
  const std::string reason = fault == Fault::ChangedOnDisk ? std::string() : disk->Reason(Disk(fault));
  const auto project = [&] {
    return file == File::ProjectSave || file == File::ProjectSaveAs || file == File::UploadedProject;
  };

  // ---- The files as they were: the old ones, the program's windows ----
  std::map<std::string, std::string> old;
  if (file == File::Settings) WriteFile(target, "[MainForm]\r\nFirstRun=0\r\nLanguage=English\r\n");
  if (file == File::UploadedProject) WriteFile(target, OtherProjectText());
  if (file == File::Pdf) WriteFile(target, "%PDF-1.4 a print made before\n");
  if (file == File::DeviceComments) WriteFile(target, "[ExportDevCmt]\r\nX7=exported before\r\n");
  if (file == File::BitMemory) WriteFile(target, "exported before\r\n");
  if (file == File::StrokeTable) WriteFile(target, "QZStrokeTable\t1\r\n90\t10\tCycloid\t8\r\n");
  if (file == File::BitValues || file == File::RegisterValues) WriteFile(target, "7\n7\n");
  if (file == File::CamCurves)
    for (const std::string& t : targets) WriteFile(t, "0\t0\r\n360\t" + t.substr(t.size() - 5, 1) + "\r\n");

  TEBarMDIDemoMainForm& w = Shown();
  TForm_MotionChart* chart = nullptr;
  QTableWidget* bits = nullptr;
  QPushButton* transfer = nullptr;  // a memory view's "Transfer"
  TForm_BitView* bitView = nullptr;
  TForm_WordView* wordView = nullptr;
  std::unique_ptr<Peer> simulator;
  TPdfPrinter pdf;  // the printer set to a PDF file
  switch (file) {
    case File::ProjectSave:
    case File::ProjectSaveAs:
      OpenWork(w);
      TypeIntoIL(w);
      break;
    case File::UploadedProject: {
      // A controller (a stand-in of pymodbus) holding a program compiled
      // here, uploaded into a new project.
      NewProject(w, 0);
      IL(w, "O100\r\nLD X0\r\nOUT Y0\r\nM102\r\n");
      Run(w, "dxBarButton_Compile");
      ASSERT_TRUE(Idle(w));
      ASSERT_TRUE(Settled());
      const std::string words = dir.write("controller.txt", w.CompileCommands().CodeText);
      Peer controller(QStringLiteral("/usr/bin/python3"),
                      {QStringLiteral(QZ_TEST_FIXTURES "/comm/modbus_controller.py"), QString::fromStdString(words)},
                      QString());
      ASSERT_NE(controller.Port(), 0) << controller.Errors();
      Connect(w, controller.Port());
      // (The program of the new project is not kept.)
      if (w.ProjectCommands().WouldAskToSave()) answers.Box(QMessageBox::No);
      Transfer(w, "dxBarLargeButton_Upload", true, false);
      ASSERT_TRUE(Settled());
      ASSERT_EQ(jobMessages, std::vector<std::string>{UploadComplete});
      ASSERT_TRUE(w.ProjectCommands().IsProjectModified());
      break;
    }
    case File::DeviceComments:
      OpenWork(w);
      Run(w, "dxBarLargeButton_DevCmtTable");
      ASSERT_NE(qobject_cast<TForm_DevCom*>(w.Children().ActiveChild()), nullptr);
      break;
    case File::BitMemory: {
      OpenWork(w);
      Run(w, "dxBarLargeButton_EditBitMem");
      auto* view = qobject_cast<TForm_BitView*>(w.Children().ActiveChild());
      ASSERT_NE(view, nullptr);
      bits = view->BitGrid;
      break;
    }
    case File::CamCurves:
    case File::StrokeTable: {
      OpenWork(w);
      Run(w, "dxBarLargeButton_AddCAMChart");
      const TMCFormInfo* record = w.Project().CamChartAt(0);
      ASSERT_NE(record, nullptr);
      chart = TProjectCamCharts::Window(*record);
      ASSERT_NE(chart, nullptr);
      w.Children().ShowChild(chart);
      if (file == File::CamCurves) {
        answers.Dialog([](QDialog& d) {
          auto& table = *qobject_cast<TForm_StrokeSetting*>(&d);
          const std::vector<std::vector<std::string>> rows = {{"180", "100", "Cycloid", "8"},
                                                              {"360", "0", "Cycloid", "8"}};
          for (size_t r = 0; r < rows.size(); ++r)
            for (size_t k = 0; k < 4; ++k) table.Table().SetCell(int(r), int(k) + TStrokeTable::ColAngle, rows[r][k]);
          QTest::mouseClick(table.findChild<QPushButton*>("cxButton_SettingCompleted"), Qt::LeftButton);
        });
        QTest::mouseClick(chart->findChild<QPushButton*>("cxButton4"), Qt::LeftButton);
        ASSERT_TRUE(Settled());
        ASSERT_FALSE(chart->Chart().Curves.Displacement.empty());
      }
      break;
    }
    case File::Pdf:
      OpenWork(w);
      Run(w, "dxBarLargeButton_ViewIL");
      CurrentPrinter().setOutputFileName(QString::fromStdString(target));
      break;
    case File::Settings:
      break;
    case File::BitValues:
    case File::RegisterValues: {
      // The memory view of the project, linked to the K7A simulator, which
      // holds values in M0-M15 and D0-D2; the job's words in boxes on screen.
      OpenWork(w);
      simulator = std::make_unique<Peer>(QStringLiteral(QZ_BIN_DIR "/Simulator/QZsimulator_K7A"), QStringList{},
                                         QStringLiteral("Listening on 127.0.0.1:"));
      ASSERT_NE(simulator->Port(), 0) << simulator->Errors();
      PymodbusOps(simulator->Port(), {"c:" + A("M3") + ":1", "w:" + A("D1") + ":1234"});
      Connect(w, simulator->Port());
      w.JobDialogs().JobMessageHook = nullptr;
      if (file == File::BitValues) {
        Run(w, "dxBarLargeButton_EditBitMem");
        bitView = qobject_cast<TForm_BitView*>(w.Children().ActiveChild());
        ASSERT_NE(bitView, nullptr);
        transfer = bitView->btn_Write;
      } else {
        Run(w, "dxBarLargeButton_EditRegMem");
        wordView = qobject_cast<TForm_WordView*>(w.Children().ActiveChild());
        ASSERT_NE(wordView, nullptr);
        transfer = wordView->btn_Transfer;
      }
      break;
    }
  }
  ASSERT_FALSE(HasFatalFailure());
  answers.boxes.clear();

  // ---- The fault ----
  if (fault == Fault::ChangedOnDisk) {
    if (file == File::Settings)
      WriteFile(target, std::string("[MainForm]\r\nFirstRun=0\r\nRecentFile0=/elsewhere/Theirs.pqz\r\n[") + OtherMark +
                            "]\r\nKept=1\r\n");
    else if (project())
      WriteFile(target, OtherProjectText());
    else
      for (const std::string& t : targets) WriteFile(t, std::string(OtherMark) + "\r\n");
  }
  for (const std::string& t : targets)
    if (std::filesystem::exists(t)) old[t] = Read(t);
  const std::vector<std::string> namesBefore = disk->Names();
  if (fault == Fault::DiskFull) disk->Fill();
  if (fault == Fault::ReadOnly) disk->MakeReadOnly();
  ASSERT_FALSE(HasFatalFailure());

  // ---- The command ----
  const std::string saveAs = (dir.path() / "Project/Copy.pqz").string();
  switch (file) {
    case File::ProjectSave:
      if (fault == Fault::ChangedOnDisk) {
        // Asked: Cancel writes nothing, Write Over It writes, Save As
        // writes another file; then a Save asks nothing.
        answers.Box(QMessageBox::Cancel);
        Run(w, "dxBarButtonSave");
        ASSERT_TRUE(Settled());
        EXPECT_EQ(Read(target), old[target]);
        EXPECT_TRUE(w.ProjectCommands().IsProjectModified());
        answers.Box(QMessageBox::Yes);
        Run(w, "dxBarButtonSave");
        ASSERT_TRUE(Settled());
        EXPECT_NE(Read(target).find(Typed), std::string::npos);
        EXPECT_FALSE(w.ProjectCommands().IsProjectModified());
        TypeIntoIL(w);
        Run(w, "dxBarButtonSave");
        ASSERT_TRUE(Settled());
        EXPECT_EQ(answers.boxes.size(), 2u);
        // Changed again by the other program: Save As.
        WriteFile(target, OtherProjectText());
        old[target] = Read(target);
        answers.Box(QMessageBox::Save);
        answers.File(saveAs);
        Run(w, "dxBarButtonSave");
      } else {
        Run(w, "dxBarButtonSave");
      }
      break;
    case File::ProjectSaveAs:
      // Over the project's own file: the dialog asks before replacing it.
      answers.FileReplacing(target);
      answers.Box(QMessageBox::Yes);
      Run(w, "dxBarButtonSaveAs");
      break;
    case File::UploadedProject:
      answers.FileReplacing(target);
      answers.Box(QMessageBox::Yes);
      Run(w, "dxBarButtonSave");
      break;
    case File::DeviceComments:
      Run(w, "dxBarLargeButton_Export");
      break;
    case File::BitMemory: {
      const QPoint from = bits->visualRect(bits->model()->index(1, 2)).center();
      const QPoint to = bits->visualRect(bits->model()->index(2, 4)).center();
      QTest::mouseClick(bits->viewport(), Qt::LeftButton, {}, from);
      QTest::mouseClick(bits->viewport(), Qt::LeftButton, Qt::ShiftModifier, to);
      QContextMenuEvent event(QContextMenuEvent::Mouse, to, bits->viewport()->mapToGlobal(to));
      QApplication::sendEvent(bits->viewport(), &event);
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      ASSERT_NE(menu, nullptr);
      QAction* item = nullptr;
      for (QAction* a : menu->actions())
        if (a->objectName() == "PopExport") item = a;
      ASSERT_NE(item, nullptr);
      QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
      break;
    }
    case File::CamCurves:
      QTest::mouseClick(chart->findChild<QPushButton*>("cxButton3"), Qt::LeftButton);
      break;
    case File::StrokeTable:
      answers.Dialog([](QDialog& d) {
        auto& table = *qobject_cast<TForm_StrokeSetting*>(&d);
        table.Table().SetCell(0, TStrokeTable::ColAngle, "360");
        table.Table().SetCell(0, TStrokeTable::ColStroke, "100");
        table.Table().SetCell(0, TStrokeTable::ColCurve, "Cycloid");
        // Clicked from a turn of their own: the box Save shows is answered
        // meanwhile.
        QTimer::singleShot(0, &table, [&table] {
          QTest::mouseClick(table.findChild<QPushButton*>("cxButton_Save"), Qt::LeftButton);
          QTest::mouseClick(table.findChild<QPushButton*>("cxButton_Cancel"), Qt::LeftButton);
        });
      });
      QTest::mouseClick(chart->findChild<QPushButton*>("cxButton4"), Qt::LeftButton);
      break;
    case File::Pdf:
      answers.Dialog([](QDialog& d) {
        auto* preview = qobject_cast<TForm_PrintPreview*>(&d);
        ASSERT_NE(preview, nullptr);
        QTimer::singleShot(0, preview, [preview] {
          QTest::mouseClick(preview->cxButton_Print, Qt::LeftButton);
          QTest::mouseClick(preview->cxButton_Close, Qt::LeftButton);
        });
      });
      Run(w, "dxBarButtonPrint");
      break;
    case File::Settings:
      Run(w, "dxBarButtonExit");
      break;
    case File::BitValues:
    case File::RegisterValues:
      // Transfer: Read, the first range only (M0-M999, D0-D999).
      answers.Dialog([](QDialog& d) {
        auto& ranges = *qobject_cast<TForm_DevNumComm*>(&d);
        QTest::mouseClick(ranges.ReadPlcReg_Rdo, Qt::LeftButton);
        for (QCheckBox* box : {ranges.CheckBox_M1000, ranges.CheckBox_M3001, ranges.CheckBox_D1000,
                               ranges.CheckBox_D3000, ranges.CheckBox_D4096})
          if (box->isVisible() && box->isChecked()) QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, 8));
        QCheckBox* first = ranges.CheckBox_M0->isVisible() ? ranges.CheckBox_M0 : ranges.CheckBox_D0;
        if (!first->isChecked()) QTest::mouseClick(first, Qt::LeftButton, {}, QPoint(8, 8));
        QTest::mouseClick(ranges.btn_OK, Qt::LeftButton);
      });
      QTest::mouseClick(transfer, Qt::LeftButton);
      ASSERT_TRUE(Idle(w));
      break;
  }
  ASSERT_TRUE(Settled()) << ::testing::PrintToString(answers.boxes);
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  std::vector<std::string> said = answers.boxes;
  // What the memory view shows of M3 or D1, which the simulator holds on
  // (as "ON" and "1234").
  const std::string shown = bitView    ? bitView->BitGrid->Cell(3, 0).toStdString()
                            : wordView ? wordView->RegGrid->Cell(1, 0).toStdString()
                                       : std::string();
  if (file == File::Settings)
    for (QMessageBox* box : mwtest::VisibleBoxes()) said.push_back(box->text().toStdString());
  disk->Lift();

  // ---- What the user was told, what is on the disk ----
  const std::string path = target;
  if (fault != Fault::ChangedOnDisk) {
    std::string failure;
    switch (file) {
      case File::ProjectSave:
      case File::ProjectSaveAs:
      case File::UploadedProject:
        failure = "Save failed!!\n\n" + path + "\n";
        break;
      case File::DeviceComments:
        failure = "Export fail! " + path + "\n";
        break;
      case File::BitMemory:
        failure = "The selected devices could not be exported to " + path + " (";
        break;
      case File::CamCurves:
        failure = "The CAM curves were not exported: ";
        break;
      case File::StrokeTable:
        failure = "The stroke table was not saved: ";
        break;
      case File::Pdf:
        failure = "The PDF file " + path + " could not be written: " + reason + ".";
        break;
      case File::Settings:
        failure = "The settings were not saved: ";
        break;
      case File::BitValues:
      case File::RegisterValues:
        failure = "The values were read from QZ, but could not be shown: cannot write " + path + ": " + reason + ".";
        break;
    }
    // (Save As and the upload's save: the file dialog's question whether
    // to replace the file first.)
    const size_t asked = file == File::ProjectSaveAs || file == File::UploadedProject ? 1 : 0;
    ASSERT_EQ(said.size(), asked + 1) << ::testing::PrintToString(said);
    if (asked) {
      EXPECT_NE(said[0].find("already exists"), std::string::npos) << said[0];
    }
    EXPECT_EQ(said.back().rfind(failure, 0), 0u) << said.back();
    EXPECT_NE(said.back().find(reason), std::string::npos) << "no reason given: " << said.back();
    for (const std::string& t : targets) EXPECT_EQ(Read(t), old[t]) << t;
    EXPECT_EQ(disk->Names(), namesBefore) << "a file left beside the old one";
    // A memory view does not show the old file's values as read.
    if (bitView || wordView) {
      EXPECT_NE(shown, bitView ? "ON" : "1234");
    }
    if (project()) {
      EXPECT_TRUE(w.ProjectCommands().IsProjectModified());
      EXPECT_FALSE(w.ProjectCommands().SaveConfirmed);
    }
    return;
  }

  // A file another program changed: written over where the user said so.
  switch (file) {
    case File::ProjectSave: {
      ASSERT_EQ(said.size(), 3u) << ::testing::PrintToString(said);
      const std::string question = "The project file " + path +
                                   " was changed by another program since it was opened or last saved here. "
                                   "Writing over it drops those changes.";
      for (const std::string& s : said) EXPECT_EQ(s, question);
      // Save As wrote the other file; the changed one is as the other
      // program left it.
      EXPECT_EQ(Read(target), old[target]);
      EXPECT_NE(dir.read("Project/Copy.pqz").find(Typed), std::string::npos);
      EXPECT_EQ(w.windowTitle(), "Copy - Norvik Arvane");
      EXPECT_FALSE(w.ProjectCommands().IsProjectModified());
      break;
    }
    case File::ProjectSaveAs:
    case File::UploadedProject:
      ASSERT_EQ(said.size(), 1u) << ::testing::PrintToString(said);
      EXPECT_NE(said[0].find("already exists"), std::string::npos) << said[0];
      EXPECT_NE(Read(target), old[target]);
      EXPECT_NE(Read(target).find(file == File::UploadedProject ? "LD X0" : Typed), std::string::npos);
      EXPECT_FALSE(w.ProjectCommands().IsProjectModified());
      break;
    case File::DeviceComments:
      EXPECT_EQ(said, std::vector<std::string>{"The device comments were exported to " + path});
      EXPECT_NE(Read(target).find("X0=Start button"), std::string::npos) << Read(target);
      break;
    case File::BitMemory:
      EXPECT_EQ(said, std::vector<std::string>{"The selected devices were exported to " + path});
      break;
    case File::CamCurves:
      EXPECT_EQ(said, std::vector<std::string>{"The CAM curves were exported to " + disk->Folder().string() +
                                               ": Data_S.txt, Data_V.txt and Data_A.txt"});
      break;
    case File::StrokeTable:
      EXPECT_EQ(said, std::vector<std::string>{"Stroke table saved to " + path});
      EXPECT_NE(Read(target).find("360\t100\tCycloid"), std::string::npos);
      break;
    case File::Pdf:
      ASSERT_EQ(said.size(), 1u) << ::testing::PrintToString(said);
      EXPECT_EQ(said[0].rfind("Pages printed into the PDF file " + path + ": ", 0), 0u) << said[0];
      EXPECT_TRUE(PdfFileIsWhole(Read(target)));
      EXPECT_GT(PdfPages(QString::fromStdString(target)), 0);
      break;
    case File::BitValues:
    case File::RegisterValues:
      EXPECT_EQ(said, std::vector<std::string>{"Reading complete!"});
      EXPECT_NE(Read(target), "7\n7\n");
      EXPECT_EQ(shown, file == File::BitValues ? "ON" : "1234");
      break;
    case File::Settings: {
      EXPECT_TRUE(said.empty()) << said.front();
      const std::string written = Read(target);
      EXPECT_NE(written.find(std::string("[") + OtherMark + "]"), std::string::npos) << written;
      EXPECT_NE(written.find("Kept=1"), std::string::npos) << written;
      EXPECT_EQ(written.find("Theirs.pqz"), std::string::npos) << written;
      break;
    }
  }
  if (!project() && file != File::Settings)
    for (const std::string& t : targets) EXPECT_NE(Read(t), old[t]) << t;
  // No temporary file is left (the project's lock is no such file).
  for (const std::string& name : disk->Names())
    if (name.front() == '.') EXPECT_EQ(name.substr(name.size() - 5), ".lock") << name;
}

INSTANTIATE_TEST_SUITE_P(MainWindow, FilesWritten, ::testing::ValuesIn(Rows()),
                         [](const ::testing::TestParamInfo<Row>& info) { return RowName(info.param); });
