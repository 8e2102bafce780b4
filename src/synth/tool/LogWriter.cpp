#include "synth/tool/LogWriter.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

namespace qs {

namespace {

constexpr std::chrono::milliseconds kBatchTime{10};

// False once the log refuses bytes for good (its reader has gone).
bool WriteAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n > 0) {
      done += std::size_t(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && errno == EAGAIN) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

LogWriter::LogWriter(int fd, std::size_t capacity)
    : state_(std::make_shared<State>()), capacity_(capacity) {
  std::thread(&LogWriter::Run, state_, fd).detach();
}

LogWriter::~LogWriter() {
  std::unique_lock<std::mutex> lock(state_->mutex);
  state_->stop = true;
  state_->changed.notify_all();
  state_->changed.wait_for(lock, std::chrono::milliseconds(500), [this] { return state_->done; });
}

void LogWriter::Line(std::string line) {
  {
    std::lock_guard<std::mutex> lock(state_->mutex);
    if (state_->lines.size() >= capacity_) {
      ++state_->dropped;
      ++state_->untold;
      return;
    }
    state_->lines.push_back(std::move(line));
    if (state_->lines.size() > 1) return;  // the writer knows there are lines
  }
  state_->changed.notify_all();
}

std::uint64_t LogWriter::Dropped() const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  return state_->dropped;
}

void LogWriter::Run(std::shared_ptr<State> state, int fd) {
  bool open = true;
  for (;;) {
    std::string text;
    {
      std::unique_lock<std::mutex> lock(state->mutex);
      state->changed.wait(lock, [&] { return state->stop || !state->lines.empty() || state->untold > 0; });
      if (state->lines.empty() && state->untold == 0) break;  // stopped, all written
      // Lines go out in batches, a few ms apart: a wake-up and a write per line would
      // cost the serving thread the time its pacing needs.
      if (!state->stop) {
        state->changed.wait_for(lock, kBatchTime, [&] { return state->stop; });
      }
      // Everything waiting goes in one write.
      while (!state->lines.empty()) {
        text += state->lines.front();
        text += '\n';
        state->lines.pop_front();
      }
      if (state->untold > 0) {
        text += "(" + std::to_string(state->untold) +
                " lines of this log were dropped: it was not read fast enough)\n";
        state->untold = 0;
      }
    }
    if (open) open = WriteAll(fd, text);
  }
  std::lock_guard<std::mutex> lock(state->mutex);
  state->done = true;
  state->changed.notify_all();
}

}  // namespace qs
