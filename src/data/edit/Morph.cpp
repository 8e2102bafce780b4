#include "data/edit/Morph.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "data/layout/EffectLayout.h"
#include "data/layout/FieldAccess.h"
#include "data/layout/GlobalLayout.h"
#include "data/layout/MixLayout.h"
#include "data/layout/ProgramLayout.h"

namespace qs {

namespace {

// Plain numbers that pick something rather than measure it: a sample, a program of a
// bank, a controller's or pedal's assignment.
constexpr std::string_view kChoosingNames[] = {"Sample group", "Sample number", "Bank",
                                               "Program number"};
constexpr std::string_view kChoosingSections[] = {"Controller", "Pedal"};

int Between(int a, int b, int percent) {
  const int span = (b - a) * percent;
  // Rounded half away from zero, so the middle of 0..1 is as far from A as from B.
  return a + (span >= 0 ? (span + kMorphSteps / 2) : (span - kMorphSteps / 2)) / kMorphSteps;
}

void MorphRow(const Field& f, const std::uint8_t* a, const std::uint8_t* b, int percent,
              std::uint8_t* out) {
  const unsigned sa = Read(a, f), sb = Read(b, f);
  if (IsSentinel(f, sa) || IsSentinel(f, sb)) return;
  if (f.encoding == Encoding::GatedDecay) {
    // Gated and plain decays count apart (100.. against 0..99): the stored steps move.
    if (IsGated(sa) != IsGated(sb)) return;
    const unsigned v = unsigned(Between(int(sa), int(sb), percent));
    if (v != Read(out, f)) Write(out, f, v);
    return;
  }
  // A value the editors would not store (beyond the row's range) is not moved.
  const int va = GetDisplay(a, f), vb = GetDisplay(b, f);
  const Range r = RangeOf(f);
  if (va < r.min || va > r.max || vb < r.min || vb > r.max) return;
  const int v = Between(va, vb, percent);
  if (v != GetDisplay(out, f)) SetDisplay(out, f, v);
}

// A block both ends read through the same layout: its numeric rows in use at both
// ends (and in the nearer end's bytes, already in out) move.
void MorphBlock(const Layout& l, const std::uint8_t* a, const std::uint8_t* b, int percent,
                std::uint8_t* out) {
  if (std::memcmp(a, b, l.size) == 0) return;
  for (const Field& f : l.fields)
    if (MorphsSmoothly(f) && InUse(a, l, f) && InUse(b, l, f) && InUse(out, l, f))
      MorphRow(f, a, b, percent, out);
}

}  // namespace

bool MorphsSmoothly(const Field& f) {
  switch (f.encoding) {
    case Encoding::Number:
      return std::find(std::begin(kChoosingNames), std::end(kChoosingNames), f.name) ==
                 std::end(kChoosingNames) &&
             std::find(std::begin(kChoosingSections), std::end(kChoosingSections), f.section) ==
                 std::end(kChoosingSections);
    case Encoding::Note:
    case Encoding::Offset:
    case Encoding::Signed:
    case Encoding::Horn:
    case Encoding::SplitTime:
    case Encoding::GatedDecay:
      return true;
    default:
      return false;
  }
}

void Morph(RecordKind kind, const std::uint8_t* a, const std::uint8_t* b, int percent,
           std::uint8_t* out) {
  percent = std::clamp(percent, 0, kMorphSteps);
  const std::size_t size = RecordSize(kind);
  std::memcpy(out, percent < kMorphSteps / 2 ? a : b, size);
  if (percent == 0 || percent == kMorphSteps) return;
  switch (kind) {
    case RecordKind::Program:
      MorphBlock(kProgramHeader, a, b, percent, out);
      for (int s = 0; s < kProgramSounds; ++s) {
        const std::size_t at = ProgramSoundOffset(s);
        if (IsDrumSound(a + at) != IsDrumSound(b + at)) continue;
        MorphBlock(SoundLayout(a + at), a + at, b + at, percent, out + at);
        if (!IsDrumSound(a + at)) continue;
        for (int d = 0; d < kDrums; ++d) {
          const std::size_t drum = at + DrumOffset(d);
          MorphBlock(kDrum, a + drum, b + drum, percent, out + drum);
        }
      }
      break;
    case RecordKind::Effect:
      if (EffectConfiguration(a) == EffectConfiguration(b))
        MorphBlock(EffectLayout(a), a, b, percent, out);
      break;
    case RecordKind::Mix:
      MorphBlock(kMixHeader, a, b, percent, out);
      for (int n = 1; n <= kMixChannels; ++n) {
        const std::size_t at = MixChannelOffset(n);
        MorphBlock(kMixChannel, a + at, b + at, percent, out + at);
      }
      break;
    case RecordKind::Global:
      MorphBlock(kGlobal, a, b, percent, out);
      break;
  }
}

std::vector<std::uint8_t> Morph(RecordKind kind, const std::uint8_t* a, const std::uint8_t* b,
                                int percent) {
  std::vector<std::uint8_t> out(RecordSize(kind));
  Morph(kind, a, b, percent, out.data());
  return out;
}

}  // namespace qs
