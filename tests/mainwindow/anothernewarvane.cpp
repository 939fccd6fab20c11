/*
 * Runs a main window in a child process steered over its standard input and output, and gives a
 * test the handle that starts it and talks to it. The handle launches this same executable with
 * the program folder in the environment; the child reads commands in a socket notifier, acts on
 * its window and prints "done", which Do() waits for. While a command sits in a message box's own
 * event loop, a timer in the child still fires and answers the box. Closing the command pipe ends
 * the child.
 */
#include "anothernewarvane.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>
#include <QPrinter>
#include <QPushButton>
#include <QSocketNotifier>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>

#include "../comm/peerprocess.h"
#include "apppaths.h"
#include "childwindows.h"
#include "commandbars.h"
#include "comminfo.h"
#include "endingsignals.h"
#include "mainform.h"
#include "monitorthread.h"
#include "printersetup.h"
#include "printpreview.h"
#include "projectcommands.h"
#include "projectinfo.h"
#include "routingchart.h"

namespace mwtest {

namespace {

void Say(const std::string& line) {
  std::cout << line << std::endl;  // flushed: the test waits for it
}

}  // namespace

int AnotherNewArvaneMain(const std::string& folder) {
  SetAppDir(folder);
  SetWritableDir(folder);
  TEBarMDIDemoMainForm w;
  w.show();
  // Declared after the window, so it is destroyed first and its callback never holds a reference
  // to a window already gone.
  const TEndingSignals ending([&w] { w.Terminate(); });

  // Its message boxes, answered as the test says.
  QMessageBox::StandardButton answer = QMessageBox::Ok;
  QTimer boxes;
  boxes.setInterval(10);
  int grabs = 0;
  // `answer` is held by reference, so an "answer" command changes the reply to boxes shown after
  // it without touching the timer.
  QObject::connect(&boxes, &QTimer::timeout, [&answer, &grabs] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible()) return;
    Say("box " + box->text().replace('\n', QStringLiteral("\\n")).toStdString());
    if (!qEnvironmentVariableIsEmpty("QZ_GRAB_DIR"))
      box->grab().save(
          QStringLiteral("%1/another-newarvane-box-%2.png").arg(qEnvironmentVariable("QZ_GRAB_DIR")).arg(++grabs));
    // A box without the chosen button falls back to OK, then to its escape button. With "no"
    // chosen, a box offering only OK is still closed, so the command behind it can go on.
    QAbstractButton* button = box->button(answer);
    if (!button) button = box->button(QMessageBox::Ok);
    if (!button) button = box->escapeButton();
    if (button) QTest::mouseClick(button, Qt::LeftButton);
  });
  boxes.start();

  // Its commands.
  const std::map<std::string, QMessageBox::StandardButton> buttons = {
      {"yes", QMessageBox::Yes}, {"no", QMessageBox::No}, {"cancel", QMessageBox::Cancel}, {"save", QMessageBox::Save}};
  // Bytes read but not yet ended by a line break. It outlives each activation because one read may
  // bring half a command or several.
  std::string pending;
  QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
  QObject::connect(&input, &QSocketNotifier::activated, [&] {
    char bytes[512];
    const ssize_t n = ::read(STDIN_FILENO, bytes, sizeof bytes);
    if (n <= 0) {
      // At end of input the descriptor stays readable, so the notifier would fire again and again
      // if left on.
      input.setEnabled(false);
      QCoreApplication::quit();
      return;
    }
    pending.append(bytes, size_t(n));
    for (size_t end = pending.find('\n'); end != std::string::npos; end = pending.find('\n')) {
      const std::string line = pending.substr(0, end);
      // The line is taken out before its command runs: a command can enter a nested event loop,
      // where this handler may run again and must not find the same line.
      pending.erase(0, end + 1);
      const size_t space = line.find(' ');
      const std::string command = line.substr(0, space);
      // "comment D0 pump on" gives the command "comment" and the rest "D0 pump on"; a line without
      // a space is all command and has an empty rest.
      const std::string rest = space == std::string::npos ? std::string() : line.substr(space + 1);
      if (command == "open") {
        w.ProjectCommands().OpenProjectFile(rest);
      } else if (command == "comment") {
        const size_t cut = rest.find(' ');
        w.Project().CommentTables.SetDeviceComment(rest.substr(0, cut), rest.substr(cut + 1));
      } else if (command == "answer") {
        // An unknown button name leaves the earlier answer in force.
        if (const auto it = buttons.find(rest); it != buttons.end()) answer = it->second;
      } else if (command == "save") {
        w.Bars().Find("dxBarButtonSave")->trigger();
      } else if (command == "limit") {
        const size_t cut = rest.find(' ');
        struct rlimit limit {};
        // The hard limit is lowered along with the soft one, so an unprivileged process cannot
        // raise it again: the limit lasts until the child ends.
        limit.rlim_cur = limit.rlim_max = rlim_t(std::stoull(rest.substr(0, cut)));
        struct rlimit none {};
        ::setrlimit(RLIMIT_CORE, &none);
        // The signal's action is chosen before the size limit is set, so the first write past the
        // limit already meets it.
        if (rest.substr(cut + 1) == "stop")
          ::signal(SIGXFSZ, [](int) { ::raise(SIGSTOP); });
        else
          ::signal(SIGXFSZ, SIG_DFL);
        ::setrlimit(RLIMIT_FSIZE, &limit);
      } else if (command == "print") {
        w.Bars().Find("dxBarLargeButton_ViewIL")->trigger();
        CurrentPrinter().setOutputFileName(QString::fromStdString(rest));
        // The preview's Print, once it shows.
        auto* preview = new QTimer(&w);
        // Started before the print command is triggered, because the modal preview holds up that
        // call; the timer looks for it from inside the preview's event loop.
        QObject::connect(preview, &QTimer::timeout, [preview] {
          auto* dialog = qobject_cast<TForm_PrintPreview*>(QApplication::activeModalWidget());
          if (!dialog || !dialog->isVisible()) return;
          preview->stop();
          preview->deleteLater();
          // The dialog is the context object, so the clicks are dropped if it is destroyed before
          // they run.
          QTimer::singleShot(0, dialog, [dialog] {
            QTest::mouseClick(dialog->cxButton_Print, Qt::LeftButton);
            QTest::mouseClick(dialog->cxButton_Close, Qt::LeftButton);
          });
        });
        preview->start(5);
        w.Bars().Find("dxBarButtonPrint")->trigger();
      } else if (command == "saveas") {
        w.ProjectCommands().SaveDialogHook = [rest](const std::string&, const std::string&) { return rest; };
        w.Bars().Find("dxBarButtonSaveAs")->trigger();
        // Cleared so that this path answers only this command's dialog.
        w.ProjectCommands().SaveDialogHook = nullptr;
      } else if (command == "close") {
        w.Bars().Find("dxBarButtonClose")->trigger();
      } else if (command == "timeout") {
        w.Comm().TimeOutSec = std::stoi(rest);
      } else if (command == "chart") {
        w.Comm().ComPort = TCommInfo::SimulatorPort;
        w.Comm().TimeOutSec = rest.empty() ? 1 : std::stoi(rest);
        w.Bars().Find("dxBarLargeButton_ViewXYChart")->trigger();
      } else if (command == "click") {
        if (auto* chart = qobject_cast<TForm_RoutingChart*>(w.Children().FindXYChartForm())) {
          QTest::mousePress(chart->JogButtons[size_t(std::stoi(rest))], Qt::LeftButton);
          QTest::mouseRelease(chart->JogButtons[size_t(std::stoi(rest))], Qt::LeftButton);
          // Done once the stop has gone (or its box has been answered).
          if (!QTest::qWaitFor([&w] { return !w.Thread().AnyJobFlag(); }, 60000)) Say("the stop did not end");
        } else {
          Say("no XY chart");
        }
      } else if (command == "monitor") {
        w.Comm().ComPort = TCommInfo::SimulatorPort;
        w.Comm().TimeOutSec = rest.empty() ? 1 : std::stoi(rest);
        w.Bars().Find("dxBarLargeButton_ViewXYChart")->trigger();
        int rounds = 0;
        // Connected before monitoring starts so that no round is missed, and disconnected
        // afterwards because the slot refers to the local `rounds`.
        const QMetaObject::Connection counted =
            QObject::connect(&w.Thread(), &TMonitorThread::MonitorRoundCompleted, [&rounds] { ++rounds; });
        w.Bars().Find("dxBarLargeButton_STMonitoring")->trigger();
        if (!QTest::qWaitFor([&] { return rounds >= 2; }, 60000)) Say("monitoring did not run");
        QObject::disconnect(counted);
      } else if (command == "jog") {
        if (auto* chart = qobject_cast<TForm_RoutingChart*>(w.Children().FindXYChartForm()))
          QTest::mousePress(chart->JogButtons[size_t(std::stoi(rest))], Qt::LeftButton);
        else
          Say("no XY chart");
      } else if (command == "modified") {
        Say(std::string("modified ") + (w.ProjectCommands().IsProjectModified() ? "1" : "0"));
      }
      // Sent after unknown and failed commands too; their messages come before it, so Do() returns
      // them.
      Say("done");
    }
  });
  return QCoreApplication::exec();
}

