// The CAM curves an export writes are one set: Data_S.txt, Data_V.txt and
// Data_A.txt (ExData_… for Export Speed Data) are all new or all as they
// were, whichever file of the set meets the fault, and the words say which.
// A row per export × file of the set × fault: the disk full while that file
// is written (a tmpfs of its own, filled to the byte before it), or that
// file refused when it is put in place (a folder stands at its name, so its
// rename fails after the files before it were renamed). Judged by the bytes
// on the disk.
#include <QPushButton>
#include <QTest>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>

#include "curvefiles.h"
#include "dialoganswers.h"
#include "faultydisk.h"
#include "motionchartform.h"
#include "pluggedwindows.h"
#include "projectcamcharts.h"
#include "strokesettingform.h"

namespace {

using mwtest::DialogAnswers;
using mwtest::FaultyDisk;

enum class Fault { None, DiskFullAtItsWrite, RefusedAtItsRename };

struct TExportRow {
  const char* name;
  const char* prefix;  // "Data_" (Export) or "ExData_" (Export Speed Data)
  int file;            // 0 S, 1 V, 2 A: the file that meets the fault
  Fault fault;
};

void PrintTo(const TExportRow& row, std::ostream* os) { *os << row.name; }

const TExportRow Rows[] = {
    {"ExportWritten", "Data_", 0, Fault::None},
    {"ExportDiskFullAtS", "Data_", 0, Fault::DiskFullAtItsWrite},
    {"ExportDiskFullAtV", "Data_", 1, Fault::DiskFullAtItsWrite},
    {"ExportDiskFullAtA", "Data_", 2, Fault::DiskFullAtItsWrite},
    {"ExportRefusedAtS", "Data_", 0, Fault::RefusedAtItsRename},
    {"ExportRefusedAtV", "Data_", 1, Fault::RefusedAtItsRename},
    {"ExportRefusedAtA", "Data_", 2, Fault::RefusedAtItsRename},
    {"SpeedDataDiskFullAtV", "ExData_", 1, Fault::DiskFullAtItsWrite},
    {"SpeedDataRefusedAtA", "ExData_", 2, Fault::RefusedAtItsRename},
};

const char* const Suffixes[3] = {"S.txt", "V.txt", "A.txt"};

class CamExportSet : public plugged::PluggedTest, public ::testing::WithParamInterface<TExportRow> {
protected:
  void TearDown() override {
    if (disk) disk->Lift();
    EXPECT_TRUE(answers.Done()) << "dialogs expected but not seen";
    answers.Forget();
    PluggedTest::TearDown();
    disk.reset();
  }
  std::unique_ptr<FaultyDisk> disk;
  DialogAnswers answers;
};

}  // namespace

