// Mutation over the layout rows: values stay within their rows' ranges, held fields and
// the fields that never take part keep their bits, the groups limit what moves, and a
// seed repeats its mutation exactly.
#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "data/edit/Mutation.h"
#include "data/layout/EffectLayout.h"
#include "data/layout/FieldAccess.h"
#include "data/layout/ProgramLayout.h"
#include "support/Records.h"

namespace {

using fixture::Bytes;

// One block of a record as the mutation walks it: where it starts and its rows.
struct Block {
  // Rows address bits relative to this offset, so the same row table serves several blocks; offset
  // and row address together identify one field.
  std::size_t offset;
  const qs::Layout* layout;
};

// The walk depends on the type bits in the record at the time of the call. A keyboard sound gives
// one block; a drum sound gives its own block followed by one for each drum, and an effect gives a
// single block at offset 0.
std::vector<Block> Blocks(qs::RecordKind kind, const std::uint8_t* record) {
  std::vector<Block> out;
  if (kind == qs::RecordKind::Effect) return {{0, &qs::EffectLayout(record)}};
  for (int n = 0; n < qs::kProgramSounds; ++n) {
    const std::size_t offset = qs::ProgramSoundOffset(n);
    if (!qs::IsDrumSound(record + offset)) {
      out.push_back({offset, &qs::kKeyboardSound});
      continue;
    }
    out.push_back({offset, &qs::kDrumSound});
    for (int d = 0; d < qs::kDrums; ++d) out.push_back({offset + qs::DrumOffset(d), &qs::kDrum});
  }
  return out;
}

// A program whose sounds 1 and 3 are drum sounds and every row holds a legal value.
Bytes LegalProgram() {
  Bytes p = fixture::Program(4, "MUTATE");
  for (int n = 0; n < 4; ++n) qs::SetSoundType(p.data() + qs::ProgramSoundOffset(n), n % 2 == 1);
  int i = 0;
  for (const Block& b : Blocks(qs::RecordKind::Program, p.data()))
    for (const qs::Field& f : b.layout->fields) {
      // Type is left alone because changing it here would make the sound's bytes belong to another
      // layout than the one being filled.
      if (f.encoding == qs::Encoding::Untouched || f.encoding == qs::Encoding::Name || std::string_view(f.name) == "Type")
        continue;
      const qs::Range r = qs::RangeOf(f);
      // The counter runs on across all rows, so neighbours get different values. In a row ranging
      // from 0 to 99, a counter of 105 stores 5.
      qs::SetDisplay(p.data() + b.offset, f, r.min + (i += 5) % (r.max - r.min + 1));
    }
  return p;
}

// Every third row that may take part is held.
qs::HeldFields EveryThird(qs::RecordKind kind, const std::uint8_t* record) {
  // The counter advances only for rows that pass both earlier tests, so the first, fourth and
  // seventh eligible rows are held, not every third row of the table.
  qs::HeldFields held;
  int i = 0;
  for (const Block& b : Blocks(kind, record))
    for (const qs::Field& f : b.layout->fields)
      if (qs::MutateGroupOf(kind, f) && qs::InUse(record + b.offset, *b.layout, f) && i++ % 3 == 0)
        held.insert({b.offset, &f});
  return held;
}

// A set sentinel counts as legal although it may lie outside the row's range. Lists and switches
// are compared by their stored number, the other encodings by their displayed value.
bool InRange(const std::uint8_t* block, const qs::Field& f) {
  if (qs::IsSentinelSet(block, f)) return true;
  const qs::Range r = qs::RangeOf(f);
  const unsigned stored = qs::Read(block, f);
  if (f.encoding == qs::Encoding::List || f.encoding == qs::Encoding::Switch) return int(stored) <= r.max;
  const int v = qs::GetDisplay(block, f);
  return v >= r.min && v <= r.max;
}

// Sets every group bit; tests clear single bits from it to exclude a group.
constexpr unsigned kEverything = ~0u;

TEST(Mutation, StaysInRangeAndNeverChangesAHeldFieldOverAmountsAndSeeds) {
  const Bytes legal = LegalProgram();
  // Unlike the legal program, this one keeps the fixture's bits in its rows, so a field may start
  // outside its range.
  Bytes patterned = fixture::Program(9, "PATTERN");
  for (int n = 0; n < 4; ++n) qs::SetSoundType(patterned.data() + qs::ProgramSoundOffset(n), n >= 2);
  // The cast gives both pointers one type; a braced list mixing const and non-const pointers would
  // not compile here.
  for (const Bytes* start : {&legal, static_cast<const Bytes*>(&patterned)})
    for (int amount : {1, 5, 25, 60, 100})
      for (std::uint64_t seed : {1u, 2u, 77u, 4096u}) {
        SCOPED_TRACE(testing::Message() << (start == &legal ? "legal" : "patterned") << " amount " << amount << " seed " << seed);
        Bytes p = *start;
        // Held fields are chosen before the mutation, from the same bytes that it will walk.
        const qs::HeldFields held = EveryThird(qs::RecordKind::Program, p.data());
        qs::SeededRandom random(seed);
        const int changed = qs::Mutate(qs::RecordKind::Program, p.data(), {amount, kEverything}, held, random);
        // Small amounts may move few fields, so a minimum count is asked for only from 25 upwards.
        if (amount >= 25) {
          EXPECT_GT(changed, 20);
        }
        // These bytes lie before the first sound and belong to no block, so the loop below would
        // not notice a change in them.
        EXPECT_EQ(Bytes(p.begin(), p.begin() + 10), Bytes(start->begin(), start->begin() + 10));
        for (const Block& b : Blocks(qs::RecordKind::Program, p.data()))
          for (const qs::Field& f : b.layout->fields) {
            const unsigned now = qs::Read(p.data() + b.offset, f);
            const unsigned was = qs::Read(start->data() + b.offset, f);
            // Held rows and rows without a group must keep their bits. Of the rest, the legal
            // start requires every field in range, while the patterned start requires it only of
            // fields that moved, since an unmoved one may have begun out of range.
            if (held.count({b.offset, &f}) || !qs::MutateGroupOf(qs::RecordKind::Program, f)) {
              EXPECT_EQ(now, was) << b.offset << " " << f.section << " " << f.name;
            } else if (start == &legal || now != was) {
              EXPECT_TRUE(InRange(p.data() + b.offset, f)) << b.offset << " " << f.section << " " << f.name << " " << now;
            }
          }
      }
}

TEST(Mutation, ASeedRepeatsItsMutationAndAnotherSeedDiffers) {
  const Bytes start = LegalProgram();
  auto mutated = [&](std::uint64_t seed) {
    // Each run gets its own copy and a new generator, so the seed is the only difference between
    // runs.
    Bytes p = start;
    qs::SeededRandom random(seed);
    qs::Mutate(qs::RecordKind::Program, p.data(), {30, kEverything}, {}, random);
    return p;
  };
  EXPECT_EQ(mutated(12), mutated(12));
  EXPECT_NE(mutated(12), mutated(13));
  EXPECT_NE(mutated(12), start);
}

// Only the filter of sound 2 takes part: nothing else moves.
TEST(Mutation, OnlyTheGroupsThatTakePartMove) {
  const Bytes start = LegalProgram();
  Bytes p = start;
  qs::SeededRandom random(5);
  // The sound bit is shifted by the zero-based sound index, so a shift of 2 selects the third
  // sound. The mask combines a sound bit with a section bit, and a field must match both to move.
  EXPECT_GT(qs::Mutate(qs::RecordKind::Program, p.data(), {100, qs::kMutateSound1 << 2 | qs::kMutateFilter}, {}, random), 3);
  for (const Block& b : Blocks(qs::RecordKind::Program, p.data()))
    for (const qs::Field& f : b.layout->fields)
      if (b.offset != qs::ProgramSoundOffset(2) || std::string_view(f.section) != "Filter") {
        EXPECT_EQ(qs::Read(p.data() + b.offset, f), qs::Read(start.data() + b.offset, f)) << b.offset << " " << f.name;
      }
  // Drums and levels of the drum sounds, and nothing of the keyboard sounds.
  p = start;
  // Clears the bits of sounds 0 and 2, the keyboard sounds of this program.
  qs::Mutate(qs::RecordKind::Program, p.data(), {100, kEverything & ~(qs::kMutateSound1 | qs::kMutateSound1 << 2)}, {}, random);
  for (int n : {0, 2})
    EXPECT_EQ(Bytes(p.begin() + long(qs::ProgramSoundOffset(n)), p.begin() + long(qs::ProgramSoundOffset(n + 1))),
              Bytes(start.begin() + long(qs::ProgramSoundOffset(n)), start.begin() + long(qs::ProgramSoundOffset(n + 1))));
}

// Samples change only when they take part, within the lists when they are known, and a
// sound without a sample stays without.
TEST(Mutation, SamplesChooseWithinTheListsAndAnOffSampleStaysOff) {
  Bytes start = LegalProgram();
  const qs::Field* number = qs::FindByName(qs::kKeyboardSound, "Sound", "Sample number");
  const qs::Field* group = qs::FindByName(qs::kKeyboardSound, "Sound", "Sample group");
  const qs::Field* drumNumber = qs::FindByName(qs::kDrum, "Drum", "Sample number");
  ASSERT_TRUE(number && group && drumNumber);
  qs::Write(start.data() + qs::ProgramSoundOffset(2), *number, 0);  // sound 3: OFF
  // The first function gives the number of samples in a group, the second the number of groups.
  // Keyboard group 2 has three samples, so its numbers run from 1 to 3; 0 means OFF.
  const qs::SampleLists lists{[](bool drum, int g) { return drum ? 3 : g + 1; }, [](bool drum) { return drum ? 2 : 5; }};
  for (std::uint64_t seed = 1; seed <= 20; ++seed) {
    Bytes p = start;
    qs::SeededRandom random(seed);
    // With the sample bit cleared, even the full amount must leave the sample numbers alone.
    qs::Mutate(qs::RecordKind::Program, p.data(), {100, kEverything & ~qs::kMutateSamples}, {}, random);
    for (int n : {0, 2})
      EXPECT_EQ(qs::Read(p.data() + qs::ProgramSoundOffset(n), *number), qs::Read(start.data() + qs::ProgramSoundOffset(n), *number));
    p = start;
    qs::Mutate(qs::RecordKind::Program, p.data(), {100, kEverything}, {}, random, lists);
    const std::uint8_t* s0 = p.data() + qs::ProgramSoundOffset(0);
    EXPECT_LT(qs::Read(s0, *group), 5u);
    EXPECT_GE(qs::Read(s0, *number), 1u);
    // The limit comes from the group as it stands after the mutation: a number valid in the old
    // group could be too high for the new one.
    EXPECT_LE(qs::Read(s0, *number), qs::Read(s0, *group) + 1);
    EXPECT_EQ(qs::Read(p.data() + qs::ProgramSoundOffset(2), *number), 0u);
    for (int d = 0; d < qs::kDrums; ++d) {
      const unsigned n = qs::Read(p.data() + qs::ProgramSoundOffset(1) + qs::DrumOffset(d), *drumNumber);
      // A drum may keep its starting number, whatever that was; a new number must be one of the
      // three listed.
      EXPECT_TRUE(n == qs::Read(start.data() + qs::ProgramSoundOffset(1) + qs::DrumOffset(d), *drumNumber) || (n >= 1 && n <= 3));
    }
  }
}

TEST(Mutation, AnEffectKeepsItsNameConfigurationAndBlockTypes) {
  for (int configuration = 0; configuration < qs::kEffectConfigurationCount; ++configuration)
    for (std::uint64_t seed : {3u, 8u}) {
      Bytes e = fixture::Effect(std::uint8_t(seed), "EFFECT");
      qs::SetEffectConfiguration(e.data(), configuration);
      // The copy is taken after the configuration is set, so later differences come from the
      // mutation alone.
      const Bytes start = e;
      const qs::HeldFields held = EveryThird(qs::RecordKind::Effect, e.data());
      qs::SeededRandom random(seed);
      EXPECT_GT(qs::Mutate(qs::RecordKind::Effect, e.data(), {50, kEverything}, held, random), 0);
      EXPECT_EQ(fixture::EffectName(e.data()), "EFFECT");
      const qs::Layout& layout = qs::EffectLayout(e.data());
      // Compares addresses, not contents: the record must still select the very table entry it was
      // set to.
      EXPECT_EQ(&layout, &qs::kEffectConfigurations[configuration]);
      for (const qs::Field& f : layout.fields) {
        // Rows of other block types read the same bits differently.
        if (!qs::InUse(e.data(), layout, f)) continue;
        const unsigned now = qs::Read(e.data(), f), was = qs::Read(start.data(), f);
        if (held.count({0, &f}) || !qs::MutateGroupOf(qs::RecordKind::Effect, f)) {
          EXPECT_EQ(now, was) << f.section << " " << f.name;
        } else if (now != was) {
          EXPECT_TRUE(InRange(e.data(), f)) << f.section << " " << f.name;
        }
      }
      // Without the effect group nothing moves.
      Bytes untouched = start;
      // Effect rows need the effect bit, so with it cleared the count is 0 even at full amount.
      EXPECT_EQ(qs::Mutate(qs::RecordKind::Effect, untouched.data(), {100, kEverything & ~qs::kMutateEffect}, {}, random), 0);
      EXPECT_EQ(untouched, start);
    }
}

}  // namespace