AnotherNewArvane::AnotherNewArvane(const std::string& folder, const QString& display, bool keepErrors) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  if (display.isEmpty()) {
    env.insert("QT_QPA_PLATFORM", "offscreen");
  } else {
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("DISPLAY", display);
    // Under AddressSanitizer: xkbcommon copies the X server's atom names
    // with strndup, which need no terminating zero.
    if (env.contains("ASAN_OPTIONS")) env.insert("ASAN_OPTIONS", env.value("ASAN_OPTIONS") + ":strict_string_checks=0");
  }
  env.insert(AnotherNewArvaneFolder, QString::fromStdString(folder));
  process_.setProcessEnvironment(env);
  process_.setProgram(QCoreApplication::applicationFilePath());
  process_.setProcessChannelMode(keepErrors ? QProcess::SeparateChannels : QProcess::ForwardedErrorChannel);
  EndWithParent(process_);
  process_.start();
  started_ = process_.waitForStarted(30000);
}

// Closing the pipe makes the child's read return 0, which quits its event loop; it is killed only
// if that takes over ten seconds.
AnotherNewArvane::~AnotherNewArvane() {
  if (process_.state() == QProcess::NotRunning) return;
  process_.closeWriteChannel();
  if (!process_.waitForFinished(10000)) {
    process_.kill();
    process_.waitForFinished(10000);
  }
}

