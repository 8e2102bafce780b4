#pragma once
// Where the editors' timers get their time: the refresh periods of Direct Edit and the
// hold of its test note. The application's clock runs on the event loop; a test hands
// a ManualClock and steps it, so that nothing waits for a real second.
// Standard library only.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace qs {

class Clock {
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
// their due times, each at its time.
class ManualClock final : public Clock {
 public:
  ManualClock();
  ~ManualClock() override;
  std::unique_ptr<Timer> MakeTimer(Tick tick, bool repeat) override;
  void Advance(std::chrono::milliseconds by);
  std::chrono::milliseconds Now() const { return now_; }

 private:
  class ManualTimer;
  std::chrono::milliseconds now_{0};
  std::vector<ManualTimer*> timers_;
};

}  // namespace qs
