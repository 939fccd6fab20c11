// Long work in the main window, offscreen, and how long it keeps the event
// loop from running (the longest gap between two turns of a 1 ms timer):
//  - the upload of a full program (O100, 10,920 x LD X0 / OUT Y0, M102:
//    65,527 words) from the K7A and the K7B simulator program, from the
//    Upload command to its end, and the share after the transfer (the
//    program decoded into the IL window and laid out as a ladder). Before
//    the upload built its project in steps, K7A showed 100 % from its 4th
//    second to its 40th (K7B: 1.5 s to 24 s) with the event loop held;
//    target: no gap over 250 ms.
//  - the print of an IL program of 1,170 pages into a PDF file, from the
//    preview's Print button to its end. Before the print showed its pages
//    it froze the window 11.5 s; target: no gap over 250 ms.
//
// usage: bench_longwork [upload|print|all]
// (QZ_SIMULATOR_PROGRAM overrides the K7A simulator's path)
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "apppaths.h"
#include "childwindows.h"
#include "commandbars.h"
#include "commcommands.h"
#include "comminfo.h"
#include "downloadjob.h"
#include "fontsetup.h"
#include "maindialogs.h"
#include "mainform.h"
#include "monitorthread.h"
#include "peerprocess.h"
#include "printersetup.h"
#include "printpreview.h"
#include "progressform.h"
#include "projectcommands.h"
#include "projectfiletext.h"
#include "syneditorform.h"

namespace {

double Ms(qint64 ns) { return double(ns) / 1e6; }

// The longest gap between two turns of a 1 ms timer while it runs.
class LoopWatch {
public:
  LoopWatch() {
    timer_.setInterval(1);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      const qint64 now = clock_.nsecsElapsed();
      longest_ = std::max(longest_, now - last_);
      last_ = now;
    });
  }
  void Start() {
    clock_.start();
    last_ = 0;
    longest_ = 0;
    timer_.start();
  }
  double LongestMs() const { return Ms(longest_); }

private:
  QTimer timer_;
  QElapsedTimer clock_;
  qint64 last_ = 0, longest_ = 0;
};

// Answers what a command shows: the transfer options with OK, a save
// question with No, any other box with OK; a print preview with `preview`.
class Answers {
public:
  std::function<void(TForm_PrintPreview&)> preview;
  std::vector<std::string> boxes;  // every box's text, in order
  Answers() {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      QWidget* modal = QApplication::activeModalWidget();
      if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        QAbstractButton* b = box->text().startsWith("Do you want to save") ? box->button(QMessageBox::No) : nullptr;
        if (!b) b = box->button(QMessageBox::Ok) ? box->button(QMessageBox::Ok) : box->buttons().value(0);
        boxes.push_back(box->text().toStdString());
        if (b) b->click();
      } else if (modal && modal->objectName() == "Form_Transfer") {
        if (auto* ok = modal->findChild<QPushButton*>("cxButton_Ok")) ok->click();
      } else if (auto* p = qobject_cast<TForm_PrintPreview*>(modal); p && p != seen_ && preview) {
        seen_ = p;
        preview(*p);
      }
    });
    timer_.start();
  }

private:
  QTimer timer_;
  QPointer<TForm_PrintPreview> seen_;
};

bool WaitFor(const std::function<bool()>& done, int ms) {
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return done();
}

// The window with a project of the model and the IL text, opened from its
// file, its IL window in front.
void OpenProject(TEBarMDIDemoMainForm& w, const char* model, const std::string& il, const QTemporaryDir& dir) {
  const std::string path = dir.filePath("long.pqz").toStdString();
  {
    std::ofstream out(path, std::ios::binary);
    out << mwtest::ProjectFileText(model, il);
  }
  w.ProjectCommands().OpenProjectFile(path);
  if (TSynEditorForm* editor = w.Children().GetILEditorForm()) w.Children().ShowChild(editor);
}

