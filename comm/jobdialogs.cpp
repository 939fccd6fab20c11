#include "jobdialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QTimer>

#include "apppaths.h"
#include "baudratedetectform.h"
#include "jobmainwindow.h"
#include "language.h"
#include "monitorthread.h"
#include "passwordforms.h"
#include "progressform.h"
#include "qzconst.h"
#include "qzinfoform.h"
#include "transferform.h"

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

TJobDialogs::TJobDialogs(QWidget* parent, TJobMainWindow* main) : parent_(parent), main_(main) {}

TJobDialogs::~TJobDialogs() { delete detect_.data(); }

void TJobDialogs::SetThread(TMonitorThread* thread) {
  thread_ = thread;
  transfer_.reset();
  progress_.reset();
  wait_.reset();
  MakeWindows();
}

void TJobDialogs::MakeWindows() {
  if (!transfer_) transfer_ = std::make_unique<TForm_Transfer>(thread_, *this, parent_);
  if (!progress_) progress_ = std::make_unique<TProgressForm>(thread_, main_, parent_);
  if (!wait_) wait_ = std::make_unique<TForm_Wait>(parent_);
}

TForm_Transfer& TJobDialogs::TransferForm() {
  MakeWindows();
  return *transfer_;
}

TProgressForm& TJobDialogs::ProgressForm() {
  MakeWindows();
  return *progress_;
}

TBaudRateDetectForm* TJobDialogs::DetectForm() const { return detect_.data(); }

TForm_Wait& TJobDialogs::WaitForm() {
  MakeWindows();
  return *wait_;
}

TJobRemoteCommands* TJobDialogs::PendingRemoteCommand() const {
  // What a job says goes to whoever started it: while a remote command owns
  // QZ no job of the person's runs but their monitoring, which a remote read
  // may share.
  TJobRemoteCommands* remote = main_ ? main_->RemoteCommands() : nullptr;
  if (!remote || !thread_ || !thread_->RemoteOwnsQZ()) return nullptr;
  return thread_->ActiveJob == MonitorJobNo ? nullptr : remote;
}

// ---------------------------------------------------------------- message boxes

QWidget* TJobDialogs::BoxOwner() const {
  // The window the user looks at: the modal one up (the progress, wait or
  // settings window), else the active window, else the main window; never
  // a disabled one, whose messages could not be answered.
  for (QWidget* w : {QApplication::activeModalWidget(), QApplication::activeWindow(), parent_})
    if (w && w->isVisible() && w->isEnabled()) return w;
  return parent_ && parent_->isEnabled() ? parent_ : nullptr;
}

int TJobDialogs::ExecBox(QMessageBox::Icon icon, const std::string& text, QMessageBox::StandardButtons buttons,
                         QMessageBox::StandardButton defaultButton, bool question) {
  // Made on the heap: an owner closed while the box is up takes it along.
  QPointer<QMessageBox> box = new QMessageBox(icon, Q(GetApplicationTitle()), Q(text), buttons, BoxOwner());
  if (defaultButton != QMessageBox::NoButton) box->setDefaultButton(defaultButton);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setWindowModality(Qt::ApplicationModal);
  // In front of its owner and of other programs' windows (a simulator
  // started a moment ago), as the window system allows.
  QTimer::singleShot(0, box, [box] {
    box->raise();
    box->activateWindow();
  });
  if (question) question_ = box.data();
  return box->exec();
}

bool TJobDialogs::ExecQuestion(QDialog& dialog) {
  question_ = &dialog;
  const bool ok = dialog.exec() == QDialog::Accepted;
  question_.clear();
  return ok;
}

void TJobDialogs::CloseQuestion() {
  QDialog* question = question_.data();
  if (!question) return;
  question_.clear();
  // Answered Cancel, as the person would.
  auto* box = qobject_cast<QMessageBox*>(question);
  if (QAbstractButton* cancel = box ? box->button(QMessageBox::Cancel) : nullptr)
    cancel->click();
  else
    question->reject();
}

void TJobDialogs::ShowMessage(const std::string& text) {
  if (TJobRemoteCommands* remote = PendingRemoteCommand()) {
    remote->LogRemoteCommandMessage(text);
    return;
  }
  ExecBox(QMessageBox::Information, text, QMessageBox::Ok);
}

bool TJobDialogs::AskOkCancel(const std::string& text) {
  if (TJobRemoteCommands* remote = PendingRemoteCommand()) {
    remote->LogRemoteCommandMessage(text + "\n" + Translate("Answered Cancel: a remote command asks no one"));
    return false;
  }
  // Enter keeps what the question would put at risk.
  return ExecBox(QMessageBox::Question, text, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel, true) ==
         QMessageBox::Ok;
}

