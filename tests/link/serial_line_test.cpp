// The serial line as the instrument's own wire sees it: a paced far end that reads no
// faster than 38,400 bit/s, sends that end only once every byte has left, and a line
// that only one opener holds.
#include <gtest/gtest.h>

#include <future>
#include <sstream>

#include "app/link/Connection.h"
#include "data/SysExCatalogue.h"
#include "link/PtyServer.h"
#include "link/StepClock.h"
#include "transfer/core/BankTransfer.h"
#include "transfer/core/TransferEngine.h"

namespace qs {
namespace {

using namespace std::chrono_literals;

// n program items with program and effect, and a few mixes: more than a
// pseudo-terminal's buffer holds, so the sender must wait for the far end.
MemoryLibrary Bank(int programs, int mixes, std::uint8_t seed) {
  MemoryLibrary lib;
  for (int i = 0; i < programs; ++i) {
    Record p(kProgramSize, std::uint8_t((seed + i) & 0x7F));
    Record e(kEffectSize, std::uint8_t((seed + 2 * i) & 0x7F));
    lib.programs.push_back({p, e});
  }
  for (int i = 0; i < mixes; ++i) lib.mixes.push_back(Record(kMixSize, std::uint8_t((seed + 3 * i) & 0x7F)));
  return lib;
}

void Pace(PtyServer& pty, double pace) {
  pty.synth().With([pace](VirtualQS& s) {
    s.options.pace = pace;
    s.options.bitRate = kSerialBitRate;
  });
}

TEST(SerialLine, SendAtTheWireRateCompletesAndTheFarEndGetsEverything) {
  PtyServer pty;
  ASSERT_TRUE(pty.ok());
  Pace(pty, 1);
  pty.Start();
  Connection link;
  ASSERT_EQ(link.ChangeConnectionType(pty.path()), 0);
  // 48 x (408 + 83) bytes: some 6 s on the wire, four times the line's buffer.
  MemoryLibrary lib = Bank(48, 0, 5);
  std::ostringstream progress;
  ASSERT_EQ(SendBankToQS(link, lib, progress), kResultOK) << progress.str() << link.LastError();
  // What is still in the pseudo-terminal's buffer arrives within its wire time.
  int stored = 0;
  for (int i = 0; i < 100 && stored < 96; ++i) {
    pty.synth().With([&](VirtualQS& s) { stored = s.dumpCount; });
    if (stored < 96) std::this_thread::sleep_for(50ms);
  }
  EXPECT_EQ(stored, 96);
  pty.synth().With([&](VirtualQS& s) {
    for (int i = 0; i < 48; ++i) EXPECT_EQ(s.programs[i][0], std::uint8_t(5 + i)) << i;
  });
}

TEST(SerialLine, ALineThatTakesNothingFailsWithAReason) {
  PtyServer pty;  // not served: nobody reads the far end
  ASSERT_TRUE(pty.ok());
  ManualClock clock;
  Connection link(clock);
  ASSERT_EQ(link.ChangeConnectionType(pty.path()), 0);
  link.SetByteTimeout(100ms);
  MemoryLibrary lib = Bank(64, 0, 1);
  std::ostringstream progress;
  auto send = std::async(std::launch::async, [&] { return SendBankToQS(link, lib, progress); });
  ASSERT_TRUE(StepUntilReady(clock, send));
  EXPECT_EQ(send.get(), kResultError);
  EXPECT_NE(link.LastError().find("took nothing"), std::string::npos) << link.LastError();
}

// A get right after a send, as two programs one after the other: the first closes its
// line with dumps still queued, the second opens the same line at once.
struct SendThenGet {
  const char* name;
  double pace;
  int programs;
  int mixes;
  std::uint8_t seed;
};
void PrintTo(const SendThenGet& c, std::ostream* os) { *os << c.name; }

class SerialLineSendThenGet : public ::testing::TestWithParam<SendThenGet> {};

TEST_P(SerialLineSendThenGet, ReadsBackWhatWasSent) {
  const SendThenGet& c = GetParam();
  PtyServer pty;
  ASSERT_TRUE(pty.ok());
  Pace(pty, c.pace);
  pty.Start();
  const MemoryLibrary sent = Bank(c.programs, c.mixes, c.seed);
  {
    Connection sender;
    ASSERT_EQ(sender.ChangeConnectionType(pty.path()), 0);
    MemoryLibrary lib = sent;
    std::ostringstream progress;
    ASSERT_EQ(SendBankToQS(sender, lib, progress), kResultOK) << sender.LastError();
  }
  Connection getter;
  ASSERT_EQ(getter.ChangeConnectionType(pty.path()), 0);
  MemoryLibrary got;
  std::ostringstream progress;
  GetOptions ranges;
  ranges.programs = "0-" + std::to_string(c.programs - 1);
  if (c.mixes > 0) ranges.mixes = "0-" + std::to_string(c.mixes - 1);
  ASSERT_EQ(GetBankFromQS(getter, ranges, got, progress), kResultOK) << progress.str();
  ASSERT_EQ(got.programs.size(), sent.programs.size());
  for (std::size_t i = 0; i < sent.programs.size(); ++i) {
    EXPECT_EQ(got.programs[i].program, sent.programs[i].program) << i;
    EXPECT_EQ(got.programs[i].effect, sent.programs[i].effect) << i;
  }
  EXPECT_EQ(got.mixes, sent.mixes);
}

INSTANTIATE_TEST_SUITE_P(
    SerialLine, SerialLineSendThenGet,
    ::testing::Values(
        // Programs and mixes, the far end ten times faster than the wire.
        SendThenGet{"Fast", 10, 40, 30, 9},
        // 48 x 491 bytes at the wire rate: more than a pseudo-terminal reports queued,
        // so the send's end would otherwise come while the far end still reads its last
        // dumps.
        SendThenGet{"AtTheWireRate", 1, 48, 0, 21}),
    [](const ::testing::TestParamInfo<SendThenGet>& info) { return std::string(info.param.name); });

TEST(SerialLine, ASecondOpenerIsToldThePortIsInUse) {
  PtyServer pty;
  ASSERT_TRUE(pty.ok());
  Connection first, second;
  ASSERT_EQ(first.ChangeConnectionType(pty.path()), 0);
  EXPECT_EQ(second.ChangeConnectionType(pty.path()), -1);
  EXPECT_EQ(second.GetConnectionType(), Connection::kNone);
  EXPECT_EQ(second.LastError(), "port in use");
  // Once the first lets go, the line is free again.
  first.ChangeConnectionType("");
  EXPECT_EQ(second.ChangeConnectionType(pty.path()), 0);
}

}  // namespace
}  // namespace qs
