#pragma once
// The simulator's host link: a TCP server on the loopback address through
// which the programming application talks to the simulated controller with
// Modbus ASCII lines. Received text goes to the comm pump, which answers each
// complete line at once; the answer goes back to the connection that sent the
// request. A connection that floods the link (more text waiting than the
// pump holds, or more answers unread than MaxUnreadReplies) is closed.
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
    static constexpr qint64 MaxUnreadReplies = 64 * 1024;
    // Bytes taken from a connection at a time.
    static constexpr qint64 ReadChunk = 16 * 1024;

    // Becomes the pump's reply sink; the server runs on the thread that owns it.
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

    // Queues a reply for the connection with that id; it is written when the
    // pump's pass ends (Flush).
    void SendReply(int conn, const QByteArray& reply);
    // Writes the queued replies out now.
    void Flush();

signals:
    void StatusChanged(const QString& text);

private:
    void OnNewConnection();
    void OnReadyRead(QTcpSocket* socket, int id);
    void Drop(int id);
    void SetStatus(const QString& text);

    CommPump& pump_;
    QTcpServer server_;
    QHash<int, QTcpSocket*> sockets_;
    int nextId_ = 1;
    QString status_;
};

}  // namespace sim
