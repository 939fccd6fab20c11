// The TCP side of the command server, with clients in this process and a
// host that ends every operation from the event loop: where it listens, the
// settings and QZ_SERVER_PORT, replies on the connection that asked, two
// clients at once, and a client that floods without a line end.
#include <gtest/gtest.h>

#include <QHostAddress>
#include <QNetworkInterface>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "../link/fakelink.h"
#include "commandserver.h"
#include "inifile.h"
#include "serverfakes.h"

namespace {

class Client {
public:
  explicit Client(quint16 port, const QHostAddress& host = QHostAddress(QHostAddress::LocalHost)) {
    socket.connectToHost(host, port);
  }
  bool Connected() {
    return WaitFor([&] { return socket.state() == QAbstractSocket::ConnectedState; });
  }
  void Send(const std::string& text) { socket.write(text.data(), static_cast<qint64>(text.size())); }
  // Everything received once `text` has come (or the time is up).
  std::string ReplyWith(const std::string& text, int ms = 60000) {
    WaitFor(
        [&] {
          received += socket.readAll().toStdString();
          return received.find(text) != std::string::npos;
        },
        ms);
    return received;
  }
  bool Closed(int ms = 60000) {
    return WaitFor([&] { return socket.state() == QAbstractSocket::UnconnectedState; }, ms);
  }

  QTcpSocket socket;
  std::string received;
};

class CommandServerTest : public ::testing::Test {
protected:
  CommandServerTest() {
    TestApp();
    host.autoComplete = true;
  }
  std::unique_ptr<TCommandServer> Start(const TServerSettings& settings = {}) {
    auto server = std::make_unique<TCommandServer>(host, settings);
    EXPECT_TRUE(server->Listen()) << server->ErrorText().toStdString();
    return server;
  }

  ScopedVariable anyPort{"QZ_SERVER_PORT", "0"};
  FakeHost host;
};

}  // namespace

TEST(ServerSettings, PortAndPeersFromTheIniFileAndTheEnvironment) {
  QTemporaryDir dir;
  const std::string path = dir.filePath("QZ.ini").toStdString();
  {
    TServerSettings s;
    s.Load(TIniFile(path));
    EXPECT_EQ(s.Port, 1025);
    EXPECT_FALSE(s.AcceptRemotePeers);
    EXPECT_TRUE(s.AllowedPeers.empty());
  }
  TIniFile ini(path);
  ini.WriteInteger("CommandServer", "Port", 2048);
  ini.WriteBool("CommandServer", "AcceptRemotePeers", true);
  ini.WriteString("CommandServer", "AllowedPeers", "192.168.1.5, 10.0.0.7  ::1");
  TServerSettings s;
  s.Load(ini);
  EXPECT_EQ(s.Port, 2048);
  EXPECT_TRUE(s.AcceptRemotePeers);
  EXPECT_EQ(s.AllowedPeers, (std::vector<std::string>{"192.168.1.5", "10.0.0.7", "::1"}));
  ini.WriteString("CommandServer", "Port", "70000");
  s.Load(ini);
  EXPECT_EQ(s.Port, 1025);

  const struct {
    const char* variable;
    uint16_t port;
  } ports[] = {{nullptr, 1025}, {"", 1025}, {"0", 0}, {"4321", 4321}, {"65536", 1025}, {"12ab", 1025}};
  for (const auto& p : ports) {
    ScopedVariable variable("QZ_SERVER_PORT", p.variable);
    EXPECT_EQ(s.ListenPort(), p.port) << (p.variable ? p.variable : "(unset)");
  }
}

TEST(ServerSettings, OtherPeersOnlyWhenAcceptedAndListed) {
  TServerSettings s;
  s.AllowedPeers = {"192.168.1.5"};
  EXPECT_TRUE(s.IsPeerAllowed("127.0.0.1", true));
  EXPECT_FALSE(s.IsPeerAllowed("192.168.1.5", false));
  s.AcceptRemotePeers = true;
  EXPECT_TRUE(s.IsPeerAllowed("192.168.1.5", false));
  EXPECT_FALSE(s.IsPeerAllowed("192.168.1.6", false));
  EXPECT_TRUE(s.IsPeerAllowed("::1", true));
}

TEST_F(CommandServerTest, ListensOnLoopbackOnlyByDefault) {
  auto server = Start();
  EXPECT_EQ(server->ListenAddress(), QHostAddress(QHostAddress::LocalHost));
  EXPECT_NE(server->Port(), 0);
  EXPECT_TRUE(server->Listen());  // already
  // A second server cannot take the same port, and says so in its log.
  ScopedVariable samePort("QZ_SERVER_PORT", QByteArray::number(server->Port()).constData());
  TCommandServer second(host, TServerSettings{});
  EXPECT_FALSE(second.Listen());
  EXPECT_NE(second.Model().LogLines().back().find("Cannot listen on port"), std::string::npos);
}

