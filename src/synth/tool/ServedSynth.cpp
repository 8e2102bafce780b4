/*
 * Passes each message to the instrument under one lock, logs outside that lock so a slow log
 * callback does not hold it, and provides waits that a stop flag can end early.
 */
#include "synth/tool/ServedSynth.h"

#ifdef __linux__
#include <sys/prctl.h>
#endif

#include <atomic>
#include <thread>

#include "synth/MessageLog.h"

namespace qs {

std::vector<VirtualQS::Reply> ServedSynth::Receive(const std::vector<std::uint8_t>& msg,
                                                   bool whileSending) {
  LogLine("received " + DescribeMessage(msg.data(), msg.size()));
  std::vector<VirtualQS::Reply> replies;
  int requests = 0;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // The count before and after tells requests from dumps: 7 then 8 is one request, so an empty
    // result is logged as unanswered.
    requests = synth_.requestCount;
    replies = synth_.Respond(msg.data(), msg.size(), whileSending);
    requests = synth_.requestCount - requests;
  }
  if (requests > 0 && replies.empty()) LogLine("answered nothing");
  return replies;
}

std::chrono::microseconds ServedSynth::WireTime(std::size_t bytes) {
  std::lock_guard<std::mutex> lock(mutex_);
  return synth_.WireTime(bytes);
}

void ServedSynth::LogSent(const std::vector<std::uint8_t>& bytes) {
  if (!bytes.empty() && bytes[0] == 0xF0)
    LogLine("answered " + DescribeMessage(bytes.data(), bytes.size()));
  else
    LogLine("sent " + std::to_string(bytes.size()) + " stray bytes");
}

void WakeOnTime() {
#ifdef __linux__
  // The slack is 1 ns and belongs to the calling thread, so the thread that sleeps must make this
  // call itself.
  prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
#endif
}

bool SleepUnlessStopped(std::chrono::microseconds d, const std::atomic<bool>& stop) {
  return SleepUntilUnlessStopped(std::chrono::steady_clock::now() + d, stop);
}

bool SleepUntilUnlessStopped(std::chrono::steady_clock::time_point until,
                             const std::atomic<bool>& stop) {
  // A stop already set gives false even when the moment has passed.
  while (!stop) {
    const auto left = until - std::chrono::steady_clock::now();
    if (left <= std::chrono::steady_clock::duration::zero()) return true;
    // With 50 ms left the steps are about 20, 20 and 10 ms, which bounds how late a stop is
    // noticed.
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
        left, std::chrono::milliseconds(20)));
  }
  return false;
}

}  // namespace qs
