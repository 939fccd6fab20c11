// The queues of Modbus requests waiting to go to the controller.
//
// The request queue holds every request of the communication jobs: the queue
// pump sends its head, the transport stores the answer in the head, and the
// job that built the request pops it. The monitor-write queue holds device
// writes that windows issue while monitoring runs; the monitoring job moves
// them to the request queue one at a time. One lock guards both queues, so a
// producer on another thread may push; each call is atomic on its own.
//
// Clear, ClearMonitorWrite and the destructor delete the records left in the
// queues; Pop and PopMonitorWrite hand the record over without deleting it.
#pragma once

#include <deque>
#include <functional>
#include <mutex>
#include <vector>

class TCodeFormat;

class TQueManager {
public:
  TQueManager() = default;
  ~TQueManager();
  TQueManager(const TQueManager&) = delete;
  TQueManager& operator=(const TQueManager&) = delete;

  void Push(TCodeFormat* code);
  // Removes the head without deleting it; nothing on an empty queue.
  void Pop();
  // The request at position i (0 = head), or null when out of range.
  TCodeFormat* GetItem(int i) const;
  bool IsEmpty() const;
  int GetCount() const;
  // Deletes every queued request and empties the queue.
  void Clear();

  void PushMonitorWrite(TCodeFormat* code);
  // Removes and returns the head, or null on an empty queue.
  TCodeFormat* PopMonitorWrite();
  bool IsMonitorWriteEmpty() const;
  // The monitor write at position i (0 = next), or null when out of range.
  const TCodeFormat* MonitorWriteItem(int i) const;
  // Removes and returns every monitor write `which` picks, in their order.
  std::vector<TCodeFormat*> TakeMonitorWrites(const std::function<bool(const TCodeFormat&)>& which);
  void ClearMonitorWrite();

private:
  mutable std::mutex lock_;
  std::deque<TCodeFormat*> requests_;
  std::deque<TCodeFormat*> monitorWrites_;
};
