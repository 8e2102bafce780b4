// The MIDI reply deadline of 5 s, counted on the link's clock (stepped here; JACK and
// the instrument's lateness stay real): an empty queue fails at it, a reply that comes
// within it is returned as soon as it arrives.
#include <gtest/gtest.h>

#include <atomic>
#include <future>

#include "app/link/Connection.h"
#include "data/SysExCatalogue.h"
#include "link/MidiServerFixture.h"
#include "link/StepClock.h"

namespace qs {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

TEST_F(MidiServerFixture, EmptyQueueFailsAtTheDeadlineAndALateReplyIsTakenAtOnce) {
  ManualClock clock;
  Connection link(clock);
  ASSERT_EQ(link.ChangeConnectionType(name), 0);
  std::atomic<int> alerts{0};
  link.SetTransmissionErrorHandler([&] { ++alerts; });
  std::uint8_t buf[kProgramDumpSize];

  auto empty = std::async(std::launch::async, [&] { return link.GetSysExFromQS(buf, sizeof buf); });
  ExpectFailsAtDeadline(clock, empty, 5000ms);
  EXPECT_EQ(empty.get(), -1);
  EXPECT_EQ(alerts, 1);

  synth.With([](VirtualQS& s) {
    s.options.fault = Fault::kLateReply;
    s.options.lateDelay = 1000ms;
  });
  const auto start = Clock::now();
  ASSERT_EQ(link.SendSysExToQS(BuildProgramRequest(8).data()), 0);
  ASSERT_EQ(link.GetSysExFromQS(buf, sizeof buf), 0);
  const auto took = Clock::now() - start;
  EXPECT_TRUE(IsReplyTo({RecordKind::Program, 8}, buf, sizeof buf));
  EXPECT_GE(took, 1000ms);
  EXPECT_LT(took, 1300ms);  // not at the next half-second look
  EXPECT_EQ(alerts, 1);
}

TEST_F(MidiServerFixture, ASendEndsOnlyOnceItHasHadItsTimeOnTheCable) {
  // The port is paced like a MIDI cable (31,250 bit/s) and a drained send has left
  // every dump: the instrument holds them all when the drain returns.
  Connection link;
  ASSERT_EQ(link.ChangeConnectionType(name), 0);
  constexpr int kDumps = 20;  // 8,160 bytes: 2.6 s on the cable
  const auto wire = std::chrono::microseconds(kDumps * kProgramDumpSize * 10 * 1000000 / 31250);
  const auto start = Clock::now();
  for (int i = 0; i < kDumps; ++i) {
    std::vector<std::uint8_t> p(kProgramSize, std::uint8_t(i + 1));
    ASSERT_EQ(link.SendSysExToQS(BuildProgramDump(std::uint8_t(i), p.data()).data()), 0);
  }
  ASSERT_EQ(link.DrainOutput(), 0);
  EXPECT_GE(Clock::now() - start, wire * 9 / 10);
  int stored = 0;
  for (int i = 0; i < 50 && stored < kDumps; ++i) {
    synth.With([&](VirtualQS& s) { stored = s.dumpCount; });
    if (stored < kDumps) std::this_thread::sleep_for(10ms);
  }
  EXPECT_EQ(stored, kDumps);
}

}  // namespace
}  // namespace qs
