#pragma once
// Where the editors' timers get their time: the refresh periods of Direct Edit and the
// hold of its test note. The application's clock runs on the event loop; a test hands
// a ManualClock and steps it, so that nothing waits for a real second. The same
// ManualClock can stand in for the link's waits (WaitClock).
// Standard library only.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

#include "data/edit/WaitClock.h"

namespace qs {

class Clock : public WaitClock {
 public:
  using Tick = std::function<void()>;

  // A timer that calls its tick once, or every interval until stopped.
  class Timer {
   public:
    virtual ~Timer() = default;
    virtual void Start(std::chrono::milliseconds interval) = 0;
    virtual void Stop() = 0;
    virtual bool IsActive() const = 0;
    virtual std::chrono::milliseconds Interval() const = 0;
  };

  virtual ~Clock() = default;
  virtual std::unique_ptr<Timer> MakeTimer(Tick tick, bool repeat) = 0;
};

// Time moves only when Advance is called; the timers due meanwhile fire in order of
// their due times, each at its time. Timers belong to the thread that advances; waits
// may run on any thread, and look at the time again at least every few milliseconds.
class ManualClock final : public Clock {
 public:
  ManualClock();
  ~ManualClock() override;
  std::unique_ptr<Timer> MakeTimer(Tick tick, bool repeat) override;
  void Advance(std::chrono::milliseconds by);
  // Advances to t (at least to the next millisecond), when t is still to come.
  void AdvanceTo(TimePoint t);
  // Time since the clock was made.
  std::chrono::milliseconds Elapsed() const { return std::chrono::milliseconds(nowMs_.load()); }

  TimePoint Now() const override { return TimePoint{} + Elapsed(); }
  Duration Slice(TimePoint deadline) const override;

  // Waits (in real time, up to within) until some thread waits on this clock: the
  // earliest deadline of those waiting, or nullopt when nobody came.
  std::optional<TimePoint> AwaitWaiter(std::chrono::milliseconds within = std::chrono::seconds(20));

 protected:
  void Enter(TimePoint deadline) override;
  void Leave(TimePoint deadline) override;

 private:
  class ManualTimer;
  std::atomic<long long> nowMs_{0};
  std::vector<ManualTimer*> timers_;
  std::mutex waitMutex_;
  std::condition_variable waitersChanged_;
  std::multiset<TimePoint> waiting_;
};

}  // namespace qs
