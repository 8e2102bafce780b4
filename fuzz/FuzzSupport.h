#pragma once
// What every fuzz target shares: a check that libFuzzer sees as a crash, and a reader
// that takes the fields of a target's input from the front of the bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#define FUZZ_CHECK(cond)                                                            \
  do {                                                                              \
    if (!(cond)) {                                                                  \
      std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond); \
      std::abort();                                                                 \
    }                                                                               \
  } while (0)

namespace fuzz {

class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  bool empty() const { return pos_ >= size_; }
  std::size_t left() const { return size_ - pos_; }

  // 0 once the input is used up.
  std::uint8_t Byte() { return empty() ? 0 : data_[pos_++]; }
  std::uint16_t Word() { return std::uint16_t(Byte() | (Byte() << 8)); }

  // Up to n bytes, each its own allocation of the exact length so that the address
  // sanitizer sees a read past its end.
  std::vector<std::uint8_t> Bytes(std::size_t n) {
    n = std::min(n, left());
    std::vector<std::uint8_t> out(data_ + pos_, data_ + pos_ + n);
    pos_ += n;
    return out;
  }
  std::vector<std::uint8_t> Rest() { return Bytes(left()); }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

// Well-formed: F0, then bytes below 0x80, then one F7 as the last byte.
inline bool IsWholeMessage(const std::uint8_t* msg, std::size_t len) {
  if (len < 2 || msg[0] != 0xF0 || msg[len - 1] != 0xF7) return false;
  for (std::size_t i = 1; i + 1 < len; ++i)
    if (msg[i] & 0x80) return false;
  return true;
}

}  // namespace fuzz
