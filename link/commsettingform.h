// The "Communication Setting" dialog: shows and edits the communication
// settings. It lists the machine's serial ports plus "Simulator" (when the
// project's model has a simulator program) and "FQZC"; OK stores the choice,
// starts the simulator when it was chosen and not yet running, ends every use
// of the link in use at once (TCommJobHost::ChangeLink) and starts the
// baud-rate job, which carries the new serial settings to the controller.
// The caller owns the dialog: it never frees itself.
#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <string>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TCommInfo;
class TCommJobHost;

class TCommForm : public QDialog {
  Q_OBJECT
public:
  // Starts the simulator program unless it already runs.
  using TSimulatorStarter = std::function<void(const QString& program)>;

  // `info` is the main window's settings record; `jobs` the communication
  // jobs; `modelTag` the project's model ("VK7A", "VK7B", "VK7AC").
  TCommForm(TCommInfo& info, TCommJobHost* jobs, const std::string& modelTag, QWidget* parent = nullptr);
  ~TCommForm() override;

  // The simulator program of a model below the program folder, or empty
  // when the model has none (K7AC).
  static QString SimulatorProgram(const std::string& modelTag);
  // True when a simulator answers on its port of the local machine.
  static bool SimulatorRunning();
  // The port probed by SimulatorRunning (the simulator's TCP port).
  static void SetSimulatorProbePort(uint16_t port);
  // A host name or an IPv4 or IPv6 address, without a port (the link to
  // the FQZC always uses port 1024).
  static bool IsNetworkAddress(const QString& text);
  // Replaces the default starter (probe, then start the program detached).
  void SetSimulatorStarter(TSimulatorStarter starter) { starter_ = std::move(starter); }

  // Handlers.
  void cxButton_OKClick();
  void cxButton_cancelClick();
  void cxButton_HighClick();
  void cxButton_LowClick();

  QComboBox* ComPortCB;
  QComboBox* DataBitsCB;
  QComboBox* ParityCB;
  QComboBox* StopBitsCB;
  QComboBox* BaudRateCB;
  QComboBox* cxComboBox_ID;
  QComboBox* cxComboBox_TimeOut;
  QComboBox* cxComboBox_Retry;
  // Address of the network-attached controller FQZC (host name or IP).
  QLineEdit* Edit_FQZCAddress;
  QPushButton* cxButton_High;
  QPushButton* cxButton_Low;
  QPushButton* cxButton_OK;
  QPushButton* cxButton_Cancel;

protected:
  void showEvent(QShowEvent* event) override;

private:
  void FillPortList();
  void FillFromSettings();
  void ShowMessage(const std::string& text);

  TCommInfo& info_;
  TCommJobHost* jobs_;
  std::string modelTag_;
  TSimulatorStarter starter_;
};

// The open communication dialog, or null.
extern TCommForm* CommForm;
