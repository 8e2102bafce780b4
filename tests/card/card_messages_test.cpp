// The card messages: their bytes, the checksum on a worked example, and the reader.
#include <gtest/gtest.h>

#include <algorithm>

#include "data/CardMessages.h"
#include "data/Codec.h"

namespace qs {
namespace {

CardBlock Pattern(int seed) {
  CardBlock b;
  // i * 7 alone repeats every 256 bytes; i >> 8 makes the four quarters differ. With seed 1, byte
  // 0 is 31 and byte 256 is 32.
  for (std::size_t i = 0; i < b.size(); ++i) b[i] = std::uint8_t(i * 7 + seed * 31 + (i >> 8));
  return b;
}

// A block message is 6 bytes of header, sector and block, 1,171 packed bytes, the checksum and F7:
// 6 + 2 + 1,171 + 1 + 1 = 1,181.
TEST(CardMessages, SizesAndFirstBytes) {
  const CardBlock data = Pattern(1);
  struct Case {
    SysExMessage msg;
    std::size_t size;
    std::uint8_t opcode;
  } cases[] = {
      {BuildCardErase(63), 8, 0x11},          {BuildCardBlock(2, 5, data.data()), 1181, 0x12},
      {BuildCardBlockRequest(2, 127), 9, 0x13}, {BuildCardAck(), 7, 0x14},
      {BuildCardNack(3), 8, 0x15},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(c.msg.size(), c.size) << int(c.opcode);
    EXPECT_EQ(SysExMessage(c.msg.begin(), c.msg.begin() + 6),
              (SysExMessage{0xF0, 0x00, 0x00, 0x0E, 0x0E, c.opcode}));
    EXPECT_EQ(c.msg.back(), 0xF7);
    // Between F0 and F7 each byte must stay below 0x80, or a MIDI receiver would take it for a
    // status byte.
    for (std::size_t i = 1; i + 1 < c.msg.size(); ++i) ASSERT_LT(c.msg[i], 0x80) << i;
  }
  EXPECT_EQ(cases[0].msg[6], 63);
  EXPECT_EQ(cases[2].msg[6], 2);
  EXPECT_EQ(cases[2].msg[7], 127);
  EXPECT_EQ(cases[4].msg[6], 3);
}

// Worked example: an erased block (1,024 bytes of FF) packs as 1,170 bytes of 7F and
// a last 03; with sector 2 and block 5 the 1,173 bytes sum to 148,600, which is 120
// (0x78) modulo 128.
TEST(CardMessages, ChecksumOfAnErasedBlockAtSector2Block5) {
  // 1,024 bytes are 8,192 bits, which is 1,170 groups of seven and two bits over; those two set
  // bits are the last 03.
  CardBlock erased;
  erased.fill(0xFF);
  const SysExMessage m = BuildCardBlock(2, 5, erased.data());
  EXPECT_EQ(m[6], 2);
  EXPECT_EQ(m[7], 5);
  EXPECT_TRUE(std::all_of(m.begin() + 8, m.begin() + 8 + 1170, [](std::uint8_t b) { return b == 0x7F; }));
  EXPECT_EQ(m[8 + 1170], 0x03);
  // Index 1179 follows the packed data, which fills 8 to 1178, and stands just before F7.
  EXPECT_EQ(m[1179], 0x78);
  // The sum starts at the sector byte and covers 2 + 1,171 bytes; the header and F7 stay out of
  // it.
  EXPECT_EQ(CardChecksum(m.data() + 6, 1173), 0x78);
  const std::uint8_t small[] = {0x7F, 0x7F, 0x03};  // 257
  EXPECT_EQ(CardChecksum(small, 3), 1);
}

TEST(CardMessages, ABlockReadsBackAsWritten) {
  const CardBlock data = Pattern(9);
  // The highest sector and block, so both ends of the address range are read back.
  const SysExMessage m = BuildCardBlock(63, 127, data.data());
  std::vector<std::uint8_t> packed(kCardPackedBlock);
  QSDataToSysEx(data.data(), packed.data(), kCardBlockSize);
  EXPECT_TRUE(std::equal(packed.begin(), packed.end(), m.begin() + 8));  // packed as dumps are
  const CardMessage r = ParseCardMessage(m.data(), m.size());
  ASSERT_EQ(r.kind, CardMessageKind::kBlock);
  EXPECT_EQ(r.sector, 63);
  EXPECT_EQ(r.block, 127);
  EXPECT_TRUE(r.checksumOk);
  EXPECT_EQ(r.data, data);

  SysExMessage damaged = m;
  // Index 100 lies in the packed data, and flipping the lowest bit keeps the byte below 0x80. The
  // message stays well formed and only its sum is off by one, so it is still read as a block, with
  // checksumOk false.
  damaged[100] ^= 0x01;
  const CardMessage d = ParseCardMessage(damaged.data(), damaged.size());
  EXPECT_EQ(d.kind, CardMessageKind::kBlock);
  EXPECT_FALSE(d.checksumOk);
}

TEST(CardMessages, ReaderTakesEachKindAndRefusesWhatIsMalformed) {
  const SysExMessage erase = BuildCardErase(7), request = BuildCardBlockRequest(3, 4),
                     ack = BuildCardAck(), nack = BuildCardNack(4);
  EXPECT_EQ(ParseCardMessage(erase.data(), erase.size()).kind, CardMessageKind::kErase);
  EXPECT_EQ(ParseCardMessage(erase.data(), erase.size()).sector, 7);
  const CardMessage r = ParseCardMessage(request.data(), request.size());
  EXPECT_EQ(r.kind, CardMessageKind::kBlockRequest);
  // Checks both fields at once: 3 * 1000 + 4.
  EXPECT_EQ(r.sector * 1000 + r.block, 3004);
  EXPECT_EQ(ParseCardMessage(ack.data(), ack.size()).kind, CardMessageKind::kAck);
  const CardMessage n = ParseCardMessage(nack.data(), nack.size());
  EXPECT_EQ(n.kind, CardMessageKind::kNack);
  EXPECT_EQ(n.error, 4);

  const CardBlock data = Pattern(2);
  const SysExMessage block = BuildCardBlock(1, 1, data.data());
  // Takes the message by value, so the good one stays as it was for the next case.
  auto with = [](SysExMessage m, std::size_t i, std::uint8_t v) {
    m[i] = v;
    return m;
  };
  // Each entry spoils a valid message in one way. The status byte inside the block must give
  // kNone, not a block with a bad checksum: malformed and damaged are different answers.
  const std::vector<SysExMessage> refused = {
      with(erase, 6, 64),                                        // no sector 64
      with(request, 6, 70),
      with(block, 500, 0x85),                                    // a status byte inside
      SysExMessage(block.begin(), block.begin() + 600),          // cut, no F7
      with(SysExMessage(ack.begin(), ack.end()), 4, 0x0F),       // another family
      with(SysExMessage(ack.begin(), ack.end()), 5, 0x16),       // another opcode
      SysExMessage{0xF0, 0x00, 0x00, 0x0E, 0x0E, 0x14, 0x00, 0xF7},  // ACK too long
  };
  for (std::size_t i = 0; i < refused.size(); ++i)
    EXPECT_EQ(ParseCardMessage(refused[i].data(), refused[i].size()).kind, CardMessageKind::kNone) << i;
  // With length 0 the pointer must not be read.
  EXPECT_EQ(ParseCardMessage(nullptr, 0).kind, CardMessageKind::kNone);
}

TEST(CardMessages, EveryNackCodeHasANameAndASentence) {
  // The position in this list is the code in the NACK, from 0 for no card to 4, so a new code
  // needs its name here at the same place.
  const char* names[] = {"no card", "write protected", "erase failed", "checksum mismatch",
                         "programming failed"};
  for (int e = 0; e < kCardErrorCount; ++e) {
    EXPECT_STREQ(CardErrorName(std::uint8_t(e)), names[e]);
    EXPECT_GT(CardErrorSentence(std::uint8_t(e)).size(), 40u);
  }
  // A code outside the list still gets a sentence, and it shows the number.
  EXPECT_NE(CardErrorSentence(9).find("(9)"), std::string::npos);
}

TEST(CardMessages, SizesAsPeopleWriteThem) {
  // Sizes are whole 128K sectors, from one (131072 bytes) to 64 (8M).
  EXPECT_EQ(ParseCardSize("1M"), 1u << 20);
  EXPECT_EQ(ParseCardSize("8M"), 8u << 20);
  EXPECT_EQ(ParseCardSize("512K"), 512u << 10);
  EXPECT_EQ(ParseCardSize("131072"), 128u << 10);
  // 16M would be 128 sectors, 100K is less than one, and the last number does not fit in 64 bits,
  // so it must be refused rather than wrap to a size that looks valid.
  for (const char* bad : {"", "0", "16M", "100K", "2X", "M", "-1M", "99999999999999999999M"})
    EXPECT_FALSE(ParseCardSize(bad)) << bad;
  EXPECT_EQ(CardSizeText(2u << 20), "2 MB");
  // Not a whole number of megabytes, so it is written in KB.
  EXPECT_EQ(CardSizeText(640u << 10), "640 KB");
}

}  // namespace
}  // namespace qs
