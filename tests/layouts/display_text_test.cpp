// Values as the instrument shows them: one table of (row, stored value, shown text)
// over every encoding, and the rule that every bipolar amount reads around zero.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/Codec.h"
#include "data/layout/EffectLayout.h"
#include "data/layout/FieldAccess.h"
#include "data/layout/GlobalLayout.h"
#include "data/layout/MixLayout.h"
#include "data/layout/ProgramLayout.h"
#include "layouts/AllLayouts.h"
#include "layouts/LayoutTestSupport.h"

using namespace qs;
using layout_test::Row;

namespace {

TEST(DisplayText, EveryEncodingShowsTheInstrumentsValue) {
  const Layout& conf0 = kEffectConfigurations[0];
  const Layout& conf2 = kEffectConfigurations[2];
  struct Case {
    const Layout* layout;
    const char* section;
    const char* name;
    unsigned stored;
    const char* shown;
  } cases[] = {
      // Number: plain, and stored + offset where the instrument shows a signed amount.
      {&kKeyboardSound, "Sound", "Volume", 99, "99"},
      {&kKeyboardSound, "Filter", "Frequency", 0, "0"},
      {&kKeyboardSound, "Pitch", "Semitone", 24, "0"},
      {&kKeyboardSound, "Pitch", "Semitone", 0, "-24"},
      {&kKeyboardSound, "Pitch", "Semitone", 48, "+24"},
      {&kKeyboardSound, "Pitch", "Aftertouch", 99, "0"},
      {&kKeyboardSound, "Pitch", "LFO", 198, "+99"},
      {&kKeyboardSound, "Filter", "Velocity", 129, "+30"},
      {&kKeyboardSound, "Filter", "Velocity", 0, "-99"},
      {&kKeyboardSound, "Route 3", "Amplitude", 100, "+1"},
      {&kKeyboardSound, "Pitch LFO", "Wheel", 98, "-1"},
      {&kKeyboardSound, "Filter Envelope", "Velocity modulation", 99, "0"},
      {&kKeyboardSound, "Tracking", "Point 4", 100, "100"},
      {&kDrum, "Drum", "Tune", 48, "0"},
      {&kDrum, "Drum", "Tune", 97, "+49"},
      {&conf0, "Reverb Send 1", "Balance", 198, "+99"},
      {&conf0, "Pitch Send 1", "Mix", 50, "50"},
      {&conf0, "Modulation 1", "Level", 0, "-99"},
      // Switch, List, Note, Channel, Name.
      {&kKeyboardSound, "Filter", "Keyboard Track", 0, "Off"},
      {&kKeyboardSound, "Filter", "Keyboard Track", 1, "On"},
      {&kKeyboardSound, "Sound", "Output", 1, "Aux"},
      {&kKeyboardSound, "Sound", "Output", 3, "Off"},  // beyond the list: its last item
      {&kGlobal, "Keyboard", "Curve", 3, "3"},  // beyond the list, shown as stored
      {&kKeyboardSound, "Amp", "Low Note", 60, "C (3)"},
      {&kGlobal, "Keyboard", "Mode", 4, "OUT : 3"},
      {&kGlobal, "MIDI", "Program select", 1, "On"},
      // Offset, Signed, Horn: signed around zero.
      {&kMixChannel, "Channel", "Pitch octave", 4, "+2"},
      {&kMixChannel, "Channel", "Pitch octave", 2, "0"},
      {&kMixChannel, "Channel", "Pitch semitone", 0, "-12"},
      {&kGlobal, "Pitch", "Fine tuning", 0x9D, "-99"},
      {&kGlobal, "Pitch", "Fine tuning", 99, "+99"},
      {&kGlobal, "Keyboard", "Transpose", 0xFF, "-1"},
      {&conf2, "Pitch Send 1", "Horn", 122, "-6"},
      {&conf2, "Pitch Send 1", "Horn", 6, "+6"},
      // Gated decay and sentinels.
      {&kDrum, "Drum", "Decay", 40, "40"},
      {&kDrum, "Drum", "Decay", 105, "Gated 25"},
      {&kDrum, "Drum", "Sample number", 0, "OFF"},
      {&kKeyboardSound, "Pitch Envelope", "Delay", 100, "Hold"},
      {&kKeyboardSound, "Pitch Envelope", "Delay", 54, "54"},
      {&kMixChannel, "Channel", "Pan", 7, "Prog"},
      {&kMixChannel, "Channel", "Effect level", 100, "Prog"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.section) + " / " + c.name + " = " + std::to_string(c.stored));
    std::vector<std::uint8_t> block(c.layout->size, 0);
    const Field& f = Row(*c.layout, c.section, c.name);
    Write(block.data(), f, c.stored);
    EXPECT_EQ(DisplayText(block.data(), f), c.shown);
    // The knob's text for the value it holds is the same text.
    const int value = GetDisplay(block.data(), f);
    const bool inRange = value >= RangeOf(f).min && value <= RangeOf(f).max;
    if (inRange && !IsSentinel(f, c.stored) && f.encoding != Encoding::GatedDecay) {
      EXPECT_EQ(DisplayText(f, value), c.shown);
    }
  }

  // A split time shows its time in milliseconds; a name shows itself.
  std::vector<std::uint8_t> e(kEffectSize, 0);
  const Field& time = Row(conf0, "Delay Send 3", "Delay time");
  SetDisplay(e.data(), time, 456);
  EXPECT_EQ(DisplayText(e.data(), time), "456 ms");
  EXPECT_EQ(DisplayText(time, 799), "799 ms");
  EcrireNomEffect(e.data(), "Big Hall");
  EXPECT_EQ(DisplayText(e.data(), Row(conf0, "Effect", "Name")), "Big Hall");
}

// Every amount the instrument edits as stored + offset (0..198 as -99..+99, a
// semitone of 0..48 as -24..+24) reads as the instrument's value, whichever layout or
// configuration holds it.
TEST(DisplayText, EveryOffsetAmountReadsAroundZero) {
  for (const Layout* l : layout_test::AllLayouts())
    for (const Field& f : l->fields) {
      if (f.encoding != Encoding::Number || !f.edit.Valid()) continue;
      SCOPED_TRACE(std::string(l->name) + ": " + f.section + " / " + f.name);
      EXPECT_EQ(f.shownOffset, f.edit.offset);
      if (f.max == 198 && f.edit.offset != 0) {
        EXPECT_EQ(DisplayText(f, 0), "-99");
        EXPECT_EQ(DisplayText(f, 99), "0");
        EXPECT_EQ(DisplayText(f, 198), "+99");
      }
    }
}

}  // namespace
