// The serial per-byte time-out, at its real length of 0.5 s.
#include <gtest/gtest.h>

#include <atomic>

#include "app/link/Connection.h"
#include "data/SysExCatalogue.h"
#include "link/PtyServer.h"

namespace qs {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

TEST(SerialTimeout, SilentLineOrLineThatStopsMidMessageFailsAfterHalfASecond) {
  PtyServer pty;
  ASSERT_TRUE(pty.ok());
  Connection link;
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
    const auto start = Clock::now();
    EXPECT_EQ(link.GetSysExFromQS(buf, sizeof buf), -1);
    const auto took = Clock::now() - start;
    EXPECT_GE(took, 500ms);
    EXPECT_LT(took, 1500ms);
    EXPECT_EQ(alerts, 1);
  }
}

}  // namespace
}  // namespace qs
