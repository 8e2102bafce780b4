#include "app/link/SerialPort.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <thread>

namespace qs {

SerialPort::~SerialPort() { Close(); }

std::vector<std::string> SerialPort::DeviceNames() {
  std::vector<std::string> names;
  DIR* dir = opendir("/sys/class/tty");
  if (dir == nullptr) return names;
  while (dirent* e = readdir(dir)) {
    const std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    const std::string base = "/sys/class/tty/" + name;
    struct stat st;
    // Only lines with a device behind them; virtual consoles and ptys have none.
    if (stat((base + "/device").c_str(), &st) != 0) continue;
    // The 8250 driver registers many ports that have no UART: their type is 0.
    std::ifstream type(base + "/type");
    int t = -1;
    if (type >> t && t == 0) continue;
    if (access(("/dev/" + name).c_str(), F_OK) == 0) names.push_back("/dev/" + name);
  }
  closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

namespace {

std::chrono::microseconds LineTime(std::size_t bytes) {
  // Ten bits a byte: start, eight data bits, stop.
  return std::chrono::microseconds(std::int64_t(bytes) * 10 * 1000000 / SerialPort::kBitRate);
}

bool Fail(std::string* error, const std::string& text) {
  if (error) *error = text;
  return false;
}

}  // namespace

bool SerialPort::Open(const std::string& path, std::string* error) {
  Close();
  if (path.empty()) return Fail(error, "no port name");
  const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return Fail(error, errno == EBUSY ? kInUseText : std::strerror(errno));
  termios tio;
  if (!isatty(fd) || tcgetattr(fd, &tio) != 0) {
    ::close(fd);
    return Fail(error, "not a serial line");
  }
  // Two programs on one line garble each other's exchanges: the line is ours alone
  // until it is closed. The lock holds for every opener (the exclusive mode does not
  // stop the superuser).
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return Fail(error, errno == EWOULDBLOCK ? kInUseText : std::strerror(errno));
  }
  ioctl(fd, TIOCEXCL);
  cfmakeraw(&tio);
  tio.c_cflag &= ~(PARENB | CSTOPB | CSIZE | CRTSCTS);
  tio.c_cflag |= CS8 | CLOCAL | CREAD;
  tio.c_iflag &= ~(IXON | IXOFF | IXANY);
  tio.c_cc[VMIN] = 0;
  tio.c_cc[VTIME] = 0;
  cfsetispeed(&tio, B38400);
  cfsetospeed(&tio, B38400);
  if (tcsetattr(fd, TCSANOW, &tio) != 0) {
    ioctl(fd, TIOCNXCL);
    ::close(fd);
    return Fail(error, "cannot set up the line");
  }
  // Stays non-blocking: reads wait through poll(), and a write waits for room only as
  // long as the line needs for what it holds, so a line that takes nothing cannot
  // hold the send lock for ever.
  // Only stale input goes: bytes still on their way out (the end of a previous
  // program's send) belong to the instrument.
  tcflush(fd, TCIFLUSH);
  fd_ = fd;
  path_ = path;
  hungUp_ = false;
  {
    std::lock_guard<std::mutex> lock(bufferMutex_);
    lastInput_ = clock_.Now();
  }
  {
    std::lock_guard<std::mutex> lock(wireMutex_);
    wire_ = WireClock();
  }
  SetError({});
  return true;
}

void SerialPort::Close() {
  {
    std::lock_guard<std::mutex> lock(bufferMutex_);
    bufferPos_ = bufferLen_ = 0;
  }
  if (fd_ >= 0) {
    ioctl(fd_, TIOCNXCL);
    ::close(fd_);  // the lock goes with it
  }
  fd_ = -1;
  path_.clear();
}

bool SerialPort::Buffered() {
  std::lock_guard<std::mutex> lock(bufferMutex_);
  return bufferPos_ < bufferLen_;
}

int SerialPort::PollUntil(short events, WaitClock::TimePoint deadline, pollfd* p) {
  WaitClock::Waiting waiting(clock_, deadline);
  for (;;) {
    const auto slice = std::chrono::ceil<std::chrono::milliseconds>(clock_.Slice(deadline));
    if (slice.count() <= 0) return 0;
    *p = pollfd{fd_, events, 0};
    const int r = poll(p, 1, int(slice.count()));
    if (r != 0 && !(r < 0 && errno == EINTR)) return r;
  }
}

bool SerialPort::WaitForInput() {
  if (fd_ < 0) return false;
  if (Buffered()) return true;
  pollfd p{};
  const int r = PollUntil(POLLIN, clock_.Now() + Timeout(), &p);
  if (r <= 0) return false;
  if (p.revents & POLLIN) return true;
  hungUp_ = true;  // POLLHUP, POLLERR or POLLNVAL: the line has gone
  return false;
}

int SerialPort::ReadByte(std::uint8_t* out) {
  {
    std::lock_guard<std::mutex> lock(bufferMutex_);
    if (bufferPos_ < bufferLen_) {
      *out = buffer_[bufferPos_++];
      return 1;
    }
  }
  if (!WaitForInput()) return fd_ < 0 ? -1 : 0;
  // What has arrived is read at once; the bytes after this one are handed out from
  // the buffer, each still "within the time-out".
  std::uint8_t chunk[sizeof buffer_];
  for (;;) {
    const ssize_t n = ::read(fd_, chunk, sizeof chunk);
    if (n > 0) {
      std::lock_guard<std::mutex> lock(bufferMutex_);
      lastInput_ = clock_.Now();
      std::copy(chunk + 1, chunk + n, buffer_);
      bufferPos_ = 0;
      bufferLen_ = std::size_t(n - 1);
      *out = chunk[0];
      return 1;
    }
    if (n == 0) return 0;
    if (errno == EINTR) continue;
    if (errno == EAGAIN) return 0;
    hungUp_ = true;  // EIO: the device or the far end has gone
    return -1;
  }
}

WaitClock::TimePoint SerialPort::QueueDeadline() {
  const auto now = std::chrono::steady_clock::now();
  std::chrono::steady_clock::time_point next;
  {
    std::lock_guard<std::mutex> lock(wireMutex_);
    next = wire_.Next();
  }
  // What the line still needs at its rate is real time; the margin counts from now
  // on the line's clock. A quarter more than the line needs, and the byte time-out on
  // top: a USB adapter or a slow reader on the far end drains in bursts.
  const auto left = std::max(next, now) - now;
  return clock_.Now() + left + left / 4 + Timeout();
}

bool SerialPort::Write(const std::uint8_t* data, std::size_t len) {
  if (fd_ < 0) return false;
  while (len > 0) {
    const ssize_t n = ::write(fd_, data, len);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN) {
        // The line's buffer is full: room comes as the bytes in it leave.
        const auto since = clock_.Now();
        pollfd p{};
        const int r = PollUntil(POLLOUT, QueueDeadline(), &p);
        if (r == 0) {
          const auto waited =
              std::chrono::duration_cast<std::chrono::milliseconds>(clock_.Now() - since);
          SetError("the serial line took nothing for " + std::to_string(waited.count()) + " ms");
          return false;
        }
        if (r < 0) {
          SetError(std::string("serial line: ") + std::strerror(errno));
          return false;
        }
        continue;
      }
      SetError(std::string("serial line: ") + std::strerror(errno));
      return false;
    }
    {
      std::lock_guard<std::mutex> lock(wireMutex_);
      wire_.Take(LineTime(std::size_t(n)));
    }
    data += n;
    len -= std::size_t(n);
  }
  return true;
}

