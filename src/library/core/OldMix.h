#pragma once
// Mixes of the format that instruments before software 2.00 send (opcode 0x04): 11
// common bytes and 16 channels of 7 bytes, 123 bytes in all. Read by converting each
// into the current mix record, so that they edit and save as current mixes.
// Standard library only.
#include <cstddef>
#include <cstdint>

namespace qs {

inline constexpr std::size_t kOldMixSize = 123;

// Writes the current 138-byte mix that old (kOldMixSize bytes) holds into mix. Every
// old field keeps its stored value; the fields the old format lacks (the channels'
// wheels, aftertouch, sustain and pedal switches, the effect program change) take the
// values factory mixes hold.
void ConvertOldMix(const std::uint8_t* old, std::uint8_t* mix);

}  // namespace qs
