// Sounds, drums and effects copied, pasted and swapped between records; every check
// reads bits placed by hand here, independently of the layout tables.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "data/edit/RecordParts.h"
#include "support/RecordBits.h"
#include "support/Records.h"

namespace {

using fixture::Bytes;
int Sound(int n) { return 10 + 85 * n; }
constexpr fixture::Bits kType{0, 0, 1};

// A program whose sound `drum` is a drum sound and the others keyboard sounds.
Bytes ProgramWithDrumAt(std::uint8_t seed, int drum) {
  Bytes p = fixture::Program(seed, "PARTS");
  for (int n = 0; n < 4; ++n) fixture::Put(p, Sound(n), kType, n == drum ? 1 : 0);
  return p;
}

// Every bit outside [first, end) is the same in a and b.
::testing::AssertionResult SameOutside(const Bytes& a, const Bytes& b, int first, int end) {
  for (int bit = 0; bit < int(a.size()) * 8; ++bit) {
    if (bit >= first && bit < end) continue;
    if (((a[std::size_t(bit / 8)] ^ b[std::size_t(bit / 8)]) >> (bit % 8)) & 1)
      return ::testing::AssertionFailure() << "bit " << bit % 8 << " of byte " << bit / 8 << " changed";
  }
  return ::testing::AssertionSuccess();
}

TEST(RecordParts, APastedSoundCarriesItsTypeIntoTheOtherKindsPlace) {
  const Bytes from = ProgramWithDrumAt(3, 1);  // sound 1 drum, sound 0 keyboard
  for (const auto& [source, target] : {std::pair{0, 2}, std::pair{1, 0}}) {
    Bytes to = ProgramWithDrumAt(9, 2);  // sound 2 drum, sound 0 keyboard
    const Bytes before = to;
    const qs::Part part = qs::CopySound(from.data(), source);
    ASSERT_TRUE(qs::PasteSound(to.data(), target, part));
    EXPECT_EQ(Bytes(to.begin() + Sound(target), to.begin() + Sound(target) + 85),
              Bytes(from.begin() + Sound(source), from.begin() + Sound(source) + 85));
    EXPECT_EQ(fixture::Get(to, Sound(target), kType), fixture::Get(from, Sound(source), kType));
    EXPECT_NE(fixture::Get(to, Sound(target), kType), fixture::Get(before, Sound(target), kType));
    EXPECT_TRUE(SameOutside(to, before, 8 * Sound(target), 8 * Sound(target + 1)));
  }
  Bytes to = ProgramWithDrumAt(9, 2);
  EXPECT_FALSE(qs::PasteSound(to.data(), 4, qs::CopySound(from.data(), 0)));
  EXPECT_FALSE(qs::PasteSound(to.data(), 0, qs::CopyEffect(fixture::Effect(1, "FX").data())));
}

TEST(RecordParts, SwappingExchangesTwoBlocksAndTwiceIsNothing) {
  const Bytes original = ProgramWithDrumAt(5, 3);
  for (int a = 0; a < 4; ++a)
    for (int b = 0; b < 4; ++b) {
      Bytes p = original;
      qs::SwapSounds(p.data(), a, b);
      EXPECT_EQ(Bytes(p.begin() + Sound(a), p.begin() + Sound(a) + 85),
                Bytes(original.begin() + Sound(b), original.begin() + Sound(b) + 85)) << a << " " << b;
      for (int n = 0; n < 4; ++n) {
        if (n == a || n == b) continue;
        EXPECT_EQ(Bytes(p.begin() + Sound(n), p.begin() + Sound(n) + 85),
                  Bytes(original.begin() + Sound(n), original.begin() + Sound(n) + 85));
      }
      EXPECT_EQ(Bytes(p.begin(), p.begin() + 10), Bytes(original.begin(), original.begin() + 10));
      qs::SwapSounds(p.data(), a, b);
      EXPECT_EQ(p, original) << a << " " << b;
    }
}

// Drum d takes bytes 8d + 1 .. 8d + 8 of its sound, but for the last bit of the
// eighth, which passes through.
TEST(RecordParts, APastedDrumLandsInItsColumnOnly) {
  const Bytes from = ProgramWithDrumAt(7, 1);
  for (const auto& [source, target] : {std::pair{0, 0}, std::pair{3, 7}, std::pair{9, 0}, std::pair{0, 9}}) {
    Bytes to = ProgramWithDrumAt(11, 2);
    const Bytes before = to;
    const qs::Part part = qs::CopyDrum(from.data() + Sound(1), source);
    ASSERT_TRUE(qs::PasteDrum(to.data() + Sound(2), target, part));
    const int first = 8 * (Sound(2) + 8 * target + 1);
    const int untouched = first + 63;
    for (int i = 0; i < 63; ++i)
      EXPECT_EQ(fixture::Get(to, 0, {0, first + i, 1}),
                fixture::Get(from, 0, {0, 8 * (Sound(1) + 8 * source + 1) + i, 1}))
          << "bit " << i << " of drum " << target;
    EXPECT_TRUE(SameOutside(to, before, first, untouched)) << source << " -> " << target;
  }
  // Only into a drum sound, only a drum, only drums 0..9.
  Bytes to = ProgramWithDrumAt(11, 2);
  const Bytes before = to;
  const qs::Part drum = qs::CopyDrum(from.data() + Sound(1), 2);
  EXPECT_FALSE(qs::PasteDrum(to.data() + Sound(0), 2, drum));
  EXPECT_FALSE(qs::PasteDrum(to.data() + Sound(2), 10, drum));
  EXPECT_FALSE(qs::PasteDrum(to.data() + Sound(2), 2, qs::CopySound(from.data(), 1)));
  EXPECT_EQ(to, before);
}

TEST(RecordParts, APastedEffectKeepsTheTargetsName) {
  const Bytes from = fixture::Effect(4, "SOURCE");
  Bytes to = fixture::Effect(8, "TARGET");
  ASSERT_TRUE(qs::PasteEffect(to.data(), qs::CopyEffect(from.data())));
  EXPECT_EQ(fixture::EffectName(to.data()), "TARGET");
  EXPECT_TRUE(SameOutside(to, from, 0, 70));  // the name: ten 7-bit characters from bit 0
  EXPECT_FALSE(qs::PasteEffect(to.data(), qs::CopySound(fixture::Program(1, "P").data(), 0)));
}

}  // namespace
