// How fast each editor window opens (built and drawn once, offscreen), against an
// empty window of the same size holding as many plain labels as the editor has
// widgets. Prints one tab-separated row per editor: figure, editor, baseline, ratio.
//   bench_editor_open [RUNS [WORD]]   the median of RUNS openings (21 by default), of
//                                     the editors whose figure holds WORD (all by default)
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "data/Constante.h"
#include "effect/EffectWindow.h"
#include "global/GlobalWindow.h"
#include "mix/MixWindow.h"
#include "program/ProgramWindow.h"

namespace {

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

using Make = std::function<std::unique_ptr<QWidget>()>;

// Milliseconds from construction until the window has been drawn once.
double OpenMs(const Make& make) {
  QElapsedTimer clock;
  clock.start();
  std::unique_ptr<QWidget> w = make();
  w->setAttribute(Qt::WA_DeleteOnClose, false);
  (void)w->grab();
  return double(clock.nsecsElapsed()) / 1e6;
}

const char* only = nullptr;

void Measure(const char* figure, const Make& make, int runs) {
  if (only && !std::strstr(figure, only)) return;
  int widgets = 0;
  QSize size;
  {
    std::unique_ptr<QWidget> w = make();
    widgets = int(w->findChildren<QWidget*>().size());
    size = w->sizeHint().expandedTo(w->size());
  }
  const Make plain = [&] {
    auto w = std::make_unique<QWidget>();
    w->resize(size);
    for (int i = 0; i < widgets; ++i) {
      auto* l = new QLabel("label", w.get());
      l->move((i * 37) % std::max(1, size.width() - 40), (i * 13) % std::max(1, size.height() - 14));
    }
    return w;
  };
  std::vector<double> e, b;
  for (int i = 0; i < runs; ++i) {
    e.push_back(OpenMs(make));
    b.push_back(OpenMs(plain));
  }
  std::printf("%s (%d widgets)\t%.3g ms\t%.3g ms\t%.2f\n", figure, widgets, Median(e), Median(b),
              Median(e) / Median(b));
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 21;
  if (argc > 2) only = argv[2];
  std::vector<std::uint8_t> mix(qs::kMixSize, 0);
  for (std::size_t i = 0; i < mix.size(); ++i) mix[i] = std::uint8_t(i * 29);
  std::vector<std::uint8_t> global(qs::kGlobalSize, 3);
  Measure("opening the mix editor", [&] { return std::make_unique<MixWindow>(nullptr, mix.data()); }, runs);
  Measure("opening the global editor",
          [&] { return std::make_unique<GlobalWindow>(nullptr, global.data()); }, runs);
  std::vector<std::uint8_t> program(qs::kProgramSize, 0);
  Measure("opening a keyboard sound's editor",
          [&] { return std::make_unique<ProgramWindow>(nullptr, program.data() + 10, 0, "Keys [1]"); }, runs);
  std::vector<std::uint8_t> drums(qs::kProgramSize, 0);
  drums[10] = 1;  // sound 1 is a drum sound
  Measure("opening a drum sound's editor",
          [&] { return std::make_unique<ProgramWindow>(nullptr, drums.data() + 10, 0, "Drums [1]"); }, runs);
  std::vector<std::uint8_t> effect(qs::kEffectSize, 0);
  Measure("opening the effect editor",
          [&] { return std::make_unique<EffectWindow>(nullptr, effect.data(), QPoint(100, 100), "Effect"); }, runs);
  return 0;
}
