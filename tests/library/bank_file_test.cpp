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

  // Without limits: every item, and a global dump per set numbered by position.
  const auto all = Read(qs::WriteBankFile(c, qs::BankLayout::All));
  EXPECT_EQ(std::count_if(all.begin(), all.end(), [](auto& m) { return m.opcode == 0; }), 129);
  EXPECT_EQ(std::count_if(all.begin(), all.end(), [](auto& m) { return m.opcode == 6; }), 129);
  EXPECT_EQ(std::count_if(all.begin(), all.end(), [](auto& m) { return m.opcode == 0x0E; }), 101);
  const Shape_t shape = Shape(all);
  const Shape_t tail(shape.end() - 3, shape.end());
  EXPECT_EQ(tail, (Shape_t{{0x0A, 0}, {0x0A, 1}, {0x0A, 2}}));
  // Positions past 127 keep their number, so a reload joins them as before.
  EXPECT_EQ(all[128].number, 129);
}

TEST(BankFileWrite, EmptyLibraryAndNameLists) {
  EXPECT_TRUE(qs::WriteBankFile({}, qs::BankLayout::Standard).empty());
  EXPECT_EQ(qs::WriteNameList({}), "");
  EXPECT_EQ(qs::WriteNameList({"Piano", "Strings"}), "Piano\nStrings\n");
}
