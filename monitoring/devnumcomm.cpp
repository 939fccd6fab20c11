/*
 * Turns the user's choice of direction and ranges into device blocks and starts the service job
 * with them. The source's TransferForm decides the captions, the range box shown and the
 * operation. OK collects the check marks, asks the source for the blocks and gives the monitor
 * thread a start function that ends in StartTransfer; the dialog moves no data itself. It keeps
 * only references to the source and the host, so both must outlive it.
 */
#include "devnumcomm.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "formtexts.h"
#include "language.h"
#include "memoryviewhost.h"
#include "monitorthread.h"
#include "servicejob.h"

namespace {

QCheckBox* NewCheckBox(const char* name, const char* caption, bool checked, QGroupBox* box) {
  auto* check = new QCheckBox(caption, box);
  check->setObjectName(name);
  check->setChecked(checked);
  // The box must already have its layout, as NewRangeBox gives it. The order of the calls is the
  // order on screen, which has to agree with the order of the marks in CheckedRanges.
  box->layout()->addWidget(check);
  return check;
}

QGroupBox* NewRangeBox(const char* name, QWidget* parent) {
  auto* box = new QGroupBox("Range Setup", parent);
  box->setObjectName(name);
  // The layout installs itself on the box, which then owns it; NewCheckBox reaches it through
  // box->layout().
  new QVBoxLayout(box);
  return box;
}

}  // namespace

