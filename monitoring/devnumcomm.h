#pragma once
// The transfer dialog of the memory views ("Transfer Setup"): the user
// chooses between reading the controller's devices into the view and
// writing the view's memory into the controller and, where the dialog
// offers it, the ranges that take part.
//
// Opened from a bit view it shows the M ranges only for a write (a read
// always brings all M relays); opened from a register view it shows the D
// ranges for both. OK asks the view for the blocks of the choice, queues
// them as the monitor thread's device records and starts the service job;
// this is the one place that fills those records. OK with no range chosen
// starts nothing, says so and leaves the dialog open.
#include <QDialog>
#include <vector>

#include "memoryfile.h"

class QCheckBox;
class QGroupBox;
class QPushButton;
class QRadioButton;
class QWidget;
class TMemoryViewHost;
class TMonitorThread;

// The memory view that opened the dialog.
class TMemoryTransferSource {
public:
  enum TForm : int { BitForm, WordForm };
  virtual ~TMemoryTransferSource() = default;
  virtual TForm TransferForm() const = 0;
  // The blocks a read or a write of the ranges checked (in the order of
  // the range box's check boxes) moves; none when nothing is to move.
  virtual std::vector<TMemoryBlock> TransferBlocks(bool write, const std::vector<bool>& ranges) const = 0;
};

class TForm_DevNumComm : public QDialog {
  Q_OBJECT
public:
  TForm_DevNumComm(TMemoryTransferSource& source, TMemoryViewHost& host, QWidget* parent = nullptr);

  QGroupBox* RW_Grp = nullptr;
  QWidget* RegPal = nullptr;
  QRadioButton* ReadPlcReg_Rdo = nullptr;
  QRadioButton* WritePlcReg_Rdo = nullptr;
  QPushButton* btn_OK = nullptr;
  QPushButton* btn_Cancel = nullptr;
  QGroupBox* GroupBox_WordRange = nullptr;
  QCheckBox* CheckBox_D0 = nullptr;
  QCheckBox* CheckBox_D1000 = nullptr;
  QCheckBox* CheckBox_D3000 = nullptr;
  QCheckBox* CheckBox_D4096 = nullptr;
  QGroupBox* GroupBox_BitRange = nullptr;
  QCheckBox* CheckBox_M0 = nullptr;
  QCheckBox* CheckBox_M1000 = nullptr;
  QCheckBox* CheckBox_M3001 = nullptr;

  // The check marks of the range box of the dialog's form.
  std::vector<bool> CheckedRanges() const;

  // Puts the blocks into the thread's device records and starts the
  // service job with the operation (10 read bits, 11 read registers, 12
  // write bits, 13 write registers). A service job still running is ended
  // first; the job stops a running monitoring before it starts.
  static void StartTransfer(TMonitorThread& thread, int operation, const std::vector<TMemoryBlock>& blocks);

protected:
  void showEvent(QShowEvent* event) override;

private slots:
  void ReadPlcReg_RdoClick();
  void WritePlcReg_RdoClick();
  void btn_OKClick();

private:
  void ShowRangeBoxes();
  void NameBitChoices();

  TMemoryTransferSource& source_;
  TMemoryViewHost& host_;
};
