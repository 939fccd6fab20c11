#include "hostlinkserver.h"

#include <QHostAddress>
#include <QMetaObject>
#include <QMutexLocker>
#include <QTcpServer>
#include <QTcpSocket>

#include "commpump.h"

namespace sim {

namespace {
const char* const ListeningText = "Listening...";
}

HostLinkServer::HostLinkServer(CommPump& pump, QObject* parent)
    : QObject(parent), pump_(pump), server_(new QTcpServer(this)) {
  connect(server_, &QTcpServer::newConnection, this, &HostLinkServer::OnNewConnection);
  pump_.SetReplySink([this](int conn, const std::string& reply) { SendReply(conn, QByteArray::fromStdString(reply)); });
}

HostLinkServer::~HostLinkServer() {
  pump_.SetReplySink(nullptr);
  Close();
}

bool HostLinkServer::Listen(quint16 port) {
  if (!server_->listen(QHostAddress::LocalHost, port)) {
    QMutexLocker guard(&textLock_);
    error_ = server_->errorString();
    return false;
  }
  port_.storeRelaxed(server_->serverPort());
  SetStatus(ListeningText);
  return true;
}

void HostLinkServer::Close() {
  server_->close();
  const auto sockets = sockets_;
  sockets_.clear();
  connections_.storeRelaxed(0);
  for (auto it = sockets.begin(); it != sockets.end(); ++it) {
    pump_.Forget(it.key());
    it.value()->disconnect(this);
    it.value()->abort();
    it.value()->deleteLater();
  }
}

QString HostLinkServer::ErrorText() const {
  QMutexLocker guard(&textLock_);
  return error_;
}

QString HostLinkServer::StatusText() const {
  QMutexLocker guard(&textLock_);
  return status_;
}

void HostLinkServer::SetStatus(const QString& text) {
  {
    QMutexLocker guard(&textLock_);
    if (status_ == text) return;
    status_ = text;
  }
  emit StatusChanged(text);
}

void HostLinkServer::OnNewConnection() {
  while (QTcpSocket* socket = server_->nextPendingConnection()) {
    const int id = nextId_++;
    sockets_.insert(id, socket);
    connections_.storeRelaxed(int(sockets_.size()));
    // Text is taken in chunks the pump can hold; the rest waits in the system.
    socket->setReadBufferSize(ReadChunk);
    // Each answer is one short line that the client waits for.
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    SetStatus(QStringLiteral("Connected From: ") + socket->peerAddress().toString());
    connect(socket, &QTcpSocket::readyRead, this, [this, socket, id] { OnReadyRead(socket, id); });
    connect(socket, &QTcpSocket::disconnected, this, [this, socket, id] {
      if (sockets_.remove(id)) {
        Forget(id);
        socket->deleteLater();
      }
      SetStatus(ListeningText);
    });
    // Socket errors are not shown; the connection counts as gone.
    connect(socket, &QTcpSocket::errorOccurred, this,
            [this](QAbstractSocket::SocketError) { SetStatus(ListeningText); });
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

void HostLinkServer::ServeWaiting() {
  pump_.Serve();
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

void HostLinkServer::Forget(int id) {
  pump_.Forget(id);
  connections_.storeRelaxed(int(sockets_.size()));
}

void HostLinkServer::Drop(int id) {
  QTcpSocket* socket = sockets_.take(id);
  Forget(id);
  if (!socket) return;
  socket->disconnect(this);
  socket->abort();
  socket->deleteLater();
  SetStatus(ListeningText);
}

HostLinkThread::HostLinkThread(CommPump& pump) : server_(new HostLinkServer(pump)) {
  thread_.setObjectName(QStringLiteral("HostLink"));
  server_->moveToThread(&thread_);
  // The server goes with its thread, on that thread.
  QObject::connect(&thread_, &QThread::finished, server_, &QObject::deleteLater);
  thread_.start();
}

HostLinkThread::~HostLinkThread() {
  QMetaObject::invokeMethod(
      server_, [this] { server_->Close(); }, Qt::BlockingQueuedConnection);
  thread_.quit();
  thread_.wait();
}

bool HostLinkThread::Listen(quint16 port) {
  bool ok = false;
  QMetaObject::invokeMethod(
      server_, [this, port, &ok] { ok = server_->Listen(port); }, Qt::BlockingQueuedConnection);
  return ok;
}

void HostLinkThread::ServeWaiting() {
  QMetaObject::invokeMethod(
      server_, [this] { server_->ServeWaiting(); }, Qt::QueuedConnection);
}

}  // namespace sim