void Upload(const char* model, const QString& simulator) {
  Peer sim(simulator, {}, QStringLiteral("Listening on 127.0.0.1:"));
  if (sim.Port() == 0) {
    std::printf("%s: the simulator did not start\n", model);
    return;
  }
  TEBarMDIDemoMainForm w;
  w.resize(1200, 900);
  w.show();
  Answers answers;
  QTemporaryDir dir;
  std::string il = "O100\r\n";
  for (int i = 0; i < 10920; ++i) il += "LD X0\r\nOUT Y0\r\n";
  OpenProject(w, model, il + "M102\r\n", dir);
  qputenv("QZ_SIMULATOR_PORT", QByteArray::number(sim.Port()));
  w.Comm().ComPort = TCommInfo::SimulatorPort;
  w.Comm().TimeOutSec = 5;
  static_cast<TDownloadJob*>(w.Thread().Job(DownloadJobNo))->SetCodeSizePause(0);
  // A command has ended with its closing box.
  const auto ended = [&](size_t before) {
    return answers.boxes.size() > before && !w.Thread().AnyJobFlag() && !QApplication::activeModalWidget();
  };
  w.Bars().Find("dxBarLargeButton_Download")->trigger();
  WaitFor([&] { return ended(0); }, 120000);
  if (answers.boxes.empty() || answers.boxes.back() != "Transfer Complete") {
    std::printf("%s: the download did not end with \"Transfer Complete\"\n", model);
    return;
  }
  const size_t before = answers.boxes.size();

  LoopWatch watch;
  QElapsedTimer clock;
  qint64 transferred = -1;
  TProgressForm& progress = w.JobDialogs().ProgressForm();
  QObject::connect(progress.cxProgressBar1, &QProgressBar::valueChanged, &progress, [&](int) {
    if (transferred < 0 && progress.cxProgressBar1->format().contains("Decoding")) transferred = clock.nsecsElapsed();
  });
  clock.start();
  watch.Start();
  w.Bars().Find("dxBarLargeButton_Upload")->trigger();
  WaitFor([&] { return ended(before); }, 240000);
  const qint64 total = clock.nsecsElapsed();
  TSynEditorForm* editor = w.Children().GetILEditorForm();
  std::printf(
      "upload of a full program (%s, %d IL lines back): %.0f ms, %.0f ms of them after the transfer; "
      "longest event-loop gap %.0f ms (target <= 250 ms; before: the transfer's 100 %% held from the 4th "
      "second to the 40th on K7A, 1.5 s to 24 s on K7B)\n",
      model, editor ? editor->LineCount() : 0, Ms(total), transferred < 0 ? 0.0 : Ms(total - transferred),
      watch.LongestMs());
}

void Print() {
  TEBarMDIDemoMainForm w;
  w.resize(1200, 900);
  w.show();
  Answers answers;
  QTemporaryDir dir;
  std::string il = "O100\r\n";
  for (int i = 0; i < 20900; ++i) il += "LD X" + std::to_string(i % 8) + "\r\nOUT Y" + std::to_string(i % 8) + "\r\n";
  OpenProject(w, "VK7A", il + "M102\r\n", dir);
  QPrinter& printer = CurrentPrinter();
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(dir.filePath("long.pdf"));
  LoopWatch watch;
  QElapsedTimer clock;
  int pages = 0;
  double printMs = 0, gapMs = 0;
  answers.preview = [&](TForm_PrintPreview& p) {
    pages = p.Layout.PageCount;
    clock.start();
    watch.Start();
    p.cxButton_Print->click();
    printMs = Ms(clock.nsecsElapsed());
    gapMs = watch.LongestMs();
    p.cxButton_Close->click();
  };
  w.Bars().Find("dxBarButtonPrint")->trigger();
  WaitFor([&] { return pages > 0 && !QApplication::activeModalWidget(); }, 600000);
  std::printf(
      "print of %d pages into a PDF file: %.0f ms; longest event-loop gap %.0f ms (target <= 250 ms; "
      "before: the window froze 11.5 s for 1,170 pages)\n",
      pages, printMs, gapMs);
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  QApplication app(argc, argv);
  InstallFontSubstitutions();
  const char* what = argc > 1 ? argv[1] : "all";
  QTemporaryDir scratch;
  SetAppDir(QZ_BIN_DIR, "NewArvane");
  SetWritableDir(scratch.path().toStdString());
  if (!std::strcmp(what, "upload") || !std::strcmp(what, "all")) {
    const QString k7a = qEnvironmentVariableIsEmpty("QZ_SIMULATOR_PROGRAM")
                            ? QStringLiteral(QZ_BIN_DIR "/Simulator/QZsimulator_K7A")
                            : qEnvironmentVariable("QZ_SIMULATOR_PROGRAM");
    Upload("VK7A", k7a);
    Upload("VK7B", QStringLiteral(QZ_BIN_DIR "/Simulator/QZsimulator_K7B"));
  }
  if (!std::strcmp(what, "print") || !std::strcmp(what, "all")) Print();
  return 0;
}
