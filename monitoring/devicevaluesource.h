#pragma once
// Live device values as the windows show them while the controller is
// monitored. The monitored-device buffer fills two maps each monitoring round
// (bit devices: name -> value byte; word devices: name -> four value bytes)
// and, after each round, copies them into display copies; windows read only
// the display copies, so a value never changes in the middle of a paint.
// Names are upper-case device names ("X10", "D100", "C210").
//
// Everything here is called on the GUI thread; the monitoring job's display
// step runs there too.
#include <cstdint>
#include <string>

class TDeviceValueSource {
public:
  virtual ~TDeviceValueSource() = default;

  // The displayed bit values: whether any is held, and one by name (false,
  // value untouched, when the device is not among them).
  virtual bool HasDisplayedBits() const = 0;
  virtual bool GetDisplayedBit(const std::string& device, uint8_t& value) const = 0;

  // The displayed word values: whether any is held, and the four value bytes
  // of one device: each 16-bit word high byte first, a 32-bit value low word
  // first; for the counters C200 to C255 the two halves are exchanged
  // (bytes 2, 3, 0, 1 of what the controller sent), so all 32-bit values read
  // alike. False unless the name has a letter part and a number part and the
  // device is among the displayed word values.
  virtual bool HasDisplayedWords() const = 0;
  virtual bool GetWordBytes2(const std::string& device, uint8_t bytes[4]) const = 0;

  // At least one of the two maps filled by the monitoring round holds a
  // device (forcing a bit is allowed only then).
  virtual bool HasMonitoredDevices() const = 0;

  // The monitoring job runs.
  virtual bool IsMonitoring() const = 0;
  // The last monitored value of M1304 (forcing an X input needs it ON).
  virtual bool IsM1304On() const = 0;
};
