/*
 * Changes the fields of a program or an effect by random amounts, in place; records of other kinds
 * stay as they are. Mutate chooses the blocks from the settings, and a Mutator walks the rows of
 * each, skips those that may not change and moves the rest, with a sample's group and number drawn
 * together at the end of the block. All draws come from the caller's generator in row order, so
 * holding a field or leaving out a group also shifts the draws of the rows after it.
 */
#include "data/edit/Mutation.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "data/Constante.h"
#include "data/layout/EffectLayout.h"
#include "data/layout/FieldAccess.h"
#include "data/layout/ProgramLayout.h"

namespace qs {

// The size is repeated in the header's declaration, so a new group changes both.
const MutateGroupName kMutateGroups[14] = {
    {kMutateSound1, "Sound 1"},        {kMutateSound1 << 1, "Sound 2"},  {kMutateSound1 << 2, "Sound 3"},
    {kMutateSound1 << 3, "Sound 4"},   {kMutatePitch, "Pitch"},          {kMutateFilter, "Filter"},
    {kMutateAmp, "Amplitude"},         {kMutateEnvelopes, "Envelopes"},  {kMutateLFOs, "LFOs"},
    {kMutateModulation, "Modulation"}, {kMutateLevels, "Levels"},        {kMutateDrums, "Drums"},
    {kMutateSamples, "Samples"},       {kMutateEffect, "Effect"},
};

namespace {

bool EndsWith(std::string_view s, std::string_view end) {
  return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}

bool IsSampleRow(const Field& f) {
  return std::string_view(f.name) == "Sample group" || std::string_view(f.name) == "Sample number";
}

// Rows chosen among entries rather than moved along a range.
bool IsChoice(const Field& f) {
  return f.encoding == Encoding::List || f.encoding == Encoding::Switch || f.encoding == Encoding::Channel;
}

// Keeps references to the caller's settings, held fields, generator and lists, so it must not
// outlive them. The count in changed runs on over all blocks.
class Mutator {
 public:
  // The amount is limited to 1..100 and kept as a fraction: 20 becomes 0.2.
  Mutator(RecordKind kind, const MutateSettings& s, const HeldFields& held, SeededRandom& random,
          const SampleLists& lists)
      : kind_(kind), settings_(s), held_(held), random_(random), lists_(lists),
        amount_(std::clamp(s.amount, 1, 100) / 100.0) {}

  void Block(std::uint8_t* record, std::size_t offset, const Layout& layout, bool drum) {
    std::uint8_t* block = record + offset;
    for (const Field& f : layout.fields) {
      const unsigned group = MutateGroupOf(kind_, f);
      // A held field is named by block offset and row together, because the sounds share one
      // layout's rows. Rows of group 0 fail the mask whatever the settings, and InUse sees the
      // block as the earlier rows have left it.
      if (!(group & settings_.groups) || held_.count({offset, &f}) || !InUse(block, layout, f)) continue;
      if (IsSampleRow(f)) continue;  // below, group and number together
      if (IsSentinelSet(block, f)) continue;
      Row(block, f);
    }
    if (kind_ == RecordKind::Program && (settings_.groups & kMutateSamples)) Sample(block, offset, layout, drum);
  }

  int changed = 0;

 private:
  void Row(std::uint8_t* block, const Field& f) {
    const Range r = RangeOf(f);
    if (r.max <= r.min) return;
    // A stored value beyond the range starts from the nearest end.
    const int now = std::clamp(GetDisplay(block, f), r.min, r.max);
    int v = now;
    if (IsChoice(f)) {
      if (random_.Unit() >= amount_) return;
      // One entry fewer is drawn, and draws from the present entry on move up by one, so the pick
      // always differs: in 0..3 with 1 set, the draws 0, 1, 2 become 0, 2, 3.
      v = r.min + random_.Below(r.max - r.min);
      if (v >= now) ++v;
    } else {
      // The step reaches equally far both ways. For a range 0..99 and amount 0.2, a draw of 0.75
      // gives 9.9, rounded to 10; from 95 that ends at 99.
      const double step = (2.0 * random_.Unit() - 1.0) * amount_ * (r.max - r.min);
      v = std::clamp(now + int(std::lround(step)), r.min, r.max);
    }
    const unsigned before = Read(block, f);
    if (f.encoding == Encoding::GatedDecay)
      Write(block, f, GatedDecayToStored(v, IsGated(before)));  // a gated decay stays gated
    else
      SetDisplay(block, f, v);
    // Small steps can round to nothing, so the stored value decides. A split time counts each
    // time, since its units lie in bits this Read does not cover.
    if (Read(block, f) != before || f.encoding == Encoding::SplitTime) ++changed;
  }

