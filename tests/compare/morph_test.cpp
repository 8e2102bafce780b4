// A point between two records: the ends are the records byte for byte, numeric fields
// lie between their two values, and every field that chooses takes the nearer end's.
#include <gtest/gtest.h>

#include <algorithm>

#include "compare/RandomRecords.h"
#include "data/edit/Morph.h"

using namespace compare_test;
using qs::RecordKind;

namespace {

// Both records are of the same kind, which is what Morph and Blocks are given for either of them.
struct Pair {
  RecordKind kind;
  Bytes a, b;
};

std::vector<Pair> Pairs() {
  // Fixed seeds make a failure repeatable. In the drum masks bit 0 is sound 1, so 0b0100 is sound
  // 3 alone and 0b0101 is sounds 1 and 3. The last effect pair has two different configurations,
  // where nothing may move smoothly.
  return {
      {RecordKind::Program, RandomRecord(RecordKind::Program, 1), RandomRecord(RecordKind::Program, 2)},
      // Sound 1 a keyboard sound against a drum sound, sound 3 drums at both ends.
      {RecordKind::Program, RandomRecord(RecordKind::Program, 3, 0b0100), RandomRecord(RecordKind::Program, 4, 0b0101)},
      {RecordKind::Effect, RandomRecord(RecordKind::Effect, 5, 0, 1), RandomRecord(RecordKind::Effect, 6, 0, 1)},
      {RecordKind::Effect, RandomRecord(RecordKind::Effect, 7, 0, 4), RandomRecord(RecordKind::Effect, 8, 0, 4)},
      {RecordKind::Effect, RandomRecord(RecordKind::Effect, 9, 0, 0), RandomRecord(RecordKind::Effect, 10, 0, 3)},
      {RecordKind::Mix, RandomRecord(RecordKind::Mix, 11), RandomRecord(RecordKind::Mix, 12)},
  };
}

// Layouts are compared by address, since equal blocks point at the same shared table. The sizes
// are compared first, because std::equal with one end iterator would read past a shorter y.
bool SameLayouts(const std::vector<BlockAt>& x, const std::vector<BlockAt>& y) {
  return x.size() == y.size() &&
         std::equal(x.begin(), x.end(), y.begin(), [](const BlockAt& p, const BlockAt& q) {
           return p.layout == q.layout && p.offset == q.offset;
         });
}

}  // namespace

TEST(Morph, TheEndsAreTheTwoRecordsByteForByte) {
  for (const Pair& p : Pairs()) {
    EXPECT_EQ(qs::Morph(p.kind, p.a.data(), p.b.data(), 0), p.a);
    EXPECT_EQ(qs::Morph(p.kind, p.a.data(), p.b.data(), 100), p.b);
    // Percentages outside 0 to 100 act as the nearer limit.
    EXPECT_EQ(qs::Morph(p.kind, p.a.data(), p.b.data(), -5), p.a);
    EXPECT_EQ(qs::Morph(p.kind, p.a.data(), p.b.data(), 250), p.b);
  }
}

