/*
 * Serves host link clients over local TCP, on raw non-blocking sockets watched by notifiers.
 * Received bytes go to the pump, whose replies come back through SendReply into the connection's
 * out buffer, and Flush then writes them. Connections are known by number, not by pointer, so a
 * late event or reply for a dropped one finds nothing and is ignored. HostLinkThread keeps the
 * server on its own thread and reaches it only through queued calls; the pump must outlive both.
 */
#include "hostlinkserver.h"

#include <QHostAddress>
#include <QMetaObject>
#include <QMutexLocker>
#include <QSocketNotifier>
#include <QTcpServer>

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "commpump.h"

namespace sim {

namespace {
const char* const ListeningText = "Listening...";
}

struct HostLinkServer::Connection {
  int id = 0;
  int fd = -1;
  QSocketNotifier* reader = nullptr;
  QSocketNotifier* writer = nullptr;  // made when an answer has to wait
  std::string out;                    // answers not written yet
  QString peer;                       // the client's address
};

// Hands each accepted socket to the server as it is.
class HostLinkServer::Listener : public QTcpServer {
public:
  explicit Listener(HostLinkServer& owner) : QTcpServer(&owner), owner_(owner) {}

protected:
  // Overriding this keeps Qt from making a QTcpSocket: the descriptor now belongs to the server,
  // which closes it in Release.
  void incomingConnection(qintptr descriptor) override { owner_.OnNewConnection(descriptor); }

private:
  HostLinkServer& owner_;
};

HostLinkServer::HostLinkServer(CommPump& pump, QObject* parent)
    : QObject(parent), pump_(pump), server_(new Listener(*this)) {
  pump_.SetReplySink([this](int conn, const std::string& reply) { SendReply(conn, reply); });
}

// The sink captures this, so it is taken out of the pump before the server goes away.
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
  // The port is read back from the listener because port 0 lets the system choose one.
  port_.storeRelaxed(server_->serverPort());
  SetStatus(ListeningText);
  return true;
}

void HostLinkServer::Close() {
  server_->close();
  std::map<int, std::unique_ptr<Connection>> open;
  // The map is emptied before the connections are released, so nothing called meanwhile can find
  // one that is half closed.
  open.swap(open_);
  connections_.storeRelaxed(0);
  for (auto& [id, c] : open) Release(*c);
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
  // Emitted after the mutex is released: a directly connected slot may call StatusText(), which
  // takes the same non-recursive mutex.
  emit StatusChanged(text);
}

void HostLinkServer::OnNewConnection(qintptr descriptor) {
  const int fd = int(descriptor);
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
  // Each answer is one short line that the client waits for.
  const int one = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  sockaddr_storage peer{};
  socklen_t length = sizeof peer;
  ::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length);

  // A number of its own, as the system reuses descriptors: an event meant for an old connection
  // must not reach a new one with the same descriptor.
  const int id = nextId_++;
  auto c = std::make_unique<Connection>();
  c->id = id;
  c->fd = fd;
  c->peer = QHostAddress(reinterpret_cast<const sockaddr*>(&peer)).toString();
  c->reader = new QSocketNotifier(fd, QSocketNotifier::Read, this);
  connect(c->reader, &QSocketNotifier::activated, this, [this, id] { OnReadable(id); });
  open_.emplace(id, std::move(c));
  connections_.storeRelaxed(int(open_.size()));
  ShowConnections();
}

// Numbers only grow and the map is ordered by them, so its last entry is the newest client.
void HostLinkServer::ShowConnections() {
  // The newest client still connected, else the server waits for one.
  if (open_.empty())
    SetStatus(ListeningText);
  else
    SetStatus(QStringLiteral("Connected From: ") + open_.rbegin()->second->peer);
}

void HostLinkServer::OnReadable(int id) {
  // Text is taken in chunks the pump can hold; the rest waits in the system.
  char chunk[ReadChunk];
  for (;;) {
    // Looked up again in each round, because serving the previous chunk may have dropped this
    // connection through SendReply.
    const auto it = open_.find(id);
    if (it == open_.end()) break;
    const ssize_t n = ::recv(it->second->fd, chunk, sizeof chunk, 0);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) break;
    if (n <= 0) {
      // Closed by the client, or broken: the connection counts as gone.
      Drop(id);
      break;
    }
    if (!pump_.Receive(id, std::string_view(chunk, size_t(n)))) {
      Drop(id);
      break;
    }
    pump_.Serve();
    // A short read means the socket was emptied for now; a full chunk may have more behind it, so
    // the loop reads again.
    if (n < ReadChunk) break;
  }
  Flush();
}

