#include "commandserver.h"

#include <QHostAddress>
#include <QTcpSocket>
#include <algorithm>

namespace {

// The peer's address as written in the settings: IPv4 for an IPv4 peer
// that reaches a dual-stack socket.
QString PeerText(const QHostAddress& address) {
  bool ipv4 = false;
  const quint32 v4 = address.toIPv4Address(&ipv4);
  return ipv4 ? QHostAddress(v4).toString() : address.toString();
}

// "60 s", or "300 ms" for a time of no whole seconds.
std::string DurationText(int ms) {
  return ms % 1000 == 0 ? std::to_string(ms / 1000) + " s" : std::to_string(ms) + " ms";
}

}  // namespace

TCommandServer::TCommandServer(TCommandServerHost& host, const TServerSettings& settings, QObject* parent)
    : QObject(parent), settings_(settings), model_(host, *this) {
  setObjectName(QStringLiteral("CommandServer"));
  connect(&server_, &QTcpServer::newConnection, this, &TCommandServer::AcceptConnections);
}

TCommandServer::~TCommandServer() {
  // The clients of the commands not carried out get their answer, not a
  // closed connection.
  model_.LogChanged = nullptr;
  model_.DataLinesChanged = nullptr;
  model_.EndAll();
  for (auto& [connection, c] : sockets_)
    if (c.Socket) {
      c.Socket->disconnect(this);
      if (c.Socket->bytesToWrite() > 0 && c.Socket->state() == QAbstractSocket::ConnectedState) {
        c.Socket->flush();
        if (c.Socket->bytesToWrite() > 0) c.Socket->waitForBytesWritten(1000);
        c.Socket->disconnectFromHost();
      }
      c.Socket->abort();
    }
}

bool TCommandServer::Listen() {
  if (server_.isListening()) return true;
  const QHostAddress address = settings_.AcceptRemotePeers ? QHostAddress(QHostAddress::Any) : QHostAddress::LocalHost;
  if (server_.listen(address, settings_.ListenPort())) return true;
  model_.AddLog("Cannot listen on port " + std::to_string(settings_.ListenPort()) + ": " +
                server_.errorString().toStdString());
  return false;
}

void TCommandServer::AcceptConnections() {
  while (QTcpSocket* socket = server_.nextPendingConnection()) {
    const QHostAddress peer = socket->peerAddress();
    const QString text = PeerText(peer);
    if (!settings_.IsPeerAllowed(text.toStdString(), peer.isLoopback()) || ConnectionCount() >= MaxConnections) {
      model_.AddLog("Refused " + text.toStdString());
      socket->abort();
      socket->deleteLater();
      continue;
    }
    const int connection = nextConnection_++;
    socket->setParent(this);
    // Qt stops reading the peer when this is full, so a client that sends
    // while its command runs waits in its TCP window.
    socket->setReadBufferSize(static_cast<qint64>(TRequestReader::MaxLineBytes));
    // A reply is a short text the client waits for.
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    auto* idle = new QTimer(socket);
    idle->setSingleShot(true);
    connect(idle, &QTimer::timeout, this, [this, connection] {
      if (model_.IsBusy(connection)) return;
      model_.AddLog("Dropped a client: no complete request within " + DurationText(IdleTimeoutMs));
      Drop(connection);
    });
    sockets_[connection] = {socket, idle};
    WatchIdle(connection);
    connect(socket, &QTcpSocket::readyRead, this, [this, connection] { ReadConnection(connection); });
    connect(socket, &QTcpSocket::disconnected, this, [this, connection] { Forget(connection); });
    connect(socket, &QTcpSocket::errorOccurred, this, [this, connection](QAbstractSocket::SocketError error) {
      if (error == QAbstractSocket::RemoteHostClosedError) return;  // an ordinary end
      model_.AddLog("Disconnected");
      Drop(connection);
    });
    model_.Connected(connection);
    ReadConnection(connection);
  }
}

void TCommandServer::ReadConnection(int connection) {
  const auto it = sockets_.find(connection);
  if (it == sockets_.end() || !it->second.Socket) return;
  QTcpSocket* socket = it->second.Socket;
  QTimer* idle = it->second.IdleTimer;
  while (!model_.IsBusy(connection) && socket->bytesAvailable() > 0) {
    const QByteArray bytes = socket->read(static_cast<qint64>(TRequestReader::MaxLineBytes));
    if (!model_.Received(connection, std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())))) {
      Drop(connection);
      return;
    }
    if (!sockets_.count(connection)) return;  // the socket went while its request ran
  }
  // A request waits or runs: the client is not idle until it is answered.
  if (model_.IsBusy(connection)) idle->stop();
}

void TCommandServer::WatchIdle(int connection) {
  const auto it = sockets_.find(connection);
  if (it == sockets_.end() || model_.IsBusy(connection)) return;
  it->second.IdleTimer->start(std::max(0, IdleTimeoutMs));
}

void TCommandServer::Drop(int connection) {
  const auto it = sockets_.find(connection);
  if (it == sockets_.end()) return;
  QPointer<QTcpSocket> socket = it->second.Socket;
  Forget(connection);
  if (socket) socket->abort();
}

void TCommandServer::Forget(int connection) {
  const auto it = sockets_.find(connection);
  if (it == sockets_.end()) return;
  QPointer<QTcpSocket> socket = it->second.Socket;
  if (it->second.IdleTimer) it->second.IdleTimer->stop();
  sockets_.erase(it);
  model_.Disconnected(connection);
  if (socket) {
    socket->disconnect(this);
    socket->deleteLater();
  }
}

void TCommandServer::SendReply(int connection, const std::string& text) {
  const auto it = sockets_.find(connection);
  if (it == sockets_.end() || !it->second.Socket) return;
  QTcpSocket* socket = it->second.Socket;
  if (socket->bytesToWrite() + static_cast<qint64>(text.size()) > MaxReplyBacklog) {
    model_.AddLog("Dropped a client: its replies are not read");
    // Not from inside the model's reply: the model goes on with its
    // request queue first.
    QMetaObject::invokeMethod(
        this, [this, connection] { Drop(connection); }, Qt::QueuedConnection);
    return;
  }
  socket->write(text.data(), static_cast<qint64>(text.size()));
}

void TCommandServer::ConnectionIdle(int connection) {
  // The clock runs from the reply; the bytes the client sent meanwhile may
  // complete its next request at once.
  WatchIdle(connection);
  QMetaObject::invokeMethod(
      this, [this, connection] { ReadConnection(connection); }, Qt::QueuedConnection);
}
