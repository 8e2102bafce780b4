#pragma once
// A point between two records of a kind: numeric fields (levels, times, tunings, notes)
// move from A's value to B's in proportion, and every field that chooses rather than
// measures (samples, types, modes, lists, switches, names, a sentinel such as "Prog",
// a gated decay against an ungated one) takes the value of the nearer end. A block that
// the two read through different layouts (a keyboard sound against a drum sound, two
// effect configurations) is the nearer end's whole. At 0 the point is A and at 100 it
// is B, byte for byte. Standard library only.
#include <cstdint>
#include <vector>

#include "data/SysExCatalogue.h"
#include "data/layout/Field.h"

namespace qs {

inline constexpr int kMorphSteps = 100;

// Whether the row's value moves between the ends (false: it takes the nearer end's).
bool MorphsSmoothly(const Field& f);

// Writes the point at percent (0..kMorphSteps, clamped) between a and b into out; each
// holds RecordSize(kind) bytes. Up to the middle (below 50) the nearer end is A.
void Morph(RecordKind kind, const std::uint8_t* a, const std::uint8_t* b, int percent,
           std::uint8_t* out);
std::vector<std::uint8_t> Morph(RecordKind kind, const std::uint8_t* a, const std::uint8_t* b,
                                int percent);

}  // namespace qs
