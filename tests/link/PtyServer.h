#pragma once
// A pseudo-terminal for the serial tests: either served by the virtual QS on a thread
// (as the virtual-qs tool serves it), or left to the test, which writes and reads the
// master side itself.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "synth/tool/SerialServer.h"
#include "synth/tool/ServedSynth.h"

namespace qs {

class PtyServer {
 public:
  PtyServer() : server_(synth_) { ok_ = server_.OpenPty(); }
  ~PtyServer() { Stop(); }

  bool ok() const { return ok_; }
  const std::string& path() const { return server_.Path(); }
  ServedSynth& synth() { return synth_; }

  void Start() { thread_ = std::thread([this] { server_.Run(stop_); }); }
  void Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }

  // For tests that play the instrument themselves.
  void Write(const std::vector<std::uint8_t>& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::write(server_.MasterFd(), bytes.data() + done, bytes.size() - done);
      if (n > 0) done += std::size_t(n);
      else {
        pollfd p{server_.MasterFd(), POLLOUT, 0};
        poll(&p, 1, 100);
      }
    }
  }
  // Reads what has come until the line stays silent for quiet.
  std::vector<std::uint8_t> ReadUntilQuiet(std::chrono::milliseconds quiet) {
    std::vector<std::uint8_t> out;
    std::uint8_t buf[4096];
    for (;;) {
      pollfd p{server_.MasterFd(), POLLIN, 0};
      if (poll(&p, 1, int(quiet.count())) <= 0) return out;
      const ssize_t n = ::read(server_.MasterFd(), buf, sizeof buf);
      if (n > 0) out.insert(out.end(), buf, buf + n);
    }
  }

 private:
  ServedSynth synth_;
  SerialServer server_;
  bool ok_ = false;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace qs