void HostLinkServer::OnWritable(int id) {
  const auto it = open_.find(id);
  if (it != open_.end() && !Write(*it->second)) Drop(id);
}

void HostLinkServer::ServeWaiting() {
  pump_.Serve();
  Flush();
}

// Only queues the reply. The writing is left to Flush, after the pump has finished serving. The
// limit counts bytes not yet handed to the system.
void HostLinkServer::SendReply(int conn, std::string_view reply) {
  const auto it = open_.find(conn);
  if (it == open_.end()) return;
  Connection& c = *it->second;
  if (qint64(c.out.size() + reply.size()) > MaxUnreadReplies) {
    // A client that does not read its answers is cut off.
    Drop(conn);
    return;
  }
  c.out += reply;
}

// Returns false only for a broken connection. A full socket buffer is no failure: if 60 of 100
// bytes are taken, the other 40 stay in out for OnWritable. MSG_NOSIGNAL turns the SIGPIPE of a
// vanished client, which would end the process, into an error code.
bool HostLinkServer::Write(Connection& c) {
  while (!c.out.empty()) {
    const ssize_t n = ::send(c.fd, c.out.data(), c.out.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    if (n <= 0) return false;
    c.out.erase(0, size_t(n));
  }
  if (!c.out.empty() && !c.writer) {
    c.writer = new QSocketNotifier(c.fd, QSocketNotifier::Write, this);
    connect(c.writer, &QSocketNotifier::activated, this, [this, id = c.id] { OnWritable(id); });
  }
  // An idle socket is nearly always writable, so a notifier left on with nothing to send would
  // fire without end.
  if (c.writer) c.writer->setEnabled(!c.out.empty());
  return true;
}

void HostLinkServer::Flush() {
  // Drop erases from open_, which would invalidate the loop's iterator, so broken connections are
  // collected first and dropped afterwards.
  std::vector<int> broken;
  for (auto& [id, c] : open_)
    if (!c->out.empty() && !Write(*c)) broken.push_back(id);
  for (int id : broken) Drop(id);
}

void HostLinkServer::Drop(int id) {
  const auto it = open_.find(id);
  if (it == open_.end()) return;
  // Moved out of the map so that the connection still exists for Release after its entry is
  // erased.
  const std::unique_ptr<Connection> c = std::move(it->second);
  open_.erase(it);
  connections_.storeRelaxed(int(open_.size()));
  Release(*c);
  ShowConnections();
}

void HostLinkServer::Release(Connection& c) {
  pump_.Forget(c.id);
  // The notifiers may be the ones telling right now: they go once it is over.
  for (QSocketNotifier* n : {c.reader, c.writer}) {
    if (!n) continue;
    // Switched off before the descriptor is closed, so that no notifier watches a closed or reused
    // descriptor until its deletion.
    n->setEnabled(false);
    n->deleteLater();
  }
  ::close(c.fd);
}

// The server is created without a parent, because Qt does not move an object with a parent to
// another thread. Its listener is a child and moves along.
HostLinkThread::HostLinkThread(CommPump& pump) : server_(new HostLinkServer(pump)) {
  thread_.setObjectName(QStringLiteral("HostLink"));
  server_->moveToThread(&thread_);
  // The server goes with its thread, on that thread.
  QObject::connect(&thread_, &QThread::finished, server_, &QObject::deleteLater);
  thread_.start();
}

// Close runs on the server's thread, where the notifiers live, and is waited for before the event
// loop is told to quit. Destroying this object on the server's own thread would deadlock in the
// blocking call.
HostLinkThread::~HostLinkThread() {
  QMetaObject::invokeMethod(
      server_, [this] { server_->Close(); }, Qt::BlockingQueuedConnection);
  thread_.quit();
  thread_.wait();
}

// The blocking call makes it valid to capture the local ok by reference. It needs a caller on
// another thread.
bool HostLinkThread::Listen(quint16 port) {
  bool ok = false;
  QMetaObject::invokeMethod(
      server_, [this, port, &ok] { ok = server_->Listen(port); }, Qt::BlockingQueuedConnection);
  return ok;
}

// Returns at once; the serving happens later in the server's event loop, so the caller never waits
// for the sockets or the pump.
void HostLinkThread::ServeWaiting() {
  QMetaObject::invokeMethod(
      server_, [this] { server_->ServeWaiting(); }, Qt::QueuedConnection);
}

}  // namespace sim
