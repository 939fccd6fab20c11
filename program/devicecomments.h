#pragma once
// Device comments belong to the open project; the ladder model reaches them
// through this interface, which the project installs with
// SetDeviceCommentStore(). Keys are device names trimmed and upper-cased.
//
// Windows that show comments (ladder windows, monitor tables) follow every
// change at once: they subscribe to the store and hear which device's
// comment changed. Every change made through the store's operations is told;
// whoever writes a table's maps directly calls NotifyCommentsChanged().
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class TDeviceCommentStore;

class TDeviceCommentListener {
public:
  virtual ~TDeviceCommentListener() = default;
  // The comment of `device` (a key: trimmed, upper-cased) changed; an empty
  // `device` means any comment may have changed (a table replaced).
  virtual void DeviceCommentsChanged(const std::string& device) = 0;
};

// Keeps a listener on a store's list while it lives. Either side may go
// first: a store that is gone is simply not left again.
class TDeviceCommentSubscription {
public:
  TDeviceCommentSubscription() = default;
  TDeviceCommentSubscription(TDeviceCommentStore& store, TDeviceCommentListener& listener);
  ~TDeviceCommentSubscription() { Reset(); }
  TDeviceCommentSubscription(TDeviceCommentSubscription&& other) noexcept;
  TDeviceCommentSubscription& operator=(TDeviceCommentSubscription&& other) noexcept;
  TDeviceCommentSubscription(const TDeviceCommentSubscription&) = delete;
  TDeviceCommentSubscription& operator=(const TDeviceCommentSubscription&) = delete;

  // Leaves the store's list.
  void Reset();
  // Subscribed to this store (and it still exists).
  bool IsOn(const TDeviceCommentStore* store) const;

private:
  friend class TDeviceCommentStore;
  std::weak_ptr<std::vector<TDeviceCommentListener*>> list_;
  const TDeviceCommentStore* store_ = nullptr;
  TDeviceCommentListener* listener_ = nullptr;
};

class TDeviceCommentStore {
public:
  TDeviceCommentStore() = default;
  // A copy has no listeners; an assignment keeps the listeners of its target.
  TDeviceCommentStore(const TDeviceCommentStore&) {}
  TDeviceCommentStore& operator=(const TDeviceCommentStore&) { return *this; }
  virtual ~TDeviceCommentStore() = default;
  // Adds a comment unless the device already has one; an empty name does nothing.
  virtual void SetDeviceComment(const std::string& device, const std::string& comment) = 0;
  // The user's comment, else the default comment of the project's language.
  virtual bool GetDeviceComment(const std::string& device, std::string& comment) const = 0;
  // The user's own comment alone (no default); false when there is none.
  virtual bool GetUserComment(const std::string& device, std::string& comment) const = 0;
  // Removes the user's comment (defaults stay); an empty name does nothing.
  virtual void DeleteDeviceComment(const std::string& device) = 0;
  // Sets or replaces the user's comment; an empty name does nothing.
  virtual void MergeDeviceComment(const std::string& device, const std::string& comment) = 0;

  // Whether `text` is what `device` shows now: its own comment, else its
  // default (a device with neither shows an empty text). A writer that
  // stores such a text changes nothing the user sees, but would give the
  // device its default, in the language of the moment, as a comment of its
  // own: every writer leaves it alone.
  bool IsShownComment(const std::string& device, const std::string& text) const;
  // A comment that comes with something else (a clipboard's cells or rows,
  // the new-instruction dialog's optional field) rather than from an editor
  // of the comment itself: stored when it is a change, never when it is
  // empty. True when it was stored.
  bool StoreGivenComment(const std::string& device, const std::string& text);

  // The listener hears every change until the subscription ends.
  [[nodiscard]] TDeviceCommentSubscription Subscribe(TDeviceCommentListener& listener);
  // Tells the listeners that the comment of `device` changed (empty: any).
  // A listener that leaves while others are told is not told any more.
  void NotifyCommentsChanged(const std::string& device);
  // Counts the changes told: while it stays the same, so do the comments.
  uint64_t ChangeSerial() const { return changeSerial_; }

private:
  friend class TDeviceCommentSubscription;
  std::shared_ptr<std::vector<TDeviceCommentListener*>> listeners_ =
      std::make_shared<std::vector<TDeviceCommentListener*>>();
  uint64_t changeSerial_ = 0;
};

// A listener that runs a function on every change of the store it follows:
// a window keeps one as a member and follows the store it shows comments of.
class TDeviceCommentFollower : public TDeviceCommentListener {
public:
  explicit TDeviceCommentFollower(std::function<void(const std::string& device)> onChange)
      : onChange_(std::move(onChange)) {}
  // Follows `store` from now on (null: none); following it already changes
  // nothing.
  void Follow(TDeviceCommentStore* store);
  void DeviceCommentsChanged(const std::string& device) override { onChange_(device); }

private:
  std::function<void(const std::string&)> onChange_;
  TDeviceCommentSubscription subscription_;
};

// The store of the open project; nullptr when none is open.
TDeviceCommentStore* GetDeviceCommentStore();
void SetDeviceCommentStore(TDeviceCommentStore* store);

// The device name as a comment key: trimmed and upper-cased.
std::string DeviceCommentKey(const std::string& device);

// The two comment tables of a project: the user's and the defaults.
// Writing the maps directly tells nobody; the operations below tell the
// listeners of what they changed, and a change of the user's table (the one
// the project file keeps) also UserCommentsChanged.
class TDeviceCommentTables : public TDeviceCommentStore {
public:
  using TCommentMap = std::map<std::string, std::string>;
  TCommentMap userComments;
  TCommentMap defaultComments;
  // Run after every change of userComments made by the operations below.
  std::function<void()> UserCommentsChanged;

  void SetDeviceComment(const std::string& device, const std::string& comment) override;
  bool GetDeviceComment(const std::string& device, std::string& comment) const override;
  bool GetUserComment(const std::string& device, std::string& comment) const override;
  void DeleteDeviceComment(const std::string& device) override;
  void MergeDeviceComment(const std::string& device, const std::string& comment) override;

  // The user's table replaced whole.
  void AssignUserComments(TCommentMap table);
  // The defaults replaced whole (another language's).
  void AssignDefaultComments(TCommentMap table);
  // Adds a default comment unless the device has one; an empty name does nothing.
  void InsertDefaultComment(const std::string& device, const std::string& comment);
  // Removes the device from both tables; an empty name does nothing.
  void DeleteCommentEverywhere(const std::string& device);

private:
  // The listeners told of `device` (empty: any), then UserCommentsChanged.
  void UserTableChanged(const std::string& device);
};
