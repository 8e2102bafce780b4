// A whole bank both ways through JACK MIDI, against the virtual QS on ports of its own.
#include <gtest/gtest.h>

#include <thread>

#include "app/link/Connection.h"
#include "link/MidiServerFixture.h"
#include "transfer/core/MemoryLibrary.h"
#include "transfer/core/TransferWorker.h"

namespace qs {
namespace {

using namespace std::chrono_literals;

struct MidiTransfer : MidiServerFixture {
  void SetUp() override {
    MidiServerFixture::SetUp();
    // A skip or a failed assertion in the base SetUp returns only from that function, so this one
    // has to stop by itself; otherwise it would go on to connect without a working server.
    if (IsSkipped() || HasFailure()) return;
    ASSERT_EQ(link.ChangeConnectionType(name), 0);
    ASSERT_EQ(link.GetConnectionType(), Connection::kMidi);
    link.SetTransmissionErrorHandler([this] { ++alerts; });
    link.SetReplyDeadline(1000ms);
  }
  int Transfer(FourCC kind, FourCC choice, MemoryLibrary& lib) {
    TransferWorker worker;
    EXPECT_TRUE(worker.Start(kind, choice, link, lib));
    return worker.Wait();
  }
  Connection link;
  std::atomic<int> alerts{0};
};

TEST_F(MidiTransfer, SendAllThenGetItBack) {
  MemoryLibrary lib;
  // Byte 0 is the seed and the following bytes step by 29 modulo 256, so neighbouring slots
  // differ: program 3 starts 3, 32, 61 and its effect, seeded with 53, starts 53, 82, 111.
  auto pattern = [](std::size_t n, int seed) {
    Record r(n);
    for (std::size_t i = 0; i < n; ++i) r[i] = std::uint8_t((i * 29 + seed) & 0xFF);
    return r;
  };
  for (int i = 0; i < 128; ++i)
    lib.programs.push_back({pattern(kProgramSize, i), pattern(kEffectSize, i + 50)});
  for (int i = 0; i < 100; ++i) lib.mixes.push_back(pattern(kMixSize, i + 90));
  lib.globals.push_back(pattern(kGlobalSize, 7));
  ASSERT_EQ(Transfer(kTransferToQS, kChoiceAll, lib), kResultOK);

  // Dumps travel without replies: wait until the last one has been stored.
  bool stored = false;
  // Polls at most 100 times, 20 ms apart, so about two seconds; the lock-like With call is left
  // before sleeping, so the synth can go on storing.
  for (int i = 0; i < 100 && !stored; ++i) {
    synth.With([&](VirtualQS& qs) {
      stored = std::equal(qs.global.begin(), qs.global.end(), lib.globals[0].begin());
    });
    if (!stored) std::this_thread::sleep_for(20ms);
  }
  ASSERT_TRUE(stored);

  MemoryLibrary got;
  ASSERT_EQ(Transfer(kTransferFromQS, kChoiceAll, got), kResultOK);
  // A program and its effect count as one step: 128 + 100 mixes + 1 global = 229.
  EXPECT_EQ(got.maximum, 229);
  ASSERT_EQ(got.programs.size(), 128u);
  for (int s = 0; s < 128; ++s) {
    EXPECT_EQ(got.programs[s].program, lib.programs[s].program) << s;
    EXPECT_EQ(got.programs[s].effect, lib.programs[s].effect) << s;
  }
  EXPECT_EQ(got.mixes, lib.mixes);
  EXPECT_EQ(got.globals, lib.globals);
  EXPECT_EQ(alerts, 0);
}

}  // namespace
}  // namespace qs
