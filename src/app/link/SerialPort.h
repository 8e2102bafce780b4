#pragma once
// A serial line through termios: raw 8N1 at 38,400 bit/s, blocking reads on the
// caller's thread with a per-byte time-out, counted on the clock the line is given.
// The line's own pace (how long bytes take at its rate) stays real. Any terminal device can be opened by its
// path, a pseudo-terminal too. A line is held exclusively while it is open: a second
// opener, in this process or another, is told that the port is in use.
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>

struct pollfd;
#include <vector>

#include "data/edit/WaitClock.h"
#include "synth/WireClock.h"

namespace qs {

class SerialPort {
 public:
  explicit SerialPort(WaitClock& clock = WaitClock::Real()) : clock_(clock) {}
  ~SerialPort();
  SerialPort(const SerialPort&) = delete;
  SerialPort& operator=(const SerialPort&) = delete;

  // The machine's serial devices (those backed by hardware or a driver), by path.
  static std::vector<std::string> DeviceNames();

  static constexpr int kBitRate = 38400;
  static constexpr const char* kInUseText = "port in use";

  // False (and nothing open) when path is no terminal device, cannot be set up or is
  // held by another opener; *error (when given) then says which.
  bool Open(const std::string& path, std::string* error = nullptr);
  void Close();
  bool IsOpen() const { return fd_ >= 0; }
  const std::string& Path() const { return path_; }

  void SetTimeout(std::chrono::milliseconds timeout) { timeoutMs_ = timeout.count(); }
  std::chrono::milliseconds Timeout() const { return std::chrono::milliseconds(timeoutMs_.load()); }

  // Waits up to the time-out for a byte to read. True when one is there.
  bool WaitForInput();
  // Reads one byte within the time-out: 1 when read, 0 on time-out, -1 on error.
  int ReadByte(std::uint8_t* out);
  // Writes all len bytes. While the line's buffer is full it waits as long as the
  // bytes already handed over need at the line's rate, plus a margin; false (with
  // LastError) when the line took nothing in that time or refused the bytes.
  bool Write(const std::uint8_t* data, std::size_t len);
  // Waits until every byte written has left the line, as long as they need at its
  // rate plus a margin, and at least until the line, at its rate, has carried them
  // all. False (with LastError) when they did not leave.
  bool Drain();
  // Drops bytes received but not yet read; what is still to be sent stays. True when
  // there were any.
  bool DiscardInput();
  // Drops what comes until nothing has come for quiet (counted from the last byte
  // read or dropped, or from the opening), or until limit (on the line's clock).
  void DiscardUntilQuiet(std::chrono::milliseconds quiet, WaitClock::TimePoint limit);
  // True once the line has gone (a device unplugged, the far end of a
  // pseudo-terminal closed): reads and waits fail at once from then on.
  bool HungUp() const { return hungUp_.load(); }
  std::string LastError() const;

 private:
  bool Buffered();
  // How long the bytes handed over and not yet carried may still take, with margin.
  WaitClock::TimePoint QueueDeadline();
  // Polls for events up to deadline on the line's clock: poll's last result, 0 when
  // the deadline passed first.
  int PollUntil(short events, WaitClock::TimePoint deadline, pollfd* p);
  void SetError(const std::string& text);

  WaitClock& clock_;
  int fd_ = -1;
  // Bytes read from the line but not yet handed out.
  std::mutex bufferMutex_;
  std::uint8_t buffer_[256];
  std::size_t bufferPos_ = 0;
  std::size_t bufferLen_ = 0;
  // When a byte last came in (read or dropped), or the line was opened.
  WaitClock::TimePoint lastInput_{};
  std::atomic<bool> hungUp_{false};
  std::string path_;
  std::atomic<long long> timeoutMs_{500};
  // When the bytes written so far will have left at the line's rate.
  std::mutex wireMutex_;
  WireClock wire_;
  mutable std::mutex errorMutex_;
  std::string error_;
};

}  // namespace qs
