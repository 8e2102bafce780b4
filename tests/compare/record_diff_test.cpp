// What differs between two records: nothing for a record and itself, exactly the
// fields changed between two known programs, grouped as the instrument's blocks.
#include <gtest/gtest.h>

#include <algorithm>

#include "compare/RandomRecords.h"
#include "data/Codec.h"
#include "data/edit/RecordDiff.h"

using namespace compare_test;
using qs::RecordKind;

namespace {

// One row of a diff with its group's name beside it. The defaulted equality lets whole lists be
// compared in one expectation.
struct Listed {
  std::string group, label, a, b;
  bool operator==(const Listed&) const = default;
};
// Repeats the group's name on each of its rows, so that a row in the wrong group or out of order
// fails the comparison.
std::vector<Listed> Rows(const qs::RecordDiff& d) {
  std::vector<Listed> out;
  for (const qs::DiffGroup& g : d.groups)
    for (const qs::DiffRow& r : g.rows) out.push_back({g.name, r.label, r.a, r.b});
  return out;
}
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// Listed. Without it a failed comparison would print raw bytes.
void PrintTo(const Listed& l, std::ostream* os) { *os << l.group << " | " << l.label << " | " << l.a << " | " << l.b; }

// Reports the section and name that weren't found, so that a renamed field isn't mistaken for a
// wrong diff.
const qs::Field& Row(const qs::Layout& l, const char* section, const char* name) {
  const qs::Field* f = qs::FindByName(l, section, name);
  EXPECT_NE(f, nullptr) << section << " / " << name;
  return *f;
}

}  // namespace

TEST(RecordDiff, ARecordAgainstItselfDiffersInNothing) {
  for (unsigned seed : {1u, 2u, 3u}) {
    // No drum sounds, sounds 1 and 3, then all four, each against every effect configuration, so
    // that both sound layouts and all effect layouts are walked.
    for (unsigned drums : {0u, 0b0101u, 0b1111u}) {
      const Bytes p = RandomRecord(RecordKind::Program, seed, drums);
      for (int c = 0; c < qs::kEffectConfigurationCount; ++c) {
        const Bytes e = RandomRecord(RecordKind::Effect, seed, 0, c);
        EXPECT_TRUE(qs::DiffProgramItems(p.data(), e.data(), p.data(), e.data()).empty());
      }
    }
    const Bytes m = RandomRecord(RecordKind::Mix, seed);
    EXPECT_TRUE(qs::DiffRecords(RecordKind::Mix, m.data(), m.data()).empty());
    EXPECT_TRUE(qs::DiffText(qs::DiffRecords(RecordKind::Mix, m.data(), m.data())).empty());
  }
}

TEST(RecordDiff, TwoKnownProgramsListExactlyTheirDifferingFieldsByBlock) {
  Bytes a = RandomRecord(RecordKind::Program, 7, 0b0100);  // sound 3 is a drum sound
  Bytes ea = RandomRecord(RecordKind::Effect, 7, 0, 0);
  qs::EcrireNomProgram(a.data(), "Alpha");
  // B is copied once A has its name. Every difference from here on is made on purpose, which is
  // what lets the list below be exact.
  Bytes b = a, eb = ea;
  qs::EcrireNomProgram(b.data(), "Beta");
  const qs::Field& frequency = Row(qs::kKeyboardSound, "Filter", "Frequency");
  std::uint8_t* s2a = a.data() + qs::ProgramSoundOffset(1);
  std::uint8_t* s2b = b.data() + qs::ProgramSoundOffset(1);
  qs::SetDisplay(s2a, frequency, 10);
  qs::SetDisplay(s2b, frequency, 90);
  const qs::Field& volume = Row(qs::kDrum, "Drum", "Volume");
  // A drum's block lies inside its sound, so its address is the sound's offset plus the drum's.
  // Both indexes count from 0: 2 and 3 are sound 3 and drum 4.
  std::uint8_t* d4a = a.data() + qs::ProgramSoundOffset(2) + qs::DrumOffset(3);
  std::uint8_t* d4b = b.data() + qs::ProgramSoundOffset(2) + qs::DrumOffset(3);
  qs::SetDisplay(d4a, volume, 3);
  qs::SetDisplay(d4b, volume, 30);
  const qs::Layout& reverb = qs::EffectLayout(ea.data());
  const qs::Field* decay = nullptr;
  // An effect layout may hold rows that the chosen configuration doesn't use, so the name alone
  // isn't enough. If several match, the last one is taken.
  for (const qs::Field& f : reverb.fields)
    if (std::string_view(f.name) == "Decay" && qs::InUse(ea.data(), reverb, f)) decay = &f;
  ASSERT_NE(decay, nullptr);
  // The two ends of the field's range are sure to differ, whatever the seed had put there.
  qs::SetDisplay(ea.data(), *decay, decay->min);
  qs::SetDisplay(eb.data(), *decay, decay->max);

  const qs::RecordDiff d = qs::DiffProgramItems(a.data(), ea.data(), b.data(), eb.data());
  const std::string effectGroup = std::string("Effect / ") + decay->section;
  const std::vector<Listed> want = {
      {"Program", "Name", "Alpha", "Beta"},
      {"Sound 2", "Filter / Frequency", qs::DisplayText(s2a, frequency), qs::DisplayText(s2b, frequency)},
      {"Sound 3 / Drum 4", "Volume", "3", "30"},
      {effectGroup, "Decay", qs::DisplayText(ea.data(), *decay), qs::DisplayText(eb.data(), *decay)},
  };
  EXPECT_EQ(Rows(d), want);
  EXPECT_EQ(d.Count(), 4u);
  ASSERT_EQ(d.groups.size(), 4u);
  // Rows count sounds and drums from 0 although the group names count from 1. The offset is the
  // start of the drum's block, not the place of the field in it.
  EXPECT_EQ(d.groups[1].rows[0].sound, 1);
  EXPECT_EQ(d.groups[2].rows[0].drum, 3);
  EXPECT_EQ(d.groups[2].rows[0].offset, qs::ProgramSoundOffset(2) + qs::DrumOffset(3));
  EXPECT_EQ(d.groups[3].rows[0].kind, RecordKind::Effect);
  // In the text each group is a heading with its count, followed by its rows indented by two
  // spaces.
  EXPECT_EQ(qs::DiffText(d).front(), "Program: 1 field");
  EXPECT_EQ(qs::DiffText(d)[1], "  Name: Alpha -> Beta");
}

