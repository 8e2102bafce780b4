#include "library/core/FileAccess.h"

#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <new>
#include <random>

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

std::string BaseName(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::size_t NameLimit(const std::string& folder) {
  const long n = pathconf(folder.c_str(), _PC_NAME_MAX);
  return n > 0 ? std::size_t(n) : std::size_t(NAME_MAX);
}

std::string RandomCharacters(std::size_t n) {
  static constexpr char kChars[] =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  static thread_local std::mt19937 rng{std::random_device{}()};
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kChars - 2);
  std::string s(n, 'x');
  for (char& c : s) c = kChars[pick(rng)];
  return s;
}

// The signals that end tonaric-cli wait while a temporary file exists, so that it is
// renamed or removed before they act (a second Ctrl-C never leaves one behind).
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t set;
    sigemptyset(&set);
    for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&set, s);
    pthread_sigmask(SIG_BLOCK, &set, &old_);
  }
  ~SignalsHeld() { pthread_sigmask(SIG_SETMASK, &old_, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t old_;
};

// A new file of its own in folder, named name (shortened to the folder's limit) with
// a dot and six random characters; its name is pending before it exists.
int MakeTemporary(const std::string& folder, const std::string& name, std::string* made) {
  const std::size_t room = NameLimit(folder);
  std::string base = name;
  if (base.size() + 7 > room) base.resize(room > 7 ? room - 7 : 0);
  for (int tries = 0; tries < 100; ++tries) {
    *made = folder + "/" + base + "." + RandomCharacters(6);
    SetPending(*made);
    const int fd = ::open(made->c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0600);
    if (fd >= 0 || errno != EEXIST) {
      if (fd < 0) ClearPending();
      return fd;
    }
  }
  ClearPending();
  return -1;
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

// Hands the source's bytes to fd in blocks of 64 KB; errno tells a failure.
bool Pour(int fd, const ByteSource& source) {
  std::vector<std::uint8_t> block;
  block.reserve(1 << 16);
  bool ok = true;
  const ByteSink sink = [&](const void* data, std::size_t size) {
    if (!ok) return false;
    const auto* p = static_cast<const std::uint8_t*>(data);
    if (block.size() + size > block.capacity()) {
      ok = WriteAll(fd, block.data(), block.size());
      block.clear();
      if (ok && size >= block.capacity()) return ok = WriteAll(fd, p, size);
    }
    block.insert(block.end(), p, p + size);
    return ok;
  };
  if (!source(sink) && ok) {
    errno = EIO;
    return false;
  }
  return ok && WriteAll(fd, block.data(), block.size());
}

mode_t NewFileMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// The descriptor a path names when it is one of this process's own (/dev/stdout,
// /dev/fd/N, /proc/self/fd/N, or a link to one), else -1.
int OwnDescriptor(std::string path) {
  const std::string self = "/proc/" + std::to_string(getpid()) + "/fd/";
  for (int hops = 0; hops < 40; ++hops) {
    if (path == "/dev/stdin") return 0;
    if (path == "/dev/stdout") return 1;
    if (path == "/dev/stderr") return 2;
    for (const std::string& prefix : {std::string("/dev/fd/"), std::string("/proc/self/fd/"),
                                      std::string("/proc/thread-self/fd/"), self}) {
      if (path.compare(0, prefix.size(), prefix) != 0) continue;
      int fd = -1;
      const char* first = path.data() + prefix.size();
      const char* last = path.data() + path.size();
      const auto [end, ec] = std::from_chars(first, last, fd);
      if (ec == std::errc() && end == last && first != last && fd >= 0) return fd;
    }
    struct stat st;
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return -1;
    std::string to(PATH_MAX, '\0');
    const ssize_t n = readlink(path.c_str(), to.data(), to.size());
    if (n <= 0) return -1;
    to.resize(std::size_t(n));
    path = to[0] == '/' ? to : Folder(path) + "/" + to;
  }
  return -1;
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

bool WriteThroughDescriptor(int fd, const ByteSource& source, std::string* reason) {
  const int flags = fcntl(fd, F_GETFL);
  if (flags < 0) return FailErrno(reason);
  if ((flags & O_ACCMODE) == O_RDONLY) return Fail(reason, std::strerror(EBADF));
  if (!Pour(fd, source)) return FailErrno(reason);
  struct stat st;
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && fsync(fd) != 0) return FailErrno(reason);
  return true;
}

// Over the file's own bytes: the new ones from its start, then the end cut. When that
// fails the old bytes go back, so a full disk leaves the file as it was.
bool WriteInPlace(const std::string& target, const ByteSource& source, std::string* reason) {
  int fd = ::open(target.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  const bool readable = fd >= 0;
  if (fd < 0) fd = ::open(target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return FailErrno(reason);
  std::vector<std::uint8_t> old;
  if (readable) {
    std::uint8_t buf[1 << 16];
    for (;;) {
      const ssize_t n = ::read(fd, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      old.insert(old.end(), buf, buf + n);
    }
  }
  bool ok = lseek(fd, 0, SEEK_SET) == 0 && Pour(fd, source);
  off_t end = ok ? lseek(fd, 0, SEEK_CUR) : 0;
  ok = ok && end >= 0 && ftruncate(fd, end) == 0 && fsync(fd) == 0;
  if (!ok) {
    FailErrno(reason);
    if (readable && lseek(fd, 0, SEEK_SET) == 0 && WriteAll(fd, old.data(), old.size()) &&
        ftruncate(fd, off_t(old.size())) == 0)
      fsync(fd);
  }
  if (::close(fd) != 0 && ok) ok = FailErrno(reason);
  return ok;
}

bool MayWrite(const std::string& path) { return access(path.c_str(), W_OK) == 0; }

}  // namespace

std::size_t MaxBankFileBytes() {
  constexpr std::size_t kCeiling = std::size_t(512) << 20;
  constexpr std::size_t kFloor = std::size_t(64) << 20;
  const long pages = sysconf(_SC_PHYS_PAGES), page = sysconf(_SC_PAGESIZE);
  if (pages <= 0 || page <= 0) return kCeiling;
  const std::size_t quarter = std::size_t(pages) / 4 * std::size_t(page);
  return std::clamp(quarter, kFloor, kCeiling);
}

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
  auto tooLarge = [&] {
    ::close(fd);
    bytes->clear();
    bytes->shrink_to_fit();
    return ReadResult::kTooLarge;
  };
  try {
    // A regular file is read into a buffer of its size and one block more, so that the
    // read that finds its end never grows it; a FIFO or a device tells no size, and
    // its buffer grows by doubling, never past the limit and one byte.
    constexpr std::size_t kChunk = 1 << 16;
    bytes->reserve(S_ISREG(st.st_mode) ? std::min(std::size_t(st.st_size) + kChunk, limit + 1) : kChunk);
    for (;;) {
      const std::size_t at = bytes->size();
      if (at == bytes->capacity()) bytes->reserve(std::min(std::max(at * 2, kChunk), limit + 1));
      const std::size_t want = std::min(kChunk, bytes->capacity() - at);
      bytes->resize(at + want);
      const ssize_t n = ::read(fd, bytes->data() + at, want);
      bytes->resize(at + std::size_t(std::max<ssize_t>(n, 0)));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        FailErrno(reason);
        const bool folder = errno == EISDIR;
        ::close(fd);
        bytes->clear();
        return folder ? ReadResult::kFolder : ReadResult::kCannotRead;
      }
      if (n == 0) break;
      if (bytes->size() > limit) return tooLarge();
    }
  } catch (const std::bad_alloc&) {
    return tooLarge();  // more than this machine can hold is more than a bank file
  }
  ::close(fd);
  return ReadResult::kOk;
}

bool IsReadOnlyFile(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  return (st.st_mode & 0222) == 0 || (!MayWrite(path) && errno == EACCES);
}

std::string SiblingPath(const std::string& path, const std::string& added) {
  const std::size_t room = NameLimit(Folder(path));
  const std::size_t name = BaseName(path).size();
  if (name + std::min<std::size_t>(added.size(), 2) > room) return {};
  return path + added.substr(0, room - name);
}

bool WriteFileReplacing(const std::string& path, const ByteSource& source, std::string* reason,
                        WriteOptions options) {
  if (path.empty()) return Fail(reason, std::strerror(ENOENT));
  const int own = OwnDescriptor(path);
  if (own >= 0) return WriteThroughDescriptor(own, source, reason);
  struct stat st;
  if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return Fail(reason, std::strerror(EISDIR));
  if (stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    // A pipe, a terminal or a device cannot be replaced; it is what the user asked
    // the bytes to go to. Opened by the name given, so that the system follows links.
    const int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return FailErrno(reason);
    bool ok = Pour(fd, source);
    if (!ok) FailErrno(reason);
    if (::close(fd) != 0 && ok) ok = FailErrno(reason);
    return ok;
  }
  std::string target;
  if (!FollowLinks(path, &target, reason)) return false;
  const bool exists = stat(target.c_str(), &st) == 0;
  const std::string folder = Folder(target);
  if (exists) {
    if (IsReadOnlyFile(target) && !options.replaceReadOnly) return Fail(reason, kReadOnlyReason);
    const bool writable = MayWrite(target);
    if (writable && (st.st_nlink > 1 || !MayWrite(folder))) return WriteInPlace(target, source, reason);
  }

  SignalsHeld held;
  std::string tmp;
  const int fd = MakeTemporary(folder, BaseName(target), &tmp);
  if (fd < 0) return FailErrno(reason);
  struct stat made;
  if (exists && fstat(fd, &made) == 0 && (made.st_uid != st.st_uid || made.st_gid != st.st_gid)) {
    // Owner and group kept where the system lets us, before the mode: a change of
    // either clears the set-ID bits that the mode then gives back.
    if (fchown(fd, st.st_uid, st.st_gid) != 0 && fchown(fd, uid_t(-1), st.st_gid) != 0 &&
        MayWrite(target)) {
      // A new file cannot take the file's group: the file keeps it, written in place.
      ::close(fd);
      ::unlink(tmp.c_str());
      ClearPending();
      return WriteInPlace(target, source, reason);
    }
  }
  bool ok = fchmod(fd, exists ? (st.st_mode & 07777) : NewFileMode()) == 0;
  if (!ok) FailErrno(reason);
  if (ok && !Pour(fd, source)) ok = FailErrno(reason);
  if (ok && fsync(fd) != 0) ok = FailErrno(reason);
  if (::close(fd) != 0 && ok) ok = FailErrno(reason);
  if (ok && std::rename(tmp.c_str(), target.c_str()) != 0) ok = FailErrno(reason);
  if (!ok) ::unlink(tmp.c_str());  // a full disk leaves no half-written file behind
  ClearPending();
  return ok;
}

bool WriteFileReplacing(const std::string& path, const void* data, std::size_t size,
                        std::string* reason, WriteOptions options) {
  return WriteFileReplacing(
      path, [&](const ByteSink& sink) { return sink(data, size); }, reason, options);
}

bool WriteNewFile(const std::string& folder, const std::string& prefix,
                  const std::string& suffix, const void* data, std::size_t size,
                  std::string* made, std::string* reason) {
  const bool fits = prefix.size() + 6 + suffix.size() <= NameLimit(folder);
  const std::string head = fits ? prefix : std::string("tonaric-");
  SignalsHeld held;
  std::string name;
  int fd = -1;
  for (int tries = 0; tries < 100 && fd < 0; ++tries) {
    name = folder + "/" + head + RandomCharacters(6) + suffix;
    SetPending(name);
    fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, NewFileMode());
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    ClearPending();
    return FailErrno(reason);
  }
  bool ok = WriteAll(fd, data, size) && fsync(fd) == 0;
  if (!ok) FailErrno(reason);
  if (::close(fd) != 0 && ok) ok = FailErrno(reason);
  if (!ok) ::unlink(name.c_str());
  ClearPending();
  if (ok) *made = name;
  return ok;
}

const char* PendingTemporaryFile() { return g_hasPending ? g_pending : ""; }

}  // namespace qs
