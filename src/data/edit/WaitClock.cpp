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

}  // namespace qs
