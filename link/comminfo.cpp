/*
 * Keeps the communication settings consistent between memory and the INI file. Load passes each
 * number through a range check, so a damaged entry falls back to its default without disturbing
 * the others, and Save writes the same nine keys back. The TCP getters derive host and port from
 * ComPort alone. The New... fields are neither loaded nor saved here.
 */
#include "comminfo.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "inifile.h"
#include "qzconst.h"

const std::vector<int32_t>& TCommInfo::BaudRates() {
  static const std::vector<int32_t> rates = {9600, 19200, 38400, 57600, 115200, 230400, 460800, 921600};
  return rates;
}

bool TCommInfo::IsValidBaud(int32_t baud) {
  const auto& rates = BaudRates();
  return baud == 4800 || std::find(rates.begin(), rates.end(), baud) != rates.end();
}

TCommInfo::TCommInfo() : FQZCAddress(FQZCDefaultAddress) {}

void TCommInfo::SetLineSettings(const TLineSettings& s) {
  Baud = s.Baud;
  DataBits = s.DataBits;
  Parity = s.Parity;
  StopBits = s.StopBits;
}

std::string TCommInfo::TcpHost() const { return ComPort == FQZCPort ? FQZCAddress : std::string(SimulatorAddress); }

// The environment variable affects the simulator only; the FQZC link stays on 1024 whatever it
// holds.
uint16_t TCommInfo::TcpPort() const { return ComPort == FQZCPort ? DefaultTcpPort : SimulatorTcpPort(); }

// The whole text must be one decimal number: "1500" gives 1500, while "1500x", " 1500", "0" and
// "70000" all give 1024. The variable is read again on each call.
uint16_t SimulatorTcpPort() {
  const char* text = std::getenv("QZ_SIMULATOR_PORT");
  if (!text || !*text) return TCommInfo::DefaultTcpPort;
  unsigned value = 0;
  const char* end = text + std::strlen(text);
  const auto result = std::from_chars(text, end, value);
  if (result.ec != std::errc() || result.ptr != end || value == 0 || value > 65535) return TCommInfo::DefaultTcpPort;
  return static_cast<uint16_t>(value);
}

namespace {

// The key's value when present and accepted by `valid`, the default when
// present but not accepted, `current` when absent.
template <typename T, typename Valid>
T ReadChecked(const TIniFile& ini, const char* key, T current, T def, Valid valid) {
  using namespace CommSettingKeys;
  if (!ini.ValueExists(Section, key)) return current;
  // An unreadable number reads as a value no check accepts.
  const int v = ini.ReadInteger(Section, key, INT_MIN);
  // The check runs on the full int before the cast, so a value too large for T is rejected instead
  // of being cut down to one that looks valid.
  return valid(v) ? static_cast<T>(v) : def;
}

}  // namespace

void TCommInfo::Load(const TIniFile& ini) {
  using namespace CommSettingKeys;
  // A freshly built object supplies the defaults, because the fields of this one may already hold
  // other values.
  const TCommInfo d;  // the defaults
  // 0 names no link and gives the default; 32767 is the largest number the int16_t field can hold.
  ComPort = ReadChecked<int16_t>(ini, ComPortNo, ComPort, d.ComPort,
                                 [](int v) { return v == -1 || v == -2 || (v >= 1 && v <= 32767); });
  Baud = ReadChecked<int32_t>(ini, BaudRate, Baud, d.Baud, [](int v) { return IsValidBaud(v); });
  DataBits = ReadChecked<int16_t>(ini, CommSettingKeys::DataBits, DataBits, d.DataBits,
                                  [](int v) { return v == 7 || v == 8; });
  Parity = ReadChecked<int16_t>(ini, CommSettingKeys::Parity, Parity, d.Parity, [](int v) { return v >= 0 && v <= 2; });
  StopBits = ReadChecked<int16_t>(ini, CommSettingKeys::StopBits, StopBits, d.StopBits,
                                  [](int v) { return v == 1 || v == 2; });
  StationId = ReadChecked<int32_t>(ini, ID, StationId, d.StationId, [](int v) { return v >= 0 && v <= MaxStationId; });
  TimeOutSec = ReadChecked<int32_t>(ini, TimeOut, TimeOutSec, d.TimeOutSec,
                                    [](int v) { return v >= MinTimeOutSec && v <= MaxTimeOutSec; });
  Retry =
      ReadChecked<int32_t>(ini, CommSettingKeys::Retry, Retry, d.Retry, [](int v) { return v >= 0 && v <= MaxRetry; });
  // A key that is present but empty restores the default address; an absent key leaves the current
  // one.
  if (ini.ValueExists(Section, CommSettingKeys::FQZCAddress)) {
    const std::string host = ini.ReadString(Section, CommSettingKeys::FQZCAddress, "");
    FQZCAddress = host.empty() ? d.FQZCAddress : host;
  }
}

bool TCommInfo::Save(TIniFile& ini) const {
  using namespace CommSettingKeys;
  // Automatic saving is off during the nine writes and restored afterwards, so that the file is
  // updated once, at the end.
  const bool autoSave = ini.AutoSave();
  ini.SetAutoSave(false);
  bool ok = ini.WriteInteger(Section, BaudRate, Baud);
  // The write stands before "&& ok" so that it still runs after an earlier one has failed.
  ok = ini.WriteInteger(Section, ComPortNo, ComPort) && ok;
  ok = ini.WriteInteger(Section, CommSettingKeys::DataBits, DataBits) && ok;
  ok = ini.WriteInteger(Section, ID, StationId) && ok;
  ok = ini.WriteInteger(Section, CommSettingKeys::Parity, Parity) && ok;
  ok = ini.WriteInteger(Section, CommSettingKeys::StopBits, StopBits) && ok;
  ok = ini.WriteInteger(Section, TimeOut, TimeOutSec) && ok;
  ok = ini.WriteInteger(Section, CommSettingKeys::Retry, Retry) && ok;
  ok = ini.WriteString(Section, CommSettingKeys::FQZCAddress, FQZCAddress) && ok;
  ini.SetAutoSave(autoSave);
  // If the caller had automatic saving off, updating the file stays the caller's task and the
  // result covers the writes alone.
  if (autoSave) ok = ini.UpdateFile() && ok;
  return ok;
}
