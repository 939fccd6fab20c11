// Monitoring against the K7A simulator program: the example "K7A Ladder Start
// Stop" with its ladder window and a monitor table of twenty devices in a
// main window offscreen, monitoring for a while. Printed beside the targets:
// the share of a core NewArvane (this process) and the simulator use, the
// monitoring rounds a second (every value shown is refreshed once a round)
// and the longest time between two refreshes.
//
// usage: bench_monitoring [seconds, default 10]
#include <sys/resource.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "apppaths.h"
#include "benchsimulator.h"
#include "childwindows.h"
#include "comminfo.h"
#include "fontsetup.h"
#include "mainform.h"
#include "monitorforms.h"
#include "monitortableform.h"
#include "monitorthread.h"
#include "projectcommands.h"
#include "userdialogs.h"

namespace {

// CPU seconds of this process.
double OwnCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// CPU seconds of another process (user and system time of /proc/PID/stat).
double CpuSecondsOf(qint64 pid) {
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return 0;
  const QByteArray text = stat.readAll();
  // The fields after the command name in parentheses; utime and stime are
  // fields 14 and 15 of the line.
  const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
  if (fields.size() < 13) return 0;
  return double(fields[11].toLongLong() + fields[12].toLongLong()) / double(sysconf(_SC_CLK_TCK));
}

void Wait(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  QApplication app(argc, argv);
  InstallFontSubstitutions();
  const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;

  SimulatorProgram simulator(QStringLiteral(QZ_BIN_DIR "/Simulator/QZsimulator_K7A"));
  if (simulator.Port() == 0) return 1;
  qputenv("QZ_SIMULATOR_PORT", QByteArray::number(simulator.Port()));

  QTemporaryDir scratch;
  SetAppDir(QZ_BIN_DIR, "NewArvane");
  SetWritableDir(scratch.path().toStdString());
  TEBarMDIDemoMainForm window;
  window.Dialogs().MessageHook = [](const QString& text) { std::fprintf(stderr, "message: %s\n", qPrintable(text)); };
  window.Dialogs().ModalHook = [](QDialog& dialog) {
    if (auto* name = qobject_cast<TForm_NewMonTable*>(&dialog)) {
      name->cxTextEdit_MonTableName->setText(QStringLiteral("Bench"));
      return int(QDialog::Accepted);
    }
    return int(QDialog::Rejected);
  };
  window.resize(1200, 900);
  window.show();
  if (!window.ProjectCommands().OpenProjectFile(QZ_SOURCE_DIR "/data/QZExamples/K7A Ladder Start Stop.pqz")) {
    std::fprintf(stderr, "the example did not open\n");
    return 1;
  }
  window.Comm().ComPort = TCommInfo::SimulatorPort;
  window.Comm().TimeOutSec = 5;

  // A monitor table of registers and bits beside the ladder.
  window.findChild<QAction*>(QStringLiteral("dxBarLargeButton_addMon"))->trigger();
  auto* table = qobject_cast<TForm1*>(window.Children().ActiveChild());
  if (!table) {
    std::fprintf(stderr, "no monitor table\n");
    return 1;
  }
  for (int i = 0; i < 20; ++i)
    table->CellEdited(i, DeviceColumn, i % 2 ? "M" + std::to_string(i) : "D" + std::to_string(i));

  QElapsedTimer clock;
  clock.start();
  // For reference: both programs before monitoring starts (the simulator
  // runs its scan whether asked or not).
  const double idleOwnFrom = OwnCpuSeconds(), idleSimFrom = CpuSecondsOf(simulator.Pid());
  Wait(3000);
  const double idleWall = double(clock.elapsed()) / 1000.0;
  const double idleOwn = (OwnCpuSeconds() - idleOwnFrom) / idleWall * 100.0;
  const double idleSim = (CpuSecondsOf(simulator.Pid()) - idleSimFrom) / idleWall * 100.0;
  int rounds = 0;
  qint64 lastRound = -1, longestGap = 0;
  QObject::connect(&window.Thread(), &TMonitorThread::MonitorRoundCompleted, [&] {
    ++rounds;
    const qint64 now = clock.elapsed();
    if (lastRound >= 0) longestGap = std::max(longestGap, now - lastRound);
    lastRound = now;
  });
  window.findChild<QAction*>(QStringLiteral("dxBarLargeButton_STMonitoring"))->trigger();
  Wait(1000);  // the link up, the first rounds done
  if (!window.Thread().IsMonitoring() || rounds == 0) {
    std::fprintf(stderr, "monitoring did not run\n");
    return 1;
  }

  rounds = 0;
  longestGap = 0;
  lastRound = -1;
  const double ownFrom = OwnCpuSeconds(), simFrom = CpuSecondsOf(simulator.Pid());
  const qint64 from = clock.elapsed();
  Wait(seconds * 1000);
  const double wall = double(clock.elapsed() - from) / 1000.0;
  const double own = (OwnCpuSeconds() - ownFrom) / wall * 100.0;
  const double sim = (CpuSecondsOf(simulator.Pid()) - simFrom) / wall * 100.0;
  window.findChild<QAction*>(QStringLiteral("dxBarLargeButton_SPMonitoring"))->trigger();
  Wait(200);

  std::printf("monitoring a ladder and a monitor table of 20 devices for %.1f s against the K7A simulator\n", wall);
  std::printf("  NewArvane:           %5.1f %% of a core   (target: under 10 %%)\n", own);
  std::printf("  simulator:           %5.1f %% of a core   (target: under 10 %%)\n", sim);
  std::printf("  before monitoring:   NewArvane %.1f %%, simulator %.1f %% of a core\n", idleOwn, idleSim);
  std::printf("  refreshes a second:  %5.1f              (target: at least 10)\n", rounds / wall);
  std::printf("  longest gap:         %5lld ms            (target: at most 100 ms)\n", (long long)longestGap);
  return 0;
}
