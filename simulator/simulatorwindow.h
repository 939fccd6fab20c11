#pragma once
// The simulator's main window: a fixed picture of the controller with the
// I/O panel's buttons, the lamps of the inputs, outputs and axis signals,
// the Start/Stop O100 buttons, the link logs and status, and (right of the
// visible area) the CAM debugging controls. It owns the firmware host, the
// comm pump, the host link (on a thread of its own) and the simulation
// thread, which it starts at its first activation.
//
// The window holds the simulator's language: it applies the texts to itself
// at start and after the language dialog ("tool .."), and to each of the
// other windows whenever that window is shown.
//
// Displays follow snapshots of the firmware: lamps, the CAM controls and the
// path charts (the axes' samples of each 10 ms tick, while a path chart is
// shown) on a 10 ms timer (a lamp repaints only when it changes), the logs and the pass
// count on a 100 ms refresh that takes the lines of the interval in one batch
// and keeps the newest LinkLog::MaxLines; each log pane shows its newest line
// until the user scrolls it back (LogPane). Every handler that changes the
// firmware goes through the firmware host.
#include <QMainWindow>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

#include "commpump.h"
#include "firmwarehost.h"
#include "iopanel.h"
#include "simlanguage.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QMessageBox;
class QPlainTextEdit;
class QPushButton;
class QTimer;

namespace sim {

class HostLinkServer;
class HostLinkThread;
class Lamp;
class LogPane;
class SimulationThread;
class TFormOpgl3dChart;
class TForm_Comm;
class TForm_MotionChart;
class TForm_RoutingChart;

class SimulatorWindow : public QMainWindow {
  Q_OBJECT
public:
  static constexpr int ClientWidth = 760;
  static constexpr int ClientHeight = 428;

  // port: the host-link port (1024 in the program).
  explicit SimulatorWindow(quint16 port, QWidget* parent = nullptr);
  ~SimulatorWindow() override;

  HostLinkServer& Server();
  FirmwareHost& Host() { return host_; }
  IoPanel& Panel() { return panel_; }
  bool Listening() const { return listening_; }
  // First activation: powers the firmware on and starts the simulation
  // thread; later calls do nothing.
  void StartSimulation();
  void StopSimulation();
  bool SimulationStarted() const { return started_; }

  // CAM debugging: empties the CAM point memo and the firmware's segment
  // log (also used by the CAM chart); steps the X axis's CAM read slot.
  void ClearCamPoints();
  void StepCamSlot();

  // The hidden program buttons: "Encode" assembles the IL text file that
  // EncodeFileDialog names (the file dialog when it is not set; an empty
  // name cancels), "InitProg" loads the firmware's built-in program.
  std::function<QString()> EncodeFileDialog;
  void EncodeProgramFile();
  void LoadInitialProgram();

  // The chart windows, created with the main window and shown by its
  // buttons ("XY Chart"; "CAM" and "3D Chart" are hidden buttons).
  TForm_RoutingChart& RoutingChart() { return *routingChart_; }
  TForm_MotionChart& MotionChart() { return *motionChart_; }
  TFormOpgl3dChart& Chart3d() { return *chart3d_; }
  // The serial settings window of the XY chart's capture ("Comm.").
  TForm_Comm& CommSetting() { return *commSetting_; }

  TLanguage& Language() { return language_; }
  // The language written to the settings file at close ("Default Str"
  // when none was chosen).
  QString LanguageName() const { return QString::fromStdString(language_.CurrentLanguage()); }
  // "tool ..": the language dialog; OK with another language loads its
  // texts and font into this window (the other windows take them when
  // they are next shown).
  void Button_ToolClick();
  // The XY chart's panel was double-clicked: the access dialog, whose
  // accepted code unlocks the chart's tools.
  void AskAccessCode();
  // The window to the front: shown (restored when minimised), raised and
  // made active. A client of the host link asks for it with the simulator's
  // show function (the programming application, when the user links it to
  // the simulator).
  void BringToFront();

signals:
  // Each CAM segment logged by the firmware as the memo lists it: master
  // pulses and slave pulses (for the CAM chart).
  void CamPointLogged(int master, int slave);

protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool event(QEvent* event) override;
  // The language's texts for a window of the simulator as it is shown.
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  // simulatorlayout.cpp: the controls on the controller face.
  void BuildFace(QWidget* client);
  void BuildCamControls(QWidget* client);
  // The language's messages (a lost data file), each in a box that does
  // not hold up the window.
  void ShowLanguageMessages();

  // Every 10 ms: lamps, then the CAM controls, then the path charts.
  void Refresh10ms();
  void FeedPathCharts();
  void RefreshLamps(const FirmwareSnapshot& s);
  // Start O100 offered while O100 stands still, Stop O100 while it runs.
  void RefreshProgramButtons(const FirmwareSnapshot& s);
  void RefreshCamControls(const FirmwareSnapshot& s);
  // Every 100 ms: logs, pass count, lost time.
  void Refresh();
  static void AppendLog(LogPane* pane, LinkLog& lines);

  FirmwareHost host_;
  CommPump pump_{host_};
  IoPanel panel_{host_};
  std::unique_ptr<HostLinkThread> link_;
  std::unique_ptr<SimulationThread> thread_;
  bool listening_ = false;
  bool started_ = false;
  TLanguage language_;

  QLabel* status_ = nullptr;
  QLabel* timeLost_ = nullptr;
  QLabel* passes_ = nullptr;
  QPushButton* startO100_ = nullptr;
  QPushButton* stopO100_ = nullptr;
  QPlainTextEdit* rxLog_ = nullptr;
  QPlainTextEdit* txLog_ = nullptr;
  LogPane* rxPane_ = nullptr;
  LogPane* txPane_ = nullptr;
  QPointer<QMessageBox> linkMessage_;
  // The lamps that have a source, in the order of SourcedLamps().
  std::vector<Lamp*> lamps_;

  QLineEdit* camAddr_ = nullptr;
  QLineEdit* ramAddr_ = nullptr;
  QPlainTextEdit* camPoints_ = nullptr;
  LogPane* camPane_ = nullptr;
  QCheckBox* camContinue_ = nullptr;
  uint32_t camLines_ = 0;  // lines in the CAM point memo

  TForm_RoutingChart* routingChart_ = nullptr;
  TForm_MotionChart* motionChart_ = nullptr;
  TFormOpgl3dChart* chart3d_ = nullptr;
  TForm_Comm* commSetting_ = nullptr;
  bool sampling_ = false;  // the path charts take the axes' samples

  QTimer* timer10ms_ = nullptr;
  QTimer* timer1s_ = nullptr;
  QTimer* refresh_ = nullptr;
};

// The window caption: the program's name and its firmware build date.
QString SimulatorCaption();

}  // namespace sim
