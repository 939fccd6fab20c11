#pragma once
// A controller link that goes wrong on cue: a TCP proxy in front of the
// simulator that passes the Modbus ASCII frames on, and on the test's word
// answers with an exception, stops answering, holds the answers back, or
// goes away altogether (connections closed, nobody listening).
//
// It runs on the test's own event loop, as the program's transport does; a
// modal window's loop keeps it going.
#include <QAbstractButton>
#include <QApplication>
#include <QByteArray>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QMessageBox>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

// With QZ_GRAB_DIR set (a run by hand under a real X server), the screen
// as the user sees it, other programs' windows included, to NAME.png there.
inline void GrabScreenFor(const QString& name) {
  const QString dir = qEnvironmentVariable("QZ_GRAB_DIR");
  if (dir.isEmpty()) return;
  if (QScreen* screen = QGuiApplication::primaryScreen()) screen->grabWindow(0).save(dir + "/" + name + ".png");
}

class FaultProxy : public QObject {
public:
  enum Mode {
    Pass,       // frames both ways
    Exception,  // the next request is answered "illegal address" (exception 2), then Pass
    Silent,     // requests are swallowed: no answer comes
    Hold,       // answers are kept until Release
  };

  // `port`: the port to listen on (0: one the system picks).
  explicit FaultProxy(uint16_t upstream, uint16_t port = 0) : upstream_(upstream) {
    server_.listen(QHostAddress::LocalHost, port);
    port_ = server_.serverPort();
    connect(&server_, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket* client = server_.nextPendingConnection()) Attach(client);
    });
  }

  uint16_t Port() const { return port_; }
  void SetMode(Mode mode) { mode_ = mode; }
  // Hold from the first request the test picks (the frame's text without
  // ':' and the line end, "0110C000..." for a code block).
  void HoldFrom(std::function<bool(const QByteArray&)> request) { holdFrom_ = std::move(request); }
  // The answers kept go out, and from now on all.
  void Release() {
    mode_ = Pass;
    for (Link& l : links_)
      if (l.client) {
        l.client->write(l.held);
        l.held.clear();
      }
  }
  // The controller goes away: its connections close and nobody listens.
  void Drop() {
    server_.close();
    for (Link& l : links_) {
      if (l.client) l.client->abort();
      if (l.upstream) l.upstream->abort();
    }
  }
  int Requests() const { return requests_; }

private:
  struct Link {
    QPointer<QTcpSocket> client, upstream;
    QByteArray in, held;
  };

  void Attach(QTcpSocket* client) {
    auto* upstream = new QTcpSocket(client);
    upstream->connectToHost(QHostAddress::LocalHost, upstream_);
    links_.push_back({client, upstream, {}, {}});
    const size_t i = links_.size() - 1;
    connect(client, &QTcpSocket::readyRead, this, [this, i] {
      Link& l = links_[i];
      l.in += l.client->readAll();
      for (qsizetype end = l.in.indexOf('\n'); end >= 0; end = l.in.indexOf('\n')) {
        const QByteArray frame = l.in.left(end + 1);
        l.in.remove(0, end + 1);
        Request(l, frame);
      }
    });
    connect(upstream, &QTcpSocket::readyRead, this, [this, i] {
      Link& l = links_[i];
      const QByteArray answer = l.upstream->readAll();
      if (mode_ == Hold)
        l.held += answer;
      else if (mode_ != Silent && l.client)
        l.client->write(answer);
    });
  }

  void Request(Link& l, const QByteArray& frame) {
    ++requests_;
    const QByteArray body = frame.trimmed().mid(1);
    if (mode_ == Pass && holdFrom_ && holdFrom_(body)) {
      mode_ = Hold;
      holdFrom_ = nullptr;
    }
    switch (mode_) {
      case Exception: {
        // Station and function of the request, the function's high bit set.
        const QByteArray bytes = QByteArray::fromHex(body.left(4));
        if (bytes.size() == 2) {
          const uint8_t station = uint8_t(bytes[0]), function = uint8_t(bytes[1] | 0x80), code = 2;
          const uint8_t lrc = uint8_t(-(station + function + code));
          l.client->write(":" + QByteArray::number(station, 16).rightJustified(2, '0').toUpper() +
                          QByteArray::number(function, 16).toUpper() + "02" +
                          QByteArray::number(lrc, 16).rightJustified(2, '0').toUpper() + "\r\n");
        }
        mode_ = Pass;
        return;
      }
      case Silent:
        return;
      default:
        if (l.upstream) l.upstream->write(frame);
        return;
    }
  }

  QTcpServer server_;
  uint16_t upstream_;
  uint16_t port_ = 0;
  Mode mode_ = Pass;
  std::function<bool(const QByteArray&)> holdFrom_;
  std::vector<Link> links_;
  int requests_ = 0;
};

// Message boxes answered as a user does, through their own window: OK (or
// the default button) clicked once the box is the modal window on screen.
// What each said and the window it belonged to are kept.
class BoxAnswerer {
public:
  BoxAnswerer() {
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box || !box->isVisible() || box == answering_) return;
      // The window system brings it to the front: waited for (a box that
      // never comes to the front is answered after a long while, kept as not
      // active).
      if (waiting_ != box) {
        waiting_ = box;
        shown_.start();
      }
      if (QApplication::activeWindow() != box && shown_.elapsed() < 30000) return;
      answering_ = box;
      GrabScreenFor(QStringLiteral("box%1").arg(texts.size() + 1));
      texts.push_back(box->text().toStdString());
      owners.push_back(box->parentWidget());
      active.push_back(QApplication::activeWindow() == box);
      QAbstractButton* button = box->button(QMessageBox::Ok);
      if (!button) button = box->defaultButton();
      if (!button && !box->buttons().isEmpty()) button = box->buttons().first();
      if (button) QTest::mouseClick(button, Qt::LeftButton);
    });
    timer_.start();
  }
  std::vector<std::string> texts;
  std::vector<QPointer<QWidget>> owners;
  std::vector<bool> active;

private:
  QTimer timer_;
  QPointer<QMessageBox> answering_, waiting_;
  QElapsedTimer shown_;
};