TForm_DevNumComm::TForm_DevNumComm(TMemoryTransferSource& source, TMemoryViewHost& host, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      source_(source),
      host_(host) {
  setObjectName("Form_DevNumComm");
  setWindowTitle("Transfer Setup");

  RW_Grp = new QGroupBox(this);
  RW_Grp->setObjectName("RW_Grp");
  RegPal = new QWidget(RW_Grp);
  RegPal->setObjectName("RegPal");
  ReadPlcReg_Rdo = new QRadioButton("Read from QZ Device Register", RegPal);
  ReadPlcReg_Rdo->setObjectName("ReadPlcReg_Rdo");
  // The two radio buttons exclude each other because they share RegPal as parent. Reading is the
  // choice at the start, so a bit view opens without its range box.
  ReadPlcReg_Rdo->setChecked(true);
  WritePlcReg_Rdo = new QRadioButton("Write to QZ Device Register", RegPal);
  WritePlcReg_Rdo->setObjectName("WritePlcReg_Rdo");
  auto* choice = new QVBoxLayout(RegPal);
  choice->addWidget(ReadPlcReg_Rdo);
  choice->addWidget(WritePlcReg_Rdo);
  btn_OK = new QPushButton("OK", RW_Grp);
  btn_OK->setObjectName("btn_OK");
  btn_OK->setDefault(true);
  btn_Cancel = new QPushButton("Cancel", RW_Grp);
  btn_Cancel->setObjectName("btn_Cancel");
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(btn_OK);
  buttons->addWidget(btn_Cancel);
  buttons->addStretch();
  auto* top = new QHBoxLayout(RW_Grp);
  top->addWidget(RegPal, 1);
  top->addLayout(buttons);

  GroupBox_WordRange = NewRangeBox("GroupBox_WordRange", this);
  CheckBox_D0 = NewCheckBox("CheckBox_D0", "Range (D0 ~ D999)", true, GroupBox_WordRange);
  CheckBox_D1000 = NewCheckBox("CheckBox_D1000", "Range (D1000 ~ D2999)", false, GroupBox_WordRange);
  CheckBox_D3000 = NewCheckBox("CheckBox_D3000", "Range (D3000 ~ D4095)", true, GroupBox_WordRange);
  CheckBox_D4096 = NewCheckBox("CheckBox_D4096", "Range (D4096 ~ D9999)", true, GroupBox_WordRange);
  GroupBox_BitRange = NewRangeBox("GroupBox_BitRange", this);
  CheckBox_M0 = NewCheckBox("CheckBox_M0", "Range (M0 ~ M999)", true, GroupBox_BitRange);
  CheckBox_M1000 = NewCheckBox("CheckBox_M1000", "Range (M1000 ~ M2999)", false, GroupBox_BitRange);
  CheckBox_M3001 = NewCheckBox("CheckBox_M3001", "Range (M3000 ~ M4095)", true, GroupBox_BitRange);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(RW_Grp);
  layout->addWidget(GroupBox_WordRange);
  layout->addWidget(GroupBox_BitRange);
  // The dialog takes the size of the boxes shown.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  // clicked follows a user's click but not setChecked, so code that changes the choice itself has
  // to call ShowRangeBoxes afterwards.
  connect(ReadPlcReg_Rdo, &QRadioButton::clicked, this, &TForm_DevNumComm::ReadPlcReg_RdoClick);
  connect(WritePlcReg_Rdo, &QRadioButton::clicked, this, &TForm_DevNumComm::WritePlcReg_RdoClick);
  connect(btn_OK, &QPushButton::clicked, this, &TForm_DevNumComm::btn_OKClick);
  connect(btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
  // Both calls ask the source for its form, a virtual call, so the source must be fully
  // constructed before the dialog is built.
  ShowRangeBoxes();
  NameBitChoices();
}

// The source reads these marks by position, so their order is part of the contract. Left
// untouched, a register view gives true, false, true, true and a bit view true, false, true. A bit
// view's marks are also returned for a read, when their box is hidden.
std::vector<bool> TForm_DevNumComm::CheckedRanges() const {
  if (source_.TransferForm() == TMemoryTransferSource::BitForm)
    return {CheckBox_M0->isChecked(), CheckBox_M1000->isChecked(), CheckBox_M3001->isChecked()};
  return {CheckBox_D0->isChecked(), CheckBox_D1000->isChecked(), CheckBox_D3000->isChecked(),
          CheckBox_D4096->isChecked()};
}

void TForm_DevNumComm::showEvent(QShowEvent* event) {
  ShowRangeBoxes();
  if (const TLanguage* language = CurrentLanguage()) ApplyFormTexts(*language, this);
  // Has to follow ApplyFormTexts, which can put the register captions back on the two choices.
  NameBitChoices();
  QDialog::showEvent(event);
}

// The choices of the form's texts name registers: from a bit view they move
// bits, and say so.
void TForm_DevNumComm::NameBitChoices() {
  if (source_.TransferForm() != TMemoryTransferSource::BitForm) return;
  ReadPlcReg_Rdo->setText(QString::fromStdString(Translate("Read from QZ Device Bits")));
  WritePlcReg_Rdo->setText(QString::fromStdString(Translate("Write to QZ Device Bits")));
}

// A bit view shows its M ranges for a write only; a register view shows
// its D ranges for both choices.
void TForm_DevNumComm::ShowRangeBoxes() {
  const bool bits = source_.TransferForm() == TMemoryTransferSource::BitForm;
  GroupBox_WordRange->setVisible(!bits);
  GroupBox_BitRange->setVisible(bits && WritePlcReg_Rdo->isChecked());
}

void TForm_DevNumComm::ReadPlcReg_RdoClick() { ShowRangeBoxes(); }

void TForm_DevNumComm::WritePlcReg_RdoClick() { ShowRangeBoxes(); }

void TForm_DevNumComm::btn_OKClick() {
  const bool write = WritePlcReg_Rdo->isChecked();
  // The blocks are worked out once, here: a write sends the words the source returns at this
  // moment, even if the job starts later.
  const std::vector<TMemoryBlock> blocks = source_.TransferBlocks(write, CheckedRanges());
  if (blocks.empty()) {
    host_.ShowMessage(Translate("Please choose a range to transfer!"));
    return;
  }
  const bool bits = source_.TransferForm() == TMemoryTransferSource::BitForm;
  const int operation = bits ? (write ? TServiceJob::WriteBitBlocks : TServiceJob::ReadBitBlocks)
                             : (write ? TServiceJob::WriteWordBlocks : TServiceJob::ReadWordBlocks);
  // The job is given here: a remote command that owns QZ answers first.
  const QAbstractButton* choice = write ? static_cast<QAbstractButton*>(WritePlcReg_Rdo) : ReadPlcReg_Rdo;
  TMonitorThread& thread = host_.MonitorThread();
  // The start function may run after this method has returned, so it holds copies of the operation
  // and the blocks and does not use the dialog. The thread is held by reference and must still
  // exist then. The caption names the action; its mnemonic mark is removed from a copy, so the
  // button keeps it.
  thread.PersonStarts(choice->text().remove(QLatin1Char('&')).toStdString(),
                      [&thread, operation, blocks] { StartTransfer(thread, operation, blocks); });
  // Closes the dialog once the start is handed over, without waiting for the transfer to end.
  accept();
}

// Static, so that the start function can call it without the dialog. The order matters: a running
// service job ends, then the records and the operation are set, and the job is switched on last so
// that it finds them complete.
void TForm_DevNumComm::StartTransfer(TMonitorThread& thread, int operation, const std::vector<TMemoryBlock>& blocks) {
  // The records of a transfer still running are not replaced under it: that
  // job ends first. Monitoring is stopped by the service job itself.
  if (thread.JobFlag(ServiceJobNo)) thread.ClearAllJobs();
  thread.DevDataRequests.clear();
  for (const TMemoryBlock& b : blocks)
    thread.DevDataRequests.push_back(TDevDataInfo{b.StartAddress, b.Count, b.Words, 0});
  thread.SetJobOperation(operation);
  thread.SetServiceJob(true);
}