void TJobDialogs::ShowNotice(const std::string& text) {
  if (TJobRemoteCommands* remote = PendingRemoteCommand()) {
    remote->LogRemoteCommandMessage(text);
    return;
  }
  if (!notice_) {
    // Owned by the main window, so that a modal window closing does not take
    // it along; made on the heap, gone when closed.
    notice_ = new QMessageBox(QMessageBox::Warning, Q(GetApplicationTitle()), QString(), QMessageBox::Ok, parent_);
    notice_->setObjectName(QStringLiteral("JobNotice"));
    notice_->setAttribute(Qt::WA_DeleteOnClose);
    notice_->setWindowModality(Qt::NonModal);
  }
  notice_->setText(Q(text));
  notice_->show();
  notice_->raise();
}

void TJobDialogs::CloseNotice() {
  if (notice_) notice_->close();
}

void TJobDialogs::ShowLineNotice(const std::string& text) {
  if (TJobRemoteCommands* remote = PendingRemoteCommand()) {
    remote->LogRemoteCommandMessage(text);
    return;
  }
  // A box of its own, made as the job notice is: a stop's notice stays.
  if (!lineNotice_) {
    lineNotice_ = new QMessageBox(QMessageBox::Warning, Q(GetApplicationTitle()), QString(), QMessageBox::Ok, parent_);
    lineNotice_->setObjectName(QStringLiteral("LineNotice"));
    lineNotice_->setAttribute(Qt::WA_DeleteOnClose);
    lineNotice_->setWindowModality(Qt::NonModal);
  }
  lineNotice_->setText(Q(text));
  lineNotice_->show();
  lineNotice_->raise();
}

void TJobDialogs::CloseLineNotice() {
  if (lineNotice_) lineNotice_->close();
}

void TJobDialogs::ShowRemoteCommandWait(const std::string& command, const std::string& what,
                                        std::function<void()> cancelled) {
  CloseRemoteCommandWait();
  const std::string text = Translate("A remote command of the command server is working with QZ:") + "\n" + command +
                           "\n\n" + TranslateArgs("\"%1\" starts once it has answered. Cancel starts nothing.", {what});
  // Modal to every window, so that nothing else is given meanwhile, but
  // shown without a loop of its own: the command it waits for goes on, from
  // wherever the job was given. Owned by the main window: the dialog whose
  // OK gave the job closes meanwhile and would take it along.
  auto* box = new QMessageBox(QMessageBox::Information, Q(GetApplicationTitle()), Q(text), QMessageBox::Cancel,
                              parent_);
  box->setObjectName(QStringLiteral("RemoteCommandWait"));
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setWindowModality(Qt::ApplicationModal);
  QObject::connect(box, &QMessageBox::finished, box, [this, box, cancelled = std::move(cancelled)](int) {
    if (remoteWait_ != box) return;  // closed for the command's answer
    remoteWait_.clear();
    if (cancelled) cancelled();
  });
  remoteWait_ = box;
  box->show();
  box->raise();
  box->activateWindow();
}

void TJobDialogs::CloseRemoteCommandWait() {
  if (QMessageBox* box = remoteWait_.data()) {
    remoteWait_.clear();
    box->close();
  }
}

// ---------------------------------------------------------------- progress and wait

void TJobDialogs::ShowProgress(const std::string& caption) {
  TProgressForm& p = ProgressForm();
  p.setWindowTitle(Q(caption));
  // A job that starts over (after the serial settings were found) asks
  // again while the window is up: it stays as it is.
  if (p.isVisible()) return;
  p.exec();
}

void TJobDialogs::SetProgressCaption(const std::string& caption) { ProgressForm().setWindowTitle(Q(caption)); }
void TJobDialogs::SetProgressStage(const std::string& stage) { ProgressForm().SetStage(Q(stage)); }
void TJobDialogs::SetProgressMax(int max) { ProgressForm().SetMax(max); }
void TJobDialogs::SetProgressPosition(int position) { ProgressForm().SetPosition(position); }
void TJobDialogs::SetProgressToMax() { ProgressForm().SetPositionToMax(); }
void TJobDialogs::EnableProgressCancel(bool enabled) { ProgressForm().EnableCancel(enabled); }

void TJobDialogs::CloseProgress() {
  if (progress_) progress_->CloseWindow();
}

int TJobDialogs::ProgressMax() const { return progress_ ? progress_->cxProgressBar1->maximum() : 0; }

