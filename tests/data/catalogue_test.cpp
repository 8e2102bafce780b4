/*
 * Checks the byte layout of the SysEx messages that carry records, requests and single parameter
 * edits, and the functions that read them back. Builders are compared with literal bytes, and
 * their output is then fed to UnpackReply, IsReplyTo or ParseParameterEdit, so both directions
 * must agree on one format. A dump is six header bytes, a number, the packed payload and 0xF7,
 * which makes it eight bytes longer than its payload.
 */
#include <gtest/gtest.h>

#include <vector>

#include "data/Codec.h"
#include "data/SysExCatalogue.h"

using namespace qs;

TEST(Catalogue, DumpLengthsAndFirstBytes) {
  // Records filled with 0xFF have every top bit set, so a byte that was not packed into seven bits
  // would fail the check below 0x80.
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
    // The first and last bytes are left out because F0 and F7 frame the message and are the only
    // ones allowed to have the top bit set.
    for (std::size_t i = 1; i + 1 < c.msg.size(); ++i) EXPECT_LT(c.msg[i], 0x80);
    EXPECT_EQ(c.size, MessageLength(c.msg.data(), c.msg.size()));
  }
  // This request has no number byte, so it is seven bytes long and does not fit the table above.
  EXPECT_EQ((SysExMessage{0xF0, 0x00, 0x00, 0x0E, 0x0E, 0x0B, 0xF7}), BuildGlobalRequest());
}

TEST(Catalogue, DumpCarriesThePackedRecord) {
  std::vector<std::uint8_t> p(kProgramSize);
  // Steps of 7, wrapped to a byte, do not repeat within 256 bytes, so a shifted or swapped byte
  // would show in the comparison.
  for (std::size_t i = 0; i < p.size(); ++i) p[i] = std::uint8_t(i * 7 + 3);
  EcrireNomProgram(p.data(), "Grand Pno");
  const auto msg = BuildProgramDump(9, p.data());
  std::vector<std::uint8_t> back(kProgramSize);
  ASSERT_TRUE(UnpackReply({RecordKind::Program, 9}, msg.data(), msg.size(), back.data()));
  EXPECT_EQ(p, back);
}

// A program reply must carry the slot that was asked for, while for an effect or a mix a matching
// kind is enough: a request for mix 0 accepts mix 7.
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
  // Only the maker's byte is changed, so length, opcode and slot still fit and the header alone
  // causes the refusal.
  auto other = prog5;
  other[3] = 0x0F;
  EXPECT_FALSE(IsReplyTo({RecordKind::Program, 5}, other.data(), other.size()));
}

TEST(Catalogue, EditBufferRequestsAndTheirReplies) {
  EXPECT_EQ(BuildProgramEditRequest(), (SysExMessage{0xF0, 0, 0, 0x0E, 0x0E, 0x03, 0, 0xF7}));
  EXPECT_EQ(BuildEffectEditRequest(), (SysExMessage{0xF0, 0, 0, 0x0E, 0x0E, 0x09, 0, 0xF7}));
  // A mix has no separate edit opcode: its edit buffer is asked for as number 100 with the
  // ordinary mix request.
  EXPECT_EQ(BuildMixRequest(kMixEditBuffer), (SysExMessage{0xF0, 0, 0, 0x0E, 0x0E, 0x0F, 100, 0xF7}));
  std::vector<std::uint8_t> p(kProgramSize), e(kEffectSize);
  // Both dumps hold the same data and the number 0, so the opcode is all that tells the edit
  // buffer (0x02) from slot 0 (0x00). The effect pair below differs in the same way, 0x08 against
  // 0x06.
  const auto progEdit = BuildProgramEditDump(p.data()), prog0 = BuildProgramDump(0, p.data());
  const auto effEdit = BuildEffectEditDump(e.data()), eff0 = BuildEffectDump(0, e.data());
  const ReplyExpectation program{RecordKind::Program, 0, true}, effect{RecordKind::Effect, 0, true};
  EXPECT_TRUE(IsReplyTo(program, progEdit.data(), progEdit.size()));
  EXPECT_FALSE(IsReplyTo(program, prog0.data(), prog0.size()));  // a user slot is no edit buffer
  EXPECT_TRUE(IsReplyTo(effect, effEdit.data(), effEdit.size()));
  EXPECT_FALSE(IsReplyTo(effect, eff0.data(), eff0.size()));
}

// The parameter-edit message: eleven bytes whatever the value, the value in two's
// complement with its top bit in the third data byte.
TEST(Catalogue, ParameterEditBytes) {
  // The first data byte is the mode times 32 plus the second field, the next is the third field
  // times 32 plus the fourth. The third byte is the fifth field times 8, plus the sixth times 2,
  // plus the value's top bit; the last byte holds the value's low seven bits. For -99, which is
  // 0x9D, with a sixth field of 3, that gives 3 * 2 + 1 = 0x07 and then 0x1D.
  struct Case {
    ParameterEdit edit;
    std::uint8_t bytes[4];
  } cases[] = {
      {{EditMode::Global, 0, 0, 0, 0, 2, -12}, {0x00, 0x00, 0x05, 0x74}},
      {{EditMode::Mix, 1, 0, 0, 15, 0, 99}, {0x21, 0x00, 0x78, 0x63}},
      {{EditMode::Program, 14, 3, 2, 0, 3, -99}, {0x4E, 0x62, 0x07, 0x1D}},
      {{EditMode::Effect, 31, 1, 31, 0, 1, 127}, {0x7F, 0x3F, 0x02, 0x7F}},
      {{EditMode::Effect, 4, 0, 1, 0, 0, -128}, {0x64, 0x01, 0x01, 0x00}},
  };
  for (const Case& c : cases) {
    const SysExMessage m = BuildParameterEdit(c.edit);
    ASSERT_EQ(m.size(), kParameterEditSize);
    EXPECT_EQ(SysExMessage(m.begin(), m.begin() + 6), (SysExMessage{0xF0, 0, 0, 0x0E, 0x0E, 0x10}));
    EXPECT_EQ(SysExMessage(m.begin() + 6, m.begin() + 10), SysExMessage(c.bytes, c.bytes + 4))
        << c.edit.value;
    EXPECT_EQ(m.back(), 0xF7);
    ParameterEdit back;
    // Parsing must restore the sign from the split value, so the negative cases test more than the
    // bit positions.
    ASSERT_TRUE(ParseParameterEdit(m.data(), m.size(), &back));
    EXPECT_EQ(back, c.edit);
  }
  SysExMessage broken = BuildParameterEdit({});
  // A data byte may not have its top bit set; length, header and end byte still fit here.
  broken[7] = 0x80;
  ParameterEdit out;
  EXPECT_FALSE(ParseParameterEdit(broken.data(), broken.size(), &out));
  EXPECT_FALSE(ParseParameterEdit(broken.data(), 10, &out));
}

// These lengths leave out the eight framing bytes, so 400 here matches the 408-byte program dump.
// Request opcodes carry no payload and give no value instead of 0.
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
