// Card backups and restores against the virtual QS's card pacing its wire at ten times
// the cable's rate, each against its computed floor: a backup the wire time of its
// requests and replies; a restore the wire time of its erases, block writes and their
// ACKs plus the card's erase (1.5 s) and programming (65 ms) times, all scaled by the
// pace. Over a serial line on a pseudo-terminal (served as virtual-qs serves it) and
// the in-process "Virtual QS" port at the MIDI rate; a backup over JACK MIDI too
// (Tonaric's JACK output goes at the cable's rate whatever the pace, so a restore
// there is the cable's). Prints each figure as a table row for scripts/bench.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "support/ServedLink.h"
#include "transfer/core/CardTransfer.h"

namespace {

using namespace std::chrono_literals;
constexpr double kPace = 10;
constexpr int kSectors = 2;  // 256 KB
constexpr int kBlocks = kSectors * qs::kCardBlocksPerSector;

double Wire(std::size_t bytes, long bitRate) { return double(bytes) * 10.0 / double(bitRate) / kPace; }

double BackupFloor(long bitRate) {
  return kBlocks * Wire(qs::kCardRequestSize + qs::kCardBlockMessageSize, bitRate);
}
double RestoreFloor(long bitRate) {
  const double erase = Wire(qs::kCardEraseSize + qs::kCardAckSize, bitRate) + 1.5 / kPace;
  const double block = Wire(qs::kCardBlockMessageSize + qs::kCardAckSize, bitRate) + 0.065 / kPace;
  return kSectors * erase + kBlocks * block;
}

std::vector<std::uint8_t> Pattern() {
  std::vector<std::uint8_t> b(std::size_t(kSectors) * qs::kCardSectorSize);
  for (std::size_t i = 0; i < b.size(); ++i) b[i] = std::uint8_t(i * 29 + (i >> 10));
  return b;
}

void Report(benchmark::State& state, const std::string& figure, double measured, double floor) {
  state.counters["measured_s"] = measured;
  state.counters["floor_s"] = floor;
  state.counters["ratio"] = measured / floor;
  std::printf("row\t%s\t%.3g s\t%.3g s\t%.3f\n", figure.c_str(), measured, floor, measured / floor);
}

void BM_Card(benchmark::State& state, const std::string& kind, bool restore) {
  bench::ServedLink rig(kind == "serial" ? bench::Transport::kPseudoTerminal
                        : kind == "midi" ? bench::Transport::kJackMidi
                                         : bench::Transport::kVirtualPort,
                        "QS card bench");
  if (!rig.ok()) {
    state.SkipWithError(("no " + kind + " port").c_str());
    return;
  }
  const long rate = kind == "serial" ? qs::kSerialBitRate : qs::kMidiBitRate;
  rig.With([&](qs::VirtualQS& s) {
    s.card.Insert(Pattern());
    s.options.pace = kPace;
    s.options.bitRate = rate;
  });
  const std::string image = (std::filesystem::temp_directory_path() / "tonaric-card-bench.img").string();
  const std::vector<std::uint8_t> bytes = Pattern();
  for (auto _ : state) {
    std::atomic<bool> cancel{false};
    qs::CardReport report;
    qs::CardEngine engine(rig.link(), cancel, report);
    const auto start = std::chrono::steady_clock::now();
    const qs::CardResult r = restore ? engine.Restore(bytes, image, false, false)
                                     : engine.Backup(image, kSectors, false);
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (r.code != qs::kResultOK) state.SkipWithError(r.error.c_str());
    state.SetIterationTime(s);
    const std::string where = kind == "serial" ? "serial pty" : kind == "midi" ? "JACK MIDI" : "Virtual QS port";
    Report(state, std::string("card ") + (restore ? "restore" : "backup") + " 256 KB, " + where +
                      ", pace 10 (vs floor)",
           s, restore ? RestoreFloor(rate) : BackupFloor(rate));
  }
  std::filesystem::remove(image);
}

}  // namespace

BENCHMARK_CAPTURE(BM_Card, backup_serial, std::string("serial"), false)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_Card, restore_serial, std::string("serial"), true)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_Card, backup_virtual_port, std::string("virtual"), false)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_Card, restore_virtual_port, std::string("virtual"), true)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_Card, backup_midi, std::string("midi"), false)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK_MAIN();
