// How long a person waits: `tonaric --version` from start to exit, and `tonaric FILE`
// with a full user bank (128 programs with their effects, 100 mixes, the global set)
// from start until its main window is on a real X server (Xvfb), then until the
// window shows the loaded lists.
//   bench_desktop [--benchmark_repetitions=N]
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <memory>

#include "support/NamedBank.h"
#include "desktop/x_display.h"

namespace {

desktop_test::XDisplay* display = nullptr;
QString bankPath;

QString Tonaric() { return QCoreApplication::applicationDirPath() + "/tonaric"; }

void BM_VersionAnswer(benchmark::State& state) {
  for (auto _ : state) {
    QProcess p;
    p.start(Tonaric(), {"--version"});
    if (!p.waitForFinished(10000) || p.exitCode() != 0) state.SkipWithError("tonaric --version failed");
  }
}
BENCHMARK(BM_VersionAnswer)->Unit(benchmark::kMillisecond)->UseRealTime();

bool MainWindowMapped() {
  QProcess p;
  p.start("xwininfo", {"-display", display->name(), "-root", "-tree"});
  p.waitForFinished(5000);
  return QString::fromLocal8Bit(p.readAllStandardOutput()).contains(QRegularExpression(R"("Tonaric": \("tonaric")"));
}

// The count above the program list reads "Program : 128" once the bank is loaded and
// painted; until then the window is still being drawn.
void BM_StartWithFullBank(benchmark::State& state) {
  if (!display || !display->ok()) return state.SkipWithError("Xvfb did not start");
  QTemporaryDir runtime;
  double mappedMs = 0, settledMs = 0;
  for (auto _ : state) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", display->name());
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("XDG_RUNTIME_DIR", runtime.path());
    p.setProcessEnvironment(env);
    if (!display->StartWatching()) return state.SkipWithError("the X server reports no drawing");
    QElapsedTimer clock;
    clock.start();
    p.start(Tonaric(), {"--port", "Virtual QS", bankPath});
    while (!MainWindowMapped() && clock.elapsed() < 20000) QThread::msleep(5);
    mappedMs += double(clock.nsecsElapsed()) / 1e6;
    // The last drawing, once nothing more is drawn for 20 ms.
    const double settled = std::max(0.0, display->WaitSettled(clock, 20, 20000));
    settledMs += settled;
    state.SetIterationTime(settled / 1e3);
    p.terminate();
    p.waitForFinished(3000);
    while (MainWindowMapped()) QThread::msleep(20);
  }
  state.counters["mapped_ms"] = benchmark::Counter(mappedMs, benchmark::Counter::kAvgIterations);
  state.counters["shown_ms"] = benchmark::Counter(settledMs, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_StartWithFullBank)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  QTemporaryDir dir;
  const desktop_test::BankContents full = desktop_test::FullBank();
  bankPath = dir.filePath("full.syx");
  desktop_test::WriteBank(bankPath.toStdString(), full);
  auto x = std::make_unique<desktop_test::XDisplay>();
  display = x.get();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
