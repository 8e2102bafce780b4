// Memory a load needs beyond what the loaded library keeps: one bank file of 50 banks
// read from disk and loaded, with every allocation of the standard library's operator
// new counted. Reports the peak over the library's final size, as a ratio of the
// file's bytes.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <new>

#include "data/Codec.h"
#include "data/Constante.h"
#include "data/SysExCatalogue.h"
#include "window/BankFileIO.h"
#include "library/Library.h"
#include "window/LibraryUndo.h"

namespace {

// Replaces the program's operator new and delete with versions that keep a running total of live
// bytes and its highest value. The benchmark writes a generated bank file, sets the peak back to
// the current total just before each load, and reads both totals straight after it. Both are
// atomic because allocations may come from several threads.
std::atomic<std::size_t> g_current{0};
std::atomic<std::size_t> g_peak{0};

void* Counted(std::size_t n) {
  // The 16 bytes in front hold the size for Uncounted and keep malloc's 16-byte alignment. They
  // are left out of the totals: a request for 100 bytes takes 116 and counts 100.
  void* p = std::malloc(n + 16);
  if (!p) throw std::bad_alloc();
  *static_cast<std::size_t*>(p) = n;
  const std::size_t now = g_current.fetch_add(n) + n;
  std::size_t peak = g_peak.load();
  // A failed exchange reloads peak, so the loop ends once this total is stored or another thread
  // has stored one as high.
  while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {
  }
  return static_cast<char*>(p) + 16;
}

void Uncounted(void* p) {
  if (!p) return;
  void* base = static_cast<char*>(p) - 16;
  g_current.fetch_sub(*static_cast<std::size_t*>(base));
  std::free(base);
}

std::vector<std::uint8_t> ManyBanks(int banks) {
  std::vector<std::uint8_t> p(qs::kProgramSize, 0x11), e(qs::kEffectSize, 0x22),
      m(qs::kMixSize, 0x33), g(qs::kGlobalSize, 0);
  std::vector<std::uint8_t> out;
  auto add = [&](const qs::SysExMessage& msg) { out.insert(out.end(), msg.begin(), msg.end()); };
  for (int b = 0; b < banks; ++b) {
    for (int i = 0; i < 128; ++i) add(qs::BuildProgramDump(std::uint8_t(i), p.data()));
    for (int i = 0; i < 128; ++i) add(qs::BuildEffectDump(std::uint8_t(i), e.data()));
    for (int i = 0; i < 100; ++i) add(qs::BuildMixDump(std::uint8_t(i), m.data()));
    add(qs::BuildGlobalDump(g.data()));
  }
  return out;
}

void BM_LoadPeakOverLibrary(benchmark::State& state) {
  QTemporaryDir dir;
  const QString path = dir.filePath("banks.syx");
  const std::vector<std::uint8_t> file = ManyBanks(50);
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // first load.
  std::ofstream(path.toStdString(), std::ios::binary)
      .write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
  double ratio = 0;
  for (auto _ : state) {
    auto library = std::make_unique<Library>();
    LibraryUndo undo(*library);
    // The file's bytes, the empty library and the undo object are already in this total, so they
    // cancel out below. With 10 MB before, a peak of 40 and 25 after, kept is 15, peak 30 and the
    // excess 15.
    const std::size_t before = g_current.load();
    g_peak.store(before);
    LoadSyxFile(*library, path);
    const std::size_t kept = g_current.load() - before;
    const std::size_t peak = g_peak.load() - before;
    ratio = double(peak - kept) / double(file.size());
    state.counters["file_MB"] = double(file.size()) / 1e6;
    state.counters["library_MB"] = double(kept) / 1e6;
    state.counters["peak_MB"] = double(peak) / 1e6;
    state.counters["over_library_per_file_byte"] = ratio;
  }
  std::printf("loading a %.1f MB bank file: peak %.1f MB over the library's %.1f MB: %.2f x the file\n",
              double(file.size()) / 1e6, state.counters["peak_MB"].value,
              state.counters["library_MB"].value, ratio);
}
// A fixed count keeps the library from rerunning the function to find one, which would print the
// line again.
BENCHMARK(BM_LoadPeakOverLibrary)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

void* operator new(std::size_t n) { return Counted(n); }
void* operator new[](std::size_t n) { return Counted(n); }
void operator delete(void* p) noexcept { Uncounted(p); }
void operator delete[](void* p) noexcept { Uncounted(p); }
void operator delete(void* p, std::size_t) noexcept { Uncounted(p); }
void operator delete[](void* p, std::size_t) noexcept { Uncounted(p); }
