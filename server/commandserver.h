// The remote command server's sockets: a TCP server on 127.0.0.1 (every
// address only when the settings accept other peers, and then only the
// listed ones), one request reader per client and the replies on the
// connection that asked. The requests go to the server model, which runs
// them through the host.
//
// Each client is read only while none of its requests waits or runs, so a
// client that sends faster than its commands run waits in its TCP window
// rather than in memory; its unread bytes are bounded by the socket's read
// buffer, its unanswered line by the request reader, its unread replies by
// MaxReplyBacklog. A client that breaks a bound is dropped, and so is a
// client beyond MaxConnections. A client that has no request waiting or
// running must complete one within IdleTimeoutMs of connecting or of its
// last reply, else it is dropped: clients that send nothing, or half a
// request, cannot keep the connections from those that work.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTcpServer>
#include <QTimer>
#include <map>

#include "commandservermodel.h"
#include "serversettings.h"

class QTcpSocket;

class TCommandServer : public QObject, private TServerLink {
  Q_OBJECT
public:
  static constexpr int MaxConnections = 16;
  static constexpr qint64 MaxReplyBacklog = 8 * 1024 * 1024;
  static constexpr int DefaultIdleTimeoutMs = 60000;

  TCommandServer(TCommandServerHost& host, const TServerSettings& settings, QObject* parent = nullptr);
  ~TCommandServer() override;

  // Starts listening on the settings' port (QZ_SERVER_PORT overrides it);
  // true when it listens, also when it did already. On failure the log and
  // ErrorText say why.
  bool Listen();
  bool IsListening() const { return server_.isListening(); }
  // The port listened on (the one chosen when the settings asked for any).
  quint16 Port() const { return server_.serverPort(); }
  QHostAddress ListenAddress() const { return server_.serverAddress(); }
  QString ErrorText() const { return server_.errorString(); }
  int ConnectionCount() const { return static_cast<int>(sockets_.size()); }

  // How long a connection may go without a complete request while none of
  // its requests waits or runs, in ms; for the connections accepted after a
  // change.
  int IdleTimeoutMs = DefaultIdleTimeoutMs;

  TCommandServerModel& Model() { return model_; }
  const TCommandServerModel& Model() const { return model_; }

private:
  void AcceptConnections();
  void ReadConnection(int connection);
  void Drop(int connection);
  // The connection's idle clock runs while none of its requests waits or
  // runs, from now.
  void WatchIdle(int connection);
  void Forget(int connection);
  void SendReply(int connection, const std::string& text) override;
  void ConnectionIdle(int connection) override;

  TServerSettings settings_;
  QTcpServer server_;
  struct TConnection {
    QPointer<QTcpSocket> Socket;
    QTimer* IdleTimer = nullptr;  // a child of the socket
  };
  std::map<int, TConnection> sockets_;
  int nextConnection_ = 1;
  TCommandServerModel model_;
};
