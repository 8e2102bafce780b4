#pragma once
// Frees the JACK server registry's entry of a server that is gone. JACK keeps at most
// eight servers in /dev/shm/jack-shm-registry and reclaims a dead server's entry only
// when a server of the same name starts again; a test server of a name of its own that
// was stopped and ended would otherwise hold its entry until no JACK server starts on
// the machine. scripts/jack-reclaim does the same for every dead entry.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

namespace fixture {

inline void ForgetJackServer(pid_t pid) {
  constexpr std::uint32_t kMagic = 0x4A41434B;  // "JACK"
  constexpr int kServers = 8, kHeader = 24;
  if (pid <= 0 || (kill(pid, 0) == 0 || errno != ESRCH)) return;  // still there
  const int fd = ::open("/dev/shm/jack-shm-registry", O_RDWR | O_CLOEXEC);
  if (fd < 0) return;
  std::uint8_t head[kHeader];
  std::uint32_t magic = 0;
  std::int32_t headerLen = 0;
  if (pread(fd, head, sizeof head, 0) == kHeader) {
    std::memcpy(&magic, head, 4);
    std::memcpy(&headerLen, head + 16, 4);
  }
  const int stride = (headerLen - kHeader) / kServers;
  if (magic == kMagic && stride >= 8) {
    for (int i = 0; i < kServers; ++i) {
      std::int32_t held = 0;
      const off_t at = kHeader + off_t(i) * stride;
      if (pread(fd, &held, 4, at) != 4 || held != pid) continue;
      const std::vector<char> zero(std::size_t(stride), 0);
      (void)!pwrite(fd, zero.data(), zero.size(), at);
    }
  }
  ::close(fd);
}

}  // namespace fixture
