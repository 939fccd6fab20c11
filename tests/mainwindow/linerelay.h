#pragma once
// A line that spoils frames on cue: a TCP relay between NewArvane and the
// simulator that passes the Modbus ASCII frames each way and, on a fixed
// schedule, loses, changes or adds one character of a frame, or holds a
// frame back for a while or until the test releases it. The schedule starts
// at the first request the test picks and spoils the next `frames` frames of
// its way (that request first, or that request's answer first), so every run
// spoils the same frames.
//
// It can also stand in for the network module (FQZC, station 254) and its
// four servo drives, which the simulator lacks: the controller's D1149 then
// says the module is there, and the module's registers answer as a module
// whose drives take the commands at once.
//
// It runs on the test's own event loop, as the program's transport does.
// What it passes on goes to the socket at once, as a frame reaches the line
// when it is sent: a frame due goes out before a time-out due after it is
// looked at, also when a busy event loop comes to both in the same turn.
#include <QByteArray>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>
#include <climits>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

class LineRelay : public QObject {
public:
  enum Way { ToQZ, ToArvane };
  enum Fault {
    Lost,     // the character at `at` is lost
    Changed,  // the character at `at` becomes another hexadecimal digit
    Added,    // a hexadecimal digit comes in before the character at `at`
    Delayed,  // the frame comes `delayMs` late
    Held,     // the frame is kept until Release
    Dropped,  // the frame is lost whole: nothing reaches the other side
  };
  static constexpr int Always = INT_MAX;
  struct Schedule {
    Way way = ToQZ;
    Fault fault = Changed;
    int frames = 1;   // frames spoiled, from the first one on
    int at = 7;       // the character spoiled, ':' being 0 (inside the address or the byte count)
    int delayMs = 0;  // Delayed
    // Delayed answers: `delayMs` after their request passed the relay (the
    // controller's own time to answer inside it), not after the answer came.
    bool fromRequest = false;
  };

