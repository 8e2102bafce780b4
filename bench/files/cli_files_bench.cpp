// tonaric-cli list and resave as a person runs them, on bank files of 1, 100 and 1,000
// banks (79 KB to 76 MB), each against bench_bare_reader doing the least a program can
// with the same file (read it whole and frame its messages; for resave, also write the
// bytes back as a careful save does). Wall time and peak resident memory of the whole
// process, medians of paired runs. Prints one tab-separated row per figure: figure,
// Tonaric, baseline, ratio.
//   bench_cli_files [RUNS]          (RUNS paired runs per figure, 5 by default)
//   TONARIC_BENCH_CLI=PATH          measures another build's tonaric-cli
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "data/Codec.h"
#include "data/Constante.h"
#include "data/SysExCatalogue.h"

namespace {

std::string g_bin;

struct Run {
  double ms = 0, peakMiB = 0;
  int status = -1;
};

// Runs argv with stdout to /dev/null; its wall time and peak resident memory.
Run Measure(const std::vector<std::string>& argv) {
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    if (std::freopen("/dev/null", "w", stdout) == nullptr) _exit(127);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  struct rusage use {};
  wait4(pid, &status, 0, &use);
  Run r;
  r.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  r.peakMiB = double(use.ru_maxrss) / 1024;
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

void Row(const std::string& figure, double tonaric, double baseline, const char* unit) {
  std::printf("%s\t%.3g %s\t%.3g %s\t%.2f\n", figure.c_str(), tonaric, unit, baseline, unit,
              baseline > 0 ? tonaric / baseline : 0.0);
  std::fflush(stdout);
}

// Banks of 128 programs with their effects, 100 mixes and a global set each, every
// record different.
void WriteBanks(const std::string& path, int banks) {
  std::ofstream f(path, std::ios::binary);
  std::vector<std::uint8_t> p(qs::kProgramSize), e(qs::kEffectSize), m(qs::kMixSize), g(qs::kGlobalSize);
  unsigned seed = 1;
  auto fill = [&seed](std::vector<std::uint8_t>& r) {
    for (auto& b : r) b = std::uint8_t((seed = seed * 1103515245u + 12345u) >> 16);
  };
  auto put = [&f](const qs::SysExMessage& msg) {
    f.write(reinterpret_cast<const char*>(msg.data()), std::streamsize(msg.size()));
  };
  for (int b = 0; b < banks; ++b) {
    for (int i = 0; i < 128; ++i) {
      fill(p);
      qs::EcrireNomProgram(p.data(), ("Prog " + std::to_string(i)).c_str());
      put(qs::BuildProgramDump(std::uint8_t(i), p.data()));
    }
    for (int i = 0; i < 128; ++i) {
      fill(e);
      qs::EcrireNomEffect(e.data(), ("Fx " + std::to_string(i)).c_str());
      put(qs::BuildEffectDump(std::uint8_t(i), e.data()));
    }
    for (int i = 0; i < 100; ++i) {
      fill(m);
      qs::EcrireNomMix(m.data(), ("Mix " + std::to_string(i)).c_str());
      put(qs::BuildMixDump(std::uint8_t(i), m.data()));
    }
    fill(g);
    put(qs::BuildGlobalDump(g.data()));
  }
}

void Pair(const std::string& figure, const std::vector<std::string>& tonaric,
          const std::vector<std::string>& bare, int runs) {
  std::vector<double> t, b, tm, bm;
  for (int i = 0; i < runs; ++i) {
    const Run a = Measure(tonaric), c = Measure(bare);
    if (a.status != 0 || c.status != 0) {
      std::fprintf(stderr, "bench_cli_files: %s: exit %d (baseline %d)\n", figure.c_str(), a.status, c.status);
      return;
    }
    t.push_back(a.ms), tm.push_back(a.peakMiB), b.push_back(c.ms), bm.push_back(c.peakMiB);
  }
  Row(figure + ", time", Median(t), Median(b), "ms");
  Row(figure + ", peak memory", Median(tm), Median(bm), "MiB");
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
  std::string self = argv[0];
  g_bin = self.substr(0, self.find_last_of('/') + 1);
  const char* other = std::getenv("TONARIC_BENCH_CLI");
  const std::string cli = other && *other ? other : g_bin + "tonaric-cli";
  const std::string bare = g_bin + "bench_bare_reader";
  char tmpl[] = "/tmp/tonaric-bench-files-XXXXXX";
  if (!mkdtemp(tmpl)) return 1;
  const std::string dir = tmpl;
  for (int banks : {1, 100, 1000}) {
    const std::string in = dir + "/banks-" + std::to_string(banks) + ".syx";
    WriteBanks(in, banks);
    const std::string size = banks == 1 ? "1 bank" : std::to_string(banks) + " banks";
    Pair("tonaric-cli list, " + size + " (vs a bare reader)", {cli, "list", in}, {bare, in}, runs);
    Pair("tonaric-cli resave, " + size + " (vs a bare reader that writes it back)",
         {cli, "resave", in, dir + "/out.syx"}, {bare, "--copy", in, dir + "/copy.syx"}, runs);
  }
  const int cleaned = std::system(("rm -rf '" + dir + "'").c_str());
  return cleaned == 0 ? 0 : 1;
}
