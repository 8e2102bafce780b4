#include "library/core/OldMix.h"

#include <cstring>

#include "data/Codec.h"
#include "data/Constante.h"

namespace qs {

namespace {

// A field's place, as the bit of its least significant bit counted from the start
// of the record (or of the channel), in the old and in the current layout.
struct Move {
  unsigned from, to, width;
  unsigned toWidth = 0;  // when wider than the old field
};

constexpr unsigned kNameCharacters = 10;
constexpr Move kHeaderMoves[] = {
    {9, 1, 4},  // effect channel
};
constexpr unsigned kOldNameBit = 13, kNameBit = 5, kNameCharBits = 7;

constexpr unsigned kOldHeaderBytes = 11, kOldChannelBytes = 7;
constexpr unsigned kHeaderBytes = 10, kChannelBytes = 8, kChannels = 16;
constexpr Move kChannelMoves[] = {
    {0, 0, 7},    // program number
    {7, 7, 1, 4},  // program type: one bit then, four now
    {8, 11, 1},   // enable
    {9, 12, 7},   // volume
    {16, 19, 3},  // pan
    {19, 22, 2},  // output
    {21, 24, 7},  // effect level
    {28, 31, 3},  // effect bus
    {31, 34, 3},  // pitch octave
    {34, 37, 5},  // pitch semitone
    {39, 42, 7},  // keyboard low note
    {46, 49, 7},  // keyboard high note
    {53, 56, 1},  // MIDI in
    {54, 57, 1},  // MIDI out
    {55, 58, 1},  // keyboard
};

// What the old format has no field for: the channels let their wheels, aftertouch,
// sustain pedal and pedals/controllers through, and the effect follows no program
// change, as in factory mixes.
struct Value {
  unsigned bit, width, value;
};
constexpr Value kHeaderValues[] = {{0, 1, 0}};  // effect MIDI program change
constexpr Value kChannelValues[] = {{59, 1, 1}, {60, 1, 1}, {61, 1, 1}, {62, 1, 1}};

unsigned Get(const std::uint8_t* r, unsigned bit, unsigned width) {
  return GetValeur(r, std::uint8_t(bit / 8), std::uint8_t(bit % 8), std::uint8_t(width));
}

void Set(std::uint8_t* r, unsigned bit, unsigned width, unsigned value) {
  SetValeur(r, std::uint8_t(bit / 8), std::uint8_t(bit % 8), std::uint8_t(width), std::uint8_t(value));
}

}  // namespace

void ConvertOldMix(const std::uint8_t* old, std::uint8_t* mix) {
  std::memset(mix, 0, kMixSize);
  for (const Move& m : kHeaderMoves) Set(mix, m.to, m.width, Get(old, m.from, m.width));
  for (unsigned i = 0; i < kNameCharacters; ++i)
    Set(mix, kNameBit + kNameCharBits * i, kNameCharBits,
        Get(old, kOldNameBit + kNameCharBits * i, kNameCharBits));
  for (const Value& v : kHeaderValues) Set(mix, v.bit, v.width, v.value);
  for (unsigned c = 0; c < kChannels; ++c) {
    const unsigned from = (kOldHeaderBytes + kOldChannelBytes * c) * 8;
    const unsigned to = (kHeaderBytes + kChannelBytes * c) * 8;
    for (const Move& m : kChannelMoves)
      Set(mix, to + m.to, m.toWidth ? m.toWidth : m.width, Get(old, from + m.from, m.width));
    for (const Value& v : kChannelValues) Set(mix, to + v.bit, v.width, v.value);
  }
}

}  // namespace qs
