// Start-up and close of the main window: QZ.ini, the tool-bar and dock
// layout, the first activation, the start-up project, the close query and
// the settings written at close.
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <algorithm>

#include "apppaths.h"
#include "atomicfile.h"
#include "comminfo.h"
#include "inifile.h"
#include "jogsatend.h"
#include "jogwriter.h"
#include "mainform.h"
#include "monitorthread.h"
#include "projectcommands.h"
#include "projectinfo.h"
#include "qzconst.h"
#include "servercommands.h"
#include "transfer.h"
#include "userdialogs.h"

namespace {

constexpr const char* LayoutSection = "Layout";
constexpr const char* LayoutVersionKey = "Version";
constexpr const char* LayoutStateKey = "State";

// How much of the window a screen must show for the window to count as on
// it: enough of its top to take it by its title bar.
constexpr int ReachableWidth = 100;
constexpr int ReachableHeight = 50;

// True when a screen's work area shows the window's top edge and enough of
// the window to reach it there.
bool IsReachable(const QRect& window, const QRect& screen) {
  const QRect shown = window.intersected(screen);
  return window.top() >= screen.top() && window.top() <= screen.bottom() &&
         shown.width() >= std::min(window.width(), ReachableWidth) &&
         shown.height() >= std::min(window.height(), ReachableHeight);
}

}  // namespace

std::string TEBarMDIDemoMainForm::SettingsFilePath() const {
  return WritablePath(std::string(SysFolder) + SettingsFile);
}

std::string TEBarMDIDemoMainForm::LayoutFilePath() const {
  return WritablePath(std::string(SysFolder) + DockLayoutFile);
}

// QZ.ini as the constructor reads it (the layout is restored once the bars
// exist, the recent files once their menu does); a missing file reads as all
// keys absent.
void TEBarMDIDemoMainForm::ReadStartupSettings() {
  const TIniFile ini(ReadablePath(std::string(SysFolder) + SettingsFile), false);
  settings_.ReadAtStart(ini, *comm_, testCondition_);
  project_->SaveMonitorFormCount = testCondition_.SaveMonitorFormCount;
  project_->LoadMonitorFormCount = testCondition_.LoadMonitorFormCount;
}

// The tool bars and docks as the last close left them. A missing, damaged
// or older layout leaves the designed one.
void TEBarMDIDemoMainForm::RestoreLayout() {
  const TIniFile ini(ReadablePath(std::string(SysFolder) + DockLayoutFile), false);
  const auto version = ReadSettingNumber(ini, LayoutSection, LayoutVersionKey, LayoutVersion, LayoutVersion);
  const auto state = ReadSetting(ini, LayoutSection, LayoutStateKey);
  if (!version || !state) return;
  const QByteArray bytes =
      QByteArray::fromBase64(QByteArray::fromStdString(*state), QByteArray::AbortOnBase64DecodingErrors);
  if (!bytes.isEmpty()) restoreState(bytes, LayoutVersion);
}

void TEBarMDIDemoMainForm::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) FormActivate();
}

// The project of the command line opens once the window is shown and the
// event loop runs, whether or not the window system ever activates the
// window (focus-stealing prevention, a remote session, no window manager).
void TEBarMDIDemoMainForm::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // A window shown again after its close asks again at its next close.
  if (closeStage_ == TCloseStage::Closed) closeStage_ = TCloseStage::Open;
  if (!commandLine_.isEmpty() && cmdLinePending_) ComThreadTimer->start();
  cmdLinePending_ = false;
  // A jog the last NewArvane left unconfirmed is said once, over the window.
  if (!keptJogsTaken_) {
    keptJogsTaken_ = true;
    if (const std::string words = jogsatend::TakeKept(); !words.empty())
      QTimer::singleShot(0, this, [this, words] { dialogs_->ShowMessage(QString::fromStdString(words)); });
  }
}

void TEBarMDIDemoMainForm::FormActivate() {
  if (!firstActivation_) return;
  firstActivation_ = false;
  if (settings_.LoadDefaultLayout == 0) RestorePlacement();
  emit FirstActivated();
}

