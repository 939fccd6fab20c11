// The communication settings: which link to use (a serial port, the simulator
// or the network-attached controller FQZC), the serial line settings, the
// Modbus station, the response time-out and the retries before the serial
// settings detection. Kept in QZ.ini, section "CommSetting".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "linkio.h"

class TIniFile;

class TCommInfo {
public:
  static constexpr int16_t SimulatorPort = -1;
  static constexpr int16_t FQZCPort = -2;
  static constexpr uint16_t DefaultTcpPort = 1024;

  // Choices the settings dialog offers; values read from QZ.ini must be
  // among them (4800 baud too, which the detection may find).
  static const std::vector<int32_t>& BaudRates();  // 9600 ... 921600
  static bool IsValidBaud(int32_t baud);
  static constexpr int MaxStationId = 253;
  static constexpr int MinTimeOutSec = 1, MaxTimeOutSec = 10;
  static constexpr int MaxRetry = 5;

  int16_t ComPort = 1;   // serial port number; -1 simulator, -2 FQZC
  int16_t DataBits = 7;  // 7 or 8
  int16_t Parity = 2;    // 0 none, 1 odd, 2 even
  int16_t StopBits = 1;  // 1 or 2
  int32_t Baud = 9600;
  int32_t StationId = 1;  // its low byte goes into every request; 0 broadcasts
  int32_t TimeOutSec = 1;
  int32_t Retry = 0;
  // Settings chosen in the dialog, carried to the controller by the
  // baud-rate job, which then copies them into the live fields.
  int16_t NewDataBits = 7;
  int16_t NewParity = 2;
  int16_t NewStopBits = 1;
  int32_t NewBaud = 9600;
  uint8_t NewStationId = 1;
  // Address of the network-attached controller.
  std::string FQZCAddress;

  TCommInfo();

  bool IsTcp() const { return ComPort == SimulatorPort || ComPort == FQZCPort; }
  TLineSettings LineSettings() const { return {Baud, DataBits, Parity, StopBits}; }
  void SetLineSettings(const TLineSettings& s);
  // Host of the TCP link: the local machine for the simulator, else the
  // FQZC address.
  std::string TcpHost() const;
  // Port of the TCP link: the simulator's (SimulatorTcpPort), else 1024.
  uint16_t TcpPort() const;

  // Reads section "CommSetting"; an absent key keeps the field's current
  // value, a value outside the dialog's choices gives the default.
  void Load(const TIniFile& ini);
  // Writes section "CommSetting"; false when the file could not be written.
  bool Save(TIniFile& ini) const;
};

// The simulator's TCP port: 1024, or the port named by the environment
// variable QZ_SIMULATOR_PORT when it holds one (1-65535), as the simulator
// programs themselves follow it.
uint16_t SimulatorTcpPort();

// Section and keys in QZ.ini.
namespace CommSettingKeys {
inline constexpr const char* Section = "CommSetting";
inline constexpr const char* BaudRate = "BaudRate";
inline constexpr const char* ComPortNo = "ComPortNo";
inline constexpr const char* DataBits = "DataBits";
inline constexpr const char* ID = "ID";
inline constexpr const char* Parity = "Parity";
inline constexpr const char* StopBits = "StopBits";
inline constexpr const char* TimeOut = "timeOut";
inline constexpr const char* Retry = "retry";
inline constexpr const char* FQZCAddress = "FQZCAddress";
}  // namespace CommSettingKeys
