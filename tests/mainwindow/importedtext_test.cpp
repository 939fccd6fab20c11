// A text file NewArvane imports is read as the text it holds: UTF-8, or
// the code page of the language it was written in (GBK for Simplified
// Chinese, Big5 for Traditional Chinese; under English the one of the two
// it reads in) — or, when its bytes are text in neither, refused with the
// first line that does not decode named and nothing changed; never shown as
// characters it does not hold. A row per importer (device comments, the
// monitor table's clipboard file, the memory views, the CAM curves, the
// stroke table, G-code) × the file's code page and the language in use,
// judged by what the project, the table or the chart then holds.
#include <Qsci/qsciscintilla.h>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <filesystem>

#include "bitviewform.h"
#include "devcomform.h"
#include "dialoganswers.h"
#include "monitortable.h"
#include "monitortableform.h"
#include "motionchartform.h"
#include "pluggedwindows.h"
#include "projectcamcharts.h"
#include "strokesettingform.h"
#include "syneditorform.h"

namespace {

using W = TEBarMDIDemoMainForm;

enum class Importer { DeviceComments, MonitorTableFile, BitMemory, CamCurves, StrokeTable, GCode };
enum class Bytes { Gbk, Big5, NoCodePage };

struct TImportedTextRow {
  const char* name;
  Importer importer;
  Bytes bytes;
  const char* language;  // the language in use
};

void PrintTo(const TImportedTextRow& row, std::ostream* os) { *os << row.name; }

const char* const English = "English";
const char* const Simplified = "Simplified Chinese";
const char* const Traditional = "Traditional Chinese";

const TImportedTextRow Rows[] = {
    {"DeviceCommentsGbkUnderSimplifiedChinese", Importer::DeviceComments, Bytes::Gbk, Simplified},
    {"DeviceCommentsBig5UnderTraditionalChinese", Importer::DeviceComments, Bytes::Big5, Traditional},
    {"DeviceCommentsGbkUnderEnglish", Importer::DeviceComments, Bytes::Gbk, English},
    {"DeviceCommentsBig5UnderEnglish", Importer::DeviceComments, Bytes::Big5, English},
    {"DeviceCommentsOfNoCodePage", Importer::DeviceComments, Bytes::NoCodePage, Simplified},
    {"MonitorTableFileGbkUnderSimplifiedChinese", Importer::MonitorTableFile, Bytes::Gbk, Simplified},
    {"MonitorTableFileOfNoCodePage", Importer::MonitorTableFile, Bytes::NoCodePage, Traditional},
    {"BitMemoryOfNoCodePage", Importer::BitMemory, Bytes::NoCodePage, Simplified},
    {"CamCurvesGbkUnderSimplifiedChinese", Importer::CamCurves, Bytes::Gbk, Simplified},
    {"CamCurvesOfNoCodePage", Importer::CamCurves, Bytes::NoCodePage, Simplified},
    {"StrokeTableBig5UnderTraditionalChinese", Importer::StrokeTable, Bytes::Big5, Traditional},
    {"StrokeTableOfNoCodePage", Importer::StrokeTable, Bytes::NoCodePage, Traditional},
    {"GCodeGbkUnderSimplifiedChinese", Importer::GCode, Bytes::Gbk, Simplified},
    {"GCodeOfNoCodePage", Importer::GCode, Bytes::NoCodePage, Simplified},
};

// "Start button" and "Stop" in each code page, as UTF-8 they read.
const char* const GbkStart = "\xC6\xF4\xB6\xAF\xB0\xB4\xC5\xA5";
const char* const GbkStop = "\xCD\xA3\xD6\xB9";
const char* const Big5Start = "\xB1\xD2\xB0\xCA\xAB\xF6\xB6\x73";
const char* const Big5Stop = "\xB0\xB1\xA4\xEE";
const char* const SimplifiedStart = "启动按钮";
const char* const TraditionalStart = "啟動按鈕";
// Bytes no text holds here: a lead byte of GBK and Big5 before a blank,
// which follows no lead byte (and is no UTF-8 either).
const char* const NoText = "\xC6 ";

class ImportedText : public plugged::PluggedTest, public ::testing::WithParamInterface<TImportedTextRow> {
public:
  static void Settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  }
  bool Settled() {
    return QTest::qWaitFor([&] { return answers.Done() && !QApplication::activeModalWidget(); }, 30000);
  }
  mwtest::DialogAnswers answers;
};

}  // namespace

