// A full get (357 requests and replies) against the virtual QS pacing its wire: the
// in-process "Virtual QS" port at the MIDI rate, and a serial line on a
// pseudo-terminal at 38,400 bit/s; each at the wire rate (pace 1) and ten times it.
// Reports the measured time, the wire time of the bytes exchanged and their ratio.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <mutex>

#include "transfer/PtyQS.h"
#include "app/link/Connection.h"
#include "synth/VirtualQS.h"
#include "transfer/core/MemoryLibrary.h"
#include "transfer/core/TransferWorker.h"

namespace {

// Bytes on the wire for a full get: each request and its reply.
constexpr std::size_t kFullGetBytes =
    qs::kUserPrograms * (qs::kRequestSize + qs::kProgramDumpSize) +
    qs::kUserEffects * (qs::kRequestSize + qs::kEffectDumpSize) +
    qs::kUserMixes * (qs::kRequestSize + qs::kMixDumpSize) +
    (qs::kGlobalRequestSize + qs::kGlobalDumpSize);

double WireSeconds(long bitRate, double pace) {
  return double(kFullGetBytes) * 10.0 / double(bitRate) / pace;
}

void Report(benchmark::State& state, const char* port, long bitRate, double pace,
            double measured) {
  const double wire = WireSeconds(bitRate, pace);
  state.counters["measured_s"] = measured;
  state.counters["wire_s"] = wire;
  state.counters["ratio"] = measured / wire;
  std::printf("full get, %s, %ld bit/s, pace %g: measured %.3f s, wire %.3f s, ratio %.4f\n",
              port, bitRate, pace, measured, wire, measured / wire);
}

double TimedGet(qs::Connection& link, benchmark::State& state) {
  qs::MemoryLibrary lib;
  qs::TransferWorker worker;
  const auto start = std::chrono::steady_clock::now();
  worker.Start(qs::kTransferFromQS, qs::kChoiceAll, link, lib);
  const int result = worker.Wait();
  const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (result != qs::kResultOK || lib.programs.size() != 128 || lib.mixes.size() != 100)
    state.SkipWithError("the full get did not complete");
  return s;
}

void BM_FullGetVirtualPort(benchmark::State& state) {
  const double pace = double(state.range(0));
  qs::Connection link;
  link.ChangeConnectionType(qs::Connection::kVirtualQSName);
  link.WithVirtualQS([&](qs::VirtualQS& qs) {
    qs.options.pace = pace;
    qs.options.bitRate = qs::kMidiBitRate;
  });
  for (auto _ : state) {
    const double s = TimedGet(link, state);
    state.SetIterationTime(s);
    Report(state, "Virtual QS port", qs::kMidiBitRate, pace, s);
  }
}

void BM_FullGetSerialPty(benchmark::State& state) {
  const double pace = double(state.range(0));
  std::mutex mutex;
  qs::VirtualQS synth;
  synth.options.pace = pace;
  synth.options.bitRate = qs::kSerialBitRate;
  qs::test::PtyQS pty([&](const std::function<void(qs::VirtualQS&)>& f) {
    std::lock_guard<std::mutex> lock(mutex);
    f(synth);
  });
  qs::Connection link;
  if (link.ChangeConnectionType(pty.Path()) != 0) {
    state.SkipWithError("cannot open the pseudo-terminal");
    return;
  }
  for (auto _ : state) {
    const double s = TimedGet(link, state);
    state.SetIterationTime(s);
    Report(state, "serial pty", qs::kSerialBitRate, pace, s);
  }
}

}  // namespace

BENCHMARK(BM_FullGetVirtualPort)->Arg(10)->Arg(1)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_FullGetSerialPty)->Arg(10)->Arg(1)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK_MAIN();
