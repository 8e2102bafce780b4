// Round trip of a program request and its 408-byte reply on each transport, against
// the virtual QS without pacing: the in-process port, a pseudo-terminal served by the
// virtual QS on a thread, and JACK MIDI ports (needs a running JACK server).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "app/link/Connection.h"
#include "data/SysExCatalogue.h"
#include "synth/tool/MidiServer.h"
#include "synth/tool/SerialServer.h"
#include "synth/tool/ServedSynth.h"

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

void BM_ProgramRoundTrip_VirtualPort(benchmark::State& state) {
  qs::Connection link;
  link.ChangeConnectionType(qs::Connection::kVirtualQSName);
  RoundTrips(state, link);
}
BENCHMARK(BM_ProgramRoundTrip_VirtualPort)->UseRealTime();

void BM_ProgramRoundTrip_PseudoTerminal(benchmark::State& state) {
  qs::ServedSynth synth;
  qs::SerialServer server(synth);
  std::atomic<bool> stop{false};
  if (!server.OpenPty()) return state.SkipWithError("no pseudo-terminal");
  std::thread t([&] { server.Run(stop); });
  qs::Connection link;
  if (link.ChangeConnectionType(server.Path()) == 0) RoundTrips(state, link);
  else state.SkipWithError("cannot open the pseudo-terminal");
  stop = true;
  t.join();
}
BENCHMARK(BM_ProgramRoundTrip_PseudoTerminal)->UseRealTime();

void BM_ProgramRoundTrip_JackMidi(benchmark::State& state) {
  qs::ServedSynth synth;
  qs::MidiServer server(synth);
  std::string error;
  const std::string name = "QS bench " + std::to_string(getpid());
  if (!server.Open(name, &error)) return state.SkipWithError(("no JACK: " + error).c_str());
  std::atomic<bool> stop{false};
  std::thread t([&] { server.Run(stop); });
  qs::Connection link;
  if (link.ChangeConnectionType(name) == 0) RoundTrips(state, link);
  else state.SkipWithError("cannot open the MIDI port");
  stop = true;
  t.join();
}
BENCHMARK(BM_ProgramRoundTrip_JackMidi)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
