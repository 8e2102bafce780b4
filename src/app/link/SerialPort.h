#pragma once
// A serial line through termios: raw 8N1 at 38,400 bit/s, blocking reads on the
// caller's thread with a per-byte time-out. Any terminal device can be opened by its
// path, a pseudo-terminal too.
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace qs {

class SerialPort {
 public:
  SerialPort() = default;
  ~SerialPort();
  SerialPort(const SerialPort&) = delete;
  SerialPort& operator=(const SerialPort&) = delete;

  // The machine's serial devices (those backed by hardware or a driver), by path.
  static std::vector<std::string> DeviceNames();

  // False (and nothing open) when path is no terminal device or cannot be set up.
  bool Open(const std::string& path);
  void Close();
  bool IsOpen() const { return fd_ >= 0; }
  const std::string& Path() const { return path_; }

  void SetTimeout(std::chrono::milliseconds timeout) { timeoutMs_ = timeout.count(); }
  std::chrono::milliseconds Timeout() const { return std::chrono::milliseconds(timeoutMs_.load()); }

  // Waits up to the time-out for a byte to read. True when one is there.
  bool WaitForInput();
  // Reads one byte within the time-out: 1 when read, 0 on time-out, -1 on error.
  int ReadByte(std::uint8_t* out);
  // Writes all len bytes. False when the line refuses them.
  bool Write(const std::uint8_t* data, std::size_t len);
  // Drops bytes received but not yet read.
  void DiscardInput();

 private:
  bool Buffered();

  int fd_ = -1;
  // Bytes read from the line but not yet handed out.
  std::mutex bufferMutex_;
  std::uint8_t buffer_[256];
  std::size_t bufferPos_ = 0;
  std::size_t bufferLen_ = 0;
  std::string path_;
  std::atomic<long long> timeoutMs_{500};
};

}  // namespace qs
