/*
 * Drives a serial port and a one-shot timer through Qt and passes their signals on to the
 * callbacks of the abstract classes. Settings are stored first and reach the port only while it is
 * open, either at once or at the end of Open. Received data is announced by onDataReady and
 * fetched with ReadAll. Both signals and timer need a running Qt event loop; WaitForCharacters is
 * the way to receive without one.
 */
#include "linkio.h"

#include <QSerialPort>
#include <QSignalBlocker>
#include <QThread>
#include <QTimer>

namespace {

QSerialPort::Parity ToQtParity(int parity) {
  switch (parity) {
    case 0:
      return QSerialPort::NoParity;
    case 1:
      return QSerialPort::OddParity;
    // Any value other than 0 and 1 selects even parity.
    default:
      return QSerialPort::EvenParity;
  }
}

}  // namespace

TQtSerialLine::TQtSerialLine() : port_(std::make_unique<QSerialPort>()) {
  QObject::connect(port_.get(), &QSerialPort::readyRead, [this] {
    if (onDataReady) onDataReady();
  });
  QObject::connect(port_.get(), &QSerialPort::errorOccurred, [this](QSerialPort::SerialPortError e) {
    // Qt reports no parity or framing errors; a read failure or a device
    // that went away on an open line is the nearest thing to a line error.
    if ((e == QSerialPort::ReadError || e == QSerialPort::ResourceError) && port_->isOpen() && onLineError)
      onLineError();
  });
}

TQtSerialLine::~TQtSerialLine() {
  if (port_->isOpen()) port_->close();
}

// Changing the device leaves the line closed, so the caller has to call Open again. The stored
// settings carry over.
void TQtSerialLine::SetDevice(const std::string& device) {
  if (port_->isOpen()) port_->close();
  device_ = device;
  port_->setPortName(QString::fromStdString(device));
}

std::string TQtSerialLine::Device() const { return device_; }

void TQtSerialLine::SetSettings(const TLineSettings& settings) {
  settings_ = settings;
  if (port_->isOpen()) Apply();
}

// Expects an open port. Values outside the known ones fall back: data bits other than 8 give 7,
// stop bits other than 2 give 1.
void TQtSerialLine::Apply() {
  port_->setBaudRate(settings_.Baud);
  port_->setDataBits(settings_.DataBits == 8 ? QSerialPort::Data8 : QSerialPort::Data7);
  port_->setParity(ToQtParity(settings_.Parity));
  port_->setStopBits(settings_.StopBits == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop);
  port_->setFlowControl(QSerialPort::NoFlowControl);
}

bool TQtSerialLine::Open() {
  if (port_->isOpen()) return true;
  // Drops an older error, so that ErrorText after a failure speaks of this attempt.
  port_->clearError();
  if (!port_->open(QIODevice::ReadWrite)) return false;
  Apply();
  return true;
}

bool TQtSerialLine::Close() {
  if (!port_->isOpen()) return true;
  // Cleared first so that the test after closing sees only an error raised by the closing itself.
  port_->clearError();
  port_->close();
  return port_->error() == QSerialPort::NoError || port_->error() == QSerialPort::NotOpenError;
}

bool TQtSerialLine::IsOpen() const { return port_->isOpen(); }

std::string TQtSerialLine::ReadAll() {
  if (!port_->isOpen()) return {};
  return port_->readAll().toStdString();
}

bool TQtSerialLine::Write(const std::string& text) {
  if (!port_->isOpen()) return false;
  // Only queues the text; it goes out later from the event loop or during WaitForCharacters.
  const qint64 n = port_->write(text.data(), static_cast<qint64>(text.size()));
  return n == static_cast<qint64>(text.size());
}

void TQtSerialLine::FlushInput() {
  if (port_->isOpen()) port_->clear(QSerialPort::Input);
}

void TQtSerialLine::FlushOutput() {
  if (port_->isOpen()) port_->clear(QSerialPort::Output);
}

bool TQtSerialLine::WaitForCharacters(int ms) {
  if (!port_->isOpen()) return false;
  // waitForReadyRead waits for new data, so characters already buffered must be noticed first or
  // the call could sit out its whole time.
  if (port_->bytesAvailable() > 0) return true;
  // (Its write buffer goes out while it waits.)
  const QSignalBlocker quiet(port_.get());
  // The blocker silences errorOccurred as well as readyRead, so onLineError is not called during
  // the wait either.
  return port_->waitForReadyRead(ms);
}

// Blocks the calling thread, event loop included; ms must not be negative, as the cast would make
// it huge.
void TQtSerialLine::Pause(int ms) { QThread::msleep(static_cast<unsigned long>(ms)); }

std::string TQtSerialLine::ErrorText() const { return port_->errorString().toStdString(); }

TQtResponseTimer::TQtResponseTimer() : timer_(std::make_unique<QTimer>()) {
  timer_->setSingleShot(true);
  timer_->setInterval(1000);
  QObject::connect(timer_.get(), &QTimer::timeout, [this] {
    if (onTimeout) onTimeout();
  });
}

// Defined here because the header only declares QTimer, and unique_ptr needs the complete type to
// delete it.
TQtResponseTimer::~TQtResponseTimer() = default;

void TQtResponseTimer::SetInterval(int ms) { timer_->setInterval(ms); }

int TQtResponseTimer::Interval() const { return timer_->interval(); }

// On a timer already running this begins the full interval again.
void TQtResponseTimer::Start() { timer_->start(); }

void TQtResponseTimer::Stop() { timer_->stop(); }

bool TQtResponseTimer::IsActive() const { return timer_->isActive(); }
