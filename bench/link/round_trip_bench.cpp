// Round trip of a program request and its 408-byte reply on each transport, against
// the virtual QS without pacing: the in-process port, a pseudo-terminal served by the
// virtual QS on a thread, and JACK MIDI ports (needs a running JACK server).
#include <benchmark/benchmark.h>

#include "data/SysExCatalogue.h"
#include "support/ServedLink.h"

namespace {

void RoundTrips(benchmark::State& state, qs::Connection& link) {
  const qs::SysExMessage request = qs::BuildProgramRequest(5);
  std::uint8_t buf[qs::kProgramDumpSize];
  for (auto _ : state) {
    if (link.SendSysExToQS(request.data()) != 0 || link.GetSysExFromQS(buf, sizeof buf) != 0) {
      state.SkipWithError("no reply");
      break;
    }
  }
  state.SetBytesProcessed(state.iterations() * std::int64_t(qs::kProgramDumpSize));
}

void ProgramRoundTrip(benchmark::State& state, bench::Transport transport) {
  bench::ServedLink served(transport, "QS bench");
  if (served.ok()) RoundTrips(state, served.link());
  else state.SkipWithError(served.error().c_str());
}

void BM_ProgramRoundTrip_VirtualPort(benchmark::State& state) {
  ProgramRoundTrip(state, bench::Transport::kVirtualPort);
}
BENCHMARK(BM_ProgramRoundTrip_VirtualPort)->UseRealTime();

void BM_ProgramRoundTrip_PseudoTerminal(benchmark::State& state) {
  ProgramRoundTrip(state, bench::Transport::kPseudoTerminal);
}
BENCHMARK(BM_ProgramRoundTrip_PseudoTerminal)->UseRealTime();

void BM_ProgramRoundTrip_JackMidi(benchmark::State& state) { ProgramRoundTrip(state, bench::Transport::kJackMidi); }
BENCHMARK(BM_ProgramRoundTrip_JackMidi)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
