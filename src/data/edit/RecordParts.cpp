/*
 * Moves sounds, drums and effects in and out of records as Part values. Each paste checks the
 * part's kind and byte count before it writes, so a refused part leaves the record as it was.
 * Sounds and effects travel as whole blocks, while a drum goes row by row through kDrum, because
 * its block also holds bits that are not the drum's to move.
 */
#include "data/edit/RecordParts.h"

#include <algorithm>
#include <cstring>

#include "data/Constante.h"
#include "data/layout/EffectLayout.h"
#include "data/layout/FieldAccess.h"
#include "data/layout/ProgramLayout.h"

namespace qs {

namespace {

bool IsSound(int n) { return n >= 0 && n < kProgramSounds; }
bool IsDrum(int d) { return d >= 0 && d < kDrums; }

}  // namespace

Part CopySound(const std::uint8_t* program, int n) {
  // The empty part returned here fails PasteSound's size check, so it can't be pasted.
  if (!IsSound(n)) return {PartKind::Sound, {}};
  const std::uint8_t* sound = program + ProgramSoundOffset(n);
  return {PartKind::Sound, std::vector<std::uint8_t>(sound, sound + kSoundSize)};
}

bool PasteSound(std::uint8_t* program, int n, const Part& part) {
  if (part.kind != PartKind::Sound || part.bytes.size() != kSoundSize || !IsSound(n)) return false;
  std::memcpy(program + ProgramSoundOffset(n), part.bytes.data(), kSoundSize);
  return true;
}

void SwapSounds(std::uint8_t* program, int a, int b) {
  // std::swap_ranges needs ranges that don't overlap, so a sound is not swapped with itself.
  if (!IsSound(a) || !IsSound(b) || a == b) return;
  std::swap_ranges(program + ProgramSoundOffset(a), program + ProgramSoundOffset(a) + kSoundSize,
                   program + ProgramSoundOffset(b));
}

Part CopyDrum(const std::uint8_t* sound, int d) {
  Part part{PartKind::Drum, std::vector<std::uint8_t>(kDrum.size, 0)};
  if (!IsDrum(d)) return part;
  for (const Field& f : kDrum.fields)
    if (f.encoding != Encoding::Untouched) Write(part.bytes.data(), f, Read(sound + DrumOffset(d), f));
  return part;
}

bool PasteDrum(std::uint8_t* sound, int d, const Part& part) {
  if (part.kind != PartKind::Drum || part.bytes.size() != kDrum.size || !IsDrum(d) || !IsDrumSound(sound))
    return false;
  for (const Field& f : kDrum.fields)
    if (f.encoding != Encoding::Untouched) Write(sound + DrumOffset(d), f, Read(part.bytes.data(), f));
  return true;
}

Part CopyEffect(const std::uint8_t* effect) {
  return {PartKind::Effect, std::vector<std::uint8_t>(effect, effect + kEffectSize)};
}

bool PasteEffect(std::uint8_t* effect, const Part& part) {
  if (part.kind != PartKind::Effect || part.bytes.size() != kEffectSize) return false;
  // The name rows are the same under every configuration.
  std::vector<const Field*> names;
  for (const Field& f : kEffectConfigurations[0].fields)
    if (f.encoding == Encoding::Name) names.push_back(&f);
  const std::vector<std::uint8_t> name(effect, effect + kEffectSize);
  std::memcpy(effect, part.bytes.data(), kEffectSize);
  for (const Field* f : names)
    for (unsigned bit = f->at.first(); bit < f->at.end(); ++bit) {
      const std::uint8_t mask = std::uint8_t(1u << (bit % 8));
      // The name has to go back bit by bit because it ends inside a byte: its 70 bits cover bits 0
      // to 5 of byte 8, and bits 6 and 7 start the configuration, which must come from the part.
      effect[bit / 8] = std::uint8_t((effect[bit / 8] & ~mask) | (name[bit / 8] & mask));
    }
  return true;
}

}  // namespace qs
