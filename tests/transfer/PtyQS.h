#pragma once
// The virtual QS behind a pseudo-terminal: a thread reads whole messages from the
// master side, lets the instrument answer and writes its replies back when they are
// due. The link opens the slave side by its path, as it would a serial port.
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/Pty.h"
#include "synth/VirtualQS.h"

namespace qs::test {

class PtyQS {
 public:
  // with runs a function on the instrument under the lock that guards it.
  using Access = std::function<void(const std::function<void(VirtualQS&)>&)>;

  explicit PtyQS(Access with) : with_(std::move(with)), master_(pty_.Master()) {
    if (pty_.Ok()) thread_ = std::thread([this] { Serve(); });
  }

  ~PtyQS() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }

  const std::string& Path() const { return pty_.Path(); }

 private:
  void Serve() {
    std::vector<std::uint8_t> message;
    while (!stop_) {
      pollfd p{master_, POLLIN, 0};
      if (poll(&p, 1, 20) <= 0 || !(p.revents & POLLIN)) continue;
      std::uint8_t buf[512];
      ssize_t n = read(master_, buf, sizeof buf);
      for (ssize_t i = 0; i < n; ++i) {
        if (buf[i] == 0xF0) message.clear();
        message.push_back(buf[i]);
        if (buf[i] == 0xF7 && message.front() == 0xF0) {
          Answer(message);
          message.clear();
        }
      }
    }
  }

  void Answer(const std::vector<std::uint8_t>& msg) {
    auto start = std::chrono::steady_clock::now();
    std::vector<VirtualQS::Reply> replies;
    std::chrono::microseconds inbound{0};
    with_([&](VirtualQS& qs) {
      inbound = qs.WireTime(msg.size());
      replies = qs.Respond(msg.data(), msg.size());
    });
    for (VirtualQS::Reply& r : replies) {
      std::this_thread::sleep_until(start + inbound + r.delay);
      if (stop_) return;
      const std::uint8_t* p = r.bytes.data();
      std::size_t left = r.bytes.size();
      while (left > 0) {
        ssize_t w = write(master_, p, left);
        if (w <= 0) return;
        p += w;
        left -= std::size_t(w);
      }
    }
  }

  fixture::Pty pty_;
  Access with_;
  int master_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace qs::test
