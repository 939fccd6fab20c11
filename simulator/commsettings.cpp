/*
 * Owns the capture's serial port and the dialog that sets it up. Received bytes go from the port
 * through the Received signal into the dialog's queue, where the capture reads them, and as
 * hexadecimal text to ReceivedLine. The boxes touch the port only when OK is pressed, and since
 * the port starts without a name, Open fails until OK has given it one.
 */
#include "commsettings.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSerialPortInfo>

#include <algorithm>

#include "formcontrols.h"
#include "simformtexts.h"
#include "simmessages.h"

namespace sim {

// These settings hold until OK replaces them. The dialog's boxes have starting values of their
// own, Even parity for one, and do not show what the port has.
SerialCapturePort::SerialCapturePort(QObject* parent) : QObject(parent) {
  port_.setObjectName(QStringLiteral("ApdComPort1"));
  port_.setBaudRate(115200);
  port_.setParity(QSerialPort::OddParity);
  port_.setDataBits(QSerialPort::Data8);
  port_.setStopBits(QSerialPort::OneStop);
  port_.setFlowControl(QSerialPort::NoFlowControl);
  // Zero means no limit in QSerialPort, so received bytes are not held back by a full read buffer.
  port_.setReadBufferSize(0);
  connect(&port_, &QSerialPort::readyRead, this, [this] {
    const QByteArray bytes = port_.readAll();
    if (!bytes.isEmpty()) emit Received(bytes);
  });
}

bool SerialCapturePort::Open(std::string& error) {
  // A port already open counts as success and is left as it is.
  if (port_.isOpen()) return true;
  if (port_.portName().isEmpty()) {
    error = SimMsg("no serial port chosen (Comm.)");
    return false;
  }
  if (port_.open(QIODevice::ReadWrite)) return true;
  // The error text is built before close(), which resets the device's error string.
  error = port_.portName().toStdString() + ": " + port_.errorString().toStdString();
  port_.close();
  return false;
}

void SerialCapturePort::Close() {
  if (port_.isOpen()) port_.close();
}

void SerialCapturePort::Send(std::string_view bytes) {
  if (port_.isOpen()) port_.write(bytes.data(), qint64(bytes.size()));
}

namespace {

QComboBox* AddCombo(QWidget* parent, const char* name, const QStringList& items, const QString& initial, int y) {
  auto* box = new QComboBox(parent);
  box->setObjectName(QLatin1String(name));
  box->addItems(items);
  // indexOf gives -1 for a value not in the list; the first item is then chosen.
  box->setCurrentIndex(std::max(0, int(items.indexOf(initial))));
  box->setGeometry(104, y, 118, 24);
  return box;
}

QStringList Numbers(int first, int last) {
  QStringList list;
  for (int i = first; i <= last; ++i) list << QString::number(i);
  return list;
}

}  // namespace

TForm_Comm::TForm_Comm(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      port_(this) {
  setObjectName(QStringLiteral("Form_Comm"));
  setWindowTitle(QStringLiteral("Communication Setting"));
  setFixedSize(ClientWidth, ClientHeight);
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - QPoint(ClientWidth / 2, ClientHeight / 2));

  const char* const labels[9] = {"COM Port", "Data Bits", "Parity", "Stop Bits",  "Baud Rate",
                                 "ID",       "Time Out",  "(Sec)",  "Retry Times"};
  const int labelY[9] = {12, 44, 76, 108, 140, 182, 214, 232, 260};
  // Label 8, "(Sec)", is 16 high instead of 24, so it ends at 248, above the last row at 260.
  for (int i = 0; i < 9; ++i)
    AddLabel(this, QStringLiteral("cxLabel%1").arg(i + 1).toLatin1().constData(), QLatin1String(labels[i]),
             QRect(10, labelY[i], 92, i == 7 ? 16 : 24));

  // The machine's serial ports by name; any other device path may be typed.
  QStringList ports;
  // The list is taken once, when the dialog is built; a port plugged in later has to be typed.
  for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) ports << info.portName();
  ports.sort();
  comPort_ = AddCombo(this, "ComPortCB", ports, QString(), 12);
  comPort_->setEditable(true);
  // Without ports the box stays blank, which OK answers with a warning.
  comPort_->setCurrentIndex(ports.isEmpty() ? -1 : 0);
  SetTag(comPort_, -1);  // port names stay as the system gives them
  dataBits_ = AddCombo(this, "DataBitsCB", {"7", "8"}, "8", 44);
  parity_ = AddCombo(this, "ParityCB", {"None", "Odd", "Even"}, "Even", 76);
  stopBits_ = AddCombo(this, "StopBitsCB", {"1", "2"}, "1", 108);
  baudRate_ = AddCombo(this, "BaudRateCB", {"9600", "19200", "38400", "57600", "115200", "230400", "460800", "921600"},
                       "115200", 140);
  // Shown, never read.
  QStringList ids{QStringLiteral("0 (Broadcast ID)")};
  ids += Numbers(1, 254);
  // The initial value is matched by text, not by index: "3" in the time-out box is its third item,
  // index 2.
  AddCombo(this, "cxComboBox_ID", ids, "1", 182)->setEnabled(false);
  AddCombo(this, "cxComboBox_TimeOut", Numbers(1, 10), "3", 214)->setEnabled(false);
  AddCombo(this, "cxComboBox_Retry", Numbers(0, 5), "3", 260)->setEnabled(false);

  QPushButton* ok = AddButton(this, "cxButton_OK", QStringLiteral("OK"), QRect(34, 298, 80, 28));
  QPushButton* cancel = AddButton(this, "cxButton_Cancel", QStringLiteral("Cancel"), QRect(122, 298, 80, 28));
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &TForm_Comm::cxButton_OKClick);
  connect(cancel, &QPushButton::clicked, this, &QWidget::close);

  // The bytes are queued before the signal goes out, so a listener finds them already there. The
  // view points into the signal's array; Append and the log line both copy from it.
  connect(&port_, &SerialCapturePort::Received, this, [this](const QByteArray& bytes) {
    const std::string_view data(bytes.constData(), size_t(bytes.size()));
    queue_.Append(data);
    emit ReceivedLine(QString::fromLatin1(CaptureLogLine(data)));
  });
}

void TForm_Comm::cxButton_OKClick() {
  // An empty name is refused before any setting is changed, and the dialog stays open.
  const QString name = comPort_->currentText().trimmed();
  if (name.isEmpty()) {
    ShowWarning(this, SimMsg("Choose the serial port first."), "CommSettingMessage");
    return;
  }
  QSerialPort& port = port_.Port();
  port.setPortName(name);
  // The cast works because Qt's DataBits values equal the bit counts, 7 and 8.
  port.setDataBits(QSerialPort::DataBits(dataBits_->currentText().toInt()));
  // The order must follow the items of the parity box. Qt's own values are not consecutive, so the
  // index cannot be cast; the clamp turns an index of -1 into no parity.
  const QSerialPort::Parity parities[3] = {QSerialPort::NoParity, QSerialPort::OddParity, QSerialPort::EvenParity};
  port.setParity(parities[std::clamp(parity_->currentIndex(), 0, 2)]);
  port.setStopBits(stopBits_->currentText() == QLatin1String("2") ? QSerialPort::TwoStop : QSerialPort::OneStop);
  port.setBaudRate(baudRate_->currentText().toInt());
  close();
}

}  // namespace sim