  // The sockets it made may outlive its links (a client closed as the relay
  // goes): none of their signals may reach the relay once it is going.
  ~LineRelay() override {
    for (Link& l : links_) {
      if (l.client) l.client->disconnect(this);
      if (l.upstream) l.upstream->disconnect(this);
    }
  }
  explicit LineRelay(uint16_t upstream) : upstream_(upstream) {
    clock_.start();
    server_.listen(QHostAddress::LocalHost, 0);
    connect(&server_, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket* client = server_.nextPendingConnection()) Attach(client);
    });
  }

  uint16_t Port() const { return server_.serverPort(); }
  // The schedule runs from the first request `from` picks (the frame's text
  // without ':' and the line end, "0110C000..." for a code block).
  void Arm(const Schedule& s, std::function<bool(const QByteArray&)> from) {
    schedule_ = s;
    from_ = std::move(from);
    armed_ = false;
    left_ = 0;
  }
  // The request the schedule started at (empty before).
  const QByteArray& ArmedAt() const { return armedAt_; }
  // Frames spoiled (or delayed, or held, or dropped) so far.
  int Spoiled() const { return spoiled_; }
  // Copies of the request the schedule started at that NewArvane has sent
  // so far (the first included), counted as they arrive, before any fault.
  int Copies() const { return copies_; }
  int HeldFrames() const { return int(held_.size()); }
  // The delayed frames so far, each as when its request reached the relay,
  // when the frame came and when it went on (ms on the relay's clock), for
  // a row's words.
  std::string DelayedFrames() const {
    std::string text;
    for (const Late& l : lates_)
      text += "[request " + std::to_string(l.request) + ", came " + std::to_string(l.came) + ", passed on " +
              std::to_string(l.passed) + "] ";
    return text;
  }
  // The frames held go on their way, and no more are held.
  void Release() {
    from_ = nullptr;
    armed_ = false;
    left_ = 0;
    std::vector<Pending> held;
    held.swap(held_);
    for (Pending& p : held) Deliver(p);
  }
  // The frames held go on their way when the next request reaches the
  // relay (before that request passes on) or `ms` from now, whichever
  // comes first; no more are held.
  void ReleaseAtNextRequestOrAfter(int ms) {
    from_ = nullptr;
    armed_ = false;
    left_ = 0;
    releaseAtRequest_ = true;
    QTimer::singleShot(ms, this, [this] {
      if (!releaseAtRequest_) return;
      releaseAtRequest_ = false;
      Release();
    });
  }
  // The next request `from` picks (the frame's text without ':' and the
  // line end) never reaches the controller: the relay answers it itself
  // with the frame `answer` makes of it (whole, ':' to LF), once.
  void AnswerInstead(std::function<bool(const QByteArray&)> from, std::function<QByteArray(const QByteArray&)> answer) {
    insteadFrom_ = std::move(from);
    insteadAnswer_ = std::move(answer);
  }
  // A frame toward NewArvane on every connection, as if QZ sent it.
  void Inject(const QByteArray& frame) {
    for (size_t i = 0; i < links_.size(); ++i) Deliver({i, ToArvane, frame});
  }
  // An answer frame of the bytes (station first), its LRC appended.
  static QByteArray AnswerFrame(const QByteArray& bytes) { return Frame(bytes); }
  // As a TCP-to-serial gateway does (one serial line behind every
  // connection): a frame toward NewArvane whose connection has closed goes
  // to the newest connection still up.
  void HandOverToNewestConnection() { newest_ = true; }
  // Called with each request (the frame's text without ':' and the line
  // end) as it reaches the relay, before anything is done with it.
  std::function<void(const QByteArray&)> OnRequest;
  // The requests that reached the controller's side whole, in order.
  const std::vector<QByteArray>& Requests() const { return requests_; }

  // ---- the network module stand-in ----
  void PlayNetworkModule(uint16_t d1149Address) {
    module_ = true;
    d1149_ = d1149Address;
  }
  // The commands written to the module's all-drives register, in order.
  const std::vector<uint16_t>& ModuleCommands() const { return moduleCommands_; }
  // Every register write the module took: address and value, in order.
  const std::vector<std::pair<uint16_t, uint16_t>>& ModuleWrites() const { return moduleWrites_; }

