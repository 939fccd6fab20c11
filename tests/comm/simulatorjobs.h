// The communication jobs against the K7A simulator program, without the main
// window: the program started as a peer, a monitor thread over TCP to it
// with the job test doubles (a main window with a monitored-device buffer,
// job windows), and a program compiled, downloaded and started.
#pragma once

#include <memory>
#include <string>

#include "jobtestutil.h"
#include "peerprocess.h"
#include "roadutil.h"

class SimulatorJobs {
public:
  SimulatorJobs() {
    info.ComPort = TCommInfo::SimulatorPort;
    info.TimeOutSec = 5;
    main.buffer.emplace(gen);
    thread = std::make_unique<TMonitorThread>(main, windows, info, queue, gen);
    thread->TransData()->SetSocketPort(sim.Port());
    thread->TransferOptions = {};
    windows.thread = thread.get();
    main.thread = thread.get();
  }
  ~SimulatorJobs() { main.thread = nullptr; }

  // The simulator listens.
  bool Started() const { return sim.Port() != 0; }

  // Runs the job with the operation until it has ended (false after `ms`).
  bool Run(int jobNo, int operation, int ms = 30000) {
    thread->JobOperation = operation;
    thread->Record(jobNo) = TJobRecord{};
    thread->SetJobFlag(jobNo, true);
    return WaitFor([&] { return !thread->JobFlag(jobNo); }, ms);
  }

  // The K7A code of the IL text downloaded ("Transfer Complete" and the
  // program sent) and O100 started.
  bool DownloadAndRun(const std::string& il) {
    if (!CompileK7A(il, main.code, main.startTags) || !Run(DownloadJobNo, 32)) return false;
    if (windows.messages !=
        std::vector<std::string>{"Transfer Complete\nSent to QZ: the program, its checksum confirmed"})
      return false;
    return Run(ServiceJobNo, TServiceJob::Operation::RunO100);
  }

  QCoreApplication& app = CommTestApp();
  Peer sim{QStringLiteral(QZ_BIN_DIR "/Simulator/QZsimulator_K7A"), {}, QStringLiteral("Listening on 127.0.0.1:")};
  TCommInfo info;
  TQueManager queue;
  TCodeGenerator gen;
  JobMainWindow main;
  JobWindows windows;
  std::unique_ptr<TMonitorThread> thread;
};
