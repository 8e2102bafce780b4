// How closely virtual-qs --serial keeps to the wire it models: a bare client (raw
// writes and reads on the pseudo-terminal, nothing of Tonaric's link) asks for the
// whole user memory, one request after the other, and the time it takes is set
// against the wire time of the bytes exchanged. Prints one tab-separated row per pace:
// figure, measured, wire time, ratio.
//   bench_bare_get [PACE...]   (10 and 100 by default)
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "data/Constante.h"
#include "data/SysExCatalogue.h"
#include "synth/VirtualQS.h"

namespace {

struct Exchange {
  qs::SysExMessage request;
  std::size_t replySize;
};

std::vector<Exchange> FullGet() {
  std::vector<Exchange> all;
  for (int s = 0; s < qs::kUserPrograms; ++s) {
    all.push_back({qs::BuildProgramRequest(std::uint8_t(s)), qs::kProgramDumpSize});
    all.push_back({qs::BuildEffectRequest(std::uint8_t(s)), qs::kEffectDumpSize});
  }
  for (int s = 0; s < qs::kUserMixes; ++s)
    all.push_back({qs::BuildMixRequest(std::uint8_t(s)), qs::kMixDumpSize});
  all.push_back({qs::BuildGlobalRequest(), qs::kGlobalDumpSize});
  return all;
}

// Starts virtual-qs with its log in a file; returns its pid and the pseudo-terminal.
pid_t StartServer(const std::string& program, double pace, const std::string& log,
                  std::string* pty) {
  unlink(log.c_str());  // the line read below must be this server's
  const pid_t pid = fork();
  if (pid == 0) {
    const int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(fd, 1);
    const std::string p = std::to_string(pace);
    execl(program.c_str(), program.c_str(), "--serial", "--pace", p.c_str(), nullptr);
    _exit(127);
  }
  for (int i = 0; i < 500; ++i) {
    std::ifstream f(log);
    if (std::getline(f, *pty) && !f.eof()) return pid;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return pid;
}

// Seconds for the whole exchange, or a negative number when a reply did not come.
double BareGet(const std::string& path) {
  const int fd = open(path.c_str(), O_RDWR | O_NOCTTY);
  if (fd < 0) return -1;
  termios t{};
  tcgetattr(fd, &t);
  cfmakeraw(&t);
  tcsetattr(fd, TCSANOW, &t);
  const std::vector<Exchange> all = FullGet();
  std::vector<std::uint8_t> buf(qs::kProgramDumpSize);
  const auto start = std::chrono::steady_clock::now();
  for (const Exchange& e : all) {
    if (write(fd, e.request.data(), e.request.size()) != ssize_t(e.request.size())) return -1;
    std::size_t got = 0;
    while (got < e.replySize) {
      pollfd p{fd, POLLIN, 0};
      if (poll(&p, 1, 2000) <= 0) return -1;
      const ssize_t n = read(fd, buf.data(), e.replySize - got);
      if (n <= 0) return -1;
      got += std::size_t(n);
    }
  }
  const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  close(fd);
  return s;
}

double WireSeconds(double pace) {
  std::size_t bytes = 0;
  for (const Exchange& e : FullGet()) bytes += e.request.size() + e.replySize;
  return double(bytes) * 10.0 / double(qs::kSerialBitRate) / pace;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<double> paces;
  for (int i = 1; i < argc; ++i) paces.push_back(std::atof(argv[i]));
  if (paces.empty()) paces = {10, 100};
  const std::string self = argv[0];
  const std::string program = self.substr(0, self.find_last_of('/') + 1) + "virtual-qs";
  char dir[] = "/tmp/bench-bare-get-XXXXXX";
  if (!mkdtemp(dir)) return 1;
  const std::string log = std::string(dir) + "/log";
  for (double pace : paces) {
    std::string pty;
    const pid_t pid = StartServer(program, pace, log, &pty);
    const double measured = pty.empty() ? -1 : BareGet(pty);
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    if (measured < 0) {
      std::fprintf(stderr, "bench_bare_get: the get at pace %g did not complete\n", pace);
      continue;
    }
    const double wire = WireSeconds(pace);
    std::printf("full get by a bare client, virtual-qs --serial --pace %g (vs wire time)\t%.3g s\t%.3g s\t%.3f\n",
                pace, measured, wire, measured / wire);
    std::fflush(stdout);
  }
  unlink(log.c_str());
  rmdir(dir);
  return 0;
}
