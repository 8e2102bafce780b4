#pragma once
// The refresh of an editor's record: every period the window's whole record goes to
// the instrument ("Every 5 seconds"). A tick whose send fails stops the refresh and
// says so once (its owner tells the user and marks "Never" again), so that a lost
// connection does not raise an alert at every tick. The ticks run on a Clock (a test
// steps a ManualClock). Standard library only.
#include <functional>
#include <memory>

#include "data/edit/Clock.h"

namespace qs {

class RefreshPulse {
 public:
  using Send = std::function<int()>;  // 0: sent
  using Failed = std::function<void()>;

  RefreshPulse(Clock& clock, Send send, Failed failed);
  // Ticks on another clock from now on; the refresh stops.
  void SetClock(Clock& clock);
  // Ticks every microseconds (rounded down to milliseconds); 0 stops.
  void SetPeriod(long microseconds);
  long Period() const { return period_; }
  Clock::Timer* Timer() const { return timer_.get(); }

 private:
  void Tick();

  Send send_;
  Failed failed_;
  std::unique_ptr<Clock::Timer> timer_;
  long period_ = 0;
};

}  // namespace qs
