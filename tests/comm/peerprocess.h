// A peer program started for a test (the simulator, a pymodbus server) that
// prints the port it listens on; it is ended when the test is done.
#pragma once

#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <string>

// A peer program that prints the port it listens on; killed at the end.
class Peer {
public:
    // `prefix` precedes the port on the line the program prints.
    Peer(const QString& program, const QStringList& args, const QString& prefix)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("QZ_SIMULATOR_PORT", "0");
        proc_.setProcessEnvironment(env);
        proc_.setProgram(program);
        proc_.setArguments(args);
        proc_.start();
        if (!proc_.waitForStarted(10000))
            return;
        QElapsedTimer t;
        t.start();
        while (!proc_.canReadLine() && t.elapsed() < 30000 && proc_.state() == QProcess::Running)
            proc_.waitForReadyRead(200);
        const QString line = QString::fromLocal8Bit(proc_.readLine()).trimmed();
        if (line.startsWith(prefix))
            port_ = static_cast<uint16_t>(line.mid(prefix.size()).toUInt());
    }
    ~Peer()
    {
        proc_.closeWriteChannel();
        if (!proc_.waitForFinished(1000)) {
            proc_.kill();
            proc_.waitForFinished(5000);
        }
    }
    uint16_t Port() const { return port_; }
    std::string Errors() { return QString::fromLocal8Bit(proc_.readAllStandardError()).toStdString(); }

private:
    QProcess proc_;
    uint16_t port_ = 0;
};
