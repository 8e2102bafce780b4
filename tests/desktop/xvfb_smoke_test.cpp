// Starts the real `tonaric` on Qt's xcb platform under a private Xvfb, as a person
// would from the desktop with a bank file, and reads back what the X server shows.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <memory>
#include <csignal>
#include <sys/prctl.h>

#include "support/NamedBank.h"
#include "desktop/x_display.h"

namespace {

using desktop_test::XDisplay;

XDisplay* display = nullptr;
// Shared by every start, as one user's session is: the running program's channel for
// files opened later lives there.
QTemporaryDir* runtimeDir = nullptr;

struct WindowInfo {
  QString id;
  QRect frame;
};

QString RunTool(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  if (!p.waitForFinished(10000)) return {};
  return QString::fromLocal8Bit(p.readAllStandardOutput());
}

// The mapped top-level window named "Tonaric" that carries a WM_CLASS (Qt also
// makes an unmapped helper window of the same name).
std::optional<WindowInfo> FindMainWindow() {
  const QString tree = RunTool("xwininfo", {"-display", display->name(), "-root", "-tree"});
  // 0x200006 "Tonaric": ("tonaric" "Tonaric")  330x260+50+50  +50+50
  static const QRegularExpression line(
      R"((0x[0-9a-f]+) "Tonaric": \("[^"]*" "[^"]*"\)\s+(\d+)x(\d+)\S*\s+\+(-?\d+)\+(-?\d+))");
  for (auto it = line.globalMatch(tree); it.hasNext();) {
    const auto m = it.next();
    const QString info = RunTool("xwininfo", {"-display", display->name(), "-id", m.captured(1)});
    if (!info.contains("IsViewable")) continue;
    return WindowInfo{m.captured(1), QRect(m.captured(4).toInt(), m.captured(5).toInt(),
                                           m.captured(2).toInt(), m.captured(3).toInt())};
  }
  return std::nullopt;
}

// How the desktop starts a program on our display.
void StartOnDisplay(QProcess& process, const QStringList& args) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("DISPLAY", display->name());
  env.insert("QT_QPA_PLATFORM", "xcb");
  env.remove("WAYLAND_DISPLAY");
  env.insert("XDG_RUNTIME_DIR", runtimeDir->path());
  // The window's place and the recent files go to the run's own settings.
  env.insert("XDG_CONFIG_HOME", runtimeDir->path() + "/config");
  process.setProcessEnvironment(env);
  process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  // Nothing outlives a test that is killed.
  process.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
  process.start(QCoreApplication::applicationDirPath() + "/tonaric", args);
  process.waitForStarted(10000);
}

// More than one colour in the window's area: something has been drawn there.
bool Painted(const QImage& area) {
  const QRgb first = area.isNull() ? 0 : area.pixel(0, 0);
  for (int y = 0; y < area.height(); ++y)
    for (int x = 0; x < area.width(); ++x)
      if (area.pixel(x, y) != first) return true;
  return false;
}

int MainWindowCount() {
  const QString tree = RunTool("xwininfo", {"-display", display->name(), "-root", "-tree"});
  return int(tree.count(QRegularExpression(R"("Tonaric": \("[^"]*" "[^"]*"\))")));
}

// A running `tonaric`, killed when the test ends.
class Tonaric {
 public:
  explicit Tonaric(const QStringList& args) { StartOnDisplay(process_, args); }
  ~Tonaric() {
    process_.terminate();
    if (!process_.waitForFinished(3000)) {
      process_.kill();
      process_.waitForFinished(3000);
    }
    // Wait until the server has unmapped the window, so the next start is seen afresh.
    for (int i = 0; i < 50 && FindMainWindow(); ++i) QThread::msleep(100);
  }
  bool running() const { return process_.state() == QProcess::Running; }

  // Waits for the main window, then for the screen to settle: two equal screenshots
  // in a row once the window is there and painted (a window just mapped on a loaded
  // machine is still one flat colour).
  std::optional<std::pair<WindowInfo, QImage>> WaitForSettledWindow() {
    QElapsedTimer clock;
    clock.start();
    QImage last;
    while (clock.elapsed() < 20000 && running()) {
      if (auto w = FindMainWindow()) {
        QImage shot = display->Screenshot();
        if (!shot.isNull() && shot == last && Painted(shot.copy(w->frame)))
          return std::make_pair(*w, shot);
        last = shot;
      }
      QThread::msleep(250);
    }
    return std::nullopt;
  }

 private:
  QProcess process_;
};

int DistinctColours(const QImage& image) {
  QSet<QRgb> colours;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) colours.insert(image.pixel(x, y));
  return int(colours.size());
}

int DifferingPixels(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return a.width() * a.height();
  int n = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) n += a.pixel(x, y) != b.pixel(x, y);
  return n;
}

