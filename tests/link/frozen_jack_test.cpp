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
#include <future>
#include <memory>
#include <sstream>
#include <thread>

#include "app/link/Connection.h"
#include "app/link/JackMidiOut.h"
#include "app/link/MidiPort.h"
#include "data/SysExCatalogue.h"
#include "link/PtyServer.h"
#include "link/StepClock.h"
#include "link/ThreadSanitizer.h"
#include "support/JackRegistry.h"
#include "synth/tool/MidiServer.h"
#include "synth/tool/ServedSynth.h"
#include "transfer/core/BankTransfer.h"
#include "transfer/core/MemoryLibrary.h"
#include "transfer/core/TransferEngine.h"

namespace qs {
namespace {

using namespace std::chrono_literals;

bool Answers(Connection& link) {
  if (link.SendSysExToQS(BuildGlobalRequest().data()) != 0) return false;
  std::uint8_t buf[kGlobalDumpSize];
  return link.GetSysExFromQS(buf, sizeof buf) == 0 && IsReplyTo({RecordKind::Global, 0}, buf, sizeof buf);
}

// Starts a JACK server of its own (dummy driver) and makes it the default; its pid, or
// 0 (with the test skipped or failed) when there is none.
pid_t StartOwnJack() {
  if (kUnderThreadSanitizer) {
    ADD_FAILURE() << "JACK cannot keep its cycles under ThreadSanitizer";
    return 0;
  }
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
  if (jackd <= 0) return 0;
  MidiPort::SilenceMidiSystems();
  for (int i = 0; i < 100; ++i) {
    if (jack_client_t* c = jack_client_open("probe", JackNoStartServer, nullptr)) {
      jack_client_close(c);
      return jackd;
    }
    std::this_thread::sleep_for(50ms);
  }
  ADD_FAILURE() << "jackd did not come up";
  kill(jackd, SIGKILL);
  waitpid(jackd, nullptr, 0);
  fixture::ForgetJackServer(jackd);
  return 0;
}

void StopOwnJack(pid_t jackd) {
  kill(jackd, SIGCONT);
  kill(jackd, SIGTERM);
  waitpid(jackd, nullptr, 0);
  // A server stopped under its clients can end without unregistering.
  fixture::ForgetJackServer(jackd);
}

bool NoJackHere() { return kUnderThreadSanitizer || std::system("command -v jackd >/dev/null 2>&1") != 0; }

// A JACK server of its own with the virtual QS serving on a port of it.
class FrozenJack : public ::testing::Test {
 protected:
  void SetUp() override {
    if (NoJackHere()) GTEST_SKIP() << "no jackd here (or under ThreadSanitizer)";
    jackd = StartOwnJack();
    ASSERT_GT(jackd, 0);
  }
  void Serve(const std::string& port) {
    std::string error;
    ASSERT_TRUE(server.Open(port, &error)) << error;
    serving = std::thread([this] { server.Run(stop); });
  }
  void TearDown() override {
    if (jackd > 0) {
      kill(jackd, SIGCONT);
      // What was left to close on the stopped server closes now; a server asked to end
      // while its clients still close may take seconds to.
      OurPortsGone();
    }
    stop = true;
    if (serving.joinable()) serving.join();
    if (jackd > 0) StopOwnJack(jackd);
  }
  // Waits (a few seconds at most) until no port of the link's clients is left.
  static void OurPortsGone() {
    jack_client_t* probe = jack_client_open("probe", JackNoStartServer, nullptr);
    if (probe == nullptr) return;
    for (int i = 0; i < 300; ++i) {
      const char** ports = jack_get_ports(probe, "^Tonaric ", nullptr, 0);
      if (ports == nullptr) break;
      jack_free(ports);
      std::this_thread::sleep_for(10ms);
    }
    jack_client_close(probe);
  }
  pid_t jackd = 0;
  ServedSynth synth;
  MidiServer server{synth};
  std::atomic<bool> stop{false};
  std::thread serving;
};

// How long a drain gives the bytes queued: their time on the cable, a quarter more and
// half a second (the lengths kept beside the messages in the queue may count too).
std::chrono::microseconds DrainDeadline(std::int64_t bytes) {
  const auto wire = std::chrono::microseconds(bytes * 10 * 1000000 / MidiPort::kBitRate);
  return wire + wire / 4 + 500ms;
}

// Lets a stopped server go on as the scope ends, before the ports opened on it close.
struct GoesOn {
  pid_t jackd;
  ~GoesOn() { kill(jackd, SIGCONT); }
};

TEST_F(FrozenJack, PortsOfAStoppedServerCloseWithoutWaitingForIt) {
  Serve("QS frozen");
  PtyServer pty;
  ASSERT_TRUE(pty.ok());
  pty.Start();
  ManualClock clock;
  {
    Connection next(clock);
    auto last = std::make_unique<Connection>(clock);
    ASSERT_EQ(next.ChangeConnectionType("QS frozen"), 0);
    ASSERT_EQ(last->ChangeConnectionType("QS frozen"), 0);
    EXPECT_TRUE(Answers(next));

    kill(jackd, SIGSTOP);
    // The next connection gives the old port until the close deadline, and works.
    auto change = std::async(std::launch::async, [&] { return next.ChangeConnectionType(pty.path()); });
    ExpectFailsAtDeadline(clock, change, Connection::kMidiCloseDeadline);
    EXPECT_EQ(change.get(), 0);
    EXPECT_TRUE(Answers(next));
    // `last` goes with its port still open on the stopped server.
    auto gone = std::async(std::launch::async, [&] { last.reset(); });
    ExpectFailsAtDeadline(clock, gone, Connection::kMidiCloseDeadline);
  }
}

// A stopped server takes nothing: a drain gives what is queued its time on the cable
// and a margin, a send waits for room in the full queue until its time-out.
TEST_F(FrozenJack, AnUndrainedQueueAndAFullOneGiveUpAtTheirDeadlines) {
  ManualClock clock;
  JackMidiOut out(clock);
  out.SetWireRate(MidiPort::kBitRate);
  ASSERT_TRUE(out.Open("Tonaric frozen out", ""));
  GoesOn goesOn{jackd};
  kill(jackd, SIGSTOP);
  std::this_thread::sleep_for(50ms);  // a cycle under way ends
  std::vector<std::uint8_t> dump(1000, 0x11);
  dump.front() = 0xF0;
  dump.back() = 0xF7;
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(out.Send(dump.data(), dump.size()));
  auto drain = std::async(std::launch::async, [&] { return out.Drain(); });
  ExpectFailsAtDeadline(clock, drain, DrainDeadline(3 * 1000), DrainDeadline(3 * 1004));
  EXPECT_FALSE(drain.get());

  int queued = 3;
  while (queued < 1000 && out.Send(dump.data(), dump.size(), 0ms)) ++queued;
  EXPECT_GT(queued, 100);
  EXPECT_LT(queued, 1000);
  auto send = std::async(std::launch::async, [&] { return out.Send(dump.data(), dump.size()); });
  ExpectFailsAtDeadline(clock, send, 2000ms);
  EXPECT_FALSE(send.get());
  EXPECT_EQ(out.MessagesOut(), 0u);
}

// A send whose server stops 0.3 s in fails, and says sent only the steps whose dumps
// all reached the instrument before it stopped (a few program items, no global data).
TEST_F(FrozenJack, ASendIntoAStoppedServerFailsAndTellsOnlyWhatArrived) {
  Serve("QS frozen send");
  ManualClock clock;
  {
    auto link = std::make_unique<Connection>(clock);
    ASSERT_EQ(link->ChangeConnectionType("QS frozen send"), 0);
    ASSERT_GE(link->MessagesOut(), 0) << "not a JACK port";
    MemoryLibrary lib;
    // Some 7 s at the MIDI rate: what is queued when the server stops is given its
    // time on the cable (and a margin) before the send gives up.
    for (int i = 0; i < 40; ++i)
      lib.programs.push_back({Record(kProgramSize, std::uint8_t(i)), Record(kEffectSize, std::uint8_t(i))});
    lib.globals.push_back(Record(kGlobalSize, 1));
    std::ostringstream progress;
    auto sending = std::async(std::launch::async, [&] { return SendBankToQS(*link, lib, progress); });
    std::this_thread::sleep_for(300ms);
    kill(jackd, SIGSTOP);
    // At most the whole bank is still queued when the drain begins: 81 dumps, each with
    // its length.
    const std::int64_t bank = 40 * (kProgramDumpSize + kEffectDumpSize) + kGlobalDumpSize;
    ExpectFailsAtDeadline(clock, sending, DrainDeadline(0), DrainDeadline(bank + 4 * 81));
    const int result = sending.get();
    std::this_thread::sleep_for(200ms);  // what arrived is stored
    int stored = 0;
    synth.With([&](VirtualQS& q) { stored = q.dumpCount; });
    EXPECT_EQ(result, kResultError);
    EXPECT_FALSE(lib.failure.empty());
    // Each program item is two dumps; none of those said sent is missing.
    EXPECT_GT(lib.StepsSent(), 0);
    EXPECT_LE(2 * lib.StepsSent(), stored) << progress.str();
    EXPECT_LT(lib.StepsSent(), 20);
    EXPECT_EQ(progress.str().find("global data"), std::string::npos) << progress.str();
    // The link goes with its port open on the stopped server.
    auto gone = std::async(std::launch::async, [&] { link.reset(); });
    ExpectFailsAtDeadline(clock, gone, Connection::kMidiCloseDeadline);
  }
}

}  // namespace
}  // namespace qs
