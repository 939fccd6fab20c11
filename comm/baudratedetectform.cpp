/*
 * Builds the frameless detection window in code and winds up the communication work when it goes.
 * The setters just replace label texts. Cancel and reject() stop the running work in
 * cxButton1Click and then call CloseWindow, while a close event goes straight to CloseWindow. Both
 * routes meet in FormClose, which closed_ lets run once.
 */
#include "baudratedetectform.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "formtexts.h"
#include "jobmainwindow.h"
#include "jobwindows.h"
#include "language.h"
#include "monitorthread.h"
#include "transfer.h"

namespace {

QLabel* Caption(QWidget* parent, const char* name, const char* text) {
  auto* l = new QLabel(QString::fromLatin1(text), parent);
  l->setObjectName(QLatin1String(name));
  return l;
}

}  // namespace

TBaudRateDetectForm::TBaudRateDetectForm(TMonitorThread* thread, TJobMainWindow* main, TJobWaitWindow* windows,
                                         QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      thread_(thread),
      main_(main),
      windows_(windows) {
  // The style sheet below selects the window by this name, so the border is lost if the two
  // differ.
  setObjectName(QStringLiteral("BaudRateDetectForm"));
  setWindowTitle(QStringLiteral("Baud Rate Auto Detect"));
  // The main window takes no input while the detection runs, as a disabled
  // one would; disabling it would grey this window (its child) and its
  // Cancel too.
  setWindowModality(Qt::ApplicationModal);
  auto* frame = new QVBoxLayout(this);
  auto* title = Caption(this, "cxLabel_Title", "Auto Detection");
  QFont bold = title->font();
  bold.setBold(true);
  title->setFont(bold);
  title->setAlignment(Qt::AlignCenter);
  frame->addWidget(title);

  auto* grid = new QGridLayout;
  cxComPortLbl = Caption(this, "cxComPortLbl", "COM 1");
  cxBaudRateLbl = Caption(this, "cxBaudRateLbl", "9600");
  cxDataBitsLbl = Caption(this, "cxDataBitsLbl", "7");
  cxParityLbl = Caption(this, "cxParityLbl", "Even");
  cxStopBitsLbl = Caption(this, "cxStopBitsLbl", "1");
  cxLabel_Retry = Caption(this, "cxLabel_Retry", "0");
  const std::pair<QLabel*, QLabel*> rows[] = {
      {Caption(this, "cxLabel_ComPort", "COM Port"), cxComPortLbl},
      {Caption(this, "cxLabel_BaudRate", "Baud Rate"), cxBaudRateLbl},
      {Caption(this, "cxLabel_DataBits", "Data Bits"), cxDataBitsLbl},
      {Caption(this, "cxLabel_Parity", "Parity"), cxParityLbl},
      {Caption(this, "cxLabel_StopBits", "Stop Bits"), cxStopBitsLbl},
      {Caption(this, "cxLabel_RetryCaption", "Retry"), cxLabel_Retry},
  };
  int r = 0;
  for (auto [caption, value] : rows) {
    grid->addWidget(caption, r, 0);
    grid->addWidget(value, r, 1);
    ++r;
  }
  frame->addLayout(grid);
  cxButton1 = new QPushButton(QStringLiteral("Cancel"), this);
  cxButton1->setObjectName(QStringLiteral("cxButton1"));
  frame->addWidget(cxButton1, 0, Qt::AlignCenter);
  setStyleSheet(QStringLiteral("#BaudRateDetectForm { border: 1px solid palette(dark); }"));
  setFixedSize(220, 230);
  connect(cxButton1, &QPushButton::clicked, this, &TBaudRateDetectForm::cxButton1Click);
}

// Texts are translated at each show rather than in the constructor; without a current language the
// English literals stay.
void TBaudRateDetectForm::showEvent(QShowEvent* event) {
  if (const TLanguage* language = CurrentLanguage()) ApplyFormTexts(*language, this);
  QDialog::showEvent(event);
}

void TBaudRateDetectForm::SetComPortText(const QString& text) { cxComPortLbl->setText(text); }
void TBaudRateDetectForm::SetDataBitsText(const QString& text) { cxDataBitsLbl->setText(text); }
void TBaudRateDetectForm::SetParityText(const QString& text) { cxParityLbl->setText(text); }
void TBaudRateDetectForm::SetStopBitsText(const QString& text) { cxStopBitsLbl->setText(text); }
void TBaudRateDetectForm::SetBaudRateText(const QString& text) { cxBaudRateLbl->setText(text); }
void TBaudRateDetectForm::SetRetryText(const QString& text) { cxLabel_Retry->setText(text); }

void TBaudRateDetectForm::cxButton1Click() {
  if (closed_) return;
  if (thread_) {
    if (thread_->IsMonitoring() && main_) {
      main_->StopMonitoring();
      main_->ClearStatusPanels();
      main_->ClearLiveValueWindows();
    }
    // One branch runs, download tested first. A transfer is failed with the cancel request as its
    // reason; with neither flag set, all jobs are cleared and the link is closed directly.
    if (thread_->JobFlag(DownloadJobNo)) {
      thread_->FailDownload(DetectCancelRequest);
    } else if (thread_->JobFlag(UploadJobNo)) {
      thread_->FailUpload(DetectCancelRequest);
    } else {
      thread_->ClearAllJobs();
      thread_->CloseLink();
    }
    if (thread_->TransData()) thread_->TransData()->ResetLinkState();
  }
  CloseWindow();
}

void TBaudRateDetectForm::CloseWindow() {
  if (closed_) return;
  // Set before anything else happens, so a further Cancel or close that arrives during FormClose
  // or before the deletion returns at once.
  closed_ = true;
  hide();
  FormClose();
  // Deletion waits for the event loop because this can run inside the click handler of cxButton1,
  // a child that an immediate delete would destroy under its own signal.
  deleteLater();
}

// The event is not passed on to QDialog, whose handler calls reject(); that is Cancel here and
// would fail the running transfer. Ignoring it leaves the hiding and deletion to CloseWindow.
void TBaudRateDetectForm::closeEvent(QCloseEvent* event) {
  event->ignore();
  CloseWindow();
}

// Runs on both routes, so after Cancel it repeats the transport reset. The job table is reset
// last, once the link is closed.
void TBaudRateDetectForm::FormClose() {
  if (windows_ && windows_->IsWaitVisible()) windows_->CloseWait();
  if (thread_) {
    if (thread_->TransData()) thread_->TransData()->ResetLinkState();
    thread_->CloseLink();
    thread_->ResetJobTable();
  }
}
