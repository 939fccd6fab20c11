// Long work shows how far it is, in the window that waits for it: the upload
// of a program that fills the controller (K7A and K7B, each from its
// simulator program) goes on moving its progress bar while the program is
// decoded into the IL window and laid out as a ladder, the stage named on
// the bar, Cancel on while the transfer can still be cancelled; a print of
// many pages into a PDF file shows its pages as they are printed; a Replace
// All in the IL window of a big program whose search takes long (here from
// its start: the time it may take unshown lowered to none) says how many
// hits it has found, and its Cancel leaves the text as it was, while the one
// let run replaces every hit as one undo step. Every value the bars take is
// recorded as it is set, with what the windows hold at that moment. The
// dialogs and message boxes are answered through their real exec().
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QScopedValueRollback>
#include <functional>

#include "../comm/peerprocess.h"
#include "../editors/pdfpages.h"
#include "charttest.h"
#include "comminfo.h"
#include "downloadjob.h"
#include "monitorthread.h"
#include "printpreview.h"
#include "progressform.h"
#include "projectfiletext.h"
#include "searchdialogs.h"
#include "syneditorform.h"
#include "usertyping.h"

namespace {

// A value a progress bar took, and what the windows showed then.
struct Sample {
  int value = 0;
  int maximum = 0;
  std::string text;    // the bar's stage, or the progress window's label
  bool cancel = true;  // Cancel could be pressed
  int ilLines = 0;     // lines of the IL window
};

struct LongWork {
  const char* name;
  const char* model;      // of the project: "VK7A", "VK7B"
  const char* simulator;  // the program the upload reads from; none for a print
  bool replaceAll = false;
};

void PrintTo(const LongWork& w, std::ostream* os) { *os << w.name; }

const LongWork Works[] = {
    {"UploadK7A", "VK7A", "/Simulator/QZsimulator_K7A"},
    {"UploadK7B", "VK7B", "/Simulator/QZsimulator_K7B"},
    {"PrintToPdf", "VK7A", nullptr},
    {"ReplaceAllInTheIL", "VK7A", nullptr, true},
};

// A program of 65,407 words, a few words short of the whole memory.
std::string FullProgram() {
  std::string il = "O100\r\n";
  for (int i = 0; i < 10900; ++i) il += "LD X0\r\nOUT Y0\r\n";
  return il + "M102\r\n";
}

// Records every value the bar of a progress window takes from now on (and
// the one it shows now, with `now`), with its label and whether Cancel can
// be pressed, and grabs the window for a look at the `grabAt`-th; its Cancel
// button, null (a failure) when it lacks a part.
QPushButton* RecordProgress(QProgressDialog* dialog, std::vector<Sample>& samples, const char* grab, size_t grabAt,
                            bool now) {
  auto* bar = dialog->findChild<QProgressBar*>();
  auto* label = dialog->findChild<QLabel*>();
  auto* cancel = dialog->findChild<QPushButton*>();
  EXPECT_TRUE(bar && label && cancel);
  if (!bar || !label || !cancel) return nullptr;
  const auto sample = [&samples, bar, label, cancel, dialog, grab, grabAt](int value) {
    samples.push_back({value, bar->maximum(), label->text().toStdString(), cancel->isEnabled(), 0});
    if (samples.size() == grabAt) charttest::GrabForLook(dialog, grab);
  };
  if (now) sample(bar->value());
  QObject::connect(bar, &QProgressBar::valueChanged, dialog, sample);
  return cancel;
}

int LineCount(const std::string& text) {
  int lines = 0;
  for (char c : text) lines += c == '\n';
  return lines;
}

class LongWorkTest : public charttest::ChartWindowTest, public ::testing::WithParamInterface<LongWork> {
protected:
  void SetUp() override {
    ChartWindowTest::SetUp();
    answerer_.setInterval(5);
    QObject::connect(&answerer_, &QTimer::timeout, [this] { Answer(); });
    answerer_.start();
  }

  // The main window with the project of the row opened from its file.
  TEBarMDIDemoMainForm& OpenProject(const std::string& il) {
    CopyShippedEnglish();
    TEBarMDIDemoMainForm& w = MakeForm();
    w.Dialogs().MessageHook = nullptr;
    w.resize(1200, 900);
    w.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
    const std::string path = dir.write("Project/long.pqz", mwtest::ProjectFileText(GetParam().model, il));
    EXPECT_TRUE(w.ProjectCommands().OpenProjectFile(path));
    if (TSynEditorForm* editor = w.Children().GetILEditorForm()) w.Children().ShowChild(editor);
    return w;
  }

