/*
 * Gives deadline waits their steady-clock defaults: one shared clock, the time left clamped at
 * zero, and a sleep that nothing notifies.
 */
#include "data/edit/WaitClock.h"

#include <algorithm>

namespace qs {

WaitClock& WaitClock::Real() {
  static WaitClock clock;
  return clock;
}

WaitClock::Duration WaitClock::Slice(TimePoint deadline) const {
  return std::max(deadline - Now(), Duration::zero());
}

void WaitClock::SleepUntil(TimePoint until) {
  std::mutex mutex;
  std::condition_variable never;
  std::unique_lock<std::mutex> lock(mutex);
  WaitUntil(never, lock, until, [] { return false; });
}

}  // namespace qs
