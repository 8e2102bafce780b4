// The serial receive path: bytes written into a pseudo-terminal, read back through
// the connection as the transfer engine reads replies. Whatever the line delivers,
// a receive fills at most its buffer with one whole message or fails, and never
// waits longer than its byte time-out for a silent line.
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "Formats.h"
#include "FuzzSupport.h"
#include "app/link/Connection.h"

namespace {

constexpr auto kByteTimeout = std::chrono::milliseconds(2);

struct Line {
  int master = -1;
  int observer = -1;  // a second descriptor on the terminal, to see its input queue
  qs::Connection connection;

  Line() {
    master = posix_openpt(O_RDWR | O_NOCTTY);
    FUZZ_CHECK(master >= 0 && grantpt(master) == 0 && unlockpt(master) == 0);
    const std::string path = ptsname(master);
    connection.SetByteTimeout(kByteTimeout);
    FUZZ_CHECK(connection.ChangeConnectionType(path) == 0);
    FUZZ_CHECK(connection.GetConnectionType() == qs::Connection::kSerial);
    observer = open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
    FUZZ_CHECK(observer >= 0);
  }

  int Pending() const {
    int n = 0;
    FUZZ_CHECK(ioctl(observer, FIONREAD, &n) == 0);
    return n;
  }

  // Writes the bytes and waits until the terminal holds them all.
  void Deliver(const std::vector<std::uint8_t>& bytes) {
    // A pseudo-terminal takes less than was written now and then (its queue is full,
    // a signal came): what is left is written again once it has room, for up to 5 s.
    std::size_t done = 0;
    const auto writeUntil = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (done < bytes.size()) {
      const ssize_t n = write(master, bytes.data() + done, bytes.size() - done);
      if (n > 0) {
        done += std::size_t(n);
        continue;
      }
      FUZZ_CHECK(n == 0 || errno == EINTR || errno == EAGAIN);
      FUZZ_CHECK(std::chrono::steady_clock::now() < writeUntil);
      pollfd p{master, POLLOUT, 0};
      poll(&p, 1, 10);
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (Pending() < int(bytes.size())) {
      FUZZ_CHECK(std::chrono::steady_clock::now() < until);
      std::this_thread::yield();
    }
  }
};

Line& TheLine() {
  static Line* line = new Line;  // lives for the whole run
  return *line;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  const std::size_t capacity = fuzz::Capacity(in.Byte());
  const std::vector<std::uint8_t> bytes = in.Bytes(fuzz::kSerialMaxLine);
  Line& line = TheLine();
  line.connection.DiscardPendingInput();
  FUZZ_CHECK(line.Pending() == 0);
  line.Deliver(bytes);

  // Each receive consumes at least one byte or fails. The port may hold bytes it has
  // read off the terminal, so the line is drained once a receive has waited out its
  // time-out.
  int errors = 0;
  line.connection.SetTransmissionErrorHandler([&errors] { ++errors; });
  for (std::size_t receives = 0;; ++receives) {
    FUZZ_CHECK(receives <= bytes.size());
    std::vector<std::uint8_t> buf(capacity, 0xAA);
    const auto start = std::chrono::steady_clock::now();
    const int before = errors;
    const int r = line.connection.GetSysExFromQS(buf.data(), capacity);
    const auto took = std::chrono::steady_clock::now() - start;
    FUZZ_CHECK(took < std::chrono::seconds(2));
    if (r == 0) {
      std::size_t len = 1;
      while (len <= capacity && buf[len - 1] != 0xF7) ++len;
      FUZZ_CHECK(len <= capacity && fuzz::IsWholeMessage(buf.data(), len));
      FUZZ_CHECK(errors == before);
    } else {
      FUZZ_CHECK(r == -1 && errors - before <= 1);
      if (took >= kByteTimeout && line.Pending() == 0) break;
    }
  }
  line.connection.SetTransmissionErrorHandler(nullptr);
  return 0;
}
