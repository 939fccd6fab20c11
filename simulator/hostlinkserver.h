#pragma once
// The simulator's host link: a TCP server on the loopback address through
// which the programming application talks to the simulated controller with
// Modbus ASCII lines. Received text goes to the comm pump, which answers each
// complete line at once; the answer goes back to the connection that sent the
// request. A connection that floods the link (more text waiting than the
// pump holds, or more answers unread than MaxUnreadReplies) is closed.
//
// A connection is its socket and a read notifier: each request costs the
// wait, one read and one write. Answers that the socket cannot take at once
// wait in the connection and go out as it becomes writable.
//
// The server works on the thread that owns it; HostLinkThread gives it a
// thread of its own, so that no window work ever delays an answer.
#include <QAtomicInt>
#include <QByteArray>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QThread>

#include <map>
#include <memory>
#include <string>
#include <string_view>

class QTcpServer;
class QSocketNotifier;

namespace sim {

class CommPump;

class HostLinkServer : public QObject {
  Q_OBJECT
public:
  static constexpr quint16 DefaultPort = 1024;
  static constexpr qint64 MaxUnreadReplies = 64 * 1024;
  // Bytes taken from a connection at a time.
  static constexpr qint64 ReadChunk = 16 * 1024;

  // Becomes the pump's reply sink.
  explicit HostLinkServer(CommPump& pump, QObject* parent = nullptr);
  ~HostLinkServer() override;

  // Listens on 127.0.0.1; port 0 picks a free one. False with ErrorText() on failure.
  bool Listen(quint16 port);
  void Close();

  // These four may be read from any thread.
  quint16 Port() const { return quint16(port_.loadRelaxed()); }
  QString ErrorText() const;
  // "Listening..." or "Connected From: <address>".
  QString StatusText() const;
  int ConnectionCount() const { return connections_.loadRelaxed(); }

  // Queues a reply for the connection with that id; Flush writes it out.
  void SendReply(int conn, std::string_view reply);
  void SendReply(int conn, const QByteArray& reply) {
    SendReply(conn, std::string_view(reply.data(), size_t(reply.size())));
  }
  // Writes the queued replies out now.
  void Flush();
  // Answers the lines that wait in the pump (those that came before the
  // firmware was powered on).
  void ServeWaiting();

signals:
  void StatusChanged(const QString& text);

private:
  struct Connection;
  class Listener;

  void OnNewConnection(qintptr descriptor);
  void OnReadable(int id);
  void OnWritable(int id);
  // Writes what waits for the connection; false when the connection is gone.
  bool Write(Connection& c);
  // Closes a connection the server gives up (flooding) or finds gone.
  void Drop(int id);
  // Forgets the connection's text, ends its notifiers and closes its socket.
  void Release(Connection& c);
  void SetStatus(const QString& text);
  // The status after a connection came or went.
  void ShowConnections();

  CommPump& pump_;
  Listener* server_;
  std::map<int, std::unique_ptr<Connection>> open_;
  int nextId_ = 1;
  QAtomicInt port_{0};
  QAtomicInt connections_{0};
  mutable QMutex textLock_;
  QString status_;
  QString error_;
};

// A host-link server on a thread of its own, with an event loop.
class HostLinkThread {
public:
  explicit HostLinkThread(CommPump& pump);
  // Closes the server and ends the thread.
  ~HostLinkThread();
  HostLinkThread(const HostLinkThread&) = delete;
  HostLinkThread& operator=(const HostLinkThread&) = delete;

  // Listen on the link thread; returns when it has.
  bool Listen(quint16 port);
  // Calls ServeWaiting on the link thread.
  void ServeWaiting();
  HostLinkServer& Server() { return *server_; }

private:
  QThread thread_;
  HostLinkServer* server_;
};

}  // namespace sim
