#pragma once
// A small bank file made with our own codec: named programs (the first ones with an
// effect), named mixes and one global set, in the order Tonaric saves them.
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "data/Codec.h"
#include "data/SysExCatalogue.h"

namespace desktop_test {

struct BankContents {
  std::vector<std::string> programs{"Grand Pno", "Warm Pad", "Bass Drop"};
  std::size_t effects = 2;  // the first programs carry an effect
  std::vector<std::string> mixes{"Live Set", "Studio"};
  bool global = true;
};

// A whole bank: 128 named programs, each with its effect, 100 named mixes and the
// global set.
inline BankContents FullBank() {
  BankContents full;
  full.programs.clear();
  for (int i = 0; i < 128; ++i) full.programs.push_back("Prog " + std::to_string(i));
  full.effects = 128;
  full.mixes.clear();
  for (int i = 0; i < 100; ++i) full.mixes.push_back("Mix " + std::to_string(i));
  return full;
}

inline std::vector<std::uint8_t> MakeBank(const BankContents& c = {}) {
  std::vector<std::uint8_t> bank;
  auto append = [&](const qs::SysExMessage& m) { bank.insert(bank.end(), m.begin(), m.end()); };
  for (std::size_t i = 0; i < c.programs.size(); ++i) {
    std::vector<std::uint8_t> program(qs::kProgramSize, 0);
    qs::EcrireNomProgram(program.data(), c.programs[i].c_str());
    append(qs::BuildProgramDump(std::uint8_t(i), program.data()));
  }
  for (std::size_t i = 0; i < c.effects && i < c.programs.size(); ++i) {
    std::vector<std::uint8_t> effect(qs::kEffectSize, 0);
    qs::EcrireNomEffect(effect.data(), ("Fx " + c.programs[i]).substr(0, 10).c_str());
    append(qs::BuildEffectDump(std::uint8_t(i), effect.data()));
  }
  for (std::size_t i = 0; i < c.mixes.size(); ++i) {
    std::vector<std::uint8_t> mix(qs::kMixSize, 0);
    qs::EcrireNomMix(mix.data(), c.mixes[i].c_str());
    append(qs::BuildMixDump(std::uint8_t(i), mix.data()));
  }
  if (c.global) {
    std::vector<std::uint8_t> global(qs::kGlobalSize, 0);
    append(qs::BuildGlobalDump(global.data()));
  }
  return bank;
}

inline bool WriteBank(const std::string& path, const BankContents& c = {}) {
  const std::vector<std::uint8_t> bank = MakeBank(c);
  std::ofstream f(path, std::ios::binary);
  f.write(reinterpret_cast<const char*>(bank.data()), std::streamsize(bank.size()));
  return bool(f);
}

}  // namespace desktop_test
