#pragma once
// The virtual QS as a server sees it: the instrument, the lock around it, and where
// the lines of what it receives and answers go.
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "synth/VirtualQS.h"

namespace qs {

class ServedSynth {
 public:
  using Log = std::function<void(const std::string&)>;
  explicit ServedSynth(Log log = nullptr) : log_(std::move(log)) {}

  // Runs f on the instrument under its lock.
  void With(const std::function<void(VirtualQS&)>& f) {
    std::lock_guard<std::mutex> lock(mutex_);
    f(synth_);
  }
  // Handles one received message and logs it; returns what to send back.
  // whileSending: it arrived while the last reply was still going out.
  std::vector<VirtualQS::Reply> Receive(const std::vector<std::uint8_t>& msg,
                                        bool whileSending = false);
  std::chrono::microseconds WireTime(std::size_t bytes);
  void LogLine(const std::string& line) {
    if (log_) log_(line);
  }
  // Logs a reply as it leaves.
  void LogSent(const std::vector<std::uint8_t>& bytes);

 private:
  std::mutex mutex_;
  VirtualQS synth_;
  Log log_;
};

// Sleeps for d, in short steps, unless stop becomes true. False when stopped.
bool SleepUnlessStopped(std::chrono::microseconds d, const std::atomic<bool>& stop);
// Asks the kernel to wake the calling thread on time rather than up to 50 us late,
// which paced replies would otherwise add to every exchange.
void WakeOnTime();
// Sleeps until t, in short steps, unless stop becomes true. False when stopped.
bool SleepUntilUnlessStopped(std::chrono::steady_clock::time_point t,
                             const std::atomic<bool>& stop);

}  // namespace qs
