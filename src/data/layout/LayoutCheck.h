#pragma once
// Consistency checks of a layout table: every row inside its block, no two rows on
// the same bit (unless they are alternatives chosen by their section's type), and
// runs of rows that must follow one another without gaps.
#include <string>
#include <vector>

#include "data/layout/Field.h"

namespace qs {

// One message per row that leaves the block, has no width, is wider than 8 bits
// without being a name or an untouched range, or overlaps another row.
std::vector<std::string> CheckLayout(const Layout& layout);
// One message per run of bits in [fromBit, toBit) that no row covers.
std::vector<std::string> CheckNoGaps(const Layout& layout, unsigned fromBit, unsigned toBit);

}  // namespace qs
