// The program record through its tables: header, keyboard sound, drum sound.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "data/Constante.h"
#include "data/layout/FieldAccess.h"
#include "data/layout/LayoutCheck.h"
#include "data/layout/ProgramLayout.h"
#include "layouts/LayoutTestSupport.h"

using namespace qs;
using layout_test::BitRange;
using layout_test::ChangedBits;
using layout_test::Row;

namespace {

// The fixed seed gives the same bytes on each run, so a failure can be reproduced.
std::vector<std::uint8_t> RandomBlock(std::size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::vector<std::uint8_t> v(n);
  for (auto& b : v) b = std::uint8_t(rng());
  return v;
}

// The rows of a layout whose section name contains `part`, as a layout of their own.
struct Subset {
  // The layout holds a view of these rows, not a copy. A copied Subset would still view the rows
  // of the object it was copied from.
  std::vector<Field> rows;
  Layout layout;
  Subset(const Layout& l, const char* part) : layout{part, {}, l.size} {
    // Only the section name is compared. "Envelope" therefore collects the pitch, filter and amp
    // envelope sections, but not the row named "Envelope" in section "Pitch".
    for (const Field& f : l.fields)
      if (std::strstr(f.section, part)) rows.push_back(f);
    // The view is taken once the loop is done, because push_back may move the rows and leave an
    // earlier view dangling.
    layout.fields = rows;
  }
};

// Sounds are counted from zero, unlike mix channels. They start at 10 + 85 * n, so sound 3
// occupies bytes 265 to 349 of a 350-byte record.
TEST(ProgramLayout, SoundBlocksFollowTheHeaderToTheLastByte) {
  EXPECT_EQ(ProgramSoundOffset(0), 10u);
  EXPECT_EQ(ProgramSoundOffset(3), 265u);
  EXPECT_EQ(ProgramSoundOffset(3) + kSoundSize - 1, 349u);
  EXPECT_EQ(ProgramSoundOffset(3) + kSoundSize, kProgramSize);
  EXPECT_EQ(CheckNoGaps(kProgramHeader, 0, 80), std::vector<std::string>{});
}

TEST(ProgramLayout, KeyboardSoundGroupsFillTheirBitsWithoutGaps) {
  EXPECT_EQ(CheckNoGaps(kKeyboardSound, 0, 8 * kSoundSize), std::vector<std::string>{});
  // The end bounds are exclusive, and each group starts where the one above it ends, so the four
  // run unbroken from 22:2 to 84:2. A row added to or removed from a section changes its count
  // here.
  struct Case {
    const char* part;
    unsigned first, end, rows;
  } cases[] = {
      {"Route", 8 * 22 + 2, 8 * 36 + 4, 24},
      {"LFO", 8 * 36 + 4, 8 * 52 + 2, 21},
      {"Envelope", 8 * 52 + 2, 8 * 74 + 1, 32},  // 52:2 to 74:0
      {"Tracking", 8 * 74 + 1, 8 * 84 + 3, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.part);
    Subset s(kKeyboardSound, c.part);
    EXPECT_EQ(s.rows.size(), c.rows);
    EXPECT_EQ(CheckNoGaps(s.layout, c.first, c.end), std::vector<std::string>{});
    // CheckNoGaps reports uncovered bits inside the range but says nothing about a row that
    // reaches outside it, so both ends of each row are checked as well.
    for (const Field& f : s.rows) {
      EXPECT_GE(f.at.first(), c.first) << f.section << " " << f.name;
      EXPECT_LE(f.at.end(), c.end) << f.section << " " << f.name;
    }
  }
}

// The drum sound's own bits and the ten drums at 8d tile the 85-byte block.
TEST(ProgramLayout, TenDrumsAndTheDrumSoundBitsTileTheBlock) {
  // A drum's rows begin at byte 1 of its offset and end with byte 8. Drum d thus occupies bytes 8d
  // + 1 to 8d + 8, and the ten drums fill bytes 1 to 80, leaving byte 0 and the bytes from 81 on
  // to the sound's own rows.
  EXPECT_EQ(CheckNoGaps(kDrum, 8, 72), std::vector<std::string>{});
  std::vector<Field> rows(kDrumSound.fields.begin(), kDrumSound.fields.end());
  for (int d = 0; d < kDrums; ++d)
    for (Field f : kDrum.fields) {
      // The loop variable is a copy, so the shared kDrum table stays as it is. The largest result,
      // 8 + 72 = 80, fits in the byte-sized position.
      f.at.byte = std::uint8_t(f.at.byte + DrumOffset(d));
      rows.push_back(f);
    }
  // This layout only views the vector, so it is built after the last push_back. CheckLayout then
  // looks for overlaps and CheckNoGaps for holes; it takes both to prove a tiling.
  const Layout whole{"drum sound with drums", rows, kSoundSize};
  EXPECT_EQ(CheckLayout(whole), std::vector<std::string>{});
  EXPECT_EQ(CheckNoGaps(whole, 0, 8 * kSoundSize), std::vector<std::string>{});
}

// Here first and end count from the start of the sound block, even for drum rows. "Range" of drum
// 9 sits in byte 8 of the drum, so it is found at byte 72 + 8 = 80.
TEST(ProgramLayout, FieldsSitOnTheirBitsAndLeaveNeighboursAlone) {
  struct Case {
    const Layout& layout;
    const char* section;
    const char* name;
    std::size_t base;  // drum offset within the block
    unsigned first, end;
  } cases[] = {
      {kKeyboardSound, "Route 1", "Destination", 0, 8 * 22 + 7, 8 * 23 + 4},  // 22:7, 23:0..3
      {kKeyboardSound, "Pitch LFO", "Wave", 0, 8 * 36 + 4, 8 * 36 + 7},       // not 36:7
      {kKeyboardSound, "Tracking", "Point 11", 0, 8 * 83 + 4, 8 * 84 + 3},    // ends at 84:2
      {kKeyboardSound, "Sound", "Enable", 0, 8 * 84 + 3, 8 * 84 + 4},
      {kKeyboardSound, "Amp Envelope", "Level", 0, 8 * 73 + 2, 8 * 74 + 1},
      {kDrum, "Drum", "Range", DrumOffset(9), 8 * 80 + 5, 8 * 80 + 7},
      {kDrum, "Drum", "Sample group", DrumOffset(0), 8 * 1, 8 * 1 + 4},
      {kDrumSound, "Sound", "Enable", 0, 8 * 81, 8 * 81 + 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.section) + " " + c.name);
    const Field& f = Row(c.layout, c.section, c.name);
    for (std::uint8_t fill : {std::uint8_t(0x00), std::uint8_t(0xFF)}) {
      std::vector<std::uint8_t> before(kSoundSize, fill), after = before;
      Write(after.data() + c.base, f, fill ? 0u : 0xFFu);
      EXPECT_EQ(ChangedBits(before, after), BitRange(c.first, c.end));
    }
  }
}

