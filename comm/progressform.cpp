#include "progressform.h"

#include <QProgressBar>
#include <QPushButton>
#include <algorithm>

#include "formtexts.h"
#include "jobmainwindow.h"
#include "language.h"
#include "monitorthread.h"

namespace {

// A window without border icons: a title, no close box.
constexpr Qt::WindowFlags NoBorderIcons = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;

}  // namespace

TBarWindow::TBarWindow(QWidget* parent, Qt::WindowFlags flags, const char* name) : QDialog(parent, flags) {
  setObjectName(QLatin1String(name));
  KeepCaption(this);  // the job's caption
  setModal(true);
  cxProgressBar1 = new QProgressBar(this);
  cxProgressBar1->setObjectName(QStringLiteral("cxProgressBar1"));
  cxProgressBar1->setRange(0, 100);
  cxProgressBar1->setValue(0);
}

void TBarWindow::showEvent(QShowEvent* event) {
  if (const TLanguage* language = CurrentLanguage()) ApplyFormTexts(*language, this);
  QDialog::showEvent(event);
}

void TBarWindow::SetMax(int max) { cxProgressBar1->setMaximum(std::max(0, max)); }

void TBarWindow::SetPosition(int position) {
  cxProgressBar1->setValue(std::clamp(position, cxProgressBar1->minimum(), cxProgressBar1->maximum()));
}

void TBarWindow::CloseWindow() {
  if (isVisible()) done(QDialog::Rejected);
  hide();
}

TProgressForm::TProgressForm(TMonitorThread* thread, TJobMonitoring* main, QWidget* parent)
    : TBarWindow(parent, NoBorderIcons, "ProgressForm"), thread_(thread), main_(main) {
  setWindowTitle(QStringLiteral("PC => QZ"));
  cxProgressBar1->setGeometry(12, 14, 329, 22);
  cxButton1 = new QPushButton(QStringLiteral("Cancel"), this);
  cxButton1->setObjectName(QStringLiteral("cxButton1"));
  cxButton1->setGeometry(133, 48, 88, 28);
  setFixedSize(353, 88);
  connect(cxButton1, &QPushButton::clicked, this, &TProgressForm::cxButton1Click);
}

void TProgressForm::showEvent(QShowEvent* event) {
  cxProgressBar1->setValue(cxProgressBar1->minimum());
  SetStage(QString());
  TBarWindow::showEvent(event);
}

void TProgressForm::SetStage(const QString& stage) {
  cxProgressBar1->setFormat(stage.isEmpty() ? QStringLiteral("%p%") : stage + QStringLiteral("  %p%"));
}

void TProgressForm::SetPositionToMax() { cxProgressBar1->setValue(cxProgressBar1->maximum()); }

void TProgressForm::EnableCancel(bool enable) { cxButton1->setEnabled(enable); }

void TProgressForm::reject() {
  if (cxButton1->isEnabled()) cxButton1Click();
}

void TProgressForm::CloseWindow() {
  TBarWindow::CloseWindow();
  // The next job's window starts with its Cancel and without a stage.
  EnableCancel(true);
  SetStage(QString());
}

void TProgressForm::cxButton1Click() {
  int job = thread_ ? thread_->GetActiveJob() : NoActiveJob;
  // Before its first request the job is not yet the active one.
  if (thread_ && job != DownloadJobNo && job != UploadJobNo && job != MonitorJobNo) {
    if (thread_->JobFlag(DownloadJobNo))
      job = DownloadJobNo;
    else if (thread_->JobFlag(UploadJobNo))
      job = UploadJobNo;
  }
  if (job == DownloadJobNo || job == UploadJobNo) {
    // The transfer ends as cancelled: its request in flight is given up, and
    // what it released in QZ is locked again first. The window shows it
    // until the job has ended; the job closes it.
    EnableCancel(false);
    SetStage(QString::fromStdString(Translate("Cancelling...")));
    if (job == DownloadJobNo)
      thread_->FailDownload(CancelDownloadRequest);
    else
      thread_->FailUpload(CancelUploadRequest);
    return;
  }
  if (job == MonitorJobNo && main_) main_->StopMonitoring();
  CloseWindow();
}

TForm_Wait::TForm_Wait(QWidget* parent) : TBarWindow(parent, NoBorderIcons | Qt::WindowStaysOnTopHint, "Form_Wait") {
  cxProgressBar1->setTextVisible(false);
  cxProgressBar1->setGeometry(12, 14, 329, 18);
  setFixedSize(353, 46);
}
