#pragma once
// Device comments belong to the open project; the ladder model reaches them
// through this interface, which the project installs with
// SetDeviceCommentStore(). Keys are device names trimmed and upper-cased.
#include <map>
#include <string>

class TDeviceCommentStore {
public:
  virtual ~TDeviceCommentStore() = default;
  // Adds a comment unless the device already has one; an empty name does nothing.
  virtual void SetDeviceComment(const std::string& device, const std::string& comment) = 0;
  // The user's comment, else the default comment of the project's language.
  virtual bool GetDeviceComment(const std::string& device, std::string& comment) const = 0;
  // Removes the user's comment (defaults stay); an empty name does nothing.
  virtual void DeleteDeviceComment(const std::string& device) = 0;
  // Sets or replaces the user's comment; an empty name does nothing.
  virtual void MergeDeviceComment(const std::string& device, const std::string& comment) = 0;
};

// The store of the open project; nullptr when none is open.
TDeviceCommentStore* GetDeviceCommentStore();
void SetDeviceCommentStore(TDeviceCommentStore* store);

// The device name as a comment key: trimmed and upper-cased.
std::string DeviceCommentKey(const std::string& device);

// The two comment tables of a project: the user's and the defaults.
class TDeviceCommentTables : public TDeviceCommentStore {
public:
  std::map<std::string, std::string> userComments;
  std::map<std::string, std::string> defaultComments;

  void SetDeviceComment(const std::string& device, const std::string& comment) override;
  bool GetDeviceComment(const std::string& device, std::string& comment) const override;
  void DeleteDeviceComment(const std::string& device) override;
  void MergeDeviceComment(const std::string& device, const std::string& comment) override;
};
