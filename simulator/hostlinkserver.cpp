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
}

HostLinkServer::~HostLinkServer() { Close(); }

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
        SetStatus(QStringLiteral("Connected From: ") + socket->peerAddress().toString());
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, id] {
            const QByteArray bytes = socket->readAll();
            pump_.Receive(id, bytes.toStdString());
        });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket, id] {
            sockets_.remove(id);
            pump_.Forget(id);
            socket->deleteLater();
            SetStatus(ListeningText);
        });
        // Socket errors are not shown; the connection counts as gone.
        connect(socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) { SetStatus(ListeningText); });
    }
}

void HostLinkServer::SendReply(int conn, const QByteArray& reply) {
    QTcpSocket* socket = sockets_.value(conn, nullptr);
    if (socket && socket->state() == QAbstractSocket::ConnectedState) socket->write(reply);
}

}  // namespace sim
