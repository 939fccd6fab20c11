/*
 * Reads the command server's port and peer rules from an ini file, then decides from them where to
 * listen and whom to admit. The environment variable is read at each ListenPort call and never
 * stored, so Port keeps its own value.
 */
#include "serversettings.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "inifile.h"

void TServerSettings::Load(const TIniFile& ini) {
  using namespace ServerSettingKeys;
  if (ini.ValueExists(Section, ServerSettingKeys::Port)) {
    const int port = ini.ReadInteger(Section, ServerSettingKeys::Port, INT_MIN);
    Port = port >= 1 && port <= 65535 ? static_cast<uint16_t>(port) : DefaultPort;
  }
  AcceptRemotePeers = ini.ReadBool(Section, ServerSettingKeys::AcceptRemotePeers, AcceptRemotePeers);
  if (ini.ValueExists(Section, ServerSettingKeys::AllowedPeers)) {
    // A key that is present replaces the whole list, so an empty value leaves no listed peer.
    AllowedPeers.clear();
    const std::string list = ini.ReadString(Section, ServerSettingKeys::AllowedPeers, "");
    size_t at = 0;
    while (at < list.size()) {
      const size_t end = list.find_first_of(", \t", at);
      const std::string peer = list.substr(at, end == std::string::npos ? std::string::npos : end - at);
      // In "a, b" the comma ends "a" and the blank after it ends an empty piece, which is dropped
      // here.
      if (!peer.empty()) AllowedPeers.push_back(peer);
      if (end == std::string::npos) break;
      at = end + 1;
    }
  }
}

uint16_t TServerSettings::ListenPort() const {
  const char* text = std::getenv("QZ_SERVER_PORT");
  if (!text || !*text) return Port;
  unsigned value = 0;
  const char* end = text + std::strlen(text);
  const auto result = std::from_chars(text, end, value);
  // from_chars stops at the first character that is no digit, so "80x" leaves ptr short of end and
  // Port is used.
  if (result.ec != std::errc() || result.ptr != end || value > 65535) return Port;
  return static_cast<uint16_t>(value);
}

bool TServerSettings::IsPeerAllowed(const std::string& address, bool loopback) const {
  if (loopback) return true;
  return AcceptRemotePeers && std::find(AllowedPeers.begin(), AllowedPeers.end(), address) != AllowedPeers.end();
}
