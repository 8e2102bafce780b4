// The "Virtual QS" port: replies come back through the receive queue with the same
// rules as a MIDI port, and pacing and faults can be set from a test. Its times run on
// the connection's clock: here a manual one, stepped where a test lets time pass.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <iostream>
#include <string>
#include <thread>

#include "app/link/Connection.h"
#include "data/SysExCatalogue.h"
#include "link/StepClock.h"
#include "synth/VirtualQS.h"

namespace qs {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

struct VirtualLink : ::testing::Test {
  void SetUp() override {
    ASSERT_EQ(link.ChangeConnectionType(Connection::kVirtualQSName), 0);
    link.SetTransmissionErrorHandler([this] { ++alerts; });
  }
  ManualClock clock;
  Connection link{clock};
  std::atomic<int> alerts{0};
};

TEST(PortList, NoJackServerMeansNoJackPortsQuietly) {
  setenv("JACK_DEFAULT_SERVER", ("tonaric-none-" + std::to_string(getpid())).c_str(), 1);
  fflush(stderr);
  const int saved = dup(2);
  char path[] = "/tmp/tonaric-stderr-XXXXXX";
  const int capture = mkstemp(path);
  ASSERT_GE(capture, 0);
  dup2(capture, 2);
  const auto names = Connection::PortNames();
  Connection link;
  const int opened = link.ChangeConnectionType("system:playback_1");
  fflush(stderr);
  std::cerr.flush();
  dup2(saved, 2);
  close(saved);
  const off_t written = lseek(capture, 0, SEEK_END);
  close(capture);
  unlink(path);
  ASSERT_FALSE(names.empty());
  EXPECT_EQ(names.back(), Connection::kVirtualQSName);
  EXPECT_EQ(opened, -1);
  EXPECT_EQ(written, 0) << "the MIDI libraries complained on stderr";
}

TEST_F(VirtualLink, ProgramRequestGetsItsDump) {
  EXPECT_EQ(link.GetConnectionType(), Connection::kVirtual);
  EXPECT_EQ(link.PortName(), Connection::kVirtualQSName);
  ASSERT_EQ(link.SendSysExToQS(BuildProgramRequest(5).data()), 0);
  std::uint8_t buf[kProgramDumpSize];
  ASSERT_EQ(link.GetSysExFromQS(buf, sizeof buf), 0);
  EXPECT_TRUE(IsReplyTo({RecordKind::Program, 5}, buf, sizeof buf));
  EXPECT_EQ(SysExMessage(buf, buf + sizeof buf),
            BuildProgramDump(5, link.GetVirtualQS()->programs[5].data()));
  EXPECT_EQ(alerts, 0);
}

TEST_F(VirtualLink, MemorySurvivesReconnection) {
  std::vector<std::uint8_t> p(kProgramSize, 0x3C);
  ASSERT_EQ(link.SendSysExToQS(BuildProgramDump(11, p.data()).data()), 0);
  ASSERT_EQ(link.ChangeConnectionType(Connection::kVirtualQSName), 0);
  ASSERT_EQ(link.SendSysExToQS(BuildProgramRequest(11).data()), 0);
  std::uint8_t buf[kProgramDumpSize];
  ASSERT_EQ(link.GetSysExFromQS(buf, sizeof buf), 0);
  EXPECT_EQ(SysExMessage(buf, buf + sizeof buf), BuildProgramDump(11, p.data()));
}

TEST_F(VirtualLink, ReplyLongerThanTheBufferFailsWithoutOverrun) {
  ASSERT_EQ(link.SendSysExToQS(BuildProgramRequest(0).data()), 0);
  std::uint8_t buf[kMixDumpSize + 4];
  std::fill(std::begin(buf), std::end(buf), 0xAA);
  EXPECT_EQ(link.GetSysExFromQS(buf, kMixDumpSize), -1);
  EXPECT_EQ(alerts, 1);
  for (std::size_t i = kMixDumpSize; i < sizeof buf; ++i) EXPECT_EQ(buf[i], 0xAA);
}

TEST_F(VirtualLink, FaultsFailTheReceiveOrTheReplyCheck) {
  struct Case {
    Fault fault;
    int result;     // of the receive
    bool answers;   // whether what came is the reply to the request
    int alerts;
  };
  const Case cases[] = {
      {Fault::kWrongSlot, 0, false, 0},
      {Fault::kGarbageBeforeF0, 0, true, 0},  // stray bytes are no message
      {Fault::kCutShort, -1, false, 1},
      {Fault::kHighBitInPayload, -1, false, 1},
      {Fault::kNoReply, -1, false, 1},
      {Fault::kLateReply, -1, false, 1},
  };
  link.SetReplyDeadline(200ms);
  ClockStepper stepper(clock);
  for (const Case& c : cases) {
    SCOPED_TRACE(FaultName(c.fault));
    alerts = 0;
    link.WithVirtualQS([&](VirtualQS& s) {
      s.options.fault = c.fault;
      s.options.faultRequest = s.requestCount;  // the next request
      s.options.lateDelay = 400ms;
    });
    ASSERT_EQ(link.SendSysExToQS(BuildProgramRequest(3).data()), 0);
    std::uint8_t buf[kProgramDumpSize] = {};
    EXPECT_EQ(link.GetSysExFromQS(buf, sizeof buf), c.result);
    if (c.result == 0) {
      EXPECT_EQ(IsReplyTo({RecordKind::Program, 3}, buf, sizeof buf), c.answers);
    }
    EXPECT_EQ(alerts, c.alerts);
    clock.SleepUntil(clock.Now() + (c.fault == Fault::kLateReply ? 300ms : 0ms));
    link.DiscardPendingInput();  // the late reply has come meanwhile
    std::uint8_t none[kProgramDumpSize];
    EXPECT_EQ(link.GetSysExFromQS(none, sizeof none), -1);
  }
}

TEST_F(VirtualLink, PortChangeDoesNotWaitForAReceive) {
  // The receive would wait 5 s for a reply (for ever, on a clock nobody steps); changing
  // the port ends it at once, and the alert it raises does not hold up the change (it
  // may need the GUI thread).
  std::atomic<bool> alerted{false};
  link.SetTransmissionErrorHandler([&] {
    while (!alerted) std::this_thread::sleep_for(1ms);  // an alert still open
  });
  std::atomic<int> result{1};
  std::thread receiver([&] {
    std::uint8_t buf[kProgramDumpSize];
    result = link.GetSysExFromQS(buf, sizeof buf);
  });
  std::this_thread::sleep_for(100ms);
  const auto start = Clock::now();
  EXPECT_EQ(link.ChangeConnectionType(Connection::kVirtualQSName), 0);
  EXPECT_EQ(link.SendSysExToQS(BuildProgramRequest(2).data()), 0);
  EXPECT_LT(Clock::now() - start, 1s);
  alerted = true;
  receiver.join();
  EXPECT_EQ(result, -1);
  // The new port has the reply to the request sent after the change.
  link.SetTransmissionErrorHandler(nullptr);
  std::uint8_t buf[kProgramDumpSize];
  ASSERT_EQ(link.GetSysExFromQS(buf, sizeof buf), 0);
  EXPECT_TRUE(IsReplyTo({RecordKind::Program, 2}, buf, sizeof buf));
}

TEST_F(VirtualLink, PacedReplyIsReadyAfterItsWireTime) {
  link.WithVirtualQS([](VirtualQS& s) { s.options.pace = 1; });  // MIDI rate
  ClockStepper stepper(clock);
  const auto start = clock.Now();
  ASSERT_EQ(link.SendSysExToQS(BuildProgramRequest(1).data()), 0);
  std::uint8_t buf[kProgramDumpSize];
  ASSERT_EQ(link.GetSysExFromQS(buf, sizeof buf), 0);
  // 8 bytes out and 408 back at 31,250 bit/s: 133 ms, with the clock's steps of a
  // millisecond, no reply deadline, no second wait for the wire.
  EXPECT_GE(clock.Now() - start, 133ms);
  EXPECT_LT(clock.Now() - start, 136ms);
  link.WithVirtualQS([](VirtualQS& s) { s.options.pace = 0; });
}

// A late reply is due at its time on the connection's clock: one due within the reply
// deadline is taken then, not at the deadline, and one due after it is not taken.
TEST_F(VirtualLink, ALateReplyComesWhenTheClockReachesItsTime) {
  link.SetReplyDeadline(200ms);
  ClockStepper stepper(clock);
  for (const auto late : {150ms, 250ms}) {
    SCOPED_TRACE(late.count());
    link.WithVirtualQS([&](VirtualQS& s) {
      s.options.fault = Fault::kLateReply;
      s.options.faultRequest = s.requestCount;
      s.options.lateDelay = late;
    });
    const auto start = clock.Now();
    ASSERT_EQ(link.SendSysExToQS(BuildProgramRequest(4).data()), 0);
    std::uint8_t buf[kProgramDumpSize];
    const int got = link.GetSysExFromQS(buf, sizeof buf);
    if (late < 200ms) {
      EXPECT_EQ(got, 0);
      EXPECT_TRUE(IsReplyTo({RecordKind::Program, 4}, buf, sizeof buf));
      EXPECT_EQ(clock.Now() - start, late);
    } else {
      EXPECT_EQ(got, -1);
      EXPECT_EQ(clock.Now() - start, 200ms);
      clock.SleepUntil(start + late);
      EXPECT_EQ(link.GetSysExFromQS(buf, sizeof buf), 0) << "the late reply did not come";
    }
  }
  EXPECT_EQ(alerts, 1);
}

}  // namespace
}  // namespace qs
