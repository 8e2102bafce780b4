/*
 * Wraps a QTimer behind the clock interface, so ticks arrive through the event loop of the thread
 * that called MakeTimer. The caller owns each timer; the clock itself is one shared object.
 */
#include "controls/EventLoopClock.h"

#include <QTimer>

namespace {

class EventLoopTimer final : public qs::Clock::Timer {
 public:
  EventLoopTimer(qs::Clock::Tick tick, bool repeat) {
    timer_.setSingleShot(!repeat);
    // The connection holds the callback and ends with timer_, so destroying the timer also ends
    // its ticks.
    QObject::connect(&timer_, &QTimer::timeout, [tick = std::move(tick)] { tick(); });
  }
  void Start(std::chrono::milliseconds interval) override { timer_.start(interval); }
  void Stop() override { timer_.stop(); }
  bool IsActive() const override { return timer_.isActive(); }
  std::chrono::milliseconds Interval() const override { return timer_.intervalAsDuration(); }

 private:
  QTimer timer_;
};

}  // namespace

std::unique_ptr<qs::Clock::Timer> EventLoopClock::MakeTimer(Tick tick, bool repeat) {
  return std::make_unique<EventLoopTimer>(std::move(tick), repeat);
}

EventLoopClock& EventLoopClock::Instance() {
  static EventLoopClock clock;
  return clock;
}
