/*
 * Joins the simulated firmware to the controls of the main window. The constructor builds the
 * windows, opens the host link and starts the timers, but the firmware gets power and its thread
 * only when the window is first shown or activated. From then on nothing is pushed from the
 * firmware to the controls: the timers poll it through snapshots, logs and samples, while buttons
 * call the host directly. Closing the window stops the simulation thread before the settings are
 * written.
 */
#include "simulatorwindow.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <cstdio>

#include "apppaths.h"
#include "commsettings.h"
#include "firmware.h"
#include "formcontrols.h"
#include "hostlinkserver.h"
#include "lamps.h"
#include "language.h"
#include "logpane.h"
#include "motionchartwindow.h"
#include "opgl3dchart.h"
#include "passworddialog.h"
#include "programloader.h"
#include "routingchartwindow.h"
#include "simformtexts.h"
#include "simmessages.h"
#include "simulationthread.h"
#include "simulatorsettings.h"
#include "strokesettingdialog.h"
#include "toolsdialog.h"

namespace sim {

namespace {
constexpr int RefreshMs = 100;
constexpr int CamStepMs = 500;

// The Language folder beside the program, the settings file and the
// system's language (the application's default locale).
LanguageSetup SimulatorLanguageSetup() {
  LanguageSetup setup;
  setup.languageDir = GetAppDir() + "/Language";
  setup.settingsFile = ReadablePath(SettingsFile);
  setup.systemLanguageId = LanguageIdFromLocaleName(QLocale().name().toStdString());
  return setup;
}
}  // namespace

QString SimulatorCaption() {
  return QStringLiteral("QZsimulator_") + QString::fromLatin1(fw::model::ModelName) + QStringLiteral(", ") +
         QString::fromLatin1(fw::model::BuildDateText);
}

SimulatorWindow::SimulatorWindow(quint16 port, QWidget* parent)
    : QMainWindow(parent), language_(SimulatorLanguageSetup()) {
  setObjectName(QStringLiteral("Form_Simulator"));
  // The caption is never translated.
  SetTag(this, -1);
  setWindowTitle(SimulatorCaption());
  // A fixed picture of the controller: no resizing, no maximising.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  QFont f(QStringLiteral("MS Sans Serif"));
  f.setPointSize(8);
  setFont(f);

  auto* client = new QWidget(this);
  client->setObjectName(QStringLiteral("Panel6"));
  client->setFixedSize(ClientWidth, ClientHeight);
  setCentralWidget(client);
  // The other windows must exist before BuildFace, which connects the face's buttons to them and
  // copies their pointers as they are at that moment.
  routingChart_ = new TForm_RoutingChart(host_, this);
  motionChart_ = new TForm_MotionChart(this);
  chart3d_ = new TFormOpgl3dChart(this);
  commSetting_ = new TForm_Comm(this);
  routingChart_->AttachCapture(*commSetting_);
  BuildFace(client);
  BuildCamControls(client);
  connect(routingChart_, &TForm_RoutingChart::AccessRequested, this, &SimulatorWindow::AskAccessCode);
  connect(commSetting_, &TForm_Comm::ReceivedLine, this, [this](const QString& line) { rxPane_->Append(line); });
  // These windows are not given their texts here; eventFilter applies them each time one is shown,
  // so they follow a language changed in the meantime.
  for (QWidget* w : {static_cast<QWidget*>(routingChart_), static_cast<QWidget*>(motionChart_),
                     static_cast<QWidget*>(&motionChart_->StrokeSetting()), static_cast<QWidget*>(chart3d_),
                     static_cast<QWidget*>(commSetting_)})
    w->installEventFilter(this);
  connect(motionChart_, &TForm_MotionChart::ClearCamPointsRequested, this, &SimulatorWindow::ClearCamPoints);
  connect(motionChart_, &TForm_MotionChart::CamStepRequested, this, &SimulatorWindow::StepCamSlot);
  connect(this, &SimulatorWindow::CamPointLogged, motionChart_, [this](int master, int slave) {
    if (motionChart_->isVisible()) motionChart_->AddCamPoint(master, slave);
  });
  setFixedSize(ClientWidth, ClientHeight);
  // The language's texts, with its file's font when the language is one of
  // the listed ones.
  if (language_.CurrentLanguageListed()) language_.TakeDataFont();
  // Registers a pointer to a member, which the destructor has to withdraw before the member goes.
  SetMessageLanguage(&language_);
  ApplyFormTexts(language_, this);
  ShowLanguageMessages();
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    move(area.center() - QPoint(ClientWidth / 2, ClientHeight / 2));
  }

