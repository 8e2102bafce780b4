/*
 * Messages enter through Push, which files each by the time it becomes ready, and leave through
 * TakeLocked, which FirstItem and WaitFirstItem call with the mutex already held. Push and Close
 * change the state under the lock and then wake every waiter, which looks at the queue again
 * before it decides. The discards drop entries unread.
 */
#include "app/link/MidiReceiver.h"

#include <algorithm>
#include <cstring>

namespace qs {

void MidiReceiver::SystemExclusive(const std::uint8_t* data, std::size_t len) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(len + 2);
  bytes.push_back(0xF0);
  bytes.insert(bytes.end(), data, data + len);
  bytes.push_back(0xF7);
  Push(std::move(bytes));
}

void MidiReceiver::Push(std::vector<std::uint8_t> bytes, WaitClock::TimePoint readyAt) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (closed_) return;
    // A reply still on its way counts as an arrival at readyAt: pushed at 100 ms for 130 ms, it
    // makes a quiet wait of 50 ms last until 180, not 150.
    lastArrival_ = std::max({lastArrival_, clock_.Now(), readyAt});
    // Equal times keep their order of arrival: with entries at 10, 20 and 20, a new 20 goes last
    // and a 15 goes second.
    auto at = std::upper_bound(queue_.begin(), queue_.end(), readyAt,
                               [](WaitClock::TimePoint t, const Entry& e) { return t < e.readyAt; });
    queue_.insert(at, Entry{std::move(bytes), readyAt});
  }
  arrived_.notify_all();
}

MidiReceiver::Result MidiReceiver::TakeLocked(std::uint8_t* dst, std::size_t capacity) {
  if (queue_.empty() || queue_.front().readyAt > clock_.Now()) return kEmpty;
  // Taken off before it is checked, so that a broken entry cannot block those behind it.
  std::vector<std::uint8_t> bytes = std::move(queue_.front().bytes);
  queue_.pop_front();
  if (bytes.empty() || bytes[0] != 0xF0) return kBroken;
  std::size_t len = 0;
  for (std::size_t i = 1; i < bytes.size(); ++i) {
    // F7 has its top bit set too, so it is tested before the status check. F0 10 20 F7 gives len
    // 4; F0 10 90 F7 is broken.
    if (bytes[i] == 0xF7) {
      len = i + 1;
      break;
    }
    if (bytes[i] & 0x80) return kBroken;
  }
  if (len == 0 || len > capacity) return kBroken;
  std::memcpy(dst, bytes.data(), len);
  return kOk;
}

MidiReceiver::Result MidiReceiver::FirstItem(std::uint8_t* dst, std::size_t capacity) {
  std::lock_guard<std::mutex> lock(mutex_);
  return TakeLocked(dst, capacity);
}

MidiReceiver::Result MidiReceiver::WaitFirstItem(std::uint8_t* dst, std::size_t capacity,
                                                 WaitClock::TimePoint deadline) {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    const Result r = TakeLocked(dst, capacity);
    if (r != kEmpty) return r;
    if (closed_) return kClosed;
    if (clock_.Slice(deadline) <= WaitClock::Duration::zero()) return kEmpty;
    // Wake for a new arrival, for the next entry that becomes ready, or at the deadline;
    // a stepped clock sees the earlier of the last two as this wait's end.
    const auto until = queue_.empty() ? deadline : std::min(deadline, queue_.front().readyAt);
    WaitClock::Waiting waiting(clock_, until);
    arrived_.wait_for(lock, clock_.Slice(until));
  }
}

void MidiReceiver::Close() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    closed_ = true;
    queue_.clear();
  }
  arrived_.notify_all();
}

void MidiReceiver::DiscardReady() {
  std::lock_guard<std::mutex> lock(mutex_);
  const auto now = clock_.Now();
  while (!queue_.empty() && queue_.front().readyAt <= now) queue_.pop_front();
}

void MidiReceiver::DiscardAll() {
  std::lock_guard<std::mutex> lock(mutex_);
  queue_.clear();
}

void MidiReceiver::DiscardUntilQuiet(std::chrono::milliseconds quiet, WaitClock::TimePoint limit) {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    // Emptied before each wait, so a non-empty queue afterwards means a new arrival.
    queue_.clear();
    const auto until = std::min(lastArrival_ + quiet, limit);
    // Ends at until, or on an arrival (which moves until on).
    if (closed_ || !clock_.WaitUntil(arrived_, lock, until, [&] { return closed_ || !queue_.empty(); }))
      return;
  }
}

std::size_t MidiReceiver::Size() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return queue_.size();
}

}  // namespace qs
