// Properties every row of every layout must have, and the checker that proves them.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "data/layout/FieldAccess.h"
#include "data/layout/GlobalLayout.h"
#include "data/layout/LayoutCheck.h"
#include "data/layout/MixLayout.h"
#include "layouts/AllLayouts.h"
#include "layouts/LayoutTestSupport.h"

using namespace qs;
using layout_test::BitRange;
using layout_test::ChangedBits;

namespace {

std::set<unsigned> BitsOf(const Field& f) {
  auto s = BitRange(f.at.first(), f.at.end());
  for (unsigned b : BitRange(f.units.first(), f.units.end())) s.insert(b);
  return s;
}

TEST(EveryLayout, RowsStayInsideTheirBlockAndNeverShareABit) {
  for (const Layout* l : layout_test::AllLayouts()) {
    SCOPED_TRACE(l->name);
    EXPECT_EQ(CheckLayout(*l), std::vector<std::string>{});
  }
}

// Writing any value of a row's range changes only that row's bits and reads back as
// written, whatever the neighbouring bits hold.
TEST(EveryLayout, WritingARowTouchesOnlyItsBitsAndReadsBack) {
  std::mt19937 rng(7);
  for (const Layout* l : layout_test::AllLayouts()) {
    for (const Field& f : l->fields) {
      if (f.encoding == Encoding::Name || f.encoding == Encoding::Untouched) continue;
      SCOPED_TRACE(std::string(l->name) + ": " + f.section + " " + f.name);
      const Range r = RangeOf(f);
      ASSERT_LE(r.min, r.max);
      for (int fill = 0; fill < 3; ++fill) {
        std::vector<std::uint8_t> before(l->size);
        for (auto& b : before) b = fill == 0 ? 0x00 : fill == 1 ? 0xFF : std::uint8_t(rng());
        for (int v = r.min; v <= r.max; ++v) {
          std::vector<std::uint8_t> after = before;
          SetDisplay(after.data(), f, v);
          ASSERT_EQ(GetDisplay(after.data(), f), v);
          for (unsigned bit : ChangedBits(before, after)) ASSERT_TRUE(BitsOf(f).count(bit)) << bit;
        }
      }
    }
  }
}

TEST(LayoutCheck, ReportsOverlapsOutOfBlockRowsAndGaps) {
  static constexpr Field rows[] = {
      {.section = "S", .name = "a", .at = {0, 0, 5}},
      {.section = "S", .name = "b", .at = {0, 4, 3}},                  // shares bit 4 with a
      {.section = "S", .name = "c", .at = {1, 2, 4}},                  // leaves bit 9 uncovered
      {.section = "S", .name = "d", .at = {1, 6, 4}},                  // runs past byte 1
      {.section = "S", .name = "e", .at = {0, 0, 9}},                  // too wide, overlaps a, b
      {.section = "T", .name = "f", .at = {0, 0, 1}, .typeMask = 1},   // overlaps a
  };
  const Layout bad{"bad", rows, 2};
  const auto problems = CheckLayout(bad);
  auto mentions = [&](const std::string& s) {
    for (const auto& p : problems)
      if (p.find(s) != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(mentions("S a (0:0 w5) overlaps S b"));
  EXPECT_TRUE(mentions("S d (1:6 w4) leaves"));
  EXPECT_TRUE(mentions("S e (0:0 w9) is wider than 8 bits"));
  EXPECT_TRUE(mentions("S a (0:0 w5) overlaps T f"));
  EXPECT_EQ(CheckNoGaps(bad, 0, 14), std::vector<std::string>{"bits 9..9 of bad are not covered"});

  // Alternatives chosen by their section's type may share bits; the same type may not.
  static constexpr Field alt[] = {
      {.section = "P", .name = "Speed", .at = {0, 0, 7}, .typeMask = Types({0, 1})},
      {.section = "P", .name = "Detune", .at = {0, 0, 8}, .typeMask = Types({2})},
      {.section = "P", .name = "Depth", .at = {0, 6, 2}, .typeMask = Types({1})},
  };
  const Layout alternatives{"alt", alt, 1};
  EXPECT_EQ(CheckLayout(alternatives).size(), 1u);  // Speed and Depth, both in type 1
}

TEST(FieldAccess, FindsRowsByControlCodeIndexAndName) {
  EXPECT_STREQ(FindByCode(kMixChannel, "mpac"_4cc)->name, "Pan");
  EXPECT_STREQ(FindByCode(kMixChannel, "mipa"_4cc)->name, "Pan");
  EXPECT_STREQ(FindByCode(kGlobal, "gcon"_4cc, 2)->name, "C");
  EXPECT_EQ(FindAllByCode(kMixChannel, "mipr"_4cc).size(), 3u);
  EXPECT_EQ(FindByCode(kMixChannel, "zzzz"_4cc), nullptr);
  EXPECT_EQ(FindByName(kGlobal, "Keyboard", "Transpose")->at.byte, 5);
  EXPECT_EQ(FindByName(kGlobal, "Pitch", "Transpose")->at.byte, 1);
  EXPECT_EQ(Section(kGlobal, "Controller").size(), 6u);
}

}  // namespace