TEST(ProgramLayout, SwitchingTheTypeWritesOnlyBitZero) {
  auto before = RandomBlock(kSoundSize, 3);
  // Bit 0 of the first byte is the sound type. Clearing it makes the random block a keyboard
  // sound, whatever the generator gave.
  before[0] &= 0xFE;
  auto after = before;
  // Addresses are compared because SoundLayout must return the shared table itself, not an equal
  // copy.
  EXPECT_EQ(&SoundLayout(after.data()), &kKeyboardSound);
  SetSoundType(after.data(), true);
  EXPECT_TRUE(IsDrumSound(after.data()));
  EXPECT_EQ(&SoundLayout(after.data()), &kDrumSound);
  EXPECT_EQ(ChangedBits(before, after), std::set<unsigned>{0});
  // Drum 0's volume now reads bits 2:3..2:7 of the former keyboard data.
  EXPECT_EQ(Read(after.data() + DrumOffset(0), Row(kDrum, "Drum", "Volume")),
            unsigned(before[2] >> 3));
  // Switching back restores the exact original bytes, so changing the type converts nothing and
  // loses nothing; the same bits are merely read through the other table.
  SetSoundType(after.data(), false);
  EXPECT_EQ(after, before);
}

TEST(ProgramLayout, NewProgramReadsAsFourSilentKeyboardSounds) {
  std::vector<std::uint8_t> program(kProgramSize, 0);
  for (int n = 0; n < kProgramSounds; ++n) {
    const std::uint8_t* sound = program.data() + ProgramSoundOffset(n);
    EXPECT_FALSE(IsDrumSound(sound));
    EXPECT_EQ(DisplayText(sound, Row(kKeyboardSound, "Sound", "Sample number")), "OFF");
    EXPECT_EQ(Read(sound, Row(kKeyboardSound, "Sound", "Enable")), 0u);
    // GetDisplay must give 0 for all the keyboard rows of a zeroed sound, including amounts whose
    // text is offset by 99.
    for (const Field& f : kKeyboardSound.fields) EXPECT_EQ(GetDisplay(sound, f), 0) << f.name;
  }
}

