#pragma once
// A small tmpfs mounted on a folder, for saves that must meet a full or read-only
// disk. Mounting needs root; ok() says whether it was allowed.
#include <sched.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace reliability {

// The mounts go into a mount namespace of the test process alone, made before any
// thread starts, so that they vanish with the process however it ends.
inline const bool kPrivateMounts = [] {
  if (unshare(CLONE_NEWNS) != 0) return false;
  return mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}();

class Tmpfs {
 public:
  Tmpfs(std::string dir, const char* size)
      : dir_(std::move(dir)), options_(std::string("mode=0755,size=") + size) {
    ok_ = mount("tonaric-test", dir_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options_.c_str()) == 0;
    if (!ok_) error_ = std::strerror(errno);
  }
  ~Tmpfs() {
    if (ok_) umount2(dir_.c_str(), MNT_DETACH);
  }
  Tmpfs(const Tmpfs&) = delete;
  Tmpfs& operator=(const Tmpfs&) = delete;

  bool ok() const { return ok_; }
  // Why the mount was refused, for the message of a skipped test.
  std::string error() const {
    return error_ + (kPrivateMounts ? "" : "; no mount namespace of its own either");
  }
  bool MakeReadOnly() {
    return mount("tonaric-test", dir_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV,
                 options_.c_str()) == 0;
  }

 private:
  std::string dir_, options_, error_;
  bool ok_ = false;
};

}  // namespace reliability
