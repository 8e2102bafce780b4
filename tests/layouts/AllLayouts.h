#pragma once
// Every layout table, for the checks that run over all of them.
#include <vector>

#include "data/layout/Field.h"
#include "data/layout/GlobalLayout.h"
#include "data/layout/MixLayout.h"

namespace layout_test {

inline std::vector<const qs::Layout*> AllLayouts() {
  return {&qs::kMixHeader, &qs::kMixChannel, &qs::kGlobal};
}

}  // namespace layout_test