// Stored values up to 99 are plain decays. From 100 on the decay is gated and shows (stored - 100)
// * 5, at most 99: 119 gives 95, while 120 would give 100 and shows 99.
TEST(ProgramLayout, GatedDrumDecay) {
  const Field& decay = Row(kDrum, "Drum", "Decay");
  struct Case {
    unsigned stored;
    int shown;
    bool gated;
    const char* text;
  } cases[] = {{0, 0, false, "0"},         {99, 99, false, "99"},         {100, 0, true, "Gated 0"},
               {119, 95, true, "Gated 95"}, {120, 99, true, "Gated 99"}, {127, 99, true, "Gated 99"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    // Nine bytes are needed because the drum's rows use bytes 1 to 8 of its offset.
    std::uint8_t drum[9] = {};
    Write(drum, decay, c.stored);
    EXPECT_EQ(GetDisplay(drum, decay), c.shown);
    EXPECT_EQ(IsGated(c.stored), c.gated);
    EXPECT_EQ(DisplayText(drum, decay), c.text);
  }
  // Gated decays are stored in steps of five with the remainder dropped: 99 / 5 = 19 gives 119,
  // the same as 95, and 4 / 5 = 0 gives 100.
  EXPECT_EQ(GatedDecayToStored(99, true), 119u);
  EXPECT_EQ(GatedDecayToStored(95, true), 119u);
  EXPECT_EQ(GatedDecayToStored(4, true), 100u);
  EXPECT_EQ(GatedDecayToStored(42, false), 42u);
  EXPECT_EQ(GatedDecayToStored(150, true), 119u);  // never beyond the gated range

  // Toggling keeps the decay as nearly as the steps of five allow: 50 becomes 110 and returns to
  // 50, but 99 becomes 119 and returns as 95. A value already in the requested state is left
  // alone.
  struct Toggle {
    unsigned stored;
    bool gated;
    unsigned after;
  } toggles[] = {{50, true, 110}, {110, false, 50}, {99, true, 119}, {119, false, 95},
                 {110, true, 110}, {50, false, 50}, {120, false, 99}, {127, false, 99}};
  for (const Toggle& t : toggles) EXPECT_EQ(ToggleGated(t.stored, t.gated), t.after) << t.stored;
}

TEST(ProgramLayout, AmountsHoldsAndOverflowingMenus) {
  std::uint8_t sound[kSoundSize] = {};
  // The pitch envelope amount is an amount with an offset of 99 like the others.
  const Field& pitchEnv = Row(kKeyboardSound, "Pitch", "Envelope");
  // SetDisplay works on the unshifted scale: 198 goes in and 198 is stored, so callers must not
  // subtract the 99 themselves.
  SetDisplay(sound, pitchEnv, 198);
  EXPECT_EQ(Read(sound, pitchEnv), 198u);

  const Field& pitchDelay = Row(kKeyboardSound, "Pitch Envelope", "Delay");
  const Field& filterDelay = Row(kKeyboardSound, "Filter Envelope", "Delay");
  SetSentinel(sound, pitchDelay);
  EXPECT_EQ(Read(sound, pitchDelay), 100u);
  EXPECT_EQ(DisplayText(sound, pitchDelay), "Hold");
  EXPECT_EQ(DisplayText(sound, Row(kKeyboardSound, "Pitch Envelope", "Release")), "0");
  // Stored values are not negative, so a sentinel of -1 matches none of them: the filter delay has
  // no "Hold", unlike the pitch delay.
  EXPECT_EQ(filterDelay.sentinel, -1);

  // Some of these values are the last real item and some lie beyond it. The 25 sources end at 24,
  // so 31 shows the same text as 24, while the 32 destinations make 31 a real item.
  struct Case {
    const char* section;
    const char* name;
    unsigned stored;
    const char* text;
  } cases[] = {
      {"Sound", "Output", 3, "Off"},
      {"Pitch", "Portamento mode", 3, "1 Speed"},
      {"Route 1", "Source", 24, "Stepped Tracking Generator"},
      {"Route 1", "Source", 31, "Stepped Tracking Generator"},
      {"Route 6", "Destination", 31, "Portamento Rate"},
      {"Tracking", "Input", 22, "Controller D"},
      {"Tracking", "Input", 23, "Controller D"},
      {"Amp", "Low Note", 10, "Bb(-2)"},
      {"Amp", "High Note", 12, "C (-1)"},
      {"Amp Envelope", "Trigger type", 3, "Reset-Freerun"},
      {"Filter LFO", "Trigger", 2, "KeyMono"},
      {"Amp", "Velocity curve", 15, "constant at the bottom"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.section) + " " + c.name);
    std::uint8_t s[kSoundSize] = {};
    const Field& f = Row(kKeyboardSound, c.section, c.name);
    Write(s, f, c.stored);
    EXPECT_EQ(DisplayText(s, f), c.text);
  }
  EXPECT_STREQ(Row(kKeyboardSound, "Route 3", "Gate").name, "Gate");
  EXPECT_STREQ(Row(kKeyboardSound, "Route 4", "Quantize").name, "Quantize");
  // FindByName answers a missing row with null, so callers that are not certain of the row must
  // test the result before using it.
  EXPECT_EQ(FindByName(kKeyboardSound, "Amp Envelope", "Velocity modulation"), nullptr);
}

