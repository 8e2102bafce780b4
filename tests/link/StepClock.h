#pragma once
// Steps a ManualClock for a wait running on another thread: each step goes to the
// deadline of whoever waits at that moment, so the waiter's own deadline ends its
// wait however late the thread got there.
#include <chrono>
#include <future>

#include "data/edit/Clock.h"

namespace qs {

// Steps until f is ready (false when it is not within a real time that only a hang
// exceeds).
template <class T>
bool StepUntilReady(ManualClock& clock, std::future<T>& f,
                    std::chrono::seconds within = std::chrono::seconds(30)) {
  const auto giveUp = std::chrono::steady_clock::now() + within;
  while (f.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) {
    if (std::chrono::steady_clock::now() >= giveUp) return false;
    if (auto deadline = clock.AwaitWaiter(std::chrono::milliseconds(10))) clock.AdvanceTo(*deadline);
  }
  return true;
}

}  // namespace qs
