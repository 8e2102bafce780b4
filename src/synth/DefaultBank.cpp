// The bank the virtual QS starts with when no bank file is given: every slot holds a
// record of its own with a distinct name, so that a newcomer sees something real.
#include <cstdio>

#include "data/Codec.h"
#include "synth/VirtualQS.h"

namespace qs {

namespace {
constexpr const char* kProgramFamilies[16] = {
    "Grand",   "Strings", "Brass", "Warm Pad", "Organ",    "Bass",    "Lead",  "Choir",
    "Bells",   "Flute",   "Guitar", "Synth",   "Drum Kit", "Marimba", "Sweep", "Harp",
};
constexpr const char* kEffectFamilies[8] = {
    "Hall", "Room", "Plate", "Chorus", "Flange", "Delay", "Lezlie", "Echo",
};
}  // namespace

void VirtualQS::LoadDefaultBank() {
  char name[kNameLength + 8];
  for (int i = 0; i < kUserPrograms; ++i) {
    programs[i].fill(0);
    std::snprintf(name, sizeof name, "%s %d", kProgramFamilies[i / 8], i % 8 + 1);
    EcrireNomProgram(programs[i].data(), name);
  }
  for (int i = 0; i < kUserEffects; ++i) {
    effects[i].fill(0);
    std::snprintf(name, sizeof name, "%s %02d", kEffectFamilies[i / 16], i % 16 + 1);
    EcrireNomEffect(effects[i].data(), name);
  }
  for (int i = 0; i < kUserMixes; ++i) {
    mixes[i].fill(0);
    std::snprintf(name, sizeof name, "Song %02d", i);
    EcrireNomMix(mixes[i].data(), name);
  }
  global.fill(0);
  programEdit = programs[0];
  effectEdit = effects[0];
  mixEdit = mixes[0];
}

}  // namespace qs
