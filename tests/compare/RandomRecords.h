#pragma once
// Records whose every field holds a value the editors could store, picked by a seed,
// and the blocks a record is read through (for walking its rows).
#include <cstdint>
#include <random>
#include <string_view>
#include <utility>
#include <vector>

#include "data/SysExCatalogue.h"
#include "data/layout/EffectLayout.h"
#include "data/layout/FieldAccess.h"
#include "data/layout/MixLayout.h"
#include "data/layout/ProgramLayout.h"

namespace compare_test {

using Bytes = std::vector<std::uint8_t>;

struct BlockAt {
  const qs::Layout* layout;
  std::size_t offset;
};

inline std::vector<BlockAt> Blocks(qs::RecordKind kind, const std::uint8_t* r) {
  std::vector<BlockAt> out;
  switch (kind) {
    case qs::RecordKind::Program:
      out.push_back({&qs::kProgramHeader, 0});
      for (int s = 0; s < qs::kProgramSounds; ++s) {
        const std::size_t at = qs::ProgramSoundOffset(s);
        out.push_back({&qs::SoundLayout(r + at), at});
        if (qs::IsDrumSound(r + at))
          for (int d = 0; d < qs::kDrums; ++d) out.push_back({&qs::kDrum, at + qs::DrumOffset(d)});
      }
      break;
    case qs::RecordKind::Effect:
      out.push_back({&qs::EffectLayout(r), 0});
      break;
    case qs::RecordKind::Mix:
      out.push_back({&qs::kMixHeader, 0});
      for (int n = 1; n <= qs::kMixChannels; ++n) out.push_back({&qs::kMixChannel, qs::MixChannelOffset(n)});
      break;
    case qs::RecordKind::Global:
      break;
  }
  return out;
}

inline bool Editable(const qs::Field& f) {
  return f.encoding != qs::Encoding::Untouched && f.encoding != qs::Encoding::Name;
}

// drums: bit n makes sound n a drum sound; configuration: the effect's.
inline Bytes RandomRecord(qs::RecordKind kind, unsigned seed, unsigned drums = 0, int configuration = 0) {
  std::mt19937 random(seed);
  Bytes r(qs::RecordSize(kind));
  if (kind == qs::RecordKind::Program)
    for (int s = 0; s < qs::kProgramSounds; ++s)
      qs::SetSoundType(r.data() + qs::ProgramSoundOffset(s), (drums >> s) & 1u);
  if (kind == qs::RecordKind::Effect) qs::SetEffectConfiguration(r.data(), configuration);
  // Types first, so that the rows in use are those of the types chosen (a sound's
  // type and the configuration are set above).
  for (int pass = 0; pass < 2; ++pass)
    for (const BlockAt& b : Blocks(kind, r.data()))
      for (const qs::Field& f : b.layout->fields) {
        const std::string_view name = f.name;
        if (!Editable(f) || name == "Configuration" || (name == "Type" && std::string_view(f.section) == "Sound"))
          continue;
        if ((name == "Type") != (pass == 0)) continue;
        std::uint8_t* block = r.data() + b.offset;
        if (!qs::InUse(block, *b.layout, f)) continue;
        const qs::Range range = qs::RangeOf(f);
        qs::SetDisplay(block, f, std::uniform_int_distribution<int>(range.min, range.max)(random));
      }
  return r;
}

}  // namespace compare_test
