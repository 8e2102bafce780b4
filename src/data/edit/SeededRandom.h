#pragma once
// A small random source that gives the same numbers for the same seed on every
// machine (the standard distributions do not promise that), so that a mutation can be
// repeated and tested. SplitMix64.
#include <cstdint>

namespace qs {

class SeededRandom {
 public:
  explicit SeededRandom(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // 0 .. n - 1 (n >= 1).
  int Below(int n) { return n <= 1 ? 0 : int(Next() % std::uint64_t(n)); }
  // [0, 1).
  double Unit() { return double(Next() >> 11) * (1.0 / 9007199254740992.0); }

 private:
  std::uint64_t state_;
};

}  // namespace qs