private:
  struct Link {
    QPointer<QTcpSocket> client, upstream;
    QByteArray fromClient, fromUpstream;
    std::deque<qint64> requestTimes;  // ms on the relay's clock, of requests not answered yet
  };
  struct Late {
    qint64 request, came, passed;  // ms on the relay's clock; -1: not (yet)
  };
  struct Pending {
    size_t link;
    Way way;
    QByteArray frame;
  };

  static uint8_t Lrc(const QByteArray& bytes) {
    uint8_t sum = 0;
    for (char b : bytes) sum = uint8_t(sum + uint8_t(b));
    return uint8_t(-sum);
  }
  static QByteArray Frame(QByteArray bytes) {
    bytes.append(char(Lrc(bytes)));
    return ":" + bytes.toHex().toUpper() + "\r\n";
  }
  // The bytes of a frame whose LRC holds; empty otherwise.
  static QByteArray Whole(const QByteArray& frame) {
    if (!frame.startsWith(':') || !frame.endsWith("\r\n")) return {};
    const QByteArray hex = frame.mid(1, frame.size() - 3);
    if (hex.size() % 2 != 0 || hex.size() < 4) return {};
    const QByteArray bytes = QByteArray::fromHex(hex);
    if (bytes.size() * 2 != hex.size() || Lrc(bytes.left(bytes.size() - 1)) != uint8_t(bytes.back())) return {};
    return bytes.left(bytes.size() - 1);
  }

  void Attach(QTcpSocket* client) {
    auto* upstream = new QTcpSocket(client);
    upstream->connectToHost(QHostAddress::LocalHost, upstream_);
    links_.push_back({client, upstream, {}, {}, {}});
    const size_t i = links_.size() - 1;
    connect(client, &QTcpSocket::readyRead, this, [this, i] { Split(i, ToQZ); });
    connect(upstream, &QTcpSocket::readyRead, this, [this, i] { Split(i, ToArvane); });
    connect(client, &QTcpSocket::disconnected, this, [this, i] {
      if (links_[i].upstream) links_[i].upstream->disconnectFromHost();
    });
  }

  void Split(size_t i, Way way) {
    Link& l = links_[i];
    QByteArray& in = way == ToQZ ? l.fromClient : l.fromUpstream;
    in += way == ToQZ ? l.client->readAll() : l.upstream->readAll();
    for (qsizetype end = in.indexOf('\n'); end >= 0; end = in.indexOf('\n')) {
      const QByteArray frame = in.left(end + 1);
      in.remove(0, end + 1);
      Pass(i, way, frame);
    }
  }

  // A frame on its way: spoiled when the schedule says so.
  void Pass(size_t i, Way way, QByteArray frame) {
    // Answers come in the order of their requests.
    qint64 requestTime = -1;
    if (way == ToQZ) {
      if (OnRequest) OnRequest(frame.trimmed().mid(1));
      links_[i].requestTimes.push_back(clock_.elapsed());
    } else if (!links_[i].requestTimes.empty()) {
      requestTime = links_[i].requestTimes.front();
      links_[i].requestTimes.pop_front();
    }
    if (way == ToQZ && releaseAtRequest_) {
      releaseAtRequest_ = false;
      Release();
    }
    if (way == ToQZ && insteadFrom_ && insteadFrom_(frame.trimmed().mid(1))) {
      const QByteArray answer = insteadAnswer_(frame.trimmed().mid(1));
      insteadFrom_ = nullptr;
      links_[i].requestTimes.pop_back();  // answered here
      Deliver({i, ToArvane, answer});
      return;
    }
    if (way == ToQZ && !armed_ && from_ && from_(frame.trimmed().mid(1))) {
      armed_ = true;
      left_ = schedule_.frames;
      from_ = nullptr;
      armedAt_ = frame.trimmed().mid(1);
    }
    if (way == ToQZ && !armedAt_.isEmpty() && frame.trimmed().mid(1) == armedAt_) ++copies_;
    if (armed_ && left_ > 0 && way == schedule_.way) {
      if (left_ != Always) --left_;
      ++spoiled_;
      const qsizetype at = std::min<qsizetype>(schedule_.at, frame.size() - 3);
      switch (schedule_.fault) {
        case Lost:
          frame.remove(at, 1);
          break;
        case Changed:
          frame[at] = frame[at] == '0' ? '1' : '0';
          break;
        case Added:
          frame.insert(at, '0');
          break;
        case Delayed: {
          const qint64 now = clock_.elapsed();
          qint64 delay = schedule_.delayMs;
          if (schedule_.fromRequest && way == ToArvane && requestTime >= 0)
            delay = std::max<qint64>(0, requestTime + schedule_.delayMs - now);
          const size_t late = lates_.size();
          lates_.push_back({requestTime, now, -1});
          // Due already (the event loop was busy past it) and no frame
          // before it still on its way: it goes now, not a turn later.
          if (delay == 0 && delayed_ == 0) {
            lates_[late].passed = now;
            Deliver({i, way, frame});
            return;
          }
          ++delayed_;
          QTimer::singleShot(int(delay), this, [this, i, way, frame, late] {
            --delayed_;
            lates_[late].passed = clock_.elapsed();
            Deliver({i, way, frame});
          });
          return;
        }
        case Held:
          held_.push_back({i, way, frame});
          return;
        case Dropped:
          return;
      }
    }
    Deliver({i, way, frame});
  }

  void Deliver(const Pending& p) {
    Link& l = links_[p.link];
    if (p.way == ToArvane) {
      QTcpSocket* client = l.client;
      const auto up = [](const QTcpSocket* c) { return c && c->state() == QAbstractSocket::ConnectedState; };
      if (newest_ && !up(client))
        for (const Link& other : links_)
          if (up(other.client)) client = other.client;
      if (client) {
        client->write(p.frame);
        if (client->state() == QAbstractSocket::ConnectedState) client->flush();
      }
      return;
    }
    if (module_ && Answer(p.link, p.frame)) return;
    const QByteArray bytes = Whole(p.frame);
    if (!bytes.isEmpty()) requests_.push_back(p.frame.trimmed().mid(1));
    if (l.upstream) {
      // Before it connects, it sends what it holds once it does.
      l.upstream->write(p.frame);
      if (l.upstream->state() == QAbstractSocket::ConnectedState) l.upstream->flush();
    }
  }

  // The network module's part: true when the relay answered the request.
  bool Answer(size_t i, const QByteArray& frame) {
    const QByteArray hex = frame.mid(1, 2);
    const bool toModule = hex.toUpper() == "FE";
    const QByteArray bytes = Whole(frame);
    auto reply = [this, i](const QByteArray& answer) { Pass(i, ToArvane, Frame(answer)); };
    if (toModule && bytes.isEmpty()) {
      // Spoiled on its way: the module says so, as the controller does.
      const QByteArray head = QByteArray::fromHex(frame.mid(1, 4));
      reply(QByteArray() + char(0xFE) + char(uint8_t(head.size() > 1 ? head[1] : 0) | 0x80) + char(7));
      return true;
    }
    if (bytes.size() < 6) return false;
    const uint8_t station = uint8_t(bytes[0]), function = uint8_t(bytes[1]);
    const uint16_t address = uint16_t(uint8_t(bytes[2]) << 8 | uint8_t(bytes[3]));
    const uint16_t value = uint16_t(uint8_t(bytes[4]) << 8 | uint8_t(bytes[5]));
    if (!toModule) {
      if (function != 3 || address != d1149_ || value != 1) return false;
      requests_.push_back(frame.trimmed().mid(1));
      reply(QByteArray() + char(station) + char(3) + char(2) + char(0) + char(12));
      return true;
    }
    requests_.push_back(frame.trimmed().mid(1));
    if (function == 6) {
      moduleWrites_.emplace_back(address, value);
      if (address == 50) {
        moduleCommands_.push_back(value);
        // The drives take the command at once: running (3) or ready (1).
        const uint16_t state = value == 1 ? 3 : 1;
        moduleRegisters_[20] = uint16_t(state | state << 2 | state << 4 | state << 6);
        if (value == 0x81) moduleRegisters_[40] = 0;
      }
      reply(bytes.left(6));
      return true;
    }
    if (function == 3) {
      QByteArray answer;
      answer += char(0xFE);
      answer += char(3);
      answer += char(2 * value);
      for (int k = 0; k < value; ++k) {
        // The command registers read 0 once the command is done.
        const uint16_t word = address + k == 50 || address + k == 10 ? 0 : moduleRegisters_[uint16_t(address + k)];
        answer += char(word >> 8);
        answer += char(word & 0xFF);
      }
      reply(answer);
      return true;
    }
    reply(QByteArray() + char(0xFE) + char(function | 0x80) + char(1));
    return true;
  }

  QTcpServer server_;
  QElapsedTimer clock_;
  uint16_t upstream_;
  std::vector<Link> links_;
  Schedule schedule_;
  std::function<bool(const QByteArray&)> from_;
  bool armed_ = false;
  int left_ = 0;
  int spoiled_ = 0;
  int copies_ = 0;
  QByteArray armedAt_;
  std::vector<Pending> held_;
  std::vector<Late> lates_;
  int delayed_ = 0;  // delayed frames still on their way
  std::vector<QByteArray> requests_;
  bool module_ = false;
  uint16_t d1149_ = 0;
  std::map<uint16_t, uint16_t> moduleRegisters_{{1, 0x0102}, {20, 0x55}, {40, 0}, {53, 1}};
  std::vector<uint16_t> moduleCommands_;
  std::vector<std::pair<uint16_t, uint16_t>> moduleWrites_;
  bool releaseAtRequest_ = false;
  bool newest_ = false;
  std::function<bool(const QByteArray&)> insteadFrom_;
  std::function<QByteArray(const QByteArray&)> insteadAnswer_;
};