  // Asked on the link's thread, done on the window's.
  pump_.SetShowRequestSink(
      [this] { QMetaObject::invokeMethod(this, &SimulatorWindow::BringToFront, Qt::QueuedConnection); });
  link_ = std::make_unique<HostLinkThread>(pump_);
  // Status changes are shown only after the start and only when the port was opened, so they can't
  // overwrite the message that the host link is not available.
  connect(&link_->Server(), &HostLinkServer::StatusChanged, this, [this](const QString& text) {
    if (started_ && listening_) status_->setText(text);
  });
  // The result is only kept here; StartSimulation reports it, once there is a window on screen to
  // report it in.
  listening_ = link_->Listen(port);

  timer10ms_ = new QTimer(this);
  timer10ms_->setObjectName(QStringLiteral("Timer10ms"));
  timer10ms_->setInterval(10);
  connect(timer10ms_, &QTimer::timeout, this, &SimulatorWindow::Refresh10ms);
  // Runs from now on, but Refresh10ms returns at once until the simulation has started.
  timer10ms_->start();
  timer1s_ = new QTimer(this);
  timer1s_->setObjectName(QStringLiteral("Timer1s"));
  // With CamStepMs at 500, a checked box moves the read slot on twice a second.
  timer1s_->setInterval(CamStepMs);
  connect(timer1s_, &QTimer::timeout, this, [this] {
    if (camContinue_->isChecked()) StepCamSlot();
  });
  timer1s_->start();
  refresh_ = new QTimer(this);
  refresh_->setInterval(RefreshMs);
  connect(refresh_, &QTimer::timeout, this, &SimulatorWindow::Refresh);
  refresh_->start();
}

// The simulation thread is joined and the link thread ended here, while host_ and pump_, which
// they work on, still exist.
SimulatorWindow::~SimulatorWindow() {
  ForgetMessageLanguage(&language_);
  StopSimulation();
  link_.reset();
}

HostLinkServer& SimulatorWindow::Server() { return link_->Server(); }

// The first show and the first activation both lead to StartSimulation; whichever comes first does
// the work and the other finds started_ set.
void SimulatorWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  StartSimulation();
}

bool SimulatorWindow::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate) StartSimulation();
  return QMainWindow::event(event);
}

void SimulatorWindow::closeEvent(QCloseEvent* event) {
  StopSimulation();
  // Both simulators keep their language in one settings file: the close
  // writes back the language the file holds now (the one last chosen in
  // either simulator), so closing one never undoes a choice made in the
  // other. The close completes whatever happens to the settings file.
  std::string error;
  if (!WriteSettingsAtClose(SavedLanguage(language_.CurrentLanguage()), &error))
    std::fprintf(stderr, "Settings not saved: %s\n", error.c_str());
  event->accept();
}

// Texts are applied before the watched window handles its own show event, and the event is passed
// on. The modal dialogs opened below install this filter too.
bool SimulatorWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Show && watched->isWidgetType())
    ApplyFormTexts(language_, static_cast<QWidget*>(watched));
  return QMainWindow::eventFilter(watched, event);
}

void SimulatorWindow::ShowLanguageMessages() {
  for (const std::string& text : language_.TakeMessages()) ShowNotice(this, text, "LanguageMessage");
}

