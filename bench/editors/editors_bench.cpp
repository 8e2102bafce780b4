// Opening the mix, global, effect and program editors (every control built and drawn
// once), switching the effect editor's configuration and a sound's type, and turning a
// knob across its whole sweep.
#include <benchmark/benchmark.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <QApplication>
#include <QMouseEvent>
#include <cstdlib>
#include <vector>

#include "controls/Pot.h"
#include "data/Constante.h"
#include "effect/EffectWindow.h"
#include "global/GlobalWindow.h"
#include "mix/MixWindow.h"
#include "program/ProgramWindow.h"

namespace {

void BM_OpenMixWindow(benchmark::State& state) {
  std::vector<std::uint8_t> mix(qs::kMixSize, 0);
  for (std::size_t i = 0; i < mix.size(); ++i) mix[i] = std::uint8_t(i * 29);
  for (auto _ : state) {
    MixWindow w(nullptr, mix.data());
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    benchmark::DoNotOptimize(w.grab());
  }
}
BENCHMARK(BM_OpenMixWindow)->Unit(benchmark::kMillisecond);

void BM_OpenGlobalWindow(benchmark::State& state) {
  std::vector<std::uint8_t> global(qs::kGlobalSize, 3);
  for (auto _ : state) {
    GlobalWindow w(nullptr, global.data());
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    benchmark::DoNotOptimize(w.grab());
  }
}
BENCHMARK(BM_OpenGlobalWindow)->Unit(benchmark::kMillisecond);

void BM_OpenEffectWindow(benchmark::State& state) {
  std::vector<std::uint8_t> effect(qs::kEffectSize, 0);
  for (auto _ : state) {
    EffectWindow w(nullptr, effect.data(), QPoint(100, 100), "Effect");
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    benchmark::DoNotOptimize(w.grab());
  }
}
BENCHMARK(BM_OpenEffectWindow)->Unit(benchmark::kMillisecond);

// "Reverb" to "Reverbs" and back: the blocks thrown away, built and drawn twice.
void BM_EffectConfigurationChange(benchmark::State& state) {
  std::vector<std::uint8_t> effect(qs::kEffectSize, 0);
  EffectWindow w(nullptr, effect.data(), QPoint(100, 100), "Effect");
  w.setAttribute(Qt::WA_DeleteOnClose, false);
  const QList<QAction*> configurations = w.MenuBar()->actions().first()->menu()->actions();
  for (auto _ : state) {
    for (int c : {1, 0}) {
      configurations[c]->trigger();
      benchmark::DoNotOptimize(w.grab());
    }
  }
}
BENCHMARK(BM_EffectConfigurationChange)->Unit(benchmark::kMillisecond);

// A drum sound's window: ten columns, their pictures and sample names.
void BM_OpenDrumWindow(benchmark::State& state) {
  std::vector<std::uint8_t> program(qs::kProgramSize, 0);
  program[10] = 1;  // sound 1 is a drum sound
  for (auto _ : state) {
    ProgramWindow w(nullptr, program.data() + 10, 0, "Drums [1]");
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    benchmark::DoNotOptimize(w.grab());
  }
}
BENCHMARK(BM_OpenDrumWindow)->Unit(benchmark::kMillisecond);

// "Edit" › "Type" › "Drum" and back: the content thrown away, built and drawn twice.
void BM_SoundTypeSwitch(benchmark::State& state) {
  std::vector<std::uint8_t> program(qs::kProgramSize, 0);
  ProgramWindow w(nullptr, program.data() + 10, 0, "Sound [1]");
  w.setAttribute(Qt::WA_DeleteOnClose, false);
  for (auto _ : state) {
    for (int type : {1, 0}) {
      w.SwitchLayout(type);
      benchmark::DoNotOptimize(w.grab());
    }
  }
}
BENCHMARK(BM_SoundTypeSwitch)->Unit(benchmark::kMillisecond);

// A press, 150 one-pixel moves (the whole 300 degrees) and the release.
void BM_KnobSweep(benchmark::State& state) {
  BPot pot(QPoint(0, 0), "pot", qs::MakeFourCC("mivo"), 0, 99);
  for (auto _ : state) {
    pot.SetValue(0);
    auto send = [&](QEvent::Type type, int x, Qt::MouseButtons buttons) {
      QMouseEvent e(type, QPointF(x, 8), QPointF(x, 8), Qt::LeftButton, buttons, Qt::NoModifier);
      QCoreApplication::sendEvent(&pot, &e);
    };
    send(QEvent::MouseButtonPress, 8, Qt::LeftButton);
    for (int x = 9; x <= 158; ++x) send(QEvent::MouseMove, x, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, 158, Qt::NoButton);
    benchmark::DoNotOptimize(pot.Value());
  }
}
BENCHMARK(BM_KnobSweep)->Unit(benchmark::kMicrosecond);

}  // namespace
