#include "library/core/FileAccess.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace qs {

namespace {

char g_pending[PATH_MAX + 16];
volatile sig_atomic_t g_hasPending = 0;

void SetPending(const std::string& path) {
  g_hasPending = 0;
  if (path.size() >= sizeof g_pending) return;
  std::memcpy(g_pending, path.c_str(), path.size() + 1);
  g_hasPending = 1;
}

void ClearPending() { g_hasPending = 0; }

bool Fail(std::string* reason, const std::string& text) {
  if (reason) *reason = text;
  return false;
}

bool FailErrno(std::string* reason) { return Fail(reason, std::strerror(errno)); }

std::string Folder(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The file a chain of symbolic links ends at (it may not exist yet).
bool FollowLinks(std::string path, std::string* target, std::string* reason) {
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
      *target = path;
      return true;
    }
    std::string to(std::size_t(st.st_size > 0 ? st.st_size : PATH_MAX), '\0');
    const ssize_t n = readlink(path.c_str(), to.data(), to.size());
    if (n < 0) return FailErrno(reason);
    to.resize(std::size_t(n));
    path = to.empty() || to[0] == '/' ? to : Folder(path) + "/" + to;
  }
  return Fail(reason, std::strerror(ELOOP));
}

bool WriteAll(int fd, const void* data, std::size_t size) {
  const auto* p = static_cast<const std::uint8_t*>(data);
  while (size > 0) {
    const ssize_t n = ::write(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    p += n;
    size -= std::size_t(n);
  }
  return true;
}

mode_t NewFileMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

}  // namespace

ReadResult ReadWholeFile(const std::string& path, std::size_t limit,
                         std::vector<std::uint8_t>* bytes, std::string* reason) {
  bytes->clear();
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    Fail(reason, std::strerror(errno));
    return errno == EISDIR ? ReadResult::kFolder : ReadResult::kCannotRead;
  }
  struct stat st;
  if (fstat(fd, &st) != 0) {
    FailErrno(reason);
    ::close(fd);
    return ReadResult::kCannotRead;
  }
  if (S_ISDIR(st.st_mode)) {
    ::close(fd);
    Fail(reason, std::strerror(EISDIR));
    return ReadResult::kFolder;
  }
  if (S_ISREG(st.st_mode) && std::uint64_t(st.st_size) > limit) {
    ::close(fd);
    return ReadResult::kTooLarge;
  }
  if (S_ISREG(st.st_mode)) bytes->reserve(std::size_t(st.st_size));
  // A FIFO or a device tells no size: read until the end, or one byte past the limit.
  // Once the buffer is full, what comes is read into a chunk of its own first, so that
  // the read that finds the end of a regular file never doubles the buffer.
  constexpr std::size_t kChunk = 1 << 16;
  std::vector<std::uint8_t> spill;
  for (;;) {
    const std::size_t at = bytes->size();
    const std::size_t want = std::min(kChunk, limit + 1 - at);
    const bool direct = bytes->capacity() - at >= want;
    std::uint8_t* into;
    if (direct) {
      bytes->resize(at + want);
      into = bytes->data() + at;
    } else {
      spill.resize(want);
      into = spill.data();
    }
    const ssize_t n = ::read(fd, into, want);
    if (direct) bytes->resize(at + std::size_t(std::max<ssize_t>(n, 0)));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      FailErrno(reason);
      ::close(fd);
      bytes->clear();
      return errno == EISDIR ? ReadResult::kFolder : ReadResult::kCannotRead;
    }
    if (n == 0) break;
    if (!direct) bytes->insert(bytes->end(), spill.begin(), spill.begin() + n);
    if (bytes->size() > limit) {
      ::close(fd);
      bytes->clear();
      bytes->shrink_to_fit();
      return ReadResult::kTooLarge;
    }
  }
  ::close(fd);
  return ReadResult::kOk;
}

bool WriteFileReplacing(const std::string& path, const void* data, std::size_t size,
                        std::string* reason) {
  if (path.empty()) return Fail(reason, std::strerror(ENOENT));
  struct stat st;
  if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return Fail(reason, std::strerror(EISDIR));
  if (stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    // A pipe, a terminal or a device cannot be replaced; it is what the user asked
    // the bytes to go to. Opened by the name given, so that the system follows links
    // such as /dev/stdout to a pipe.
    const int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return FailErrno(reason);
    bool ok = WriteAll(fd, data, size);
    if (!ok) FailErrno(reason);
    if (::close(fd) != 0 && ok) ok = FailErrno(reason);
    return ok;
  }
  std::string target;
  if (!FollowLinks(path, &target, reason)) return false;
  const bool exists = stat(target.c_str(), &st) == 0;
  std::string tmp = target + ".XXXXXX";
  const int fd = mkstemp(tmp.data());
  if (fd < 0) return FailErrno(reason);
  SetPending(tmp);
  bool ok = fchmod(fd, exists ? (st.st_mode & 07777) : NewFileMode()) == 0;
  if (ok && exists && (st.st_uid != geteuid() || st.st_gid != getegid())) {
    // Kept where the system lets us; a file of another owner otherwise becomes ours.
    const int owned = fchown(fd, st.st_uid, st.st_gid);
    (void)owned;
  }
  if (!ok) FailErrno(reason);
  if (ok && !WriteAll(fd, data, size)) ok = FailErrno(reason);
  if (ok && fsync(fd) != 0) ok = FailErrno(reason);
  if (::close(fd) != 0 && ok) ok = FailErrno(reason);
  if (ok && std::rename(tmp.c_str(), target.c_str()) != 0) ok = FailErrno(reason);
  if (!ok) ::unlink(tmp.c_str());  // a full disk leaves no half-written file behind
  ClearPending();
  return ok;
}

bool WriteNewFile(const std::string& folder, const std::string& prefix,
                  const std::string& suffix, const void* data, std::size_t size,
                  std::string* made, std::string* reason) {
  std::string name = folder + "/" + prefix + "XXXXXX" + suffix;
  const int fd = mkstemps(name.data(), int(suffix.size()));
  if (fd < 0) return FailErrno(reason);
  bool ok = fchmod(fd, NewFileMode()) == 0 && WriteAll(fd, data, size) && fsync(fd) == 0;
  if (!ok) FailErrno(reason);
  if (::close(fd) != 0 && ok) ok = FailErrno(reason);
  if (!ok) {
    ::unlink(name.c_str());
    return false;
  }
  *made = name;
  return true;
}

const char* PendingTemporaryFile() { return g_hasPending ? g_pending : ""; }

}  // namespace qs
