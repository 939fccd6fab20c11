/*
 * Keeps device comments in a user table and a default table, and tells listeners when either
 * changes. Device names are turned into keys first, so that spelling variants meet in one entry;
 * whole tables are taken over with the keys they bring. A lookup tries the user table before the
 * defaults. Changes end in NotifyCommentsChanged, with an empty device name when a whole table was
 * replaced. Subscriptions hold the listener list weakly, so they may outlive the store, but a
 * listener has to be unsubscribed before it is destroyed.
 */
#include "devicecomments.h"

#include <algorithm>

namespace {

// Not owned: setting another store deletes nothing, and whoever destroys the current one must
// replace this pointer first. Null until a store is set.
TDeviceCommentStore* store = nullptr;

}  // namespace

TDeviceCommentStore* GetDeviceCommentStore() { return store; }

void SetDeviceCommentStore(TDeviceCommentStore* s) { store = s; }

// Trims and puts ASCII letters in upper case: " d10 " becomes "D10". A name of blanks gives an
// empty key, which the table methods treat as no device. The unsigned casts keep bytes from 128 up
// from counting as blanks.
std::string DeviceCommentKey(const std::string& device) {
  size_t b = 0, e = device.size();
  while (b < e && static_cast<unsigned char>(device[b]) <= 32) ++b;
  while (e > b && static_cast<unsigned char>(device[e - 1]) <= 32) --e;
  std::string key = device.substr(b, e - b);
  for (char& c : key)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return key;
}

// ---------------------------------------------------------------- listeners

TDeviceCommentSubscription::TDeviceCommentSubscription(TDeviceCommentStore& store, TDeviceCommentListener& listener)
    : list_(store.listeners_), store_(&store), listener_(&listener) {
  store.listeners_->push_back(&listener);
}

// The list holds the listener's address, not the subscription's, so a move leaves the list
// untouched. The source is emptied, so its Reset can no longer remove the entry.
TDeviceCommentSubscription::TDeviceCommentSubscription(TDeviceCommentSubscription&& other) noexcept
    : list_(std::move(other.list_)), store_(other.store_), listener_(other.listener_) {
  other.store_ = nullptr;
  other.listener_ = nullptr;
}

TDeviceCommentSubscription& TDeviceCommentSubscription::operator=(TDeviceCommentSubscription&& other) noexcept {
  if (this != &other) {
    // Leaves the old list before taking the new one; otherwise the old entry would stay with
    // nobody left to remove it.
    Reset();
    list_ = std::move(other.list_);
    store_ = other.store_;
    listener_ = other.listener_;
    other.store_ = nullptr;
    other.listener_ = nullptr;
  }
  return *this;
}

// Does nothing to the list if the store is gone, and may be called again. It erases one entry, so
// a listener subscribed twice keeps its other one.
void TDeviceCommentSubscription::Reset() {
  if (auto list = list_.lock()) {
    auto it = std::find(list->begin(), list->end(), listener_);
    if (it != list->end()) list->erase(it);
  }
  list_.reset();
  store_ = nullptr;
  listener_ = nullptr;
}

// The expired() test matters when a new store lies at the address of a destroyed one: the pointers
// match, but the subscription is dead.
bool TDeviceCommentSubscription::IsOn(const TDeviceCommentStore* store) const {
  return store && store == store_ && !list_.expired();
}

TDeviceCommentSubscription TDeviceCommentStore::Subscribe(TDeviceCommentListener& listener) {
  return TDeviceCommentSubscription(*this, listener);
}

void TDeviceCommentStore::NotifyCommentsChanged(const std::string& device) {
  // Raised before the listeners are told, so they already find the new serial.
  ++changeSerial_;
  // A listener may subscribe or leave while it is told: walk a copy and tell
  // only those still on the list.
  const std::shared_ptr<std::vector<TDeviceCommentListener*>> list = listeners_;
  // `list` shares ownership, so the vector survives even if a listener destroys the store. If A,
  // told first, removes B, B is skipped; a C that A adds waits for the next change.
  const std::vector<TDeviceCommentListener*> told = *list;
  for (TDeviceCommentListener* listener : told)
    if (std::find(list->begin(), list->end(), listener) != list->end()) listener->DeviceCommentsChanged(device);
}

