// A text file NewArvane reads, or text another program put on the
// clipboard, is read in the code page it was written in: a byte-order mark
// (UTF-8, UTF-16) is no character of it, UTF-16 is read as UTF-16, a legacy
// page whatever the language in use — or, when its bytes are text in no
// page, it is refused with the first line that is none named and nothing
// changed; never read as characters it does not hold. A few words whose
// bytes do not settle their page are read only in the page the person
// chooses in the code page dialog, which shows each page it may be with the
// line as that page reads it; Cancel refuses them, naming the pages. UTF-16
// behind its mark that is damaged is refused with its line. A row per
// reader (device comments, the monitor table's clipboard file and pasted
// text, the memory views, the CAM curves, the stroke table, G-code) × the
// pages that matter to its path, under each language, judged by what the
// project, the table, the view or the chart then holds, and by the words
// shown.
#include <Qsci/qsciscintilla.h>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QStringEncoder>
#include <QTest>
#include <filesystem>

#include <QTreeWidget>

#include "bitviewform.h"
#include "codepagechooser.h"
#include "devcomform.h"
#include "dialoganswers.h"
#include "monitortable.h"
#include "monitortableform.h"
#include "motionchartform.h"
#include "pluggedwindows.h"
#include "projectcamcharts.h"
#include "strokesettingform.h"
#include "syneditorform.h"
#include "textutils.h"
#include "wordmemory.h"
#include "wordviewform.h"

