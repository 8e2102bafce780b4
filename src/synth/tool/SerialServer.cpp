#include "synth/tool/SerialServer.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "synth/MessageAssembler.h"
#include "synth/tool/ServedSynth.h"

namespace qs {

SerialServer::~SerialServer() {
  if (master_ >= 0) close(master_);
  if (slave_ >= 0) close(slave_);
}

bool SerialServer::OpenPty() {
  int master = -1, slave = -1;
  char name[256] = {};
  termios tio{};
  cfmakeraw(&tio);
  tio.c_cflag |= CLOCAL | CREAD;
  cfsetispeed(&tio, B38400);
  cfsetospeed(&tio, B38400);
  // Raw from the start: no echo of our replies back to us before the other side opens.
  if (openpty(&master, &slave, name, &tio, nullptr) != 0) return false;
  fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
  fcntl(master, F_SETFD, FD_CLOEXEC);
  fcntl(slave, F_SETFD, FD_CLOEXEC);
  master_ = master;
  slave_ = slave;
  path_ = name;
  return true;
}

bool SerialServer::WritePaced(const std::uint8_t* data, std::size_t len,
                              std::chrono::steady_clock::time_point from,
                              const std::atomic<bool>& stop) {
  const bool paced = synth_.WireTime(1).count() > 0;
  // A chunk is what the line carries in about a millisecond (16 bytes at least): at a
  // fast pace, many tiny chunks would cost more in wake-ups than the wire time.
  const auto perThousand = synth_.WireTime(1000).count();  // microseconds
  const std::size_t chunk =
      !paced ? len : std::max<std::size_t>(16, std::size_t(1000 * 1000 / std::max<long long>(1, perThousand)));
  bool first = true;
  while (len > 0 && !stop) {
    const std::size_t n = std::min(chunk, len);
    // Paced, a chunk is handed over once the wire would have carried it, against the
    // line's own clock so that the sleeps' small overshoots do not add up.
    if (paced) {
      const auto t = synth_.WireTime(n);
      if (!SleepUntilUnlessStopped(first ? out_.Take(t, from) : out_.Continue(t), stop)) break;
    }
    first = false;
    // Bytes on the line before the reply's end goes came while it was going out (the
    // other side cannot have answered it yet).
    if (n == len) {
      pollfd waiting{master_, POLLIN, 0};
      heardWhileSending_ = poll(&waiting, 1, 0) > 0;
    }
    std::size_t done = 0;
    while (done < n && !stop) {
      const ssize_t w = write(master_, data + done, n - done);
      if (w < 0) {
        if (errno == EINTR) continue;
        if (errno != EAGAIN) return false;
        pollfd p{master_, POLLOUT, 0};
        poll(&p, 1, 50);
        continue;
      }
      done += std::size_t(w);
    }
    data += done;
    len -= done;
  }
  return len == 0;
}

void SerialServer::Run(const std::atomic<bool>& stop) {
  WakeOnTime();
  MessageAssembler assembler;
  std::vector<std::uint8_t> msg;
  std::uint8_t buf[4096];
  while (!stop) {
    pollfd p{master_, POLLIN, 0};
    if (poll(&p, 1, 50) <= 0) continue;
    // Paced, the line is read no faster than the wire carries it, so a sender that
    // writes much at once is held back as by a real serial line.
    const bool paced = synth_.WireTime(1).count() > 0;
    const ssize_t n = read(master_, buf, paced ? 64 : sizeof buf);
    if (n <= 0) {
      if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
      SleepUnlessStopped(std::chrono::milliseconds(50), stop);  // no one on the line
      continue;
    }
    // The model sets the pace, not the sleeps: the bytes follow those before them on
    // the line's clock, and a reply starts when its request has arrived, however late
    // this thread woke up.
    auto arrived = std::chrono::steady_clock::now();
    if (paced) {
      arrived = in_.Arrive(synth_.WireTime(std::size_t(n)), out_.Next());
      if (!SleepUntilUnlessStopped(arrived, stop)) return;
    }
    bool whileSending = heardWhileSending_;
    heardWhileSending_ = false;
    for (ssize_t i = 0; i < n; ++i) {
      if (!assembler.Feed(buf[i], &msg)) continue;
      const std::vector<VirtualQS::Reply> replies = synth_.Receive(msg, whileSending);
      for (const VirtualQS::Reply& r : replies) {
        const auto wire = synth_.WireTime(r.bytes.size());
        auto from = arrived;
        if (r.delay > wire) {  // a late reply
          from = std::max(from, std::chrono::steady_clock::now()) + (r.delay - wire);
          if (!SleepUntilUnlessStopped(from, stop)) return;
        }
        if (!WritePaced(r.bytes.data(), r.bytes.size(), from, stop)) break;
        synth_.LogSent(r.bytes);
      }
      // What follows in this read came before the reply went out.
      if (!replies.empty()) whileSending = i + 1 < n;
    }
  }
}

}  // namespace qs