TEST(RecordDiff, ASoundOfAnotherKindListsItsTypeAndTheRowsEachSideAloneUses) {
  const Bytes a = RandomRecord(RecordKind::Program, 3, 0b0000);
  Bytes b = a;
  // Changing the type makes the same sound be read through the other layout, so rows appear that
  // only one side has.
  qs::SetSoundType(b.data() + qs::ProgramSoundOffset(0), true);
  const qs::RecordDiff d = qs::DiffRecords(RecordKind::Program, a.data(), b.data());
  ASSERT_FALSE(d.empty());
  // The program's header is equal on both sides and gets no group, which puts Sound 1 first.
  const qs::DiffGroup& sound = d.groups.front();
  EXPECT_EQ(sound.name, "Sound 1");
  EXPECT_EQ(sound.rows.front().label, "Sound / Type");
  EXPECT_EQ(sound.rows.front().a, "Keyboard");
  EXPECT_EQ(sound.rows.front().b, "Drum");
  for (const qs::DiffRow& r : sound.rows) {
    // A row may be one-sided only if the other layout has no field of that section and name. A
    // field known to both has to be compared as one row.
    if (!r.inB) {
      EXPECT_EQ(qs::FindByName(qs::kDrumSound, r.field->section, r.field->name), nullptr) << r.label;
    }
    if (!r.inA) {
      EXPECT_EQ(qs::FindByName(qs::kKeyboardSound, r.field->section, r.field->name), nullptr) << r.label;
    }
  }
  // The ten drums exist on B's side only.
  int drumGroups = 0;
  // Searching backwards from position 0 matches only at the start. The prefix ends in "Drum " so
  // that the sound's own group isn't counted.
  for (const qs::DiffGroup& g : d.groups)
    if (g.name.rfind("Sound 1 / Drum ", 0) == 0) {
      ++drumGroups;
      for (const qs::DiffRow& r : g.rows) EXPECT_TRUE(!r.inA && r.inB && r.a.empty()) << g.name << r.label;
    }
  EXPECT_EQ(drumGroups, qs::kDrums);
  // A row leaves the unused side empty, while the text version writes the kNotInUse wording there.
  const std::vector<std::string> text = qs::DiffText(d);
  EXPECT_TRUE(std::any_of(text.begin(), text.end(), [](const std::string& line) {
    return line.find(qs::kNotInUse) != std::string::npos;
  }));
}

TEST(RecordDiff, MixesByChannelAndAMissingEffectListsEveryFieldOfTheOther) {
  const Bytes a = RandomRecord(RecordKind::Mix, 4);
  Bytes b = a;
  const qs::Field& volume = Row(qs::kMixChannel, "Channel", "Volume");
  // Mix channels count from 1, so 5 is passed as it is, unlike the sounds and drums.
  std::uint8_t* c5 = b.data() + qs::MixChannelOffset(5);
  // Picks a value that is sure to differ: 1 if the volume is 0, otherwise 0.
  qs::SetDisplay(c5, volume, qs::GetDisplay(c5, volume) == 0 ? 1 : 0);
  const std::vector<Listed> want = {
      {"Channel 5", "Volume", qs::DisplayText(a.data() + qs::MixChannelOffset(5), volume), qs::DisplayText(c5, volume)}};
  EXPECT_EQ(Rows(qs::DiffRecords(RecordKind::Mix, a.data(), b.data())), want);

  const Bytes p = RandomRecord(RecordKind::Program, 4);
  const Bytes e = RandomRecord(RecordKind::Effect, 4, 0, 2);
  // A null effect stands for a program without one. The program is the same on both sides, so
  // every row has to come from the effect.
  const qs::RecordDiff d = qs::DiffProgramItems(p.data(), e.data(), p.data(), nullptr);
  std::size_t inUse = 0;
  // Counts what the diff should list: the fields that the effect's configuration uses, names
  // included, but not the Untouched ones.
  for (const qs::Field& f : qs::EffectLayout(e.data()).fields)
    inUse += f.encoding != qs::Encoding::Untouched && qs::InUse(e.data(), qs::EffectLayout(e.data()), f);
  EXPECT_EQ(d.Count(), inUse);
  for (const qs::DiffGroup& g : d.groups) {
    EXPECT_EQ(g.name.rfind("Effect", 0), 0u) << g.name;
    for (const qs::DiffRow& r : g.rows) EXPECT_TRUE(r.inA && !r.inB);
  }
}
