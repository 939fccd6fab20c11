#include "devicecomments.h"

namespace {

TDeviceCommentStore* store = nullptr;

}  // namespace

TDeviceCommentStore* GetDeviceCommentStore() { return store; }

void SetDeviceCommentStore(TDeviceCommentStore* s) { store = s; }

std::string DeviceCommentKey(const std::string& device) {
  size_t b = 0, e = device.size();
  while (b < e && static_cast<unsigned char>(device[b]) <= 32) ++b;
  while (e > b && static_cast<unsigned char>(device[e - 1]) <= 32) --e;
  std::string key = device.substr(b, e - b);
  for (char& c : key)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return key;
}

void TDeviceCommentTables::SetDeviceComment(const std::string& device, const std::string& comment) {
  const std::string key = DeviceCommentKey(device);
  if (!key.empty()) userComments.emplace(key, comment);
}

bool TDeviceCommentTables::GetDeviceComment(const std::string& device, std::string& comment) const {
  const std::string key = DeviceCommentKey(device);
  if (key.empty()) return false;
  if (auto it = userComments.find(key); it != userComments.end()) {
    comment = it->second;
    return true;
  }
  if (auto it = defaultComments.find(key); it != defaultComments.end()) {
    comment = it->second;
    return true;
  }
  return false;
}

void TDeviceCommentTables::DeleteDeviceComment(const std::string& device) {
  const std::string key = DeviceCommentKey(device);
  if (!key.empty()) userComments.erase(key);
}

void TDeviceCommentTables::MergeDeviceComment(const std::string& device, const std::string& comment) {
  const std::string key = DeviceCommentKey(device);
  if (!key.empty()) userComments[key] = comment;
}
