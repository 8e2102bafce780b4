// The serial port through a pseudo-terminal, against the virtual QS on the other end.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "app/link/Connection.h"
#include "app/link/SerialPort.h"
#include "data/SysExCatalogue.h"
#include "link/PtyServer.h"

namespace qs {
namespace {

using namespace std::chrono_literals;

// A link opened on one end of a pseudo-terminal. The virtual QS on the other end is not started
// here: tests that want answers call Start, the others write or read the raw bytes themselves. The
// link is declared after the terminal, so it is destroyed first, while the far end still exists.
struct SerialLink : ::testing::Test {
  void SetUp() override {
    ASSERT_TRUE(pty.ok());
    ASSERT_EQ(link.ChangeConnectionType(pty.path()), 0);
    link.SetTransmissionErrorHandler([this] { ++alerts; });
  }
  PtyServer pty;
  Connection link;
  std::atomic<int> alerts{0};
};

SysExMessage Program(std::uint8_t slot, std::uint8_t fill) {
  std::vector<std::uint8_t> p(kProgramSize, fill);
  return BuildProgramDump(slot, p.data());
}

TEST_F(SerialLink, ProgramDumpTravelsWholeBothWays) {
  EXPECT_EQ(link.GetConnectionType(), Connection::kSerial);
  pty.Start();
  const SysExMessage dump = Program(9, 0x6B);
  ASSERT_EQ(dump.size(), 408u);
  ASSERT_EQ(link.SendSysExToQS(dump.data()), 0);
  ASSERT_EQ(link.SendSysExToQS(BuildProgramRequest(9).data()), 0);
  std::uint8_t buf[kProgramDumpSize];
  ASSERT_EQ(link.GetSysExFromQS(buf, sizeof buf), 0);
  EXPECT_EQ(SysExMessage(buf, buf + sizeof buf), dump);
  EXPECT_EQ(alerts, 0);
}

// A test note and a live edit go over the serial line, where the QS listens while its
// serial port is active.
TEST_F(SerialLink, NotesAndParameterEditsTravelOnTheLine) {
  pty.Start();
  // Status 0x94 holds channel 4 counted from 0, which the instrument keeps as 5.
  const std::uint8_t on[] = {0x94, 64, 100}, off[] = {0x84, 64, 0};
  ASSERT_EQ(link.SendShortToQS(on, 3), 0);
  const SysExMessage edit = BuildParameterEdit({.mode = EditMode::Global, .page = 1, .value = 42});
  ASSERT_EQ(link.SendSysExToQS(edit.data()), 0);
  ASSERT_EQ(link.SendShortToQS(off, 3), 0);
  // 0x14 has its top bit clear and so is no status byte; the link refuses the message with -1.
  const std::uint8_t noStatus[] = {0x14, 64, 0};
  EXPECT_EQ(link.SendShortToQS(noStatus, 3), -1);
  std::vector<VirtualQS::Note> notes;
  std::uint8_t scaling = 0;
  // The edit was sent between the two notes, so once the second note is in the list the edit has
  // been taken too. Notes and value are read in the same visit for that reason.
  for (int i = 0; i < 200 && notes.size() < 2; ++i) {
    std::this_thread::sleep_for(10ms);
    pty.synth().With([&](VirtualQS& s) {
      notes = s.notes;
      scaling = s.global[3];
    });
  }
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_TRUE(notes[0].on);
  EXPECT_EQ(notes[0].channel, 5);
  EXPECT_EQ(notes[0].key, 64);
  EXPECT_FALSE(notes[1].on);
  EXPECT_EQ(scaling, 42);
}

TEST_F(SerialLink, BytesBeforeTheF0AreSkippedOneAtATime) {
  std::vector<std::uint8_t> g(kGlobalSize, 0x03);
  const SysExMessage dump = BuildGlobalDump(g.data());
  // The prefixes differ in length and hold a stray 0xF7 and plain data bytes. Skipping in larger
  // steps would swallow the 0xF0 behind a short prefix such as the single 0x42, and the dump would
  // be lost.
  const std::vector<std::vector<std::uint8_t>> prefixes = {
      {}, {0xFE, 0x00, 0x00}, {0xFE, 0x55}, {0x42}, {0xF7, 0x00, 0x12, 0x7F, 0x01}};
  for (const auto& prefix : prefixes) {
    SCOPED_TRACE(prefix.size());
    std::vector<std::uint8_t> line = prefix;
    line.insert(line.end(), dump.begin(), dump.end());
    pty.Write(line);
    std::uint8_t buf[kGlobalDumpSize];
    ASSERT_EQ(link.GetSysExFromQS(buf, sizeof buf), 0);
    EXPECT_EQ(SysExMessage(buf, buf + sizeof buf), dump);
  }
  EXPECT_EQ(alerts, 0);
}

// One message is too long for the buffer, the other has a status byte among its data. Each must
// fail with -1 and a single alert, and leave the 8 guard bytes behind the told size at 0xAA.
TEST_F(SerialLink, BrokenMessagesFailWithOneAlertAndNoOverrun) {
  std::vector<std::uint8_t> tooLong = Program(0, 0x11);  // 408 bytes for a 166-byte buffer
  std::vector<std::uint8_t> statusInside = BuildMixRequest(3);
  statusInside[6] = 0x90;
  for (const auto& line : {tooLong, statusInside}) {
    alerts = 0;
    pty.Write(line);
    std::uint8_t buf[kMixDumpSize + 8];
    std::fill(std::begin(buf), std::end(buf), 0xAA);
    EXPECT_EQ(link.GetSysExFromQS(buf, kMixDumpSize), -1);
    EXPECT_EQ(alerts, 1);
    for (std::size_t i = kMixDumpSize; i < sizeof buf; ++i) ASSERT_EQ(buf[i], 0xAA);
    // A failed receive may leave the rest of its message on the line, here up to 408 bytes less
    // what was read. It is thrown away so that the next round starts with its own message.
    link.DiscardPendingInput();
  }
}

TEST_F(SerialLink, TwoSendingThreadsNeverInterleave) {
  constexpr int kEach = 40;
  std::vector<std::uint8_t> line;
  // Reads while the threads send: 80 dumps of 408 bytes are 32,640, more than the pseudo-terminal
  // holds, so with nobody reading the senders would be stuck.
  std::thread reader([&] { line = pty.ReadUntilQuiet(1000ms); });
  auto sender = [&](std::uint8_t fill) {
    // The slot number equals the fill byte, so each received message says by itself what the rest
    // of it must be.
    const SysExMessage dump = Program(fill, fill);
    for (int i = 0; i < kEach; ++i) ASSERT_EQ(link.SendSysExToQS(dump.data()), 0);
  };
  std::thread a(sender, 0x21), b(sender, 0x52);
  a.join();
  b.join();
  reader.join();
  ASSERT_EQ(line.size(), 2u * kEach * kProgramDumpSize);
  int counts[2] = {0, 0};
  // Cuts the line into pieces of one dump each. A single byte out of place would break the
  // comparison of its piece, and the counts show that neither thread lost a message to the other.
  for (std::size_t at = 0; at < line.size(); at += kProgramDumpSize) {
    const SysExMessage got(line.begin() + std::ptrdiff_t(at),
                           line.begin() + std::ptrdiff_t(at + kProgramDumpSize));
    const std::uint8_t slot = got[kNumberIndex];
    ASSERT_TRUE(slot == 0x21 || slot == 0x52);
    ASSERT_EQ(got, Program(slot, slot)) << "message " << at / kProgramDumpSize;
    ++counts[slot == 0x52];
  }
  EXPECT_EQ(counts[0], kEach);
  EXPECT_EQ(counts[1], kEach);
}

TEST(SerialPortNames, NamesThatAreNoPortLeaveNoConnection) {
  Connection link;
  int alerts = 0;
  link.SetTransmissionErrorHandler([&] { ++alerts; });
  // Starts from a working connection, to show that a failed change drops the old one and does not
  // fall back to it.
  ASSERT_EQ(link.ChangeConnectionType(Connection::kVirtualQSName), 0);
  // /dev/null and /etc/hostname exist but are no terminals, so being able to open a path is not
  // enough.
  for (const char* name : {"", "no such port", "/dev/null", "/etc/hostname", "/nonexistent/tty"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(link.ChangeConnectionType(name), -1);
    EXPECT_EQ(link.GetConnectionType(), Connection::kNone);
    EXPECT_EQ(link.SendSysExToQS(BuildProgramRequest(0).data()), -1);
    std::uint8_t buf[kProgramDumpSize];
    EXPECT_EQ(link.GetSysExFromQS(buf, sizeof buf), -1);
  }
  // Sending and receiving without a connection return -1 but are no transmission errors, so the
  // handler is not called.
  EXPECT_EQ(alerts, 0);
  const auto names = Connection::PortNames();
  ASSERT_FALSE(names.empty());
  EXPECT_EQ(names.back(), Connection::kVirtualQSName);
}

// The listing made ahead at start is the one the next ask gets; asking again lists anew.
TEST(SerialPortNames, AListingMadeAheadIsTakenOnce) {
  const std::vector<std::string> now = SerialPort::DeviceNames();
  Connection::ListSerialPortsAhead();
  Connection::ListSerialPortsAhead();  // replaces the first, which still runs
  // The first ask can take the listing made ahead, the second has to list anew; both must equal
  // the direct listing taken at the start.
  EXPECT_EQ(Connection::SerialPortNames(), now);
  EXPECT_EQ(Connection::SerialPortNames(), now);
}

TEST(SerialPortNames, MessagesWithoutFramingAreNotSent) {
  PtyServer pty;
  ASSERT_TRUE(pty.ok());
  Connection link;
  ASSERT_EQ(link.ChangeConnectionType(pty.path()), 0);
  const std::uint8_t noStart[] = {0x00, 0x00, 0x0E, 0xF7};
  EXPECT_EQ(link.SendSysExToQS(nullptr), -1);
  EXPECT_EQ(link.SendSysExToQS(noStart), -1);
  // No 0xF7 in 70,000 bytes: the search for the end has to give up within that length, or it would
  // read past the vector.
  std::vector<std::uint8_t> noEnd(70000, 0x01);
  noEnd[0] = 0xF0;
  EXPECT_EQ(link.SendSysExToQS(noEnd.data()), -1);
  // Nothing at all may have reached the line, not even the beginning of a refused message.
  EXPECT_TRUE(pty.ReadUntilQuiet(100ms).empty());
}

}  // namespace
}  // namespace qs
