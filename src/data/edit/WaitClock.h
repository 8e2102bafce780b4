#pragma once
// Where waits with a deadline get their time: a receive waiting for a reply, a line
// waiting for a byte or for room, a call into a MIDI system that may never return.
// The default runs on the steady clock. A test hands a ManualClock instead, steps it
// once the waiter is there, and the wait ends without a real second passing.
// Standard library only.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace qs {

class WaitClock {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;
  using Duration = std::chrono::steady_clock::duration;

  // The steady clock, for every wait nobody hands a clock to.
  static WaitClock& Real();

  virtual ~WaitClock() = default;
  virtual TimePoint Now() const { return std::chrono::steady_clock::now(); }
  // How long one real wait for something from outside (bytes on a line, a notify)
  // may last before the waiter looks at Now() again; zero once deadline has passed.
  virtual Duration Slice(TimePoint deadline) const;

  // Held for the length of one wait, so that a test can see who waits until when.
  class Waiting {
   public:
    Waiting(WaitClock& clock, TimePoint deadline) : clock_(clock), deadline_(deadline) {
      clock_.Enter(deadline_);
    }
    ~Waiting() { clock_.Leave(deadline_); }
    Waiting(const Waiting&) = delete;
    Waiting& operator=(const Waiting&) = delete;

   private:
    WaitClock& clock_;
    TimePoint deadline_;
  };

  // Waits on cv (lock held) until done() holds or the deadline passes: done()'s last
  // value. Whoever changes what done() looks at notifies cv.
  template <class Done>
  bool WaitUntil(std::condition_variable& cv, std::unique_lock<std::mutex>& lock,
                 TimePoint deadline, Done done) {
    Waiting waiting(*this, deadline);
    while (!done()) {
      const Duration slice = Slice(deadline);
      if (slice <= Duration::zero()) return done();
      cv.wait_for(lock, slice);
    }
    return true;
  }
  // A wait that nothing ends early (a message on a paced wire, a pause between
  // tries): on the steady clock, a sleep; on a stepped clock, until it is stepped there.
  void SleepUntil(TimePoint until);

  // The same for a state nobody notifies of (a ring buffer another thread empties, a
  // library that refuses until its buffer drains): done() is looked at again after each
  // pause() (never past the deadline, and at the deadline once more).
  template <class Done, class Pause>
  bool PollUntil(TimePoint deadline, Done done, Pause pause) {
    if (done()) return true;  // no wait at all
    Waiting waiting(*this, deadline);
    while (!done()) {
      const Duration slice = std::min<Duration>(Slice(deadline), pause());
      if (slice <= Duration::zero()) return done();
      std::this_thread::sleep_for(slice);
    }
    return true;
  }

 protected:
  virtual void Enter(TimePoint) {}
  virtual void Leave(TimePoint) {}
};

}  // namespace qs
