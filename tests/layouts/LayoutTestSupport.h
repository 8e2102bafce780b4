#pragma once
// Helpers shared by the layout tests: rows by name, which bits of a block an edit
// changed.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

#include "data/layout/FieldAccess.h"

namespace layout_test {

// The row of that section and name; a missing row fails the test.
inline const qs::Field& Row(const qs::Layout& l, const char* section, const char* name) {
  const qs::Field* f = qs::FindByName(l, section, name);
  EXPECT_NE(f, nullptr) << section << " " << name;
  return *f;
}

// Absolute bit numbers (8 * byte + bit) that differ between two blocks.
inline std::set<unsigned> ChangedBits(const std::vector<std::uint8_t>& a,
                                      const std::vector<std::uint8_t>& b) {
  std::set<unsigned> out;
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
    for (unsigned k = 0; k < 8; ++k)
      if (((a[i] ^ b[i]) >> k) & 1u) out.insert(unsigned(8 * i + k));
  return out;
}

inline std::set<unsigned> BitRange(unsigned first, unsigned end) {
  std::set<unsigned> out;
  for (unsigned b = first; b < end; ++b) out.insert(b);
  return out;
}

}  // namespace layout_test
