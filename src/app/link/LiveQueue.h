#pragma once
// The queue that live editing sends through: callers on the GUI thread post messages
// and return at once; one worker thread hands them to the link in order. While a
// control moves faster than the line carries its messages, a newer edit of a
// parameter replaces the one still waiting, so that only the latest value of each
// parameter waits. Standard library only.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "data/SynthLink.h"
#include "data/edit/LiveSender.h"

namespace qs {

class LiveQueue final : public LiveSender {
 public:
  // Failed is called on the worker thread.

  LiveQueue();
  ~LiveQueue();  // what still waits is dropped
  LiveQueue(const LiveQueue&) = delete;
  LiveQueue& operator=(const LiveQueue&) = delete;

  // The link the worker sends through (nullptr: nothing is sent, every send fails).
  // Returns once the worker no longer uses the previous link.
  void SetLink(SynthLink* link);

  // Queues SysEx messages sent back to back. key != 0: a waiting entry of the same
  // key is dropped for this one, which waits after everything queued so far (a dump
  // posted since must not overwrite the newer value). onFailure runs when a message
  // cannot be handed to the link (no connection).
  void Post(std::uint64_t key, std::vector<std::vector<std::uint8_t>> messages,
            Failed onFailure = nullptr) override;
  // Queues a short channel message (a note).
  void PostShort(std::vector<std::uint8_t> message, Failed onFailure = nullptr) override;
  // Runs task on the worker once everything queued before it has gone (a request
  // waiting for its reply). The task gets the link, or nullptr.
  void PostTask(Task task) override;
  // The same, keyed as Post is: a waiting task of the same key is dropped for this one.
  void PostTask(std::uint64_t key, Task task);

  // Waits until nothing waits or is being sent; false when timeout passed first.
  bool WaitIdle(std::chrono::milliseconds timeout);
  std::size_t Waiting() const;
  // Messages handed to the link, and entries replaced before they went.
  std::size_t SentCount() const;
  std::size_t ReplacedCount() const;

 private:
  struct Entry {
    std::uint64_t key = 0;
    bool isShort = false;
    std::vector<std::vector<std::uint8_t>> messages;
    Task task;
    Failed onFailure;
  };
  void Run();
  void Enqueue(Entry e);

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Entry> queue_;
  bool busy_ = false;
  bool stop_ = false;
  std::size_t sent_ = 0;
  std::size_t replaced_ = 0;
  // Held by the worker while it uses the link, so that SetLink can wait for it.
  std::mutex linkMutex_;
  SynthLink* link_ = nullptr;
  std::thread worker_;
};

}  // namespace qs
