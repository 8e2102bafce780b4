#pragma once
// Fields of a record written out by hand in the tests, independently of the editors'
// tables: width bits from bit `bit` of byte `byte` of a block starting at `base`, least
// significant bit first. And a pattern of set bits, so that a write that spills shows.
#include <cstddef>
#include <cstdint>

namespace fixture {

struct Bits {
  int byte, bit, width;
};

template <class Record>
unsigned Get(const Record& r, int base, Bits b) {
  unsigned v = 0;
  for (int i = 0; i < b.width; ++i) {
    const int pos = 8 * (base + b.byte) + b.bit + i;
    v |= unsigned((r[std::size_t(pos / 8)] >> (pos % 8)) & 1) << i;
  }
  return v;
}

template <class Record>
void Put(Record& r, int base, Bits b, unsigned v) {
  for (int i = 0; i < b.width; ++i) {
    const int pos = 8 * (base + b.byte) + b.bit + i;
    auto& byte = r[std::size_t(pos / 8)];
    byte = std::uint8_t((byte & ~(1 << (pos % 8))) | (((v >> i) & 1) << (pos % 8)));
  }
}

// Bits set everywhere (the record keeps its size).
template <class Record>
void FillSpillPattern(Record& r) {
  for (std::size_t i = 0; i < r.size(); ++i) r[i] = std::uint8_t(0x5A ^ (i * 37));
}

}  // namespace fixture
