#pragma once
// The queue of SysEx messages that arrive from the instrument, oldest first. The
// MIDI port's delivery thread (or the virtual QS) appends; the receiving thread
// takes, waiting on a condition variable up to its deadline so that a reply is
// returned as soon as it arrives.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

namespace qs {

class MidiReceiver {
 public:
  using Clock = std::chrono::steady_clock;

  // The bytes between F0 and F7 (exclusive), as a MIDI port hands them over.
  void SystemExclusive(const std::uint8_t* data, std::size_t len);
  // A message as it came off the wire, ready from readyAt on. Entries are kept in
  // the order in which they become ready.
  void Push(std::vector<std::uint8_t> bytes, Clock::time_point readyAt = Clock::now());

  enum Result { kOk = 0, kEmpty = -1, kBroken = -2, kClosed = -3 };
  // Removes the oldest ready entry and copies it into dst. kEmpty when none is
  // ready; kBroken (the entry is dropped) when it is no whole message (no F7, a
  // status byte inside) or does not fit in capacity.
  Result FirstItem(std::uint8_t* dst, std::size_t capacity);
  // The same, waiting until an entry is ready or the deadline passes; kClosed once the
  // port has gone.
  Result WaitFirstItem(std::uint8_t* dst, std::size_t capacity, Clock::time_point deadline);

  // The port is gone: the queue takes nothing more, and waits end at once.
  void Close();

  // Drops the entries that are ready now.
  void DiscardReady();
  // Drops every entry, also those not ready yet (replies of the in-process instrument
  // still on their paced way).
  void DiscardAll();
  // Drops what comes until nothing has come for quiet (counted from the last arrival,
  // or from the queue's making), or until limit.
  void DiscardUntilQuiet(std::chrono::milliseconds quiet, Clock::time_point limit);
  std::size_t Size() const;

 private:
  Result TakeLocked(std::uint8_t* dst, std::size_t capacity);

  struct Entry {
    std::vector<std::uint8_t> bytes;
    Clock::time_point readyAt;
  };
  mutable std::mutex mutex_;
  std::condition_variable arrived_;
  std::deque<Entry> queue_;
  bool closed_ = false;
  Clock::time_point lastArrival_ = Clock::now();
};

}  // namespace qs