TEST(XvfbSmoke, TonaricStartsWithABankFileAndShowsItsItems) {
  ASSERT_TRUE(display && display->ok()) << "Xvfb did not start";
  QTemporaryDir dir;
  const QString bank = dir.filePath("smoke.syx");
  ASSERT_TRUE(desktop_test::WriteBank(bank.toStdString()));

  const QImage before = display->Screenshot();
  ASSERT_FALSE(before.isNull()) << "xwd could not read the screen";
  EXPECT_EQ(DistinctColours(before), 1) << "the empty screen should be one colour";

  QImage emptyWindow;
  {
    Tonaric empty({});
    auto shown = empty.WaitForSettledWindow();
    ASSERT_TRUE(shown) << "tonaric showed no main window";
    emptyWindow = shown->second.copy(shown->first.frame);
  }

  Tonaric withBank({bank});
  auto shown = withBank.WaitForSettledWindow();
  ASSERT_TRUE(shown) << "tonaric showed no main window with a bank file";
  const auto& [window, screen] = *shown;
  // Kept beside the test for a look at what a person sees (docs/main-window.png).
  const QImage content = screen.copy(window.frame);
  screen.save(QCoreApplication::applicationDirPath() + "/desktop-smoke.png");
  content.save(QCoreApplication::applicationDirPath() + "/desktop-main-window.png");

  // Not blank: the window's area holds text, frames and lists, not one flat colour.
  EXPECT_GE(window.frame.width(), 300);
  EXPECT_GE(window.frame.height(), 200);
  EXPECT_GE(DistinctColours(content), 8);
  // Painted all over: hardly a pixel of the window's area shows the black root.
  const QImage root = before.copy(window.frame);
  EXPECT_GT(DifferingPixels(content, root), window.frame.width() * window.frame.height() * 9 / 10);
  // The loaded items (their names and the counts) change what the window shows.
  EXPECT_GT(DifferingPixels(content, emptyWindow), 100)
      << "the window looks the same with and without the bank file";

  // The desktop learns who the window belongs to and gets its small and large icons.
  const QString props =
      RunTool("xprop", {"-display", display->name(), "-id", window.id, "WM_CLASS", "_NET_WM_ICON"});
  EXPECT_TRUE(props.contains("tonaric", Qt::CaseInsensitive)) << props.left(200).toStdString();
  EXPECT_TRUE(props.contains("16 x 16")) << "no small icon";
  EXPECT_TRUE(props.contains("32 x 32")) << "no large icon";
}

// The desktop's "open with" starts `tonaric FILE` again while Tonaric runs: the file
// goes to the running program, and no second one opens the synth's port.
TEST(XvfbSmoke, AFileOpenedWhileTonaricRunsGoesToTheRunningProgram) {
  ASSERT_TRUE(display && display->ok()) << "Xvfb did not start";
  QTemporaryDir dir;
  const QString bank = dir.filePath("opened later.syx");
  ASSERT_TRUE(desktop_test::WriteBank(bank.toStdString()));

  Tonaric running({});
  auto shown = running.WaitForSettledWindow();
  ASSERT_TRUE(shown) << "tonaric showed no main window";
  const QRect frame = shown->first.frame;
  const QImage empty = shown->second.copy(frame);

  QProcess second;
  StartOnDisplay(second, {bank});
  ASSERT_TRUE(second.waitForFinished(10000)) << "the second start did not hand over and quit";
  EXPECT_EQ(second.exitCode(), 0);

  // The running program loads the file: its window changes and stays the only one.
  QElapsedTimer clock;
  clock.start();
  int changed = 0;
  while (clock.elapsed() < 10000 && changed <= 100) {
    changed = DifferingPixels(display->Screenshot().copy(frame), empty);
    if (changed <= 100) QThread::msleep(100);
  }
  EXPECT_GT(changed, 100) << "the running program's window did not change";
  EXPECT_EQ(MainWindowCount(), 1);
  EXPECT_TRUE(running.running());
}

// Starting Tonaric again from the desktop's menu, without files: the running window
// comes forward and no second program opens.
TEST(XvfbSmoke, ASecondStartWithoutFilesLeavesOneProgram) {
  ASSERT_TRUE(display && display->ok()) << "Xvfb did not start";
  Tonaric running({});
  ASSERT_TRUE(running.WaitForSettledWindow()) << "tonaric showed no main window";
  QProcess second;
  StartOnDisplay(second, {});
  ASSERT_TRUE(second.waitForFinished(10000)) << "the second start did not hand over and quit";
  EXPECT_EQ(second.exitCode(), 0);
  EXPECT_EQ(MainWindowCount(), 1);
  EXPECT_TRUE(running.running());
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  QCoreApplication app(argc, argv);
  // gtest_discover_tests lists the tests without running them: no server needed then.
  std::unique_ptr<XDisplay> x;
  QTemporaryDir runtime;
  runtimeDir = &runtime;
  if (!::testing::GTEST_FLAG(list_tests)) {
    x = std::make_unique<XDisplay>();
    display = x.get();
  }
  return RUN_ALL_TESTS();
}
