#pragma once
// Steps a ManualClock for waits running on other threads: each step goes to the
// deadline of whoever waits at that moment, so the waiter's own deadline ends its
// wait however late the thread got there. Three ways: until one call has ended, for a
// call that must end at its deadline and not before, or for every wait while a
// ClockStepper lives.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <source_location>
#include <string>
#include <thread>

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

// For a call on another thread (f) that only its deadline ends: the first wait on the
// clock is span from now (between atLeast and atMost when the test cannot know it to
// the microsecond), a millisecond short of it the call still waits, and stepped to it
// the call ends (a line that brought bytes meanwhile waits again: each further wait is
// stepped to its own deadline). Adds a failure at the caller's line otherwise; true
// when all held. f is ready on return whatever happened, unless the call hangs.
template <class T>
bool ExpectFailsAtDeadline(ManualClock& clock, std::future<T>& f, WaitClock::Duration atLeast,
                           WaitClock::Duration atMost,
                           std::source_location where = std::source_location::current()) {
  using namespace std::chrono_literals;
  auto fail = [&](const std::string& what) {
    ADD_FAILURE_AT(where.file_name(), int(where.line())) << what;
    StepUntilReady(clock, f);
    return false;
  };
  const auto deadline = clock.AwaitWaiter();
  if (!deadline) return fail("nothing waited on the clock");
  const auto us = [](WaitClock::Duration d) {
    return std::to_string(std::chrono::duration_cast<std::chrono::microseconds>(d).count()) + " us";
  };
  const auto span = *deadline - clock.Now();
  if (span < atLeast || span > atMost)
    return fail("the deadline is " + us(span) + " away, not " +
                (atLeast == atMost ? us(atLeast) : "within " + us(atLeast) + ".." + us(atMost)));
  if (span > 1ms) {
    clock.AdvanceTo(*deadline - 1ms);
    if (f.wait_for(20ms) == std::future_status::ready) return fail("ended before its deadline");
  }
  clock.AdvanceTo(*deadline);
  if (!StepUntilReady(clock, f)) return fail("still waiting after its deadline");
  return true;
}

template <class T>
bool ExpectFailsAtDeadline(ManualClock& clock, std::future<T>& f, WaitClock::Duration span,
                           std::source_location where = std::source_location::current()) {
  return ExpectFailsAtDeadline(clock, f, span, span, where);
}

// For as long as it lives, steps the clock on a thread of its own to the deadline of
// whoever waits on it: for calls whose every wait ends on a deadline or on a reply
// already queued on the same clock (the in-process instrument's), made on threads
// that cannot step it themselves (an event loop, a transfer's worker). Never for
// bytes that arrive in real time: a step would pass them by.
class ClockStepper {
 public:
  explicit ClockStepper(ManualClock& clock)
      : thread_([this, &clock] {
          while (!stop_) {
            const auto deadline = clock.AwaitWaiter(std::chrono::milliseconds(10));
            if (!deadline) continue;
            if (*deadline > clock.Now())
              clock.AdvanceTo(*deadline);
            else  // stepped there already: the waiter is on its way out
              std::this_thread::sleep_for(std::chrono::microseconds(200));
          }
        }) {}
  ~ClockStepper() {
    stop_ = true;
    thread_.join();
  }
  ClockStepper(const ClockStepper&) = delete;
  ClockStepper& operator=(const ClockStepper&) = delete;

 private:
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace qs
