// The mix and global records through their tables.
#include <gtest/gtest.h>

#include <vector>

#include "data/Codec.h"
#include "data/Constante.h"
#include "data/layout/FieldAccess.h"
#include "data/layout/GlobalLayout.h"
#include "data/layout/LayoutCheck.h"
#include "data/layout/MixLayout.h"
#include "layouts/LayoutTestSupport.h"

using namespace qs;
using layout_test::BitRange;
using layout_test::ChangedBits;
using layout_test::Row;

namespace {

// The end bounds passed to CheckNoGaps are exclusive: the header's 80 bits are bytes 0 to 9, so
// channel 1 must begin at byte 10, and a channel's 64 bits are eight bytes.
TEST(MixLayout, HeaderAndChannelBlocksTileTheRecord) {
  EXPECT_EQ(CheckNoGaps(kMixHeader, 0, 80), std::vector<std::string>{});
  EXPECT_EQ(CheckNoGaps(kMixChannel, 0, 64), std::vector<std::string>{});
  EXPECT_EQ(MixChannelOffset(1), 10u);
  // Channels are numbered from one here, so kMixChannels is itself the last channel. Its offset
  // plus one block has to land exactly on the record size, or bytes would be left over or overrun
  // at the tail.
  EXPECT_EQ(MixChannelOffset(kMixChannels) + kMixChannelSize, kMixSize);
}

// Filling a field with ones in a zero record, or with zeros in a record of ones,
// flips exactly the bits the record's layout gives it.
TEST(MixLayout, ChannelFieldsSitOnTheirRecordBits) {
  // Bits are counted as 8 * byte + bit, with bit 0 the lowest of its byte, and endBit is
  // exclusive. "Low note" therefore runs from 122 up to but not including 129: seven bits that
  // cross from byte 15 into byte 16.
  struct Case {
    int channel;
    const char* name;
    unsigned firstBit, endBit;  // absolute bits of the record
  } cases[] = {
      {1, "Low note", 8 * 15 + 2, 8 * 16 + 1},         // 15:2..15:7 and 16:0
      {16, "Pitch semitone", 8 * 134 + 5, 8 * 135 + 2},  // 134:5..134:7, 135:0..135:1
      {16, "Pedals", 8 * 137 + 6, 8 * 137 + 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Field& f = Row(kMixChannel, "Channel", c.name);
    for (std::uint8_t fill : {std::uint8_t(0x00), std::uint8_t(0xFF)}) {
      std::vector<std::uint8_t> before(kMixSize, fill), after = before;
      // The value written is the opposite of the fill, so each bit of the field must flip. 0xFF is
      // wider than these fields, so the check also depends on Write cutting the value to the
      // field's width instead of spilling into its neighbours.
      Write(after.data() + MixChannelOffset(c.channel), f, fill ? 0u : 0xFFu);
      // The comparison covers the whole record, so a write that landed in another channel's block
      // would show up as well.
      EXPECT_EQ(ChangedBits(before, after), BitRange(c.firstBit, c.endBit));
    }
  }
}

// A field can hold more values than its menu has items. "Effect bus" has five items, stored as 0
// to 4, so 5 and 7 still fit in its bits and are shown as item 4, "Prog".
TEST(MixLayout, StoredValuesBeyondTheMenusShowTheirLastItemAndStayStored) {
  struct Case {
    const char* name;
    unsigned stored;
    const char* text;
  } cases[] = {
      {"Effect bus", 0, "1"},       {"Effect bus", 4, "Prog"},    {"Effect bus", 5, "Prog"},
      {"Effect bus", 7, "Prog"},    {"Pitch octave", 0, "-2"},    {"Pitch octave", 4, "+2"},
      {"Pitch octave", 5, "+2"},    {"Pitch octave", 7, "+2"},     {"Pitch semitone", 0, "-12"},
      {"Pitch semitone", 24, "+12"}, {"Pitch semitone", 25, "+12"}, {"Pitch semitone", 31, "+12"},
      {"Pan", 6, "6"},               {"Pan", 7, "Prog"},           {"Effect level", 99, "99"},
      {"Effect level", 100, "Prog"}, {"Output", 3, "Prog"},       {"Low note", 60, "C (3)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.stored));
    std::uint8_t block[kMixChannelSize] = {};
    const Field& f = Row(kMixChannel, "Channel", c.name);
    Write(block, f, c.stored);
    EXPECT_EQ(DisplayText(block, f), c.text);
    // Reading again after DisplayText proves that showing an out-of-menu value does not normalise
    // it: a stored 7 is still 7, not 4.
    EXPECT_EQ(Read(block, f), c.stored);
  }
  const Field& octave = Row(kMixChannel, "Channel", "Pitch octave");
  // Stored 6 would be -2 + 6 = 4, which is limited to the top of the menu, +2.
  EXPECT_EQ(ToDisplay(octave, 6), 2);
  EXPECT_EQ(ToStored(octave, -2), 0u);
  EXPECT_EQ(ToStored(octave, 9), 4u);  // clamped to the menu
}

TEST(MixLayout, MenusListTheirItemsInStoredOrder) {
  using V = std::vector<std::string>;
  // Menu labels carry no plus sign, whereas DisplayText shows the same octave as "+2". The
  // position in the list is the stored value, so reordering items would change what existing
  // records mean.
  EXPECT_EQ(MenuLabels(Row(kMixChannel, "Channel", "Pitch octave")), (V{"-2", "-1", "0", "1", "2"}));
  const auto semitones = MenuLabels(Row(kMixChannel, "Channel", "Pitch semitone"));
  ASSERT_EQ(semitones.size(), 25u);
  EXPECT_EQ(semitones.front(), "-12");
  EXPECT_EQ(semitones.back(), "12");
  EXPECT_EQ(MenuLabels(Row(kMixChannel, "Channel", "Effect bus")), (V{"1", "2", "3", "4", "Prog"}));
  const auto notes = MenuLabels(Row(kMixChannel, "Channel", "High note"));
  ASSERT_EQ(notes.size(), 128u);
  // The index is the stored note: 61 = 5 * 12 + 1, one semitone above the C of the sixth octave,
  // and octaves are labelled from -2, which gives 3.
  EXPECT_EQ(notes[61], "C#(3)");
  EXPECT_EQ(MenuLabels(Row(kMixHeader, "Header", "Effect channel")).back(), "Channel 16");
}

// A sentinel is a stored value just above the numeric range: pan counts 0 to 6 and uses 7, effect
// level counts 0 to 99 and uses 100. SetSentinel is the way to reach it, because SetDisplay limits
// its argument to the numbers.
TEST(MixLayout, ProgSentinelsAreStoredAndRecognised) {
  std::uint8_t block[kMixChannelSize] = {};
  const Field& pan = Row(kMixChannel, "Channel", "Pan");
  const Field& level = Row(kMixChannel, "Channel", "Effect level");
  SetSentinel(block, pan);
  SetSentinel(block, level);
  EXPECT_EQ(Read(block, pan), 7u);
  EXPECT_EQ(Read(block, level), 100u);
  EXPECT_TRUE(IsSentinelSet(block, pan));
  EXPECT_TRUE(IsSentinelSet(block, level));
  SetDisplay(block, level, 120);  // a knob value never reaches the sentinel
  EXPECT_EQ(Read(block, level), 99u);
  EXPECT_FALSE(IsSentinelSet(block, level));
}

TEST(MixLayout, NewMixReadsAsTheEditorShowsIt) {
  std::vector<std::uint8_t> mix(kMixSize, 0);
  EcrireNomMix(mix.data(), "New Mix");
  EXPECT_EQ(StoredText(mix.data(), Row(kMixHeader, "Header", "Name")), "\"New Mix\"");
  EXPECT_EQ(DisplayText(mix.data(), Row(kMixHeader, "Header", "Effect channel")), "Channel 1");
  // The rows of kMixChannel are relative to one channel's block, so the pointer has to be moved to
  // that block before they are used. Header rows take the start of the record.
  const std::uint8_t* ch = mix.data() + MixChannelOffset(16);
  EXPECT_EQ(Read(ch, Row(kMixChannel, "Channel", "Program enabled")), 0u);
  EXPECT_EQ(DisplayText(ch, Row(kMixChannel, "Channel", "Output")), "Main");
  EXPECT_EQ(DisplayText(ch, Row(kMixChannel, "Channel", "High note")), "C (-2)");
}

// A stored byte of 128 or more stands for itself minus 256: 0xF4 is 244 - 256 = -12, and 0x9D is
// 157 - 256 = -99.
TEST(GlobalLayout, SignedBytesShowAsTwosComplementAndStoreTheirLowBits) {
  struct Case {
    const char* section;
    const char* name;
    std::uint8_t stored;
    int shown;
  } cases[] = {
      {"Keyboard", "Transpose", 0xFF, -1}, {"Keyboard", "Transpose", 0xF4, -12},
      {"Pitch", "Transpose", 12, 12},      {"Pitch", "Fine tuning", 0x9D, -99},
      {"Pitch", "Fine tuning", 99, 99},    {"Pitch", "Fine tuning", 0x80, -128},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.section) + " " + c.name + " " + std::to_string(c.stored));
    std::uint8_t g[kGlobalSize] = {};
    const Field& f = Row(kGlobal, c.section, c.name);
    // The byte is set directly, not through SetDisplay, so that values outside the editing range,
    // such as 0x80, can be tried too.
    g[f.at.byte] = c.stored;
    EXPECT_EQ(GetDisplay(g, f), c.shown);
    EXPECT_EQ(DisplayText(g, f), (c.shown > 0 ? "+" : "") + std::to_string(c.shown));
    // Stored 0x80 shows as -128, below the lowest fine tuning that can be entered, -99. Committing
    // it would store the limit instead, so the round trip is skipped for it.
    if (c.shown >= f.min) {  // committing the shown value unchanged stores it again
      // Clearing the byte first makes the next check fail if SetDisplay writes nothing.
      g[f.at.byte] = 0;
      SetDisplay(g, f, c.shown);
      EXPECT_EQ(g[f.at.byte], c.stored);
    }
  }
  std::uint8_t g[kGlobalSize] = {};
  // Entries beyond the range stop at its limits: 20 becomes 12, and -150 becomes -99, stored as
  // 0x9D.
  SetDisplay(g, Row(kGlobal, "Pitch", "Transpose"), 20);
  EXPECT_EQ(g[1], 12);
  SetDisplay(g, Row(kGlobal, "Pitch", "Fine tuning"), -150);
  EXPECT_EQ(g[2], 0x9D);
}

// Mode and program select share one numbering: 0 and 1 are choices of their own, and from 2
// upwards the number shown is the stored value minus one, so 17 reads as 16. Stored 20 still reads
// as 19, although typed channels stop at 16.
TEST(GlobalLayout, ModeProgramSelectRoutingAndClockChoices) {
  std::uint8_t g[kGlobalSize] = {};
  const Field& mode = Row(kGlobal, "Keyboard", "Mode");
  const Field& select = Row(kGlobal, "MIDI", "Program select");
  struct Case {
    unsigned stored;
    const char* modeText;
    const char* selectText;
  } cases[] = {{0, "Normal", "Off"}, {1, "Ch. SOLO", "On"}, {2, "OUT : 1", "Channel : 1"},
               {17, "OUT : 16", "Channel : 16"}, {20, "OUT : 19", "Channel : 19"}};
  for (const Case& c : cases) {
    Write(g, mode, c.stored);
    Write(g, select, c.stored);
    EXPECT_EQ(DisplayText(g, mode), c.modeText);
    EXPECT_EQ(DisplayText(g, select), c.selectText);
  }
  EXPECT_EQ(ChannelToStored(0), 2u);  // typing "0" into the channel field means channel 1
  EXPECT_EQ(ChannelToStored(16), 17u);
  // Input above 16 is limited to channel 16 before one is added, which gives 17.
  EXPECT_EQ(ChannelToStored(40), 17u);
  // Stored 9 falls into the third choice, index 2, which covers the numbered channels; the channel
  // itself is 9 - 1 = 8.
  EXPECT_EQ(ChannelChoice(9), 2);
  EXPECT_EQ(ChannelOfChoice(9), 8);

  // The stored routing is 0 for local, 1 for MIDI and 2 for both. It is a list of cases, not a
  // pair of flag bits, so it must be decoded with RoutingLocal and RoutingMidi.
  EXPECT_EQ(RoutingToStored(true, false), 0u);
  EXPECT_EQ(RoutingToStored(false, true), 1u);
  EXPECT_EQ(RoutingToStored(true, true), 2u);
  EXPECT_EQ(RoutingToStored(false, false), 0u);  // at least one route stays on: local
  EXPECT_TRUE(RoutingLocal(0));
  EXPECT_FALSE(RoutingMidi(0));
  EXPECT_TRUE(RoutingLocal(2) && RoutingMidi(2));

  // "48 kHz" with "Internal" stores 2 in byte 15; "44 kHz" with "External" stores 1.
  const Field& rate = Row(kGlobal, "Clock", "Rate");
  const Field& source = Row(kGlobal, "Clock", "Source");
  // Rate and source share byte 15, with weights 1 and 2. The second pair of writes starts from 2,
  // passes through 3 and ends at 1, which works only if setting one field keeps the other's bit.
  SetDisplay(g, rate, 0);
  SetDisplay(g, source, 1);
  EXPECT_EQ(g[15], 2);
  SetDisplay(g, rate, 1);
  SetDisplay(g, source, 0);
  EXPECT_EQ(g[15], 1);
  EXPECT_EQ(DisplayText(g, rate), "44 kHz");

  g[4] = 3;  // a curve beyond the list matches no radio button and shows as stored
  EXPECT_EQ(DisplayText(g, Row(kGlobal, "Keyboard", "Curve")), "3");
}

}  // namespace