// A cancelled dialog, an empty choice or the language already in use changes nothing. Otherwise
// the language is set first, since the data file name asked for afterwards is taken from the same
// language object.
void SimulatorWindow::Button_ToolClick() {
  TForm_Tools dialog(language_, this);
  dialog.installEventFilter(this);
  if (dialog.exec() != QDialog::Accepted) return;
  const std::string chosen = dialog.ChosenLanguage();
  if (chosen.empty() || chosen == language_.CurrentLanguage()) return;
  language_.SetCurrentLanguage(chosen);
  // Written at once: the other simulator starts in it too.
  std::string error;
  if (!WriteSettingsAtClose(chosen, &error)) std::fprintf(stderr, "Settings not saved: %s\n", error.c_str());
  language_.LoadLanguageFile(language_.DataFileName());
  ApplyFormTexts(language_, this);
  ShowLanguageMessages();
}

// The code is read from the settings file at each request, so an edited file counts without a
// restart.
void SimulatorWindow::AskAccessCode() {
  TForm_Psw dialog(QString::fromStdString(ReadAccessCode()), routingChart_);
  dialog.installEventFilter(this);
  if (dialog.exec() == QDialog::Accepted) routingChart_->UnlockTools();
}

void SimulatorWindow::BringToFront() {
  if (isMinimized())
    showNormal();
  else
    show();
  raise();
  activateWindow();
}

void SimulatorWindow::StartSimulation() {
  if (started_) return;
  // Set before anything else, so that an activation arriving while the steps below run can't start
  // a second thread.
  started_ = true;
  if (listening_) {
    status_->setText(Server().StatusText());
  } else {
    // The simulator runs on without its host link; the user is told once.
    const std::string text = SimArgs(SimMsg("Host link not available: %1"), {Server().ErrorText().toStdString()});
    status_->setText(QString::fromStdString(text));
    linkMessage_ = NoticeBox(this, text, "HostLinkMessage");
  }
  // Power comes before the thread, whose passes run the firmware. The step share must likewise be
  // set before start.
  host_.PowerOn();
  thread_ = std::make_unique<SimulationThread>(host_);
  thread_->SetStepShare(ReadStepShare(ReadablePath(SettingsFile)));
  thread_->start();
  // Requests that came before the first activation are answered now.
  link_->ServeWaiting();
}

// Called at close and again from the destructor; the second call finds no thread and does nothing.
// started_ stays set, so showing the window again does not start the simulation anew.
void SimulatorWindow::StopSimulation() {
  if (thread_) {
    thread_->Stop();
    thread_.reset();
  }
}

void SimulatorWindow::Refresh10ms() {
  if (!started_) return;
  // One snapshot serves lamps, buttons and CAM fields, so within a refresh they all show the same
  // moment.
  const FirmwareSnapshot s = host_.Snapshot();
  RefreshLamps(s);
  RefreshProgramButtons(s);
  RefreshCamControls(s);
  FeedPathCharts();
}

// Samples are collected only while a chart is visible. The first call after one appears switches
// sampling on and throws away what was waiting; drawing begins with the next call, about 10 ms
// later. When both are hidden, sampling is switched off once.
void SimulatorWindow::FeedPathCharts() {
  const bool xy = routingChart_->isVisible(), scene = chart3d_->isVisible();
  if (!xy && !scene) {
    if (sampling_) host_.SetAxisSampling(false);
    sampling_ = false;
    return;
  }
  if (!sampling_) {
    // Samples left from an earlier showing are stale.
    host_.SetAxisSampling(true);
    host_.TakeAxisSamples();
    sampling_ = true;
    return;
  }
  // Taken once and handed to both charts, so that they draw the same path.
  const std::vector<AxisSample> samples = host_.TakeAxisSamples();
  if (xy) routingChart_->Feed(samples);
  if (scene) chart3d_->Feed(samples);
}

void SimulatorWindow::RefreshProgramButtons(const FirmwareSnapshot& s) {
  // Exactly one of the two is enabled. The click handlers also call this, so the buttons change
  // without waiting for the next timer tick.
  startO100_->setEnabled(!s.running);
  stopO100_->setEnabled(s.running);
}

void SimulatorWindow::RefreshLamps(const FirmwareSnapshot& s) {
  const std::vector<SourcedLamp>& sources = SourcedLamps();
  const uint32_t held = panel_.Held();
  // lamps_ runs parallel to SourcedLamps(): BuildFace fills it in that order, one entry for each
  // source, and both must stay aligned.
  for (size_t i = 0; i < sources.size(); ++i) lamps_[i]->SetOn(LampOn(sources[i], s, held));
}

