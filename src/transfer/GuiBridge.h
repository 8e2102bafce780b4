#pragma once
// Lets a worker run a function on the thread of a QObject (the GUI thread) and wait
// for it, holding no lock while it waits. Unlike a blocking queued call, the wait can
// be given up: once Close() has run (on the GUI thread, before the object goes), every
// waiting and later Run returns false without running its function.
#include <QMetaObject>
#include <QObject>
#include <QThread>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace qs {

class GuiBridge {
 public:
  explicit GuiBridge(QObject* context) : context_(context), state_(std::make_shared<State>()) {}

  template <class F>
  bool Run(F&& f) {
    if (QThread::currentThread() == context_->thread()) {
      if (Closed()) return false;
      f();
      return true;
    }
    auto call = std::make_shared<Call>();
    std::shared_ptr<State> state = state_;
    QMetaObject::invokeMethod(
        context_,
        [state, call, &f] {
          std::unique_lock<std::mutex> lock(state->mutex);
          if (state->closed) return;
          call->running = true;
          lock.unlock();
          f();  // the worker is still waiting, so f and what it refers to are alive
          lock.lock();
          call->done = true;
          state->cv.notify_all();
        },
        Qt::QueuedConnection);
    std::unique_lock<std::mutex> lock(state->mutex);
    // A function already running is waited for even after Close: it refers to the
    // caller's locals.
    state->cv.wait(lock, [&] { return call->done || (state->closed && !call->running); });
    return call->done;
  }

  void Close() {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->closed = true;
    state_->cv.notify_all();
  }

  bool Closed() const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->closed;
  }

 private:
  struct State {
    std::mutex mutex;
    std::condition_variable cv;
    bool closed = false;
  };
  struct Call {
    bool running = false;
    bool done = false;
  };
  QObject* context_;
  std::shared_ptr<State> state_;
};

}  // namespace qs
