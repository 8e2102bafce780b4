#pragma once
// A model of the QS: a user bank of 128 programs, 128 effects, 100 mixes and a
// global set, plus the program, effect and mix edit buffers. It stores every dump
// it receives and answers every request from its memory, as the instrument does.
// Standard library only.
#include <array>
#include <cstdint>
#include <vector>

#include "data/Constante.h"

namespace qs {

class VirtualQS {
 public:
  using Program = std::array<std::uint8_t, kProgramSize>;
  using Effect = std::array<std::uint8_t, kEffectSize>;
  using Mix = std::array<std::uint8_t, kMixSize>;
  using Global = std::array<std::uint8_t, kGlobalSize>;

  VirtualQS();  // a bank of its own with distinct names

  // Handles one whole message (F0 .. F7) and returns the replies it sends, each a
  // whole message, in order (empty for a dump or an unknown message).
  std::vector<std::vector<std::uint8_t>> Handle(const std::uint8_t* msg, std::size_t len);

  std::array<Program, kUserPrograms> programs{};
  std::array<Effect, kUserEffects> effects{};
  std::array<Mix, kUserMixes> mixes{};
  Global global{};
  Program programEdit{};
  Effect effectEdit{};
  Mix mixEdit{};
};

}  // namespace qs
