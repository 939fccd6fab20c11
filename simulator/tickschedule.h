#pragma once
// The firmware's time base against a monotonic clock: tick n of the 1 ms
// timer is due n milliseconds after the start, and every tick whose time has
// come is delivered, so simulated time keeps pace with the clock however
// late the simulation thread wakes. After a stall longer than StallLimit the
// backlog is not replayed (a burst of ticks without task steps would trip
// the scan watchdog and fire every timer at once): the clock jumps ahead,
// one tick is delivered and the rest is counted as lost time.
#include <chrono>
#include <cstdint>

namespace sim {

class TickSchedule {
public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds Period{1};
  static constexpr int64_t StallLimit = 100;  // ticks (ms) replayed at most
  static constexpr int TenMsEvery = 10;       // every tenth tick is also the 10 ms tick

  explicit TickSchedule(Clock::time_point start = Clock::now()) : origin_(start) {}

  // Ticks to deliver at now; they are numbered from Delivered() + 1 on
  // (read it before the call) and counted as delivered by the call.
  int64_t Advance(Clock::time_point now);

  // When the next tick is due, and the next tenth tick.
  Clock::time_point NextDue() const { return origin_ + Period * (delivered_ + 1); }
  Clock::time_point NextTenMsDue() const { return origin_ + Period * (delivered_ / TenMsEvery + 1) * TenMsEvery; }
  uint64_t Delivered() const { return uint64_t(delivered_); }
  // Milliseconds skipped after stalls.
  uint64_t LostMs() const { return uint64_t(lost_); }
  static bool IsTenMsTick(uint64_t index) { return index % TenMsEvery == 0; }

private:
  Clock::time_point origin_;  // moves ahead by the time lost in stalls
  int64_t delivered_ = 0;
  int64_t lost_ = 0;
};

}  // namespace sim
