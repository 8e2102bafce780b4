// The effect record through the tables of its five configurations.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "data/Constante.h"
#include "data/layout/EffectLayout.h"
#include "data/layout/FieldAccess.h"
#include "data/layout/LayoutCheck.h"
#include "layouts/LayoutTestSupport.h"

using namespace qs;
using layout_test::BitRange;
using layout_test::ChangedBits;

namespace {

// Returns the table itself, not a copy, because tests compare its address with what EffectLayout
// picks for a record.
const Layout& Conf(int c) { return kEffectConfigurations[c]; }

// Puts the layout's name in the failure text, since the same section and row name can occur in
// several configurations.
const Field& Row(const Layout& l, const char* section, const char* name) {
  const Field* f = FindByName(l, section, name);
  EXPECT_NE(f, nullptr) << l.name << ": " << section << " " << name;
  return *f;
}

// Reads a field straight from the bytes, without the layout tables, so it can check them
// independently. Bit n is bit n % 8 of byte n / 8, and the first bit is the least significant; a
// field may cross bytes, as the configuration does with bits 70..73 in bytes 8 and 9.
unsigned Bits(const std::vector<std::uint8_t>& r, unsigned first, unsigned width) {
  unsigned v = 0;
  for (unsigned k = 0; k < width; ++k) v |= ((r[(first + k) / 8] >> ((first + k) % 8)) & 1u) << k;
  return v;
}

// Must match the wording of CheckNoGaps exactly. Both a and b belong to the hole, whereas the
// range given to CheckNoGaps ends one past its last bit: a hole reaching 469 is found by a check
// up to 470.
std::string Gap(unsigned a, unsigned b, int c) {
  return "bits " + std::to_string(a) + ".." + std::to_string(b) + " of Effect configuration " +
         std::to_string(c) + " are not covered";
}

TEST(EffectLayout, ConfigurationsCoverTheBitsTheirBlocksClaim) {
  // Configuration 0 fills the whole record: name, configuration, bits 74..469 by its
  // groups, the modulation routes and the unused tail.
  EXPECT_EQ(CheckNoGaps(Conf(0), 0, 8 * kEffectSize), std::vector<std::string>{});
  EXPECT_EQ(CheckNoGaps(Conf(1), 74, 312), std::vector<std::string>{});
  // The listed holes are bits that no row of this configuration claims. A row that is moved,
  // widened or dropped changes the list, so the expected holes must follow any such edit of the
  // table.
  EXPECT_EQ(CheckNoGaps(Conf(2), 74, 158),
            (std::vector<std::string>{Gap(74, 76, 2), Gap(92, 98, 2), Gap(106, 107, 2),
                                      Gap(127, 136, 2), Gap(144, 150, 2)}));
  EXPECT_EQ(CheckNoGaps(Conf(2), 158, 470), std::vector<std::string>{});
  EXPECT_EQ(CheckNoGaps(Conf(3), 74, 470),
            (std::vector<std::string>{Gap(348, 349, 3), Gap(353, 357, 3), Gap(362, 364, 3),
                                      Gap(368, 371, 3), Gap(376, 469, 3)}));
  // Configuration 4 spreads its blocks over the bits: these carry no parameter.
  EXPECT_EQ(CheckNoGaps(Conf(4), 74, 470),
            (std::vector<std::string>{Gap(76, 76, 4), Gap(256, 256, 4), Gap(264, 279, 4),
                                      Gap(291, 308, 4), Gap(310, 315, 4), Gap(327, 329, 4),
                                      Gap(332, 332, 4), Gap(341, 349, 4), Gap(353, 356, 4),
                                      Gap(362, 364, 4), Gap(368, 371, 4), Gap(376, 378, 4),
                                      Gap(394, 397, 4), Gap(405, 469, 4)}));
  for (int c = 0; c < kEffectConfigurationCount; ++c) {
    SCOPED_TRACE(c);
    EXPECT_EQ(CheckNoGaps(Conf(c), 470, 506), std::vector<std::string>{});  // both routes
  }
}

TEST(EffectLayout, ConfigurationRewriteTouchesOnlyItsFourBits) {
  // The fixed seed makes a failure repeatable. Random bytes around the configuration reveal a
  // write that spills over, which a record of zeros could hide.
  std::mt19937 rng(11);
  std::vector<std::uint8_t> before(kEffectSize);
  for (auto& b : before) b = std::uint8_t(rng());
  // The random bits may hold any configuration, so it is set to a known 0 before the copy that
  // serves as the reference.
  SetEffectConfiguration(before.data(), 0);
  auto after = before;
  SetEffectConfiguration(after.data(), 1);
  for (unsigned b : ChangedBits(before, after)) EXPECT_TRUE(b >= 70 && b <= 73) << b;
  EXPECT_EQ(EffectConfiguration(after.data()), 1);
  EXPECT_EQ(&EffectLayout(after.data()), &Conf(1));
  // The configuration-1 delay time reads the bits that held pitch 1's type, speed, shape.
  EXPECT_EQ(GetDisplay(after.data(), Row(Conf(1), "Delay Send 1", "Delay time")),
            int(10 * Bits(after, 74, 7) + Bits(after, 81, 4)));

  std::uint8_t effect[kEffectSize] = {};
  // A 9 is binary 1001: its low two bits 01 go to the top of byte 8 and its high two bits 10 to
  // the bottom of byte 9. There are only five configurations, so 9 reads as 0.
  effect[8] = std::uint8_t(9 << 6);  // bits 70..71 of a stored 9
  effect[9] = std::uint8_t(9 >> 2);  // bits 72..73
  EXPECT_EQ(EffectConfiguration(effect), 0);
  EXPECT_EQ(&EffectLayout(effect), &Conf(0));
}

TEST(EffectLayout, SplitTimesAndTheHornRoundTrip) {
  std::vector<std::uint8_t> r(kEffectSize, 0);
  // The row depends on the block's type, and a zeroed record has type 0, mono. The stereo type
  // selects another row for the same name, with its own maximum.
  const Field& time = *FindInUse(r.data(), Conf(0), "Delay Send 1", "Delay L time");
  EXPECT_EQ(time.max, 799);  // a mono delay
  SetDisplay(r.data(), time, 456);
  // The time is split into tens and units: 456 is stored as 45 in seven bits and 6 in the next
  // four.
  EXPECT_EQ(Bits(r, 116, 7), 45u);
  EXPECT_EQ(Bits(r, 123, 4), 6u);
  EXPECT_EQ(GetDisplay(r.data(), time), 456);
  EXPECT_EQ(StoredText(r.data(), time), "45,6");
  EXPECT_EQ(DisplayText(r.data(), time), "456 ms");

  SetDisplay(r.data(), Row(Conf(0), "Delay Send 1", "Type"), 1);  // stereo: 0..399
  EXPECT_EQ(FindInUse(r.data(), Conf(0), "Delay Send 1", "Delay L time")->max, 399);

  // Clearing the record also returns the type to mono, so the row held in time applies again.
  std::fill(r.begin(), r.end(), 0);
  Write(r.data(), time, 85);  // tens 85, units 3 shows at the top of the knob
  // Write on the split row sets the tens alone, so a bare field over the units bits is made to set
  // the rest. The value reads as 10 * 85 + 3 = 853, and only the text is held to 799.
  Write(r.data(), Field{.at = time.units}, 3);
  EXPECT_EQ(GetDisplay(r.data(), time), 853);
  EXPECT_EQ(DisplayText(r.data(), time), "799 ms");

  struct Case {
    int shown;
    unsigned stored;
  } horns[] = {{-3, 125}, {-6, 122}, {6, 6}, {0, 0}, {-1, 127}};
  for (int c : {2, 4}) {
    const Field& horn = Row(Conf(c), c == 2 ? "Pitch Send 1" : "Lezlie", "Horn");
    for (const Case& h : horns) {
      SCOPED_TRACE(h.shown);
      std::uint8_t e[kEffectSize] = {};
      SetDisplay(e, horn, h.shown);
      EXPECT_EQ(Read(e, horn), h.stored);
      EXPECT_EQ(GetDisplay(e, horn), h.shown);
    }
    std::uint8_t e[kEffectSize] = {};
    // As a seven-bit negative 121 would be -7, outside the knob's -6..+6, so it is not treated as
    // negative.
    Write(e, horn, 121);  // below 122 reads unchanged, and shows at the knob's maximum
    EXPECT_EQ(GetDisplay(e, horn), 121);
    EXPECT_EQ(DisplayText(e, horn), "+6");
  }
}

TEST(EffectLayout, DetuneSharesTheShapeBit) {
  std::uint8_t e[kEffectSize] = {};
  const Layout& l = Conf(0);
  const Field& type = Row(l, "Pitch Send 1", "Type");
  // The type decides which of the two overlapping rows is in use, so it is set before the detune
  // row is looked up.
  SetDisplay(e, type, 4);
  const Field* detune = FindInUse(e, l, "Pitch Send 1", "Detune");
  ASSERT_TRUE(detune && InUse(e, l, *detune));
  EXPECT_FALSE(InUse(e, l, Row(l, "Pitch Send 1", "Shape")));
  SetDisplay(e, *detune, 150);
  EXPECT_EQ((e[10] >> 4) & 1, 1);  // bit 84
  SetDisplay(e, type, 0);
  EXPECT_TRUE(InUse(e, l, Row(l, "Pitch Send 1", "Shape")));
  // Changing the type leaves the other bits alone: the bit set by detune 150 is now read as the
  // shape, and shows as Square.
  EXPECT_EQ(DisplayText(e, Row(l, "Pitch Send 1", "Shape")), "Square");
  EXPECT_FALSE(InUse(e, l, *detune));
}

TEST(EffectLayout, NewRecordReadsAsConfigurationZeroAtItsFirstEntries) {
  std::uint8_t e[kEffectSize] = {};
  const Layout& l = EffectLayout(e);
  EXPECT_EQ(&l, &Conf(0));
  EXPECT_EQ(DisplayText(e, Row(l, "Effect", "Configuration")), "Reverb");
  EXPECT_EQ(DisplayText(e, Row(l, "Pitch Send 1", "Type")), "Mono Chorus");
  EXPECT_EQ(DisplayText(e, Row(l, "Pitch Send 3", "Type")), "Chorus");
  EXPECT_EQ(DisplayText(e, Row(l, "Delay Send 2", "Type")), "Mono delay");
  EXPECT_EQ(DisplayText(e, Row(l, "Reverb Send 1", "Type")), "Plate 1");
  EXPECT_EQ(DisplayText(e, Row(l, "Reverb Send 3", "Input 2")), "Pitch Output");
  for (const Field& f : l.fields)
    if (f.encoding != Encoding::Name) {
      // Holds for the unused rows and for those of other types as well, so a row whose zero bits
      // do not read as its minimum fails here.
      EXPECT_EQ(GetDisplay(e, f), f.min) << f.section << " " << f.name;
    }
}

TEST(EffectLayout, ListsShowEntryZeroBeyondTheirEnd) {
  struct Case {
    int conf;
    const char* section;
    const char* name;
    unsigned stored;
    const char* text;
  } cases[] = {
      {0, "Pitch Send 1", "Type", 6, "Mono Chorus"},
      {0, "Reverb Send 1", "Type", 7, "Plate 1"},
      {0, "Reverb Send 2", "Input 2", 3, "Pitch Output"},
      {4, "Reverb Send 1", "Input 1", 1, "Delay output"},
      {4, "Reverb Send 1", "Input 2", 5, "Delay input"},
      {4, "Delay Send 1", "Input 2", 7, "Send 1"},
      {4, "Lezlie", "Input 2", 8, "Reverb input"},
      {2, "Pitch Send 1", "Lezlie speed", 100, "Slow"},
      {1, "Modulation 1", "Destination", 30, "D1 time"},
      {1, "Modulation 1", "Source", 12, "Aftertouch"},
      {2, "Modulation 2", "Destination", 1, "P1 motor"},
      {0, "Modulation 2", "Destination", 1, "P1 depth"},
      {4, "Modulation 2", "Destination", 22, "Lezlie motor"},
  };
  // Most cases store a code past the end of the list: destination 30 under configuration 1, whose
  // list has 21 entries, shows entry 0. The last three are valid codes, and show that the same
  // route row takes its names from the configuration's own list.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.section) + " " + c.name);
    std::uint8_t e[kEffectSize] = {};
    const Field& f = Row(Conf(c.conf), c.section, c.name);
    Write(e, f, c.stored);
    EXPECT_EQ(DisplayText(e, f), c.text);
    EXPECT_EQ(Read(e, f), c.stored);  // showing never rewrites
  }
}

