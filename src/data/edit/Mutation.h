#pragma once
// Mutate: every field that takes part moves by a random amount within its row's range
// (a list picks another of its entries, as often as the amount says), except the
// fields the musician holds. The groups say which parts take part: the sounds, and
// within them pitch, filter, amplitude, envelopes, LFOs, modulation, levels, the drums'
// own settings, the samples; and the effect. A sound's type, a block's type, the
// effect configuration, the enable bits, names and untouched bits never change, nor
// does a "Hold" or an "OFF" sample. Standard library only.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <set>
#include <utility>

#include "data/SysExCatalogue.h"
#include "data/edit/SeededRandom.h"
#include "data/layout/Field.h"

namespace qs {

enum MutateGroup : unsigned {
  kMutateSound1 = 1u << 0,  // sound n: kMutateSound1 << n
  kMutatePitch = 1u << 4,
  kMutateFilter = 1u << 5,
  kMutateAmp = 1u << 6,
  kMutateEnvelopes = 1u << 7,
  kMutateLFOs = 1u << 8,
  kMutateModulation = 1u << 9,  // routes and the tracking generator
  kMutateLevels = 1u << 10,     // volume, pan, output, effect level and bus
  kMutateDrums = 1u << 11,      // a drum's tune, velocity, note, decay, mute group, range
  kMutateSamples = 1u << 12,
  kMutateEffect = 1u << 13,
};
inline constexpr unsigned kMutateAllSounds = 0xFu;
// What the menu offers, in its order, with the labels it shows.
struct MutateGroupName {
  unsigned group;
  const char* label;
};
extern const MutateGroupName kMutateGroups[14];

struct MutateSettings {
  int amount = 20;  // per cent of each row's range, 1..100
  unsigned groups = kMutateAllSounds | kMutatePitch | kMutateFilter | kMutateAmp | kMutateEnvelopes |
                    kMutateLFOs | kMutateModulation | kMutateLevels | kMutateDrums;
};

// A field of a record: its row and where the row's block starts.
struct HeldField {
  std::size_t offset = 0;
  const Field* field = nullptr;
  auto operator<=>(const HeldField&) const = default;
};
using HeldFields = std::set<HeldField>;

// The group a row of a record of that kind belongs to (0: it never takes part). Every
// row of an effect that may change belongs to kMutateEffect.
unsigned MutateGroupOf(RecordKind kind, const Field& f);

// How many samples a group of the keyboard (drum = false) or drum sample list holds;
// 0 when unknown (the sample number then takes any value of its row). groups: how many
// groups the list has (0: unknown).
struct SampleLists {
  std::function<int(bool drum, int group)> samples;
  std::function<int(bool drum)> groups;
};

// Mutates the record in place; returns how many fields changed.
int Mutate(RecordKind kind, std::uint8_t* record, const MutateSettings& settings, const HeldFields& held,
           SeededRandom& random, const SampleLists& lists = {});

// What a program editor remembers between mutations: the settings, the held fields of
// the program and of its effect, and the seed of the next mutation.
struct MutationState {
  MutateSettings settings;
  HeldFields heldProgram;
  HeldFields heldEffect;
  std::uint64_t seed = 1;
  bool used = false;    // Mutate Again repeats only what Mutate did
  bool seeded = false;  // seed was set; else the first mutation picks one
};

}  // namespace qs