void TJobDialogs::ShowWait() {
  TForm_Wait& w = WaitForm();
  w.show();
  w.raise();
}

void TJobDialogs::SetWaitCaption(const std::string& caption) { WaitForm().setWindowTitle(Q(caption)); }
void TJobDialogs::SetWaitMax(int max) { WaitForm().SetMax(max); }
void TJobDialogs::SetWaitPosition(int position) { WaitForm().SetPosition(position); }
bool TJobDialogs::IsWaitVisible() const { return wait_ && wait_->isVisible(); }

void TJobDialogs::CloseWait() {
  if (wait_) wait_->CloseWindow();
}

void TJobDialogs::CloseWaitWindows() {
  CloseWait();
  if (progress_ && progress_->isVisible()) progress_->CloseWindow();
}

// ---------------------------------------------------------------- passwords

bool TJobDialogs::EnterPassword(bool pep) {
  if (TJobRemoteCommands* remote = PendingRemoteCommand()) {
    remote->LogRemoteCommandMessage(
        pep ? Translate("QZ asks for the program protection password: a remote command cannot give it")
            : Translate("QZ asks for its password: a remote command cannot give it"));
    return false;
  }
  TPasswordEnter dialog(pep ? TPasswordKind::Pep : TPasswordKind::Controller, thread_, *this, parent_);
  return ExecQuestion(dialog);
}

bool TJobDialogs::SetupPassword(bool unlocked) {
  if (TJobRemoteCommands* remote = PendingRemoteCommand()) {
    remote->LogRemoteCommandMessage(Translate("QZ asks for its password: a remote command cannot give it"));
    return false;
  }
  TPasswordSetup dialog(TPasswordKind::Controller, thread_, *this, parent_);
  dialog.SetStatusText(Q(Translate(unlocked ? "Unlocked" : "Locked")));
  dialog.SetConfirmationVisible(unlocked);
  return ExecQuestion(dialog);
}

// ---------------------------------------------------------------- information dialog

void TJobDialogs::SetInfoForm(TForm_QZInfoBase* form) { infoForm_ = form; }

QLabel* TJobDialogs::InfoLabel(int index) const {
  if (!infoForm_ || index < 0 || index >= InfoLabelCount) return nullptr;
  return infoForm_->GetInfoLabels()[static_cast<size_t>(index)];
}

void TJobDialogs::SetInfoLabelEnabled(int index, bool enabled) {
  if (QLabel* l = InfoLabel(index)) l->setEnabled(enabled);
}

void TJobDialogs::SetInfoLabelVisible(int index, bool visible) {
  if (QLabel* l = InfoLabel(index)) l->setVisible(visible);
}

void TJobDialogs::SetInfoLabelText(int index, const std::string& text) {
  if (QLabel* l = InfoLabel(index)) l->setText(Q(text));
}

std::string TJobDialogs::InfoLabelText(int index) const {
  const QLabel* l = InfoLabel(index);
  return l ? l->text().toStdString() : std::string();
}

// ---------------------------------------------------------------- detection window

void TJobDialogs::CreateDetectWindow() {
  if (!HasDetectWindow()) detect_ = new TBaudRateDetectForm(thread_, main_, this, parent_);
}

bool TJobDialogs::HasDetectWindow() const { return detect_ && !detect_->IsClosed(); }

void TJobDialogs::ShowDetectWindow() {
  // The detection runs on without it: the server's time-out or the
  // detection's own end finishes the command.
  if (PendingRemoteCommand()) return;
  if (detect_ && !detect_->isVisible()) detect_->show();
}

void TJobDialogs::SetDetectDisplay(const TDetectDisplay& d) {
  if (!detect_) return;
  detect_->SetComPortText(QStringLiteral("COM %1").arg(d.ComPort));
  detect_->SetBaudRateText(QString::number(d.Baud));
  detect_->SetDataBitsText(QString::number(d.DataBits));
  detect_->SetParityText(Q(d.Parity));
  detect_->SetStopBitsText(QString::number(d.StopBits));
  detect_->SetRetryText(QString::number(d.RetryCount));
}

void TJobDialogs::CancelDetectWindow() {
  if (TBaudRateDetectForm* form = detect_.data()) {
    detect_.clear();
    form->cxButton1Click();
  }
}

bool TJobDialogs::CloseDetectWindow() {
  if (TBaudRateDetectForm* form = detect_.data()) {
    detect_.clear();
    form->CloseWindow();
  }
  return true;
}

void TJobDialogs::SetDetectResultOk() { CloseDetectWindow(); }