void SimulatorWindow::AppendLog(LogPane* pane, LinkLog& lines) {
  // A log nobody sees takes nothing: its newest lines wait in the link log,
  // as many as the memo keeps, until it is seen again.
  const QPlainTextEdit* log = pane->Memo();
  if (!log->isVisible() || log->window()->isMinimized()) return;
  const std::vector<std::string> taken = lines.TakeNew();
  if (taken.empty()) return;
  QStringList texts;
  texts.reserve(qsizetype(taken.size()));
  // Latin-1 turns each byte into one character, so no byte of a link line is lost in decoding;
  // only whitespace at the ends is trimmed.
  for (const std::string& line : taken) texts << QString::fromLatin1(line.data(), qsizetype(line.size())).trimmed();
  pane->Append(texts);
}

void SimulatorWindow::Refresh() {
  AppendLog(rxPane_, pump_.RxLog());
  AppendLog(txPane_, pump_.TxLog());
  // Once the thread has been stopped the logs are still updated, while the pass count and lost
  // time keep their last values.
  if (!thread_) return;
  passes_->setText(QStringLiteral("#%1").arg(thread_->PassCount()));
  const quint64 lost = thread_->LostMs();
  if (lost > 0) {
    timeLost_->setText(QStringLiteral("Time lost: %1 ms").arg(lost));
    timeLost_->show();
  }
}

// ---- CAM debugging -----------------------------------------------------------------

void SimulatorWindow::RefreshCamControls(const FirmwareSnapshot& s) {
  camAddr_->setText(QString::number(s.camReadSlot));
  ramAddr_->setText(QString::number(s.camWriteSlot));
  // A log emptied by the firmware adds nothing until it has more entries
  // than the memo has lines; the next line is then the entry of that index.
  if (s.camLogEntries <= camLines_) return;
  // Only the new entries are fetched: with 5 lines shown and 8 entries in the snapshot, it asks
  // for 3 from index 5, which become #5, #6 and #7. The log can change after the snapshot, so an
  // empty answer is accepted.
  const std::vector<CamLogEntry> entries = host_.CamLog(camLines_, s.camLogEntries - camLines_);
  if (entries.empty()) return;
  QStringList lines;
  lines.reserve(qsizetype(entries.size()));
  for (const CamLogEntry& e : entries) {
    lines << QString::asprintf("#%d, %d, %d, %d, %d", int(camLines_), int(e.slot), int(e.MasterPulses()),
                               int(e.quotient), int(e.remainder));
    // Advances by entries received, not by entries asked for, so any that did not come are
    // requested at the next refresh.
    ++camLines_;
    // The memo line leaves out the slave pulses; they travel only in this signal, which the motion
    // chart uses while it is visible.
    emit CamPointLogged(e.MasterPulses(), e.SlavePulses());
  }
  camPane_->Append(lines);
}

void SimulatorWindow::ClearCamPoints() {
  if (host_.PoweredOn()) host_.CamClearLog();
  camPoints_->clear();
  // Numbering starts again at #0, in step with the emptied firmware log.
  camLines_ = 0;
}

void SimulatorWindow::StepCamSlot() {
  if (host_.PoweredOn()) host_.CamStepReadSlot();
}

// ---- programs without the host link --------------------------------------------

void SimulatorWindow::EncodeProgramFile() {
  if (!host_.PoweredOn()) return;
  QString path;
  // When EncodeFileDialog is set, it supplies the path in place of the file dialog. An empty path
  // from either means nothing was chosen.
  if (EncodeFileDialog) {
    path = EncodeFileDialog();
  } else {
    QFileDialog dialog(this);
    dialog.setObjectName(QStringLiteral("OpenDialog1"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) path = dialog.selectedFiles().front();
  }
  if (path.isEmpty()) return;
  AssembleProgramFile(host_, path);
}

void SimulatorWindow::LoadInitialProgram() {
  if (host_.PoweredOn()) LoadBuiltInProgram(host_);
}

}  // namespace sim