// The placement keys of QZ.ini; each value present is applied, the window
// state last, so that a maximised window keeps its normal place.
void TEBarMDIDemoMainForm::RestorePlacement() {
  const TIniFile ini(ReadablePath(std::string(SysFolder) + SettingsFile), false);
  const TWindowPlacement p = TWindowPlacement::Read(ini);
  if (p.Top) move(x(), *p.Top);
  if (p.Left) move(*p.Left, y());
  if (p.Height) resize(width(), *p.Height);
  if (p.Width) resize(*p.Width, height());
  KeepOnScreen();
  if (p.WindowState) {
    if (*p.WindowState == 1)
      setWindowState(Qt::WindowMinimized);
    else if (*p.WindowState == 2)
      setWindowState(Qt::WindowMaximized);
    else
      setWindowState(Qt::WindowNoState);
  }
}

// A place that no screen shows (a damaged QZ.ini, a screen since taken
// away) gives way to one on the primary screen: the window keeps its size as
// far as the screen holds it and stands in the screen's middle. A place a
// screen shows stays as it is.
void TEBarMDIDemoMainForm::KeepOnScreen() {
  const QRect window = frameGeometry();
  for (const QScreen* screen : QGuiApplication::screens())
    if (IsReachable(window, screen->availableGeometry())) return;
  const QScreen* primary = QGuiApplication::primaryScreen();
  if (!primary) return;
  const QRect area = primary->availableGeometry();
  // The frame around the window's own area (title bar, borders).
  const QSize frame = window.size() - size();
  const QSize inner(std::max(1, std::min(width(), area.width() - frame.width())),
                    std::max(1, std::min(height(), area.height() - frame.height())));
  resize(inner);
  const QSize outer = inner + frame;
  move(area.left() + (area.width() - outer.width()) / 2, area.top() + (area.height() - outer.height()) / 2);
}

TWindowPlacementValues TEBarMDIDemoMainForm::CurrentPlacement() const {
  TWindowPlacementValues p;
  p.WindowState = isMinimized() ? 1 : isMaximized() ? 2 : 0;
  QRect normal = p.WindowState == 0 ? QRect(pos(), size()) : normalGeometry();
  if (!normal.isValid()) normal = QRect(pos(), size());
  p.Top = normal.y();
  p.Left = normal.x();
  p.Height = normal.height();
  p.Width = normal.width();
  return p;
}

// The one-shot start-up timer: the project of the command line, else the
// last project when the settings ask for it.
void TEBarMDIDemoMainForm::ComThreadTimerTimer() {
  ComThreadTimer->stop();
  std::string file;
  if (!commandLine_.isEmpty())
    file = commandLine_.toStdString();
  else if (settings_.LoadPreviousProject != 0)
    file = settings_.ProjectFileName;
  else
    return;
  startupProjectFile_ = file;
  projectCommands_->OpenProjectRoute(file, TProjectCommands::TOpenRoute::CommandLine);
}

// ---------------------------------------------------------------- close

void TEBarMDIDemoMainForm::closeEvent(QCloseEvent* event) {
  switch (closeStage_) {
    case TCloseStage::StoppingJogs:  // the close goes on once they have stopped
      event->ignore();
      return;
    case TCloseStage::Closing:
      closeStage_ = TCloseStage::Closed;
      FormClose();
      event->accept();
      if (terminating_) QTimer::singleShot(0, qApp, &QCoreApplication::quit);
      return;
    case TCloseStage::Closed:
      event->accept();
      return;
    case TCloseStage::WaitingForCommand:
    case TCloseStage::Open:
      break;
  }
  // (A second close while the save question is up waits for its answer.)
  if (inCloseQuery_) {
    event->ignore();
    return;
  }
  if (!terminating_ && closeStage_ == TCloseStage::Open) {
    inCloseQuery_ = true;
    const bool close = FormCloseQuery();
    inCloseQuery_ = false;
    if (!close && !terminating_) {
      event->ignore();
      return;
    }
    // A remote command that started while the question was up runs to its
    // answer first, as one under way when the close came does; then the
    // close goes on as answered.
    if (auto* server = FindGroup<TServerCommands>(); server && !terminating_ && server->CloseAfterCommand()) {
      closeStage_ = TCloseStage::WaitingForCommand;
      event->ignore();
      return;
    }
  }
  // The jobs end at once (nothing waits for a round). No jog NewArvane
  // started may run on once it has gone: each axis that may still jog gets
  // its release (the charts released their held buttons as the close came),
  // and the window closes once QZ has confirmed it, or the link has given up
  // and said which axis may still move. While that box is up the release
  // goes again, so that it stops the axis once QZ answers; a release on its
  // way when the box is answered is waited for.
  thread_->ClearAllJobs();
  TJogWriter& jogs = TJogWriter::Of(*thread_);
  if (terminating_ && !jogs.AxesThatMayJog().empty()) {
    // Ended by a signal: no box is read. The releases go again, quietly,
    // as long as the link's time-out gives room; what QZ has not confirmed
    // then is said on the terminal and at the next start.
    jogs.HoldSendingAgain();
    QTimer::singleShot(EndingResendMs(), this, [&jogs] { jogs.EndSendingAgain(); });
  }
  jogs.StopAll();
  if (!jogs.Idle() || jogs.SendsAgain()) {
    closeStage_ = TCloseStage::StoppingJogs;
    QTimer::singleShot(0, this, &TEBarMDIDemoMainForm::CloseOnceJogsStopped);
    event->ignore();
    return;
  }
  closeStage_ = TCloseStage::Closing;
  closeEvent(event);
}