bool TDeviceCommentStore::IsShownComment(const std::string& device, const std::string& text) const {
  std::string shown;
  GetDeviceComment(device, shown);
  return shown == text;
}

// Returns true only when the text was handed to MergeDeviceComment. A text equal to the default
// already shown is not copied into the user table, which a direct merge would do.
bool TDeviceCommentStore::StoreGivenComment(const std::string& device, const std::string& text) {
  if (text.empty() || DeviceCommentKey(device).empty() || IsShownComment(device, text)) return false;
  MergeDeviceComment(device, text);
  return true;
}

void TDeviceCommentFollower::Follow(TDeviceCommentStore* store) {
  if (!store) {
    subscription_.Reset();
  } else if (!subscription_.IsOn(store)) {
    subscription_ = store->Subscribe(*this);
  }
}

// ---------------------------------------------------------------- tables

void TDeviceCommentTables::UserTableChanged(const std::string& device) {
  // Listeners hear first, then the callback, which is kept for changes of the user table.
  NotifyCommentsChanged(device);
  if (UserCommentsChanged) UserCommentsChanged();
}

// Never overwrites: after "D1" = "a", setting "d1" to "b" leaves "a" and tells nobody.
// MergeDeviceComment is the one that replaces.
void TDeviceCommentTables::SetDeviceComment(const std::string& device, const std::string& comment) {
  const std::string key = DeviceCommentKey(device);
  if (!key.empty() && userComments.emplace(key, comment).second) UserTableChanged(key);
}

bool TDeviceCommentTables::GetDeviceComment(const std::string& device, std::string& comment) const {
  const std::string key = DeviceCommentKey(device);
  if (key.empty()) return false;
  // An empty user comment counts as found and hides the default.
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

bool TDeviceCommentTables::GetUserComment(const std::string& device, std::string& comment) const {
  const auto it = userComments.find(DeviceCommentKey(device));
  // An assigned table may hold an empty key, so a hit on it is refused here.
  if (it == userComments.end() || it->first.empty()) return false;
  comment = it->second;
  return true;
}

// A default for the same device shows again afterwards.
void TDeviceCommentTables::DeleteDeviceComment(const std::string& device) {
  const std::string key = DeviceCommentKey(device);
  if (!key.empty() && userComments.erase(key) != 0) UserTableChanged(key);
}

void TDeviceCommentTables::MergeDeviceComment(const std::string& device, const std::string& comment) {
  const std::string key = DeviceCommentKey(device);
  if (key.empty()) return;
  auto [it, inserted] = userComments.try_emplace(key, comment);
  if (!inserted) {
    if (it->second == comment) return;
    it->second = comment;
  }
  UserTableChanged(key);
}

// The keys are taken as they come, so they must already be in the form DeviceCommentKey gives, or
// lookups miss them.
void TDeviceCommentTables::AssignUserComments(TCommentMap table) {
  if (table == userComments) return;
  userComments = std::move(table);
  UserTableChanged({});
}

void TDeviceCommentTables::AssignDefaultComments(TCommentMap table) {
  if (table == defaultComments) return;
  defaultComments = std::move(table);
  NotifyCommentsChanged({});
}

void TDeviceCommentTables::InsertDefaultComment(const std::string& device, const std::string& comment) {
  const std::string key = DeviceCommentKey(device);
  if (!key.empty() && defaultComments.emplace(key, comment).second) NotifyCommentsChanged(key);
}

void TDeviceCommentTables::DeleteCommentEverywhere(const std::string& device) {
  const std::string key = DeviceCommentKey(device);
  if (key.empty()) return;
  // Both tables are erased before anyone is told, so listeners see the final state and get one
  // notice, not two.
  const bool erasedDefault = defaultComments.erase(key) != 0;
  if (userComments.erase(key) != 0)
    UserTableChanged(key);
  else if (erasedDefault)
    NotifyCommentsChanged(key);
}
