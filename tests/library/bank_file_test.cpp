// The bank-file codec: framing, skipping what is not a whole record dump, and the
// layout of the standard and unlimited writers.
#include <gtest/gtest.h>

#include <random>

#include "support/Records.h"
#include "data/Codec.h"
#include "data/layout/FieldAccess.h"
#include "data/layout/MixLayout.h"
#include "library/core/BankFile.h"
#include "library/core/OldMix.h"

using namespace fixture;

namespace {

std::vector<qs::BankMessage> Read(const Bytes& b) { return qs::ReadBankFile(b.data(), b.size()); }

// (opcode, number) of each message read.
std::vector<std::pair<int, int>> Shape(const std::vector<qs::BankMessage>& ms) {
  std::vector<std::pair<int, int>> out;
  for (const auto& m : ms) out.emplace_back(m.opcode, m.number);
  return out;
}

using Shape_t = std::vector<std::pair<int, int>>;

}  // namespace

TEST(BankFileRead, EachDumpKindUnpacksItsRecord) {
  const Bytes p = Program(1, "Piano"), e = Effect(2, "Hall"), m = Mix(3, "Split"), g = Global(4);
  const auto ms = Read(Concat({ProgramDump(5, p), EffectDump(6, e), MixDump(7, m), GlobalDump(g)}));
  ASSERT_EQ(Shape(ms), (Shape_t{{0x00, 5}, {0x06, 6}, {0x0E, 7}, {0x0A, 0}}));
  EXPECT_EQ(ms[0].record, p);
  EXPECT_EQ(ms[1].record, e);
  EXPECT_EQ(ms[2].record, m);
  EXPECT_EQ(ms[3].record, g);
}

