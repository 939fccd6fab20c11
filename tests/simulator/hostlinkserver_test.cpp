// The host-link server with real sockets on the loopback address, and the
// real simulator program checked by an independent Modbus client.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QProcess>
#include <QTcpSocket>

#include <atomic>
#include <thread>

#include "commpump.h"
#include "firmwarehost.h"
#include "hostlinkserver.h"
#include "simulatorwindow.h"

namespace {

QCoreApplication* App() {
    static int argc = 1;
    static char name[] = "test_simulator";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = QCoreApplication::instance() ? QCoreApplication::instance()
                                                                : new QApplication(argc, argv);
    return app;
}

// Runs the event loop and the pump until pred holds or the time is up.
template <typename Pred>
bool SpinUntil(sim::FirmwareHost& host, sim::CommPump& pump, Pred pred, int ms = 5000) {
    QElapsedTimer t;
    t.start();
    while (!pred() && t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        host.Run([&] { pump.PassLocked(); });
    }
    return pred();
}

class Server : public ::testing::Test {
protected:
    void SetUp() override {
        App();
        host.PowerOn();
        server = std::make_unique<sim::HostLinkServer>(pump);
        pump.SetReplySink([this](int conn, const std::string& r) { server->SendReply(conn, QByteArray::fromStdString(r)); });
        ASSERT_TRUE(server->Listen(0));
        ASSERT_EQ(server->StatusText(), "Listening...");
    }
    std::unique_ptr<QTcpSocket> Connect() {
        auto s = std::make_unique<QTcpSocket>();
        s->connectToHost(QHostAddress::LocalHost, server->Port());
        EXPECT_TRUE(SpinUntil(host, pump, [&] { return s->state() == QAbstractSocket::ConnectedState && server->ConnectionCount() > 0; }));
        return s;
    }

    sim::FirmwareHost host;
    sim::CommPump pump;
    std::unique_ptr<sim::HostLinkServer> server;
};

TEST_F(Server, TwoRequestsInOneWriteGetTwoAnswersInOrder) {
    auto client = Connect();
    EXPECT_TRUE(server->StatusText().startsWith("Connected From: 127.0.0.1"));
    client->write(":01031FA000013C\r\n:0103BA1200032D\r\n");
    QByteArray got;
    SpinUntil(host, pump, [&] {
        got += client->readAll();
        return got.count('\n') >= 2;
    });
    EXPECT_EQ(got, QByteArray(":0103020000FA\r\n:01030600001111222290\r\n"));
}

TEST_F(Server, SplitFrameWaitsAndAnswersGoToTheAsker) {
    auto first = Connect();
    auto second = Connect();
    first->write(":01031FA000013C\r");
    QByteArray got1, got2;
    SpinUntil(host, pump, [&] { return false; }, 100);
    EXPECT_TRUE(first->readAll().isEmpty());
    second->write(":0103BA1200032D\r\n");
    first->write("\n");
    SpinUntil(host, pump, [&] {
        got1 += first->readAll();
        got2 += second->readAll();
        return got1.endsWith('\n') && got2.endsWith('\n');
    });
    EXPECT_EQ(got1, QByteArray(":0103020000FA\r\n"));
    EXPECT_EQ(got2, QByteArray(":01030600001111222290\r\n"));
    first->disconnectFromHost();
    SpinUntil(host, pump, [&] { return server->StatusText() == "Listening..."; });
    EXPECT_EQ(server->StatusText(), "Listening...");
}

TEST_F(Server, ClientGoneBeforeItsAnswer) {
    auto client = Connect();
    client->write(":01031FA000013C\r\n");
    client->flush();
    client->abort();
    // The answer has nowhere to go; nothing breaks and the next client is served.
    SpinUntil(host, pump, [&] { return pump.WaitingLines() == 0 && server->ConnectionCount() == 0; });
    auto next = Connect();
    next->write(":01031FA000013C\r\n");
    QByteArray got;
    SpinUntil(host, pump, [&] {
        got += next->readAll();
        return got.endsWith('\n');
    });
    EXPECT_EQ(got, QByteArray(":0103020000FA\r\n"));
}

void RunEndToEnd(const char* scenario) {
    App();
    const QString python = qEnvironmentVariable("QZ_PYTHON", "/usr/bin/python3");
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(python, {QStringLiteral(QZ_SOURCE_DIR "/tests/simulator/simulator_e2e.py"),
                     QStringLiteral(QZ_BIN_DIR "/Simulator/QZsimulator_K7A"), QString::fromLatin1(scenario)});
    ASSERT_TRUE(p.waitForStarted(10000));
    const bool finished = p.waitForFinished(90000);
    if (!finished) p.kill();
    const QByteArray out = p.readAll();
    EXPECT_TRUE(finished);
    EXPECT_EQ(p.exitCode(), 0) << out.constData();
}

TEST(SimulatorWindowRun, ServesAndClosesWithoutDeadlock) {
    App();
    QElapsedTimer t;
    t.start();
    {
        sim::SimulatorWindow window(0);
        ASSERT_TRUE(window.Listening());
        EXPECT_TRUE(window.windowTitle().startsWith("QZsimulator_"));
        window.show();
        QTcpSocket client;
        client.connectToHost(QHostAddress::LocalHost, window.Server().Port());
        QByteArray got;
        client.write(":01031FA000013C\r\n");
        QElapsedTimer wait;
        wait.start();
        while (!got.endsWith('\n') && wait.elapsed() < 5000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            got += client.readAll();
        }
        EXPECT_EQ(got, QByteArray(":0103020000FA\r\n"));
        EXPECT_TRUE(window.Server().StatusText().startsWith("Connected From: "));
        window.close();
    }
    EXPECT_LT(t.elapsed(), 10000);
}

TEST(SimulatorProgram, AnswersAnIndependentModbusClient) { RunEndToEnd("basic"); }

TEST(SimulatorProgram, RunsADownloadedProgram) { RunEndToEnd("program"); }

TEST(SimulatorProgram, ResetsAndJogsTheAxes) { RunEndToEnd("axes"); }

}  // namespace
