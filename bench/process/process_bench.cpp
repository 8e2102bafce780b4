// Whole processes as a person meets them, each against a baseline measured in the
// same run: start-up to a settled window on a real X server (Xvfb) against a minimal
// Qt program, peak resident memory of both, and a full get through tonaric-cli from
// virtual-qs on a pseudo-terminal against the wire time of the bytes exchanged.
// Prints one tab-separated row per figure: figure, Tonaric, baseline, ratio.
//   bench_process [RUNS [TEXT]]  (RUNS paired runs per start-up figure, 7 by default;
//                                 TEXT: only the figures whose name holds it)
//   TONARIC_BENCH_PACE1=0     skips the 21-second full get at the wire rate
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "data/Constante.h"
#include "synth/VirtualQS.h"
#include "support/NamedBank.h"
#include "desktop/x_display.h"

namespace {

desktop_test::XDisplay* display = nullptr;
QString only;  // measure only the figures whose name holds it

bool Wanted(const char* figure) { return only.isEmpty() || QString(figure).contains(only); }

QString Bin(const char* name) { return QCoreApplication::applicationDirPath() + "/" + name; }

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// Peak resident memory of a running process, in MiB.
double PeakMiB(qint64 pid) {
  QFile f(QString("/proc/%1/status").arg(pid));
  if (!f.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : f.readAll().split('\n'))
    if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
  return 0;
}

struct Start {
  double settledMs = 0;
  double peakMiB = 0;
};

// From exec until the last drawing on the screen, once nothing more has been drawn for
// 20 ms. The X server tells of each drawing as it happens (nothing reads the screen
// meanwhile, which would hold up the program being timed), so the time is that of the
// frame that settled the window.
Start TimeStart(const QString& program, const QStringList& args, QTemporaryDir& runtime) {
  const QImage before = display->Screenshot();
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("DISPLAY", display->name());
  env.insert("QT_QPA_PLATFORM", "xcb");
  env.insert("XDG_RUNTIME_DIR", runtime.path());
  env.insert("XDG_CONFIG_HOME", runtime.path());
  p.setProcessEnvironment(env);
  if (!display->StartWatching()) return {};
  QElapsedTimer clock;
  clock.start();
  p.start(program, args);
  const double settled = std::max(0.0, display->WaitSettled(clock, 20, 20000));
  Start s{settled, PeakMiB(p.processId())};
  p.terminate();
  p.waitForFinished(3000);
  // Back to the empty screen before the next run.
  for (int i = 0; i < 200 && display->Screenshot() != before; ++i) QThread::msleep(10);
  return s;
}

void Row(const char* figure, double tonaric, double baseline, const char* unit) {
  std::printf("%s\t%.3g %s\t%.3g %s\t%.2f\n", figure, tonaric, unit, baseline, unit,
              baseline > 0 ? tonaric / baseline : 0.0);
  std::fflush(stdout);
}

// Rows a full bank shows in the three lists: 128 programs, 100 mixes, one global set.
constexpr int kBankRows = 128 + 100 + 1;

void StartUps(int runs, const QString& bank, const QStringList& banks) {
  QTemporaryDir runtime;
  struct Pair {
    const char* figure;
    const char* memFigure;
    QStringList tonaricArgs;
    QStringList minimalArgs;
  };
  const Pair pairs[] = {
      {"start, no file, to the window settled", "peak memory, no file",
       {"--port", "Virtual QS"}, {}},
      {"start with one bank, to the window settled", "peak memory, one bank",
       {"--port", "Virtual QS", bank}, {QString::number(kBankRows)}},
      // A collector's start: 50 bank files given at once, against the same rows in a view
      // over a plain string model.
      {"start with 50 bank files, to the window settled", "peak memory, 50 bank files",
       QStringList{"--port", "Virtual QS"} + banks, {QString::number(kBankRows * int(banks.size())), "--model"}},
      // The empty baseline draws no text at all, and the first text a program draws
      // loads the font machinery; this pair shows that part apart.
      {"start, no file, against the minimal program showing one row", "peak memory, no file, against one row",
       {"--port", "Virtual QS"}, {"1"}},
  };
  for (const Pair& pair : pairs) {
    if (!Wanted(pair.figure)) continue;
    std::vector<double> t, b, tm, bm;
    for (int i = 0; i < runs; ++i) {  // paired: one of each in turn
      const Start a = TimeStart(Bin("tonaric"), pair.tonaricArgs, runtime);
      const Start m = TimeStart(Bin("bench_minimal_qt"), pair.minimalArgs, runtime);
      t.push_back(a.settledMs), tm.push_back(a.peakMiB);
      b.push_back(m.settledMs), bm.push_back(m.peakMiB);
    }
    Row(pair.figure, Median(t), Median(b), "ms");
    Row(pair.memFigure, Median(tm), Median(bm), "MiB");
  }
}

// Bytes on the wire for a full get: each request and its reply.
constexpr std::size_t kFullGetBytes =
    qs::kUserPrograms * (qs::kRequestSize + qs::kProgramDumpSize) +
    qs::kUserEffects * (qs::kRequestSize + qs::kEffectDumpSize) +
    qs::kUserMixes * (qs::kRequestSize + qs::kMixDumpSize) +
    (qs::kGlobalRequestSize + qs::kGlobalDumpSize);

void FullGet(double pace, const char* figure) {
  if (!Wanted(figure)) return;
  QProcess server;
  server.start(Bin("virtual-qs"), {"--serial", "--pace", QString::number(pace)});
  if (!server.waitForReadyRead(5000)) return;
  const QString pty = QString::fromLocal8Bit(server.readLine()).trimmed();
  QTemporaryDir dir;
  QProcess get;
  QElapsedTimer clock;
  clock.start();
  get.start(Bin("tonaric-cli"), {"get", "--port", pty, dir.filePath("all.syx")});
  get.waitForFinished(120000);
  const double measured = double(clock.nsecsElapsed()) / 1e9;
  server.terminate();
  server.waitForFinished(3000);
  if (get.exitCode() != 0) return;
  Row(figure, measured, double(kFullGetBytes) * 10.0 / qs::kSerialBitRate / pace, "s");
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 7;
  if (argc > 2) only = QString::fromLocal8Bit(argv[2]);
  QTemporaryDir dir;
  const desktop_test::BankContents full = desktop_test::FullBank();
  const QString bank = dir.filePath("full.syx");
  desktop_test::WriteBank(bank.toStdString(), full);
  QStringList banks;
  for (int i = 0; i < 50; ++i) {
    banks << dir.filePath(QString("bank%1.syx").arg(i));
    QFile::copy(bank, banks.back());
  }

  desktop_test::XDisplay x;
  display = &x;
  if (x.ok()) StartUps(runs, bank, banks);
  else std::fprintf(stderr, "bench_process: Xvfb did not start; no start-up figures\n");
  FullGet(10, "full get, virtual-qs --serial --pace 10 (vs wire time)");
  if (qEnvironmentVariable("TONARIC_BENCH_PACE1") != "0")
    FullGet(1, "full get, virtual-qs --serial --pace 1 (vs wire time)");
  return 0;
}
