// The MIDI port through a real JACK server, against the virtual QS on ports of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>

#include "app/link/Connection.h"
#include "app/link/MidiPort.h"
#include "data/SysExCatalogue.h"
#include "link/MidiServerFixture.h"

namespace qs {
namespace {

using namespace std::chrono_literals;

// The key drops the client name up to the first colon and the closing client and port numbers, so
// "QS6:QS6 MIDI 1 20:0" becomes "QS6 MIDI 1". Bridged a2j names keep their device part and lose
// only "(capture)" or "(playback)", the one thing in which their two directions differ. A name
// without a colon is its own key.
TEST(MidiPortNames, InputAndOutputOfOneDeviceShareAKey) {
  const std::pair<const char*, const char*> cases[] = {
      {"virtual-qs-out:QS Model", "QS Model"},
      {"virtual-qs-in-01:QS Model", "QS Model"},
      {"QS6:QS6 MIDI 1 20:0", "QS6 MIDI 1"},
      {"Midi Through:Midi Through Port-0 14:0", "Midi Through Port-0"},
      {"a2j:QS6 [20] (capture): QS6 MIDI 1", "QS6 [20]: QS6 MIDI 1"},
      {"a2j:QS6 [20] (playback): QS6 MIDI 1", "QS6 [20]: QS6 MIDI 1"},
      {"plain", "plain"},
  };
  for (const auto& [name, key] : cases) EXPECT_EQ(MidiPort::PairingKey(name), key) << name;
}

struct MidiLink : MidiServerFixture {
  // Opens the fixture's port by name and counts transmission errors from then on. A skip or a
  // fatal failure in the base SetUp only returns from that function, so it is asked for here;
  // without the check the test would go on to open a port that may not exist.
  void SetUp() override {
    MidiServerFixture::SetUp();
    if (IsSkipped() || HasFailure()) return;
    ASSERT_EQ(link.ChangeConnectionType(name), 0);
    link.SetTransmissionErrorHandler([this] { ++alerts; });
  }
  Connection link;
  // Atomic, so the count holds whichever thread the handler is called on.
  std::atomic<int> alerts{0};
};

TEST_F(MidiLink, PortIsListedByItsNameBeforeTheVirtualQS) {
  EXPECT_EQ(link.GetConnectionType(), Connection::kMidi);
  const auto names = Connection::PortNames();
  const auto at = std::find(names.begin(), names.end(), name);
  ASSERT_NE(at, names.end());
  EXPECT_EQ(names.back(), Connection::kVirtualQSName);
  // Tonaric's own ports are not offered.
  for (const auto& n : names) EXPECT_EQ(n.find("Tonaric"), std::string::npos) << n;
}

// Stores a dump in slot 77, then asks for the same slot. The request goes second on the same link,
// so the reply must carry the record just sent, byte for byte. The instrument's own memory is
// compared as well, so a mere echo would not pass.
TEST_F(MidiLink, ProgramDumpTravelsWholeBothWays) {
  std::vector<std::uint8_t> p(kProgramSize, 0x4D);
  const SysExMessage dump = BuildProgramDump(77, p.data());
  ASSERT_EQ(link.SendSysExToQS(dump.data()), 0);
  ASSERT_EQ(link.SendSysExToQS(BuildProgramRequest(77).data()), 0);
  std::uint8_t buf[kProgramDumpSize];
  ASSERT_EQ(link.GetSysExFromQS(buf, sizeof buf), 0);
  EXPECT_EQ(SysExMessage(buf, buf + sizeof buf), dump);
  synth.With([&](VirtualQS& s) { EXPECT_TRUE(std::equal(p.begin(), p.end(), s.programs[77].begin())); });
  EXPECT_EQ(alerts, 0);
}

TEST_F(MidiLink, NotesArriveOnTheirChannel) {
  // The low four bits of the status count channels from 0, the notes kept by the instrument from
  // 1: 0x9F is note on with 15 there, read back as channel 16.
  const std::uint8_t on[] = {0x9F, 48, 90}, off[] = {0x8F, 48, 0};
  ASSERT_EQ(link.SendShortToQS(on, 3), 0);
  ASSERT_EQ(link.SendShortToQS(off, 3), 0);
  std::vector<VirtualQS::Note> notes;
  // A send may return before the instrument has taken the note, so its list is copied out every 10
  // ms, for about 3 s at most. The size check after the loop turns a missing note into a failure
  // before the list is indexed.
  for (int i = 0; i < 300 && notes.size() < 2; ++i) {
    std::this_thread::sleep_for(10ms);
    synth.With([&](VirtualQS& s) { notes = s.notes; });
  }
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_TRUE(notes[0].on);
  EXPECT_EQ(notes[0].channel, 16);
  EXPECT_EQ(notes[0].key, 48);
  EXPECT_EQ(notes[0].velocity, 90);
  EXPECT_FALSE(notes[1].on);
}

TEST_F(MidiLink, QueuedMessagesComeOutOldestFirst) {
  ASSERT_EQ(link.SendSysExToQS(BuildProgramRequest(1).data()), 0);
  ASSERT_EQ(link.SendSysExToQS(BuildMixRequest(2).data()), 0);
  std::this_thread::sleep_for(300ms);  // both replies are queued before the first receive
  std::uint8_t buf[kProgramDumpSize];
  ASSERT_EQ(link.GetSysExFromQS(buf, sizeof buf), 0);
  EXPECT_TRUE(IsReplyTo({RecordKind::Program, 1}, buf, sizeof buf));
  // The mix dump is shorter than this buffer: a receive takes one whole message and need not fill
  // the space it is given.
  ASSERT_EQ(link.GetSysExFromQS(buf, sizeof buf), 0);
  EXPECT_EQ(buf[kOpcodeIndex], kOpMixDump);
  EXPECT_EQ(buf[kNumberIndex], 2);
}

TEST_F(MidiLink, BrokenRepliesFailTheReceiveAtOnce) {
  for (Fault f : {Fault::kHighBitInPayload, Fault::kGarbageBeforeF0}) {
    SCOPED_TRACE(FaultName(f));
    alerts = 0;
    // The fault is tied to a request by its number. Taking the count at this moment makes it
    // strike the very next request, in the second round as in the first.
    synth.With([&](VirtualQS& s) {
      s.options.fault = f;
      s.options.faultRequest = s.requestCount;
    });
    ASSERT_EQ(link.SendSysExToQS(BuildEffectRequest(3).data()), 0);
    std::uint8_t buf[kProgramDumpSize];
    const int r = link.GetSysExFromQS(buf, kEffectDumpSize);
    if (f == Fault::kGarbageBeforeF0) {
      // Stray bytes are no SysEx message: the reply behind them is taken.
      EXPECT_EQ(r, 0);
      EXPECT_TRUE(IsReplyTo({RecordKind::Effect, 3}, buf, kEffectDumpSize));
      EXPECT_EQ(alerts, 0);
    } else {
      EXPECT_EQ(r, -1);
      EXPECT_EQ(alerts, 1);
    }
  }
}

TEST_F(MidiLink, ReplyLongerThanTheBufferFailsWithoutOverrun) {
  ASSERT_EQ(link.SendSysExToQS(BuildProgramRequest(0).data()), 0);
  // The 16 bytes past the size told to the receive are a guard. A program dump is far longer than
  // a global one, so a copy that ignored the limit would change the 0xAA in them.
  std::uint8_t buf[kGlobalDumpSize + 16];
  std::fill(std::begin(buf), std::end(buf), 0xAA);
  EXPECT_EQ(link.GetSysExFromQS(buf, kGlobalDumpSize), -1);
  EXPECT_EQ(alerts, 1);
  for (std::size_t i = kGlobalDumpSize; i < sizeof buf; ++i) ASSERT_EQ(buf[i], 0xAA);
}

TEST_F(MidiLink, TwoSendingThreadsDeliverEveryMessageWhole) {
  // Every message of either thread reaches the instrument whole: it stores them all.
  // The port paces them at the cable's rate: 24 dumps take some 3 s.
  constexpr int kEach = 12;
  // Each thread fills its own slots with its own byte: 0 to 11 with 0x11, 12 to 23 with 0x22. A
  // record that ended up in the wrong slot or was mixed with the other thread's would show in the
  // checks below.
  auto sender = [&](std::uint8_t first, std::uint8_t fill) {
    std::vector<std::uint8_t> p(kProgramSize, fill);
    for (int i = 0; i < kEach; ++i)
      ASSERT_EQ(link.SendSysExToQS(BuildProgramDump(std::uint8_t(first + i), p.data()).data()), 0);
  };
  std::thread a(sender, 0, 0x11), b(sender, kEach, 0x22);
  a.join();
  b.join();
  // The drain waits for the port's queued output; the polling after it, up to about 2 s, only
  // covers the time the instrument takes to store the last dumps.
  ASSERT_EQ(link.DrainOutput(), 0);
  for (int tries = 0; tries < 100; ++tries) {
    int stored = 0;
    synth.With([&](VirtualQS& s) { stored = s.dumpCount; });
    if (stored == 2 * kEach) break;
    std::this_thread::sleep_for(20ms);
  }
  synth.With([&](VirtualQS& s) {
    EXPECT_EQ(s.dumpCount, 2 * kEach);
    for (int i = 0; i < kEach; ++i) {
      EXPECT_EQ(s.programs[i][349], 0x11);
      EXPECT_EQ(s.programs[kEach + i][349], 0x22);
    }
  });
}

}  // namespace
}  // namespace qs
