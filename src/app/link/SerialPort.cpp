#include "app/link/SerialPort.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>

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

bool SerialPort::Open(const std::string& path) {
  Close();
  if (path.empty()) return false;
  const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  termios tio;
  if (!isatty(fd) || tcgetattr(fd, &tio) != 0) {
    ::close(fd);
    return false;
  }
  cfmakeraw(&tio);
  tio.c_cflag &= ~(PARENB | CSTOPB | CSIZE | CRTSCTS);
  tio.c_cflag |= CS8 | CLOCAL | CREAD;
  tio.c_iflag &= ~(IXON | IXOFF | IXANY);
  tio.c_cc[VMIN] = 0;
  tio.c_cc[VTIME] = 0;
  cfsetispeed(&tio, B38400);
  cfsetospeed(&tio, B38400);
  if (tcsetattr(fd, TCSANOW, &tio) != 0) {
    ::close(fd);
    return false;
  }
  // Stays non-blocking: reads wait through poll(), and a write waits for room at most
  // the time-out at a time, so a line that takes nothing cannot hold the send lock
  // for ever.
  tcflush(fd, TCIOFLUSH);  // nothing left over from whoever had the line before
  fd_ = fd;
  path_ = path;
  return true;
}

void SerialPort::Close() {
  {
    std::lock_guard<std::mutex> lock(bufferMutex_);
    bufferPos_ = bufferLen_ = 0;
  }
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  path_.clear();
}

bool SerialPort::Buffered() {
  std::lock_guard<std::mutex> lock(bufferMutex_);
  return bufferPos_ < bufferLen_;
}

bool SerialPort::WaitForInput() {
  if (fd_ < 0) return false;
  if (Buffered()) return true;
  pollfd p{fd_, POLLIN, 0};
  const auto deadline = std::chrono::steady_clock::now() + Timeout();
  for (;;) {
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    const int r = poll(&p, 1, int(left.count()));
    if (r > 0) return (p.revents & POLLIN) != 0;
    if (r < 0 && errno != EINTR) return false;
  }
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
      std::copy(chunk + 1, chunk + n, buffer_);
      bufferPos_ = 0;
      bufferLen_ = std::size_t(n - 1);
      *out = chunk[0];
      return 1;
    }
    if (n == 0) return 0;
    if (errno == EINTR) continue;
    return errno == EAGAIN ? 0 : -1;
  }
}

bool SerialPort::Write(const std::uint8_t* data, std::size_t len) {
  if (fd_ < 0) return false;
  while (len > 0) {
    const ssize_t n = ::write(fd_, data, len);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN) {
        pollfd p{fd_, POLLOUT, 0};
        if (poll(&p, 1, int(timeoutMs_.load())) <= 0) return false;
        continue;
      }
      return false;
    }
    data += n;
    len -= std::size_t(n);
  }
  return true;
}

void SerialPort::DiscardInput() {
  std::lock_guard<std::mutex> lock(bufferMutex_);
  bufferPos_ = bufferLen_ = 0;
  if (fd_ >= 0) tcflush(fd_, TCIFLUSH);
}

}  // namespace qs