TEST_F(CommandServerTest, RepliesGoToTheClientThatAsked) {
  auto server = Start();
  Client first(server->Port()), second(server->Port());
  ASSERT_TRUE(first.Connected());
  ASSERT_TRUE(second.Connected());
  ASSERT_TRUE(WaitFor([&] { return server->ConnectionCount() == 2; }));
  const auto& log = server->Model().LogLines();
  EXPECT_EQ(std::count(log.begin(), log.end(), "Connected"), 2);
  // Both at once: the second's request arrives while the first's runs.
  first.Send("<CMD_C> 2 </CMD_C>\r\n<Data_C>\r\nD100 2\r\n</Data_C>\r\n");
  second.Send(
      "<CMD_C> 3 </CMD_C>\r\n<Data_C>\r\nD100 5 2\r\n</Data_C>\r\n<CMD_C> 9 </CMD_C>\r\n<Data_C>\r\n</Data_C>\r\n");
  EXPECT_EQ(first.ReplyWith("</Data_S>\r\n"), "<Data_S>\r\nD100 0 2\r\n</Data_S>\r\n");
  EXPECT_EQ(second.ReplyWith("<CMD_S> 0 </CMD_S>"), "<CMD_S> 3 </CMD_S><CMD_S> 0 </CMD_S>");
  EXPECT_EQ(host.calls, (std::vector<std::string>{"read", "write"}));
}

TEST_F(CommandServerTest, AFloodWithoutLineEndIsDroppedAndTheNextClientServed) {
  auto server = Start();
  Client flood(server->Port());
  ASSERT_TRUE(flood.Connected());
  const std::string tenMegabytes(10 * 1024 * 1024, 'A');
  flood.Send(tenMegabytes);
  EXPECT_TRUE(flood.Closed());
  ASSERT_TRUE(WaitFor([&] { return server->ConnectionCount() == 0; }));
  const auto& log = server->Model().LogLines();
  EXPECT_NE(std::find(log.begin(), log.end(), "Dropped a client: no line end within 65536 bytes"), log.end());

  Client next(server->Port());
  ASSERT_TRUE(next.Connected());
  next.Send("<CMD_C> 3 </CMD_C>\n<Data_C>\nD100 5 2\n</Data_C>\n");
  EXPECT_EQ(next.ReplyWith("</CMD_S>"), "<CMD_S> 3 </CMD_S>");
}

TEST_F(CommandServerTest, AClientIsReadOnlyWhileItsRequestsAreAnswered) {
  host.autoComplete = false;
  auto server = Start();
  Client client(server->Port());
  ASSERT_TRUE(client.Connected());
  client.Send("<CMD_C> 2 </CMD_C>\n<Data_C>\nD1 2\n</Data_C>\n");
  ASSERT_TRUE(WaitFor([&] { return host.calls.size() == 1; }));
  // Sent while its read runs: waits unread, then is served in order.
  client.Send("<CMD_C> 3 </CMD_C>\n<Data_C>\nD1 1 2\n</Data_C>\n");
  QTest::qWait(100);
  EXPECT_EQ(host.calls.size(), 1u);
  ASSERT_TRUE(host.Complete());
  EXPECT_EQ(client.ReplyWith("</Data_S>\r\n"), "<Data_S>\r\nD1 0 2\r\n</Data_S>\r\n");
  ASSERT_TRUE(WaitFor([&] { return host.calls.size() == 2; }));
  ASSERT_TRUE(host.Complete());
  EXPECT_NE(client.ReplyWith("<CMD_S> 3 </CMD_S>").find("<CMD_S> 3 </CMD_S>"), std::string::npos);
  // A client that goes mid-command gets nothing and breaks nothing.
  client.Send("<CMD_C> 2 </CMD_C>\n<Data_C>\nD1 2\n</Data_C>\n");
  ASSERT_TRUE(WaitFor([&] { return host.calls.size() == 3; }));
  client.socket.abort();
  ASSERT_TRUE(WaitFor([&] { return server->ConnectionCount() == 0; }));
  ASSERT_TRUE(host.Complete());
  EXPECT_FALSE(server->Model().IsCommandPending());
}

// Another address of this machine stands for another peer: it reaches the
// server only when other peers are accepted, and is served only when listed.
TEST_F(CommandServerTest, OtherPeersAreRefusedUnlessAcceptedAndListed) {
  QHostAddress other;
  for (const QHostAddress& a : QNetworkInterface::allAddresses())
    if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback()) other = a;
  if (other.isNull()) GTEST_SKIP() << "no address but the loopback";

  auto loopbackOnly = Start();
  Client outside(loopbackOnly->Port(), other);
  EXPECT_TRUE(outside.Closed());
  EXPECT_NE(outside.socket.error(), QAbstractSocket::UnknownSocketError);
  loopbackOnly.reset();

  TServerSettings settings;
  settings.AcceptRemotePeers = true;
  auto server = Start(settings);
  Client refused(server->Port(), other);
  EXPECT_TRUE(refused.Closed());
  EXPECT_EQ(server->Model().LogLines().back(), "Refused " + other.toString().toStdString());
  EXPECT_EQ(server->ConnectionCount(), 0);
  server.reset();

  settings.AllowedPeers = {other.toString().toStdString()};
  server = Start(settings);
  Client listed(server->Port(), other);
  ASSERT_TRUE(listed.Connected());
  listed.Send("<CMD_C> 3 </CMD_C>\n<Data_C>\nD100 5 2\n</Data_C>\n");
  EXPECT_EQ(listed.ReplyWith("</CMD_S>"), "<CMD_S> 3 </CMD_S>");
}

