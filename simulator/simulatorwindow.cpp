#include "simulatorwindow.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "apppaths.h"
#include "firmware.h"
#include "hostlinkserver.h"
#include "simulationthread.h"

namespace sim {

namespace {
constexpr int RefreshMs = 100;
}

QString SimulatorCaption() {
    return QStringLiteral("QZsimulator_") + QString::fromLatin1(fw::model::ModelName) + QStringLiteral(", ") +
           QString::fromLatin1(fw::model::BuildDateText);
}

SimulatorWindow::SimulatorWindow(quint16 port, QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(SimulatorCaption());
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);

    auto* ioRow = new QHBoxLayout;
    for (int i = 0; i < 8; ++i) {
        inputs_[i] = new QPushButton(QStringLiteral("X%1").arg(i), central);
        inputs_[i]->setCheckable(true);
        connect(inputs_[i], &QPushButton::toggled, this, [this] {
            uint8_t bits = 0;
            for (int k = 0; k < 8; ++k)
                if (inputs_[k]->isChecked()) bits |= uint8_t(1 << k);
            host_.SetInputSwitches(bits);
        });
        ioRow->addWidget(inputs_[i]);
    }
    layout->addLayout(ioRow);

    auto* controlRow = new QHBoxLayout;
    auto* start = new QPushButton(QStringLiteral("Start O100"), central);
    auto* stop = new QPushButton(QStringLiteral("Stop O100"), central);
    connect(start, &QPushButton::clicked, this, [this] { host_.SetMainProgramRun(true); });
    connect(stop, &QPushButton::clicked, this, [this] { host_.SetMainProgramRun(false); });
    outputs_ = new QLabel(central);
    passes_ = new QLabel(QStringLiteral("#0"), central);
    controlRow->addWidget(start);
    controlRow->addWidget(stop);
    controlRow->addWidget(outputs_, 1);
    controlRow->addWidget(passes_);
    layout->addLayout(controlRow);

    auto* logs = new QGridLayout;
    rxLog_ = new QPlainTextEdit(central);
    txLog_ = new QPlainTextEdit(central);
    rxLog_->setReadOnly(true);
    txLog_->setReadOnly(true);
    rxLog_->setObjectName(QStringLiteral("cxMemo_Rx"));
    txLog_->setObjectName(QStringLiteral("cxMemo_Tx"));
    rxLog_->setMaximumBlockCount(int(LinkLog::MaxLines));
    txLog_->setMaximumBlockCount(int(LinkLog::MaxLines));
    logs->addWidget(new QLabel(QStringLiteral("RX"), central), 0, 0);
    logs->addWidget(new QLabel(QStringLiteral("TX"), central), 0, 1);
    logs->addWidget(rxLog_, 1, 0);
    logs->addWidget(txLog_, 1, 1);
    layout->addLayout(logs, 1);

    auto* statusRow = new QHBoxLayout;
    status_ = new QLabel(central);
    status_->setObjectName(QStringLiteral("Panel_Status"));
    status_->setStyleSheet(QStringLiteral("background: black; color: white; padding: 2px;"));
    // Simulated time skipped after the simulation thread was held up.
    timeLost_ = new QLabel(central);
    timeLost_->setObjectName(QStringLiteral("Label_TimeLost"));
    timeLost_->setStyleSheet(QStringLiteral("background: black; color: yellow; padding: 2px;"));
    timeLost_->hide();
    statusRow->addWidget(status_, 1);
    statusRow->addWidget(timeLost_);
    layout->addLayout(statusRow);
    setCentralWidget(central);

    link_ = std::make_unique<HostLinkThread>(pump_);
    connect(&link_->Server(), &HostLinkServer::StatusChanged, this, [this](const QString& text) {
        if (started_) status_->setText(text);
    });
    listening_ = link_->Listen(port);
    if (!listening_) status_->setText(QStringLiteral("Host link not available: ") + Server().ErrorText());

    refresh_ = new QTimer(this);
    refresh_->setInterval(RefreshMs);
    connect(refresh_, &QTimer::timeout, this, &SimulatorWindow::Refresh);
    refresh_->start();
}

SimulatorWindow::~SimulatorWindow() {
    StopSimulation();
    link_.reset();
}

HostLinkServer& SimulatorWindow::Server() { return link_->Server(); }

void SimulatorWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    StartSimulation();
}

void SimulatorWindow::closeEvent(QCloseEvent* event) {
    StopSimulation();
    event->accept();
}

void SimulatorWindow::StartSimulation() {
    if (started_) return;
    started_ = true;
    if (listening_) status_->setText(Server().StatusText());
    host_.PowerOn();
    thread_ = std::make_unique<SimulationThread>(host_);
    thread_->SetStepShare(ReadStepShare(ReadablePath("Sys/QZ.ini")));
    thread_->start();
    // Requests that came before the first activation are answered now.
    link_->ServeWaiting();
}

void SimulatorWindow::StopSimulation() {
    if (thread_) {
        thread_->Stop();
        thread_.reset();
    }
}

void SimulatorWindow::AppendLog(QPlainTextEdit* log, LinkLog& lines) {
    const std::vector<std::string> taken = lines.TakeNew();
    if (taken.empty()) return;
    QStringList texts;
    texts.reserve(qsizetype(taken.size()));
    for (const std::string& line : taken) texts << QString::fromLatin1(line.data(), qsizetype(line.size())).trimmed();
    log->appendPlainText(texts.join(QLatin1Char('\n')));
}

void SimulatorWindow::Refresh() {
    AppendLog(rxLog_, pump_.RxLog());
    AppendLog(txLog_, pump_.TxLog());
    RefreshLamps();
}

void SimulatorWindow::RefreshLamps() {
    if (!started_) return;
    const FirmwareSnapshot s = host_.Snapshot();
    QString text;
    for (int i = 0; i < 8; ++i) text += QStringLiteral("Y%1:%2 ").arg(i).arg((s.outputs >> i) & 1);
    text += QStringLiteral(" RUN:%1").arg(s.running ? 1 : 0);
    outputs_->setText(text);
    passes_->setText(QStringLiteral("#%1").arg(thread_ ? thread_->PassCount() : 0));
    const quint64 lost = thread_ ? thread_->LostMs() : 0;
    if (lost > 0) {
        timeLost_->setText(QStringLiteral("Time lost: %1 ms").arg(lost));
        timeLost_->show();
    }
}

}  // namespace sim
