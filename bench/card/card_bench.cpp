// Card backups and restores against the virtual QS's card pacing its wire at ten times
// the cable's rate, each against its computed floor: a backup the wire time of its
// requests and replies; a restore the wire time of its erases, block writes and their
// ACKs plus the card's erase (1.5 s) and programming (65 ms) times, all scaled by the
// pace. Over a serial line on a pseudo-terminal (served as virtual-qs serves it) and
// the in-process "Virtual QS" port at the MIDI rate; a backup over JACK MIDI too.
// Tonaric's JACK output goes at the cable's rate whatever the pace, so a restore over
// JACK is measured at the cable's own rate (pace 1), one sector: there each block waits
// for its ACK, as the QS asks, through the JACK server's cycles. Prints each figure as
// a table row for scripts/bench.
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
// How fast the virtual QS goes, and how much of the card a run moves.
struct Run {
  double pace = 10;
  int sectors = 2;  // 256 KB
  int Blocks() const { return sectors * qs::kCardBlocksPerSector; }
  double Wire(std::size_t bytes, long bitRate) const {
    return double(bytes) * 10.0 / double(bitRate) / pace;
  }
  double BackupFloor(long bitRate) const {
    return Blocks() * Wire(qs::kCardRequestSize + qs::kCardBlockMessageSize, bitRate);
  }
  double RestoreFloor(long bitRate) const {
    const double erase = Wire(qs::kCardEraseSize + qs::kCardAckSize, bitRate) + 1.5 / pace;
    const double block = Wire(qs::kCardBlockMessageSize + qs::kCardAckSize, bitRate) + 0.065 / pace;
    return sectors * erase + Blocks() * block;
  }
};

std::vector<std::uint8_t> Pattern(int sectors) {
  std::vector<std::uint8_t> b(std::size_t(sectors) * qs::kCardSectorSize);
  for (std::size_t i = 0; i < b.size(); ++i) b[i] = std::uint8_t(i * 29 + (i >> 10));
  return b;
}

void Report(benchmark::State& state, const std::string& figure, double measured, double floor) {
  state.counters["measured_s"] = measured;
  state.counters["floor_s"] = floor;
  state.counters["ratio"] = measured / floor;
  std::printf("row\t%s\t%.3g s\t%.3g s\t%.3f\n", figure.c_str(), measured, floor, measured / floor);
}

void BM_Card(benchmark::State& state, const std::string& kind, bool restore, Run run) {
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
    s.card.Insert(Pattern(run.sectors));
    s.options.pace = run.pace;
    s.options.bitRate = rate;
  });
  const std::string image = (std::filesystem::temp_directory_path() / "tonaric-card-bench.img").string();
  const std::vector<std::uint8_t> bytes = Pattern(run.sectors);
  for (auto _ : state) {
    std::atomic<bool> cancel{false};
    qs::CardReport report;
    qs::CardEngine engine(rig.link(), cancel, report);
    const auto start = std::chrono::steady_clock::now();
    const qs::CardResult r = restore ? engine.Restore(bytes, image, false, false)
                                     : engine.Backup(image, run.sectors, false);
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (r.code != qs::kResultOK) state.SkipWithError(r.error.c_str());
    state.SetIterationTime(s);
    const std::string where = kind == "serial" ? "serial pty" : kind == "midi" ? "JACK MIDI" : "Virtual QS port";
    char figure[96];
    std::snprintf(figure, sizeof figure, "card %s %d KB, %s, pace %g (vs floor)",
                  restore ? "restore" : "backup", run.sectors * 128, where.c_str(), run.pace);
    Report(state, figure, s, restore ? run.RestoreFloor(rate) : run.BackupFloor(rate));
  }
  std::filesystem::remove(image);
}

}  // namespace

#define CARD_BENCH(name, kind, restore, run)                                            \
  BENCHMARK_CAPTURE(BM_Card, name, std::string(kind), restore, run)                   \
      ->Iterations(1)                                                                  \
      ->UseManualTime()                                                                \
      ->Unit(benchmark::kSecond)
CARD_BENCH(backup_serial, "serial", false, Run{});
CARD_BENCH(restore_serial, "serial", true, Run{});
CARD_BENCH(backup_virtual_port, "virtual", false, Run{});
CARD_BENCH(restore_virtual_port, "virtual", true, Run{});
CARD_BENCH(backup_midi, "midi", false, Run{});
// About a minute: one sector at the cable's own rate.
CARD_BENCH(restore_midi_pace1, "midi", true, (Run{1, 1}));
BENCHMARK_MAIN();
