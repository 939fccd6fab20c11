#pragma once
// The simulator's host link: a TCP server on the loopback address through
// which the programming application talks to the simulated controller with
// Modbus ASCII lines. Received text goes to the comm pump; replies come back
// to the connection that sent the request.
#include <QHash>
#include <QObject>
#include <QString>
#include <QTcpServer>

class QTcpSocket;

namespace sim {

class CommPump;

class HostLinkServer : public QObject {
    Q_OBJECT
public:
    static constexpr quint16 DefaultPort = 1024;

    explicit HostLinkServer(CommPump& pump, QObject* parent = nullptr);
    ~HostLinkServer() override;

    // Listens on 127.0.0.1; port 0 picks a free one. False with ErrorText() on failure.
    bool Listen(quint16 port);
    void Close();
    quint16 Port() const;
    QString ErrorText() const { return server_.errorString(); }

    // "Listening..." or "Connected From: <address>".
    QString StatusText() const { return status_; }
    int ConnectionCount() const { return int(sockets_.size()); }

public slots:
    // Sends a reply to the connection with that id (any thread may queue it).
    void SendReply(int conn, const QByteArray& reply);

signals:
    void StatusChanged(const QString& text);

private:
    void OnNewConnection();
    void SetStatus(const QString& text);

    CommPump& pump_;
    QTcpServer server_;
    QHash<int, QTcpSocket*> sockets_;
    int nextId_ = 1;
    QString status_;
};

}  // namespace sim
