/*
 * Runs one TransferEngine transfer at a time on its own thread and keeps the result for Wait.
 */
#include "transfer/core/TransferWorker.h"

#include <pthread.h>

namespace qs {

TransferWorker::~TransferWorker() { Wait(); }

bool TransferWorker::Start(FourCC kind, FourCC choice, SynthLink& link,
                           TransferLibrary& library, std::function<void(int)> done) {
  if (running_.load()) return false;
  // The previous transfer's thread has finished but may still be joinable, and assigning over a
  // joinable std::thread terminates the program.
  if (thread_.joinable()) thread_.join();
  cancel_.store(false);
  running_.store(true);
  // link and library are captured by reference and must outlive the thread.
  thread_ = std::thread([this, kind, choice, &link, &library, done = std::move(done)] {
    pthread_setname_np(pthread_self(),
                       kind == kTransferToQS ? "Sending Thread" : "Getting Thread");
    TransferEngine engine(link, library, cancel_);
    int result = kind == kTransferToQS ? engine.SendingThread(choice)
                                       : engine.GettingThread(choice);
    result_.store(result);
    running_.store(false);
    if (done) done(result);
  });
  return true;
}

int TransferWorker::Wait() {
  if (thread_.joinable()) thread_.join();
  return result_.load();
}

}  // namespace qs
