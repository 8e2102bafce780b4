#include "app/OpenWithChannel.h"

#include <QDir>
#include <QFileInfo>
#include <QSocketNotifier>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// The request: each absolute path followed by a NUL, then one more NUL. The answer:
// "ok\n" once the files were handed on.
constexpr char kAnswer[] = "ok\n";
constexpr std::size_t kMaxRequest = 1 << 20;

bool FillAddress(const QString& path, sockaddr_un* addr) {
  const QByteArray p = QFile::encodeName(path);
  if (p.isEmpty() || std::size_t(p.size()) >= sizeof addr->sun_path) return false;
  std::memset(addr, 0, sizeof *addr);
  addr->sun_family = AF_UNIX;
  std::memcpy(addr->sun_path, p.constData(), std::size_t(p.size()));
  return true;
}

// Waits for fd to be ready for events until the deadline; false on time-out or error.
bool WaitFor(int fd, short events, std::chrono::steady_clock::time_point deadline) {
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd p{fd, events, 0};
    const int r = poll(&p, 1, int(left.count()));
    if (r > 0) return (p.revents & (events | POLLHUP)) != 0;
    if (r < 0 && errno != EINTR) return false;
  }
}

// A folder of the user's own for the socket: the runtime folder, else one in /tmp
// made for this user and checked to be theirs alone.
std::optional<QString> PrivateFolder() {
  const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
  QString dir = !runtime.isEmpty() ? QFile::decodeName(runtime) + "/tonaric"
                                   : QStringLiteral("/tmp/tonaric-%1").arg(getuid());
  const QByteArray d = QFile::encodeName(dir);
  if (mkdir(d.constData(), 0700) != 0 && errno != EEXIST) return std::nullopt;
  struct stat st;
  if (lstat(d.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid() ||
      (st.st_mode & 077) != 0)
    return std::nullopt;
  return dir;
}

// True when a program accepts connections on the socket at addr.
bool SomeoneListens(const sockaddr_un& addr) {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const bool yes = ::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0;
  close(fd);
  return yes;
}

}  // namespace

std::optional<QString> OpenWithChannel::DefaultPath() {
  const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
  if (platform.startsWith("offscreen") || platform.startsWith("minimal")) return std::nullopt;
  QByteArray display = qgetenv("WAYLAND_DISPLAY");
  if (display.isEmpty()) display = qgetenv("DISPLAY");
  if (display.isEmpty()) return std::nullopt;
  const auto folder = PrivateFolder();
  if (!folder) return std::nullopt;
  QString name = QString::fromLocal8Bit(display);
  name.replace('/', '_');
  return *folder + "/open-" + name;
}

OpenWithChannel::OpenWithChannel(QString socketPath, QObject* parent)
    : QObject(parent), path_(std::move(socketPath)) {}

OpenWithChannel::~OpenWithChannel() { Close(); }

bool OpenWithChannel::Forward(const QStringList& files, int timeoutMs) const {
  sockaddr_un addr;
  if (!FillAddress(path_, &addr)) return false;
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  bool ok = ::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0;
  if (ok) {
    std::string request;
    for (const QString& f : files) {
      request += QFile::encodeName(QFileInfo(f).absoluteFilePath()).toStdString();
      request += '\0';
    }
    // No files: the request is two NULs, an empty list.
    if (files.isEmpty()) request += '\0';
    request += '\0';
    std::size_t sent = 0;
    while (ok && sent < request.size()) {
      ok = WaitFor(fd, POLLOUT, deadline);
      const ssize_t n = ok ? send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL) : -1;
      if (n > 0) sent += std::size_t(n);
      else if (!(n < 0 && errno == EINTR)) ok = false;
    }
  }
  std::string answer;
  while (ok && answer.size() < sizeof kAnswer - 1) {
    ok = WaitFor(fd, POLLIN, deadline);
    char buf[8];
    const ssize_t n = ok ? recv(fd, buf, sizeof buf, 0) : -1;
    if (n > 0) answer.append(buf, std::size_t(n));
    else if (!(n < 0 && errno == EINTR)) ok = false;
  }
  close(fd);
  return ok && answer == kAnswer;
}

bool OpenWithChannel::Listen(std::function<void(const QStringList&)> received) {
  Close();
  sockaddr_un addr;
  if (!FillAddress(path_, &addr)) return false;
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return false;
  // A socket left by a program that did not end cleanly answers no one: take its place.
  const QByteArray p = QFile::encodeName(path_);
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
    const bool stale = errno == EADDRINUSE && !SomeoneListens(addr) && unlink(p.constData()) == 0;
    if (!stale || ::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
      close(fd);
      return false;
    }
  }
  if (::listen(fd, 8) != 0) {
    close(fd);
    unlink(p.constData());
    return false;
  }
  listen_fd_ = fd;
  received_ = std::move(received);
  notifier_ = new QSocketNotifier(fd, QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &OpenWithChannel::Accept);
  return true;
}

void OpenWithChannel::Accept() {
  const int fd = accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
  if (fd < 0) return;
  // A client writes its request at once; one that stalls is dropped after a second
  // so that it cannot hold up the program.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  std::string request;
  bool complete = false;
  while (!complete && request.size() < kMaxRequest && WaitFor(fd, POLLIN, deadline)) {
    char buf[4096];
    const ssize_t n = recv(fd, buf, sizeof buf, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    request.append(buf, std::size_t(n));
    complete = request.size() >= 2 && request.compare(request.size() - 2, 2, std::string(2, '\0')) == 0;
  }
  QStringList files;
  if (complete) {
    std::size_t start = 0;
    for (std::size_t end; (end = request.find('\0', start)) != std::string::npos && end > start; start = end + 1)
      files << QFile::decodeName(QByteArray(request.data() + start, qsizetype(end - start)));
    send(fd, kAnswer, sizeof kAnswer - 1, MSG_NOSIGNAL);
  }
  close(fd);
  if (complete && received_) received_(files);
}

void OpenWithChannel::Close() {
  if (listen_fd_ < 0) return;
  delete notifier_;
  notifier_ = nullptr;
  close(listen_fd_);
  listen_fd_ = -1;
  unlink(QFile::encodeName(path_).constData());
}