TEST(EffectLayout, RouteFieldsSitOnTheirBits) {
  // "Lezlie motor" (22) in route 2 under configuration 4: byte 61 bits 4..7, byte 62 bits 0..1.
  std::vector<std::uint8_t> before(kEffectSize, 0), after = before;
  SetEffectConfiguration(after.data(), 4);
  // The reference is taken again after the configuration is set, so that its bits do not count as
  // changes made by the destination.
  before = after;
  SetDisplay(after.data(), Row(Conf(4), "Modulation 2", "Destination"), 22);
  auto changed = ChangedBits(before, after);
  for (unsigned b : changed) EXPECT_TRUE(BitRange(8 * 61 + 4, 8 * 62 + 2).count(b)) << b;
  // 22 is binary 010110: the low four bits 0110 fill the top of byte 61 and the high two bits 01
  // the bottom of byte 62.
  EXPECT_EQ(Bits(after, 8 * 61 + 4, 6), 22u);
  EXPECT_EQ(FindByCode(Conf(4), "efmo"_4cc, 2)->at.byte, 61);
  // Two six-type pitch blocks of eight rows (the speed knob is the resonator tuning too).
  EXPECT_EQ(FindAllByCode(Conf(0), "c0p1"_4cc).size(), 16u);
  EXPECT_STREQ(FindByCode(Conf(0), "c0d3"_4cc, 1)->section, "Delay Send 3");
  // The instance in a message is not the section's number: the same code leads to Delay Send 3 as
  // instance 1 in configuration 0, and to Delay Send 1 as instance 2 here.
  EXPECT_STREQ(FindByCode(Conf(2), "c0d3"_4cc, 2)->section, "Delay Send 1");
  // A stored destination is an index into its configuration's list, so an entry added or lost in
  // the middle would rename the ones after it.
  EXPECT_EQ(kEffectModulationDestinations[0].size(), 37u);
  EXPECT_EQ(kEffectModulationDestinations[1].size(), 21u);
  EXPECT_EQ(kEffectModulationDestinations[4].size(), 23u);
}

