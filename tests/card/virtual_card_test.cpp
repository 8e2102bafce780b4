// The virtual QS's Flash card, answering the card messages as the instrument does.
#include <gtest/gtest.h>

#include <algorithm>

#include "data/CardMessages.h"
#include "synth/VirtualQS.h"

namespace qs {
namespace {

using namespace std::chrono_literals;

// Sends card messages to a virtual QS as raw bytes and checks both the reply and what the card
// holds afterwards. Answer passes a message to Respond and parses the single reply, and IsNack
// recognises a refusal with a given error. Pattern fills a block from a seed, and the seeds used
// here, 1 to 7, give blocks that differ in each byte. Tests that need a card insert it first and
// then send commands in a fixed order, since programming depends on what earlier erases and writes
// left behind. The last test loads a card directly, without a QS.
CardBlock Pattern(int seed) {
  CardBlock b;
  for (std::size_t i = 0; i < b.size(); ++i) b[i] = std::uint8_t(i * 5 + seed * 13);
  return b;
}

// The one reply to msg, read back; kNone when there is none.
CardMessage Answer(VirtualQS& qs, const SysExMessage& msg, std::chrono::microseconds* delay = nullptr) {
  const auto replies = qs.Respond(msg.data(), msg.size());
  // Two or more replies count as none too, so a test that gets a kind back has also shown that
  // exactly one reply came. On this early return delay keeps the caller's value.
  if (replies.size() != 1) return {};
  if (delay) *delay = replies[0].delay;
  return ParseCardMessage(replies[0].bytes.data(), replies[0].bytes.size());
}

bool IsNack(const CardMessage& m, CardError e) {
  return m.kind == CardMessageKind::kNack && m.error == std::uint8_t(e);
}

TEST(VirtualCard, WithoutACardEveryCardMessageIsNack0) {
  VirtualQS qs;
  const CardBlock data = Pattern(1);
  for (const SysExMessage& m : {BuildCardErase(0), BuildCardBlock(0, 0, data.data()),
                                BuildCardBlockRequest(0, 0)})
    EXPECT_TRUE(IsNack(Answer(qs, m), CardError::kNoCard));
  // What the card itself sends is no command.
  EXPECT_TRUE(qs.Respond(BuildCardAck().data(), kCardAckSize).empty());
  // The three commands count as requests although each was refused; the ACK sent to the QS does
  // not.
  EXPECT_EQ(qs.requestCount, 3);
}

TEST(VirtualCard, EraseProgramAndReadBack) {
  VirtualQS qs;
  // Filled with zeros and not blank, so that the erase shows as a change to 0xFF and its end shows
  // in the next sector's first byte.
  ASSERT_TRUE(qs.card.Insert(std::vector<std::uint8_t>(1 << 20, 0x00)));
  EXPECT_EQ(Answer(qs, BuildCardErase(3)).kind, CardMessageKind::kAck);
  EXPECT_TRUE(std::all_of(qs.card.Bytes().begin() + 3 * kCardSectorSize,
                          qs.card.Bytes().begin() + 4 * kCardSectorSize,
                          [](std::uint8_t b) { return b == 0xFF; }));
  EXPECT_EQ(qs.card.Bytes()[4 * kCardSectorSize], 0x00);  // the next sector stays

  const CardBlock data = Pattern(2);
  EXPECT_EQ(Answer(qs, BuildCardBlock(3, 9, data.data())).kind, CardMessageKind::kAck);
  const CardMessage back = Answer(qs, BuildCardBlockRequest(3, 9));
  ASSERT_EQ(back.kind, CardMessageKind::kBlock);
  EXPECT_TRUE(back.checksumOk);
  // Sector and block in one comparison: 3 * 1000 + 9 = 3009.
  EXPECT_EQ(back.sector * 1000 + back.block, 3009);
  EXPECT_EQ(back.data, data);
  // The logs hold one erase and one write; the read-back adds to neither.
  EXPECT_EQ(qs.card.erases, std::vector<int>{3});
  EXPECT_EQ(qs.card.writes, (std::vector<VirtualCard::BlockAddress>{{3, 9}}));
}

TEST(VirtualCard, RefusesWritesItCannotProgram) {
  VirtualQS qs;
  ASSERT_TRUE(qs.card.InsertBlank(1 << 20));
  const CardBlock data = Pattern(3);
  ASSERT_EQ(Answer(qs, BuildCardBlock(0, 1, data.data())).kind, CardMessageKind::kAck);
  // Written again without an erase: programming fails.
  EXPECT_TRUE(IsNack(Answer(qs, BuildCardBlock(0, 1, Pattern(4).data())), CardError::kNotErased));
  // A damaged block is not programmed.
  SysExMessage damaged = BuildCardBlock(0, 2, data.data());
  // Flips one bit of the checksum and leaves bit 7 alone, so the message still reads as SysEx and
  // only the checksum is wrong.
  damaged[kCardChecksumIndex] ^= 0x10;
  EXPECT_TRUE(IsNack(Answer(qs, damaged), CardError::kChecksum));
  // Pattern(3) starts with 3 * 13 = 39, so 0xFF here means that block 2 is still blank.
  EXPECT_EQ(qs.card.Bytes()[2 * kCardBlockSize], 0xFF);
  // Write-protected: erases and writes are refused, reads still answered.
  qs.card.writeProtected = true;
  EXPECT_TRUE(IsNack(Answer(qs, BuildCardErase(0)), CardError::kWriteProtected));
  EXPECT_TRUE(IsNack(Answer(qs, BuildCardBlock(0, 5, data.data())), CardError::kWriteProtected));
  // The failed programming could only clear bits.
  CardBlock both;
  const CardBlock second = Pattern(4);
  // Flash programming turns ones into zeros and only an erase turns them back, so two writes leave
  // the AND of both. Byte 0: 39 & 52 = 0x27 & 0x34 = 0x24.
  std::transform(data.begin(), data.end(), second.begin(), both.begin(),
                 [](std::uint8_t a, std::uint8_t b) { return std::uint8_t(a & b); });
  EXPECT_EQ(Answer(qs, BuildCardBlockRequest(0, 1)).data, both);
  // Only the acknowledged write is logged. The failed one is not, although it changed the block's
  // bytes.
  EXPECT_EQ(qs.card.writes.size(), 1u);
}

TEST(VirtualCard, AddressesPastTheEndLandOnTheFirstSectors) {
  VirtualQS qs;
  ASSERT_TRUE(qs.card.InsertBlank(1 << 20));  // 8 sectors
  const CardBlock data = Pattern(5);
  // The sector number wraps at the card's 8 sectors: 9 % 8 = 1, and 17 below is sector 1 as well.
  ASSERT_EQ(Answer(qs, BuildCardBlock(9, 4, data.data())).kind, CardMessageKind::kAck);
  EXPECT_EQ(Answer(qs, BuildCardBlockRequest(1, 4)).data, data);
  EXPECT_EQ(Answer(qs, BuildCardBlockRequest(17, 4)).data, data);
  ASSERT_EQ(Answer(qs, BuildCardErase(8)).kind, CardMessageKind::kAck);  // erases sector 0
  EXPECT_EQ(Answer(qs, BuildCardBlockRequest(1, 4)).data, data);
  ASSERT_EQ(Answer(qs, BuildCardErase(57)).kind, CardMessageKind::kAck);  // sector 1
  // 57 % 8 = 1, so this erase reaches the data. The block began with 5 * 13 = 65 before it.
  EXPECT_EQ(Answer(qs, BuildCardBlockRequest(1, 4)).data[0], 0xFF);
}

TEST(VirtualCard, EraseAndProgrammingTakeTheirTimeAtThePace) {
  VirtualQS qs;
  ASSERT_TRUE(qs.card.InsertBlank(1 << 20));
  const CardBlock data = Pattern(6);
  struct Case {
    double pace;
    std::chrono::microseconds erase, write;
  } cases[] = {
      // ACK: 7 bytes of 320 us at 31,250 bit/s.
      {1, 1'500'000us + 2240us, 65'000us + 2240us},
      {10, 150'000us + 224us, 6'500us + 224us},
      {0, 0us, 0us},
  };
  int block = 0;
  for (const Case& c : cases) {
    // The pace is changed on the same QS between requests and applies from the next reply. It
    // divides both the card's own time and the time the ACK takes to send; 0 removes all delay.
    qs.options.pace = c.pace;
    std::chrono::microseconds erase{}, write{};
    ASSERT_EQ(Answer(qs, BuildCardErase(0), &erase).kind, CardMessageKind::kAck);
    ASSERT_EQ(Answer(qs, BuildCardBlock(0, std::uint8_t(block++), data.data()), &write).kind,
              CardMessageKind::kAck);
    EXPECT_EQ(erase, c.erase) << c.pace;
    // Each delay counts from its own request: the write's does not include the erase before it.
    EXPECT_EQ(write, c.write) << c.pace;
  }
}

TEST(VirtualCard, FaultsHitCardRepliesToo) {
  const CardBlock data = Pattern(7);
  struct Case {
    Fault fault;
    const SysExMessage msg;
    CardMessageKind read;  // what the faulty reply reads as
  } cases[] = {
      {Fault::kNoReply, BuildCardBlockRequest(0, 0), CardMessageKind::kNone},
      {Fault::kCutShort, BuildCardBlockRequest(0, 0), CardMessageKind::kNone},
      {Fault::kHighBitInPayload, BuildCardBlockRequest(0, 0), CardMessageKind::kNone},
      {Fault::kCutShort, BuildCardErase(0), CardMessageKind::kNone},
      {Fault::kLateReply, BuildCardErase(0), CardMessageKind::kAck},
      {Fault::kWrongSlot, BuildCardErase(0), CardMessageKind::kAck},  // an ACK has no number
      {Fault::kBadChecksum, BuildCardBlock(0, 0, data.data()), CardMessageKind::kNack},
  };
  for (const Case& c : cases) {
    // A new QS and a blank card for each case, so that no fault or written block carries over to
    // the next.
    VirtualQS qs;
    ASSERT_TRUE(qs.card.InsertBlank(1 << 20));
    qs.options.fault = c.fault;
    qs.options.lateDelay = 500ms;
    std::chrono::microseconds delay{};
    const auto replies = qs.Respond(c.msg.data(), c.msg.size());
    // No reply at all and a reply the parser refuses both end as kNone.
    const CardMessage m = replies.empty() ? CardMessage{}
                                          : ParseCardMessage(replies[0].bytes.data(), replies[0].bytes.size());
    if (!replies.empty()) delay = replies[0].delay;
    EXPECT_EQ(m.kind, c.read) << FaultName(c.fault);
    if (c.fault == Fault::kLateReply) {
      // A lower bound, since the reply's own time may come on top of the 500 ms.
      EXPECT_GE(delay, 500ms);
    }
    if (c.fault == Fault::kBadChecksum) {
      // The block was sent intact, so this NACK comes from the fault and not from the data.
      EXPECT_EQ(m.error, 3);
    }
  }
  // A block reply with a wrong checksum, and another block's number.
  VirtualQS qs;
  ASSERT_TRUE(qs.card.InsertBlank(1 << 20));
  qs.options.fault = Fault::kBadChecksum;
  const auto bad = Answer(qs, BuildCardBlockRequest(2, 3));
  EXPECT_EQ(bad.kind, CardMessageKind::kBlock);
  // The parser still returns the block and reports the bad checksum apart from the kind, so a
  // reader must check both.
  EXPECT_FALSE(bad.checksumOk);
  qs.options.fault = Fault::kWrongSlot;
  const auto other = Answer(qs, BuildCardBlockRequest(2, 3));
  EXPECT_NE(other.sector, 2);
}

TEST(VirtualCard, TheToolsOptionTakesAnImageOrASize) {
  VirtualCard card;
  std::string error;
  EXPECT_TRUE(card.InsertFromOption("2M", &error));
  // "2M" is 2 * 1,048,576 = 2,097,152 bytes, all blank.
  EXPECT_EQ(card.Size(), 2u << 20);
  EXPECT_EQ(card.Bytes()[12345], 0xFF);
  EXPECT_FALSE(card.InsertFromOption("no-such-image.bin", &error));
  EXPECT_NE(error.find("no-such-image.bin"), std::string::npos);
  // The 2M card inserted above is gone too: a failed insertion leaves no card behind.
  EXPECT_FALSE(card.Present());
  const std::string path = ::testing::TempDir() + "/odd_card_image";
  {
    // 17 bytes, far from a whole sector. The file is closed before the card reads it, so that the
    // buffered text is on disk.
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fputs("not whole sectors", f);
    std::fclose(f);
  }
  EXPECT_FALSE(card.InsertFromOption(path, &error));
  EXPECT_NE(error.find("whole sectors"), std::string::npos);
  std::remove(path.c_str());
}

}  // namespace
}  // namespace qs