namespace {

using W = TEBarMDIDemoMainForm;

enum class Reader {
  DeviceComments,
  MonitorTableFile,
  MonitorPastedText,
  WordMemory,
  BitMemory,
  CamCurves,
  StrokeTable,
  GCode
};
// How the file's bytes are written: UTF-8 or UTF-16 behind their
// byte-order mark, a legacy page, bytes no page reads as text, or (G-code)
// text none of whose lines is a program's; a few words in a page their
// bytes do not settle (KOI8-R "тест вода", ISO-8859-2 "Wyłącznik",
// windows-1252 "Temp 20°C" and "Weg 5µm"); UTF-16 behind its mark cut short
// by a byte, or holding a lone surrogate.
enum class Bytes {
  Utf8WithMark,
  Utf16Le,
  Utf16Be,
  Gbk,
  Big5,
  French,
  NoText,
  NoProgramLine,
  Koi8r,
  Polish,
  Degrees,
  Micro,
  Utf16LeCutShort,
  Utf16BeLoneSurrogate
};

struct TImportedTextRow {
  const char* name;
  Reader reader;
  Bytes bytes;
  const char* language;  // the language in use
  // The page chosen in the code page dialog, where it comes; none: Cancel.
  const char* chosen = nullptr;
};

void PrintTo(const TImportedTextRow& row, std::ostream* os) { *os << row.name; }

const char* const English = "English";
const char* const Simplified = "Simplified Chinese";
const char* const Traditional = "Traditional Chinese";

const TImportedTextRow Rows[] = {
    {"DeviceCommentsUtf16Le", Reader::DeviceComments, Bytes::Utf16Le, Simplified},
    {"DeviceCommentsBig5UnderSimplifiedChinese", Reader::DeviceComments, Bytes::Big5, Simplified},
    {"DeviceCommentsOfNoCodePage", Reader::DeviceComments, Bytes::NoText, Simplified},
    {"MonitorTableFileUtf8WithMark", Reader::MonitorTableFile, Bytes::Utf8WithMark, Traditional},
    {"MonitorTableFileUtf16Be", Reader::MonitorTableFile, Bytes::Utf16Be, English},
    {"MonitorTableFileBig5UnderSimplifiedChinese", Reader::MonitorTableFile, Bytes::Big5, Simplified},
    {"MonitorTableFileOfNoCodePage", Reader::MonitorTableFile, Bytes::NoText, Traditional},
    {"MonitorPastedTextUtf16Le", Reader::MonitorPastedText, Bytes::Utf16Le, Traditional},
    {"MonitorPastedTextGbkUnderTraditionalChinese", Reader::MonitorPastedText, Bytes::Gbk, Traditional},
    {"MonitorPastedTextOfNoCodePage", Reader::MonitorPastedText, Bytes::NoText, English},
    {"WordMemoryUtf8WithMark", Reader::WordMemory, Bytes::Utf8WithMark, English},
    {"WordMemoryUtf16Be", Reader::WordMemory, Bytes::Utf16Be, Simplified},
    {"BitMemoryOfNoCodePage", Reader::BitMemory, Bytes::NoText, Simplified},
    {"CamCurvesUtf8WithMark", Reader::CamCurves, Bytes::Utf8WithMark, Simplified},
    {"CamCurvesUtf16Le", Reader::CamCurves, Bytes::Utf16Le, Traditional},
    {"CamCurvesWindows1252UnderSimplifiedChinese", Reader::CamCurves, Bytes::French, Simplified},
    {"CamCurvesOfNoCodePage", Reader::CamCurves, Bytes::NoText, Simplified},
    {"StrokeTableUtf8WithMark", Reader::StrokeTable, Bytes::Utf8WithMark, English},
    {"StrokeTableUtf16Be", Reader::StrokeTable, Bytes::Utf16Be, Simplified},
    {"StrokeTableGbkUnderTraditionalChinese", Reader::StrokeTable, Bytes::Gbk, Traditional},
    {"StrokeTableOfNoCodePage", Reader::StrokeTable, Bytes::NoText, Traditional},
    {"GCodeUtf16Le", Reader::GCode, Bytes::Utf16Le, Simplified},
    {"GCodeOfNoCodePage", Reader::GCode, Bytes::NoText, Simplified},
    {"GCodeOfNoProgramLine", Reader::GCode, Bytes::NoProgramLine, English},
    {"DeviceCommentsKoi8rUnderEnglish", Reader::DeviceComments, Bytes::Koi8r, English, "KOI8-R"},
    {"MonitorPastedTextKoi8rUnderSimplifiedChinese", Reader::MonitorPastedText, Bytes::Koi8r, Simplified, "KOI8-R"},
    {"StrokeTableKoi8rUnderTraditionalChinese", Reader::StrokeTable, Bytes::Koi8r, Traditional},
    {"MonitorTableFileIso88592UnderEnglish", Reader::MonitorTableFile, Bytes::Polish, English, "ISO-8859-2"},
    {"DeviceCommentsIso88592UnderSimplifiedChinese", Reader::DeviceComments, Bytes::Polish, Simplified},
    {"StrokeTableIso88592UnderTraditionalChinese", Reader::StrokeTable, Bytes::Polish, Traditional, "ISO-8859-2"},
    {"DeviceCommentsDegreesUnderEnglish", Reader::DeviceComments, Bytes::Degrees, English, "windows-1252"},
    {"StrokeTableDegreesUnderSimplifiedChinese", Reader::StrokeTable, Bytes::Degrees, Simplified, "windows-1252"},
    {"MonitorPastedTextDegreesUnderTraditionalChinese", Reader::MonitorPastedText, Bytes::Degrees, Traditional,
     "windows-1252"},
    {"MonitorTableFileMicroUnderEnglish", Reader::MonitorTableFile, Bytes::Micro, English},
    {"DeviceCommentsMicroUnderSimplifiedChinese", Reader::DeviceComments, Bytes::Micro, Simplified, "windows-1252"},
    {"DeviceCommentsMicroUnderTraditionalChinese", Reader::DeviceComments, Bytes::Micro, Traditional,
     "windows-1252"},
    {"DeviceCommentsUtf16LeCutShortByAByte", Reader::DeviceComments, Bytes::Utf16LeCutShort, Traditional},
    {"MonitorTableFileUtf16BeWithALoneSurrogate", Reader::MonitorTableFile, Bytes::Utf16BeLoneSurrogate, English},
};

// The page the row's few words are in, where their bytes do not settle it.
const char* UnsettledPage(Bytes bytes) {
  switch (bytes) {
    case Bytes::Koi8r:
      return "KOI8-R";
    case Bytes::Polish:
      return "ISO-8859-2";
    case Bytes::Degrees:
    case Bytes::Micro:
      return "windows-1252";
    default:
      return nullptr;
  }
}

bool Damaged(Bytes bytes) { return bytes == Bytes::Utf16LeCutShort || bytes == Bytes::Utf16BeLoneSurrogate; }

// A character that stands for the lone surrogate in the text written.
const char* const LoneSurrogate = "\xEE\x80\x80";

// The text a row's file holds where it holds words of a language: in UTF,
// words of every language; in a legacy page, its language's ("Start
// button", "Emergency stop on").
std::string WordsOf(Bytes bytes) {
  switch (bytes) {
    case Bytes::Gbk:
      return "启动按钮";
    case Bytes::Big5:
      return "啟動按鈕";
    case Bytes::French:
      return "Arrêt d'urgence activé";
    case Bytes::Koi8r:
      return "тест вода";
    case Bytes::Polish:
      return "Wyłącznik";
    case Bytes::Degrees:
      return "Temp 20°C";
    case Bytes::Micro:
      return "Weg 5µm";
    case Bytes::Utf16BeLoneSurrogate:
      return std::string("Start") + LoneSurrogate;
    default:
      return "Größe 启动按钮 啟動按鈕";
  }
}

// Bytes no page reads as text: a byte no page defines, then a control
// character.
const char* const NoText = "\x81\x01";

std::string Encoded(const char* page, const std::string& utf8) {
  QStringEncoder encoder(page);
  const QByteArray bytes = encoder.encode(QString::fromUtf8(utf8));
  return std::string(bytes.constData(), size_t(bytes.size()));
}

// The file's bytes of its text.
std::string FileBytes(Bytes bytes, const std::string& text) {
  switch (bytes) {
    case Bytes::Utf8WithMark:
      return "\xEF\xBB\xBF" + text;
    case Bytes::Utf16Le:
      return "\xFF\xFE" + Encoded("UTF-16LE", text);
    case Bytes::Utf16Be:
      return "\xFE\xFF" + Encoded("UTF-16BE", text);
    case Bytes::Gbk:
      return Encoded("GBK", text);
    case Bytes::Big5:
      return Encoded("Big5", text);
    case Bytes::French:
      return Encoded("windows-1252", text);
    case Bytes::Koi8r:
    case Bytes::Polish:
    case Bytes::Degrees:
    case Bytes::Micro:
      return Encoded(UnsettledPage(bytes), text);
    case Bytes::Utf16LeCutShort: {
      const std::string whole = "\xFF\xFE" + Encoded("UTF-16LE", text);
      return whole.substr(0, whole.size() - 1);
    }
    case Bytes::Utf16BeLoneSurrogate: {
      std::string bytes = "\xFE\xFF" + Encoded("UTF-16BE", text);
      bytes.replace(bytes.find("\xE0\x00"), 2, "\xD8\x00");
      return bytes;
    }
    case Bytes::NoText:
    case Bytes::NoProgramLine:
      break;
  }
  return text;
}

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
  const char* const unsettledPage = UnsettledPage(row.bytes);
  const bool refused = row.bytes == Bytes::NoText || Damaged(row.bytes) || (unsettledPage && !row.chosen);
  const std::string words = WordsOf(row.bytes);
  // The text of the row's file: its words where it holds them, or bytes of
  // no text in place of them.
  auto text = [&](const std::string& before, const std::string& after) {
    return before + (row.bytes == Bytes::NoText ? std::string("Start") + NoText : words) + after;
  };
  // The line of the file that is no text, or where the pages its bytes may
  // be in read differently (its number from 1), and its text up to there:
  // the line's lead and what follows it up to the bytes that are none, or
  // up to the first byte beyond ASCII.
  int badLine = 0;
  std::string badText;
  const std::string lead =
      unsettledPage ? std::string(words.begin(), std::find_if(words.begin(), words.end(), [](char c) { return c & 0x80; }))
                    : std::string("Start");
  // The code page dialog, run through its real exec(): the pages it
  // offers; the row's page chosen with a click and OK, or Cancel. A dialog
  // of a row that holds no such words fails the row, naming its pages.
  std::vector<std::string> offered;
  std::string lineHeader, lineShown;
  plugged::WhenModal<TCodePageDialog>(timers, [&](TCodePageDialog* d) {
    auto* list = d->findChild<QTreeWidget*>("CodePageList");
    auto* buttons = d->findChild<QDialogButtonBox*>("CodePageButtons");
    ASSERT_TRUE(list && buttons);
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
      offered.push_back(list->topLevelItem(i)->text(0).toStdString());
      if (unsettledPage && offered.back() == unsettledPage) lineShown = list->topLevelItem(i)->text(1).toStdString();
    }
    lineHeader = list->headerItem()->text(1).toStdString();
    if (!qEnvironmentVariableIsEmpty("QZ_GRAB_DIR")) d->grab().save(qEnvironmentVariable("QZ_GRAB_DIR") + "/codepage.png");
    EXPECT_TRUE(unsettledPage) << "a code page dialog offering " << offered.front();
    const QList<QTreeWidgetItem*> items = list->findItems(row.chosen ? row.chosen : "", Qt::MatchExactly, 0);
    if (!unsettledPage || !row.chosen || items.isEmpty()) {
      QTest::mouseClick(buttons->button(QDialogButtonBox::Cancel), Qt::LeftButton);
      return;
    }
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(items.front()).center());
    QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
  });

  W& w = Start();
  w.Dialogs().MessageHook = nullptr;  // real message boxes
  ASSERT_TRUE(w.ProjectCommands().OpenProjectFile(WriteStartStopExample()));
  w.Language().currentLanguage = row.language;
  Settle();
  std::string commentBefore;
  w.Project().GetDevComment("X0", commentBefore);
  answers.boxes.clear();
  std::string failure = "Import fail! ";  // the refusal's first words

  switch (row.reader) {
    case Reader::DeviceComments: {
      dir.write("DevCmtData/DevCmtData.txt", FileBytes(row.bytes, text("[ExportDevCmt]\r\nX0=", "\r\nX1=Stop\r\n")));
      badLine = 2;
      badText = "X0=" + lead;
      if (row.bytes == Bytes::Utf16LeCutShort) {
        badLine = 3;  // the last
        badText = "X1=Stop";
      }
      Act(w, "dxBarLargeButton_DevCmtTable")->trigger();
      Settle();
      ASSERT_NE(qobject_cast<TForm_DevCom*>(w.Children().ActiveChild()), nullptr);
      Act(w, "dxBarLargeButton_Import")->trigger();
      ASSERT_TRUE(Settled());
      std::string comment;
      w.Project().GetDevComment("X0", comment);
      EXPECT_EQ(comment, refused ? commentBefore : words);
      break;
    }
    case Reader::MonitorTableFile:
    case Reader::MonitorPastedText: {
      const std::string bytes =
          FileBytes(row.bytes, text("<MON_FORM>\r\nX0\tbit\r\n/*\r\n", "\r\n*/\r\n</MON_FORM>\r\n"));
      badLine = 4;
      badText = lead;
      TForm1* table = NewMonitorTable(w, "Inputs");
      ASSERT_NE(table, nullptr);
      if (row.reader == Reader::MonitorTableFile) {
        dir.write("Temp/MTClipboard.txt", bytes);
        // The system clipboard empty: the paste takes the clipboard file.
        QGuiApplication::clipboard()->clear();
      } else {
        // Another program's plain text, in its own page.
        auto* data = new QMimeData;
        data->setData("text/plain", QByteArray(bytes.data(), qsizetype(bytes.size())));
        QGuiApplication::clipboard()->setMimeData(data);
        failure = "Paste fail! The text on the clipboard does not read as monitor table rows.\n";
      }
      Act(w, "dxBarButtonPaste")->trigger();
      ASSERT_TRUE(Settled());
      std::string comment;
      w.Project().GetDevComment("X0", comment);
      EXPECT_EQ(comment, refused ? commentBefore : words);
      EXPECT_EQ(table->GetRowDevice(0), refused ? "" : "X0");
      if (row.reader == Reader::MonitorTableFile) failure = "Paste fail! ";
      break;
    }
    case Reader::WordMemory: {
      // Registers D0 and D1.
      dir.write("EditDevData/WordDevData.txt",
                FileBytes(row.bytes, "<WV_IMPORT>\r\n\t0\t1\t\t\r\nD0\t12\t34\t\r\n</WV_IMPORT>\r\n"));
      Act(w, "dxBarLargeButton_EditRegMem")->trigger();
      Settle();
      auto* view = qobject_cast<TForm_WordView*>(w.Children().ActiveChild());
      ASSERT_NE(view, nullptr);
      view->PopImport->trigger();
      ASSERT_TRUE(Settled());
      EXPECT_EQ(view->Memory().Data.Registers[0], 12);
      EXPECT_EQ(view->Memory().Data.Registers[1], 34);
      break;
    }
    case Reader::BitMemory: {
      dir.write("EditDevData/BitDevData.txt", text("", "\r\n"));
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
    case Reader::CamCurves:
    case Reader::StrokeTable: {
      Act(w, "dxBarLargeButton_AddCAMChart")->trigger();
      Settle();
      const TMCFormInfo* record = w.Project().CamChartAt(0);
      ASSERT_NE(record, nullptr);
      TForm_MotionChart* chart = TProjectCamCharts::Window(*record);
      ASSERT_NE(chart, nullptr);
      w.Children().ShowChild(chart);
      if (row.reader == Reader::CamCurves) {
        // Points, each with a note in a third field.
        dir.write("CAMData/Data_S.txt", FileBytes(row.bytes, text("0\t0\tStart\r\n180\t50\t", "\r\n360\t100\r\n")));
        badLine = 2;
        badText = "180\t50\t" + lead;
        QTest::mouseClick(chart->findChild<QPushButton*>("cxButton5"), Qt::LeftButton);
        ASSERT_TRUE(Settled());
        EXPECT_EQ(chart->Chart().Curves.Displacement.empty(), refused);
        break;
      }
      dir.write("Temp/StrokeTable.txt", FileBytes(row.bytes, text("QZStrokeTable\t1\r\n0\t180\t100\t", "\t8\r\n")));
      badLine = 2;
      badText = "0\t180\t100\t" + lead;
      failure = "Load data fail!! ";
      bool ran = false;
      plugged::WhenModal<TForm_StrokeSetting>(timers, [&](TForm_StrokeSetting* d) {
        ran = true;
        QTest::mouseClick(d->findChild<QPushButton*>("cxButton_Load"), Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !answers.boxes.empty() || !refused; }, 30000));
        EXPECT_EQ(d->Table().Cell(0, TStrokeTable::ColCurve), refused ? "" : words);
        EXPECT_EQ(d->Table().Cell(0, TStrokeTable::ColAngle), refused ? "" : "180");
        QTest::mouseClick(d->findChild<QPushButton*>("cxButton_Cancel"), Qt::LeftButton);
      });
      QTest::mouseClick(chart->findChild<QPushButton*>("cxButton4"), Qt::LeftButton);
      ASSERT_TRUE(Settled());
      EXPECT_TRUE(ran);
      break;
    }
    case Reader::GCode: {
      // Relative moves from the first line on (a mark read as a character
      // would take that line).
      const std::string path =
          row.bytes == Bytes::NoProgramLine
              ? dir.write("GCode/part.nc", "Dear customer,\r\nthe part's program follows.\r\n")
              : dir.write("GCode/part.nc",
                          FileBytes(row.bytes, text("G91\r\nG00 X0 Y0 (", ")\r\nG01 X10. Y0 F500\r\nM2\r\n")));
      badLine = 2;
      badText = "G00 X0 Y0 (" + lead;
      failure = "Open File Failed!! ";
      answers.File(path);
      Act(w, "dxBarLargeButton__GcodeImport")->trigger();
      ASSERT_TRUE(Settled());
      TSynEditorForm* il = w.Children().ILEditorForm();
      const std::string program = il ? il->GetILText() : std::string();
      // The motion program made of it, or the project as it was.
      const bool imported = row.bytes != Bytes::NoText && row.bytes != Bytes::NoProgramLine;
      EXPECT_EQ(program.find("OX0\r\nG90\r\nG91\r\nG00X0Y0\r\nG01X10.Y0F50\r\nM2") != std::string::npos, imported)
          << program;
      EXPECT_EQ(w.windowTitle().contains(QStringLiteral("Start Stop")), !imported);
      if (row.bytes == Bytes::NoProgramLine) {
        EXPECT_EQ(answers.boxes, std::vector<std::string>{
                                     "No line of the G-code file is one the controller's program takes. Nothing was "
                                     "imported. The error list names each line left out."});
        return;
      }
      break;
    }
  }

  if (unsettledPage) {
    // Offered with the line where the pages read differently, as its own
    // page reads it.
    EXPECT_NE(std::find(offered.begin(), offered.end(), unsettledPage), offered.end());
    EXPECT_GE(offered.size(), 2u);
    EXPECT_EQ(lineHeader, "Line " + std::to_string(badLine));
    EXPECT_EQ(lineShown.rfind(badText.substr(0, badText.size() - lead.size()) + words, 0), 0u) << lineShown;
  } else {
    EXPECT_TRUE(offered.empty());
  }
  if (!refused) {
    for (const std::string& said : answers.boxes)
      EXPECT_FALSE(QString::fromStdString(said).contains("fail", Qt::CaseInsensitive)) << said;
    return;
  }
  ASSERT_EQ(answers.boxes.size(), 1u);
  const std::string& said = answers.boxes.back();
  EXPECT_EQ(said.rfind(failure, 0), 0u) << said;
  const std::string why =
      row.bytes == Bytes::NoText ? "The line is text in none of the code pages UTF-8, "
      : Damaged(row.bytes)
          ? std::string("The line is no text of ") +
                (row.bytes == Bytes::Utf16LeCutShort ? "UTF-16LE" : "UTF-16BE") +
                ", the code page of the rest of the file: the file was damaged\nNothing was changed."
          : "The bytes do not settle the code page the text was written in (it may be " + JoinTexts(offered, ", ") +
                "), and none was chosen\nNothing was changed.";
  EXPECT_NE(said.find("Line " + std::to_string(badLine) + ": \"" + badText + "...\"\n" + why), std::string::npos)
      << said;
  EXPECT_EQ(said.find('\x81'), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(MainWindow, ImportedText, ::testing::ValuesIn(Rows),
                         [](const ::testing::TestParamInfo<TImportedTextRow>& info) { return info.param.name; });
