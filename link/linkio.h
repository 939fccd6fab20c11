// The two things the transport drives besides the socket: the serial line and
// the response timer. Each is a small abstract class with a Qt-backed
// implementation (QSerialPort, QTimer); tests substitute fakes that run
// without hardware and without waiting.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class QSerialPort;
class QTimer;

// Serial line settings; parity 0 none, 1 odd, 2 even.
struct TLineSettings {
  int32_t Baud = 9600;
  int16_t DataBits = 7;
  int16_t Parity = 2;
  int16_t StopBits = 1;

  bool operator==(const TLineSettings&) const = default;
};

class TSerialLine {
public:
  virtual ~TSerialLine() = default;

  // The system device to open ("/dev/ttyUSB0").
  virtual void SetDevice(const std::string& device) = 0;
  virtual std::string Device() const = 0;
  // Applies at once when the line is open, else at the next Open.
  virtual void SetSettings(const TLineSettings& settings) = 0;
  virtual TLineSettings Settings() const = 0;
  virtual bool Open() = 0;
  // False when closing failed (the line counts as closed afterwards).
  virtual bool Close() = 0;
  virtual bool IsOpen() const = 0;
  // Every character received and not yet read.
  virtual std::string ReadAll() = 0;
  // Queues the characters for sending; false when the line refused them.
  virtual bool Write(const std::string& text) = 0;
  // Drop whatever waits in the input or output buffer.
  virtual void FlushInput() = 0;
  virtual void FlushOutput() = 0;
  // Without the event loop (the program's end): the characters written go
  // out and the call waits, at most `ms`, until characters are there to
  // read; false when none came. onDataReady is not called meanwhile.
  virtual bool WaitForCharacters(int ms) = 0;
  // A short pause that lets the line settle (re-sends, opening).
  virtual void Pause(int ms) = 0;
  // The reason of the last failure, for messages and logs.
  virtual std::string ErrorText() const = 0;

  std::function<void()> onDataReady;  // characters are waiting
  std::function<void()> onLineError;  // the line reported an error while open
};

// A one-shot response timer: Start arms it for Interval ms, Stop disarms it.
class TResponseTimer {
public:
  virtual ~TResponseTimer() = default;
  virtual void SetInterval(int ms) = 0;
  virtual int Interval() const = 0;
  virtual void Start() = 0;
  virtual void Stop() = 0;
  virtual bool IsActive() const = 0;

  std::function<void()> onTimeout;
};

// QSerialPort behind TSerialLine.
class TQtSerialLine : public TSerialLine {
public:
  TQtSerialLine();
  ~TQtSerialLine() override;

  void SetDevice(const std::string& device) override;
  std::string Device() const override;
  void SetSettings(const TLineSettings& settings) override;
  TLineSettings Settings() const override { return settings_; }
  bool Open() override;
  bool Close() override;
  bool IsOpen() const override;
  std::string ReadAll() override;
  bool Write(const std::string& text) override;
  void FlushInput() override;
  void FlushOutput() override;
  bool WaitForCharacters(int ms) override;
  void Pause(int ms) override;
  std::string ErrorText() const override;

  QSerialPort* Port() const { return port_.get(); }

private:
  void Apply();

  std::unique_ptr<QSerialPort> port_;
  std::string device_;
  TLineSettings settings_;
};

// QTimer behind TResponseTimer (single shot, main thread).
class TQtResponseTimer : public TResponseTimer {
public:
  TQtResponseTimer();
  ~TQtResponseTimer() override;

  void SetInterval(int ms) override;
  int Interval() const override;
  void Start() override;
  void Stop() override;
  bool IsActive() const override;

  QTimer* Timer() const { return timer_.get(); }

private:
  std::unique_ptr<QTimer> timer_;
};
