// Records as text: one line per field of the layout in force.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "data/Codec.h"
#include "data/Constante.h"
#include "data/layout/EffectLayout.h"
#include "data/layout/FieldAccess.h"
#include "data/layout/MixLayout.h"
#include "data/layout/ProgramLayout.h"
#include "data/layout/RecordText.h"

using namespace qs;

namespace {

// The whole line must be equal, so the stored number, the spacing and the quoted text are all part
// of what is checked.
bool Has(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Offsets count from zero but the text counts from one: ProgramSoundOffset(1) appears as "Sound
// 2", and DrumOffset(9) as "Drum 10".
TEST(RecordText, ProgramSoundsFollowTheirTypeBit) {
  std::vector<std::uint8_t> program(kProgramSize, 0);
  EcrireNomProgram(program.data(), "Grand Pno");
  std::uint8_t* drums = program.data() + ProgramSoundOffset(1);
  SetSoundType(drums, true);
  // The decay is written as its raw stored value, so the line shows both forms: 119, and the text
  // (119 - 100) * 5 = 95 with its gated mark.
  Write(drums + DrumOffset(9), *FindByName(kDrum, "Drum", "Decay"), 119);
  Write(program.data() + ProgramSoundOffset(0),
        *FindByName(kKeyboardSound, "Pitch Envelope", "Delay"), kEnvelopeHold);

  const auto lines = RecordText(RecordKind::Program, program.data());
  EXPECT_TRUE(Has(lines, "Header / Name = \"Grand Pno\""));
  EXPECT_TRUE(Has(lines, "Sound 1 / Sound / Type = 0 \"Keyboard\""));
  EXPECT_TRUE(Has(lines, "Sound 1 / Pitch Envelope / Delay = 100 \"Hold\""));
  EXPECT_TRUE(Has(lines, "Sound 1 / Sound / Sample number = 0 \"OFF\""));
  EXPECT_TRUE(Has(lines, "Sound 2 / Sound / Type = 1 \"Drum\""));
  EXPECT_TRUE(Has(lines, "Sound 2 / Drum 10 / Decay = 119 \"Gated 95\""));
  EXPECT_TRUE(Has(lines, "Sound 2 / Drum 1 / Note = 0 \"C (-2)\""));
  EXPECT_TRUE(Has(lines, "Sound 2 / Sound / Enable = 0 \"Off\""));
  EXPECT_FALSE(Has(lines, "Sound 2 / Pitch / Envelope = 0 \"-99\""));  // not a keyboard sound now
  // rfind with position 0 can match only at the start of the line, so this counts the lines of
  // sound 3. That sound was left zeroed and is a keyboard sound, and it must give one line per row
  // of its table.
  const auto sound3 = std::count_if(lines.begin(), lines.end(),
                                    [](const std::string& l) { return l.rfind("Sound 3 / ", 0) == 0; });
  EXPECT_EQ(std::size_t(sound3), kKeyboardSound.fields.size());
}

TEST(RecordText, EffectShowsTheFieldsOfItsConfigurationAndTypes) {
  std::vector<std::uint8_t> effect(kEffectSize, 0);
  const Layout& c0 = kEffectConfigurations[0];
  // The type comes first because it decides which of the rows sharing the same bits are in use:
  // type 4 brings "Detune" into the text.
  SetDisplay(effect.data(), *FindByName(c0, "Pitch Send 1", "Type"), 4);
  // FindInUse is given the record as well as the layout, since the row it returns depends on the
  // types stored there. The 456 written here is kept in two parts, 45 and 6, which the line prints
  // as "45,6" before the full value.
  SetDisplay(effect.data(), *FindInUse(effect.data(), c0, "Delay Send 1", "Delay L time"), 456);
  auto lines = RecordText(RecordKind::Effect, effect.data());
  EXPECT_TRUE(Has(lines, "Effect / Configuration = 0 \"Reverb\""));
  EXPECT_TRUE(Has(lines, "Pitch Send 1 / Type = 4 \"Pitch detune\""));
  EXPECT_TRUE(Has(lines, "Pitch Send 1 / Detune = 0 \"-99\""));
  EXPECT_FALSE(Has(lines, "Pitch Send 1 / Speed = 0"));
  EXPECT_TRUE(Has(lines, "Delay Send 1 / Delay L time = 45,6 \"456 ms\""));
  EXPECT_TRUE(Has(lines, "Modulation 2 / Destination = 0 \"P1 speed\""));

  SetEffectConfiguration(effect.data(), 2);
  // The text is a snapshot of the record, so it has to be produced again after the configuration
  // changes. Under configuration 2 the pitch send is read through other rows: "Horn" appears and
  // the line for its type is gone.
  lines = RecordText(RecordKind::Effect, effect.data());
  EXPECT_TRUE(Has(lines, "Pitch Send 1 / Horn = 0 \"0\""));
  EXPECT_TRUE(Has(lines, "Modulation 1 / Destination = 0 \"P1 speed\""));
  EXPECT_FALSE(Has(lines, "Pitch Send 1 / Type = 4 \"Pitch detune\""));
}

TEST(RecordText, MixAndGlobal) {
  std::vector<std::uint8_t> mix(kMixSize, 0);
  EcrireNomMix(mix.data(), "New Mix");
  Write(mix.data() + MixChannelOffset(16), *FindByName(kMixChannel, "Channel", "Pan"), 7);
  auto lines = RecordText(RecordKind::Mix, mix.data());
  // No mix row is left out or printed twice: the header rows appear once and the channel rows once
  // for each of the 16 channels.
  EXPECT_EQ(lines.size(), kMixHeader.fields.size() + 16 * kMixChannel.fields.size());
  EXPECT_TRUE(Has(lines, "Header / Name = \"New Mix\""));
  EXPECT_TRUE(Has(lines, "Channel 16 / Pan = 7 \"Prog\""));
  EXPECT_TRUE(Has(lines, "Channel 1 / Pitch octave = 0 \"-2\""));

  std::vector<std::uint8_t> global(kGlobalSize, 0);
  // Byte 5 is the keyboard transpose and byte 6 the mode. The number printed is the raw byte, 255,
  // while the quoted text gives its signed meaning, -1; mode 4 reads as 4 - 1 = 3.
  global[5] = 0xFF;
  global[6] = 4;
  lines = RecordText(RecordKind::Global, global.data());
  EXPECT_TRUE(Has(lines, "Keyboard / Transpose = 255 \"-1\""));
  EXPECT_TRUE(Has(lines, "Keyboard / Mode = 4 \"OUT : 3\""));
  EXPECT_TRUE(Has(lines, "Controller / Routing = 0 \"Local\""));
}

// Any bytes a file or the instrument may hold read through the tables: every line a
// field, each sound by its own layout, nothing read outside the record.
TEST(RecordText, ArbitraryRecordsOfEveryKind) {
  // The fixed seed repeats the same 200 rounds on each run, so a failing record can be produced
  // again.
  std::mt19937 rng(5);
  for (int round = 0; round < 200; ++round) {
    for (RecordKind kind : {RecordKind::Program, RecordKind::Effect, RecordKind::Mix,
                            RecordKind::Global}) {
      // The buffer is exactly as long as the record, with no spare bytes, so a read past the
      // record's end also leaves the buffer, where a memory checker can notice it.
      std::vector<std::uint8_t> record(RecordSize(kind));
      for (auto& b : record) b = std::uint8_t(rng());
      const auto lines = RecordText(kind, record.data());
      for (const auto& l : lines) ASSERT_NE(l.find(" = "), std::string::npos) << l;
      // The line count is worked out for programs only, where it depends on the random type bits.
      if (kind != RecordKind::Program) continue;
      std::size_t expected = kProgramHeader.fields.size();
      // A drum sound gives its own rows plus those of ten drums, a keyboard sound just its table.
      // The type bit is random for each sound, so the expected total is added up sound by sound.
      for (int n = 0; n < kProgramSounds; ++n)
        expected += IsDrumSound(record.data() + ProgramSoundOffset(n))
                        ? kDrumSound.fields.size() + kDrums * kDrum.fields.size()
                        : kKeyboardSound.fields.size();
      EXPECT_EQ(lines.size(), expected);
    }
  }
}

}  // namespace