int TEBarMDIDemoMainForm::EndingResendMs() const {
  // Two releases' worth: each waits for the guard and its time-out.
  const int timeOut = std::max(1, comm_->TimeOutSec) * 1000;
  return 2 * (timeOut + std::min(timeOut * TTransData::GuardTimeOuts, TTransData::MaxGuardMs));
}

void TEBarMDIDemoMainForm::CloseOnceJogsStopped() {
  const TJogWriter& jogs = TJogWriter::Of(*thread_);
  if (QApplication::activeModalWidget() || thread_->IsInRound() || !jogs.Idle() || jogs.SendsAgain()) {
    if (terminating_) CloseModalWindows();
    QTimer::singleShot(50, this, &TEBarMDIDemoMainForm::CloseOnceJogsStopped);
    return;
  }
  closeStage_ = TCloseStage::Closing;
  close();
}

void TEBarMDIDemoMainForm::Terminate() {
  terminating_ = true;
  // The rounds a box holds go on, and a save question up gives way.
  CloseModalWindows();
  QTimer::singleShot(0, this, [this] { close(); });
}

void TEBarMDIDemoMainForm::CloseModalWindows() {
  while (QWidget* popup = QApplication::activePopupWidget())
    if (!popup->close()) break;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (!w->isVisible() || !w->isModal()) continue;
    if (auto* dialog = qobject_cast<QDialog*>(w))
      dialog->reject();
    else
      w->close();
  }
}

// A project being opened refuses; otherwise the save question decides.
bool TEBarMDIDemoMainForm::FormCloseQuery() {
  if (!projectCommands_->IsReady()) return false;
  return projectCommands_->QuerySaveProject();
}

void TEBarMDIDemoMainForm::FormClose() {
  SaveSettings();
  // The jobs end at once (nothing waits for a round); the link closes. A jog
  // whose stop QZ has not confirmed is said where the person will see it.
  thread_->ClearAllJobs();
  thread_->CloseLink();
  jogsatend::Say(jogsatend::AxesLeft(*thread_, project_->Model));
}

// QZ.ini rewritten whole, then the layout; each written to a temporary file
// and renamed, so a failure leaves the previous file whole. A failure is
// told once per run, in a box that outlives the window.
bool TEBarMDIDemoMainForm::SaveSettings() {
  const TIniFile previous(ReadablePath(std::string(SysFolder) + SettingsFile), false);
  const std::string text = BuildSettingsText(settings_, CurrentPlacement(), language_->currentLanguage, *comm_,
                                             testCondition_, previous.ToText());
  std::string error;
  std::string failedFile;
  const std::string settingsPath = SettingsFilePath();
  if (!WriteFileAtomic(settingsPath, text, &error)) failedFile = settingsPath;

  TIniFile layout(std::string(), false);
  layout.SetText(std::string());
  layout.WriteInteger(LayoutSection, LayoutVersionKey, LayoutVersion);
  layout.WriteString(LayoutSection, LayoutStateKey, saveState(LayoutVersion).toBase64().toStdString());
  std::string layoutError;
  const std::string layoutPath = LayoutFilePath();
  if (!WriteFileAtomic(layoutPath, layout.ToText(), &layoutError) && failedFile.empty()) {
    failedFile = layoutPath;
    error = layoutError;
  }
  if (failedFile.empty()) return true;
  if (!settingsSaveReported_) {
    // Without a parent the message outlives the main window, so the
    // program ends once it has been read.
    settingsSaveReported_ = true;
    // The file is named once: the write's own reason names it as a rule.
    const std::string reason = error.find(failedFile) != std::string::npos ? error : failedFile + ": " + error;
    TUserDialogs::ShowNonModalMessage(
        QString::fromStdString(::Translate("The settings were not saved:") + " " + reason), nullptr);
  }
  return false;
}