// A block message names its row by code, instance and tag: each names one row, or
// rows that are alternatives for different types of the block.
TEST(EffectLayout, BlockMessagesNameOneRowEach) {
  for (int c = 0; c < kEffectConfigurationCount; ++c) {
    const Layout& l = Conf(c);
    for (const Field& f : l.fields) {
      const bool routed = f.code == "efmo"_4cc || f.code == "efcc"_4cc;
      const bool untagged = f.encoding == Encoding::Name || f.encoding == Encoding::Untouched ||
                            std::string_view(f.name) == "Shape";
      // Checked both ways: a route, name, untouched range or shape must have no tag, and any other
      // row must have one.
      EXPECT_EQ(f.tag == nullptr, routed || untagged) << l.name << ": " << f.section << " " << f.name;
      if (f.encoding != Encoding::Name && f.encoding != Encoding::Untouched) {
        EXPECT_NE(f.code, 0u) << l.name << ": " << f.section << " " << f.name;
      }
      if (!f.tag) continue;
      for (const Field& g : l.fields) {
        if (&g == &f || !g.tag || g.code != f.code || g.index != f.index) continue;
        if (std::string_view(g.tag) != f.tag) continue;
        // Two rows may share code, instance and tag only if both are limited to certain types and
        // no type is in both masks, as with the mono and stereo delay times. A mask of 0 means all
        // types, so such a row can have no alternative.
        EXPECT_TRUE(f.typeMask && g.typeMask && !(f.typeMask & g.typeMask))
            << l.name << ": " << f.section << " " << f.name << " and " << g.name;
      }
    }
  }

  std::uint8_t e[kEffectSize] = {};
  SetDisplay(e, Row(Conf(0), "Delay Send 2", "Type"), 1);
  const Field* f = FindByTag(e, Conf(0), "c0d1"_4cc, 2, "delay_l");
  ASSERT_NE(f, nullptr);
  EXPECT_STREQ(f->section, "Delay Send 2");
  EXPECT_EQ(f->max, 399);
  // Only the second block was made stereo; the first keeps type 0 and its mono maximum, so the
  // type is looked up per block.
  EXPECT_EQ(FindByTag(e, Conf(0), "c0d1"_4cc, 1, "delay_l")->max, 799);
  EXPECT_STREQ(FindByTag(e, Conf(0), "c0r2"_4cc, 2, "input_level")->section, "Reverb Send 3");
  EXPECT_STREQ(FindByTag(e, Conf(2), "c2p1"_4cc, 0, "speed")->name, "Lezlie speed");
  EXPECT_EQ(FindByTag(e, Conf(3), "efeq"_4cc, 0, "loweqgain")->max, 12);
  SetDisplay(e, Row(Conf(4), "Pitch Send 1", "Type"), 2);
  EXPECT_STREQ(FindByTag(e, Conf(4), "c4p1"_4cc, 0, "tuning")->name, "Resonator tuning");
  EXPECT_STREQ(FindByTag(e, Conf(4), "c4p1"_4cc, 0, "speed")->name, "Speed");
  // An unknown tag gives null, not a neighbouring row of the block.
  EXPECT_EQ(FindByTag(e, Conf(4), "c4p1"_4cc, 0, "nothing"), nullptr);
}

}  // namespace