TEST_P(CamExportSet, WritesTheThreeFilesOrNoneAndSaysWhich) {
  const TExportRow row = GetParam();
  CopyShippedEnglish();
  disk = std::make_unique<FaultyDisk>(dir.path() / "CAMData");
  std::cout << "[ disk     ] " << disk->How() << "\n";
  if (row.fault == Fault::DiskFullAtItsWrite && !disk->CanFillToAByte())
    GTEST_SKIP() << "a disk full at a given file needs a tmpfs of its own (run as root)";
  std::vector<std::string> targets;
  for (const char* suffix : Suffixes) targets.push_back((disk->Folder() / (std::string(row.prefix) + suffix)).string());
  // The set of the export before.
  for (const std::string& t : targets)
    dir.write(std::filesystem::relative(t, dir.path()).string(), "0\t0\r\n360\t7\r\n");
  if (row.fault == Fault::RefusedAtItsRename) {
    // A folder where the file is: its old bytes are the folder's.
    std::filesystem::remove(targets[size_t(row.file)]);
    std::filesystem::create_directories(targets[size_t(row.file)] + "/inside");
  }

  TEBarMDIDemoMainForm& w = Start();
  w.Dialogs().MessageHook = nullptr;  // real message boxes
  ASSERT_TRUE(w.ProjectCommands().OpenProjectFile(WriteStartStopExample()));
  Act(w, "dxBarLargeButton_AddCAMChart")->trigger();
  const TMCFormInfo* record = w.Project().CamChartAt(0);
  ASSERT_NE(record, nullptr);
  TForm_MotionChart* chart = TProjectCamCharts::Window(*record);
  ASSERT_NE(chart, nullptr);
  w.Children().ShowChild(chart);
  // Curves of many points: each file larger than a page of the disk.
  answers.Dialog([](QDialog& d) {
    auto& table = *qobject_cast<TForm_StrokeSetting*>(&d);
    const std::vector<std::vector<std::string>> rows = {{"180", "100", "Cycloid", "1000"},
                                                        {"360", "0", "Cycloid", "1000"}};
    for (size_t r = 0; r < rows.size(); ++r)
      for (size_t k = 0; k < 4; ++k) table.Table().SetCell(int(r), int(k) + TStrokeTable::ColAngle, rows[r][k]);
    QTest::mouseClick(table.findChild<QPushButton*>("cxButton_SettingCompleted"), Qt::LeftButton);
  });
  QTest::mouseClick(chart->findChild<QPushButton*>("cxButton4"), Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return answers.Done() && !QApplication::activeModalWidget(); }, 30000));
  const TCamCurves& curves = chart->Chart().Curves;
  const std::string written[3] = {CurveFileText(curves.Displacement), CurveFileText(curves.Velocity),
                                  CurveFileText(curves.Acceleration)};
  for (const std::string& bytes : written) ASSERT_GT(bytes.size(), 16384u);
  answers.boxes.clear();

  std::map<std::string, std::string> old;
  for (const std::string& t : targets)
    if (std::filesystem::is_regular_file(t)) old[t] = dir.read(std::filesystem::relative(t, dir.path()).string());
  const std::vector<std::string> namesBefore = disk->Names();
  if (row.fault == Fault::DiskFullAtItsWrite) {
    // Room for the files before it and half of it.
    size_t room = written[row.file].size() / 2;
    for (int k = 0; k < row.file; ++k) room += (written[k].size() + 4095) / 4096 * 4096;
    disk->FillLeaving(room);
    ASSERT_FALSE(HasFatalFailure());
  }

  QTest::mouseClick(
      chart->findChild<QPushButton*>(row.prefix == std::string("Data_") ? "cxButton3" : "cxButton_ExportSpeed"),
      Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return answers.Done() && !QApplication::activeModalWidget(); }, 30000));
  disk->Lift();

  const std::string names = std::string(row.prefix) + "S.txt, " + row.prefix + "V.txt and " + row.prefix + "A.txt";
  ASSERT_EQ(answers.boxes.size(), 1u) << ::testing::PrintToString(answers.boxes);
  const std::string& said = answers.boxes.front();
  if (row.fault == Fault::None) {
    EXPECT_EQ(said, "The CAM curves were exported to " + disk->Folder().string() + ": " + names);
    for (int k = 0; k < 3; ++k)
      EXPECT_EQ(dir.read(std::filesystem::relative(targets[k], dir.path()).string()), written[k]) << targets[k];
  } else {
    // Why, naming the file that met the fault; then which set is there.
    const std::string reason =
        row.fault == Fault::DiskFullAtItsWrite
            ? "cannot write " + targets[size_t(row.file)] + ": " + disk->Reason(FaultyDisk::Fault::Full)
            : "cannot replace " + targets[size_t(row.file)] + ": " + std::strerror(EISDIR);
    EXPECT_EQ(said, "The CAM curves were not exported: " + reason + "\n" + names + " are those of the export before.");
    for (const std::string& t : targets) {
      if (old.count(t))
        EXPECT_EQ(dir.read(std::filesystem::relative(t, dir.path()).string()), old[t]) << t;
      else
        EXPECT_TRUE(std::filesystem::is_directory(t)) << t;
    }
  }
  // Nothing left beside the set: no temporary file, no kept old file.
  EXPECT_EQ(disk->Names(), namesBefore);
}

INSTANTIATE_TEST_SUITE_P(MainWindow, CamExportSet, ::testing::ValuesIn(Rows),
                         [](const ::testing::TestParamInfo<TExportRow>& info) { return info.param.name; });