  // Another sample, in another group, as often as the amount says; a sample that is
  // off stays off, and the number stays within its group's list when it is known.
  void Sample(std::uint8_t* block, std::size_t offset, const Layout& layout, bool drum) {
    const char* section = drum ? "Drum" : "Sound";
    const Field* group = FindByName(layout, section, "Sample group");
    const Field* number = FindByName(layout, section, "Sample number");
    // The two rows name one sample together, so holding either keeps both.
    if (!group || !number || held_.count({offset, group}) || held_.count({offset, number})) return;
    if (IsSentinelSet(block, *number) || random_.Unit() >= amount_) return;
    const int groups = lists_.groups ? lists_.groups(drum) : 0;
    // Groups count from 0, so the row allows max + 1 of them; a longer list is cut to what the row
    // can store.
    const int g = random_.Below(groups > 0 ? std::min(groups, group->max + 1) : group->max + 1);
    const int samples = lists_.samples ? lists_.samples(drum, g) : 0;
    if (lists_.samples && samples <= 0) return;  // an empty group: nothing to choose
    // Sample numbers count from 1: a group of 40 in a row with maximum 100 draws 1..40.
    const int n = 1 + random_.Below(samples > 0 ? std::min(samples, int(number->max)) : number->max);
    if (Read(block, *group) == unsigned(g) && Read(block, *number) == unsigned(n)) return;
    Write(block, *group, unsigned(g));
    Write(block, *number, unsigned(n));
    ++changed;
  }

  RecordKind kind_;
  const MutateSettings& settings_;
  const HeldFields& held_;
  SeededRandom& random_;
  const SampleLists& lists_;
  double amount_;
};

}  // namespace

// The order of the tests decides. Excluded rows go first, so they stay out of the effect's group
// too, and names come before sections, so a "Volume" in the section "Drum" counts as a level and
// not as a drum setting.
unsigned MutateGroupOf(RecordKind kind, const Field& f) {
  const std::string_view section = f.section, name = f.name;
  if (f.encoding == Encoding::Untouched || f.encoding == Encoding::Name || name == "Type" ||
      name == "Configuration" || name == "Enable")
    return 0;
  if (kind == RecordKind::Effect) return kMutateEffect;
  if (kind != RecordKind::Program) return 0;
  if (IsSampleRow(f)) return kMutateSamples;
  if (name == "Volume" || name == "Pan" || name == "Output" || name == "Effect Level" || name == "Effect Bus")
    return kMutateLevels;
  if (section == "Pitch") return kMutatePitch;
  if (section == "Filter") return kMutateFilter;
  if (section == "Amp") return kMutateAmp;
  if (EndsWith(section, "Envelope")) return kMutateEnvelopes;
  if (EndsWith(section, "LFO")) return kMutateLFOs;
  if (section.starts_with("Route") || section == "Tracking") return kMutateModulation;
  if (section == "Drum") return kMutateDrums;
  return 0;
}

int Mutate(RecordKind kind, std::uint8_t* record, const MutateSettings& settings, const HeldFields& held,
           SeededRandom& random, const SampleLists& lists) {
  Mutator m(kind, settings, held, random, lists);
  if (kind == RecordKind::Program) {
    for (int n = 0; n < kProgramSounds; ++n) {
      if (!(settings.groups & (kMutateSound1 << n))) continue;
      const std::size_t offset = ProgramSoundOffset(n);
      if (!IsDrumSound(record + offset)) {
        m.Block(record, offset, kKeyboardSound, false);
        continue;
      }
      // A drum sound changes through its drums' rows alone; the rows of the sound itself are not
      // visited.
      for (int d = 0; d < kDrums; ++d) m.Block(record, offset + DrumOffset(d), kDrum, true);
    }
  } else if (kind == RecordKind::Effect && (settings.groups & kMutateEffect)) {
    // The layout is chosen once. That holds for the whole walk because "Configuration" is in group
    // 0 and does not change.
    m.Block(record, 0, EffectLayout(record), false);
  }
  return m.changed;
}

}  // namespace qs
