/*
 * Runs one card job at a time on its own thread: Start launches it, the job's result is kept under
 * resultMutex_, and Wait joins the thread before handing that result out.
 */
#include "transfer/core/CardWorker.h"

#include <pthread.h>

namespace qs {

CardWorker::~CardWorker() {
  Cancel();
  Wait();
}

bool CardWorker::Start(SynthLink& link, CardReport& report, Job job,
                       std::function<void(const CardResult&)> done) {
  if (running_.load()) return false;
  if (thread_.joinable()) thread_.join();
  cancel_.store(false);
  running_.store(true);
  thread_ = std::thread([this, &link, &report, job = std::move(job), done = std::move(done)] {
    pthread_setname_np(pthread_self(), "Card Thread");
    CardEngine engine(link, cancel_, report);
    CardResult result = job(engine);
    {
      std::lock_guard<std::mutex> lock(resultMutex_);
      result_ = result;
    }
    // Cleared only after the result is stored, so a caller that sees Running() turn false finds
    // the new result.
    running_.store(false);
    if (done) done(result);
  });
  return true;
}

CardResult CardWorker::Wait() {
  if (thread_.joinable()) thread_.join();
  std::lock_guard<std::mutex> lock(resultMutex_);
  return result_;
}

}  // namespace qs
