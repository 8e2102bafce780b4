// The bank-file codec: framing, skipping what is not a whole record dump, and the
// layout of the standard and unlimited writers.
#include <gtest/gtest.h>

#include <random>

#include "library/LibraryFixture.h"
#include "library/core/BankFile.h"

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
  Bytes unused04(qs::kUnused04Size, 0);
  std::copy(qs::kHeader, qs::kHeader + 5, unused04.begin());
  unused04[5] = 0x04;
  unused04.back() = 0xF7;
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
      {"the unused 0x04 message", unused04},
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
  const Bytes unused = {0xF0, 0x00, 0x00, 0x0E, 0x0E, 0x04, 0x01, 0xF7};  // read past, not told
  const Bytes end(good.begin(), good.begin() + 100);
  const Bytes file = Concat({{0x00, 0x7F}, good, cut, foreign, unknown, unused, good, end});
  const qs::BankRead r = qs::ReadBankFileCounted(file.data(), file.size());
  EXPECT_EQ(r.messages.size(), 2u);
  EXPECT_EQ(r.skipped.cutShort, 1);
  EXPECT_EQ(r.skipped.foreign, 1);
  EXPECT_EQ(r.skipped.unknown, 1);
  EXPECT_EQ(r.skipped.cutByEnd, 1);
  EXPECT_EQ(r.skipped.strayBytes, 2u);  // the rest of the cut message is not counted
  EXPECT_EQ(qs::SkipsText(r.skipped),
            "4 messages skipped (1 cut short, 1 cut off by the end of the file, 1 not from a QS, "
            "1 holding no program, effect, mix or global data); 2 bytes outside any message");
  EXPECT_EQ(qs::SkipsText({}), "");
}

TEST(BankFileWrite, EmptyLibraryAndNameLists) {
  EXPECT_TRUE(qs::WriteBankFile({}, qs::BankLayout::Standard).empty());
  EXPECT_EQ(qs::WriteNameList({}), "");
  EXPECT_EQ(qs::WriteNameList({"Piano", "Strings"}), "Piano\nStrings\n");
}