TEST(Morph, NumericFieldsLieBetweenAndChoicesTakeTheNearerEnd) {
  for (const Pair& p : Pairs()) {
    // 49 and 50 stand on either side of the switch.
    for (int percent : {1, 25, 49, 50, 75, 99}) {
      const Bytes out = qs::Morph(p.kind, p.a.data(), p.b.data(), percent);
      // The middle itself belongs to B: 49 takes A's choices, 50 already B's.
      const Bytes& near = percent < 50 ? p.a : p.b;
      const std::vector<BlockAt> blocks = Blocks(p.kind, out.data());
      // Sound types and the effect configuration decide which blocks a record has. They are
      // choices, so the result must have the nearer end's blocks exactly.
      EXPECT_TRUE(SameLayouts(blocks, Blocks(p.kind, near.data())));
      int moved = 0;
      for (const BlockAt& blk : blocks) {
        const std::uint8_t* o = out.data() + blk.offset;
        const std::uint8_t* a = p.a.data() + blk.offset;
        const std::uint8_t* b = p.b.data() + blk.offset;
        const std::uint8_t* n = near.data() + blk.offset;
        // Blocks the two ends read alike (a sound of one kind at both ends).
        bool alike = true;
        if (p.kind == RecordKind::Effect)
          alike = qs::EffectConfiguration(p.a.data()) == qs::EffectConfiguration(p.b.data());
        if (p.kind == RecordKind::Program && blk.offset >= qs::ProgramSoundOffset(0)) {
          // Rounds a block's offset down to its sound. A drum block lying in sound 3 gives index
          // 2, and the start of that sound is where its type is read. The header lies before the
          // first sound and stays alike.
          const std::size_t sound = qs::ProgramSoundOffset(int((blk.offset - qs::ProgramSoundOffset(0)) / qs::kSoundSize));
          alike = qs::IsDrumSound(p.a.data() + sound) == qs::IsDrumSound(p.b.data() + sound);
        }
        for (const qs::Field& f : blk.layout->fields) {
          if (!qs::InUse(o, *blk.layout, f)) continue;
          const std::string where = std::string(f.section) + " / " + f.name + " at " + std::to_string(percent);
          // A field moves only if both ends hold a plain number for it: it is in use at both,
          // neither end has a sentinel set, and a gated decay is gated at both or at neither. Any
          // other field must equal the nearer end's.
          const bool moves = alike && qs::MorphsSmoothly(f) && qs::InUse(a, *blk.layout, f) &&
                             qs::InUse(b, *blk.layout, f) && !qs::IsSentinelSet(a, f) &&
                             !qs::IsSentinelSet(b, f) &&
                             (f.encoding != qs::Encoding::GatedDecay ||
                              qs::IsGated(qs::Read(a, f)) == qs::IsGated(qs::Read(b, f)));
          if (!moves) {
            EXPECT_EQ(qs::StoredText(o, f), qs::StoredText(n, f)) << where;
            continue;
          }
          const int va = qs::GetDisplay(a, f), vb = qs::GetDisplay(b, f), v = qs::GetDisplay(o, f);
          EXPECT_GE(v, std::min(va, vb)) << where;
          EXPECT_LE(v, std::max(va, vb)) << where;
          // Two neighbouring values have no whole number between them, so 10 and 11 prove nothing
          // here, while 10 and 12 must give 11.
          if (percent == 50 && va != vb && std::abs(va - vb) > 1) {
            EXPECT_TRUE(v != va && v != vb) << where;
          }
          moved += v != qs::GetDisplay(n, f);
        }
      }
      // Two effect configurations share nothing to move.
      if (percent == 50 && (p.kind != RecordKind::Effect ||
                             qs::EffectConfiguration(p.a.data()) == qs::EffectConfiguration(p.b.data()))) {
        // Without this, a Morph that merely copied the nearer end would meet the range checks
        // above.
        EXPECT_GT(moved, 0);
      }
    }
  }
}

TEST(Morph, ASampleSwitchesAtTheMiddle) {
  // Both ends start as one record, so the two fields set below are the only ones that can differ
  // in sound 1, a keyboard sound at both ends.
  Bytes a = RandomRecord(RecordKind::Program, 1), b = a;
  const qs::Field* number = qs::FindByName(qs::kKeyboardSound, "Sound", "Sample number");
  const qs::Field* volume = qs::FindByName(qs::kKeyboardSound, "Sound", "Volume");
  ASSERT_TRUE(number && volume);
  std::uint8_t* sa = a.data() + qs::ProgramSoundOffset(0);
  std::uint8_t* sb = b.data() + qs::ProgramSoundOffset(0);
  qs::SetDisplay(sa, *number, 10);
  qs::SetDisplay(sb, *number, 90);
  qs::SetDisplay(sa, *volume, 0);
  qs::SetDisplay(sb, *volume, 98);
  // Morphs the whole program anew for each percentage and reads the field from sound 1.
  const auto at = [&](int percent, const qs::Field& f) {
    const Bytes out = qs::Morph(RecordKind::Program, a.data(), b.data(), percent);
    return qs::GetDisplay(out.data() + qs::ProgramSoundOffset(0), f);
  };
  // Going smoothly from 10 to 90 would give 49 at 49 percent. The sample number has to stay at 10
  // and then jump, as the numbers between belong to other samples.
  EXPECT_EQ(at(49, *number), 10);
  EXPECT_EQ(at(50, *number), 90);
  EXPECT_EQ(at(25, *volume), 25);  // 98 / 4 = 24.5, rounded away from A
  EXPECT_EQ(at(50, *volume), 49);
}
