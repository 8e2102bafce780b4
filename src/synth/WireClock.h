#pragma once
// When one direction of a paced wire is next free. Each message or chunk put on the
// wire moves that moment on by its own wire time, starting from now when the wire has
// been idle; sleeping until the returned moment, instead of for each chunk's time,
// keeps oversleeps from adding up over a long exchange.
#include <algorithm>
#include <chrono>

namespace qs {

class WireClock {
 public:
  using Clock = std::chrono::steady_clock;

  // The moment the wire has carried `time` more after what it already carries, for a
  // message that starts now or as soon as the wire is free.
  Clock::time_point Take(std::chrono::microseconds time) { return Take(time, Clock::now()); }
  // The same for a message that cannot start before `from` (a reply, once its request
  // has arrived on the other wire).
  Clock::time_point Take(std::chrono::microseconds time, Clock::time_point from) {
    next_ = std::max(next_, from) + time;
    return next_;
  }
  // Bytes that were read now, and were sent no earlier than notBefore (a request that
  // answers the other wire's last reply): the clock runs on across reads, so that they
  // follow what the wire carried before without a gap and the reader's late wake-ups
  // do not slow the wire down. They have arrived by now at the latest.
  Clock::time_point Arrive(std::chrono::microseconds time, Clock::time_point notBefore = {}) {
    next_ = std::max({next_ + time, notBefore + time, Clock::now()});
    return next_;
  }
  // The same for the next piece of a message already on the wire: it follows the
  // piece before it without a gap, however late the sender woke up.
  Clock::time_point Continue(std::chrono::microseconds time) {
    next_ += time;
    return next_;
  }
  Clock::time_point Next() const { return next_; }

 private:
  Clock::time_point next_{};
};

}  // namespace qs
