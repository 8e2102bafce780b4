#pragma once
// Work that may never return (a call into a MIDI system whose server is frozen) run
// on a thread of its own, so that the caller waits for it only up to a deadline. The
// thread is left to finish by itself; what it returns late is dropped with its state.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "data/edit/WaitClock.h"

namespace qs {

template <class T>
class Background {
 public:
  // Starts f at once on a detached thread.
  explicit Background(std::function<T()> f) : state_(std::make_shared<State>()) {
    std::thread([state = state_, f = std::move(f)]() mutable {
      T value = f();
      std::lock_guard<std::mutex> lock(state->mutex);
      state->value = std::move(value);
      state->cv.notify_all();
    }).detach();
  }

  bool Done() const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->value.has_value();
  }
  // The result once there is one by the deadline (on clock); nullopt otherwise.
  std::optional<T> WaitUntil(WaitClock& clock, WaitClock::TimePoint deadline) {
    std::unique_lock<std::mutex> lock(state_->mutex);
    clock.WaitUntil(state_->cv, lock, deadline, [this] { return state_->value.has_value(); });
    return state_->value;
  }
  std::optional<T> WaitUntil(std::chrono::steady_clock::time_point deadline) {
    return WaitUntil(WaitClock::Real(), deadline);
  }
  std::optional<T> Take() {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->value;
  }

 private:
  struct State {
    std::mutex mutex;
    std::condition_variable cv;
    std::optional<T> value;
  };
  std::shared_ptr<State> state_;
};

}  // namespace qs
