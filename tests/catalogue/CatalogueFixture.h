#pragma once
// Bank files for the catalogue's tests and benchmarks, made from patterned records
// with names from the shipped program list. Each program's sound 1 plays a chosen
// sample; its other sounds are off, so that what it plays is known.
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "data/BankListFile.h"
#include "data/Codec.h"
#include "data/Constante.h"
#include "data/SysExCatalogue.h"
#include "data/layout/FieldAccess.h"
#include "data/layout/ProgramLayout.h"

namespace catalogue_fixture {

using Bytes = std::vector<std::uint8_t>;

struct Sample {
  bool drum = false;  // sound 1 is a drum sound (its drums play group/number)
  int group = 0;      // 0 is Piano in the keyboard list
  int number = 1;
};

inline Bytes Pattern(std::size_t size, unsigned seed) {
  Bytes r(size);
  std::uint32_t x = seed * 2654435761u + 12345u;
  for (std::size_t i = 0; i < size; ++i) {
    x = x * 1103515245u + 12345u;
    r[i] = std::uint8_t(x >> 16);
  }
  return r;
}

inline Bytes Program(unsigned seed, const std::string& name, Sample sample = {}) {
  Bytes p = Pattern(qs::kProgramSize, seed);
  for (int s = 0; s < qs::kProgramSounds; ++s) {
    std::uint8_t* sound = p.data() + qs::ProgramSoundOffset(s);
    qs::SetSoundType(sound, s == 0 && sample.drum);
    const qs::Layout& layout = qs::SoundLayout(sound);
    qs::Write(sound, *qs::FindByName(layout, "Sound", "Enable"), s == 0 ? 1 : 0);
    if (s != 0) continue;
    if (sample.drum) {
      for (int d = 0; d < qs::kDrums; ++d) {
        std::uint8_t* drum = sound + qs::DrumOffset(d);
        qs::Write(drum, *qs::FindByName(qs::kDrum, "Drum", "Sample group"), unsigned(sample.group));
        qs::Write(drum, *qs::FindByName(qs::kDrum, "Drum", "Sample number"), unsigned(sample.number));
      }
    } else {
      qs::Write(sound, *qs::FindByName(layout, "Sound", "Sample group"), unsigned(sample.group));
      qs::Write(sound, *qs::FindByName(layout, "Sound", "Sample number"), unsigned(sample.number));
    }
  }
  qs::EcrireNomProgram(p.data(), name.c_str());
  return p;
}

inline Bytes Effect(unsigned seed, const std::string& name) {
  Bytes e = Pattern(qs::kEffectSize, seed);
  qs::EcrireNomEffect(e.data(), name.c_str());
  return e;
}

inline Bytes Mix(unsigned seed, const std::string& name) {
  Bytes m = Pattern(qs::kMixSize, seed);
  qs::EcrireNomMix(m.data(), name.c_str());
  return m;
}

struct Bank {
  std::vector<Bytes> programs, effects, mixes, globals;  // effects pair with programs by position
};

inline Bytes BankBytes(const Bank& b) {
  Bytes out;
  auto append = [&out](const qs::SysExMessage& m) { out.insert(out.end(), m.begin(), m.end()); };
  for (std::size_t i = 0; i < b.programs.size(); ++i) append(qs::BuildProgramDump(std::uint8_t(i), b.programs[i].data()));
  for (std::size_t i = 0; i < b.effects.size(); ++i) append(qs::BuildEffectDump(std::uint8_t(i), b.effects[i].data()));
  for (std::size_t i = 0; i < b.mixes.size(); ++i) append(qs::BuildMixDump(std::uint8_t(i), b.mixes[i].data()));
  for (const Bytes& g : b.globals) append(qs::BuildGlobalDump(g.data()));
  return out;
}

inline bool WriteFile(const std::string& path, const Bytes& bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return bool(f);
}

// The program names of the shipped list (beside the binaries), every bank's entries.
inline std::vector<std::string> ShippedNames() {
  std::vector<std::string> names;
  for (const qs::BankGroup& g : qs::ReadBankListFile("QS_ProgramBank").groups)
    names.insert(names.end(), g.entries.begin(), g.entries.end());
  if (names.empty()) names = {"Grand Pno", "Warm Pad", "Bass Drop"};
  return names;
}

// A bank of count programs (seeds first..first+count-1), the first half with effects,
// named from the shipped list; seeds repeat across files, so files share records.
inline Bank PatternedBank(unsigned first, int count, const std::vector<std::string>& names) {
  Bank b;
  for (int i = 0; i < count; ++i) {
    const unsigned seed = first + unsigned(i);
    const Sample sample{false, int(seed % 9), int(seed % 7) + 1};
    b.programs.push_back(Program(seed, names[seed % names.size()], sample));
    if (i < count / 2) b.effects.push_back(Effect(seed, names[(seed + 7) % names.size()]));
  }
  return b;
}

}  // namespace catalogue_fixture
