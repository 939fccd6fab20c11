#include "hostlinkserver.h"

#include <QHostAddress>
#include <QTcpSocket>

#include "commpump.h"

namespace sim {

namespace {
const char* const ListeningText = "Listening...";
}

HostLinkServer::HostLinkServer(CommPump& pump, QObject* parent) : QObject(parent), pump_(pump) {
    connect(&server_, &QTcpServer::newConnection, this, &HostLinkServer::OnNewConnection);
    pump_.SetReplySink([this](int conn, const std::string& reply) { SendReply(conn, QByteArray::fromStdString(reply)); });
}

HostLinkServer::~HostLinkServer() {
    pump_.SetReplySink(nullptr);
    Close();
}

bool HostLinkServer::Listen(quint16 port) {
    if (!server_.listen(QHostAddress::LocalHost, port)) return false;
    SetStatus(ListeningText);
    return true;
}

void HostLinkServer::Close() {
    server_.close();
    const auto sockets = sockets_;
    sockets_.clear();
    for (auto it = sockets.begin(); it != sockets.end(); ++it) {
        pump_.Forget(it.key());
        it.value()->disconnect(this);
        it.value()->abort();
        it.value()->deleteLater();
    }
}

quint16 HostLinkServer::Port() const { return server_.serverPort(); }

void HostLinkServer::SetStatus(const QString& text) {
    if (status_ == text) return;
    status_ = text;
    emit StatusChanged(text);
}

void HostLinkServer::OnNewConnection() {
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
        const int id = nextId_++;
        sockets_.insert(id, socket);
        // Text is taken in chunks the pump can hold; the rest waits in the system.
        socket->setReadBufferSize(ReadChunk);
        SetStatus(QStringLiteral("Connected From: ") + socket->peerAddress().toString());
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, id] { OnReadyRead(socket, id); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket, id] {
            if (sockets_.remove(id)) {
                pump_.Forget(id);
                socket->deleteLater();
            }
            SetStatus(ListeningText);
        });
        // Socket errors are not shown; the connection counts as gone.
        connect(socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) { SetStatus(ListeningText); });
        if (socket->bytesAvailable() > 0) OnReadyRead(socket, id);
    }
}

void HostLinkServer::OnReadyRead(QTcpSocket* socket, int id) {
    if (!sockets_.contains(id)) return;
    while (socket->bytesAvailable() > 0) {
        const QByteArray bytes = socket->read(ReadChunk);
        if (!pump_.Receive(id, bytes.toStdString())) {
            Drop(id);
            break;
        }
        pump_.Serve();
        if (!sockets_.contains(id)) break;
    }
    Flush();
}

void HostLinkServer::SendReply(int conn, const QByteArray& reply) {
    QTcpSocket* socket = sockets_.value(conn, nullptr);
    if (!socket || socket->state() != QAbstractSocket::ConnectedState) return;
    if (socket->bytesToWrite() + reply.size() > MaxUnreadReplies) {
        // A client that does not read its answers is cut off.
        Drop(conn);
        return;
    }
    socket->write(reply);
}

void HostLinkServer::Flush() {
    for (QTcpSocket* socket : std::as_const(sockets_))
        if (socket->bytesToWrite() > 0) socket->flush();
}

void HostLinkServer::Drop(int id) {
    QTcpSocket* socket = sockets_.take(id);
    pump_.Forget(id);
    if (!socket) return;
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
    SetStatus(ListeningText);
}

}  // namespace sim
