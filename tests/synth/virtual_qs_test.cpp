/*
 * Checks the virtual QS in memory, with no port or thread: messages go in as bytes, and the tests
 * look at the replies and at the instrument's public banks, edit buffers and counters. Plain
 * behaviour is driven through Handle, while fault and pace tests call Respond, whose replies carry
 * a delay beside their bytes. Messages are built and unpacked with the same codec and catalogue
 * functions the transfers use, so a layout error shared by both directions would show only where a
 * test compares literal values. Each test makes its own instrument, so edits to its memory do not
 * reach the next test.
 */
#include "synth/VirtualQS.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <string>

#include "data/Codec.h"
#include "data/SysExCatalogue.h"

namespace qs {
namespace {

// Goes straight to Handle, so what comes back is whole messages without delays; use Respond where
// options.fault or options.pace matter.
std::vector<std::vector<std::uint8_t>> Send(VirtualQS& synth, const SysExMessage& m) {
  return synth.Handle(m.data(), m.size());
}

// Plants one odd byte per record kind, each at a different offset and in a different slot. A reply
// from the wrong bank, slot or offset then fails to show the value.
TEST(VirtualQS, AnswersEveryRequestFromItsMemory) {
  VirtualQS synth;
  synth.programs[5][0] = 0x11;
  synth.effects[127][1] = 0x22;
  synth.mixes[99][2] = 0x33;
  synth.global[3] = 0x44;
  struct Case {
    SysExMessage request;
    ReplyExpectation expect;
    std::size_t offset;
    std::uint8_t value;
  };
  const Case cases[] = {
      {BuildProgramRequest(5), {RecordKind::Program, 5}, 0, 0x11},
      {BuildEffectRequest(127), {RecordKind::Effect, 127}, 1, 0x22},
      {BuildMixRequest(99), {RecordKind::Mix, 99}, 2, 0x33},
      {BuildGlobalRequest(), {RecordKind::Global, 0}, 3, 0x44},
  };
  for (const Case& c : cases) {
    const auto replies = Send(synth, c.request);
    ASSERT_EQ(replies.size(), 1u);
    const auto& r = replies[0];
    EXPECT_EQ(r.size(), c.expect.replySize());
    // Only a request of kRequestSize carries a slot number to compare. The global request has
    // another length, and its reply is expected to hold 0 there.
    EXPECT_EQ(r[kNumberIndex], c.request.size() == kRequestSize ? c.request[kNumberIndex] : 0);
    std::vector<std::uint8_t> record(RecordSize(c.expect.kind));
    ASSERT_TRUE(UnpackReply(c.expect, r.data(), r.size(), record.data()));
    EXPECT_EQ(record[c.offset], c.value);
  }
  EXPECT_EQ(synth.requestCount, 4);
}

// Each kind gets its own fill byte, so a dump stored in the wrong kind of memory is noticed. Both
// a numbered slot and the edit buffer are covered for programs, effects and mixes.
TEST(VirtualQS, StoresEveryDumpWhereItBelongs) {
  VirtualQS synth;
  std::vector<std::uint8_t> p(kProgramSize, 0x5A), e(kEffectSize, 0x21), m(kMixSize, 0x42),
      g(kGlobalSize, 0x07);
  const SysExMessage dumps[] = {
      BuildProgramDump(127, p.data()), BuildProgramEditDump(p.data()),
      BuildEffectDump(3, e.data()),    BuildEffectEditDump(e.data()),
      BuildMixDump(0, m.data()),       BuildMixDump(kMixEditBuffer, m.data()),
      BuildGlobalDump(g.data()),
  };
  // A dump is stored without any answer; a sender gets no confirmation from the instrument.
  for (const auto& d : dumps) EXPECT_TRUE(Send(synth, d).empty());
  EXPECT_EQ(synth.dumpCount, 7);
  EXPECT_EQ(synth.programs[127][10], 0x5A);
  EXPECT_EQ(synth.programEdit[349], 0x5A);
  EXPECT_EQ(synth.effects[3][64], 0x21);
  EXPECT_EQ(synth.effectEdit[0], 0x21);
  EXPECT_EQ(synth.mixes[0][137], 0x42);
  EXPECT_EQ(synth.mixEdit[5], 0x42);
  EXPECT_EQ(synth.global[19], 0x07);
  // The neighbouring slot must keep its default content, which catches a store that is one slot
  // off.
  EXPECT_NE(synth.programs[126][10], 0x5A);

  // What was stored is what a request returns.
  const auto reply = Send(synth, BuildProgramRequest(127));
  ASSERT_EQ(reply.size(), 1u);
  EXPECT_EQ(reply[0], BuildProgramDump(127, p.data()));
}

// Each message breaks one rule of the format or of the slot range. None may be answered, stored or
// counted.
TEST(VirtualQS, IgnoresWhatIsNoValidMessage) {
  VirtualQS synth;
  const auto before = synth.programs;
  std::vector<std::uint8_t> p(kProgramSize, 0x01);
  SysExMessage shortDump = BuildProgramDump(0, p.data());
  // F0 and F7 still frame the message, so only a check of its length can reject it.
  shortDump.erase(shortDump.begin() + 20);  // one payload byte missing
  SysExMessage statusInside = BuildProgramDump(1, p.data());
  // 0x90 has its high bit set, which SysEx data bytes may not have.
  statusInside[30] = 0x90;
  SysExMessage otherMaker = BuildProgramRequest(1);
  otherMaker[3] = 0x0F;
  const SysExMessage bad[] = {
      shortDump,       statusInside,         otherMaker,
      BuildProgramDump(128, p.data()),  // no slot 128
      BuildMixRequest(101),             // no mix 101 (100 is the edit buffer)
      {0xF0, 0x00, 0x00, 0x0E, 0x0E, 0x01},  // no F7
  };
  for (const auto& m : bad) EXPECT_TRUE(Send(synth, m).empty());
  EXPECT_EQ(synth.programs, before);
  EXPECT_EQ(synth.dumpCount, 0);
  EXPECT_EQ(synth.requestCount, 0);
}

TEST(VirtualQS, DefaultBankHasDistinctNames) {
  VirtualQS synth;
  char name[kNameLength + 1];
  // A set drops duplicates, so its size equals the slot count only when no two names are the same.
  std::set<std::string> programs, effects, mixes;
  for (auto& p : synth.programs) LireNomProgram(p.data(), name), programs.insert(name);
  for (auto& e : synth.effects) LireNomEffect(e.data(), name), effects.insert(name);
  for (auto& m : synth.mixes) LireNomMix(m.data(), name), mixes.insert(name);
  EXPECT_EQ(programs.size(), std::size_t(kUserPrograms));
  EXPECT_EQ(effects.size(), std::size_t(kUserEffects));
  EXPECT_EQ(mixes.size(), std::size_t(kUserMixes));
  EXPECT_EQ(programs.count(""), 0u);
}

// The file holds program 7, a message of a kind the bank does not use, then mix 42. Finding the
// mix proves that loading stepped over the middle message and went on.
TEST(VirtualQS, StartsFromABankFile) {
  std::vector<std::uint8_t> p(kProgramSize, 0), m(kMixSize, 0);
  EcrireNomProgram(p.data(), "From File");
  EcrireNomMix(m.data(), "File Mix");
  SysExMessage file = BuildProgramDump(7, p.data());
  const std::uint8_t unused[kUnused04Size] = {0xF0, 0x00, 0x00, 0x0E, 0x0E, 0x04};
  std::vector<std::uint8_t> skipped(std::begin(unused), std::end(unused));
  // The array's unlisted bytes are zero, so the copy needs its closing F7 set by hand to be a
  // complete message.
  skipped.back() = 0xF7;
  file.insert(file.end(), skipped.begin(), skipped.end());
  const SysExMessage mix = BuildMixDump(42, m.data());
  file.insert(file.end(), mix.begin(), mix.end());

  const std::string path = ::testing::TempDir() + "/vqs_bank.syx";
  // The temporary stream closes at the end of this statement, so the bytes are on disk before
  // LoadBankFile opens the path.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()),
                                              std::streamsize(file.size()));
  VirtualQS synth;
  ASSERT_TRUE(synth.LoadBankFile(path));
  char name[kNameLength + 1];
  LireNomProgram(synth.programs[7].data(), name);
  EXPECT_STREQ(name, "From File");
  LireNomMix(synth.mixes[42].data(), name);
  EXPECT_STREQ(name, "File Mix");
  LireNomProgram(synth.programs[6].data(), name);
  EXPECT_STRNE(name, "From File");  // the rest of the default bank stays
  EXPECT_FALSE(synth.LoadBankFile(path + ".missing"));
  std::remove(path.c_str());
}

TEST(VirtualQS, InjectsFaultsIntoTheChosenRequest) {
  struct Case {
    Fault fault;
    // The lambdas capture nothing, so they convert to this plain function pointer. An ASSERT
    // inside one leaves only that lambda, not the test.
    void (*check)(const std::vector<VirtualQS::Reply>&);
  };
  const Case cases[] = {
      {Fault::kNoReply, [](const auto& r) { EXPECT_TRUE(r.empty()); }},
      {Fault::kWrongSlot,
       [](const auto& r) {
         ASSERT_EQ(r.size(), 1u);
         EXPECT_FALSE(IsReplyTo({RecordKind::Program, 9}, r[0].bytes.data(), r[0].bytes.size()));
       }},
      {Fault::kCutShort,
       [](const auto& r) {
         ASSERT_EQ(r.size(), 1u);
         EXPECT_EQ(r[0].bytes.size(), kProgramDumpSize / 2);
         // The cut dump has lost its F7, so no complete message is found and the length is 0.
         EXPECT_EQ(MessageLength(r[0].bytes.data(), r[0].bytes.size()), 0u);
       }},
      {Fault::kGarbageBeforeF0,
       [](const auto& r) {
         // The junk is a reply of its own, sent ahead of an intact dump, so a reader that skips to
         // F0 still gets its answer.
         ASSERT_EQ(r.size(), 2u);
         EXPECT_NE(r[0].bytes[0], kSysExStart);
         EXPECT_NE(r[0].bytes.size() % 3, 0u);
         EXPECT_TRUE(IsReplyTo({RecordKind::Program, 9}, r[1].bytes.data(), r[1].bytes.size()));
       }},
      {Fault::kLateReply,
       [](const auto& r) {
         ASSERT_EQ(r.size(), 1u);
         EXPECT_EQ(r[0].delay, std::chrono::microseconds(std::chrono::seconds(6)));
       }},
      {Fault::kHighBitInPayload,
       [](const auto& r) {
         ASSERT_EQ(r.size(), 1u);
         int high = 0;
         // Skips the F0 and F7 at the ends; the shift gives 1 for a byte of 0x80 or more and 0
         // otherwise, so the sum counts the damaged bytes.
         for (std::size_t i = 1; i + 1 < r[0].bytes.size(); ++i) high += r[0].bytes[i] >> 7;
         EXPECT_EQ(high, 1);
         EXPECT_EQ(r[0].bytes.back(), kSysExEnd);
       }},
  };
  const SysExMessage request = BuildProgramRequest(9);
  for (const Case& c : cases) {
    SCOPED_TRACE(FaultName(c.fault));
    VirtualQS synth;
    synth.options.fault = c.fault;
    // Counted from 0: the first request is answered properly, the second is hit, and the third
    // gets a single reply again.
    synth.options.faultRequest = 1;
    const auto first = synth.Respond(request.data(), request.size());
    ASSERT_EQ(first.size(), 1u);  // request 0 is spared
    EXPECT_EQ(first[0].bytes, BuildProgramDump(9, synth.programs[9].data()));
    c.check(synth.Respond(request.data(), request.size()));
    EXPECT_EQ(synth.Respond(request.data(), request.size()).size(), 1u);
    Fault parsed;
    // The printed name of a fault must parse back to the same fault, so a new fault needs both
    // directions.
    ASSERT_TRUE(ParseFault(FaultName(c.fault), &parsed));
    EXPECT_EQ(parsed, c.fault);
  }
}

TEST(VirtualQS, PacesRepliesAtTheWireRate) {
  VirtualQS synth;
  // With no pace set, replies cost no time, which keeps the other tests fast.
  EXPECT_EQ(synth.WireTime(408).count(), 0);
  synth.options.pace = 1;
  // 408 bytes of ten bits: 130.56 ms at 31,250 bit/s, 106.25 ms at 38,400 bit/s.
  EXPECT_EQ(synth.WireTime(408).count(), 130560);
  synth.options.bitRate = kSerialBitRate;
  EXPECT_EQ(synth.WireTime(408).count(), 106250);
  // Pace divides the wire time: 106,250 us / 10 = 10,625 us.
  synth.options.pace = 10;
  EXPECT_EQ(synth.WireTime(408).count(), 10625);
  const SysExMessage request = BuildProgramRequest(0);
  const auto replies = synth.Respond(request.data(), request.size());
  ASSERT_EQ(replies.size(), 1u);
  // The delay is the wire time of the 408-byte reply; the request's own time is not included.
  EXPECT_EQ(replies[0].delay.count(), 10625);
}

}  // namespace
}  // namespace qs