TEST(BankFileRead, WhatIsNotAWholeQSRecordDumpIsSkipped) {
  const Bytes a = ProgramDump(0, Program(1, "A")), b = ProgramDump(1, Program(2, "B"));
  Bytes cut(a.begin(), a.begin() + 200);  // a dump cut short, then the next message
  Bytes longer = a;
  longer.insert(longer.end() - 1, 0x11);  // one payload byte too many
  const Bytes roland = {0xF0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x41, 0xF7};
  const Bytes op05 = {0xF0, 0x00, 0x00, 0x0E, 0x0E, 0x05, 0x00, 0x01, 0x02, 0xF7};
  const Bytes editDump = qs::BuildProgramEditDump(Program(3, "Edit").data());
  const Bytes request = qs::BuildGlobalRequest();
  const struct {
    const char* what;
    Bytes between;
  } cases[] = {
      {"nothing", {}},
      {"a stray byte", {0x42}},
      {"bytes outside messages", {0x01, 0x02, 0x7F, 0x80, 0xFE}},
      {"a message cut short", cut},
      {"a message one byte too long", longer},
      {"an unknown opcode", op05},
      {"an edit-buffer dump", editDump},
      {"a request", request},
      {"another maker's message", roland},
      {"a lone F7", {0xF7}},
      {"F0 F0", {0xF0, 0xF0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto ms = Read(Concat({c.between, a, c.between, b, c.between}));
    EXPECT_EQ(Shape(ms), (Shape_t{{0, 0}, {0, 1}}));
  }
}

TEST(BankFileRead, BadFilesGiveWhatIsWholeAndNothingElse) {
  EXPECT_TRUE(Read({}).empty());
  EXPECT_TRUE(qs::ReadBankFile(nullptr, 10).empty());
  const Bytes a = ProgramDump(0, Program(1, "A"));
  // Cut at every length: only the whole message counts.
  for (std::size_t n = 0; n <= a.size(); ++n)
    EXPECT_EQ(Read(Bytes(a.begin(), a.begin() + std::ptrdiff_t(n))).size(), n == a.size() ? 1u : 0u)
        << n;
  // Megabytes of noise, with a dump in the middle.
  std::mt19937 rng(7);
  Bytes noise(4 << 20);
  for (auto& x : noise) x = std::uint8_t(rng());
  noise.insert(noise.begin() + (2 << 20), a.begin(), a.end());
  const auto ms = Read(noise);
  EXPECT_FALSE(ms.empty());
  EXPECT_TRUE(std::any_of(ms.begin(), ms.end(), [&](const auto& m) {
    return m.opcode == 0 && m.record == Program(1, "A");
  }));
}

TEST(BankFileWrite, StandardLayoutOrderNumbersAndLimits) {
  std::vector<Bytes> programs, effects, mixes, globals;
  for (int i = 0; i < 130; ++i) {
    programs.push_back(Program(std::uint8_t(i), "P"));
    effects.push_back(Effect(std::uint8_t(i), "E"));
  }
  for (int i = 0; i < 101; ++i) mixes.push_back(Mix(std::uint8_t(i), "M"));
  for (int i = 0; i < 3; ++i) globals.push_back(Global(std::uint8_t(i)));
  qs::BankContents c;
  for (int i = 0; i < 130; ++i)
    c.programs.push_back(
        {i == 1 ? nullptr : programs[i].data(), i == 2 ? nullptr : effects[i].data()});
  for (auto& m : mixes) c.mixes.push_back(m.data());
  for (auto& g : globals) c.globals.push_back(g.data());

  const Bytes file = qs::WriteBankFile(c, qs::BankLayout::Standard);
  const auto ms = Read(file);
  Shape_t expected;
  for (int i = 0; i < 128; ++i)
    if (i != 1) expected.emplace_back(0x00, i);
  for (int i = 0; i < 128; ++i)
    if (i != 2) expected.emplace_back(0x06, i);
  for (int i = 0; i < 100; ++i) expected.emplace_back(0x0E, i);
  expected.emplace_back(0x0A, 0);
  EXPECT_EQ(Shape(ms), expected);
  EXPECT_EQ(file.size(), 127 * 408u + 127 * 83u + 100 * 166u + 31u);
  EXPECT_EQ(ms.back().record, globals[0]);
  EXPECT_EQ(ms[0].record, programs[0]);

  // The whole library: bank after bank, each numbered from 0 like a standard one. The
  // second bank leads with a number the first used, here its item 0's program.
  EXPECT_EQ(qs::BankCount(c), 3u);
  const auto all = Read(qs::WriteBankFile(c, qs::BankLayout::All));
  const Shape_t shape = Shape(all);
  ASSERT_EQ(shape.size(), expected.size() + 2 + 2 + 1 + 1 + 1);
  EXPECT_EQ(Shape_t(shape.begin(), shape.begin() + std::ptrdiff_t(expected.size())), expected);
  EXPECT_EQ(Shape_t(shape.begin() + std::ptrdiff_t(expected.size()), shape.end()),
            (Shape_t{{0x00, 0}, {0x00, 1}, {0x06, 0}, {0x06, 1}, {0x0E, 0}, {0x0A, 0}, {0x0A, 0}}));
  EXPECT_EQ(all[expected.size()].record, programs[128]);
}

// Which dump a later bank leads with decides where a reader sees it begin.
TEST(BankFileWrite, ALaterBankLeadsWithANumberTheBankBeforeUsed) {
  const Bytes p = Program(1, "P"), e = Effect(2, "E");
  qs::BankContents c;
  // First bank: item 0 with both records, the others effect only.
  c.programs.push_back({p.data(), e.data()});
  for (int i = 1; i < 128; ++i) c.programs.push_back({nullptr, e.data()});
  // Second bank: item 0 effect only, item 1 program only. Program 1 first would join
  // the first bank's item 1; effect 0 first begins the new bank.
  c.programs.push_back({nullptr, e.data()});
  c.programs.push_back({p.data(), nullptr});
  const auto ms = Read(qs::WriteBankFile(c, qs::BankLayout::All));
  const Shape_t shape = Shape(ms);
  ASSERT_GE(shape.size(), 3u);
  EXPECT_EQ(Shape_t(shape.end() - 2, shape.end()), (Shape_t{{0x06, 0}, {0x00, 1}}));
  const qs::BankLists lists = qs::ArrangeBank(ms);
  ASSERT_EQ(lists.programs.size(), 130u);
  EXPECT_FALSE(lists.programs[128].program);
  EXPECT_TRUE(lists.programs[128].effect);
  EXPECT_TRUE(lists.programs[129].program);
  EXPECT_FALSE(lists.programs[129].effect);
}

TEST(BankFileRead, SkipsAreCountedByReason) {
  const Bytes good = ProgramDump(0, Program(1, "A"));
  Bytes cut = EffectDump(0, Effect(2, "B"));
  cut[20] = 0x90;  // a high bit inside the data
  const Bytes foreign = {0xF0, 0x43, 0x10, 0x00, 0xF7};
  const Bytes unknown = {0xF0, 0x00, 0x00, 0x0E, 0x0E, 0x05, 0x01, 0xF7};
  const Bytes end(good.begin(), good.begin() + 100);
  const Bytes file = Concat({{0x00, 0x7F}, good, cut, foreign, unknown, good, end});
  const qs::BankRead r = qs::ReadBankFileCounted(file.data(), file.size());
  EXPECT_EQ(r.messages.size(), 2u);
  EXPECT_EQ(r.skipped.cutShort, 1);
  EXPECT_EQ(r.skipped.foreign, 1);
  EXPECT_EQ(r.skipped.unknown, 1);
  EXPECT_EQ(r.skipped.cutByEnd, 1);
  EXPECT_EQ(r.skipped.strayBytes, 2u);  // the rest of the cut message is not counted
  EXPECT_EQ(qs::SkipsText(r.skipped),
            "4 messages skipped (1 cut short, 1 cut off by the end of the file, 1 not from a QS, "
            "1 holding no program, effect, mix or global data)");
  EXPECT_EQ(qs::SkipsText({}), "");
  // More than a few bytes outside any message are most likely a damaged message start.
  qs::BankSkips stray;
  stray.strayBytes = 407;
  EXPECT_EQ(qs::SkipsText(stray), "407 bytes that are not a whole message (a message whose start is damaged?)");
  stray.strayBytes = qs::kFewStrayBytes;
  EXPECT_EQ(qs::SkipsText(stray), "");
}

TEST(BankFileRead, LoadReportsTellEmptyFilesDamagedStartsAndConversions) {
  // The first F0 of a bank zeroed: its first program is lost, and that is told.
  const Bytes bank = Concat({ProgramDump(0, Program(1, "A")), ProgramDump(1, Program(2, "B"))});
  Bytes damaged = bank;
  damaged[0] = 0x00;
  const qs::BankRead r = qs::ReadBankFileCounted(damaged.data(), damaged.size());
  EXPECT_EQ(r.messages.size(), 1u);
  EXPECT_EQ(qs::SkippedReport("f.syx", 1, r.skipped),
            "1 record(s) read from f.syx; 408 bytes that are not a whole message (a message whose "
            "start is damaged?)");
  // A stray byte or two costs nothing and is not told.
  qs::BankSkips two;
  two.strayBytes = 2;
  EXPECT_EQ(qs::SkippedReport("f.syx", 5, two), "");
  EXPECT_EQ(qs::SkippedReport("f.syx", 0, {}), "No QS records in f.syx");
  EXPECT_EQ(qs::SkippedReport("f.syx", 0, two),
            "No QS record could be read from f.syx: 2 bytes that are not a whole message (a "
            "message whose start is damaged?)");
  EXPECT_EQ(qs::SkippedReport("f.syx", 100, {}, 100),
            "100 record(s) read from f.syx; 100 old-format mixes converted to the current format");
}

TEST(BankFileWrite, EmptyLibraryAndNameLists) {
  EXPECT_TRUE(qs::WriteBankFile({}, qs::BankLayout::Standard).empty());
  EXPECT_EQ(qs::WriteNameList({}), "");
  EXPECT_EQ(qs::WriteNameList({"Piano", "Strings"}), "Piano\nStrings\n");
}

namespace {

// A field of the old mix format (opcode 0x04) by the bit of its least significant bit,
// counted from the start of the record or of channel n (11 + 7 n bytes on), and the
// current layout row that takes it.
struct OldField {
  int channel;  // -1: common
  unsigned bit, width, value;
  const char* row;
};

Bytes OldMixDump(std::uint8_t number, const std::vector<OldField>& fields, const char* name) {
  Bytes old(qs::kOldMixSize, 0);
  for (const OldField& f : fields) {
    const unsigned at = (f.channel < 0 ? 0u : (11u + 7u * unsigned(f.channel)) * 8u) + f.bit;
    qs::SetValeur(old.data(), std::uint8_t(at / 8), std::uint8_t(at % 8), std::uint8_t(f.width),
                  std::uint8_t(f.value));
  }
  for (unsigned i = 0; name[i]; ++i) {
    const unsigned at = 13 + 7 * i;
    qs::SetValeur(old.data(), std::uint8_t(at / 8), std::uint8_t(at % 8), 7, std::uint8_t(name[i] - 32));
  }
  return qs::BuildDump(qs::kOpUnused04, number, old.data(), old.size());
}

}  // namespace

TEST(BankFileRead, OldFormatMixesAreReadAsCurrentMixes) {
  const std::vector<OldField> fields = {
      {-1, 9, 4, 5, "Effect channel"},
      {2, 0, 7, 100, "Program number"}, {2, 7, 1, 1, "Bank"},
      {2, 8, 1, 1, "Program enabled"}, {2, 9, 7, 77, "Volume"},
      {2, 16, 3, 4, "Pan"},            {2, 19, 2, 3, "Output"},
      {2, 21, 7, 64, "Effect level"},  {2, 28, 3, 4, "Effect bus"},
      {2, 31, 3, 3, "Pitch octave"},   {2, 34, 5, 20, "Pitch semitone"},
      {2, 39, 7, 36, "Low note"},      {2, 46, 7, 96, "High note"},
      {2, 53, 1, 0, "Midi In"},        {2, 54, 1, 1, "Midi Out"},
      {2, 55, 1, 1, "Keyboard"},       {15, 9, 7, 99, "Volume"},
      {15, 46, 7, 127, "High note"},
  };
  const Bytes old = OldMixDump(7, fields, "Old Split");
  ASSERT_EQ(old.size(), qs::kUnused04Size);
  const Bytes file = Concat({old, MixDump(0, Mix(4, "New"))});
  const qs::BankRead r = qs::ReadBankFileCounted(file.data(), file.size());
  ASSERT_EQ(r.messages.size(), 2u);
  EXPECT_EQ(r.oldMixes, 1);
  EXPECT_FALSE(r.skipped.Any());
  const qs::BankMessage& m = r.messages[0];
  ASSERT_EQ(m.opcode, qs::kOpMixDump);
  ASSERT_EQ(m.record.size(), qs::kMixSize);
  char name[11];
  qs::LireNomMix(m.record.data(), name);
  EXPECT_STREQ(name, "Old Split");
  for (const OldField& f : fields) {
    SCOPED_TRACE(f.row);
    const bool common = f.channel < 0;
    const qs::Field* row = qs::FindByName(common ? qs::kMixHeader : qs::kMixChannel,
                                          common ? "Header" : "Channel", f.row);
    ASSERT_NE(row, nullptr);
    const std::uint8_t* block = m.record.data() + (common ? 0 : 10 + 8 * f.channel);
    EXPECT_EQ(qs::Read(block, *row), f.value);
  }
  // What the old format has no field for takes the factory value in every channel.
  for (int c = 0; c < 16; ++c)
    for (const char* row : {"Wheels", "Aftertouch", "Sustain", "Pedals"})
      EXPECT_EQ(qs::Read(m.record.data() + 10 + 8 * c, *qs::FindByName(qs::kMixChannel, "Channel", row)), 1u)
          << row << " " << c;
  EXPECT_EQ(qs::Read(m.record.data(), *qs::FindByName(qs::kMixHeader, "Header", "Effect program change")), 0u);
  // It saves as a current mix.
  const qs::BankLists lists = qs::ArrangeBank(r.messages);
  ASSERT_EQ(lists.mixes.size(), 2u);
  qs::BankContents c;
  for (const auto& mix : lists.mixes) c.mixes.push_back(mix.data());
  const Bytes saved = qs::WriteBankFile(c, qs::BankLayout::Standard);
  const auto back = Read(saved);
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[0].record, m.record);
  EXPECT_EQ(saved.size(), 2 * qs::kMixDumpSize);
}

TEST(BankFileWrite, AWholeLibraryThatWouldNotLoadBackIsToldAndSplitsByBank) {
  // 128 program-only items, then an effect-only one (New Effect): its effect would join
  // item 0.
  qs::BankContents c;
  const Bytes p = Program(1, "P"), e = Effect(2, "E");
  for (int i = 0; i < 128; ++i) c.programs.push_back({p.data(), nullptr});
  c.programs.push_back({nullptr, e.data()});
  std::vector<qs::LoadBackChange> changes = qs::LoadBackChanges(qs::ShapeOf(c));
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].item, 128u);
  EXPECT_EQ(changes[0].becomes, 0u);
  EXPECT_TRUE(changes[0].merged);
  EXPECT_EQ(qs::LoadBackText(changes), "program item 128 would load back merged into item 0");
  const qs::BankLists whole = qs::ArrangeBank(Read(qs::WriteBankFile(c, qs::BankLayout::All)));
  EXPECT_EQ(whole.programs.size(), 128u);
  EXPECT_TRUE(whole.programs[0].effect.has_value());

  // A whole bank of them, then a bank that is told apart: its item moves up.
  for (int i = 1; i < 128; ++i) c.programs.push_back({nullptr, e.data()});
  c.programs.push_back({p.data(), e.data()});
  changes = qs::LoadBackChanges(qs::ShapeOf(c));
  ASSERT_EQ(changes.size(), 129u);
  EXPECT_EQ(changes[127].item, 255u);
  EXPECT_EQ(changes[127].becomes, 127u);
  EXPECT_EQ(changes[128].item, 256u);
  EXPECT_EQ(changes[128].becomes, 128u);
  EXPECT_FALSE(changes[128].merged);
  EXPECT_EQ(qs::LoadBackText(changes).substr(qs::LoadBackText(changes).rfind("; ")),
            "; and 124 more items would move");
  EXPECT_EQ(qs::ArrangeBank(Read(qs::WriteBankFile(c, qs::BankLayout::All))).programs.size(), 129u);

  // One file per bank loads back every item as it was.
  std::size_t items = 0;
  for (std::size_t b = 0; b < qs::BankCount(c); ++b) {
    const qs::BankLists one = qs::ArrangeBank(Read(qs::WriteOneBank(c, b)));
    for (std::size_t k = 0; k < one.programs.size(); ++k, ++items) {
      EXPECT_EQ(one.programs[k].program.has_value(), c.programs[items].program != nullptr) << items;
      EXPECT_EQ(one.programs[k].effect.has_value(), c.programs[items].effect != nullptr) << items;
    }
  }
  EXPECT_EQ(items, c.programs.size());
  EXPECT_EQ(qs::BankFilePath("/a/All.SYX", 0), "/a/All-1.syx");
  EXPECT_EQ(qs::BankFilePath("/a.b/bank", 1), "/a.b/bank-2.syx");
  // A library whose every item has a program loads back as it is.
  for (auto& slot : c.programs) slot.program = p.data();
  EXPECT_TRUE(qs::LoadBackChanges(qs::ShapeOf(c)).empty());
}