std::vector<std::string> AnotherNewArvane::Do(const std::string& command) {
  std::vector<std::string> lines;
  process_.write(QByteArray::fromStdString(command + "\n"));
  // The wait ends on "done" or when the process has ended. An unfinished line stays in `pending_`
  // for the next pass.
  const bool done = QTest::qWaitFor(
      [&] {
        pending_ += process_.readAllStandardOutput();
        for (qsizetype end = pending_.indexOf('\n'); end >= 0; end = pending_.indexOf('\n')) {
          const std::string line = pending_.left(end).toStdString();
          pending_.remove(0, end + 1);
          if (line == "done") return true;
          lines.push_back(line);
        }
        return process_.state() == QProcess::NotRunning;
      },
      60000);
  // The process must also still be running, so a command meant to end it goes through Send()
  // instead.
  EXPECT_TRUE(done && process_.state() == QProcess::Running) << "the other NewArvane did not end: " << command;
  return lines;
}

void AnotherNewArvane::Crash() {
  ::kill(pid_t(process_.processId()), SIGKILL);
  process_.waitForFinished(30000);
}

void AnotherNewArvane::Send(const std::string& command) {
  // The reply is left unread: if the command finishes, its "done" would end the next Do() early.
  process_.write(QByteArray::fromStdString(command + "\n"));
  process_.waitForBytesWritten(10000);
}

bool AnotherNewArvane::WaitEnded() {
  return QTest::qWaitFor([&] { return process_.state() == QProcess::NotRunning; }, 60000);
}

// Reading empties the buffer, so a second call returns only what has come since.
std::string AnotherNewArvane::Errors() { return QString::fromLocal8Bit(process_.readAllStandardError()).toStdString(); }

bool AnotherNewArvane::WaitStopped() {
  const std::string stat = "/proc/" + std::to_string(Pid()) + "/stat";
  return QTest::qWaitFor(
      [&] {
        std::ifstream in(stat);
        std::string line;
        std::getline(in, line);
        // The state letter follows the program name, which may itself hold brackets, so the last
        // one counts: in "12 (a) b) T" it is at 8 and the state at 10. A process already gone
        // gives an empty line and no match.
        const size_t close = line.rfind(')');
        return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'T';
      },
      60000);
}

}  // namespace mwtest
