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
    due_ = (clock_ ? clock_->now_ : std::chrono::milliseconds(0)) + interval;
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
  for (ManualTimer* t : timers_) t->clock_ = nullptr;
}

std::unique_ptr<Clock::Timer> ManualClock::MakeTimer(Tick tick, bool repeat) {
  return std::make_unique<ManualTimer>(this, std::move(tick), repeat);
}

void ManualClock::Advance(std::chrono::milliseconds by) {
  const std::chrono::milliseconds end = now_ + by;
  for (;;) {
    // A tick may start, stop or delete timers: look again after each.
    ManualTimer* next = nullptr;
    for (ManualTimer* t : timers_)
      if (t->active_ && t->due_ <= end && (!next || t->due_ < next->due_)) next = t;
    if (!next) break;
    now_ = std::max(now_, next->due_);
    if (next->repeat_ && next->interval_.count() > 0)
      next->due_ += next->interval_;
    else
      next->active_ = false;
    Tick tick = next->tick_;
    tick();
  }
  now_ = end;
}

}  // namespace qs