bool SerialPort::Drain() {
  if (fd_ < 0) return false;
  const auto deadline = QueueDeadline();
  WaitClock::Waiting waiting(clock_, deadline);
  for (;;) {
    int queued = 0;
    if (ioctl(fd_, TIOCOUTQ, &queued) != 0) break;  // the driver cannot tell
    if (queued <= 0) {
      // The kernel's buffer is empty; the UART's own few bytes follow at once.
      tcdrain(fd_);
      break;
    }
    const auto slice = clock_.Slice(deadline);
    if (slice <= WaitClock::Duration::zero()) {
      SetError("the serial line did not send its last " + std::to_string(queued) + " bytes");
      return false;
    }
    std::this_thread::sleep_for(std::min<WaitClock::Duration>(
        {slice, LineTime(std::size_t(queued)), std::chrono::milliseconds(20)}));
  }
  // A pseudo-terminal, and some USB adapters, report an empty queue while the bytes
  // are still on their way. The line carries no more than its rate, whatever the
  // driver says: the last byte has arrived only once the line clock of everything
  // written has run out.
  std::chrono::steady_clock::time_point carried;
  {
    std::lock_guard<std::mutex> lock(wireMutex_);
    carried = wire_.Next();
  }
  std::this_thread::sleep_until(carried);
  return true;
}

std::string SerialPort::LastError() const {
  std::lock_guard<std::mutex> lock(errorMutex_);
  return error_;
}

void SerialPort::SetError(const std::string& text) {
  std::lock_guard<std::mutex> lock(errorMutex_);
  error_ = text;
}

bool SerialPort::DiscardInput() {
  std::lock_guard<std::mutex> lock(bufferMutex_);
  int waiting = 0;
  if (fd_ >= 0 && ioctl(fd_, FIONREAD, &waiting) != 0) waiting = 0;
  const bool any = bufferPos_ < bufferLen_ || waiting > 0;
  bufferPos_ = bufferLen_ = 0;
  if (fd_ >= 0) tcflush(fd_, TCIFLUSH);
  if (any) lastInput_ = clock_.Now();
  return any;
}

void SerialPort::DiscardUntilQuiet(std::chrono::milliseconds quiet, WaitClock::TimePoint limit) {
  for (;;) {
    if (fd_ < 0 || hungUp_) return;
    DiscardInput();
    WaitClock::TimePoint until;
    {
      std::lock_guard<std::mutex> lock(bufferMutex_);
      until = std::min(lastInput_ + quiet, limit);
    }
    pollfd p{};
    const int r = PollUntil(POLLIN, until, &p);
    if (r == 0) return;
    if (r > 0 && !(p.revents & POLLIN)) {
      hungUp_ = true;
      return;
    }
    if (r < 0) return;
  }
}

}  // namespace qs