  static int ILLines(TEBarMDIDemoMainForm& w) {
    TSynEditorForm* il = w.Children().GetILEditorForm();
    return il ? il->LineCount() : 0;
  }

  // A transfer command with its options dialog's OK; the boxes it showed
  // once it has ended.
  std::vector<std::string> Transfer(TEBarMDIDemoMainForm& w, const char* item) {
    const size_t before = boxes_.size();
    Act(w, item)->trigger();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return !w.Thread().AnyJobFlag() && !QApplication::activeModalWidget() && boxes_.size() > before; },
        120000))
        << item;
    return std::vector<std::string>(boxes_.begin() + std::ptrdiff_t(before), boxes_.end());
  }

  // Replace All of LD M by LD D, as regular expressions (LD M(\d+), LD
  // D\1) over a program of 20,000 statements, 10,000 of them hits: Edit > Replace, the
  // texts typed, OK, "Yes to all" at the first hit; in the progress window
  // Cancel the first time, nothing the second.
  void ReplaceAllRow() {
    std::string program = "O100\r\n";
    for (int i = 0; i < 10000; ++i)
      program += "LD M" + std::to_string(i % 1000) + "\r\nOUT Y" + std::to_string(i % 8) + "\r\n";
    program += "M102\r\n";
    TEBarMDIDemoMainForm& w = OpenProject(program);
    TSynEditorForm* il = w.Children().GetILEditorForm();
    ASSERT_NE(il, nullptr);
    const QScopedValueRollback<int> unshown(TSynEditorForm::ReplaceAllProgressAfterMs, 0);
    const std::string original = il->GetILText();
    ASSERT_EQ(LineCount(original), LineCount(program));
    std::string replaced = original;
    for (size_t at = 0; (at = replaced.find("LD M", at)) != std::string::npos; at += 4) replaced[at + 3] = 'D';

    for (const bool cancel : {true, false}) {
      SCOPED_TRACE(cancel ? "cancelled" : "let run");
      std::vector<Sample> samples;
      QPointer<QProgressDialog> shown;  // while it is
      bool searched = false, prompted = false, progressShown = false;
      QTimer watch;
      watch.setInterval(0);
      QObject::connect(&watch, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* search = qobject_cast<TTextSearchDialog*>(modal); search && !searched) {
          searched = true;
          for (auto [combo, text] :
               {std::pair{search->cbSearchText, "LD M(\\d+)"}, std::pair{search->cbReplaceText, "LD D\\1"}}) {
            QTest::mouseClick(combo->lineEdit(), Qt::LeftButton);
            usertyping::Press(combo->lineEdit(), Qt::Key_A, Qt::ControlModifier);
            usertyping::Type(combo->lineEdit(), text);
          }
          for (QCheckBox* box : {search->cbRegularExpression, search->cbSearchCaseSensitive})
            if (!box->isChecked()) QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
          QTest::mouseClick(search->btnOK, Qt::LeftButton);
        } else if (auto* prompt = qobject_cast<TConfirmReplaceDialog*>(modal); prompt && !prompted) {
          prompted = true;
          QTest::mouseClick(prompt->btnReplaceAll, Qt::LeftButton);
        } else if (auto* dialog = qobject_cast<QProgressDialog*>(modal); dialog && dialog != shown) {
          shown = dialog;
          progressShown = true;
          EXPECT_EQ(dialog->objectName(), "ReplaceAllProgress");
          QPushButton* button = RecordProgress(dialog, samples, "longwork_replaceall", 3, true);
          if (cancel && button) QTest::mouseClick(button, Qt::LeftButton);
        }
      });
      watch.start();
      il->Editor->setFocus();
      usertyping::Press(il->Editor, Qt::Key_Home, Qt::ControlModifier);
      Act(w, "dxBarButtonReplace")->trigger();
      ASSERT_TRUE(QTest::qWaitFor([&] { return !QApplication::activeModalWidget(); }, 120000));
      watch.stop();
      EXPECT_TRUE(searched && prompted);
      ASSERT_TRUE(progressShown) << "no progress window";
      ASSERT_FALSE(samples.empty());
      // How many it has found, with Cancel on; the bar goes one way.
      int last = -1;
      for (const Sample& s : samples) {
        EXPECT_EQ(s.text.rfind("Finding every occurrence of [LD M(\\d+)]: ", 0), 0u) << s.text;
        EXPECT_TRUE(s.cancel);
        EXPECT_EQ(s.maximum, 1000);
        EXPECT_GE(s.value, last);
        last = s.value;
      }
      if (cancel) {
        // Nothing replaced, nothing to undo.
        EXPECT_EQ(il->GetILText(), original);
        EXPECT_FALSE(il->Editor->isUndoAvailable());
        EXPECT_FALSE(w.ProjectCommands().IsProjectModified());
        continue;
      }
      // Step after step to the last hit.
      EXPECT_GE(samples.size(), 5u);
      EXPECT_EQ(samples.back().value, 1000);
      EXPECT_EQ(samples.back().text, "Finding every occurrence of [LD M(\\d+)]: 10000 found");
      EXPECT_EQ(il->GetILText(), replaced);
      EXPECT_TRUE(w.ProjectCommands().IsProjectModified());
      // One undo step brings every hit back.
      usertyping::Press(il->Editor, Qt::Key_Z, Qt::ControlModifier);
      EXPECT_EQ(il->GetILText(), original);
      EXPECT_FALSE(w.ProjectCommands().IsProjectModified());
    }
  }

  std::vector<std::string> boxes_;
  // The preview's turn when it is on screen; it closes it.
  std::function<void(TForm_PrintPreview&)> preview;

