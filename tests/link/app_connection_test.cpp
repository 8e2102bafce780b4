// The application's side of the link: it owns the connection, reads --port, raises the
// transmission-error alert for a failed receive on the transfer thread, and shows the
// About box.
#include <gtest/gtest.h>

#include <QStringList>
#include <QThread>
#include <atomic>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "ui/Alert.h"
#include "app/TonaricApp.h"
#include "data/SysExCatalogue.h"

namespace {

using namespace std::chrono_literals;

// What the alert handler set in main records, under the mutex since an alert may be raised on any
// thread. onGuiThread starts true and turns false at the first alert shown off the GUI thread;
// nothing sets it back.
struct Alerts {
  std::mutex mutex;
  QStringList texts;
  bool onGuiThread = true;
};
Alerts g_alerts;

// Empties the list as it copies it, so each test sees just the alerts raised since the last call.
QStringList TakeAlerts() {
  std::lock_guard<std::mutex> lock(g_alerts.mutex);
  QStringList t = g_alerts.texts;
  g_alerts.texts.clear();
  return t;
}

TEST(TonaricAppArguments, PortAndFiles) {
  struct Case {
    QStringList args;
    bool ok;
    QString port;
    QStringList files;
  };
  // The first argument is skipped as the program's name. In the third case the files on both sides
  // of the port are kept in order; in the last, --port without a value fails and leaves port
  // empty.
  const Case cases[] = {
      {{"tonaric"}, true, "", {}},
      {{"tonaric", "--port", "Virtual QS"}, true, "Virtual QS", {}},
      {{"tonaric", "a.syx", "--port=/dev/pts/7", "b.syx"}, true, "/dev/pts/7", {"a.syx", "b.syx"}},
      {{"tonaric", "--port", "x", "--port", "y"}, true, "y", {}},  // the later one wins
      {{"tonaric", "-style", "--verbose", "c.syx"}, true, "", {"c.syx"}},
      {{"tonaric", "--port"}, false, "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.join(' ').toStdString());
    QString port;
    QStringList files;
    EXPECT_EQ(TonaricApp::ParseArguments(c.args, &port, &files), c.ok);
    EXPECT_EQ(port, c.port);
    EXPECT_EQ(files, c.files);
  }
}

// Expects no connection at the start, and the tests share one application: it has to run before
// those that connect.
TEST(TonaricAppLink, OwnsTheConnection) {
  TonaricApp* app = TonaricApp::instance();
  ASSERT_NE(app, nullptr);
  EXPECT_EQ(app->StartupPort(), "Virtual QS");
  EXPECT_EQ(app->GetConnectionType(), qs::Connection::kNone);

  EXPECT_EQ(app->ChangeConnectionType("surely no port"), -1);
  EXPECT_EQ(app->SendSysExToQS(qs::BuildGlobalRequest().data()), -1);

  ASSERT_EQ(app->ChangeConnectionType("Virtual QS"), 0);
  EXPECT_EQ(app->GetConnectionType(), qs::Connection::kVirtual);
  ASSERT_EQ(app->SendSysExToQS(qs::BuildGlobalRequest().data()), 0);
  std::uint8_t buf[qs::kGlobalDumpSize];
  ASSERT_EQ(app->GetSysExFromQS(buf, sizeof buf), 0);
  EXPECT_TRUE(qs::IsReplyTo({qs::RecordKind::Global, 0}, buf, sizeof buf));
  // Covers the refused port and the send without a connection too: both return -1 and raise no
  // alert.
  EXPECT_TRUE(TakeAlerts().isEmpty());
}

// No request goes out before the receive, so no reply comes and the deadline ends it.
TEST(TonaricAppLink, FailedReceiveOnTheTransferThreadShowsTheAlertOnce) {
  TonaricApp* app = TonaricApp::instance();
  ASSERT_EQ(app->ChangeConnectionType("Virtual QS"), 0);
  app->connection().SetReplyDeadline(100ms);  // the 5 s are tested on the MIDI port
  // 1 is neither success (0) nor failure (-1), so the loop below runs this thread's events until
  // the worker has stored its result.
  std::atomic<int> result{1};
  std::thread worker([&] {
    std::uint8_t buf[qs::kProgramDumpSize];
    result = app->GetSysExFromQS(buf, sizeof buf);
  });
  while (result == 1) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  worker.join();
  // The connection outlives this test, so the short deadline must not stay.
  app->connection().SetReplyDeadline(qs::Connection::kReplyDeadline);
  EXPECT_EQ(result, -1);
  EXPECT_EQ(TakeAlerts(), QStringList{QString::fromLatin1(kTransmissionErrorText)});
  EXPECT_TRUE(g_alerts.onGuiThread);
}

TEST(TonaricAppLink, AboutBox) {
  TonaricApp::instance()->AboutRequested();
  const QStringList shown = TakeAlerts();
  ASSERT_EQ(shown.size(), 1);
  const QStringList lines = shown[0].split('\n');
  ASSERT_EQ(lines.size(), 5);
  EXPECT_FALSE(lines[0].isEmpty());
  EXPECT_EQ(lines[1], "\t");
  EXPECT_EQ(lines[2], "Version : " TONARIC_VERSION);  // what --version prints
  EXPECT_EQ(lines[3], "");
  EXPECT_FALSE(lines[4].isEmpty());
}

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  ::testing::InitGoogleTest(&argc, argv);
  // Qt keeps using the argument count and array, so both are declared before the application and
  // outlive it. The port goes last, where it wins over an earlier --port.
  std::vector<char*> args(argv, argv + argc);
  char port[] = "--port", name[] = "Virtual QS";
  args.push_back(port);
  args.push_back(name);
  int n = int(args.size());
  TonaricApp app(n, args.data());
  SetAlertHandler([](const QString& text) {
    std::lock_guard<std::mutex> lock(g_alerts.mutex);
    g_alerts.texts.append(text);
    if (QThread::currentThread() != QCoreApplication::instance()->thread())
      g_alerts.onGuiThread = false;
  });
  return RUN_ALL_TESTS();
}