TEST_P(ImportedText, IsReadInItsCodePageOrRefusedWithTheLineThatIsNoText) {
  const TImportedTextRow& row = GetParam();
  const bool gbk = row.bytes == Bytes::Gbk;
  const char* start = gbk ? GbkStart : Big5Start;
  const char* stop = gbk ? GbkStop : Big5Stop;
  const std::string readStart = gbk ? SimplifiedStart : TraditionalStart;
  const bool refused = row.bytes == Bytes::NoCodePage;
  // The line of the file that is no text (its number from 1) and its text
  // up to the bytes that are none.
  int badLine = 0;
  std::string badText;
  std::string path;

  W& w = Start();
  w.Dialogs().MessageHook = nullptr;  // real message boxes
  ASSERT_TRUE(w.ProjectCommands().OpenProjectFile(WriteStartStopExample()));
  w.Language().currentLanguage = row.language;
  Settle();
  std::string commentBefore;
  w.Project().GetDevComment("X0", commentBefore);
  answers.boxes.clear();

  switch (row.importer) {
    case Importer::DeviceComments: {
      const std::string text = std::string("[ExportDevCmt]\r\nX0=") +
                               (refused ? std::string("Start") + NoText : start) + "\r\nX1=" + stop + "\r\n";
      path = dir.write("DevCmtData/DevCmtData.txt", text);
      badLine = 2;
      badText = "X0=Start";
      Act(w, "dxBarLargeButton_DevCmtTable")->trigger();
      Settle();
      ASSERT_NE(qobject_cast<TForm_DevCom*>(w.Children().ActiveChild()), nullptr);
      Act(w, "dxBarLargeButton_Import")->trigger();
      ASSERT_TRUE(Settled());
      std::string comment;
      w.Project().GetDevComment("X0", comment);
      EXPECT_EQ(comment, refused ? commentBefore : readStart);
      break;
    }
    case Importer::MonitorTableFile: {
      const std::string text = std::string("<MON_FORM>\r\nX0\tBin\r\n/*\r\n") +
                               (refused ? std::string("Start") + NoText : start) + "\r\n*/\r\n</MON_FORM>\r\n";
      path = dir.write("Temp/MTClipboard.txt", text);
      badLine = 4;
      badText = "Start";
      TForm1* table = NewMonitorTable(w, "Inputs");
      ASSERT_NE(table, nullptr);
      // The system clipboard empty: the paste takes the clipboard file.
      QGuiApplication::clipboard()->clear();
      Act(w, "dxBarButtonPaste")->trigger();
      ASSERT_TRUE(Settled());
      std::string comment;
      w.Project().GetDevComment("X0", comment);
      EXPECT_EQ(comment, refused ? commentBefore : readStart);
      EXPECT_EQ(table->GetRowDevice(0), refused ? "" : "X0");
      break;
    }
    case Importer::BitMemory: {
      path = dir.write("EditDevData/BitDevData.txt", std::string("Start") + NoText + "\r\n");
      badLine = 1;
      badText = "Start";
      Act(w, "dxBarLargeButton_EditBitMem")->trigger();
      Settle();
      auto* view = qobject_cast<TForm_BitView*>(w.Children().ActiveChild());
      ASSERT_NE(view, nullptr);
      view->PopImport->trigger();
      ASSERT_TRUE(Settled());
      break;
    }
    case Importer::CamCurves:
    case Importer::StrokeTable: {
      Act(w, "dxBarLargeButton_AddCAMChart")->trigger();
      Settle();
      const TMCFormInfo* record = w.Project().CamChartAt(0);
      ASSERT_NE(record, nullptr);
      TForm_MotionChart* chart = TProjectCamCharts::Window(*record);
      ASSERT_NE(chart, nullptr);
      w.Children().ShowChild(chart);
      if (row.importer == Importer::CamCurves) {
        // Points, each with a note in a third field.
        path =
            dir.write("CAMData/Data_S.txt", std::string("0\t0\t") + start + "\r\n180\t50\t" +
                                                (refused ? std::string("Half") + NoText : stop) + "\r\n360\t100\r\n");
        badLine = 2;
        badText = "180\t50\tHalf";
        QTest::mouseClick(chart->findChild<QPushButton*>("cxButton5"), Qt::LeftButton);
        ASSERT_TRUE(Settled());
        EXPECT_EQ(chart->Chart().Curves.Displacement.empty(), refused);
        break;
      }
      path = dir.write("Temp/StrokeTable.txt", std::string("QZStrokeTable\t1\r\n0\t180\t100\t") +
                                                   (refused ? std::string("Cyc") + NoText : start) + "\t8\r\n");
      badLine = 2;
      badText = "0\t180\t100\tCyc";
      bool ran = false;
      plugged::WhenModal<TForm_StrokeSetting>(timers, [&](TForm_StrokeSetting* d) {
        ran = true;
        QTest::mouseClick(d->findChild<QPushButton*>("cxButton_Load"), Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !answers.boxes.empty() || !refused; }, 30000));
        EXPECT_EQ(d->Table().Cell(0, TStrokeTable::ColCurve), refused ? "" : readStart);
        QTest::mouseClick(d->findChild<QPushButton*>("cxButton_Cancel"), Qt::LeftButton);
      });
      QTest::mouseClick(chart->findChild<QPushButton*>("cxButton4"), Qt::LeftButton);
      ASSERT_TRUE(Settled());
      EXPECT_TRUE(ran);
      break;
    }
    case Importer::GCode: {
      path = dir.write("GCode/part.nc", std::string("G90\r\nG00 X0 Y0 (") + start + ")\r\nG01 X10 Y0 F500 (" +
                                            (refused ? std::string("Cut") + NoText : stop) + ")\r\nM2\r\n");
      badLine = 3;
      badText = "G01 X10 Y0 F500 (Cut";
      answers.File(path);
      Act(w, "dxBarLargeButton__GcodeImport")->trigger();
      ASSERT_TRUE(Settled());
      TSynEditorForm* il = w.Children().ILEditorForm();
      const std::string text = il ? il->GetILText() : std::string();
      // The motion program made of it, or the project as it was.
      EXPECT_EQ(text.find("OX0\r\n") != std::string::npos, !refused) << text;
      EXPECT_EQ(w.windowTitle().contains(QStringLiteral("Start Stop")), refused);
      break;
    }
  }

  if (!refused) {
    for (const std::string& said : answers.boxes) EXPECT_EQ(said.find("Import fail!"), std::string::npos) << said;
    return;
  }
  const std::string why = "The line is neither UTF-8 text nor text of the code page " +
                          std::string(row.language == std::string(Simplified) ? "GBK" : "Big5") +
                          ", that of the language in use: the file was written in another one";
  ASSERT_FALSE(answers.boxes.empty());
  const std::string& said = answers.boxes.back();
  EXPECT_NE(said.find("Line " + std::to_string(badLine) + ": \"" + badText + "...\"\n" + why), std::string::npos)
      << said;
  EXPECT_EQ(said.find('\xFF'), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(MainWindow, ImportedText, ::testing::ValuesIn(Rows),
                         [](const ::testing::TestParamInfo<TImportedTextRow>& info) { return info.param.name; });
