#include "simulatorwindow.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "firmware.h"
#include "hostlinkserver.h"
#include "simulationthread.h"

namespace sim {

namespace {
constexpr int MaxLogLines = 500;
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
    rxLog_->setMaximumBlockCount(MaxLogLines);
    txLog_->setMaximumBlockCount(MaxLogLines);
    logs->addWidget(new QLabel(QStringLiteral("RX"), central), 0, 0);
    logs->addWidget(new QLabel(QStringLiteral("TX"), central), 0, 1);
    logs->addWidget(rxLog_, 1, 0);
    logs->addWidget(txLog_, 1, 1);
    layout->addLayout(logs, 1);

    status_ = new QLabel(central);
    status_->setStyleSheet(QStringLiteral("background: black; color: white; padding: 2px;"));
    layout->addWidget(status_);
    setCentralWidget(central);

    server_ = std::make_unique<HostLinkServer>(pump_);
    connect(server_.get(), &HostLinkServer::StatusChanged, this, [this](const QString& text) {
        if (started_) status_->setText(text);
    });
    // The pump runs on the simulation thread; replies and logs are handed to
    // this thread without waiting for it.
    pump_.SetReplySink([this](int conn, const std::string& reply) {
        const QByteArray bytes = QByteArray::fromStdString(reply);
        QMetaObject::invokeMethod(server_.get(), [this, conn, bytes] { server_->SendReply(conn, bytes); }, Qt::QueuedConnection);
    });
    pump_.SetRxLog([this](const std::string& line) {
        const QString text = QString::fromLatin1(line.data(), qsizetype(line.size())).trimmed();
        QMetaObject::invokeMethod(this, [this, text] { AppendLog(rxLog_, text); }, Qt::QueuedConnection);
    });
    pump_.SetTxLog([this](const std::string& line) {
        const QString text = QString::fromLatin1(line.data(), qsizetype(line.size())).trimmed();
        QMetaObject::invokeMethod(this, [this, text] { AppendLog(txLog_, text); }, Qt::QueuedConnection);
    });

    listening_ = server_->Listen(port);
    if (!listening_) status_->setText(QStringLiteral("Host link not available: ") + server_->ErrorText());

    refresh_ = new QTimer(this);
    refresh_->setInterval(100);
    connect(refresh_, &QTimer::timeout, this, &SimulatorWindow::RefreshLamps);
    refresh_->start();
}

SimulatorWindow::~SimulatorWindow() {
    StopSimulation();
    server_->Close();
}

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
    if (listening_) status_->setText(server_->StatusText());
    host_.PowerOn();
    thread_ = std::make_unique<SimulationThread>(host_, pump_);
    thread_->start();
}

void SimulatorWindow::StopSimulation() {
    if (thread_) {
        thread_->Stop();
        thread_.reset();
    }
}

void SimulatorWindow::AppendLog(QPlainTextEdit* log, const QString& line) { log->appendPlainText(line); }

void SimulatorWindow::RefreshLamps() {
    if (!started_) return;
    const FirmwareSnapshot s = host_.Snapshot();
    QString text;
    for (int i = 0; i < 8; ++i) text += QStringLiteral("Y%1:%2 ").arg(i).arg((s.outputs >> i) & 1);
    text += QStringLiteral(" RUN:%1").arg(s.running ? 1 : 0);
    outputs_->setText(text);
    passes_->setText(QStringLiteral("#%1").arg(thread_ ? thread_->PassCount() : 0));
}

}  // namespace sim
