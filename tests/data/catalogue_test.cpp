#include <gtest/gtest.h>

#include <vector>

#include "data/Codec.h"
#include "data/SysExCatalogue.h"

using namespace qs;

TEST(Catalogue, DumpLengthsAndFirstBytes) {
  std::vector<std::uint8_t> p(kProgramSize, 0xFF), e(kEffectSize, 0xFF), m(kMixSize, 0xFF),
      g(kGlobalSize, 0xFF);
  struct Case {
    SysExMessage msg;
    std::size_t size;
    std::uint8_t op, number;
  } cases[] = {
      {BuildProgramDump(5, p.data()), 408, 0x00, 5},
      {BuildProgramEditDump(p.data()), 408, 0x02, 0},
      {BuildEffectDump(127, e.data()), 83, 0x06, 127},
      {BuildEffectEditDump(e.data()), 83, 0x08, 0},
      {BuildMixDump(99, m.data()), 166, 0x0E, 99},
      {BuildMixDump(kMixEditBuffer, m.data()), 166, 0x0E, 100},
      {BuildGlobalDump(g.data()), 31, 0x0A, 0},
      {BuildProgramRequest(3), 8, 0x01, 3},
      {BuildEffectRequest(4), 8, 0x07, 4},
      {BuildMixRequest(99), 8, 0x0F, 99},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(c.size, c.msg.size());
    const std::uint8_t head[] = {0xF0, 0x00, 0x00, 0x0E, 0x0E, c.op, c.number};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(head[i], c.msg[i]) << int(c.op) << " @" << i;
    EXPECT_EQ(0xF7, c.msg.back());
    for (std::size_t i = 1; i + 1 < c.msg.size(); ++i) EXPECT_LT(c.msg[i], 0x80);
    EXPECT_EQ(c.size, MessageLength(c.msg.data(), c.msg.size()));
  }
  EXPECT_EQ((SysExMessage{0xF0, 0x00, 0x00, 0x0E, 0x0E, 0x0B, 0xF7}), BuildGlobalRequest());
}

TEST(Catalogue, DumpCarriesThePackedRecord) {
  std::vector<std::uint8_t> p(kProgramSize);
  for (std::size_t i = 0; i < p.size(); ++i) p[i] = std::uint8_t(i * 7 + 3);
  EcrireNomProgram(p.data(), "Grand Pno");
  const auto msg = BuildProgramDump(9, p.data());
  std::vector<std::uint8_t> back(kProgramSize);
  ASSERT_TRUE(UnpackReply({RecordKind::Program, 9}, msg.data(), msg.size(), back.data()));
  EXPECT_EQ(p, back);
}

TEST(Catalogue, ReplyRecognition) {
  std::vector<std::uint8_t> p(kProgramSize), e(kEffectSize), m(kMixSize), g(kGlobalSize);
  const auto prog5 = BuildProgramDump(5, p.data());
  const auto eff9 = BuildEffectDump(9, e.data());
  const auto mix7 = BuildMixDump(7, m.data());
  const auto glob = BuildGlobalDump(g.data());
  struct Case {
    ReplyExpectation req;
    const SysExMessage* reply;
    bool accepted;
  } cases[] = {
      {{RecordKind::Program, 5}, &prog5, true},
      {{RecordKind::Program, 6}, &prog5, false},  // another slot
      {{RecordKind::Effect, 3}, &eff9, true},     // number not compared
      {{RecordKind::Mix, 0}, &mix7, true},
      {{RecordKind::Global, 0}, &glob, true},
      {{RecordKind::Effect, 9}, &prog5, false},   // another opcode
      {{RecordKind::Mix, 7}, &eff9, false},
      {{RecordKind::Global, 0}, &mix7, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.accepted, IsReplyTo(c.req, c.reply->data(), c.reply->size()))
        << int(c.req.kind) << " " << int(c.req.slot);
  // A reply cut short is not the answer; nor is one with another maker's header.
  EXPECT_FALSE(IsReplyTo({RecordKind::Program, 5}, prog5.data(), 100));
  auto other = prog5;
  other[3] = 0x0F;
  EXPECT_FALSE(IsReplyTo({RecordKind::Program, 5}, other.data(), other.size()));
}

TEST(Catalogue, PayloadLengthsByOpcode) {
  EXPECT_EQ(400u, PayloadLengthForOpcode(0x00));
  EXPECT_EQ(400u, PayloadLengthForOpcode(0x02));
  EXPECT_EQ(141u, PayloadLengthForOpcode(0x04));
  EXPECT_EQ(75u, PayloadLengthForOpcode(0x06));
  EXPECT_EQ(75u, PayloadLengthForOpcode(0x08));
  EXPECT_EQ(23u, PayloadLengthForOpcode(0x0A));
  EXPECT_EQ(158u, PayloadLengthForOpcode(0x0E));
  EXPECT_FALSE(PayloadLengthForOpcode(0x01).has_value());
  EXPECT_FALSE(PayloadLengthForOpcode(0x03).has_value());
}
