// A JACK server of its own, stopped (SIGSTOP) while the link has ports open on it:
// closing those ports, for the next connection or as the connection goes, does not
// wait for the server. A hang here fails the test by its time-out.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <jack/jack.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <thread>

#include "app/link/Connection.h"
#include "app/link/MidiPort.h"
#include "data/SysExCatalogue.h"
#include "link/PtyServer.h"
#include "link/ThreadSanitizer.h"
#include "synth/tool/MidiServer.h"
#include "synth/tool/ServedSynth.h"

namespace qs {
namespace {

using namespace std::chrono_literals;

bool Answers(Connection& link) {
  if (link.SendSysExToQS(BuildGlobalRequest().data()) != 0) return false;
  std::uint8_t buf[kGlobalDumpSize];
  return link.GetSysExFromQS(buf, sizeof buf) == 0 && IsReplyTo({RecordKind::Global, 0}, buf, sizeof buf);
}

TEST(FrozenJack, PortsOfAStoppedServerCloseWithoutWaitingForIt) {
  if (kUnderThreadSanitizer) GTEST_SKIP() << "JACK cannot keep its cycles under ThreadSanitizer";
  if (std::system("command -v jackd >/dev/null 2>&1") != 0) GTEST_SKIP() << "no jackd here";
  const std::string name = "tonaric-frozen-" + std::to_string(getpid());
  setenv("JACK_DEFAULT_SERVER", name.c_str(), 1);
  setenv("JACK_NO_AUDIO_RESERVATION", "1", 1);
  const pid_t jackd = fork();
  if (jackd == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    execlp("jackd", "jackd", "--no-realtime", "-n", name.c_str(), "-d", "dummy", "-r", "48000", "-p",
           "256", static_cast<char*>(nullptr));
    _exit(127);
  }
  ASSERT_GT(jackd, 0);
  MidiPort::SilenceMidiSystems();
  bool up = false;
  for (int i = 0; i < 100 && !up; ++i) {
    if (jack_client_t* c = jack_client_open("probe", JackNoStartServer, nullptr)) {
      jack_client_close(c);
      up = true;
    } else {
      std::this_thread::sleep_for(50ms);
    }
  }
  ASSERT_TRUE(up) << "jackd did not come up";

  ServedSynth synth;
  MidiServer server(synth);
  std::string error;
  ASSERT_TRUE(server.Open("QS frozen", &error)) << error;
  std::atomic<bool> stop{false};
  std::thread serving([&] { server.Run(stop); });
  PtyServer pty;
  ASSERT_TRUE(pty.ok());
  pty.Start();
  {
    Connection next, last;
    ASSERT_EQ(next.ChangeConnectionType("QS frozen"), 0);
    ASSERT_EQ(last.ChangeConnectionType("QS frozen"), 0);
    EXPECT_TRUE(Answers(next));

    kill(jackd, SIGSTOP);
    // The next connection opens at once, and works.
    ASSERT_EQ(next.ChangeConnectionType(pty.path()), 0);
    EXPECT_TRUE(Answers(next));
  }  // `last` goes with its port still open on the stopped server

  // Let the server go on, so that what was left to close closes.
  kill(jackd, SIGCONT);
  stop = true;
  serving.join();
  std::this_thread::sleep_for(500ms);
  kill(jackd, SIGTERM);
  waitpid(jackd, nullptr, 0);
}

}  // namespace
}  // namespace qs
