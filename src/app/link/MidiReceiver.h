#pragma once
// The queue of SysEx messages that arrive from the instrument, oldest first. The
// MIDI port's delivery thread (or the virtual QS) appends; the receiving thread
// takes, waiting on a condition variable up to its deadline so that a reply is
// returned as soon as it arrives. Deadlines, the quiet wait and the moment an entry
// becomes ready (a reply of the in-process instrument still on its way) all count on
// the clock the queue is given.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

#include "data/edit/WaitClock.h"

namespace qs {

class MidiReceiver {
 public:
  explicit MidiReceiver(WaitClock& clock = WaitClock::Real()) : clock_(clock) {}
  WaitClock& Deadlines() const { return clock_; }

  // The bytes between F0 and F7 (exclusive), as a MIDI port hands them over.
  void SystemExclusive(const std::uint8_t* data, std::size_t len);
  // A message as it came off the wire, ready at once, or from readyAt on (on the
  // queue's clock). Entries are kept in the order in which they become ready.
  void Push(std::vector<std::uint8_t> bytes) { Push(std::move(bytes), clock_.Now()); }
  void Push(std::vector<std::uint8_t> bytes, WaitClock::TimePoint readyAt);

  enum Result { kOk = 0, kEmpty = -1, kBroken = -2, kClosed = -3 };
  // Removes the oldest ready entry and copies it into dst. kEmpty when none is
  // ready; kBroken (the entry is dropped) when it is no whole message (no F7, a
  // status byte inside) or does not fit in capacity.
  Result FirstItem(std::uint8_t* dst, std::size_t capacity);
  // The same, waiting until an entry is ready or the deadline (on the queue's clock)
  // passes; kClosed once the port has gone.
  Result WaitFirstItem(std::uint8_t* dst, std::size_t capacity, WaitClock::TimePoint deadline);

  // The port is gone: the queue takes nothing more, and waits end at once.
  void Close();

  // Drops the entries that are ready now.
  void DiscardReady();
  // Drops every entry, also those not ready yet (replies of the in-process instrument
  // still on their paced way).
  void DiscardAll();
  // Drops what comes until nothing has come for quiet (counted from the last arrival,
  // or from the queue's making), or until limit (on the queue's clock).
  void DiscardUntilQuiet(std::chrono::milliseconds quiet, WaitClock::TimePoint limit);
  std::size_t Size() const;

 private:
  Result TakeLocked(std::uint8_t* dst, std::size_t capacity);

  struct Entry {
    std::vector<std::uint8_t> bytes;
    WaitClock::TimePoint readyAt;  // on the queue's clock
  };
  WaitClock& clock_;
  mutable std::mutex mutex_;
  std::condition_variable arrived_;
  std::deque<Entry> queue_;
  bool closed_ = false;
  // On the queue's clock.
  WaitClock::TimePoint lastArrival_ = clock_.Now();
};

}  // namespace qs
