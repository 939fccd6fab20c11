#pragma once
// The serial settings window of the XY chart's engineering tools
// ("Communication Setting"): it owns the serial port of the capture and
// the queue of received bytes. The port keeps its own settings (115200
// baud, odd parity, 8 data bits, 1 stop bit, no port) until OK applies the
// boxes; every received chunk goes into the queue and, as a line of
// hexadecimal bytes, to ReceivedLine (the main window's receive log).
#include <QByteArray>
#include <QObject>
#include <QSerialPort>
#include <QWidget>

#include "capture.h"

class QComboBox;

namespace sim {

// The capture's serial port.
class SerialCapturePort : public QObject, public CapturePort {
  Q_OBJECT
public:
  explicit SerialCapturePort(QObject* parent = nullptr);
  bool Open(std::string& error) override;
  void Close() override;
  void Send(std::string_view bytes) override;
  QSerialPort& Port() { return port_; }

signals:
  void Received(const QByteArray& bytes);

private:
  QSerialPort port_;
};

class TForm_Comm : public QWidget {
  Q_OBJECT
public:
  static constexpr int ClientWidth = 232;
  static constexpr int ClientHeight = 338;

  explicit TForm_Comm(QWidget* parent = nullptr);

  SerialCapturePort& ComPort() { return port_; }
  CaptureQueue& Queue() { return queue_; }
  // "OK": the boxes' settings into the port, then the window closes; a
  // box without a port name is refused with a message (nothing applied).
  void cxButton_OKClick();

signals:
  // The bytes of one receive event as a line of the receive log.
  void ReceivedLine(const QString& line);

private:
  SerialCapturePort port_;
  CaptureQueue queue_;
  QComboBox *comPort_ = nullptr, *dataBits_ = nullptr, *parity_ = nullptr, *stopBits_ = nullptr, *baudRate_ = nullptr;
};

}  // namespace sim
