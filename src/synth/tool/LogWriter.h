#pragma once
// The virtual QS's log, written by a thread of its own: the serving thread only hands
// lines over and never waits for the reader of the log (a pipe nobody empties, a
// stopped terminal). When the log cannot keep up, lines are dropped and counted, and
// the count is written once the log takes lines again.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>

namespace qs {

class LogWriter {
 public:
  // Writes to the descriptor fd (not closed) keeping at most capacity lines waiting.
  explicit LogWriter(int fd, std::size_t capacity = 2048);
  // Writes what waits if the log takes it within a moment; otherwise leaves it (the
  // writing thread, stuck in its write, goes with the process).
  ~LogWriter();
  LogWriter(const LogWriter&) = delete;
  LogWriter& operator=(const LogWriter&) = delete;

  // Never blocks.
  void Line(std::string line);
  std::uint64_t Dropped() const;

 private:
  struct State {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::string> lines;
    std::uint64_t dropped = 0;      // in all
    std::uint64_t untold = 0;       // not yet reported in the log
    bool stop = false;
    bool done = false;
  };
  static void Run(std::shared_ptr<State> state, int fd);

  std::shared_ptr<State> state_;
  std::size_t capacity_;
};

}  // namespace qs
