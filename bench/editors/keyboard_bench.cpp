// The keyboard sound editor: opening a keyboard sound's window (three envelope graphs,
// three LFOs, six routes, the tracking generator and 26 other controls built and drawn
// once), and dragging an envelope point across its whole segment.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QMouseEvent>
#include <array>
#include <vector>

#include "data/Constante.h"
#include "program/ADSRView.h"
#include "program/ProgramWindow.h"

namespace {

void BM_OpenKeyboardWindow(benchmark::State& state) {
  std::vector<std::uint8_t> program(qs::kProgramSize, 0);
  for (auto _ : state) {
    ProgramWindow w(nullptr, program.data() + 10, 0, "Keys [1]");
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    benchmark::DoNotOptimize(w.grab());
  }
}
BENCHMARK(BM_OpenKeyboardWindow)->Unit(benchmark::kMillisecond);

// A press on the attack's end, 20 one-pixel moves out and 20 back, and the release,
// with the graph
// drawn after each move as a shown window would be (the view redraws at most every
// 80 ms while dragging).
void BM_EnvelopeDrag(benchmark::State& state) {
  ADSRView view(QPoint(0, 0), {0, 0, 20, 50, 20, 20, 0, 0, 0, 50, 99}, qs::MakeFourCC("fity"));
  int sent = 0;
  QObject::connect(&view, &ADSRView::Invoked, [&](const TaggedValues&) { ++sent; });
  for (auto _ : state) {
    auto send = [&](QEvent::Type type, float x, Qt::MouseButtons buttons) {
      QMouseEvent e(type, QPointF(x, 5), QPointF(x, 5), Qt::LeftButton, buttons, Qt::NoModifier);
      QCoreApplication::sendEvent(&view, &e);
      benchmark::DoNotOptimize(view.grab(QRect(0, 0, 201, 91)));
    };
    const float from = view.P(2).x;
    send(QEvent::MouseButtonPress, from, Qt::LeftButton);
    for (int i = 1; i <= 40; ++i) send(QEvent::MouseMove, from + float(i <= 20 ? i : 40 - i), Qt::LeftButton);
    send(QEvent::MouseButtonRelease, from, Qt::NoButton);
  }
  benchmark::DoNotOptimize(sent);
}
BENCHMARK(BM_EnvelopeDrag)->Unit(benchmark::kMillisecond);

}  // namespace
