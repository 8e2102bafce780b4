#pragma once
// Records for the export tests, built through the layout rows: programs with keyboard
// and drum sounds in use, effects of a given configuration, mixes whose channels play
// user and preset programs.
#include <string>
#include <vector>

#include "data/Codec.h"
#include "data/Constante.h"
#include "data/SysExCatalogue.h"
#include "data/layout/EffectLayout.h"
#include "data/layout/FieldAccess.h"
#include "data/layout/MixLayout.h"
#include "data/layout/ProgramLayout.h"
#include "library/core/BankFile.h"

namespace exportfixture {

using Bytes = std::vector<std::uint8_t>;

inline void Set(std::uint8_t* block, const qs::Layout& layout, const char* section,
                const char* name, unsigned value) {
  qs::Write(block, *qs::FindByName(layout, section, name), value);
}

// Sound 1 plays sample `sample` of keyboard group `group`; with drums, sound 2 is a
// drum sound whose first two drums play drum group 0 samples 1 and 2.
inline Bytes Program(const char* name, int group, int sample, bool drums = false) {
  Bytes p(qs::kProgramSize, 0);
  qs::EcrireNomProgram(p.data(), name);
  std::uint8_t* s1 = p.data() + qs::ProgramSoundOffset(0);
  qs::SetSoundType(s1, false);
  Set(s1, qs::kKeyboardSound, "Sound", "Sample group", unsigned(group));
  Set(s1, qs::kKeyboardSound, "Sound", "Sample number", unsigned(sample));
  Set(s1, qs::kKeyboardSound, "Sound", "Enable", 1);
  if (drums) {
    std::uint8_t* s2 = p.data() + qs::ProgramSoundOffset(1);
    qs::SetSoundType(s2, true);
    Set(s2, qs::kDrumSound, "Sound", "Enable", 1);
    for (int d = 0; d < 2; ++d)
      Set(s2 + qs::DrumOffset(d), qs::kDrum, "Drum", "Sample number", unsigned(d + 1));
  }
  return p;
}

inline Bytes Effect(const char* name, int configuration) {
  Bytes e(qs::kEffectSize, 0);
  qs::EcrireNomEffect(e.data(), name);
  qs::SetEffectConfiguration(e.data(), configuration);
  return e;
}

struct Channel {
  int channel;  // 1..16
  int bank;
  int program;
  bool enabled = true;
};
inline Bytes Mix(const char* name, std::initializer_list<Channel> channels) {
  Bytes m(qs::kMixSize, 0);
  qs::EcrireNomMix(m.data(), name);
  for (const Channel& c : channels) {
    std::uint8_t* block = m.data() + qs::MixChannelOffset(c.channel);
    Set(block, qs::kMixChannel, "Channel", "Program number", unsigned(c.program));
    Set(block, qs::kMixChannel, "Channel", "Bank", unsigned(c.bank));
    Set(block, qs::kMixChannel, "Channel", "Program enabled", c.enabled ? 1u : 0u);
  }
  return m;
}

// A bank of eight program items (item 5 without its effect), and three mixes: mix 0
// plays user programs 3 and 1 and a preset, mix 1 user program 3 again and user
// program 20 (which the bank does not hold), mix 2 only presets.
struct Bank {
  std::vector<Bytes> programs, effects, mixes;
  Bank() {
    const char* names[] = {"PureStereo", "Rave Knave", "AntiquePno", "DarkClascl",
                           "Fat Roadz", "Whirl Lee", "Mars E Pno", "TineString"};
    for (int i = 0; i < 8; ++i) {
      programs.push_back(Program(names[i], i % 3, i + 1, i == 3));
      effects.push_back(i == 5 ? Bytes{} : Effect(names[i], i % 5));
    }
    mixes.push_back(Mix("Song One", {{1, 0, 3}, {2, 0, 1}, {3, 1, 5}, {4, 0, 6, false}}));
    mixes.push_back(Mix("Song Two", {{1, 0, 3}, {10, 0, 20}}));
    mixes.push_back(Mix("Presets", {{1, 2, 0}, {2, 4, 127}}));
  }
  // As a bank file: program dumps, effect dumps, mix dumps.
  Bytes File() const {
    Bytes out;
    auto add = [&out](const qs::SysExMessage& m) { out.insert(out.end(), m.begin(), m.end()); };
    for (std::size_t i = 0; i < programs.size(); ++i) add(qs::BuildProgramDump(std::uint8_t(i), programs[i].data()));
    for (std::size_t i = 0; i < effects.size(); ++i)
      if (!effects[i].empty()) add(qs::BuildEffectDump(std::uint8_t(i), effects[i].data()));
    for (std::size_t i = 0; i < mixes.size(); ++i) add(qs::BuildMixDump(std::uint8_t(i), mixes[i].data()));
    return out;
  }
  qs::BankContents Contents() const {
    qs::BankContents c;
    for (std::size_t i = 0; i < programs.size(); ++i)
      c.programs.push_back({programs[i].data(), effects[i].empty() ? nullptr : effects[i].data()});
    for (const Bytes& m : mixes) c.mixes.push_back(m.data());
    return c;
  }
};

}  // namespace exportfixture
