// Live editing: the time from a knob's release in the mix editor (Live on) to its
// parameter-edit message leaving the port, and to the virtual QS at the other end
// having applied it, over the in-process port, a pseudo-terminal and JACK MIDI (needs
// a running JACK server). Counters: to_port_us (the link's send returned: the bytes
// are with the port or the system's driver), heard_us (the edit buffer changed).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTest>
#include <array>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "app/link/Connection.h"
#include "app/link/LiveQueue.h"
#include "controls/DirectEdit.h"
#include "controls/Pot.h"
#include "data/layout/MixLayout.h"
#include "controls/EventLoopClock.h"
#include "library/SynthLine.h"
#include "mix/MixView.h"
#include "mix/MixWindow.h"
#include "support/ServedLink.h"

namespace {

using Clock = std::chrono::steady_clock;

// Passes messages on and notes when each send has returned.
struct TimedLink : qs::SynthLink {
  explicit TimedLink(qs::SynthLink* next) : next(next) {}
  int SendSysExToQS(const std::uint8_t* msg) override {
    const int r = next->SendSysExToQS(msg);
    sent.store(Clock::now().time_since_epoch().count());
    ++count;
    return r;
  }
  int GetSysExFromQS(std::uint8_t* buf, std::size_t n) override { return next->GetSysExFromQS(buf, n); }
  qs::SynthLink* next;
  std::atomic<long long> sent{0};
  std::atomic<int> count{0};
};

// edits(): how many edits the instrument at the other end has applied.
void KnobToPort(benchmark::State& state, qs::Connection& link, const std::function<int()>& edits) {
  TimedLink timed(&link);
  SynthLine line(EventLoopClock::Instance(), &timed);
  std::array<std::uint8_t, qs::kMixSize> record{};
  for (int n = 1; n <= 16; ++n) record[qs::MixChannelOffset(n) + 1] = 0x08;  // programs enabled
  auto window = std::make_unique<MixWindow>(nullptr, record.data(), &line);
  window->setAttribute(Qt::WA_DeleteOnClose, false);
  window->show();
  window->Direct()->LiveItem()->trigger();
  line.Queue().WaitIdle(std::chrono::seconds(5));
  BPot* volume = window->Row(2)->findChild<BPot*>("Volume");
  double toPort = 0, heard = 0;
  bool up = true;
  for (auto _ : state) {
    const int target = up ? 80 : 20;
    up = !up;
    const int dx = int((volume->AngleForValue(target) - volume->Angle()) / 2.0f);
    QTest::mousePress(volume, Qt::LeftButton, {}, QPoint(8, 8));
    QTest::mouseMove(volume, QPoint(8 + dx, 8));
    const int sentBefore = timed.count.load(), editsBefore = edits();
    const auto start = Clock::now();
    QTest::mouseRelease(volume, Qt::LeftButton, {}, QPoint(8 + dx, 8));
    const auto deadline = start + std::chrono::seconds(2);
    while (timed.count.load() == sentBefore && Clock::now() < deadline) std::this_thread::yield();
    const Clock::time_point atPort{Clock::duration(timed.sent.load())};
    while (edits() == editsBefore && Clock::now() < deadline) std::this_thread::yield();
    const auto end = Clock::now();
    if (end >= deadline) {
      state.SkipWithError("the edit did not arrive");
      break;
    }
    toPort += std::chrono::duration<double, std::micro>(atPort - start).count();
    heard += std::chrono::duration<double, std::micro>(end - start).count();
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
  }
  if (state.iterations() > 0) {
    state.counters["to_port_us"] = toPort / double(state.iterations());
    state.counters["heard_us"] = heard / double(state.iterations());
  }
  window.reset();
}

void KnobReleaseToPort(benchmark::State& state, bench::Transport transport) {
  bench::ServedLink served(transport, "QS live bench");
  if (!served.ok()) return state.SkipWithError(served.error().c_str());
  KnobToPort(state, served.link(), [&] {
    int n = 0;
    served.With([&](qs::VirtualQS& s) { n = s.editCount; });
    return n;
  });
}

void BM_KnobReleaseToPort_VirtualPort(benchmark::State& state) {
  KnobReleaseToPort(state, bench::Transport::kVirtualPort);
}
BENCHMARK(BM_KnobReleaseToPort_VirtualPort)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_KnobReleaseToPort_PseudoTerminal(benchmark::State& state) {
  KnobReleaseToPort(state, bench::Transport::kPseudoTerminal);
}
BENCHMARK(BM_KnobReleaseToPort_PseudoTerminal)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_KnobReleaseToPort_JackMidi(benchmark::State& state) { KnobReleaseToPort(state, bench::Transport::kJackMidi); }
BENCHMARK(BM_KnobReleaseToPort_JackMidi)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
