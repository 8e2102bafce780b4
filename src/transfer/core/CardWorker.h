#pragma once
// One worker thread ("Card Thread") per started card transfer, with the cancel flag
// that a window sets and the engine polls between blocks.
#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

#include "transfer/core/CardTransfer.h"

namespace qs {

class CardWorker {
 public:
  using Job = std::function<CardResult(CardEngine&)>;

  CardWorker() = default;
  ~CardWorker();  // cancels a running transfer and waits for it to end
  CardWorker(const CardWorker&) = delete;
  CardWorker& operator=(const CardWorker&) = delete;

  // Clears the cancel flag and runs the job on a new thread with an engine over link
  // that reports to report; done, when given, is called on that thread with the
  // result as its last act. False (and nothing started) while a transfer runs.
  bool Start(SynthLink& link, CardReport& report, Job job,
             std::function<void(const CardResult&)> done = {});
  void Cancel() { cancel_.store(true); }
  bool Running() const { return running_.load(); }
  // Blocks until the current transfer (if any) has ended; returns its result.
  CardResult Wait();

 private:
  std::atomic<bool> cancel_{false};
  std::atomic<bool> running_{false};
  std::mutex resultMutex_;
  CardResult result_;
  std::thread thread_;
};

}  // namespace qs
