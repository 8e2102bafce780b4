// Morph with Live on: the time from one move of the morph slider (30 points, all in
// one half, so no name switches and no whole dump) to the QS at the other end holding
// the new point in both edit buffers, over the in-process port, a pseudo-terminal and
// JACK MIDI (needs a running JACK server). Argument: how many fields differ between
// the two programs: 10 (a variant of a sound) or 0 for every numeric field of the four
// sounds and the effect (two unrelated programs). Counters: to_port_us (the first
// message's send returned), heard_us (both edit buffers equal the point), edits (the
// messages one move sent).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QSlider>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string_view>
#include <thread>

#include "app/link/Connection.h"
#include "app/link/LiveQueue.h"
#include "data/Codec.h"
#include "data/edit/Morph.h"
#include "data/layout/EffectLayout.h"
#include "data/layout/FieldAccess.h"
#include "data/layout/ProgramLayout.h"
#include "controls/EventLoopClock.h"
#include "library/SynthLine.h"
#include "library/Library.h"
#include "support/ServedLink.h"
#include "window/MorphWindow.h"

namespace {

using Clock = std::chrono::steady_clock;
using Bytes = std::vector<std::uint8_t>;

struct TimedLink : qs::SynthLink {
  explicit TimedLink(qs::SynthLink* next) : next(next) {}
  int SendSysExToQS(const std::uint8_t* msg) override {
    const int r = next->SendSysExToQS(msg);
    long long expected = 0;
    first.compare_exchange_strong(expected, Clock::now().time_since_epoch().count());
    ++count;
    return r;
  }
  int SendShortToQS(const std::uint8_t* msg, std::size_t len) override { return next->SendShortToQS(msg, len); }
  int GetSysExFromQS(std::uint8_t* buf, std::size_t n) override { return next->GetSysExFromQS(buf, n); }
  qs::SynthLink* next;
  std::atomic<long long> first{0};
  std::atomic<int> count{0};
};

// Sets the block's numeric rows (up to limit of them; 0: all) a quarter and three
// quarters up their ranges in a and b.
void Spread(const qs::Layout& l, std::uint8_t* a, std::uint8_t* b, int& left) {
  for (const qs::Field& f : l.fields) {
    if (left == 0) return;
    if (!qs::MorphsSmoothly(f) || !qs::InUse(a, l, f) || qs::IsSentinel(f, qs::Read(a, f))) continue;
    const qs::Range r = qs::RangeOf(f);
    if (r.max - r.min < 4) continue;
    qs::SetDisplay(a, f, r.min + (r.max - r.min) / 4);
    qs::SetDisplay(b, f, r.max - (r.max - r.min) / 4);
    --left;
  }
}

struct Pair {
  Bytes a = Bytes(qs::kProgramSize), b = Bytes(qs::kProgramSize);
  Bytes ea = Bytes(qs::kEffectSize), eb = Bytes(qs::kEffectSize);
  explicit Pair(int fields) {
    int left = fields > 0 ? fields : -1;
    for (int s = 0; s < qs::kProgramSounds; ++s)
      Spread(qs::kKeyboardSound, a.data() + qs::ProgramSoundOffset(s), b.data() + qs::ProgramSoundOffset(s), left);
    Spread(qs::EffectLayout(ea.data()), ea.data(), eb.data(), left);
    qs::EcrireNomProgram(a.data(), "Morph A");
    qs::EcrireNomProgram(b.data(), "Morph B");
  }
};

// held(point, effect): whether the instrument at the other end holds both.
void SliderToInstrument(benchmark::State& state, qs::Connection& link,
                        const std::function<bool(const Bytes&, const Bytes&)>& held) {
  TimedLink timed(&link);
  SynthLine line(EventLoopClock::Instance(), &timed);
  const Pair pair(int(state.range(0)));
  Library library;
  library.Programs().Append(std::make_unique<MyProgramItem>(pair.a, pair.ea, MyProgramItem::kProgramAndEffect));
  library.Programs().Append(std::make_unique<MyProgramItem>(pair.b, pair.eb, MyProgramItem::kProgramAndEffect));
  auto window = std::make_unique<MorphWindow>(library, library.Programs().at(0), library.Programs().at(1),
                                              &line.Queue());
  window->setAttribute(Qt::WA_DeleteOnClose, false);
  window->show();
  window->LiveBox()->setChecked(true);
  line.Queue().WaitIdle(std::chrono::seconds(5));
  double toPort = 0, heard = 0, edits = 0;
  bool up = true;
  for (auto _ : state) {
    const int target = up ? 40 : 10;
    up = !up;
    timed.first = 0;
    const int before = timed.count.load();
    const auto start = Clock::now();
    window->Slider()->setValue(target);  // as one step of a drag
    const Bytes point = window->Program(), effect = window->Effect();
    const auto deadline = start + std::chrono::seconds(10);
    while (!held(point, effect) && Clock::now() < deadline) std::this_thread::sleep_for(std::chrono::microseconds(20));
    const auto end = Clock::now();
    if (end >= deadline) {
      state.SkipWithError("the point did not arrive");
      break;
    }
    const Clock::time_point atPort{Clock::duration(timed.first.load())};
    toPort += std::chrono::duration<double, std::micro>(atPort - start).count();
    heard += std::chrono::duration<double, std::micro>(end - start).count();
    edits += timed.count.load() - before;
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
  }
  if (state.iterations() > 0) {
    state.counters["to_port_us"] = toPort / double(state.iterations());
    state.counters["heard_us"] = heard / double(state.iterations());
    state.counters["edits"] = edits / double(state.iterations());
  }
  window.reset();
  line.Queue().WaitIdle(std::chrono::seconds(5));
}

void MorphMoveToInstrument(benchmark::State& state, bench::Transport transport) {
  bench::ServedLink served(transport, "QS morph bench");
  if (!served.ok()) return state.SkipWithError(served.error().c_str());
  SliderToInstrument(state, served.link(), [&](const Bytes& point, const Bytes& effect) {
    bool same = false;
    served.With([&](qs::VirtualQS& s) {
      same = std::equal(point.begin(), point.end(), s.programEdit.begin()) &&
             std::equal(effect.begin(), effect.end(), s.effectEdit.begin());
    });
    return same;
  });
}

void BM_MorphMoveToInstrument_VirtualPort(benchmark::State& state) {
  MorphMoveToInstrument(state, bench::Transport::kVirtualPort);
}
BENCHMARK(BM_MorphMoveToInstrument_VirtualPort)->Arg(10)->Arg(0)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_MorphMoveToInstrument_PseudoTerminal(benchmark::State& state) {
  MorphMoveToInstrument(state, bench::Transport::kPseudoTerminal);
}
BENCHMARK(BM_MorphMoveToInstrument_PseudoTerminal)->Arg(10)->Arg(0)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_MorphMoveToInstrument_JackMidi(benchmark::State& state) {
  MorphMoveToInstrument(state, bench::Transport::kJackMidi);
}
BENCHMARK(BM_MorphMoveToInstrument_JackMidi)->Arg(10)->Arg(0)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
