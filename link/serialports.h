// Serial port numbers and the system's serial devices.
//
// The settings keep a serial port as a number ("COM" n). On Linux the number
// stands for a device by family: COM1-COM100 are /dev/ttyS0-ttyS99,
// COM101-COM200 /dev/ttyUSB0-99, COM201-COM300 /dev/ttyACM0-99 and
// COM301-COM400 /dev/ttyAMA0-99. A number may also be bound to any other
// device path explicitly (a pseudo-terminal, an unusual adapter).
#pragma once

#include <QString>
#include <string>
#include <vector>

// The device path for a serial port number; empty for a number that names
// no device (0, negative, past the families).
QString ComPortDevice(int comPort);
// The serial port number of a device name or path ("ttyUSB0",
// "/dev/ttyUSB0"), 0 when it belongs to no family and is not bound.
int ComPortNumber(const QString& device);
// Binds a number to a device path (an empty path removes the binding).
void SetComPortDevice(int comPort, const QString& device);
// The folder of the numbered devices, /dev unless a test sets another (an
// empty text: /dev again).
void SetComDeviceFolder(const QString& folder);

struct TComPortEntry {
  int number = 0;
  QString device;  // "/dev/ttyUSB0"
  // "COM101 (ttyUSB0)": what the settings dialog lists.
  QString Label() const;
};

// The serial ports present on the machine (from QSerialPortInfo) that have
// a number, every other device of the numbered names that exists (a link
// made by socat, ser2net or udev; of the ttyS names only such a link), plus
// bound devices that exist, in port-number order.
std::vector<TComPortEntry> AvailableComPorts();

// The number in a port label "COM<n>..." (0 when it is not one).
int ComPortFromLabel(const QString& label);

// A serial port as messages name it: "COM108 (ttyUSB7)", or "COM<n>" for a
// number that names no device.
std::string ComPortName(int comPort);
// The message of a serial port that could not be opened, translated.
std::string PortUnavailableMessage(int comPort);
