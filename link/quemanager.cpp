/*
 * Keeps two first-in, first-out queues of raw record pointers behind one mutex. A push stores the
 * pointer itself, so the record must stay alive until it is popped, taken or cleared. GetItem and
 * MonitorWriteItem return a pointer that is used after the lock is released, so it holds only
 * while nobody deletes that record. Two calls in a row, such as IsEmpty and then Pop, are two
 * separate holds of the lock, and another thread may change the queue between them.
 */
#include "quemanager.h"

#include "codegenerator.h"

TQueManager::~TQueManager() {
  Clear();
  ClearMonitorWrite();
}

void TQueManager::Push(TCodeFormat* code) {
  std::lock_guard<std::mutex> hold(lock_);
  requests_.push_back(code);
}

void TQueManager::Pop() {
  std::lock_guard<std::mutex> hold(lock_);
  if (!requests_.empty()) requests_.pop_front();
}

TCodeFormat* TQueManager::GetItem(int i) const {
  std::lock_guard<std::mutex> hold(lock_);
  if (i < 0 || static_cast<size_t>(i) >= requests_.size()) return nullptr;
  return requests_[static_cast<size_t>(i)];
}

bool TQueManager::IsEmpty() const {
  std::lock_guard<std::mutex> hold(lock_);
  return requests_.empty();
}

int TQueManager::GetCount() const {
  std::lock_guard<std::mutex> hold(lock_);
  return static_cast<int>(requests_.size());
}

void TQueManager::Clear() {
  // The swap empties the queue under the lock, and the deletes run after its release, so a
  // producer does not wait for them.
  std::deque<TCodeFormat*> doomed;
  {
    std::lock_guard<std::mutex> hold(lock_);
    doomed.swap(requests_);
  }
  for (TCodeFormat* code : doomed) delete code;
}

void TQueManager::PushMonitorWrite(TCodeFormat* code) {
  std::lock_guard<std::mutex> hold(lock_);
  monitorWrites_.push_back(code);
}

TCodeFormat* TQueManager::PopMonitorWrite() {
  std::lock_guard<std::mutex> hold(lock_);
  if (monitorWrites_.empty()) return nullptr;
  TCodeFormat* code = monitorWrites_.front();
  monitorWrites_.pop_front();
  return code;
}

bool TQueManager::IsMonitorWriteEmpty() const {
  std::lock_guard<std::mutex> hold(lock_);
  return monitorWrites_.empty();
}

const TCodeFormat* TQueManager::MonitorWriteItem(int i) const {
  std::lock_guard<std::mutex> hold(lock_);
  return i >= 0 && static_cast<size_t>(i) < monitorWrites_.size() ? monitorWrites_[static_cast<size_t>(i)] : nullptr;
}

std::vector<TCodeFormat*> TQueManager::TakeMonitorWrites(const std::function<bool(const TCodeFormat&)>& which) {
  std::vector<TCodeFormat*> taken;
  std::lock_guard<std::mutex> hold(lock_);
  // The predicate runs with the lock held, and std::mutex is not recursive: `which` must not call
  // back into this object.
  std::erase_if(monitorWrites_, [&](TCodeFormat* code) {
    if (!which(*code)) return false;
    taken.push_back(code);
    return true;
  });
  return taken;
}

void TQueManager::ClearMonitorWrite() {
  std::deque<TCodeFormat*> doomed;
  {
    std::lock_guard<std::mutex> hold(lock_);
    doomed.swap(monitorWrites_);
  }
  for (TCodeFormat* code : doomed) delete code;
}
