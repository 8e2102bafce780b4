#pragma once
// Records with a recognisable pattern, their names, and bank files made of them.
#include <cstdint>
#include <string>
#include <vector>

#include "data/Codec.h"
#include "data/Constante.h"
#include "data/SysExCatalogue.h"

namespace fixture {

using Bytes = std::vector<std::uint8_t>;

// A record of size bytes with a recognisable pattern (seed) and, for programs,
// effects and mixes, the given name.
inline Bytes Record(std::size_t size, std::uint8_t seed, const char* name = nullptr) {
  Bytes r(size);
  for (std::size_t i = 0; i < size; ++i) r[i] = std::uint8_t(seed * 31 + i * 7);
  if (name) {
    if (size == qs::kProgramSize) qs::EcrireNomProgram(r.data(), name);
    if (size == qs::kEffectSize) qs::EcrireNomEffect(r.data(), name);
    if (size == qs::kMixSize) qs::EcrireNomMix(r.data(), name);
  }
  return r;
}
inline Bytes Program(std::uint8_t seed, const char* name) {
  return Record(qs::kProgramSize, seed, name);
}
inline Bytes Effect(std::uint8_t seed, const char* name) {
  return Record(qs::kEffectSize, seed, name);
}
inline Bytes Mix(std::uint8_t seed, const char* name) { return Record(qs::kMixSize, seed, name); }
inline Bytes Global(std::uint8_t seed) { return Record(qs::kGlobalSize, seed); }

inline std::string ProgramName(const std::uint8_t* r) {
  char n[11];
  qs::LireNomProgram(r, n);
  return n;
}
inline std::string EffectName(const std::uint8_t* r) {
  char n[11];
  qs::LireNomEffect(r, n);
  return n;
}
inline std::string MixName(const std::uint8_t* r) {
  char n[11];
  qs::LireNomMix(r, n);
  return n;
}

// A bank file: the messages one after another.
inline Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}
inline Bytes ProgramDump(std::uint8_t n, const Bytes& p) {
  return qs::BuildProgramDump(n, p.data());
}
inline Bytes EffectDump(std::uint8_t n, const Bytes& e) { return qs::BuildEffectDump(n, e.data()); }
inline Bytes MixDump(std::uint8_t n, const Bytes& m) { return qs::BuildMixDump(n, m.data()); }
inline Bytes GlobalDump(const Bytes& g) { return qs::BuildGlobalDump(g.data()); }

// A bank as the instrument holds one: items programs, each with its program
// ("<name>n") and an effect of a name of its own ("fx n"), in the standard layout.
inline Bytes StandardBank(int programs, std::uint8_t seed, const std::string& name) {
  Bytes b;
  for (int i = 0; i < programs; ++i)
    b = Concat({b, ProgramDump(std::uint8_t(i), Program(std::uint8_t(seed + i),
                                                        (name + std::to_string(i)).c_str()))});
  for (int i = 0; i < programs; ++i)
    b = Concat({b, EffectDump(std::uint8_t(i), Effect(std::uint8_t(seed + 3 * i),
                                                      ("fx " + std::to_string(i)).c_str()))});
  return b;
}

}  // namespace fixture