TEST(ProgramLayout, EditorsFindTheirRowsByControlCode) {
  EXPECT_EQ(FindAllByCode(kKeyboardSound, "psna"_4cc).size(), 2u);
  EXPECT_EQ(FindAllByCode(kKeyboardSound, "mavc"_4cc).size(), 32u);
  // Several rows may share a control code; the extra argument then picks one of them, counted from
  // zero for the LFOs: 2 is the third, the amp LFO.
  EXPECT_STREQ(FindByCode(kKeyboardSound, "lfoc"_4cc, 2)->section, "Amp LFO");
  EXPECT_STREQ(FindByCode(kKeyboardSound, "trsl"_4cc, 11)->name, "Point 11");
  EXPECT_STREQ(FindByCode(kDrum, "dpdg"_4cc)->name, "Decay");
  // The same code exists in both sound tables at different bytes, 81 for drums and 84 for
  // keyboards, so an editor must search the layout that matches the sound's type bit.
  EXPECT_EQ(FindByCode(kDrumSound, "pena"_4cc)->at.byte, 81);
  EXPECT_EQ(FindByCode(kKeyboardSound, "pena"_4cc)->at.byte, 84);
  EXPECT_EQ(Section(kKeyboardSound, "Route 2").size(), 4u);
  // Tags are separate from names and are compared character by character: the "Quantize" row of
  // Route 5 carries the tag "Mod Gate".
  EXPECT_STREQ(Row(kKeyboardSound, "Filter Envelope", "Sustain decay").tag, "ADSR SustainDecay");
  EXPECT_STREQ(Row(kKeyboardSound, "Amp LFO", "Trigger").tag, "LFO Triger");
  EXPECT_STREQ(Row(kKeyboardSound, "Route 5", "Quantize").tag, "Mod Gate");
  EXPECT_EQ(kModulationSources.size(), 25u);
  EXPECT_EQ(kTrackingInputs.size(), 23u);
  EXPECT_EQ(kModulationDestinations.size(), 32u);
}

}  // namespace
