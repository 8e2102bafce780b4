/*
 * Sends messages and runs tasks on a worker thread, one entry after another, so that posting does
 * not wait for the link. Posts end in Enqueue, which appends an entry; Run takes the front one and
 * works through it. mutex_ guards the queue, the flags and the counters, while linkMutex_ is held
 * as long as an entry uses the link.
 */
#include "app/link/LiveQueue.h"

#include <algorithm>

namespace qs {

LiveQueue::LiveQueue() : worker_([this] { Run(); }) {}

// Waiting entries are dropped without their onFailure; the one in hand is finished first, as join
// waits for it.
LiveQueue::~LiveQueue() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
    queue_.clear();
  }
  changed_.notify_all();
  worker_.join();
}

// Waits for the entry in hand, so the worker no longer uses the old link once this returns. A task
// must not call it: linkMutex_ is held while it runs.
void LiveQueue::SetLink(SynthLink* link) {
  std::lock_guard<std::mutex> lock(linkMutex_);
  link_ = link;
}

void LiveQueue::Enqueue(Entry e) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Entries with key 0 are neither replaced nor replace others. With key 5 and then a dump
    // waiting, a new key 5 leaves the dump first and itself last.
    auto waiting = e.key == 0 ? queue_.end()
                              : std::find_if(queue_.begin(), queue_.end(),
                                             [&](const Entry& q) { return q.key == e.key; });
    // The older entry goes and the newer one waits last: what was queued between them
    // (a whole dump of the record) must not overtake the newer value.
    if (waiting != queue_.end()) {
      queue_.erase(waiting);
      ++replaced_;
    }
    queue_.push_back(std::move(e));
  }
  changed_.notify_all();
}

void LiveQueue::Post(std::uint64_t key, std::vector<std::vector<std::uint8_t>> messages,
                     Failed onFailure) {
  Entry e;
  e.key = key;
  e.messages = std::move(messages);
  e.onFailure = std::move(onFailure);
  Enqueue(std::move(e));
}

void LiveQueue::PostShort(std::vector<std::uint8_t> message, Failed onFailure) {
  Entry e;
  e.isShort = true;
  e.messages.push_back(std::move(message));
  e.onFailure = std::move(onFailure);
  Enqueue(std::move(e));
}

void LiveQueue::PostTask(Task task) { PostTask(0, std::move(task)); }

void LiveQueue::PostTask(std::uint64_t key, Task task) {
  Entry e;
  e.key = key;
  e.task = std::move(task);
  Enqueue(std::move(e));
}

void LiveQueue::Run() {
  for (;;) {
    Entry e;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      busy_ = false;
      changed_.notify_all();
      changed_.wait(lock, [this] { return stop_ || !queue_.empty(); });
      if (stop_) return;
      e = std::move(queue_.front());
      queue_.pop_front();
      // Set under the same lock as the removal, or WaitIdle could see an empty queue with this
      // entry still unsent.
      busy_ = true;
    }
    bool failed = false;
    std::size_t sent = 0;
    {
      std::lock_guard<std::mutex> lock(linkMutex_);
      if (e.task) {
        e.task(link_);
      } else {
        for (const auto& m : e.messages) {
          const int r = link_ == nullptr ? -1
                        : e.isShort      ? link_->SendShortToQS(m.data(), m.size())
                                         : link_->SendSysExToQS(m.data());
          // When the second of three messages fails, sent stays at 1 and the third is not tried.
          if (r != 0) {
            failed = true;
            break;
          }
          ++sent;
        }
      }
    }
    {
      std::lock_guard<std::mutex> lock(mutex_);
      sent_ += sent;
    }
    // Called with neither lock held, so it may post again or change the link.
    if (failed && e.onFailure) e.onFailure();
  }
}

bool LiveQueue::WaitIdle(std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> lock(mutex_);
  return changed_.wait_for(lock, timeout, [this] { return queue_.empty() && !busy_; });
}

std::size_t LiveQueue::Waiting() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return queue_.size();
}

std::size_t LiveQueue::SentCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return sent_;
}

std::size_t LiveQueue::ReplacedCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return replaced_;
}

}  // namespace qs