// A client that holds its connection without a complete request (silent
// from the start, half a request, silent after its last reply) is dropped
// once the idle time is up, so the connections are free again for clients
// that work; a client whose request waits or runs is not idle however long
// its command takes.
TEST_F(CommandServerTest, ClientsWithoutACompleteRequestAreDroppedWhenIdle) {
  const struct {
    const char* what;
    std::string sent;   // what each holder sends
    std::string reply;  // what each holder gets before it goes idle
  } cases[] = {
      {"nothing sent", "", ""},
      {"half a command line", "<CMD_C> 2", ""},
      {"a command line without its data", "<CMD_C> 2 </CMD_C>\r\n", ""},
      {"data without its end", "<CMD_C> 3 </CMD_C>\r\n<Data_C>\r\nD100 5 2\r\n", ""},
      {"silent after its reply", "<CMD_C> 9 </CMD_C>\r\n<Data_C>\r\n</Data_C>\r\n", "<CMD_S> 0 </CMD_S>"},
  };
  for (const auto& c : cases) {
    host.autoComplete = true;
    host.calls.clear();
    auto server = Start();
    server->IdleTimeoutMs = 300;
    // The holders take every connection but one.
    std::vector<std::unique_ptr<Client>> holders;
    for (int i = 1; i < TCommandServer::MaxConnections; ++i) {
      holders.push_back(std::make_unique<Client>(server->Port()));
      ASSERT_TRUE(holders.back()->Connected()) << c.what;
      holders.back()->Send(c.sent);
      if (!c.reply.empty()) EXPECT_EQ(holders.back()->ReplyWith(c.reply), c.reply) << c.what;
    }
    // A working client whose command runs while they are dropped.
    host.autoComplete = false;
    Client working(server->Port());
    ASSERT_TRUE(working.Connected()) << c.what;
    working.Send("<CMD_C> 2 </CMD_C>\r\n<Data_C>\r\nD1 2\r\n</Data_C>\r\n");
    ASSERT_TRUE(WaitFor([&] { return !host.pending.empty(); })) << c.what;
    for (auto& h : holders) EXPECT_TRUE(h->Closed()) << c.what;
    ASSERT_TRUE(WaitFor([&] { return server->ConnectionCount() == 1; })) << c.what;
    const auto& log = server->Model().LogLines();
    EXPECT_EQ(std::count(log.begin(), log.end(), "Dropped a client: no complete request within 300 ms"),
              TCommandServer::MaxConnections - 1)
        << c.what;
    // The working client was kept; its reply comes when its command ends.
    EXPECT_EQ(working.socket.state(), QAbstractSocket::ConnectedState) << c.what;
    ASSERT_TRUE(host.Complete()) << c.what;
    EXPECT_EQ(working.ReplyWith("</Data_S>\r\n"), "<Data_S>\r\nD1 0 2\r\n</Data_S>\r\n") << c.what;
    // A new client is taken and served.
    host.autoComplete = true;
    Client next(server->Port());
    ASSERT_TRUE(next.Connected()) << c.what;
    next.Send("<CMD_C> 3 </CMD_C>\n<Data_C>\nD100 5 2\n</Data_C>\n");
    EXPECT_EQ(next.ReplyWith("</CMD_S>"), "<CMD_S> 3 </CMD_S>") << c.what;
  }
}

// NewArvane ends while a command runs and another waits (a close that could
// not wait for them): each client gets its answer, not a closed connection.
TEST_F(CommandServerTest, RequestsLeftWhenTheServerEndsAreAnswered) {
  host.autoComplete = false;
  auto server = Start();
  Client running(server->Port()), waiting(server->Port());
  ASSERT_TRUE(running.Connected() && waiting.Connected());
  running.Send("<CMD_C> 3 </CMD_C>\r\n<Data_C>\r\nD1 1 2\r\n</Data_C>\r\n");
  ASSERT_TRUE(WaitFor([&] { return host.pending.size() == 1; }));
  waiting.Send("<CMD_C> 2 </CMD_C>\r\n<Data_C>\r\nD1 2\r\n</Data_C>\r\n");
  ASSERT_TRUE(WaitFor([&] { return server->Model().IsBusy(1) && server->Model().IsBusy(2); }));
  server.reset();
  for (Client* client : {&running, &waiting}) {
    EXPECT_EQ(client->ReplyWith("</CMD_S>"), "<CMD_S> 0 </CMD_S>");
    EXPECT_TRUE(client->Closed());
  }
  // The host's late end reaches nothing.
  EXPECT_TRUE(host.Complete());
}
