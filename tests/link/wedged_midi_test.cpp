// A MIDI system that never answers (a JACK server frozen with its lock held): the
// window still appears, "Connect at" says so, a serial transfer completes and the
// program quits. The MIDI listing is replaced by one that blocks for ever; the app's
// connection runs its deadlines on a clock the tests step.
#include <gtest/gtest.h>

#include <QAction>
#include <QStringList>
#include <QCoreApplication>
#include <QMainWindow>
#include <QMenu>
#include <QStatusBar>
#include <QTest>
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <future>

#include "support/Menus.h"
#include "ui/Alert.h"
#include "app/TonaricApp.h"
#include "app/link/MidiPort.h"
#include "window/BaseWindow.h"
#include "library/Library.h"
#include "link/PtyServer.h"
#include "link/StepClock.h"
#include "transfer/core/TransferWorker.h"

namespace {

using namespace std::chrono_literals;

std::atomic<int> g_listings{0};
// Never answered, never freed: the listing threads wait on it until the end. Held by
// a global so that the leak checker counts it as reachable.
std::promise<void>* g_never = nullptr;
qs::PtyServer* g_pty = nullptr;
qs::ManualClock* g_clock = nullptr;

BaseWindow* Window() { return qobject_cast<BaseWindow*>(TonaricApp::instance()->GetBaseWindow()); }

QAction* Entry(const QString& text) {
  for (QAction* a : Window()->ConnectMenu()->actions())
    if (fixture::Shown(a->text()) == text) return a;
  return nullptr;
}

TEST(WedgedMidi, TheWindowAppearsOnTheSerialLineWithoutAskingMidi) {
  ASSERT_NE(Window(), nullptr);
  EXPECT_TRUE(Window()->isVisible());
  qs::Connection& link = TonaricApp::instance()->connection();
  EXPECT_TRUE(QTest::qWaitFor([&] { return link.GetConnectionType() == qs::Connection::kSerial; }));
  EXPECT_EQ(link.PortName(), g_pty->path());
  EXPECT_EQ(g_listings, 0);
}

TEST(WedgedMidi, ConnectAtSaysTheMidiSystemDidNotAnswer) {
  QMenu* menu = Window()->ConnectMenu();
  const auto asked = g_clock->Now();
  menu->popup(QPoint(0, 0));
  EXPECT_TRUE(QTest::qWaitFor([] { return Entry("Looking for MIDI ports...") != nullptr; }, 1000));
  // A millisecond short of the deadline the menu still looks (through a few polls); at
  // it, it gives up.
  g_clock->AdvanceTo(asked + qs::Connection::kMidiDeadline - 1ms);
  QTest::qWait(150);
  EXPECT_NE(Entry("Looking for MIDI ports..."), nullptr);
  g_clock->AdvanceTo(asked + qs::Connection::kMidiDeadline);
  ASSERT_TRUE(QTest::qWaitFor([] { return Entry(qs::Connection::kMidiSilentText) != nullptr; }, 1000));
  EXPECT_FALSE(Entry(qs::Connection::kMidiSilentText)->isEnabled());
  menu->hide();
  // Opened again while the first listing still hangs: no second one is started.
  menu->popup(QPoint(0, 0));
  QTest::qWait(100);
  menu->hide();
  EXPECT_EQ(g_listings, 1);
  EXPECT_NE(Entry(qs::Connection::kVirtualQSName), nullptr);
}

TEST(WedgedMidi, AMidiPortGivesUpAtTheDeadlineAndTheSerialLineStillWorks) {
  qs::Connection& link = TonaricApp::instance()->connection();
  std::promise<void> changing;
  std::future<void> changed = changing.get_future();
  auto stepping = std::async(std::launch::async, [&] {
    return qs::ExpectFailsAtDeadline(*g_clock, changed, qs::Connection::kMidiDeadline);
  });
  Window()->ChangeConnectionType("QS on a frozen server");
  changing.set_value();
  stepping.get();
  EXPECT_EQ(link.GetConnectionType(), qs::Connection::kNone);
  EXPECT_EQ(link.LastError(), qs::Connection::kMidiSilentText);
  EXPECT_TRUE(Window()->statusBar()->currentMessage().contains(qs::Connection::kMidiSilentText));
  ASSERT_EQ(link.ChangeConnectionType(g_pty->path()), 0);
  // The line has been quiet for its time-out since it opened: the get does not wait
  // for that first.
  g_clock->Advance(qs::Connection::kByteTimeout);
  qs::TransferWorker worker;
  ASSERT_TRUE(worker.Start(qs::kTransferFromQS, qs::kChoiceAll, link, Window()->TransferAccess()));
  EXPECT_TRUE(QTest::qWaitFor([&] { return !worker.Running(); }, 30000));
  EXPECT_EQ(worker.Wait(), qs::kResultOK);
  EXPECT_EQ(Window()->library().Programs().Count(), 128);
  EXPECT_EQ(Window()->library().Mixes().Count(), 100);
}

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  ::testing::InitGoogleTest(&argc, argv);
  g_never = new std::promise<void>;
  std::shared_future<void> frozen = g_never->get_future().share();
  qs::MidiPort::SetLister([frozen] {
    ++g_listings;
    frozen.wait();
    return std::vector<qs::MidiPort::Endpoint>{};
  });
  qs::PtyServer pty;
  if (!pty.ok()) return 1;
  pty.Start();
  g_pty = &pty;
  std::vector<char*> args(argv, argv + argc);
  std::string port = pty.path();
  char option[] = "--port";
  args.push_back(option);
  args.push_back(port.data());
  int n = int(args.size());
  int status = 0;
  qs::ManualClock clock;
  g_clock = &clock;
  {
    TonaricApp app(n, args.data(), clock);
    status = RUN_ALL_TESTS();
    // Quitting: the window closes and the application goes with its connection. The
    // library got a bank, so quitting asks; the bank is not kept.
    SetQuestionHandler([](const QString&, const QStringList& answers) {
      return std::max(0, int(answers.indexOf("Discard")));
    });
    app.GetBaseWindow()->close();
    SetQuestionHandler(nullptr);
  }
  g_pty = nullptr;
  g_clock = nullptr;
  return status;
}
