// The serial per-byte time-out of 0.5 s, counted on the link's clock: the test steps
// it, the pseudo-terminal stays real.
#include <gtest/gtest.h>

#include <atomic>
#include <future>

#include "app/link/Connection.h"
#include "data/SysExCatalogue.h"
#include "link/PtyServer.h"
#include "link/StepClock.h"

namespace qs {
namespace {

using namespace std::chrono_literals;

TEST(SerialTimeout, SilentLineOrLineThatStopsMidMessageFailsAfterHalfASecond) {
  PtyServer pty;
  ASSERT_TRUE(pty.ok());
  ManualClock clock;
  Connection link(clock);
  ASSERT_EQ(link.ChangeConnectionType(pty.path()), 0);
  std::atomic<int> alerts{0};
  link.SetTransmissionErrorHandler([&] { ++alerts; });
  std::vector<std::uint8_t> p(kProgramSize, 0x2A);
  const SysExMessage dump = BuildProgramDump(4, p.data());
  const std::vector<std::vector<std::uint8_t>> lines = {
      {},                                              // nothing at all
      SysExMessage(dump.begin(), dump.begin() + 200),  // stops in the middle
  };
  for (const auto& line : lines) {
    SCOPED_TRACE(line.size());
    alerts = 0;
    pty.Write(line);
    std::uint8_t buf[kProgramDumpSize];
    auto receive = std::async(std::launch::async, [&] { return link.GetSysExFromQS(buf, sizeof buf); });
    ExpectFailsAtDeadline(clock, receive, 500ms);
    EXPECT_EQ(receive.get(), -1);
    EXPECT_EQ(alerts, 1);
  }
}

}  // namespace
}  // namespace qs
