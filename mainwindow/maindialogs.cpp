#include "maindialogs.h"

#include <QLabel>
#include <QTreeWidget>
#include <algorithm>

#include "jobmainwindow.h"
#include "jogsatend.h"
#include "jogwriter.h"
#include "servoforms.h"
#include "stopwrites.h"
#include "userdialogs.h"

TMainJobDialogs::TMainJobDialogs(QWidget& window, TUserDialogs& dialogs, QTreeWidget& tree, TJobMainWindow* main)
    : TJobDialogs(&window, main), window_(window), dialogs_(dialogs), tree_(tree) {}

TJogWriter* TMainJobDialogs::Jogs() const { return Thread() ? &TJogWriter::Of(*Thread()) : nullptr; }

bool TMainJobDialogs::NamesJogsLeft(const std::string& text) const {
  if (!Thread() || !Main()) return false;
  const std::vector<std::string> axes = jogsatend::AxesLeft(*Thread(), Main()->ModelTag());
  return !axes.empty() && std::all_of(axes.begin(), axes.end(), [&text](const std::string& axis) {
    return text.find(JogLeftRunningNote(axis)) != std::string::npos ||
           text.find(UnconfirmedStopNote(TStopWrite{TStopWrite::JogRelease, axis})) != std::string::npos;
  });
}

void TMainJobDialogs::ShowMessage(const std::string& text) {
  TJogWriter* jogs = Jogs();
  // A release sent again while words of the axes that may still move are
  // up (or NewArvane ends) fails without a box of its own.
  if (jogs && jogs->RunsQuietly()) return;
  if (JobMessageHook) {
    JobMessageHook(QString::fromStdString(text));
    return;
  }
  // While a box that names every axis whose jog may still run is up (the
  // words of a link that failed), their releases go out again: once QZ
  // answers, they stop. A box that does not (another job's) holds nothing:
  // the release of a button it takes goes as always, and says so if lost.
  const bool holds = jogs && !PendingRemoteCommand() && NamesJogsLeft(text);
  if (holds) jogs->HoldSendingAgain();
  TJobDialogs::ShowMessage(text);
  if (holds) jogs->EndSendingAgain();
}

void TMainJobDialogs::ShowNotice(const std::string& text) {
  if (TJogWriter* jogs = Jogs(); jogs && jogs->RunsQuietly()) return;
  TJobDialogs::ShowNotice(text);
}

void TMainJobDialogs::ShowLineNotice(const std::string& text) {
  if (TJogWriter* jogs = Jogs(); jogs && jogs->RunsQuietly()) return;
  TJobDialogs::ShowLineNotice(text);
}

bool TMainJobDialogs::AskOkCancel(const std::string& text) {
  if (JobQuestionHook) return JobQuestionHook(QString::fromStdString(text));
  return TJobDialogs::AskOkCancel(text);
}

void TMainJobDialogs::CloseWaitWindows() {
  TJobDialogs::CloseWaitWindows();
  CloseWaitForProcess();
}

// ---------------------------------------------------------------- the network module's windows

TForm_ServoDriveInfo& TMainJobDialogs::ServoDriveInfoForm() {
  if (!servoInfo_) {
    servoInfo_ = new TForm_ServoDriveInfo(
        [this] {
          const QTreeWidgetItem* item = tree_.currentItem();
          return item ? item->text(0) : QString();
        },
        &window_);
  }
  return *servoInfo_;
}

void TMainJobDialogs::ShowWaitForProcess() {
  if (!waitForProcess_) waitForProcess_ = new TForm_WaitForProcess(&window_);
  waitForProcess_->show();
}

void TMainJobDialogs::CloseWaitForProcess() {
  if (waitForProcess_) waitForProcess_->close();
}

bool TMainJobDialogs::IsWaitForProcessShown() const { return waitForProcess_ && waitForProcess_->isVisible(); }

void TMainJobDialogs::ShowServoModuleInfo(int nodeId, const std::string& address, int port) {
  TForm_ServoDriveInfo& form = ServoDriveInfoForm();
  form.NodeId1->setText(QString::number(nodeId));
  form.FQZC_IP->setText(QString::fromStdString(address));
  form.FQZC_Port->setText(QString::number(port));
  form.ShowModuleInfo = true;
  dialogs_.ExecModal(form);
}

void TMainJobDialogs::ShowServoDriveInfo(const TServoDriveInfo& drive) {
  TForm_ServoDriveInfo& form = ServoDriveInfoForm();
  form.NodeId->setText(QString::number(drive.NodeId));
  auto hex = [](uint32_t v) { return "H'" + QString("%1").arg(v, 8, 16, QChar('0')).toUpper(); };
  form.Vender->setText(hex(drive.VendorId));
  form.Product->setText(hex(drive.ProductCode));
  form.RevNum->setText(hex(drive.Revision));
  form.DevType->setText(hex(drive.DeviceType));
  dialogs_.ExecModal(form);
}
