#pragma once
// The parts a musician moves between programs: a sound (one 85-byte block, keyboard or
// drum, its type with it), one drum of a drum sound (the bits of its rows) and an
// effect (the whole record but its name, which belongs to the item). A copied part is
// a value; pasting it writes only the bits the part occupies.
// Standard library only.
#include <cstdint>
#include <vector>

namespace qs {

enum class PartKind : std::uint8_t { Sound, Drum, Effect };

struct Part {
  PartKind kind = PartKind::Sound;
  // Sound: the block; Drum: the drum's rows as a drum block (offsets as the drum
  // layout gives them); Effect: the record.
  std::vector<std::uint8_t> bytes;
};

// Sound n (0..3) of a program record.
Part CopySound(const std::uint8_t* program, int n);
// The whole block, type bit included; false when part is no sound or n is out of range.
bool PasteSound(std::uint8_t* program, int n, const Part& part);
// Swaps two sound blocks (a == b: nothing).
void SwapSounds(std::uint8_t* program, int a, int b);

// Drum d (0..9) of a sound block read as a drum sound.
Part CopyDrum(const std::uint8_t* sound, int d);
// Writes the drum's rows into drum d and nothing else (its untouched bit stays); false
// when the sound is no drum sound, part is no drum or d is out of range.
bool PasteDrum(std::uint8_t* sound, int d, const Part& part);

Part CopyEffect(const std::uint8_t* effect);
// Everything but the name.
bool PasteEffect(std::uint8_t* effect, const Part& part);

}  // namespace qs
