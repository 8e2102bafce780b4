/*
 * Keeps a time that stands still until it is stepped, and the timers that run on it. A timer
 * enters the clock's list when made and leaves it when destroyed; Advance takes the earliest due
 * from that list, moves the time there and calls its tick. Threads that wait leave their deadlines
 * in a set under a mutex, so that AwaitWaiter can tell a test which time to step to.
 */
#include "data/edit/Clock.h"

#include <algorithm>

namespace qs {

class ManualClock::ManualTimer final : public Clock::Timer {
 public:
  ManualTimer(ManualClock* clock, Tick tick, bool repeat)
      : clock_(clock), tick_(std::move(tick)), repeat_(repeat) {
    clock_->timers_.push_back(this);
  }
  ~ManualTimer() override {
    if (clock_) std::erase(clock_->timers_, this);
  }
  void Start(std::chrono::milliseconds interval) override {
    interval_ = interval;
    due_ = (clock_ ? clock_->Elapsed() : std::chrono::milliseconds(0)) + interval;
    active_ = true;
  }
  void Stop() override { active_ = false; }
  bool IsActive() const override { return active_; }
  std::chrono::milliseconds Interval() const override { return interval_; }

  ManualClock* clock_;
  Tick tick_;
  bool repeat_;
  bool active_ = false;
  std::chrono::milliseconds interval_{0};
  std::chrono::milliseconds due_{0};
};

ManualClock::ManualClock() = default;

ManualClock::~ManualClock() {
  // A timer may outlive the clock: with a null pointer its destructor and Start leave the clock
  // alone.
  for (ManualTimer* t : timers_) t->clock_ = nullptr;
}

std::unique_ptr<Clock::Timer> ManualClock::MakeTimer(Tick tick, bool repeat) {
  return std::make_unique<ManualTimer>(this, std::move(tick), repeat);
}

void ManualClock::Advance(std::chrono::milliseconds by) {
  const std::chrono::milliseconds end = Elapsed() + by;
  for (;;) {
    // A tick may start, stop or delete timers: look again after each.
    ManualTimer* next = nullptr;
    for (ManualTimer* t : timers_)
      if (t->active_ && t->due_ <= end && (!next || t->due_ < next->due_)) next = t;
    if (!next) break;
    nowMs_ = std::max(Elapsed(), next->due_).count();
    // The next due time counts from the last one, not from end: an interval of 30 advanced by 100
    // ticks at 30, 60 and 90. An interval of 0 would stay due and hold this loop, so it ticks
    // once.
    if (next->repeat_ && next->interval_.count() > 0)
      next->due_ += next->interval_;
    else
      next->active_ = false;
    // A copy, since the tick may delete its own timer and with it the function being run.
    Tick tick = next->tick_;
    tick();
  }
  nowMs_ = end.count();
}

void ManualClock::AdvanceTo(TimePoint t) {
  // Rounded up: 2.3 ms to go steps by 3, where 2 would stop short of t.
  const auto by = std::chrono::ceil<std::chrono::milliseconds>(t - Now());
  if (by.count() > 0) Advance(by);
}

WaitClock::Duration ManualClock::Slice(TimePoint deadline) const {
  if (Now() >= deadline) return Duration::zero();
  // Short enough that a step is seen at once, long enough not to spin.
  return std::chrono::milliseconds(2);
}

std::optional<WaitClock::TimePoint> ManualClock::AwaitWaiter(std::chrono::milliseconds within) {
  std::unique_lock<std::mutex> lock(waitMutex_);
  if (!waitersChanged_.wait_for(lock, within, [this] { return !waiting_.empty(); }))
    return std::nullopt;
  return *waiting_.begin();
}

void ManualClock::Enter(TimePoint deadline) {
  {
    std::lock_guard<std::mutex> lock(waitMutex_);
    waiting_.insert(deadline);
  }
  waitersChanged_.notify_all();
}

void ManualClock::Leave(TimePoint deadline) {
  std::lock_guard<std::mutex> lock(waitMutex_);
  // Erasing by iterator takes out one entry; erasing by value would drop other waiters with the
  // same deadline.
  waiting_.erase(waiting_.find(deadline));
}

}  // namespace qs
