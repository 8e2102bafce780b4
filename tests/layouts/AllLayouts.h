#pragma once
// Every layout table, for the checks that run over all of them.
#include <vector>

#include "data/layout/EffectLayout.h"
#include "data/layout/Field.h"
#include "data/layout/GlobalLayout.h"
#include "data/layout/MixLayout.h"
#include "data/layout/ProgramLayout.h"

namespace layout_test {

inline std::vector<const qs::Layout*> AllLayouts() {
  std::vector<const qs::Layout*> all = {&qs::kMixHeader, &qs::kMixChannel,   &qs::kGlobal, &qs::kProgramHeader,
          &qs::kKeyboardSound, &qs::kDrumSound, &qs::kDrum};
  for (const qs::Layout& l : qs::kEffectConfigurations) all.push_back(&l);
  return all;
}

}  // namespace layout_test
