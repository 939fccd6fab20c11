/*
 * Translates between serial port numbers and device paths in both directions and lists the ports
 * that exist. Both directions consult the explicit bindings first and the family table second, so
 * a bound number hides the family device it would otherwise name. The device folder and the
 * bindings are process-wide state without a lock: change them only while no other thread uses
 * these functions.
 */
#include "serialports.h"

#include <QFileInfo>
#include <QSerialPortInfo>
#include <algorithm>
#include <map>

#include "language.h"

namespace {

struct Family {
  const char* prefix;
  int first;  // number of device 0
};

// Each family owns this many consecutive numbers from its `first`, so the `first` values must lie
// at least this far apart or two devices would share a number.
constexpr int FamilySize = 100;
const Family Families[] = {
    {"ttyS", 1},
    {"ttyUSB", 101},
    {"ttyACM", 201},
    {"ttyAMA", 301},
};

QString& DeviceFolder() {
  static QString folder = QStringLiteral("/dev");
  return folder;
}

std::map<int, QString>& Bindings() {
  static std::map<int, QString> bindings;
  return bindings;
}

QString BaseName(const QString& device) {
  const int slash = device.lastIndexOf(QLatin1Char('/'));
  return slash < 0 ? device : device.mid(slash + 1);
}

QString FullPath(const QString& device) {
  return device.contains(QLatin1Char('/')) ? device : DeviceFolder() + QLatin1Char('/') + device;
}

}  // namespace

QString ComPortDevice(int comPort) {
  const auto bound = Bindings().find(comPort);
  if (bound != Bindings().end()) return bound->second;
  for (const Family& f : Families) {
    // For example, 108 falls in 101 to 200 and gives device 108 - 101 = 7, ttyUSB7.
    if (comPort >= f.first && comPort < f.first + FamilySize)
      return QStringLiteral("%1/%2%3").arg(DeviceFolder(), QLatin1String(f.prefix)).arg(comPort - f.first);
  }
  return {};
}

int ComPortNumber(const QString& device) {
  const QString path = FullPath(device);
  for (const auto& [number, bound] : Bindings()) {
    if (bound == path) return number;
  }
  const QString base = BaseName(device);
  for (const Family& f : Families) {
    const QLatin1String prefix(f.prefix);
    if (!base.startsWith(prefix)) continue;
    const QString digits = base.mid(prefix.size());
    bool ok = false;
    const int n = digits.toInt(&ok);
    // Comparing with the number printed back rejects spellings such as "07", which ComPortDevice
    // would never produce. "ttyUSB7" gives 101 + 7 = 108, while "ttyUSB100" is past the family and
    // ends as 0.
    if (ok && !digits.isEmpty() && digits.at(0).isDigit() && n >= 0 && n < FamilySize && digits == QString::number(n))
      return f.first + n;
  }
  return 0;
}

void SetComDeviceFolder(const QString& folder) { DeviceFolder() = folder.isEmpty() ? QStringLiteral("/dev") : folder; }

void SetComPortDevice(int comPort, const QString& device) {
  if (device.isEmpty())
    Bindings().erase(comPort);
  else
    Bindings()[comPort] = device;
}

QString TComPortEntry::Label() const { return QStringLiteral("COM%1 (%2)").arg(number).arg(BaseName(device)); }

std::vector<TComPortEntry> AvailableComPorts() {
  std::map<int, QString> found;
  for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
    const QString path = info.systemLocation().isEmpty() ? FullPath(info.portName()) : info.systemLocation();
    const int n = ComPortNumber(path);
    // Devices without a number are left out, and the first path found for a number stays.
    if (n > 0) found.emplace(n, path);
  }
  // Every other device the numbers name that exists: a link made by socat,
  // ser2net or a udev rule, an adapter the system does not describe. Not the
  // ttyS devices the system does not list: the kernel makes those whether
  // or not a port is behind them.
  for (const Family& f : Families) {
    for (int n = 0; n < FamilySize; ++n) {
      if (found.count(f.first + n)) continue;
      const QFileInfo device(QStringLiteral("%1/%2%3").arg(DeviceFolder(), QLatin1String(f.prefix)).arg(n));
      if (device.exists() && (device.isSymLink() || QLatin1String(f.prefix) != QLatin1String("ttyS")))
        found.emplace(f.first + n, device.filePath());
    }
  }
  // Bound devices come last and are assigned, not emplaced, so an existing one replaces a family
  // device listed under the same number.
  for (const auto& [number, device] : Bindings()) {
    if (QFileInfo::exists(device)) found[number] = device;
  }
  std::vector<TComPortEntry> ports;
  for (const auto& [number, device] : found) ports.push_back({number, device});
  return ports;
}

int ComPortFromLabel(const QString& label) {
  if (!label.startsWith(QLatin1String("COM"))) return 0;
  int i = 3;
  // "COM108 (ttyUSB7)" is read as 1, 10, 108 and stops at the space. The bound on n ends the loop
  // after six significant digits, well before an int overflows.
  int n = 0;
  while (i < label.size() && label.at(i).isDigit() && n < 100000) n = n * 10 + label.at(i++).digitValue();
  return i > 3 ? n : 0;
}

std::string ComPortName(int comPort) {
  const QString device = ComPortDevice(comPort);
  return (device.isEmpty() ? QStringLiteral("COM%1").arg(comPort) : TComPortEntry{comPort, device}.Label())
      .toStdString();
}

std::string PortUnavailableMessage(int comPort) {
  return TranslateArgs("Communication port %1 is in use or does not exist", {ComPortName(comPort)});
}
