#pragma once
// One worker thread per started transfer ("Sending Thread" or "Getting Thread"),
// with the cancel flag that the window sets and the worker polls between steps.
#include <atomic>
#include <functional>
#include <thread>

#include "transfer/core/TransferEngine.h"

namespace qs {

class TransferWorker {
 public:
  TransferWorker() = default;
  ~TransferWorker();  // waits for a running transfer to end
  TransferWorker(const TransferWorker&) = delete;
  TransferWorker& operator=(const TransferWorker&) = delete;

  // Clears the cancel flag and runs one transfer of that kind (kTransferToQS or
  // kTransferFromQS) and choice on a new thread; done, when given, is called on that
  // thread with the result as its last act. Returns false (and starts nothing) while
  // a transfer runs.
  bool Start(FourCC kind, FourCC choice, SynthLink& link, TransferLibrary& library,
             std::function<void(int)> done = {});
  void Cancel() { cancel_.store(true); }
  bool Canceled() const { return cancel_.load(); }
  bool Running() const { return running_.load(); }
  // Blocks until the current transfer (if any) has ended; returns its result.
  int Wait();

 private:
  std::atomic<bool> cancel_{false};
  std::atomic<bool> running_{false};
  std::atomic<int> result_{kResultOK};
  std::thread thread_;
};

}  // namespace qs
