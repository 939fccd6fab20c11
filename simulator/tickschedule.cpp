#include "tickschedule.h"

namespace sim {

int64_t TickSchedule::Advance(Clock::time_point now) {
  if (now < origin_) return 0;
  const int64_t elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(now - origin_).count();
  int64_t due = elapsed - delivered_;
  if (due <= 0) return 0;
  if (due > StallLimit) {
    // Only the current period is delivered; the clock jumps over the rest.
    const int64_t skipped = due - 1;
    lost_ += skipped;
    origin_ += Period * skipped;
    due = 1;
  }
  delivered_ += due;
  return due;
}

}  // namespace sim