private:
  void Answer() {
    for (QMessageBox* box : mwtest::VisibleBoxes()) {
      if (box == answered_) continue;
      answered_ = box;
      boxes_.push_back(box->text().toStdString());
      QAbstractButton* button = box->text().startsWith("Do you want to save") ? box->button(QMessageBox::No) : nullptr;
      if (!button) button = box->button(QMessageBox::Ok) ? box->button(QMessageBox::Ok) : box->buttons().value(0);
      if (button) button->click();
    }
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal->objectName() == "Form_Transfer")
      if (auto* ok = modal->findChild<QPushButton*>("cxButton_Ok")) ok->click();
    if (auto* p = qobject_cast<TForm_PrintPreview*>(modal); p && p != previewSeen_ && preview) {
      previewSeen_ = p;
      // From a turn of its own: the print's message box is answered here.
      QTimer::singleShot(0, p, [this, p] { preview(*p); });
    }
  }

  QPointer<QMessageBox> answered_;
  QPointer<TForm_PrintPreview> previewSeen_;
  QTimer answerer_;
  SimulatorPortKept port_;
};

}  // namespace

TEST_P(LongWorkTest, ItsWindowShowsHowFarItIsUntilItEnds) {
  const LongWork row = GetParam();
  std::vector<Sample> samples;

  if (row.replaceAll) {
    ReplaceAllRow();
  } else if (row.simulator) {
    Peer sim(QStringLiteral(QZ_BIN_DIR) + row.simulator, {}, QStringLiteral("Listening on 127.0.0.1:"));
    ASSERT_NE(sim.Port(), 0) << sim.Errors();
    const std::string program = FullProgram();
    TEBarMDIDemoMainForm& w = OpenProject(program);
    qputenv("QZ_SIMULATOR_PORT", QByteArray::number(sim.Port()));
    w.Comm().ComPort = TCommInfo::SimulatorPort;
    w.Comm().TimeOutSec = 5;
    // The controller's pause after the code size is its own: not waited for.
    static_cast<TDownloadJob*>(w.Thread().Job(DownloadJobNo))->SetCodeSizePause(0);
    ASSERT_EQ(Transfer(w, "dxBarLargeButton_Download"),
              std::vector<std::string>{"Transfer Complete\nSent to QZ: the program, its checksum confirmed"});

    TProgressForm& progress = w.JobDialogs().ProgressForm();
    bool grabbed = false;
    QObject::connect(progress.cxProgressBar1, &QProgressBar::valueChanged, &progress, [&](int value) {
      samples.push_back({value, progress.cxProgressBar1->maximum(), progress.cxProgressBar1->format().toStdString(),
                         progress.cxButton1->isEnabled(), ILLines(w)});
      if (samples.back().text.find("Decoding") != std::string::npos && samples.back().ilLines > 5000 && !grabbed) {
        grabbed = true;
        charttest::GrabForLook(&progress, (std::string("longwork_") + row.name).c_str());
      }
    });
    EXPECT_EQ(
        Transfer(w, "dxBarLargeButton_Upload"),
        std::vector<std::string>{"Transfer Complete\nQZ holds the programs and CAM points only: comments, titles, "
                                 "monitor tables and CAM sections were not uploaded"});
    const int lines = ILLines(w);
    ASSERT_GE(lines, LineCount(program));
    ASSERT_FALSE(samples.empty());
    const int max = samples.back().maximum;

    // The transfer moves the bar with Cancel on; the program decoded into
    // the IL window and its ladder laid out move it on, each stage named on
    // the bar, Cancel off once the open project is being replaced.
    const auto building = [](const Sample& s) {
      return s.text.find("Decoding the program...") != std::string::npos ||
             s.text.find("Laying out the ladder...") != std::string::npos;
    };
    const auto firstBuilding = std::find_if(samples.begin(), samples.end(), building);
    ASSERT_NE(firstBuilding, samples.end()) << "the bar shows no stage after the transfer";
    EXPECT_TRUE(std::any_of(samples.begin(), firstBuilding, [](const Sample& s) { return s.cancel; }));
    EXPECT_TRUE(std::none_of(samples.begin(), firstBuilding, [max](const Sample& s) { return s.value >= max; }))
        << "the bar was full before the program was decoded";
    int shownWhileFilling = 0, last = firstBuilding->value;
    for (auto s = firstBuilding; s != samples.end(); ++s) {
      if (!building(*s)) continue;
      EXPECT_GE(s->value, last);
      last = s->value;
      EXPECT_FALSE(s->cancel);
      EXPECT_LT(s->value, max);
      shownWhileFilling += s->ilLines > 1 && s->ilLines < lines;
    }
    EXPECT_GE(shownWhileFilling, 3) << "the bar did not move while the IL window filled";
    EXPECT_TRUE(std::any_of(firstBuilding, samples.end(), [](const Sample& s) {
      return s.text.find("Laying out the ladder...") != std::string::npos;
    }));
    // Full only once the IL window holds the whole program.
    EXPECT_EQ(samples.back().value, max);
    EXPECT_EQ(samples.back().ilLines, lines);
  } else {
    // Enough lines for 60 pages and more.
    std::string program = "O100\r\n";
    for (int i = 0; i < 2000; ++i)
      program += "LD X" + std::to_string(i % 8) + "\r\nOUT Y" + std::to_string(i % 8) + "\r\n";
    program += "M102\r\n";
    TEBarMDIDemoMainForm& w = OpenProject(program);
    TPdfPrinter pdf;
    QPointer<QProgressDialog> shown;
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
      auto* dialog = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
      if (!dialog || dialog == shown) return;
      shown = dialog;
      EXPECT_EQ(dialog->objectName(), "PrintProgress");
      RecordProgress(dialog, samples, "longwork_print", 20, false);
    });
    watch.start();
    bool printed = false;
    int pages = 0;
    preview = [&](TForm_PrintPreview& p) {
      QTest::qWaitForWindowExposed(&p);
      pages = p.Layout.PageCount;
      QTest::mouseClick(p.cxButton_Print, Qt::LeftButton);
      printed = true;
      QTest::mouseClick(p.cxButton_Close, Qt::LeftButton);
    };
    usertyping::Press(&w, Qt::Key_P, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return printed && !QApplication::activeModalWidget(); }, 120000));
    watch.stop();
    ASSERT_GE(pages, 60);
    EXPECT_EQ(PdfPages(pdf.path), pages);
    // The end names the file.
    EXPECT_EQ(boxes_, std::vector<std::string>{"Pages printed into the PDF file " + pdf.path.toStdString() + ": " +
                                               std::to_string(pages) + "."});

    // Page after page, each named as it goes, with Cancel on; full when the
    // last page is printed.
    ASSERT_GE(samples.size(), 3u) << "no print progress was shown";
    int last = -1;
    for (const Sample& s : samples) {
      EXPECT_EQ(s.maximum, pages);
      EXPECT_GT(s.value, last);
      last = s.value;
      EXPECT_EQ(s.text,
                "Printing page " + std::to_string(std::min(s.value + 1, pages)) + " of " + std::to_string(pages));
      EXPECT_TRUE(s.cancel);
    }
    EXPECT_EQ(samples.back().value, pages);
  }
}

INSTANTIATE_TEST_SUITE_P(Works, LongWorkTest, ::testing::ValuesIn(Works),
                         [](const ::testing::TestParamInfo<LongWork>& info) { return std::string(info.param.name); });
