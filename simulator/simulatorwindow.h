#pragma once
// The simulator's main window: link status, the Start/Stop O100 buttons, the
// input switches X0-X7, output and ready lamps, and the link logs. It owns the
// firmware host, the comm pump, the host link (on a thread of its own) and the
// simulation thread.
// Lamps, logs and the pass count follow on its refresh timer: the logs take
// the lines of the last interval in one batch and keep the newest
// LinkLog::MaxLines.
#include <QMainWindow>
#include <QPointer>

#include <memory>

#include "commpump.h"
#include "firmwarehost.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimer;

namespace sim {

class HostLinkServer;
class HostLinkThread;
class SimulationThread;

class SimulatorWindow : public QMainWindow {
    Q_OBJECT
public:
    // port: the host-link port (1024 in the program).
    explicit SimulatorWindow(quint16 port, QWidget* parent = nullptr);
    ~SimulatorWindow() override;

    HostLinkServer& Server();
    FirmwareHost& Host() { return host_; }
    bool Listening() const { return listening_; }
    // Powers the firmware on and starts the simulation thread (first activation).
    void StartSimulation();
    void StopSimulation();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Refresh();
    void RefreshLamps();
    static void AppendLog(QPlainTextEdit* log, LinkLog& lines);

    FirmwareHost host_;
    CommPump pump_{host_};
    std::unique_ptr<HostLinkThread> link_;
    std::unique_ptr<SimulationThread> thread_;
    bool listening_ = false;
    bool started_ = false;
    QLabel* status_ = nullptr;
    QLabel* outputs_ = nullptr;
    QLabel* passes_ = nullptr;
    QLabel* timeLost_ = nullptr;
    QPushButton* inputs_[8] = {};
    QPlainTextEdit* rxLog_ = nullptr;
    QPlainTextEdit* txLog_ = nullptr;
    QTimer* refresh_ = nullptr;
};

// The window caption: the program's name and its firmware build date.
QString SimulatorCaption();

}  // namespace sim
