#pragma once
// Mix channel bytes written and read straight from the channel blocks (program number
// in byte 0 bits 0-6, bank in byte 0 bit 7 and byte 1 bits 0-2, enabled in byte 1
// bit 3), and a small library of four programs and two mixes that use them.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "support/Records.h"

namespace fixture {

inline std::uint8_t* ChannelBlock(std::uint8_t* mix, int channel) { return mix + 2 + 8 * channel; }

// bank -1: the channel disabled.
inline void SetChannel(std::uint8_t* mix, int channel, int bank, int program) {
  std::uint8_t* b = ChannelBlock(mix, channel);
  if (bank < 0) {
    b[1] = std::uint8_t(b[1] & ~0x08);
    return;
  }
  b[0] = std::uint8_t((program & 0x7F) | ((bank & 1) << 7));
  b[1] = std::uint8_t((b[1] & ~0x0F) | ((bank >> 1) & 7) | 0x08);
}

// The channels that play a program, "1:U3 2:P1.4" (U: user bank slot; P: bank.program);
// disabled channels are left out.
inline std::string Channels(const std::uint8_t* mix) {
  std::string out;
  for (int c = 1; c <= 16; ++c) {
    const std::uint8_t* b = mix + 2 + 8 * c;
    if (!(b[1] & 0x08)) continue;
    const int bank = (b[0] >> 7) | ((b[1] & 7) << 1);
    const int program = b[0] & 0x7F;
    if (!out.empty()) out += ' ';
    out += std::to_string(c) + ":" +
           (bank == 0 ? "U" + std::to_string(program) : "P" + std::to_string(bank) + "." + std::to_string(program));
  }
  return out;
}

// Programs Alpha, Bravo, Charlie, Delta at user slots 0-3 (the first two with an
// effect); mix "Song One" plays 1:U1 2:U3 3:P1.1 4:U2, mix "Song Two" 1:U0 5:U3 6:U9.
inline Bytes SongMix(const char* name, std::initializer_list<std::array<int, 3>> channels) {
  Bytes mix(qs::kMixSize, 0);
  qs::EcrireNomMix(mix.data(), name);
  for (const auto& [channel, bank, program] : channels) SetChannel(mix.data(), channel, bank, program);
  return mix;
}
inline Bytes SongBank() {
  const char* names[] = {"Alpha", "Bravo", "Charlie", "Delta"};
  Bytes bank;
  for (int i = 0; i < 4; ++i) {
    const Bytes p = Program(std::uint8_t(i + 1), names[i]);
    const qs::SysExMessage m = qs::BuildProgramDump(std::uint8_t(i), p.data());
    bank.insert(bank.end(), m.begin(), m.end());
  }
  for (int i = 0; i < 2; ++i) {
    const Bytes e = Effect(std::uint8_t(i + 1), names[i]);
    const qs::SysExMessage m = qs::BuildEffectDump(std::uint8_t(i), e.data());
    bank.insert(bank.end(), m.begin(), m.end());
  }
  const Bytes one = SongMix("Song One", {{1, 0, 1}, {2, 0, 3}, {3, 1, 1}, {4, 0, 2}});
  const Bytes two = SongMix("Song Two", {{1, 0, 0}, {5, 0, 3}, {6, 0, 9}});
  for (int i = 0; i < 2; ++i) {
    const qs::SysExMessage m = qs::BuildMixDump(std::uint8_t(i), (i == 0 ? one : two).data());
    bank.insert(bank.end(), m.begin(), m.end());
  }
  return bank;
}

}  // namespace fixture
