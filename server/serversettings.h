// The settings of the remote command server, kept in QZ.ini, section
// "CommandServer": the TCP port ("Port", 1025 by default) and whether peers
// other than this machine may connect ("AcceptRemotePeers", off by default),
// and then which ("AllowedPeers": addresses separated by commas or blanks).
// The environment variable QZ_SERVER_PORT, when it holds a port (0 takes any
// free one), overrides the port, as QZ_SIMULATOR_PORT does the simulator's.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TIniFile;

struct TServerSettings {
  static constexpr uint16_t DefaultPort = 1025;

  uint16_t Port = DefaultPort;
  bool AcceptRemotePeers = false;
  std::vector<std::string> AllowedPeers;

  // An absent key keeps the field's value; a port that is no number from 1
  // to 65535 gives the default.
  void Load(const TIniFile& ini);
  // The port to listen on: QZ_SERVER_PORT when it holds 0 to 65535, else Port.
  uint16_t ListenPort() const;
  // Whether a peer may connect: this machine always; another address only
  // when AcceptRemotePeers is on and the address is listed.
  bool IsPeerAllowed(const std::string& address, bool loopback) const;
};

namespace ServerSettingKeys {
inline constexpr const char* Section = "CommandServer";
inline constexpr const char* Port = "Port";
inline constexpr const char* AcceptRemotePeers = "AcceptRemotePeers";
inline constexpr const char* AllowedPeers = "AllowedPeers";
}  // namespace ServerSettingKeys
